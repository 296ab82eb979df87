// Cyrillic names in Latin script: five transliteration systems, each after
// the conventions of a target language, and the comparison key that matches
// a Latin spelling against Cyrillic names. Pure text work, no state.
//
// Systems: 0 Polish surname usage, 1 Polish transliteration, 2 German,
// 3 English, 4 scholarly. The Cyrillic variety is "" (Russian or not
// known), "ua" or "be": it changes г, и and the -ій ending.
#pragma once

#include <QString>
#include <QStringList>

bool JestCyrylica(char32_t znak);
bool MaCyrylice(const QString& tekst);
// "be" when the text holds ў, else "ua" when it holds ї, є or ґ, else "".
QString OdmianaCyrylicy(const QString& tekst);
QString Transliteruj(const QString& tekst, int system, const QString& odmiana);
// The renderings in systems 0 to 4, each once; empty without Cyrillic.
QStringList WszystkieTransliteracje(const QString& tekst, const QString& odmiana);
// The comparison key of a Latin-script name: diacritics of Polish, Czech,
// German and the scholarly system to plain letters, apostrophes and primes
// dropped, trimmed, ASCII lower case.
QString KluczLacinki(const QString& tekst);
// The Latin name matches a rendering of the Cyrillic one, read as Russian
// or as Ukrainian; with czesciowo the key may lie inside the rendering.
bool PasujeDoCyrylicy(const QString& lacinka, const QString& cyrylica, bool czesciowo);
// The name of a system; any number but 0 to 3 gives the scholarly one.
QString NazwaSystemuLacinki(int system);
