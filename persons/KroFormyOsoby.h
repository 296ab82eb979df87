// Name forms of a person in other languages. For now the part every output
// needs: the output languages offered in option windows and the bracket that
// writes one output in another language, with the language in which person
// names are then chosen. The forms themselves join this unit with the
// persons subsystem.
#pragma once

#include <QString>
#include <QStringList>

class TKroDb;

// The interface language first, then the other five sorted by their native
// names (letter case ignored). Always six codes.
QStringList JezykiNapisow();
// The native name of the language for an output-language list; when its
// catalogue is missing from the folder (empty: the program's jezyki/), the
// name marked "only names" (the texts stay in the interface language).
QString EtykietaJezykaNapisow(const QString& kod, const QString& katalog = QString());
// Begins an output in the language: switches the resource strings and makes
// it the language of displayed person names. Nothing for an empty code or
// the interface language. Always paired with ZakonczJezykNapisow.
void ZacznijJezykNapisow(const QString& kod, const QString& katalog = QString());
// Ends an output begun with ZacznijJezykNapisow, also when that did nothing.
void ZakonczJezykNapisow();
// The record-language code in which person names are chosen for display:
// the output's language inside the bracket, else the language of the
// resource strings in force ("uk" is stored as "ua").
QString JezykNazwOsob();

// The SQL scalar subquery that yields the id of the person_name row to show
// for the person given by the SQL expression (a column such as "p.id", or
// "?"): among the person's primary row, forced rows and rows of the language
// (empty: JezykNazwOsob), forced first, then the language, then the primary
// row, then the lowest id. An unusable language code counts as empty, that
// is JezykNazwOsob.
QString SqlNazwyDoPokazania(const QString& wyrazenieOsoby, const QString& jezyk = QString());
// Whether any person_name row of the family carries a language; false
// without an open family.
bool SaFormyWJezykach(TKroDb* db);
// The join condition of a person_name alias for the person expression: the
// display-name rule when the family has rows with languages, else the
// primary row.
QString WarunekNazwyDoPokazania(TKroDb* db, const QString& alias, const QString& wyrazenieOsoby);
