// Country names and the multilingual names by which a country is known in
// free text (the catalogues of historical events build on them).
#pragma once

#include <QString>

// The name of GB, IE, US, DE, RU, BY, UA or PL (any letter case) in the
// interface language; any other code as given.
QString NazwaKraju(const QString& kod);
// The lower-case alias list of one of the eight countries, each alias
// between two "|"; empty for any other code.
QString AliasyKraju(const QString& kod);
// Whether the trimmed text, lower-cased, is one whole alias of the country.
bool PasujeDoKraju(const QString& tekst, const QString& kod);
// The same test under the name the places code uses.
bool JestNazwaKraju(const QString& tekst, const QString& kod);
