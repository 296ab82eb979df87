/*
 * Chooses fonts by what is installed and wraps text by measured pixel width. ZawinTekst handles
 * each paragraph by itself, first gluing one-letter words to their followers and then filling
 * lines greedily.
 */
#include "app/KroTypografia.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace {

bool Zainstalowana(const QString& rodzina)
{
    // The whole family name must match, in any letter case; "Montserrat Light" alone does not
    // count as "Montserrat".
    return QFontDatabase::families().contains(rodzina, Qt::CaseInsensitive);
}

} // namespace

QString CzcionkaTekstu()
{
    return Zainstalowana(QStringLiteral("Montserrat")) ? QStringLiteral("Montserrat") : QStringLiteral("Segoe UI");
}

QString CzcionkaNaglowka()
{
    if (Zainstalowana(QStringLiteral("Montserrat Light")))
        return QStringLiteral("Montserrat Light");
    if (Zainstalowana(QStringLiteral("Segoe UI Light")))
        return QStringLiteral("Segoe UI Light");
    return CzcionkaTekstu();
}

bool JednaLitera(const QString& tekst)
{
    if (tekst.size() != 1)
        return false;
    // Digits, punctuation and accented letters such as "ó" are not counted.
    const char16_t c = tekst.at(0).unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

QString ZawinTekst(const QString& tekst, const QFont& czcionka, int szerokosc)
{
    const QFontMetrics miara(czcionka);
    auto miesci = [&](const QString& linia) { return miara.horizontalAdvance(linia) <= szerokosc; };

    QString t = tekst;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList wynik;
    for (const QString& akapit : t.split(QLatin1Char('\n'))) {
        // A blank paragraph is kept as an empty line, so spacing between paragraphs survives the
        // wrapping.
        if (akapit.trimmed().isEmpty()) {
            wynik.append(QString());
            continue;
        }
        const QStringList slowa = akapit.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString linia;
        for (qsizetype i = 0; i < slowa.size(); ++i) {
            // A one-letter word goes with the word after it.
            QString slowo = slowa.at(i);
            QString ostatnie = slowo;
            // Consecutive one-letter words chain: "i w domu" becomes one unit that is never split.
            // The inner ++i uses up the words taken, so the outer loop does not meet them again.
            while (JednaLitera(ostatnie) && i + 1 < slowa.size()) {
                ostatnie = slowa.at(++i);
                slowo += QLatin1Char(' ') + ostatnie;
            }
            if (linia.isEmpty()) {
                linia = slowo;
            } else if (miesci(linia + QLatin1Char(' ') + slowo)) {
                linia += QLatin1Char(' ') + slowo;
            } else {
                wynik.append(linia);
                // The unit starts the new line without being measured, so one wider than the limit
                // overflows rather than being broken.
                linia = slowo;
            }
        }
        if (!linia.isEmpty())
            wynik.append(linia);
    }
    QString tekstWyniku = wynik.join(QLatin1Char('\n'));
    qsizetype koniec = tekstWyniku.size();
    // Blank lines at the end are cut off; those at the start and between paragraphs stay.
    while (koniec > 0 && tekstWyniku.at(koniec - 1).isSpace())
        --koniec;
    tekstWyniku.truncate(koniec);
    return tekstWyniku;
}
