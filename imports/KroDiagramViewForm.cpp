/*
 * Shows the people of a working database as one large diagram that can be zoomed, dragged and,
 * unless it is only a preview, used to pick a person. Pokaz builds the model and its layout, and
 * the first show event then fits the view and centres the starting person. The drawing widget
 * keeps no state and passes painting and mouse events to the form. Everything there rests on
 * Skala, the pixels per sheet unit, and PrzesuniecieX and PrzesuniecieY, the sheet point in the
 * top left corner: pixel = (sheet - shift) * Skala, and back again sheet = pixel / Skala + shift.
 */
#include "imports/KroDiagramViewForm.h"

#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "outputs/KroKolory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
const TNapis rsTytul("krodiagramviewform.rstytul", "Diagram pliku");
const TNapis rsPodpowiedz("krodiagramviewform.rspodpowiedz",
    "Kliknij osobę, żeby wziąć ją do porównania. Kółko myszy przybliża, przeciąganie przesuwa.");
const TNapis rsPodpowiedzPodglad("krodiagramviewform.rspodpowiedzpodglad",
    "Kółko myszy przybliża, przeciąganie przesuwa, „Dopasuj widok\" pokazuje cały plik.");
const TNapis rsOddal("krodiagramviewform.rsoddal", "Oddal rysunek (to samo robi kółko myszy)");
const TNapis rsPrzybliz("krodiagramviewform.rsprzybliz", "Przybliż rysunek (to samo robi kółko myszy)");
const TNapis rsDopasuj("krodiagramviewform.rsdopasuj", "Dopasuj widok");
const TNapis rsDopasujPodp("krodiagramviewform.rsdopasujpodp", "Pokaż cały plik naraz");
const TNapis rsZamknij("krodiagramviewform.rszamknij", "Zamknij");
const TNapis rsZamknijPodp("krodiagramviewform.rszamknijpodp", "Wróć do okna importu bez wybierania osoby");
const TNapis rsPlikWCalosci("krodiagramviewform.rsplikwcalosci", "Plik w całości: %s, %s.");
const TNapis rsOsob("krodiagramviewform.rsosob", "%d osoba|%d osoby|%d osób");
const TNapis rsZwiazkow("krodiagramviewform.rszwiazkow", "%d związek|%d związki|%d związków");
const TNapis rsUrwany("krodiagramviewform.rsurwany", "Diagram urwany na bezpieczniku - plik jest większy.");

// Rounds to the nearest pixel, halves away from zero: 2.5 gives 3 and -2.5 gives -3. A bare cast
// would cut towards zero and shift points left of or above the view.
int Zaokr(double x)
{
    return static_cast<int>(std::lround(x));
}

// Returns the picked person, or 0 when the window was closed without a choice. The preview flag is
// set before exec because the show event reads it, and the wait cursor covers only the building of
// the diagram.
qint64 Pokaz(TKroDb& baza, qint64 osoba, bool podglad, QWidget* wlasciciel)
{
    TFormDiagramPliku okno(wlasciciel);
    okno.TylkoPodglad = podglad;
    {
        TKursorCzekania czekaj;
        okno.UstawienieDiagramu(baza, osoba);
    }
    return okno.exec() == QDialog::Accepted ? okno.Wybrana : 0;
}
} // namespace

qint64 PokazDiagramPliku(TKroDb& bazaRobocza, qint64 osoba, QWidget* wlasciciel)
{
    return Pokaz(bazaRobocza, osoba, false, wlasciciel);
}

void PodgladDiagramuPliku(TKroDb& bazaRobocza, qint64 osoba, QWidget* wlasciciel)
{
    // The result is dropped: in preview a click never accepts the dialog, so it is 0.
    Pokaz(bazaRobocza, osoba, true, wlasciciel);
}

TRysunekPliku::TRysunekPliku(TFormDiagramPliku* okno, QWidget* rodzic)
    : QWidget(rodzic)
    , okno_(okno)
{
    // Without tracking Qt reports moves only while a button is held, and Ruch needs the others to
    // outline the frame under the pointer.
    setMouseTracking(true);
    // Qt no longer clears the background, so every pixel has to be painted here. Rysuj keeps to
    // this by filling the whole area first, even when there is no diagram.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRysunekPliku::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    okno_->Rysuj(p, size());
}

void TRysunekPliku::mousePressEvent(QMouseEvent* e)
{
    okno_->Wcisnieta(e);
}

void TRysunekPliku::mouseMoveEvent(QMouseEvent* e)
{
    okno_->Ruch(e);
}

void TRysunekPliku::mouseReleaseEvent(QMouseEvent* e)
{
    okno_->Puszczona(e);
}

void TRysunekPliku::wheelEvent(QWheelEvent* e)
{
    okno_->Kolko(e);
}

TFormDiagramPliku::TFormDiagramPliku(QWidget* wlasciciel)
    : QDialog(wlasciciel)
{
    setObjectName(QStringLiteral("FormDiagramPliku"));
    setWindowTitle(rsTytul);
    setSizeGripEnabled(true);
    resize(1000, 700);
    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);
    auto* gora = new QHBoxLayout();
    gora->setContentsMargins(9, 6, 9, 6);
    auto* opisy = new QVBoxLayout();
    LblInfo = new QLabel(this);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    QFont f = LblInfo->font();
    f.setBold(true);
    LblInfo->setFont(f);
    LblPodpowiedz = Szary(rsPodpowiedz, this, QStringLiteral("LblPodpowiedz"));
    opisy->addWidget(LblInfo);
    opisy->addWidget(LblPodpowiedz);
    gora->addLayout(opisy, 1);
    // Creates a button and appends it to the top row, so the order of the calls below is the order
    // on screen.
    auto przycisk = [&](const char* nazwa, const QString& t, const QString& podp) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QString::fromLatin1(nazwa));
        b->setToolTip(podp);
        b->setAutoDefault(false);
        gora->addWidget(b);
        return b;
    };
    BtnPomniejsz = przycisk("BtnPomniejsz", QStringLiteral("-"), rsOddal);
    BtnPowieksz = przycisk("BtnPowieksz", QStringLiteral("+"), rsPrzybliz);
    BtnDopasuj = przycisk("BtnDopasuj", rsDopasuj, rsDopasujPodp);
    BtnZamknij = przycisk("BtnZamknij", rsZamknij, rsZamknijPodp);
    BtnPomniejsz->setFixedWidth(32);
    BtnPowieksz->setFixedWidth(32);
    glowny->addLayout(gora);
    PbRysunek = new TRysunekPliku(this, this);
    PbRysunek->setObjectName(QStringLiteral("PbRysunek"));
    glowny->addWidget(PbRysunek, 1);
    connect(BtnPomniejsz, &QPushButton::clicked, this, &TFormDiagramPliku::BtnPomniejszClick);
    connect(BtnPowieksz, &QPushButton::clicked, this, &TFormDiagramPliku::BtnPowiekszClick);
    connect(BtnDopasuj, &QPushButton::clicked, this, &TFormDiagramPliku::BtnDopasujClick);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

TFormDiagramPliku::~TFormDiagramPliku()
{
    // The layout was built on a pointer to the model, so it is released first.
    Uklad.reset();
    Model.reset();
}

// Has to run before the window is shown: it builds the model, computes the layout from it and
// writes the counts. Obrysowana is an index into the layout's frames, and -1 means that none is
// outlined.
void TFormDiagramPliku::UstawienieDiagramu(TKroDb& baza, qint64 osoba)
{
    Wybrana = 0;
    OsobaFokus = osoba;
    Obrysowana = -1;
    Kolory = WbudowanaPaletaDiagramu(0);
    Model = std::make_unique<TKroDiagram>(&baza);
    TOpcjeDiagramu o = DomyslneOpcjeDiagramu();
    o.Tryb = tdPelny;
    o.Probant = osoba;
    o.Daty = true;
    o.TylkoLata = true;
    Model->Zbuduj(o);
    Uklad = std::make_unique<TKroDiagramLayout>(Model.get());
    Uklad->Oblicz(DomyslneOpcjeUkladu(), nullptr);
    QString t = Formatuj(rsPlikWCalosci,
        {FormatLiczby(Model->LiczbaWezlow, rsOsob), FormatLiczby(Model->LiczbaRodzin, rsZwiazkow)});
    // When the model was cut short, the counts cover only the part that was built, so the label
    // says so.
    if (Model->Przyciety)
        t += QLatin1Char(' ') + rsUrwany.Tekst();
    LblInfo->setText(t);
}

void TFormDiagramPliku::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog can be shown more than once; fitting again would throw away the user's zoom and
    // position.
    if (pokazano_)
        return;
    pokazano_ = true;
    if (TylkoPodglad)
        LblPodpowiedz->setText(rsPodpowiedzPodglad);
    // Gives the drawing widget its final size now. The two calls below compute from its width and
    // height and would otherwise use stale ones.
    if (layout())
        layout()->activate();
    DopasujWidok();
    // Comes after the fit because it builds on that scale. If the person is not in the diagram,
    // the view of the whole file remains.
    PokazOsobeNaDiagramie(OsobaFokus);
}

// Changes the scale while the sheet point under pixel (px, py) stays where it is. With Skala 2, a
// shift of 10 and px 100 that point is 60; at 2.5 the shift becomes 60 - 40 = 20, and pixel 100
// still shows 60.
void TFormDiagramPliku::UstawSkale(double skala, int px, int py)
{
    const double s = std::clamp(skala, 0.01, 8.0);
    // At either limit the clamped value equals the current one, so further zooming in that
    // direction changes nothing.
    if (std::fabs(s - Skala) < 1e-9)
        return;
    const double mx = px / Skala + PrzesuniecieX;
    const double my = py / Skala + PrzesuniecieY;
    Skala = s;
    PrzesuniecieX = mx - px / s;
    PrzesuniecieY = my - py / s;
    PbRysunek->update();
}

void TFormDiagramPliku::DopasujWidok()
{
    if (!Uklad)
        return;
    // At least 1, so an empty layout does not lead to a division by zero.
    const double w = std::max(Uklad->SzerokoscArkusza, 1.0);
    const double h = std::max(Uklad->WysokoscArkusza, 1.0);
    // The smaller ratio wins, so both sides fit. A sheet of 400 x 100 in a widget of 800 x 600
    // gives ratios 2 and 6, so Skala is 2. The vertical shift is then (100 - 300) / 2 = -100,
    // which leaves 200 pixels free above the sheet.
    Skala = std::clamp(std::min(PbRysunek->width() / w, PbRysunek->height() / h), 0.01, 8.0);
    PrzesuniecieX = (w - PbRysunek->width() / Skala) / 2;
    PrzesuniecieY = (h - PbRysunek->height() / Skala) / 2;
    PbRysunek->update();
}

// Centres the first frame that belongs to the person and outlines it. Returns false and leaves the
// view alone when there is no diagram or the person has no node or frame in it.
bool TFormDiagramPliku::PokazOsobeNaDiagramie(qint64 osoba)
{
    if (!Model || !Uklad)
        return false;
    const int32_t w = Model->WezelOsoby(osoba);
    if (w < 0)
        return false;
    for (int32_t i = 0; i < Uklad->Ramki.size(); ++i) {
        const TRamkaUkladu& r = Uklad->Ramki.at(i);
        if (r.Wezel != w)
            continue;
        // Zooms in to at least 3 so that the person can be read, but never zooms out: 0.4 becomes
        // 3, while 5 stays 5.
        Skala = std::min(std::max(Skala, 3.0), 8.0);
        PrzesuniecieX = r.X + Uklad->SzerokoscRamkiMm / 2 - PbRysunek->width() / (2 * Skala);
        PrzesuniecieY = r.Y + Uklad->WysokoscRamki / 2 - PbRysunek->height() / (2 * Skala);
        Obrysowana = i;
        PbRysunek->update();
        return true;
    }
    return false;
}

// Goes from the pixel to a sheet point, then to the frame, its node and the person. Gives 0 for
// empty space and for a frame whose node index is out of range.
qint64 TFormDiagramPliku::OsobaWPunkcie(int px, int py) const
{
    if (!Uklad)
        return 0;
    const int32_t i = Uklad->RamkaW(px / Skala + PrzesuniecieX, py / Skala + PrzesuniecieY);
    if (i < 0)
        return 0;
    const int32_t w = Uklad->Ramki.at(i).Wezel;
    return w >= 0 && w < Model->Wezly.size() ? Model->Wezly.at(w).OsobaId : 0;
}

void TFormDiagramPliku::Rysuj(QPainter& p, const QSize& rozmiar)
{
    p.fillRect(QRect(QPoint(0, 0), rozmiar), HexNaKolor(Kolory.Tlo));
    if (!Uklad || Uklad->Ramki.isEmpty())
        return;
    auto px = [&](double x) { return Zaokr((x - PrzesuniecieX) * Skala); };
    auto py = [&](double y) { return Zaokr((y - PrzesuniecieY) * Skala); };
    p.setPen(QPen(HexNaKolor(Kolory.Linie), 1));
    // Only the first LiczbaLinii entries are drawn, and the list's size caps the count so that
    // at() stays in range. Lines come before the frames, which then cover their ends.
    for (int i = 0; i < std::min<int>(Uklad->LiczbaLinii, Uklad->Linie.size()); ++i) {
        const TPunktyUkladu& pkt = Uklad->Linie.at(i).Punkty;
        if (pkt.size() < 2)
            continue;
        QPolygon l(pkt.size());
        for (int k = 0; k < pkt.size(); ++k)
            l.setPoint(k, px(pkt.at(k).X), py(pkt.at(k).Y));
        p.drawPolyline(l);
    }
    // Turns points into millimetres and then into pixels: 10 pt is about 3.53 mm, which at Skala 3
    // gives 11 pixels. The minimum is 1 because setPixelSize needs a size above zero.
    const int pismo = std::max(Zaokr(Uklad->Opcje.CzcionkaPt * 25.4 / 72 * Skala), 1);
    const int rog = std::max(Zaokr(1.5 * Skala), 2);
    QFont f = p.font();
    f.setPixelSize(pismo);
    p.setFont(f);
    const QFontMetrics m(f);
    for (int32_t i = 0; i < Uklad->Ramki.size(); ++i) {
        const TRamkaUkladu& r = Uklad->Ramki.at(i);
        const int x1 = px(r.X);
        const int y1 = py(r.Y);
        const int x2 = px(r.X + Uklad->SzerokoscRamkiMm);
        const int y2 = py(r.Y + Uklad->WysokoscRamki);
        // Frames wholly outside the view are skipped, which keeps painting quick when a large file
        // is zoomed in.
        if (x2 < 0 || x1 > rozmiar.width() || y2 < 0 || y1 > rozmiar.height())
            continue;
        const QString plec = r.Wezel >= 0 && r.Wezel < Model->Wezly.size() ? Model->Wezly.at(r.Wezel).Plec : QString();
        p.setBrush(HexNaKolor(plec == QLatin1String("M") ? Kolory.RamkaMezczyzna
                : plec == QLatin1String("F")             ? Kolory.RamkaKobieta
                                                         : Kolory.RamkaNieznana));
        p.setPen(i == Obrysowana ? QPen(HexNaKolor(Kolory.RamkaProbant), 3) : QPen(HexNaKolor(Kolory.RamkaKresa), 1));
        p.drawRoundedRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), rog, rog);
        // Text of 5 pixels or less would be unreadable, so only the coloured frames are drawn.
        // With a 10 pt font that is the case at Skala 1, where the size comes to 4.
        if (pismo > 5) {
            p.setBrush(Qt::NoBrush);
            p.setPen(HexNaKolor(Kolory.Tekst));
            for (int j = 0; j < r.Wiersze.size(); ++j) {
                const QString& t = r.Wiersze.at(j);
                if (t.isEmpty())
                    continue;
                const int y = py(r.Y + Uklad->WciecieMm + j * Uklad->WysokoscLinii);
                // drawText expects the baseline, so the ascent is added to the top of the line. An
                // 80 pixel text in a 120 pixel frame starts 20 pixels in; a text wider than the
                // frame sticks out evenly on both sides.
                p.drawText(x1 + ((x2 - x1) - m.horizontalAdvance(t)) / 2, y + m.ascent(), t);
            }
            p.setBrush(Qt::SolidPattern);
        }
    }
}

// Remembers the pointer and the shift at the press. Whether this becomes a drag or a click is
// settled by Ruch and read in Puszczona.
void TFormDiagramPliku::Wcisnieta(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    Przeciaganie = true;
    Przesunieto = false;
    Start = e->position().toPoint();
    StartX = PrzesuniecieX;
    StartY = PrzesuniecieY;
}

void TFormDiagramPliku::Ruch(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (Przeciaganie) {
        // Up to 3 pixels of movement still count as a click, so an unsteady hand can pick a
        // person. Once set, the flag holds until the next press, even if the pointer returns to
        // its start.
        if (std::abs(p.x() - Start.x()) > 3 || std::abs(p.y() - Start.y()) > 3)
            Przesunieto = true;
        // Computed from the press position and not from the last event, so no error adds up.
        // Dragging 50 pixels right at Skala 2 lowers the shift by 25, and the sheet follows the
        // pointer.
        PrzesuniecieX = StartX - (p.x() - Start.x()) / Skala;
        PrzesuniecieY = StartY - (p.y() - Start.y()) / Skala;
        PbRysunek->update();
        return;
    }
    if (!Uklad)
        return;
    // The outline follows the pointer; over empty space the index is negative, so the outline of
    // the starting person goes too.
    const int32_t i = Uklad->RamkaW(p.x() / Skala + PrzesuniecieX, p.y() / Skala + PrzesuniecieY);
    if (i != Obrysowana)
        Obrysowana = i;
    PbRysunek->setCursor(i >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    PbRysunek->update();
}

void TFormDiagramPliku::Puszczona(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !Przeciaganie)
        return;
    Przeciaganie = false;
    // A drag must not pick the person it happens to end on, and a preview picks nobody.
    if (Przesunieto || TylkoPodglad)
        return;
    const QPoint p = e->position().toPoint();
    const qint64 id = OsobaWPunkcie(p.x(), p.y());
    // A click on empty space gives 0 and leaves the window open. Otherwise Wybrana is set before
    // accept, because Pokaz reads it once exec returns.
    if (id >= 1) {
        Wybrana = id;
        accept();
    }
}

void TFormDiagramPliku::Kolko(QWheelEvent* e)
{
    const QPoint p = e->position().toPoint();
    // The factors are inverse, so one step in and one step out restore the scale unless a limit
    // was met. The pointer's position is the fixed point, so the user zooms into what is under it.
    UstawSkale(e->angleDelta().y() > 0 ? Skala * 1.25 : Skala / 1.25, p.x(), p.y());
    e->accept();
}

void TFormDiagramPliku::BtnPowiekszClick()
{
    // The buttons have no pointer position on the drawing, so the middle of the view stays fixed.
    UstawSkale(Skala * 1.25, PbRysunek->width() / 2, PbRysunek->height() / 2);
}

void TFormDiagramPliku::BtnPomniejszClick()
{
    UstawSkale(Skala / 1.25, PbRysunek->width() / 2, PbRysunek->height() / 2);
}

void TFormDiagramPliku::BtnDopasujClick()
{
    DopasujWidok();
}
