#include "places/KroTekstMiejsc.h"

QString Przytnij(const QString& s)
{
    int a = 0;
    int b = int(s.size());
    while (a < b && s[a].unicode() <= 32)
        ++a;
    while (b > a && s[b - 1].unicode() <= 32)
        --b;
    return s.mid(a, b - a);
}

TKroParam ParamTekstPola(const QString& s)
{
    const QString t = Przytnij(s);
    return t.isEmpty() ? ParamNull() : ParamTekst(t);
}

TKroParam ParamRokLubNull(qint64 n)
{
    return n > 0 ? ParamLiczba(n) : ParamNull();
}



bool RowneAscii(const QString& a, const QString& b)
{
    return MaleAscii(a) == MaleAscii(b);
}

#include "app/KroJezyk.h"

namespace {

// The record-language code of the language the texts are in ("uk" is "ua").
QString JezykNazwOsobMiejsc()
{
    QString j = JezykNapisow().toLower();
    if (j == QLatin1String("uk"))
        j = QStringLiteral("ua");
    for (const QChar c : j)
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return QString();
    return (j.size() == 2 || j.size() == 3) ? j : QString();
}

} // namespace

QString SqlNazwyOsobyDoPokazania(const QString& wyrazenieOsoby)
{
    const QString j = JezykNazwOsobMiejsc();
    return QStringLiteral("(SELECT nd_pok.id FROM person_name nd_pok WHERE nd_pok.person_id = ") + wyrazenieOsoby
        + QStringLiteral(" AND (nd_pok.is_primary = 1 OR nd_pok.is_forced = 1 OR nd_pok.lang = '") + j
        + QStringLiteral("') ORDER BY nd_pok.is_forced DESC, COALESCE(nd_pok.lang = '") + j
        + QStringLiteral("', 0) DESC, nd_pok.is_primary DESC, nd_pok.id LIMIT 1)");
}
