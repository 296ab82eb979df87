#include "places/KroSpisMiejsc.h"

#include <QStringList>

namespace {

// One row of the folding: the code points od..do_ give the output.
struct TZlozenie {
    char32_t od;
    char32_t do_;
    const char16_t* wynik;
};

const TZlozenie kZlozenia[] = {
    // Quotes, apostrophes, accents and primes are dropped.
    {0x0022, 0x0022, u""}, {0x0027, 0x0027, u""}, {0x0060, 0x0060, u""}, {0x00B4, 0x00B4, u""}, {0x02B9, 0x02BA, u""},
    {0x02BC, 0x02BC, u""}, {0x2018, 0x2019, u""},
    // Brackets, comma, hyphen, full stop, slash, no-break space and dashes part words.
    {0x0028, 0x0029, u" "}, {0x002C, 0x002F, u" "}, {0x00A0, 0x00A0, u" "}, {0x2013, 0x2014, u" "},
    {0x00E0, 0x00E5, u"a"}, {0x0101, 0x0101, u"a"}, {0x0103, 0x0103, u"a"}, {0x0105, 0x0105, u"a"},
    {0x01CE, 0x01CE, u"a"}, {0x00E6, 0x00E6, u"ae"}, {0x00E7, 0x00E7, u"c"}, {0x0107, 0x0107, u"c"},
    {0x0109, 0x0109, u"c"}, {0x010B, 0x010B, u"c"}, {0x010D, 0x010D, u"c"}, {0x00F0, 0x00F0, u"d"},
    {0x010F, 0x010F, u"d"}, {0x0111, 0x0111, u"d"}, {0x00E8, 0x00EB, u"e"}, {0x0113, 0x0113, u"e"},
    {0x0115, 0x0115, u"e"}, {0x0117, 0x0117, u"e"}, {0x0119, 0x0119, u"e"}, {0x011B, 0x011B, u"e"},
    {0x011D, 0x011D, u"g"}, {0x011F, 0x011F, u"g"}, {0x0121, 0x0121, u"g"}, {0x0123, 0x0123, u"g"},
    {0x0125, 0x0125, u"h"}, {0x0127, 0x0127, u"h"}, {0x00EC, 0x00EF, u"i"}, {0x0129, 0x0129, u"i"},
    {0x012B, 0x012B, u"i"}, {0x012D, 0x012D, u"i"}, {0x012F, 0x012F, u"i"}, {0x0131, 0x0131, u"i"},
    {0x0135, 0x0135, u"j"}, {0x0137, 0x0137, u"k"}, {0x013A, 0x013A, u"l"}, {0x013C, 0x013C, u"l"},
    {0x013E, 0x013E, u"l"}, {0x0140, 0x0140, u"l"}, {0x0142, 0x0142, u"l"}, {0x00F1, 0x00F1, u"n"},
    {0x0144, 0x0144, u"n"}, {0x0146, 0x0146, u"n"}, {0x0148, 0x0148, u"n"}, {0x00F2, 0x00F6, u"o"},
    {0x00F8, 0x00F8, u"o"}, {0x014D, 0x014D, u"o"}, {0x014F, 0x014F, u"o"}, {0x0151, 0x0151, u"o"},
    {0x0153, 0x0153, u"oe"}, {0x0155, 0x0155, u"r"}, {0x0157, 0x0157, u"r"}, {0x0159, 0x0159, u"r"},
    {0x015B, 0x015B, u"s"}, {0x015D, 0x015D, u"s"}, {0x015F, 0x015F, u"s"}, {0x0161, 0x0161, u"s"},
    {0x0219, 0x0219, u"s"}, {0x00DF, 0x00DF, u"ss"}, {0x0163, 0x0163, u"t"}, {0x0165, 0x0165, u"t"},
    {0x0167, 0x0167, u"t"}, {0x021B, 0x021B, u"t"}, {0x00F9, 0x00FC, u"u"}, {0x0169, 0x0169, u"u"},
    {0x016B, 0x016B, u"u"}, {0x016D, 0x016D, u"u"}, {0x016F, 0x016F, u"u"}, {0x0171, 0x0171, u"u"},
    {0x0173, 0x0173, u"u"}, {0x0175, 0x0175, u"w"}, {0x00FD, 0x00FD, u"y"}, {0x00FF, 0x00FF, u"y"},
    {0x0177, 0x0177, u"y"}, {0x017A, 0x017A, u"z"}, {0x017C, 0x017C, u"z"}, {0x017E, 0x017E, u"z"},
    {0x00FE, 0x00FE, u"th"}, {0x0451, 0x0451, u"\u0435"}, // Cyrillic ё as е
};

// Camp words in the order they are taken away: longer phrases before the
// words inside them ("obóz pracy" before "obóz").
const char* const kFrazyObozow[] = {
    "niemiecki nazistowski obóz koncentracyjny",
    "nazistowski obóz koncentracyjny",
    "niemiecki obóz koncentracyjny",
    "obóz koncentracyjny",
    "obóz zagłady",
    "obóz pracy przymusowej",
    "obóz pracy",
    "obóz przejściowy",
    "obóz specjalny",
    "obóz jeniecki",
    "obóz internowania",
    "podobóz",
    "obóz",
    "filia",
    "łagier",
    "getto żydowskie",
    "getto",
    "konzentrationslager",
    "vernichtungslager",
    "arbeitserziehungslager",
    "zwangsarbeitslager",
    "arbeitslager",
    "durchgangslager",
    "kriegsgefangenenlager",
    "offizierslager",
    "mannschaftslager",
    "internierungslager",
    "außenlager",
    "außenkommando",
    "speziallager",
    "lager",
    "nazi concentration camp",
    "concentration camp",
    "extermination camp",
    "forced labour camp",
    "forced labor camp",
    "labour camp",
    "labor camp",
    "transit camp",
    "special camp",
    "prisoner-of-war camp",
    "prisoner of war camp",
    "internment camp",
    "subcamp",
    "jewish ghetto",
    "ghetto",
    "camp",
    "концлагерь",
    "концентрационный лагерь",
    "исправительно-трудовой лагерь",
    "лагерь",
    "kl",
    "kz",
    "nkwd",
    "nkvd",
    "mwd",
    "mvd",
};

// Already in key form.
const char* const kPrzyimki[] = {"w", "we", "na", "pod", "przy", "kolo", "in", "bei", "near", "of"};

const char* const kJednostkiPrzod[]
    = {"miasto stoleczne ", "m st ", "miasto na prawach powiatu ", "gmina miejsko wiejska ", "gmina miejska ",
        "gmina wiejska ", "gmina ", "gm ", "miasto ", "powiat ", "pow ", "wojewodztwo ", "woj "};
const char* const kJednostkiTyl[] = {" powiat", " gmina"};

const char* const kObozyJenieckie[] = {"stalag ", "oflag ", "dulag ", "marlag ", "milag ", "frontstalag ", "ilag "};

// Blanks for the trimming of names: every code up to U+0020.
QString PrzytnijDoSpacji(const QString& s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && s.at(a).unicode() <= 0x20)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 0x20)
        --b;
    return s.mid(a, b - a);
}

// The camp phrases as keys, each between two spaces, made once.
const QStringList& FrazyObozow()
{
    static const QStringList frazy = [] {
        QStringList w;
        for (const char* f : kFrazyObozow)
            w.append(QLatin1Char(' ') + KluczSzukania(QString::fromUtf8(f)) + QLatin1Char(' '));
        return w;
    }();
    return frazy;
}

} // namespace

bool ZnakNaKlucz(char32_t kodZnaku, QString& wynik)
{
    for (const TZlozenie& z : kZlozenia)
        if (kodZnaku >= z.od && kodZnaku <= z.do_) {
            wynik = QString::fromUtf16(z.wynik);
            return true;
        }
    wynik.clear();
    return false;
}

QString KluczSzukania(const QString& nazwa)
{
    const QString male = PrzytnijDoSpacji(nazwa).toLower();
    QString klucz;
    klucz.reserve(male.size());
    bool poSpacji = true;
    QString zlozony;
    for (const char32_t c : male.toUcs4()) {
        if (ZnakNaKlucz(c, zlozony)) {
            if (zlozony == QLatin1String(" ")) {
                if (!poSpacji)
                    klucz += QLatin1Char(' ');
                poSpacji = true;
            } else if (!zlozony.isEmpty()) {
                klucz += zlozony;
                poSpacji = false;
            }
        } else if (c == U' ' || c == U'\t') {
            if (!poSpacji)
                klucz += QLatin1Char(' ');
            poSpacji = true;
        } else {
            klucz += QString::fromUcs4(&c, 1);
            poSpacji = false;
        }
    }
    while (klucz.endsWith(QLatin1Char(' ')))
        klucz.chop(1);
    return klucz;
}

QString KluczObozu(const QString& nazwa)
{
    const QString k = KluczSzukania(nazwa);
    if (k.isEmpty())
        return QString();
    QString s = QLatin1Char(' ') + k + QLatin1Char(' ');
    for (const QString& p : FrazyObozow()) {
        qsizetype i;
        while ((i = s.indexOf(p)) >= 0)
            s.replace(i, p.size(), QStringLiteral(" "));
    }
    s = PrzytnijDoSpacji(s);
    bool zmiana = true;
    while (zmiana) {
        zmiana = false;
        for (const char* przyimek : kPrzyimki) {
            const QString p = QLatin1String(przyimek) + QLatin1Char(' ');
            if (s.startsWith(p)) {
                s = PrzytnijDoSpacji(s.mid(p.size()));
                zmiana = true;
            }
        }
    }
    while (s.contains(QStringLiteral("  ")))
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return !s.isEmpty() && s != k ? s : QString();
}

QString KluczJednostki(const QString& nazwa)
{
    QString k = KluczSzukania(nazwa);
    bool zmiana = true;
    while (zmiana) {
        zmiana = false;
        for (const char* slowo : kJednostkiPrzod) {
            const QLatin1String s(slowo);
            if (k.startsWith(s) && k.size() > s.size()) {
                k.remove(0, s.size());
                zmiana = true;
            }
        }
    }
    for (const char* slowo : kJednostkiTyl) {
        const QLatin1String s(slowo);
        if (k.endsWith(s) && k.size() > s.size())
            k.chop(s.size());
    }
    return k;
}

bool JednostkaZgodna(const QString& a, const QString& b)
{
    const QString ka = KluczJednostki(a);
    const QString kb = KluczJednostki(b);
    return ka.isEmpty() || kb.isEmpty() || ka.startsWith(kb) || kb.startsWith(ka);
}

bool ZaczynaSieOdObozu(const QString& nazwa)
{
    const QString k = KluczSzukania(nazwa) + QLatin1Char(' ');
    for (const char* slowo : kObozyJenieckie)
        if (k.startsWith(QLatin1String(slowo)))
            return true;
    return false;
}
