/*
 * Shows a family diagram in a modal dialog where the user pans, zooms, folds branches, searches
 * for people and picks one by double-click. PokazDiagram hands the options to UstawWidok, which
 * builds the model, lays it out into frames and prepares the overview map; the first showEvent
 * then chooses the starting view. Two surface widgets hold no drawing state: they pass painting,
 * mouse and keys back to the form, which keeps the view as a scale in pixels per millimetre and
 * the sheet point at the top left corner. Folding runs the layout again, and since frame indexes
 * change with it, the fold marker handler, the search and the anchor of the view go by person id.
 */
#include "diagram/KroDiagramForm.h"

#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "core/KroLitery.h"
#include "outputs/KroKolory.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
const TNapis rsTytul("krodiagramform.rstytul", "Diagram rodziny");
const TNapis rsPodpowiedz("krodiagramform.rspodpowiedz",
    "Kółko myszy przybliża, przeciąganie przesuwa, kółko przy ramce zwija gałąź, dwuklik otwiera kartę osoby.");
const TNapis rsOddal("krodiagramform.rsoddal", "Oddal rysunek (to samo robi kółko myszy)");
const TNapis rsPrzybliz("krodiagramform.rsprzybliz", "Przybliż rysunek (to samo robi kółko myszy)");
const TNapis rsDopasuj("krodiagramform.rsdopasuj", "Dopasuj widok");
const TNapis rsDopasujPodp("krodiagramform.rsdopasujpodp", "Pokaż cały diagram naraz");
const TNapis rsCzytelnie("krodiagramform.rsczytelnie", "Czytelnie");
const TNapis rsCzytelniePodp("krodiagramform.rsczytelniepodp", "Skala, w której napisy w ramkach da się przeczytać");
const TNapis rsRozwin("krodiagramform.rsrozwin", "Rozwiń wszystko");
const TNapis rsRozwinPodp("krodiagramform.rsrozwinpodp", "Zdejmij wszystkie zwinięcia gałęzi");
const TNapis rsZamknij("krodiagramform.rszamknij", "Zamknij");
const TNapis rsSzukaj("krodiagramform.rsszukaj", "Szukaj osoby:");
const TNapis rsSzukajPodp("krodiagramform.rsszukajpodp",
    "Imię, nazwisko albo rok - wystarczy fragment, polskie litery nie są potrzebne");
const TNapis rsZnajdz("krodiagramform.rsznajdz", "Znajdź dalej");
const TNapis rsZnajdzPodp(
    "krodiagramform.rsznajdzpodp", "Następna pasująca osoba (to samo robi Enter w polu szukania)");
// The three parts between the bars are the Polish plural forms, as in 1 osoba, 2 osoby, 5 osób.
// OpiszRysunek passes the frame count, the node count and the sheet description in this order, so
// a changed text has to keep the placeholders in step.
const TNapis rsNaRysunku("krodiagramform.rsnarysunku",
    "Na rysunku %d osoba z %d.  Arkusz: %s.|Na rysunku %d osoby z %d.  Arkusz: %s.|Na rysunku %d osób z %d.  "
    "Arkusz: %s.");
const TNapis rsZwinietych("krodiagramform.rszwinietych", "Zwiniętych gałęzi: %d.");
const TNapis rsUrwanyRodzina("krodiagramform.rsurwanyrodzina", "Diagram urwany na bezpieczniku - rodzina jest większa.");
const TNapis rsTrafieniaZwiniete("krodiagramform.rstrafieniazwiniete",
    "Pasujące osoby (%d) stoją w zwiniętych gałęziach - „Rozwiń wszystko” pokaże je na rysunku.");
const TNapis rsNikogo("krodiagramform.rsnikogo", "Nikogo takiego nie ma na diagramie.");
const TNapis rsTrafienie("krodiagramform.rstrafienie", "Trafienie %d z %d. Enter pokazuje następne.");
const TNapis rsJeszczeZwiniete("krodiagramform.rsjeszczezwiniete", "W zwiniętych gałęziach są jeszcze: %d.");
const TNapis rsZnalezionaOsoba("krodiagramform.rsznalezionaosoba", "znaleziona osoba");
const TNapis rsJednaBarwa("krodiagramform.rsjednabarwa", "Wszystkie ramki mają jedną barwę - kolor nic tu nie oznacza.");
const TNapis rsLegenda("krodiagramform.rslegenda", "Legenda:");

// Limits of the scale in pixels per millimetre. At 0.01 a sheet ten metres wide shrinks to 100
// pixels, at 8 a 50 mm frame is 400 pixels wide.
constexpr double kMinSkala = 0.01;
constexpr double kMaxSkala = 8.0;
// RysujLegende writes the same colour as #ff8000 for its entry on the found person, so the two
// have to change together.
const QColor kPomaranczowy(255, 128, 0);

double Obetnij(double s)
{
    return std::clamp(s, kMinSkala, kMaxSkala);
}

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Sheet positions left of or above
// the view are negative, and a plain cast would pull them towards zero.
int Zaokr(double x)
{
    return static_cast<int>(std::lround(x));
}
} // namespace

// --- surface ---

TPowierzchniaDiagramu::TPowierzchniaDiagramu(TFormDiagram* okno, bool legenda, QWidget* rodzic)
    : QWidget(rodzic)
    , okno_(okno)
    , legenda_(legenda)
{
    // Hover highlighting needs move events with no button held, which Qt sends only with mouse
    // tracking on. Strong focus lets a click or Tab bring the keyboard to the drawing; the legend
    // needs neither.
    if (!legenda) {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }
    // Qt no longer clears the background before painting, so the paint routines must cover the
    // whole surface themselves. RysujRysunek and RysujLegende both start by filling it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPowierzchniaDiagramu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (legenda_)
        okno_->RysujLegende(p, size());
    else
        okno_->RysujRysunek(p, size());
}

void TPowierzchniaDiagramu::mousePressEvent(QMouseEvent* e)
{
    if (!legenda_)
        Bezpiecznie(okno_, [&] { okno_->MyszWcisnieta(e); });
}

void TPowierzchniaDiagramu::mouseMoveEvent(QMouseEvent* e)
{
    if (!legenda_)
        okno_->MyszRuch(e);
}

void TPowierzchniaDiagramu::mouseReleaseEvent(QMouseEvent* e)
{
    if (!legenda_)
        okno_->MyszPuszczona(e);
}

void TPowierzchniaDiagramu::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!legenda_)
        okno_->MyszDwuklik(e);
}

void TPowierzchniaDiagramu::wheelEvent(QWheelEvent* e)
{
    if (!legenda_)
        okno_->MyszKolko(e);
}

void TPowierzchniaDiagramu::keyPressEvent(QKeyEvent* e)
{
    // A key the form does not use goes to the base class, which ignores it, so it travels up to
    // the dialog. That is how Escape pressed over the drawing still closes the window.
    if (legenda_ || !okno_->Klawisz(e))
        QWidget::keyPressEvent(e);
}

// --- window ---

qint64 PokazDiagram(TKroDb& db, const TOpcjeDiagramu& opcjeDiagramu, const TOpcjeUkladu& opcjeUkladu,
    const TPaletaDiagramu& kolory, QString& zwiniete, QWidget* wlasciciel)
{
    // Runs the dialog to its end and returns the id of the chosen person, or 0 when the window was
    // closed without a choice. The text in zwiniete is both input and output.
    TFormDiagram okno(wlasciciel);
    {
        // The inner block ends the life of this object before exec starts, so the wait cursor
        // covers the building of the diagram and not the whole time the window is open.
        TKursorCzekania czekaj;
        okno.UstawWidok(db, opcjeDiagramu, opcjeUkladu, kolory, zwiniete);
    }
    const bool ok = okno.exec() == QDialog::Accepted;
    // The folded branches are written back before the result is examined, so they reach the caller
    // even when the user closes the window without choosing anyone.
    zwiniete = okno.Zwiniecia->DoTekstu();
    return ok ? okno.WybranaOsoba : 0;
}

TFormDiagram::TFormDiagram(QWidget* wlasciciel)
    : QDialog(wlasciciel)
{
    setObjectName(QStringLiteral("FormDiagram"));
    setWindowTitle(rsTytul);
    setSizeGripEnabled(true);
    resize(1200, 800);
    // An empty fold state exists from construction on, because BtnRozwinClick and PokazDiagram use
    // it without a null check. UstawWidok replaces it with a fresh one.
    Zwiniecia = std::make_unique<TStanGalezi>();

    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);
    glowny->setSpacing(0);

    PanelGora = new QWidget(this);
    PanelGora->setObjectName(QStringLiteral("PanelGora"));
    PanelGora->setFixedHeight(64);
    auto* gora = new QHBoxLayout(PanelGora);
    auto* opisy = new QVBoxLayout();
    LblInfo = new QLabel(PanelGora);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    QFont f = LblInfo->font();
    f.setBold(true);
    f.setPixelSize(14);
    LblInfo->setFont(f);
    LblPodpowiedz = Szary(rsPodpowiedz, PanelGora, QStringLiteral("LblPodpowiedz"));
    opisy->addWidget(LblInfo);
    opisy->addWidget(LblPodpowiedz);
    gora->addLayout(opisy, 1);
    auto przycisk = [&](const char* nazwa, const QString& napis, const QString& podpowiedz) {
        auto* b = new QPushButton(napis, PanelGora);
        b->setObjectName(QString::fromLatin1(nazwa));
        b->setToolTip(podpowiedz);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // click one of them. Here Enter is reserved for the search.
        b->setAutoDefault(false);
        gora->addWidget(b);
        return b;
    };
    BtnPomniejsz = przycisk("BtnPomniejsz", QStringLiteral("-"), rsOddal);
    BtnPowieksz = przycisk("BtnPowieksz", QStringLiteral("+"), rsPrzybliz);
    BtnDopasuj = przycisk("BtnDopasuj", rsDopasuj, rsDopasujPodp);
    BtnCzytelnie = przycisk("BtnCzytelnie", rsCzytelnie, rsCzytelniePodp);
    BtnRozwin = przycisk("BtnRozwin", rsRozwin, rsRozwinPodp);
    BtnZamknij = przycisk("BtnZamknij", rsZamknij, QString());
    BtnPomniejsz->setFixedWidth(32);
    BtnPowieksz->setFixedWidth(32);
    glowny->addWidget(PanelGora);

    PanelSzukaj = new QWidget(this);
    PanelSzukaj->setObjectName(QStringLiteral("PanelSzukaj"));
    PanelSzukaj->setFixedHeight(36);
    auto* szukaj = new QHBoxLayout(PanelSzukaj);
    szukaj->setContentsMargins(9, 2, 9, 2);
    LblSzukaj = new QLabel(rsSzukaj, PanelSzukaj);
    LblSzukaj->setObjectName(QStringLiteral("LblSzukaj"));
    EdtSzukaj = new QLineEdit(PanelSzukaj);
    EdtSzukaj->setObjectName(QStringLiteral("EdtSzukaj"));
    EdtSzukaj->setToolTip(rsSzukajPodp);
    EdtSzukaj->setFixedWidth(260);
    // The filter sees Enter before the line edit does and turns it into a search step; see
    // eventFilter.
    EdtSzukaj->installEventFilter(this);
    LblSzukaj->setBuddy(EdtSzukaj);
    BtnZnajdz = new QPushButton(rsZnajdz, PanelSzukaj);
    BtnZnajdz->setObjectName(QStringLiteral("BtnZnajdz"));
    BtnZnajdz->setToolTip(rsZnajdzPodp);
    BtnZnajdz->setAutoDefault(false);
    LblWynikSzukania = Szary(QStringLiteral(" "), PanelSzukaj, QStringLiteral("LblWynikSzukania"));
    szukaj->addWidget(LblSzukaj);
    szukaj->addWidget(EdtSzukaj);
    szukaj->addWidget(BtnZnajdz);
    szukaj->addWidget(LblWynikSzukania, 1);
    glowny->addWidget(PanelSzukaj);

    // The flag tells the two surfaces apart: false makes the interactive drawing, true the passive
    // legend strip. The stretch of 1 gives the drawing the height left over by the three fixed
    // panels.
    PbRysunek = new TPowierzchniaDiagramu(this, false, this);
    PbRysunek->setObjectName(QStringLiteral("PbRysunek"));
    glowny->addWidget(PbRysunek, 1);

    PanelLegenda = new QWidget(this);
    PanelLegenda->setObjectName(QStringLiteral("PanelLegenda"));
    PanelLegenda->setFixedHeight(30);
    auto* legenda = new QHBoxLayout(PanelLegenda);
    legenda->setContentsMargins(0, 0, 0, 0);
    PbLegenda = new TPowierzchniaDiagramu(this, true, PanelLegenda);
    PbLegenda->setObjectName(QStringLiteral("PbLegenda"));
    legenda->addWidget(PbLegenda);
    glowny->addWidget(PanelLegenda);

    connect(BtnPomniejsz, &QPushButton::clicked, this, &TFormDiagram::BtnPomniejszClick);
    connect(BtnPowieksz, &QPushButton::clicked, this, &TFormDiagram::BtnPowiekszClick);
    connect(BtnDopasuj, &QPushButton::clicked, this, &TFormDiagram::BtnDopasujClick);
    connect(BtnCzytelnie, &QPushButton::clicked, this, &TFormDiagram::BtnCzytelnieClick);
    connect(BtnRozwin, &QPushButton::clicked, this, &TFormDiagram::BtnRozwinClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(EdtSzukaj, &QLineEdit::textChanged, this, &TFormDiagram::EdtSzukajChange);
    connect(BtnZnajdz, &QPushButton::clicked, this, &TFormDiagram::BtnZnajdzClick);
    // Nothing is folded yet. OpiszRysunek sets the real state after each layout.
    BtnRozwin->setEnabled(false);
}

TFormDiagram::~TFormDiagram()
{
    // The layout was built on a raw pointer to the model, so it has to be released before the
    // model is.
    Mapka = QImage();
    Zwiniecia.reset();
    Uklad.reset();
    Model.reset();
}

void TFormDiagram::UstawWidok(TKroDb& db, const TOpcjeDiagramu& opcjeDiagramu, const TOpcjeUkladu& opcjeUkladu,
    const TPaletaDiagramu& kolory, const QString& zwiniete)
{
    // Starts from a clean state for a new diagram. The scale of 1.0 is provisional: showEvent fits
    // the sheet once the surface has a real size.
    WybranaOsoba = 0;
    Wyrozniona = -1;
    SkalaWidoku = 1.0;
    OpcjeDiagramu = opcjeDiagramu;
    OpcjeUkladu = opcjeUkladu;
    Kolory = kolory;
    Model = std::make_unique<TKroDiagram>(&db);
    Uklad = std::make_unique<TKroDiagramLayout>(Model.get());
    Zwiniecia = std::make_unique<TStanGalezi>();
    // The fold state must be filled before Oblicz below, since the layout takes it as input. A
    // blank text leaves all branches open.
    if (!zwiniete.trimmed().isEmpty())
        Zwiniecia->ZTekstu(zwiniete);
    Model->Zbuduj(OpcjeDiagramu);
    Uklad->Oblicz(OpcjeUkladu, Zwiniecia.get());
    // Number of the current layout. RysujRysunek compares it with the number stored beside its
    // cached picture, so any code that calls Oblicz has to raise it, or the old picture would stay
    // on screen.
    ++uklady_;
    TekstSzukania.clear();
    // ZbudujKlucze judges the keys by their count alone, so they must be dropped here: another
    // model with the same number of nodes would otherwise be searched with the old names.
    KluczeOsob.clear();
    Trafienia.clear();
    NrTrafienia = -1;
    UkryteTrafienia = 0;
    BiezaceTrafienie = 0;
    ZbudujMapke();
    OpiszRysunek();
}

// --- view ---

int TFormDiagram::PikselX(double x) const
{
    // Turns sheet millimetres into surface pixels. With the origin at 10 and a scale of 3, sheet
    // position 50 lands on pixel 120.
    return Zaokr((x - PoczatekX) * SkalaWidoku);
}

int TFormDiagram::PikselY(double y) const
{
    return Zaokr((y - PoczatekY) * SkalaWidoku);
}

double TFormDiagram::ArkuszX(double px) const
{
    // Inverse of PikselX without rounding, so a mouse position keeps its fraction of a millimetre
    // when the layout is asked which frame lies there.
    return px / SkalaWidoku + PoczatekX;
}

double TFormDiagram::ArkuszY(double py) const
{
    return py / SkalaWidoku + PoczatekY;
}

int TFormDiagram::WysokoscTekstu() const
{
    // A point is 1/72 inch and an inch is 25.4 mm, so a 9 pt font is 3.175 mm high and at scale 3
    // becomes 9.525, rounded to 10 pixels.
    return Zaokr(OpcjeUkladu.CzcionkaPt * 25.4 / 72 * SkalaWidoku);
}

int TFormDiagram::Zaokraglenie() const
{
    // Corner radius of 1.5 mm, but never under 2 pixels.
    return std::max(Zaokr(1.5 * SkalaWidoku), 2);
}

int TFormDiagram::PromienZnaku() const
{
    // The marker radius follows the line height: 4 mm lines at scale 3 give 5.04, so 5 pixels.
    // Painting and hit testing both take it from here, which keeps the clickable spot on the drawn
    // circle.
    return Uklad ? Zaokr(0.42 * Uklad->WysokoscLinii * SkalaWidoku) : 0;
}

void TFormDiagram::Odswiez()
{
    PbRysunek->update();
}

void TFormDiagram::SkalujWPunkcie(double skala, int px, int py)
{
    // Zooms while the sheet point under pixel (px, py) stays where it is. With scale 2, origin 10
    // and px 100 that point is 60 mm; at scale 4 the origin becomes 60 - 25 = 35, and (60 - 35) *
    // 4 is 100 again.
    const double s = Obetnij(skala);
    // At either end of the range the clamped scale equals the current one, and no repaint is
    // needed.
    if (std::fabs(s - SkalaWidoku) < 1e-9)
        return;
    // The sheet point has to be computed with the old scale, before SkalaWidoku is overwritten.
    const double mx = px / SkalaWidoku + PoczatekX;
    const double my = py / SkalaWidoku + PoczatekY;
    SkalaWidoku = s;
    PoczatekX = mx - px / s;
    PoczatekY = my - py / s;
    Odswiez();
}

void TFormDiagram::Dopasuj()
{
    if (!Uklad)
        return;
    // The lower bound of 1 mm keeps an empty sheet from causing a division by zero.
    const double w = std::max(Uklad->SzerokoscArkusza, 1.0);
    const double h = std::max(Uklad->WysokoscArkusza, 1.0);
    const double s = Obetnij(std::min(PbRysunek->width() / w, PbRysunek->height() / h));
    SkalaWidoku = s;
    // Centres the sheet, which may make the origin negative. A 400 x 200 mm sheet on 800 x 600
    // pixels gets scale 2 and a vertical origin of (200 - 300) / 2 = -50, so 50 mm stay blank
    // above it and as much below.
    PoczatekX = (w - PbRysunek->width() / s) * 0.5;
    PoczatekY = (h - PbRysunek->height() / s) * 0.5;
    Odswiez();
}

int32_t TFormDiagram::RamkaOsoby(qint64 osobaId) const
{
    // Finds the index of the person's frame by scanning the layout, or gives -1 when the person is
    // not in the model or has no frame now, for instance inside a folded branch. The index holds
    // only until the next Oblicz.
    if (!Model || !Uklad || osobaId <= 0)
        return -1;
    const int32_t wezel = Model->WezelOsoby(osobaId);
    if (wezel < 0)
        return -1;
    for (int32_t i = 0; i < Uklad->Ramki.size(); ++i)
        if (Uklad->Ramki.at(i).Wezel == wezel)
            return i;
    return -1;
}

bool TFormDiagram::PokazOsobe(qint64 osobaId)
{
    const int32_t i = RamkaOsoby(osobaId);
    if (i < 0)
        return false;
    // Raises the scale to at least 3, the same value BtnCzytelnieClick uses, and leaves a closer
    // zoom as it is.
    if (SkalaWidoku <= 3)
        SkalaWidoku = 3;
    SkalaWidoku = std::min(SkalaWidoku, kMaxSkala);
    const TRamkaUkladu& r = Uklad->Ramki.at(i);
    // Puts the middle of the frame in the middle of the surface: half the surface in pixels,
    // divided by the scale, is the distance in millimetres from the centre to the left edge.
    PoczatekX = r.X + Uklad->SzerokoscRamkiMm / 2 - PbRysunek->width() / (2 * SkalaWidoku);
    PoczatekY = r.Y + Uklad->WysokoscRamki / 2 - PbRysunek->height() / (2 * SkalaWidoku);
    // The frame shown also becomes the highlighted one, until the mouse moves to another place or
    // the layout is computed again.
    Wyrozniona = i;
    Odswiez();
    return true;
}

void TFormDiagram::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The starting view is chosen once; a later show event keeps the place and scale the user has
    // set.
    if (pokazano_)
        return;
    pokazano_ = true;
    // The layout gives the surface its size before the first fit.
    if (layout())
        layout()->activate();
    Dopasuj();
    // When the whole sheet fits at scale 3 or more, it is left as fitted. A larger diagram opens
    // on one person instead.
    if (SkalaWidoku >= 3 || !Model)
        return;
    // Outside the full mode the view opens on the person the diagram was made for. PokazOsobe
    // returns false when that person has no frame, and then the root node below is tried.
    if (OpcjeDiagramu.Tryb != tdPelny && OpcjeDiagramu.Probant > 0 && PokazOsobe(OpcjeDiagramu.Probant))
        return;
    const int32_t korzen = Model->Korzen();
    if (korzen >= 0 && korzen < Model->LiczbaWezlow)
        PokazOsobe(Model->Wezly.at(korzen).OsobaId);
}

void TFormDiagram::BtnPowiekszClick()
{
    // Zooming goes about the centre of the surface. Going in multiplies by 1.25 and going out
    // divides by it, so the two undo each other within the limits.
    SkalujWPunkcie(SkalaWidoku * 1.25, PbRysunek->width() / 2, PbRysunek->height() / 2);
}

void TFormDiagram::BtnPomniejszClick()
{
    SkalujWPunkcie(SkalaWidoku / 1.25, PbRysunek->width() / 2, PbRysunek->height() / 2);
}

void TFormDiagram::BtnDopasujClick()
{
    Dopasuj();
}

void TFormDiagram::BtnCzytelnieClick()
{
    SkalujWPunkcie(3, PbRysunek->width() / 2, PbRysunek->height() / 2);
}

// --- overview map ---

void TFormDiagram::ZbudujMapke()
{
    if (!Uklad || Uklad->Ramki.isEmpty()) {
        Mapka = QImage();
        return;
    }
    const double w = Uklad->SzerokoscArkusza;
    const double h = Uklad->WysokoscArkusza;
    // The map fits in 220 x 150 pixels with the proportions kept. A sheet of 1100 x 300 mm gives
    // min(0.5, 0.2) = 0.2 and a picture of 220 x 60.
    SkalaMapki = std::min(150 / std::max(h, 1.0), 220 / std::max(w, 1.0));
    // At least 8 pixels each way, so a very long, narrow sheet does not produce an image with a
    // zero side, on which nothing could be painted.
    Mapka = QImage(std::max(Zaokr(w * SkalaMapki), 8), std::max(Zaokr(h * SkalaMapki), 8), QImage::Format_RGB32);
    Mapka.fill(HexNaKolor(Kolory.Tlo));
    QPainter p(&Mapka);
    const QColor kresa = HexNaKolor(Kolory.RamkaKresa);
    // Frames are plain rectangles of at least one pixel, so on a huge sheet they do not vanish
    // from the map by rounding.
    for (const TRamkaUkladu& r : Uklad->Ramki)
        p.fillRect(Zaokr(r.X * SkalaMapki), Zaokr(r.Y * SkalaMapki),
            std::max(Zaokr(Uklad->SzerokoscRamkiMm * SkalaMapki), 1), std::max(Zaokr(Uklad->WysokoscRamki * SkalaMapki), 1),
            kresa);
}

QRect TFormDiagram::ProstokatMapki() const
{
    const int prawa = PbRysunek->width() - 10;
    const int dol = PbRysunek->height() - 10;
    // Anchors the map 10 pixels from the bottom right corner. QRect built from two points includes
    // both of them, so this rectangle is one pixel wider and higher than the picture itself.
    return QRect(QPoint(prawa - Mapka.width(), dol - Mapka.height()), QPoint(prawa, dol));
}

bool TFormDiagram::MapkaWidoczna() const
{
    if (Mapka.isNull() || SkalaWidoku <= 0 || !Uklad)
        return false;
    // The map gives way when it would take too much of the surface: a 220 x 150 picture needs at
    // least 460 x 320 pixels of drawing.
    if (PbRysunek->width() < 2 * (Mapka.width() + 10) || PbRysunek->height() < 2 * (Mapka.height() + 10))
        return false;
    // It is also pointless when the whole sheet is in view. The extra pixel absorbs rounding, so
    // the map does not appear right after Dopasuj.
    return Uklad->SzerokoscArkusza * SkalaWidoku > PbRysunek->width() + 1
        || Uklad->WysokoscArkusza * SkalaWidoku > PbRysunek->height() + 1;
}

void TFormDiagram::CentrujNaMapce(int px, int py)
{
    const QRect m = ProstokatMapki();
    // A drag that began on the map may leave it; clamping then holds the view centre at the
    // nearest edge of the sheet.
    px = std::clamp(px, m.left(), m.right());
    py = std::clamp(py, m.top(), m.bottom());
    const double x = (px - m.left()) / SkalaMapki;
    const double y = (py - m.top()) / SkalaMapki;
    PoczatekX = x - PbRysunek->width() / (2 * SkalaWidoku);
    PoczatekY = y - PbRysunek->height() / (2 * SkalaWidoku);
    Odswiez();
}

// --- painting ---

void TFormDiagram::RysujZnak(QPainter& p, int cx, int cy, int r, bool plus) const
{
    // Draws a circle with a minus, and adds the upright stroke that makes it a plus when the
    // branch is folded.
    p.setBrush(HexNaKolor(Kolory.PrzyciskTlo));
    p.setPen(QPen(HexNaKolor(Kolory.Znak), 1));
    p.drawEllipse(QRect(QPoint(cx - r, cy - r), QPoint(cx + r, cy + r)));
    const int g = r / 2;
    p.drawLine(cx - g, cy, cx + g + 1, cy);
    if (plus)
        p.drawLine(cx, cy - g, cx, cy + g + 1);
}

void TFormDiagram::RysujRysunek(QPainter& p, const QSize& rozmiar)
{
    // The fill comes before the early return below, because Qt does not clear this surface and an
    // empty diagram would leave old pixels behind.
    p.fillRect(QRect(QPoint(0, 0), rozmiar), HexNaKolor(Kolory.Tlo));
    if (!Uklad || Uklad->Ramki.isEmpty())
        return;
    // Zoomed out so far that frames are a few pixels, the whole sheet is
    // drawn once into a picture at this scale and scrolling only copies it.
    const int arkuszSzer = Zaokr(Uklad->SzerokoscArkusza * SkalaWidoku) + 2;
    const int arkuszWys = Zaokr(Uklad->WysokoscArkusza * SkalaWidoku) + 2;
    // The picture is used when frames are under 4 pixels wide, there are more than 2000 of them
    // and the sheet is at most 8192 pixels each way, which bounds its memory. The flag
    // rysujeObraz_ stops the nested call below from taking this branch again.
    if (!rysujeObraz_ && Uklad->SzerokoscRamkiMm * SkalaWidoku < 4 && arkuszSzer <= 8192 && arkuszWys <= 8192
        && Uklad->Ramki.size() > 2000) {
        // The picture depends on the scale and on the layout, not on the origin, so panning reuses
        // it while zooming or folding makes a new one.
        if (obraz_.isNull() || std::fabs(obrazSkala_ - SkalaWidoku) > 1e-12 || obrazUklad_ != uklady_) {
            obraz_ = QImage(arkuszSzer, arkuszWys, QImage::Format_RGB32);
            QPainter po(&obraz_);
            // The same routine paints the picture, so the view is borrowed: the origin moves to
            // the sheet corner, and highlight and hit are switched off because they change without
            // a new picture. All four values must be restored before the copy below, which uses
            // the real origin.
            const double px = PoczatekX, py = PoczatekY;
            const int wyr = Wyrozniona;
            const qint64 traf = BiezaceTrafienie;
            PoczatekX = PoczatekY = 0;
            Wyrozniona = -1;
            BiezaceTrafienie = 0;
            rysujeObraz_ = true;
            RysujRysunek(po, obraz_.size());
            rysujeObraz_ = false;
            PoczatekX = px;
            PoczatekY = py;
            Wyrozniona = wyr;
            BiezaceTrafienie = traf;
            obrazSkala_ = SkalaWidoku;
            obrazUklad_ = uklady_;
        }
        p.drawImage(QPoint(PikselX(0), PikselY(0)), obraz_);
        // The highlighted frame and the search hit on top of the picture.
        const QColor probant = HexNaKolor(Kolory.RamkaProbant);
        // Either entry may be -1, when nothing is highlighted or the found person has no frame. If
        // both name the same frame, it is outlined in the highlight colour.
        for (const int32_t i : {Wyrozniona, BiezaceTrafienie > 0 ? RamkaOsoby(BiezaceTrafienie) : -1}) {
            if (i < 0 || i >= Uklad->Ramki.size())
                continue;
            const TRamkaUkladu& r = Uklad->Ramki.at(i);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(i == Wyrozniona ? probant : kPomaranczowy, 3));
            p.drawRect(QRect(QPoint(PikselX(r.X) - 2, PikselY(r.Y) - 2),
                QPoint(PikselX(r.X + Uklad->SzerokoscRamkiMm) + 2, PikselY(r.Y + Uklad->WysokoscRamki) + 2)));
        }
        RysujMapke(p, rozmiar);
        return;
    }
    const int szer = rozmiar.width();
    const int wys = rozmiar.height();
    p.setPen(QPen(HexNaKolor(Kolory.Linie), 1));
    // LiczbaLinii says how many connectors are in use; taking the smaller number keeps the loop
    // inside the list.
    const int linii = std::min<int>(Uklad->LiczbaLinii, Uklad->Linie.size());
    // Every connector's segments in one call; a segment wholly outside the
    // surface or shorter than a pixel adds nothing.
    QList<QLine> odcinki;
    odcinki.reserve(linii * 3);
    for (int i = 0; i < linii; ++i) {
        const TPunktyUkladu& pkt = Uklad->Linie.at(i).Punkty;
        if (pkt.size() < 2)
            continue;
        QPoint a(PikselX(pkt.at(0).X), PikselY(pkt.at(0).Y));
        for (int k = 1; k < pkt.size(); ++k) {
            const QPoint b(PikselX(pkt.at(k).X), PikselY(pkt.at(k).Y));
            // A segment is dropped when both ends lie beyond the same edge. One with its ends
            // beyond different edges may still cross the view and is kept.
            const bool poza = (a.x() < 0 && b.x() < 0) || (a.x() > szer && b.x() > szer) || (a.y() < 0 && b.y() < 0)
                || (a.y() > wys && b.y() > wys);
            // A two-point connector is kept even when both ends fall on one pixel, so it leaves a
            // dot; in longer ones the neighbouring segments cover that pixel.
            if (!poza && (a != b || pkt.size() == 2))
                odcinki.append(QLine(a, b));
            // The start moves on even after a skipped segment, otherwise the next one would be
            // drawn from the wrong corner.
            a = b;
        }
    }
    p.drawLines(odcinki);

    const int tekst = WysokoscTekstu();
    const int rog = Zaokraglenie();
    const int promien = PromienZnaku();
    QFont font = p.font();
    // Qt accepts only positive pixel sizes, and at small scales the computed height rounds to 0.
    font.setPixelSize(std::max(tekst, 1));
    p.setFont(font);
    const QFontMetrics miara(font);
    const QColor kolorTekstu = HexNaKolor(KolorTekstuRamki(Model.get(), Kolory));
    const QColor kresa = HexNaKolor(Kolory.RamkaKresa);
    const QColor probant = HexNaKolor(Kolory.RamkaProbant);
    for (int32_t i = 0; i < Uklad->Ramki.size(); ++i) {
        const TRamkaUkladu& r = Uklad->Ramki.at(i);
        const int x1 = PikselX(r.X);
        const int y1 = PikselY(r.Y);
        const int x2 = PikselX(r.X + Uklad->SzerokoscRamkiMm);
        const int y2 = PikselY(r.Y + Uklad->WysokoscRamki);
        // Frames out of view are skipped, with a margin of one marker radius on the left and top
        // so that a marker on the bottom edge of a frame just above the view is still drawn.
        if (x2 < -promien || x1 > szer || y2 < -promien || y1 > wys)
            continue;
        const TWezelDiagramu* w = r.Wezel >= 0 && r.Wezel < Model->Wezly.size() ? &Model->Wezly.at(r.Wezel) : nullptr;
        // An ordinary frame has a thin border. The thick one marks the highlighted frame and,
        // outside the full mode, a frame whose node has role 0 or whose node index is out of
        // range.
        const bool zwykla = i != Wyrozniona && ((w && w->Rola != 0) || OpcjeDiagramu.Tryb == tdPelny);
        // The shortcut is off during a search hit, because the orange ring around the found person
        // is drawn further down, past this continue.
        if (zwykla && x2 - x1 < 4 && BiezaceTrafienie <= 0) {
            // A frame of a few pixels is all border: one filled rectangle.
            p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), kresa);
            continue;
        }
        p.setBrush(HexNaKolor(KolorRamki(Model.get(), r.Wezel, Kolory)));
        p.setPen(zwykla ? QPen(kresa, 1) : QPen(probant, 3));
        p.drawRoundedRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), rog, rog);
        if (BiezaceTrafienie > 0 && w && w->OsobaId == BiezaceTrafienie) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kPomaranczowy, 3));
            p.drawRoundedRect(QRect(QPoint(x1 - 5, y1 - 5), QPoint(x2 + 5, y2 + 5)), rog + 5, rog + 5);
        }
        // Text under 6 pixels high is left out.
        if (tekst >= 6) {
            p.setPen(kolorTekstu);
            for (int k = 0; k < r.Wiersze.size(); ++k) {
                const QString& linia = r.Wiersze.at(k);
                if (linia.isEmpty())
                    continue;
                // The top of each line is computed from sheet millimetres and then rounded, so
                // rounding errors do not add up from line to line. drawText expects the baseline,
                // hence the ascent added below.
                const int gora = PikselY(r.Y + Uklad->WciecieMm + k * Uklad->WysokoscLinii);
                const int lewo = x1 + (x2 - x1 - miara.horizontalAdvance(linia)) / 2;
                p.drawText(lewo, gora + miara.ascent(), linia);
            }
        }
        // The same limit as in ZnakPodMysza, which rejects a radius of 3 or less: a marker that is
        // not drawn cannot be clicked.
        if (promien >= 4) {
            const int cx = PikselX(r.X + Uklad->SzerokoscRamkiMm / 2);
            if (r.ZnakWGore || r.ZwinietyWGore)
                RysujZnak(p, cx, y1, promien, r.ZwinietyWGore);
            if (r.ZnakWDol || r.ZwinietyWDol)
                RysujZnak(p, cx, y2, promien, r.ZwinietyWDol);
        }
    }

    // When the cached picture is being made the map must stay out of it, since it belongs to a
    // corner of the surface and not to the sheet.
    if (!rysujeObraz_)
        RysujMapke(p, rozmiar);
}

void TFormDiagram::RysujMapke(QPainter& p, const QSize& rozmiar)
{
    const int szer = rozmiar.width();
    const int wys = rozmiar.height();
    const QColor probant = HexNaKolor(Kolory.RamkaProbant);
    if (!MapkaWidoczna())
        return;
    const QRect m = ProstokatMapki();
    p.drawImage(m.topLeft(), Mapka);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(HexNaKolor(Kolory.Linie), 1));
    p.drawRect(m.adjusted(-1, -1, 0, 0));
    // The visible part of the sheet in map pixels: 1200 pixels at scale 4 are 300 mm, which at map
    // scale 0.2 makes 60 pixels. It is kept at 2 pixels or more so it can still be seen.
    const QRect widok(m.left() + Zaokr(PoczatekX * SkalaMapki), m.top() + Zaokr(PoczatekY * SkalaMapki),
        std::max(Zaokr(szer / SkalaWidoku * SkalaMapki), 2), std::max(Zaokr(wys / SkalaWidoku * SkalaMapki), 2));
    // The view can reach past the sheet, so its outline is cut to the map picture and skipped when
    // nothing of it remains.
    const QRect obciety = widok.intersected(QRect(m.topLeft(), Mapka.size()));
    if (!obciety.isEmpty()) {
        p.setPen(QPen(probant, 2));
        p.drawRect(obciety);
    }
    const int32_t trafiona = BiezaceTrafienie > 0 ? RamkaOsoby(BiezaceTrafienie) : -1;
    // The orange dot shows where the current hit lies even when the view has been moved away from
    // it.
    if (trafiona >= 0) {
        const TRamkaUkladu& r = Uklad->Ramki.at(trafiona);
        const int cx = m.left() + Zaokr((r.X + Uklad->SzerokoscRamkiMm / 2) * SkalaMapki);
        const int cy = m.top() + Zaokr((r.Y + Uklad->WysokoscRamki / 2) * SkalaMapki);
        p.setPen(Qt::NoPen);
        p.setBrush(kPomaranczowy);
        p.drawEllipse(QRect(QPoint(cx - 3, cy - 3), QPoint(cx + 4, cy + 4)));
    }
    p.setPen(QPen(Qt::black, 1));
}

void TFormDiagram::RysujLegende(QPainter& p, const QSize& rozmiar)
{
    const QPalette& sys = PanelLegenda->palette();
    p.fillRect(QRect(QPoint(0, 0), rozmiar), sys.color(QPalette::Button));
    QFont font = PanelLegenda->font();
    p.setFont(font);
    TLegendaDiagramu pozycje = Model ? LegendaDiagramu(Model.get(), Kolory) : TLegendaDiagramu();
    // The extra entry exists only while there is a current hit, so code that changes
    // BiezaceTrafienie also has to repaint PbLegenda.
    if (BiezaceTrafienie > 0)
        pozycje.append({rsZnalezionaOsoba.Tekst(), Kolory.Tlo, QStringLiteral("#ff8000"), true});
    int x = 12;
    const int y = (rozmiar.height() - QFontMetrics(font).height()) / 2;
    // Draws at the current x and returns the width of the text, by which the caller advances. It
    // measures with the painter's font, so the bold heading is sized correctly.
    auto napisz = [&](const QString& t) {
        const QFontMetrics m(p.font());
        p.drawText(x, y + m.ascent(), t);
        return m.horizontalAdvance(t);
    };
    if (pozycje.isEmpty()) {
        p.setPen(sys.color(QPalette::Disabled, QPalette::WindowText));
        napisz(rsJednaBarwa);
        return;
    }
    p.setPen(sys.color(QPalette::WindowText));
    QFont gruba = font;
    gruba.setBold(true);
    p.setFont(gruba);
    x += napisz(rsLegenda) + 12;
    p.setFont(font);
    // Centres the swatch, 14 pixels high, in the strip; at a height of 30 it starts at 8. The step
    // of 30 below is its width of 24 plus a gap of 6.
    const int t = (rozmiar.height() - 14) / 2;
    for (const TPozycjaLegendy& poz : pozycje) {
        p.setBrush(HexNaKolor(poz.Tlo));
        p.setPen(QPen(HexNaKolor(poz.Ramka), poz.Gruba ? 3 : 1));
        p.drawRoundedRect(QRect(QPoint(x, t), QPoint(x + 24, t + 14)), 2, 2);
        x += 30;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(sys.color(QPalette::WindowText), 1));
        x += napisz(poz.Tekst) + 20;
    }
}

// --- markers ---

bool TFormDiagram::PolozenieZnaku(int32_t ramka, bool wDol, QPoint& punkt) const
{
    if (!Uklad || ramka < 0 || ramka >= Uklad->Ramki.size())
        return false;
    const TRamkaUkladu& r = Uklad->Ramki.at(ramka);
    // A marker exists on an edge when the branch there can be folded or is already folded. The
    // point is set only on success and matches the one used for painting.
    if (wDol ? !(r.ZnakWDol || r.ZwinietyWDol) : !(r.ZnakWGore || r.ZwinietyWGore))
        return false;
    punkt = QPoint(PikselX(r.X + Uklad->SzerokoscRamkiMm / 2), PikselY(wDol ? r.Y + Uklad->WysokoscRamki : r.Y));
    return true;
}

bool TFormDiagram::ZnakPodMysza(int px, int py, int32_t& ramka, bool& wDol) const
{
    if (!Uklad)
        return false;
    const int promien = PromienZnaku();
    if (promien <= 3)
        return false;
    // The target is a square reaching 2 pixels beyond the circle: with a radius of 5, clicks up to
    // 7 pixels from the centre count. Where targets overlap, the earlier frame wins, and its upper
    // marker goes before the lower one.
    const int t = promien + 2;
    for (int32_t i = 0; i < Uklad->Ramki.size(); ++i)
        for (const bool dol : {false, true}) {
            QPoint pkt;
            if (PolozenieZnaku(i, dol, pkt) && std::abs(pkt.x() - px) <= t && std::abs(pkt.y() - py) <= t) {
                ramka = i;
                wDol = dol;
                return true;
            }
        }
    return false;
}

bool TFormDiagram::PrzelaczZnak(qint64 osobaId, bool wDol)
{
    const int32_t i = RamkaOsoby(osobaId);
    QPoint pkt;
    // Nothing is toggled for a person without a frame or without a marker on that edge, so the
    // fold state does not collect entries the user could not see.
    if (i < 0 || !PolozenieZnaku(i, wDol, pkt))
        return false;
    Zwiniecia->Przelacz(osobaId, wDol);
    PrzeliczUklad(osobaId);
    return true;
}

void TFormDiagram::PrzeliczUklad(qint64 kotwica)
{
    // Computes the layout again after a change of folding and keeps the anchor person at the same
    // place on the screen. An id of 0, or a person who has no frame before or after, leaves the
    // origin unchanged.
    int32_t i = RamkaOsoby(kotwica);
    double cx = 0;
    double cy = 0;
    const bool zapamietany = i >= 0;
    if (zapamietany) {
        const TRamkaUkladu& r = Uklad->Ramki.at(i);
        // The pixel position must be taken before Oblicz, which replaces the frames.
        cx = PikselX(r.X + Uklad->SzerokoscRamkiMm / 2);
        cy = PikselY(r.Y + Uklad->WysokoscRamki / 2);
    }
    {
        TKursorCzekania czekaj;
        Uklad->Oblicz(OpcjeUkladu, Zwiniecia.get());
    }
    ++uklady_;
    i = RamkaOsoby(kotwica);
    if (zapamietany && i >= 0) {
        const TRamkaUkladu& r = Uklad->Ramki.at(i);
        // Solves the PikselX formula for the origin. If the frame centre stood at pixel 500 and
        // now lies at 400 mm, scale 2 gives 400 - 250 = 150, and (400 - 150) * 2 is 500 again.
        PoczatekX = Uklad->SzerokoscRamkiMm * 0.5 + r.X - cx / SkalaWidoku;
        PoczatekY = Uklad->WysokoscRamki * 0.5 + r.Y - cy / SkalaWidoku;
    }
    // The highlight is an index into the old frames and could now point at someone else.
    Wyrozniona = -1;
    // Folding changes which people have frames, so the hits are collected again. Szukaj keeps the
    // current one if that person is still drawn.
    Szukaj();
    OpiszSzukanie();
    ZbudujMapke();
    OpiszRysunek();
    PbRysunek->update();
    PbLegenda->update();
}

void TFormDiagram::BtnRozwinClick()
{
    if (Zwiniecia->Liczba() == 0)
        return;
    // The highlighted person becomes the anchor, if there is one; 0 means no anchor. The id is
    // read now because PrzeliczUklad discards the frame index.
    qint64 kotwica = 0;
    if (Uklad && Wyrozniona >= 0 && Wyrozniona < Uklad->Ramki.size()) {
        const int32_t w = Uklad->Ramki.at(Wyrozniona).Wezel;
        if (w >= 0 && w < Model->Wezly.size())
            kotwica = Model->Wezly.at(w).OsobaId;
    }
    Zwiniecia->Wyczysc();
    PrzeliczUklad(kotwica);
}

void TFormDiagram::OpiszRysunek()
{
    if (!Model || !Uklad)
        return;
    const qint64 n = Uklad->Ramki.size();
    QString t = FormatLiczbyZ(n, rsNaRysunku, {n, Model->LiczbaWezlow, Uklad->OpisArkusza()});
    if (Zwiniecia->Liczba() > 0)
        t += QStringLiteral("  ") + Formatuj(rsZwinietych, {Zwiniecia->Liczba()});
    if (Model->Przyciety)
        t += QStringLiteral("  ") + rsUrwanyRodzina.Tekst();
    LblInfo->setText(t);
    BtnRozwin->setEnabled(Zwiniecia->Liczba() > 0);
}

// --- mouse ---

void TFormDiagram::MyszWcisnieta(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint p = e->position().toPoint();
    // The order of the tests follows what lies on top: the map covers the drawing, and markers sit
    // on the frame edges. What is left starts a pan.
    if (MapkaWidoczna() && ProstokatMapki().contains(p)) {
        Przeciaganie = false;
        PrzeciaganieMapki = true;
        CentrujNaMapce(p.x(), p.y());
        return;
    }
    int32_t ramka = -1;
    bool wDol = false;
    if (ZnakPodMysza(p.x(), p.y(), ramka, wDol)) {
        Przeciaganie = false;
        // The index is turned into a person id, because PrzelaczZnak works by id and leads to a
        // new layout.
        const int32_t w = Uklad->Ramki.at(ramka).Wezel;
        if (w >= 0 && w < Model->Wezly.size())
            PrzelaczZnak(Model->Wezly.at(w).OsobaId, wDol);
        return;
    }
    Przeciaganie = true;
    StartX = p.x();
    StartY = p.y();
    StartPoczatekX = PoczatekX;
    StartPoczatekY = PoczatekY;
}

void TFormDiagram::MyszRuch(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (PrzeciaganieMapki) {
        CentrujNaMapce(p.x(), p.y());
        return;
    }
    if (Przeciaganie) {
        // The origin is computed from where the drag began, not from the previous event, so
        // rounding does not build up. Dragging 60 pixels to the right at scale 3 moves the origin
        // 20 mm to the left.
        PoczatekX = StartPoczatekX - (p.x() - StartX) / SkalaWidoku;
        PoczatekY = StartPoczatekY - (p.y() - StartY) / SkalaWidoku;
        Odswiez();
        return;
    }
    if (MapkaWidoczna() && ProstokatMapki().contains(p)) {
        PbRysunek->setCursor(Qt::SizeAllCursor);
        // Frames hidden under the map must not light up, nor be opened by a double-click, which
        // acts on the highlighted frame.
        if (Wyrozniona != -1) {
            Wyrozniona = -1;
            Odswiez();
        }
        return;
    }
    if (!Uklad)
        return;
    int32_t ramka = -1;
    bool wDol = false;
    if (ZnakPodMysza(p.x(), p.y(), ramka, wDol)) {
        PbRysunek->setCursor(Qt::PointingHandCursor);
        return;
    }
    const int32_t pod = Uklad->RamkaW(ArkuszX(p.x()), ArkuszY(p.y()));
    // Repainting only on a change of frame spares a full redraw on each mouse move.
    if (pod != Wyrozniona) {
        Wyrozniona = pod;
        PbRysunek->setCursor(pod >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        Odswiez();
    }
}

void TFormDiagram::MyszPuszczona(QMouseEvent*)
{
    Przeciaganie = false;
    PrzeciaganieMapki = false;
}

void TFormDiagram::MyszDwuklik(QMouseEvent*)
{
    // Acts on the frame highlighted by earlier mouse moves rather than on the event position. A
    // node with a positive person id closes the dialog, and PokazDiagram returns that id;
    // otherwise the window stays open.
    if (!Uklad || Wyrozniona < 0 || Wyrozniona >= Uklad->Ramki.size())
        return;
    const int32_t w = Uklad->Ramki.at(Wyrozniona).Wezel;
    if (w < 0 || w >= Model->Wezly.size())
        return;
    WybranaOsoba = Model->Wezly.at(w).OsobaId;
    if (WybranaOsoba > 0)
        accept();
    else
        WybranaOsoba = 0;
}

void TFormDiagram::MyszKolko(QWheelEvent* e)
{
    const QPoint p = e->position().toPoint();
    // Each wheel event is one step of 1.25 whatever the size of its delta, taken about the mouse
    // position.
    SkalujWPunkcie(e->angleDelta().y() > 0 ? SkalaWidoku * 1.25 : SkalaWidoku / 1.25, p.x(), p.y());
    e->accept();
}

// The keys of the drawing: + and - zoom at the centre, the arrows pan by an
// eighth of the view, Home fits the sheet.
bool TFormDiagram::Klawisz(QKeyEvent* e)
{
    // The step is an eighth of the view in sheet units, so it looks the same at any scale: 1200
    // pixels at scale 3 give 50 mm.
    const double krokX = PbRysunek->width() / 8.0 / SkalaWidoku;
    const double krokY = PbRysunek->height() / 8.0 / SkalaWidoku;
    switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        BtnPowiekszClick();
        return true;
    case Qt::Key_Minus:
        BtnPomniejszClick();
        return true;
    case Qt::Key_Home:
        Dopasuj();
        return true;
    case Qt::Key_Left:
        PoczatekX -= krokX;
        break;
    case Qt::Key_Right:
        PoczatekX += krokX;
        break;
    case Qt::Key_Up:
        PoczatekY -= krokY;
        break;
    case Qt::Key_Down:
        PoczatekY += krokY;
        break;
    default:
        // False makes the surface hand the key on to its base class.
        return false;
    }
    Odswiez();
    return true;
}

void TFormDiagram::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept(); // Enter belongs to the search, never closes the window
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFormDiagram::eventFilter(QObject* obiekt, QEvent* e)
{
    if (obiekt == EdtSzukaj && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Bezpiecznie(this, [&] { BtnZnajdzClick(); });
            // Returning true ends the event here, so neither the line edit nor the dialog receives
            // Enter.
            return true;
        }
    }
    return QDialog::eventFilter(obiekt, e);
}

// --- search ---

QString TFormDiagram::KluczOsoby(int32_t wezel) const
{
    const TWezelDiagramu& w = Model->Wezly.at(wezel);
    // An empty key never matches in PasujeOsoba, so a hidden person is neither found nor counted
    // among the folded hits.
    if (w.Ukryta)
        return QString();
    QString t = w.Nazwisko;
    for (const QString& linia : w.Wiersze)
        t += QLatin1Char(' ') + linia;
    // The key goes through the same normalisation as the typed text in Szukaj; changing one side
    // alone would break the matching.
    return QLatin1Char(' ') + NormalizujNazwe(t) + QLatin1Char(' ');
}

void TFormDiagram::ZbudujKlucze()
{
    // Keys are made at the first search and kept, since folding does not change the people. Equal
    // counts mean they are ready; UstawWidok empties the list for a new model.
    if (KluczeOsob.size() == Model->LiczbaWezlow)
        return;
    KluczeOsob.clear();
    KluczeOsob.reserve(Model->LiczbaWezlow);
    for (int32_t i = 0; i < Model->LiczbaWezlow; ++i)
        KluczeOsob.append(KluczOsoby(i));
}

bool TFormDiagram::PasujeOsoba(int32_t wezel, const QStringList& slowa) const
{
    const QString& klucz = KluczeOsob.at(wezel);
    if (klucz.isEmpty())
        return false;
    // All typed words must occur, in any order and as fragments, so "jan 19" matches a key that
    // holds both "jan" and "19" somewhere.
    for (const QString& s : slowa)
        if (!klucz.contains(s))
            return false;
    return true;
}

void TFormDiagram::Szukaj()
{
    // Collects the hits for TekstSzukania and keeps the current one if it is still among them.
    // UstawSzukanie clears BiezaceTrafienie first, so a new text starts without a hit.
    const qint64 poprzednia = BiezaceTrafienie;
    Trafienia.clear();
    NrTrafienia = -1;
    UkryteTrafienia = 0;
    BiezaceTrafienie = 0;
    if (!Model || !Uklad || TekstSzukania.trimmed().isEmpty())
        return;
    const QStringList slowa = NormalizujNazwe(TekstSzukania).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (slowa.isEmpty())
        return;
    ZbudujKlucze();
    QList<bool> umieszczony(Model->LiczbaWezlow, false);
    QList<int32_t> ramki;
    for (int32_t i = 0; i < Uklad->Ramki.size(); ++i) {
        const int32_t w = Uklad->Ramki.at(i).Wezel;
        if (w < 0 || w >= Model->LiczbaWezlow)
            continue;
        // Marked before the match is tested, so the loop below counts only matching people who
        // have no frame at all.
        umieszczony[w] = true;
        if (PasujeOsoba(w, slowa))
            ramki.append(i);
    }
    for (int32_t w = 0; w < Model->LiczbaWezlow; ++w)
        if (!umieszczony.at(w) && PasujeOsoba(w, slowa))
            ++UkryteTrafienia;
    // Top row first, then left to right; equal places keep the frame order.
    auto przed = [&](int32_t a, int32_t b) {
        const TRamkaUkladu& ra = Uklad->Ramki.at(a);
        const TRamkaUkladu& rb = Uklad->Ramki.at(b);
        // Frames less than 0.01 mm apart in height count as one row, so tiny differences in the
        // computed positions do not disturb the order from left to right.
        if (std::fabs(ra.Y - rb.Y) > 0.01)
            return ra.Y < rb.Y;
        return ra.X < rb.X;
    };
    // An insertion sort that moves an item only past strictly later ones, which keeps equal places
    // in order. With its tolerance, przed is not a strict weak ordering in general, which
    // std::sort requires.
    for (int i = 1; i < ramki.size(); ++i) {
        const int32_t v = ramki.at(i);
        int j = i - 1;
        while (j >= 0 && przed(v, ramki.at(j))) {
            ramki[j + 1] = ramki.at(j);
            --j;
        }
        ramki[j + 1] = v;
    }
    for (const int32_t i : ramki)
        Trafienia.append(Model->Wezly.at(Uklad->Ramki.at(i).Wezel).OsobaId);
    const int nr = poprzednia > 0 ? Trafienia.indexOf(poprzednia) : -1;
    if (nr >= 0) {
        NrTrafienia = nr;
        BiezaceTrafienie = poprzednia;
    }
}

int32_t TFormDiagram::UstawSzukanie(const QString& tekst)
{
    // Starts a new search and shows the first hit. The returned number covers people with a frame,
    // not those in folded branches.
    TekstSzukania = tekst;
    BiezaceTrafienie = 0;
    Szukaj();
    NrTrafienia = -1;
    BiezaceTrafienie = 0;
    if (Trafienia.isEmpty()) {
        OpiszSzukanie();
        PbRysunek->update();
        PbLegenda->update();
    } else {
        NastepneTrafienie();
    }
    return Trafienia.size();
}

bool TFormDiagram::NastepneTrafienie()
{
    if (Trafienia.isEmpty())
        return false;
    // From -1 the first step gives 0, and after the last hit it wraps round: with 3 hits, 2
    // becomes 0.
    NrTrafienia = (NrTrafienia + 1) % Trafienia.size();
    BiezaceTrafienie = Trafienia.at(NrTrafienia);
    PokazOsobe(BiezaceTrafienie);
    OpiszSzukanie();
    PbLegenda->update();
    return true;
}

void TFormDiagram::OpiszSzukanie()
{
    QString t;
    if (TekstSzukania.trimmed().isEmpty())
        t = QStringLiteral(" ");
    else if (!Trafienia.isEmpty()) {
        // NrTrafienia counts from 0, the message from 1.
        t = Formatuj(rsTrafienie, {NrTrafienia + 1, Trafienia.size()});
        if (UkryteTrafienia > 0)
            t += QLatin1Char(' ') + Formatuj(rsJeszczeZwiniete, {UkryteTrafienia});
    } else if (UkryteTrafienia == 0)
        t = rsNikogo;
    else
        t = Formatuj(rsTrafieniaZwiniete, {UkryteTrafienia});
    LblWynikSzukania->setText(t);
}

void TFormDiagram::EdtSzukajChange()
{
    const QString t = EdtSzukaj->text();
    // The search starts while typing from two UTF-8 bytes on, so a lone "a" waits but a lone "ł",
    // which takes two bytes, is searched at once. Shorter text clears the earlier hits.
    UstawSzukanie(t.trimmed().toUtf8().size() >= 2 ? t : QString());
}

void TFormDiagram::BtnZnajdzClick()
{
    const QString t = EdtSzukaj->text();
    if (t.trimmed().isEmpty()) {
        EdtSzukaj->setFocus();
        return;
    }
    // The same text moves on to the next hit. A single letter held back by EdtSzukajChange differs
    // from the stored empty text, so Enter or the button does search for it.
    if (t == TekstSzukania && !Trafienia.isEmpty())
        NastepneTrafienie();
    else
        UstawSzukanie(t);
}
