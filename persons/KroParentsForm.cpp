/*
 * Lets the user choose a father, a mother or both for one child and saves them as a couple. The
 * choice lives in OjciecId and MatkaId, where a value below 1 means no parent; the text fields and
 * the enabled state of the relation lists are derived from these two by Pokaz. The click slots
 * change an id and then call Pokaz, and BtnOkClick passes the ids and relations to the union
 * store. EdytujRodzicow runs the dialog and returns the union's id.
 */
#include "persons/KroParentsForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroQuery.h"
#include "core/KroUnions.h"
#include "persons/KroPersonPickForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const TNapis rsRodzice("kroparentsform.rsrodzice", "Rodzice");
const TNapis rsRodziceOsoby("kroparentsform.rsrodziceosoby", "Rodzice osoby: %s");
const TNapis rsOjciec("kroparentsform.rsojciec", "Ojciec:");
const TNapis rsMatka("kroparentsform.rsmatka", "Matka:");
const TNapis rsNieznany("kroparentsform.rsnieznany", "nieznany");
const TNapis rsNieznana("kroparentsform.rsnieznana", "nieznana");
const TNapis rsWskaz("kroparentsform.rswskaz", "Wskaż...");
const TNapis rsWyczysc("kroparentsform.rswyczysc", "Wyczyść");
const TNapis rsPochOjciec("kroparentsform.rspochojciec", "Pochodzenie wobec ojca:");
const TNapis rsPochMatka("kroparentsform.rspochmatka", "Pochodzenie wobec matki:");
const TNapis rsPodpis("kroparentsform.rspodpis",
    "Nieznanego rodzica zostaw pustego - wystarczy jedno z dwojga. Jeżeli rodzice mają już wspólną rodzinę w bazie, "
    "dziecko dołączy do niej zamiast zakładać drugą.");
const TNapis rsZapisz("kroparentsform.rszapisz", "Zapisz");
const TNapis rsAnuluj("kroparentsform.rsanuluj", "Anuluj");
const TNapis rsOjciecTytul("kroparentsform.rsojciectytul", "Ojciec - wskaż osobę");
const TNapis rsMatkaTytul("kroparentsform.rsmatkatytul", "Matka - wskaż osobę");
const TNapis rsTaSamaOsoba("kroparentsform.rstasamaosoba", "Ta sama osoba nie może być ojcem i matką.");
const TNapis rsNicDoZapisu(
    "kroparentsform.rsnicdozapisu", "Wskaż ojca, matkę albo oboje - inaczej nie ma czego zapisać.");

// The field cannot be typed in or focused, so its text is a mere picture of the chosen id and the
// two change together through Pokaz.
QLineEdit* Pole(QWidget* rodzic)
{
    auto* e = new QLineEdit(rodzic);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The list's index is used as an index into KodyPochodzenia, which holds because the constructor
// fills both lists in that order. With nothing selected, or an index past the end, the relation is
// "birth".
QString Pochodzenie(const QComboBox* lista)
{
    const int i = lista->currentIndex();
    return i >= 0 ? KodyPochodzenia().value(i, QStringLiteral("birth")) : QStringLiteral("birth");
}

} // namespace

TFormRodzice::TFormRodzice(TKroDb& db, qint64 dzieckoId, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , DzieckoId(dzieckoId)
{
    setWindowTitle(rsRodzice);
    LblDziecko = new QLabel(this);
    QFont gruba = LblDziecko->font();
    gruba.setBold(true);
    LblDziecko->setFont(gruba);
    LblDziecko->setWordWrap(true);
    EdtOjciec = Pole(this);
    EdtMatka = Pole(this);
    BtnOjciec = new QPushButton(rsWskaz, this);
    BtnOjciecCzysc = new QPushButton(rsWyczysc, this);
    BtnMatka = new QPushButton(rsWskaz, this);
    BtnMatkaCzysc = new QPushButton(rsWyczysc, this);
    CbPochOjciec = new QComboBox(this);
    CbPochMatka = new QComboBox(this);
    LblPodpis = new QLabel(rsPodpis, this);
    LblPodpis->setWordWrap(true);
    Szary(LblPodpis);
    BtnOk = new QPushButton(rsZapisz, this);
    BtnOk->setDefault(true);
    BtnAnuluj = new QPushButton(rsAnuluj, this);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter would then press
    // whichever of these had the focus. Switched off, Enter stays with BtnOk.
    for (QPushButton* b : {BtnOjciec, BtnOjciecCzysc, BtnMatka, BtnMatkaCzysc, BtnAnuluj})
        b->setAutoDefault(false);
    for (QPushButton* b : {BtnOk, BtnAnuluj})
        b->setMinimumSize(90, 28);

    auto* siatka = new QGridLayout;
    siatka->setColumnStretch(1, 1);
    // Places just the label in column 0; the field itself is added to column 1 by the caller.
    const auto wiersz = [&](int nr, const QString& tekst, QWidget* pole) {
        auto* l = new QLabel(tekst, this);
        l->setBuddy(pole);
        siatka->addWidget(l, nr, 0);
    };
    wiersz(0, rsOjciec, EdtOjciec);
    siatka->addWidget(EdtOjciec, 0, 1);
    siatka->addWidget(BtnOjciec, 0, 2);
    siatka->addWidget(BtnOjciecCzysc, 0, 3);
    wiersz(1, rsMatka, EdtMatka);
    siatka->addWidget(EdtMatka, 1, 1);
    siatka->addWidget(BtnMatka, 1, 2);
    siatka->addWidget(BtnMatkaCzysc, 1, 3);
    wiersz(2, rsPochOjciec, CbPochOjciec);
    siatka->addWidget(CbPochOjciec, 2, 1);
    wiersz(3, rsPochMatka, CbPochMatka);
    siatka->addWidget(CbPochMatka, 3, 1);
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    dol->addWidget(BtnOk);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 12, 12, 12);
    uklad->addWidget(LblDziecko);
    uklad->addSpacing(6);
    uklad->addLayout(siatka);
    uklad->addSpacing(6);
    uklad->addWidget(LblPodpis);
    uklad->addStretch();
    uklad->addLayout(dol);
    resize(600, 330);
    setMinimumSize(600, 330);

    // FormCreate: the seven relations, the first selected.
    for (const QString& kod : KodyPochodzenia()) {
        CbPochOjciec->addItem(EtykietaPochodzenia(kod));
        CbPochMatka->addItem(EtykietaPochodzenia(kod));
    }
    CbPochOjciec->setCurrentIndex(0);
    CbPochMatka->setCurrentIndex(0);
    LblDziecko->setText(Formatuj(rsRodziceOsoby, {EtykietaOsoby(Db, DzieckoId)}));

    connect(BtnOjciec, &QPushButton::clicked, this, &TFormRodzice::BtnOjciecClick);
    connect(BtnMatka, &QPushButton::clicked, this, &TFormRodzice::BtnMatkaClick);
    connect(BtnOjciecCzysc, &QPushButton::clicked, this, &TFormRodzice::BtnOjciecCzyscClick);
    connect(BtnMatkaCzysc, &QPushButton::clicked, this, &TFormRodzice::BtnMatkaCzyscClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFormRodzice::BtnOkClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it needs the widgets above. Both ids are still 0 here, so it shows both
    // parents as unknown and disables both relation lists.
    Pokaz();
}

void TFormRodzice::showEvent(QShowEvent* zdarzenie)
{
    for (QComboBox* lista : {CbPochOjciec, CbPochMatka})
        if (lista->currentIndex() < 0)
            lista->setCurrentIndex(0);
    QDialog::showEvent(zdarzenie);
}

// Must run after each change of OjciecId or MatkaId. A relation list is enabled only while its
// parent is chosen; its selected relation is not touched, so it is still there when a parent is
// cleared and another picked.
void TFormRodzice::Pokaz()
{
    EdtOjciec->setText(OjciecId < 1 ? rsNieznany.Tekst() : EtykietaOsoby(Db, OjciecId));
    EdtMatka->setText(MatkaId < 1 ? rsNieznana.Tekst() : EtykietaOsoby(Db, MatkaId));
    CbPochOjciec->setEnabled(OjciecId >= 1);
    CbPochMatka->setEnabled(MatkaId >= 1);
}

qint64 TFormRodzice::Wskaz(const QString& tytul, int rola, qint64 obecny, qint64 drugi)
{
    // The child's main surname is handed to the picker together with the child's id and the role
    // sought.
    const QString nazwisko = KartaOsoby(Db, DzieckoId).NazwiskoGlowne.trimmed();
    const qint64 id = WybierzOsobe(Db, tytul, DzieckoId, nazwisko, rola, this);
    // No choice keeps the present parent. The test also has to precede the comparison with drugi,
    // which is 0 while the other parent is not chosen: a cancelled picker would otherwise be
    // reported as the same person twice.
    if (id <= 0)
        return obecny;
    if (id == drugi) {
        Blad(this, rsRodzice, rsTaSamaOsoba);
        return obecny;
    }
    return id;
}

void TFormRodzice::BtnOjciecClick()
{
    Bezpiecznie(
        this,
        [&] {
            // The present father goes in as obecny and the mother as drugi; the mother's slot
            // passes them the other way round. Swapping them would replace the father by the
            // mother on a cancel.
            OjciecId = Wskaz(rsOjciecTytul, rwOjciec, OjciecId, MatkaId);
            Pokaz();
        },
        windowTitle());
}

void TFormRodzice::BtnMatkaClick()
{
    Bezpiecznie(
        this,
        [&] {
            MatkaId = Wskaz(rsMatkaTytul, rwMatka, MatkaId, OjciecId);
            Pokaz();
        },
        windowTitle());
}

void TFormRodzice::BtnOjciecCzyscClick()
{
    Bezpiecznie(
        this,
        [&] {
            OjciecId = 0;
            Pokaz();
        },
        windowTitle());
}

void TFormRodzice::BtnMatkaCzyscClick()
{
    Bezpiecznie(
        this,
        [&] {
            MatkaId = 0;
            Pokaz();
        },
        windowTitle());
}

void TFormRodzice::BtnOkClick()
{
    Bezpiecznie(
        this,
        [&] {
            // One parent is enough. With neither there is no couple to store, so the window stays
            // open.
            if (OjciecId < 1 && MatkaId < 1) {
                Informacja(this, rsRodzice, rsNicDoZapisu);
                return;
            }
            // For a parent not chosen "birth" is sent, whatever the disabled list still shows from
            // an earlier choice.
            const QString relOjca = OjciecId >= 1 ? Pochodzenie(CbPochOjciec) : QStringLiteral("birth");
            const QString relMatki = MatkaId >= 1 ? Pochodzenie(CbPochMatka) : QStringLiteral("birth");
            // The inner call reports an error of the store under its own title and returns false.
            // The window then stays open with the choices kept, and accept runs only after
            // ZwiazekId has been set.
            if (!Bezpiecznie(
                    this,
                    [&] { ZwiazekId = UstawRodzicowWTransakcji(Db, DzieckoId, OjciecId, MatkaId, relOjca, relMatki); },
                    rsRodzice))
                return;
            accept();
        },
        windowTitle());
}

qint64 EdytujRodzicow(TKroDb& db, qint64 osobaId, QWidget* wlasciciel)
{
    if (osobaId <= 0)
        return 0;
    // The dialog lives on the stack until the return, so ZwiazekId can still be read after exec.
    // It is taken only on acceptance; a cancel gives 0.
    TFormRodzice okno(db, osobaId, wlasciciel);
    return okno.exec() == QDialog::Accepted ? okno.ZwiazekId : 0;
}
