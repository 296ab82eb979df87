/*
 * Paints small sample pictures of a diagram, a tree and a fan in the colours of a given palette.
 * Each sample is laid out in fixed logical units; DopasujSkale fits that area into the target
 * rectangle, and TRysownik turns logical points, widths and font heights into pixels through the
 * same scale. Texts too small to read are left out while the shapes are still drawn. Pen, brush,
 * font and antialiasing stay changed on the painter afterwards, so a caller that goes on drawing
 * must set its own.
 */
#include "outputs/KroSkinPreview.h"

#include "app/KroNapisy.h"
#include "outputs/KroKolory.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const TNapis rsDiagramTytul("kroskinpreview.rsdiagramtytul", "Ród Sobczaków");
const TNapis rsDiagramPodtytul("kroskinpreview.rsdiagrampodtytul", "potomkowie Tadeusza");
const TNapis rsZwinWszystko("kroskinpreview.rszwinwszystko", "Zwiń wszystko");
const TNapis rsRozwin("kroskinpreview.rsrozwin", "Rozwiń");
const TNapis rsRamkaBogdan("kroskinpreview.rsramkabogdan", "Bogdan");
const TNapis rsRamkaIrena("kroskinpreview.rsramkairena", "Irena");
const TNapis rsRamkaNieznana("kroskinpreview.rsramkanieznana", "płeć nieznana");
const TNapis rsRamkaProbant("kroskinpreview.rsramkaprobant", "probant");
const TNapis rsRamkaCorka("kroskinpreview.rsramkacorka", "córka");
const TNapis rsDrzewoTytul("kroskinpreview.rsdrzewotytul", "Sobczakowie");
const TNapis rsDrzewoPodtytul("kroskinpreview.rsdrzewopodtytul", "Tadeusz Sobczak - potomkowie");
const TNapis rsWiersz0("kroskinpreview.rswiersz0", "Tadeusz Sobczak (1861-1934)");
const TNapis rsWiersz1("kroskinpreview.rswiersz1", "(śl. 1885) Leokadia z d. Wrona");
const TNapis rsWiersz2("kroskinpreview.rswiersz2", "Feliks Sobczak (1890-1962)");
const TNapis rsWiersz3("kroskinpreview.rswiersz3", "(śl. 1919) Genowefa z d. Pietras");
const TNapis rsWiersz4("kroskinpreview.rswiersz4", "Teresa Bąk (1921-2004)");
const TNapis rsWachlarzTytul("kroskinpreview.rswachlarztytul", "Wachlarz przodków");
const TNapis rsWachlarzSrodek("kroskinpreview.rswachlarzsrodek", "probant");

// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4; std::round would give 3 for the
// first and could move a point by a pixel.
int32_t Zaokraglij(double v)
{
    // Halves to even, as the fit is defined.
    return int32_t(std::nearbyint(v));
}

// Draws in logical units on a painter it only refers to, so the painter must outlive it. Pen,
// brush and font set here stay in force for direct calls on the painter too.
class TRysownik {
public:
    TRysownik(QPainter& p, const QRect& r, double w, double h)
        : p_(p)
        , s_(DopasujSkale(w, h, r))
    {
    }

    QPoint Punkt(double x, double y) const { return QPoint(PunktX(s_, x), PunktY(s_, y)); }
    // Maps both corners and takes the size from their difference, so rectangles that share a
    // logical edge share it in pixels. At scale 1, x from 0 to 628 is 628 wide; building the QRect
    // from two corner points would make it 629.
    QRect Prostokat(double x1, double y1, double x2, double y2) const
    {
        const QPoint a = Punkt(x1, y1);
        const QPoint b = Punkt(x2, y2);
        return QRect(a, QSize(b.x() - a.x(), b.y() - a.y()));
    }

    // The width follows the scale but stays at least one pixel: at 0.65 a width of 2 gives 1, and
    // a width of 3 gives 2.
    void Pioro(const QString& kolor, double szerokosc)
    {
        QPen pen(HexNaKolor(kolor));
        pen.setWidth(std::max(1, DlugoscProbki(s_, szerokosc)));
        p_.setPen(pen);
    }
    void PioroPiksel(const QString& kolor)
    {
        QPen pen(HexNaKolor(kolor));
        pen.setWidth(1);
        p_.setPen(pen);
    }
    void Pedzel(const QString& kolor) { p_.setBrush(QBrush(HexNaKolor(kolor), Qt::SolidPattern)); }

    void Linia(double x1, double y1, double x2, double y2) { p_.drawLine(Punkt(x1, y1), Punkt(x2, y2)); }

    // Whether a font of the logical height is drawn: more than 6 pixels.
    bool Czytelne(double wysokosc) const { return std::abs(DlugoscProbki(s_, wysokosc)) > 6; }

    void Pismo(double wysokosc, bool pogrubione, bool kursywa)
    {
        QFont f = p_.font();
        // A pixel size must be above zero for Qt to accept it, hence the lower limit of 1.
        f.setPixelSize(std::max(1, DlugoscProbki(s_, wysokosc)));
        f.setBold(pogrubione);
        f.setItalic(kursywa);
        p_.setFont(f);
    }

    // A text with its top left corner at the logical point, on a
    // transparent background.
    void Napis(double x, double y, const QString& tekst, const QString& kolor)
    {
        p_.setBackgroundMode(Qt::TransparentMode);
        // Replaces the current pen, so shapes drawn after a text need their pen set again.
        p_.setPen(HexNaKolor(kolor));
        const QPoint a = Punkt(x, y);
        // drawText takes the baseline, so the ascent of the current font is added to the top edge.
        // Pismo therefore has to be called first.
        p_.drawText(QPoint(a.x(), a.y() + QFontMetrics(p_.font()).ascent()), tekst);
    }

    QPainter& p_;
    TSkalaProbki s_;
};

} // namespace

// Takes the smaller of the two ratios, so the whole area fits, and centres it. For 628 by 160 in a
// 408 by 200 rectangle the ratios are about 0.65 and 1.25; 0.65 wins, the picture is about 104
// high and starts 48 pixels down.
TSkalaProbki DopasujSkale(double szerokosc, double wysokosc, const QRect& r)
{
    TSkalaProbki s;
    s.Skala = std::min(r.width() / szerokosc, r.height() / wysokosc);
    // Written as a negation so that NaN is caught along with zero and negative scales. At scale 0
    // the whole sample shrinks to one point.
    if (!(s.Skala > 0))
        s.Skala = 0;
    s.X0 = r.left() + Zaokraglij((r.width() - szerokosc * s.Skala) / 2);
    s.Y0 = r.top() + Zaokraglij((r.height() - wysokosc * s.Skala) / 2);
    return s;
}

int32_t PunktX(const TSkalaProbki& s, double x)
{
    return s.X0 + Zaokraglij(x * s.Skala);
}

int32_t PunktY(const TSkalaProbki& s, double y)
{
    return s.Y0 + Zaokraglij(y * s.Skala);
}

int32_t DlugoscProbki(const TSkalaProbki& s, double v)
{
    return Zaokraglij(v * s.Skala);
}

// Any index outside 0 to 3 gives the fifth line.
QString TekstProbki(int32_t i)
{
    switch (i) {
    case 0:
        return rsWiersz0;
    case 1:
        return rsWiersz1;
    case 2:
        return rsWiersz2;
    case 3:
        return rsWiersz3;
    default:
        return rsWiersz4;
    }
}

void RysujProbkeDiagramu(QPainter& p, const QRect& prostokat, const TPaletaDiagramu& k)
{
    TRysownik r(p, prostokat, 628, 160);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Fills the whole target, including the margins left by centring; the bar below covers only
    // the fitted area.
    p.fillRect(prostokat, HexNaKolor(k.Tlo));
    p.fillRect(r.Prostokat(0, 0, 628, 30), HexNaKolor(k.Pasek));

    if (r.Czytelne(15)) {
        r.Pismo(15, true, false);
        r.Napis(10, 6, rsDiagramTytul, k.Tytul);
        r.Pismo(12, false, false);
        r.Napis(160, 9, rsDiagramPodtytul, k.Podtytul);
    }

    r.Pedzel(k.PrzyciskTlo);
    r.PioroPiksel(k.PrzyciskRamka);
    p.drawRect(r.Prostokat(498, 4, 618, 26));
    if (r.Czytelne(12)) {
        r.Pismo(12, false, false);
        r.Napis(508, 8, rsZwinWszystko, k.PrzyciskTekst);
    }

    // Drawn before the frames, whose edges it meets. The couple is joined from x 170 (40 + 130) to
    // 200 at mid-height 66; the stem falls from 185 to 104 and branches to 115 and 255, the
    // middles of the two lower frames.
    r.Pioro(k.Linie, 2);
    r.Linia(170, 66, 200, 66);
    r.Linia(185, 66, 185, 104);
    r.Linia(115, 104, 255, 104);
    r.Linia(115, 104, 115, 112);
    r.Linia(255, 104, 255, 112);
    r.PioroPiksel(k.Linie);

    // Colours are held as pointers to palette members, so the table stays the same for any
    // palette.
    struct TRamka {
        const TNapis* tekst;
        double x, y, w, h;
        const QString TPaletaDiagramu::*tlo;
        const QString TPaletaDiagramu::*kresa;
        bool gruba;
    };
    const TRamka ramki[] = {
        {&rsRamkaBogdan, 40, 46, 130, 40, &TPaletaDiagramu::RamkaMezczyzna, &TPaletaDiagramu::RamkaKresa, false},
        {&rsRamkaIrena, 200, 46, 130, 40, &TPaletaDiagramu::RamkaKobieta, &TPaletaDiagramu::RamkaKresa, false},
        {&rsRamkaNieznana, 400, 46, 150, 40, &TPaletaDiagramu::RamkaNieznana, &TPaletaDiagramu::RamkaKresa, false},
        {&rsRamkaProbant, 55, 112, 120, 40, &TPaletaDiagramu::RamkaMezczyzna, &TPaletaDiagramu::RamkaProbant, true},
        {&rsRamkaCorka, 195, 112, 120, 40, &TPaletaDiagramu::RamkaKobieta, &TPaletaDiagramu::RamkaKresa, false},
    };
    for (const TRamka& f : ramki) {
        r.Pedzel(k.*(f.tlo));
        r.Pioro(k.*(f.kresa), f.gruba ? 3 : 1);
        const double promien = DlugoscProbki(r.s_, 4);
        p.drawRoundedRect(r.Prostokat(f.x, f.y, f.x + f.w, f.y + f.h), promien, promien);
        r.PioroPiksel(k.*(f.kresa));
        if (r.Czytelne(12)) {
            r.Pismo(12, false, false);
            // Puts the text top 8 units above the middle of the frame: for y 46 and height 40 that
            // is 46 + 20 - 8 = 58.
            r.Napis(f.x + 10, f.y + int(f.h) / 2 - 8, *f.tekst, k.Tekst);
        }
    }

    r.Pedzel(k.PrzyciskTlo);
    r.PioroPiksel(k.Znak);
    // Centred on (175, 132), the middle of the right edge of the fourth frame (55 + 120, 112 +
    // 20). It comes after the frames so that it covers that edge.
    p.drawEllipse(r.Prostokat(167, 124, 183, 140));
    r.Pioro(k.Znak, 2);
    r.Linia(171, 132, 179, 132);
    r.PioroPiksel(k.Znak);
}

void RysujProbkeDrzewa(QPainter& p, const QRect& prostokat, const TPaletaDrzewa& k)
{
    TRysownik r(p, prostokat, 408, 200);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(prostokat, HexNaKolor(k.Tlo));

    if (r.Czytelne(17)) {
        r.Pismo(17, true, false);
        r.Napis(14, 10, rsDrzewoTytul, k.Tytul);
        r.Pismo(12, false, false);
        r.Napis(14, 32, rsDrzewoPodtytul, k.Podtytul);
    }

    const int wciecia[5] = {0, 0, 24, 24, 48};
    for (int i = 0; i < 5; ++i) {
        // Rows start at 58, 82, 106, 130 and 154. The last, indented by 48, has its tick from x 62
        // to 74 and its text at 78.
        const double y = 58 + 24 * i;
        const double d = wciecia[i];
        r.PioroPiksel(k.Linie);
        r.Linia(d + 14, y + 8, d + 26, y + 8);
        if (r.Czytelne(12)) {
            const bool malzonek = i == 1 || i == 3;
            r.Pismo(12, false, malzonek);
            r.Napis(d + 30, y, TekstProbki(i), malzonek ? k.Podtytul : k.Tekst);
        }
    }

    // Set once for both button labels; only pen and brush change before they are written.
    r.Pismo(11, false, false);
    r.PioroPiksel(k.PrzyciskRamka);
    r.Pedzel(k.PrzyciskTlo);
    p.drawRect(r.Prostokat(240, 10, 330, 32));
    r.PioroPiksel(k.PrzyciskRamka);
    // The second button shows the hover colour, so both button states are visible in one still
    // picture.
    r.Pedzel(k.PrzyciskNajazd);
    p.drawRect(r.Prostokat(336, 10, 394, 32));
    if (r.Czytelne(11)) {
        r.Napis(248, 14, rsZwinWszystko, k.PrzyciskTekst);
        r.Napis(344, 14, rsRozwin, k.PrzyciskTekst);
    }
}

void RysujProbkeWachlarza(QPainter& p, const QRect& prostokat, const TPaletaDrzewa& k)
{
    TRysownik r(p, prostokat, 408, 200);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(prostokat, HexNaKolor(k.Tlo));

    struct TPierscien {
        double promien;
        int sektorow;
    };
    // Largest first: each smaller ring is painted over the middle of the one before and leaves
    // only its rim visible. The other way round, the largest would cover the rest.
    const TPierscien pierscienie[] = {{150, 8}, {108, 4}, {66, 2}};
    for (const TPierscien& c : pierscienie) {
        const QRect kolo = r.Prostokat(204 - c.promien, 186 - c.promien, 204 + c.promien, 186 + c.promien);
        for (int j = 0; j < c.sektorow; ++j) {
            const bool puste = c.sektorow == 8 && j == 6;
            r.Pedzel(puste ? k.Tlo : k.PrzyciskTlo);
            r.PioroPiksel(k.Linie);
            const double kat = 180.0 / c.sektorow;
            // Qt counts in sixteenths of a degree, anticlockwise from three o'clock. With 8
            // sectors each spans 22.5 degrees, or 360 units; sector 6, left in the background
            // colour, starts at 135 degrees, or 2160.
            p.drawPie(kolo, Zaokraglij(j * kat * 16), Zaokraglij(kat * 16));
        }
    }
    r.Pedzel(k.PrzyciskNajazd);
    r.PioroPiksel(k.Linie);
    // The upper half of a disc of radius 30 around (204, 186), the centre of the rings, painted
    // last so that it lies on top.
    p.drawPie(r.Prostokat(174, 156, 234, 216), 0, 180 * 16);

    if (!r.Czytelne(15))
        return;
    r.Pismo(15, true, false);
    r.Napis(14, 10, rsWachlarzTytul, k.Tytul);
    r.Pismo(11, false, false);
    r.Napis(180, 166, rsWachlarzSrodek, k.Tekst);
    p.setBrush(QBrush(p.brush().color(), Qt::SolidPattern));
}
