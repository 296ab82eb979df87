/*
 * Lists the research places matching the search text and runs adding, editing, deleting or
 * choosing on the selected row. Otworz drives both modes: it sets the place to preselect, calls
 * FormShow to build the columns and rows, and then runs the dialog. After a change the list is
 * read again from the database through Wypelnij, which drops the selection, so Zaznacz has to come
 * after it. Rows carry their place's id as hidden data, and 0 stands for no place throughout.
 */
#include "sources/KroPlacesForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "sources/KroPlaceForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsMiejscaPoszuk("kroplacesform.rsmiejscaposzuk", "Miejsca poszukiwań");
const TNapis rsWybierzMiejsce("kroplacesform.rswybierzmiejsce", "Wybierz miejsce poszukiwań");
const TNapis rsAnuluj("kroplacesform.rsanuluj", "Anuluj");
const TNapis rsZamknij("kroplacesform.rszamknij", "Zamknij");
const TNapis rsSzukaj("kroplacesform.rsszukaj", "Szukaj:");
const TNapis rsDodaj("kroplacesform.rsdodaj", "Dodaj...");
const TNapis rsEdytuj("kroplacesform.rsedytuj", "Edytuj...");
const TNapis rsUsun("kroplacesform.rsusun", "Usuń");
const TNapis rsKolNazwa("kroplacesform.rskolnazwa", "Nazwa");
const TNapis rsKolRodzaj("kroplacesform.rskolrodzaj", "Rodzaj");
const TNapis rsKolAdres("kroplacesform.rskoladres", "Adres");
const TNapis rsKolPlany("kroplacesform.rskolplany", "Plany");
const TNapis rsUsunacMiejsce("kroplacesform.rsusunacmiejsce", "Usunąć miejsce „%s\"?");
// The three forms, split by "|", serve different counts, as in 1 plan, 3 plany, 5 planów. A
// translation has to keep the separators and the %d in each form.
const TNapis rsPlanyStraca("kroplacesform.rsplanystraca",
    "Wskazuje na nie %d plan. Plan zostanie, ale straci adres.|"
    "Wskazują na nie %d plany. Plany zostaną, ale stracą adres.|"
    "Wskazuje na nie %d planów. Plany zostaną, ale stracą adres.");
const TNapis rsOryginalyTu("kroplacesform.rsoryginalytu",
    "Leży tu oryginał %d źródła. Opis księgi zostanie, ale przestanie wskazywać archiwum.|"
    "Leżą tu oryginały %d źródeł. Opisy ksiąg zostaną, ale przestaną wskazywać archiwum.|"
    "Leżą tu oryginały %d źródeł. Opisy ksiąg zostaną, ale przestaną wskazywać archiwum.");
// Takes two values in a fixed order, the number and then the names, matching the list passed in
// PytanieOUsuniecieMiejsca.
const TNapis rsParafieTraca("kroplacesform.rsparafietraca",
    "Wskazuje na nie %d karta parafii lub urzędu: %s. Karta zostanie, ale przestanie wskazywać to miejsce.|"
    "Wskazują na nie %d karty parafii lub urzędów: %s. Karty zostaną, ale przestaną wskazywać to miejsce.|"
    "Wskazuje na nie %d kart parafii lub urzędów: %s. Karty zostaną, ale przestaną wskazywać to miejsce.");
const TNapis rsIInne("kroplacesform.rsiinne", "%s i %d innych");

// Parish names shown in the question; the rest are counted.
constexpr int kNazwParafii = 10;

} // namespace

// Builds the question paragraph by paragraph, adding one for a kind of reference only when there
// are some. A place that nothing points at gets just the first sentence.
QString PytanieOUsuniecieMiejsca(const QString& nazwa, const TOdwolaniaMiejsca& o)
{
    QString tekst = Formatuj(rsUsunacMiejsce, {nazwa});
    const QString akapit = QStringLiteral("\r\n\r\n");
    if (o.Planow > 0)
        tekst += akapit + FormatLiczby(o.Planow, rsPlanyStraca);
    if (o.Zrodel > 0)
        tekst += akapit + FormatLiczby(o.Zrodel, rsOryginalyTu);
    if (!o.Parafie.isEmpty()) {
        const qint64 ile = o.Parafie.size();
        QString nazwy = o.Parafie.mid(0, kNazwParafii).join(QStringLiteral(", "));
        // With 13 parishes the text lists ten names and ends with "i 3 innych", while the
        // grammatical form still follows 13. With exactly ten, the names stand without an ending.
        if (ile > kNazwParafii)
            nazwy = Formatuj(rsIInne, {nazwy, ile - kNazwParafii});
        tekst += akapit + FormatLiczbyZ(ile, rsParafieTraca, {ile, nazwy});
    }
    return tekst;
}

// Sets up the widgets and connections only; the list gets its columns and rows in FormShow,
// because MiejsceId is assigned after construction.
TFormMiejsca::TFormMiejsca(TKroDb& db, bool wybor, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , Wybor(wybor)
{
    setObjectName(QStringLiteral("FormMiejsca"));
    setWindowTitle(wybor ? rsWybierzMiejsce : rsMiejscaPoszuk);
    PanelGora = new QWidget(this);
    PanelGora->setObjectName(QStringLiteral("PanelGora"));
    LblSzukaj = new QLabel(rsSzukaj, PanelGora);
    EdtSzukaj = new QLineEdit(PanelGora);
    EdtSzukaj->setObjectName(QStringLiteral("EdtSzukaj"));
    LblSzukaj->setBuddy(EdtSzukaj);
    auto* gora = new QHBoxLayout(PanelGora);
    gora->setContentsMargins(8, 8, 8, 4);
    gora->addWidget(LblSzukaj);
    gora->addWidget(EdtSzukaj, 1);

    LvMiejsca = new QTreeWidget(this);
    LvMiejsca->setObjectName(QStringLiteral("LvMiejsca"));
    LvMiejsca->setRootIsDecorated(false);
    LvMiejsca->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvMiejsca->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvMiejsca->setSelectionMode(QAbstractItemView::SingleSelection);

    PanelDol = new QWidget(this);
    PanelDol->setObjectName(QStringLiteral("PanelDol"));
    BtnDodaj = Przycisk(rsDodaj, PanelDol, 90, 28, QStringLiteral("BtnDodaj"));
    BtnEdytuj = Przycisk(rsEdytuj, PanelDol, 90, 28, QStringLiteral("BtnEdytuj"));
    BtnUsun = Przycisk(rsUsun, PanelDol, 90, 28, QStringLiteral("BtnUsun"));
    BtnZamknij = Przycisk(wybor ? rsAnuluj : rsZamknij, PanelDol, 90, 28, QStringLiteral("BtnZamknij"));
    auto* dol = new QHBoxLayout(PanelDol);
    dol->setContentsMargins(8, 4, 8, 8);
    dol->addWidget(BtnDodaj);
    dol->addWidget(BtnEdytuj);
    dol->addWidget(BtnUsun);
    dol->addStretch();
    dol->addWidget(BtnZamknij);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addWidget(PanelGora);
    uklad->addWidget(LvMiejsca, 1);
    uklad->addWidget(PanelDol);
    resize(760, 480);

    connect(EdtSzukaj, &QLineEdit::textChanged, this, &TFormMiejsca::EdtSzukajChange);
    // A double click does the same as the edit button: it chooses the row in picker mode and opens
    // the editor in browse mode.
    connect(LvMiejsca, &QTreeWidget::itemDoubleClicked, this, &TFormMiejsca::BtnEdytujClick);
    connect(BtnDodaj, &QPushButton::clicked, this, &TFormMiejsca::BtnDodajClick);
    connect(BtnEdytuj, &QPushButton::clicked, this, &TFormMiejsca::BtnEdytujClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormMiejsca::BtnUsunClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormMiejsca::FormShow()
{
    // A new tree has one column, so this runs on the first call; later calls keep the widths the
    // user has set.
    if (LvMiejsca->columnCount() < 4) {
        LvMiejsca->setColumnCount(4);
        LvMiejsca->setHeaderLabels({rsKolNazwa, rsKolRodzaj, rsKolAdres, rsKolPlany});
        const int szerokosci[] = {280, 130, 200, 60};
        for (int i = 0; i < 4; ++i)
            LvMiejsca->setColumnWidth(i, szerokosci[i]);
    }
    Wypelnij();
    // Must follow Wypelnij, which clears the selection. If the place is not among the rows,
    // nothing is selected.
    if (MiejsceId > 0)
        Zaznacz(MiejsceId);
}

// Rebuilds the rows from the database under the current search text. Item pointers taken before
// the call are invalid afterwards, and callers that want a row selected do it themselves.
void TFormMiejsca::Wypelnij()
{
    FMiejsca = ListaMiejscPoszukiwan(Db, EdtSzukaj->text());
    // Repainting is held back, and the rows are added in one go, so the list does not flicker or
    // redraw for single rows.
    LvMiejsca->setUpdatesEnabled(false);
    LvMiejsca->clear();
    QList<QTreeWidgetItem*> wiersze;
    for (const TMiejsceInfo& m : FMiejsca) {
        auto* w = new QTreeWidgetItem(QStringList{m.Nazwa, m.RodzajOpis, m.Adres,
            m.Zadan >= 1 ? QString::number(m.Zadan) : QString()});
        // Zaznacz and WybraneId read the id from this same column and role.
        w->setData(0, Qt::UserRole, m.Id);
        wiersze << w;
    }
    LvMiejsca->addTopLevelItems(wiersze);
    // No row stays chosen after a refill, so edit and delete do nothing until the user picks one.
    LvMiejsca->setCurrentItem(nullptr);
    LvMiejsca->clearSelection();
    LvMiejsca->setUpdatesEnabled(true);
}

// Looks through the rows shown, so a place hidden by the search text is not found and the
// selection stays as it is. Making a row current also selects it, which is what WybraneId looks
// at.
void TFormMiejsca::Zaznacz(qint64 id)
{
    for (int i = 0; i < LvMiejsca->topLevelItemCount(); ++i) {
        QTreeWidgetItem* w = LvMiejsca->topLevelItem(i);
        if (w->data(0, Qt::UserRole).toLongLong() == id) {
            LvMiejsca->setCurrentItem(w);
            LvMiejsca->scrollToItem(w);
            return;
        }
    }
}

qint64 TFormMiejsca::WybraneId() const
{
    const QList<QTreeWidgetItem*> wybrane = LvMiejsca->selectedItems();
    return wybrane.isEmpty() ? 0 : wybrane.first()->data(0, Qt::UserRole).toLongLong();
}

void TFormMiejsca::EdtSzukajChange()
{
    Bezpiecznie(this, [&] { Wypelnij(); }, windowTitle());
}

void TFormMiejsca::BtnDodajClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = NoweMiejscePoszukiwan(Db, this);
            if (id <= 0)
                return;
            // The place is already stored here. The refill keeps the search text, so a new place
            // that does not match it is not listed.
            Wypelnij();
            Zaznacz(id);
        },
        windowTitle());
}

void TFormMiejsca::BtnEdytujClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 wybrane = WybraneId();
            if (wybrane <= 0)
                return;
            // In picker mode the row itself is the answer: its id replaces the preselected one and
            // the dialog closes as accepted.
            if (Wybor) {
                MiejsceId = wybrane;
                accept();
                return;
            }
            const qint64 id = EdytujMiejscePoszukiwan(Db, wybrane, this);
            if (id <= 0)
                return;
            Wypelnij();
            // Selects the returned id rather than the one edited: a place that had vanished
            // meanwhile is saved as a new one and gets another id.
            Zaznacz(id);
        },
        windowTitle());
}

void TFormMiejsca::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybraneId();
            if (id <= 0)
                return;
            // An id above 0 proves that a row is selected, so first() has an item. The name and
            // the references are read before the deletion because the question shows them.
            const QString nazwa = LvMiejsca->selectedItems().first()->text(0);
            const TOdwolaniaMiejsca odwolania = OdwolaniaMiejscaPoszukiwan(Db, id);
            if (Pytanie(this, rsMiejscaPoszuk, PytanieOUsuniecieMiejsca(nazwa, odwolania)) != QMessageBox::Yes)
                return;
            UsunMiejscePoszukiwan(Db, id);
            Wypelnij();
        },
        windowTitle());
}

namespace {

// Shared by both modes. The preselected id must be set before FormShow, which uses it.
qint64 Otworz(TKroDb& db, bool wybor, qint64 wstepne, QWidget* wlasciciel)
{
    TFormMiejsca okno(db, wybor, wlasciciel);
    okno.MiejsceId = wybor ? wstepne : 0;
    okno.FormShow();
    const bool ok = okno.exec() == QDialog::Accepted;
    // The test of ok matters because MiejsceId still holds the preselected place after a cancel:
    // opened on 7 and closed without a choice, the result is 0, not 7.
    return wybor && ok ? okno.MiejsceId : 0;
}

} // namespace

void PokazMiejscaPoszukiwan(TKroDb& db, QWidget* wlasciciel)
{
    Otworz(db, false, 0, wlasciciel);
}

qint64 WybierzMiejscePoszukiwan(TKroDb& db, qint64 wstepne, QWidget* wlasciciel)
{
    return Otworz(db, true, wstepne, wlasciciel);
}
