/*
 * Shows the historical events beside the family members who lived during the selected one, and
 * lets the user add, edit, delete or import events. TFormHistoria keeps the loaded events and ties
 * each row to its event by the id stored in the row; a change of selection refills the list of
 * persons. Every change follows the same path: the database is written, then Wczytaj reads
 * everything again and restores the selection. TFormWydarzenieHist edits one record, has to be
 * filled by Wypelnij before it is shown, and holds the saved record once it is accepted.
 */
#include "places/KroHistoriaForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "core/KroStore.h"
#include "places/KroKatalogiHistorii.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsWydarzenieHist("krohistoriaform.rswydarzeniehist", "Wydarzenie historyczne");
const TNapis rsNazwa("krohistoriaform.rsnazwa", "Nazwa:");
const TNapis rsOd("krohistoriaform.rsod", "Od (d m r):");
const TNapis rsDo("krohistoriaform.rsdo", "Do (d m r):");
const TNapis rsDzien("krohistoriaform.rsdzien", "dzień");
const TNapis rsMies("krohistoriaform.rsmies", "mies.");
const TNapis rsRok("krohistoriaform.rsrok", "rok");
const TNapis rsZasieg("krohistoriaform.rszasieg", "Zasięg:");
const TNapis rsMiejsce("krohistoriaform.rsmiejsce", "Miejsce:");
const TNapis rsMiejscePodp("krohistoriaform.rsmiejscepodp",
    "puste = cała rodzina; miejsce = tylko osoby z wpisem w nim lub w miejscu w nim leżącym");
const TNapis rsOpis("krohistoriaform.rsopis", "Opis:");
const TNapis rsZapisz("krohistoriaform.rszapisz", "&Zapisz");
const TNapis rsAnuluj("krohistoriaform.rsanuluj", "&Anuluj");

const TNapis rsArchiwumHist("krohistoriaform.rsarchiwumhist", "Archiwum - wydarzenia historyczne");
const TNapis rsDodaj("krohistoriaform.rsdodaj", "&Dodaj...");
const TNapis rsEdytuj("krohistoriaform.rsedytuj", "&Edytuj...");
const TNapis rsUsun("krohistoriaform.rsusun", "&Usuń");
const TNapis rsPodstawowe("krohistoriaform.rspodstawowe", "Dodaj &podstawowe wydarzenia...");
const TNapis rsPodstawoweHint("krohistoriaform.rspodstawowehint",
    "Gotowy katalog wydarzeń historycznych kraju, razem z wojnami światowymi i epidemiami. Wpisy już obecne są "
    "pomijane.");
const TNapis rsZamknij("krohistoriaform.rszamknij", "&Zamknij");
const TNapis rsKtoZyl("krohistoriaform.rsktozyl", "Kto z rodziny wtedy żył");
// The three Polish forms, as after 1, 2 and 5, separated by a bar; FormatLiczby gets them together
// with the count in WczytajOsoby.
const TNapis rsKtoZylIle("krohistoriaform.rsktozylile",
    "Kto z rodziny wtedy żył: %d osoba|Kto z rodziny wtedy żył: %d osoby|Kto z rodziny wtedy żył: %d osób");
const TNapis rsKolOsoba("krohistoriaform.rskolosoba", "Osoba");
const TNapis rsKolLata("krohistoriaform.rskollata", "Lata życia");
const TNapis rsKolWiek("krohistoriaform.rskolwiek", "Wiek");
const TNapis rsKolWydarzenie("krohistoriaform.rskolwydarzenie", "Wydarzenie");
const TNapis rsKolKiedy("krohistoriaform.rskolkiedy", "Kiedy");
const TNapis rsKolZasieg("krohistoriaform.rskolzasieg", "Zasięg");
const TNapis rsKolMiejsce("krohistoriaform.rskolmiejsce", "Miejsce");
const TNapis rsWSlowniku("krohistoriaform.rswslowniku", "Wydarzeń w słowniku: %d.");
const TNapis rsZacznijOd(
    "krohistoriaform.rszacznijod", "Zacznij od przycisku „Dodaj podstawowe wydarzenia...\" i wybierz kraj.");
const TNapis rsUrWTrakcie("krohistoriaform.rsurwtrakcie", "ur. w trakcie");
const TNapis rsWskazWydarzenie("krohistoriaform.rswskazwydarzenie", "Wskaż wydarzenie na liście.");
const TNapis rsUsunac("krohistoriaform.rsusunac", "Usunąć „%s\"?");
const TNapis rsDodano("krohistoriaform.rsdodano", "Dodano wydarzeń: %d. Daty i opisy możesz dowolnie poprawiać.");

// A date field: a whole number, anything else (and a negative one) 0.
qint32 LiczbaZPola(const QLineEdit* pole)
{
    // Text such as "1863 r." is not a whole number and counts as not given; for the start year
    // ZapiszWydarzenieHist then refuses the save.
    bool ok = false;
    const int n = pole->text().trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// The reverse of LiczbaZPola: a part not given becomes an empty field, so the grey hint shows
// instead of a 0.
QString LiczbaDoPola(qint32 n)
{
    return n > 0 ? QString::number(n) : QString();
}

// The fields carry no captions of their own; the hint inside tells day, month and year apart.
QLineEdit* PoleDaty(const QString& podpowiedz, int szerokosc, QWidget* rodzic)
{
    auto* e = new QLineEdit(rodzic);
    e->setPlaceholderText(podpowiedz);
    e->setFixedWidth(szerokosc);
    return e;
}

// Common setup of both lists. Single selection is what lets WybraneId speak of one event, and
// equal row heights spare the tree from measuring every row of a long list.
QTreeWidget* Lista(QWidget* rodzic)
{
    auto* l = new QTreeWidget(rodzic);
    l->setRootIsDecorated(false);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setUniformRowHeights(true);
    return l;
}

} // namespace

QString LataZyciaWHistorii(const TOsobaWHistorii& o)
{
    QString s = QString::number(o.RokUr) + QLatin1Char('-');
    if (o.RokZm > 0)
        s += QString::number(o.RokZm);
    return s;
}

// ---------------------------------------------------------------- the editor

TFormWydarzenieHist::TFormWydarzenieHist(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setWindowTitle(rsWydarzenieHist);
    EdtNazwa = new QLineEdit(this);
    EdtDzien = PoleDaty(rsDzien, 50, this);
    EdtMiesiac = PoleDaty(rsMies, 50, this);
    EdtRok = PoleDaty(rsRok, 64, this);
    EdtDzienDo = PoleDaty(rsDzien, 50, this);
    EdtMiesiacDo = PoleDaty(rsMies, 50, this);
    EdtRokDo = PoleDaty(rsRok, 64, this);
    CbZasieg = new QComboBox(this);
    CbZasieg->setEditable(true);
    // Typed text is a value for this event only; without this policy, pressing Enter would add it
    // to the list.
    CbZasieg->setInsertPolicy(QComboBox::NoInsert);
    // The items carry only captions. The code is found again from the text by ZasiegZEtykiety when
    // saving, which also covers text typed by hand.
    for (const QString& kod : KodyZasiegow())
        CbZasieg->addItem(EtykietaZasiegu(kod));
    // Adding the first item to an empty box selects it, so the choice is taken back; otherwise a
    // new event would start with the first scope.
    CbZasieg->setCurrentIndex(-1);
    CbZasieg->setEditText(QString());
    CbMiejsce = new QComboBox(this);
    CbMiejsce->setEditable(true);
    CbMiejsce->setInsertPolicy(QComboBox::NoInsert);
    CbMiejsce->setMaxVisibleItems(20);
    auto* podp = Szary(rsMiejscePodp, this);
    podp->setWordWrap(true);
    MemOpis = new QPlainTextEdit(this);
    MemOpis->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemOpis->setFixedHeight(110);
    BtnZapisz = Przycisk(rsZapisz, this);
    BtnZapisz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, this);

    // Start and end share one row of the grid, so the caption of the end date sits inside this
    // layout and not in the caption column.
    auto* daty = new QHBoxLayout;
    daty->addWidget(EdtDzien);
    daty->addWidget(EdtMiesiac);
    daty->addWidget(EdtRok);
    daty->addSpacing(16);
    daty->addWidget(new QLabel(rsDo, this));
    daty->addWidget(EdtDzienDo);
    daty->addWidget(EdtMiesiacDo);
    daty->addWidget(EdtRokDo);
    daty->addStretch();
    auto* siatka = new QGridLayout;
    siatka->setColumnMinimumWidth(1, 460);
    // The current grid row: a caption uses it as it is and the field beside it moves it on, so a
    // new pair can be put in without renumbering.
    int w = 0;
    siatka->addWidget(new QLabel(rsNazwa, this), w, 0);
    siatka->addWidget(EdtNazwa, w++, 1);
    siatka->addWidget(new QLabel(rsOd, this), w, 0);
    siatka->addLayout(daty, w++, 1);
    siatka->addWidget(new QLabel(rsZasieg, this), w, 0);
    siatka->addWidget(CbZasieg, w++, 1);
    siatka->addWidget(new QLabel(rsMiejsce, this), w, 0);
    siatka->addWidget(CbMiejsce, w++, 1);
    siatka->addWidget(podp, w++, 1);
    siatka->addWidget(new QLabel(rsOpis, this), w, 0, Qt::AlignTop);
    siatka->addWidget(MemOpis, w++, 1);
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addLayout(siatka);
    uklad->addSpacing(8);
    uklad->addLayout(dol);
    // Ties the window to the size its contents ask for; the user cannot resize it.
    uklad->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnZapisz, &QPushButton::clicked, this, &TFormWydarzenieHist::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads the record and the list of places; an id of 0 or less starts a new event. Called before
// the window is shown, since the constructor fills in no values.
void TFormWydarzenieHist::Wypelnij(qint64 id)
{
    Wydarzenie = id > 0 ? CzytajWydarzenieHist(Db, id) : TWydarzenieHist();
    QStringList miejsca;
    NazwyMiejsc(Db, miejsca);
    // The places are filled in before the event's own place is set further down, because adding
    // items to an empty box puts the first one into its edit field.
    CbMiejsce->clear();
    CbMiejsce->addItems(miejsca);
    // The completer is there only because the constructor made the box editable; otherwise this
    // pointer would be null.
    CbMiejsce->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    const TWydarzenieHist& w = Wydarzenie;
    EdtNazwa->setText(w.Nazwa);
    EdtDzien->setText(LiczbaDoPola(w.Dzien));
    EdtMiesiac->setText(LiczbaDoPola(w.Miesiac));
    EdtRok->setText(LiczbaDoPola(w.Rok));
    EdtDzienDo->setText(LiczbaDoPola(w.DzienDo));
    EdtMiesiacDo->setText(LiczbaDoPola(w.MiesiacDo));
    EdtRokDo->setText(LiczbaDoPola(w.RokDo));
    // The scope is shown by its caption; free text passes through EtykietaZasiegu unchanged.
    CbZasieg->setEditText(w.Zasieg.isEmpty() ? QString() : EtykietaZasiegu(w.Zasieg));
    CbMiejsce->setEditText(w.Miejsce);
    MemOpis->setPlainText(w.Opis);
}

void TFormWydarzenieHist::BtnZapiszClick()
{
    // Works on a copy that starts from the loaded record and so keeps its Id, which decides
    // between insert and update. If the save fails, Wydarzenie still holds what was loaded.
    TWydarzenieHist w = Wydarzenie;
    w.Nazwa = EdtNazwa->text().trimmed();
    w.Dzien = LiczbaZPola(EdtDzien);
    w.Miesiac = LiczbaZPola(EdtMiesiac);
    w.Rok = LiczbaZPola(EdtRok);
    w.DzienDo = LiczbaZPola(EdtDzienDo);
    w.MiesiacDo = LiczbaZPola(EdtMiesiacDo);
    w.RokDo = LiczbaZPola(EdtRokDo);
    w.Zasieg = ZasiegZEtykiety(CbZasieg->currentText());
    w.Opis = MemOpis->toPlainText().trimmed();
    // A refusal rolls the block back, the place typed here with it; the
    // editor stays open with the user's input.
    if (!Bezpiecznie(
            this,
            [&] {
                // ZapiszWydarzenieHist opens no block of its own, so this one joins the place and
                // the event into a single step.
                WBloku(Db, [&] {
                    // The place comes first because the event stores its id.
                    w.MiejsceId = ZnajdzLubDodajMiejsce(Db, CbMiejsce->currentText());
                    w.Id = ZapiszWydarzenieHist(Db, w);
                });
            },
            windowTitle(), QMessageBox::Warning))
        return;
    // Set only after the block has succeeded; EdytujWydarzenieHist reads the new Id from here once
    // the window has closed.
    Wydarzenie = w;
    accept();
}

// Runs the editor until it closes and returns the id of the saved event, or 0 when the user gave
// up. Callers use that 0 to skip reloading.
qint64 EdytujWydarzenieHist(TKroDb& db, qint64 id, QWidget* wlasciciel)
{
    TFormWydarzenieHist okno(db, wlasciciel);
    okno.Wypelnij(id);
    return okno.exec() == QDialog::Accepted ? okno.Wydarzenie.Id : 0;
}

// ---------------------------------------------------------------- the events window

TFormHistoria::TFormHistoria(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setWindowTitle(rsArchiwumHist);
    Podzial = new QSplitter(Qt::Horizontal, this);
    LvWydarzenia = Lista(Podzial);
    LvWydarzenia->setHeaderLabels({rsKolWydarzenie, rsKolKiedy, rsKolZasieg, rsKolMiejsce});
    const int szerW[] = {300, 170, 120, 120};
    for (int i = 0; i < 4; ++i)
        LvWydarzenia->setColumnWidth(i, szerW[i]);
    auto* prawy = new QWidget(Podzial);
    LblKtoZyl = new QLabel(rsKtoZyl, prawy);
    QFont gruby = LblKtoZyl->font();
    gruby.setBold(true);
    LblKtoZyl->setFont(gruby);
    LvOsoby = Lista(prawy);
    LvOsoby->setHeaderLabels({rsKolOsoba, rsKolLata, rsKolWiek});
    const int szerO[] = {200, 90, 80};
    for (int i = 0; i < 3; ++i)
        LvOsoby->setColumnWidth(i, szerO[i]);
    auto* ukladPrawy = new QVBoxLayout(prawy);
    ukladPrawy->setContentsMargins(0, 0, 0, 0);
    ukladPrawy->addWidget(LblKtoZyl);
    ukladPrawy->addWidget(LvOsoby, 1);
    // The order decides the sides: events left, persons right. The stretch factors below go by
    // these positions, so extra width is shared 3 to 2.
    Podzial->addWidget(LvWydarzenia);
    Podzial->addWidget(prawy);
    Podzial->setStretchFactor(0, 3);
    Podzial->setStretchFactor(1, 2);
    Podzial->setSizes({720, 400});

    LblStan = new QLabel(this);
    LblStan->setWordWrap(true);
    BtnDodaj = Przycisk(rsDodaj, this);
    BtnEdytuj = Przycisk(rsEdytuj, this);
    BtnUsun = Przycisk(rsUsun, this);
    BtnPodstawowe = Przycisk(rsPodstawowe, this, 200);
    BtnPodstawowe->setToolTip(rsPodstawoweHint);
    BtnZamknij = Przycisk(rsZamknij, this);
    PopupKatalogi = new QMenu(this);
    // One menu entry for each catalogue. The lambda copies kod, since the loop variable is gone by
    // the time an entry is chosen.
    for (const QString& kod : KodyKatalogow()) {
        QAction* a = PopupKatalogi->addAction(NazwaKatalogu(kod));
        a->setData(kod);
        connect(a, &QAction::triggered, this, [this, kod] { DodajKatalog(kod); });
    }

    auto* dol = new QHBoxLayout;
    dol->addWidget(LblStan, 1);
    dol->addWidget(BtnDodaj);
    dol->addWidget(BtnEdytuj);
    dol->addWidget(BtnUsun);
    dol->addWidget(BtnPodstawowe);
    dol->addSpacing(12);
    dol->addWidget(BtnZamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addWidget(Podzial, 1);
    uklad->addLayout(dol);
    resize(1140, 600);
    setMinimumSize(760, 360);

    connect(BtnDodaj, &QPushButton::clicked, this, &TFormHistoria::BtnDodajClick);
    connect(BtnEdytuj, &QPushButton::clicked, this, &TFormHistoria::BtnEdytujClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormHistoria::BtnUsunClick);
    connect(BtnPodstawowe, &QPushButton::clicked, this, &TFormHistoria::BtnPodstawoweClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // The slot takes no arguments and asks for the selected row itself; the first click of the
    // double click has already selected it.
    connect(LvWydarzenia, &QTreeWidget::itemDoubleClicked, this, &TFormHistoria::BtnEdytujClick);
    connect(LvWydarzenia, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Qt does not support exceptions that leave a slot, so a failing query has to be caught
        // here, as in the button handlers.
        Bezpiecznie(
            this, [this] { WczytajOsoby(); }, windowTitle());
    });
}

// A tree can have a current row that is not selected, for example after Ctrl and a click, so both
// are checked. 0 means no event is chosen.
qint64 TFormHistoria::WybraneId() const
{
    const QTreeWidgetItem* e = LvWydarzenia->currentItem();
    return e && e->isSelected() ? e->data(0, Qt::UserRole).toLongLong() : 0;
}

// Reads all events again and keeps the user's place in the list. The selection is remembered by
// id, because clear deletes the rows; if that event is gone, nothing is selected and the list of
// persons empties.
void TFormHistoria::Wczytaj()
{
    const qint64 zaznacz = WybraneId();
    Wydarzenia = WczytajWydarzeniaHist(Db);
    {
        // Clearing and selecting would each emit itemSelectionChanged and query the persons
        // halfway through. The blocker ends with this scope, and WczytajOsoby is called once at
        // the end instead.
        const QSignalBlocker cicho(LvWydarzenia);
        LvWydarzenia->setUpdatesEnabled(false);
        LvWydarzenia->clear();
        QTreeWidgetItem* doZaznaczenia = nullptr;
        for (const TWydarzenieHist& w : Wydarzenia) {
            auto* e = new QTreeWidgetItem(LvWydarzenia);
            // The id stored here is what WybraneId reads back; the two must use the same column
            // and role.
            e->setData(0, Qt::UserRole, w.Id);
            e->setText(0, w.Nazwa);
            e->setText(1, OkresWydarzeniaHist(w));
            e->setText(2, EtykietaZasiegu(w.Zasieg));
            e->setText(3, w.Miejsce);
            if (zaznacz > 0 && w.Id == zaznacz)
                doZaznaczenia = e;
        }
        if (doZaznaczenia) {
            LvWydarzenia->setCurrentItem(doZaznaczenia);
            LvWydarzenia->scrollToItem(doZaznaczenia);
        }
        LvWydarzenia->setUpdatesEnabled(true);
    }
    QString stan = Formatuj(rsWSlowniku, {LvWydarzenia->topLevelItemCount()});
    // An empty dictionary also gets a hint on how to begin.
    if (Wydarzenia.isEmpty())
        stan += QLatin1Char(' ') + rsZacznijOd.Tekst();
    LblStan->setText(stan);
    // Needed even when the same event is selected again, since its dates or place may have just
    // been edited.
    WczytajOsoby();
}

// Refills the right-hand list for the selected event, or empties it when there is none. The
// event's start year comes from Wydarzenia, so that must already be loaded.
void TFormHistoria::WczytajOsoby()
{
    LvOsoby->setUpdatesEnabled(false);
    // Emptied before the query, so that an error does not leave the persons of another event on
    // show.
    LvOsoby->clear();
    LvOsoby->setUpdatesEnabled(true);
    const qint64 id = WybraneId();
    if (id <= 0) {
        LblKtoZyl->setText(rsKtoZyl);
        return;
    }
    qint32 rokWydarzenia = 0;
    for (const TWydarzenieHist& w : Wydarzenia)
        if (w.Id == id)
            rokWydarzenia = w.Rok;
    // The query runs while the list may still repaint; drawing is held back only for adding the
    // rows, so an exception here does not leave the list frozen.
    const TOsobyWHistorii osoby = OsobyZyjaceWtedy(Db, id);
    LvOsoby->setUpdatesEnabled(false);
    for (const TOsobaWHistorii& o : osoby) {
        auto* e = new QTreeWidgetItem(LvOsoby);
        e->setData(0, Qt::UserRole, o.OsobaId);
        e->setText(0, o.Osoba);
        e->setText(1, LataZyciaWHistorii(o));
        // Somebody born after the event began has no age at its start: for 1914-1918 and a birth
        // in 1916 Wiek is -2, and the words are shown instead. A birth in the start year itself
        // shows 0.
        e->setText(2, o.RokUr > rokWydarzenia ? rsUrWTrakcie.Tekst() : QString::number(o.Wiek));
    }
    LvOsoby->setUpdatesEnabled(true);
    LblKtoZyl->setText(FormatLiczby(osoby.size(), rsKtoZylIle));
}

void TFormHistoria::BtnDodajClick()
{
    Bezpiecznie(
        this,
        [&] {
            // Id 0 asks for a new event. After a save the list is read again, but the row selected
            // before stays selected, not the new one.
            if (EdytujWydarzenieHist(Db, 0, this) > 0)
                Wczytaj();
        },
        windowTitle());
}

// Serves the button and the double click. The list is read again only after a save, so cancelling
// leaves it untouched.
void TFormHistoria::BtnEdytujClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybraneId();
            if (id <= 0) {
                Informacja(this, windowTitle(), rsWskazWydarzenie);
                return;
            }
            if (EdytujWydarzenieHist(Db, id, this) > 0)
                Wczytaj();
        },
        windowTitle());
}

// Does nothing when no event is selected; otherwise it asks first, showing the name from the row.
void TFormHistoria::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybraneId();
            if (id <= 0)
                return;
            // Cannot be null here, because WybraneId has just found a selected current row. The
            // pointer must not be used after Wczytaj, which deletes the rows.
            const QTreeWidgetItem* e = LvWydarzenia->currentItem();
            if (Pytanie(this, windowTitle(), Formatuj(rsUsunac, {e->text(0)}), QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                return;
            // UsunWydarzenieHist leaves the block to its caller, so it is opened here, after the
            // question, and not held while the user thinks.
            WBloku(Db, [&] { UsunWydarzenieHist(Db, id); });
            Wczytaj();
        },
        windowTitle());
}

// Opens the menu at the button's lower left corner and returns at once; the chosen entry arrives
// later in DodajKatalog.
void TFormHistoria::BtnPodstawoweClick()
{
    PopupKatalogi->popup(BtnPodstawowe->mapToGlobal(QPoint(0, BtnPodstawowe->height())));
}

// Runs when a catalogue is chosen from the menu. The list is refreshed before the message, so the
// new events are already visible behind it, and the message gives the number that ImportujKatalog
// returned.
void TFormHistoria::DodajKatalog(const QString& kod)
{
    Bezpiecznie(
        this,
        [&] {
            const int dodano = ImportujKatalog(Db, kod);
            Wczytaj();
            Informacja(this, windowTitle(), Formatuj(rsDodano, {dodano}));
        },
        windowTitle());
}

void PokazHistorie(TKroDb& db, QWidget* wlasciciel)
{
    TFormHistoria okno(db, wlasciciel);
    // The constructor only builds the window, so the events have to be loaded before exec, which
    // returns when the window is closed.
    okno.Wczytaj();
    okno.exec();
}
