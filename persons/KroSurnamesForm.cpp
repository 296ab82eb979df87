/*
 * Shows surname families in one list and the forms of the selected family in another, and runs the
 * commands that change them. Control goes one way: typing in the search field or finishing a
 * command rereads the families, this refills the forms, and this in turn rewrites the summary
 * line. The row number in the family list is also the index into Rody, so the two must be replaced
 * together and the list must stay unsorted. Refilling drops the selection, so a command notes what
 * it needs first, writes, relists and then selects the family and form again.
 */
#include "persons/KroSurnamesForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "persons/KroJezykiZapisu.h"
#include "persons/KroSurnameForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsTytul("krosurnamesform.rstytul", "Warianty nazwisk");
const TNapis rsSzukaj("krosurnamesform.rsszukaj", "Szukaj:");
const TNapis rsKolNazwiskoGlowne("krosurnamesform.rskolnazwiskoglowne", "Nazwisko główne");
const TNapis rsKolForm("krosurnamesform.rskolform", "Form");
const TNapis rsKolOsob("krosurnamesform.rskolosob", "Osób");
const TNapis rsKolForma("krosurnamesform.rskolforma", "Forma");
const TNapis rsKolRodzaj("krosurnamesform.rskolrodzaj", "Rodzaj");
const TNapis rsKolJezyk("krosurnamesform.rskoljezyk", "Język");
const TNapis rsKolLata("krosurnamesform.rskollata", "Lata");
const TNapis rsKolNotatka("krosurnamesform.rskolnotatka", "Notatka");
const TNapis rsDodaj("krosurnamesform.rsdodaj", "Dodaj formę...");
const TNapis rsEdytuj("krosurnamesform.rsedytuj", "Edytuj...");
const TNapis rsUsun("krosurnamesform.rsusun", "Usuń");
const TNapis rsDoRaportow("krosurnamesform.rsdoraportow", "Używaj w raportach");
const TNapis rsZamknij("krosurnamesform.rszamknij", "Zamknij");
const TNapis rsRodZPokazem("krosurnamesform.rsrodzpokazem", "%s  > %s");
const TNapis rsWRaportach("krosurnamesform.rswraportach", "%s  (w raportach)");
const TNapis rsLataOdDo("krosurnamesform.rslataoddo", "%d-%d");
const TNapis rsLataOd("krosurnamesform.rslataod", "od %d");
const TNapis rsLataDo("krosurnamesform.rslatado", "do %d");
// Three Polish plural forms parted by "|", for counts such as 1, 2 and 5. Each takes the surname,
// the count and the joined forms in that order, which Podsumuj must keep.
const TNapis rsSzukanieObejmie("krosurnamesform.rsszukanieobejmie",
    "Szukanie „%s\" obejmie %d formę: %s|Szukanie „%s\" obejmie %d formy: %s|Szukanie „%s\" obejmie %d form: %s");
const TNapis rsRodow("krosurnamesform.rsrodow", "Rodów: %d");
const TNapis rsUsunacForme("krosurnamesform.rsusunacforme", "Usunąć formę „%s\"?");
const TNapis rsOsobyZostaja("krosurnamesform.rsosobyzostaja",
    "Osoby w bazie zostają nietknięte - znika tylko informacja, że ta forma należy do rodu.");

// Single selection matters here: WybranyRod and WybranyWariant look at the first selected row
// only.
QTreeWidget* Lista(QWidget* rodzic)
{
    auto* l = new QTreeWidget(rodzic);
    l->setRootIsDecorated(false);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return l;
}

// The labels set the number of columns, so they go in before the widths, which are matched to the
// columns by index.
void Kolumny(QTreeWidget* lista, const QStringList& naglowki, const QList<int>& szerokosci)
{
    lista->setHeaderLabels(naglowki);
    for (int i = 0; i < szerokosci.size(); ++i)
        lista->setColumnWidth(i, szerokosci.at(i));
}

// A year of 0 counts as not given. 1850 and 1900 give "1850-1900", 1850 alone gives "od 1850",
// 1900 alone gives "do 1900", and two zeros give an empty cell.
QString Lata(const TWariantInfo& w)
{
    if (w.RokOd > 0 && w.RokDo > 0)
        return Formatuj(rsLataOdDo, {w.RokOd, w.RokDo});
    if (w.RokOd > 0)
        return Formatuj(rsLataOd, {w.RokOd});
    if (w.RokDo > 0)
        return Formatuj(rsLataDo, {w.RokDo});
    return QString();
}

} // namespace

// Builds the controls only; the lists stay without columns and rows until showEvent. The window
// keeps a reference to db, so the database object must outlive it.
TFormNazwiska::TFormNazwiska(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setWindowTitle(rsTytul);
    auto* lblSzukaj = new QLabel(rsSzukaj, this);
    EdtSzukaj = new QLineEdit(this);
    EdtSzukaj->setFixedWidth(220);
    lblSzukaj->setBuddy(EdtSzukaj);
    LblPodsumowanie = new QLabel(this);
    Szary(LblPodsumowanie);
    SplitPionowy = new QSplitter(Qt::Horizontal, this);
    // A widget created with the splitter as its parent becomes its next pane, so this order puts
    // the families on the left and the forms on the right, at index 1.
    LvRody = Lista(SplitPionowy);
    LvWarianty = Lista(SplitPionowy);
    SplitPionowy->setChildrenCollapsible(false);
    // Extra width goes to the forms list when the window grows.
    SplitPionowy->setStretchFactor(1, 1);
    SplitPionowy->setSizes({300, 580});
    BtnDodaj = new QPushButton(rsDodaj, this);
    BtnEdytuj = new QPushButton(rsEdytuj, this);
    BtnUsun = new QPushButton(rsUsun, this);
    BtnDoRaportow = new QPushButton(rsDoRaportow, this);
    BtnZamknij = new QPushButton(rsZamknij, this);
    for (QPushButton* b : {BtnDodaj, BtnEdytuj, BtnUsun, BtnDoRaportow, BtnZamknij}) {
        // Push buttons in a QDialog are auto-default, so without this Enter in the search field
        // could press one of them, such as the one that adds a form.
        b->setAutoDefault(false);
        b->setMinimumHeight(28);
    }

    auto* gora = new QHBoxLayout;
    gora->addWidget(lblSzukaj);
    gora->addWidget(EdtSzukaj);
    gora->addSpacing(12);
    gora->addWidget(LblPodsumowanie, 1);
    auto* dol = new QHBoxLayout;
    dol->addWidget(BtnDodaj);
    dol->addWidget(BtnEdytuj);
    dol->addWidget(BtnUsun);
    dol->addWidget(BtnDoRaportow);
    dol->addStretch();
    dol->addWidget(BtnZamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(gora);
    uklad->addWidget(SplitPionowy, 1);
    uklad->addLayout(dol);
    resize(900, 520);
    setMinimumSize(640, 360);

    connect(EdtSzukaj, &QLineEdit::textChanged, this, &TFormNazwiska::ListujRody);
    connect(LvRody, &QTreeWidget::itemSelectionChanged, this, &TFormNazwiska::ListujWarianty);
    // A double click selects the row first, so the edit command finds it through WybranyWariant
    // like a click on the button does.
    connect(LvWarianty, &QTreeWidget::itemDoubleClicked, this, &TFormNazwiska::BtnEdytujClick);
    connect(BtnDodaj, &QPushButton::clicked, this, &TFormNazwiska::BtnDodajClick);
    connect(BtnEdytuj, &QPushButton::clicked, this, &TFormNazwiska::BtnEdytujClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormNazwiska::BtnUsunClick);
    connect(BtnDoRaportow, &QPushButton::clicked, this, &TFormNazwiska::BtnDoRaportowClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormNazwiska::showEvent(QShowEvent* zdarzenie)
{
    QDialog::showEvent(zdarzenie);
    // A new tree widget has one column, so the test holds at the first show and fails once Kolumny
    // has set three. Showing the window again therefore keeps the rows and the selection.
    if (LvRody->headerItem()->text(0).isEmpty() || LvRody->columnCount() < 3) {
        Kolumny(LvRody, {rsKolNazwiskoGlowne, rsKolForm, rsKolOsob}, {160, 50, 55});
        Kolumny(LvWarianty, {rsKolForma, rsKolRodzaj, rsKolJezyk, rsKolLata, rsKolOsob, rsKolNotatka},
            {170, 150, 90, 90, 55, 220});
        ListujRody();
        // Selecting the first family emits itemSelectionChanged, which fills the forms list; with
        // no families there is nothing to select.
        if (LvRody->topLevelItemCount() > 0)
            LvRody->setCurrentItem(LvRody->topLevelItem(0));
    }
}

// Runs on each change of the search text and after each command. The families are read before the
// list is touched, so if the reading throws, the old rows stay together with the old Rody.
void TFormNazwiska::ListujRody()
{
    Bezpiecznie(
        this,
        [&] {
            Rody = ListaRodow(&Db, EdtSzukaj->text());
            LvRody->setUpdatesEnabled(false);
            {
                // Rody already holds the new families while the list still shows the old rows. A
                // selection signal sent now would make WybranyRod pair a row number with the wrong
                // family.
                const QSignalBlocker blokada(LvRody);
                LvRody->clear();
                for (const TRodInfo& r : Rody) {
                    auto* e = new QTreeWidgetItem(LvRody);
                    e->setText(0, r.Pokaz.isEmpty() ? r.Kanoniczne : Formatuj(rsRodZPokazem, {r.Kanoniczne, r.Pokaz}));
                    e->setText(1, QString::number(r.Form));
                    e->setText(2, QString::number(r.Osob));
                }
            }
            LvRody->setUpdatesEnabled(true);
            // The blocked signals did not reach the forms list, so it is refreshed by hand.
            // Nothing is selected at this point, so it empties and the summary shows the number of
            // families.
            ListujWarianty();
        },
        windowTitle());
}

QString TFormNazwiska::WybranyRod() const
{
    const QList<QTreeWidgetItem*> wybrane = LvRody->selectedItems();
    // The row number leads back to the canonical surname in Rody, because the cell text may also
    // carry the report form. The bounds check gives an empty name instead of a read past the list.
    const int nr = wybrane.isEmpty() ? -1 : LvRody->indexOfTopLevelItem(wybrane.first());
    return nr >= 0 && nr < Rody.size() ? Rody.at(nr).Kanoniczne : QString();
}

qint64 TFormNazwiska::WybranyWariant() const
{
    const QList<QTreeWidgetItem*> wybrane = LvWarianty->selectedItems();
    return wybrane.isEmpty() ? 0 : wybrane.first()->data(0, Qt::UserRole).toLongLong();
}

// Slot of the family selection, also called directly by ListujRody. Without a selected family it
// clears the list and asks the database for nothing.
void TFormNazwiska::ListujWarianty()
{
    Bezpiecznie(
        this,
        [&] {
            const QString kanoniczne = WybranyRod();
            Warianty = kanoniczne.isEmpty() ? TWariantyLista() : WariantyRodu(&Db, kanoniczne);
            LvWarianty->setUpdatesEnabled(false);
            LvWarianty->clear();
            for (const TWariantInfo& w : Warianty) {
                auto* e = new QTreeWidgetItem(LvWarianty);
                e->setText(0, w.DoRaportow ? Formatuj(rsWRaportach, {w.Wariant}) : w.Wariant);
                e->setText(1, EtykietaRodzajuWariantu(w.Rodzaj));
                e->setText(2, w.Jezyk.isEmpty() ? QString() : NazwaJezykaZapisu(w.Jezyk));
                e->setText(3, Lata(w));
                e->setText(4, QString::number(w.Osob));
                e->setText(5, w.Notatka);
                // The row id travels with the item, since the visible text may have the report
                // mark added; WybranyWariant and Zaznacz read it back.
                e->setData(0, Qt::UserRole, w.Id);
            }
            LvWarianty->setUpdatesEnabled(true);
            Podsumuj();
        },
        windowTitle());
}

void TFormNazwiska::Podsumuj()
{
    const QString kanoniczne = WybranyRod();
    if (kanoniczne.isEmpty()) {
        // Rody is already filtered, so this counts the families that match the search text.
        LblPodsumowanie->setText(Formatuj(rsRodow, {Rody.size()}));
        return;
    }
    // Takes the forms of every family that holds the name, not just the selected one, so the count
    // can differ from the number of rows in the forms list.
    const QStringList formy = WariantyNazwiska(&Db, kanoniczne);
    LblPodsumowanie->setText(
        FormatLiczbyZ(formy.size(), rsSzukanieObejmie, {kanoniczne, formy.size(), formy.join(QStringLiteral(", "))}));
}

// Expects freshly filled lists. A family that the search text now hides, or that is gone, leaves
// nothing selected and the forms list empty; an id of 0 selects the family alone.
void TFormNazwiska::Zaznacz(const QString& kanoniczne, qint64 id)
{
    // Clearing first makes the selection below a real change, so that itemSelectionChanged is sent
    // and the forms are read.
    LvRody->setCurrentItem(nullptr);
    LvRody->clearSelection();
    for (int i = 0; i < Rody.size(); ++i)
        if (Rody.at(i).Kanoniczne == kanoniczne) {
            // The signal runs ListujWarianty before this call returns, so the loop over the forms
            // below already sees the rows of this family.
            LvRody->setCurrentItem(LvRody->topLevelItem(i));
            LvRody->scrollToItem(LvRody->topLevelItem(i));
            break;
        }
    for (int i = 0; i < LvWarianty->topLevelItemCount(); ++i) {
        QTreeWidgetItem* e = LvWarianty->topLevelItem(i);
        if (id > 0 && e->data(0, Qt::UserRole).toLongLong() == id) {
            LvWarianty->setCurrentItem(e);
            LvWarianty->scrollToItem(e);
            break;
        }
    }
}

void TFormNazwiska::BtnDodajClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = DodajWariant(Db, WybranyRod(), this);
            if (id <= 0)
                return;
            // The stored row tells which family the form ended up in, which need not be the one
            // selected before the dialog.
            const TWariantInfo w = WczytajWariant(&Db, id);
            ListujRody();
            Zaznacz(w.Kanoniczne, id);
        },
        windowTitle());
}

void TFormNazwiska::BtnEdytujClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 wybrany = WybranyWariant();
            if (wybrany <= 0)
                return;
            const qint64 id = EdytujWariant(Db, wybrany, this);
            if (id <= 0)
                return;
            // Read again because editing may have moved the form to another canonical surname; the
            // selection then follows it there.
            const TWariantInfo w = WczytajWariant(&Db, id);
            ListujRody();
            Zaznacz(w.Kanoniczne, id);
        },
        windowTitle());
}

void TFormNazwiska::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybranyWariant();
            if (id <= 0)
                return;
            // Read before the deletion, as the question needs the bare form without the report
            // mark shown in the list.
            const TWariantInfo w = WczytajWariant(&Db, id);
            const QString pytanie
                = Formatuj(rsUsunacForme, {w.Wariant}) + QStringLiteral("\r\n\r\n") + rsOsobyZostaja.Tekst();
            if (Pytanie(this, rsTytul, pytanie, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
            // Taken before relisting, which drops the selection. If the family had no other form
            // and is no longer listed, Zaznacz selects nothing.
            const QString rod = WybranyRod();
            UsunWariant(Db, id);
            ListujRody();
            Zaznacz(rod, 0);
        },
        windowTitle());
}

void TFormNazwiska::BtnDoRaportowClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybranyWariant();
            if (id <= 0)
                return;
            // The switch goes by the stored flag, not the one shown in the list: a form that is
            // the report form stops being it, any other becomes it.
            const TWariantInfo w = WczytajWariant(&Db, id);
            UstawFormeDoRaportow(Db, id, !w.DoRaportow);
            ListujRody();
            Zaznacz(w.Kanoniczne, id);
        },
        windowTitle());
}

// Blocks until the window is closed. Closing has nothing to save or undo, because each command has
// already written its change.
void PokazNazwiska(TKroDb& db, QWidget* wlasciciel)
{
    TFormNazwiska okno(db, wlasciciel);
    okno.exec();
}
