// The window side of the typography: the background and rounded outline of
// the splash window (the fonts and wrapping are in app/KroTypografia).
#pragma once

class QPainter;
class QWidget;

// Paints the splash window's client area: the near-white ground and the
// rounded border.
void RysujTloPowitania(QPainter& malarz, const QWidget& okno);
// Gives the window a rounded outline (corner radius 50).
void ZaokraglijOkno(QWidget& okno);
