/*
 * Shows the files linked to one object, such as a person, a union or an event, and lets the user
 * view, add, unlink, caption or reassign them. PokazDokumentyObiektu sets the target and the mode,
 * then runs the window; showEvent fits columns and texts to them, and Wypelnij loads the rows. Row
 * i of the list, Powiazania[i] and Nazwy[i] describe the same link, so a handler gets its link
 * from the current row through Wiersz. After its work a handler sets Zmieniono and calls Wypelnij
 * again, and Zmieniono is what the caller gets back.
 */
#include "sources/KroMediaLinkForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "sources/KroMediaAssignForm.h"
#include "sources/KroMediaForm.h"
#include "sources/KroMediaViewForm.h"
#include "sources/KroPorzadekZrodel.h"
#include "sources/KroSources.h"
#include "sources/KroSourcesForm.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsZdjecia("kromedialinkform.rszdjecia", "Zdjęcia");
const TNapis rsDokumenty("kromedialinkform.rsdokumenty", "Dokumenty");
const TNapis rsKolZdjecie("kromedialinkform.rskolzdjecie", "Zdjęcie");
const TNapis rsKolDokument("kromedialinkform.rskoldokument", "Dokument");
const TNapis rsKolPodpis("kromedialinkform.rskolpodpis", "Podpis");
const TNapis rsKolPrzyCzym("kromedialinkform.rskolprzyczym", "Przy czym");
const TNapis rsKolKadr("kromedialinkform.rskolkadr", "Kadr");
const TNapis rsKolPlik("kromedialinkform.rskolplik", "Plik");
const TNapis rsDodajZdjecie("kromedialinkform.rsdodajzdjecie", "Dodaj zdjęcie...");
const TNapis rsDodajDokument("kromedialinkform.rsdodajdokument", "Dodaj dokument...");
const TNapis rsOdepnijZdjecie("kromedialinkform.rsodepnijzdjecie", "Odepnij zdjęcie");
const TNapis rsOdepnijDokument("kromedialinkform.rsodepnijdokument", "Odepnij dokument");
const TNapis rsPodpisZdjeciaBtn("kromedialinkform.rspodpiszdjeciabtn", "Podpis zdjęcia...");
const TNapis rsPodpisDokumentuBtn("kromedialinkform.rspodpisdokumentubtn", "Podpis dokumentu...");
const TNapis rsZobacz("kromedialinkform.rszobacz", "Zobacz");
const TNapis rsPrzypisz("kromedialinkform.rsprzypisz", "Przypisz...");
const TNapis rsZamknij("kromedialinkform.rszamknij", "Zamknij");
const TNapis rsPrzyOsobie("kromedialinkform.rsprzyosobie", "wprost przy osobie");
const TNapis rsPrzyZwiazku("kromedialinkform.rsprzyzwiazku", "przy związku");
const TNapis rsPrzyAkcie("kromedialinkform.rsprzyakcie", "przy akcie");
// Event label, then year; used when the year is above 0.
const TNapis rsZdarzenieRok("kromedialinkform.rszdarzenierok", "%s %d");
const TNapis rsWycinek("kromedialinkform.rswycinek", "wycinek");
const TNapis rsCaly("kromedialinkform.rscaly", "cały");
const TNapis rsJest("kromedialinkform.rsjest", "jest");
const TNapis rsBrak("kromedialinkform.rsbrak", "BRAK");
const TNapis rsPlikiFaktu("kromedialinkform.rsplikifaktu",
    "Pliki faktu dodaje się w oknie „Dowody zdarzenia...\", przyciskiem „Skany źródła...\".");
const TNapis rsOdpiacZdjecie("kromedialinkform.rsodpiaczdjecie", "Odpiąć zdjęcie „%s\" (%s)?");
const TNapis rsOdpiacDokument("kromedialinkform.rsodpiacdokument", "Odpiąć dokument „%s\" (%s)?");
const TNapis rsOdpiacInfo("kromedialinkform.rsodpiacinfo",
    "Plik zostaje w magazynie - znika tylko to jedno powiązanie, razem z kadrem i podpisem.");
const TNapis rsPodpisZdjecia("kromedialinkform.rspodpiszdjecia", "Podpis zdjęcia");
const TNapis rsPodpisZdjeciaPytanie(
    "kromedialinkform.rspodpiszdjeciapytanie", "Kto na nim jest i kiedy zrobione, np.\r\nTata i Mama, Łódź 1965");
const TNapis rsPodpisDokumentu("kromedialinkform.rspodpisdokumentu", "Podpis dokumentu");
const TNapis rsPodpisDokumentuPytanie("kromedialinkform.rspodpisdokumentupytanie",
    "Nazwa źródła i numer aktu, np.\r\nKsięga Urodzeń Parafii MB Loretańskiej, akt nr 1234");

} // namespace

// The target and the mode are not known yet, as they are set on the finished object. The buttons
// therefore start with the document texts, and showEvent puts in the right ones.
TFormDokumentyObiektu::TFormDokumentyObiektu(TKroDb& db, const QString& katalogMagazynu, QWidget* rodzic)
    : QDialog(rodzic)
    , Db(db)
    , KatalogMagazynu(katalogMagazynu)
{
    setObjectName(QStringLiteral("FormDokumentyObiektu"));
    resize(860, 420);
    auto* pion = new QVBoxLayout(this);
    LblObiekt = new QLabel(this);
    LblObiekt->setObjectName(QStringLiteral("LblObiekt"));
    QFont gruba = LblObiekt->font();
    gruba.setBold(true);
    LblObiekt->setFont(gruba);
    pion->addWidget(LblObiekt);
    LvPliki = new QTreeWidget(this);
    LvPliki->setObjectName(QStringLiteral("LvPliki"));
    LvPliki->setRootIsDecorated(false);
    LvPliki->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvPliki->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pion->addWidget(LvPliki, 1);
    auto* dol = new QHBoxLayout;
    BtnPokaz = Przycisk(rsZobacz, this, 80, 28, QStringLiteral("BtnPokaz"));
    BtnPodepnij = Przycisk(rsDodajDokument, this, 130, 28, QStringLiteral("BtnPodepnij"));
    BtnOdepnij = Przycisk(rsOdepnijDokument, this, 130, 28, QStringLiteral("BtnOdepnij"));
    BtnOpis = Przycisk(rsPodpisDokumentuBtn, this, 140, 28, QStringLiteral("BtnOpis"));
    BtnPrzypisz = Przycisk(rsPrzypisz, this, 100, 28, QStringLiteral("BtnPrzypisz"));
    BtnZamknij = Przycisk(rsZamknij, this, 80, 28, QStringLiteral("BtnZamknij"));
    BtnPokaz->setDefault(true);
    for (QPushButton* b : {BtnPokaz, BtnPodepnij, BtnOdepnij, BtnOpis, BtnPrzypisz})
        dol->addWidget(b);
    dol->addStretch(1);
    dol->addWidget(BtnZamknij);
    pion->addLayout(dol);
    connect(BtnPokaz, &QPushButton::clicked, this, &TFormDokumentyObiektu::BtnPokazClick);
    // A double click takes the same path as the button and works on the current row.
    connect(LvPliki, &QTreeWidget::itemDoubleClicked, this, [this] { BtnPokazClick(); });
    connect(BtnPodepnij, &QPushButton::clicked, this, &TFormDokumentyObiektu::BtnPodepnijClick);
    connect(BtnOdepnij, &QPushButton::clicked, this, &TFormDokumentyObiektu::BtnOdepnijClick);
    connect(BtnOpis, &QPushButton::clicked, this, &TFormDokumentyObiektu::BtnOpisClick);
    connect(BtnPrzypisz, &QPushButton::clicked, this, &TFormDokumentyObiektu::BtnPrzypiszClick);
    // The dialog's result code carries nothing here; what happened in the window is told by
    // Zmieniono.
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

// Needs TypCelu, IdCelu, Opis and Tryb set before the window is shown. The columns are laid out on
// the first show, while the texts and the rows are refreshed on each one.
void TFormDokumentyObiektu::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    const bool foto = Tryb == 1;
    const bool osoba = TypCelu == QLatin1String("person");
    if (!pokazane_) {
        pokazane_ = true;
        // The order must match the cells built in Wypelnij. A person gets an extra column at index
        // 2 saying where the file is attached, which moves the crop column from index 2 to 3; the
        // width set below follows that shift.
        QStringList kolumny{foto ? QString(rsKolZdjecie) : QString(rsKolDokument), rsKolPodpis};
        if (osoba)
            kolumny.append(rsKolPrzyCzym);
        kolumny.append({rsKolKadr, rsKolPlik});
        LvPliki->setHeaderLabels(kolumny);
        LvPliki->setColumnWidth(0, 260);
        LvPliki->setColumnWidth(1, 220);
        if (osoba)
            LvPliki->setColumnWidth(2, 160);
        // "cały" or "wycinek": narrow, so that the last column fits without scrolling.
        LvPliki->setColumnWidth(osoba ? 3 : 2, 90);
    }
    setWindowTitle(foto ? rsZdjecia : rsDokumenty);
    BtnPodepnij->setText(foto ? rsDodajZdjecie : rsDodajDokument);
    BtnOdepnij->setText(foto ? rsOdepnijZdjecie : rsOdepnijDokument);
    BtnOpis->setText(foto ? rsPodpisZdjeciaBtn : rsPodpisDokumentuBtn);
    // Reassigning passes IdCelu to the assign dialog as the person, so the button makes sense just
    // for a person's documents.
    BtnPrzypisz->setVisible(osoba && !foto);
    LblObiekt->setText(Opis);
    WypelnijPrzyPokazaniu(this, [&] { Wypelnij(); });
}

// Turns a link's target into words for the list and for the unlink question. Citations and events
// are looked up in the database on each call, so a long list costs queries per row. An unknown
// type is returned as it is.
QString TFormDokumentyObiektu::TekstMiejsca(const QString& typ, qint64 cel)
{
    if (typ == QLatin1String("person"))
        return rsPrzyOsobie;
    if (typ == QLatin1String("union"))
        return rsPrzyZwiazku;
    if (typ == QLatin1String("citation")) {
        // A citation with no text of its own still gets a general label, so the cell is not left
        // blank.
        const QString t = TekstCytowania(Db, cel);
        return t.isEmpty() ? QString(rsPrzyAkcie) : t;
    }
    if (typ == QLatin1String("event")) {
        const QString kod
            = Db.TekstZ(QStringLiteral("SELECT event_type FROM event WHERE id = ?"), {ParamLiczba(cel)});
        QString s = EtykietaZdarzenia(kod);
        // An event kind without a label is shown by its raw code.
        if (s.isEmpty())
            s = kod;
        // A missing year is read as 0 and then left out: date_y 1890 gives the label followed by
        // 1890, while NULL or 0 gives the label alone.
        const qint64 rok
            = Db.LiczbaZ(QStringLiteral("SELECT COALESCE(date_y, 0) FROM event WHERE id = ?"), {ParamLiczba(cel)});
        return rok > 0 ? Formatuj(rsZdarzenieRok, {s, rok}) : s;
    }
    return typ;
}

// Rebuilds the list and both parallel lists from the database. The earlier selection is not kept:
// the first row becomes current.
void TFormDokumentyObiektu::Wypelnij()
{
    Powiazania.clear();
    Nazwy.clear();
    LvPliki->clear();
    const bool osoba = TypCelu == QLatin1String("person");
    // The one place that adds a row, so the row, its link and its name go in together. Adding or
    // sorting rows elsewhere would break the shared index and make the handlers act on another
    // link.
    auto wiersz = [&](const TMediaInfo& m, const TPowiazanieInfo& p) {
        QStringList k{m.Nazwa, p.Podpis};
        if (osoba)
            k.append(TekstMiejsca(p.CelTyp, p.CelId));
        // An empty or blank crop means the whole file is shown.
        k.append({p.Kadr.trimmed().isEmpty() ? QString(rsCaly) : QString(rsWycinek),
            m.PlikIstnieje ? QString(rsJest) : QString(rsBrak)});
        LvPliki->addTopLevelItem(new QTreeWidgetItem(k));
        Powiazania.append(p);
        Nazwy.append(m.Nazwa);
    };
    // For a person each entry brings its own target, which may differ from the person, so the link
    // is copied with that target and the extra column can name it.
    if (osoba) {
        for (const TMediumOsoby& mo : MediaOsoby(Db, KatalogMagazynu, IdCelu, Tryb)) {
            TPowiazanieInfo p;
            p.Id = mo.LinkId;
            p.MediumId = mo.Medium.Id;
            p.CelTyp = mo.LinkTyp;
            p.CelId = mo.LinkCel;
            p.Podpis = mo.Podpis;
            p.Kadr = mo.Kadr;
            p.Glowne = mo.Glowne;
            wiersz(mo.Medium, p);
        }
    } else {
        // A file can be linked to several objects, so its links are narrowed to this target. With
        // links to union 5 and union 9, the window of union 5 lists just the first.
        for (const TMediaInfo& m : MediaObiektu(Db, KatalogMagazynu, TypCelu, IdCelu, Tryb))
            for (const TPowiazanieInfo& p : PowiazaniaMedium(Db, m.Id))
                if (p.CelTyp == TypCelu && p.CelId == IdCelu)
                    wiersz(m, p);
    }
    // A current row from the start lets the buttons work without a click in the list.
    if (LvPliki->topLevelItemCount() > 0) {
        LvPliki->setCurrentItem(LvPliki->topLevelItem(0));
        LvPliki->topLevelItem(0)->setSelected(true);
    }
    // These buttons need a row. Adding stays enabled, since it must work on an empty list too.
    const bool sa = !Powiazania.isEmpty();
    for (QPushButton* b : {BtnPokaz, BtnOdepnij, BtnOpis, BtnPrzypisz})
        b->setEnabled(sa);
}

// Index of the current row, or -1 when there is none or when it has no matching link. Handlers
// must check for -1 before reading Powiazania or Nazwy.
int TFormDokumentyObiektu::Wiersz() const
{
    QTreeWidgetItem* w = LvPliki->currentItem();
    const int i = w ? LvPliki->indexOfTopLevelItem(w) : -1;
    return i >= 0 && i < Powiazania.size() ? i : -1;
}

void TFormDokumentyObiektu::BtnPokazClick()
{
    Bezpiecznie(this, [&] {
        const int i = Wiersz();
        if (i < 0)
            return;
        // A copy, because Wypelnij clears the list this entry comes from.
        const TPowiazanieInfo p = Powiazania.at(i);
        // The link's own caption serves as the description, and the object's when the caption is
        // blank.
        PokazSkan(Db, KatalogMagazynu, p.MediumId, p.Id, p.Podpis.trimmed().isEmpty() ? Opis : p.Podpis, this);
        // Set without asking the viewer whether anything changed, so a true result means that data
        // may have changed.
        Zmieniono = true;
        Wypelnij();
    });
}

// Takes a file from the picker and links it in one of two ways: a photo goes straight to the
// object, a person's document goes through the assign dialog, which chooses the target. Documents
// of other objects are not linked here; a message points to the window for that.
void TFormDokumentyObiektu::BtnPodepnijClick()
{
    Bezpiecznie(this, [&] {
        const bool osoba = TypCelu == QLatin1String("person");
        qint64 id = 0;
        // A person's id above 0 turns on the picker's photo mode for that person; other objects
        // pass 0 and get the plain picker with photos preselected.
        if (Tryb == 1)
            id = WybierzDokument(Db, KatalogMagazynu, QStringLiteral("photo"), osoba ? IdCelu : 0,
                osoba ? Opis : QString(), this);
        else
            id = WybierzDokument(Db, KatalogMagazynu, QString(), 0, QString(), this);
        // The picker returns 0 on cancel.
        if (id <= 0)
            return;
        if (Tryb == 1) {
            WBloku(Db, [&] {
                // The chosen file becomes a photo whatever kind it had before, also when it is
                // already linked.
                UstawRodzajMedium(Db, id, QStringLiteral("photo"));
                // Picking a file already linked here adds no second link, and the existing one is
                // left as it is.
                if (ZnajdzPowiazanie(Db, id, TypCelu, IdCelu) <= 0)
                    DodajPowiazanie(Db, id, TypCelu, IdCelu, QStringLiteral("portrait"), QString());
                ZalozZbioryDlaPlikowBezZrodla(Db);
            });
        } else if (!osoba) {
            Informacja(this, windowTitle(), Linie(rsPlikiFaktu));
            return;
        } else {
            const TMediaInfo m = CzytajMedium(Db, KatalogMagazynu, id);
            QString typ;
            qint64 cel = 0;
            // Fills typ and cel with the chosen target. On false nothing has been written yet, so
            // leaving here changes nothing.
            if (!TFormPrzypiszDokument::PrzypiszDokument(Db, IdCelu, m.Nazwa, Opis, typ, cel, this))
                return;
            WBloku(Db, [&] {
                if (ZnajdzPowiazanie(Db, id, typ, cel) <= 0)
                    DodajPowiazanie(Db, id, typ, cel, QStringLiteral("scan"), QString());
                // cel is read as a citation id, so this relies on the assign dialog returning a
                // citation. The file is then put under that citation's source.
                PrzypiszPlikDoZrodla(Db, id, CzytajCytowanie(Db, cel).ZrodloId);
            });
        }
        Zmieniono = true;
        Wypelnij();
    });
}

// Removes one link by its id. The question names both the file and the place, because the same
// file may be listed at several places of a person.
void TFormDokumentyObiektu::BtnOdepnijClick()
{
    Bezpiecznie(this, [&] {
        const int i = Wiersz();
        if (i < 0)
            return;
        const TPowiazanieInfo p = Powiazania.at(i);
        const QString pytanie = Formatuj(Tryb == 1 ? rsOdpiacZdjecie : rsOdpiacDokument,
                                    {Nazwy.at(i), TekstMiejsca(p.CelTyp, p.CelId)})
            + QStringLiteral("\r\n\r\n") + rsOdpiacInfo.Tekst();
        if (!PytanieTakNie(this, windowTitle(), Linie(pytanie)))
            return;
        WBloku(Db, [&] { UsunPowiazanie(Db, p.Id); });
        Zmieniono = true;
        Wypelnij();
    });
}

// The caption belongs to the link, not to the file, so the same file linked elsewhere keeps its
// own.
void TFormDokumentyObiektu::BtnOpisClick()
{
    Bezpiecznie(this, [&] {
        const int i = Wiersz();
        if (i < 0)
            return;
        const TPowiazanieInfo p = Powiazania.at(i);
        QInputDialog d(this);
        d.setWindowTitle(Tryb == 1 ? rsPodpisZdjecia : rsPodpisDokumentu);
        d.setLabelText(Linie(Tryb == 1 ? rsPodpisZdjeciaPytanie : rsPodpisDokumentuPytanie));
        d.setTextValue(p.Podpis);
        if (d.exec() != QDialog::Accepted)
            return;
        // An empty text is accepted and clears the caption; viewing the file then falls back to
        // the object's description.
        const QString podpis = d.textValue().trimmed();
        WBloku(Db, [&] {
            Db.WykonajZ(QStringLiteral("UPDATE media_link SET caption = ? WHERE id = ?"),
                {ParamTekst(podpis), ParamLiczba(p.Id)});
        });
        Zmieniono = true;
        Wypelnij();
    });
}

// Moves an existing link to another target, unlike BtnPodepnijClick, which adds a new one, and
// then puts the file under the source of the new citation.
void TFormDokumentyObiektu::BtnPrzypiszClick()
{
    Bezpiecznie(this, [&] {
        const int i = Wiersz();
        if (i < 0)
            return;
        const TPowiazanieInfo p = Powiazania.at(i);
        QString typ;
        qint64 cel = 0;
        if (!TFormPrzypiszDokument::PrzypiszDokument(Db, IdCelu, Nazwy.at(i), Opis, typ, cel, this))
            return;
        try {
            WBloku(Db, [&] {
                PrzepnijPowiazanie(Db, p.Id, typ, cel);
                PrzypiszPlikDoZrodla(Db, p.MediumId, CzytajCytowanie(Db, cel).ZrodloId);
            });
        } catch (const std::exception& e) {
            // On failure the error is shown and the handler leaves before Zmieniono is set and the
            // list reloaded, so the rows stay as they were.
            Blad(this, windowTitle(), TekstBledu(e));
            return;
        }
        Zmieniono = true;
        Wypelnij();
    });
}

// Runs the window modally for one object. tryb 1 means photos, other values documents; typCelu
// decides which kind of record idCelu points to. The fields must be set before exec, because
// showEvent reads them. True tells the caller to refresh what it shows.
bool PokazDokumentyObiektu(TKroDb& db, const QString& katalogMagazynu, const QString& typCelu, qint64 idCelu,
    const QString& opis, int tryb, QWidget* wlasciciel)
{
    TFormDokumentyObiektu okno(db, katalogMagazynu, wlasciciel);
    okno.TypCelu = typCelu;
    okno.IdCelu = idCelu;
    okno.Opis = opis;
    okno.Tryb = tryb;
    okno.exec();
    return okno.Zmieniono;
}
