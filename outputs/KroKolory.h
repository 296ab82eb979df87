// Colour texts and SVG numbers shared by every output that draws: the
// diagram pages, trees, fans, skins and their windows. Colours travel as
// "#rrggbb" texts; an unreadable text paints white on screen and black in a
// PDF, so a damaged colour never stops an output.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

// Exactly "#" and six hexadecimal digits (either case), nothing around it.
bool JestBarwaHex(const QString& tekst);
// The screen colour of a colour text (trimmed first); white for anything
// that is not "#rrggbb".
QColor HexNaKolor(const QString& tekst);
// "#rrggbb" in lower case.
QString KolorNaHex(const QColor& kolor);
// 0xRRGGBB for PDF drawing colours (trimmed first); black for anything that
// is not "#rrggbb".
uint32_t HexNaRgb(const QString& tekst);
// The text itself in lower case when it is "#rrggbb" (trimmed), otherwise
// the fallback: what writers put into CSS and SVG, so no other text reaches
// a page.
QString BarwaLubZastepcza(const QString& tekst, const QString& zastepcza);
// A number for SVG, HTML and scripts: at most three decimals, rounded,
// trailing zeros and a bare point dropped, no thousands separator, "." as
// the decimal separator whatever the locale (12.5, 0.353, -3).
QString LiczbaSvg(double liczba);
