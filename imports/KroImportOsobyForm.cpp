#include "imports/KroImportOsobyForm.h"

#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroBlad.h"
#include "core/KroDb.h"
#include "core/KroLitery.h"
#include "core/KroQuery.h"
#include "core/KroUndo.h"
#include "imports/KroDiagramViewForm.h"
#include "imports/KroImportApply.h"
#include "imports/KroImportScratch.h"
#include "imports/KroNoweImiona.h"
#include "persons/KroPersonPickForm.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QShowEvent>
#include <QStringListModel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
// A decision the window cannot take now.
KRO_WYJATEK(EKroImportOsoby, EKro);

const TNapis rsTytulOkna("kroimportosobyform.rstytulokna", "Import osoby z pliku GEDCOM");
const TNapis rsTytul("kroimportosobyform.rstytul", "Import osoby z pliku");
const TNapis rsPlik("kroimportosobyform.rsplik", "Plik: %s");
const TNapis rsPlikPelny("kroimportosobyform.rsplikpelny", "Plik: %s     osób: %d     kodowanie: %s");
const TNapis rsHintOsoba("kroimportosobyform.rshintosoba", "Wybierz osobę z pliku, którą chcesz porównać z rodziną");
const TNapis rsKolejna("kroimportosobyform.rskolejna", "Wybierz kolejną osobę");
const TNapis rsHintKolejna(
    "kroimportosobyform.rshintkolejna", "Następna para z kolejki. Gaśnie, gdy coś jest już zaznaczone");
const TNapis rsDiagram("kroimportosobyform.rsdiagram", "Diagram pliku");
const TNapis rsHintDiagram("kroimportosobyform.rshintdiagram", "Pokaż cały plik drzewem i wskaż osobę na rysunku");
const TNapis rsWRodzinie("kroimportosobyform.rswrodzinie", "W rodzinie (program)");
const TNapis rsWPliku("kroimportosobyform.rswpliku", "W pliku importowanym");
const TNapis rsOdloz("kroimportosobyform.rsodloz", "Odłóż...");
const TNapis rsTaSama("kroimportosobyform.rstasama", "To ta sama osoba...");
const TNapis rsNieImportuj("kroimportosobyform.rsnieimportuj", "Nie importować");
const TNapis rsImportujZaznaczone("kroimportosobyform.rsimportujzaznaczone", "Importuj zaznaczone");
const TNapis rsWyjdz("kroimportosobyform.rswyjdz", "Wyjdź bez importu");
const TNapis rsHintWyjdz("kroimportosobyform.rshintwyjdz", "Zamknij okno; rodzina zostanie bez zmian");
const TNapis rsWczytuje("kroimportosobyform.rswczytuje", "Wczytuję plik...");
const TNapis rsSzukam("kroimportosobyform.rsszukam", "Szukam osoby, którą warto porównać...");
const TNapis rsSzukamN("kroimportosobyform.rsszukamn", "Szukam osoby, którą warto porównać (%d)...");
const TNapis rsBrakOsobyZKolejki("kroimportosobyform.rsbrakosobyzkolejki",
    "Nie znalazłem w tym pliku osoby odłożonej do sprawdzenia (%s).\r\nPlik mógł się zmienić od chwili odłożenia. "
    "Wybierz tę osobę z listy na górze okna.");
const TNapis rsUr("kroimportosobyform.rsur", "   ur. %s");
const TNapis rsZnakCzeka("kroimportosobyform.rsznakczeka", "   [odłożona do sprawdzenia]");
const TNapis rsZnakSame("kroimportosobyform.rsznaksame", "   [ta sama osoba co w rodzinie]");
const TNapis rsZnakSkip("kroimportosobyform.rsznakskip", "   [nie importować]");
const TNapis rsNajpierwCofnij(
    "kroimportosobyform.rsnajpierwcofnij", "Najpierw cofnij zaznaczone informacje - przy zmianie osoby przepadłyby.");
const TNapis rsBrakPropozycji(
    "kroimportosobyform.rsbrakpropozycji", "Nie mam kolejnej propozycji. Wybierz osobę z listy na górze okna.");
const TNapis rsZdjacPomin("kroimportosobyform.rszdjacpomin",
    "Osobę %s oznaczyłeś wcześniej: nie importować.\r\nZdjąć tę decyzję i porównać ją z rodziną?");
const TNapis rsNieZnalazlem("kroimportosobyform.rsnieznalazlem",
    "Tej osoby nie znalazłem w rodzinie ani nie znalazłem w niej nikogo z jej najbliższych.\r\nImportować można tylko "
    "osoby powiązane z kimś, kto w rodzinie już jest - jako rodzic, rodzeństwo, dziecko albo małżonek.");
const TNapis rsUkladam("kroimportosobyform.rsukladam", "Układam diagram pliku...");
const TNapis rsNieOtwarto("kroimportosobyform.rsnieotwarto", "Nie udało się otworzyć pliku.");
const TNapis rsNiePrzygotowano("kroimportosobyform.rsnieprzygotowano", "Nie udało się przygotować porównania:%s%s");

const TNapis rsNieMaCzego("kroimportosobyform.rsniemaczego", "Nie ma czego porównać");
const TNapis rsWybierzZListy("kroimportosobyform.rswybierzzlisty", "Wybierz osobę z listy na górze okna.");
const TNapis rsWobec("kroimportosobyform.rswobec", "%s   wobec   %s");
const TNapis rsBezOdpowiednika("kroimportosobyform.rsbezodpowiednika", "%s   -   osoby nie ma jeszcze w rodzinie");
const TNapis rsWRodzinieJest("kroimportosobyform.rswrodziniejest",
    "W rodzinie jest %s - zaznacz tę relację, żeby osoba miała się czego chwycić.");
const TNapis rsNowaOsoba("kroimportosobyform.rsnowaosoba", "  (nowa osoba)");
const TNapis rsHintWszystko("kroimportosobyform.rshintwszystko", "Przenieś wszystkie informacje tej osoby");
const TNapis rsHintCofnijWszystko("kroimportosobyform.rshintcofnijwszystko", "Cofnij wszystkie informacje tej osoby");
const TNapis rsHintCofnij("kroimportosobyform.rshintcofnij", "Cofnij tę informację");
const TNapis rsBrakRelacji("kroimportosobyform.rsbrakrelacji", "%s  (brak tej relacji)");
const TNapis rsBrakInformacji("kroimportosobyform.rsbrakinformacji", "brak informacji");
const TNapis rsHintZastap("kroimportosobyform.rshintzastap", "Zastąp to, co w rodzinie, zapisem z pliku");
const TNapis rsHintRelacja(
    "kroimportosobyform.rshintrelacja", "Rodzina zna tę osobę - dopisz brakującą relację");
const TNapis rsHintDopisz("kroimportosobyform.rshintdopisz", "Dopisz tę informację do rodziny");
const TNapis rsZdjacPominRelacji("kroimportosobyform.rszdjacpominrelacji",
    "Osobę %s oznaczyłeś wcześniej: nie importować.\r\nZdjąć tę decyzję i dopisać ją do rodziny?");
const TNapis rsNajpierwBlok("kroimportosobyform.rsnajpierwblok",
    "Najpierw cofnij informacje zaznaczone przy osobie %s - jej blok zniknie razem z tą strzałką.");
const TNapis rsNajpierwBloki("kroimportosobyform.rsnajpierwbloki",
    "Najpierw cofnij informacje zaznaczone przy osobach dołożonych z tego bloku - ich bloki znikną razem z tymi "
    "strzałkami.");
const TNapis rsLicznik(
    "kroimportosobyform.rslicznik", "Zaznaczono %d z %d informacji do przeniesienia, nowych osób: %d");
const TNapis rsNicZaznaczonego("kroimportosobyform.rsniczaznaczonego", "Nie ma nic zaznaczonego do przeniesienia.");
const TNapis rsNiepowiazane("kroimportosobyform.rsniepowiazane",
    "Te osoby nie są z rodziną niczym powiązane:\r\n%s\r\n\r\nZaznacz przy nich rodzica, rodzeństwo, małżonka albo "
    "dziecko, które rodzina już zna - inaczej weszłyby do drzewa jako niczyje.");
const TNapis rsNiepowiazaneBlad("kroimportosobyform.rsniepowiazaneblad",
    "Te osoby nie są z rodziną niczym powiązane:\r\n%s\r\n\r\nZaznacz przy nich rodzica, rodzeństwo, małżonka albo "
    "dziecko, które rodzina już zna.");
const TNapis rsDopisac("kroimportosobyform.rsdopisac",
    "Dopisać do rodziny %d zaznaczoną informację?|Dopisać do rodziny %d zaznaczone informacje?|Dopisać do rodziny %d "
    "zaznaczonych informacji?");
const TNapis rsNowychWejdzie("kroimportosobyform.rsnowychwejdzie", "Nowych osób wejdzie: %d.");
const TNapis rsImportNieUdany("kroimportosobyform.rsimportnieudany",
    "Import się nie udał i rodzina została bez zmian:\r\n%s\r\n\r\nZaznaczenia zostały na ekranie.");
const TNapis rsWeszloInformacji("kroimportosobyform.rsweszloinformacji", "Do rodziny weszło informacji: %d.");
const TNapis rsNowychOsob("kroimportosobyform.rsnowychosob", "Nowych osób: %d.");
const TNapis rsZdarzenNowych("kroimportosobyform.rszdarzennowych", "Zdarzeń nowych i poprawionych: %d.");
const TNapis rsNowychPowiazan("kroimportosobyform.rsnowychpowiazan", "Nowych powiązań rodzinnych: %d.");
const TNapis rsNieWeszlo("kroimportosobyform.rsnieweszlo", "Nie weszło (%d):");
const TNapis rsStanSame("kroimportosobyform.rsstansame",
    "Zapamiętane: to ta sama osoba co w rodzinie - program nie zgaduje tej pary.");
const TNapis rsStanSkip("kroimportosobyform.rsstanskip", "Zapamiętane: nie importować tej osoby.");
const TNapis rsStanOdlozona("kroimportosobyform.rsstanodlozona", "Odłożona do sprawdzenia %s");

const TNapis rsOdlozycMimo("kroimportosobyform.rsodlozycmimo",
    "Zaznaczone informacje nie zostaną zapamiętane. Kolejka trzyma samą osobę, a porównanie przy otwarciu pozycji "
    "zaczyna się od nowa.\r\n\r\nOdłożyć mimo to?");
const TNapis rsNotatka("kroimportosobyform.rsnotatka",
    "Odłożyć do sprawdzenia: %s\r\nCo trzeba sprawdzić? (notatka może zostać pusta)");
const TNapis rsNieOdlozono("kroimportosobyform.rsnieodlozono", "Nie udało się odłożyć osoby:%s%s");
const TNapis rsNieMaDoOdlozenia("kroimportosobyform.rsniemadoodlozenia", "Nie ma osoby do odłożenia.");
const TNapis rsOdlozono("kroimportosobyform.rsodlozono", "Odłożono do sprawdzenia: %s.");
const TNapis rsZapamietacPare("kroimportosobyform.rszapamietacpare",
    "Zapamiętać na stałe, że %s z pliku to %s w rodzinie?\r\nPrzy kolejnym imporcie tego pliku program nie będzie już "
    "tej pary zgadywał.");
const TNapis rsTakPara("kroimportosobyform.rstakpara", "Tak, to ta para");
const TNapis rsWskazInna("kroimportosobyform.rswskazinna", "Wskaż inną osobę...");
const TNapis rsAnuluj("kroimportosobyform.rsanuluj", "Anuluj");
const TNapis rsKtoWRodzinie("kroimportosobyform.rsktowrodzinie", "Kto w rodzinie to %s?");
const TNapis rsNieZapamietano("kroimportosobyform.rsniezapamietano", "Nie udało się zapamiętać decyzji:%s%s");
const TNapis rsNieMaOsobyDecyzji(
    "kroimportosobyform.rsniemaosobydecyzji", "Nie ma osoby, o której można to zapamiętać.");
const TNapis rsCofnijZmianaPary("kroimportosobyform.rscofnijzmianapary",
    "Najpierw cofnij zaznaczone informacje - zmiana pary unieważniłaby je.");
const TNapis rsZapamietacPomin("kroimportosobyform.rszapamietacpomin",
    "Zapamiętać na stałe, żeby nie importować osoby %s?\r\nProgram przestanie ją proponować także przy kolejnym "
    "imporcie tego pliku. Decyzję można zdjąć w oknie kolejki importu.");
const TNapis rsCofnijOdrzucenie("kroimportosobyform.rscofnijodrzucenie",
    "Najpierw cofnij zaznaczone informacje - przy odrzuceniu osoby przepadłyby.");
const TNapis rsZapamietanePomin("kroimportosobyform.rszapamietanepomin", "Zapamiętane: nie importować - %s.");
const TNapis rsBrakKolejnej(
    "kroimportosobyform.rsbrakkolejnej", "Nie mam kolejnej propozycji - wybierz osobę z listy na górze okna.");

const TNapis rsImportujCalosc("kroimportosobyform.rsimportujcalosc", "Importuj całość");
const TNapis rsHintCalosc("kroimportosobyform.rshintcalosc", "Wpuść do rodziny cały ten plik");
const TNapis rsToNieTen("kroimportosobyform.rstonieten", "To nie ten plik");
const TNapis rsHintToNieTen("kroimportosobyform.rshinttonieten", "Zamknij okno; rodzina zostanie pusta");
const TNapis rsRodzinaPusta("kroimportosobyform.rsrodzinapusta",
    "Rodzina jest pusta - nie ma z czym porównywać. W pliku jest osób: %d, rodzin: %d, wydarzeń: %d, źródeł: %d");
const TNapis rsLata("kroimportosobyform.rslata", ", lata %s");
const TNapis rsNazwiskaCzeste("kroimportosobyform.rsnazwiskaczeste", "Najczęstsze nazwiska: %s");
const TNapis rsObejrzyj("kroimportosobyform.rsobejrzyj", "Obejrzyj listę i zdecyduj, czy to ten plik.");
const TNapis rsKolNazwisko("kroimportosobyform.rskolnazwisko", "Nazwisko");
const TNapis rsKolImiona("kroimportosobyform.rskolimiona", "Imiona");
const TNapis rsKolUrodzenie("kroimportosobyform.rskolurodzenie", "Urodzenie");
const TNapis rsKolZgon("kroimportosobyform.rskolzgon", "Zgon");
const TNapis rsWpuscic("kroimportosobyform.rswpuscic",
    "Wpuścić do rodziny CAŁY ten plik?\r\n\r\nOsób: %d, rodzin: %d, wydarzeń: %d.\r\nRodzina jest pusta, więc wejdzie "
    "do niej dokładnie to, co widzisz na liście.");
const TNapis rsEtykietaCalosci("kroimportosobyform.rsetykietacalosci", "Wpuszczenie całego pliku %s");
const TNapis rsPodsumowanie("kroimportosobyform.rspodsumowanie", "osób: %d, wydarzeń: %d, powiązań: %d");
const TNapis rsNieWszedl("kroimportosobyform.rsniewszedl", "Plik nie wszedł i rodzina została pusta:%s%s");
const TNapis rsWeszloOsob(
    "kroimportosobyform.rsweszloosob", "Do rodziny weszło osób: %d.\r\nWydarzeń: %d, powiązań rodzinnych: %d.");
const TNapis rsUwagiKopii("kroimportosobyform.rsuwagikopii", "Nie skopiowano (%d):");
const TNapis rsDalszeUwagi("kroimportosobyform.rsdalszeuwagi", "... i dalszych: %d");

const QString kCrLf = QStringLiteral("\r\n");
// The candidates the opening search examines, and those kept for "next".
constexpr int kSzukanych = 25;
constexpr int kKandydatow = 200;
// Names of the copy left out that the closing box lists; the rest in its details.
constexpr int kUwagWKomunikacie = 20;
constexpr int kSzerokoscPrzyciskow = 64;

const QColor kZielony(0x00, 0x80, 0x00);
const QColor kGranat(0x00, 0x00, 0x80);
const QColor kBordo(0x80, 0x00, 0x00);
const QColor kSzaryNaglowka(0xF0, 0xF0, 0xF0);

bool PoleRelacji(const TPoleImportu& p)
{
    return (p.Rodzaj == kpOjciec || p.Rodzaj == kpMatka || p.Rodzaj == kpRodzenstwo || p.Rodzaj == kpMalzonek
               || p.Rodzaj == kpDziecko)
        && p.OsobaPlikuId >= 1;
}

bool RodzajRelacji(qint32 rodzaj)
{
    return rodzaj == kpOjciec || rodzaj == kpMatka || rodzaj == kpRodzenstwo || rodzaj == kpMalzonek
        || rodzaj == kpDziecko;
}

QString NazwaPliku(const QString& plik)
{
    return QFileInfo(plik).fileName();
}

void Pogrub(QLabel* l, bool gruby)
{
    QFont f = l->font();
    f.setBold(gruby);
    l->setFont(f);
}

void Kolor(QLabel* l, const QColor& kolor)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kolor);
    l->setPalette(p);
}

// The family's highest person id, to know afterwards which persons came in.
qint64 NajwyzszaOsoba(TKroDb& db)
{
    return db.Liczba(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM person"));
}
} // namespace

TFormImportOsoby::TFormImportOsoby(TKroDb& db, const QString& plikGed, const QString& katalogRoboczy,
    const QString& plikSchematu, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , db_(db)
    , plik_(plikGed)
    , katalog_(katalogRoboczy)
    , schemat_(plikSchematu)
{
    setObjectName(QStringLiteral("TFormImportOsoby"));
    setWindowTitle(rsTytulOkna);
    setSizeGripEnabled(true);
    setMinimumSize(820, 520);
    resize(1000, 700);

    LblPlik = new QLabel(Formatuj(rsPlik, {NazwaPliku(plik_)}), this);
    LblPlik->setObjectName(QStringLiteral("LblPlik"));
    Pogrub(LblPlik, true);
    LblOsoba = new QLabel(this);
    LblOsoba->setObjectName(QStringLiteral("LblOsoba"));
    LblOsoba->setWordWrap(true);
    CbOsobaPliku = new QComboBox(this);
    CbOsobaPliku->setObjectName(QStringLiteral("CbOsobaPliku"));
    CbOsobaPliku->setToolTip(rsHintOsoba);
    CbOsobaPliku->setMaxVisibleItems(20);
    // A file of many persons: the list neither measures every label nor
    // lays out every row.
    CbOsobaPliku->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CbOsobaPliku->setMinimumContentsLength(40);
    if (auto* widok = qobject_cast<QListView*>(CbOsobaPliku->view()))
        widok->setUniformItemSizes(true);
    model_ = new QStringListModel(this);
    CbOsobaPliku->setModel(model_);
    CbOsobaPliku->setCurrentIndex(-1);
    BtnKolejna = Przycisk(rsKolejna, this, 170, 28, QStringLiteral("BtnKolejna"));
    BtnKolejna->setToolTip(rsHintKolejna);
    BtnDiagram = Przycisk(rsDiagram, this, 120, 28, QStringLiteral("BtnDiagram"));
    BtnDiagram->setToolTip(rsHintDiagram);
    BtnDiagram->setEnabled(false);
    PbPostep = new QProgressBar(this);
    PbPostep->setObjectName(QStringLiteral("PbPostep"));
    PbPostep->setFixedWidth(160);
    PbPostep->setVisible(false);
    LblStan = new QLabel(this);
    LblStan->setObjectName(QStringLiteral("LblStan"));

    PanelNaglowki = new QWidget(this);
    PanelNaglowki->setObjectName(QStringLiteral("PanelNaglowki"));
    auto* naglowki = new QHBoxLayout(PanelNaglowki);
    naglowki->setContentsMargins(6, 2, 6 + 16, 2);
    auto* lewy = new QLabel(rsWRodzinie, PanelNaglowki);
    auto* prawy = new QLabel(rsWPliku, PanelNaglowki);
    Pogrub(lewy, true);
    Pogrub(prawy, true);
    naglowki->addWidget(lewy, 1);
    naglowki->addSpacing(kSzerokoscPrzyciskow);
    naglowki->addWidget(prawy, 1);

    SbTresc = new QScrollArea(this);
    SbTresc->setObjectName(QStringLiteral("SbTresc"));
    SbTresc->setWidgetResizable(true);
    SbTresc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SbTresc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LvZawartosc = new QTreeWidget(this);
    LvZawartosc->setObjectName(QStringLiteral("LvZawartosc"));
    LvZawartosc->setRootIsDecorated(false);
    LvZawartosc->setUniformRowHeights(true);
    LvZawartosc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvZawartosc->setVisible(false);

    LblZaznaczone = new QLabel(this);
    LblZaznaczone->setObjectName(QStringLiteral("LblZaznaczone"));
    BtnOdloz = Przycisk(rsOdloz, this, 100, 28, QStringLiteral("BtnOdloz"));
    BtnTaSama = Przycisk(rsTaSama, this, 140, 28, QStringLiteral("BtnTaSama"));
    BtnNieImportuj = Przycisk(rsNieImportuj, this, 120, 28, QStringLiteral("BtnNieImportuj"));
    BtnImportuj = Przycisk(rsImportujZaznaczone, this, 150, 28, QStringLiteral("BtnImportuj"));
    BtnWyjdz = Przycisk(rsWyjdz, this, 140, 28, QStringLiteral("BtnWyjdz"));
    BtnWyjdz->setToolTip(rsHintWyjdz);
    for (QPushButton* b : {BtnOdloz, BtnTaSama, BtnNieImportuj, BtnImportuj})
        b->setEnabled(false);
    BtnImportuj->setAutoDefault(false);
    BtnWyjdz->setAutoDefault(false);

    auto* gora = new QHBoxLayout;
    gora->setObjectName(QStringLiteral("UkladGora"));
    gora->addWidget(CbOsobaPliku, 1);
    gora->addWidget(BtnKolejna);
    gora->addWidget(BtnDiagram);
    auto* stan = new QHBoxLayout;
    stan->addWidget(PbPostep);
    stan->addWidget(LblStan, 1);
    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(BtnOdloz);
    dol->addWidget(BtnTaSama);
    dol->addWidget(BtnNieImportuj);
    dol->addWidget(BtnImportuj);
    dol->addWidget(BtnWyjdz);

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(LblPlik);
    uklad->addWidget(LblOsoba);
    uklad->addLayout(gora);
    uklad->addLayout(stan);
    uklad->addWidget(PanelNaglowki);
    uklad->addWidget(SbTresc, 1);
    uklad->addWidget(LvZawartosc, 1);
    uklad->addWidget(LblZaznaczone);
    uklad->addLayout(dol);

    connect(BtnKolejna, &QPushButton::clicked, this, [this] { BtnKolejnaClick(); });
    connect(CbOsobaPliku, &QComboBox::activated, this, [this](int i) { CbOsobaPlikuChange(i); });
    connect(BtnDiagram, &QPushButton::clicked, this, [this] { BtnDiagramClick(); });
    connect(BtnImportuj, &QPushButton::clicked, this, [this] { BtnImportujClick(); });
    connect(BtnOdloz, &QPushButton::clicked, this, [this] { BtnOdlozClick(); });
    connect(BtnTaSama, &QPushButton::clicked, this, [this] { BtnTaSamaClick(); });
    connect(BtnNieImportuj, &QPushButton::clicked, this, [this] { BtnNieImportujClick(); });
    connect(BtnWyjdz, &QPushButton::clicked, this, &QDialog::reject);
    PokazBloki();
}

TFormImportOsoby::~TFormImportOsoby()
{
    if (brudnopis_ && brudnopis_->Db()) {
        try {
            OdwiazBrudnopis(brudnopis_->Db());
        } catch (...) {
            // The scratch file goes with the object anyway.
        }
    }
}

void TFormImportOsoby::UstawOsobeZKolejki(const QString& xref, const QString& uid)
{
    xrefKolejki_ = xref;
    uidKolejki_ = uid;
}

TKroDb* TFormImportOsoby::Brudnopis() const
{
    return brudnopis_ ? brudnopis_->Db() : nullptr;
}

void TFormImportOsoby::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (pokazane_)
        return;
    pokazane_ = true;
    // Once the window is on the screen, so that the progress shows.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

// --- Opening and navigation ---

void TFormImportOsoby::FormShow()
{
    bool wKolejce = false;
    qint64 zKolejki = 0;
    try {
        pustaRodzina_ = db_.Liczba(QStringLiteral("SELECT COUNT(*) FROM person")) == 0;
        TKursorCzekania kursor;
        try {
            WczytajPlikDoBrudnopisu();
            if (pustaRodzina_) {
                PokazZawartoscPliku();
            } else {
                WypelnijListeOsob();
                wKolejce = !xrefKolejki_.isEmpty() || !uidKolejki_.isEmpty();
                if (wKolejce)
                    zKolejki = OsobaPlikuWgUidLubNumeru(Brudnopis(), xrefKolejki_, uidKolejki_);
                if (zKolejki > 0) {
                    bloki_.clear();
                    kandydaci_ = OsobyWgWagi(*Brudnopis(), kKandydatow);
                    indeks_ = -1;
                } else {
                    PbPostep->setRange(0, 100);
                    PbPostep->setValue(0);
                    PbPostep->setVisible(true);
                    PokazStan(rsSzukam);
                    SzukajPary();
                }
            }
        } catch (...) {
            PbPostep->setVisible(false);
            throw;
        }
        PbPostep->setVisible(false);
    } catch (...) {
        const QString tekst = TekstBiezacegoBledu();
        PbPostep->setVisible(false);
        PokazStan(rsNieOtwarto);
        otwarte_ = true;
        Blad(this, rsTytul, Formatuj(rsNiePrzygotowano, {kCrLf, tekst}));
        return;
    }
    gotowe_ = true;
    BtnDiagram->setEnabled(true);
    otwarte_ = true;
    if (pustaRodzina_)
        return;
    Bezpiecznie(
        this,
        [&] {
            if (zKolejki > 0) {
                PorownajOsobe(zKolejki);
                return;
            }
            PokazBloki();
            if (wKolejce)
                Informacja(this, rsTytul, Formatuj(rsBrakOsobyZKolejki, {NormalizujXref(xrefKolejki_)}));
        },
        rsTytul);
}

void TFormImportOsoby::WczytajPlikDoBrudnopisu()
{
    PbPostep->setRange(0, 0);
    PbPostep->setVisible(true);
    PokazStan(rsWczytuje);
    brudnopis_ = std::make_unique<TBrudnopisImportu>(schemat_, katalog_);
    brudnopis_->WczytajGedcom(plik_);
    PowiazBrudnopis(brudnopis_->Db(), plik_);
    LblPlik->setText(Formatuj(rsPlikPelny, {NazwaPliku(plik_), brudnopis_->LiczbaOsob(), brudnopis_->Kodowanie()}));
}

void TFormImportOsoby::PokazStan(const QString& tekst)
{
    LblStan->setText(tekst);
    // Shown at once, during long work too.
    LblStan->repaint();
    PbPostep->repaint();
}

void TFormImportOsoby::WypelnijListeOsob()
{
    TKroDb* scratch = Brudnopis();
    if (scratch == nullptr)
        return;
    const TOsobyLista osoby = SzukajOsobZDatami(*scratch, QString());
    QHash<qint64, QChar> stany;
    for (const QString& znak : OznaczeniaOsobPliku(db_, scratch)) {
        const qsizetype r = znak.indexOf(u'=');
        if (r < 1)
            continue;
        const QString stan = znak.mid(r + 1);
        stany.insert(znak.left(r).toLongLong(), stan == QLatin1String("czeka") ? u'c'
                : stan == QLatin1String("same")                                ? u's'
                : stan == QLatin1String("skip")                                ? u'p'
                                                                               : u' ');
    }
    const QString znakCzeka = rsZnakCzeka;
    const QString znakSame = rsZnakSame;
    const QString znakSkip = rsZnakSkip;
    // The birth part of a label, cut once around its date for a file of
    // many persons.
    const QString ur = rsUr;
    const qsizetype miejsceDaty = ur.indexOf(QLatin1String("%s"));
    const QString przedData = miejsceDaty >= 0 ? ur.left(miejsceDaty) : QString();
    const QString poDacie = miejsceDaty >= 0 ? ur.mid(miejsceDaty + 2) : QString();
    QStringList etykiety;
    etykiety.reserve(osoby.size());
    etykiety_.clear();
    pozycje_.clear();
    osobyListy_.clear();
    osobyListy_.reserve(osoby.size());
    etykiety_.reserve(osoby.size());
    pozycje_.reserve(osoby.size());
    for (const TOsobaWiersz& o : osoby) {
        QString etykieta = o.Nazwisko + u' ' + o.Imiona;
        if (!o.DataUrodzenia.isEmpty())
            etykieta += miejsceDaty >= 0 ? przedData + o.DataUrodzenia + poDacie : Formatuj(ur, {o.DataUrodzenia});
        etykiety_.insert(o.Id, etykieta);
        switch (stany.value(o.Id).unicode()) {
        case u'c':
            etykieta += znakCzeka;
            break;
        case u's':
            etykieta += znakSame;
            break;
        case u'p':
            etykieta += znakSkip;
            break;
        default:
            break;
        }
        pozycje_.insert(o.Id, int(osobyListy_.size()));
        osobyListy_.append(o.Id);
        etykiety.append(etykieta);
    }
    const QSignalBlocker blokada(CbOsobaPliku);
    model_->setStringList(etykiety);
    CbOsobaPliku->setCurrentIndex(-1);
}

int TFormImportOsoby::PozycjaNaLiscie(qint64 osobaPliku) const
{
    return pozycje_.value(osobaPliku, -1);
}

void TFormImportOsoby::ZaznaczNaLiscie(qint64 osobaPliku)
{
    const QSignalBlocker blokada(CbOsobaPliku);
    CbOsobaPliku->setCurrentIndex(PozycjaNaLiscie(osobaPliku));
}

void TFormImportOsoby::SzukajPary()
{
    bloki_.clear();
    kandydaci_ = OsobyWgWagi(*Brudnopis(), kKandydatow);
    indeks_ = -1;
    int pierwszy = -1;
    for (int i = 0; i < kandydaci_.size() && i < kSzukanych; ++i) {
        PbPostep->setValue(int(std::lround((i + 1) * 100.0 / kSzukanych)));
        PokazStan(Formatuj(rsSzukamN, {i + 1}));
        const qint64 id = kandydaci_.at(i);
        if (PominacWPropozycjach(id))
            continue;
        if (!ZbudujBlok(id, true))
            continue;
        if (pierwszy < 0)
            pierwszy = i;
        if (IlePolNowych(bloki_.first().Pola) > 0 || IlePolRoznych(bloki_.first().Pola) > 0) {
            indeks_ = i;
            return;
        }
    }
    if (pierwszy >= 0 && ZbudujBlok(kandydaci_.at(pierwszy), true)) {
        indeks_ = pierwszy;
        return;
    }
    bloki_.clear();
    indeks_ = -1;
}

bool TFormImportOsoby::PominacWPropozycjach(qint64 osobaPliku)
{
    if (!MaKolejkeImportu(&db_))
        return false;
    qint64 rodziny = 0;
    if (DecyzjaDlaOsobyPliku(db_, Brudnopis(), osobaPliku, rodziny) == kdNieImportowac)
        return true;
    return CzekaWKolejce(db_, plik_, NumerOsobyWPliku(Brudnopis(), osobaPliku));
}

bool TFormImportOsoby::NastepnaPara()
{
    TKursorCzekania kursor;
    for (int i = indeks_ + 1; i < kandydaci_.size(); ++i) {
        const qint64 id = kandydaci_.at(i);
        if (PominacWPropozycjach(id))
            continue;
        if (ZbudujBlok(id, true)) {
            indeks_ = i;
            PokazBloki();
            return true;
        }
    }
    return false;
}

void TFormImportOsoby::BtnKolejnaClick()
{
    Bezpiecznie(
        this,
        [&] {
            if (CosZaznaczone()) {
                Informacja(this, rsTytul, rsNajpierwCofnij);
                return;
            }
            if (!NastepnaPara())
                Informacja(this, rsTytul, rsBrakPropozycji);
        },
        rsTytul);
}

void TFormImportOsoby::CbOsobaPlikuChange(int indeks)
{
    if (!gotowe_ || indeks < 0 || indeks >= osobyListy_.size())
        return;
    Bezpiecznie(this, [&] { WybierzOsobePliku(osobyListy_.at(indeks)); }, rsTytul);
}

void TFormImportOsoby::WybierzOsobePliku(qint64 osobaPliku)
{
    qint64 rodziny = 0;
    if (MaKolejkeImportu(&db_) && DecyzjaDlaOsobyPliku(db_, Brudnopis(), osobaPliku, rodziny) == kdNieImportowac) {
        if (!PytanieTakNie(this, rsTytul, Formatuj(rsZdjacPomin, {NazwaOsobyPliku(osobaPliku)}))) {
            const QSignalBlocker blokada(CbOsobaPliku);
            CbOsobaPliku->setCurrentIndex(-1);
            if (!bloki_.isEmpty())
                CbOsobaPliku->setCurrentIndex(PozycjaNaLiscie(bloki_.first().OsobaPliku));
            return;
        }
        ZapomnijDecyzje(db_, plik_, NumerOsobyWPliku(Brudnopis(), osobaPliku), UidOsobyWPliku(Brudnopis(), osobaPliku));
        WypelnijListeOsob();
    }
    PorownajOsobe(osobaPliku);
}

void TFormImportOsoby::PorownajOsobe(qint64 osobaPliku)
{
    if (!gotowe_ || osobaPliku < 1)
        return;
    if (CosZaznaczone()) {
        Informacja(this, rsTytul, rsNajpierwCofnij);
        return;
    }
    ZaznaczNaLiscie(osobaPliku);
    bool zbudowany = false;
    {
        TKursorCzekania kursor;
        zbudowany = ZbudujBlok(osobaPliku, false);
        if (!zbudowany)
            bloki_.clear();
        PokazBloki();
    }
    if (!zbudowany)
        Informacja(this, rsTytul, rsNieZnalazlem);
}

QString TFormImportOsoby::NazwaOsobyPliku(qint64 osobaPliku)
{
    const auto i = etykiety_.constFind(osobaPliku);
    if (i != etykiety_.constEnd())
        return i.value();
    return Brudnopis() != nullptr ? KartaOsoby(*Brudnopis(), osobaPliku).Nazwa : QString();
}

void TFormImportOsoby::BtnDiagramClick()
{
    if (!gotowe_)
        return;
    Bezpiecznie(
        this,
        [&] {
            if (CosZaznaczone()) {
                Informacja(this, rsTytul, rsNajpierwCofnij);
                return;
            }
            const qint64 fokus = bloki_.isEmpty() ? 0 : bloki_.first().OsobaPliku;
            const QString stan = LblStan->text();
            PbPostep->setRange(0, 0);
            PbPostep->setVisible(true);
            PokazStan(rsUkladam);
            qint64 wybrana = 0;
            try {
                if (pustaRodzina_)
                    PodgladDiagramuPliku(*Brudnopis(), fokus, this);
                else
                    wybrana = PokazDiagramPliku(*Brudnopis(), fokus, this);
            } catch (...) {
                PbPostep->setVisible(false);
                PokazStan(stan);
                throw;
            }
            PbPostep->setVisible(false);
            PokazStan(stan);
            if (wybrana > 0)
                WybierzOsobePliku(wybrana);
        },
        rsTytul);
}

// --- Blocks ---

TBlokOsoby TFormImportOsoby::NowyBlok(qint64 osobaRodziny, qint64 osobaPliku)
{
    TBlokOsoby b;
    b.OsobaRodziny = osobaRodziny;
    b.OsobaPliku = osobaPliku;
    if (osobaRodziny >= 1)
        b.NazwaRodziny = KartaOsoby(db_, osobaRodziny).Nazwa;
    b.NazwaPliku = KartaOsoby(*Brudnopis(), osobaPliku).Nazwa;
    b.Pola = PolaImportu(db_, *Brudnopis(), osobaRodziny, osobaPliku);
    return b;
}

bool TFormImportOsoby::ZbudujBlok(qint64 osobaPliku, bool wymaganyOdpowiednik)
{
    zaczepienie_.clear();
    const TZaczepienie z = ZnajdzZaczepienie(db_, *Brudnopis(), osobaPliku);
    if (!z.Znaleziona || (wymaganyOdpowiednik && z.OsobaId < 1))
        return false;
    TBlokOsoby b = NowyBlok(z.OsobaId, osobaPliku);
    if (z.OsobaId < 1)
        zaczepienie_ = z.Opis;
    bloki_ = {b};
    return true;
}

void TFormImportOsoby::DodajBlokRelacji(int blok, int pole)
{
    if (blok < 0 || blok >= bloki_.size() || pole < 0 || pole >= bloki_[blok].Pola.size())
        return;
    const TPoleImportu p = bloki_[blok].Pola.at(pole);
    if (!PoleRelacji(p))
        return;
    for (const TBlokOsoby& b : bloki_)
        if (b.OsobaPliku == p.OsobaPlikuId)
            return;
    TBlokOsoby b = NowyBlok(p.OsobaRodzinyId >= 1 ? p.OsobaRodzinyId : 0, p.OsobaPlikuId);
    b.EtykietaRelacji = p.Etykieta;
    b.BlokNadrzedny = blok;
    b.PoleNadrzedne = pole;
    bloki_.append(b);
}

int TFormImportOsoby::BlokRelacji(int blok, int pole) const
{
    for (int i = 1; i < bloki_.size(); ++i)
        if (bloki_[i].BlokNadrzedny == blok && bloki_[i].PoleNadrzedne == pole)
            return i;
    return -1;
}

void TFormImportOsoby::UsunBlokRelacji(int blok, int pole)
{
    const int usuwany = BlokRelacji(blok, pole);
    if (usuwany < 1)
        return;
    bloki_.removeAt(usuwany);
    for (TBlokOsoby& b : bloki_)
        if (b.BlokNadrzedny > usuwany)
            --b.BlokNadrzedny;
}

bool TFormImportOsoby::BlokMaZaznaczenia(int blok) const
{
    for (const TPoleImportu& p : bloki_[blok].Pola)
        if (p.Zaznaczone)
            return true;
    return false;
}

bool TFormImportOsoby::PotomkowieMajaZaznaczenia(int blok) const
{
    for (int i = blok + 1; i < bloki_.size(); ++i)
        if (bloki_[i].BlokNadrzedny == blok && (BlokMaZaznaczenia(i) || PotomkowieMajaZaznaczenia(i)))
            return true;
    return false;
}

bool TFormImportOsoby::BlokZaczepiony(int blok) const
{
    const TBlokOsoby& b = bloki_[blok];
    if (b.OsobaRodziny >= 1)
        return true;
    for (const TPoleImportu& p : b.Pola)
        if (p.Zaznaczone && RodzajRelacji(p.Rodzaj) && p.OsobaRodzinyId >= 1)
            return true;
    return b.BlokNadrzedny >= 0 && b.BlokNadrzedny < blok && BlokZaczepiony(b.BlokNadrzedny);
}

QString TFormImportOsoby::NiezaczepioneOsoby() const
{
    QStringList nazwy;
    for (int i = 0; i < bloki_.size(); ++i)
        if (!BlokZaczepiony(i))
            nazwy.append(bloki_[i].NazwaPliku);
    return nazwy.join(kCrLf);
}

bool TFormImportOsoby::CosZaznaczone() const
{
    return LiczbaZaznaczonych() > 0;
}

qint32 TFormImportOsoby::LiczbaZaznaczonych() const
{
    qint32 n = 0;
    for (const TBlokOsoby& b : bloki_)
        for (const TPoleImportu& p : b.Pola)
            n += p.Zaznaczone ? 1 : 0;
    return n;
}

qint32 TFormImportOsoby::LiczbaNowychOsob() const
{
    QSet<qint64> nowe;
    for (const TBlokOsoby& b : bloki_)
        for (const TPoleImportu& p : b.Pola)
            if (p.Zaznaczone && p.OsobaPlikuId >= 1 && p.OsobaRodzinyId < 1)
                nowe.insert(p.OsobaPlikuId);
    return qint32(nowe.size());
}

int TFormImportOsoby::WierszEkranu(int blok, int pole) const
{
    for (int i = 0; i < wiersze_.size(); ++i)
        if (wiersze_[i].Blok == blok && wiersze_[i].Pole == pole)
            return i;
    return -1;
}

void TFormImportOsoby::PokazBloki()
{
    // The old rows go once the click that may have come from one of them is over.
    if (QWidget* stara = SbTresc->takeWidget())
        stara->deleteLater();
    wiersze_.clear();
    auto* tresc = new QWidget;
    tresc->setObjectName(QStringLiteral("PanelTresci"));
    auto* uklad = new QVBoxLayout(tresc);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(1);
    SbTresc->setWidget(tresc);
    for (int b = 0; b < bloki_.size(); ++b) {
        DodajWiersz(b, -1);
        for (int p = 0; p < bloki_[b].Pola.size(); ++p)
            DodajWiersz(b, p);
    }
    uklad->addStretch(1);

    if (bloki_.isEmpty()) {
        LblOsoba->setText(rsNieMaCzego);
        PokazStan(rsWybierzZListy);
    } else {
        const TBlokOsoby& b = bloki_.first();
        if (b.OsobaRodziny >= 1) {
            LblOsoba->setText(Formatuj(rsWobec, {b.NazwaRodziny, b.NazwaPliku}));
            PokazStan(StanOsobyPliku(b.OsobaPliku));
        } else {
            LblOsoba->setText(Formatuj(rsBezOdpowiednika, {b.NazwaPliku}));
            if (!zaczepienie_.isEmpty()) {
                PokazStan(Formatuj(rsWRodzinieJest, {zaczepienie_}));
            } else {
                const QString stan = StanOsobyPliku(b.OsobaPliku);
                if (!stan.isEmpty())
                    PokazStan(stan);
            }
        }
    }
    if (cel_ >= 1) {
        const int wiersz = WierszEkranu(cel_, -1);
        if (wiersz >= 0) {
            tresc->adjustSize();
            uklad->activate();
            SbTresc->verticalScrollBar()->setValue(wiersze_[wiersz].Panel->y());
        }
    }
    cel_ = -1;
    OdswiezLicznik();
}

void TFormImportOsoby::DodajWiersz(int blok, int pole)
{
    QWidget* tresc = SbTresc->widget();
    auto* panel = new QWidget(tresc);
    auto* uklad = new QHBoxLayout(panel);
    uklad->setContentsMargins(6, 1, 6, 1);
    TWierszEkranu w;
    w.Blok = blok;
    w.Pole = pole;
    w.Panel = panel;
    const int indeks = int(wiersze_.size());
    const TBlokOsoby& b = bloki_[blok];
    auto* przyciski = new QWidget(panel);
    // Rows with and without an arrow are of one height.
    przyciski->setFixedSize(kSzerokoscPrzyciskow, pole < 0 ? 26 : 24);
    auto* ukladPrzyciskow = new QHBoxLayout(przyciski);
    ukladPrzyciskow->setContentsMargins(0, 0, 0, 0);
    ukladPrzyciskow->setSpacing(2);
    if (pole < 0) {
        panel->setObjectName(QStringLiteral("Naglowek%1").arg(blok));
        panel->setAutoFillBackground(true);
        QPalette paleta = panel->palette();
        paleta.setColor(QPalette::Window, kSzaryNaglowka);
        panel->setPalette(paleta);
        panel->setMinimumHeight(30);
        QString lewy = b.EtykietaRelacji.isEmpty() ? QString() : WielkieLitery(b.EtykietaRelacji) + QStringLiteral(": ");
        w.EtykietaRodziny = new QLabel(panel);
        w.EtykietaRodziny->setTextFormat(Qt::RichText);
        if (b.OsobaRodziny < 1)
            w.EtykietaRodziny->setText(lewy.toHtmlEscaped() + WielkieLitery(b.NazwaPliku).toHtmlEscaped()
                + QStringLiteral("<span style=\"color:%1; white-space:pre\">%2</span>")
                      .arg(kBordo.name(), QString(rsNowaOsoba).toHtmlEscaped()));
        else
            w.EtykietaRodziny->setText((lewy + WielkieLitery(b.NazwaRodziny)).toHtmlEscaped());
        Pogrub(w.EtykietaRodziny, true);
        w.Przycisk = new QPushButton(QStringLiteral("<<"), przyciski);
        w.Przycisk->setObjectName(QStringLiteral("BtnWszystko%1").arg(blok));
        w.Przycisk->setToolTip(rsHintWszystko);
        w.Przycisk2 = new QPushButton(QStringLiteral(">>"), przyciski);
        w.Przycisk2->setObjectName(QStringLiteral("BtnCofnijWszystko%1").arg(blok));
        w.Przycisk2->setToolTip(rsHintCofnijWszystko);
        for (QPushButton* p : {w.Przycisk, w.Przycisk2}) {
            p->setFixedSize(30, 24);
            p->setAutoDefault(false);
            p->setProperty("tag", blok);
            ukladPrzyciskow->addWidget(p);
        }
        connect(w.Przycisk, &QPushButton::clicked, this, [this, blok] { PrzeniesWszystkoClick(blok); });
        connect(w.Przycisk2, &QPushButton::clicked, this, [this, blok] { CofnijWszystkoClick(blok); });
        w.EtykietaPliku = new QLabel(WielkieLitery(b.NazwaPliku), panel);
        Pogrub(w.EtykietaPliku, true);
        uklad->addWidget(w.EtykietaRodziny, 1);
    } else {
        const TPoleImportu& p = b.Pola.at(pole);
        panel->setObjectName(QStringLiteral("Wiersz%1_%2").arg(blok).arg(pole));
        auto* podpis = new QLabel(p.Etykieta + u':', panel);
        podpis->setFixedWidth(150);
        podpis->setToolTip(p.Etykieta);
        w.EtykietaRodziny = new QLabel(panel);
        if (p.Stan != 0) {
            w.Przycisk = new QPushButton(przyciski);
            w.Przycisk->setObjectName(QStringLiteral("BtnPole%1_%2").arg(blok).arg(pole));
            w.Przycisk->setFixedSize(30, 22);
            w.Przycisk->setAutoDefault(false);
            w.Przycisk->setProperty("tag", indeks);
            ukladPrzyciskow->addStretch(1);
            ukladPrzyciskow->addWidget(w.Przycisk);
            ukladPrzyciskow->addStretch(1);
            connect(w.Przycisk, &QPushButton::clicked, this, [this, indeks] {
                Bezpiecznie(this, [&] { PrzyciskPolaClick(indeks); }, rsTytul);
            });
        }
        w.EtykietaPliku = new QLabel(p.WPliku, panel);
        auto* lewa = new QHBoxLayout;
        lewa->setSpacing(4);
        lewa->addWidget(podpis);
        lewa->addWidget(w.EtykietaRodziny, 1);
        uklad->addLayout(lewa, 1);
    }
    for (QLabel* l : {w.EtykietaRodziny, w.EtykietaPliku}) {
        l->setMinimumWidth(40);
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    w.EtykietaPliku->setToolTip(w.EtykietaPliku->text());
    uklad->addWidget(przyciski);
    uklad->addWidget(w.EtykietaPliku, 1);
    static_cast<QVBoxLayout*>(tresc->layout())->addWidget(panel);
    wiersze_.append(w);
    if (pole >= 0)
        OdswiezPole(indeks);
}

void TFormImportOsoby::OdswiezPole(int wiersz)
{
    if (wiersz < 0 || wiersz >= wiersze_.size() || wiersze_[wiersz].Pole < 0)
        return;
    const TWierszEkranu& w = wiersze_[wiersz];
    const TPoleImportu& p = bloki_[w.Blok].Pola.at(w.Pole);
    QLabel* l = w.EtykietaRodziny;
    if (p.Zaznaczone) {
        l->setText(p.WPliku);
        Pogrub(l, true);
        Kolor(l, kZielony);
        if (w.Przycisk) {
            w.Przycisk->setText(QStringLiteral(">"));
            w.Przycisk->setToolTip(rsHintCofnij);
        }
    } else {
        Pogrub(l, false);
        if (p.Stan == 1 && !p.WRodzinie.isEmpty()) {
            l->setText(Formatuj(rsBrakRelacji, {p.WRodzinie}));
            Kolor(l, kGranat);
        } else if (p.Stan == 1) {
            l->setText(rsBrakInformacji);
            Kolor(l, palette().color(QPalette::Disabled, QPalette::WindowText));
        } else if (p.Stan == 2) {
            l->setText(p.WRodzinie);
            Kolor(l, kBordo);
        } else {
            l->setText(p.WRodzinie);
            Kolor(l, palette().color(QPalette::WindowText));
        }
        if (w.Przycisk) {
            w.Przycisk->setText(QStringLiteral("<"));
            w.Przycisk->setToolTip(p.Stan == 2 ? QString(rsHintZastap)
                    : p.OsobaRodzinyId >= 1 && !p.WRodzinie.isEmpty() ? QString(rsHintRelacja)
                                                                      : QString(rsHintDopisz));
        }
    }
    l->setToolTip(l->text());
}

void TFormImportOsoby::ZaznaczPole(int blok, int pole, bool wartosc)
{
    if (blok < 0 || blok >= bloki_.size() || pole < 0 || pole >= bloki_[blok].Pola.size())
        return;
    TPoleImportu& p = bloki_[blok].Pola[pole];
    if (p.Stan == 0)
        return;
    p.Zaznaczone = wartosc;
    OdswiezPole(WierszEkranu(blok, pole));
}

void TFormImportOsoby::OdswiezLicznik()
{
    if (pustaRodzina_)
        return;
    qint32 doPrzeniesienia = 0;
    for (const TBlokOsoby& b : bloki_)
        for (const TPoleImportu& p : b.Pola)
            doPrzeniesienia += p.Stan != 0 ? 1 : 0;
    const qint32 zaznaczone = LiczbaZaznaczonych();
    LblZaznaczone->setText(Formatuj(rsLicznik, {zaznaczone, doPrzeniesienia, LiczbaNowychOsob()}));
    const bool blok = !bloki_.isEmpty();
    const bool nic = zaznaczone == 0;
    BtnKolejna->setEnabled(nic && blok);
    CbOsobaPliku->setEnabled(nic);
    BtnImportuj->setEnabled(!nic);
    BtnOdloz->setEnabled(blok && gotowe_);
    BtnTaSama->setEnabled(nic && blok && gotowe_);
    BtnNieImportuj->setEnabled(nic && blok && gotowe_);
}

void TFormImportOsoby::PrzyciskPolaClick(int wiersz)
{
    if (wiersz < 0 || wiersz >= wiersze_.size() || wiersze_[wiersz].Pole < 0)
        return;
    const int b = wiersze_[wiersz].Blok;
    const int r = wiersze_[wiersz].Pole;
    const TPoleImportu p = bloki_[b].Pola.at(r);
    const bool nowa = !p.Zaznaczone;
    if (nowa && PoleRelacji(p) && p.OsobaRodzinyId == 0 && MaKolejkeImportu(&db_)) {
        qint64 rodziny = 0;
        if (DecyzjaDlaOsobyPliku(db_, Brudnopis(), p.OsobaPlikuId, rodziny) == kdNieImportowac) {
            if (!PytanieTakNie(this, rsTytul, Formatuj(rsZdjacPominRelacji, {p.WPliku})))
                return;
            ZapomnijDecyzje(
                db_, plik_, NumerOsobyWPliku(Brudnopis(), p.OsobaPlikuId), UidOsobyWPliku(Brudnopis(), p.OsobaPlikuId));
        }
    }
    if (!nowa) {
        const int dolozony = BlokRelacji(b, r);
        if (dolozony >= 1 && (BlokMaZaznaczenia(dolozony) || PotomkowieMajaZaznaczenia(dolozony))) {
            Informacja(this, rsTytul, Formatuj(rsNajpierwBlok, {bloki_[dolozony].NazwaPliku}));
            return;
        }
    }
    ZaznaczPole(b, r, nowa);
    if (PoleRelacji(p)) {
        TKursorCzekania kursor;
        if (nowa) {
            DodajBlokRelacji(b, r);
            cel_ = BlokRelacji(b, r);
        } else {
            UsunBlokRelacji(b, r);
        }
        PokazBloki();
    } else {
        OdswiezLicznik();
    }
}

void TFormImportOsoby::PrzeniesWszystkoClick(int blok)
{
    Bezpiecznie(
        this,
        [&] {
            if (blok < 0 || blok >= bloki_.size())
                return;
            TKursorCzekania kursor;
            for (int r = 0; r < bloki_[blok].Pola.size(); ++r)
                if (bloki_[blok].Pola[r].Stan != 0)
                    bloki_[blok].Pola[r].Zaznaczone = true;
            for (int r = 0; r < bloki_[blok].Pola.size(); ++r)
                if (bloki_[blok].Pola[r].Zaznaczone && PoleRelacji(bloki_[blok].Pola[r]))
                    DodajBlokRelacji(blok, r);
            PokazBloki();
        },
        rsTytul);
}

void TFormImportOsoby::CofnijWszystkoClick(int blok)
{
    Bezpiecznie(
        this,
        [&] {
            if (blok < 0 || blok >= bloki_.size())
                return;
            if (PotomkowieMajaZaznaczenia(blok)) {
                Informacja(this, rsTytul, rsNajpierwBloki);
                return;
            }
            for (int r = int(bloki_[blok].Pola.size()) - 1; r >= 0; --r) {
                if (!bloki_[blok].Pola[r].Zaznaczone)
                    continue;
                UsunBlokRelacji(blok, r);
                bloki_[blok].Pola[r].Zaznaczone = false;
            }
            PokazBloki();
        },
        rsTytul);
}

QString TFormImportOsoby::StanOsobyPliku(qint64 osobaPliku)
{
    if (osobaPliku < 1 || Brudnopis() == nullptr || !MaKolejkeImportu(&db_))
        return QString();
    qint64 rodziny = 0;
    switch (DecyzjaDlaOsobyPliku(db_, Brudnopis(), osobaPliku, rodziny)) {
    case kdTaSama:
        return rsStanSame;
    case kdNieImportowac:
        return rsStanSkip;
    default:
        break;
    }
    const TPozycjaKolejki poz = CzekajacaPozycja(db_, plik_, NumerOsobyWPliku(Brudnopis(), osobaPliku));
    if (poz.Id == 0)
        return QString();
    QString tekst = Formatuj(rsStanOdlozona, {poz.Kiedy});
    if (!poz.Notatka.isEmpty())
        tekst += QStringLiteral(": ") + poz.Notatka;
    return tekst;
}

// --- Transfer ---

void TFormImportOsoby::BtnImportujClick()
{
    if (pustaRodzina_) {
        WpuscCaloscClick();
        return;
    }
    Bezpiecznie(
        this,
        [&] {
            const qint64 najwyzsza = NajwyzszaOsoba(db_);
            const qint32 zaznaczone = LiczbaZaznaczonych();
            if (zaznaczone == 0) {
                Informacja(this, rsTytul, rsNicZaznaczonego);
                return;
            }
            const QString niezaczepione = NiezaczepioneOsoby();
            if (!niezaczepione.isEmpty()) {
                Informacja(this, rsTytul, Formatuj(rsNiepowiazane, {niezaczepione}));
                return;
            }
            if (!PytanieTakNie(this, rsTytul,
                    FormatLiczby(zaznaczone, rsDopisac) + kCrLf + Formatuj(rsNowychWejdzie, {LiczbaNowychOsob()})))
                return;
            QStringList pominiete;
            TLicznikiImportu l;
            QString blad;
            bool udane = false;
            {
                TKursorCzekania kursor;
                udane = Przenies(l, pominiete, blad);
            }
            if (!udane) {
                Blad(this, rsTytul, Formatuj(rsImportNieUdany, {blad}));
                return;
            }
            QString tekst = Formatuj(rsWeszloInformacji, {l.Informacje});
            if (l.NoweOsoby > 0)
                tekst += kCrLf + Formatuj(rsNowychOsob, {l.NoweOsoby});
            if (l.Zdarzenia > 0)
                tekst += kCrLf + Formatuj(rsZdarzenNowych, {l.Zdarzenia});
            if (l.Powiazania > 0)
                tekst += kCrLf + Formatuj(rsNowychPowiazan, {l.Powiazania});
            if (!pominiete.isEmpty())
                tekst += kCrLf + kCrLf + Formatuj(rsNieWeszlo, {l.Pominiete}) + kCrLf + pominiete.join(kCrLf);
            Informacja(this, rsTytul, tekst);
            ZaproponujNoweImiona(najwyzsza);
            accept();
        },
        rsTytul);
}

bool TFormImportOsoby::Przenies(TLicznikiImportu& liczniki, QStringList& pominiete, QString& blad)
{
    liczniki = TLicznikiImportu();
    blad.clear();
    const QString niezaczepione = NiezaczepioneOsoby();
    if (!niezaczepione.isEmpty()) {
        blad = Formatuj(rsNiepowiazaneBlad, {niezaczepione});
        return false;
    }
    // The transfer writes every block in one transaction and one journal
    // batch; the family persons come back only once it is committed.
    TBlokiImportu bloki;
    bloki.reserve(bloki_.size());
    for (const TBlokOsoby& b : bloki_)
        bloki.append({b.OsobaPliku, b.OsobaRodziny, b.Pola});
    try {
        liczniki = ZastosujBloki(db_, *Brudnopis(), bloki, plik_, &pominiete);
    } catch (...) {
        blad = TekstBiezacegoBledu();
        return false;
    }
    for (qsizetype i = 0; i < bloki_.size(); ++i)
        bloki_[i].OsobaRodziny = bloki[i].OsobaRodziny;
    // The queue entries of the persons brought over are settled.
    if (MaKolejkeImportu(&db_)) {
        for (int i = 0; i < bloki_.size(); ++i) {
            if (!BlokMaZaznaczenia(i))
                continue;
            const QString xref = NumerOsobyWPliku(Brudnopis(), bloki_[i].OsobaPliku);
            if (!xref.isEmpty())
                ZalatwWKolejce(db_, plik_, xref);
        }
    }
    return true;
}

void TFormImportOsoby::ZaproponujNoweImiona(qint64 najwyzszyPrzed)
{
    QVector<qint64> osoby;
    for (const TBlokOsoby& b : bloki_)
        if (b.OsobaRodziny >= 1)
            osoby.append(b.OsobaRodziny);
    const TNoweImiona imiona = NoweImionaPoImporcie(db_, najwyzszyPrzed, osoby);
    if (imiona.isEmpty())
        return;
    if (!PytanieTakNie(this, TytulNowychImion(), PytanieONoweImiona(imiona)))
        return;
    try {
        DopiszNoweImiona(db_, imiona, plik_);
    } catch (...) {
        Ostrzezenie(this, TytulNowychImion(), TekstBiezacegoBledu());
    }
}

// --- Decisions ---

void TFormImportOsoby::BtnOdlozClick()
{
    if (bloki_.isEmpty())
        return;
    Bezpiecznie(
        this,
        [&] {
            if (CosZaznaczone() && !PytanieTakNie(this, rsTytul, rsOdlozycMimo))
                return;
            const qint64 osoba = bloki_.first().OsobaPliku;
            const QString etykieta = NazwaOsobyPliku(osoba);
            const TPozycjaKolejki poz = CzekajacaPozycja(db_, plik_, NumerOsobyWPliku(Brudnopis(), osoba));
            QInputDialog d(this);
            d.setObjectName(QStringLiteral("PytanieONotatke"));
            d.setWindowTitle(rsTytul);
            d.setLabelText(Linie(Formatuj(rsNotatka, {etykieta})));
            d.setTextValue(poz.Notatka);
            d.setInputMode(QInputDialog::TextInput);
            if (d.exec() != QDialog::Accepted)
                return;
            const QString notatka = d.textValue();
            try {
                OdlozOsobe(notatka);
            } catch (...) {
                Blad(this, rsTytul, Formatuj(rsNieOdlozono, {kCrLf, TekstBiezacegoBledu()}));
            }
        },
        rsTytul);
}

void TFormImportOsoby::OdlozOsobe(const QString& notatka)
{
    if (!gotowe_ || pustaRodzina_ || bloki_.isEmpty())
        throw EKroImportOsoby(rsNieMaDoOdlozenia);
    const TBlokOsoby b = bloki_.first();
    const QString etykieta = NazwaOsobyPliku(b.OsobaPliku);
    DodajDoKolejki(db_, plik_, NumerOsobyWPliku(Brudnopis(), b.OsobaPliku), UidOsobyWPliku(Brudnopis(), b.OsobaPliku),
        etykieta, b.OsobaRodziny >= 1 ? b.OsobaRodziny : 0, notatka);
    PoDecyzji(Formatuj(rsOdlozono, {etykieta}));
}

void TFormImportOsoby::BtnTaSamaClick()
{
    if (bloki_.isEmpty())
        return;
    Bezpiecznie(
        this,
        [&] {
            const TBlokOsoby b = bloki_.first();
            const QString etykieta = NazwaOsobyPliku(b.OsobaPliku);
            qint64 wybrana = 0;
            if (b.OsobaRodziny >= 1) {
                QMessageBox m(QMessageBox::Question, rsTytul,
                    Linie(Formatuj(rsZapamietacPare, {etykieta, b.NazwaRodziny})), QMessageBox::NoButton, this);
                m.setObjectName(QStringLiteral("PytanieTaSama"));
                QPushButton* tak = m.addButton(rsTakPara, QMessageBox::YesRole);
                tak->setObjectName(QStringLiteral("BtnTaPara"));
                QPushButton* inna = m.addButton(rsWskazInna, QMessageBox::NoRole);
                inna->setObjectName(QStringLiteral("BtnWskazInna"));
                QPushButton* anuluj = m.addButton(rsAnuluj, QMessageBox::RejectRole);
                anuluj->setObjectName(QStringLiteral("BtnAnuluj"));
                m.setDefaultButton(tak);
                m.setEscapeButton(anuluj);
                m.exec();
                if (m.clickedButton() == tak)
                    wybrana = b.OsobaRodziny;
                else if (m.clickedButton() != inna)
                    return;
            }
            if (wybrana < 1)
                wybrana = WybierzOsobe(db_, Formatuj(rsKtoWRodzinie, {etykieta}), 0, QString(), rwTylkoWybor, this);
            if (wybrana < 1)
                return;
            try {
                ZapamietajTaSama(wybrana);
            } catch (...) {
                Blad(this, rsTytul, Formatuj(rsNieZapamietano, {kCrLf, TekstBiezacegoBledu()}));
            }
        },
        rsTytul);
}

void TFormImportOsoby::ZapamietajTaSama(qint64 osobaRodziny)
{
    if (!gotowe_ || pustaRodzina_ || bloki_.isEmpty())
        throw EKroImportOsoby(rsNieMaOsobyDecyzji);
    if (CosZaznaczone())
        throw EKroImportOsoby(rsCofnijZmianaPary);
    const qint64 osoba = bloki_.first().OsobaPliku;
    const QString xref = NumerOsobyWPliku(Brudnopis(), osoba);
    ZapamietajDecyzje(
        db_, plik_, xref, UidOsobyWPliku(Brudnopis(), osoba), kdTaSama, osobaRodziny, NazwaOsobyPliku(osoba));
    ZalatwWKolejce(db_, plik_, xref);
    WypelnijListeOsob();
    PorownajOsobe(osoba);
}

void TFormImportOsoby::BtnNieImportujClick()
{
    if (bloki_.isEmpty())
        return;
    Bezpiecznie(
        this,
        [&] {
            const QString etykieta = NazwaOsobyPliku(bloki_.first().OsobaPliku);
            if (!PytanieTakNie(this, rsTytul, Formatuj(rsZapamietacPomin, {etykieta})))
                return;
            try {
                ZapamietajPomin();
            } catch (...) {
                Blad(this, rsTytul, Formatuj(rsNieZapamietano, {kCrLf, TekstBiezacegoBledu()}));
            }
        },
        rsTytul);
}

void TFormImportOsoby::ZapamietajPomin()
{
    if (!gotowe_ || pustaRodzina_ || bloki_.isEmpty())
        throw EKroImportOsoby(rsNieMaOsobyDecyzji);
    if (CosZaznaczone())
        throw EKroImportOsoby(rsCofnijOdrzucenie);
    const qint64 osoba = bloki_.first().OsobaPliku;
    const QString etykieta = NazwaOsobyPliku(osoba);
    const QString xref = NumerOsobyWPliku(Brudnopis(), osoba);
    ZapamietajDecyzje(db_, plik_, xref, UidOsobyWPliku(Brudnopis(), osoba), kdNieImportowac, 0, etykieta);
    ZalatwWKolejce(db_, plik_, xref);
    PoDecyzji(Formatuj(rsZapamietanePomin, {etykieta}));
}

void TFormImportOsoby::PoDecyzji(const QString& komunikat)
{
    bloki_.clear();
    WypelnijListeOsob();
    bool jest = NastepnaPara();
    if (!jest) {
        indeks_ = -1;
        jest = NastepnaPara();
    }
    if (jest) {
        ZaznaczNaLiscie(bloki_.first().OsobaPliku);
        PokazStan(komunikat);
    } else {
        PokazBloki();
        PokazStan(komunikat + u' ' + rsBrakKolejnej);
    }
}

// --- The whole file into an empty family ---

void TFormImportOsoby::PokazZawartoscPliku()
{
    PanelNaglowki->setVisible(false);
    SbTresc->setVisible(false);
    LvZawartosc->setVisible(true);
    CbOsobaPliku->setEnabled(false);
    CbOsobaPliku->setVisible(false);
    BtnKolejna->setEnabled(false);
    BtnKolejna->setVisible(false);
    // The diagram button keeps its size at the right.
    if (auto* gora = findChild<QHBoxLayout*>(QStringLiteral("UkladGora")))
        gora->insertStretch(0, 1);
    BtnOdloz->setVisible(false);
    BtnTaSama->setVisible(false);
    BtnNieImportuj->setVisible(false);
    BtnImportuj->setText(rsImportujCalosc);
    BtnImportuj->setToolTip(rsHintCalosc);
    BtnImportuj->setEnabled(true);
    BtnWyjdz->setText(rsToNieTen);
    BtnWyjdz->setToolTip(rsHintToNieTen);

    TBrudnopisImportu& b = *brudnopis_;
    QString opis = Formatuj(
        rsRodzinaPusta, {b.LiczbaOsob(), b.LiczbaZwiazkow(), b.LiczbaZdarzen(), b.LiczbaZrodel()});
    const QString lata = b.ZakresLat();
    if (!lata.isEmpty())
        opis += Formatuj(rsLata, {lata});
    LblOsoba->setText(opis + u'.');
    PokazStan(Formatuj(rsNazwiskaCzeste, {b.NazwiskaCzeste(4)}));
    LblZaznaczone->setText(rsObejrzyj);

    LvZawartosc->clear();
    LvZawartosc->setColumnCount(4);
    LvZawartosc->setHeaderLabels({rsKolNazwisko, rsKolImiona, rsKolUrodzenie, rsKolZgon});
    QList<QTreeWidgetItem*> pozycje;
    for (const TOsobaWiersz& o : SzukajOsobZDatami(*b.Db(), QString()))
        pozycje.append(new QTreeWidgetItem({o.Nazwisko, o.Imiona, o.DataUrodzenia, o.DataZgonu}));
    LvZawartosc->addTopLevelItems(pozycje);
    LvZawartosc->header()->resizeSection(0, 220);
    LvZawartosc->header()->resizeSection(1, 260);
    LvZawartosc->header()->resizeSection(2, 160);
}

void TFormImportOsoby::WpuscCaloscClick()
{
    Bezpiecznie(
        this,
        [&] {
            if (!gotowe_ || !brudnopis_)
                return;
            const qint64 najwyzsza = NajwyzszaOsoba(db_);
            TBrudnopisImportu& b = *brudnopis_;
            if (!PytanieTakNie(this, rsTytul,
                    Formatuj(rsWpuscic, {b.LiczbaOsob(), b.LiczbaZwiazkow(), b.LiczbaZdarzen()})))
                return;
            QStringList uwagi;
            TLicznikiImportu l;
            QString blad;
            bool udane = false;
            {
                TKursorCzekania kursor;
                try {
                    TPartiaImportu partia(db_, riPlikCaly, Formatuj(rsEtykietaCalosci, {NazwaPliku(plik_)}),
                        NormalizujSciezkePliku(plik_));
                    udane = WpuscCalosc(l, uwagi, blad);
                    if (udane)
                        partia.Zakoncz(Formatuj(rsPodsumowanie, {l.NoweOsoby, l.Zdarzenia, l.Powiazania}));
                    else
                        partia.Porzuc();
                } catch (...) {
                    udane = false;
                    if (blad.isEmpty())
                        blad = TekstBiezacegoBledu();
                }
            }
            if (!udane) {
                Blad(this, rsTytul, Formatuj(rsNieWszedl, {kCrLf, blad}));
                return;
            }
            // What the copy left out is told, not kept back.
            QString tekst = Formatuj(rsWeszloOsob, {l.NoweOsoby, l.Zdarzenia, l.Powiazania});
            if (!uwagi.isEmpty()) {
                tekst += kCrLf + kCrLf + Formatuj(rsUwagiKopii, {qint32(uwagi.size())});
                for (qsizetype i = 0; i < uwagi.size() && i < kUwagWKomunikacie; ++i)
                    tekst += kCrLf + uwagi.at(i);
                if (uwagi.size() > kUwagWKomunikacie)
                    tekst += kCrLf + Formatuj(rsDalszeUwagi, {qint32(uwagi.size() - kUwagWKomunikacie)});
            }
            QMessageBox m(QMessageBox::Information, rsTytul, Linie(tekst), QMessageBox::Ok, this);
            m.setObjectName(QStringLiteral("KomunikatCalosci"));
            if (uwagi.size() > kUwagWKomunikacie)
                m.setDetailedText(uwagi.join(u'\n'));
            m.exec();
            ZaproponujNoweImiona(najwyzsza);
            accept();
        },
        rsTytul);
}

bool TFormImportOsoby::WpuscCalosc(TLicznikiImportu& liczniki, QStringList& uwagi, QString& blad)
{
    liczniki = TLicznikiImportu();
    blad.clear();
    qint64 nowe = 0;
    try {
        nowe = brudnopis_->WpuscCalyPlik(db_, &uwagi);
    } catch (...) {
        blad = TekstBiezacegoBledu();
        return false;
    }
    liczniki.NoweOsoby = qint32(nowe);
    liczniki.Powiazania = qint32(db_.Liczba(QStringLiteral("SELECT COUNT(*) FROM child_link"))
        + db_.Liczba(QStringLiteral("SELECT COUNT(*) FROM union_partner")));
    liczniki.Zdarzenia = qint32(db_.Liczba(QStringLiteral("SELECT COUNT(*) FROM event")));
    liczniki.Informacje = liczniki.NoweOsoby + liczniki.Powiazania + liczniki.Zdarzenia;
    return true;
}

// --- Entry points ---

namespace {
bool Pokaz(TKroDb& db, const QString& plikGed, const QString& katalogRoboczy, const QString& plikSchematu,
    const QString& xref, const QString& uid, QWidget* wlasciciel)
{
    TFormImportOsoby f(db, plikGed, katalogRoboczy, plikSchematu, wlasciciel);
    if (!xref.isEmpty() || !uid.isEmpty())
        f.UstawOsobeZKolejki(xref, uid);
    return f.exec() == QDialog::Accepted;
}
} // namespace

bool PokazImportOsoby(TKroDb& db, const QString& plikGed, const QString& katalogRoboczy, const QString& plikSchematu,
    QWidget* wlasciciel)
{
    return Pokaz(db, plikGed, katalogRoboczy, plikSchematu, QString(), QString(), wlasciciel);
}

bool PokazImportOsobyZKolejki(TKroDb& db, const QString& katalogRoboczy, const QString& plikSchematu,
    const TPozycjaKolejki& pozycja, QWidget* wlasciciel)
{
    return Pokaz(db, pozycja.Plik, katalogRoboczy, plikSchematu, pozycja.Xref, pozycja.Uid, wlasciciel);
}
