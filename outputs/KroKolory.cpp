/*
 * Turns colour texts into the values that drawing code needs and back, and formats numbers for
 * SVG. One strict parser decides what counts as a colour and signals failure with -1; HexNaKolor,
 * HexNaRgb and BarwaLubZastepcza trim their input before asking it, while JestBarwaHex tests the
 * text as it stands. No state is kept between calls.
 */
#include "outputs/KroKolory.h"

#include <cmath>

namespace {

// The six digits of a "#rrggbb" text, or -1.
int64_t CzytajBarwe(const QString& tekst)
{
    if (tekst.size() != 7 || tekst.at(0) != u'#')
        return -1;
    int64_t wynik = 0;
    for (int i = 1; i < 7; ++i) {
        const char16_t z = tekst.at(i).unicode();
        int cyfra;
        if (z >= u'0' && z <= u'9')
            cyfra = z - u'0';
        else if (z >= u'a' && z <= u'f')
            cyfra = z - u'a' + 10;
        else if (z >= u'A' && z <= u'F')
            cyfra = z - u'A' + 10;
        else
            return -1;
        // Six digits keep the result within 0..0xffffff, so -1 stays free to mean unreadable and
        // black (0) still counts as valid.
        wynik = wynik * 16 + cyfra;
    }
    return wynik;
}

// Trimmed of every character up to and including the space, as the colour
// readers of stored definitions always did.
QString Przytnij(const QString& tekst)
{
    qsizetype poczatek = 0;
    qsizetype koniec = tekst.size();
    while (poczatek < koniec && tekst.at(poczatek).unicode() <= u' ')
        ++poczatek;
    while (koniec > poczatek && tekst.at(koniec - 1).unicode() <= u' ')
        --koniec;
    return tekst.mid(poczatek, koniec - poczatek);
}

} // namespace

bool JestBarwaHex(const QString& tekst)
{
    return CzytajBarwe(tekst) >= 0;
}

QColor HexNaKolor(const QString& tekst)
{
    const int64_t b = CzytajBarwe(Przytnij(tekst));
    if (b < 0)
        return QColor(255, 255, 255);
    return QColor(int((b >> 16) & 0xff), int((b >> 8) & 0xff), int(b & 0xff));
}

QString KolorNaHex(const QColor& kolor)
{
    const QColor k = kolor.toRgb();
    return QStringLiteral("#%1%2%3")
        .arg(k.red(), 2, 16, QLatin1Char('0'))
        .arg(k.green(), 2, 16, QLatin1Char('0'))
        .arg(k.blue(), 2, 16, QLatin1Char('0'));
}

uint32_t HexNaRgb(const QString& tekst)
{
    const int64_t b = CzytajBarwe(Przytnij(tekst));
    return b < 0 ? 0u : uint32_t(b);
}

QString BarwaLubZastepcza(const QString& tekst, const QString& zastepcza)
{
    const QString t = Przytnij(tekst);
    return JestBarwaHex(t) ? t.toLower() : zastepcza;
}

QString LiczbaSvg(double liczba)
{
    if (!std::isfinite(liczba))
        return QStringLiteral("0");
    QString s = QString::number(std::round(liczba * 1000.0) / 1000.0, 'f', 3);
    // The fixed three decimals guarantee a point, which stops this loop before the whole part: 100
    // goes "100.000", "100.", "100".
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    // A tiny negative such as -0.0001 rounds to minus zero and arrives here as "-0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}
