/*
 * Reads, converts, compares and words dates that may be incomplete, qualified or kept in another
 * calendar. CzytajDateGedcom and CzytajKodDatyLT fill a TKroDate from a text; the texts, sort keys
 * and day ranges are made from that record. Conversions go through one day count:
 * NumerDniaJulianskiego turns a date into a day number, and DzienGregorianski and DzienJulianski
 * turn it back. Hebrew and Republican years are placed only roughly, as two Gregorian years, by
 * RokOrientacyjny. A zero year, month or day means that the part is missing.
 */
#include "core/KroDate.h"

#include "app/KroNapisy.h"
#include "core/KroAscii.h"
#include "core/KroLitery.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const TNapis rsMiesiac01("krodate.rsmiesiac01", "stycznia");
const TNapis rsMiesiac02("krodate.rsmiesiac02", "lutego");
const TNapis rsMiesiac03("krodate.rsmiesiac03", "marca");
const TNapis rsMiesiac04("krodate.rsmiesiac04", "kwietnia");
const TNapis rsMiesiac05("krodate.rsmiesiac05", "maja");
const TNapis rsMiesiac06("krodate.rsmiesiac06", "czerwca");
const TNapis rsMiesiac07("krodate.rsmiesiac07", "lipca");
const TNapis rsMiesiac08("krodate.rsmiesiac08", "sierpnia");
const TNapis rsMiesiac09("krodate.rsmiesiac09", "września");
const TNapis rsMiesiac10("krodate.rsmiesiac10", "października");
const TNapis rsMiesiac11("krodate.rsmiesiac11", "listopada");
const TNapis rsMiesiac12("krodate.rsmiesiac12", "grudnia");

const TNapis rsDataDzienMiesiacRok("krodate.rsdatadzienmiesiacrok", "%d %s %d");
const TNapis rsDataMiesiacRok("krodate.rsdatamiesiacrok", "%s %d");
const TNapis rsDataStyleWMiesiacu("krodate.rsdatastylewmiesiacu", "%d/%d %s %d");
const TNapis rsKwOkolo("krodate.rskwokolo", "ok. %s");
const TNapis rsKwPrzed("krodate.rskwprzed", "przed %s");
const TNapis rsKwPo("krodate.rskwpo", "po %s");
const TNapis rsKwSzacowana("krodate.rskwszacowana", "szac. %s");
const TNapis rsKwWyliczona("krodate.rskwwyliczona", "wylicz. %s");
const TNapis rsKwMiedzy("krodate.rskwmiedzy", "między %s");
const TNapis rsKwMiedzyA("krodate.rskwmiedzya", "między %s a %s");
const TNapis rsKwOd("krodate.rskwod", "od %s");
const TNapis rsKwOdDo("krodate.rskwoddo", "od %s do %s");
const TNapis rsKalDopisek("krodate.rskaldopisek", "(kalendarz %s)");
const TNapis rsKalSkrotHebrajski("krodate.rskalskrothebrajski", "(hebr.)");
const TNapis rsKalSkrotRepublikanski("krodate.rskalskrotrepublikanski", "(rep.)");

const TNapis rsKalGregorianski("krodate.rskalgregorianski", "gregoriański");
const TNapis rsKalJulianski("krodate.rskaljulianski", "juliański");
const TNapis rsKalHebrajski("krodate.rskalhebrajski", "hebrajski");
const TNapis rsKalRepublikanski("krodate.rskalrepublikanski", "republikański");
const TNapis rsKalNieznany("krodate.rskalnieznany", "nieznany");

const TNapis* const kMiesiace[12] = {&rsMiesiac01, &rsMiesiac02, &rsMiesiac03, &rsMiesiac04, &rsMiesiac05, &rsMiesiac06,
    &rsMiesiac07, &rsMiesiac08, &rsMiesiac09, &rsMiesiac10, &rsMiesiac11, &rsMiesiac12};

// Indexed by TKroDateQual, like kPrefiksyGedcom below, so both tables must keep the order of that
// enum: "between" and "BET " share place 4.
const char* const kKodyKwalifikatorow[9]
    = {"exact", "about", "before", "after", "between", "period", "estimated", "calculated", "unknown"};
const char* const kPrefiksyGedcom[9] = {"", "ABT ", "BEF ", "AFT ", "BET ", "FROM ", "EST ", "CAL ", ""};
const char* const kMiesiaceGedcom[12]
    = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// The place is the calendar number that KalendarzZKodu returns and KodKalendarza takes; place 0
// also answers for numbers outside 1 to 4.
const char* const kKodyKalendarzy[5] = {"gregorian", "julian", "hebrew", "french", "unknown"};

inline char16_t DuzaAscii(char16_t c)
{
    return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
}

// Upper case as the program folds letters; ASCII on the fast path.
inline char16_t Duza(char16_t c)
{
    return c < 128 ? DuzaAscii(c) : WielkaLitera(c);
}

TKroDateQual Kwalifikator(TKroDateQual q)
{
    return (q >= gdqExact && q <= gdqUnknown) ? q : gdqUnknown;
}

// --- the GEDCOM reader's words ---

struct TSlowo {
    // Points into the text being read and owns nothing, so that text must outlive the word.
    const QChar* p;
    int n;
};

// A word of up to eight characters packed into one number, letters in upper
// case, so that keywords compare in one step; 0 for longer words and words
// with characters outside ASCII or NUL characters (a leading NUL would pack
// like no character at all and make "\0ABT" read as ABT).
constexpr uint64_t Spakuj(const char* k)
{
    // Each letter takes eight bits, so "TO" becomes 0x544F. Being constexpr, the result can serve
    // as a case label in the switches below; a keyword of more than eight letters would push its
    // first ones out of the number.
    uint64_t v = 0;
    for (int i = 0; k[i]; ++i)
        v = (v << 8) | uint8_t(k[i]);
    return v;
}

inline uint64_t Spakuj(const TSlowo& s)
{
    if (s.n > 8)
        return 0;
    uint64_t v = 0;
    for (int i = 0; i < s.n; ++i) {
        const char16_t c = s.p[i].unicode();
        if (c == 0 || c >= 128)
            return 0;
        v = (v << 8) | uint8_t(DuzaAscii(c));
    }
    return v;
}

// The word equals an upper-case ASCII keyword, letter case ignored.
bool Jest(const TSlowo& s, const char* k)
{
    int i = 0;
    for (; i < s.n; ++i)
        if (!k[i] || Duza(s.p[i].unicode()) != char16_t(k[i]))
            return false;
    return k[i] == 0;
}

bool Zawiera(const QChar* p, int n, const char* k)
{
    const int dl = int(std::strlen(k));
    for (int i = 0; i + dl <= n; ++i) {
        int j = 0;
        while (j < dl && Duza(p[i + j].unicode()) == char16_t(k[j]))
            ++j;
        if (j == dl)
            return true;
    }
    return false;
}

// Searches the escape for the calendar's name instead of comparing it whole, so "@#DFRENCH R@" and
// its first half "@#DFRENCH" give the same answer. An escape with none of the three names counts
// as Gregorian.
int32_t KalendarzUcieczki(const QChar* p, int n)
{
    if (Zawiera(p, n, "JULIAN"))
        return kKalJulianski;
    if (Zawiera(p, n, "HEBREW"))
        return kKalHebrajski;
    if (Zawiera(p, n, "FRENCH"))
        return kKalRepublikanski;
    return kKalGregorianski;
}

// 1..12 for a GEDCOM month abbreviation (packed), else 0.
int MiesiacGedcom(uint64_t k)
{
    // Three packed characters lie from 2^16 up to 2^24, so this range test turns away shorter and
    // longer words, and the 0 of an unpackable one, before the search.
    if (k < (uint64_t(1) << 16) || k >= (uint64_t(1) << 24))
        return 0;
    for (int m = 0; m < 12; ++m)
        if (k == Spakuj(kMiesiaceGedcom[m]))
            return m + 1;
    return 0;
}

// What a packed word is to the reader.
enum TRodzajSlowa { rsInne, rsKalendarz, rsPomin, rsLacznik };

// Sets kalendarz only for a calendar word, so the caller's value survives the other answers. The 0
// of a word that could not be packed matches no case and gives rsInne.
TRodzajSlowa RodzajSlowa(uint64_t k, int32_t& kalendarz)
{
    switch (k) {
    case Spakuj("JULIAN"):
        kalendarz = kKalJulianski;
        return rsKalendarz;
    case Spakuj("HEBREW"):
        kalendarz = kKalHebrajski;
        return rsKalendarz;
    case Spakuj("FRENCH_R"):
        kalendarz = kKalRepublikanski;
        return rsKalendarz;
    // The tail of "@#DFRENCH R@" once the text has been split at its blank; the first half sets
    // the calendar.
    case Spakuj("R@"):
    case Spakuj("ABT"):
    case Spakuj("BEF"):
    case Spakuj("AFT"):
    case Spakuj("EST"):
    case Spakuj("CAL"):
    case Spakuj("INT"):
        return rsPomin;
    case Spakuj("AND"):
    case Spakuj("TO"):
        return rsLacznik;
    default:
        return rsInne;
    }
}

TKroDateQual KwalifikatorSlowa(uint64_t k)
{
    switch (k) {
    case Spakuj("ABT"):
        return gdqAbout;
    case Spakuj("BEF"):
        return gdqBefore;
    case Spakuj("AFT"):
        return gdqAfter;
    case Spakuj("EST"):
    case Spakuj("INT"):
        return gdqEstimated;
    case Spakuj("CAL"):
        return gdqCalculated;
    case Spakuj("BET"):
        return gdqBetween;
    case Spakuj("FROM"):
        return gdqPeriod;
    default:
        return gdqExact;
    }
}

// A whole decimal number with an optional sign, within 32 bits.
bool Liczba(const TSlowo& s, int32_t& wynik)
{
    int i = 0;
    bool minus = false;
    if (s.n > 0 && (s.p[0] == u'+' || s.p[0] == u'-')) {
        minus = s.p[0] == u'-';
        i = 1;
    }
    if (i >= s.n)
        return false;
    int64_t v = 0;
    for (; i < s.n; ++i) {
        const char16_t c = s.p[i].unicode();
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // The stop is inside the loop so that a long row of digits cannot overflow v. The limit is
        // one above INT32_MAX because that magnitude is still valid with a minus; without one, the
        // range test below refuses it.
        if (v > 2147483648LL)
            return false;
    }
    if (minus)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    wynik = int32_t(v);
    return true;
}

// The highest day the database accepts for a month.
int NajwyzszyDzien(int32_t miesiac)
{
    switch (miesiac) {
    case 2:
        return 29;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

// One date from its words. A day that came without a month, or one its month
// cannot have, is dropped and reported in `dzienPominiety`.
bool CzytajJednaDate(
    const TSlowo* w, int n, int32_t& rok, int32_t& miesiac, int32_t& dzien, int32_t& kalendarz, bool& dzienPominiety)
{
    rok = miesiac = dzien = 0;
    for (int i = 0; i < n; ++i) {
        const TSlowo& s = w[i];
        const char16_t c0 = s.p[0].unicode();
        // '@' stands just below 'A' and needs its own test. Digits and signs lie lower still and
        // go on to be read as a number.
        if (c0 >= 'A' || c0 == '@') {
            const uint64_t k = Spakuj(s);
            if (const int m = MiesiacGedcom(k)) {
                miesiac = m;
                continue;
            }
            if (s.n == 9 && Jest(s, "GREGORIAN")) {
                kalendarz = kKalGregorianski;
                continue;
            }
            const TRodzajSlowa r = RodzajSlowa(k, kalendarz);
            if (r == rsKalendarz || r == rsPomin)
                continue;
            // An escape inside the text, as in "ABT @#DJULIAN@ 1815"; one at the very front is
            // taken off by CzytajDateGedcom.
            if (r == rsInne && s.n >= 3 && c0 == '@' && s.p[1] == u'#' && DuzaAscii(s.p[2].unicode()) == 'D') {
                kalendarz = KalendarzUcieczki(s.p, s.n);
                continue;
            }
            return false;
        }
        int32_t v;
        if (!Liczba(s, v))
            return false;
        // A number from 1 to 31 is a day only ahead of the month, and never as the last word. In
        // "3 MAY 1815" the 3 is the day and 1815 the year, while "12" alone is the year 12. "3
        // 1815" sets day 3, which the check after the loop drops for want of a month.
        if (v >= 1 && v <= 31 && miesiac == 0 && dzien == 0 && i != n - 1)
            dzien = v;
        else
            rok = v;
    }
    // "31 APR 1815" goes on as April 1815. The flag is set here but not cleared, so it gathers the
    // drops of both dates of a range.
    if (dzien > 0 && (miesiac == 0 || dzien > NajwyzszyDzien(miesiac))) {
        dzien = 0;
        dzienPominiety = true;
    }
    return rok > 0;
}

// --- texts ---

QString JednaDataTekst(int32_t rok, int32_t miesiac, int32_t dzien, bool cyfrowo)
{
    if (rok < 1)
        return QString();
    if (miesiac < 1)
        return QString::number(rok);
    if (dzien < 1)
        return cyfrowo ? QString::asprintf("%.2d.%d", miesiac, rok)
                       : Formatuj(rsDataMiesiacRok, {NazwaMiesiaca(miesiac), rok});
    return cyfrowo ? QString::asprintf("%.2d.%.2d.%d", dzien, miesiac, rok)
                   : Formatuj(rsDataDzienMiesiacRok, {dzien, NazwaMiesiaca(miesiac), rok});
}

// j and g are the same day in two calendars. Within one month they share its name: 1 May 1815
// Julian is 13 May Gregorian, written "01/13.05.1815" in digits. Across a month's end both are
// written whole, as in "25.04.1815 / 07.05.1815".
QString DataDwustylowaTekst(const TKroDate& j, const TKroDate& g, bool cyfrowo)
{
    if (j.Miesiac == g.Miesiac && j.Rok == g.Rok) {
        if (cyfrowo)
            return QString::asprintf("%.2d/%.2d.%.2d.%d", j.Dzien, g.Dzien, g.Miesiac, g.Rok);
        return Formatuj(rsDataStyleWMiesiacu, {j.Dzien, g.Dzien, NazwaMiesiaca(g.Miesiac), g.Rok});
    }
    return JednaDataTekst(j.Rok, j.Miesiac, j.Dzien, cyfrowo) + QStringLiteral(" / ")
        + JednaDataTekst(g.Rok, g.Miesiac, g.Dzien, cyfrowo);
}

// The text of the first or the second date of D.
QString TekstCzesci(const TKroDate& d, bool druga, bool cyfrowo)
{
    // The second date is moved into the first fields of a copy, because DatyWObuStylach decides by
    // these alone; calendar and Podwojna are shared by both dates.
    TKroDate c = d;
    if (druga) {
        c.Rok = d.Rok2;
        c.Miesiac = d.Miesiac2;
        c.Dzien = d.Dzien2;
    }
    TKroDate j, g;
    if (DatyWObuStylach(c, j, g))
        return DataDwustylowaTekst(j, g, cyfrowo);
    return JednaDataTekst(c.Rok, c.Miesiac, c.Dzien, cyfrowo);
}

QString CzescGedcom(int32_t rok, int32_t miesiac, int32_t dzien, int32_t kalendarz, bool wersja7)
{
    if (rok <= 0)
        return QString();
    QString s;
    // A month outside 1..12 has no abbreviation: the year alone is written.
    if (miesiac <= 0 || miesiac > 12)
        s = QString::number(rok);
    else if (dzien <= 0)
        s = QLatin1String(kMiesiaceGedcom[miesiac - 1]) + u' ' + QString::number(rok);
    else
        s = QString::number(dzien) + u' ' + QLatin1String(kMiesiaceGedcom[miesiac - 1]) + u' ' + QString::number(rok);
    // Both tables are indexed by the calendar number. With wersja7 a Julian date reads "JULIAN 3
    // MAY 1815", otherwise "@#DJULIAN@ 3 MAY 1815"; numbers outside 1 to 3 add no mark.
    static const char* const kUcieczki[4] = {"", "@#DJULIAN@", "@#DHEBREW@", "@#DFRENCH R@"};
    static const char* const kSlowa[4] = {"", "JULIAN", "HEBREW", "FRENCH_R"};
    if (kalendarz >= 1 && kalendarz <= 3)
        s = QLatin1String(wersja7 ? kSlowa[kalendarz] : kUcieczki[kalendarz]) + u' ' + s;
    return s;
}

} // namespace

// --- Calendars and day ranges ---

int32_t KalendarzZKodu(const QString& kod)
{
    const QString t = kod.trimmed();
    for (int32_t k = 1; k <= 4; ++k)
        if (RowneAscii(t, kKodyKalendarzy[k]))
            return k;
    return kKalGregorianski;
}

QString KodKalendarza(int32_t kalendarz)
{
    return QLatin1String(kKodyKalendarzy[(kalendarz >= 1 && kalendarz <= 4) ? kalendarz : 0]);
}

QString NazwaKalendarza(int32_t kalendarz)
{
    switch (kalendarz) {
    case kKalJulianski:
        return rsKalJulianski;
    case kKalHebrajski:
        return rsKalHebrajski;
    case kKalRepublikanski:
        return rsKalRepublikanski;
    case kKalNieznany:
        return rsKalNieznany;
    default:
        return rsKalGregorianski;
    }
}

// Counts by a year that starts in March, so the leap day comes last and cannot shift the months: a
// is 1 for January and February, which then belong to the year before, and mm runs from 0 for
// March to 11. (153 * mm + 2) / 5 is the number of days before the month, 61 for May. 3 May 1815
// gives 3 + 61 + 2414475 + 1653 - 66 + 16 - 32045 = 2384097; the Julian 21 April 1815 gives the
// same number.
int64_t NumerDniaJulianskiego(int32_t rok, int32_t miesiac, int32_t dzien, int32_t kalendarz)
{
    if (rok < 1)
        return 0;
    // A month missing or outside 1 to 12 counts as January and a missing day as the first. A day
    // past the month's end is not refused: 31 April gets the number of 1 May.
    const int64_t m = (miesiac < 1 || miesiac > 12) ? 1 : miesiac;
    const int64_t d = dzien < 1 ? 1 : dzien;
    const int64_t a = (14 - m) / 12;
    const int64_t y = int64_t(rok) + 4800 - a;
    const int64_t mm = m + 12 * a - 3;
    if (kalendarz == kKalJulianski)
        return d + (153 * mm + 2) / 5 + 365 * y + y / 4 - 32083;
    return d + (153 * mm + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

void DzienGregorianski(int64_t jdn, int32_t& rok, int32_t& miesiac, int32_t& dzien)
{
    if (jdn <= 0) {
        rok = miesiac = dzien = 0;
        return;
    }
    // Undoes the Gregorian count in whole numbers; the divisions must truncate, and the order
    // matters because l is reduced twice. For 2384097, n is 67, i is 15 and j is 3, which gives
    // day 3, month 5 and the year 100 * (67 - 49) + 15 = 1815.
    int64_t l = jdn + 68569;
    const int64_t n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    const int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const int64_t j = 80 * l / 2447;
    dzien = int32_t(l - 2447 * j / 80);
    const int64_t k = j / 11;
    miesiac = int32_t(j + 2 - 12 * k);
    rok = int32_t(100 * (n - 49) + i + k);
}

void DzienJulianski(int64_t jdn, int32_t& rok, int32_t& miesiac, int32_t& dzien)
{
    if (jdn <= 0) {
        rok = miesiac = dzien = 0;
        return;
    }
    // For 2384097, e is 6615, f is 51, the days gone since 1 March, and g is 1, April; the day is
    // 51 - 31 + 1 = 21 and the year 6615 - 4800 = 1815. g / 10 is 1 only for January and February,
    // which belong to the next calendar year.
    const int64_t c = jdn + 32082;
    const int64_t e = (4 * c + 3) / 1461;
    const int64_t f = c - 1461 * e / 4;
    const int64_t g = (5 * f + 2) / 153;
    dzien = int32_t(f - (153 * g + 2) / 5 + 1);
    miesiac = int32_t(g + 3 - 12 * (g / 10));
    rok = int32_t(e - 4800 + g / 10);
}

// Converts in place, and only a complete date. Any calendar but the Julian one is counted as
// Gregorian, as source and as target, so PrzeliczDate lets only these two through.
void PrzeliczCzesc(int32_t& rok, int32_t& miesiac, int32_t& dzien, int32_t zKalendarza, int32_t naKalendarz)
{
    if (rok <= 0 || miesiac <= 0 || dzien <= 0 || zKalendarza == naKalendarz)
        return;
    const int64_t j = NumerDniaJulianskiego(rok, miesiac, dzien, zKalendarza);
    if (j <= 0)
        return;
    if (naKalendarz == kKalJulianski)
        DzienJulianski(j, rok, miesiac, dzien);
    else
        DzienGregorianski(j, rok, miesiac, dzien);
}

bool RokPrzestepny(int32_t rok, int32_t kalendarz)
{
    if (rok <= 0)
        return false;
    if (kalendarz == kKalJulianski)
        return rok % 4 == 0;
    return (rok % 4 == 0 && rok % 100 != 0) || rok % 400 == 0;
}

int32_t DniWMiesiacu(int32_t rok, int32_t miesiac, int32_t kalendarz)
{
    static const int32_t kDni[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (miesiac < 1 || miesiac > 12)
        return 31;
    if (miesiac == 2 && RokPrzestepny(rok, kalendarz))
        return 29;
    return kDni[miesiac - 1];
}

// Both calendars begin their year in autumn, so a year touches two Gregorian ones: Hebrew 5575
// gives 1814 and 1815, Republican 12 gives 1803 and 1804. Other calendars return rok twice. Both
// results are 0 when the first would not be positive.
void RokOrientacyjny(int32_t rok, int32_t kalendarz, int32_t& pierwszy, int32_t& ostatni)
{
    if (kalendarz == kKalHebrajski) {
        pierwszy = rok - 3761;
        ostatni = pierwszy + 1;
    } else if (kalendarz == kKalRepublikanski) {
        pierwszy = rok + 1791;
        ostatni = pierwszy + 1;
    } else {
        pierwszy = ostatni = rok;
    }
    if (pierwszy <= 0)
        pierwszy = ostatni = 0;
}

// Takes the difference of the years, less one when the anniversary is not yet reached: 10 May 1815
// to 9 May 1880 is 65 - 1 = 64.
int32_t PelneLataMiedzy(int64_t jdnOd, int64_t jdnDo)
{
    int32_t r1, m1, d1, r2, m2, d2;
    DzienGregorianski(jdnOd, r1, m1, d1);
    DzienGregorianski(jdnDo, r2, m2, d2);
    int32_t lata = r2 - r1;
    if (m2 < m1 || (m2 == m1 && d2 < d1))
        --lata;
    return lata;
}

// Gives the first and last day the parts could mean: 1815 runs from 1 January to 31 December, and
// a full date gives one day twice. Hebrew and Republican dates ignore month and day and cover both
// years of RokOrientacyjny. Both ends are 0 when the year cannot be placed.
void ZakresDniCzesci(
    int32_t rok, int32_t miesiac, int32_t dzien, int32_t kalendarz, int64_t& pierwszy, int64_t& ostatni)
{
    pierwszy = ostatni = 0;
    if (rok <= 0)
        return;
    if (kalendarz == kKalHebrajski || kalendarz == kKalRepublikanski) {
        int32_t r1, r2;
        RokOrientacyjny(rok, kalendarz, r1, r2);
        if (r1 == 0)
            return;
        pierwszy = NumerDniaJulianskiego(r1, 1, 1, kKalGregorianski);
        ostatni = NumerDniaJulianskiego(r2, 12, 31, kKalGregorianski);
        return;
    }
    if (miesiac < 1 || miesiac > 12) {
        pierwszy = NumerDniaJulianskiego(rok, 1, 1, kalendarz);
        ostatni = NumerDniaJulianskiego(rok, 12, 31, kalendarz);
    } else if (dzien <= 0) {
        pierwszy = NumerDniaJulianskiego(rok, miesiac, 1, kalendarz);
        ostatni = NumerDniaJulianskiego(rok, miesiac, DniWMiesiacu(rok, miesiac, kalendarz), kalendarz);
    } else {
        pierwszy = ostatni = NumerDniaJulianskiego(rok, miesiac, dzien, kalendarz);
    }
}

// Ranges that share even one day are not earlier. An open end of a or an open start of b leaves no
// limit to compare, and the answer is false.
bool ZakresWczesniejszy(const TZakresDni& a, const TZakresDni& b)
{
    return a.Wazny && b.Wazny && !a.OtwartyKoniec && !b.OtwartyPoczatek && a.Koniec < b.Poczatek;
}

// Covers the gap between the ranges as well: 1815 joined with 1820 runs from 1 January 1815 to 31
// December 1820. An invalid range adds nothing.
TZakresDni PolaczZakresy(const TZakresDni& a, const TZakresDni& b)
{
    if (!a.Wazny)
        return b;
    if (!b.Wazny)
        return a;
    TZakresDni z;
    z.Poczatek = std::min(a.Poczatek, b.Poczatek);
    z.Koniec = std::max(a.Koniec, b.Koniec);
    z.OtwartyPoczatek = a.OtwartyPoczatek || b.OtwartyPoczatek;
    z.OtwartyKoniec = a.OtwartyKoniec || b.OtwartyKoniec;
    z.Wazny = true;
    return z;
}

static bool Zamkniete(const TZakresDni& a, const TZakresDni& b)
{
    return a.Wazny && b.Wazny && !a.OtwartyPoczatek && !a.OtwartyKoniec && !b.OtwartyPoczatek && !b.OtwartyKoniec;
}

// The least gap runs from the end of a to the start of b, the greatest from the start of a to the
// end of b. With a on days 100 to 110 and b on 105 to 120 they are -5 and 20; a negative value
// shows that b may come first.
bool OdstepDniZakresow(const TZakresDni& a, const TZakresDni& b, int64_t& najmniej, int64_t& najwiecej)
{
    najmniej = najwiecej = 0;
    if (!Zamkniete(a, b))
        return false;
    najmniej = b.Poczatek - a.Koniec;
    najwiecej = b.Koniec - a.Poczatek;
    return true;
}

bool OdstepLatZakresow(const TZakresDni& a, const TZakresDni& b, int32_t& najmniej, int32_t& najwiecej)
{
    najmniej = najwiecej = 0;
    if (!Zamkniete(a, b))
        return false;
    // For a in 1815 and b in 1840, the least is from 31 December 1815 to 1 January 1840, 24 full
    // years, and the greatest from 1 January 1815 to 31 December 1840, 25.
    najmniej = PelneLataMiedzy(a.Koniec, b.Poczatek);
    najwiecej = PelneLataMiedzy(a.Poczatek, b.Koniec);
    return true;
}

// --- The date record ---

void WyczyscDate(TKroDate& d)
{
    d.Rok = d.Miesiac = d.Dzien = 0;
    d.Rok2 = d.Miesiac2 = d.Dzien2 = 0;
    d.Kwalifikator = gdqUnknown;
    d.Kalendarz = kKalGregorianski;
    d.Podwojna = false;
    d.Tekst.clear();
    d.Znacznik.clear();
}

bool DataPusta(const TKroDate& d)
{
    return d.Rok == 0 && d.Miesiac == 0 && d.Dzien == 0 && d.Tekst.isEmpty();
}

bool DataPelna(const TKroDate& d)
{
    return d.Rok > 0 && d.Miesiac > 0 && d.Dzien > 0;
}

bool DataPrzeliczalna(const TKroDate& d)
{
    return DataPelna(d) && (d.Kalendarz == kKalGregorianski || d.Kalendarz == kKalJulianski);
}

QString KodKwalifikatora(TKroDateQual q)
{
    return QLatin1String(kKodyKwalifikatorow[Kwalifikator(q)]);
}

TKroDateQual KwalifikatorZKodu(const QString& kod)
{
    for (int q = gdqExact; q <= gdqUnknown; ++q)
        if (RowneAscii(kod, kKodyKwalifikatorow[q]))
            return TKroDateQual(q);
    return gdqUnknown;
}

QString KodKwalifikatoraDaty(const TKroDate& d)
{
    // A full date whose qualifier is unknown is coded as exact, while a bare year with it stays
    // unknown.
    if (DataPusta(d))
        return KodKwalifikatora(gdqUnknown);
    if (DataPelna(d) && d.Kwalifikator == gdqUnknown)
        return KodKwalifikatora(gdqExact);
    return KodKwalifikatora(d.Kwalifikator);
}

TKroDate PrzeliczDate(const TKroDate& d, int32_t naKalendarz)
{
    // A date that cannot be converted comes back unchanged with its old calendar, so callers need
    // not test it first.
    TKroDate w = d;
    if ((naKalendarz != kKalGregorianski && naKalendarz != kKalJulianski) || !DataPrzeliczalna(d)
        || naKalendarz == d.Kalendarz)
        return w;
    PrzeliczCzesc(w.Rok, w.Miesiac, w.Dzien, d.Kalendarz, naKalendarz);
    if (w.Rok2 > 0 && w.Miesiac2 > 0 && w.Dzien2 > 0)
        PrzeliczCzesc(w.Rok2, w.Miesiac2, w.Dzien2, d.Kalendarz, naKalendarz);
    w.Kalendarz = naKalendarz;
    return w;
}

bool DatyWObuStylach(const TKroDate& d, TKroDate& julianska, TKroDate& gregorianska)
{
    julianska = d;
    gregorianska = d;
    if (!d.Podwojna || !DataPrzeliczalna(d))
        return false;
    julianska = PrzeliczDate(d, kKalJulianski);
    gregorianska = PrzeliczDate(d, kKalGregorianski);
    return true;
}

int64_t DataSort(const TKroDate& d)
{
    // The number sorts as year, month, day: 3 May 1815 gives 18150503, and so does the Julian 21
    // April 1815, converted first. A missing part counts as 0, which puts the bare year 1815,
    // 18150000, ahead of its days. Hebrew 5575 has only its first year, 18140000.
    if (d.Kalendarz == kKalHebrajski || d.Kalendarz == kKalRepublikanski) {
        int32_t pierwszy, ostatni;
        RokOrientacyjny(d.Rok, d.Kalendarz, pierwszy, ostatni);
        return pierwszy > 0 ? int64_t(pierwszy) * 10000 : 0;
    }
    const TKroDate g = PrzeliczDate(d, kKalGregorianski);
    return int64_t(g.Rok) * 10000 + int64_t(g.Miesiac) * 100 + g.Dzien;
}

bool CzytajKodDatyLT(const QString& tekst, TKroDate& d)
{
    WyczyscDate(d);
    const QString t = tekst.trimmed();
    if (t.isEmpty())
        return false;
    auto cyfry = [&](int od, int ile, int32_t& v) {
        v = 0;
        for (int i = od; i < od + ile; ++i) {
            const char16_t c = t[i].unicode();
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        return true;
    };
    int32_t q, dz, mi, ro;
    // One digit for the qualifier, two for the day, two for the month and four for the year:
    // "#303051815" is after 3 May 1815. The length is tested first, so cyfry does not read past
    // the end.
    if (t.size() == 10 && t[0] == u'#' && cyfry(1, 1, q) && cyfry(2, 2, dz) && cyfry(4, 2, mi) && cyfry(6, 4, ro)) {
        d.Dzien = dz;
        d.Miesiac = mi;
        d.Rok = ro;
        switch (q) {
        case 1:
            d.Kwalifikator = gdqExact;
            break;
        case 2:
            d.Kwalifikator = gdqBefore;
            break;
        case 3:
            d.Kwalifikator = gdqAfter;
            break;
        case 6:
        case 7:
            d.Kwalifikator = gdqAbout;
            break;
        default:
            d.Kwalifikator = gdqUnknown;
        }
        d.Znacznik = QString::number(q);
        d.Kalendarz = kKalGregorianski;
        if (d.Rok == 0)
            d.Kwalifikator = gdqUnknown;
        return true;
    }
    d.Tekst = t;
    return false;
}

TZakresDni ZakresDniDaty(const TKroDate& d)
{
    TZakresDni z;
    if (d.Rok < 1)
        return z;
    ZakresDniCzesci(d.Rok, d.Miesiac, d.Dzien, d.Kalendarz, z.Poczatek, z.Koniec);
    auto poszerz = [&](int lata) {
        // The mean Gregorian year in whole days: 5 years are 1826 days and 10 are 3652, added on
        // both sides.
        const int64_t dni = std::llround(lata * 365.2425);
        z.Poczatek -= dni;
        z.Koniec += dni;
    };
    switch (Kwalifikator(d.Kwalifikator)) {
    case gdqAbout:
        poszerz(5);
        break;
    case gdqEstimated:
    case gdqCalculated:
        poszerz(10);
        break;
    case gdqBefore:
        // Only the start opens; the end stays at the last day of the date itself, so "before 1815"
        // still reaches 31 December 1815.
        z.OtwartyPoczatek = true;
        break;
    case gdqAfter:
        z.OtwartyKoniec = true;
        break;
    case gdqBetween:
    case gdqPeriod:
        if (d.Rok2 < 1) {
            z.OtwartyKoniec = true;
        } else {
            int64_t p2, k2;
            ZakresDniCzesci(d.Rok2, d.Miesiac2, d.Dzien2, d.Kalendarz, p2, k2);
            // A second year no calendar can place leaves the end open.
            if (p2 <= 0) {
                z.OtwartyKoniec = true;
            } else {
                // Least and greatest are taken so that two dates given in reverse order still make
                // a proper range.
                z.Poczatek = std::min(z.Poczatek, p2);
                z.Koniec = std::max(z.Koniec, k2);
            }
        }
        break;
    default:
        break;
    }
    z.Wazny = true;
    return z;
}

// --- Date texts ---

QString FormatujDate(const QString& wzor, int32_t dzien, int32_t miesiac, int32_t rok)
{
    auto liczba = [](int32_t v) { return v > 0 ? QString::number(v) : QString(); };
    auto dwie = [](int32_t v) { return v > 0 ? QString::number(v).rightJustified(2, u'0') : QString(); };
    QString w;
    const qsizetype n = wzor.size();
    qsizetype i = 0;
    auto stoi = [&](const char* token) {
        const qsizetype dl = qsizetype(std::strlen(token));
        if (i + dl > n)
            return false;
        for (qsizetype k = 0; k < dl; ++k)
            if (wzor[i + k] != QLatin1Char(token[k]))
                return false;
        i += dl;
        return true;
    };
    while (i < n) {
        // Longer tokens come before the shorter ones they contain, or "MMMM" would be read as two
        // "MM". A missing part leaves its separators behind: "DD.MM.RRRR" with only 1815 gives
        // "..1815".
        if (stoi("RRRR"))
            w += liczba(rok);
        else if (stoi("MMMM"))
            w += NazwaMiesiaca(miesiac);
        else if (stoi("MM"))
            w += dwie(miesiac);
        else if (stoi("M"))
            w += liczba(miesiac);
        else if (stoi("DD"))
            w += dwie(dzien);
        else if (stoi("D"))
            w += liczba(dzien);
        else
            w += wzor[i++];
    }
    return w;
}

QString NazwaMiesiaca(int32_t miesiac)
{
    if (miesiac < 1 || miesiac > 12)
        return QString();
    return kMiesiace[miesiac - 1]->Tekst();
}

QString TekstZKwalifikatorem(TKroDateQual q, const QString& tekst)
{
    if (tekst.isEmpty())
        return tekst;
    switch (q) {
    case gdqAbout:
        return Formatuj(rsKwOkolo, {tekst});
    case gdqBefore:
        return Formatuj(rsKwPrzed, {tekst});
    case gdqAfter:
        return Formatuj(rsKwPo, {tekst});
    case gdqEstimated:
        return Formatuj(rsKwSzacowana, {tekst});
    case gdqCalculated:
        return Formatuj(rsKwWyliczona, {tekst});
    default:
        return tekst;
    }
}

QString TekstDaty(const TKroDate& d, bool cyfrowo)
{
    if (DataPusta(d))
        return QString();
    if (d.Rok == 0 && !d.Tekst.isEmpty())
        return d.Tekst;
    QString s1 = TekstCzesci(d, false, cyfrowo);
    if (s1.isEmpty())
        s1 = d.Tekst;
    const QString s2 = TekstCzesci(d, true, cyfrowo);
    QString w;
    switch (Kwalifikator(d.Kwalifikator)) {
    case gdqBetween:
        w = s2.isEmpty() ? Formatuj(rsKwMiedzy, {s1}) : Formatuj(rsKwMiedzyA, {s1, s2});
        break;
    case gdqPeriod:
        w = s2.isEmpty() ? Formatuj(rsKwOd, {s1}) : Formatuj(rsKwOdDo, {s1, s2});
        break;
    default:
        w = TekstZKwalifikatorem(d.Kwalifikator, s1);
    }
    if (d.Kalendarz == kKalHebrajski || d.Kalendarz == kKalRepublikanski) {
        if (cyfrowo)
            w += u' ' + (d.Kalendarz == kKalHebrajski ? rsKalSkrotHebrajski.Tekst() : rsKalSkrotRepublikanski.Tekst());
        else
            w += u' ' + Formatuj(rsKalDopisek, {NazwaKalendarza(d.Kalendarz)});
    }
    return w;
}

QString TekstDatyDwustylowej(const TKroDate& d)
{
    TKroDate j, g;
    if (!DatyWObuStylach(d, j, g))
        return QString();
    return DataDwustylowaTekst(j, g, false);
}

bool RozpoznajDateDwustylowa(const TKroDate& d, const QString& tekst)
{
    const QString t = tekst.trimmed();
    if (t.isEmpty())
        return false;
    // Podwojna is set on a copy only to make DatyWObuStylach compute both styles; d itself need
    // not have it.
    TKroDate c = d;
    c.Podwojna = true;
    TKroDate j, g;
    if (!DatyWObuStylach(c, j, g))
        return false;
    if (RowneAscii(t, DataDwustylowaTekst(j, g, false)) || RowneAscii(t, DataDwustylowaTekst(j, g, true)))
        return true;
    return t.startsWith(QString::asprintf("%d/%d", j.Dzien, g.Dzien));
}

QString DataGedcom(const TKroDate& d, bool wersja7)
{
    // A date kept in both styles goes out in its Gregorian form: the Julian 21 April 1815 is
    // written "3 MAY 1815", without an escape.
    const TKroDate x = (d.Podwojna && DataPrzeliczalna(d)) ? PrzeliczDate(d, kKalGregorianski) : d;
    if (DataPusta(x))
        return QString();
    if (x.Rok <= 0)
        return x.Tekst;
    const TKroDateQual q = Kwalifikator(x.Kwalifikator);
    QString w = QLatin1String(kPrefiksyGedcom[q]) + CzescGedcom(x.Rok, x.Miesiac, x.Dzien, x.Kalendarz, wersja7);
    if (q == gdqBetween || q == gdqPeriod) {
        const QString druga = CzescGedcom(x.Rok2, x.Miesiac2, x.Dzien2, x.Kalendarz, wersja7);
        if (!druga.isEmpty())
            w += (q == gdqBetween ? QLatin1String(" AND ") : QLatin1String(" TO ")) + druga;
    }
    return w;
}

// Takes off an escape and a qualifier word, then reads one or two dates. The trimmed text stays in
// d.Tekst unless the whole date was taken over: "3 MAY 1815" clears it, "31 APR 1815" keeps it
// beside April 1815, and a text not understood keeps it with the numbers at zero.
bool CzytajDateGedcom(const QString& tekst, TKroDate& d)
{
    WyczyscDate(d);
    d.Kwalifikator = gdqExact;
    const QString t = tekst.trimmed();
    if (t.isEmpty()) {
        d.Kwalifikator = gdqUnknown;
        return false;
    }
    d.Tekst = t;
    const QChar* p = t.constData();
    const int n = int(t.size());
    int poz = 0;
    // The escape is cut off whole before the splitting, because "@#DFRENCH R@" holds a blank.
    // Without a closing @ nothing is cut.
    if (n >= 4 && p[0] == u'@') {
        int drugi = 1;
        while (drugi < n && p[drugi] != u'@')
            ++drugi;
        if (drugi < n) {
            d.Kalendarz = KalendarzUcieczki(p, drugi + 1);
            poz = drugi + 1;
        }
    }

    // Words split at blanks and tabs, each trimmed, empty ones dropped.
    QVarLengthArray<TSlowo, 24> slowa;
    while (poz < n) {
        while (poz < n && (p[poz] == u' ' || p[poz] == u'\t'))
            ++poz;
        int kon = poz;
        while (kon < n && p[kon] != u' ' && p[kon] != u'\t')
            ++kon;
        int a = poz, b = kon;
        while (a < b && p[a].isSpace())
            ++a;
        while (b > a && p[b - 1].isSpace())
            --b;
        // Empty words must not get in, as CzytajJednaDate reads the first character of each
        // without a test.
        if (b > a)
            slowa.append(TSlowo {p + a, b - a});
        poz = kon;
    }

    auto nieZrozumiana = [&] {
        d.Rok = d.Miesiac = d.Dzien = 0;
        d.Rok2 = d.Miesiac2 = d.Dzien2 = 0;
        d.Kwalifikator = gdqUnknown;
        return false;
    };
    if (slowa.isEmpty())
        return nieZrozumiana();

    const TSlowo* w = slowa.constData();
    int ile = int(slowa.size());
    d.Kwalifikator = KwalifikatorSlowa(Spakuj(w[0]));
    if (d.Kwalifikator != gdqExact) {
        ++w;
        --ile;
    }

    bool dzienPominiety = false;
    if (d.Kwalifikator == gdqBetween || d.Kwalifikator == gdqPeriod) {
        int lacznik = -1;
        for (int i = 0; i < ile; ++i)
            if (int32_t k; RodzajSlowa(Spakuj(w[i]), k) == rsLacznik) {
                lacznik = i;
                break;
            }
        if (lacznik >= 0) {
            // The calendar passes from the first date to the second, so "BET JULIAN 1 MAY 1815 AND
            // 3 MAY 1815" reads both as Julian. A side without words has no year and fails the
            // whole text.
            if (!CzytajJednaDate(w, lacznik, d.Rok, d.Miesiac, d.Dzien, d.Kalendarz, dzienPominiety)
                || !CzytajJednaDate(
                    w + lacznik + 1, ile - lacznik - 1, d.Rok2, d.Miesiac2, d.Dzien2, d.Kalendarz, dzienPominiety))
                return nieZrozumiana();
        } else {
            // "BET 1815" has a start but no end and becomes after 1815, while "FROM 1815" stays a
            // period, whose end ZakresDniDaty leaves open.
            if (d.Kwalifikator == gdqBetween)
                d.Kwalifikator = gdqAfter;
            if (!CzytajJednaDate(w, ile, d.Rok, d.Miesiac, d.Dzien, d.Kalendarz, dzienPominiety))
                return nieZrozumiana();
        }
    } else if (!CzytajJednaDate(w, ile, d.Rok, d.Miesiac, d.Dzien, d.Kalendarz, dzienPominiety)) {
        return nieZrozumiana();
    }
    if (!dzienPominiety)
        d.Tekst.clear();
    return true;
}
