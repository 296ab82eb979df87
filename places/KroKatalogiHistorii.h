// The built-in catalogues of historical events (a general one and one per
// country), importable into the family's "hist_event" table; the country
// names and the multilingual names by which a country is known in free text.
//
// Writes: hist_event, through KroHistoria; ImportujKatalog runs in one block.
// No refusals of its own (a catalogue that cannot be read adds nothing);
// database errors pass on unchanged.
#pragma once

#include "places/KroHistoria.h"

#include <QString>
#include <QStringList>

class TKroDb;

// The catalogue codes for the catalogue menu: the user's country first (or
// the interface language's country when the user's has no catalogue), then
// the other six by their names in the interface language.
QStringList KodyKatalogow();
// The name of one of PL, GB, US, DE, RU, BY, UA (exact code); any other code as given.
QString NazwaKatalogu(const QString& kod);
// Adds the events of the country's catalogue (PL, GB, US, DE, RU, BY, UA,
// exact code), then those of the general catalogue, whose names the family
// has not stored yet, all in one block; returns how many were added. An
// unknown code adds nothing and leaves the family untouched.
int ImportujKatalog(TKroDb& db, const QString& kod);
// The rows ImportujKatalog goes through for the code, in order.
TWydarzeniaHist WydarzeniaKatalogu(const QString& kod);

// The catalogue builders: each appends its rows, in its order, with names
// and descriptions in the interface language.
void DodajKatalogOgolny(TWydarzeniaHist& lista);
void DodajKatalogPolski(TWydarzeniaHist& lista);
void DodajKatalogBrytyjski(TWydarzeniaHist& lista);
void DodajKatalogUsa(TWydarzeniaHist& lista);
void DodajKatalogNiemiecki(TWydarzeniaHist& lista);
void DodajKatalogRosyjski(TWydarzeniaHist& lista);
void DodajKatalogBialoruski(TWydarzeniaHist& lista);
void DodajKatalogUkrainski(TWydarzeniaHist& lista);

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
