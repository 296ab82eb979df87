/*
 * Shows a modal dialog with the cemeteries in the database, narrowed by a search text, and lets
 * the user add, edit and delete them. Wypelnij reads the matching records into Cmentarze and
 * builds one row per record, each row carrying its index in that list. The edit and delete
 * handlers turn the selected row back into a record through Wybrany, and a successful change runs
 * Wypelnij again. The constructor reads nothing, so Wypelnij has to run before the dialog is
 * shown.
 */
#include "places/KroCmentarzeForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "places/KroMiejscaForm.h"
#include "places/KroParafie.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsArchiwumCmentarze("krocmentarzeform.rsarchiwumcmentarze", "Archiwum - cmentarze");
const TNapis rsSzukaj("krocmentarzeform.rsszukaj", "Szukaj:");
const TNapis rsDodaj("krocmentarzeform.rsdodaj", "&Dodaj...");
const TNapis rsEdytuj("krocmentarzeform.rsedytuj", "&Edytuj...");
const TNapis rsUsun("krocmentarzeform.rsusun", "&Usuń");
const TNapis rsZamknij("krocmentarzeform.rszamknij", "&Zamknij");
const TNapis rsKolNazwa("krocmentarzeform.rskolnazwa", "Nazwa");
const TNapis rsKolMiejscowosc("krocmentarzeform.rskolmiejscowosc", "Miejscowość");
const TNapis rsKolWyznanie("krocmentarzeform.rskolwyznanie", "Wyznanie");
const TNapis rsKolWsp("krocmentarzeform.rskolwsp", "Współrzędne");
const TNapis rsKolPochowkow("krocmentarzeform.rskolpochowkow", "Pochówków");
// Polish plural forms parted by "|", as in 1 cmentarz, 2 cmentarze, 5 cmentarzy.
const TNapis rsNaLiscie(
    "krocmentarzeform.rsnaliscie", "Na liście: %d cmentarz.|Na liście: %d cmentarze.|Na liście: %d cmentarzy.");
const TNapis rsWskazCmentarz("krocmentarzeform.rswskazcmentarz", "Wskaż cmentarz na liście.");
const TNapis rsUsunacCmentarz("krocmentarzeform.rsusunaccmentarz", "Usunąć „%s\" ze spisu?");

} // namespace

// The widgets get the dialog as parent, so Qt deletes them with it.
TFormCmentarze::TFormCmentarze(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setObjectName(QStringLiteral("FormCmentarze"));
    setWindowTitle(rsArchiwumCmentarze);
    EdtSzukaj = new QLineEdit(this);
    EdtSzukaj->setClearButtonEnabled(true);
    LvCmentarze = new QTreeWidget(this);
    LvCmentarze->setRootIsDecorated(false);
    LvCmentarze->setUniformRowHeights(true);
    LvCmentarze->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvCmentarze->setSelectionMode(QAbstractItemView::SingleSelection);
    LvCmentarze->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvCmentarze->setHeaderLabels({rsKolNazwa, rsKolMiejscowosc, rsKolWyznanie, rsKolWsp, rsKolPochowkow});
    // Widths in the order of the header labels; the loop bound and the right-aligned column 4
    // depend on the same five columns. They add up to 830, which fits the starting width of 900
    // less the margins.
    const int szer[] = {240, 170, 170, 170, 80};
    for (int i = 0; i < 5; ++i)
        LvCmentarze->setColumnWidth(i, szer[i]);
    LvCmentarze->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    LblStan = new QLabel(this);
    BtnDodaj = Przycisk(rsDodaj, this);
    BtnEdytuj = Przycisk(rsEdytuj, this);
    BtnUsun = Przycisk(rsUsun, this);
    BtnZamknij = Przycisk(rsZamknij, this);

    auto* gora = new QHBoxLayout;
    auto* lbl = new QLabel(rsSzukaj, this);
    lbl->setBuddy(EdtSzukaj);
    gora->addWidget(lbl);
    gora->addWidget(EdtSzukaj, 1);
    auto* dol = new QHBoxLayout;
    dol->addWidget(LblStan, 1);
    dol->addWidget(BtnDodaj);
    dol->addWidget(BtnEdytuj);
    dol->addWidget(BtnUsun);
    dol->addSpacing(20);
    dol->addWidget(BtnZamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addLayout(gora);
    uklad->addWidget(LvCmentarze, 1);
    uklad->addLayout(dol);
    resize(900, 480);
    setMinimumSize(620, 300);

    // Runs on each change of the text, the clear button included, so typing one letter already
    // rereads the list.
    connect(EdtSzukaj, &QLineEdit::textChanged, this, [this] {
        Bezpiecznie(
            this, [this] { Wypelnij(); }, windowTitle());
    });
    connect(BtnDodaj, &QPushButton::clicked, this, &TFormCmentarze::BtnDodajClick);
    connect(BtnEdytuj, &QPushButton::clicked, this, &TFormCmentarze::BtnEdytujClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormCmentarze::BtnUsunClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // The signal's item and column are dropped; the handler asks Wybrany, as the double click has
    // already selected the row.
    connect(LvCmentarze, &QTreeWidget::itemDoubleClicked, this, &TFormCmentarze::BtnEdytujClick);
}

// Cmentarze is replaced only once the read has returned, so a read that throws leaves the old
// records and rows still matching. Clearing the rows also drops the selection.
void TFormCmentarze::Wypelnij()
{
    Cmentarze = ListaCmentarzy(Db, EdtSzukaj->text());
    LvCmentarze->setUpdatesEnabled(false);
    LvCmentarze->clear();
    for (int i = 0; i < Cmentarze.size(); ++i) {
        const TMiejsceSlownika& m = Cmentarze[i];
        // Passing the tree to the constructor appends the row and gives the tree ownership;
        // clear() deletes it later.
        auto* e = new QTreeWidgetItem(LvCmentarze,
            {m.Nazwa, m.Nadrzedne, m.Wyznanie.isEmpty() ? QString() : EtykietaWyznania(m.Wyznanie),
                m.MaWspolrzedne ? TekstWspolrzednych(m.Lat, m.Lon) : QStringLiteral("-"),
                QString::number(m.Pochowkow)});
        e->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        // The index holds only until the next Wypelnij replaces Cmentarze.
        e->setData(0, Qt::UserRole, i);
    }
    LvCmentarze->setUpdatesEnabled(true);
    LblStan->setText(FormatLiczby(Cmentarze.size(), rsNaLiscie));
}

// Returns an index into Cmentarze, or -1 when no row is selected.
int TFormCmentarze::Wybrany() const
{
    const QTreeWidgetItem* e = LvCmentarze->currentItem();
    // Qt can make a row current without selecting it, for example when the list gains focus; such
    // a row must not count as chosen.
    if (!e || !e->isSelected())
        return -1;
    const int i = e->data(0, Qt::UserRole).toInt();
    return i >= 0 && i < Cmentarze.size() ? i : -1;
}

void TFormCmentarze::BtnDodajClick()
{
    Bezpiecznie(
        this,
        [&] {
            // Id 0 asks for a new place, here of the kind "cemetery"; the list is reread only for
            // a result above 0.
            if (EdytujMiejsceSlownika(Db, 0, QString(), QStringLiteral("cemetery"), this) > 0)
                Wypelnij();
        },
        windowTitle());
}

void TFormCmentarze::BtnEdytujClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = Wybrany();
            if (i < 0) {
                Informacja(this, windowTitle(), rsWskazCmentarz);
                return;
            }
            if (EdytujMiejsceSlownika(Db, Cmentarze[i].Id, QString(), QString(), this) > 0)
                Wypelnij();
        },
        windowTitle());
}

void TFormCmentarze::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = Wybrany();
            if (i < 0) {
                Informacja(this, windowTitle(), rsWskazCmentarz);
                return;
            }
            // A copy, so the name asked about and the id deleted stay the same record whatever
            // happens to Cmentarze meanwhile.
            const TMiejsceSlownika m = Cmentarze[i];
            if (!PytanieTakNie(this, windowTitle(), Formatuj(rsUsunacCmentarz, {m.Nazwa})))
                return;
            // One block, so that the journal undoes the delete whole.
            if (!Bezpiecznie(
                    this, [&] { WBloku(Db, [&] { UsunMiejsce(Db, m.Id); }); }, windowTitle(), QMessageBox::Warning))
                return;
            // Reached only after the inner Bezpiecznie has returned true; a failed delete leaves
            // the rows and the selection as they were.
            Wypelnij();
        },
        windowTitle());
}

// Blocks until the dialog is closed. The first fill runs outside Bezpiecznie, so an exception from
// it goes to the caller and the dialog does not open.
void PokazCmentarze(TKroDb& db, QWidget* wlasciciel)
{
    TFormCmentarze okno(db, wlasciciel);
    okno.Wypelnij();
    okno.exec();
}
