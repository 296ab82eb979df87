// Small made-up samples of a family diagram, a tree page and a fan chart
// painted with a given set of colours, so that a palette or a skin can be
// judged before it is used. Each painter scales a fixed logical drawing to
// fit the rectangle, keeps its proportions and centres it; every colour
// text goes through HexNaKolor, so a damaged colour paints white.
#pragma once

#include "diagram/KroDiagramPalety.h"
#include "outputs/KroHtmlExport.h"

#include <QRect>
#include <QString>

#include <cstdint>

class QPainter;

// The fit of a logical drawing into a rectangle.
struct TSkalaProbki {
    int32_t X0 = 0; // pixel of logical point 0,0
    int32_t Y0 = 0;
    double Skala = 1; // pixels per logical unit
};

TSkalaProbki DopasujSkale(double szerokosc, double wysokosc, const QRect& prostokat);
// The logical point (x, y) in pixels; a logical length in pixels.
int32_t PunktX(const TSkalaProbki& s, double x);
int32_t PunktY(const TSkalaProbki& s, double y);
int32_t DlugoscProbki(const TSkalaProbki& s, double v);

// The sample tree's row i (0 to 4; any other index gives the last row).
QString TekstProbki(int32_t i);

// Logical sizes: the diagram 628 x 160, the tree and the fan 408 x 200. The
// painters change the painter's brush, pen and font and leave them changed.
void RysujProbkeDiagramu(QPainter& p, const QRect& prostokat, const TPaletaDiagramu& kolory);
void RysujProbkeDrzewa(QPainter& p, const QRect& prostokat, const TPaletaDrzewa& kolory);
void RysujProbkeWachlarza(QPainter& p, const QRect& prostokat, const TPaletaDrzewa& kolory);
