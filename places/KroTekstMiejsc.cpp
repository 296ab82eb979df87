/*
 * Trims text and builds database parameters in which blank text and non-positive numbers become
 * NULL.
 */
#include "places/KroTekstMiejsc.h"

QString Przytnij(const QString& s)
{
    int a = 0;
    int b = int(s.size());
    while (a < b && s[a].unicode() <= 32)
        ++a;
    // The bound b > a stops blank text at an empty result.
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
