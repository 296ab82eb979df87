// Typography of the program's own painted surfaces: the body and heading
// fonts, and word wrapping to a pixel width with the Polish rule that a
// one-letter word never ends a line. Text logic over Qt Gui, without
// widgets. Lengths are Qt's device-independent pixels, which are the 96 DPI
// pixels the designs are given in.
#pragma once

#include <QFont>
#include <QString>

// "Montserrat" when installed, otherwise "Segoe UI".
QString CzcionkaTekstu();
// "Montserrat Light", else "Segoe UI Light", else CzcionkaTekstu.
QString CzcionkaNaglowka();
// Exactly one ASCII letter.
bool JednaLitera(const QString& tekst);
// The text wrapped to the width in pixels of the font, lines joined by "\n".
// A word wider than the width stands alone on its line.
QString ZawinTekst(const QString& tekst, const QFont& czcionka, int szerokosc);
