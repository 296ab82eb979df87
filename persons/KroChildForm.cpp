/*
 * Edits a copy of one child link in a modal dialog. EdytujDziecko passes in the excluded persons
 * and the child, Wypelnij shows them, and the copy replaces the caller's record only when the
 * dialog is accepted. Picking a person changes the copy at once, whereas the two descent codes are
 * read from the boxes only on Zapisz. Both boxes are tied to KodyPochodzenia by position, so an
 * index stands for a code in loading and in saving.
 */
#include "persons/KroChildForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroQuery.h"
#include "persons/KroPersonPickForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const TNapis rsTytul("krochildform.rstytul", "Dziecko w rodzinie");
const TNapis rsPodpis("krochildform.rspodpis", "Dziecko:");
const TNapis rsBrakOsoby("krochildform.rsbrakosoby", "nie wskazano osoby");
const TNapis rsWskaz("krochildform.rswskaz", "W&skaż osobę...");
const TNapis rsPoOjcu("krochildform.rspoojcu", "Pochodzenie po ojcu:");
const TNapis rsPoMatce("krochildform.rspomatce", "Pochodzenie po matce:");
const TNapis rsZapisz("krochildform.rszapisz", "&Zapisz");
const TNapis rsAnuluj("krochildform.rsanuluj", "&Anuluj");
const TNapis rsWskazTytul("krochildform.rswskaztytul", "Dziecko - wskaż osobę");
// Takes the word EtykietaDziecka gives for the child's sex, then the person's label.
const TNapis rsOsobaDziecka("krochildform.rsosobadziecka", "%s: %s");
const TNapis rsDziecko("krochildform.rsdziecko", "Dziecko");
const TNapis rsBrakDziecka("krochildform.rsbrakdziecka", "Wskaż osobę, która ma być dzieckiem tej rodziny.");

} // namespace

// Builds the controls and fills the boxes but shows no child; Wypelnij must follow before the
// dialog runs. The surname is only kept for the picker.
TFormDziecko::TFormDziecko(TKroDb& db, const QString& nazwisko, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , Nazwisko(nazwisko)
{
    setWindowTitle(rsTytul);
    LblPodpis = new QLabel(rsPodpis, this);
    LblOsoba = new QLabel(rsBrakOsoby, this);
    LblOsoba->setWordWrap(true);
    QFont gruba = LblOsoba->font();
    gruba.setBold(true);
    LblOsoba->setFont(gruba);
    BtnWskaz = new QPushButton(rsWskaz, this);
    // Push buttons in a QDialog are auto-default, and one with the focus would take Enter for
    // itself. Switching that off here and on Anuluj leaves Enter to Zapisz.
    BtnWskaz->setAutoDefault(false);
    CbOjciec = new QComboBox(this);
    CbMatka = new QComboBox(this);
    LblOjciec = new QLabel(rsPoOjcu, this);
    LblOjciec->setBuddy(CbOjciec);
    LblMatka = new QLabel(rsPoMatce, this);
    LblMatka->setBuddy(CbMatka);
    BtnOk = new QPushButton(rsZapisz, this);
    BtnOk->setDefault(true);
    BtnAnuluj = new QPushButton(rsAnuluj, this);
    BtnAnuluj->setAutoDefault(false);
    for (QPushButton* b : {BtnWskaz, BtnOk, BtnAnuluj})
        b->setMinimumSize(90, 28);

    auto* siatka = new QGridLayout;
    siatka->setColumnStretch(1, 1);
    siatka->addWidget(LblPodpis, 0, 0);
    siatka->addWidget(LblOsoba, 0, 1);
    siatka->addWidget(BtnWskaz, 0, 2);
    siatka->addWidget(LblOjciec, 1, 0);
    siatka->addWidget(CbOjciec, 1, 1);
    siatka->addWidget(LblMatka, 2, 0);
    siatka->addWidget(CbMatka, 2, 1);
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    dol->addWidget(BtnOk);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addLayout(siatka);
    uklad->addStretch();
    uklad->addLayout(dol);
    resize(560, 240);
    setMinimumSize(560, 240);

    // FormCreate: the seven relations in both boxes.
    for (const QString& kod : KodyPochodzenia()) {
        // Items must stay in the order of KodyPochodzenia. Sorting a box or adding an item in
        // front would make BtnOkClick store the wrong code.
        CbOjciec->addItem(EtykietaPochodzenia(kod));
        CbMatka->addItem(EtykietaPochodzenia(kod));
    }

    connect(BtnWskaz, &QPushButton::clicked, this, &TFormDziecko::BtnWskazClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFormDziecko::BtnOkClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces the whole working copy, then brings the controls in line with it.
void TFormDziecko::Wypelnij(const TDzieckoEdycja& dziecko)
{
    Dziecko = dziecko;
    // An existing link keeps its person and only the descent can be changed; the picker is open to
    // a link without an id.
    BtnWskaz->setEnabled(Dziecko.LinkId < 1);
    const QStringList kody = KodyPochodzenia();
    // A code not in the list gives indexOf -1, which qMax turns into 0, so the first relation is
    // shown. Zapisz then stores that first code in place of the unknown one.
    CbOjciec->setCurrentIndex(qMax(0, int(kody.indexOf(Dziecko.Ojciec))));
    CbMatka->setCurrentIndex(qMax(0, int(kody.indexOf(Dziecko.Matka))));
    Pokaz();
}

// Serves both loading and picking. With no person it shows the placeholder and leaves Nazwa as it
// was.
void TFormDziecko::Pokaz()
{
    if (Dziecko.OsobaId < 1) {
        LblOsoba->setText(rsBrakOsoby);
        return;
    }
    // The label is read afresh and kept in the copy, so the caller gets a current name back along
    // with the id.
    Dziecko.Nazwa = EtykietaOsoby(Db, Dziecko.OsobaId);
    LblOsoba->setText(Formatuj(rsOsobaDziecka, {EtykietaDziecka(Dziecko.Plec), Dziecko.Nazwa}));
}

void TFormDziecko::BtnWskazClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybierzOsobe(Db, rsWskazTytul, Wykluczone, Nazwisko, rwDziecko, this);
            // No choice in the picker keeps the person picked earlier.
            if (id <= 0)
                return;
            Dziecko.OsobaId = id;
            // The sex must be known before Pokaz, which chooses the word in front of the name by
            // it.
            Dziecko.Plec = KartaOsoby(Db, id).Plec;
            Pokaz();
        },
        windowTitle());
}

void TFormDziecko::BtnOkClick()
{
    Bezpiecznie(
        this,
        [&] {
            // The one condition for closing with Zapisz; the dialog stays open so that a person
            // can still be picked.
            if (Dziecko.OsobaId < 1) {
                Informacja(this, rsDziecko, rsBrakDziecka);
                return;
            }
            const QStringList kody = KodyPochodzenia();
            // A box without a selection has index -1 and leaves the code in the copy as it was.
            if (CbOjciec->currentIndex() >= 0)
                Dziecko.Ojciec = kody.value(CbOjciec->currentIndex());
            if (CbMatka->currentIndex() >= 0)
                Dziecko.Matka = kody.value(CbMatka->currentIndex());
            accept();
        },
        windowTitle());
}

// Wykluczone is set before the dialog runs because the picker reads it on each click. On cancel
// dziecko is left exactly as it came in.
bool EdytujDziecko(TKroDb& db, TDzieckoEdycja& dziecko, const QString& nazwisko, QWidget* wlasciciel,
    const QSet<qint64>& wykluczone)
{
    TFormDziecko okno(db, nazwisko, wlasciciel);
    okno.Wykluczone = wykluczone;
    okno.Wypelnij(dziecko);
    if (okno.exec() != QDialog::Accepted)
        return false;
    dziecko = okno.Dziecko;
    return true;
}
