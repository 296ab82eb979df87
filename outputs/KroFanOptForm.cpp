/*
 * Modal options dialog for the ancestor fan chart, with a small live preview of its sectors.
 * WybierzOpcjeWachlarza is the way in: it links the dialog to the caller's exporter, fills the
 * controls, raises Gotowy, and on acceptance hands back options, output kind and language. A
 * changed tick, generation count, palette or skin leads to OdswiezOpis, which rebuilds the
 * exporter's model; the description and PbPodgladPaint then read that same model. Picking a single
 * colour only repaints, straight from Kolory. No output is written here: Akcja tells the caller
 * which kind was asked for.
 */
#include "outputs/KroFanOptForm.h"

#include "app/KroJezyk.h"
#include "app/KroJezykCombo.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "outputs/KroKolory.h"
#include "outputs/KroPodgladOkna.h"
#include "outputs/KroSkinGalleryForm.h"
#include "persons/KroFormyOsoby.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRectF>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace {
const TNapis rsTytul("krofanoptform.rstytul", "Wachlarz - opcje");
const TNapis rsTytulStrony("krofanoptform.rstytulstrony", "Tytuł strony:");
const TNapis rsPodtytul("krofanoptform.rspodtytul", "Podtytuł:");
const TNapis rsPokoleniaEt("krofanoptform.rspokoleniaet", "Pokolenia:");
const TNapis rsDaty("krofanoptform.rsdaty", "Daty:");
const TNapis rsPokazDaty("krofanoptform.rspokazdaty", "Pokaż daty urodzenia i zgonu");
const TNapis rsTylkoRok("krofanoptform.rstylkorok", "Tylko lata, w zapisie 1800-1878");
const TNapis rsMiejsca("krofanoptform.rsmiejsca", "Przy datach pokaż miejscowości");
const TNapis rsUtajnij("krofanoptform.rsutajnij", "Utajnij dane osób żyjących (zostaje ojciec, matka, dziadek...)");
const TNapis rsNapisy("krofanoptform.rsnapisy", "Napisy:");
const TNapis rsPoLukuChk("krofanoptform.rspolukuchk", "Napisy wygięte wzdłuż łuku");
const TNapis rsKolory("krofanoptform.rskolory", "Kolory:");
const TNapis rsSkorka("krofanoptform.rsskorka", "Skórka...");
const TNapis rsSkorkaPodpowiedz("krofanoptform.rsskorkapodpowiedz", "Wybierz wygląd wachlarza z galerii skórek");
const TNapis rsPojedyncze("krofanoptform.rspojedyncze", "Zmiana pojedynczych barw:");
const TNapis rsTlo("krofanoptform.rstlo", "Tło...");
const TNapis rsPola("krofanoptform.rspola", "Pola...");
const TNapis rsTekst("krofanoptform.rstekst", "Tekst...");
const TNapis rsLinie("krofanoptform.rslinie", "Linie...");
const TNapis rsPodglad("krofanoptform.rspodglad", "Podgląd:");
const TNapis rsJezyk("krofanoptform.rsjezyk", "Język:");
const TNapis rsJezykPodpowiedz(
    "krofanoptform.rsjezykpodpowiedz", "Język napisów oraz imion i nazwisk osób w zapisanym wachlarzu");
const TNapis rsUtworzPdf("krofanoptform.rsutworzpdf", "Utwórz PDF");
const TNapis rsUtworzHtml("krofanoptform.rsutworzhtml", "Utwórz HTML");
const TNapis rsAnuluj("krofanoptform.rsanuluj", "Anuluj");
// Three Polish plural forms split by "|", as in 1 pokolenie, 2 pokolenia, 5 pokoleń; the count
// takes the place of %d.
const TNapis rsPokolenia("krofanoptform.rspokolenia", "%d pokolenie|%d pokolenia|%d pokoleń");
const TNapis rsWBazieWidac("krofanoptform.rswbaziewidac", "w bazie widać %s (najmniej %d)");
// The placeholders are filled by position in OdswiezOpis: generations, persons found, slots,
// opening angle. A changed text has to keep their order and kinds.
const TNapis rsWachlarzObejmie("krofanoptform.rswachlarzobejmie",
    "Wachlarz obejmie %s: %s z %d pól, kąt rozwarcia %.0f stopni. Pola bez danych zostają puste - widać po nich, "
    "czego szukać.");
const TNapis rsPoLuku("krofanoptform.rspoluku", "Napisy pobiegną wzdłuż łuku, a nie wzdłuż promienia.");

// Lower end of the generation spin box; it equals the lower limit to which the exporter clamps
// Pokolen.
constexpr int32_t kNajmniejPokolen = 3;
// Radius of the root's disc in the preview, as a fraction of the scale at which the fan's outer
// edge has radius 1.
constexpr double kKrazekKorzenia = 0.16;

// Bounding box of the fan in units of its outer radius, centre at 0,0 and y growing downward. It
// starts as the square around the root's disc, so the disc fits even where no arc point reaches
// that far, such as below the centre of a half circle.
struct TRamka {
    double Lewo = -kKrazekKorzenia, Gora = -kKrazekKorzenia, Prawo = kKrazekKorzenia, Dol = kKrazekKorzenia;
};

// Grows the box just enough to take in one point; it never shrinks.
void RozszerzRamke(TRamka& r, double x, double y)
{
    r.Lewo = qMin(r.Lewo, x);
    r.Prawo = qMax(r.Prawo, x);
    r.Gora = qMin(r.Gora, y);
    r.Dol = qMax(r.Dol, y);
}
} // namespace

// Creates the controls, lays them out, sets the starting state and connects the signals last, so
// filling the combo boxes here runs none of the dialog's handlers. The person, the exporter and
// the option values come afterwards from WybierzOpcjeWachlarza.
TFormOpcjeWachlarza::TFormOpcjeWachlarza(QWidget* wlasciciel)
    : QDialog(wlasciciel)
{
    setObjectName(QStringLiteral("FormOpcjeWachlarza"));
    setWindowTitle(rsTytul);
    auto nazwij = [](QWidget* w, const char* nazwa) { w->setObjectName(QString::fromLatin1(nazwa)); };
    // The buddy ties a label to its control for keyboard focus; captions that stand for no single
    // control pass nullptr.
    auto etykieta = [this](const TNapis& tekst, QWidget* kontrolka) {
        auto* l = new QLabel(tekst, this);
        if (kontrolka)
            l->setBuddy(kontrolka);
        return l;
    };
    EdtTytul = new QLineEdit(this);
    nazwij(EdtTytul, "EdtTytul");
    LblTytul = etykieta(rsTytulStrony, EdtTytul);
    EdtPodtytul = new QLineEdit(this);
    nazwij(EdtPodtytul, "EdtPodtytul");
    LblPodtytul = etykieta(rsPodtytul, EdtPodtytul);
    SePokolen = new QSpinBox(this);
    nazwij(SePokolen, "SePokolen");
    // A provisional range of one value; the upper end is set once the depth of the family is
    // known.
    SePokolen->setRange(kNajmniejPokolen, kNajmniejPokolen);
    LblPokolenia = etykieta(rsPokoleniaEt, SePokolen);
    LblGlebokosc = Szary(QString(), this, QStringLiteral("LblGlebokosc"));
    ChkDaty = new QCheckBox(rsPokazDaty, this);
    nazwij(ChkDaty, "ChkDaty");
    LblDaty = etykieta(rsDaty, ChkDaty);
    ChkTylkoRok = new QCheckBox(rsTylkoRok, this);
    nazwij(ChkTylkoRok, "ChkTylkoRok");
    ChkMiejsca = new QCheckBox(rsMiejsca, this);
    nazwij(ChkMiejsca, "ChkMiejsca");
    ChkUtajnij = new QCheckBox(rsUtajnij, this);
    nazwij(ChkUtajnij, "ChkUtajnij");
    ChkPoLuku = new QCheckBox(rsPoLukuChk, this);
    nazwij(ChkPoLuku, "ChkPoLuku");
    LblNapisy = etykieta(rsNapisy, ChkPoLuku);
    CbPaleta = new QComboBox(this);
    nazwij(CbPaleta, "CbPaleta");
    LblKolory = etykieta(rsKolory, CbPaleta);
    BtnSkorka = Przycisk(rsSkorka, this, 90, 26, QStringLiteral("BtnSkorka"));
    BtnSkorka->setToolTip(rsSkorkaPodpowiedz);
    LblPaleta = etykieta(rsPojedyncze, nullptr);
    BtnTlo = Przycisk(rsTlo, this, 90, 26, QStringLiteral("BtnTlo"));
    BtnPola = Przycisk(rsPola, this, 90, 26, QStringLiteral("BtnPola"));
    BtnTekst = Przycisk(rsTekst, this, 90, 26, QStringLiteral("BtnTekst"));
    BtnLinie = Przycisk(rsLinie, this, 90, 26, QStringLiteral("BtnLinie"));
    LblPodglad = etykieta(rsPodglad, nullptr);
    PanelPodglad = new QFrame(this);
    nazwij(PanelPodglad, "PanelPodglad");
    PanelPodglad->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelPodglad->setFixedSize(450, 216);
    // Without the automatic fill the white Window colour of the palette would not be painted.
    PanelPodglad->setAutoFillBackground(true);
    QPalette biel = PanelPodglad->palette();
    biel.setColor(QPalette::Window, Qt::white);
    PanelPodglad->setPalette(biel);
    PbPodglad = new TPolePodgladu(PanelPodglad);
    nazwij(PbPodglad, "PbPodglad");
    // The preview area has no drawing of its own here: it gets PbPodgladPaint as a callback, so
    // painting can read the dialog's fields.
    PbPodglad->Rysuj = [this](QPainter& p, const QRect& r) { PbPodgladPaint(p, r); };
    auto* podglad = new QVBoxLayout(PanelPodglad);
    podglad->setContentsMargins(2, 2, 2, 2);
    podglad->addWidget(PbPodglad);
    LblOpis = new QLabel(this);
    nazwij(LblOpis, "LblOpis");
    LblOpis->setWordWrap(true);
    LblOpis->setFixedWidth(450);
    LblOpis->setMinimumHeight(56);
    LblOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PanelDol = new QWidget(this);
    nazwij(PanelDol, "PanelDol");
    PanelDol->setFixedHeight(52);
    CbJezyk = new QComboBox(PanelDol);
    nazwij(CbJezyk, "CbJezyk");
    CbJezyk->setToolTip(rsJezykPodpowiedz);
    LblJezyk = new QLabel(rsJezyk, PanelDol);
    LblJezyk->setBuddy(CbJezyk);
    LblJezyk->setToolTip(rsJezykPodpowiedz);
    BtnPdf = Przycisk(rsUtworzPdf, PanelDol, 100, 28, QStringLiteral("BtnPdf"));
    BtnZapisz = Przycisk(rsUtworzHtml, PanelDol, 100, 28, QStringLiteral("BtnZapisz"));
    // Enter therefore chooses the HTML page, not the PDF.
    BtnZapisz->setDefault(true);
    BtnAnuluj = Przycisk(rsAnuluj, PanelDol, 90, 28, QStringLiteral("BtnAnuluj"));
    ColorDialog1 = new QColorDialog(Qt::black, this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
    // Custom colours are static in QColorDialog, so these four slots are set for the whole
    // program. fromRgb ignores the alpha byte, which is why values without one still give opaque
    // colours.
    const QRgb wlasne[] = {0x000000, 0x000080, 0x008000, 0x008080};
    for (int i = 0; i < 4; ++i)
        QColorDialog::setCustomColor(i, QColor::fromRgb(wlasne[i]));

    auto* siatka = new QGridLayout;
    siatka->setColumnStretch(1, 1);
    siatka->setVerticalSpacing(5);
    // Row counter: it moves on only with the last item of a row, so a caption and its control
    // share one number. Rows without a caption just leave column 0 empty.
    int w = 0;
    siatka->addWidget(LblTytul, w, 0);
    siatka->addWidget(EdtTytul, w++, 1);
    siatka->addWidget(LblPodtytul, w, 0);
    siatka->addWidget(EdtPodtytul, w++, 1);
    auto* pokolenia = new QHBoxLayout;
    pokolenia->setSpacing(10);
    pokolenia->addWidget(SePokolen);
    pokolenia->addWidget(LblGlebokosc, 1);
    siatka->addWidget(LblPokolenia, w, 0);
    siatka->addLayout(pokolenia, w++, 1);
    siatka->addWidget(LblDaty, w, 0);
    siatka->addWidget(ChkDaty, w++, 1);
    siatka->addWidget(ChkTylkoRok, w++, 1);
    siatka->addWidget(ChkMiejsca, w++, 1);
    siatka->addWidget(ChkUtajnij, w++, 1);
    siatka->addWidget(LblNapisy, w, 0);
    siatka->addWidget(ChkPoLuku, w++, 1);
    auto* kolory = new QHBoxLayout;
    kolory->setSpacing(6);
    kolory->addWidget(CbPaleta, 1);
    kolory->addWidget(BtnSkorka);
    siatka->addWidget(LblKolory, w, 0);
    siatka->addLayout(kolory, w++, 1);
    siatka->addWidget(LblPaleta, w++, 1);
    auto* barwy = new QHBoxLayout;
    barwy->setSpacing(6);
    for (QPushButton* b : {BtnTlo, BtnPola, BtnTekst, BtnLinie})
        barwy->addWidget(b);
    barwy->addStretch();
    siatka->addLayout(barwy, w++, 1);
    siatka->addWidget(LblPodglad, w, 0, Qt::AlignTop);
    siatka->addWidget(PanelPodglad, w++, 1, Qt::AlignLeft);
    siatka->addWidget(LblOpis, w++, 1, Qt::AlignLeft);
    auto* dol = new QHBoxLayout(PanelDol);
    dol->setContentsMargins(0, 8, 0, 4);
    dol->addWidget(LblJezyk);
    dol->addWidget(CbJezyk);
    dol->addStretch();
    dol->addWidget(BtnPdf);
    dol->addWidget(BtnZapisz);
    dol->addWidget(BtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(16, 12, 16, 6);
    uklad->addLayout(siatka);
    uklad->addStretch();
    uklad->addWidget(PanelDol);
    resize(620, 700);
    setMinimumSize(620, 700);

    // FormCreate.
    Gotowy = false;
    // Two separate guards: Gotowy holds back rebuilding until the controls are filled, while
    // Zajety keeps ticks changed by UstawDostepnosc from entering UstawieniaZmienione again.
    Zajety = false;
    WypelnijJezykiNapisow(CbJezyk);
    {
        const QSignalBlocker cicho(CbPaleta);
        CbPaleta->setUpdatesEnabled(false);
        for (int32_t i = 0; i < LiczbaPaletDrzewa(); ++i)
            CbPaleta->addItem(NazwaPaletyDrzewa(i));
        CbPaleta->setUpdatesEnabled(true);
        CbPaleta->setCurrentIndex(0);
    }
    // Kolory is the working palette, apart from the combo box: a skin or a single colour can
    // change it while the combo box keeps its entry. Its start matches index 0 chosen above.
    Kolory = WbudowanaPaletaDrzewa(0);
    Skorka = SkorkaDomyslna(rsWachlarz);
    Akcja = 0;

    connect(SePokolen, &QSpinBox::valueChanged, this, &TFormOpcjeWachlarza::UstawieniaZmienione);
    for (QCheckBox* c : {ChkDaty, ChkTylkoRok, ChkMiejsca, ChkUtajnij, ChkPoLuku})
        connect(c, &QCheckBox::toggled, this, &TFormOpcjeWachlarza::UstawieniaZmienione);
    connect(CbPaleta, &QComboBox::currentIndexChanged, this, &TFormOpcjeWachlarza::CbPaletaChange);
    connect(CbJezyk, &QComboBox::currentIndexChanged, this, &TFormOpcjeWachlarza::CbJezykChange);
    connect(BtnSkorka, &QPushButton::clicked, this, &TFormOpcjeWachlarza::BtnSkorkaClick);
    connect(BtnTlo, &QPushButton::clicked, this, &TFormOpcjeWachlarza::BtnTloClick);
    connect(BtnPola, &QPushButton::clicked, this, &TFormOpcjeWachlarza::BtnPolaClick);
    connect(BtnTekst, &QPushButton::clicked, this, &TFormOpcjeWachlarza::BtnTekstClick);
    connect(BtnLinie, &QPushButton::clicked, this, &TFormOpcjeWachlarza::BtnLinieClick);
    connect(BtnZapisz, &QPushButton::clicked, this, &TFormOpcjeWachlarza::BtnZapiszClick);
    connect(BtnPdf, &QPushButton::clicked, this, &TFormOpcjeWachlarza::BtnPdfClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Collects the present state of the controls into fresh options. Titles are trimmed, so one of
// blanks alone becomes empty and stands for the default; colours come from Kolory, not from the
// palette combo box.
TOpcjeWachlarza TFormOpcjeWachlarza::CzytajOpcje() const
{
    TOpcjeWachlarza o = DomyslneOpcjeWachlarza();
    o.Tytul = EdtTytul->text().trimmed();
    o.Podtytul = EdtPodtytul->text().trimmed();
    o.Pokolen = SePokolen->value();
    o.Daty = ChkDaty->isChecked();
    o.TylkoRok = ChkTylkoRok->isChecked();
    o.Miejsca = ChkMiejsca->isChecked();
    o.PoLuku = ChkPoLuku->isChecked();
    o.Utajnij = ChkUtajnij->isChecked();
    o.Kolory = Kolory;
    return o;
}

// Keeps the date ticks consistent: years only needs dates, and places need full dates. A tick that
// becomes unavailable is also cleared, so CzytajOpcje cannot return it; turning dates on again
// does not bring it back. With dates off both go; with years only on, just places goes.
void TFormOpcjeWachlarza::UstawDostepnosc()
{
    ChkTylkoRok->setEnabled(ChkDaty->isChecked());
    ChkMiejsca->setEnabled(ChkDaty->isChecked() && !ChkTylkoRok->isChecked());
    if (!ChkTylkoRok->isEnabled())
        ChkTylkoRok->setChecked(false);
    if (!ChkMiejsca->isEnabled())
        ChkMiejsca->setChecked(false);
}

// Shared slot of the spin box and the five ticks. Clearing dependent ticks emits further signals,
// which return at once while Zajety is set, so one user change causes one rebuild.
void TFormOpcjeWachlarza::UstawieniaZmienione()
{
    if (Zajety)
        return;
    Bezpiecznie(
        this,
        [&] {
            Zajety = true;
            try {
                UstawDostepnosc();
            } catch (...) {
                // Without this reset an exception would leave Zajety set and every later change
                // would be ignored.
                Zajety = false;
                throw;
            }
            Zajety = false;
            // Runs after the dependent ticks have settled, so the model is built from a consistent
            // set of options.
            OdswiezOpis();
        },
        windowTitle());
}

// Rebuilds the exporter's model from the controls, then describes and repaints it. The build must
// come first, since the slot count and angle in the text are read from its result; 5 generations
// give 2^5 - 1 = 31 slots.
void TFormOpcjeWachlarza::OdswiezOpis()
{
    if (!Gotowy || !Eksporter)
        return;
    const int32_t g = SePokolen->value();
    Znalezionych = Eksporter->Zbuduj(IdOsoby, CzytajOpcje());
    QString opis = Formatuj(rsWachlarzObejmie,
        {FormatLiczby(g, rsPokolenia), FormatLiczby(Znalezionych, Napis(QStringLiteral("krojezyk.rsliczbaosob"))),
            int(Eksporter->Model().size()), Eksporter->KatWachlarza()});
    if (ChkPoLuku->isChecked())
        opis += u' ' + rsPoLuku.Tekst();
    LblOpis->setText(opis);
    PbPodglad->update();
}

// Choosing a built-in palette replaces the whole of Kolory, including colours picked one by one,
// and puts the skin back to the default.
void TFormOpcjeWachlarza::CbPaletaChange()
{
    Bezpiecznie(
        this,
        [&] {
            // A combo box reports -1 when nothing is selected, which is no palette index.
            if (CbPaleta->currentIndex() < 0)
                return;
            Kolory = WbudowanaPaletaDrzewa(CbPaleta->currentIndex());
            Skorka = SkorkaDomyslna(rsWachlarz);
            OdswiezOpis();
        },
        windowTitle());
}

void TFormOpcjeWachlarza::BtnSkorkaClick()
{
    Bezpiecznie(
        this,
        [&] {
            // The gallery works on a copy, so cancelling leaves Skorka, the colours and the arc
            // tick as they were.
            TSkorka s = Skorka;
            if (!GaleriaSkorek(rsWachlarz, s, this))
                return;
            Skorka = s;
            Kolory = s.KoloryDrzewa;
            // The tick rebuilds and describes; set quietly, then once here.
            {
                const QSignalBlocker cicho(ChkPoLuku);
                ChkPoLuku->setChecked(s.PoLuku);
            }
            OdswiezOpis();
        },
        windowTitle());
}

// Takes the colour as hex text and overwrites it only on acceptance; the result tells the caller
// whether a repaint is needed.
bool TFormOpcjeWachlarza::WybierzBarwe(QString& barwa)
{
    ColorDialog1->setCurrentColor(HexNaKolor(barwa));
    if (ColorDialog1->exec() != QDialog::Accepted)
        return false;
    barwa = KolorNaHex(ColorDialog1->currentColor());
    return true;
}

// The colour buttons need no rebuild, because the preview takes its colours from Kolory at each
// paint; CzytajOpcje later passes them on.
void TFormOpcjeWachlarza::BtnTloClick()
{
    Bezpiecznie(this, [&] {
        if (WybierzBarwe(Kolory.Tlo))
            PbPodglad->update();
    });
}

void TFormOpcjeWachlarza::BtnPolaClick()
{
    Bezpiecznie(this, [&] {
        if (WybierzBarwe(Kolory.PrzyciskTlo))
            PbPodglad->update();
    });
}

void TFormOpcjeWachlarza::BtnTekstClick()
{
    // The text does not show in the preview.
    Bezpiecznie(this, [&] { WybierzBarwe(Kolory.Tekst); });
}

void TFormOpcjeWachlarza::BtnLinieClick()
{
    Bezpiecznie(this, [&] {
        if (WybierzBarwe(Kolory.Linie))
            PbPodglad->update();
    });
}

// Fetches the default titles in the newly chosen output language and puts them in the fields the
// user has not edited.
void TFormOpcjeWachlarza::CbJezykChange()
{
    Bezpiecznie(
        this,
        [&] {
            if (!Eksporter)
                return;
            QString tytul, podtytul;
            // The output language is switched only around the two title calls. Both the normal
            // path and the catch end it, so a failure does not leave the switch open.
            ZacznijJezykNapisow(WybranyJezykNapisow(CbJezyk));
            try {
                tytul = Eksporter->DomyslnyTytul(IdOsoby);
                podtytul = Eksporter->DomyslnyPodtytul(IdOsoby);
            } catch (...) {
                ZakonczJezykNapisow();
                throw;
            }
            ZakonczJezykNapisow();
            // A field still equal to the last default counts as untouched and follows the
            // language; a text typed by the user stays.
            if (EdtTytul->text() == OstatniTytul)
                EdtTytul->setText(tytul);
            if (EdtPodtytul->text() == OstatniPodtytul)
                EdtPodtytul->setText(podtytul);
            // Remembered even where the field was kept, so the next change compares against the
            // latest defaults.
            OstatniTytul = tytul;
            OstatniPodtytul = podtytul;
        },
        windowTitle());
}

// Akcja 0 stands for the HTML page, 1 for the PDF; it is set before accept so the caller reads it
// once exec returns.
void TFormOpcjeWachlarza::BtnZapiszClick()
{
    Akcja = 0;
    accept();
}

void TFormOpcjeWachlarza::BtnPdfClick()
{
    Akcja = 1;
    accept();
}

// Fill of one slot: background colour for an empty or out-of-range number, so gaps blend in, the
// field colour for a person, and a shade made by PrzyciemnijKolor with 0.08 for a man. Number n
// lies at index n - 1.
QString TFormOpcjeWachlarza::KolorPolaPodgladu(int32_t numer) const
{
    if (!Eksporter)
        return Kolory.Tlo;
    const TModelWachlarza& model = Eksporter->Model();
    if (numer < 1 || numer > model.size() || !model.at(numer - 1).Jest)
        return Kolory.Tlo;
    if (model.at(numer - 1).Plec == u"M")
        return PrzyciemnijKolor(Kolory.PrzyciskTlo, 0.08);
    return Kolory.PrzyciskTlo;
}

// Draws the fan without texts, scaled to fit the area. The box of the outer arc gives scale and
// centre, then full pie slices are painted from the outermost ring inward and the root's disc goes
// on top.
void TFormOpcjeWachlarza::PbPodgladPaint(QPainter& p, const QRect& r)
{
    p.fillRect(r, HexNaKolor(Kolory.Tlo));
    if (!Gotowy || !Eksporter || Eksporter->Model().isEmpty())
        return;
    const double kat = Eksporter->KatWachlarza();
    TRamka ramka;
    // Angles run clockwise from straight up, hence sine for x and minus cosine for y: 0 gives (0,
    // -1), 90 gives (1, 0).
    auto punkt = [&](double a) {
        const double rad = a * std::numbers::pi / 180;
        RozszerzRamke(ramka, std::sin(rad), -std::cos(rad));
    };
    for (double a = -kat / 2; a < kat / 2; a += 2)
        punkt(a);
    // Steps of 2 degrees can stop short of the end: at 225 degrees the loop ends at 111.5, so the
    // edge at 112.5 is added separately.
    punkt(kat / 2);
    const double szer = ramka.Prawo - ramka.Lewo;
    const double wys = ramka.Dol - ramka.Gora;
    const int w = r.width();
    const int h = r.height();
    // Leaves 8 pixels on each side and takes the tighter direction. For a half circle, box 2 by
    // 1.16, in 444 by 210 pixels: min(428 / 2, 194 / 1.16) gives about 167.
    const double s = qMin((w - 16) / szer, (h - 16) / wys);
    // An area of 16 pixels or less in either direction has no room left to draw in.
    if (s <= 0)
        return;
    // Centres the box, not the fan's centre point: subtracting Lewo * s and Gora * s moves from
    // the box corner to the fan's centre. In the same example cx is 47 + 167 + 8 = 222 and cy is 0
    // + 167 + 8 = 175.
    const int cx = int(std::lround((w - 16 - szer * s) / 2 - ramka.Lewo * s)) + 8;
    const int cy = int(std::lround((h - 16 - wys * s) / 2 - ramka.Gora * s)) + 8;
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor linie = HexNaKolor(Kolory.Linie);
    const int32_t slotow = int32_t(Eksporter->Model().size());
    // Descending numbers go from the outer generation inward. Each slice reaches the centre, and
    // the rings painted later cover its inner part, so the inner radius is not needed; ascending
    // order would hide the inner rings.
    for (int32_t n = slotow; n >= 2; --n) {
        const TGeometriaPola g = Eksporter->GeometriaPola(n);
        const int ro = int(std::lround(g.Zewnetrzny * s));
        if (ro <= 1)
            continue;
        const QColor barwa = HexNaKolor(KolorPolaPodgladu(n));
        p.setBrush(barwa);
        // Length of the outer arc in pixels. Below 3 the outline takes the fill colour, since
        // border lines would otherwise cover such narrow slices.
        const double luk = (g.Koniec - g.Poczatek) * 2 * std::numbers::pi * g.Zewnetrzny * s / 360;
        p.setPen(luk < 3 ? QPen(barwa) : QPen(linie));
        // drawPie counts sixteenths of a degree counterclockwise from three o'clock, so the
        // clockwise end becomes the start: a sector from 0 to 45 starts at (90 - 45) * 16 = 720
        // and spans 720. The span is kept at 1 or more.
        const int start = int(std::lround((90 - g.Koniec) * 16));
        const int rozpietosc = qMax(1, int(std::lround((g.Koniec - g.Poczatek) * 16)));
        p.drawPie(QRect(cx - ro, cy - ro, 2 * ro, 2 * ro), start, rozpietosc);
    }
    const int rk = int(std::lround(kKrazekKorzenia * s));
    p.setBrush(HexNaKolor(KolorPolaPodgladu(1)));
    p.setPen(linie);
    p.drawEllipse(QPoint(cx, cy), rk, rk);
}

// Runs the dialog and returns true on acceptance. On cancel opcje stays untouched, but jezyk and
// akcja already hold their starting values and the exporter's model has been rebuilt. Title edits
// and single colours cause no rebuild, so the returned opcje can be newer than the exporter's last
// build.
bool WybierzOpcjeWachlarza(TKroFanExport& eksporter, qint64 idOsoby, const QString& domyslnyTytul,
    const QString& domyslnyPodtytul, TOpcjeWachlarza& opcje, int32_t& akcja, QString& jezyk, QWidget* wlasciciel)
{
    jezyk = JezykProgramu();
    akcja = 0;
    TFormOpcjeWachlarza okno(wlasciciel);
    okno.Eksporter = &eksporter;
    okno.IdOsoby = idOsoby;
    // CbJezykChange compares the fields with these texts, so they have to match what is put in the
    // fields below.
    okno.OstatniTytul = domyslnyTytul;
    okno.OstatniPodtytul = domyslnyPodtytul;
    okno.EdtTytul->setText(domyslnyTytul);
    okno.EdtPodtytul->setText(domyslnyPodtytul);
    okno.ChkDaty->setChecked(opcje.Daty);
    okno.ChkTylkoRok->setChecked(opcje.TylkoRok);
    okno.ChkMiejsca->setChecked(opcje.Miejsca);
    okno.ChkPoLuku->setChecked(opcje.PoLuku);
    // Hiding living persons starts ticked at each opening, whatever opcje.Utajnij holds.
    okno.ChkUtajnij->setChecked(true);
    okno.Glebokosc = eksporter.GlebokoscWBazie(idOsoby);
    // The range goes first, as a spin box clamps its value to the range in force. With a depth of
    // 4 a requested 5 becomes 4; with a depth of 6 it stays 5.
    okno.SePokolen->setRange(kNajmniejPokolen, qMax(kNajmniejPokolen, okno.Glebokosc));
    okno.SePokolen->setValue(qBound(kNajmniejPokolen, opcje.Pokolen, qMax(kNajmniejPokolen, okno.Glebokosc)));
    okno.LblGlebokosc->setText(Formatuj(rsWBazieWidac, {FormatLiczby(okno.Glebokosc, rsPokolenia), kNajmniejPokolen}));
    // Needed explicitly, because ticks that already had the wanted state emitted no signal.
    okno.UstawDostepnosc();
    // Raised only now, so the signals from filling the controls built nothing; the call below
    // makes the first build, before the window is shown.
    okno.Gotowy = true;
    okno.OdswiezOpis();
    if (okno.exec() != QDialog::Accepted)
        return false;
    akcja = okno.Akcja;
    opcje = okno.CzytajOpcje();
    jezyk = WybranyJezykNapisow(okno.CbJezyk);
    return true;
}
