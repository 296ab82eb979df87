// Name forms of a person in other languages. For now the part every output
// needs: the output languages offered in option windows and the bracket that
// writes one output in another language, with the language in which person
// names are then chosen. The forms themselves join this unit with the
// persons subsystem.
#pragma once

#include <QString>
#include <QStringList>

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
