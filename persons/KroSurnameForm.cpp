/*
 * Edits one surname variant in a modal dialog. DodajWariant and EdytujWariant read a record, pass
 * it to Pokaz and return Wariant.Id once the dialog is accepted. Wariant holds the record as last
 * loaded or saved, while BtnZapiszClick works on a copy that replaces it after all checks and
 * writes have succeeded. Leaving the main surname field reloads the suggested forms and their
 * hint; a change of the form or the language recomputes the Latin spelling, which shares one label
 * with that hint.
 */
#include "persons/KroSurnameForm.h"

#include "app/KroJezyk.h"
#include "app/KroKlawiaturaForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "persons/KroJezykiZapisu.h"
#include "persons/KroTranslit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const TNapis rsFormaNowa("krosurnameform.rsformanowa", "Forma nazwiska - nowa");
const TNapis rsFormaEdycja("krosurnameform.rsformaedycja", "Forma nazwiska - edycja");
const TNapis rsFormaNazwiska("krosurnameform.rsformanazwiska", "Forma nazwiska");
const TNapis rsKanoniczne("krosurnameform.rskanoniczne", "Nazwisko główne:");
const TNapis rsForma("krosurnameform.rsforma", "Forma z dokumentu:");
const TNapis rsPodpowiedzDomyslna(
    "krosurnameform.rspodpowiedzdomyslna", "Lista podpowiada nazwiska obecne w bazie - można też wpisać własne.");
const TNapis rsRodzaj("krosurnameform.rsrodzaj", "Rodzaj:");
const TNapis rsJezyk("krosurnameform.rsjezyk", "Język:");
const TNapis rsLata("krosurnameform.rslata", "Spotykana w latach:");
const TNapis rsPusteLata("krosurnameform.rspustelata", "puste = nie wiadomo");
const TNapis rsNotatka("krosurnameform.rsnotatka", "Notatka:");
const TNapis rsPrzykladNotatki("krosurnameform.rsprzykladnotatki", "np. akt chrztu nr 45, parafia Dębica, 1852");
const TNapis rsDoRaportow("krosurnameform.rsdoraportow", "Tej formy używaj w raportach dla całego rodu");
const TNapis rsKlawiatura("krosurnameform.rsklawiatura", "Klawiatura...");
const TNapis rsKlawiaturaOpis(
    "krosurnameform.rsklawiaturaopis", "Litery języka formy do wpisania myszą w pole z kursorem (Ctrl+Shift+K)");
const TNapis rsZapisz("krosurnameform.rszapisz", "Zapisz");
const TNapis rsAnuluj("krosurnameform.rsanuluj", "Anuluj");
const TNapis rsBrakPodobnych(
    "krosurnameform.rsbrakpodobnych", "W bazie nie ma podobnych nazwisk - wpisz formę z dokumentu.");
// One string carries the three Polish plural forms divided by bars, as for 1, 3 and 5 surnames. A
// translation has to keep %d in them.
const TNapis rsPodobne("krosurnameform.rspodobne",
    "W bazie jest %d podobne nazwisko - rozwiń listę albo wpisz własne.|W bazie są %d podobne nazwiska - rozwiń "
    "listę albo wpisz własne.|W bazie jest %d podobnych nazwisk - rozwiń listę albo wpisz własne.");
const TNapis rsLacinka("krosurnameform.rslacinka", "Łacinką: %s");
const TNapis rsNieznanyJezyk("krosurnameform.rsnieznanyjezyk",
    "Nie rozpoznaję języka „%s”. Wybierz go z listy albo wpisz dwu- lub trzyliterowy kod ISO, np. cs. Puste pole "
    "znaczy, że język nie jest podany.");
const TNapis rsZlyRok("krosurnameform.rszlyrok", "%s: podaj rok czterocyfrowy albo zostaw puste.");
const TNapis rsRokPoczatkowy("krosurnameform.rsrokpoczatkowy", "Rok początkowy");
const TNapis rsRokKoncowy("krosurnameform.rsrokkoncowy", "Rok końcowy");
const TNapis rsKolejnoscLat("krosurnameform.rskolejnosclat", "Rok końcowy jest wcześniejszy niż początkowy.");

// The year of the field: 0 for an empty one, -1 when it is not 1000..2200.
int Rok(const QLineEdit* pole)
{
    // Spaces around the number are dropped. "1852" gives 1852, while "185" and "ok. 1852" give -1,
    // so callers can tell a wrong entry from an empty one.
    const QString tekst = pole->text().trimmed();
    if (tekst.isEmpty())
        return 0;
    bool ok = false;
    const int rok = tekst.toInt(&ok);
    return ok && rok >= 1000 && rok <= 2200 ? rok : -1;
}

} // namespace

TFormWariant::TFormWariant(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setWindowTitle(rsFormaNazwiska);
    CbKanoniczne = new QComboBox(this);
    CbKanoniczne->setEditable(true);
    CbKanoniczne->setInsertPolicy(QComboBox::NoInsert);
    CbForma = new QComboBox(this);
    CbForma->setEditable(true);
    // The item count of CbForma is read as the number of similar surnames, so text typed and
    // confirmed with Enter must not be added to the list.
    CbForma->setInsertPolicy(QComboBox::NoInsert);
    LblPodpowiedz = Szary(rsPodpowiedzDomyslna, this);
    LblPodpowiedz->setWordWrap(true);
    CbRodzaj = new QComboBox(this);
    CbJezyk = new QComboBox(this);
    CbJezyk->setEditable(true);
    CbJezyk->setInsertPolicy(QComboBox::NoInsert);
    EdtRokOd = new QLineEdit(this);
    EdtRokDo = new QLineEdit(this);
    EdtRokOd->setFixedWidth(70);
    EdtRokDo->setFixedWidth(70);
    MemNotatka = new QPlainTextEdit(this);
    MemNotatka->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab moves on to the next field instead of putting a tab character into the note.
    MemNotatka->setTabChangesFocus(true);
    ChkDoRaportow = new QCheckBox(rsDoRaportow, this);
    BtnKlawiatura = new QPushButton(rsKlawiatura, this);
    // Keeps the button out of the Tab order, so moving between the fields by keyboard does not
    // stop on it.
    BtnKlawiatura->setFocusPolicy(Qt::ClickFocus);
    BtnKlawiatura->setToolTip(rsKlawiaturaOpis);
    BtnKlawiatura->setAutoDefault(false);
    BtnZapisz = new QPushButton(rsZapisz, this);
    BtnZapisz->setDefault(true);
    BtnAnuluj = new QPushButton(rsAnuluj, this);
    BtnAnuluj->setAutoDefault(false);
    for (QPushButton* b : {BtnKlawiatura, BtnZapisz, BtnAnuluj})
        b->setMinimumSize(90, 28);

    auto* siatka = new QGridLayout;
    siatka->setColumnMinimumWidth(1, 380);
    // Puts the label in column 0 and ties it to its field. The note is the tall field, so its
    // label is aligned to the top while the others are centred.
    auto etykieta = [this, siatka](const QString& tekst, QWidget* pole, int wiersz) {
        auto* l = new QLabel(tekst, this);
        l->setBuddy(pole);
        siatka->addWidget(l, wiersz, 0, Qt::AlignLeft | (pole == MemNotatka ? Qt::AlignTop : Qt::AlignVCenter));
    };
    etykieta(rsKanoniczne, CbKanoniczne, 0);
    siatka->addWidget(CbKanoniczne, 0, 1);
    etykieta(rsForma, CbForma, 1);
    siatka->addWidget(CbForma, 1, 1);
    siatka->addWidget(LblPodpowiedz, 2, 1);
    etykieta(rsRodzaj, CbRodzaj, 3);
    siatka->addWidget(CbRodzaj, 3, 1);
    etykieta(rsJezyk, CbJezyk, 4);
    siatka->addWidget(CbJezyk, 4, 1);
    auto* lata = new QHBoxLayout;
    lata->addWidget(EdtRokOd);
    lata->addWidget(new QLabel(QStringLiteral("-"), this));
    lata->addWidget(EdtRokDo);
    lata->addWidget(Szary(rsPusteLata, this));
    lata->addStretch();
    etykieta(rsLata, EdtRokOd, 5);
    siatka->addLayout(lata, 5, 1);
    etykieta(rsNotatka, MemNotatka, 6);
    siatka->addWidget(MemNotatka, 6, 1);
    siatka->addWidget(Szary(rsPrzykladNotatki, this), 7, 1);
    siatka->addWidget(ChkDoRaportow, 8, 1);
    // Row 6, the note, takes the extra height when the window grows.
    siatka->setRowStretch(6, 1);
    auto* dol = new QHBoxLayout;
    dol->addWidget(BtnKlawiatura);
    dol->addStretch();
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addLayout(siatka, 1);
    uklad->addLayout(dol);
    resize(570, 400);
    setMinimumSize(570, 400);

    connect(BtnKlawiatura, &QPushButton::clicked, this, &TFormWariant::BtnKlawiaturaClick);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormWariant::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // A focus loss may be delivered to the combo box or to the line edit inside it, so both are
    // watched. Being told twice does no more than reload the suggestions again.
    CbKanoniczne->installEventFilter(this);
    if (CbKanoniczne->lineEdit())
        CbKanoniczne->lineEdit()->installEventFilter(this);

    // Items are added in the order of RodzajeWariantow, and the index alone links them to the
    // codes, in Pokaz and in BtnZapiszClick. Sorting this box or adding an item in front would
    // store wrong kinds.
    for (const QString& kod : RodzajeWariantow)
        CbRodzaj->addItem(EtykietaRodzajuWariantu(kod));
    CbRodzaj->setCurrentIndex(0);
    for (const QString& kod : KodyJezykowZapisu())
        CbJezyk->addItem(EtykietaJezykaZapisu(kod));
    // An empty filter lists all families. The first item added to a combo box becomes current and
    // shows in its field; Pokaz later writes the record's own text over it, here and in CbJezyk.
    for (const TRodInfo& r : ListaRodow(&Db, QString()))
        CbKanoniczne->addItem(r.Kanoniczne);
}

bool TFormWariant::eventFilter(QObject* obiekt, QEvent* zdarzenie)
{
    // The event is only observed: it goes on to the base class whatever happens here, so normal
    // focus handling is kept.
    if (zdarzenie->type() == QEvent::FocusOut && (obiekt == CbKanoniczne || obiekt == CbKanoniczne->lineEdit()))
        CbKanoniczneExit();
    return QDialog::eventFilter(obiekt, zdarzenie);
}

void TFormWariant::Pokaz(const TWariantInfo& wariant)
{
    // The loaded record is kept for what the fields do not show, such as the id, and for whether
    // the form had the report role before editing.
    Wariant = wariant;
    CbKanoniczne->setEditText(wariant.Kanoniczne);
    CbForma->setEditText(wariant.Wariant);
    MemNotatka->setPlainText(wariant.Notatka);
    ChkDoRaportow->setChecked(wariant.DoRaportow);
    CbJezyk->setEditText(wariant.Jezyk.isEmpty() ? QString() : EtykietaJezykaZapisu(wariant.Jezyk));
    // An unknown year is 0 and shows as an empty field; Rok turns the empty field back into 0 on
    // saving.
    EdtRokOd->setText(wariant.RokOd >= 1 ? QString::number(wariant.RokOd) : QString());
    EdtRokDo->setText(wariant.RokDo >= 1 ? QString::number(wariant.RokDo) : QString());
    // A kind outside RodzajeWariantow has index -1 and is shown as the first kind, zapis.
    CbRodzaj->setCurrentIndex(qMax(0, RodzajeWariantow.indexOf(wariant.Rodzaj)));
    OdswiezPodobne();
    // Connected after the fields are filled, so loading does not recompute the spelling for half a
    // record. The unique connection keeps a second Pokaz from making each change run the slot
    // twice.
    connect(CbForma, &QComboBox::currentTextChanged, this, &TFormWariant::OdswiezLacinke, Qt::UniqueConnection);
    connect(CbJezyk, &QComboBox::currentTextChanged, this, &TFormWariant::OdswiezLacinke, Qt::UniqueConnection);
}

void TFormWariant::CbKanoniczneExit()
{
    OdswiezPodobne();
}

void TFormWariant::OdswiezPodobne()
{
    // Clearing and refilling the box replaces the text in its field, so what the user typed is
    // saved here and put back afterwards. A typed "Kowalsky" survives whatever suggestions arrive.
    const QString tekst = CbForma->currentText();
    // Without the block, clearing, filling and restoring would each call OdswiezLacinke on a
    // passing text. The earlier blocking state is restored, not simply switched off.
    const bool blokada = CbForma->blockSignals(true);
    CbForma->clear();
    const QString kanoniczne = CbKanoniczne->currentText().trimmed();
    if (!kanoniczne.isEmpty())
        CbForma->addItems(PodobneNazwiska(&Db, kanoniczne));
    CbForma->setEditText(tekst);
    CbForma->blockSignals(blokada);
    // Zero suggestions covers both an empty main surname and one with nothing similar. The text is
    // stored rather than shown, because the Latin spelling may have the label.
    Podpowiedz = CbForma->count() == 0 ? QString(rsBrakPodobnych) : FormatLiczby(CbForma->count(), rsPodobne);
    // Called directly, since the blocked signals did not announce the change.
    OdswiezLacinke();
}

void TFormWariant::OdswiezLacinke()
{
    Bezpiecznie(
        this,
        [&] {
            // A language still being typed is often unknown. Here it is treated as not given and
            // the spelling is worked out without it; the complaint is left to BtnZapiszClick.
            bool ok = false;
            QString kod = KodJezykaZapisu(CbJezyk->currentText(), &ok);
            if (!ok)
                kod.clear();
            const QStringList zapisy = WszystkieTransliteracje(CbForma->currentText().trimmed(), kod);
            // With no transliteration for the text the label falls back to the hint kept by
            // OdswiezPodobne.
            LblPodpowiedz->setText(
                zapisy.isEmpty() ? Podpowiedz : Formatuj(rsLacinka, {zapisy.join(QStringLiteral(", "))}));
        },
        windowTitle());
}

void TFormWariant::BtnKlawiaturaClick()
{
    Bezpiecznie(
        this, [&] { PokazKlawiature(this, KodJezykaZapisu(CbJezyk->currentText())); }, windowTitle());
}

void TFormWariant::Stop(QWidget* pole, const QString& komunikat)
{
    // The focus moves before the message opens, so the cursor is in the field to correct once it
    // is closed. A null field means the message concerns no single one.
    if (pole)
        pole->setFocus();
    Informacja(this, rsFormaNazwiska, komunikat);
}

void TFormWariant::BtnZapiszClick()
{
    Bezpiecznie(
        this,
        [&] {
            bool ok = false;
            const QString kod = KodJezykaZapisu(CbJezyk->currentText(), &ok);
            if (!ok) {
                Stop(CbJezyk, Formatuj(rsNieznanyJezyk, {CbJezyk->currentText().trimmed()}));
                return;
            }
            // Starting from the loaded record keeps its id, which decides in ZapiszWariant between
            // a new row and an update. Wariant itself stays as it was if any check below stops the
            // saving.
            TWariantInfo w = Wariant;
            w.Jezyk = kod;
            w.Kanoniczne = CbKanoniczne->currentText().trimmed();
            w.Wariant = CbForma->currentText().trimmed();
            w.Notatka = MemNotatka->toPlainText().trimmed();
            const int od = Rok(EdtRokOd);
            if (od < 0) {
                Stop(EdtRokOd, Formatuj(rsZlyRok, {rsRokPoczatkowy.Tekst()}));
                return;
            }
            const int doRoku = Rok(EdtRokDo);
            if (doRoku < 0) {
                Stop(EdtRokDo, Formatuj(rsZlyRok, {rsRokKoncowy.Tekst()}));
                return;
            }
            // The order is checked only when both years are known. 1852 with 1850 is refused; 1852
            // with an empty end, or the same year twice, passes.
            if (od > 0 && doRoku > 0 && doRoku < od) {
                Stop(EdtRokDo, rsKolejnoscLat);
                return;
            }
            w.RokOd = od;
            w.RokDo = doRoku;
            const int nr = CbRodzaj->currentIndex();
            w.Rodzaj = nr >= 0 && nr < RodzajeWariantow.size() ? RodzajeWariantow.at(nr) : QStringLiteral("zapis");
            try {
                // The row is written first because the report mark is set by row id, and a new
                // form gets its id only here.
                w.Id = ZapiszWariant(Db, w);
                // A clear box takes the report role only from this form: another
                // form of the family keeps it.
                if (ChkDoRaportow->isChecked())
                    UstawFormeDoRaportow(Db, w.Id, true);
                else if (Wariant.DoRaportow)
                    ZdejmijFormeDoRaportow(Db, w.Id);
                w.DoRaportow = ChkDoRaportow->isChecked();
            } catch (const EKroSurnames& e) {
                // Refusals from the surname rules, such as a duplicate form, are shown and leave
                // the dialog open with its fields intact. Other exceptions pass on to Bezpiecznie.
                Stop(nullptr, e.Komunikat());
                return;
            }
            // The callers read Wariant.Id after the dialog closes, so the saved record has to be
            // in place before accepting.
            Wariant = w;
            accept();
        },
        windowTitle());
}

qint64 DodajWariant(TKroDb& db, const QString& kanoniczne, QWidget* wlasciciel)
{
    TFormWariant okno(db, wlasciciel);
    // Id 0 stands for no row, so this yields a blank record to which only the main surname is
    // added.
    TWariantInfo w = WczytajWariant(&db, 0);
    w.Kanoniczne = kanoniczne.trimmed();
    okno.setWindowTitle(rsFormaNowa);
    okno.Pokaz(w);
    return okno.exec() == QDialog::Accepted ? okno.Wariant.Id : 0;
}

qint64 EdytujWariant(TKroDb& db, qint64 id, QWidget* wlasciciel)
{
    TFormWariant okno(db, wlasciciel);
    // The title is set before Pokaz, which already passes windowTitle to Bezpiecznie while
    // refreshing the hint.
    okno.setWindowTitle(rsFormaEdycja);
    okno.Pokaz(WczytajWariant(&db, id));
    return okno.exec() == QDialog::Accepted ? okno.Wariant.Id : 0;
}
