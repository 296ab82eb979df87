/*
 * Holds the language and country handed over by the shell as two process-wide strings and works
 * out the fallbacks at each read, so a later change of language also moves the default country.
 */
#include "places/KroJezykMiejsc.h"

namespace {

QString& Jezyk()
{
    static QString j;
    return j;
}

QString& Kraj()
{
    static QString k;
    return k;
}

// Only ASCII A to Z passes, so "gb", "GBR" or an empty setting leads to the country of the
// language.
bool DwieWielkie(const QString& s)
{
    return s.size() == 2 && s[0] >= QLatin1Char('A') && s[0] <= QLatin1Char('Z') && s[1] >= QLatin1Char('A')
        && s[1] <= QLatin1Char('Z');
}

} // namespace

void UstawJezykMiejsc(const QString& jezyk, const QString& kraj)
{
    Jezyk() = jezyk.trimmed().toLower();
    Kraj() = kraj.trimmed();
}

QString JezykProgramuMiejsc()
{
    return Jezyk().isEmpty() ? QStringLiteral("pl") : Jezyk();
}

QString KrajUzytkownikaMiejsc()
{
    if (DwieWielkie(Kraj()))
        return Kraj();
    const QString j = JezykProgramuMiejsc();
    if (j == QLatin1String("en"))
        return QStringLiteral("GB");
    if (j == QLatin1String("de"))
        return QStringLiteral("DE");
    if (j == QLatin1String("ru"))
        return QStringLiteral("RU");
    if (j == QLatin1String("be"))
        return QStringLiteral("BY");
    if (j == QLatin1String("uk"))
        return QStringLiteral("UA");
    return QStringLiteral("PL");
}
