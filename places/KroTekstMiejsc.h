// Small text helpers shared by the places units.
#pragma once

#include "core/KroAscii.h"
#include "core/KroDb.h"

#include <QString>

// The text without leading and trailing characters of code 32 or below.
QString Przytnij(const QString& s);
// True when the text is empty after Przytnij.
inline bool Pusty(const QString& s)
{
    return Przytnij(s).isEmpty();
}
// A text parameter of the trimmed text, NULL when it is blank.
TKroParam ParamTekstPola(const QString& s);
// An integer parameter, NULL when the number is 0 or below.
TKroParam ParamRokLubNull(qint64 n);
// Texts equal ignoring the case of ASCII letters.
bool RowneAscii(const QString& a, const QString& b);
