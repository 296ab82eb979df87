/*
 * Builds the modal queue window and carries out its actions on the store in the database. A refill
 * copies the queue and decision rows into two lists, and each tree row keeps only an index into
 * its list, so the trees and the lists must be replaced together. Buttons act on the selected row
 * through that index, write straight to the database and then refill, which is how the screen
 * catches up. Opening a comparison first checks the state of the entry's file, asks the user if it
 * has changed or gone, and then calls a function registered beforehand. The window reports back
 * through Wynik, not through the dialog's result code.
 */
#include "imports/KroKolejkaImportuForm.h"

#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsTytul("krokolejkaimportuform.rstytul", "Kolejka importu - osoby do ręcznego sprawdzenia");
const TNapis rsTytulKomunikatow("krokolejkaimportuform.rstytulkomunikatow", "Kolejka importu");
const TNapis rsOpis("krokolejkaimportuform.rsopis",
    "Osoby odłożone przy imporcie osobowym i decyzje zapamiętane na stałe. Otwarcie pozycji wczytuje plik od nowa i "
    "wraca prosto do porównania tej osoby z rodziną.");
const TNapis rsZalatwione("krokolejkaimportuform.rszalatwione", "pokaż także załatwione");
const TNapis rsTabKolejka("krokolejkaimportuform.rstabkolejka", "Odłożone do sprawdzenia");
const TNapis rsTabDecyzje("krokolejkaimportuform.rstabdecyzje", "Zapamiętane decyzje");
const TNapis rsBtnOtworz("krokolejkaimportuform.rsbtnotworz", "Otwórz porównanie...");
const TNapis rsBtnNotatka("krokolejkaimportuform.rsbtnnotatka", "Notatka...");
const TNapis rsBtnPlik("krokolejkaimportuform.rsbtnplik", "Wskaż plik...");
const TNapis rsBtnUsun("krokolejkaimportuform.rsbtnusun", "Usuń z kolejki...");
const TNapis rsBtnZdejmij("krokolejkaimportuform.rsbtnzdejmij", "Zdejmij decyzję...");
const TNapis rsBtnZamknij("krokolejkaimportuform.rsbtnzamknij", "Zamknij");

const TNapis rsKolOsoba("krokolejkaimportuform.rskolosoba", "Osoba z pliku");
const TNapis rsKolPlik("krokolejkaimportuform.rskolplik", "Plik");
const TNapis rsKolOdlozona("krokolejkaimportuform.rskolodlozona", "Odłożona");
const TNapis rsKolCoSprawdzic("krokolejkaimportuform.rskolcosprawdzic", "Co sprawdzić");
const TNapis rsKolStan("krokolejkaimportuform.rskolstan", "Stan");
const TNapis rsKolDecyzja("krokolejkaimportuform.rskoldecyzja", "Decyzja");
const TNapis rsKolWRodzinie("krokolejkaimportuform.rskolwrodzinie", "W rodzinie");
const TNapis rsKolKiedy("krokolejkaimportuform.rskolkiedy", "Kiedy");

const TNapis rsZalatwiona("krokolejkaimportuform.rszalatwiona", "załatwiona %s");
const TNapis rsCzeka("krokolejkaimportuform.rsczeka", "czeka - %s");
// The two numbers are filled in by position: the waiting entries first, then the decisions.
const TNapis rsIle("krokolejkaimportuform.rsile", "Czeka do sprawdzenia: %d     zapamiętanych decyzji: %d");

// The first %s takes the file's path and the second the cross-reference; a translation has to keep
// that order.
const TNapis rsPlikZmienil("krokolejkaimportuform.rsplikzmienil",
    "Plik zmienił się od chwili odłożenia tej osoby:\r\n%s\r\n\r\nProgram odszuka ją po identyfikatorze, a gdy go nie "
    "ma - po numerze %s. W nowej wersji pliku ten numer może należeć do kogoś innego, więc sprawdź, czy to ta sama "
    "osoba.");
const TNapis rsOtworzZmieniony("krokolejkaimportuform.rsotworzzmieniony", "Otwórz zmieniony plik");
const TNapis rsWskazInny("krokolejkaimportuform.rswskazinny", "Wskaż inny plik...");
const TNapis rsAnuluj("krokolejkaimportuform.rsanuluj", "Anuluj");
const TNapis rsPlikuNieMa("krokolejkaimportuform.rsplikuniema",
    "Pliku nie ma już w miejscu, z którego odłożono tę osobę:\r\n%s\r\n\r\nWskazać, gdzie teraz leży?");
const TNapis rsBrakPorownania("krokolejkaimportuform.rsbrakporownania",
    "Porównania osoby z pliku z rodziną nie da się stąd otworzyć - okno importu osobowego nie jest dostępne.");

const TNapis rsWskazPlikTytul("krokolejkaimportuform.rswskazpliktytul", "Wskaż plik GEDCOM, z którego odłożono: %s");
const TNapis rsFiltrGed("krokolejkaimportuform.rsfiltrged", "Plik GEDCOM (*.ged)|*.ged|Wszystkie pliki (*.*)|*.*");
const TNapis rsPrzypieto("krokolejkaimportuform.rsprzypieto",
    "Pozycji kolejki przypiętych do wskazanego pliku: %d.\r\nZapamiętane decyzje tego pliku też idą za nim.");

const TNapis rsCoSprawdzic("krokolejkaimportuform.rscosprawdzic", "Co trzeba sprawdzić przy osobie %s?");
const TNapis rsUsunac("krokolejkaimportuform.rsusunac",
    "Usunąć z kolejki osobę %s?\r\nRodzina się nie zmieni - znika tylko przypomnienie o sprawdzeniu.");
// Takes the decision's label first and the person second.
const TNapis rsZdjac("krokolejkaimportuform.rszdjac",
    "Zdjąć decyzję „%s\" o osobie %s?\r\nPrzy następnym imporcie tego pliku program znowu sam oceni tę osobę.");

// Has to equal the Status text of a waiting row exactly; a row with any other status is shown and
// handled as done.
const QString kCzeka = QStringLiteral("czeka");
const QString kTrzySpacje = QStringLiteral("   ");

// Holds the one registered opener for the whole program. Being a local static, it is created on
// first use, so it can be set from any place at start. While nothing is registered the
// std::function is empty and tests false, which BtnOtworzClick relies on.
TOtworzPorownanie& OtwarciePorownania()
{
    static TOtworzPorownanie otworz;
    return otworz;
}

// Joins the label and the normalized cross-reference with three spaces: "Anna" with "I12" or with
// "@I12@" both give "Anna   @I12@". The number tells apart persons with the same label.
QString OsobaZPliku(const QString& etykieta, const QString& xref)
{
    return etykieta + kTrzySpacje + NormalizujXref(xref);
}

// Leaves the folder out to keep the column narrow; the full path goes into the cell's tooltip.
QString NazwaPliku(const QString& sciezka)
{
    return QFileInfo(sciezka).fileName();
}

// Makes both lists alike. Single selection matters beyond looks: the methods that look up the
// chosen row take the first selected item as the only one.
QTreeWidget* Lista(QWidget* rodzic, const QString& nazwa)
{
    auto* l = new QTreeWidget(rodzic);
    l->setObjectName(nazwa);
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setAllColumnsShowFocus(true);
    return l;
}

// The index kept in a row: of the entry or the decision it shows.
constexpr int kRolaIndeksu = Qt::UserRole;

} // namespace

// Replaces whatever was registered before; passing an empty function unregisters the opener.
void UstawOtwarciePorownania(TOtworzPorownanie otworz)
{
    OtwarciePorownania() = std::move(otworz);
}

// The constructor leaves both lists empty, so the refill has to come before exec. It also runs
// before the window appears, so an error that leaves the refill goes to the caller and no window
// is shown.
bool PokazKolejkeImportu(TKroDb& db, const QString& katalogRoboczy, const QString& plikSchematu, QWidget* wlasciciel)
{
    TFormKolejkaImportu okno(db, katalogRoboczy, plikSchematu, wlasciciel);
    okno.Wynik = false;
    okno.OdswiezKolejke();
    okno.exec();
    return okno.Wynik;
}

// Creates every widget before anything reads them, since the widget pointers have no initial
// values. It reads no rows; the lists stay empty until OdswiezKolejke is called.
TFormKolejkaImportu::TFormKolejkaImportu(
    TKroDb& db, const QString& katalogRoboczy, const QString& plikSchematu, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , KatalogRoboczy(katalogRoboczy)
    , PlikSchematu(plikSchematu)
{
    setObjectName(QStringLiteral("FormKolejkaImportu"));
    setWindowTitle(rsTytul);
    resize(980, 540);
    setMinimumSize(640, 360);

    LblOpis = Szary(rsOpis, this, QStringLiteral("LblOpis"));
    LblOpis->setWordWrap(true);
    ChkZalatwione = new QCheckBox(rsZalatwione, this);
    ChkZalatwione->setObjectName(QStringLiteral("ChkZalatwione"));

    Strony = new QTabWidget(this);
    Strony->setObjectName(QStringLiteral("Strony"));
    TabKolejka = new QWidget(Strony);
    TabKolejka->setObjectName(QStringLiteral("TabKolejka"));
    TabDecyzje = new QWidget(Strony);
    TabDecyzje->setObjectName(QStringLiteral("TabDecyzje"));
    LvKolejka = Lista(TabKolejka, QStringLiteral("LvKolejka"));
    LvDecyzje = Lista(TabDecyzje, QStringLiteral("LvDecyzje"));
    for (auto [strona, lista] : {std::pair {TabKolejka, LvKolejka}, std::pair {TabDecyzje, LvDecyzje}}) {
        auto* u = new QVBoxLayout(strona);
        u->setContentsMargins(4, 4, 4, 4);
        u->addWidget(lista);
    }
    Strony->addTab(TabKolejka, rsTabKolejka);
    Strony->addTab(TabDecyzje, rsTabDecyzje);

    BtnOtworz = Przycisk(rsBtnOtworz, this, 160, 28, QStringLiteral("BtnOtworz"));
    BtnNotatka = Przycisk(rsBtnNotatka, this, 110, 28, QStringLiteral("BtnNotatka"));
    BtnPlik = Przycisk(rsBtnPlik, this, 110, 28, QStringLiteral("BtnPlik"));
    BtnUsun = Przycisk(rsBtnUsun, this, 140, 28, QStringLiteral("BtnUsun"));
    BtnZdejmij = Przycisk(rsBtnZdejmij, this, 160, 28, QStringLiteral("BtnZdejmij"));
    BtnZamknij = Przycisk(rsBtnZamknij, this, 100, 28, QStringLiteral("BtnZamknij"));
    BtnZdejmij->hide();
    LblIle = Szary(QString(), this, QStringLiteral("LblIle"));

    auto* przyciski = new QHBoxLayout;
    // The decisions' one button stands where the queue's first one does.
    przyciski->addWidget(BtnZdejmij);
    przyciski->addWidget(BtnOtworz);
    przyciski->addWidget(BtnNotatka);
    przyciski->addWidget(BtnPlik);
    przyciski->addWidget(BtnUsun);
    przyciski->addStretch(1);
    przyciski->addWidget(BtnZamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(12, 10, 12, 10);
    uklad->addWidget(LblOpis);
    uklad->addWidget(ChkZalatwione);
    uklad->addWidget(Strony, 1);
    uklad->addLayout(przyciski);
    uklad->addWidget(LblIle);

    UstawKolumny();

    // Connected only after the tabs and buttons exist. Adding the first tab already emits
    // currentChanged, and StronyChange would then reach for buttons not yet created.
    connect(Strony, &QTabWidget::currentChanged, this, &TFormKolejkaImportu::StronyChange);
    connect(LvKolejka, &QTreeWidget::itemSelectionChanged, this, &TFormKolejkaImportu::LvKolejkaSelectItem);
    connect(LvDecyzje, &QTreeWidget::itemSelectionChanged, this, &TFormKolejkaImportu::LvDecyzjeSelectItem);
    connect(LvKolejka, &QTreeWidget::itemDoubleClicked, this, &TFormKolejkaImportu::LvKolejkaDblClick);
    // Uses clicked, which only the user's action emits; setting the box from code does not refill
    // the lists.
    connect(ChkZalatwione, &QCheckBox::clicked, this, &TFormKolejkaImportu::ChkZalatwioneClick);
    connect(BtnOtworz, &QPushButton::clicked, this, &TFormKolejkaImportu::BtnOtworzClick);
    connect(BtnNotatka, &QPushButton::clicked, this, &TFormKolejkaImportu::BtnNotatkaClick);
    connect(BtnPlik, &QPushButton::clicked, this, &TFormKolejkaImportu::BtnPlikClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormKolejkaImportu::BtnUsunClick);
    connect(BtnZdejmij, &QPushButton::clicked, this, &TFormKolejkaImportu::BtnZdejmijClick);
    // Closing as rejected loses nothing, because the exec result is not read and Wynik holds the
    // outcome.
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    UstawPrzyciski();
}

// Each list has five columns but only four widths are set; the fifth takes the room that is left.
// The date is the third column of the queue and the last one of the decisions, so only the queue
// needs a measured date width.
void TFormKolejkaImportu::UstawKolumny()
{
    LvKolejka->setHeaderLabels({rsKolOsoba, rsKolPlik, rsKolOdlozona, rsKolCoSprawdzic, rsKolStan});
    LvDecyzje->setHeaderLabels({rsKolOsoba, rsKolDecyzja, rsKolWRodzinie, rsKolPlik, rsKolKiedy});
    // A date with its time fits whole.
    const int kiedy = LvKolejka->fontMetrics().horizontalAdvance(QStringLiteral("2000-00-00 00:00:00")) + 24;
    const int kolejka[] = {280, 120, kiedy, 190};
    for (int k = 0; k < 4; ++k)
        LvKolejka->setColumnWidth(k, kolejka[k]);
    const int decyzje[] = {300, 130, 220, 130};
    for (int k = 0; k < 4; ++k)
        LvDecyzje->setColumnWidth(k, decyzje[k]);
    for (QTreeWidget* l : {LvKolejka, LvDecyzje})
        l->header()->setStretchLastSection(true);
}

void TFormKolejkaImportu::showEvent(QShowEvent* zdarzenie)
{
    QDialog::showEvent(zdarzenie);
    // Not when the window comes back from being minimised.
    if (!zdarzenie->spontaneous())
        FormShow();
}

// Starts each showing on the queue tab. The buttons are set explicitly because currentChanged is
// not emitted when that tab is already the current one.
void TFormKolejkaImportu::FormShow()
{
    Strony->setCurrentWidget(TabKolejka);
    UstawPrzyciski();
}

// Finding a file's state can mean computing a digest of its whole content, so entries with the
// same path and stored digest share one result. Entries of one file set aside with different
// digests are kept apart, since the same file may be unchanged for one and changed for the other.
qint32 TFormKolejkaImportu::StanDlaWypelnienia(const TPozycjaKolejki& pozycja)
{
    // For example, path "C:/Dane/A.ged" with digest "9F" gives "c:/dane/a.ged|9f".
    const QString klucz = pozycja.Plik.toLower() + QLatin1Char('|') + pozycja.Suma.toLower();
    const auto i = StanyPlikow.constFind(klucz);
    if (i != StanyPlikow.constEnd())
        return i.value();
    const qint32 stan = StanPliku(pozycja);
    StanyPlikow.insert(klucz, stan);
    return stan;
}

// Finds the row by database id, because positions shift when rows are added, removed or resolved.
// An id below 1 means nothing was chosen before. When the id is no longer listed, nothing gets
// selected. The rows must already match the current Pozycje and Decyzje, as the stored index is
// used here without a range check.
void TFormKolejkaImportu::Wybierz(QTreeWidget* lista, qint64 id)
{
    if (id < 1)
        return;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QTreeWidgetItem* w = lista->topLevelItem(i);
        const qsizetype nr = w->data(0, kRolaIndeksu).toLongLong();
        const qint64 wiersz = lista == LvKolejka ? Pozycje.at(nr).Id : Decyzje.at(nr).Id;
        if (wiersz == id) {
            lista->setCurrentItem(w);
            return;
        }
    }
}

// Both the window's opening and the actions that change data end up here. The order counts:
// remember the chosen ids, replace the lists, rebuild the trees, restore the choice, then set the
// buttons.
void TFormKolejkaImportu::OdswiezKolejke()
{
    // The rows chosen before stay chosen while they are listed.
    const TPozycjaKolejki* p = WybranaPozycja();
    // The id is copied out now because the pointer leads into Pozycje, which is replaced below.
    const qint64 pozycja = p ? p->Id : 0;
    const TDecyzjaZapisana* d = WybranaDecyzja();
    const qint64 decyzja = d ? d->Id : 0;

    Pozycje = ListaKolejki(Db, ChkZalatwione->isChecked());
    Decyzje = ListaDecyzji(Db);
    // Forgets the states of the previous filling, so a file changed or restored since then is
    // looked at again.
    StanyPlikow.clear();

    {
        // Clearing and reselecting would emit itemSelectionChanged and run UstawPrzyciski halfway
        // through, while old rows could still point into the new list.
        const QSignalBlocker cisza(LvKolejka);
        LvKolejka->clear();
        QList<QTreeWidgetItem*> wiersze;
        for (qsizetype i = 0; i < Pozycje.size(); ++i) {
            const TPozycjaKolejki& e = Pozycje.at(i);
            // Only a waiting entry has its file examined; a done one shows when it was resolved,
            // so listing done entries costs no file reading.
            const QString stan = e.Status == kCzeka ? Formatuj(rsCzeka, {EtykietaStanuPliku(StanDlaWypelnienia(e))})
                                                    : Formatuj(rsZalatwiona, {e.Zalatwiona});
            auto* w = new QTreeWidgetItem(
                QStringList {OsobaZPliku(e.Etykieta, e.Xref), NazwaPliku(e.Plik), e.Kiedy, e.Notatka, stan});
            // The index, not the id, is stored; it is valid only for the Pozycje of this filling.
            w->setData(0, kRolaIndeksu, qlonglong(i));
            w->setToolTip(0, w->text(0));
            w->setToolTip(1, e.Plik);
            w->setToolTip(3, e.Notatka);
            wiersze.append(w);
        }
        LvKolejka->addTopLevelItems(wiersze);
        // Must follow the insertion, since the search goes through the rows already in the tree.
        Wybierz(LvKolejka, pozycja);
    }
    {
        const QSignalBlocker cisza(LvDecyzje);
        LvDecyzje->clear();
        QList<QTreeWidgetItem*> wiersze;
        for (qsizetype i = 0; i < Decyzje.size(); ++i) {
            const TDecyzjaZapisana& e = Decyzje.at(i);
            // A decision without a family person has OsobaId 0 and leaves this cell empty instead
            // of looking up a card.
            const QString wRodzinie = e.OsobaId >= 1 ? KartaOsoby(Db, e.OsobaId).Nazwa : QString();
            auto* w = new QTreeWidgetItem(QStringList {OsobaZPliku(e.Etykieta, e.Xref),
                EtykietaDecyzjiImportu(e.Decyzja), wRodzinie, NazwaPliku(e.Plik), e.Kiedy});
            w->setData(0, kRolaIndeksu, qlonglong(i));
            w->setToolTip(0, w->text(0));
            w->setToolTip(3, e.Plik);
            wiersze.append(w);
        }
        LvDecyzje->addTopLevelItems(wiersze);
        Wybierz(LvDecyzje, decyzja);
    }
    // The waiting count is asked from the database, because Pozycje also holds done entries when
    // the box is ticked.
    LblIle->setText(Formatuj(rsIle, {IleCzekaWKolejce(Db), qint64(Decyzje.size())}));
    // Needed here because the selection signals were blocked during the refill.
    UstawPrzyciski();
}

// The pointer leads into Pozycje and is good only until the next OdswiezKolejke; code that needs
// the entry longer has to copy it.
const TPozycjaKolejki* TFormKolejkaImportu::WybranaPozycja() const
{
    const QList<QTreeWidgetItem*> w = LvKolejka->selectedItems();
    if (w.isEmpty())
        return nullptr;
    const qsizetype nr = w.first()->data(0, kRolaIndeksu).toLongLong();
    return nr >= 0 && nr < Pozycje.size() ? &Pozycje.at(nr) : nullptr;
}

// As with the queue, the pointer is good only until the next refill replaces Decyzje.
const TDecyzjaZapisana* TFormKolejkaImportu::WybranaDecyzja() const
{
    const QList<QTreeWidgetItem*> w = LvDecyzje->selectedItems();
    if (w.isEmpty())
        return nullptr;
    const qsizetype nr = w.first()->data(0, kRolaIndeksu).toLongLong();
    return nr >= 0 && nr < Decyzje.size() ? &Decyzje.at(nr) : nullptr;
}

// Derives everything from the current tab and the two selections, so it can be called at any time
// once the widgets exist.
void TFormKolejkaImportu::UstawPrzyciski()
{
    const bool kolejka = Strony->currentWidget() == TabKolejka;
    for (QPushButton* b : {BtnOtworz, BtnNotatka, BtnPlik, BtnUsun})
        b->setVisible(kolejka);
    BtnZdejmij->setVisible(!kolejka);
    const TPozycjaKolejki* p = WybranaPozycja();
    BtnOtworz->setEnabled(p != nullptr);
    BtnNotatka->setEnabled(p != nullptr);
    BtnUsun->setEnabled(p != nullptr);
    // Only waiting rows move to a new path, so a done entry offers no choice of file.
    BtnPlik->setEnabled(p != nullptr && p->Status == kCzeka);
    BtnZdejmij->setEnabled(WybranaDecyzja() != nullptr);
}

void TFormKolejkaImportu::StronyChange()
{
    UstawPrzyciski();
}

void TFormKolejkaImportu::LvKolejkaSelectItem()
{
    UstawPrzyciski();
}

void TFormKolejkaImportu::LvDecyzjeSelectItem()
{
    UstawPrzyciski();
}

// Unticking the box while a done entry is chosen leaves the queue with no selection, since its id
// is no longer listed.
void TFormKolejkaImportu::ChkZalatwioneClick()
{
    Bezpiecznie(this, [&] { OdswiezKolejke(); });
}

// Beyond asking for a path, this writes to the database: one choice moves every waiting entry of
// the old file and its decisions. With three persons waiting from one file, pointing to it for one
// of them moves all three. It does not refill the lists, so the callers do that. An empty result
// means nothing was written.
QString TFormKolejkaImportu::WskazPlik(const TPozycjaKolejki& pozycja)
{
    const QFileInfo stary(pozycja.Plik);
    const QString folder = stary.absolutePath();
    // Starts in the old folder if it still exists, else in the home folder. The empty path is
    // tested separately because its absolutePath is the current directory, which would pass the
    // folder test.
    QFileDialog d(this, Formatuj(rsWskazPlikTytul, {pozycja.Etykieta}),
        !pozycja.Plik.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath());
    d.setObjectName(QStringLiteral("OpenDialog1"));
    d.setNameFilters(FiltryDialogu(rsFiltrGed));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    d.selectFile(stary.fileName());
    UlozDialogPliku(d);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    // The store keys rows by full path, so the path is made absolute before it is written.
    const QString nowy = QFileInfo(d.selectedFiles().first()).absoluteFilePath();
    const qint32 ile = PrzeniesPlikKolejki(Db, pozycja.Plik, nowy);
    Informacja(this, rsTytulKomunikatow, Formatuj(rsPrzypieto, {ile}));
    return nowy;
}

// Settles which file to use before the comparison starts. Each early return happens before
// anything is written, so those paths need no refill.
void TFormKolejkaImportu::BtnOtworzClick()
{
    Bezpiecznie(this, [&] {
        const TPozycjaKolejki* wybrana = WybranaPozycja();
        if (!wybrana || !Db.Otwarta())
            return;
        // Checked before the questions about the file, so the user is not asked to find a file
        // that could not be opened anyway.
        if (!OtwarciePorownania()) {
            Informacja(this, rsTytulKomunikatow, rsBrakPorownania);
            return;
        }
        // A copy, since the path may be changed below for this opening alone, without touching the
        // row in Pozycje.
        TPozycjaKolejki p = *wybrana;
        // After pointing to the file anew: the entry as it is now; a
        // resolved one stays with its old path, and opens the chosen file.
        auto poWskazaniu = [&](const QString& nowy) {
            // Reads the row again to pick up what the move wrote. Id 0 means the row no longer
            // exists, and the copy is then kept.
            const TPozycjaKolejki teraz = PozycjaKolejki(Db, p.Id);
            if (teraz.Id != 0)
                p = teraz;
            if (p.Status != kCzeka)
                p.Plik = nowy;
        };
        // Asks for the state afresh instead of using the one from the last filling, as the file
        // may have changed while the window was open. An entry with no known digest counts as
        // unchanged and opens without a question.
        const qint32 stan = StanPliku(p);
        if (stan == spZmieniony) {
            QMessageBox m(QMessageBox::Warning, rsTytulKomunikatow,
                Linie(Formatuj(rsPlikZmienil, {p.Plik, NormalizujXref(p.Xref)})), QMessageBox::NoButton, this);
            m.setObjectName(QStringLiteral("PytaniePlikZmieniony"));
            QPushButton* otworz = m.addButton(rsOtworzZmieniony, QMessageBox::AcceptRole);
            otworz->setObjectName(QStringLiteral("BtnOtworzZmieniony"));
            QPushButton* wskaz = m.addButton(rsWskazInny, QMessageBox::ActionRole);
            wskaz->setObjectName(QStringLiteral("BtnWskazInny"));
            QPushButton* anuluj = m.addButton(rsAnuluj, QMessageBox::RejectRole);
            anuluj->setObjectName(QStringLiteral("BtnAnuluj"));
            // Enter opens the changed file; Escape or closing the box counts as cancelling.
            m.setDefaultButton(otworz);
            m.setEscapeButton(anuluj);
            m.exec();
            // Giving the same path as old and new moves nothing but renews the digest, so the
            // waiting entries of this file stop being reported as changed. A done entry is not
            // covered by this.
            if (m.clickedButton() == otworz) {
                // The waiting entries of the file take its present digest.
                PrzeniesPlikKolejki(Db, p.Plik, p.Plik);
            } else if (m.clickedButton() == wskaz) {
                const QString nowy = WskazPlik(p);
                if (nowy.isEmpty())
                    return;
                poWskazaniu(nowy);
            } else {
                return;
            }
        } else if (stan == spBrak) {
            if (!PytanieTakNie(this, rsTytulKomunikatow, Formatuj(rsPlikuNieMa, {p.Plik})))
                return;
            const QString nowy = WskazPlik(p);
            if (nowy.isEmpty())
                return;
            poWskazaniu(nowy);
        }
        // Wynik is only ever raised here: a later comparison that ends without a transfer must not
        // hide an earlier one from the caller.
        if (OtwarciePorownania()(Db, KatalogRoboczy, PlikSchematu, p, this))
            Wynik = true;
        // The entry may have been resolved or moved meanwhile.
        OdswiezKolejke();
    });
}

void TFormKolejkaImportu::LvKolejkaDblClick()
{
    BtnOtworzClick();
}

// Works for waiting and done entries alike.
void TFormKolejkaImportu::BtnNotatkaClick()
{
    Bezpiecznie(this, [&] {
        const TPozycjaKolejki* p = WybranaPozycja();
        if (!p)
            return;
        bool ok = false;
        const QString notatka = QInputDialog::getText(
            this, rsTytulKomunikatow, Formatuj(rsCoSprawdzic, {p->Etykieta}), QLineEdit::Normal, p->Notatka, &ok);
        // The flag, not the text, tells cancelling from clearing: an emptied note that is
        // confirmed goes to the store as an empty text.
        if (!ok)
            return;
        UstawNotatkeKolejki(Db, p->Id, notatka);
        OdswiezKolejke();
    });
}

// Tests the status again although the button is disabled for done entries, so the slot keeps the
// rule by itself. A cancelled choice skips the refill.
void TFormKolejkaImportu::BtnPlikClick()
{
    Bezpiecznie(this, [&] {
        const TPozycjaKolejki* p = WybranaPozycja();
        if (!p || p->Status != kCzeka)
            return;
        if (!WskazPlik(*p).isEmpty())
            OdswiezKolejke();
    });
}

// Removes the single row by its id, whether waiting or done; other entries of the same file stay.
void TFormKolejkaImportu::BtnUsunClick()
{
    Bezpiecznie(this, [&] {
        const TPozycjaKolejki* p = WybranaPozycja();
        if (!p || !PytanieTakNie(this, rsTytulKomunikatow, Formatuj(rsUsunac, {p->Etykieta})))
            return;
        UsunZKolejki(Db, p->Id);
        OdswiezKolejke();
    });
}

// Acts on the selection of the decisions list, which is separate from that of the queue. The label
// and the person are passed in the order the question's text expects.
void TFormKolejkaImportu::BtnZdejmijClick()
{
    Bezpiecznie(this, [&] {
        const TDecyzjaZapisana* d = WybranaDecyzja();
        if (!d
            || !PytanieTakNie(
                this, rsTytulKomunikatow, Formatuj(rsZdjac, {EtykietaDecyzjiImportu(d->Decyzja), d->Etykieta})))
            return;
        UsunDecyzje(Db, d->Id);
        OdswiezKolejke();
    });
}
