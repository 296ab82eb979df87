/*
 * Builds and runs the modal dialog that creates or edits one research plan. NowyPlan and
 * EdytujPlan are the entry points: each prepares a TPlanInfo, passes it to Wypelnij, runs the
 * dialog and returns the saved id or 0. Wypelnij keeps the whole record in Plan and copies parts
 * of it into the controls; Odczytaj goes the other way, laying the control values over a copy of
 * Plan. The place box and FMiejsca are filled together by WypelnijMiejsca, because a row number is
 * turned back into a place id through that list. Saving stores the record first and closes the
 * dialog only afterwards.
 */
#include "analysis/KroPlanForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "sources/KroPlacesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const TNapis rsPlanNowy("kroplanform.rsplannowy", "Plan poszukiwań - nowy");
const TNapis rsPlanEdycja("kroplanform.rsplanedycja", "Plan poszukiwań - edycja");
const TNapis rsBrakPlanu("kroplanform.rsbrakplanu", "Nie znaleziono tego planu.");
const TNapis rsPlanPoszuk("kroplanform.rsplanposzuk", "Plan poszukiwań");
const TNapis rsPlanOgolny("kroplanform.rsplanogolny", "Plan ogólny - nieprzypisany do osoby");
const TNapis rsDotyczy("kroplanform.rsdotyczy", "Dotyczy: %s");
const TNapis rsBezMiejsca("kroplanform.rsbezmiejsca", "(nie wskazano miejsca)");
const TNapis rsMiejsceRodzaj("kroplanform.rsmiejscerodzaj", "%s   [%s]");
const TNapis rsCoUstalono("kroplanform.rscoustalono", "Co udało się ustalić:");
const TNapis rsUwagiRobocze("kroplanform.rsuwagirobocze", "Uwagi robocze:");
const TNapis rsCzegoSzukamy("kroplanform.rsczegoszukamy", "Napisz, czego szukamy.");
const TNapis rsBladZapisu("kroplanform.rsbladzapisu", "Nie udało się zapisać:\r\n%s");
const TNapis rsTytul("kroplanform.rstytul", "Czego szukamy:");
const TNapis rsGdzie("kroplanform.rsgdzie", "Gdzie:");
const TNapis rsMiejsca("kroplanform.rsmiejsca", "Miejsca...");
const TNapis rsOpis("kroplanform.rsopis", "Jakich informacji szukamy:");
const TNapis rsWaznosc("kroplanform.rswaznosc", "Ważność:");
const TNapis rsTermin("kroplanform.rstermin", "Termin:");
const TNapis rsGotowe("kroplanform.rsgotowe", "Sprawa załatwiona");
const TNapis rsZapisz("kroplanform.rszapisz", "Zapisz");
const TNapis rsAnuluj("kroplanform.rsanuluj", "Anuluj");

// The field has to exist before its label, since the label takes it as its buddy; the constructor
// therefore creates the fields first and the labels after them.
QLabel* Etykieta(const QString& tekst, QWidget* pole, QWidget* rodzic)
{
    auto* l = new QLabel(tekst, rodzic);
    l->setBuddy(pole);
    return l;
}

} // namespace

TFormPlan::TFormPlan(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    setObjectName(QStringLiteral("FormPlan"));
    LblDotyczy = new QLabel(this);
    LblDotyczy->setObjectName(QStringLiteral("LblDotyczy"));
    QFont gruba = LblDotyczy->font();
    gruba.setBold(true);
    LblDotyczy->setFont(gruba);
    EdtTytul = new QLineEdit(this);
    EdtTytul->setObjectName(QStringLiteral("EdtTytul"));
    CbMiejsce = new QComboBox(this);
    CbMiejsce->setObjectName(QStringLiteral("CbMiejsce"));
    BtnMiejsca = Przycisk(rsMiejsca, this, 90, 26, QStringLiteral("BtnMiejsca"));
    MemOpis = new QPlainTextEdit(this);
    MemOpis->setObjectName(QStringLiteral("MemOpis"));
    CbWaznosc = new QComboBox(this);
    CbWaznosc->setObjectName(QStringLiteral("CbWaznosc"));
    EdtTermin = new QLineEdit(this);
    EdtTermin->setObjectName(QStringLiteral("EdtTermin"));
    ChkGotowe = new QCheckBox(rsGotowe, this);
    ChkGotowe->setObjectName(QStringLiteral("ChkGotowe"));
    MemWynik = new QPlainTextEdit(this);
    MemWynik->setObjectName(QStringLiteral("MemWynik"));
    LblTytul = Etykieta(rsTytul, EdtTytul, this);
    LblMiejsce = Etykieta(rsGdzie, CbMiejsce, this);
    LblOpis = Etykieta(rsOpis, MemOpis, this);
    LblWaznosc = Etykieta(rsWaznosc, CbWaznosc, this);
    LblTermin = Etykieta(rsTermin, EdtTermin, this);
    LblWynik = Etykieta(rsUwagiRobocze, MemWynik, this);
    LblWynik->setObjectName(QStringLiteral("LblWynik"));
    BtnZapisz = new QPushButton(rsZapisz, this);
    BtnZapisz->setObjectName(QStringLiteral("BtnZapisz"));
    // Enter pressed in one of the single-line fields saves the plan; in the two multi-line boxes
    // it just starts a new line.
    BtnZapisz->setDefault(true);
    BtnZapisz->setMinimumSize(90, 28);
    BtnAnuluj = Przycisk(rsAnuluj, this, 90, 28, QStringLiteral("BtnAnuluj"));

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addWidget(LblDotyczy);
    uklad->addWidget(LblTytul);
    uklad->addWidget(EdtTytul);
    uklad->addWidget(LblMiejsce);
    auto* miejsce = new QHBoxLayout;
    miejsce->addWidget(CbMiejsce, 1);
    miejsce->addWidget(BtnMiejsca);
    uklad->addLayout(miejsce);
    uklad->addWidget(LblOpis);
    uklad->addWidget(MemOpis, 3);
    auto* wiersz = new QHBoxLayout;
    wiersz->addWidget(LblWaznosc);
    wiersz->addWidget(CbWaznosc);
    wiersz->addSpacing(16);
    wiersz->addWidget(LblTermin);
    wiersz->addWidget(EdtTermin, 1);
    wiersz->addSpacing(16);
    wiersz->addWidget(ChkGotowe);
    uklad->addLayout(wiersz);
    uklad->addWidget(LblWynik);
    uklad->addWidget(MemWynik, 2);
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);
    uklad->addLayout(dol);
    setFixedSize(620, 520);

    // Rows are added in the order of the priority values, so row number and Priorytet are the same
    // number. Wypelnij and Odczytaj rely on that, and the 0 to 2 check in Wypelnij has to change
    // together with this loop.
    for (int p = 0; p <= 2; ++p)
        CbWaznosc->addItem(KroPlans::EtykietaWaznosci(p));
    CbWaznosc->setCurrentIndex(0);

    connect(BtnMiejsca, &QPushButton::clicked, this, &TFormPlan::BtnMiejscaClick);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormPlan::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(ChkGotowe, &QCheckBox::toggled, this, &TFormPlan::ChkGotoweChange);
}

// Must run before exec: it supplies the record that Odczytaj later starts from, and the first
// content of the place box.
void TFormPlan::Wypelnij(const TPlanInfo& plan)
{
    // The full record is kept because Id, CelTyp and CelId have no control of their own; they
    // reach the save only through this copy.
    Plan = plan;
    // The person's name is looked up only when the type is "person" and the id is at least 1;
    // every other combination gets the general heading.
    if (Plan.CelTyp != u"person" || Plan.CelId < 1)
        LblDotyczy->setText(rsPlanOgolny);
    else
        LblDotyczy->setText(Formatuj(rsDotyczy, {KartaOsoby(Db, Plan.CelId).Nazwa}));
    EdtTytul->setText(Plan.Tytul);
    MemOpis->setPlainText(Plan.Tresc);
    MemWynik->setPlainText(Plan.Wynik);
    EdtTermin->setText(Plan.Termin);
    ChkGotowe->setChecked(Plan.Zrobione);
    // A stored priority outside 0 to 2 has no row, so it is shown as row 0, and saving then writes
    // 0.
    CbWaznosc->setCurrentIndex(Plan.Priorytet >= 0 && Plan.Priorytet <= 2 ? Plan.Priorytet : 0);
    WypelnijMiejsca(Plan.MiejsceId);
    // setChecked emits toggled only when the state really changes. For a plan that is not done the
    // box stays unticked and no signal comes, so the label is set by hand here.
    ChkGotoweChange();
}

void TFormPlan::WypelnijMiejsca(qint64 wybrane)
{
    // The list and the box must be refilled together: row i of the box stands for entry i - 1 of
    // this list, and a change to just one of them would make Odczytaj return the wrong place.
    FMiejsca = ListaMiejscPoszukiwan(Db, QString());
    CbMiejsce->clear();
    CbMiejsce->addItem(rsBezMiejsca);
    for (const TMiejsceInfo& m : FMiejsca)
        CbMiejsce->addItem(Formatuj(rsMiejsceRodzaj, {m.Nazwa, m.RodzajOpis}));
    // Row 0 remains chosen when no place is wanted or the wanted id is not in the list; Odczytaj
    // reads that row as place id 0.
    CbMiejsce->setCurrentIndex(0);
    if (wybrane > 0)
        for (int i = 0; i < FMiejsca.size(); ++i)
            if (FMiejsca.at(i).Id == wybrane) {
                // Shifted by one for the "no place" row: the place at index 2 of FMiejsca is row 3
                // of the box.
                CbMiejsce->setCurrentIndex(i + 1);
                break;
            }
}

TPlanInfo TFormPlan::Odczytaj() const
{
    // Starting from Plan carries over whatever the dialog does not show, above all the id and the
    // person the plan belongs to.
    TPlanInfo p = Plan;
    p.Tytul = EdtTytul->text().trimmed();
    p.Tresc = MemOpis->toPlainText().trimmed();
    p.Wynik = MemWynik->toPlainText().trimmed();
    p.Termin = EdtTermin->text().trimmed();
    p.Zrobione = ChkGotowe->isChecked();
    // currentIndex is -1 when nothing is chosen; it is stored as priority 0.
    p.Priorytet = qMax(0, CbWaznosc->currentIndex());
    const int m = CbMiejsce->currentIndex();
    // With three places, row 0 gives id 0, row 1 gives FMiejsca.at(0).Id and row 3 gives
    // FMiejsca.at(2).Id. The range check also covers -1, the index of a box without a choice.
    p.MiejsceId = m >= 1 && m <= FMiejsca.size() ? FMiejsca.at(m - 1).Id : 0;
    return p;
}

void TFormPlan::ChkGotoweChange()
{
    LblWynik->setText(ChkGotowe->isChecked() ? rsCoUstalono : rsUwagiRobocze);
}

void TFormPlan::BtnMiejscaClick()
{
    Bezpiecznie(
        this,
        [&] {
            // Taken from the box, not from Plan, so a place chosen but not yet saved survives the
            // refill below.
            const qint64 przed = Odczytaj().MiejsceId;
            const qint64 wybrane = WybierzMiejscePoszukiwan(Db, przed, this);
            // The box is refilled even when no place was picked, so it shows the list as it stands
            // after the places window; the earlier choice is then selected again if it is still
            // there.
            WypelnijMiejsca(wybrane >= 1 ? wybrane : przed);
        },
        rsPlanPoszuk);
}

void TFormPlan::BtnZapiszClick()
{
    // The title is the one field that must be filled; a title of spaces alone counts as empty. The
    // dialog stays open with the cursor in that field.
    if (EdtTytul->text().trimmed().isEmpty()) {
        Informacja(this, rsPlanPoszuk, rsCzegoSzukamy);
        EdtTytul->setFocus();
        return;
    }
    // The error text is collected inside the catch and shown after it, so the message box does not
    // run while the exception is still being handled.
    QString blad;
    try {
        TPlanInfo p = Odczytaj();
        p.Id = ZapiszPlan(Db, p);
        // Reached only when ZapiszPlan did not throw. After a failure Plan keeps its former
        // content and the controls keep what was typed, so the user can try again.
        Plan = p;
    } catch (...) {
        blad = TekstBiezacegoBledu();
    }
    if (!blad.isEmpty()) {
        Blad(this, rsPlanPoszuk, Formatuj(rsBladZapisu, {blad}));
        return;
    }
    // Closing as accepted comes last: NowyPlan and EdytujPlan take Plan.Id as their result on
    // acceptance, so Plan must already hold the stored id.
    accept();
}

qint64 NowyPlan(TKroDb& db, qint64 osobaId, QWidget* wlasciciel)
{
    TFormPlan okno(db, wlasciciel);
    okno.setWindowTitle(rsPlanNowy);
    TPlanInfo plan;
    // An id of 1 or more makes a plan of that person, anything lower a general one; the plans
    // window passes 0.
    if (osobaId >= 1) {
        plan.CelTyp = QStringLiteral("person");
        plan.CelId = osobaId;
    } else {
        plan.CelTyp = QStringLiteral("general");
        plan.CelId = osobaId;
    }
    okno.Wypelnij(plan);
    return okno.exec() == QDialog::Accepted ? okno.Plan.Id : 0;
}

qint64 EdytujPlan(TKroDb& db, qint64 planId, QWidget* wlasciciel)
{
    const TPlanInfo plan = WczytajPlan(db, planId);
    // An id of 0 in the loaded record means the plan was not found, for instance because it was
    // deleted after the caller listed it. The user is told before any dialog is built.
    if (plan.Id == 0) {
        Ostrzezenie(wlasciciel, rsPlanPoszuk, rsBrakPlanu);
        return 0;
    }
    TFormPlan okno(db, wlasciciel);
    okno.setWindowTitle(rsPlanEdycja);
    okno.Wypelnij(plan);
    return okno.exec() == QDialog::Accepted ? okno.Plan.Id : 0;
}
