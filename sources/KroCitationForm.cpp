/*
 * Edits one citation in a modal dialog and hands its id back to the caller. NoweCytowanie and
 * EdytujCytowanie put the record into Cyt and the heading into Opis, call Wczytaj to copy both
 * into the controls, and only then run the dialog. Cyt is the working record: picking a source
 * writes straight into it, while the other inputs stay in their controls until OdczytajCytowanie
 * merges them into a copy. The citation is saved in BtnZapiszClick inside WBloku, so leaving by
 * Cancel skips that save. The combo boxes hold labels only; a row is turned into a code by its
 * position in the matching code list.
 */
#include "sources/KroCitationForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "sources/KroFakt.h"
#include "sources/KroSourcesForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const TNapis rsNowe("krocitationform.rsnowe", "Cytowanie - nowe");
const TNapis rsEdycja("krocitationform.rsedycja", "Cytowanie - edycja");
const TNapis rsCytowanie("krocitationform.rscytowanie", "Cytowanie");
const TNapis rsBrak("krocitationform.rsbrak", "Nie ma już takiego cytowania w bazie.");
const TNapis rsZrodlo("krocitationform.rszrodlo", "Źródło:");
const TNapis rsWybierz("krocitationform.rswybierz", "Wybierz...");
const TNapis rsZrodloPodp("krocitationform.rszrodlopodp", "Księgę opisujesz raz - tutaj wskazujesz tylko, który to akt.");
const TNapis rsNumer("krocitationform.rsnumer", "Numer aktu:");
const TNapis rsTypAktu("krocitationform.rstypaktu", "Rodzaj aktu:");
const TNapis rsStrona("krocitationform.rsstrona", "Strona:");
const TNapis rsDataAktu("krocitationform.rsdataaktu", "Data aktu:");
const TNapis rsDataPodp(
    "krocitationform.rsdatapodp", "Data sporządzenia aktu - przepisz ją tak, jak stoi w dokumencie.");
const TNapis rsWiarygodnosc("krocitationform.rswiarygodnosc", "Wiarygodność:");
const TNapis rsJezyk("krocitationform.rsjezyk", "Język oryginału:");
const TNapis rsKlasyfikacja("krocitationform.rsklasyfikacja", "Klasyfikacja:");
const TNapis rsKlasyfikacjaPodp("krocitationform.rsklasyfikacjapodp",
    "Klasyfikacja Millsa (Evidence Explained) - trzy niezależne pytania o ten akt.");
const TNapis rsKlasaZrodlaPodp("krocitationform.rsklasazrodlapodp",
    "Czym jest dokument: oryginał (albo jego skan), odpis lub indeks, czy opracowanie.");
const TNapis rsKlasaInformacjiPodp("krocitationform.rsklasainformacjipodp",
    "Kto podał informację: świadek zdarzenia (pierwotna), ktoś, kto go nie widział (wtórna), czy nie wiadomo.");
const TNapis rsKlasaDowoduPodp("krocitationform.rsklasadowodupodp",
    "Jak akt odpowiada na pytanie: wprost (bezpośredni), przez wnioskowanie (pośredni), czy przez brak (negatywny).");
const TNapis rsTranskrypcja("krocitationform.rstranskrypcja", "Transkrypcja:");
const TNapis rsTranskrypcjaPodp(
    "krocitationform.rstranskrypcjapodp", "Przepis oryginału znak w znak - także po rosyjsku czy po łacinie.");
const TNapis rsTlumaczenie("krocitationform.rstlumaczenie", "Tłumaczenie:");
const TNapis rsNotatka("krocitationform.rsnotatka", "Notatka:");
const TNapis rsZapisz("krocitationform.rszapisz", "Zapisz");
const TNapis rsAnuluj("krocitationform.rsanuluj", "Anuluj");
const TNapis rsNieWskazano("krocitationform.rsniewskazano", "(nie wskazano)");
// The number comes first, then the label, so the arguments must be passed in that order: row 2
// reads "2 - " followed by the label for confidence 2.
const TNapis rsPozycjaPewnosci("krocitationform.rspozycjapewnosci", "%d - %s");
const TNapis rsPozycjaZrodla("krocitationform.rspozycjazrodla", "źródło: %s");
const TNapis rsPozycjaInformacji("krocitationform.rspozycjainformacji", "informacja: %s");
const TNapis rsPozycjaDowodu("krocitationform.rspozycjadowodu", "dowód: %s");
const TNapis rsBezZrodla("krocitationform.rsbezzrodla",
    "Wskaż źródło - bez niego cytowanie nie mówi, skąd wzięła się ta informacja.");

// The code behind a combo row, for the act kinds and the languages. Rows 0 to 7 are looked up by
// position; -1 (nothing selected) or a row from 8 up gives an empty code, and so does a row past
// the end of a shorter list, because QStringList::value returns a default string there. It is the
// counterpart of the lookup in Wczytaj, which uses row 7 as its fallback.
QString KodWiersza(const QStringList& kody, int wiersz)
{
    return wiersz >= 0 && wiersz < 8 ? kody.value(wiersz) : QString();
}

} // namespace

// Builds the controls and their starting state only. Cyt and Opis are still unset here, so nothing
// of the citation is shown until the caller fills them and runs Wczytaj.
TFormCytowanie::TFormCytowanie(TKroDb& db, QWidget* rodzic)
    : QDialog(rodzic)
    , Db(db)
{
    setObjectName(QStringLiteral("FormCytowanie"));
    resize(760, 700);
    auto* pion = new QVBoxLayout(this);
    LblCel = new QLabel(this);
    LblCel->setObjectName(QStringLiteral("LblCel"));
    QFont gruba = LblCel->font();
    gruba.setBold(true);
    LblCel->setFont(gruba);
    LblCel->setWordWrap(true);
    pion->addWidget(LblCel);
    auto* g = new QGridLayout;
    // The current grid row. The last widget of a row advances it with w++, so a control added to
    // an existing row must go before that widget, or it lands one row lower.
    int w = 0;
    auto combo = [&](const char* nazwa) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(nazwa));
        return c;
    };
    auto edit = [&](const char* nazwa) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nazwa));
        return e;
    };
    EdtZrodlo = edit("EdtZrodlo");
    EdtZrodlo->setReadOnly(true);
    BtnZrodlo = Przycisk(rsWybierz, this, 90, 26, QStringLiteral("BtnZrodlo"));
    g->addWidget(new QLabel(rsZrodlo, this), w, 0);
    g->addWidget(EdtZrodlo, w, 1, 1, 3);
    g->addWidget(BtnZrodlo, w++, 4);
    g->addWidget(Szary(rsZrodloPodp, this), w++, 1, 1, 4);
    EdtNumer = edit("EdtNumer");
    CbTypAktu = combo("CbTypAktu");
    // The items are added in the order of the code list, without the code itself. Sorting or
    // filtering this combo would break the match between row and code that Wczytaj and
    // OdczytajCytowanie rely on; the same holds for the language and class combos below.
    for (const QString& r : RodzajeAktow)
        CbTypAktu->addItem(EtykietaRodzajuAktu(r));
    g->addWidget(new QLabel(rsNumer, this), w, 0);
    g->addWidget(EdtNumer, w, 1);
    g->addWidget(new QLabel(rsTypAktu, this), w, 2);
    g->addWidget(CbTypAktu, w++, 3, 1, 2);
    EdtStrona = edit("EdtStrona");
    EdtDataAktu = edit("EdtDataAktu");
    g->addWidget(new QLabel(rsStrona, this), w, 0);
    g->addWidget(EdtStrona, w, 1);
    g->addWidget(new QLabel(rsDataAktu, this), w, 2);
    g->addWidget(EdtDataAktu, w++, 3, 1, 2);
    g->addWidget(Szary(rsDataPodp, this), w++, 1, 1, 4);
    CbWiarygodnosc = combo("CbWiarygodnosc");
    // The row number is the confidence value itself, 0 to 4, so no code list stands between them.
    // A wider scale would also need the range check in Wczytaj changed.
    for (int i = 0; i <= 4; ++i)
        CbWiarygodnosc->addItem(Formatuj(rsPozycjaPewnosci, {i, EtykietaPewnosci(i)}));
    CbJezyk = combo("CbJezyk");
    for (const QString& j : JezykiOryginalu)
        CbJezyk->addItem(EtykietaJezykaOryginalu(j));
    g->addWidget(new QLabel(rsWiarygodnosc, this), w, 0);
    g->addWidget(CbWiarygodnosc, w, 1);
    g->addWidget(new QLabel(rsJezyk, this), w, 2);
    g->addWidget(CbJezyk, w++, 3, 1, 2);
    auto* lblKlas = new QLabel(rsKlasyfikacja, this);
    lblKlas->setObjectName(QStringLiteral("LblKlasyfikacja"));
    lblKlas->setToolTip(rsKlasyfikacjaPodp);
    CbKlasaZrodla = combo("CbKlasaZrodla");
    for (const QString& k : KlasyZrodla)
        CbKlasaZrodla->addItem(Formatuj(rsPozycjaZrodla, {EtykietaKlasyZrodla(k)}));
    CbKlasaZrodla->setToolTip(rsKlasaZrodlaPodp);
    CbKlasaInformacji = combo("CbKlasaInformacji");
    for (const QString& k : KlasyInformacji)
        CbKlasaInformacji->addItem(Formatuj(rsPozycjaInformacji, {EtykietaKlasyInformacji(k)}));
    CbKlasaInformacji->setToolTip(rsKlasaInformacjiPodp);
    CbKlasaDowodu = combo("CbKlasaDowodu");
    for (const QString& k : KlasyDowodu)
        CbKlasaDowodu->addItem(Formatuj(rsPozycjaDowodu, {EtykietaKlasyDowodu(k)}));
    CbKlasaDowodu->setToolTip(rsKlasaDowoduPodp);
    auto* klasy = new QHBoxLayout;
    klasy->addWidget(CbKlasaZrodla, 1);
    klasy->addWidget(CbKlasaInformacji, 1);
    klasy->addWidget(CbKlasaDowodu, 1);
    g->addWidget(lblKlas, w, 0);
    g->addLayout(klasy, w++, 1, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    pion->addLayout(g);
    // Adds one captioned text box to the end of the main column, so the order of the calls is the
    // order on screen. The boxes have equal stretch and share the height left over by the grid.
    // Without a hint, a stretch takes its place and keeps the caption at the left.
    auto memo = [&](const TNapis& etykieta, const char* nazwa, const TNapis* podpowiedz) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QLatin1String(nazwa));
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        auto* r = new QHBoxLayout;
        r->addWidget(new QLabel(etykieta, this));
        if (podpowiedz)
            r->addWidget(Szary(*podpowiedz, this), 1);
        else
            r->addStretch(1);
        pion->addLayout(r);
        pion->addWidget(m, 1);
        return m;
    };
    MemTranskrypcja = memo(rsTranskrypcja, "MemTranskrypcja", &rsTranskrypcjaPodp);
    MemTlumaczenie = memo(rsTlumaczenie, "MemTlumaczenie", nullptr);
    MemNotatka = memo(rsNotatka, "MemNotatka", nullptr);
    auto* dol = new QHBoxLayout;
    BtnZapisz = Przycisk(rsZapisz, this, 90, 28, QStringLiteral("BtnZapisz"));
    BtnAnuluj = Przycisk(rsAnuluj, this, 90, 28, QStringLiteral("BtnAnuluj"));
    // Enter in a one-line field triggers Save; in the text boxes it stays a line break.
    BtnZapisz->setDefault(true);
    dol->addStretch(1);
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);
    pion->addLayout(dol);
    CbTypAktu->setCurrentIndex(7);
    CbWiarygodnosc->setCurrentIndex(0);
    CbJezyk->setCurrentIndex(7);
    // A combo selects its first row by itself as soon as an item is added, so -1 has to be set
    // after filling. Otherwise a class nobody chose would be read back as the first one in the
    // list.
    CbKlasaZrodla->setCurrentIndex(-1);
    CbKlasaInformacji->setCurrentIndex(-1);
    CbKlasaDowodu->setCurrentIndex(-1);
    connect(BtnZrodlo, &QPushButton::clicked, this, &TFormCytowanie::BtnZrodloClick);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormCytowanie::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Copies Cyt and Opis into the controls, overwriting whatever they held. It must run after both
// are set and before the dialog is shown; if it were skipped, saving would read blank fields back
// over the stored text.
void TFormCytowanie::Wczytaj()
{
    LblCel->setText(Opis);
    EdtNumer->setText(Cyt.NrAktu);
    EdtStrona->setText(Cyt.Strona);
    EdtDataAktu->setText(Cyt.DataAktu);
    MemTranskrypcja->setPlainText(Cyt.Transkrypcja);
    MemTlumaczenie->setPlainText(Cyt.Tlumaczenie);
    MemNotatka->setPlainText(Cyt.Notatka);
    // Finds the row of a code. An empty or unlisted code selects row 7, the same row the
    // constructor starts with: a code at position 2 gives row 2, an unknown one gives 7. Saving
    // then stores the code the list has at row 7, not the text that was loaded.
    auto wiersz = [](const QStringList& kody, const QString& kod) {
        const int i = kod.isEmpty() ? -1 : kody.indexOf(kod);
        return i < 0 ? 7 : i;
    };
    CbTypAktu->setCurrentIndex(wiersz(RodzajeAktow, Cyt.RodzajAktu));
    CbJezyk->setCurrentIndex(wiersz(JezykiOryginalu, Cyt.JezykOryginalu));
    // A value outside 0 to 4 is shown as 0, and a later save writes that 0 back.
    CbWiarygodnosc->setCurrentIndex(Cyt.Pewnosc >= 0 && Cyt.Pewnosc <= 4 ? Cyt.Pewnosc : 0);
    // The three classes use IndeksKodu here and KodWgIndeksu on saving, not the row 7 fallback
    // above, because they may be left without a selection.
    CbKlasaZrodla->setCurrentIndex(IndeksKodu(KlasyZrodla, Cyt.KlasaZrodla));
    CbKlasaInformacji->setCurrentIndex(IndeksKodu(KlasyInformacji, Cyt.KlasaInformacji));
    CbKlasaDowodu->setCurrentIndex(IndeksKodu(KlasyDowodu, Cyt.KlasaDowodu));
    PokazZrodloCytowania();
}

// Rebuilds the read-only source field from Cyt. Both Wczytaj and the source picker call it, so the
// text follows the record and is never read back. An id below 1 means no source yet; a blank place
// adds no parentheses, while title "A" with place " B " gives "A  (B)".
void TFormCytowanie::PokazZrodloCytowania()
{
    if (Cyt.ZrodloId < 1) {
        EdtZrodlo->setText(rsNieWskazano);
        return;
    }
    QString s = Cyt.ZrodloTytul;
    if (!Cyt.MiejsceNazwa.trimmed().isEmpty())
        s += QStringLiteral("  (") + Cyt.MiejsceNazwa.trimmed() + QLatin1Char(')');
    EdtZrodlo->setText(s);
}

void TFormCytowanie::BtnZrodloClick()
{
    Bezpiecznie(this, [&] {
        const qint64 id = WybierzZrodlo(Db, Cyt.ZrodloId, this);
        if (id <= 0)
            return;
        // The source is read before Cyt is touched, so an exception here leaves the previous
        // choice whole. Id, title and place are then replaced together; changing the id alone
        // would show one source and save another.
        const TZrodloInfo z = CzytajZrodlo(Db, id);
        Cyt.ZrodloId = id;
        Cyt.ZrodloTytul = z.Tytul;
        Cyt.MiejsceNazwa = z.MiejsceNazwa;
        PokazZrodloCytowania();
    });
}

TCytowanieInfo TFormCytowanie::OdczytajCytowanie()
{
    // Starting from a copy keeps what has no control of its own, such as the id, the target object
    // and the source. Cyt itself stays unchanged if the check below throws.
    TCytowanieInfo c = Cyt;
    c.NrAktu = EdtNumer->text().trimmed();
    c.Strona = EdtStrona->text().trimmed();
    c.DataAktu = EdtDataAktu->text().trimmed();
    c.Transkrypcja = MemTranskrypcja->toPlainText().trimmed();
    c.Tlumaczenie = MemTlumaczenie->toPlainText().trimmed();
    c.Notatka = MemNotatka->toPlainText().trimmed();
    if (c.ZrodloId < 1) {
        // The focus is moved before the throw, since nothing after it runs; the user is left at
        // the button that can fill the gap.
        BtnZrodlo->setFocus();
        throw EKroSources(rsBezZrodla);
    }
    c.RodzajAktu = KodWiersza(RodzajeAktow, CbTypAktu->currentIndex());
    c.JezykOryginalu = KodWiersza(JezykiOryginalu, CbJezyk->currentIndex());
    // A combo without a selection reports -1, which is stored as 0, the lowest confidence.
    c.Pewnosc = qMax(0, CbWiarygodnosc->currentIndex());
    c.KlasaZrodla = KodWgIndeksu(KlasyZrodla, CbKlasaZrodla->currentIndex());
    c.KlasaInformacji = KodWgIndeksu(KlasyInformacji, CbKlasaInformacji->currentIndex());
    c.KlasaDowodu = KodWgIndeksu(KlasyDowodu, CbKlasaDowodu->currentIndex());
    return c;
}

void TFormCytowanie::BtnZapiszClick()
{
    // A refusal (also the journal's, when a change needs a reason the user
    // did not give) rolls the block back and leaves the dialog as it was.
    Bezpiecznie(
        this,
        [&] {
            const TCytowanieInfo c = OdczytajCytowanie();
            qint64 id = 0;
            WBloku(Db, [&] { id = ZapiszCytowanie(Db, c); });
            // Reached only when the block has finished without an exception, so Cyt.Id never holds
            // the id of a save that failed. NoweCytowanie returns this value after the dialog
            // closes.
            Cyt.Id = id;
            accept();
        },
        rsCytowanie);
}

// Opens the editor on the record that CzytajCytowanie gives for id 0 and ties it to the target
// object. The type and id of the target have no control in the dialog, so they must be set here to
// reach ZapiszCytowanie through the copy of Cyt.
qint64 NoweCytowanie(TKroDb& db, const QString& typCelu, qint64 idCelu, const QString& opis, QWidget* wlasciciel)
{
    TFormCytowanie okno(db, wlasciciel);
    okno.Cyt = CzytajCytowanie(db, 0);
    okno.Cyt.CelTyp = typCelu;
    okno.Cyt.CelId = idCelu;
    okno.Opis = opis;
    okno.setWindowTitle(rsNowe);
    okno.Wczytaj();
    return okno.exec() == QDialog::Accepted ? okno.Cyt.Id : 0;
}

qint64 EdytujCytowanie(TKroDb& db, qint64 id, const QString& opis, QWidget* wlasciciel)
{
    TCytowanieInfo c = CzytajCytowanie(db, id);
    // The row may have been deleted since the caller listed it. Checking before the dialog is
    // built keeps the user from filling in a form for a citation that no longer exists.
    if (c.Id <= 0) {
        Informacja(wlasciciel, rsCytowanie, rsBrak);
        return 0;
    }
    TFormCytowanie okno(db, wlasciciel);
    okno.Cyt = c;
    okno.Opis = opis;
    okno.setWindowTitle(rsEdycja);
    okno.Wczytaj();
    return okno.exec() == QDialog::Accepted ? id : 0;
}
