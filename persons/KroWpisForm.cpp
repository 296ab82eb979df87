/*
 * Builds and runs the modal window that edits one event or descriptive field of a person's tab,
 * working on a copy that the caller gets back only when the window is accepted. EdytujWpis
 * constructs the form, Wczytaj puts the entry into the fields, and BtnOkClick checks them and
 * gathers them into Wpis. In between, changes of kind, date and tick boxes go through Uklad, which
 * decides what is shown and refreshes the date preview, while changes of address parts go through
 * AktualizujAdres, which composes the description. Two flags keep fields set by code from starting
 * these paths again: ZUkladem for the layout and Wypelnianie for the address. Wczytaj has to run
 * before the window is shown, because the first show takes the snapshot that Zmieniony compares
 * with.
 */
#include "persons/KroWpisForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "core/KroPolaDaty.h"
#include "core/KroQuery.h"
#include "places/KroAdresyKraje.h"
#include "places/KroArchiwum.h"
#include "places/KroKatalogiHistorii.h"
#include "places/KroMiejsca.h"
#include "places/KroPanstwa.h"
#include "places/KroPrzynaleznosc.h"
#include "places/KroSlownikForm.h"
#include "sources/KroFakt.h"
#include "sources/KroPanelOceny.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const TNapis rsWpisNowy("krowpisform.rswpisnowy", "Wpis - nowy");
const TNapis rsWpisZmiana("krowpisform.rswpiszmiana", "Wpis - zmiana");
const TNapis rsWpis("krowpisform.rswpis", "Wpis");
const TNapis rsRodzaj("krowpisform.rsrodzaj", "Rodzaj:");
const TNapis rsOpis("krowpisform.rsopis", "Opis:");
const TNapis rsWartosc("krowpisform.rswartosc", "Wartość:");
const TNapis rsAdres("krowpisform.rsadres", "Adres:");
const TNapis rsDataOd("krowpisform.rsdataod", "Data od:");
const TNapis rsData("krowpisform.rsdata", "Data:");
const TNapis rsDataDo("krowpisform.rsdatado", "Data do:");
const TNapis rsDoDaty("krowpisform.rsdodaty", "do daty:");
const TNapis rsDz("krowpisform.rsdz", "dz");
const TNapis rsM("krowpisform.rsm", "m");
const TNapis rsRok("krowpisform.rsrok", "rok");
const TNapis rsPewnosc("krowpisform.rspewnosc", "Pewność:");
const TNapis rsOdUrodzenia("krowpisform.rsodurodzenia", "od urodzenia");
const TNapis rsDoSmierci("krowpisform.rsdosmierci", "do śmierci");
const TNapis rsAdresAktualny("krowpisform.rsadresaktualny", "adres aktualny");
const TNapis rsKalendarz("krowpisform.rskalendarz", "Kalendarz:");
const TNapis rsPodwojna("krowpisform.rspodwojna", "data podwójna - np. 4/16 stycznia 1874");
const TNapis rsMiejsce("krowpisform.rsmiejsce", "Miejsce:");
const TNapis rsMiejscowosc("krowpisform.rsmiejscowosc", "Miejscowość:");
const TNapis rsNotatka("krowpisform.rsnotatka", "Notatka:");
const TNapis rsOcenaPodp("krowpisform.rsocenapodp",
    "Co sądzisz o tym zapisie. „Odrzucony\" zostaje na karcie, ale nie wchodzi do drzew, statystyk ani biografii.");
const TNapis rsZapisz("krowpisform.rszapisz", "&Zapisz");
const TNapis rsAnuluj("krowpisform.rsanuluj", "&Anuluj");
const TNapis rsDataPewna("krowpisform.rsdatapewna", "data pewna");
const TNapis rsOkolo("krowpisform.rsokolo", "około");
const TNapis rsPrzed("krowpisform.rsprzed", "przed");
const TNapis rsPo("krowpisform.rspo", "po");
const TNapis rsMiedzy("krowpisform.rsmiedzy", "między dwiema datami");
const TNapis rsSzacowana("krowpisform.rsszacowana", "szacowana");
const TNapis rsWyliczona("krowpisform.rswyliczona", "wyliczona");
const TNapis rsBezDaty("krowpisform.rsbezdaty", "bez daty");
// The placeholder takes the date in words; Podglad uses this text when a double date is ticked but
// cannot be converted.
const TNapis rsPodwojnaWymaga("krowpisform.rspodwojnawymaga", "%s     (data podwójna wymaga dnia, miesiąca i roku)");
const TNapis rsWybierzRodzaj("krowpisform.rswybierzrodzaj", "Wybierz rodzaj wpisu albo wpisz własną nazwę.");
const TNapis rsPoleBezWartosci("krowpisform.rspolebezwartosci", "Pole opisowe musi mieć wartość albo notatkę.");
// The second year comes first in the text, and BtnOkClick passes the years in that order: a range
// from 1874 to 1870 reads "Druga data (1870) jest wcześniejsza niż pierwsza (1874)".
const TNapis rsDrugaWczesniej(
    "krowpisform.rsdrugawczesniej", "Druga data (%d) jest wcześniejsza niż pierwsza (%d).\r\nZapisać mimo to?");

// Wraps an error found in the second row of date fields, so that the user can tell it from one in
// the first row.
const TNapis rsDrugaData("krowpisform.rsdrugadata", "Druga data: %s");

// The address panel.
const TNapis rsAdresZListy("krowpisform.rsadreszlisty", "Adres z listy:");
const TNapis rsAdresZListyPodp(
    "krowpisform.rsadreszlistypodp", "wybierz osobę, która tam mieszkała - części adresu trafią do pól");
const TNapis rsUlica("krowpisform.rsulica", "Ulica:");
const TNapis rsUlicaPodp("krowpisform.rsulicapodp", "ul. Nazwa ulicy");
const TNapis rsNr("krowpisform.rsnr", "nr");
const TNapis rsNrPodp("krowpisform.rsnrpodp", "domu");
const TNapis rsLokal("krowpisform.rslokal", "m.");
const TNapis rsLokalPodp("krowpisform.rslokalpodp", "mieszk.");
const TNapis rsBudynek("krowpisform.rsbudynek", "Blok, budynek:");
const TNapis rsBudynekPodp("krowpisform.rsbudynekpodp", "bl. 00");
const TNapis rsKod("krowpisform.rskod", "Kod:");
const TNapis rsKodPodp("krowpisform.rskodpodp", "00-000");
const TNapis rsKraj("krowpisform.rskraj", "Kraj:");
const TNapis rsRozlozony("krowpisform.rsrozlozony", "Rozłożony automatycznie z zapisu: „%s\". Sprawdź i zapisz.");
const TNapis rsNiepewny("krowpisform.rsniepewny", "NIEPEWNY rozkład zapisu: „%s\". Popraw pola i zapisz.");
const TNapis rsBrakAdresow("krowpisform.rsbrakadresow", "(na liście adresów nie ma jeszcze żadnego adresu)");
const TNapis rsAdresOsoby("krowpisform.rsadresosoby", "%s - %s");

// The dictionary panel.
const TNapis rsZakladPracy("krowpisform.rszakladpracy", "Zakład pracy:");
const TNapis rsSzkola("krowpisform.rsszkola", "Szkoła:");
const TNapis rsJednostka("krowpisform.rsjednostka", "Jednostka:");
const TNapis rsZawod("krowpisform.rszawod", "Zawód:");
const TNapis rsKarta("krowpisform.rskarta", "Karta, adres...");

// The position here is the item index in CbKwalifikator, so the order must match the texts the
// constructor adds. Uklad also relies on it: index 4 is gdqBetween, the one choice that opens the
// second date. gdqPeriod is absent because it follows from the kind of event and is not chosen by
// the user.
const TKroDateQual kKwalifikatory[]
    = {gdqExact, gdqAbout, gdqBefore, gdqAfter, gdqBetween, gdqEstimated, gdqCalculated};

// The address list box, filled the first time it drops down.
class TCbAdresy : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Runs before each drop-down, so the function itself has to remember whether its work is done;
    // WczytajListeAdresow does this with AdresyWczytane.
    std::function<void()> PrzedRozwinieciem;
    void showPopup() override
    {
        // An empty std::function throws when called, so a box without a hook just opens.
        if (PrzedRozwinieciem)
            PrzedRozwinieciem();
        QComboBox::showPopup();
    }
};

// Only the length is limited. There is no validator, so letters can be typed and are left for
// SprawdzDaty to judge from the raw text.
QLineEdit* PoleDaty(const QString& podpowiedz, int znaki, int szerokosc, QWidget* rodzic)
{
    auto* e = new QLineEdit(rodzic);
    e->setPlaceholderText(podpowiedz);
    e->setMaxLength(znaki);
    e->setFixedWidth(szerokosc);
    return e;
}

// A width of 0 leaves the field free to stretch with its layout.
QLineEdit* Pole(const QString& podpowiedz, int szerokosc, QWidget* rodzic)
{
    auto* e = new QLineEdit(rodzic);
    e->setPlaceholderText(podpowiedz);
    if (szerokosc > 0)
        e->setFixedWidth(szerokosc);
    return e;
}

// Makes a drop-down list; an editable one also suggests matching items while the user types.
QComboBox* Lista(bool edytowalna, QWidget* rodzic)
{
    auto* c = new QComboBox(rodzic);
    c->setEditable(edytowalna);
    if (edytowalna) {
        // Without this, pressing Enter would add the typed text to the list as a new item. The
        // completer exists only for an editable box, so these calls must stay inside the
        // condition.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        c->completer()->setCompletionMode(QCompleter::PopupCompletion);
    }
    c->setMaxVisibleItems(20);
    return c;
}

// An unknown part of a date is stored as 0 and shown as an empty field with its hint: 1874 gives
// "1874", 0 gives an empty text.
QString LiczbaPola(int32_t n)
{
    return n >= 1 ? QString::number(n) : QString();
}

// Text that is not a number gives 0, the same as an empty field. The difference is lost here,
// which is why SprawdzDaty reads the texts themselves and not these numbers.
int32_t LiczbaZPola(const QLineEdit* e)
{
    bool ok = false;
    const int n = e->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Sets a text without letting the box drop what the user typed.
void UstawListe(QComboBox* c, const QStringList& pozycje)
{
    // The text is taken before clear() empties it and put back after addItems(), which selects the
    // first item of a box that was empty. With the signals blocked, the handlers of the box do not
    // see these passing states.
    const QString tekst = c->currentText();
    const QSignalBlocker blokada(c);
    c->clear();
    c->addItems(pozycje);
    c->setEditText(tekst);
}

} // namespace

// Returns the first error found, or an empty text when the dates in use are correct. With a
// non-null argument it also hands back the field to focus; Podglad passes null because it needs
// just the text.
QString TFormWpis::SprawdzDaty(QWidget** pole) const
{
    // Both dates through the checks every date editor shares; the second
    // only while it is used (a range or a period).
    const TKroDate d = DataZPol();
    const bool druga = d.Kwalifikator == gdqBetween || d.Kwalifikator == gdqPeriod;
    // Each row must stay in the order day, month, year, because the code of the faulty part is
    // used below as the column index.
    QLineEdit* const pola[2][3] = {{EdtDzien1, EdtMiesiac1, EdtRok1}, {EdtDzien2, EdtMiesiac2, EdtRok2}};
    for (int i = 0; i < (druga ? 2 : 1); ++i) {
        TPolaDaty wynik;
        TPoleDaty zle = pdZadne;
        const QString blad
            = CzytajPolaDaty(pola[i][0]->text(), pola[i][1]->text(), pola[i][2]->text(), d.Kalendarz, wynik, &zle);
        if (blad.isEmpty())
            continue;
        // A code outside the range pdDzien to pdRok points to no single field, so the year field
        // is taken instead of reading past the row.
        if (pole)
            *pole = pola[i][zle >= pdDzien && zle <= pdRok ? zle : pdRok];
        return i == 0 ? blad : Formatuj(rsDrugaData, {blad});
    }
    return QString();
}

// Creates every widget once, for all kinds of entry; later code only shows, hides and relabels
// them. The birth and death dates and the deceased flag are kept for the tick boxes that copy them
// into the date fields.
TFormWpis::TFormWpis(TKroDb* db, int kategoria, const TKroDate& dataUrodzenia, const TKroDate& dataSmierci, bool zmarly,
    QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , Kategoria(kategoria)
    , DataUrodzenia(dataUrodzenia)
    , DataSmierci(dataSmierci)
    , Zmarly(zmarly)
{
    LblRodzaj = new QLabel(rsRodzaj, this);
    CbRodzaj = Lista(false, this);
    LblTresc = new QLabel(rsOpis, this);
    EdtTresc = new QLineEdit(this);
    LblOd = new QLabel(rsDataOd, this);
    EdtDzien1 = PoleDaty(rsDz, 2, 40, this);
    EdtMiesiac1 = PoleDaty(rsM, 2, 40, this);
    EdtRok1 = PoleDaty(rsRok, 4, 56, this);
    LblKwalifikator = new QLabel(rsPewnosc, this);
    CbKwalifikator = Lista(false, this);
    // The items are added in the order of kKwalifikatory and before the box is connected, so
    // filling it does not start the layout.
    for (const TNapis* n : {&rsDataPewna, &rsOkolo, &rsPrzed, &rsPo, &rsMiedzy, &rsSzacowana, &rsWyliczona})
        CbKwalifikator->addItem(n->Tekst());
    ChkOdUrodzenia = new QCheckBox(rsOdUrodzenia, this);
    LblDo = new QLabel(rsDataDo, this);
    EdtDzien2 = PoleDaty(rsDz, 2, 40, this);
    EdtMiesiac2 = PoleDaty(rsM, 2, 40, this);
    EdtRok2 = PoleDaty(rsRok, 4, 56, this);
    ChkDoSmierci = new QCheckBox(rsDoSmierci, this);
    LblKalendarz = new QLabel(rsKalendarz, this);
    CbKalendarz = Lista(false, this);
    ChkPodwojna = new QCheckBox(rsPodwojna, this);
    LblPodglad = new QLabel(this);
    Szary(LblPodglad);
    LblPodglad->setWordWrap(true);
    // Room for a hint of two lines is kept even while the preview is one
    // line, so that a hint appearing as the user types moves nothing below.
    LblPodglad->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblPodglad->setMinimumHeight(2 * LblPodglad->fontMetrics().lineSpacing());
    LblMiejsce = new QLabel(rsMiejsce, this);
    CbMiejsce = Lista(true, this);
    LblNotatka = new QLabel(rsNotatka, this);
    MemNotatka = new QPlainTextEdit(this);
    MemNotatka->setFixedHeight(60);
    // The assessment widgets belong to this panel; the form's pointers below refer to the same
    // widgets and do not create new ones.
    PanelOceny = new TPanelOceny(this);
    LblStatus = PanelOceny->LblStatus;
    CbStatus = PanelOceny->CbStatus;
    CbStatus->setToolTip(rsOcenaPodp);
    ChkPreferowany = PanelOceny->ChkPreferowany;
    LblUzasadnienie = PanelOceny->LblUzasadnienie;
    MemUzasadnienie = PanelOceny->MemUzasadnienie;
    MemUzasadnienie->setFixedHeight(48);
    // The note keeps its height: the panel takes no more room than it needs.
    PanelOceny->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PanelOceny->UstawOdstep(16);
    BtnOk = new QPushButton(rsZapisz, this);
    BtnOk->setDefault(true);
    BtnOk->setMinimumSize(90, 28);
    BtnAnuluj = new QPushButton(rsAnuluj, this);
    // Without this the cancel button would become the default one while it has focus, and Enter
    // would close the window instead of saving.
    BtnAnuluj->setAutoDefault(false);
    BtnAnuluj->setMinimumSize(90, 28);

    // The address panel: list of known addresses, street line, building
    // line, the three division levels and the parse note.
    PanelAdres = new QWidget(this);
    // The hook is a member of the derived class, so it is set through this pointer before the box
    // is kept in CbAdresy. The addresses are thus read from the database only if the user opens
    // the list.
    auto* cbAdresy = new TCbAdresy(PanelAdres);
    cbAdresy->PrzedRozwinieciem = [this] { WczytajListeAdresow(); };
    CbAdresy = cbAdresy;
    CbAdresy->setMaxVisibleItems(20);
    CbAdresy->setToolTip(rsAdresZListyPodp);
    EdtUlica = Pole(rsUlicaPodp, 0, PanelAdres);
    EdtNrDomu = Pole(rsNrPodp, 70, PanelAdres);
    EdtNrLokalu = Pole(rsLokalPodp, 70, PanelAdres);
    EdtBudynek = Pole(rsBudynekPodp, 120, PanelAdres);
    EdtKodPocztowy = Pole(rsKodPodp, 70, PanelAdres);
    CbKraj = Lista(true, PanelAdres);
    LblRegion = new QLabel(PanelAdres);
    EdtRegion = Pole(QString(), 170, PanelAdres);
    LblPodregion = new QLabel(PanelAdres);
    EdtPodregion = Pole(QString(), 0, PanelAdres);
    LblGmina = new QLabel(PanelAdres);
    EdtGmina = Pole(QString(), 170, PanelAdres);
    LblRozbior = new QLabel(PanelAdres);
    Szary(LblRozbior);
    LblRozbior->setWordWrap(true);
    auto* adres = new QGridLayout(PanelAdres);
    adres->setContentsMargins(0, 0, 0, 0);
    adres->setColumnMinimumWidth(0, 96);
    adres->addWidget(new QLabel(rsAdresZListy, PanelAdres), 0, 0);
    adres->addWidget(CbAdresy, 0, 1);
    auto* ulica = new QHBoxLayout;
    ulica->addWidget(EdtUlica, 1);
    ulica->addWidget(new QLabel(rsNr, PanelAdres));
    ulica->addWidget(EdtNrDomu);
    ulica->addWidget(new QLabel(rsLokal, PanelAdres));
    ulica->addWidget(EdtNrLokalu);
    adres->addWidget(new QLabel(rsUlica, PanelAdres), 1, 0);
    adres->addLayout(ulica, 1, 1);
    auto* budynek = new QHBoxLayout;
    budynek->addWidget(EdtBudynek);
    budynek->addWidget(new QLabel(rsKod, PanelAdres));
    budynek->addWidget(EdtKodPocztowy);
    budynek->addWidget(new QLabel(rsKraj, PanelAdres));
    budynek->addWidget(CbKraj, 1);
    adres->addWidget(new QLabel(rsBudynek, PanelAdres), 2, 0);
    adres->addLayout(budynek, 2, 1);
    auto* poziomy = new QHBoxLayout;
    poziomy->addWidget(EdtRegion);
    poziomy->addWidget(LblPodregion);
    poziomy->addWidget(EdtPodregion, 1);
    adres->addWidget(LblRegion, 3, 0);
    adres->addLayout(poziomy, 3, 1);
    auto* gmina = new QHBoxLayout;
    gmina->addWidget(EdtGmina);
    gmina->addStretch();
    adres->addWidget(LblGmina, 4, 0);
    adres->addLayout(gmina, 4, 1);
    adres->addWidget(LblRozbior, 5, 1);
    // Hidden until Uklad finds a kind that has an address, so the panel takes no room for other
    // entries.
    PanelAdres->hide();

    // The dictionary panel: the employer, school or unit and the occupation.
    PanelSlownik = new QWidget(this);
    LblInstytucja = new QLabel(PanelSlownik);
    CbInstytucja = Lista(true, PanelSlownik);
    BtnKarta = new QPushButton(rsKarta, PanelSlownik);
    BtnKarta->setAutoDefault(false);
    LblZawod = new QLabel(rsZawod, PanelSlownik);
    CbZawod = Lista(true, PanelSlownik);
    auto* slownik = new QGridLayout(PanelSlownik);
    slownik->setContentsMargins(0, 0, 0, 0);
    // The same minimum label width as in the main grid and the address panel, so that the fields
    // of all three start at a similar place.
    slownik->setColumnMinimumWidth(0, 96);
    slownik->addWidget(LblInstytucja, 0, 0);
    slownik->addWidget(CbInstytucja, 0, 1);
    slownik->addWidget(BtnKarta, 0, 2);
    slownik->addWidget(LblZawod, 1, 0);
    slownik->addWidget(CbZawod, 1, 1);
    slownik->setColumnStretch(1, 1);
    PanelSlownik->hide();

    // The window: one grid, the first column the labels.
    auto* siatka = new QGridLayout;
    siatka->setColumnMinimumWidth(0, 96);
    // The current row; it is advanced by the last widget added to each row. Inserting a row
    // therefore needs one increment, placed after the label and before the next row.
    int w = 0;
    siatka->addWidget(LblRodzaj, w, 0);
    siatka->addWidget(CbRodzaj, w++, 1);
    siatka->addWidget(LblTresc, w, 0);
    siatka->addWidget(EdtTresc, w++, 1);
    auto* od = new QHBoxLayout;
    od->addWidget(EdtDzien1);
    od->addWidget(EdtMiesiac1);
    od->addWidget(EdtRok1);
    od->addSpacing(16);
    od->addWidget(LblKwalifikator);
    od->addWidget(CbKwalifikator);
    od->addSpacing(16);
    od->addWidget(ChkOdUrodzenia);
    od->addStretch();
    siatka->addWidget(LblOd, w, 0);
    siatka->addLayout(od, w++, 1);
    auto* doDaty = new QHBoxLayout;
    doDaty->addWidget(EdtDzien2);
    doDaty->addWidget(EdtMiesiac2);
    doDaty->addWidget(EdtRok2);
    doDaty->addSpacing(16);
    doDaty->addWidget(ChkDoSmierci);
    doDaty->addStretch();
    siatka->addWidget(LblDo, w, 0);
    siatka->addLayout(doDaty, w++, 1);
    auto* kalendarz = new QHBoxLayout;
    kalendarz->addWidget(CbKalendarz);
    kalendarz->addSpacing(16);
    kalendarz->addWidget(ChkPodwojna);
    kalendarz->addStretch();
    siatka->addWidget(LblKalendarz, w, 0);
    siatka->addLayout(kalendarz, w++, 1);
    siatka->addWidget(LblPodglad, w++, 1);
    siatka->addWidget(LblMiejsce, w, 0);
    siatka->addWidget(CbMiejsce, w++, 1);
    // The panels bring their own label column, so each spans both columns of the main grid.
    siatka->addWidget(PanelAdres, w++, 0, 1, 2);
    siatka->addWidget(PanelSlownik, w++, 0, 1, 2);
    siatka->addWidget(PanelOceny, w++, 0, 1, 2);
    siatka->addWidget(LblNotatka, w, 0, Qt::AlignTop);
    siatka->addWidget(MemNotatka, w++, 1);
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    dol->addWidget(BtnOk);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addLayout(siatka);
    PanelOceny->WyrownajZ(siatka);
    uklad->addSpacing(8);
    uklad->addLayout(dol);
    setMinimumWidth(640);
    resize(640, 400);

    connect(CbRodzaj, &QComboBox::currentIndexChanged, this, &TFormWpis::CbRodzajChange);
    // The first year is missing from this list because it has a handler of its own just below,
    // which also refreshes the address.
    for (QLineEdit* e : {EdtDzien1, EdtMiesiac1, EdtDzien2, EdtMiesiac2, EdtRok2})
        connect(e, &QLineEdit::textChanged, this, &TFormWpis::DataZmieniona);
    // The date is laid out first, then the divisions are looked up again for the new year. While
    // Wczytaj or a rule is filling the fields the second step is skipped.
    connect(EdtRok1, &QLineEdit::textChanged, this, [this] {
        DataZmieniona();
        // The jurisdiction of the place depends on the year.
        if (ZAdresem() && !Wypelnianie)
            Bezpiecznie(
                this, [this] { AktualizujAdres(true); }, windowTitle());
    });
    connect(CbKwalifikator, &QComboBox::currentIndexChanged, this, &TFormWpis::DataZmieniona);
    connect(CbKalendarz, &QComboBox::currentIndexChanged, this, &TFormWpis::DataZmieniona);
    connect(ChkPodwojna, &QCheckBox::toggled, this, &TFormWpis::DataZmieniona);
    connect(ChkOdUrodzenia, &QCheckBox::toggled, this, &TFormWpis::ZnacznikZmieniony);
    connect(ChkDoSmierci, &QCheckBox::toggled, this, &TFormWpis::ZnacznikZmieniony);
    for (QLineEdit* e :
        {EdtUlica, EdtNrDomu, EdtNrLokalu, EdtBudynek, EdtKodPocztowy, EdtRegion, EdtPodregion, EdtGmina})
        connect(e, &QLineEdit::textChanged, this, [this] {
            // False leaves the division fields as they are: the user may be typing in one of them,
            // and a lookup by place would compete with that typing.
            Bezpiecznie(
                this, [this] { AktualizujAdres(false); }, windowTitle());
        });
    connect(CbKraj, &QComboBox::editTextChanged, this, [this] {
        Bezpiecznie(
            this, [this] { AktualizujAdres(false); }, windowTitle());
    });
    // A new place can mean another region and country, so here the divisions are looked up before
    // the description is composed.
    connect(CbMiejsce, &QComboBox::editTextChanged, this, [this] {
        Bezpiecznie(
            this, [this] { AktualizujAdres(true); }, windowTitle());
    });
    // This signal comes only from a choice made by the user, not from setCurrentIndex, so
    // resetting the list to no selection does not copy an address.
    connect(CbAdresy, &QComboBox::activated, this, &TFormWpis::WybierzAdres);
    connect(BtnKarta, &QPushButton::clicked, this, &TFormWpis::BtnKartaClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFormWpis::BtnOkClick);
    // The slot is virtual, so the click reaches TFormWpis::reject and its question about unsaved
    // changes.
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    // The two items must stay at indexes 0 and 1, because DataZPol uses the index itself as the
    // calendar value. Adding the first one selects it and already runs Uklad, at a moment when no
    // kinds are loaded; BiezacyKod then treats the empty kind text as a field name.
    CbKalendarz->addItem(NazwaKalendarza(kKalGregorianski));
    CbKalendarz->addItem(NazwaKalendarza(kKalJulianski));
    BudujRodzaje();
}

// False also for a null database pointer, so code that has checked this may dereference Db.
// Without an open database the form still works, but its lists are not filled.
bool TFormWpis::RodzinaOtwarta() const
{
    return Db && Db->Otwarta();
}

// Fills the kinds of this tab, events first and fields after them. CbRodzaj and Kody run in
// parallel: item i of one describes item i of the other, and whoever adds to one must add to the
// other.
void TFormWpis::BudujRodzaje()
{
    // Adding the first item would otherwise select it and start the layout before the lists are
    // complete.
    const QSignalBlocker blokada(CbRodzaj);
    CbRodzaj->clear();
    Kody.clear();
    for (const TRodzajZdarzenia& r : RodzajeZdarzen())
        if (r.Zakladka == Kategoria) {
            CbRodzaj->addItem(EtykietaZdarzenia(r.Kod));
            // The prefix tells an event from a field even if both used the same code. The event
            // "residence" is kept as "Zresidence"; BiezacyKod reads the first letter and cuts it
            // off.
            Kody << QLatin1Char('Z') + r.Kod;
        }
    for (const TPoleOpisowe& p : PolaOpisowe())
        if (p.Zakladka == Kategoria) {
            CbRodzaj->addItem(EtykietaPola(p.Klucz));
            Kody << QLatin1Char('P') + p.Klucz;
        }
    // On "Inne" a field of the user's own may be typed.
    const bool wlasne = Kategoria == 5;
    CbRodzaj->setEditable(wlasne);
    if (wlasne) {
        CbRodzaj->setInsertPolicy(QComboBox::NoInsert);
        CbRodzaj->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        // An own name typed by the user need not change the index, so the text must be watched
        // too. The unique connection keeps a second call of this method from doubling the handler.
        connect(CbRodzaj, &QComboBox::editTextChanged, this, &TFormWpis::CbRodzajChange, Qt::UniqueConnection);
    }
}

// Returns the code of the chosen kind and sets the argument to true for a descriptive field, false
// for an event. "Zresidence" gives "residence" and false; a typed name that is not on the list
// gives the code KodPola makes of it, and true.
QString TFormWpis::BiezacyKod(bool& atrybut) const
{
    int i = CbRodzaj->currentIndex();
    // In an editable box the index can still point to the last chosen item while the text already
    // says something else, so the item is looked up by its exact text.
    if (CbRodzaj->isEditable())
        i = CbRodzaj->findText(CbRodzaj->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0 && i < Kody.size()) {
        atrybut = Kody.at(i).startsWith(QLatin1Char('P'));
        return Kody.at(i).mid(1);
    }
    // Also reached when nothing is selected; the name is then empty, and BtnOkClick refuses the
    // entry if the resulting code is empty.
    atrybut = true;
    return KodPola(CbRodzaj->currentText());
}

// A descriptive field is not a period whatever its code. The leading colons call the free function
// of the same name; without them the compiler would find this method, which takes no argument.
bool TFormWpis::ZdarzenieOkresowe() const
{
    bool atrybut = false;
    const QString kod = BiezacyKod(atrybut);
    return !atrybut && ::ZdarzenieOkresowe(kod);
}

// Two kinds carry a structured address: the field "address_mail" and the event "residence". The
// same code under the other type does not count.
bool TFormWpis::ZAdresem() const
{
    bool atrybut = false;
    const QString kod = BiezacyKod(atrybut);
    return atrybut ? kod == QLatin1String("address_mail") : kod == QLatin1String("residence");
}

// Puts an entry into the fields. The kind comes first, since later steps depend on it, and one
// full layout closes the loading.
void TFormWpis::Wczytaj(const TWpisEdycja& wpis)
{
    // The whole entry is kept, because DataZPol, AdresZPanelu and BtnOkClick start from it and
    // replace only what the window has fields for.
    Wpis = wpis;
    setWindowTitle(wpis.Id < 1 ? rsWpisNowy : rsWpisZmiana);
    QStringList miejsca;
    if (RodzinaOtwarta())
        NazwyMiejsc(*Db, miejsca);
    UstawListe(CbMiejsce, miejsca);

    // Each setText below fires its handler. With the flag set, AktualizujAdres returns at once, so
    // a half-filled address does not overwrite the description. The date handlers ignore this flag
    // and may lay out partial data; the Uklad call at the end settles that.
    Wypelnianie = true;
    {
        const QSignalBlocker blokada(CbRodzaj);
        const QString klucz = (wpis.Atrybut ? QLatin1Char('P') : QLatin1Char('Z')) + wpis.Typ;
        int i = Kody.indexOf(klucz);
        // The item and its code are added together, so the index found here is valid for both
        // lists. Without this an entry of a kind not on this tab would be saved as the first kind
        // of the tab.
        if (i < 0 && !wpis.Typ.trimmed().isEmpty()) {
            // A kind from another tab still shows as itself.
            CbRodzaj->addItem(wpis.Atrybut ? EtykietaPola(wpis.Typ) : EtykietaZdarzenia(wpis.Typ));
            Kody << klucz;
            i = Kody.size() - 1;
        }
        // A new entry with no type yet starts with the first kind of the tab; with no kinds at all
        // the index stays -1.
        if (i < 0 && !Kody.isEmpty())
            i = 0;
        CbRodzaj->setCurrentIndex(i);
    }
    EdtTresc->setText(wpis.Opis);
    CbMiejsce->setEditText(wpis.Miejsce);
    MemNotatka->setPlainText(wpis.OpisAtrybutu);
    const TKroDate& d = wpis.Data;
    EdtDzien1->setText(LiczbaPola(d.Dzien));
    EdtMiesiac1->setText(LiczbaPola(d.Miesiac));
    EdtRok1->setText(LiczbaPola(d.Rok));
    EdtDzien2->setText(LiczbaPola(d.Dzien2));
    EdtMiesiac2->setText(LiczbaPola(d.Miesiac2));
    EdtRok2->setText(LiczbaPola(d.Rok2));
    ChkOdUrodzenia->setChecked(wpis.OdUrodzenia);
    ChkDoSmierci->setChecked(wpis.DoSmierci);

    // The address: an entry from before structured addresses is parsed from
    // its description.
    TAdres a = wpis.Adres;
    // Parsing is tried only when the kind has an address, no structured part is stored and there
    // is a description to read. An address already divided into parts is not parsed again.
    if (WpisZAdresem(wpis) && AdresPusty(a) && !wpis.Opis.trimmed().isEmpty()) {
        TAdres rozlozony;
        bool pewny = false;
        RozlozAdres(wpis.Opis, KrajDomowy(), wpis.Miejsce, rozlozony, pewny);
        // The parsed address takes over the old row id, so that the entry goes on referring to its
        // own address row.
        rozlozony.Id = a.Id;
        a = rozlozony;
        // AdresZPanelu starts from this copy, so it must also hold the members of the parsed
        // address that have no field, such as the original text.
        Wpis.Adres = a;
    }
    CbInstytucja->setEditText(wpis.Instytucja);
    CbZawod->setEditText(wpis.Zawod);
    EdtUlica->setText(a.Ulica);
    EdtNrDomu->setText(a.NrDomu);
    EdtNrLokalu->setText(a.NrLokalu);
    EdtBudynek->setText(a.Budynek);
    EdtKodPocztowy->setText(a.KodPocztowy);
    QStringList kraje;
    for (const QString& kod : ListaKrajowAdresu())
        kraje << NazwaKraju(kod);
    UstawListe(CbKraj, kraje);
    EdtRegion->setText(a.Region);
    EdtPodregion->setText(a.Podregion);
    EdtGmina->setText(a.Gmina);
    // This code stands for the country while the country box is empty. It is taken from the
    // address only when no country name is stored, and otherwise falls back on the home country.
    KodKrajuWpisu = a.Kraj.isEmpty() ? a.KodKraju : QString();
    if (KodKrajuWpisu.isEmpty())
        KodKrajuWpisu = KrajDomowy();
    // A stored name wins over a code. An address with neither shows the home country.
    CbKraj->setEditText(!a.Kraj.isEmpty() ? a.Kraj : NazwaKraju(KodKrajuWpisu));
    // Forgetting what the rule wrote makes the loaded divisions count as the user's own, so a
    // lookup by place fills them only if all three are empty.
    OstatniePoziomy.clear();
    OstatniKraj.clear();
    Wypelnianie = false;
    // Only the labels are refreshed here. The description keeps its stored wording until an
    // address part, the place or the first year changes, or the entry is saved.
    UstawEtykietyPoziomow();
    if (a.AutoRozbior == TAdres::arRozlozony)
        LblRozbior->setText(Formatuj(rsRozlozony, {a.TekstOryginalny}));
    else if (a.AutoRozbior == TAdres::arDoPrzejrzenia)
        LblRozbior->setText(Formatuj(rsNiepewny, {a.TekstOryginalny}));
    else
        LblRozbior->clear();
    LblRozbior->setVisible(!LblRozbior->text().isEmpty());

    {
        const QSignalBlocker blokada(CbKalendarz);
        // Drops the third calendar that an earlier call may have added, leaving the two permanent
        // ones.
        while (CbKalendarz->count() > 2)
            CbKalendarz->removeItem(2);
        CbKalendarz->setCurrentIndex(d.Kalendarz == kKalJulianski ? 1 : 0);
        // Such a calendar cannot be chosen for other entries; it is listed only so that an entry
        // that has it can keep it. It lands at index 2, which DataZPol reads as "the calendar the
        // entry was loaded with".
        if (d.Kalendarz >= kKalHebrajski) {
            CbKalendarz->addItem(NazwaKalendarza(d.Kalendarz));
            CbKalendarz->setCurrentIndex(2);
        }
    }
    {
        const QSignalBlocker b1(ChkPodwojna), b2(CbKwalifikator);
        ChkPodwojna->setChecked(d.Podwojna);
        // A qualifier that is not in the table, such as that of a period, selects the first item.
        // For a period the box is hidden, and DataZPol sets the qualifier from the kind.
        int k = 0;
        for (int i = 0; i < int(std::size(kKwalifikatory)); ++i)
            if (kKwalifikatory[i] == d.Kwalifikator)
                k = i;
        CbKwalifikator->setCurrentIndex(k);
    }
    PanelOceny->Wczytaj(wpis.Ocena);
    Uklad();
}

// Another kind can change the labels, the panels and the use of a second date, so the whole layout
// is done again. On the tab with own names this runs on each typed letter as well.
void TFormWpis::CbRodzajChange()
{
    Bezpiecznie(
        this, [&] { Uklad(); }, windowTitle());
}

void TFormWpis::ZnacznikZmieniony()
{
    Bezpiecznie(
        this, [&] { Uklad(); }, windowTitle());
}

// Typing in a date needs more than a new preview: "between" opens the second date, and an error
// text may change the height of the window.
void TFormWpis::DataZmieniona()
{
    Bezpiecznie(
        this, [&] { Uklad(); }, windowTitle());
}

// Derives everything visible from the current kind, boxes and dates. It can be called at any time
// and does not depend on what was shown before.
void TFormWpis::Uklad()
{
    // The method writes into date fields whose handlers call it again; the nested call ends here,
    // and the outer one still does the preview.
    if (ZUkladem)
        return;
    ZUkladem = true;
    bool atrybut = false;
    const QString kod = BiezacyKod(atrybut);
    const bool okres = !atrybut && ::ZdarzenieOkresowe(kod);
    // The two tick boxes make sense only for a period event that belongs to tab 4.
    const bool zamieszkanie = okres && ZakladkaZdarzenia(kod) == 4;
    const bool zAdresem = ZAdresem();

    LblTresc->setText(atrybut ? rsWartosc : rsOpis);
    LblNotatka->setVisible(atrybut);
    MemNotatka->setVisible(atrybut);
    PanelOceny->PokazPreferowany(!atrybut);
    OdswiezSlownik();

    PanelAdres->setVisible(zAdresem);
    // For these kinds the text is composed from the address parts, and anything typed here would
    // be lost at the next change of a part.
    EdtTresc->setReadOnly(zAdresem);
    // Starting from the application's palette each time brings the normal background back when the
    // user moves from an address to another kind.
    QPalette paleta = QApplication::palette(EdtTresc);
    if (zAdresem)
        paleta.setColor(QPalette::Base, paleta.color(QPalette::Button));
    EdtTresc->setPalette(paleta);
    if (zAdresem)
        LblTresc->setText(rsAdres);
    LblMiejsce->setText(zAdresem ? rsMiejscowosc : rsMiejsce);

    LblOd->setText(okres ? rsDataOd : rsData);
    LblKwalifikator->setVisible(!okres);
    CbKwalifikator->setVisible(!okres);
    // Index 4 is the "between two dates" item. Periods have a second date regardless of the box,
    // which is hidden for them.
    const bool drugaData = okres || CbKwalifikator->currentIndex() == 4;
    for (QWidget* p : std::initializer_list<QWidget*> {LblDo, EdtDzien2, EdtMiesiac2, EdtRok2})
        p->setVisible(drugaData);
    LblDo->setText(okres ? rsDataDo : rsDoDaty);
    ChkOdUrodzenia->setVisible(zamieszkanie);
    ChkDoSmierci->setVisible(zamieszkanie && drugaData);
    // For a living person the same box means that the address is current, and it fills in today's
    // date instead of the death date.
    ChkDoSmierci->setText(Zmarly ? rsDoSmierci : rsAdresAktualny);

    // The ticked boxes put the birth date, and the death date or today,
    // into their fields.
    const bool zUrodzenia = zamieszkanie && ChkOdUrodzenia->isChecked();
    const bool doSmierci = zamieszkanie && drugaData && ChkDoSmierci->isChecked();
    if (zUrodzenia) {
        // Unknown parts come out empty: a birth date with only the year 1874 gives two empty
        // fields and "1874". A changed year also refreshes the address through the handler of
        // EdtRok1.
        EdtDzien1->setText(LiczbaPola(DataUrodzenia.Dzien));
        EdtMiesiac1->setText(LiczbaPola(DataUrodzenia.Miesiac));
        EdtRok1->setText(LiczbaPola(DataUrodzenia.Rok));
    }
    for (QLineEdit* e : {EdtDzien1, EdtMiesiac1, EdtRok1})
        e->setEnabled(!zUrodzenia);
    if (doSmierci) {
        int32_t r = DataSmierci.Rok, m = DataSmierci.Miesiac, d = DataSmierci.Dzien;
        if (!Zmarly) {
            const QDate dzis = QDate::currentDate();
            r = dzis.year();
            m = dzis.month();
            d = dzis.day();
        }
        EdtDzien2->setText(LiczbaPola(d));
        EdtMiesiac2->setText(LiczbaPola(m));
        EdtRok2->setText(LiczbaPola(r));
    }
    // Clearing the box only unlocks the fields. The copied date stays in them as a starting point
    // for editing.
    for (QLineEdit* e : {EdtDzien2, EdtMiesiac2, EdtRok2})
        e->setEnabled(!doSmierci);

    // Runs after the tick boxes have written their dates, so the preview and its checks read the
    // final values.
    Podglad();
    // The height follows the rows shown.
    if (layout()) {
        // Rows have just been shown or hidden, and the layout must be recalculated before its size
        // hint is asked for. The width chosen by the user is kept.
        layout()->invalidate();
        layout()->activate();
        resize(width(), layout()->sizeHint().height());
    }
    ZUkladem = false;
}

// Builds a date from the fields without judging it; unreadable parts become 0, so SprawdzDaty has
// to be asked before the result is stored. It starts from the loaded date to keep members that
// have no field here.
TKroDate TFormWpis::DataZPol() const
{
    TKroDate d = Wpis.Data;
    d.Rok = d.Miesiac = d.Dzien = d.Rok2 = d.Miesiac2 = d.Dzien2 = 0;
    d.Dzien = LiczbaZPola(EdtDzien1);
    d.Miesiac = LiczbaZPola(EdtMiesiac1);
    d.Rok = LiczbaZPola(EdtRok1);
    d.Dzien2 = LiczbaZPola(EdtDzien2);
    d.Miesiac2 = LiczbaZPola(EdtMiesiac2);
    d.Rok2 = LiczbaZPola(EdtRok2);
    const int k = CbKalendarz->currentIndex();
    // Indexes 0 and 1 are the calendar values themselves. Index 2 stands for the calendar of the
    // loaded entry, which need not equal 2.
    d.Kalendarz = k == 0 || k == 1 ? k : Wpis.Data.Kalendarz;
    d.Podwojna = ChkPodwojna->isChecked();
    const int q = CbKwalifikator->currentIndex();
    // The kind decides before the box does: a period stays a period whatever the hidden box shows.
    if (ZdarzenieOkresowe())
        d.Kwalifikator = gdqPeriod;
    else
        d.Kwalifikator = q >= 0 && q < int(std::size(kKwalifikatory)) ? kKwalifikatory[q] : gdqExact;
    // A second date typed earlier may remain in fields that are now hidden. Changing "between" to
    // "about" therefore drops it from the result, while changing back makes it count again.
    if (d.Kwalifikator != gdqBetween && d.Kwalifikator != gdqPeriod)
        d.Rok2 = d.Miesiac2 = d.Dzien2 = 0;
    return d;
}

void TFormWpis::Podglad()
{
    // Index 2 is the extra calendar of the loaded entry; double dates are offered only for the two
    // permanent ones.
    ChkPodwojna->setEnabled(CbKalendarz->currentIndex() != 2);
    const TKroDate d = DataZPol();
    // No field is asked for, because moving the focus while the user types would interrupt the
    // typing. An error takes the place of the preview, so a wrong date is not shown as if it had
    // been understood.
    const QString blad = SprawdzDaty(nullptr);
    if (!blad.isEmpty())
        LblPodglad->setText(blad);
    else if (DataPusta(d))
        LblPodglad->setText(rsBezDaty);
    else if (!d.Podwojna || DataPrzeliczalna(d))
        LblPodglad->setText(TekstDatySlownie(d));
    else
        LblPodglad->setText(Formatuj(rsPodwojnaWymaga, {TekstDatySlownie(d)}));
}

// ---------------------------------------------------------------- the address panel

QString TFormWpis::KodKrajuPola() const
{
    // An empty box means the country remembered at loading, not an unknown one.
    const QString t = CbKraj->currentText().trimmed();
    return t.isEmpty() ? KodKrajuWpisu : KodKrajuZNazwy(t);
}

void TFormWpis::UstawEtykietyPoziomow()
{
    // The names of the three levels depend on the country, so this must run again after each
    // change of it. A level without a name in that country disappears when its field is empty.
    const QString kod = KodKrajuPola();
    const struct {
        QLabel* etykieta;
        QLineEdit* pole;
        QString tekst;
    } poziomy[] = {
        {LblRegion, EdtRegion, EtykietaRegionu(kod)},
        {LblPodregion, EdtPodregion, EtykietaPodregionu(kod)},
        {LblGmina, EdtGmina, EtykietaGminy(kod)},
    };
    for (const auto& p : poziomy) {
        p.etykieta->setText(p.tekst);
        p.etykieta->setVisible(!p.tekst.isEmpty());
        // A value already typed is never hidden.
        p.pole->setVisible(!p.tekst.isEmpty() || !p.pole->text().trimmed().isEmpty());
    }
}

// Reads the address from the panel on top of the loaded one, so its row id and the notes of
// parsing survive.
TAdres TFormWpis::AdresZPanelu() const
{
    TAdres a = Wpis.Adres;
    a.Ulica = EdtUlica->text().trimmed();
    a.NrDomu = EdtNrDomu->text().trimmed();
    a.NrLokalu = EdtNrLokalu->text().trimmed();
    a.Budynek = EdtBudynek->text().trimmed();
    a.KodPocztowy = EdtKodPocztowy->text().trimmed();
    a.Kraj = CbKraj->currentText().trimmed();
    a.Region = EdtRegion->text().trimmed();
    a.Podregion = EdtPodregion->text().trimmed();
    a.Gmina = EdtGmina->text().trimmed();
    a.Miejscowosc = CbMiejsce->currentText().trimmed();
    // The mirror image of what Wczytaj does: typing the home country gives its code and an empty
    // name, and the next loading turns that code back into the name.
    if (!a.Kraj.isEmpty()) {
        a.KodKraju = KodKrajuZNazwy(a.Kraj);
        // The home country is kept by its code alone.
        if (a.KodKraju == KrajDomowy())
            a.Kraj.clear();
    } else
        a.KodKraju = KodKrajuWpisu;
    // The last resort when neither the box nor the loaded entry gave a code: the country of the
    // place, found by its name.
    if (a.KodKraju.isEmpty() && RodzinaOtwarta())
        a.KodKraju = KodKrajuMiejsca(*Db, IdMiejscaPoNazwie(*Db, a.Miejscowosc));
    return a;
}

// Brings the description into line with the address parts. With a true argument the divisions of
// the place are filled first, because the labels and the text below must already see them.
void TFormWpis::AktualizujAdres(bool zMiejsca)
{
    if (Wypelnianie || !ZAdresem())
        return;
    if (zMiejsca)
        UzupelnijPrzynaleznosc();
    UstawEtykietyPoziomow();
    const TAdres a = AdresZPanelu();
    // Nothing listens to this field's text, so writing it does not start another round. An address
    // with no parts gives an empty text.
    EdtTresc->setText(AdresPusty(a) ? QString() : FormatujAdres(a, true));
}

// Fills the divisions and the country from the place's affiliation in the year of the first date.
// An empty or unreadable year is passed on as 0.
void TFormWpis::UzupelnijPrzynaleznosc()
{
    if (!RodzinaOtwarta() || Wypelnianie || !ZAdresem())
        return;
    const qint64 miejsce = IdMiejscaPoNazwie(*Db, CbMiejsce->currentText().trimmed());
    if (miejsce <= 0)
        return;
    const TOkresPrzynaleznosci okres = PrzynaleznoscWRoku(*Db, miejsce, LiczbaZPola(EdtRok1));
    // Only a result with neither an id nor content is dropped. A recorded period without units
    // goes on, so that divisions written earlier by this rule are cleared.
    if (okres.Id <= 0 && OkresPusty(okres))
        return;
    // Each field set below would otherwise call AktualizujAdres again before the other levels are
    // in place. The caller composes the text once at the end.
    Wypelnianie = true;
    const QString tab(QLatin1Char('\t'));
    // The three levels are joined so that they can be compared in one step, and they are replaced
    // together or not at all. If the rule wrote them for 1900 and the year becomes 1930, they
    // still match and are renewed; if the user has corrected one of them, all three stay.
    const QString teraz
        = EdtRegion->text().trimmed() + tab + EdtPodregion->text().trimmed() + tab + EdtGmina->text().trimmed();
    // Only empty levels, or levels this rule wrote, are filled: a value
    // typed by the user stays.
    if (teraz == tab + tab || teraz == OstatniePoziomy) {
        EdtRegion->setText(okres.Jednostka1);
        EdtPodregion->setText(okres.Jednostka2);
        EdtGmina->setText(okres.Jednostka3);
        // Trimmed because the fields are trimmed when compared; a stray space would make the rule
        // take its own values for the user's.
        OstatniePoziomy
            = okres.Jednostka1.trimmed() + tab + okres.Jednostka2.trimmed() + tab + okres.Jednostka3.trimmed();
    }
    if (!okres.KodPanstwa.isEmpty()) {
        const QString nazwa = NazwaPanstwa(Db, okres.KodPanstwa);
        const QString kraj = CbKraj->currentText().trimmed();
        // The country is replaced when it is empty, was last written by this rule, or is still the
        // home country shown by default. Another country typed by the user stays.
        if (kraj.isEmpty() || kraj == OstatniKraj || KodKrajuZNazwy(kraj) == KrajDomowy()) {
            CbKraj->setEditText(nazwa);
            OstatniKraj = nazwa;
        }
    }
    Wypelnianie = false;
}

// Reads the address list once per window, at its first drop-down. Without an open family nothing
// is marked as read, so a later opening can try again.
void TFormWpis::WczytajListeAdresow()
{
    if (AdresyWczytane || !RodzinaOtwarta())
        return;
    AdresyWczytane = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors are stacked, so the one set above must be taken off on the error path as
    // well, or the wait cursor would stay.
    try {
        Adresy = AdresyDoWyboru(*Db);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    const QSignalBlocker blokada(CbAdresy);
    CbAdresy->clear();
    // Item i must correspond to Adresy[i], because WybierzAdres uses the index of the chosen item
    // directly.
    for (const TAdresNaLiscie& a : Adresy)
        CbAdresy->addItem(Formatuj(rsAdresOsoby, {a.Osoba, FormatujAdres(a.Adres, true)}));
    // The notice sits at index 0 while Adresy is empty, so choosing it fails the range check in
    // WybierzAdres and does nothing.
    if (Adresy.isEmpty())
        CbAdresy->addItem(rsBrakAdresow);
    // Adding the first item has selected it; with no selection the box does not suggest that this
    // address was chosen.
    CbAdresy->setCurrentIndex(-1);
}

void TFormWpis::WybierzAdres(int indeks)
{
    Bezpiecznie(
        this,
        [&] {
            if (indeks < 0 || indeks >= Adresy.size())
                return;
            const TAdres& a = Adresy.at(indeks).Adres;
            // Keeps the description from being composed of a mixture of the old and new address
            // while the fields change one after another.
            Wypelnianie = true;
            EdtUlica->setText(a.Ulica);
            EdtNrDomu->setText(a.NrDomu);
            EdtNrLokalu->setText(a.NrLokalu);
            EdtBudynek->setText(a.Budynek);
            EdtKodPocztowy->setText(a.KodPocztowy);
            // The written name is preferred to the code. When the chosen address has neither, the
            // country already in the box stays, as does the place when the address has none.
            if (!a.Kraj.isEmpty())
                CbKraj->setEditText(a.Kraj);
            else if (!a.KodKraju.isEmpty())
                CbKraj->setEditText(NazwaKraju(a.KodKraju));
            EdtRegion->setText(a.Region);
            EdtPodregion->setText(a.Podregion);
            EdtGmina->setText(a.Gmina);
            if (!a.Miejscowosc.isEmpty())
                CbMiejsce->setEditText(a.Miejscowosc);
            Wypelnianie = false;
            // From here the copied parts count as entered by the user, so a later change of the
            // year does not replace them.
            OstatniePoziomy.clear();
            OstatniKraj.clear();
            // The entry keeps its own address row: only the parts are taken.
            AktualizujAdres(false);
        },
        windowTitle());
}

// ---------------------------------------------------------------- the dictionary panel

void TFormWpis::OdswiezSlownik()
{
    // Decides which dictionary the kind uses: an institution for kinds that SlownikDlaZdarzenia
    // knows, an occupation for "employment" and "business", or both. Descriptive fields use
    // neither.
    bool atrybut = false;
    const QString kod = BiezacyKod(atrybut);
    const QString rodzaj = atrybut ? QString() : SlownikDlaZdarzenia(kod);
    const bool zawod = !atrybut && (kod == QLatin1String("employment") || kod == QLatin1String("business"));
    PanelSlownik->setVisible(!rodzaj.isEmpty() || zawod);
    for (QWidget* w : std::initializer_list<QWidget*> {LblInstytucja, CbInstytucja, BtnKarta})
        w->setVisible(!rodzaj.isEmpty());
    LblZawod->setVisible(zawod);
    CbZawod->setVisible(zawod);
    if (rodzaj == QLatin1String("employer"))
        LblInstytucja->setText(rsZakladPracy);
    else if (rodzaj == QLatin1String("school"))
        LblInstytucja->setText(rsSzkola);
    else if (rodzaj == QLatin1String("military_unit"))
        LblInstytucja->setText(rsJednostka);
    // Uklad calls this on each keystroke in a date, so the names are read only when the dictionary
    // changes. Remembering an empty one too makes a return to the earlier kind read its list
    // again.
    if (rodzaj != RodzajListy && RodzinaOtwarta()) {
        RodzajListy = rodzaj;
        if (!rodzaj.isEmpty()) {
            QStringList nazwy;
            NazwyPozycjiArchiwum(*Db, rodzaj, nazwy);
            UstawListe(CbInstytucja, nazwy);
        }
    }
    // The occupations do not depend on the kind, so a list that has items is not read again.
    if (zawod && RodzinaOtwarta() && CbZawod->count() == 0) {
        QStringList nazwy;
        NazwyPozycjiArchiwum(*Db, QStringLiteral("occupation"), nazwy);
        UstawListe(CbZawod, nazwy);
    }
}

// Opens the card of the institution named in the box. The name is looked up to get an id, and both
// are handed to the editor along with the dictionary they belong to.
void TFormWpis::BtnKartaClick()
{
    Bezpiecznie(
        this,
        [&] {
            bool atrybut = false;
            const QString kod = BiezacyKod(atrybut);
            const QString rodzaj = atrybut ? QString() : SlownikDlaZdarzenia(kod);
            if (!RodzinaOtwarta() || rodzaj.isEmpty())
                return;
            const QString nazwa = CbInstytucja->currentText().trimmed();
            const qint64 id = ZnajdzPozycjeArchiwum(*Db, rodzaj, nazwa);
            const qint64 zapisana = EdytujPozycjeSlownika(*Db, rodzaj, id, nazwa, this);
            // No id came back, so the list and the typed name stay as they were.
            if (zapisana <= 0)
                return;
            // The card may have added an entry or changed its name, so the list is read again and
            // the name is taken from the saved entry, not from the text typed before.
            QStringList nazwy;
            NazwyPozycjiArchiwum(*Db, rodzaj, nazwy);
            UstawListe(CbInstytucja, nazwy);
            CbInstytucja->setEditText(CzytajPozycjeArchiwum(*Db, zapisana).Nazwa);
        },
        windowTitle());
}

// ---------------------------------------------------------------- reading back

bool TFormWpis::Stop(QWidget* pole, const QString& komunikat)
{
    // The focus is set after the message, so that the user returns straight to the field it speaks
    // of. A null field leaves the focus alone.
    Informacja(this, rsWpis, komunikat);
    if (pole)
        pole->setFocus();
    return false;
}

// Checks the kind, the dates, the required value and the order of the years, in that order, and
// stops at the first problem with the window still open. The entry is built in a local copy, so a
// refused attempt leaves Wpis as it was loaded.
void TFormWpis::BtnOkClick()
{
    Bezpiecznie(
        this,
        [&] {
            bool atrybut = false;
            const QString kod = BiezacyKod(atrybut).trimmed();
            if (kod.isEmpty()) {
                Stop(CbRodzaj, rsWybierzRodzaj);
                return;
            }
            // Impossible dates are refused here with a message, not stored as 0.
            const TKroDate data = DataZPol();
            {
                QWidget* pole = nullptr;
                const QString blad = SprawdzDaty(&pole);
                if (!blad.isEmpty()) {
                    Ostrzezenie(this, rsWpis, blad);
                    if (pole)
                        pole->setFocus();
                    return;
                }
            }
            // Starting from the loaded entry keeps its id and other members that are not set
            // below.
            TWpisEdycja w = Wpis;
            w.Atrybut = atrybut;
            w.Typ = kod;
            w.Opis = EdtTresc->text().trimmed();
            w.Miejsce = CbMiejsce->currentText().trimmed();
            w.Data = data;
            if (ZAdresem()) {
                w.Adres = AdresZPanelu();
                // Saving confirms the parts, so the note about automatic or uncertain parsing no
                // longer appears the next time.
                w.Adres.AutoRozbior = TAdres::arSprawdzony;
                // The description is composed again here, because an entry opened and saved
                // without touching the address has not gone through AktualizujAdres.
                w.Opis = AdresPusty(w.Adres) ? QString() : FormatujAdres(w.Adres, true);
            } else
                w.Adres = TAdres();
            // A name typed for one kind stays in the box after a change to a kind that does not
            // use it, and must not be stored then. The test also covers a box whose whole panel is
            // hidden.
            w.Instytucja = CbInstytucja->isVisibleTo(this) ? CbInstytucja->currentText().trimmed() : QString();
            w.Zawod = CbZawod->isVisibleTo(this) ? CbZawod->currentText().trimmed() : QString();
            w.OpisAtrybutu = atrybut ? MemNotatka->toPlainText() : QString();
            w.Ocena = PanelOceny->Ocena(!atrybut);
            const bool zamieszkanie = !atrybut && kod == QLatin1String("residence");
            // The boxes keep their ticks when the kind changes, so for anything but a residence
            // they are stored as false.
            w.OdUrodzenia = zamieszkanie && ChkOdUrodzenia->isChecked();
            w.DoSmierci = zamieszkanie && ChkDoSmierci->isChecked();
            // A field without a value or a note would say nothing. For the address field the value
            // is the text composed above, so at least one address part or a note is needed.
            if (atrybut && w.Opis.isEmpty() && w.OpisAtrybutu.trimmed().isEmpty()) {
                Stop(EdtTresc, rsPoleBezWartosci);
                return;
            }
            // Only the years are compared, and an unknown year, kept as 0, raises no question.
            // 1874 followed by 1870 asks the user, who may still save; any answer but yes goes
            // back to the second year.
            if ((data.Kwalifikator == gdqBetween || data.Kwalifikator == gdqPeriod) && data.Rok >= 1 && data.Rok2 > 0
                && data.Rok2 < data.Rok) {
                if (Ostrzezenie(this, rsWpis, Formatuj(rsDrugaWczesniej, {data.Rok2, data.Rok}),
                        QMessageBox::Yes | QMessageBox::No)
                    != QMessageBox::Yes) {
                    EdtRok2->setFocus();
                    return;
                }
            }
            // Must come before accept(), since EdytujWpis takes the result from here once the
            // window closes.
            Wpis = w;
            accept();
        },
        windowTitle());
}

void TFormWpis::showEvent(QShowEvent* zdarzenie)
{
    QDialog::showEvent(zdarzenie);
    // The fields as the user first sees them, once the layout has filled
    // what it fills.
    if (!pokazany_) {
        // Taken at the first show only. What Wczytaj and the layout put into the fields before
        // that is part of the starting state and does not count as a change by the user.
        pokazany_ = true;
        stanPol_ = StanPol(this);
    }
}

bool TFormWpis::Zmieniony() const
{
    // Before the first show there is no snapshot to compare with, so the answer is no.
    return pokazany_ && StanPol(this) != stanPol_;
}

void TFormWpis::reject()
{
    // Esc and the window's close button come here as well as the cancel button. Returning without
    // calling the base method keeps the window open with everything entered.
    if (result() != QDialog::Accepted && Zmieniony() && !OdrzucicZmiany(this))
        return;
    QDialog::reject();
}

bool EdytujWpis(TKroDb* db, int kategoria, const TKroDate& dataUrodzenia, const TKroDate& dataSmierci, bool zmarly,
    TWpisEdycja& wpis, QWidget* wlasciciel)
{
    // The argument serves as input and output: on cancel it is left untouched, and on acceptance
    // it receives the edited entry. Storing that entry is left to the caller.
    TFormWpis okno(db, kategoria, dataUrodzenia, dataSmierci, zmarly, wlasciciel);
    okno.Wczytaj(wpis);
    if (okno.exec() != QDialog::Accepted)
        return false;
    wpis = okno.Wpis;
    return true;
}
