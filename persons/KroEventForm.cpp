/*
 * Edits a copy of one event in a modal dialog: its kind, date, place, description and assessment.
 * Wczytaj spreads the record over the controls, and BtnOkClick gathers it again once the date and
 * the kind have passed their checks. The date needs the most care, since a stored one can hold
 * more than the fields show; CzytajDate therefore returns it unchanged until DataEdytowana is set
 * by a user's change. Podglad and BtnOkClick both read the date through CzytajDate, so the preview
 * shows what would be saved. The flag wypelnianie_ keeps the loading itself from counting as an
 * edit.
 */
#include "persons/KroEventForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "sources/KroFakt.h"
#include "sources/KroPanelOceny.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const TNapis rsNowe("kroeventform.rsnowe", "Zdarzenie - nowe");
const TNapis rsZmiana("kroeventform.rszmiana", "Zdarzenie - zmiana");
const TNapis rsWspolneZ("kroeventform.rswspolnez", "Zdarzenie wspólne - zmiana (dotyczy też: %s)");
const TNapis rsWspolne("kroeventform.rswspolne", "Zdarzenie wspólne - zmiana");
const TNapis rsRodzaj("kroeventform.rsrodzaj", "Rodzaj:");
const TNapis rsDzien("kroeventform.rsdzien", "Dzień:");
const TNapis rsMiesiac("kroeventform.rsmiesiac", "Miesiąc:");
const TNapis rsRok("kroeventform.rsrok", "Rok:");
const TNapis rsPewnosc("kroeventform.rspewnosc", "Pewność:");
const TNapis rsKalendarz("kroeventform.rskalendarz", "Kalendarz:");
const TNapis rsPodwojna(
    "kroeventform.rspodwojna", "data podwójna - jeden dzień w dwóch stylach, np. 4/16 stycznia 1874");
const TNapis rsMiejsce("kroeventform.rsmiejsce", "Miejsce:");
const TNapis rsOpis("kroeventform.rsopis", "Opis:");
const TNapis rsOcenaOpis("kroeventform.rsocenaopis",
    "Co sądzisz o tym zapisie. „Odrzucony\" zostaje na karcie, ale nie wchodzi do drzew, statystyk ani rachunków "
    "wieku.");
const TNapis rsUzasadnienieRada(
    "kroeventform.rsuzasadnienierada", "Przy sprzecznych źródłach zapisz, dlaczego wierzysz temu, a nie tamtemu.");
const TNapis rsZapisz("kroeventform.rszapisz", "Zapisz");
const TNapis rsAnuluj("kroeventform.rsanuluj", "Anuluj");
const TNapis rsDataPewna("kroeventform.rsdatapewna", "data pewna");
const TNapis rsOkolo("kroeventform.rsokolo", "około");
const TNapis rsPrzed("kroeventform.rsprzed", "przed");
const TNapis rsPo("kroeventform.rspo", "po");
const TNapis rsSzacowana("kroeventform.rsszacowana", "szacowana");
const TNapis rsWyliczona("kroeventform.rswyliczona", "wyliczona");
const TNapis rsMiedzy("kroeventform.rsmiedzy", "między dwiema datami (druga zostaje)");
const TNapis rsOkres("kroeventform.rsokres", "okres (data końca zostaje)");
const TNapis rsDataNieznana("kroeventform.rsdatanieznana", "data nieznana");
// First the date in words, then its GEDCOM form.
const TNapis rsZapisGedcom("kroeventform.rszapisgedcom", "zapis: %s     GEDCOM: %s");
const TNapis rsZapisPodwojna(
    "kroeventform.rszapispodwojna", "zapis: %s     (data podwójna wymaga dnia, miesiąca i roku)");
const TNapis rsDataZdarzenia("kroeventform.rsdatazdarzenia", "Data zdarzenia");
const TNapis rsZdarzenie("kroeventform.rszdarzenie", "Zdarzenie");
const TNapis rsWybierzRodzaj("kroeventform.rswybierzrodzaj", "Wybierz rodzaj zdarzenia.");

// The qualifiers of the six standard items, in their order.
const TKroDateQual kKwalifikatory[] = {gdqExact, gdqAbout, gdqBefore, gdqAfter, gdqEstimated, gdqCalculated};
// Must equal the length of kKwalifikatory and the number of qualifier items added in the
// constructor. It is also the index of the extra range item, which follows the standard ones at 0
// to 5.
constexpr int kStandardowe = 6;

// The two qualifiers that carry a second date, for which this window has no fields.
bool Zakres(TKroDateQual q)
{
    return q == gdqBetween || q == gdqPeriod;
}

// A missing part of a date is stored as 0 and shown as an empty field: 12 gives "12", 0 gives "".
QString Liczba(int32_t n)
{
    return n >= 1 ? QString::number(n) : QString();
}

} // namespace

TFormZdarzenie::TFormZdarzenie(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    const auto etykieta = [this](const QString& tekst, QWidget* pole) {
        auto* l = new QLabel(tekst, this);
        l->setBuddy(pole);
        return l;
    };
    CbTyp = new QComboBox(this);
    // Editable, so that a kind outside the list can be typed; NoInsert keeps such a text from
    // becoming a list item.
    CbTyp->setEditable(true);
    CbTyp->setInsertPolicy(QComboBox::NoInsert);
    LblTyp = etykieta(rsRodzaj, CbTyp);
    EdtDzien = new QLineEdit(this);
    EdtMiesiac = new QLineEdit(this);
    EdtRok = new QLineEdit(this);
    EdtDzien->setMaxLength(2);
    EdtMiesiac->setMaxLength(2);
    EdtRok->setMaxLength(4);
    EdtDzien->setFixedWidth(44);
    EdtMiesiac->setFixedWidth(44);
    EdtRok->setFixedWidth(64);
    LblDzien = etykieta(rsDzien, EdtDzien);
    LblMiesiac = etykieta(rsMiesiac, EdtMiesiac);
    LblRok = etykieta(rsRok, EdtRok);
    CbKwalifikator = new QComboBox(this);
    LblKwalifikator = etykieta(rsPewnosc, CbKwalifikator);
    CbKalendarz = new QComboBox(this);
    LblKalendarz = etykieta(rsKalendarz, CbKalendarz);
    ChkPodwojna = new QCheckBox(rsPodwojna, this);
    LblPodglad = Szary(QString(), this);
    LblPodglad->setWordWrap(true);
    LblPodglad->setMinimumHeight(36);
    LblPodglad->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CbMiejsce = new QComboBox(this);
    CbMiejsce->setEditable(true);
    CbMiejsce->setInsertPolicy(QComboBox::NoInsert);
    // The completer exists only because the box was made editable above, so setEditable has to
    // come first. Matching goes by the beginning of the name without regard to case: "kra" finds
    // "Kraków".
    CbMiejsce->completer()->setCompletionMode(QCompleter::PopupCompletion);
    CbMiejsce->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    CbMiejsce->completer()->setFilterMode(Qt::MatchStartsWith);
    LblMiejsce = etykieta(rsMiejsce, CbMiejsce);
    EdtOpis = new QLineEdit(this);
    LblOpis = etykieta(rsOpis, EdtOpis);
    PanelOceny = new TPanelOceny(this);
    // The assessment controls belong to PanelOceny; these members are only shortcuts to them and
    // must not be deleted or replaced separately.
    LblStatus = PanelOceny->LblStatus;
    CbStatus = PanelOceny->CbStatus;
    CbStatus->setToolTip(rsOcenaOpis);
    ChkPreferowany = PanelOceny->ChkPreferowany;
    LblUzasadnienie = PanelOceny->LblUzasadnienie;
    MemUzasadnienie = PanelOceny->MemUzasadnienie;
    // Tab moves on to the next control instead of putting a tab character into the text.
    MemUzasadnienie->setTabChangesFocus(true);
    PanelOceny->UstawRade(rsUzasadnienieRada);
    LblUzasadnienieOpis = PanelOceny->LblRada;
    BtnOk = new QPushButton(rsZapisz, this);
    BtnOk->setDefault(true);
    BtnAnuluj = new QPushButton(rsAnuluj, this);
    BtnAnuluj->setAutoDefault(false);
    for (QPushButton* b : {BtnOk, BtnAnuluj})
        b->setMinimumSize(90, 28);

    auto* siatka = new QGridLayout;
    siatka->setColumnStretch(1, 1);
    siatka->addWidget(LblTyp, 0, 0);
    siatka->addWidget(CbTyp, 0, 1);
    auto* data = new QHBoxLayout;
    for (auto [l, e] :
        {std::pair<QLabel*, QLineEdit*> {LblDzien, EdtDzien}, {LblMiesiac, EdtMiesiac}, {LblRok, EdtRok}}) {
        data->addWidget(l);
        data->addWidget(e);
        data->addSpacing(8);
    }
    data->addWidget(LblKwalifikator);
    data->addWidget(CbKwalifikator, 1);
    siatka->addLayout(data, 1, 0, 1, 2);
    auto* kalendarz = new QHBoxLayout;
    kalendarz->addWidget(LblKalendarz);
    kalendarz->addWidget(CbKalendarz);
    kalendarz->addStretch();
    siatka->addLayout(kalendarz, 2, 0, 1, 2);
    siatka->addWidget(ChkPodwojna, 3, 0, 1, 2);
    siatka->addWidget(LblPodglad, 4, 0, 1, 2);
    siatka->addWidget(LblMiejsce, 5, 0);
    siatka->addWidget(CbMiejsce, 5, 1);
    siatka->addWidget(LblOpis, 6, 0);
    siatka->addWidget(EdtOpis, 6, 1);
    siatka->addWidget(PanelOceny, 7, 0, 1, 2);
    siatka->setRowStretch(7, 1);
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    dol->addWidget(BtnOk);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addLayout(siatka, 1);
    PanelOceny->WyrownajZ(siatka);
    uklad->addLayout(dol);
    resize(560, 470);
    setMinimumSize(560, 470);

    // FormCreate: the four lists.
    for (const TRodzajZdarzenia& r : RodzajeZdarzen())
        CbTyp->addItem(EtykietaZdarzenia(r.Kod), r.Kod);
    // The order must match kKwalifikatory, as Wczytaj and CzytajDate translate between the two by
    // index.
    for (const TNapis* n : {&rsDataPewna, &rsOkolo, &rsPrzed, &rsPo, &rsSzacowana, &rsWyliczona})
        CbKwalifikator->addItem(n->Tekst());
    // CzytajDate uses index 0 or 1 directly as the calendar number, so these two items must keep
    // their places.
    CbKalendarz->addItem(NazwaKalendarza(kKalGregorianski));
    CbKalendarz->addItem(NazwaKalendarza(kKalJulianski));
    CbKalendarz->setCurrentIndex(0);

    // Connected after the lists are filled, so filling them does not run DataZmieniona.
    for (QLineEdit* e : {EdtDzien, EdtMiesiac, EdtRok})
        connect(e, &QLineEdit::textChanged, this, &TFormZdarzenie::DataZmieniona);
    connect(CbKwalifikator, &QComboBox::currentIndexChanged, this, &TFormZdarzenie::DataZmieniona);
    connect(CbKalendarz, &QComboBox::currentIndexChanged, this, &TFormZdarzenie::DataZmieniona);
    connect(ChkPodwojna, &QCheckBox::toggled, this, &TFormZdarzenie::DataZmieniona);
    connect(BtnOk, &QPushButton::clicked, this, &TFormZdarzenie::BtnOkClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Can be called again on the same window: the items added for an earlier event are removed before
// new ones come in.
void TFormZdarzenie::Wczytaj(const TZdarzenieEdycja& z)
{
    // Setting the fields below fires their change signals. Without this flag DataZmieniona would
    // mark the date as edited, and the stored date would be rebuilt from the fields even if the
    // user touched nothing.
    wypelnianie_ = true;
    Zdarzenie = z;
    DataEdytowana = false;
    const TKroDate& d = z.Data;
    // An event without a union belongs to one person and is titled new or changed by its id. A
    // union's event names the partner when there is a name, to show whom else the change affects.
    if (z.ZwiazekId < 1)
        setWindowTitle(z.Id < 1 ? rsNowe : rsZmiana);
    else if (!z.Partner.trimmed().isEmpty())
        setWindowTitle(Formatuj(rsWspolneZ, {z.Partner}));
    else
        setWindowTitle(rsWspolne);

    CbTyp->setCurrentIndex(0);
    const int typ = CbTyp->findData(z.Typ);
    if (typ >= 0)
        CbTyp->setCurrentIndex(typ);
    // A kind missing from the list is shown by its stored code. BtnOkClick takes the text back as
    // it stands, so the code survives an edit. An empty kind leaves the first item selected.
    if (!z.Typ.isEmpty() && CbTyp->currentData().toString() != z.Typ)
        CbTyp->setEditText(z.Typ);

    // A range or a period gets an item of its own, so that the window does
    // not pretend the date is a single exact one.
    while (CbKwalifikator->count() > kStandardowe)
        CbKwalifikator->removeItem(kStandardowe);
    if (d.Kwalifikator == gdqBetween)
        CbKwalifikator->addItem(rsMiedzy);
    else if (d.Kwalifikator == gdqPeriod)
        CbKwalifikator->addItem(rsOkres);
    // A qualifier without an item, such as gdqUnknown, is shown as the first one, "data pewna".
    // The stored qualifier is still kept as long as the date is not edited.
    CbKwalifikator->setCurrentIndex(0);
    if (Zakres(d.Kwalifikator))
        CbKwalifikator->setCurrentIndex(kStandardowe);
    for (int i = 0; i < kStandardowe; ++i)
        if (kKwalifikatory[i] == d.Kwalifikator)
            CbKwalifikator->setCurrentIndex(i);

    EdtDzien->setText(Liczba(d.Dzien));
    EdtMiesiac->setText(Liczba(d.Miesiac));
    EdtRok->setText(Liczba(d.Rok));
    while (CbKalendarz->count() > 2)
        CbKalendarz->removeItem(2);
    // A calendar other than the two standard ones gets a third item at index 2, which CzytajDate
    // reads back as the stored calendar number.
    if (d.Kalendarz >= 2) {
        CbKalendarz->addItem(NazwaKalendarza(d.Kalendarz));
        CbKalendarz->setCurrentIndex(2);
    } else {
        CbKalendarz->setCurrentIndex(d.Kalendarz == kKalJulianski ? 1 : 0);
    }
    ChkPodwojna->setChecked(d.Podwojna);
    CbMiejsce->setEditText(z.Miejsce);
    EdtOpis->setText(z.Opis);
    PanelOceny->Wczytaj(z.Ocena);
    // Cleared before the preview; DataEdytowana is still false here, so the first preview shows
    // the stored date.
    wypelnianie_ = false;
    Podglad();
}

// An empty blad means success. On an error the returned date holds only the text, marker and
// calendar, so callers must look at blad first; pole, when given, tells which field is at fault.
TKroDate TFormZdarzenie::CzytajDate(QString& blad, TPoleDaty* pole) const
{
    blad.clear();
    if (pole)
        *pole = pdZadne;
    const TKroDate& zapisana = Zdarzenie.Data;
    // Returning the stored date whole protects the parts that the fields cannot show, such as the
    // second date of a range.
    if (!DataEdytowana)
        return zapisana;
    TKroDate d;
    WyczyscDate(d);
    // These two have no control in the window and are carried over, while the rest starts from a
    // cleared date.
    d.Tekst = zapisana.Tekst;
    d.Znacznik = zapisana.Znacznik;
    const int kal = CbKalendarz->currentIndex();
    // The calendar must be settled before the fields are read, since CzytajPolaDaty takes it as an
    // argument. Index 2 stands for the stored calendar.
    d.Kalendarz = kal == 0 || kal == 1 ? kal : zapisana.Kalendarz;
    TPolaDaty pola;
    blad = CzytajPolaDaty(EdtDzien->text(), EdtMiesiac->text(), EdtRok->text(), d.Kalendarz, pola, pole);
    if (!blad.isEmpty())
        return d;
    d.Dzien = pola.Dzien;
    d.Miesiac = pola.Miesiac;
    d.Rok = pola.Rok;
    const int kw = CbKwalifikator->currentIndex();
    // Choosing a standard qualifier for a former range drops its second date, because d started
    // out cleared and nothing copies it here.
    if (kw >= 0 && kw < kStandardowe) {
        d.Kwalifikator = kKwalifikatory[kw];
    } else if (kw == kStandardowe && Zakres(zapisana.Kwalifikator) && d.Rok >= 1) {
        // The range item: the second date stays as stored, as long as there
        // is a first date for it to follow.
        d.Kwalifikator = zapisana.Kwalifikator;
        // Example: a range 1850 to 1860 whose first year is changed to 1852 becomes 1852 to 1860.
        // If the year is emptied, this branch is skipped and the second date goes too.
        d.Rok2 = zapisana.Rok2;
        d.Miesiac2 = zapisana.Miesiac2;
        d.Dzien2 = zapisana.Dzien2;
    }
    d.Podwojna = ChkPodwojna->isChecked();
    // A full date is not left with an unknown qualifier; it becomes an exact one.
    if (DataPelna(d) && d.Kwalifikator == gdqUnknown)
        d.Kwalifikator = gdqExact;
    return d;
}

void TFormZdarzenie::Podglad()
{
    // The double date is offered for the two standard calendars only; index 2 is the extra item
    // for another calendar.
    ChkPodwojna->setEnabled(CbKalendarz->currentIndex() != 2);
    QString blad;
    const TKroDate d = CzytajDate(blad);
    // The error comes first because d is incomplete then. The GEDCOM form is shown for a plain
    // date and for a double one that can be converted; otherwise the hint says which parts a
    // double date needs.
    if (!blad.isEmpty())
        LblPodglad->setText(blad);
    else if (DataPusta(d))
        LblPodglad->setText(rsDataNieznana);
    else if (!d.Podwojna || DataPrzeliczalna(d))
        LblPodglad->setText(Formatuj(rsZapisGedcom, {TekstDatySlownie(d), DataGedcom551(d)}));
    else
        LblPodglad->setText(Formatuj(rsZapisPodwojna, {TekstDatySlownie(d)}));
}

void TFormZdarzenie::DataZmieniona()
{
    Bezpiecznie(
        this,
        [&] {
            if (wypelnianie_)
                return;
            // Set before the preview, or CzytajDate would still return the stored date. Typing the
            // old value back does not clear it; only Wczytaj does.
            DataEdytowana = true;
            Podglad();
        },
        windowTitle());
}

// All checks come before the first assignment to Zdarzenie, so a refused Zapisz leaves the working
// copy as it was loaded.
void TFormZdarzenie::BtnOkClick()
{
    Bezpiecznie(
        this,
        [&] {
            QString blad;
            TPoleDaty pole = pdZadne;
            const TKroDate d = CzytajDate(blad, &pole);
            if (!blad.isEmpty()) {
                // Indexed by TPoleDaty, so the order must follow pdDzien to pdRok. An error tied
                // to no single field puts the focus on the year.
                QLineEdit* pola[] = {EdtDzien, EdtMiesiac, EdtRok};
                (pole >= pdDzien && pole <= pdRok ? pola[pole] : EdtRok)->setFocus();
                Ostrzezenie(this, rsDataZdarzenia, blad);
                return;
            }
            // Only the box moves here; d has been read already and does not change.
            if (DataPelna(d) && CbKwalifikator->currentIndex() < 0)
                CbKwalifikator->setCurrentIndex(0);
            // The text is read, not the item's data: in an editable box the user may have typed
            // over the selected item, whose data would then be out of date.
            const QString tekst = CbTyp->currentText().trimmed();
            if (tekst.isEmpty()) {
                CbTyp->setFocus();
                Ostrzezenie(this, rsZdarzenie, rsWybierzRodzaj);
                return;
            }
            // A text equal to a known label is turned into its code, even when typed by hand. The
            // comparison is exact, so a label in other letter case stays as free text.
            QString typ = tekst;
            for (const TRodzajZdarzenia& r : RodzajeZdarzen())
                if (EtykietaZdarzenia(r.Kod) == tekst) {
                    typ = r.Kod;
                    break;
                }
            Zdarzenie.Typ = typ;
            Zdarzenie.Data = d;
            Zdarzenie.Miejsce = CbMiejsce->currentText().trimmed();
            Zdarzenie.Opis = EdtOpis->text().trimmed();
            Zdarzenie.Ocena = PanelOceny->Ocena();
            accept();
        },
        windowTitle());
}

// The places are added before Wczytaj because filling an empty box selects its first item; Wczytaj
// then puts the event's own place over it. In the other order an event without a place could show
// the first one of the list. On cancel z stays as it was.
bool EdytujZdarzenie(TKroDb& db, TZdarzenieEdycja& z, QWidget* wlasciciel)
{
    TFormZdarzenie okno(db, wlasciciel);
    QStringList miejsca;
    NazwyMiejsc(db, miejsca);
    okno.CbMiejsce->addItems(miejsca);
    okno.Wczytaj(z);
    if (okno.exec() != QDialog::Accepted)
        return false;
    z = okno.Zdarzenie;
    return true;
}
