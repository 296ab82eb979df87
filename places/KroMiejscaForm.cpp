/*
 * Builds and runs the windows of the place dictionary: a searchable list for editing, merging,
 * deleting, mapping and filling in places, an editor of one place, and a list of the people tied
 * to a place. The free functions create a window, load it, run it modally and, where a choice is
 * made, return an id, 0 meaning cancelled. The editor must be loaded before it is shown. It keeps
 * the periods in two parallel lists, edited live through the detail fields, and the rest in its
 * widgets, until one save checks everything and writes it in a single block.
 */
#include "places/KroMiejscaForm.h"

#include "app/KroHelpForm.h"
#include "app/KroJezyk.h"
#include "app/KroKlawiaturaForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroDb.h"
#include "persons/KroJezykiZapisu.h"
#include "places/KroPanstwa.h"
#include "places/KroSpisMiejscForm.h"
#include "places/KroUzupelnianieMiejsc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The place editor.
const TNapis rsNoweMiejsce("kromiejscaform.rsnowemiejsce", "Nowe miejsce");
const TNapis rsMiejsceNazwa("kromiejscaform.rsmiejscenazwa", "Miejsce - %s");
const TNapis rsNazwa("kromiejscaform.rsnazwa", "Nazwa:");
const TNapis rsZeSpisu("kromiejscaform.rszespisu", "Pobierz ze &spisu...");
const TNapis rsZeSpisuOpis("kromiejscaform.rszespisuopis",
    "Rodzaj, współrzędne, podział dziś oraz dawne i obce nazwy ze spisu miejscowości państwa. Zmiany zapisuje "
    "przycisk Zapisz.");
const TNapis rsRodzaj("kromiejscaform.rsrodzaj", "Rodzaj:");
const TNapis rsLezyW("kromiejscaform.rslezyw", "Część miejscowości:");
const TNapis rsWspolrzedne("kromiejscaform.rswspolrzedne", "Współrzędne:");
const TNapis rsWspPodp("kromiejscaform.rswsppodp", "np. 52.590833, 20.193889");
const TNapis rsPokazNaMapie("kromiejscaform.rspokaznamapie", "Pokaż na mapie");
const TNapis rsWyznanieCm("kromiejscaform.rswyznaniecm", "Wyznanie:");
const TNapis rsDawneNazwy("kromiejscaform.rsdawnenazwy", "Dawne i obce nazwy (np. Litzmannstadt, 1940-1945):");
const TNapis rsKolNazwa("kromiejscaform.rskolnazwa", "Nazwa");
const TNapis rsKolJezyk("kromiejscaform.rskoljezyk", "Język");
const TNapis rsKolOdRoku("kromiejscaform.rskolodroku", "Od roku");
const TNapis rsKolDoRoku("kromiejscaform.rskoldoroku", "Do roku");
const TNapis rsKolNotatka("kromiejscaform.rskolnotatka", "Notatka");
const TNapis rsDodajWiersz("kromiejscaform.rsdodajwiersz", "Dodaj wiersz");
const TNapis rsUsunWiersz("kromiejscaform.rsusunwiersz", "Usuń wiersz");
const TNapis rsInnaPrzyn(
    "kromiejscaform.rsinnaprzyn", "Parafie i urzędy stanu cywilnego (wiersz bez roku końca = do dziś):");
const TNapis rsKolParafia("kromiejscaform.rskolparafia", "Parafia lub urząd");
const TNapis rsNotatka("kromiejscaform.rsnotatka", "Notatka:");
const TNapis rsKlawiatura("kromiejscaform.rsklawiatura", "Klawiatura...");
const TNapis rsKlawiaturaOpis("kromiejscaform.rsklawiaturaopis",
    "Litery innych alfabetów do wpisania myszą w pole z kursorem albo w komórkę tabeli (Ctrl+Shift+K)");
const TNapis rsZapisz("kromiejscaform.rszapisz", "&Zapisz");
const TNapis rsAnuluj("kromiejscaform.rsanuluj", "&Anuluj");
const TNapis rsNigdzie("kromiejscaform.rsnigdzie", "(samodzielna - nie jest częścią innej miejscowości)");
// The two spaces before the bracket matter: ZastosujPozycjeSpisuWOknie finds a parent in the
// part-of box by the item text "name  (", so a change of this pattern has to be made there too.
const TNapis rsMiejsceRodzaj("kromiejscaform.rsmiejscerodzaj", "%s  (%s)");
const TNapis rsBrakWsp("kromiejscaform.rsbrakwsp", "brak współrzędnych - miejsca nie będzie na mapach");
const TNapis rsSzerDlug("kromiejscaform.rsszerdlug", "szerokość %s, długość %s");
const TNapis rsNieRozumiem("kromiejscaform.rsnierozumiem", "nie rozumiem tego zapisu współrzędnych");
const TNapis rsWklejZMapy("kromiejscaform.rswklejzmapy",
    "Wklej z mapy Google albo OpenStreetMap (prawy przycisk myszy na mapie). Rozumiem też 52,59 20,19 i "
    "52°35'27\"N 20°11'38\"E.");
const TNapis rsMiejsce("kromiejscaform.rsmiejsce", "Miejsce");
const TNapis rsPodajNazwe("kromiejscaform.rspodajnazwe", "Podaj nazwę miejsca.");
const TNapis rsZlyZapisWsp("kromiejscaform.rszlyzapiswsp",
    "Nie rozumiem zapisu współrzędnych. Wklej je w postaci 52.590833, 20.193889 albo zostaw pole puste.");
const TNapis rsNieznanyJezyk("kromiejscaform.rsnieznanyjezyk",
    "Nie rozpoznaję języka „%s” przy nazwie „%s”. Wybierz język z listy albo wpisz jego dwu- lub trzyliterowy kod "
    "ISO, np. cs.");
const TNapis rsNazwaBezNazwy(
    "kromiejscaform.rsnazwabeznazwy", "W wierszu %d dawnych i obcych nazw brakuje nazwy. Wpisz ją albo usuń wiersz.");
const TNapis rsZleLataNazwy(
    "kromiejscaform.rszlelatanazwy", "Przy nazwie „%s” rok początku jest późniejszy niż rok końca (%d-%d).");
const TNapis rsParafiaBezNazwy("kromiejscaform.rsparafiabeznazwy",
    "W wierszu %d parafii i urzędów brakuje parafii lub urzędu. Wybierz ją z listy albo usuń wiersz.");
const TNapis rsNieznamParafii("kromiejscaform.rsnieznamparafii",
    "Nie ma w spisie parafii „%s”. Wybierz ją z listy albo dopisz w Archiwum -> Parafie i urzędy stanu "
    "cywilnego...");
const TNapis rsZleLataOkresu(
    "kromiejscaform.rszlelataokresu", "W okresie przynależności rok początku jest późniejszy niż rok końca (%d-%d).");

// The periods panel.
const TNapis rsOkresy(
    "kromiejscaform.rsokresy", "Przynależność administracyjna w czasie (okres bez roku końca = dziś):");
const TNapis rsKolLata("kromiejscaform.rskollata", "Lata");
const TNapis rsKolPanstwo("kromiejscaform.rskolpanstwo", "Państwo");
const TNapis rsKolPrzynOkresu("kromiejscaform.rskolprzynokresu", "Zabór i jednostki");
const TNapis rsDodajOkres("kromiejscaform.rsdodajokres", "Dodaj okres");
const TNapis rsUsunOkres("kromiejscaform.rsusunokres", "Usuń okres");
const TNapis rsOkresOd("kromiejscaform.rsokresod", "Od roku:");
const TNapis rsOkresDo("kromiejscaform.rsokresdo", "do roku:");
const TNapis rsOkresPanstwo("kromiejscaform.rsokrespanstwo", "Państwo:");
const TNapis rsOkresZabor("kromiejscaform.rsokreszabor", "Zabór:");
const TNapis rsOkresNotatka("kromiejscaform.rsokresnotatka", "Notatka:");
const TNapis rsDzisBrak("kromiejscaform.rsdzisbrak", "Dziś: przynależność nieznana - wpisz okres bez roku końca");
const TNapis rsDzis("kromiejscaform.rsdzis", "Dziś: %s");
const TNapis rsNieznamPanstwa("kromiejscaform.rsnieznampanstwa",
    "Nie znam państwa „%s”. Wybierz je z listy albo dopisz w Archiwum -> Państwa...");

// The dictionary.
const TNapis rsArchiwumMiejsca("kromiejscaform.rsarchiwummiejsca", "Archiwum - miejsca");
const TNapis rsBezWspTytul("kromiejscaform.rsbezwsptytul", "Miejsca bez współrzędnych - do uzupełnienia");
const TNapis rsSzukaj("kromiejscaform.rsszukaj", "Szukaj:");
const TNapis rsTylkoBezWsp("kromiejscaform.rstylkobezwsp", "tylko bez współrzędnych (do uzupełnienia)");
const TNapis rsTakzeJednostki(
    "kromiejscaform.rstakzejednostki", "także jednostki administracyjne wskazywane przez zdarzenia");
const TNapis rsKolRodzaj("kromiejscaform.rskolrodzaj", "Rodzaj");
const TNapis rsKolPrzynDzis("kromiejscaform.rskolprzyndzis", "Przynależność dziś");
const TNapis rsKolWsp("kromiejscaform.rskolwsp", "Współrzędne");
const TNapis rsKolUzyc("kromiejscaform.rskoluzyc", "Użyć");
const TNapis rsDodaj("kromiejscaform.rsdodaj", "&Dodaj...");
const TNapis rsEdytuj("kromiejscaform.rsedytuj", "&Edytuj...");
const TNapis rsScal("kromiejscaform.rsscal", "&Scal z...");
const TNapis rsUsun("kromiejscaform.rsusun", "&Usuń");
const TNapis rsPokazNaMapieA("kromiejscaform.rspokaznamapiea", "Pokaż na &mapie");
const TNapis rsUzupelnijSpis("kromiejscaform.rsuzupelnijspis", "Uzupełnij ze spisu...");
const TNapis rsMieszkancy("kromiejscaform.rsmieszkancy", "Mies&zkańcy...");
const TNapis rsMieszkancyOpis("kromiejscaform.rsmieszkancyopis",
    "Osoby, których zdarzenia (urodzenie, ślub, zamieszkanie, zgon...) wskazują to miejsce albo miejsce w nim "
    "leżące");
const TNapis rsZamknij("kromiejscaform.rszamknij", "&Zamknij");
const TNapis rsWybierz("kromiejscaform.rswybierz", "&Wybierz");
// Three Polish plural forms split by a bar, for counts such as 1 miejsce, 2 miejsca and 5 miejsc.
// Each form takes the same two numbers in the same order: places listed, then those without
// coordinates.
const TNapis rsNaLiscie("kromiejscaform.rsnaliscie",
    "Na liście: %d miejsce, w tym %d bez współrzędnych.|Na liście: %d miejsca, w tym %d bez współrzędnych.|Na "
    "liście: %d miejsc, w tym %d bez współrzędnych.");
const TNapis rsMiejsca("kromiejscaform.rsmiejsca", "Miejsca");
const TNapis rsWskazMiejsce("kromiejscaform.rswskazmiejsce", "Wskaż miejsce na liście.");
const TNapis rsScalanieMiejsc("kromiejscaform.rsscalaniemiejsc", "Scalanie miejsc");
const TNapis rsWskazDuplikat(
    "kromiejscaform.rswskazduplikat", "Wskaż na liście miejsce, które jest duplikatem - to ono zniknie.");
const TNapis rsZKtorymScalic("kromiejscaform.rszktorymscalic", "Z którym miejscem scalić „%s\"?");
const TNapis rsScalicPytanie("kromiejscaform.rsscalicpytanie",
    "„%s\" zniknie ze słownika, a wszystkie zdarzenia, opisy i miejsca podrzędne przejdą do „%s\". Stara nazwa "
    "zostanie zapisana jako dawna nazwa, żeby kolejny import jej nie zdublował.\r\n\r\nScalić?");
const TNapis rsScalone("kromiejscaform.rsscalone", "Scalone. Przepiętych odwołań: %d.");
const TNapis rsUsunacMiejsce("kromiejscaform.rsusunacmiejsce", "Usunąć „%s\" ze słownika?");
const TNapis rsBezWspMapa("kromiejscaform.rsbezwspmapa",
    "To miejsce nie ma jeszcze współrzędnych. Otwórz je przyciskiem „Edytuj...\" i wklej współrzędne z mapy.");
const TNapis rsUzupelnijPyt("kromiejscaform.rsuzupelnijpyt",
    "Program poszuka w spisach miejscowości tych miejsc archiwum, które nie są jeszcze do spisu dopasowane: bez "
    "współrzędnych albo z samymi współrzędnymi. Uzupełni tylko to, czego brakuje: współrzędne, rodzaj, podział "
    "dziś (także puste pola okresu), dawne i obce nazwy. Niczego, co już wpisałeś, nie zmieni.\r\n\r\nGdy nazwa "
    "pasuje do kilku miejscowości, pokażę je do wyboru.\r\n\r\nZacząć?");
const TNapis rsUzupelnionoWynik("kromiejscaform.rsuzupelnionowynik",
    "Sprawdzonych miejsc: %d.\r\nUzupełnionych: %d (samodzielnie: %d, wskazanych przez Ciebie: %d).\r\nPominiętych: "
    "%d. Bez trafienia w spisach: %d.");
const TNapis rsPrzerwano("kromiejscaform.rsprzerwano", "Przerwane - to, co uzupełniono do tej chwili, jest zapisane.");
const TNapis rsBezTrafienia("kromiejscaform.rsbeztrafienia", "Nie ma w spisach: %s");
const TNapis rsIInne("kromiejscaform.rsiinne", " i %d innych");

// The inhabitants.
const TNapis rsMieszkancyTytul("kromiejscaform.rsmieszkancytytul", "Mieszkańcy - %s");
const TNapis rsKolOsoba("kromiejscaform.rskolosoba", "Osoba");
const TNapis rsKolLataZycia("kromiejscaform.rskollatazycia", "Lata życia");
const TNapis rsKolZdarzeniaTu("kromiejscaform.rskolzdarzeniatu", "Zdarzenia w tym miejscu");
const TNapis rsIleMieszkancow("kromiejscaform.rsilemieszkancow",
    "Osób: %d. Dwuklik otwiera kartę osoby.|Osób: %d. Dwuklik otwiera kartę osoby.|Osób: %d. Dwuklik otwiera kartę "
    "osoby.");
const TNapis rsBrakMieszkancow(
    "kromiejscaform.rsbrakmieszkancow", "Żadne zdarzenie w rodzinie nie wskazuje tego miejsca.");

// The types the editor offers, in item order.
const QStringList& RodzajeEdytora()
{
    // The position here is the item index in CbRodzaj, and "unknown" has to stay first because the
    // load falls back to item 0.
    static const QStringList r = {QStringLiteral("unknown"), QStringLiteral("city"), QStringLiteral("town"),
        QStringLiteral("village"), QStringLiteral("settlement"), QStringLiteral("parish"), QStringLiteral("cemetery"),
        QStringLiteral("camp"), QStringLiteral("address"), QStringLiteral("building")};
    return r;
}

// The kinds that may hold other places: they fill the part-of box, and for a place of such a kind
// that box is hidden. The code "settlement" is not among them, so a settlement can be entered as
// part of a town.
bool Osada(const QString& rodzaj)
{
    return rodzaj == QLatin1String("city") || rodzaj == QLatin1String("town") || rodzaj == QLatin1String("village");
}

// The counterpart of RokZTekstu for cells and fields: 1940 becomes "1940" and an open year, stored
// as 0, becomes an empty text, which is read back as 0.
QString RokDoTekstu(qint32 rok)
{
    return rok > 0 ? QString::number(rok) : QString();
}

QString WielkaPierwsza(const QString& s)
{
    if (s.isEmpty())
        return s;
    // A letter outside the basic Unicode plane takes two QChars. Cutting after the first one would
    // split the pair and spoil the letter, so both are taken together.
    const int dl = s.at(0).isHighSurrogate() && s.size() > 1 ? 2 : 1;
    return s.left(dl).toUpper() + s.mid(dl);
}

// The one shared set of window handlers. As a local static it is built on first use, so
// UstawOknaMiejsc may be called at any time without depending on the order in which global objects
// are built.
TOknaMiejsc& Okna()
{
    static TOknaMiejsc okna;
    return okna;
}

// A drop-down editor that also takes typing, for one column of a grid.
class TDelegatWyboru : public QStyledItemDelegate {
public:
    TDelegatWyboru(int kolumna, std::function<QStringList()> pozycje, QObject* rodzic)
        : QStyledItemDelegate(rodzic)
        , kolumna_(kolumna)
        , pozycje_(std::move(pozycje))
    {
    }
    QWidget* createEditor(QWidget* rodzic, const QStyleOptionViewItem& opcje, const QModelIndex& i) const override
    {
        // Other columns of the grid keep the standard text editor, so one delegate can serve the
        // whole grid.
        if (i.column() != kolumna_)
            return QStyledItemDelegate::createEditor(rodzic, opcje, i);
        auto* cb = new QComboBox(rodzic);
        cb->setEditable(true);
        // A typed text goes into the cell only and is not added to the drop-down list.
        cb->setInsertPolicy(QComboBox::NoInsert);
        cb->setMaxVisibleItems(20);
        // The list is asked for each time an editor opens. The parish grid needs this: its
        // delegate is made in the window's constructor, while the parishes are read later by
        // WczytajMiejsceDoOkna.
        cb->addItems(pozycje_());
        return cb;
    }
    void setEditorData(QWidget* edytor, const QModelIndex& i) const override
    {
        // The text is set directly instead of looking up an item, so a cell whose text matches
        // nothing on the list keeps it when the editor opens.
        if (auto* cb = qobject_cast<QComboBox*>(edytor); cb && i.column() == kolumna_)
            cb->setEditText(i.data().toString());
        else
            QStyledItemDelegate::setEditorData(edytor, i);
    }
    void setModelData(QWidget* edytor, QAbstractItemModel* model, const QModelIndex& i) const override
    {
        // The cell receives the visible label, not a code or an index. BtnZapiszClick later turns
        // it into a language code or a parish id and refuses a text it cannot resolve.
        if (auto* cb = qobject_cast<QComboBox*>(edytor); cb && i.column() == kolumna_)
            model->setData(i, cb->currentText());
        else
            QStyledItemDelegate::setModelData(edytor, model, i);
    }

private:
    int kolumna_;
    std::function<QStringList()> pozycje_;
};

// An editable grid with its header row, its caption and the buttons that add
// and remove rows.
QTableWidget* UtworzSiatkeWierszy(
    QWidget* okno, const QStringList& kolumny, const QList<int>& szerokosci, QPushButton*& dodaj, QPushButton*& usun)
{
    auto* s = new QTableWidget(0, int(kolumny.size()), okno);
    s->setHorizontalHeaderLabels(kolumny);
    s->verticalHeader()->setVisible(false);
    s->verticalHeader()->setDefaultSectionSize(22);
    // A cell opens for typing as soon as it becomes current, so rows can be filled with the
    // keyboard alone.
    s->setEditTriggers(QAbstractItemView::AllEditTriggers);
    s->setTabKeyNavigation(true);
    s->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < szerokosci.size(); ++i)
        s->setColumnWidth(i, szerokosci[i]);
    s->horizontalHeader()->setStretchLastSection(true);
    dodaj = Przycisk(rsDodajWiersz, okno, 100);
    usun = Przycisk(rsUsunWiersz, okno, 100);
    // The grid is the context object of both connections, so they end with it and the captured
    // pointer is not used after the grid is gone. The buttons themselves go back to the caller,
    // who places them in a layout.
    QObject::connect(dodaj, &QPushButton::clicked, s, [s] {
        const int w = s->rowCount();
        s->insertRow(w);
        // insertRow leaves the cells without items, so each one gets an empty item here.
        for (int k = 0; k < s->columnCount(); ++k)
            s->setItem(w, k, new QTableWidgetItem());
        s->setCurrentCell(w, 0);
        s->setFocus();
    });
    QObject::connect(usun, &QPushButton::clicked, s, [s] {
        // currentRow is -1 when no cell is current, for instance in an empty grid.
        if (s->currentRow() >= 0)
            s->removeRow(s->currentRow());
    });
    return s;
}

// A cell that was never given an item reads as an empty text, so callers need no null test of
// their own.
QString Komorka(const QTableWidget* s, int w, int k)
{
    const QTableWidgetItem* e = s->item(w, k);
    return e ? e->text() : QString();
}

// An existing item is changed in place instead of being replaced, because the period row is
// rewritten on every keystroke in the detail fields. The item is created only for a fresh row.
void UstawKomorke(QTableWidget* s, int w, int k, const QString& tekst)
{
    auto* e = s->item(w, k);
    if (!e) {
        e = new QTableWidgetItem();
        s->setItem(w, k, e);
    }
    e->setText(tekst);
}

// Appends one row and returns its index. Missing texts leave empty cells and surplus ones are
// dropped: three texts in a grid of five columns fill columns 0 to 2 and leave 3 and 4 empty.
int DodajWierszSiatki(QTableWidget* s, const QStringList& teksty)
{
    const int w = s->rowCount();
    s->insertRow(w);
    for (int k = 0; k < s->columnCount(); ++k)
        s->setItem(w, k, new QTableWidgetItem(k < teksty.size() ? teksty[k] : QString()));
    return w;
}

// The returned row has no parent yet. The caller must add it to another layout, which then takes
// it over.
QHBoxLayout* Wiersz(std::initializer_list<QWidget*> pola)
{
    auto* w = new QHBoxLayout;
    for (QWidget* p : pola)
        w->addWidget(p);
    return w;
}

} // namespace

// Replaces the whole set of handlers, so a caller that wants to change one of them has to pass the
// others along as well.
void UstawOknaMiejsc(const TOknaMiejsc& okna)
{
    Okna() = okna;
}

const TOknaMiejsc& OknaMiejsc()
{
    return Okna();
}

bool OtworzMapeWWW(const QString& adres)
{
    const QUrl url(adres, QUrl::StrictMode);
    // The address must parse strictly, use https and name a host. A plain http address, a local
    // file or a text without a scheme returns false and nothing is opened.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return false;
    return OtworzAdres(url);
}

// Accepts a whole number from 1 to 3000 with spaces around it: " 1940 " gives 1940. Texts such as
// "ok. 1940", "0", "-5" and "3001" give 0, which the rest of the window treats as an open year.
qint32 RokZTekstu(const QString& tekst)
{
    bool ok = false;
    const int rok = tekst.trimmed().toInt(&ok, 10);
    return ok && rok > 0 && rok <= 3000 ? rok : 0;
}

// Tells whether a partition can apply to the period: the state must be one of the five codes and
// the years must reach into 1772-1918. An open year passes its own test, so 1815-1918 and
// open-1800 are accepted, while 1919-open and 1700-1771 are not.
bool ZaborMaZnaczenie(const TOkresPrzynaleznosci& okres)
{
    static const QStringList zaborcze = {QStringLiteral("X-RUI"), QStringLiteral("X-ATC"), QStringLiteral("X-ATH"),
        QStringLiteral("X-PRU"), QStringLiteral("X-DER")};
    if (!zaborcze.contains(okres.KodPanstwa))
        return false;
    if (okres.RokOd > 0 && okres.RokOd > 1918)
        return false;
    // The test for a known year is needed here: an open end is stored as 0, which would otherwise
    // count as a period that ended before 1772.
    if (okres.RokDo > 0 && okres.RokDo < 1772)
        return false;
    return true;
}

// ================================================================ the place editor

TFormMiejsceSlownika::TFormMiejsceSlownika(TKroDb& db, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
{
    // The constructor only builds, places and connects the widgets. The kinds, parents, states and
    // the place's own data come from WczytajMiejsceDoOkna, which has to run before the window is
    // shown.
    setObjectName(QStringLiteral("FormMiejsceSlownika"));
    EdtNazwa = new QLineEdit(this);
    BtnZeSpisu = Przycisk(rsZeSpisu, this, 140);
    BtnZeSpisu->setToolTip(rsZeSpisuOpis);
    CbRodzaj = new QComboBox(this);
    LblDzis = new QLabel(this);
    QFont gruba = LblDzis->font();
    gruba.setBold(true);
    LblDzis->setFont(gruba);
    LblDzis->setWordWrap(true);
    LblLezyW = new QLabel(rsLezyW, this);
    CbLezyW = new QComboBox(this);
    CbLezyW->setMaxVisibleItems(20);
    EdtWspolrzedne = new QLineEdit(this);
    EdtWspolrzedne->setPlaceholderText(rsWspPodp);
    BtnMapa = Przycisk(rsPokazNaMapie, this, 120);
    LblWyznanie = new QLabel(rsWyznanieCm, this);
    CbWyznanie = new QComboBox(this);
    // The empty first item stands for no denomination, so an item index is the index in KodyWyznan
    // plus one. The load adds that one and the save takes it off again.
    CbWyznanie->addItem(QString());
    for (const QString& k : KodyWyznan())
        CbWyznanie->addItem(EtykietaWyznania(k));
    LblStanWsp = Szary(QString(), this);
    QLabel* lblWklej = Szary(Linie(rsWklejZMapy), this);
    lblWklej->setWordWrap(true);

    SgNazwy = UtworzSiatkeWierszy(this, {rsKolNazwa, rsKolJezyk, rsKolOdRoku, rsKolDoRoku, rsKolNotatka},
        {200, 110, 70, 70, 260}, BtnNazwaDodaj, BtnNazwaUsun);
    SgNazwy->setObjectName(QStringLiteral("SgNazwy"));
    // Column 1 offers language labels, not codes. The save reads the label or a typed code back
    // through KodJezykaZapisu.
    SgNazwy->setItemDelegate(new TDelegatWyboru(
        1,
        [] {
            QStringList l;
            for (const QString& k : KodyJezykowZapisu())
                l << EtykietaJezykaZapisu(k);
            return l;
        },
        SgNazwy));

    // The periods panel.
    SgOkresy = new QTableWidget(0, 3, this);
    SgOkresy->setObjectName(QStringLiteral("SgOkresy"));
    SgOkresy->setHorizontalHeaderLabels({rsKolLata, rsKolPanstwo, rsKolPrzynOkresu});
    SgOkresy->verticalHeader()->setVisible(false);
    SgOkresy->verticalHeader()->setDefaultSectionSize(22);
    // The period grid is for choosing a row only. Editing goes through the fields below it, and
    // ZmianaOkresu writes the changed period back into its row.
    SgOkresy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SgOkresy->setSelectionBehavior(QAbstractItemView::SelectRows);
    SgOkresy->setSelectionMode(QAbstractItemView::SingleSelection);
    SgOkresy->setColumnWidth(0, 100);
    SgOkresy->setColumnWidth(1, 220);
    SgOkresy->horizontalHeader()->setStretchLastSection(true);
    BtnOkresDodaj = Przycisk(rsDodajOkres, this, 100);
    BtnOkresUsun = Przycisk(rsUsunOkres, this, 100);
    EdtOkresOd = new QLineEdit(this);
    EdtOkresOd->setFixedWidth(60);
    EdtOkresDo = new QLineEdit(this);
    EdtOkresDo->setFixedWidth(60);
    CbOkresPanstwo = new QComboBox(this);
    // Typing is allowed so that a state can be entered without the list. A name that matches no
    // state stays visible as typed and is refused only at the save.
    CbOkresPanstwo->setEditable(true);
    CbOkresPanstwo->setInsertPolicy(QComboBox::NoInsert);
    CbOkresPanstwo->setMaxVisibleItems(20);
    CbOkresPanstwo->setMinimumWidth(220);
    LblOkresZabor = new QLabel(rsOkresZabor, this);
    CbOkresZabor = new QComboBox(this);
    // Item 0 is empty and means no partition. The other items are labels made from the codes, and
    // ZmianaOkresu turns the chosen label back with KodZaboru.
    CbOkresZabor->addItem(QString());
    for (const char* z : {"rosyjski", "austriacki", "pruski"})
        CbOkresZabor->addItem(EtykietaZaboru(QString::fromLatin1(z)));
    for (int i = 0; i < 3; ++i) {
        LblJednostka[i] = new QLabel(this);
        EdtJednostka[i] = new QLineEdit(this);
    }
    EdtOkresNotatka = new QLineEdit(this);

    SgParafie = UtworzSiatkeWierszy(this, {rsKolOdRoku, rsKolDoRoku, rsKolParafia, rsKolNotatka}, {70, 70, 360, 300},
        BtnParafiaDodaj, BtnParafiaUsun);
    SgParafie->setObjectName(QStringLiteral("SgParafie"));
    SgParafie->setItemDelegate(new TDelegatWyboru(
        2,
        [this] {
            // Each parish is described by OpisParafiiDoWyboru, the same text IdParafiiZTekstu
            // compares with, so a choice from the list is matched back to its id.
            QStringList l;
            for (const TParafia& p : Parafie)
                l << OpisParafiiDoWyboru(p);
            return l;
        },
        SgParafie));

    MemNotatka = new QPlainTextEdit(this);
    MemNotatka->setMinimumHeight(50);
    BtnKlawiatura = Przycisk(rsKlawiatura, this, 110);
    BtnKlawiatura->setToolTip(rsKlawiaturaOpis);
    BtnZapisz = Przycisk(rsZapisz, this);
    BtnZapisz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, this);

    // Layout, top to bottom.
    auto* siatka = new QGridLayout;
    siatka->setColumnMinimumWidth(0, 130);
    int w = 0;
    // The row number moves on only with the last widget of a row: the label is added at w and its
    // field at w++, which puts both on one line.
    siatka->addWidget(new QLabel(rsNazwa, this), w, 0);
    siatka->addLayout(Wiersz({EdtNazwa, BtnZeSpisu}), w++, 1);
    siatka->addWidget(new QLabel(rsRodzaj, this), w, 0);
    auto* rodzaj = Wiersz({CbRodzaj, LblDzis});
    rodzaj->setStretch(1, 1);
    CbRodzaj->setMinimumWidth(220);
    siatka->addLayout(rodzaj, w++, 1);
    siatka->addWidget(LblLezyW, w, 0);
    siatka->addWidget(CbLezyW, w++, 1);
    siatka->addWidget(new QLabel(rsWspolrzedne, this), w, 0);
    auto* wsp = Wiersz({EdtWspolrzedne, BtnMapa, LblWyznanie, CbWyznanie});
    wsp->setStretch(0, 1);
    siatka->addLayout(wsp, w++, 1);
    siatka->addWidget(LblStanWsp, w++, 1);
    siatka->addWidget(lblWklej, w++, 1);

    auto siatkaZPrzyciskami = [this](QTableWidget* s, QPushButton* a, QPushButton* b) {
        auto* l = new QHBoxLayout;
        l->addWidget(s, 1);
        auto* p = new QVBoxLayout;
        p->addWidget(a);
        p->addWidget(b);
        p->addStretch();
        l->addLayout(p);
        return l;
    };

    auto* szczegoly = new QGridLayout;
    szczegoly->addWidget(new QLabel(rsOkresOd, this), 0, 0);
    szczegoly->addLayout(Wiersz({EdtOkresOd, new QLabel(rsOkresDo, this), EdtOkresDo}), 0, 1, Qt::AlignLeft);
    szczegoly->addWidget(new QLabel(rsOkresPanstwo, this), 0, 2);
    szczegoly->addWidget(CbOkresPanstwo, 0, 3);
    szczegoly->addWidget(LblOkresZabor, 0, 4);
    szczegoly->addWidget(CbOkresZabor, 0, 5);
    auto* jednostki = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        jednostki->addWidget(LblJednostka[i]);
        jednostki->addWidget(EdtJednostka[i], 1);
    }
    szczegoly->addLayout(jednostki, 1, 0, 1, 6);
    szczegoly->addWidget(new QLabel(rsOkresNotatka, this), 2, 0);
    szczegoly->addWidget(EdtOkresNotatka, 2, 1, 1, 5);
    szczegoly->setColumnStretch(3, 1);

    auto* dol = new QHBoxLayout;
    dol->addWidget(BtnKlawiatura);
    dol->addStretch();
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addLayout(siatka);
    uklad->addWidget(new QLabel(rsDawneNazwy, this));
    uklad->addLayout(siatkaZPrzyciskami(SgNazwy, BtnNazwaDodaj, BtnNazwaUsun), 3);
    uklad->addWidget(new QLabel(rsOkresy, this));
    uklad->addLayout(siatkaZPrzyciskami(SgOkresy, BtnOkresDodaj, BtnOkresUsun), 3);
    uklad->addLayout(szczegoly);
    uklad->addWidget(new QLabel(rsInnaPrzyn, this));
    uklad->addLayout(siatkaZPrzyciskami(SgParafie, BtnParafiaDodaj, BtnParafiaUsun), 3);
    auto* notatka = new QHBoxLayout;
    auto* lblNotatka = new QLabel(rsNotatka, this);
    notatka->addWidget(lblNotatka, 0, Qt::AlignTop);
    notatka->addWidget(MemNotatka, 1);
    uklad->addLayout(notatka, 2);
    uklad->addLayout(dol);
    resize(960, 840);
    setMinimumSize(820, 640);

    // The signals are connected after all widgets exist and have their first items, because the
    // handlers reach for fields all over the window.
    connect(CbRodzaj, &QComboBox::currentIndexChanged, this, [this] { PokazPolaRodzaju(); });
    connect(EdtWspolrzedne, &QLineEdit::textChanged, this, [this] { PokazStanWspolrzednych(); });
    connect(BtnMapa, &QPushButton::clicked, this, &TFormMiejsceSlownika::BtnMapaClick);
    connect(BtnZeSpisu, &QPushButton::clicked, this, &TFormMiejsceSlownika::BtnZeSpisuClick);
    connect(BtnKlawiatura, &QPushButton::clicked, this, &TFormMiejsceSlownika::BtnKlawiaturaClick);
    connect(BtnOkresDodaj, &QPushButton::clicked, this, &TFormMiejsceSlownika::BtnOkresDodajClick);
    connect(BtnOkresUsun, &QPushButton::clicked, this, &TFormMiejsceSlownika::BtnOkresUsunClick);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormMiejsceSlownika::BtnZapiszClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Wyciszone is set while the code itself fills the grid or the fields. Without this test,
    // rebuilding the rows would call PokazOkres in the middle of OdswiezOkresy.
    connect(SgOkresy, &QTableWidget::currentCellChanged, this, [this] {
        if (!Wyciszone)
            Bezpiecznie(
                this, [this] { PokazOkres(); }, rsMiejsce);
    });
    // All the detail fields share one handler that stores the whole period again. The test is
    // vital while PokazOkres loads another period: setting its start year alone would otherwise
    // store the previous period's state, units and note in the new one.
    auto zmiana = [this] {
        if (!Wyciszone)
            Bezpiecznie(
                this, [this] { ZmianaOkresu(); }, rsMiejsce);
    };
    connect(EdtOkresOd, &QLineEdit::textChanged, this, zmiana);
    connect(EdtOkresDo, &QLineEdit::textChanged, this, zmiana);
    connect(CbOkresPanstwo, &QComboBox::currentTextChanged, this, zmiana);
    connect(CbOkresZabor, &QComboBox::currentIndexChanged, this, zmiana);
    for (QLineEdit* e : EdtJednostka)
        connect(e, &QLineEdit::textChanged, this, zmiana);
    connect(EdtOkresNotatka, &QLineEdit::textChanged, this, zmiana);
}

// KodyRodzajow runs parallel to the items of CbRodzaj and can hold one extra code at its end. An
// index outside it, as before the first load, gives "unknown".
QString TFormMiejsceSlownika::BiezacyRodzaj() const
{
    const int i = CbRodzaj->currentIndex();
    return i >= 0 && i < KodyRodzajow.size() ? KodyRodzajow[i] : QStringLiteral("unknown");
}

// Fills the window from the place with this id; 0 or less gives an empty form for a new place. An
// id without a row raises EKro before any widget is changed, and the caller has to deal with it.
void TFormMiejsceSlownika::WczytajMiejsceDoOkna(qint64 id)
{
    Parafie = ListaParafii(Db, QString());
    const TMiejsceSlownika m = id > 0 ? WczytajMiejsce(Db, id) : TMiejsceSlownika();
    if (id > 0 && m.Id == 0)
        throw EKro(rsWskazMiejsce);
    Id = m.Id;
    setWindowTitle(Id > 0 ? Formatuj(rsMiejsceNazwa, {m.Nazwa}) : rsNoweMiejsce.Tekst());
    EdtNazwa->setText(m.Nazwa);

    // The list is copied afresh on each load, because an administrative kind may be appended to it
    // below and must not stay for the next place.
    KodyRodzajow = RodzajeEdytora();
    // Clearing and filling the box would call PokazPolaRodzaju for kinds the place does not have.
    // It is called once, at the end of the load.
    CbRodzaj->blockSignals(true);
    CbRodzaj->clear();
    for (const QString& k : KodyRodzajow)
        CbRodzaj->addItem(EtykietaRodzajuMiejsca(k));
    CbRodzaj->setCurrentIndex(0);
    if (const int i = int(KodyRodzajow.indexOf(m.Rodzaj)); i >= 0)
        CbRodzaj->setCurrentIndex(i);
    else if (CzyTypAdministracyjny(m.Rodzaj)) {
        // An administrative kind is not among those offered, but this place has one. The code and
        // its item are appended together, so the two lists stay parallel and a save writes the
        // kind back unchanged.
        KodyRodzajow << m.Rodzaj;
        CbRodzaj->addItem(EtykietaRodzajuMiejsca(m.Rodzaj));
        CbRodzaj->setCurrentIndex(CbRodzaj->count() - 1);
    }
    CbRodzaj->blockSignals(false);

    KodKraju = m.KodKraju;
    // The loaded codes are kept beside the widgets, because the save falls back on them: the
    // denomination when the place is not a cemetery, the country code when no open period supplies
    // one.
    Wyznanie = m.Wyznanie;
    CbWyznanie->setCurrentIndex(0);
    // Item 0 is the empty one, hence the plus one. A code missing from KodyWyznan leaves the empty
    // item selected.
    if (const int i = int(KodyWyznan().indexOf(Wyznanie)); i >= 0)
        CbWyznanie->setCurrentIndex(i + 1);

    MemNotatka->setPlainText(m.Notatka);
    EdtWspolrzedne->setText(m.MaWspolrzedne ? TekstWspolrzednych(m.Lat, m.Lon) : QString());
    PokazStanWspolrzednych();
    ZrodloWsp = m.ZrodloWspolrzednych;
    // The text as loaded is remembered so that the save can tell whether the coordinates were
    // retyped: the same text keeps ZrodloWsp, a different one clears the source.
    TekstWspZaladowany = EdtWspolrzedne->text();
    Teryt = m.Teryt;
    GeonamesId = m.GeonamesId;

    // The part-of box: the settlements, and always the current parent, of
    // whatever type it is, so that a save keeps it.
    const TMiejscaSlownika lista = ListaMiejsc(Db, QString(), false, false);
    // Filling an editable box changes its text, which would run ZmianaOkresu and store a foreign
    // state in the period that is current at that moment.
    Wyciszone = true;
    CbOkresPanstwo->clear();
    for (const TPanstwo& p : ListaPanstw(&Db))
        CbOkresPanstwo->addItem(p.Nazwa);
    // The first item added to an empty box becomes current, so its text has to be cleared again.
    CbOkresPanstwo->setEditText(QString());
    Wyciszone = false;
    CbLezyW->clear();
    // IdNadrzednych runs parallel to the items of CbLezyW. Entry 0 holds id 0 and belongs to the
    // item for a place that is not part of another.
    IdNadrzednych = {0};
    CbLezyW->addItem(rsNigdzie);
    int nadrzedne = 0;
    for (const TMiejsceSlownika& p : lista) {
        // The place itself is left out. Places lying deeper below it can still appear in the box;
        // ZapiszMiejsce refuses a parent from the place's own subtree.
        if (p.Id == Id || !(Osada(p.Rodzaj) || (m.NadrzedneId > 0 && p.Id == m.NadrzedneId)))
            continue;
        // The size is read before the append, so it is the index the new entry is about to get:
        // with only entry 0 present, the first settlement gets index 1.
        if (p.Id == m.NadrzedneId)
            nadrzedne = int(IdNadrzednych.size());
        IdNadrzednych << p.Id;
        CbLezyW->addItem(Formatuj(rsMiejsceRodzaj, {p.Nazwa, EtykietaRodzajuMiejsca(p.Rodzaj)}));
    }
    // Index 0 here means the stored parent was not on the list. It is read by its id and appended,
    // whatever its kind. When its row no longer exists, the box stays at item 0.
    if (m.NadrzedneId > 0 && nadrzedne == 0) {
        const TMiejsceSlownika p = WczytajMiejsce(Db, m.NadrzedneId);
        if (p.Id > 0) {
            nadrzedne = int(IdNadrzednych.size());
            IdNadrzednych << p.Id;
            CbLezyW->addItem(Formatuj(rsMiejsceRodzaj, {p.Nazwa, EtykietaRodzajuMiejsca(p.Rodzaj)}));
        }
    }
    CbLezyW->setCurrentIndex(nadrzedne);

    // The grids and both period lists are emptied first, so a second load does not add its rows to
    // those of the place shown before.
    SgNazwy->setRowCount(0);
    SgParafie->setRowCount(0);
    Okresy.clear();
    TekstyPanstw.clear();
    if (Id > 0) {
        for (const TNazwaMiejsca& n : WczytajNazwyMiejsca(Db, Id))
            DodajWierszSiatki(SgNazwy,
                {n.Nazwa, n.Jezyk.isEmpty() ? QString() : EtykietaJezykaZapisu(n.Jezyk), RokDoTekstu(n.RokOd),
                    RokDoTekstu(n.RokDo), n.Notatka});
        // The parish cell gets the same description the drop-down offers, because on saving the
        // row is traced back to its parish by this text alone.
        for (const TZasieg& z : ZasiegiMiejsca(Db, Id))
            DodajWierszSiatki(SgParafie,
                {RokDoTekstu(z.RokOd), RokDoTekstu(z.RokDo), OpisParafiiDoWyboru(CzytajParafie(Db, z.IdParafii)),
                    z.Notatka});
        Okresy = WczytajPrzynaleznosc(Db, Id);
        // TekstyPanstw must hold one entry for each period, in the same order. It keeps the state
        // as a text, so that a name without a known code is not lost while the window is open.
        for (const TOkresPrzynaleznosci& o : Okresy)
            TekstyPanstw << (o.KodPanstwa.isEmpty() ? QString() : NazwaPanstwa(&Db, o.KodPanstwa));
    }
    // This has to come after both period lists are full, as it builds the grid rows from them and
    // then shows the first period in the detail fields.
    OdswiezOkresy(0);
    PokazPolaRodzaju();
}

// Only shows and hides; the values stay. BtnZapiszClick reads the part-of box even while it is
// hidden, so the stored parent of a town is written back and not dropped.
void TFormMiejsceSlownika::PokazPolaRodzaju()
{
    const QString r = BiezacyRodzaj();
    const bool lezy = !(Osada(r) || CzyTypAdministracyjny(r));
    LblLezyW->setVisible(lezy);
    CbLezyW->setVisible(lezy);
    const bool cmentarz = r == QLatin1String("cemetery");
    LblWyznanie->setVisible(cmentarz);
    CbWyznanie->setVisible(cmentarz);
}

// Runs on every change of the field. The map button is enabled only while the text can be read,
// and an empty field is told apart from an unreadable one because a place without coordinates may
// be saved.
void TFormMiejsceSlownika::PokazStanWspolrzednych()
{
    const QString t = EdtWspolrzedne->text();
    double lat = 0, lon = 0;
    if (t.trimmed().isEmpty()) {
        LblStanWsp->setText(rsBrakWsp);
        BtnMapa->setEnabled(false);
    } else if (ParsujWspolrzedne(t, lat, lon)) {
        // The status line shows the numbers in the user's own locale, for instance with a decimal
        // comma, while the field itself is filled by TekstWspolrzednych, whose form does not
        // depend on the locale.
        const QLocale l;
        LblStanWsp->setText(Formatuj(rsSzerDlug, {l.toString(lat, 'f', 6), l.toString(lon, 'f', 6)}));
        BtnMapa->setEnabled(true);
    } else {
        LblStanWsp->setText(rsNieRozumiem);
        BtnMapa->setEnabled(false);
    }
}

void TFormMiejsceSlownika::BtnMapaClick()
{
    Bezpiecznie(
        this,
        [&] {
            // The field is read again, so the map shows the point now typed in, whether or not it
            // has been saved.
            double lat = 0, lon = 0;
            if (ParsujWspolrzedne(EdtWspolrzedne->text(), lat, lon))
                OtworzMapeWWW(LinkDoMapy(lat, lon));
        },
        rsMiejsce);
}

void TFormMiejsceSlownika::BtnKlawiaturaClick()
{
    Bezpiecznie(
        this, [&] { PokazKlawiature(this); }, rsMiejsce);
}

void TFormMiejsceSlownika::BtnZeSpisuClick()
{
    Bezpiecznie(
        this,
        [&] {
            TPozycjaSpisu p;
            // Choosing an item only changes the window. Nothing reaches the database before the
            // save, so Cancel still discards all of it.
            if (WybierzZeSpisu(EdtNazwa->text().trimmed(), p, this))
                ZastosujPozycjeSpisuWOknie(p);
        },
        rsMiejsce);
}

// Carries a register item into the window. A typed name, a chosen parent, a start year and a
// period note are kept, while coordinates and the state and units of the open period are replaced
// by those of the item.
void TFormMiejsceSlownika::ZastosujPozycjeSpisuWOknie(const TPozycjaSpisu& p)
{
    if (EdtNazwa->text().trimmed().isEmpty())
        EdtNazwa->setText(p.Nazwa);
    const QString r = BiezacyRodzaj();
    // The kind is replaced only when the present one is unknown, a city, town, village or
    // settlement. A cemetery or a parish stays what it is, even when the register item of the same
    // name is a village.
    if (!p.Rodzaj.isEmpty() && (r == QLatin1String("unknown") || Osada(r) || r == QLatin1String("settlement")))
        if (const int i = int(KodyRodzajow.indexOf(p.Rodzaj)); i >= 0)
            CbRodzaj->setCurrentIndex(i);
    if (p.MaWspolrzedne) {
        EdtWspolrzedne->setText(TekstWspolrzednych(p.Lat, p.Lon));
        ZrodloWsp = p.Zrodlo;
        // The register's text now counts as the loaded one, so the save keeps the register as the
        // source. Typing over the field afterwards makes the texts differ and clears the source.
        TekstWspZaladowany = EdtWspolrzedne->text();
    }
    // The item's outside id goes into one of two fields, depending on the register, and the other
    // field keeps its value. An id that is not a whole number is stored as 0 in GeonamesId, which
    // means none.
    if (p.Zrodlo == QLatin1String("prng"))
        Teryt = p.IdZewnetrzne;
    else {
        bool ok = false;
        const qint64 g = p.IdZewnetrzne.trimmed().toLongLong(&ok);
        GeonamesId = ok ? g : 0;
    }
    // A parent is looked for only while none is chosen, so the user's own choice is not
    // overridden.
    if (!p.Nadrzedne.isEmpty() && CbLezyW->currentIndex() == 0) {
        // The start of the item text includes the bracket, so that a whole name is compared: "Nowa
        // (" does not match "Nowa Wola  (". The first match wins, and without one the place stays
        // independent.
        const QString poczatek = p.Nadrzedne + QStringLiteral("  (");
        for (int i = 1; i < CbLezyW->count(); ++i)
            if (CbLezyW->itemText(i).startsWith(poczatek)) {
                CbLezyW->setCurrentIndex(i);
                break;
            }
    }
    PokazPolaRodzaju();
    DolaczOkresZeSpisu(OkresZPozycji(Db, p));
    const QString nazwa = EdtNazwa->text().trimmed();
    for (const TNazwaSpisu& n : NazwyPozycji(p)) {
        if (n.Nazwa == nazwa)
            continue;
        // The grid is searched anew for each name, including the rows this loop has just added, so
        // a name that occurs twice in the register item is added once. The comparison heeds upper
        // and lower case.
        bool jest = false;
        for (int w = 0; w < SgNazwy->rowCount() && !jest; ++w)
            jest = Komorka(SgNazwy, w, 0).trimmed() == n.Nazwa;
        if (jest)
            continue;
        DodajWierszSiatki(SgNazwy,
            {n.Nazwa, n.Jezyk.isEmpty() ? QString() : EtykietaJezykaZapisu(n.Jezyk), QString(), QString(),
                UwagaNazwySpisu(n.Rodzaj)});
    }
    PokazDzis();
}

// ---------------------------------------------------------------- the periods panel

void TFormMiejsceSlownika::WierszOkresu(int i)
{
    const TOkresPrzynaleznosci& o = Okresy[i];
    // The state has its own column, so the third column is described from a copy with the state
    // code removed. The period in the list stays untouched.
    TOkresPrzynaleznosci bezPanstwa = o;
    bezPanstwa.KodPanstwa.clear();
    UstawKomorke(SgOkresy, i, 0, OpisLatOkresu(o));
    // When the typed state has no known code, the row shows the text as typed, so the user can see
    // what the save is going to refuse.
    UstawKomorke(SgOkresy, i, 1, o.KodPanstwa.isEmpty() ? TekstyPanstw.value(i) : NazwaPanstwa(&Db, o.KodPanstwa));
    UstawKomorke(SgOkresy, i, 2, OpisPrzynaleznosci(Db, bezPanstwa));
}

// Rebuilds the grid from the period lists and selects the given row, so both lists must already
// have the same length. The rebuild is silent, hence the detail fields are refreshed by hand at
// the end.
void TFormMiejsceSlownika::OdswiezOkresy(int indeks)
{
    Wyciszone = true;
    SgOkresy->setRowCount(int(Okresy.size()));
    for (int i = 0; i < Okresy.size(); ++i)
        WierszOkresu(i);
    // The index is held within the list: after the last of three periods is removed, index 2
    // becomes 1. An empty list gets no current cell.
    if (!Okresy.isEmpty())
        SgOkresy->setCurrentCell(qBound(0, indeks, int(Okresy.size()) - 1), 0);
    Wyciszone = false;
    PokazOkres();
    PokazDzis();
}

// The grid rows follow the order of Okresy, so the row is also the list index. With no current row
// the result is -1, which the callers treat as no period.
int TFormMiejsceSlownika::BiezacyOkres() const
{
    const int w = SgOkresy->currentRow();
    return w >= 0 && w < Okresy.size() ? w : -1;
}

// Copies the current period into the detail fields, or empties and disables them when there is
// none. Wyciszone is a plain switch, not a counter: this method ends with it off, so code that
// still needs silence must not call it.
void TFormMiejsceSlownika::PokazOkres()
{
    Wyciszone = true;
    const int i = BiezacyOkres();
    QWidget* pola[] = {EdtOkresOd, EdtOkresDo, CbOkresPanstwo, CbOkresZabor, EdtJednostka[0], EdtJednostka[1],
        EdtJednostka[2], EdtOkresNotatka};
    for (QWidget* p : pola)
        p->setEnabled(i >= 0);
    if (i >= 0) {
        const TOkresPrzynaleznosci& o = Okresy[i];
        EdtOkresOd->setText(RokDoTekstu(o.RokOd));
        EdtOkresDo->setText(RokDoTekstu(o.RokDo));
        // The typed text is shown, not the name of the stored code, so an unknown state is still
        // there after moving to another period and back.
        CbOkresPanstwo->setEditText(TekstyPanstw.value(i));
        const int z = CbOkresZabor->findText(o.Zabor.isEmpty() ? QString() : EtykietaZaboru(o.Zabor));
        // findText gives -1 for a label that is not in the box, and that falls back to item 0, the
        // empty one.
        CbOkresZabor->setCurrentIndex(qMax(0, z));
        EdtJednostka[0]->setText(o.Jednostka1);
        EdtJednostka[1]->setText(o.Jednostka2);
        EdtJednostka[2]->setText(o.Jednostka3);
        EdtOkresNotatka->setText(o.Notatka);
    } else {
        EdtOkresOd->clear();
        EdtOkresDo->clear();
        CbOkresPanstwo->setEditText(QString());
        CbOkresZabor->setCurrentIndex(0);
        for (QLineEdit* e : EdtJednostka)
            e->clear();
        EdtOkresNotatka->clear();
    }
    Wyciszone = false;
    PokazEtykietyJednostek();
}

void TFormMiejsceSlownika::PokazEtykietyJednostek()
{
    const int i = BiezacyOkres();
    QString p[3];
    // The names of the three units depend on the state of the period, so they are asked for again
    // whenever the period or its state changes. Without a period an empty code is passed.
    NazwyJednostek(i >= 0 ? Okresy[i].KodPanstwa : QString(), p[0], p[1], p[2]);
    for (int k = 0; k < 3; ++k)
        LblJednostka[k]->setText(WielkaPierwsza(p[k]) + QLatin1Char(':'));
    // The partition box also shows when a partition is already stored, even if the state or the
    // years no longer fit, so that the value can be seen and cleared.
    const bool zabor = i >= 0 && (!Okresy[i].Zabor.isEmpty() || ZaborMaZnaczenie(Okresy[i]));
    LblOkresZabor->setVisible(zabor);
    CbOkresZabor->setVisible(zabor);
}

// Stores all the detail fields in the current period, whichever of them changed, and refreshes its
// row, the unit labels and the line about today. It works on the window's lists only.
void TFormMiejsceSlownika::ZmianaOkresu()
{
    const int i = BiezacyOkres();
    if (Wyciszone || i < 0)
        return;
    TOkresPrzynaleznosci& o = Okresy[i];
    o.RokOd = RokZTekstu(EdtOkresOd->text());
    o.RokDo = RokZTekstu(EdtOkresDo->text());
    // The text and the code are kept side by side. While a state's name is only half typed the
    // code can be empty, and the save recognises an unknown state by just that: a text without a
    // code.
    TekstyPanstw[i] = CbOkresPanstwo->currentText().trimmed();
    o.KodPanstwa = KodPanstwaZNazwy(&Db, CbOkresPanstwo->currentText());
    o.Zabor = KodZaboru(CbOkresZabor->currentText());
    o.Jednostka1 = EdtJednostka[0]->text().trimmed();
    o.Jednostka2 = EdtJednostka[1]->text().trimmed();
    o.Jednostka3 = EdtJednostka[2]->text().trimmed();
    o.Notatka = EdtOkresNotatka->text().trimmed();
    Wyciszone = true;
    WierszOkresu(i);
    Wyciszone = false;
    PokazEtykietyJednostek();
    PokazDzis();
}

// Today's period is one without an end year that has a state code or a first unit. When several
// qualify, the last in the list wins, because each match overwrites the text.
void TFormMiejsceSlownika::PokazDzis()
{
    QString tekst = rsDzisBrak;
    for (const TOkresPrzynaleznosci& o : Okresy)
        if (o.RokDo == 0 && !(o.KodPanstwa + o.Jednostka1).trimmed().isEmpty())
            tekst = Formatuj(rsDzis, {OpisPrzynaleznosci(Db, o)});
    LblDzis->setText(tekst);
}

void TFormMiejsceSlownika::BtnOkresDodajClick()
{
    Bezpiecznie(
        this,
        [&] {
            TOkresPrzynaleznosci o;
            // A new period starts in the year after the last one ended: after 1918 it begins in
            // 1919. When the list is empty or the last period is open, the start year stays open
            // too.
            if (!Okresy.isEmpty() && Okresy.last().RokDo >= 1)
                o.RokOd = Okresy.last().RokDo + 1;
            Okresy << o;
            // Both lists must grow before OdswiezOkresy is called, as it reads them by the same
            // index.
            TekstyPanstw << QString();
            OdswiezOkresy(int(Okresy.size()) - 1);
            EdtOkresOd->setFocus();
        },
        rsMiejsce);
}

void TFormMiejsceSlownika::BtnOkresUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const int i = BiezacyOkres();
            if (i < 0)
                return;
            // The period and its state text are removed together, or the texts of all later
            // periods would move to the wrong rows. The same index then selects the following
            // period, or the new last one.
            Okresy.removeAt(i);
            TekstyPanstw.removeAt(i);
            OdswiezOkresy(i);
        },
        rsMiejsce);
}

// The register describes the division of today, so it goes into the last period without an end
// year, or into a new one when all are closed. In an existing period the state and units are
// replaced and the partition cleared, while a known start year and a note are kept.
void TFormMiejsceSlownika::DolaczOkresZeSpisu(const TOkresPrzynaleznosci& okres)
{
    int otwarty = -1;
    for (int i = 0; i < Okresy.size(); ++i)
        if (Okresy[i].RokDo == 0)
            otwarty = i;
    if (otwarty < 0) {
        Okresy << okres;
        // An empty entry keeps the lists equally long, so that the text can be set by index below
        // for a new and an existing period alike.
        TekstyPanstw << QString();
        otwarty = int(Okresy.size()) - 1;
    } else {
        TOkresPrzynaleznosci& o = Okresy[otwarty];
        o.KodPanstwa = okres.KodPanstwa;
        o.Zabor.clear();
        o.Jednostka1 = okres.Jednostka1;
        o.Jednostka2 = okres.Jednostka2;
        o.Jednostka3 = okres.Jednostka3;
        if (o.RokOd == 0)
            o.RokOd = okres.RokOd;
        if (o.Notatka.trimmed().isEmpty())
            o.Notatka = okres.Notatka;
    }
    TekstyPanstw[otwarty] = NazwaPanstwa(&Db, okres.KodPanstwa);
    OdswiezOkresy(otwarty);
}

// ---------------------------------------------------------------- saving

qint64 TFormMiejsceSlownika::IdParafiiZTekstu(const QString& tekst)
{
    const QString t = tekst.trimmed();
    for (const TParafia& p : Parafie)
        if (OpisParafiiDoWyboru(p) == t || p.Nazwa.compare(t, Qt::CaseInsensitive) == 0)
            return p.Id;
    return IdParafiiPoNazwie(Db, t);
}

// Returns nothing, so the save can write "return Odmowa(...)" to warn, move the focus and leave in
// one statement, with the window still open for a correction.
void TFormMiejsceSlownika::Odmowa(const QString& tekst, QWidget* pole)
{
    Ostrzezenie(this, rsMiejsce, tekst);
    if (pole)
        pole->setFocus();
}

// Collects the whole window into local values and checks them in screen order. Each refusal leaves
// before the first write, so a rejected form changes nothing in the database.
void TFormMiejsceSlownika::BtnZapiszClick()
{
    Bezpiecznie(
        this,
        [&] {
            TMiejsceSlownika m;
            m.Id = Id;
            m.Nazwa = EdtNazwa->text().trimmed();
            if (m.Nazwa.isEmpty())
                return Odmowa(rsPodajNazwe, EdtNazwa);
            m.Rodzaj = BiezacyRodzaj();
            const int n = CbLezyW->currentIndex();
            // The item index is translated through IdNadrzednych. Item 0, or an index outside the
            // list, means no parent.
            m.NadrzedneId = n >= 1 && n < IdNadrzednych.size() ? IdNadrzednych[n] : 0;
            const QString wsp = EdtWspolrzedne->text();
            // An empty field is valid: MaWspolrzedne and the source keep their defaults and the
            // place is saved without coordinates.
            if (!wsp.trimmed().isEmpty()) {
                if (!ParsujWspolrzedne(wsp, m.Lat, m.Lon))
                    return Odmowa(rsZlyZapisWsp, EdtWspolrzedne);
                m.MaWspolrzedne = true;
                // The source describes the loaded numbers only. When the text has changed since,
                // the coordinates are the user's own and the source is left empty.
                m.ZrodloWspolrzednych = wsp.trimmed() == TekstWspZaladowany.trimmed() ? ZrodloWsp : QString();
            }
            m.Teryt = Teryt;
            m.GeonamesId = GeonamesId;
            m.Notatka = MemNotatka->toPlainText();

            // The periods, in grid order.
            for (int i = 0; i < Okresy.size(); ++i) {
                const TOkresPrzynaleznosci& o = Okresy[i];
                const QString panstwo = TekstyPanstw.value(i).trimmed();
                if (!panstwo.isEmpty() && o.KodPanstwa.isEmpty()) {
                    // The faulty period is made current first, so that the detail fields show it
                    // before the message appears and the focus moves to its state.
                    OdswiezOkresy(i);
                    return Odmowa(Formatuj(rsNieznamPanstwa, {panstwo}), CbOkresPanstwo);
                }
                // The years are compared only when both are known: 1945-1940 is refused, while
                // 1940-1940 and an open year on either side pass.
                if (o.RokOd >= 1 && o.RokDo >= 1 && o.RokDo < o.RokOd) {
                    OdswiezOkresy(i);
                    return Odmowa(Formatuj(rsZleLataOkresu, {o.RokOd, o.RokDo}), EdtOkresOd);
                }
            }
            m.KodKraju = KodKraju;
            // The country code follows the last open period whose state code has two letters.
            // Longer codes, such as X-RUI, are passed over, and when no period fits, the code
            // loaded with the place stays.
            for (const TOkresPrzynaleznosci& o : Okresy)
                if (o.RokDo == 0 && o.KodPanstwa.size() == 2)
                    m.KodKraju = o.KodPanstwa;

            // Names: a row without a name but with anything else is refused,
            // so that nothing typed is lost; an empty row is left out.
            TNazwyMiejsca nazwy;
            for (int w = 0; w < SgNazwy->rowCount(); ++w) {
                TNazwaMiejsca nm;
                nm.Nazwa = Komorka(SgNazwy, w, 0).trimmed();
                const QString jezyk = Komorka(SgNazwy, w, 1).trimmed();
                nm.RokOd = RokZTekstu(Komorka(SgNazwy, w, 2));
                nm.RokDo = RokZTekstu(Komorka(SgNazwy, w, 3));
                nm.Notatka = Komorka(SgNazwy, w, 4).trimmed();
                if (nm.Nazwa.isEmpty()) {
                    bool cos = false;
                    // The raw cell texts are tested, not the parsed values, so an unreadable year,
                    // which RokZTekstu turns into 0, still counts as something typed.
                    for (int k = 1; k < SgNazwy->columnCount(); ++k)
                        cos = cos || !Komorka(SgNazwy, w, k).trimmed().isEmpty();
                    if (!cos)
                        continue;
                    SgNazwy->setCurrentCell(w, 0);
                    // Rows are counted from 0 in the grid and from 1 in the message. The cursor is
                    // already on the missing name when the warning appears.
                    return Odmowa(Formatuj(rsNazwaBezNazwy, {w + 1}), SgNazwy);
                }
                bool ok = true;
                // The cell can hold a label from the list or a typed code. The flag tells an
                // unknown language from a valid result, and the message then quotes the text as it
                // was typed.
                nm.Jezyk = KodJezykaZapisu(jezyk, &ok);
                if (!ok) {
                    SgNazwy->setCurrentCell(w, 1);
                    return Odmowa(Formatuj(rsNieznanyJezyk, {jezyk, nm.Nazwa}), SgNazwy);
                }
                if (nm.RokOd >= 1 && nm.RokDo >= 1 && nm.RokDo < nm.RokOd) {
                    SgNazwy->setCurrentCell(w, 2);
                    return Odmowa(Formatuj(rsZleLataNazwy, {nm.Nazwa, nm.RokOd, nm.RokDo}), SgNazwy);
                }
                nazwy << nm;
            }

            // Parish rows: the same for a row with years or a note but no parish.
            TZasiegi zasiegi;
            for (int w = 0; w < SgParafie->rowCount(); ++w) {
                TZasieg z;
                const QString parafia = Komorka(SgParafie, w, 2).trimmed();
                z.RokOd = RokZTekstu(Komorka(SgParafie, w, 0));
                z.RokDo = RokZTekstu(Komorka(SgParafie, w, 1));
                z.Notatka = Komorka(SgParafie, w, 3).trimmed();
                if (parafia.isEmpty()) {
                    bool cos = false;
                    // Column 2 is the parish itself and is already known to be empty, so only the
                    // years and the note are looked at.
                    for (int k : {0, 1, 3})
                        cos = cos || !Komorka(SgParafie, w, k).trimmed().isEmpty();
                    if (!cos)
                        continue;
                    SgParafie->setCurrentCell(w, 2);
                    return Odmowa(Formatuj(rsParafiaBezNazwy, {w + 1}), SgParafie);
                }
                // The parish is resolved before the years are compared, so a row with both
                // mistakes is first refused for its parish.
                z.IdParafii = IdParafiiZTekstu(parafia);
                if (z.IdParafii < 1) {
                    SgParafie->setCurrentCell(w, 2);
                    return Odmowa(Formatuj(rsNieznamParafii, {parafia}), SgParafie);
                }
                if (z.RokOd >= 1 && z.RokDo >= 1 && z.RokDo < z.RokOd) {
                    SgParafie->setCurrentCell(w, 0);
                    return Odmowa(Formatuj(rsZleLataOkresu, {z.RokOd, z.RokDo}), SgParafie);
                }
                zasiegi << z;
            }

            // The denomination box counts only for a cemetery, with item 0 as none and item 1 as
            // the first code. Any other kind writes back the loaded value, because its box is
            // hidden and the user could not have seen a change.
            if (m.Rodzaj == QLatin1String("cemetery")) {
                const int i = CbWyznanie->currentIndex();
                m.Wyznanie = i >= 1 ? KodyWyznan().value(i - 1) : QString();
            } else
                m.Wyznanie = Wyznanie;

            const bool nowe = Id <= 0;
            // The inner guard shows a failed write as a warning and returns false, so that the
            // code below can restore the state and keep the window open with everything typed.
            const bool zapisane = Bezpiecznie(
                this,
                [&] {
                    WBloku(Db, [&] {
                        // The place comes first because the names, periods and parish rows need
                        // its id, which a new place gets only here. One block holds all four
                        // writes, so a failure in a later one does not leave half a place behind.
                        Id = ZapiszMiejsce(Db, m);
                        ZapiszNazwyMiejsca(Db, Id, nazwy);
                        ZapiszPrzynaleznosc(Db, Id, Okresy);
                        ZapiszZasiegiMiejsca(Db, Id, zasiegi);
                    });
                },
                rsMiejsce, QMessageBox::Warning);
            if (!zapisane) {
                // Id was already set inside the block. After a failure a new place has to go back
                // to 0, or the next attempt would update a row that was not kept instead of
                // inserting one.
                if (nowe)
                    Id = 0;
                return;
            }
            accept();
        },
        rsMiejsce);
}

// The suggested name and kind are used only for a new place and may be empty; a kind the editor
// does not offer is ignored. Returns the id of the saved place, or 0 when the window was
// cancelled.
qint64 EdytujMiejsceSlownika(TKroDb& db, qint64 id, const QString& nazwa, const QString& rodzaj, QWidget* wlasciciel)
{
    TFormMiejsceSlownika okno(db, wlasciciel);
    okno.WczytajMiejsceDoOkna(id);
    if (id <= 0) {
        if (!nazwa.isEmpty())
            okno.EdtNazwa->setText(nazwa);
        if (!rodzaj.isEmpty())
            if (const int i = int(okno.KodyRodzajow.indexOf(rodzaj)); i >= 0) {
                okno.CbRodzaj->setCurrentIndex(i);
                okno.PokazPolaRodzaju();
            }
    }
    return okno.exec() == QDialog::Accepted ? okno.Id : 0;
}

// ================================================================ the dictionary

void TModelMiejsc::Ustaw(TMiejscaSlownika miejsca)
{
    // The reset clears the selection of the view. WypelnijListeMiejsc therefore notes the chosen
    // id beforehand and selects it again afterwards.
    beginResetModel();
    miejsca_ = std::move(miejsca);
    endResetModel();
}

// The list is flat: only the invisible root has rows, so a valid parent index gives 0.
int TModelMiejsc::rowCount(const QModelIndex& rodzic) const
{
    return rodzic.isValid() ? 0 : int(miejsca_.size());
}

int TModelMiejsc::columnCount(const QModelIndex& rodzic) const
{
    return rodzic.isValid() ? 0 : 5;
}

QVariant TModelMiejsc::data(const QModelIndex& i, int rola) const
{
    if (!i.isValid() || i.row() >= miejsca_.size())
        return {};
    const TMiejsceSlownika& m = miejsca_[i.row()];
    // The id is returned for every column of the row, so the caller need not care which cell an
    // index points to. WybraneMiejsce relies on this.
    if (rola == Qt::UserRole)
        return m.Id;
    if (rola == Qt::TextAlignmentRole)
        return i.column() == 4 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (rola != Qt::DisplayRole)
        return {};
    switch (i.column()) {
    case 0:
        return m.Nazwa;
    case 1:
        return EtykietaRodzajuMiejsca(m.Rodzaj);
    case 2:
        // The current jurisdiction is preferred; a place without one shows the name of its parent
        // instead, if it has any.
        return m.Przynaleznosc.isEmpty() ? m.Nadrzedne : m.Przynaleznosc;
    case 3:
        return m.MaWspolrzedne ? TekstWspolrzednych(m.Lat, m.Lon) : QStringLiteral("-");
    default:
        return QString::number(m.Uzyc);
    }
}

QVariant TModelMiejsc::headerData(int sekcja, Qt::Orientation kierunek, int rola) const
{
    if (kierunek != Qt::Horizontal)
        return {};
    if (rola == Qt::TextAlignmentRole && sekcja == 4)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (rola != Qt::DisplayRole)
        return {};
    // The order must match the columns in data and the five given by columnCount, with the
    // right-aligned number of uses last.
    const QString naglowki[] = {rsKolNazwa, rsKolRodzaj, rsKolPrzynDzis, rsKolWsp, rsKolUzyc};
    return sekcja >= 0 && sekcja < 5 ? naglowki[sekcja] : QString();
}

// One window in two modes. As a picker it has only the choose and cancel buttons and a double
// click picks; otherwise it has the buttons for managing places and a double click edits. The list
// stays empty until WypelnijListeMiejsc is called.
TFormSlownikMiejsc::TFormSlownikMiejsc(TKroDb& db, bool wybor, qint64 pominId, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , Wybor(wybor)
    , PominId(pominId)
{
    setObjectName(QStringLiteral("FormSlownikMiejsc"));
    setWindowTitle(rsArchiwumMiejsca);
    EdtSzukaj = new QLineEdit(this);
    EdtSzukaj->setClearButtonEnabled(true);
    CbBezWsp = new QCheckBox(rsTylkoBezWsp, this);
    CbJednostki = new QCheckBox(rsTakzeJednostki, this);
    LvMiejsca = new QTreeView(this);
    Model = new TModelMiejsc(LvMiejsca);
    LvMiejsca->setModel(Model);
    LvMiejsca->setRootIsDecorated(false);
    LvMiejsca->setUniformRowHeights(true);
    LvMiejsca->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvMiejsca->setSelectionMode(QAbstractItemView::SingleSelection);
    LvMiejsca->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int szer[] = {260, 150, 340, 170, 60};
    for (int i = 0; i < 5; ++i)
        LvMiejsca->setColumnWidth(i, szer[i]);
    LblStan = new QLabel(this);
    TmrSzukaj = new QTimer(this);
    // Every change of the search text restarts the 300 ms, so the database is asked once, after
    // the typing pauses, and not for each letter.
    TmrSzukaj->setSingleShot(true);
    TmrSzukaj->setInterval(300);

    auto* gora = new QHBoxLayout;
    auto* lblSzukaj = new QLabel(rsSzukaj, this);
    lblSzukaj->setBuddy(EdtSzukaj);
    gora->addWidget(lblSzukaj);
    gora->addWidget(EdtSzukaj, 1);
    gora->addWidget(CbBezWsp);
    gora->addWidget(CbJednostki);
    auto* dol = new QHBoxLayout;
    if (wybor) {
        dol->addWidget(LblStan, 1);
        BtnWybierz = Przycisk(rsWybierz, this);
        BtnWybierz->setDefault(true);
        BtnAnuluj = Przycisk(rsAnuluj, this);
        dol->addWidget(BtnWybierz);
        dol->addWidget(BtnAnuluj);
        connect(BtnWybierz, &QPushButton::clicked, this, &TFormSlownikMiejsc::BtnWybierzClick);
        connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
        connect(LvMiejsca, &QTreeView::doubleClicked, this, &TFormSlownikMiejsc::BtnWybierzClick);
    } else {
        BtnDodaj = Przycisk(rsDodaj, this);
        BtnEdytuj = Przycisk(rsEdytuj, this);
        BtnScal = Przycisk(rsScal, this);
        BtnUsun = Przycisk(rsUsun, this);
        BtnMapa = Przycisk(rsPokazNaMapieA, this, 110);
        BtnUzupelnij = Przycisk(rsUzupelnijSpis, this, 140);
        BtnMieszkancy = Przycisk(rsMieszkancy, this, 100);
        BtnMieszkancy->setToolTip(rsMieszkancyOpis);
        BtnZamknij = Przycisk(rsZamknij, this);
        for (QPushButton* b : {BtnDodaj, BtnEdytuj, BtnScal, BtnUsun, BtnMapa, BtnUzupelnij, BtnMieszkancy})
            dol->addWidget(b);
        dol->addStretch();
        dol->addWidget(BtnZamknij);
        connect(BtnDodaj, &QPushButton::clicked, this, &TFormSlownikMiejsc::BtnDodajClick);
        connect(BtnEdytuj, &QPushButton::clicked, this, &TFormSlownikMiejsc::BtnEdytujClick);
        connect(BtnScal, &QPushButton::clicked, this, &TFormSlownikMiejsc::BtnScalClick);
        connect(BtnUsun, &QPushButton::clicked, this, &TFormSlownikMiejsc::BtnUsunClick);
        connect(BtnMapa, &QPushButton::clicked, this, &TFormSlownikMiejsc::BtnMapaClick);
        connect(BtnUzupelnij, &QPushButton::clicked, this, &TFormSlownikMiejsc::UzupelnijZeSpisuClick);
        connect(BtnMieszkancy, &QPushButton::clicked, this, &TFormSlownikMiejsc::BtnMieszkancyClick);
        connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
        connect(LvMiejsca, &QTreeView::doubleClicked, this, &TFormSlownikMiejsc::BtnEdytujClick);
    }
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addLayout(gora);
    uklad->addWidget(LvMiejsca, 1);
    if (!wybor)
        uklad->addWidget(LblStan);
    uklad->addLayout(dol);
    resize(1060, 600);
    setMinimumSize(820, 360);

    auto wczytaj = [this] {
        // A check box reloads at once with the search text as it stands. Stopping the timer saves
        // a second, identical reload shortly after.
        TmrSzukaj->stop();
        Bezpiecznie(
            this, [this] { WypelnijListeMiejsc(); }, rsMiejsca);
    };
    // QTimer::start has several overloads; this picks the one without an argument, which uses the
    // interval set above.
    connect(EdtSzukaj, &QLineEdit::textChanged, TmrSzukaj, qOverload<>(&QTimer::start));
    connect(TmrSzukaj, &QTimer::timeout, this, wczytaj);
    connect(CbBezWsp, &QCheckBox::toggled, this, wczytaj);
    connect(CbJednostki, &QCheckBox::toggled, this, wczytaj);
}

qint64 TFormSlownikMiejsc::WybraneMiejsce() const
{
    const QModelIndexList w = LvMiejsca->selectionModel()->selectedRows();
    return w.isEmpty() ? 0 : w.first().data(Qt::UserRole).toLongLong();
}

// Selects the row and scrolls to it. When the id is not on the list, because the filter hides it
// or the place was deleted, the selection is left as it is.
void TFormSlownikMiejsc::ZaznaczMiejsce(qint64 id)
{
    const TMiejscaSlownika& m = Model->Miejsca();
    for (int i = 0; i < m.size(); ++i)
        if (m[i].Id == id) {
            const QModelIndex x = Model->index(i, 0);
            LvMiejsca->selectionModel()->setCurrentIndex(
                x, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            LvMiejsca->scrollTo(x);
            return;
        }
}

void TFormSlownikMiejsc::WypelnijListeMiejsc(qint64 zaznacz)
{
    // Without a given id the present selection is kept. It has to be read here, before the model
    // is replaced and the selection lost.
    if (zaznacz <= 0)
        zaznacz = WybraneMiejsce();
    TMiejscaSlownika lista = ListaMiejsc(Db, EdtSzukaj->text(), CbBezWsp->isChecked(), CbJednostki->isChecked());
    // When a place is picked to merge with, the duplicate itself is taken off the list, so it
    // cannot be chosen as its own target.
    if (PominId > 0)
        lista.removeIf([this](const TMiejsceSlownika& m) { return m.Id == PominId; });
    qint64 bezWsp = 0;
    for (const TMiejsceSlownika& m : lista)
        bezWsp += m.MaWspolrzedne ? 0 : 1;
    // The count is taken before the list is moved into the model, because its content must not be
    // relied on after the move.
    const qint64 ile = lista.size();
    Model->Ustaw(std::move(lista));
    LblStan->setText(FormatLiczbyZ(ile, rsNaLiscie, {ile, bezWsp}));
    if (zaznacz > 0)
        ZaznaczMiejsce(zaznacz);
}

void TFormSlownikMiejsc::BtnDodajClick()
{
    Bezpiecznie(
        this,
        [&] {
            // The search text becomes the name of the new place, so a search that found nothing
            // need not be typed again. After the save the new place is selected if the filter
            // shows it.
            const qint64 id = EdytujMiejsceSlownika(Db, 0, EdtSzukaj->text().trimmed(), QString(), this);
            if (id > 0)
                WypelnijListeMiejsc(id);
        },
        rsMiejsca);
}

void TFormSlownikMiejsc::BtnEdytujClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybraneMiejsce();
            if (id <= 0) {
                Informacja(this, rsMiejsca, rsWskazMiejsce);
                return;
            }
            // The list is read again only after a save; a cancelled editor returns 0 and leaves it
            // alone.
            if (EdytujMiejsceSlownika(Db, id, QString(), QString(), this) > 0)
                WypelnijListeMiejsc(id);
        },
        rsMiejsca);
}

// The selected place is the one that disappears, and the second window picks the one that stays.
// Both are read again only for their names in the question, and until the user confirms nothing is
// written.
void TFormSlownikMiejsc::BtnScalClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 duplikat = WybraneMiejsce();
            if (duplikat <= 0) {
                Informacja(this, rsScalanieMiejsc, rsWskazDuplikat);
                return;
            }
            const TMiejsceSlownika d = WczytajMiejsce(Db, duplikat);
            const qint64 cel = WybierzMiejsceSlownika(Db, duplikat, Formatuj(rsZKtorymScalic, {d.Nazwa}), this);
            if (cel <= 0)
                return;
            const TMiejsceSlownika t = WczytajMiejsce(Db, cel);
            if (!PytanieTakNie(this, rsScalanieMiejsc, Formatuj(rsScalicPytanie, {d.Nazwa, t.Nazwa})))
                return;
            qint32 przepiete = 0;
            // One block: the merge is undone whole in the journal, and a
            // failure leaves both places as they were.
            if (!Bezpiecznie(
                    this, [&] { WBloku(Db, [&] { przepiete = ScalMiejsca(Db, duplikat, cel); }); }, rsScalanieMiejsc,
                    QMessageBox::Warning))
                return;
            // The target is selected, as the duplicate is no longer there to return to.
            WypelnijListeMiejsc(cel);
            Informacja(this, rsScalanieMiejsc, Formatuj(rsScalone, {przepiete}));
        },
        rsMiejsca);
}

// UsunMiejsce refuses a place that is still used. The inner guard shows that refusal as a warning
// and returns false, so the list is not reloaded.
void TFormSlownikMiejsc::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybraneMiejsce();
            if (id <= 0)
                return;
            const TMiejsceSlownika m = WczytajMiejsce(Db, id);
            if (!PytanieTakNie(this, rsMiejsca, Formatuj(rsUsunacMiejsce, {m.Nazwa})))
                return;
            // The place goes with its names, periods and parish rows in one
            // block, which the journal undoes whole.
            if (!Bezpiecznie(
                    this, [&] { WBloku(Db, [&] { UsunMiejsce(Db, id); }); }, rsMiejsca, QMessageBox::Warning))
                return;
            // The id still selected belongs to the deleted place. It is not found in the new list,
            // so no row ends up selected.
            WypelnijListeMiejsc();
        },
        rsMiejsca);
}

void TFormSlownikMiejsc::BtnMapaClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybraneMiejsce();
            if (id <= 0)
                return;
            // The place is read again by its id, and the list row is not relied on: if the place
            // has gone in the meantime, its id comes back as 0 and nothing is opened.
            const TMiejsceSlownika m = WczytajMiejsce(Db, id);
            if (m.Id <= 0)
                return;
            if (!m.MaWspolrzedne) {
                Informacja(this, rsMiejsca, rsBezWspMapa);
                return;
            }
            OtworzMapeWWW(LinkDoMapy(m.Lat, m.Lon));
        },
        rsMiejsca);
}

void TFormSlownikMiejsc::UzupelnijZeSpisuClick()
{
    Bezpiecznie(
        this,
        [&] {
            if (!SaSpisy(true, this))
                return;
            if (!PytanieTakNie(this, rsMiejsca, rsUzupelnijPyt))
                return;
            // Declared outside the block, because the counts are shown only after the block has
            // ended well.
            TUzupelnienieArchiwum u;
            const bool udane = Bezpiecznie(
                this,
                [&] {
                    WBloku(Db, [&] {
                        // The function passed in is called to choose among several candidates; it
                        // asks the user in a window above this one. The questions come up while
                        // the block is open, so an error at any point undoes the places already
                        // filled in as well.
                        u = UzupelnijZeSpisow(Db,
                            [this](const TMiejsceSlownika& miejsce, const TPozycjeSpisu& kandydaci, qint32 pozostalo,
                                TPozycjaSpisu& wybrana) {
                                return KtoreTo(miejsce, kandydaci, pozostalo, wybrana, this);
                            });
                    });
                },
                rsMiejsca, QMessageBox::Warning);
            if (!udane)
                return;
            WypelnijListeMiejsc();
            QString tekst = Formatuj(rsUzupelnionoWynik,
                {u.Sprawdzone, u.Uzupelnione, u.Samodzielnie, u.Wskazane, u.Pominiete, u.BezTrafienia});
            // Stopping half way is not an error: the block ends normally, what was filled in so
            // far is kept, and the message says so.
            if (u.Przerwane)
                tekst += QStringLiteral("\r\n\r\n") + rsPrzerwano.Tekst();
            if (!u.Nieznalezione.isEmpty()) {
                // At most 20 names are listed and the rest is only counted: of 25 names not found,
                // 20 are shown, followed by the number 5.
                QString nazwy = u.Nieznalezione.mid(0, 20).join(QStringLiteral(", "));
                if (u.Nieznalezione.size() > 20)
                    nazwy += Formatuj(rsIInne, {qint64(u.Nieznalezione.size() - 20)});
                tekst += QStringLiteral("\r\n\r\n") + Formatuj(rsBezTrafienia, {nazwy});
            }
            Informacja(this, rsMiejsca, Linie(tekst));
        },
        rsMiejsca);
}

void TFormSlownikMiejsc::BtnMieszkancyClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybraneMiejsce();
            if (id <= 0) {
                Informacja(this, rsMiejsca, rsWskazMiejsce);
                return;
            }
            const TMiejsceSlownika m = WczytajMiejsce(Db, id);
            PokazMieszkancow(Db, m.Id, m.Nazwa, this);
        },
        rsMiejsca);
}

void TFormSlownikMiejsc::BtnWybierzClick()
{
    Bezpiecznie(
        this,
        [&] {
            const qint64 id = WybraneMiejsce();
            if (id <= 0) {
                Informacja(this, rsMiejsca, rsWskazMiejsce);
                return;
            }
            // The choice is stored before the window closes, since WybierzMiejsceSlownika reads it
            // only after an accepted exec.
            WybraneId = id;
            accept();
        },
        rsMiejsca);
}

void PokazSlownikMiejsc(TKroDb& db, bool tylkoBezWspolrzednych, QWidget* wlasciciel)
{
    TFormSlownikMiejsc okno(db, false, 0, wlasciciel);
    if (tylkoBezWspolrzednych) {
        // Setting the box would otherwise load the list through its signal, and the call below
        // would load it a second time.
        okno.CbBezWsp->blockSignals(true);
        okno.CbBezWsp->setChecked(true);
        okno.CbBezWsp->blockSignals(false);
        okno.setWindowTitle(rsBezWspTytul);
    }
    okno.WypelnijListeMiejsc();
    okno.exec();
}

// Runs the dictionary as a picker without the place pominId, where 0 leaves none out. Returns the
// chosen id, or 0 when the user cancels.
qint64 WybierzMiejsceSlownika(TKroDb& db, qint64 pominId, const QString& tytul, QWidget* wlasciciel)
{
    TFormSlownikMiejsc okno(db, true, pominId, wlasciciel);
    okno.setWindowTitle(tytul);
    okno.WypelnijListeMiejsc();
    return okno.exec() == QDialog::Accepted ? okno.WybraneId : 0;
}

// ================================================================ the inhabitants

TFormMieszkancy::TFormMieszkancy(TKroDb& db, qint64 idMiejsca, const QString& nazwa, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , Db(db)
    , IdMiejsca(idMiejsca)
{
    setObjectName(QStringLiteral("FormMieszkancy"));
    setWindowTitle(Formatuj(rsMieszkancyTytul, {nazwa}));
    LvOsoby = new QTreeWidget(this);
    LvOsoby->setRootIsDecorated(false);
    LvOsoby->setUniformRowHeights(true);
    LvOsoby->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvOsoby->setSelectionMode(QAbstractItemView::SingleSelection);
    LvOsoby->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvOsoby->setHeaderLabels({rsKolOsoba, rsKolLataZycia, rsKolZdarzeniaTu});
    LvOsoby->setColumnWidth(0, 300);
    LvOsoby->setColumnWidth(1, 110);
    LvOsoby->setColumnWidth(2, 450);
    LblStan = new QLabel(this);
    BtnZamknij = Przycisk(rsZamknij, this);
    auto* dol = new QHBoxLayout;
    dol->addWidget(LblStan, 1);
    dol->addWidget(BtnZamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addWidget(LvOsoby, 1);
    uklad->addLayout(dol);
    resize(900, 520);
    setMinimumSize(600, 300);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(LvOsoby, &QTreeWidget::itemDoubleClicked, this, &TFormMieszkancy::LvOsobyDblClick);
}

// Reads the people anew and rebuilds the rows, also after a person was edited from here, as the
// change may concern the events listed.
void TFormMieszkancy::WypelnijMieszkancow()
{
    Wiersze = Mieszkancy(Db, IdMiejsca);
    // Repainting is held back while the rows are replaced, and the rows are added in one call,
    // which keeps a long list from flickering.
    LvOsoby->setUpdatesEnabled(false);
    LvOsoby->clear();
    QList<QTreeWidgetItem*> wiersze;
    wiersze.reserve(Wiersze.size());
    for (int i = 0; i < Wiersze.size(); ++i) {
        const TMieszkaniec& m = Wiersze[i];
        auto* e = new QTreeWidgetItem({m.Osoba, m.Lata, m.Zdarzenia});
        // Each row carries its index in Wiersze, not the person's id. This holds because the rows
        // and Wiersze are always rebuilt together here.
        e->setData(0, Qt::UserRole, i);
        wiersze << e;
    }
    LvOsoby->addTopLevelItems(wiersze);
    LvOsoby->setUpdatesEnabled(true);
    LblStan->setText(Wiersze.isEmpty() ? rsBrakMieszkancow.Tekst() : FormatLiczby(Wiersze.size(), rsIleMieszkancow));
}

void TFormMieszkancy::LvOsobyDblClick()
{
    Bezpiecznie(
        this,
        [&] {
            const QTreeWidgetItem* e = LvOsoby->currentItem();
            // The person's window is a handler set from outside through UstawOknaMiejsc. While
            // none is set, a double click does nothing.
            if (!e || !e->isSelected() || !OknaMiejsc().EdytujOsobe)
                return;
            const int i = e->data(0, Qt::UserRole).toInt();
            if (i < 0 || i >= Wiersze.size())
                return;
            // A positive result means the list must be read again. That replaces both Wiersze and
            // the items, so the index and the item pointer must not be used after this call.
            if (OknaMiejsc().EdytujOsobe(Db, Wiersze[i].OsobaId, this) > 0)
                WypelnijMieszkancow();
        },
        windowTitle());
}

void PokazMieszkancow(TKroDb& db, qint64 idMiejsca, const QString& nazwaMiejsca, QWidget* wlasciciel)
{
    TFormMieszkancy okno(db, idMiejsca, nazwaMiejsca, wlasciciel);
    okno.WypelnijMieszkancow();
    okno.exec();
}
