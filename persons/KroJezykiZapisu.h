// Record languages: the language in which a name, a name form, a given-name
// form or a surname variant is written. Stored as a short lower-case ASCII
// code; any code of two or three letters a..z is accepted, fourteen of them
// have names. Ukrainian is stored as "ua" (the interface code "uk" maps to
// it).
#pragma once

#include <QString>
#include <QStringList>

// The fourteen named codes, in the order of every language list.
const QStringList& KodyJezykowZapisu();
// The current (translated) name of a named code; any other text unchanged.
QString NazwaJezykaZapisu(const QString& kod);
// The list label: "name (code)" for a named code, else the code itself.
QString EtykietaJezykaZapisu(const QString& kod);
// The code for what the user typed or an import supplied: a label "name
// (code)", a name in the interface language, or a code (regional parts cut
// off, "uk" read as "ua"). A blank text gives the empty code with ok set; an
// unrecognised text gives the empty code with ok cleared.
QString KodJezykaZapisu(const QString& tekst, bool* ok = nullptr);
// Two or three characters, each a..z.
bool PoprawnyKodJezyka(const QString& kod);
// Trimmed, ASCII lower case, cut before the first "-" (else the first "_"),
// "uk" as "ua". Not checked.
QString NormalizujKodJezyka(const QString& tekst);
