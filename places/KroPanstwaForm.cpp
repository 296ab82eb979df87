/*
 * Shows the states in a searchable list and edits the family's own ones in a second dialog.
 * PokazPanstwa builds the list window, fills it through Wczytaj and runs it; adding and editing go
 * through EdytujPanstwo, whose result decides whether the list is read again. Rows carry an index
 * into the Panstwa vector, so the vector and the rows have to be renewed together, as Wczytaj
 * does. The button handlers run inside Bezpiecznie, and writes to the table run inside WBloku.
 */
#include "places/KroPanstwaForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsArchiwumPanstwa("kropanstwaform.rsarchiwumpanstwa", "Archiwum - państwa");
const TNapis rsSzukaj("kropanstwaform.rsszukaj", "Szukaj:");
const TNapis rsDawne("kropanstwaform.rsdawne", "także państwa dawne (Austro-Węgry, ZSRR, Czechosłowacja)");
const TNapis rsKolNazwa("kropanstwaform.rskolnazwa", "Nazwa");
const TNapis rsKolKod("kropanstwaform.rskolkod", "Kod");
const TNapis rsKolLata("kropanstwaform.rskollata", "Lata istnienia");
const TNapis rsKolRodzaj("kropanstwaform.rskolrodzaj", "Rodzaj");
const TNapis rsKolUzyc("kropanstwaform.rskoluzyc", "Użyć");
const TNapis rsWlasne("kropanstwaform.rswlasne", "własne");
const TNapis rsDawneRodzaj("kropanstwaform.rsdawnerodzaj", "dawne");
const TNapis rsDzisiejsze("kropanstwaform.rsdzisiejsze", "dzisiejsze");
// Three Polish plural forms parted by "|", for counts such as 1, 2 and 5; Wczytaj hands them to
// FormatLiczby with the number of rows.
const TNapis rsNaLiscie(
    "kropanstwaform.rsnaliscie", "Na liście: %d państwo.|Na liście: %d państwa.|Na liście: %d państw.");
const TNapis rsDodaj("kropanstwaform.rsdodaj", "&Dodaj...");
const TNapis rsEdytuj("kropanstwaform.rsedytuj", "&Edytuj...");
const TNapis rsUsun("kropanstwaform.rsusun", "&Usuń");
const TNapis rsZamknij("kropanstwaform.rszamknij", "&Zamknij");
const TNapis rsWskazPanstwo("kropanstwaform.rswskazpanstwo", "Wskaż państwo na liście.");
const TNapis rsBazowe("kropanstwaform.rsbazowe",
    "„%s\" pochodzi ze słownika bazowego programu - nazwy w językach i lata istnienia daje plik "
    "slowniki\\panstwa.txt. Zmienić można tylko państwa dopisane samodzielnie.");
const TNapis rsUsunac("kropanstwaform.rsusunac", "Usunąć „%s\" ze słownika?");
// The placeholders are filled in order with name, number of uses and code; a changed text must
// keep that order and the types.
const TNapis rsUsunacUzyte("kropanstwaform.rsusunacuzyte",
    "„%s\" wskazują %d wpisy w przynależności miejsc i w adresach. Po usunięciu pokażą sam kod %s. Usunąć mimo to?");

const TNapis rsNowePanstwo("kropanstwaform.rsnowepanstwo", "Nowe państwo");
const TNapis rsPanstwo("kropanstwaform.rspanstwo", "Państwo");
const TNapis rsNazwa("kropanstwaform.rsnazwa", "Nazwa:");
const TNapis rsLataIstnienia("kropanstwaform.rslataistnienia", "Lata istnienia:");
const TNapis rsNotatka("kropanstwaform.rsnotatka", "Notatka:");
const TNapis rsLataPodp("kropanstwaform.rslatapodp", "np. 1918-1939,1945-1992; puste - bez ograniczeń");
const TNapis rsZapisz("kropanstwaform.rszapisz", "&Zapisz");
const TNapis rsAnuluj("kropanstwaform.rsanuluj", "&Anuluj");
const TNapis rsPodajNazwe("kropanstwaform.rspodajnazwe", "Podaj nazwę państwa.");
const TNapis rsZleLata("kropanstwaform.rszlelata",
    "Nie rozumiem zapisu lat. Wpisz okresy po przecinku, np. 1918-1939,1945-1992, a dla państwa istniejącego dziś: "
    "1991-.");
const TNapis rsJuzJest("kropanstwaform.rsjuzjest", "Państwo o nazwie „%s\" jest już w słowniku.");

// The pause in typing after which the search reads the list again.
constexpr int kPauzaSzukania = 300;

} // namespace

// Own is tested first, so an own state whose last period has ended is still shown as own, not as
// former.
QString RodzajPanstwa(const TPanstwo& p)
{
    if (p.Wlasne)
        return rsWlasne;
    return p.Dawne ? rsDawneRodzaj.Tekst() : rsDzisiejsze.Tekst();
}

// ---------------------------------------------------------------- the editor

TFormPanstwo::TFormPanstwo(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setWindowTitle(rsNowePanstwo);
    EdtNazwa = new QLineEdit(this);
    EdtLata = new QLineEdit(this);
    EdtLata->setPlaceholderText(rsLataPodp);
    EdtNotatka = new QLineEdit(this);
    BtnZapisz = Przycisk(rsZapisz, this);
    // Enter in a field saves.
    BtnZapisz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, this);

    auto* siatka = new QGridLayout;
    siatka->setColumnMinimumWidth(1, 380);
    siatka->addWidget(new QLabel(rsNazwa, this), 0, 0);
    siatka->addWidget(EdtNazwa, 0, 1);
    siatka->addWidget(new QLabel(rsLataIstnienia, this), 1, 0);
    siatka->addWidget(EdtLata, 1, 1);
    siatka->addWidget(new QLabel(rsNotatka, this), 2, 0);
    siatka->addWidget(EdtNotatka, 2, 1);
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addLayout(siatka);
    uklad->addSpacing(8);
    uklad->addLayout(dol);
    // The dialog keeps the size its layout asks for and cannot be resized by the user; the minimum
    // column width above is what makes the fields wide.
    uklad->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnZapisz, &QPushButton::clicked, this, &TFormPanstwo::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Kod decides what saving does: empty inserts, otherwise the row with that code is updated. It is
// cleared first and set only when the code is found. The search covers built-in states as well, so
// the caller has to keep those out, as TFormPanstwa does through Wbudowane.
void TFormPanstwo::Wypelnij(const QString& kod)
{
    Kod.clear();
    setWindowTitle(rsNowePanstwo);
    if (kod.isEmpty())
        return;
    for (const TPanstwo& p : ListaPanstw(&Db)) {
        if (p.Kod != kod)
            continue;
        Kod = kod;
        setWindowTitle(rsPanstwo.Tekst() + QStringLiteral(" - ") + p.Nazwa);
        EdtNazwa->setText(p.Nazwa);
        // The field shows the periods as parsed, not the stored text; a stored text that cannot be
        // parsed appears as an empty field.
        EdtLata->setText(FormatujOkresy(p.Okresy));
        EdtNotatka->setText(p.Notatka);
        return;
    }
}

// Checks run from name to years to duplicates, and the first failure warns, puts the focus on the
// field and leaves the dialog open. Nothing is written until they have passed.
void TFormPanstwo::BtnZapiszClick()
{
    Bezpiecznie(
        this,
        [&] {
            const QString nazwa = Przytnij(EdtNazwa->text());
            if (nazwa.isEmpty()) {
                Ostrzezenie(this, rsPanstwo, rsPodajNazwe);
                EdtNazwa->setFocus();
                return;
            }
            TOkresy okresy;
            if (!ParsujOkresy(EdtLata->text(), okresy)) {
                Ostrzezenie(this, rsPanstwo, rsZleLata);
                EdtLata->setFocus();
                return;
            }
            // KodPanstwaZNazwy also matches codes and names in other languages, so a name equal to
            // one of those is refused too. Editing "U-3" without renaming it finds "U-3" itself,
            // which equals Kod and passes; for a new state Kod is empty, so a match of any kind
            // stops the save.
            const QString inny = KodPanstwaZNazwy(&Db, nazwa);
            if (!inny.isEmpty() && inny != Kod) {
                Ostrzezenie(this, rsPanstwo, Formatuj(rsJuzJest, {nazwa}));
                EdtNazwa->setFocus();
                return;
            }
            QString kod;
            // The inner guard reports a failed write as a warning, and its result tells whether to
            // go on. On failure the dialog stays open with the typed text, and Kod is unchanged
            // because the new code went to a local variable; a second try for a new state is
            // therefore still an insert.
            if (!Bezpiecznie(
                    this,
                    [&] {
                        // The years are written in the form of FormatujOkresy, so " 1918 - 1939 ,
                        // 1991- " is stored as "1918-1939,1991-".
                        WBloku(Db,
                            [&] { kod = ZapiszPanstwo(Db, Kod, nazwa, FormatujOkresy(okresy), EdtNotatka->text()); });
                    },
                    rsPanstwo, QMessageBox::Warning))
                return;
            Kod = kod;
            accept();
        },
        rsPanstwo);
}

// Modal: returns after the dialog closes, with false for a cancelled one, so callers know that
// nothing needs reading again.
bool EdytujPanstwo(TKroDb& db, const QString& kod, QWidget* wlasciciel)
{
    TFormPanstwo okno(db, wlasciciel);
    okno.Wypelnij(kod);
    return okno.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------- the list

TFormPanstwa::TFormPanstwa(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setWindowTitle(rsArchiwumPanstwa);
    EdtSzukaj = new QLineEdit(this);
    EdtSzukaj->setClearButtonEnabled(true);
    CbDawne = new QCheckBox(rsDawne, this);
    CbDawne->setChecked(true);
    LvPanstwa = new QTreeWidget(this);
    LvPanstwa->setRootIsDecorated(false);
    LvPanstwa->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvPanstwa->setSelectionMode(QAbstractItemView::SingleSelection);
    LvPanstwa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvPanstwa->setUniformRowHeights(true);
    LvPanstwa->setHeaderLabels({rsKolNazwa, rsKolKod, rsKolLata, rsKolRodzaj, rsKolUzyc});
    // One width for each of the five headers above; a new column needs a header, a width, a new
    // loop bound and a text in Wczytaj.
    const int szer[] = {300, 70, 220, 100, 60};
    for (int i = 0; i < 5; ++i)
        LvPanstwa->setColumnWidth(i, szer[i]);
    LvPanstwa->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    LblStan = new QLabel(this);
    BtnDodaj = Przycisk(rsDodaj, this);
    BtnEdytuj = Przycisk(rsEdytuj, this);
    BtnUsun = Przycisk(rsUsun, this);
    BtnZamknij = Przycisk(rsZamknij, this);
    TmrSzukaj = new QTimer(this);
    TmrSzukaj->setSingleShot(true);
    TmrSzukaj->setInterval(kPauzaSzukania);

    auto* gora = new QHBoxLayout;
    auto* lblSzukaj = new QLabel(rsSzukaj, this);
    lblSzukaj->setBuddy(EdtSzukaj);
    gora->addWidget(lblSzukaj);
    gora->addWidget(EdtSzukaj, 1);
    gora->addSpacing(12);
    gora->addWidget(CbDawne);
    auto* dol = new QHBoxLayout;
    dol->addWidget(LblStan, 1);
    dol->addWidget(BtnDodaj);
    dol->addWidget(BtnEdytuj);
    dol->addWidget(BtnUsun);
    dol->addSpacing(12);
    dol->addWidget(BtnZamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addLayout(gora);
    uklad->addWidget(LvPanstwa, 1);
    uklad->addLayout(dol);
    resize(820, 520);
    setMinimumSize(600, 320);

    // Starting a running timer restarts it, so the list is read 300 ms after the last keystroke
    // and not at each letter. qOverload<> picks the start() without an argument.
    connect(EdtSzukaj, &QLineEdit::textChanged, TmrSzukaj, qOverload<>(&QTimer::start));
    connect(TmrSzukaj, &QTimer::timeout, this, [this] {
        Bezpiecznie(
            this, [this] { Wczytaj(); }, windowTitle());
    });
    // clicked comes from the user and not from setChecked, so setting the box in code does not
    // read the list.
    connect(CbDawne, &QCheckBox::clicked, this, [this] {
        Bezpiecznie(
            this, [this] { Wczytaj(); }, windowTitle());
    });
    connect(BtnDodaj, &QPushButton::clicked, this, &TFormPanstwa::BtnDodajClick);
    connect(BtnEdytuj, &QPushButton::clicked, this, &TFormPanstwa::BtnEdytujClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormPanstwa::BtnUsunClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // A double click takes the same path as the button, including the refusal for built-in states;
    // the slot takes no arguments, so Qt drops the item and column.
    connect(LvPanstwa, &QTreeWidget::itemDoubleClicked, this, &TFormPanstwa::BtnEdytujClick);
}

// Rebuilds the rows from scratch, so the selection is lost and pointers got from Wybrane before
// the call no longer hold.
void TFormPanstwa::Wczytaj()
{
    // A reading that is due runs now, not once more after this one.
    TmrSzukaj->stop();
    Panstwa = ListaPanstw(&Db);
    const QString szukane = Przytnij(EdtSzukaj->text()).toLower();
    // Painting is held back while the rows are replaced.
    LvPanstwa->setUpdatesEnabled(false);
    LvPanstwa->clear();
    for (int i = 0; i < Panstwa.size(); ++i) {
        const TPanstwo& p = Panstwa.at(i);
        // The check box hides built-in former states only; the family's own stay visible whatever
        // their years.
        if (p.Dawne && !p.Wlasne && !CbDawne->isChecked())
            continue;
        // The name matches on a part, the code only as a whole: "pl" finds the code "PL", but "p"
        // finds it only if the name contains a "p".
        if (!szukane.isEmpty() && !p.Nazwa.toLower().contains(szukane) && MaleAscii(p.Kod) != szukane)
            continue;
        auto* e = new QTreeWidgetItem(LvPanstwa);
        // The index into Panstwa, not the row number: hidden states are skipped, so the two drift
        // apart after the first one.
        e->setData(0, Qt::UserRole, i);
        e->setText(0, p.Nazwa);
        e->setText(1, p.Kod);
        e->setText(2, OpisOkresow(p));
        e->setText(3, RodzajPanstwa(p));
        // Runs two counting queries for each row shown, which is why it comes after the filters.
        e->setText(4, QString::number(UzyciaPanstwa(Db, p.Kod)));
        e->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    }
    LvPanstwa->setUpdatesEnabled(true);
    LblStan->setText(FormatLiczby(LvPanstwa->topLevelItemCount(), rsNaLiscie));
}

// The result points into Panstwa and holds until the next Wczytaj.
const TPanstwo* TFormPanstwa::Wybrane() const
{
    const QTreeWidgetItem* e = LvPanstwa->currentItem();
    // In Qt an item can be current without being selected, and a button should not act on a row
    // the user does not see marked.
    if (!e || !e->isSelected())
        return nullptr;
    const int i = e->data(0, Qt::UserRole).toInt();
    return i >= 0 && i < Panstwa.size() ? &Panstwa.at(i) : nullptr;
}

// Shared by editing and deleting: true means the user has been told and the handler must stop.
bool TFormPanstwa::Wbudowane(const TPanstwo& p)
{
    if (p.Wlasne)
        return false;
    Informacja(this, windowTitle(), Formatuj(rsBazowe, {p.Nazwa}));
    return true;
}

void TFormPanstwa::BtnDodajClick()
{
    Bezpiecznie(
        this,
        [&] {
            // The empty code asks for a new state.
            if (EdytujPanstwo(Db, QString(), this))
                Wczytaj();
        },
        windowTitle());
}

void TFormPanstwa::BtnEdytujClick()
{
    Bezpiecznie(
        this,
        [&] {
            const TPanstwo* p = Wybrane();
            if (!p) {
                Informacja(this, windowTitle(), rsWskazPanstwo);
                return;
            }
            if (Wbudowane(*p))
                return;
            // The code is read while the editor is being filled, before its event loop starts, and
            // p is not used afterwards; a reading of the list in between does no harm.
            if (EdytujPanstwo(Db, p->Kod, this))
                Wczytaj();
        },
        windowTitle());
}

void TFormPanstwa::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const TPanstwo* wybrane = Wybrane();
            if (!wybrane) {
                Informacja(this, windowTitle(), rsWskazPanstwo);
                return;
            }
            if (Wbudowane(*wybrane))
                return;
            // A copy, because the question below runs an event loop in which a pending search
            // timer can call Wczytaj and replace Panstwa, leaving the pointer dangling.
            const TPanstwo p = *wybrane;
            const qint32 uzyc = UzyciaPanstwa(Db, p.Kod);
            // With no uses a plain question is enough; with 3, say, it gives the number and the
            // code that those entries will show afterwards.
            const QString pytanie
                = uzyc == 0 ? Formatuj(rsUsunac, {p.Nazwa}) : Formatuj(rsUsunacUzyte, {p.Nazwa, uzyc, p.Kod});
            if (Pytanie(this, windowTitle(), pytanie, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
            WBloku(Db, [&] { UsunPanstwo(Db, p.Kod); });
            Wczytaj();
        },
        windowTitle());
}

void PokazPanstwa(TKroDb& db, QWidget* wlasciciel)
{
    TFormPanstwa okno(db, wlasciciel);
    okno.Wczytaj();
    okno.exec();
}
