/*
 * Compares each person of a GEDCOM file with the family in the database and shows the outcome in a
 * modal window, either as a plain check or as a question before an import. The first showing
 * queues one run of Zestawiaj, which fills wiersze_ in file order; the list, the details, the
 * summary and the report are all drawn from those rows. While that run is on it lets events
 * through, so zajety_ keeps the window open and zestawione_ holds back the list until the rows are
 * complete. The import itself is left to the caller, who learns only whether it was agreed to.
 */
#include "imports/KroImportCheckForm.h"

#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroBladZapisu.h"
#include "core/KroDb.h"
#include "core/KroStore.h"
#include "imports/KroImportBuf.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>

namespace {
const TNapis rsTytul("kroimportcheckform.tytul", "Plik wobec rodziny");
const TNapis rsTytulOkna("kroimportcheckform.rstytulokna", "Plik wobec rodziny - sprawdzenie przed importem");
const TNapis rsPrzedImportem("kroimportcheckform.rsprzedimportem", "Przed importem: plik wobec rodziny");
const TNapis rsOdstap("kroimportcheckform.rsodstap", "Odstąp od importu");
const TNapis rsImportuj("kroimportcheckform.rsimportuj", "Importuj mimo to");
const TNapis rsZamknij("kroimportcheckform.rszamknij", "Zamknij");
const TNapis rsPrzerwij("kroimportcheckform.rsprzerwij", "Przerwij");
const TNapis rsRaport("kroimportcheckform.rsraport", "Zapisz raport...");
const TNapis rsPokaz("kroimportcheckform.rspokaz", "Pokaż:");
const TNapis rsFiltrWszystkie("kroimportcheckform.rsfiltrwszystkie", "Wszystkie osoby z pliku");
const TNapis rsFiltrSa("kroimportcheckform.rsfiltrsa", "Tylko te, które są już w rodzinie");
const TNapis rsFiltrObejrzec("kroimportcheckform.rsfiltrobejrzec", "Tylko do obejrzenia");
const TNapis rsFiltrNowe("kroimportcheckform.rsfiltrnowe", "Tylko nowe");
const TNapis rsLosIdentyfikator("kroimportcheckform.rslosidentyfikator", "jest w rodzinie - identyfikator");
const TNapis rsLosOcena("kroimportcheckform.rslosocena", "jest w rodzinie - ocena");
const TNapis rsLosObejrzec("kroimportcheckform.rslosobejrzec", "do obejrzenia");
const TNapis rsLosNowa("kroimportcheckform.rslosnowa", "nowa osoba");
const TNapis rsKolOsoba("kroimportcheckform.rskolosoba", "Osoba z pliku");
const TNapis rsKolUr("kroimportcheckform.rskolur", "Ur.");
const TNapis rsKolRodzice("kroimportcheckform.rskolrodzice", "Rodzice");
const TNapis rsKolStan("kroimportcheckform.rskolstan", "Stan");
const TNapis rsKolWRodzinie("kroimportcheckform.rskolwrodzinie", "Osoba w rodzinie");
const TNapis rsKolNr("kroimportcheckform.rskolnr", "Nr");
const TNapis rsKolZgodnosc("kroimportcheckform.rskolzgodnosc", "Zgodność");
const TNapis rsKolCechy("kroimportcheckform.rskolcechy", "Cechy");
const TNapis rsKolUwaga("kroimportcheckform.rskoluwaga", "Uwaga");
const TNapis rsKolCecha("kroimportcheckform.rskolcecha", "Cecha");
const TNapis rsKolOcena("kroimportcheckform.rskolocena", "Ocena");
const TNapis rsKolWPliku("kroimportcheckform.rskolwpliku", "W pliku");
const TNapis rsKolWRodz("kroimportcheckform.rskolwrodz", "W rodzinie");
const TNapis rsKolPunkty("kroimportcheckform.rskolpunkty", "Punkty");
const TNapis rsPlik("kroimportcheckform.rsplik", "Plik: %s");
const TNapis rsKodowanie("kroimportcheckform.rskodowanie", "    kodowanie: %s");
const TNapis rsProgramZrodl("kroimportcheckform.rsprogramzrodl", "    program źródłowy: %s");
const TNapis rsBladWczytania("kroimportcheckform.rsbladwczytania", "Nie udało się wczytać pliku:\r\n%s");
const TNapis rsZestawiam("kroimportcheckform.rszestawiam", "Zestawiam z rodziną: %d z %d...");
const TNapis rsRodzice("kroimportcheckform.rsrodzice", "%s i %s");
const TNapis rsUrodzony("kroimportcheckform.rsurodzony", "%s, ur. %s");
const TNapis rsWspolnyId("kroimportcheckform.rswspolnyid", "wspólny identyfikator");
const TNapis rsZaznaczOsobe(
    "kroimportcheckform.rszaznaczosobe", "Szczegóły dopasowania - zaznacz osobę na liście powyżej");
const TNapis rsNiktNiePasuje(
    "kroimportcheckform.rsniktniepasuje", "%s - nikt w rodzinie nie pasuje, ta osoba wejdzie jako nowa");
// The eight placeholders are filled in order by PokazSzczegoly, so a changed wording has to keep
// their sequence.
const TNapis rsSzczegoly("kroimportcheckform.rsszczegoly",
    "%s  [%s]   wobec:  nr %d %s   -   punkty %d z %d możliwych, cech zgodnych %d z %d porównanych");
const TNapis rsZZ("kroimportcheckform.rszz", "%d z %d");
const TNapis rsPodsumowanie("kroimportcheckform.rspodsumowanie",
    "Osób w pliku: %d     jest już w rodzinie: %d (w tym po identyfikatorze: %d)     do obejrzenia: %d     nowych: %d");
const TNapis rsPrzerwane(
    "kroimportcheckform.rsprzerwane", "Zestawianie przerwane - te liczby dotyczą tylko osób policzonych do tej pory.");
// Three forms parted by '|', for one, a few and many: 1 osobę, 3 osoby, 5 osób.
const TNapis rsUwagaDuble("kroimportcheckform.rsuwagaduble",
    "UWAGA: import dopisze %d osobę, która w rodzinie już jest - powstanie jej drugi egzemplarz. Program nie potrafi "
    "jeszcze scalać powtórzeń przy imporcie.|UWAGA: import dopisze %d osoby, które w rodzinie już są - powstaną ich "
    "drugie egzemplarze. Program nie potrafi jeszcze scalać powtórzeń przy imporcie.|UWAGA: import dopisze %d osób, "
    "które w rodzinie już są - powstaną ich drugie egzemplarze. Program nie potrafi jeszcze scalać powtórzeń przy "
    "imporcie.");
const TNapis rsBezDubli(
    "kroimportcheckform.rsbezdubli", "Żadna osoba z tego pliku nie powtarza rodziny - import niczego nie zdubluje.");
const TNapis rsListaPusta("kroimportcheckform.rslistapusta", "Nie ma czego zapisać - lista jest pusta.");
const TNapis rsZapisRaportu("kroimportcheckform.rszapisraportu", "Zapis raportu sprawdzenia");
const TNapis rsFiltrTxt("kroimportcheckform.rsfiltrtxt", "Plik tekstowy (*.txt)|*.txt");
const TNapis rsRaportZapisany("kroimportcheckform.rsraportzapisany", "Raport zapisany:\r\n%s");
const TNapis rsBladRaportu("kroimportcheckform.rsbladraportu", "Nie udało się zapisać raportu:\r\n%s");
const TNapis rsRapTytul("kroimportcheckform.rsraptytul", "Plik wobec rodziny - sprawdzenie przed importem");
// The spaces before the colons line the values up in a plain text report, here and in the labels
// that follow.
const TNapis rsRapPlik("kroimportcheckform.rsrapplik", "Plik      : %s");
const TNapis rsRapRodzina("kroimportcheckform.rsraprodzina", "Rodzina   : %s");
const TNapis rsRapKodowanie("kroimportcheckform.rsrapkodowanie", "Kodowanie : %s");
const TNapis rsRapProgram("kroimportcheckform.rsrapprogram", "Program   : %s");
const TNapis rsRapSprawdzono("kroimportcheckform.rsrapsprawdzono", "Sprawdzono: %s");
const TNapis rsRapOsob("kroimportcheckform.rsraposob", "Osób w pliku           : %d");
const TNapis rsRapJest("kroimportcheckform.rsrapjest", "Jest w rodzinie        : %d");
const TNapis rsRapPoId("kroimportcheckform.rsrappoid", "  w tym po identyfikatorze: %d");
const TNapis rsRapObejrzec("kroimportcheckform.rsrapobejrzec", "Do obejrzenia          : %d");
const TNapis rsRapNowych("kroimportcheckform.rsrapnowych", "Nowych                 : %d");
const TNapis rsRapPrzerwane1(
    "kroimportcheckform.rsrapprzerwane1", "UWAGA: zestawianie zostało przerwane - raport obejmuje");
const TNapis rsRapPrzerwane2("kroimportcheckform.rsrapprzerwane2", "tylko osoby policzone do momentu przerwania.");
const TNapis rsRapOsoba("kroimportcheckform.rsraposoba", "  %s  %s  ur. %s");
const TNapis rsRapKandydat(
    "kroimportcheckform.rsrapkandydat", "      -> nr %d  %s   zgodność %d%%  punkty %d/%d  cech %d/%d");

// The report is written as bytes, without Qt's text mode, so its line ends are these on every
// platform.
const QString kCrLf = QStringLiteral("\r\n");

// New persons, and an unknown value, take the ordinary text colour of the palette, so that only
// rows with a likely counterpart stand out.
QColor KolorLosu(qint32 los, const QPalette& paleta)
{
    switch (los) {
    case klIdentyfikator:
        return QColor(0x00, 0x80, 0x00);
    case klOcena:
        return QColor(0x00, 0x80, 0x80);
    case klDoObejrzenia:
        return QColor(0x80, 0x00, 0x00);
    default:
        return paleta.color(QPalette::WindowText);
    }
}

// Makes the flat, read-only list used for both persons and features. Uniform row heights let Qt
// measure one row instead of all, which counts with a large file.
QTreeWidget* Lista(const QStringList& kolumny, QWidget* rodzic, const QString& nazwa)
{
    auto* l = new QTreeWidget(rodzic);
    l->setObjectName(nazwa);
    l->setColumnCount(int(kolumny.size()));
    l->setHeaderLabels(kolumny);
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setAllColumnsShowFocus(true);
    return l;
}

// Duble includes PoId, so with the four known outcomes Wszystkie is Duble + Obejrzec + Nowe;
// adding PoId as well would count those persons twice.
struct TLiczby {
    qint64 Wszystkie = 0, Duble = 0, PoId = 0, Obejrzec = 0, Nowe = 0;
};

// Counts from the rows each time, so the totals cannot drift from them. Two rows by identifier,
// three by score, one to look at and four new give Duble 5, PoId 2, Obejrzec 1, Nowe 4 and
// Wszystkie 10.
TLiczby Policz(const TWierszeImportu& wiersze)
{
    TLiczby l;
    l.Wszystkie = wiersze.size();
    for (const TWierszImportu& w : wiersze) {
        if (w.Los == klIdentyfikator || w.Los == klOcena)
            ++l.Duble;
        // Begins a new test rather than an else, because a row matched by identifier belongs to
        // both Duble and PoId.
        if (w.Los == klIdentyfikator)
            ++l.PoId;
        else if (w.Los == klDoObejrzenia)
            ++l.Obejrzec;
        else if (w.Los == klNowa)
            ++l.Nowe;
    }
    return l;
}
} // namespace

// The same wording serves the list's state column and the report's section headings. An unknown
// value gives an empty text.
QString EtykietaLosu(qint32 los)
{
    switch (los) {
    case klIdentyfikator:
        return rsLosIdentyfikator;
    case klOcena:
        return rsLosOcena;
    case klDoObejrzenia:
        return rsLosObejrzec;
    case klNowa:
        return rsLosNowa;
    default:
        return QString();
    }
}

// Only builds the window; the file is not opened until it is shown. przedImportem chooses the
// title, shows the import button and turns the closing button into a refusal.
TFormSprawdzImport::TFormSprawdzImport(
    TKroDb& db, const QString& plikGed, const QString& folderRaportu, bool przedImportem, QWidget* wlasciciel)
    : QDialog(wlasciciel)
    , db_(db)
    , plik_(plikGed)
    , folder_(folderRaportu)
{
    setObjectName(QStringLiteral("TFormSprawdzImport"));
    setWindowTitle(przedImportem ? rsPrzedImportem : rsTytulOkna);
    setSizeGripEnabled(true);
    setMinimumSize(760, 480);
    resize(1060, 680);

    LblPlik = new QLabel(Formatuj(rsPlik, {QFileInfo(plik_).fileName()}), this);
    LblPlik->setObjectName(QStringLiteral("LblPlik"));
    LblPlik->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblPokaz = new QLabel(rsPokaz, this);
    CbFiltr = new QComboBox(this);
    CbFiltr->setObjectName(QStringLiteral("CbFiltr"));
    // PasujeDoFiltra goes by position: 1 is already in the family, 2 to look at, 3 new. Reordering
    // these entries means changing its switch too.
    CbFiltr->addItems({rsFiltrWszystkie, rsFiltrSa, rsFiltrObejrzec, rsFiltrNowe});
    CbFiltr->setCurrentIndex(0);
    LblPokaz->setBuddy(CbFiltr);

    // WypelnijListe fills these nine columns by position and right-aligns 5, 6 and 7, so a column
    // added or moved here has to be matched there.
    LvOsoby = Lista(
        {rsKolOsoba, rsKolUr, rsKolRodzice, rsKolStan, rsKolWRodzinie, rsKolNr, rsKolZgodnosc, rsKolCechy, rsKolUwaga},
        this, QStringLiteral("LvOsoby"));
    LblSzczegoly = new QLabel(rsZaznaczOsobe, this);
    LblSzczegoly->setObjectName(QStringLiteral("LblSzczegoly"));
    LblSzczegoly->setWordWrap(true);
    LvCechy = Lista({rsKolCecha, rsKolOcena, rsKolWPliku, rsKolWRodz, rsKolPunkty}, this, QStringLiteral("LvCechy"));
    // The points stay beside the values they score.
    LvCechy->header()->setStretchLastSection(false);

    LblPodsumowanie = new QLabel(this);
    LblPodsumowanie->setObjectName(QStringLiteral("LblPodsumowanie"));
    LblPodsumowanie->setWordWrap(true);
    LblOstrzezenie = new QLabel(this);
    LblOstrzezenie->setObjectName(QStringLiteral("LblOstrzezenie"));
    LblOstrzezenie->setWordWrap(true);
    QFont gruba = LblOstrzezenie->font();
    gruba.setBold(true);
    LblOstrzezenie->setFont(gruba);

    PbPostep = new QProgressBar(this);
    PbPostep->setObjectName(QStringLiteral("PbPostep"));
    PbPostep->setVisible(false);
    BtnPrzerwij = Przycisk(rsPrzerwij, this, 90, 28, QStringLiteral("BtnPrzerwij"));
    BtnPrzerwij->setVisible(false);
    BtnRaport = Przycisk(rsRaport, this, 120, 28, QStringLiteral("BtnRaport"));
    BtnImportuj = Przycisk(rsImportuj, this, 120, 28, QStringLiteral("BtnImportuj"));
    BtnImportuj->setVisible(przedImportem);
    BtnZamknij = Przycisk(przedImportem ? rsOdstap : rsZamknij, this, 120, 28, QStringLiteral("BtnZamknij"));
    // Enter therefore closes or declines; an import needs a deliberate choice of the other button.
    BtnZamknij->setDefault(true);

    auto* gora = new QHBoxLayout;
    gora->addWidget(LblPlik, 1);
    gora->addWidget(LblPokaz);
    gora->addWidget(CbFiltr);

    auto* dolnaLista = new QWidget(this);
    auto* ukladDolny = new QVBoxLayout(dolnaLista);
    ukladDolny->setContentsMargins(0, 0, 0, 0);
    ukladDolny->addWidget(LblSzczegoly);
    ukladDolny->addWidget(LvCechy, 1);
    auto* rozdzielacz = new QSplitter(Qt::Vertical, this);
    // Neither list can be dragged down to nothing; spare height is shared 3 to 2 in favour of the
    // persons.
    rozdzielacz->setChildrenCollapsible(false);
    rozdzielacz->addWidget(LvOsoby);
    rozdzielacz->addWidget(dolnaLista);
    rozdzielacz->setStretchFactor(0, 3);
    rozdzielacz->setStretchFactor(1, 2);

    auto* postep = new QHBoxLayout;
    postep->addWidget(PbPostep, 1);
    postep->addWidget(BtnPrzerwij);

    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(BtnRaport);
    przyciski->addStretch();
    przyciski->addWidget(BtnImportuj);
    przyciski->addWidget(BtnZamknij);

    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(gora);
    uklad->addWidget(rozdzielacz, 1);
    uklad->addWidget(LblPodsumowanie);
    uklad->addWidget(LblOstrzezenie);
    uklad->addLayout(postep);
    uklad->addLayout(przyciski);

    connect(CbFiltr, &QComboBox::currentIndexChanged, this, [this] { CbFiltrChange(); });
    connect(LvOsoby, &QTreeWidget::itemSelectionChanged, this, [this] { LvOsobySelectItem(); });
    connect(BtnPrzerwij, &QPushButton::clicked, this, [this] { BtnPrzerwijClick(); });
    connect(BtnRaport, &QPushButton::clicked, this, [this] { BtnRaportClick(); });
    connect(BtnImportuj, &QPushButton::clicked, this, &QDialog::accept);
    // reject is virtual, so the click reaches the override in this class and has no effect while
    // zajety_ is set.
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    Podsumowanie();
}

void TFormSprawdzImport::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events come again when a window is hidden and shown once more; only the first may start
    // the comparison.
    if (pokazane_)
        return;
    pokazane_ = true;
    // Once the window is on the screen, so that the progress shows.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

// Escape and the window's close box arrive here as well as the button. Zestawiaj lets events
// through, so without the test the window could close with its answer set while the loop was still
// running.
void TFormSprawdzImport::reject()
{
    // Not while the file is being classed: the buttons wait for its end.
    if (!zajety_)
        QDialog::reject();
}

// Switches the window between working and idle. Calls come in pairs around Zestawiaj: a missing
// Zajety(false) would leave the window impossible to dismiss through reject.
void TFormSprawdzImport::Zajety(bool zajety)
{
    zajety_ = zajety;
    PbPostep->setVisible(zajety);
    BtnPrzerwij->setVisible(zajety);
    CbFiltr->setEnabled(!zajety);
    BtnRaport->setEnabled(!zajety);
    BtnImportuj->setEnabled(!zajety);
    BtnZamknij->setEnabled(!zajety);
}

void TFormSprawdzImport::FormShow()
{
    Zajety(true);
    Bezpiecznie(
        this,
        [&] {
            TKursorCzekania kursor;
            Zestawiaj();
        },
        rsTytul);
    // Set only after the run, so that a change of filter cannot build the list from a half-filled
    // wiersze_. The list is filled after an interrupted run too, with the persons done so far.
    zestawione_ = true;
    Zajety(false);
    WypelnijListe();
}

void TFormSprawdzImport::BtnPrzerwijClick()
{
    // Only raises a flag. The click is delivered while Zestawiaj processes events, and the loop
    // looks at the flag after each person, so the run ends between two persons and never inside
    // one.
    przerwij_ = true;
}

// Fills wiersze_ with one row per person of the file. A shared identifier decides first; without
// one the score of the candidate does. The buffer is local, so whatever the window or the report
// needs later has to be copied out before the end.
void TFormSprawdzImport::Zestawiaj()
{
    przerwij_ = false;
    przerwane_ = false;
    wiersze_.clear();
    TBuforImportu bufor;
    try {
        bufor.WczytajPlik(plik_);
    } catch (const std::exception& e) {
        // The run ends here with no rows, and przerwane_ stays false because nobody interrupted
        // it.
        Blad(this, rsTytul, Formatuj(rsBladWczytania, {TekstBledu(e)}));
        return;
    }
    // Kept in members because the report quotes them after the buffer is gone.
    kodowanie_ = bufor.Ged->Kodowanie();
    program_ = bufor.Ged->SystemZrodlowy();
    QString plik = Formatuj(rsPlik, {QFileInfo(plik_).fileName()});
    // Encoding and source program are added to the label only when known, so no empty captions
    // appear.
    if (!kodowanie_.isEmpty())
        plik += Formatuj(rsKodowanie, {kodowanie_});
    if (!program_.isEmpty())
        plik += Formatuj(rsProgramZrodl, {program_});
    LblPlik->setText(plik);

    const int n = bufor.Liczba();
    wiersze_.reserve(n);
    PbPostep->setRange(0, n);
    PbPostep->setValue(0);
    // Lets the file label and the empty bar be painted before the family is read, which happens
    // outside the loop and reports no progress.
    QCoreApplication::processEvents();

    // The family is read once for all the searches.
    TIndeksKandydatow indeks(db_);
    for (int i = 0; i < n; ++i) {
        const TOsobaZPliku& o = bufor.Osoby.at(i);
        TWierszImportu w;
        // The row outlives bufor, and the record behind Wezel does not, so the cross-reference and
        // identifier are copied separately and later code works from the row alone.
        w.Cechy = o;
        w.Xref = o.Xref;
        w.Uid = o.Uid;
        const TDopasowania kandydaci = indeks.ZnajdzKandydatow(o, 1);
        // A vetoed candidate is not taken up: unless an identifier is shared, such a person ends
        // as new, whatever the points.
        if (!kandydaci.isEmpty() && !kandydaci.first().Weto) {
            w.MaKandydata = true;
            w.Dopasowanie = kandydaci.first();
        }
        // An identifier made up from a cross-reference identifies nobody.
        const bool identyfikuje = !w.Uid.isEmpty() && !w.Uid.startsWith(QLatin1String("ged-indi-"));
        // 0 stands for nobody found and also for an identifier not worth looking up, so both cases
        // go on to the score.
        const qint64 wspolny = identyfikuje ? OsobaPoIdentyfikatorze(&db_, w.Uid) : 0;
        if (wspolny == 0) {
            // Both limits are inclusive: exactly kPunktyTaSama points already count as the same
            // person. The stricter limit has to be tested first, or its rows would be caught by
            // the other.
            if (w.MaKandydata && w.Dopasowanie.Punkty >= kPunktyTaSama)
                w.Los = klOcena;
            else if (w.MaKandydata && w.Dopasowanie.Punkty >= kPunktyDoObejrzenia)
                w.Los = klDoObejrzenia;
            else
                w.Los = klNowa;
        } else {
            // A shared identifier outweighs the score, even when the features agree poorly or the
            // candidate was vetoed.
            w.Los = klIdentyfikator;
            // The candidate by score may be somebody else. If it is nr 12 while the identifier
            // belongs to nr 40, the row is compared anew with nr 40, so that the details describe
            // the person the identifier points to. After this every row that is not new has a
            // candidate, which the report relies on.
            if (!w.MaKandydata || w.Dopasowanie.Osoba.Id != wspolny) {
                w.Dopasowanie = Porownaj(db_, o, CechyOsoby(db_, wspolny));
                w.MaKandydata = true;
            }
        }
        wiersze_.append(w);
        // Repainting for each person would slow the run, so it is done for every twentieth and the
        // last: with 50 persons the count shows 1, 21, 41 and 50. A click on the interrupt button
        // is noticed at the same steps.
        if (i % 20 == 0 || i == n - 1) {
            PbPostep->setValue(i + 1);
            LblPodsumowanie->setText(Formatuj(rsZestawiam, {i + 1, n}));
            QCoreApplication::processEvents();
        }
        // Tested after the row is appended, so an interrupted run leaves whole rows for an
        // unbroken first part of the file.
        if (przerwij_) {
            przerwane_ = true;
            break;
        }
    }
}

bool TFormSprawdzImport::PasujeDoFiltra(const TWierszImportu& w) const
{
    switch (CbFiltr->currentIndex()) {
    case 1:
        return w.Los == klIdentyfikator || w.Los == klOcena;
    case 2:
        return w.Los == klDoObejrzenia;
    case 3:
        return w.Los == klNowa;
    // Position 0 shows everybody, as does -1, which Qt gives when nothing is chosen.
    default:
        return true;
    }
}

// Rebuilds the list from wiersze_ under the current filter. Indexes are sorted instead of the rows
// themselves, because the report depends on wiersze_ staying in file order.
void TFormSprawdzImport::WypelnijListe()
{
    QVector<int> indeksy;
    for (int i = 0; i < wiersze_.size(); ++i)
        if (PasujeDoFiltra(wiersze_.at(i)))
            indeksy.append(i);
    // Groups by outcome, then puts higher points first: of two persons to look at with 40 and 55
    // points, the one with 55 leads. The stable sort keeps equal ones in file order.
    std::stable_sort(indeksy.begin(), indeksy.end(), [this](int a, int b) {
        const TWierszImportu& x = wiersze_.at(a);
        const TWierszImportu& y = wiersze_.at(b);
        if (x.Los != y.Los)
            return x.Los < y.Los;
        return x.Dopasowanie.Punkty > y.Dopasowanie.Punkty;
    });
    LvOsoby->setUpdatesEnabled(false);
    LvOsoby->clear();
    QList<QTreeWidgetItem*> pozycje;
    for (int i : std::as_const(indeksy)) {
        const TWierszImportu& w = wiersze_.at(i);
        const QString ojciec = w.Cechy.ImieOjca.trimmed();
        const QString matka = w.Cechy.ImieMatki.trimmed();
        // Both names are joined as "Jan i Anna"; a single known one stands alone, and with neither
        // the text is the empty matka.
        const QString rodzice = !ojciec.isEmpty() && !matka.isEmpty() ? Formatuj(rsRodzice, {ojciec, matka})
                                                                      : (!ojciec.isEmpty() ? ojciec : matka);
        QStringList kolumny {w.Cechy.Opis, TekstDatySlownie(w.Cechy.Urodzenie), rodzice, EtykietaLosu(w.Los)};
        if (w.MaKandydata) {
            const TCechyOsoby& r = w.Dopasowanie.Osoba;
            const QString ur = TekstDatySlownie(r.Urodzenie);
            kolumny << (ur.isEmpty() ? r.Opis : Formatuj(rsUrodzony, {r.Opis, ur})) << QString::number(r.Id)
                    << QStringLiteral("%1%").arg(w.Dopasowanie.Procent)
                    << QStringLiteral("%1/%2").arg(w.Dopasowanie.Zgodnych).arg(w.Dopasowanie.Porownanych);
        } else {
            // Four blanks stand in for person, number, percentage and features. Without them the
            // remark that follows would slip from column 8 to column 4.
            kolumny << QString() << QString() << QString() << QString();
        }
        kolumny << (w.Los == klIdentyfikator ? rsWspolnyId.Tekst() : w.Dopasowanie.PowodWeta);
        auto* pozycja = new QTreeWidgetItem(kolumny);
        // The place in the list differs from the place in wiersze_ after filtering and sorting, so
        // the row carries its own index for LvOsobySelectItem.
        pozycja->setData(0, Qt::UserRole, i);
        const QColor kolor = KolorLosu(w.Los, palette());
        for (int k = 0; k < kolumny.size(); ++k)
            pozycja->setForeground(k, kolor);
        for (int k : {5, 6, 7})
            pozycja->setTextAlignment(k, Qt::AlignRight | Qt::AlignVCenter);
        pozycje.append(pozycja);
    }
    LvOsoby->addTopLevelItems(pozycje);
    // Widths are measured from the contents, so this has to follow the adding of the rows.
    for (int k = 0; k < LvOsoby->columnCount(); ++k)
        LvOsoby->resizeColumnToContents(k);
    LvOsoby->setUpdatesEnabled(true);
    // The selection went with the old rows, so the details would otherwise go on describing a
    // person no longer selected.
    LvCechy->clear();
    LblSzczegoly->setText(rsZaznaczOsobe);
    Podsumowanie();
}

void TFormSprawdzImport::CbFiltrChange()
{
    if (zestawione_)
        WypelnijListe();
}

void TFormSprawdzImport::LvOsobySelectItem()
{
    const QList<QTreeWidgetItem*> wybrane = LvOsoby->selectedItems();
    // With nothing selected, -1 makes PokazSzczegoly show its prompt.
    PokazSzczegoly(wybrane.isEmpty() ? -1 : wybrane.first()->data(0, Qt::UserRole).toInt());
}

// Shows how the points of one row came about. An index outside wiersze_ gives the prompt, and a
// row without a candidate gives one sentence and an empty feature list.
void TFormSprawdzImport::PokazSzczegoly(int indeks)
{
    LvCechy->clear();
    if (indeks < 0 || indeks >= wiersze_.size()) {
        LblSzczegoly->setText(rsZaznaczOsobe);
        return;
    }
    const TWierszImportu& w = wiersze_.at(indeks);
    if (!w.MaKandydata) {
        LblSzczegoly->setText(Formatuj(rsNiktNiePasuje, {w.Cechy.Opis}));
        return;
    }
    const TDopasowanie& d = w.Dopasowanie;
    LblSzczegoly->setText(Formatuj(
        rsSzczegoly, {w.Cechy.Opis, w.Xref, d.Osoba.Id, d.Osoba.Opis, d.Punkty, d.SumaWag, d.Zgodnych, d.Porownanych}));
    QList<QTreeWidgetItem*> pozycje;
    for (const TOcenaCechy& o : d.Oceny) {
        // One line per compared feature, the file's value before the family's, with the points
        // gained out of its weight, such as "8 z 10".
        auto* p = new QTreeWidgetItem(QStringList {
            NazwaCechy(o.Cecha), NazwaStanu(o.Stan), o.WartoscA, o.WartoscB, Formatuj(rsZZ, {o.Punkty, o.Waga})});
        p->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        pozycje.append(p);
    }
    LvCechy->addTopLevelItems(pozycje);
    for (int k = 0; k < LvCechy->columnCount(); ++k)
        LvCechy->resizeColumnToContents(k);
}

// Called at the end of the constructor for the zero counts, and after each filling of the list. It
// counts all rows, so the filter does not change the figures.
void TFormSprawdzImport::Podsumowanie()
{
    const TLiczby l = Policz(wiersze_);
    LblPodsumowanie->setText(Formatuj(rsPodsumowanie, {l.Wszystkie, l.Duble, l.PoId, l.Obejrzec, l.Nowe}));
    QString tekst;
    QColor kolor(0x80, 0x00, 0x00);
    // Comes before the duplicates, because after an interruption the counts cover only part of the
    // file and neither other message would hold for the whole.
    if (przerwane_)
        tekst = rsPrzerwane;
    else if (l.Duble > 0)
        tekst = FormatLiczby(l.Duble, rsUwagaDuble);
    else {
        tekst = rsBezDubli;
        kolor = QColor(0x00, 0x80, 0x00);
    }
    LblOstrzezenie->setText(tekst);
    QPalette p = LblOstrzezenie->palette();
    // Setting the role without a group colours the label alike in the active, inactive and
    // disabled states.
    p.setColor(QPalette::WindowText, kolor);
    LblOstrzezenie->setPalette(p);
}

// Only the last extension is dropped: "rod.2.ged" gives "sprawdzenie_rod.2.txt". A file called
// just ".ged" has no base name and gives "sprawdzenie_import.txt".
QString TFormSprawdzImport::NazwaRaportu() const
{
    QString nazwa = QFileInfo(plik_).completeBaseName();
    if (nazwa.isEmpty())
        nazwa = QStringLiteral("import");
    return QStringLiteral("sprawdzenie_") + nazwa + QStringLiteral(".txt");
}

// Builds the whole report from wiersze_, not from the visible list, so filter and sorting have no
// effect: persons stand in file order within each outcome.
QString TFormSprawdzImport::TekstRaportu() const
{
    const TLiczby l = Policz(wiersze_);
    QStringList t;
    t << rsRapTytul << QString();
    t << Formatuj(rsRapPlik, {plik_}) << Formatuj(rsRapRodzina, {db_.NazwaPliku()})
      << Formatuj(rsRapKodowanie, {kodowanie_}) << Formatuj(rsRapProgram, {program_})
      << Formatuj(rsRapSprawdzono, {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))})
      << QString();
    t << Formatuj(rsRapOsob, {l.Wszystkie}) << Formatuj(rsRapJest, {l.Duble}) << Formatuj(rsRapPoId, {l.PoId})
      << Formatuj(rsRapObejrzec, {l.Obejrzec}) << Formatuj(rsRapNowych, {l.Nowe});
    if (przerwane_)
        t << QString() << rsRapPrzerwane1 << rsRapPrzerwane2;
    // Needs the outcome values to be consecutive from klIdentyfikator to klNowa; one outside that
    // range would get no section. An outcome without persons still gets its heading.
    for (qint32 los = klIdentyfikator; los <= klNowa; ++los) {
        t << QString();
        const QString etykieta = EtykietaLosu(los);
        // Pads the heading to an even length: "do obejrzenia" takes 13 bytes and gets 47 signs, 64
        // in all with the opening "== " and the space. The length is in UTF-8 bytes, so an
        // accented letter counts as two; qMax covers labels longer than 60.
        const int reszta = 60 - int(etykieta.toUtf8().size());
        t << QStringLiteral("== ") + etykieta + QLatin1Char(' ') + QString(qMax(0, reszta), QLatin1Char('='));
        for (const TWierszImportu& w : wiersze_) {
            if (w.Los != los)
                continue;
            t << Formatuj(rsRapOsoba, {w.Xref, w.Cechy.Opis, TekstDatySlownie(w.Cechy.Urodzenie)});
            // A new person may still have a weak candidate, which the list shows but the report
            // omits.
            if (los != klNowa) {
                const TDopasowanie& d = w.Dopasowanie;
                t << Formatuj(rsRapKandydat,
                    {d.Osoba.Id, d.Osoba.Opis, d.Procent, d.Punkty, d.SumaWag, d.Zgodnych, d.Porownanych});
            }
        }
    }
    return t.join(kCrLf) + kCrLf;
}

bool TFormSprawdzImport::ZapiszRaport(const QString& plik, QString& powod) const
{
    // QSaveFile writes to a temporary file and puts it in place only on commit, so after a failure
    // an earlier report of the same name remains as it was.
    QSaveFile f(plik);
    // Cleared so that a code left by some earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        powod = OpisBleduZapisu(f, KodBleduSystemu());
        return false;
    }
    // The three leading bytes are the UTF-8 byte order mark, by which text editors recognise the
    // encoding of the Polish letters.
    const QByteArray dane = QByteArrayLiteral("\xEF\xBB\xBF") + TekstRaportu().toUtf8();
    // commit is reached only after a complete write, so a partly written report never replaces the
    // target.
    if (f.write(dane) != dane.size() || !f.commit()) {
        powod = OpisBleduZapisu(f, KodBleduSystemu());
        return false;
    }
    return true;
}

void TFormSprawdzImport::BtnRaportClick()
{
    Bezpiecznie(
        this,
        [&] {
            // There are no rows when the file could not be read or holds no individuals.
            if (wiersze_.isEmpty()) {
                Informacja(this, rsTytul, rsListaPusta);
                return;
            }
            QString folder = folder_;
            // Created beforehand so that the dialog can open in it; an empty folder_ leaves the
            // starting place to Qt.
            if (!folder.isEmpty())
                QDir().mkpath(folder);
            QFileDialog d(this, rsZapisRaportu, folder);
            d.setObjectName(QStringLiteral("SaveDialog1"));
            d.setNameFilters(FiltryDialogu(rsFiltrTxt));
            // A name typed without an extension gets this one: "raport" becomes "raport.txt".
            d.setDefaultSuffix(QStringLiteral("txt"));
            d.setAcceptMode(QFileDialog::AcceptSave);
            d.setFileMode(QFileDialog::AnyFile);
            d.selectFile(NazwaRaportu());
            UlozDialogPliku(d);
            if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
                return;
            const QString cel = d.selectedFiles().first();
            QString powod;
            if (ZapiszRaport(cel, powod))
                Informacja(this, rsTytul, Formatuj(rsRaportZapisany, {QDir::toNativeSeparators(cel)}));
            else
                Blad(this, rsTytul, Formatuj(rsBladRaportu, {powod}));
        },
        rsTytul);
}

// Blocks until the window is closed. Its answer is ignored, since the import button is hidden in
// this mode.
void SprawdzPlikWobecRodziny(TKroDb& db, const QString& plikGed, const QString& folderRaportu, QWidget* wlasciciel)
{
    TFormSprawdzImport okno(db, plikGed, folderRaportu, false, wlasciciel);
    okno.exec();
}

// True only when the import button was pressed; declining, Escape and the close box all give
// false, so the caller may start the import on true alone.
bool SprawdzPrzedImportem(TKroDb& db, const QString& plikGed, const QString& folderRaportu, QWidget* wlasciciel)
{
    TFormSprawdzImport okno(db, plikGed, folderRaportu, true, wlasciciel);
    return okno.exec() == QDialog::Accepted;
}
