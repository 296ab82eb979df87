/*
 * Shows the research plans in a filterable list and carries out the actions on them. Wypelnij is
 * the centre: it reads the plans from the database, keeps those accepted by PlanPasuje in FPlany
 * and rebuilds the rows from that list. Each row carries its plan's id, through which WybranyId
 * and Zaznacz connect the selection with the data. Handlers that change plans write to the
 * database first, then call Wypelnij, and where the plan still exists select it again with
 * Zaznacz. FormShow has to run once before the window is shown, as it sets up the columns and the
 * scope box.
 */
#include "analysis/KroPlansForm.h"

#include "analysis/KroPlanForm.h"
#include "analysis/KroReportForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "sources/KroPlacesForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsPlanyPoszuk("kroplansform.rsplanyposzuk", "Plany poszukiwań");
const TNapis rsPlanyIle("kroplansform.rsplanyile", "Plany poszukiwań (%d)");
const TNapis rsKolCzego("kroplansform.rskolczego", "Czego szukamy");
const TNapis rsKolGdzie("kroplansform.rskolgdzie", "Gdzie");
const TNapis rsKolKogo("kroplansform.rskolkogo", "Kogo dotyczy");
const TNapis rsKolWaznosc("kroplansform.rskolwaznosc", "Ważność");
const TNapis rsKolStan("kroplansform.rskolstan", "Stan");
const TNapis rsPlanOgolny("kroplansform.rsplanogolny", "(plan ogólny)");
const TNapis rsZalatwione("kroplansform.rszalatwione", "załatwione");
const TNapis rsDoZrobienia("kroplansform.rsdozrobienia", "do zrobienia");
const TNapis rsZakWszystkie("kroplansform.rszakwszystkie", "wszystkie");
const TNapis rsZakDoZrobienia("kroplansform.rszakdozrobienia", "tylko do zrobienia");
const TNapis rsZakZalatwione("kroplansform.rszakzalatwione", "tylko załatwione");
const TNapis rsZakOgolne("kroplansform.rszakogolne", "tylko ogólne");
const TNapis rsZakPrzyOsobach("kroplansform.rszakprzyosobach", "tylko przy osobach");
const TNapis rsUsunacPlan("kroplansform.rsusunacplan", "Usunąć plan „%s\"?");
const TNapis rsPokaz("kroplansform.rspokaz", "Pokaż:");
const TNapis rsSzukaj("kroplansform.rsszukaj", "Szukaj:");
const TNapis rsDodaj("kroplansform.rsdodaj", "Dodaj...");
const TNapis rsEdytuj("kroplansform.rsedytuj", "Edytuj...");
const TNapis rsUsun("kroplansform.rsusun", "Usuń");
const TNapis rsOdhacz("kroplansform.rsodhacz", "Załatwione");
const TNapis rsMiejsca("kroplansform.rsmiejsca", "Miejsca...");
const TNapis rsRaport("kroplansform.rsraport", "Raport...");
const TNapis rsZamknij("kroplansform.rszamknij", "Zamknij");

// Only A-Z lowered: other letters must match in case.
QString MaleAscii(QString s)
{
    // Works on its own copy of the text, so the caller's string stays as it was. Adding 32 turns
    // 'A' (65) into 'a' (97); "ŻYTO" becomes "Żyto", because Ż lies outside A-Z.
    for (QChar& z : s)
        if (z >= u'A' && z <= u'Z')
            z = QChar(z.unicode() + 32);
    return s;
}

} // namespace

// The scope is tested first and can only reject; a plan that passes it must then also match the
// search text. The case numbers are the row numbers of the scope box filled in FormShow, so the
// two must keep the same order.
bool PlanPasuje(const TPlanInfo& p, int zakres, const QString& szukaj)
{
    switch (zakres) {
    case 1:
        if (p.Zrobione)
            return false;
        break;
    case 2:
        if (!p.Zrobione)
            return false;
        break;
    case 3:
        if (p.CelTyp != u"general")
            return false;
        break;
    case 4:
        if (p.CelTyp != u"person")
            return false;
        break;
    // Scope 0, like any number without a case, lets every plan through to the text test.
    default:
        break;
    }
    if (szukaj.isEmpty())
        return true;
    // One matching field is enough. The fields are title, body, place and person; what was found
    // (Wynik) is not searched. Each field is lowered the same way as the search text, otherwise a
    // capital A-Z in the data could never match.
    for (const QString* pole : {&p.Tytul, &p.Tresc, &p.Miejsce, &p.Osoba})
        if (MaleAscii(*pole).contains(szukaj))
            return true;
    return false;
}

// Creates and connects the controls but loads nothing; the columns, scope entries and rows come
// with FormShow.
TFormPlany::TFormPlany(TKroDb& db, const QString& katalogEksportu, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , KatalogEksportu(katalogEksportu)
{
    setObjectName(QStringLiteral("FormPlany"));
    setWindowTitle(rsPlanyPoszuk);
    PanelGora = new QWidget(this);
    PanelGora->setObjectName(QStringLiteral("PanelGora"));
    LblZakres = new QLabel(rsPokaz, PanelGora);
    CbZakres = new QComboBox(PanelGora);
    CbZakres->setObjectName(QStringLiteral("CbZakres"));
    LblZakres->setBuddy(CbZakres);
    LblSzukaj = new QLabel(rsSzukaj, PanelGora);
    EdtSzukaj = new QLineEdit(PanelGora);
    EdtSzukaj->setObjectName(QStringLiteral("EdtSzukaj"));
    LblSzukaj->setBuddy(EdtSzukaj);
    auto* gora = new QHBoxLayout(PanelGora);
    gora->setContentsMargins(8, 8, 8, 4);
    gora->addWidget(LblZakres);
    gora->addWidget(CbZakres);
    gora->addSpacing(16);
    gora->addWidget(LblSzukaj);
    gora->addWidget(EdtSzukaj, 1);

    LvPlany = new QTreeWidget(this);
    LvPlany->setObjectName(QStringLiteral("LvPlany"));
    LvPlany->setRootIsDecorated(false);
    // Cells cannot be edited in place, which leaves the double click free to open the plan's
    // dialog.
    LvPlany->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvPlany->setSelectionBehavior(QAbstractItemView::SelectRows);
    // At most one row can be selected, which is why WybranyId may simply take the first selected
    // item.
    LvPlany->setSelectionMode(QAbstractItemView::SingleSelection);

    PanelDol = new QWidget(this);
    PanelDol->setObjectName(QStringLiteral("PanelDol"));
    BtnDodaj = Przycisk(rsDodaj, PanelDol, 90, 28, QStringLiteral("BtnDodaj"));
    BtnEdytuj = Przycisk(rsEdytuj, PanelDol, 90, 28, QStringLiteral("BtnEdytuj"));
    BtnUsun = Przycisk(rsUsun, PanelDol, 90, 28, QStringLiteral("BtnUsun"));
    BtnOdhacz = Przycisk(rsOdhacz, PanelDol, 100, 28, QStringLiteral("BtnOdhacz"));
    BtnMiejsca = Przycisk(rsMiejsca, PanelDol, 90, 28, QStringLiteral("BtnMiejsca"));
    BtnRaport = Przycisk(rsRaport, PanelDol, 90, 28, QStringLiteral("BtnRaport"));
    BtnZamknij = Przycisk(rsZamknij, PanelDol, 90, 28, QStringLiteral("BtnZamknij"));
    auto* dol = new QHBoxLayout(PanelDol);
    dol->setContentsMargins(8, 4, 8, 8);
    for (QPushButton* b : {BtnDodaj, BtnEdytuj, BtnUsun, BtnOdhacz})
        dol->addWidget(b);
    dol->addSpacing(16);
    dol->addWidget(BtnMiejsca);
    dol->addWidget(BtnRaport);
    dol->addStretch();
    dol->addWidget(BtnZamknij);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addWidget(PanelGora);
    uklad->addWidget(LvPlany, 1);
    uklad->addWidget(PanelDol);
    resize(900, 560);

    // Connected while the scope box is still empty, so filling it later would already trigger a
    // reload; FormShow blocks the signal for that reason.
    connect(CbZakres, &QComboBox::currentIndexChanged, this, &TFormPlany::CbZakresChange);
    connect(EdtSzukaj, &QLineEdit::textChanged, this, &TFormPlany::EdtSzukajChange);
    // A double click takes the same path as the edit button; the signal's item and column are
    // dropped and the plan comes from the selection.
    connect(LvPlany, &QTreeWidget::itemDoubleClicked, this, &TFormPlany::BtnEdytujClick);
    connect(BtnDodaj, &QPushButton::clicked, this, &TFormPlany::BtnDodajClick);
    connect(BtnEdytuj, &QPushButton::clicked, this, &TFormPlany::BtnEdytujClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormPlany::BtnUsunClick);
    connect(BtnOdhacz, &QPushButton::clicked, this, &TFormPlany::BtnOdhaczClick);
    connect(BtnMiejsca, &QPushButton::clicked, this, &TFormPlany::BtnMiejscaClick);
    connect(BtnRaport, &QPushButton::clicked, this, &TFormPlany::BtnRaportClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPlany::FormShow()
{
    // A new tree widget has one column, so this block runs on the first call only; a later call
    // keeps widths the user has changed.
    if (LvPlany->columnCount() < 5) {
        LvPlany->setColumnCount(5);
        LvPlany->setHeaderLabels({rsKolCzego, rsKolGdzie, rsKolKogo, rsKolWaznosc, rsKolStan});
        const int szerokosci[] = {320, 220, 180, 80, 90};
        for (int i = 0; i < 5; ++i)
            LvPlany->setColumnWidth(i, szerokosci[i]);
    }
    if (CbZakres->count() == 0) {
        // Adding entries to an empty box selects row 0, and the next line moves to row 1.
        // Unblocked, each step would run Wypelnij and read the database, although one call follows
        // below anyway.
        const QSignalBlocker cisza(CbZakres);
        CbZakres->addItems({rsZakWszystkie, rsZakDoZrobienia, rsZakZalatwione, rsZakOgolne, rsZakPrzyOsobach});
        // The window opens with the open plans only (row 1). As this happens just once, a later
        // call of FormShow keeps the user's scope.
        CbZakres->setCurrentIndex(1);
    }
    Wypelnij();
}

void TFormPlany::Wypelnij()
{
    // Done plans are always loaded too, because the scope is applied here in memory. The query
    // runs again on every change of scope and on every edit of the search text.
    const TPlanyLista wszystkie = WszystkiePlany(Db, true);
    const QString szukaj = MaleAscii(EdtSzukaj->text().trimmed());
    // An index of -1, a box without a choice, counts as scope 0, that is all plans.
    const int zakres = qMax(0, CbZakres->currentIndex());
    FPlany.clear();
    for (const TPlanInfo& p : wszystkie)
        if (PlanPasuje(p, zakres, szukaj))
            FPlany << p;
    // Repainting is off while the rows are replaced, so the list does not flicker through an empty
    // state; it must be switched on again below.
    LvPlany->setUpdatesEnabled(false);
    LvPlany->clear();
    QList<QTreeWidgetItem*> wiersze;
    for (const TPlanInfo& p : FPlany) {
        // A missing place shows as "-" and priority 0 as an empty cell. The cells follow the order
        // of the header labels set in FormShow.
        auto* w = new QTreeWidgetItem(QStringList{p.Tytul, p.Miejsce.isEmpty() ? QStringLiteral("-") : p.Miejsce,
            p.CelTyp != u"general" ? p.Osoba : QString(rsPlanOgolny),
            p.Priorytet >= 1 ? KroPlans::EtykietaWaznosci(p.Priorytet) : QString(),
            p.Zrobione ? QString(rsZalatwione) : QString(rsDoZrobienia)});
        // The id is stored in column 0 under UserRole; WybranyId and Zaznacz read exactly this
        // slot, so the three have to change together.
        w->setData(0, Qt::UserRole, p.Id);
        wiersze << w;
    }
    LvPlany->addTopLevelItems(wiersze);
    // No row is left selected after a refill, so edit, delete and tick-off do nothing until a row
    // is chosen or the handler calls Zaznacz.
    LvPlany->setCurrentItem(nullptr);
    LvPlany->clearSelection();
    LvPlany->setUpdatesEnabled(true);
    // The count in the title is that of the rows on show after filtering, not of all stored plans.
    setWindowTitle(Formatuj(rsPlanyIle, {qint64(FPlany.size())}));
}

// Does nothing when the id is not among the rows, which happens when the plan no longer fits the
// scope or the search text. The list then stays without a selection.
void TFormPlany::Zaznacz(qint64 id)
{
    for (int i = 0; i < LvPlany->topLevelItemCount(); ++i) {
        QTreeWidgetItem* w = LvPlany->topLevelItem(i);
        if (w->data(0, Qt::UserRole).toLongLong() == id) {
            LvPlany->setCurrentItem(w);
            LvPlany->scrollToItem(w);
            return;
        }
    }
}

// Returns 0 when nothing is selected; the handlers take that as "nothing to do".
qint64 TFormPlany::WybranyId() const
{
    const QList<QTreeWidgetItem*> wybrane = LvPlany->selectedItems();
    return wybrane.isEmpty() ? 0 : wybrane.first()->data(0, Qt::UserRole).toLongLong();
}

void TFormPlany::CbZakresChange()
{
    Bezpiecznie(this, [&] { Wypelnij(); }, rsPlanyPoszuk);
}

void TFormPlany::EdtSzukajChange()
{
    Bezpiecznie(this, [&] { Wypelnij(); }, rsPlanyPoszuk);
}

void TFormPlany::BtnDodajClick()
{
    Bezpiecznie(
        this,
        [&] {
            // Person id 0 asks for a general plan. With the scope set to plans of persons the new
            // plan is saved but not listed, and Zaznacz then finds no row.
            const qint64 id = NowyPlan(Db, 0, this);
            if (id <= 0)
                return;
            Wypelnij();
            Zaznacz(id);
        },
        rsPlanyPoszuk);
}

void TFormPlany::BtnEdytujClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 wybrany = WybranyId();
            if (wybrany <= 0)
                return;
            // Returns 0 after a cancel and also when the plan is gone; in both cases the list is
            // left as it is, selection included.
            const qint64 id = EdytujPlan(Db, wybrany, this);
            if (id < 1)
                return;
            Wypelnij();
            Zaznacz(id);
        },
        rsPlanyPoszuk);
}

void TFormPlany::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybranyId();
            if (id <= 0)
                return;
            // The title for the question comes from the selected row, which is sure to exist here
            // because WybranyId has just returned an id from it.
            const QString tytul = LvPlany->selectedItems().first()->text(0);
            // Any answer but Yes, closing the question included, keeps the plan.
            if (Pytanie(this, rsPlanyPoszuk, Formatuj(rsUsunacPlan, {tytul})) != QMessageBox::Yes)
                return;
            UsunPlan(Db, id);
            Wypelnij();
        },
        rsPlanyPoszuk);
}

void TFormPlany::BtnOdhaczClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybranyId();
            const TPlanInfo* plan = nullptr;
            // The current state is looked up in FPlany, the list behind the rows. The pointer
            // leads into that list and is valid only until Wypelnij clears it, so it must not be
            // used after the refill.
            for (const TPlanInfo& p : FPlany)
                if (id > 0 && p.Id == id)
                    plan = &p;
            if (!plan)
                return;
            // Works as a switch: an open plan becomes done and a done one open again. With the
            // scope "only open", a plan just ticked off drops out of the list and nothing is
            // selected afterwards.
            UstawPlanZrobiony(Db, id, !plan->Zrobione);
            Wypelnij();
            Zaznacz(id);
        },
        rsPlanyPoszuk);
}

void TFormPlany::BtnMiejscaClick()
{
    Bezpiecznie(
        this,
        [&] {
            PokazMiejscaPoszukiwan(Db, this);
            // The rows show place names, which may have been changed in the places window, so the
            // list is read anew.
            Wypelnij();
        },
        rsPlanyPoszuk);
}

void TFormPlany::BtnRaportClick()
{
    // No refill follows, since building the report changes no plans.
    Bezpiecznie(this, [&] { PokazRaportPlanow(Db, KatalogEksportu, this); }, rsPlanyPoszuk);
}

void PokazPlany(TKroDb& db, const QString& katalogEksportu, QWidget* wlasciciel)
{
    TFormPlany okno(db, katalogEksportu, wlasciciel);
    // Called outside Bezpiecznie, unlike the handlers: an exception from this first load passes to
    // the caller before the window appears. The result of exec is not needed, as each change has
    // already been saved.
    okno.FormShow();
    okno.exec();
}
