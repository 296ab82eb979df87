// The place index: search keys of place names. A key folds letter case,
// diacritics, quotes and punctuation away, so that Łódź, LODZ and Lodz
// meet; the keys stored in the place index files are made by the same rule.
// Beside the general key: the core of a camp name, the key of an
// administrative unit name and the tests built on them. No state.
#pragma once

#include <QString>

// ---------------------------------------------------------------- search keys

// The folding of one lower-case code point: true with its output (possibly
// empty: dropped) when the code point is folded, false when it passes as it is.
bool ZnakNaKlucz(char32_t kodZnaku, QString& wynik);
// The search key: trimmed, lower-cased, folded; runs of blanks and
// punctuation become one space, none at either end. May be empty.
QString KluczSzukania(const QString& nazwa);
// The core of a camp name without its camp words and leading prepositions
// ("KL Auschwitz" -> "auschwitz"); '' when there were no camp words to take.
QString KluczObozu(const QString& nazwa);
// The key of an administrative unit name without the unit words in front
// (gmina, pow., woj., ...) and at the end (powiat, gmina); never emptied.
QString KluczJednostki(const QString& nazwa);
// Two unit names agree unless both keys are set and neither begins the other.
bool JednostkaZgodna(const QString& a, const QString& b);
// The name begins with a prisoner-of-war camp word (stalag, oflag, ...).
bool ZaczynaSieOdObozu(const QString& nazwa);
