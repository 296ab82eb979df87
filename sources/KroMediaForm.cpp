/*
 * Shows the stored documents in a filtered list with a preview and editable description, and adds,
 * replaces, deletes, checks or picks them. Two free functions at the end open the dialog, one for
 * browsing and one for choosing a file, and set its mode and starting filter before it is shown;
 * the lists are loaded on the first show. After a change to the stored files the handlers reload
 * the list, and most then select the affected file again by id. List rows and the Media vector
 * share the same order, so a row number is the link between the two. A pointer to the selected
 * record therefore lasts only until the next reload.
 */
#include "sources/KroMediaForm.h"

#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "core/KroUstawieniaRodziny.h"
#include "sources/KroMediaViewForm.h"
#include "sources/KroMiniatury.h"
#include "sources/KroPorzadekZrodel.h"
#include "sources/KroSourcesForm.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const TNapis rsDokumenty("kromediaform.rsdokumenty", "Dokumenty");
const TNapis rsSzukaj("kromediaform.rsszukaj", "Szukaj:");
const TNapis rsRodzaj("kromediaform.rsrodzaj", "Rodzaj:");
const TNapis rsWszystkie("kromediaform.rswszystkie", "wszystkie");
const TNapis rsBezFotografii("kromediaform.rsbezfotografii", "dokumenty (bez fotografii)");
const TNapis rsKolNazwa("kromediaform.rskolnazwa", "Nazwa");
const TNapis rsKolRodzaj("kromediaform.rskolrodzaj", "Rodzaj");
const TNapis rsKolRozmiar("kromediaform.rskolrozmiar", "Rozmiar");
const TNapis rsKolZrodlo("kromediaform.rskolzrodlo", "Źródło");
const TNapis rsKolPowiazan("kromediaform.rskolpowiazan", "Powiązań");
const TNapis rsKolPlik("kromediaform.rskolplik", "Plik");
const TNapis rsKolPolozenie("kromediaform.rskolpolozenie", "Położenie");
const TNapis rsJest("kromediaform.rsjest", "jest");
const TNapis rsBrak("kromediaform.rsbrak", "BRAK");
const TNapis rsPodsumowanie("kromediaform.rspodsumowanie", "Dokumentów: %d, razem %s");
const TNapis rsBrakujePlikow("kromediaform.rsbrakujeplikow", "   -   brakuje plików: %d");
const TNapis rsSzczegoly("kromediaform.rsszczegoly", "%s\r\ndodany: %s\r\nSHA-256: %s...");
const TNapis rsNazwa("kromediaform.rsnazwa", "Nazwa:");
const TNapis rsTytul("kromediaform.rstytul", "Tytuł:");
const TNapis rsData("kromediaform.rsdata", "Data dokumentu:");
const TNapis rsRodzajPliku("kromediaform.rsrodzajpliku", "Rodzaj:");
const TNapis rsNotatka("kromediaform.rsnotatka", "Notatka:");
const TNapis rsZapiszOpis("kromediaform.rszapiszopis", "Zapisz opis");
const TNapis rsDodajPliki("kromediaform.rsdodajpliki", "Dodaj pliki...");
const TNapis rsDodajKatalog("kromediaform.rsdodajkatalog", "Dodaj katalog...");
const TNapis rsZamien("kromediaform.rszamien", "Zamień plik...");
const TNapis rsPokaz("kromediaform.rspokaz", "Pokaż");
const TNapis rsUsun("kromediaform.rsusun", "Usuń");
const TNapis rsSprawdz("kromediaform.rssprawdz", "Sprawdź magazyn");
const TNapis rsPodepnij("kromediaform.rspodepnij", "Podepnij");
const TNapis rsPodepnijZdjecie("kromediaform.rspodepnijzdjecie", "Podepnij zdjęcie");
const TNapis rsUstawKatalog("kromediaform.rsustawkatalog", "Ustaw katalog...");
const TNapis rsDodajZdjecie("kromediaform.rsdodajzdjecie", "Dodaj zdjęcie...");
const TNapis rsZamknij("kromediaform.rszamknij", "Zamknij");
const TNapis rsAnuluj("kromediaform.rsanuluj", "Anuluj");
const TNapis rsNieZapisano("kromediaform.rsniezapisano", "Nie udało się zapisać:\r\n%s");
const TNapis rsWskazDokumenty("kromediaform.rswskazdokumenty", "Wskaż dokumenty");
// Descriptions and their patterns alternate between the bars, and the patterns of one entry are
// separated by semicolons. FiltryDialogu turns the text into the list that QFileDialog expects.
const TNapis rsFiltrDokumentow("kromediaform.rsfiltrdokumentow",
    "Skany i zdjęcia|*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.bmp;*.gif;*.webp|Dokumenty|*.pdf;*.txt;*.doc;*.docx;*.odt;"
    "*.rtf|Wszystkie pliki|*.*");
const TNapis rsWynikPlikow("kromediaform.rswynikplikow", "Dodane: %d\r\nJuż były w magazynie: %d\r\nBłędy: %d");
const TNapis rsWskazKatalog("kromediaform.rswskazkatalog", "Wskaż katalog ze skanami");
const TNapis rsWynikKatalogu("kromediaform.rswynikkatalogu",
    "Dodane: %d\r\nJuż były w magazynie: %d\r\nPominięte (nieobsługiwany format): %d\r\nBłędy: %d");
const TNapis rsWskazNowaWersje("kromediaform.rswskaznowawersje", "Nowa wersja pliku: %s");
const TNapis rsZamieniono("kromediaform.rszamieniono", "Plik zamieniony. Poprzednia wersja została na dysku:\r\n%s");
const TNapis rsUsunac("kromediaform.rsusunac", "Usunąć dokument „%s” z bazy?");
// The three variants between the bars are the Polish plural forms, as for 1, 2 and 5.
// FormatLiczbyZ gets the count together with the whole text.
const TNapis rsPodpiety("kromediaform.rspodpiety",
    "Jest podpięty w %d miejscu - to powiązanie też zniknie.|Jest podpięty w %d miejscach - te powiązania też "
    "znikną.|Jest podpięty w %d miejscach - te powiązania też znikną.");
const TNapis rsWMagazynie("kromediaform.rswmagazynie", "Plik leży w magazynie programu i zostanie skasowany z dysku.");
const TNapis rsPozaMagazynem(
    "kromediaform.rspozamagazynem", "Sam plik zostaje na dysku nietknięty - leży poza magazynem programu.");
const TNapis rsSprawdzono("kromediaform.rssprawdzono",
    "Sprawdzono %d dokument - plik jest na miejscu i nietknięty.|Sprawdzono %d dokumenty - wszystkie pliki są na "
    "miejscu i nietknięte.|Sprawdzono %d dokumentów - wszystkie pliki są na miejscu i nietknięte.");
const TNapis rsKlopotow("kromediaform.rsklopotow", "Kłopotów: %d");
const TNapis rsWybierzDoPodpiecia("kromediaform.rswybierzdopodpiecia", "Wybierz do podpięcia: %s");
const TNapis rsWybierzDokument("kromediaform.rswybierzdokument", "Wybierz dokument do podpięcia");
const TNapis rsHintUstawKatalog(
    "kromediaform.rshintustawkatalog", "Katalog w magazynie, do którego trafią zdjęcia tej osoby");
const TNapis rsHintDodajZdjecie(
    "kromediaform.rshintdodajzdjecie", "Wskaż zdjęcie na dysku - program skopiuje je do katalogu osoby");
const TNapis rsKatalogZdjec("kromediaform.rskatalogzdjec", "Katalog zdjęć: %s");
const TNapis rsKatalogNieustawiony("kromediaform.rskatalognieustawiony", "Katalog nieustawiony - zdjęcia pójdą do %s");
const TNapis rsKatalogZdjecTytul("kromediaform.rskatalogzdjectytul", "Katalog zdjęć");
const TNapis rsZdjeciaKopiowane("kromediaform.rszdjeciakopiowane", "Zdjęcia %s będą kopiowane do:\r\n%s");
const TNapis rsKatalogWewnatrz("kromediaform.rskatalogwewnatrz",
    "Katalog musi leżeć wewnątrz magazynu:\r\n%s\r\n\r\nProgram jest przenośny - pliki i baza jeżdżą razem z nim, "
    "a ścieżki zapisuje względem swojego katalogu. Zdjęcie z innego miejsca na dysku dodaj przyciskiem „Dodaj "
    "zdjęcie...\" - program skopiuje je do magazynu sam.");
const TNapis rsWskazZdjecie("kromediaform.rswskazzdjecie", "Wskaż zdjęcie: %s");
const TNapis rsFiltrZdjec(
    "kromediaform.rsfiltrzdjec", "Zdjęcia|*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.bmp;*.gif;*.webp|Wszystkie pliki|*.*");
const TNapis rsZdjecie("kromediaform.rszdjecie", "Zdjęcie");
const TNapis rsNieWzieto("kromediaform.rsniewzieto", "Nie udało się wziąć pliku:\r\n%s");
const TNapis rsJuzWMagazynie("kromediaform.rsjuzwmagazynie",
    "Ten plik już jest w magazynie - podpinam tamten rekord, bez drugiej kopii na dysku.");

// The size of the preview.
constexpr int kPodgladW = 260, kPodgladH = 220;

// The order has to match the header labels and the widths set in showEvent, which are plain lists
// of seven. A new column needs a change in each of them and in the column count.
enum TKolumna { kNazwa, kRodzaj, kRozmiar, kZrodlo, kPowiazan, kPlik, kPolozenie };

// Returns the folder part with its closing separator, so "media\skany\a.jpg" gives "media\skany\".
// A bare file name gives an empty string.
QString Folder(const QString& sciezkaMagazynu)
{
    // Both kinds of separator are looked for and the later one wins. lastIndexOf() gives -1 for a
    // missing one, so qMax falls back on the other.
    const int i = qMax(sciezkaMagazynu.lastIndexOf(QLatin1Char('\\')), sciezkaMagazynu.lastIndexOf(QLatin1Char('/')));
    return i < 0 ? QString() : sciezkaMagazynu.left(i + 1);
}

// Adds the closing slash only when it is missing, so paths can be joined and compared by prefix.
// Only the forward slash counts as an ending here.
QString ZUkosnikiem(const QString& k)
{
    return k.endsWith(QLatin1Char('/')) ? k : k + QLatin1Char('/');
}

// A file dialog of Qt's own kind; the chosen paths, none on cancel.
QStringList WskazPliki(QWidget* okno, const QString& tytul, const QString& filtr, bool wiele, bool katalog,
    const QString& folder = QString(), const QString& nazwa = QString())
{
    QFileDialog d(okno, tytul, folder);
    d.setObjectName(katalog ? QStringLiteral("FolderDialog1") : QStringLiteral("OpenDialog1"));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    // In folder mode the filter and the wiele flag are ignored; callers may pass an empty filter
    // there.
    if (katalog) {
        d.setFileMode(QFileDialog::Directory);
        d.setOption(QFileDialog::ShowDirsOnly);
    } else {
        d.setFileMode(wiele ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        d.setNameFilters(FiltryDialogu(filtr));
    }
    if (!nazwa.isEmpty())
        d.selectFile(nazwa);
    UlozDialogPliku(d);
    if (d.exec() != QDialog::Accepted)
        return {};
    QStringList wynik;
    for (const QString& p : d.selectedFiles())
        wynik << QFileInfo(p).absoluteFilePath();
    return wynik;
}

} // namespace

QString TekstRozmiaru(qint64 bajty)
{
    if (bajty < 1024)
        return QStringLiteral("%1 B").arg(bajty);
    if (bajty < 1048576)
        return QStringLiteral("%1 kB").arg(bajty / 1024);
    return QLocale().toString(double(bajty) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

// Builds and connects the widgets but reads nothing from the database. The opening functions can
// still set the mode and the starting filter, because the data is loaded in showEvent.
TFormDokumenty::TFormDokumenty(TKroDb& db, const QString& katalogMagazynu, QWidget* rodzic)
    : QDialog(rodzic)
    , Db(db)
    , KatalogMagazynu(katalogMagazynu)
{
    setObjectName(QStringLiteral("FormDokumenty"));
    setWindowTitle(rsDokumenty);
    resize(1100, 680);
    setMinimumSize(760, 480);
    auto* pion = new QVBoxLayout(this);

    auto* gora = new QHBoxLayout;
    LblSzukaj = new QLabel(rsSzukaj, this);
    EdtSzukaj = new QLineEdit(this);
    EdtSzukaj->setObjectName(QStringLiteral("EdtSzukaj"));
    LblSzukaj->setBuddy(EdtSzukaj);
    LblRodzaj = new QLabel(rsRodzaj, this);
    CbRodzaj = new QComboBox(this);
    CbRodzaj->setObjectName(QStringLiteral("CbRodzaj"));
    LblRodzaj->setBuddy(CbRodzaj);
    gora->addWidget(LblSzukaj);
    gora->addWidget(EdtSzukaj, 1);
    gora->addSpacing(12);
    gora->addWidget(LblRodzaj);
    gora->addWidget(CbRodzaj);
    pion->addLayout(gora);
    LblPodsumowanie = Szary(QString(), this, QStringLiteral("LblPodsumowanie"));
    pion->addWidget(LblPodsumowanie);

    auto* podzial = new QSplitter(Qt::Horizontal, this);
    LvMedia = new QTreeWidget(podzial);
    LvMedia->setObjectName(QStringLiteral("LvMedia"));
    LvMedia->setRootIsDecorated(false);
    LvMedia->setUniformRowHeights(true);
    // Wybrany() and the details panel work with one record at a time and rely on single selection.
    LvMedia->setSelectionMode(QAbstractItemView::SingleSelection);
    LvMedia->setAllColumnsShowFocus(true);
    LvMedia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* panel = new QWidget(podzial);
    panel->setObjectName(QStringLiteral("PanelSzczegoly"));
    auto* szczegoly = new QVBoxLayout(panel);
    szczegoly->setContentsMargins(8, 0, 0, 0);
    ImgPodglad = new QLabel(panel);
    ImgPodglad->setObjectName(QStringLiteral("ImgPodglad"));
    ImgPodglad->setFixedSize(kPodgladW, kPodgladH);
    ImgPodglad->setAlignment(Qt::AlignCenter);
    ImgPodglad->setFrameShape(QFrame::StyledPanel);
    szczegoly->addWidget(ImgPodglad, 0, Qt::AlignHCenter);
    LblSzczegoly = Szary(QStringLiteral(" "), panel, QStringLiteral("LblSzczegoly"));
    LblSzczegoly->setWordWrap(true);
    LblSzczegoly->setTextInteractionFlags(Qt::TextSelectableByMouse);
    szczegoly->addWidget(LblSzczegoly);
    auto* pola = new QFormLayout;
    EdtNazwa = new QLineEdit(panel);
    EdtNazwa->setObjectName(QStringLiteral("EdtNazwa"));
    EdtTytul = new QLineEdit(panel);
    EdtTytul->setObjectName(QStringLiteral("EdtTytul"));
    EdtData = new QLineEdit(panel);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    CbRodzajPliku = new QComboBox(panel);
    CbRodzajPliku->setObjectName(QStringLiteral("CbRodzajPliku"));
    MemNotatka = new QPlainTextEdit(panel);
    MemNotatka->setObjectName(QStringLiteral("MemNotatka"));
    pola->addRow(rsNazwa, EdtNazwa);
    pola->addRow(rsTytul, EdtTytul);
    pola->addRow(rsData, EdtData);
    pola->addRow(rsRodzajPliku, CbRodzajPliku);
    pola->addRow(rsNotatka, MemNotatka);
    szczegoly->addLayout(pola, 1);
    BtnZapiszOpis = Przycisk(rsZapiszOpis, panel, 110, 28, QStringLiteral("BtnZapiszOpis"));
    szczegoly->addWidget(BtnZapiszOpis, 0, Qt::AlignRight);
    podzial->addWidget(LvMedia);
    podzial->addWidget(panel);
    podzial->setStretchFactor(0, 1);
    podzial->setStretchFactor(1, 0);
    podzial->setSizes({720, 360});
    pion->addWidget(podzial, 1);

    LblKatalog = Szary(QString(), this, QStringLiteral("LblKatalog"));
    LblKatalog->hide();
    pion->addWidget(LblKatalog);
    auto* dol = new QHBoxLayout;
    BtnDodajPliki = Przycisk(rsDodajPliki, this, 110, 28, QStringLiteral("BtnDodajPliki"));
    BtnDodajKatalog = Przycisk(rsDodajKatalog, this, 120, 28, QStringLiteral("BtnDodajKatalog"));
    BtnZamien = Przycisk(rsZamien, this, 110, 28, QStringLiteral("BtnZamien"));
    BtnPokaz = Przycisk(rsPokaz, this, 80, 28, QStringLiteral("BtnPokaz"));
    BtnUsun = Przycisk(rsUsun, this, 80, 28, QStringLiteral("BtnUsun"));
    BtnSprawdz = Przycisk(rsSprawdz, this, 130, 28, QStringLiteral("BtnSprawdz"));
    BtnUstawKatalog = Przycisk(rsUstawKatalog, this, 120, 28, QStringLiteral("BtnUstawKatalog"));
    BtnUstawKatalog->setToolTip(rsHintUstawKatalog);
    BtnDodajZdjecie = Przycisk(rsDodajZdjecie, this, 120, 28, QStringLiteral("BtnDodajZdjecie"));
    BtnDodajZdjecie->setToolTip(rsHintDodajZdjecie);
    BtnWybierz = Przycisk(rsPodepnij, this, 110, 28, QStringLiteral("BtnWybierz"));
    BtnZamknij = Przycisk(rsZamknij, this, 90, 28, QStringLiteral("BtnZamknij"));
    for (QPushButton* b :
        {BtnDodajPliki, BtnDodajKatalog, BtnZamien, BtnPokaz, BtnUsun, BtnSprawdz, BtnUstawKatalog, BtnDodajZdjecie})
        dol->addWidget(b);
    dol->addStretch(1);
    dol->addWidget(BtnWybierz);
    dol->addWidget(BtnZamknij);
    pion->addLayout(dol);
    // Buttons for choosing a file start hidden; UstawTryb shows those that fit the mode.
    BtnUstawKatalog->hide();
    BtnDodajZdjecie->hide();
    BtnWybierz->hide();

    // Reloads the list from the database on each change of the text, with no delay between
    // keystrokes.
    connect(EdtSzukaj, &QLineEdit::textChanged, this, &TFormDokumenty::EdtSzukajChange);
    connect(CbRodzaj, &QComboBox::currentIndexChanged, this, &TFormDokumenty::CbRodzajChange);
    connect(LvMedia, &QTreeWidget::itemSelectionChanged, this, &TFormDokumenty::LvMediaSelectItem);
    // A double click does the same as the show button, which means that in choosing mode it picks
    // the file and closes the dialog.
    connect(LvMedia, &QTreeWidget::itemDoubleClicked, this, &TFormDokumenty::BtnPokazClick);
    connect(BtnZapiszOpis, &QPushButton::clicked, this, &TFormDokumenty::BtnZapiszOpisClick);
    connect(BtnDodajPliki, &QPushButton::clicked, this, &TFormDokumenty::BtnDodajPlikiClick);
    connect(BtnDodajKatalog, &QPushButton::clicked, this, &TFormDokumenty::BtnDodajKatalogClick);
    connect(BtnZamien, &QPushButton::clicked, this, &TFormDokumenty::BtnZamienClick);
    connect(BtnPokaz, &QPushButton::clicked, this, &TFormDokumenty::BtnPokazClick);
    connect(BtnUsun, &QPushButton::clicked, this, &TFormDokumenty::BtnUsunClick);
    connect(BtnSprawdz, &QPushButton::clicked, this, &TFormDokumenty::BtnSprawdzClick);
    connect(BtnWybierz, &QPushButton::clicked, this, &TFormDokumenty::BtnWybierzClick);
    connect(BtnUstawKatalog, &QPushButton::clicked, this, &TFormDokumenty::BtnUstawKatalogClick);
    connect(BtnDodajZdjecie, &QPushButton::clicked, this, &TFormDokumenty::BtnDodajZdjecieClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // The preview is made in the background and may finish after the selection has moved on. If
    // file 12 was being drawn and the user went to a file missing from disk, podgladId_ is 0 by
    // then and the late picture is dropped.
    connect(&podglad_, &QFutureWatcher<QImage>::finished, this, [this] {
        const TMediaInfo* m = Wybrany();
        if (!m || m->Id != podgladId_)
            return;
        const QImage obraz = podglad_.result();
        // A null image means no preview could be made. The label was already cleared when the row
        // was selected, so it stays blank.
        if (!obraz.isNull())
            ImgPodglad->setPixmap(QPixmap::fromImage(obraz));
    });
}

// Adapts the buttons to choosing a file, and further to choosing a person's photo. Wybor and
// IdOsoby have to be set before the call; in browsing mode it changes nothing.
void TFormDokumenty::UstawTryb()
{
    if (!Wybor)
        return;
    BtnZamknij->setText(rsAnuluj);
    BtnWybierz->show();
    BtnZamien->hide();
    // For a person the general add buttons give way to the ones that work with that person's own
    // photo folder.
    if (IdOsoby > 0) {
        BtnDodajPliki->hide();
        BtnDodajKatalog->hide();
        BtnPokaz->hide();
        BtnSprawdz->hide();
        BtnUstawKatalog->show();
        BtnDodajZdjecie->show();
        LblKatalog->show();
        BtnWybierz->setText(rsPodepnijZdjecie);
        UstawEtykieteKatalogu();
    }
}

// Loads the data on the first show only. A later show event, such as after the window was hidden,
// keeps the list and the selection.
void TFormDokumenty::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (pokazane_)
        return;
    // Set before the filling starts, so a show event that arrives during it cannot start a second
    // one.
    pokazane_ = true;
    WypelnijPrzyPokazaniu(
        this,
        [&] {
            LvMedia->setColumnCount(7);
            LvMedia->setHeaderLabels(
                {rsKolNazwa, rsKolRodzaj, rsKolRozmiar, rsKolZrodlo, rsKolPowiazan, rsKolPlik, rsKolPolozenie});
            const int szer[] = {200, 80, 75, 150, 70, 50, 160};
            for (int i = 0; i < 7; ++i)
                LvMedia->setColumnWidth(i, szer[i]);
            {
                // Clearing, adding the first item and choosing the row would each fire
                // currentIndexChanged and reload the list. The blocker ends with this inner scope,
                // before the one deliberate load below.
                const QSignalBlocker cicho(CbRodzaj);
                CbRodzaj->clear();
                CbRodzaj->addItem(rsWszystkie);
                CbRodzaj->addItem(rsBezFotografii);
                for (const QString& r : RodzajePlikow)
                    CbRodzaj->addItem(EtykietaRodzajuPliku(r));
                // Row 0 is everything, row 1 everything but photos, and kinds start at row 2.
                // qBound pulls a value outside the list back to its nearest end.
                CbRodzaj->setCurrentIndex(qBound(0, FiltrPoczatkowy, CbRodzaj->count() - 1));
            }
            CbRodzajPliku->clear();
            for (const QString& r : RodzajePlikow)
                CbRodzajPliku->addItem(EtykietaRodzajuPliku(r));
            // Comes last because it reads the filter from CbRodzaj and sets the row of
            // CbRodzajPliku, so both have to be filled by now.
            Wypelnij();
        },
        rsDokumenty);
}

// Reloads Media and rebuilds the rows from it under the current text and kind filter. The
// selection is lost and pointers from Wybrany() become invalid, so callers keep the id and use
// ZaznaczPlik afterwards.
void TFormDokumenty::Wypelnij()
{
    QString filtr;
    const int i = CbRodzaj->currentIndex();
    // Turns the combo row into a filter: row 0 leaves it empty, row 1 gives "!photo", and row 4
    // gives RodzajePlikow.at(2). The offset of 2 has to agree with the rows added in showEvent and
    // with the opening functions.
    if (i == 1)
        filtr = QStringLiteral("!photo");
    else if (i >= 2 && i - 2 < RodzajePlikow.size())
        filtr = RodzajePlikow.at(i - 2);
    // Without the blocker, clearing the tree could report a selection change while Media still
    // holds the old records. It lasts to the end of the method.
    const QSignalBlocker cicho(LvMedia);
    LvMedia->clear();
    Media = ListaMediow(Db, KatalogMagazynu, EdtSzukaj->text(), filtr);
    qint64 razem = 0;
    int brakuje = 0;
    QList<QTreeWidgetItem*> wiersze;
    wiersze.reserve(Media.size());
    for (const TMediaInfo& m : Media) {
        auto* w = new QTreeWidgetItem;
        w->setData(0, Qt::UserRole, m.Id);
        w->setText(kNazwa, m.Nazwa);
        w->setText(kRodzaj, m.RodzajOpis);
        w->setText(kRozmiar, TekstRozmiaru(m.Bajty));
        w->setTextAlignment(kRozmiar, Qt::AlignRight | Qt::AlignVCenter);
        w->setText(kZrodlo, m.ZrodloTytul);
        // A document with no links gets an empty cell, not a zero.
        w->setText(kPowiazan, m.Powiazan > 0 ? QString::number(m.Powiazan) : QString());
        w->setText(kPlik, m.PlikIstnieje ? QString(rsJest) : QString(rsBrak));
        w->setText(kPolozenie, Folder(m.SciezkaMagazynu));
        wiersze << w;
        razem += m.Bajty;
        // Counts the listed files that are not on disk. The summary mentions them only when there
        // is at least one.
        if (!m.PlikIstnieje)
            ++brakuje;
    }
    // The rows are added in one call, which spares the view an update for each, and the tree owns
    // them from here on.
    LvMedia->addTopLevelItems(wiersze);
    QString podsumowanie = Formatuj(rsPodsumowanie, {int(Media.size()), TekstRozmiaru(razem)});
    if (brakuje > 0)
        podsumowanie += Formatuj(rsBrakujePlikow, {brakuje});
    LblPodsumowanie->setText(podsumowanie);
    // The blocked tree cannot report that its selection is gone, so the panel is refreshed by
    // hand. With no row selected this empties the fields and the preview.
    PokazSzczegoly();
}

int TFormDokumenty::WierszPliku(qint64 id) const
{
    for (int i = 0; i < Media.size(); ++i)
        if (Media.at(i).Id == id)
            return i;
    return -1;
}

// Relies on the tree having the same order as Media. An id that is 0 or hidden by the filter is
// not found, and then the selection is left alone. Otherwise the change of selection fills the
// details panel.
void TFormDokumenty::ZaznaczPlik(qint64 id)
{
    const int i = WierszPliku(id);
    if (i < 0)
        return;
    QTreeWidgetItem* w = LvMedia->topLevelItem(i);
    LvMedia->setCurrentItem(w);
    LvMedia->scrollToItem(w);
}

// Returns a pointer into Media, or null when nothing is selected. It stays valid only until
// Wypelnij replaces the vector, so handlers that reload copy the record first.
const TMediaInfo* TFormDokumenty::Wybrany() const
{
    const QTreeWidgetItem* w = LvMedia->currentItem();
    // A tree can have a current item that is not selected, for instance after the selection was
    // cleared, so both are tested.
    if (!w || !w->isSelected())
        return nullptr;
    // The cast is needed because indexOfTopLevelItem() takes a non-const pointer; the item is not
    // changed.
    const int i = LvMedia->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(w));
    return i >= 0 && i < Media.size() ? &Media.at(i) : nullptr;
}

// Fills the panel from the selected record and starts its preview. Without a selection the same
// code runs on an empty record, which clears the fields.
void TFormDokumenty::PokazSzczegoly()
{
    ImgPodglad->clear();
    // With the id at 0, a preview that is still being made finds no matching record when it
    // finishes and is not shown.
    podgladId_ = 0;
    const TMediaInfo* m = Wybrany();
    const TMediaInfo pusty;
    const TMediaInfo& p = m ? *m : pusty;
    EdtNazwa->setText(m ? p.Nazwa : QString());
    EdtTytul->setText(p.Tytul);
    EdtData->setText(p.DataWykonania);
    MemNotatka->setPlainText(p.Notatka);
    // indexOf() gives -1 for a kind that is not in the list, or for the empty record, and qMax
    // turns that into the first row.
    CbRodzajPliku->setCurrentIndex(qMax(0, int(RodzajePlikow.indexOf(p.Rodzaj))));
    if (!m) {
        LblSzczegoly->setText(QStringLiteral(" "));
        return;
    }
    // Only the first 16 characters of the checksum are shown, and the text itself adds the dots.
    LblSzczegoly->setText(Linie(Formatuj(rsSzczegoly, {p.SciezkaMagazynu, p.DataDodania, p.Sha256.left(16)})));
    const QString sciezka = SciezkaPliku(KatalogMagazynu, p);
    if (!p.PlikIstnieje || sciezka.isEmpty())
        return;
    // Made on the thread pool (a large scan takes a while); the header test
    // and the decoder's limit guard it as every decode.
    podgladId_ = p.Id;
    // The watcher follows only the newest future, so an earlier preview no longer reports here.
    // The size asked for is 256 by 216, four pixels less each way than the label, which leaves
    // room for its frame.
    podglad_.setFuture(MiniaturaWTle(sciezka, QString(), kPodgladW - 4, kPodgladH - 4, TTrybMiniatury::Kadr));
}

// Returns the photo folder stored for the person, relative to the media folder. It is empty when
// no person is set or no folder has been chosen, and callers then fall back on "foto".
QString TFormDokumenty::KatalogOsoby() const
{
    return IdOsoby > 0 ? Przytnij(CzytajUstawienieRodziny(&Db, KluczKataloguZdjec(IdOsoby))) : QString();
}

void TFormDokumenty::UstawEtykieteKatalogu()
{
    // A stored "foto\rodzina" is shown as "media\foto\rodzina". With nothing stored the label
    // names "media\foto", the folder BtnDodajZdjecieClick really uses then.
    const QString k = KatalogOsoby();
    LblKatalog->setText(k.isEmpty() ? Formatuj(rsKatalogNieustawiony, {QStringLiteral("media\\foto")})
                                    : Formatuj(rsKatalogZdjec, {QStringLiteral("media\\") + k}));
}

void TFormDokumenty::EdtSzukajChange()
{
    Bezpiecznie(
        this, [&] { Wypelnij(); }, rsDokumenty);
}

void TFormDokumenty::CbRodzajChange()
{
    Bezpiecznie(
        this, [&] { Wypelnij(); }, rsDokumenty);
}

void TFormDokumenty::LvMediaSelectItem()
{
    Bezpiecznie(
        this, [&] { PokazSzczegoly(); }, rsDokumenty);
}

void TFormDokumenty::BtnZapiszOpisClick()
{
    Bezpiecznie(
        this,
        [&] {
            const TMediaInfo* wybrany = Wybrany();
            if (!wybrany)
                return;
            // Works on a copy, because the reload below replaces Media and the id is still needed
            // after it. Fields that the panel does not edit keep their values.
            TMediaInfo m = *wybrany;
            m.Nazwa = Przytnij(EdtNazwa->text());
            m.Tytul = Przytnij(EdtTytul->text());
            m.DataWykonania = Przytnij(EdtData->text());
            m.Notatka = Przytnij(MemNotatka->toPlainText());
            // value() returns "scan" when the combo has no current row, so an index of -1 is never
            // used on the list.
            m.Rodzaj = RodzajePlikow.value(CbRodzajPliku->currentIndex(), QStringLiteral("scan"));
            // Caught here to show a message of its own and return before the reload. The text the
            // user typed stays in the fields and can be saved again.
            try {
                WBloku(Db, [&] { ZapiszMedium(Db, m); });
            } catch (...) {
                Blad(this, rsDokumenty, Linie(Formatuj(rsNieZapisano, {TekstBiezacegoBledu()})));
                return;
            }
            Wypelnij();
            // If the new kind or name no longer fits the filter, the file is not in the list and
            // nothing is selected.
            ZaznaczPlik(m.Id);
        },
        rsDokumenty);
}

// Adds the chosen files inside one block and counts new files, files already stored and failures
// separately. One bad file does not stop the rest.
void TFormDokumenty::BtnDodajPlikiClick()
{
    Bezpiecznie(
        this,
        [&] {
            const QStringList pliki = WskazPliki(this, rsWskazDokumenty, rsFiltrDokumentow, true, false);
            if (pliki.isEmpty())
                return;
            int dodane = 0, byly = 0, bledy = 0;
            QString tekstBledow;
            qint64 ostatni = 0;
            {
                // The wait cursor lives only in this inner scope, so it is gone before the result
                // message opens.
                TKursorCzekania kursor;
                WBloku(Db, [&] {
                    for (const QString& plik : pliki) {
                        try {
                            bool juz = false;
                            ostatni = DodajPlik(Db, KatalogMagazynu, plik, QStringLiteral("skany"), juz);
                            // The conditional picks the counter itself, not a copy of it. With
                            // three files of which one was already stored, dodane ends at 2 and
                            // byly at 1.
                            ++(juz ? byly : dodane);
                        } catch (const EKroDb&) {
                            // A database error is passed on and ends the whole loop, since the
                            // following files would use the same connection. Other errors concern
                            // one file and are only counted.
                            throw;
                        } catch (...) {
                            ++bledy;
                            tekstBledow += QLatin1Char('\n') + QFileInfo(plik).fileName() + QStringLiteral(": ")
                                + TekstBiezacegoBledu();
                        }
                    }
                });
            }
            Wypelnij();
            // ostatni keeps the id of the last file that went in, because a failed call throws
            // before the assignment. If none succeeded it is 0 and nothing gets selected.
            ZaznaczPlik(ostatni);
            Informacja(this, rsDokumenty, Linie(Formatuj(rsWynikPlikow, {dodane, byly, bledy})) + tekstBledow);
        },
        rsDokumenty);
}

void TFormDokumenty::BtnDodajKatalogClick()
{
    Bezpiecznie(
        this,
        [&] {
            // Folder mode returns at most one path, so first() is enough once the list is known
            // not to be empty.
            const QStringList katalog = WskazPliki(this, rsWskazKatalog, QString(), false, true);
            if (katalog.isEmpty())
                return;
            QStringList log;
            TWynikKatalogu w;
            {
                TKursorCzekania kursor;
                WBloku(Db, [&] { w = DodajKatalog(Db, KatalogMagazynu, katalog.first(), true, &log); });
            }
            Wypelnij();
            QString tekst = Linie(Formatuj(rsWynikKatalogu, {w.Dodane, w.JuzByly, w.Pominiete, w.Bledy}));
            // The error lines only: the log also names the files already stored.
            const QString juz = Napis(QStringLiteral("kromedia.rslogjuzjest")).section(QStringLiteral("%s"), 0, 0);
            QStringList bledy;
            // juz is the fixed beginning of the message about a stored file, up to its first "%s".
            // An empty prefix would match each line and hide the errors as well, so in that case
            // the whole log is kept.
            for (const QString& l : log)
                if (juz.isEmpty() || !l.startsWith(juz))
                    bledy << l;
            // The log can have a line for many files, so it is cut to 1200 characters to keep the
            // message box on the screen.
            if (!bledy.isEmpty())
                tekst += QStringLiteral("\n\n") + bledy.join(QLatin1Char('\n')).left(1200);
            Informacja(this, rsDokumenty, tekst);
        },
        rsDokumenty);
}

void TFormDokumenty::BtnZamienClick()
{
    Bezpiecznie(
        this,
        [&] {
            const TMediaInfo* m = Wybrany();
            if (!m)
                return;
            // A full copy, because the reload replaces Media while the id, and the old path for
            // the message, are still needed.
            const TMediaInfo stary = *m;
            const QStringList plik
                = WskazPliki(this, Formatuj(rsWskazNowaWersje, {stary.Nazwa}), rsFiltrDokumentow, false, false);
            if (plik.isEmpty())
                return;
            {
                TKursorCzekania kursor;
                ZamienPlik(Db, KatalogMagazynu, stary.Id, plik.first());
            }
            // Thumbnails made from the previous content would otherwise remain in use, so they are
            // dropped before ZaznaczPlik asks for the preview again.
            WyczyscMiniatury();
            Wypelnij();
            ZaznaczPlik(stary.Id);
            Informacja(this, rsDokumenty, Linie(Formatuj(rsZamieniono, {stary.SciezkaMagazynu})));
        },
        rsDokumenty);
}

void TFormDokumenty::BtnPokazClick()
{
    Bezpiecznie(
        this,
        [&] {
            const TMediaInfo* m = Wybrany();
            if (!m)
                return;
            // In choosing mode the file is returned as the result and the viewer is not opened.
            if (Wybor) {
                WybraneId = m->Id;
                accept();
                return;
            }
            PokazSkan(Db, KatalogMagazynu, m->Id, 0, QString(), this);
        },
        rsDokumenty);
}

// Asks before deleting, and tells the user what happens to the links and to the file itself. No is
// the default answer, so a quick Enter deletes nothing.
void TFormDokumenty::BtnUsunClick()
{
    Bezpiecznie(
        this,
        [&] {
            const TMediaInfo* wybrany = Wybrany();
            if (!wybrany)
                return;
            const TMediaInfo m = *wybrany;
            // Decides whether the file on disk is deleted too. Case is ignored and the separator
            // is part of the test: "Media\skany\a.jpg" counts as stored, while "mediateka\a.jpg"
            // or a path on another drive does not.
            const bool wMagazynie = MaleAscii(m.SciezkaMagazynu).startsWith(QStringLiteral("media\\"));
            QString tekst = Formatuj(rsUsunac, {m.Nazwa});
            if (m.Powiazan > 0)
                tekst += QStringLiteral("\n\n") + FormatLiczbyZ(m.Powiazan, rsPodpiety, {m.Powiazan});
            tekst += QStringLiteral("\n\n") + (wMagazynie ? QString(rsWMagazynie) : QString(rsPozaMagazynem));
            if (!PytanieTakNie(this, rsDokumenty, tekst, QMessageBox::Question, QMessageBox::No))
                return;
            // One block: the journal records the deletion in a batch of its
            // own, and the file waits in that batch's trash, so undoing the
            // batch brings row, links and file back.
            WBloku(Db, [&] { UsunMedium(Db, KatalogMagazynu, m.Id, wMagazynie); });
            WyczyscMiniatury();
            Wypelnij();
        },
        rsDokumenty);
}

void TFormDokumenty::BtnSprawdzClick()
{
    Bezpiecznie(
        this,
        [&] {
            QStringList log;
            int problemy = 0;
            {
                TKursorCzekania kursor;
                problemy = SprawdzMagazyn(Db, KatalogMagazynu, &log);
            }
            // Reloads before reporting, so the column that says whether a file is there already
            // matches the message.
            Wypelnij();
            if (problemy == 0) {
                // Counted in the database and not taken from Media.size(), because the list may be
                // narrowed by the search text or the kind.
                const qint64 n = Db.LiczbaZ(QStringLiteral("SELECT COUNT(*) FROM media"), {});
                Informacja(this, rsDokumenty, FormatLiczbyZ(n, rsSprawdzono, {n}));
            } else {
                Ostrzezenie(this, rsDokumenty,
                    Formatuj(rsKlopotow, {problemy}) + QStringLiteral("\n\n") + log.join(QLatin1Char('\n')).left(1500));
            }
        },
        rsDokumenty);
}

// With nothing selected the id becomes 0 and the dialog stays open, so an accepted dialog carries
// a real id.
void TFormDokumenty::BtnWybierzClick()
{
    const TMediaInfo* m = Wybrany();
    WybraneId = m ? m->Id : 0;
    if (WybraneId > 0)
        accept();
}

// Stores the folder for the person's photos, as a path relative to the media folder. The choice is
// checked before anything is saved.
void TFormDokumenty::BtnUstawKatalogClick()
{
    Bezpiecznie(
        this,
        [&] {
            // For a store in "D:/drzewo" this gives "D:/drzewo/media/". cleanPath() removes a
            // closing slash, so it is added again for the joins and comparisons below.
            const QString media = ZUkosnikiem(QDir::cleanPath(ZUkosnikiem(KatalogMagazynu) + QStringLiteral("media")));
            // The folder has to exist before the check, since canonicalFilePath() returns an empty
            // string for a missing path and each choice would be refused.
            QDir().mkpath(media);
            // A stored folder that would leave the store is not proposed.
            const QString obecny = SciezkaNaDysku(media, KatalogOsoby());
            // The dialog opens in the person's present folder, or in the media folder when none
            // can be used.
            QString poczatek = obecny.isEmpty() ? media : obecny;
            // Closing slashes are removed for the file dialog, but a lone "/" is kept because it
            // is the root.
            while (poczatek.size() > 1 && poczatek.endsWith(QLatin1Char('/')))
                poczatek.chop(1);
            const QStringList wybor
                = WskazPliki(this, Formatuj(rsKatalogZdjec, {NazwaOsoby}), QString(), false, true, poczatek);
            if (wybor.isEmpty())
                return;
            const QString katalog = ZUkosnikiem(QDir::cleanPath(wybor.first()));
            // Only a folder that really lies inside media/ (followed through
            // symbolic links) is kept.
            const QString prawdziwy = QFileInfo(katalog).canonicalFilePath();
            const QString prawdziweMedia = QFileInfo(media).canonicalFilePath();
            // The path as written and the path with links resolved both have to lie inside. The
            // added slash keeps "D:/drzewo/media2" from passing as a part of "D:/drzewo/media",
            // and it also refuses the media folder itself.
            const bool wewnatrz = WKatalogu(media, katalog) && !prawdziwy.isEmpty() && !prawdziweMedia.isEmpty()
                && prawdziwy.startsWith(prawdziweMedia + QLatin1Char('/'));
            if (!wewnatrz) {
                Informacja(
                    this, rsKatalogZdjecTytul, Linie(Formatuj(rsKatalogWewnatrz, {QDir::toNativeSeparators(media)})));
                return;
            }
            QString czesc = SciezkaWzgledna(media, katalog);
            // Removes the slash that was added to the chosen folder, so "foto/rodzina/" becomes
            // "foto/rodzina" before it is converted to the store's own form.
            while (czesc.endsWith(QLatin1Char('/')))
                czesc.chop(1);
            czesc = SciezkaMagazynuZWzglednej(czesc);
            WBloku(Db, [&] { ZapiszUstawienieRodziny(&Db, KluczKataloguZdjec(IdOsoby), czesc); });
            UstawEtykieteKatalogu();
            // media still ends with a separator, so the relative part can be appended directly.
            Informacja(this, rsKatalogZdjecTytul,
                Linie(Formatuj(rsZdjeciaKopiowane, {NazwaOsoby, QDir::toNativeSeparators(media) + czesc})));
        },
        rsKatalogZdjecTytul);
}

// Copies one picture into the person's folder, marks it as a photo and returns it as the choice,
// so the user need not select it in the list.
void TFormDokumenty::BtnDodajZdjecieClick()
{
    Bezpiecznie(
        this,
        [&] {
            const QString katalog = KatalogOsoby();
            const QString podkatalog = katalog.isEmpty() ? QStringLiteral("foto") : katalog;
            const QStringList plik
                = WskazPliki(this, Formatuj(rsWskazZdjecie, {NazwaOsoby}), rsFiltrZdjec, false, false);
            if (plik.isEmpty())
                return;
            qint64 id = 0;
            bool juz = false;
            try {
                TKursorCzekania kursor;
                // The stored folder passes the store's own test: an absolute
                // path, a drive or ".." is refused before anything is made.
                WBloku(Db, [&] {
                    id = DodajPlik(Db, KatalogMagazynu, plik.first(), podkatalog, juz);
                    // Done in the same block as the adding, and also for a file that was already
                    // stored, whose kind then becomes "photo" whatever it was before.
                    if (id > 0)
                        UstawRodzajMedium(Db, id, QStringLiteral("photo"));
                });
            } catch (...) {
                // After a failure the dialog stays open, so another picture can be tried.
                Blad(this, rsZdjecie, Linie(Formatuj(rsNieWzieto, {TekstBiezacegoBledu()})));
                return;
            }
            if (id <= 0)
                return;
            Wypelnij();
            ZaznaczPlik(id);
            if (juz)
                Informacja(this, rsZdjecie, rsJuzWMagazynie);
            // The result is taken from the returned id and not from the selected row, because the
            // current filter may hide the new photo.
            WybraneId = id;
            accept();
        },
        rsZdjecie);
}

// Opens the dialog for browsing, with Wybor left false. An empty title keeps the general one set
// by the constructor.
void PokazDokumenty(
    TKroDb& db, const QString& katalogMagazynu, const QString& filtr, const QString& tytul, QWidget* wlasciciel)
{
    TFormDokumenty okno(db, katalogMagazynu, wlasciciel);
    if (!tytul.isEmpty())
        okno.setWindowTitle(tytul);
    // Turns a filter into a combo row: "!photo" is row 1, the third kind in RodzajePlikow is 2 + 2
    // = 4, and an unknown or empty value is row 0, which shows everything.
    okno.FiltrPoczatkowy = filtr == QLatin1String("!photo") ? 1
        : RodzajePlikow.contains(filtr)                     ? 2 + int(RodzajePlikow.indexOf(filtr))
                                                            : 0;
    okno.BtnWybierz->hide();
    okno.exec();
    // Runs after the dialog closes in whatever way, because files may have been added meanwhile
    // without a source.
    WBloku(db, [&] { ZalozZbioryDlaPlikowBezZrodla(db); });
}

// Opens the dialog for choosing and returns the id of the file, or 0 when the user cancels. With a
// positive idOsoby it offers the person's photo folder instead of the general add buttons.
qint64 WybierzDokument(TKroDb& db, const QString& katalogMagazynu, const QString& rodzaj, qint64 idOsoby,
    const QString& nazwaOsoby, QWidget* wlasciciel)
{
    TFormDokumenty okno(db, katalogMagazynu, wlasciciel);
    // The mode, the person and the name are set before UstawTryb, which reads the first two to
    // decide which buttons to show.
    okno.Wybor = true;
    okno.IdOsoby = idOsoby;
    okno.NazwaOsoby = nazwaOsoby;
    // A kind made only of blanks counts as none and gives the general title. A kind missing from
    // RodzajePlikow still appears in the title, but the list starts unfiltered.
    if (!Przytnij(rodzaj).isEmpty()) {
        okno.FiltrPoczatkowy = RodzajePlikow.contains(rodzaj) ? 2 + int(RodzajePlikow.indexOf(rodzaj)) : 0;
        okno.setWindowTitle(Formatuj(rsWybierzDoPodpiecia, {EtykietaRodzajuPliku(rodzaj)}));
    } else {
        okno.setWindowTitle(rsWybierzDokument);
    }
    okno.UstawTryb();
    // Closing the window or pressing Escape also ends as a rejection and gives 0, so callers can
    // treat 0 as no choice.
    if (okno.exec() != QDialog::Accepted)
        return 0;
    return okno.WybraneId;
}
