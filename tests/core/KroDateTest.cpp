// Calendars, day ranges, the date record, Polish date texts and GEDCOM dates.
#include "core/KroDate.h"

#include "app/KroNapisy.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

// Builds the first half of a date record. A month or day left at 0 means that part is not known,
// so Data(1890) is a bare year and Data(1890, 3) a month of a year. The second date keeps the
// record's own defaults.
TKroDate Data(int32_t r, int32_t m = 0, int32_t d = 0, TKroDateQual q = gdqExact, int32_t kal = kKalGregorianski)
{
    TKroDate x;
    x.Rok = r;
    x.Miesiac = m;
    x.Dzien = d;
    x.Kwalifikator = q;
    x.Kalendarz = kal;
    return x;
}

// Both halves of a range share the one calendar and the one qualifier of the record; there is no
// separate calendar for the second date.
TKroDate Zakres(
    int32_t r, int32_t m, int32_t d, int32_t r2, int32_t m2, int32_t d2, TKroDateQual q, int32_t kal = kKalGregorianski)
{
    TKroDate x = Data(r, m, d, q, kal);
    x.Rok2 = r2;
    x.Miesiac2 = m2;
    x.Dzien2 = d2;
    return x;
}

// Works on a copy, so the record passed in keeps its own flag and a table row can wrap a date
// without changing it.
TKroDate Podwojna(TKroDate x)
{
    x.Podwojna = true;
    return x;
}

// Julian day numbers published for well-known days (astronomical almanacs,
// the calendar reforms), not computed by the code under test.
struct TDzienWzorcowy {
    // The day number is what the calendar date must convert to, and the calendar date is what the
    // number must convert back to; opis only labels a failure.
    int32_t rok, miesiac, dzien, kalendarz;
    int64_t jdn;
    const char* opis;
};

// Some rows name one day in two calendars and so share a number: 15 October 1582 Gregorian and 5
// October 1582 Julian are both 2299161. The two rows for 1752 are neighbours, 2361221 and 2361222,
// because the day after 2 September in the old style was 14 September in the new.
const TDzienWzorcowy kDniWzorcowe[] = {
    {2000, 1, 1, kKalGregorianski, 2451545, "J2000 epoch"},
    {2000, 1, 1, kKalJulianski, 2451558, "1 January 2000 Old Style"},
    {1970, 1, 1, kKalGregorianski, 2440588, "Unix epoch"},
    {1858, 11, 17, kKalGregorianski, 2400001, "first day of the modified Julian date"},
    {1582, 10, 4, kKalJulianski, 2299160, "last Julian day of the Gregorian reform"},
    {1582, 10, 15, kKalGregorianski, 2299161, "first Gregorian day of the reform"},
    {1582, 10, 5, kKalJulianski, 2299161, "the dropped Julian 5 October"},
    {1752, 9, 2, kKalJulianski, 2361221, "last Julian day in Britain"},
    {1752, 9, 14, kKalGregorianski, 2361222, "first Gregorian day in Britain"},
    {1792, 9, 22, kKalGregorianski, 2375840, "1 Vendemiaire an I (French republican epoch)"},
    {1, 1, 1, kKalJulianski, 1721424, "1 January AD 1, Julian"},
    {1, 1, 1, kKalGregorianski, 1721426, "1 January AD 1, proleptic Gregorian"},
    {2024, 10, 3, kKalGregorianski, 2460587, "Rosh Hashanah 5785"},
    {1918, 2, 14, kKalGregorianski, 2421639, "first Gregorian day in Russia"},
    {1918, 2, 1, kKalJulianski, 2421639, "the same day Old Style"},
};

} // namespace

// --- Calendars ---

TEST(KroDateKalendarze, DniWzorcoweIIchOdwrotnosc)
{
    for (const auto& w : kDniWzorcowe) {
        SCOPED_TRACE(w.opis);
        // The number is computed from the row's calendar, then turned back by the function for
        // that same calendar. An error that cancels itself out in a round trip still fails here,
        // because the number is compared with the published one first.
        EXPECT_EQ(NumerDniaJulianskiego(w.rok, w.miesiac, w.dzien, w.kalendarz), w.jdn);
        int32_t r, m, d;
        if (w.kalendarz == kKalJulianski)
            DzienJulianski(w.jdn, r, m, d);
        else
            DzienGregorianski(w.jdn, r, m, d);
        EXPECT_EQ(r, w.rok);
        EXPECT_EQ(m, w.miesiac);
        EXPECT_EQ(d, w.dzien);
    }
}

TEST(KroDateKalendarze, ReformaGregorianska)
{
    int32_t r = 1582, m = 10, d = 5;
    // The conversion rewrites its three arguments in place. The result is packed into one number,
    // so a single comparison covers year, month and day: 1582, 10 and 15 give 15821015.
    PrzeliczCzesc(r, m, d, kKalJulianski, kKalGregorianski);
    EXPECT_EQ(r * 10000 + m * 100 + d, 15821015);
    r = 1900, m = 1, d = 1;
    // In January 1900 the calendars are 12 days apart, so 1 January Julian becomes 13 January
    // Gregorian; in 1582 the gap was 10 days.
    PrzeliczCzesc(r, m, d, kKalJulianski, kKalGregorianski);
    EXPECT_EQ(r * 10000 + m * 100 + d, 19000113);
    // Starts from the values the previous call left in r, m and d, so the two calls must stay in
    // this order: 13 January goes back to 1 January.
    PrzeliczCzesc(r, m, d, kKalGregorianski, kKalJulianski);
    EXPECT_EQ(r * 10000 + m * 100 + d, 19000101);
    // Incomplete dates are not converted.
    r = 1900, m = 1, d = 0;
    // A day of 0 leaves the date as it was, since without a day there is no single day number to
    // convert through. The packed value stays 19000100.
    PrzeliczCzesc(r, m, d, kKalJulianski, kKalGregorianski);
    EXPECT_EQ(r * 10000 + m * 100 + d, 19000100);
}

TEST(KroDateKalendarze, KazdyDzienWracaPoPrzeliczeniu)
{
    // Walks about 219,000 consecutive days, which crosses the century years where the two
    // calendars treat February differently. ASSERT is used instead of EXPECT so that a broken
    // conversion ends the test at the first bad day and does not report thousands of them.
    for (int64_t j = NumerDniaJulianskiego(1500, 1, 1, 0); j < NumerDniaJulianskiego(2100, 1, 1, 0); ++j) {
        int32_t r, m, d;
        DzienGregorianski(j, r, m, d);
        ASSERT_EQ(NumerDniaJulianskiego(r, m, d, kKalGregorianski), j);
        // The round trip alone is not enough: the day number also accepts days past the end of a
        // month, so 31 February would map to the same number as 3 March. The month length check
        // rules out such a date as a result.
        ASSERT_LE(d, DniWMiesiacu(r, m, kKalGregorianski));
        DzienJulianski(j, r, m, d);
        ASSERT_EQ(NumerDniaJulianskiego(r, m, d, kKalJulianski), j);
        ASSERT_LE(d, DniWMiesiacu(r, m, kKalJulianski));
    }
}

TEST(KroDateKalendarze, GraniceLiczb)
{
    // Year 0 means no year, so the day number is 0 whatever the month and day say.
    EXPECT_EQ(NumerDniaJulianskiego(0, 5, 5, kKalGregorianski), 0);
    EXPECT_EQ(NumerDniaJulianskiego(0, 5, 5, kKalJulianski), 0);
    // A bad month counts as January, a missing day as the 1st; 31 February
    // is 3 March of a common year.
    EXPECT_EQ(NumerDniaJulianskiego(2000, 13, 0, 0), 2451545);
    EXPECT_EQ(NumerDniaJulianskiego(1901, 2, 31, 0), NumerDniaJulianskiego(1901, 3, 3, 0));
    // The outputs start at 1, so a sum of 0 proves that they were written and not just left alone.
    // Day numbers of 0 and below give the empty date 0, 0, 0.
    int32_t r = 1, m = 1, d = 1;
    DzienGregorianski(0, r, m, d);
    EXPECT_EQ(r + m + d, 0);
    r = m = d = 1;
    DzienJulianski(-5, r, m, d);
    EXPECT_EQ(r + m + d, 0);
}

TEST(KroDateKalendarze, LataPrzestepneIMiesiace)
{
    EXPECT_TRUE(RokPrzestepny(1900, kKalJulianski));
    EXPECT_FALSE(RokPrzestepny(1900, kKalGregorianski));
    EXPECT_TRUE(RokPrzestepny(2000, kKalGregorianski));
    // Zero is divisible by 4, yet it must not count as a leap year, because year 0 stands for a
    // missing year.
    EXPECT_FALSE(RokPrzestepny(0, kKalJulianski));
    EXPECT_FALSE(RokPrzestepny(0, kKalGregorianski));
    EXPECT_FALSE(RokPrzestepny(1901, kKalNieznany));
    EXPECT_EQ(DniWMiesiacu(1900, 2, kKalJulianski), 29);
    EXPECT_EQ(DniWMiesiacu(1900, 2, kKalGregorianski), 28);
    // A month outside 1 to 12 gets 31 days, which agrees with the day number function taking a bad
    // month as January.
    EXPECT_EQ(DniWMiesiacu(1900, 13, kKalGregorianski), 31);
    EXPECT_EQ(DniWMiesiacu(1900, 0, kKalGregorianski), 31);
    EXPECT_EQ(DniWMiesiacu(1900, 4, kKalGregorianski), 30);
}

TEST(KroDateKalendarze, RokOrientacyjny)
{
    // A Hebrew or republican year starts in autumn and spans two Gregorian years, so the result is
    // a pair: 5660 gives 5660 - 3761 = 1899 and 1900, and republican 8 gives 8 + 1791 = 1799 and
    // 1800. Hebrew 3000 would fall before year 1 and gives 0, 0. Gregorian years and years of an
    // unknown calendar pass through unchanged as both ends.
    struct {
        int32_t rok, kal, pierwszy, ostatni;
    } przypadki[] = {
        {5660, kKalHebrajski, 1899, 1900},
        {8, kKalRepublikanski, 1799, 1800},
        {3000, kKalHebrajski, 0, 0},
        {1890, kKalGregorianski, 1890, 1890},
        {1890, kKalNieznany, 1890, 1890},
        {0, kKalJulianski, 0, 0},
    };
    for (const auto& p : przypadki) {
        // Starting from -1 shows that the rows expecting 0 really had their outputs written.
        int32_t a = -1, b = -1;
        RokOrientacyjny(p.rok, p.kal, a, b);
        EXPECT_EQ(a, p.pierwszy) << p.rok;
        EXPECT_EQ(b, p.ostatni) << p.rok;
    }
}

TEST(KroDateKalendarze, RokHebrajskiIRepublikanskiObejmujaSwojePoczatki)
{
    // Rosh Hashanah 5785 fell on 3 October 2024; 1 Vendemiaire an I on
    // 22 September 1792 and 18 Brumaire an VIII on 9 November 1799.
    int64_t p, k;
    // Only containment is checked, not exact ends. The ranges of these two calendars are
    // approximate, so a wider range is acceptable, but one that misses the known day is not.
    ZakresDniCzesci(5785, 0, 0, kKalHebrajski, p, k);
    EXPECT_LE(p, 2460587);
    EXPECT_GE(k, 2460587);
    ZakresDniCzesci(1, 0, 0, kKalRepublikanski, p, k);
    EXPECT_LE(p, 2375840);
    EXPECT_GE(k, 2375840);
    // A republican date with a month and a day is held to the same rule: its range must contain
    // the known day, number 2378444.
    ZakresDniCzesci(8, 2, 18, kKalRepublikanski, p, k);
    EXPECT_LE(p, 2378444);
    EXPECT_GE(k, 2378444);
}

TEST(KroDateKalendarze, KodyINazwy)
{
    // Calendar codes are read without regard to case or surrounding blanks. An empty or unfamiliar
    // code falls back to Gregorian, while "unknown" is a calendar value of its own.
    EXPECT_EQ(KalendarzZKodu(QStringLiteral("  Julian ")), kKalJulianski);
    EXPECT_EQ(KalendarzZKodu(QStringLiteral("HEBREW")), kKalHebrajski);
    EXPECT_EQ(KalendarzZKodu(QStringLiteral("french")), kKalRepublikanski);
    EXPECT_EQ(KalendarzZKodu(QStringLiteral("unknown")), kKalNieznany);
    EXPECT_EQ(KalendarzZKodu(QStringLiteral("gregorian")), kKalGregorianski);
    EXPECT_EQ(KalendarzZKodu(QString()), kKalGregorianski);
    EXPECT_EQ(KalendarzZKodu(QStringLiteral("mayan")), kKalGregorianski);
    // The position in this array is the calendar's number, so the order is part of the contract: 0
    // is Gregorian, 1 Julian, 2 Hebrew, 3 republican and 4 unknown. Numbers outside that range are
    // written as Gregorian.
    const char* kody[] = {"gregorian", "julian", "hebrew", "french", "unknown"};
    for (int k = 0; k <= 4; ++k)
        EXPECT_EQ(KodKalendarza(k), QLatin1String(kody[k]));
    EXPECT_EQ(KodKalendarza(9), QStringLiteral("gregorian"));
    EXPECT_EQ(KodKalendarza(-1), QStringLiteral("gregorian"));
    EXPECT_EQ(NazwaKalendarza(2), QStringLiteral("hebrajski"));
    EXPECT_EQ(NazwaKalendarza(3), QStringLiteral("republikański"));
    EXPECT_EQ(NazwaKalendarza(7), QStringLiteral("gregoriański"));
}

TEST(KroDateKalendarze, PelneLata)
{
    const int64_t od = NumerDniaJulianskiego(1900, 3, 15, 0);
    // A year counts only once its anniversary is reached: 14 March 1950 is one day short of fifty
    // years, 15 March completes them. When the second day is earlier, the count is negative.
    EXPECT_EQ(PelneLataMiedzy(od, NumerDniaJulianskiego(1950, 3, 14, 0)), 49);
    EXPECT_EQ(PelneLataMiedzy(od, NumerDniaJulianskiego(1950, 3, 15, 0)), 50);
    EXPECT_EQ(PelneLataMiedzy(od, NumerDniaJulianskiego(1890, 3, 15, 0)), -10);
}

// --- Day ranges ---

namespace {

// Sets Wazny, which a default range lacks; the tests below rely on a plain TZakresDni() being
// invalid. The flags op and ok mark an end that may reach further than the day given.
TZakresDni Z(int64_t p, int64_t k, bool op = false, bool ok = false)
{
    TZakresDni z;
    z.Poczatek = p;
    z.Koniec = k;
    z.OtwartyPoczatek = op;
    z.OtwartyKoniec = ok;
    z.Wazny = true;
    return z;
}

} // namespace

TEST(KroDateZakresy, PorownaniaIOdstepy)
{
    // One range is earlier only if its last day comes before the other's first day, so there is no
    // possible overlap. An open end on the left or an open start on the right could overlap, and
    // an invalid range proves nothing; these cases give false.
    EXPECT_TRUE(ZakresWczesniejszy(Z(10, 20), Z(21, 30)));
    EXPECT_FALSE(ZakresWczesniejszy(Z(10, 20), Z(20, 30))); // the same day is not "before"
    EXPECT_FALSE(ZakresWczesniejszy(Z(10, 20, false, true), Z(21, 30)));
    EXPECT_FALSE(ZakresWczesniejszy(Z(10, 20), Z(21, 30, true)));
    EXPECT_FALSE(ZakresWczesniejszy(TZakresDni(), Z(21, 30)));

    int64_t a = 7, b = 7;
    // The smallest gap runs from the end of the first range to the start of the second, 25 - 20 =
    // 5, and the largest from start to end, 40 - 10 = 30. With the ranges swapped the same rule
    // gives 10 - 40 = -30 and 20 - 25 = -5, so the lower bound still comes first.
    EXPECT_TRUE(OdstepDniZakresow(Z(10, 20), Z(25, 40), a, b));
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 30);
    EXPECT_TRUE(OdstepDniZakresow(Z(25, 40), Z(10, 20), a, b));
    EXPECT_EQ(a, -30);
    EXPECT_EQ(b, -5);
    // An open end leaves the gap without a bound. The outputs still hold -30 and -5 from the
    // previous call, so the zeros show that a failed call clears them.
    EXPECT_FALSE(OdstepDniZakresow(Z(10, 20, false, true), Z(25, 40), a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);

    // The birth is one known day and the wedding any day of 1920. Counted to 1 January 1920 the
    // nineteenth year is the last full one; by 31 December the twentieth has passed, hence 19 to
    // 20.
    const TZakresDni urodzenie = ZakresDniDaty(Data(1900, 3, 15));
    const TZakresDni slub = ZakresDniDaty(Data(1920));
    int32_t la = 0, lb = 0;
    EXPECT_TRUE(OdstepLatZakresow(urodzenie, slub, la, lb));
    EXPECT_EQ(la, 19);
    EXPECT_EQ(lb, 20);
    EXPECT_FALSE(OdstepLatZakresow(urodzenie, ZakresDniDaty(Data(1920, 0, 0, gdqAfter)), la, lb));
    EXPECT_EQ(la, 0);
    EXPECT_EQ(lb, 0);
}

TEST(KroDateZakresy, Laczenie)
{
    // The joined range takes the earlier start and the later end, and an end is open if it is open
    // in either part. The open start comes from the range starting at 10, although the range
    // starting at 5 supplies the day.
    const TZakresDni z = PolaczZakresy(Z(10, 20, true), Z(5, 15, false, true));
    EXPECT_TRUE(z.Wazny);
    EXPECT_EQ(z.Poczatek, 5);
    EXPECT_EQ(z.Koniec, 20);
    EXPECT_TRUE(z.OtwartyPoczatek);
    EXPECT_TRUE(z.OtwartyKoniec);
    // An invalid range adds nothing, so the other one comes back whichever side it stands on.
    EXPECT_EQ(PolaczZakresy(TZakresDni(), Z(1, 2)).Koniec, 2);
    EXPECT_EQ(PolaczZakresy(Z(1, 2), TZakresDni()).Koniec, 2);
}

TEST(KroDateZakresy, ZakresDaty)
{
    auto g = [](int32_t r, int32_t m, int32_t d) { return NumerDniaJulianskiego(r, m, d, kKalGregorianski); };
    // The "about" rows fit a margin of 1826 days on both sides, the estimated and calculated ones
    // a margin of 3652. Counting back 3652 days from 1 January 1890 gives 2 January 1880, because
    // three leap days fall in between. February 1900 in the Julian calendar has 29 days and maps
    // to 13 February to 13 March. A period given backwards is put in order, and a "between"
    // without its second date has an open end.
    struct {
        TKroDate data;
        int64_t od, doo;
        bool otwartyOd, otwartyDo;
    } przypadki[] = {
        {Data(1890, 0, 0, gdqAbout), g(1885, 1, 1), g(1895, 12, 31), false, false},
        {Data(1890, 0, 0, gdqEstimated), g(1880, 1, 2), g(1900, 12, 31), false, false},
        {Data(1890, 0, 0, gdqCalculated), g(1880, 1, 2), g(1900, 12, 31), false, false},
        {Data(1890, 3, 5, gdqAbout), g(1885, 3, 5), g(1895, 3, 5), false, false},
        {Data(1890, 3, 5, gdqBefore), g(1890, 3, 5), g(1890, 3, 5), true, false},
        {Data(1890, 3, 0, gdqAfter), g(1890, 3, 1), g(1890, 3, 31), false, true},
        {Data(1890, 2, 0, gdqUnknown), g(1890, 2, 1), g(1890, 2, 28), false, false},
        {Data(1900, 2, 0, gdqExact, kKalJulianski), g(1900, 2, 13), g(1900, 3, 13), false, false},
        {Zakres(1890, 0, 0, 1895, 6, 0, gdqBetween), g(1890, 1, 1), g(1895, 6, 30), false, false},
        {Zakres(1895, 0, 0, 1890, 0, 0, gdqPeriod), g(1890, 1, 1), g(1895, 12, 31), false, false},
        {Data(1890, 0, 0, gdqBetween), g(1890, 1, 1), g(1890, 12, 31), false, true},
        {Data(5660, 0, 0, gdqExact, kKalHebrajski), g(1899, 1, 1), g(1900, 12, 31), false, false},
    };
    for (const auto& p : przypadki) {
        const TZakresDni z = ZakresDniDaty(p.data);
        SCOPED_TRACE(TekstDatySlownie(p.data).toStdString());
        EXPECT_TRUE(z.Wazny);
        EXPECT_EQ(z.Poczatek, p.od);
        EXPECT_EQ(z.Koniec, p.doo);
        EXPECT_EQ(z.OtwartyPoczatek, p.otwartyOd);
        EXPECT_EQ(z.OtwartyKoniec, p.otwartyDo);
    }
    // Without a year a month and a day cannot be placed on the day line, so the range is invalid
    // and both ends stay 0.
    const TZakresDni pusty = ZakresDniDaty(Data(0, 3, 5));
    EXPECT_FALSE(pusty.Wazny);
    EXPECT_EQ(pusty.Poczatek, 0);
    EXPECT_EQ(pusty.Koniec, 0);
}

// --- The date record ---

TEST(KroDateRekord, KwalifikatoryIKody)
{
    // The index is the numeric value of the qualifier, which ties the enumeration's order to these
    // codes; a value inserted in the middle would break both directions of the check.
    const char* kody[]
        = {"exact", "about", "before", "after", "between", "period", "estimated", "calculated", "unknown"};
    for (int q = 0; q <= 8; ++q) {
        EXPECT_EQ(KodKwalifikatora(TKroDateQual(q)), QLatin1String(kody[q]));
        EXPECT_EQ(KwalifikatorZKodu(QLatin1String(kody[q])), TKroDateQual(q));
    }
    EXPECT_EQ(KwalifikatorZKodu(QStringLiteral("ABOUT")), gdqAbout);
    // Unlike calendar codes, qualifier codes are not trimmed: a leading blank makes the code
    // unknown. The GEDCOM keyword "abt" is no code either.
    EXPECT_EQ(KwalifikatorZKodu(QStringLiteral(" about")), gdqUnknown);
    EXPECT_EQ(KwalifikatorZKodu(QString()), gdqUnknown);
    EXPECT_EQ(KwalifikatorZKodu(QStringLiteral("abt")), gdqUnknown);

    TKroDate d;
    WyczyscDate(d);
    EXPECT_EQ(KodKwalifikatoraDaty(d), QStringLiteral("unknown"));
    // The qualifier code depends on the date as well: a full date with an unknown qualifier is
    // reported as exact, while a bare year stays unknown. A known qualifier such as "before" is
    // reported as it is.
    EXPECT_EQ(KodKwalifikatoraDaty(Data(1890, 3, 5, gdqUnknown)), QStringLiteral("exact"));
    EXPECT_EQ(KodKwalifikatoraDaty(Data(1890, 0, 0, gdqUnknown)), QStringLiteral("unknown"));
    EXPECT_EQ(KodKwalifikatoraDaty(Data(1890, 0, 0, gdqBefore)), QStringLiteral("before"));
}

TEST(KroDateRekord, CzyszczenieIPredykaty)
{
    // The fields are filled with values other than the cleared ones first, so the checks below can
    // tell that the clearing reached them.
    TKroDate d = Zakres(1890, 3, 5, 1891, 1, 1, gdqBetween, kKalJulianski);
    d.Podwojna = true;
    d.Tekst = QStringLiteral("x");
    d.Znacznik = QStringLiteral("1");
    WyczyscDate(d);
    EXPECT_EQ(d.Rok + d.Miesiac + d.Dzien + d.Rok2 + d.Miesiac2 + d.Dzien2, 0);
    EXPECT_EQ(d.Kwalifikator, gdqUnknown);
    EXPECT_EQ(d.Kalendarz, kKalGregorianski);
    EXPECT_FALSE(d.Podwojna);
    EXPECT_TRUE(d.Tekst.isEmpty());
    EXPECT_TRUE(d.Znacznik.isEmpty());
    EXPECT_TRUE(DataPusta(d));

    TKroDate tylkoTekst;
    // A date with a text alone is not empty, because the words are kept data. A second date alone
    // does not count: with no first year and no text the record is empty.
    tylkoTekst.Tekst = QStringLiteral("w zimie");
    EXPECT_FALSE(DataPusta(tylkoTekst));
    EXPECT_TRUE(DataPusta(Zakres(0, 0, 0, 1890, 1, 1, gdqBetween)));
    EXPECT_TRUE(DataPelna(Data(1890, 3, 5)));
    EXPECT_FALSE(DataPelna(Data(1890, 3, 0)));
    // Being full is not enough for conversion; the calendar matters too. A full Hebrew date, or
    // one of an unknown calendar, is not convertible.
    EXPECT_TRUE(DataPrzeliczalna(Data(1890, 3, 5, gdqExact, kKalJulianski)));
    EXPECT_FALSE(DataPrzeliczalna(Data(1890, 3, 5, gdqExact, kKalHebrajski)));
    EXPECT_FALSE(DataPrzeliczalna(Data(1890, 3, 5, gdqExact, kKalNieznany)));
}

TEST(KroDateRekord, Przeliczanie)
{
    // Asking for the calendar the date already has returns it as it is, including the
    // double-dating flag.
    const TKroDate g = Podwojna(Data(1900, 1, 13));
    const TKroDate bezZmian = PrzeliczDate(g, kKalGregorianski);
    EXPECT_EQ(bezZmian.Dzien, 13);
    EXPECT_TRUE(bezZmian.Podwojna);

    // The two halves are converted separately, each only if it is full. Here 1 January becomes 13
    // January, while February without a day stays February without a day.
    TKroDate z = Zakres(1900, 1, 1, 1900, 2, 0, gdqBetween, kKalJulianski);
    TKroDate w = PrzeliczDate(z, kKalGregorianski);
    EXPECT_EQ(w.Kalendarz, kKalGregorianski);
    EXPECT_EQ(w.Dzien, 13);
    EXPECT_EQ(w.Miesiac2, 2); // incomplete second date unchanged
    EXPECT_EQ(w.Dzien2, 0);
    // With a day the second half is converted too: 20 February Julian plus 12 days passes the 28
    // days of the Gregorian February 1900 and lands on 4 March, packed as 304.
    z.Dzien2 = 20;
    w = PrzeliczDate(z, kKalGregorianski);
    EXPECT_EQ(w.Miesiac2 * 100 + w.Dzien2, 304);
    EXPECT_EQ(w.Kwalifikator, gdqBetween);
    // Only 0 and 1 are targets; Hebrew dates are never converted.
    EXPECT_EQ(PrzeliczDate(Data(1900, 1, 1, gdqExact, kKalJulianski), kKalHebrajski).Kalendarz, kKalJulianski);
    EXPECT_EQ(PrzeliczDate(Data(5660, 1, 1, gdqExact, kKalHebrajski), 0).Kalendarz, kKalHebrajski);

    TKroDate j, gg;
    // Gives the same day as a Julian and a Gregorian record. It needs both the double-dating flag
    // and a full date; the two calls at the end each lack one of them.
    EXPECT_TRUE(DatyWObuStylach(Podwojna(Data(1900, 1, 1, gdqExact, kKalJulianski)), j, gg));
    EXPECT_EQ(j.Dzien, 1);
    EXPECT_EQ(j.Kalendarz, kKalJulianski);
    EXPECT_EQ(gg.Dzien, 13);
    EXPECT_EQ(gg.Kalendarz, kKalGregorianski);
    EXPECT_FALSE(DatyWObuStylach(Data(1900, 1, 1, gdqExact, kKalJulianski), j, gg));
    EXPECT_FALSE(DatyWObuStylach(Podwojna(Data(1900, 1, 0, gdqExact, kKalJulianski)), j, gg));
}

TEST(KroDateRekord, KluczSortowania)
{
    // The key is year * 10000 + month * 100 + day in the Gregorian calendar, so one day written in
    // either style sorts to the same place: 1 January Julian and 13 January Gregorian are both
    // 19000113.
    EXPECT_EQ(DataSort(Data(1900, 1, 1, gdqExact, kKalJulianski)), DataSort(Data(1900, 1, 13)));
    EXPECT_EQ(DataSort(Data(1900, 1, 13)), 19000113);
    // A Julian date without a day cannot be converted, so its own year and month go into the key.
    EXPECT_EQ(DataSort(Data(1900, 1, 0, gdqExact, kKalJulianski)), 19000100);
    // For a Hebrew or republican date the key uses only the first of its two approximate years.
    // Year 5660 gives 1899, and the month and day are left out because they do not belong to
    // Gregorian months.
    EXPECT_EQ(DataSort(Data(5660, 7, 3, gdqExact, kKalHebrajski)), 18990000);
    EXPECT_EQ(DataSort(Data(8, 0, 0, gdqExact, kKalRepublikanski)), 17990000);
    EXPECT_EQ(DataSort(Data(3000, 0, 0, gdqExact, kKalHebrajski)), 0);
    EXPECT_EQ(DataSort(TKroDate()), 0);
    // Missing parts count as 0, which puts a bare year before its months and a month before its
    // days.
    EXPECT_LT(DataSort(Data(1890)), DataSort(Data(1890, 3)));
    EXPECT_LT(DataSort(Data(1890, 3)), DataSort(Data(1890, 3, 5)));
    EXPECT_EQ(DataSort(Data(1890, 3, 5, gdqExact, kKalNieznany)), 18900305);
}

TEST(KroDateRekord, KodyDatLintara)
{
    // The code is a hash, one marker digit, then two digits for the day, two for the month and
    // four for the year: "#105031890" is marker 1 and 5 March 1890. Zeros mean a missing part.
    // With year 0 the qualifier becomes unknown while the marker is still kept. A text of another
    // length or with letters in it is refused and stays in Tekst.
    struct {
        const char* tekst;
        bool kod;
        int32_t r, m, d;
        TKroDateQual q;
        const char* znacznik;
        const char* pozostaly;
    } przypadki[] = {
        {"#105031890", true, 1890, 3, 5, gdqExact, "1", ""},
        {" #600001890 ", true, 1890, 0, 0, gdqAbout, "6", ""},
        {"#700001890", true, 1890, 0, 0, gdqAbout, "7", ""},
        {"#205031890", true, 1890, 3, 5, gdqBefore, "2", ""},
        {"#305031890", true, 1890, 3, 5, gdqAfter, "3", ""},
        {"#905031890", true, 1890, 3, 5, gdqUnknown, "9", ""},
        {"#100000000", true, 0, 0, 0, gdqUnknown, "1", ""},
        {"#105xx1890", false, 0, 0, 0, gdqUnknown, "", "#105xx1890"},
        {"#10503189", false, 0, 0, 0, gdqUnknown, "", "#10503189"},
        {"5 marca 1890", false, 0, 0, 0, gdqUnknown, "", "5 marca 1890"},
        {"   ", false, 0, 0, 0, gdqUnknown, "", ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        TKroDate d;
        // A leftover year shows that the record is cleared before reading, also when the text is
        // refused.
        d.Rok = 77;
        EXPECT_EQ(CzytajKodDatyLT(QString::fromUtf8(p.tekst), d), p.kod);
        EXPECT_EQ(d.Rok, p.r);
        EXPECT_EQ(d.Miesiac, p.m);
        EXPECT_EQ(d.Dzien, p.d);
        EXPECT_EQ(d.Kwalifikator, p.q);
        EXPECT_EQ(d.Znacznik, QString::fromUtf8(p.znacznik));
        EXPECT_EQ(d.Tekst, QString::fromUtf8(p.pozostaly));
        EXPECT_EQ(d.Kalendarz, kKalGregorianski);
    }
}

// --- Polish texts ---

TEST(KroDateTeksty, FormatujDate)
{
    EXPECT_EQ(FormatujDate(QStringLiteral("DD.MM.RRRR"), 5, 3, 1890), QStringLiteral("05.03.1890"));
    // A missing day prints as nothing, but the blank after it in the pattern stays, hence the
    // leading space.
    EXPECT_EQ(FormatujDate(QStringLiteral("D MMMM RRRR"), 0, 3, 1890), QStringLiteral(" marca 1890"));
    EXPECT_EQ(FormatujDate(QStringLiteral("D M RRRR"), 5, 3, 1890), QStringLiteral("5 3 1890"));
    // Only capital letters are placeholders; lower case ones are copied as they stand.
    EXPECT_EQ(FormatujDate(QStringLiteral("dd/mm/rrrr D"), 5, 3, 1890), QStringLiteral("dd/mm/rrrr 5"));
    // Two letters set a minimum width, not a limit, so 123 is printed whole. A year of 0 prints
    // nothing.
    EXPECT_EQ(FormatujDate(QStringLiteral("DD-RRRR"), 123, 0, 0), QStringLiteral("123-"));
    // The longest placeholder is taken first: four letters give the month's name, and the fifth is
    // read as a month number of its own.
    EXPECT_EQ(FormatujDate(QStringLiteral("MMMMM"), 0, 12, 0), QStringLiteral("grudnia12"));
    EXPECT_EQ(NazwaMiesiaca(9), QStringLiteral("września"));
    EXPECT_EQ(NazwaMiesiaca(0), QString());
    EXPECT_EQ(NazwaMiesiaca(13), QString());
    // A qualifier is never put before an empty text. A "between" needs two dates, so it does not
    // change a single text here.
    EXPECT_EQ(TekstZKwalifikatorem(gdqAbout, QString()), QString());
    EXPECT_EQ(TekstZKwalifikatorem(gdqBetween, QStringLiteral("x")), QStringLiteral("x"));
}

TEST(KroDateTeksty, TekstyPolskie)
{
    // With no year the record's text is shown as it is, and the second copy shows that even the
    // qualifier "about" adds nothing to it.
    TKroDate fraza;
    fraza.Tekst = QStringLiteral("przed wojną");
    TKroDate fraza2 = fraza;
    fraza2.Kwalifikator = gdqAbout;
    // Each date has a form in words and one in digits. A double-dated day shows both styles
    // whichever calendar it is stored in. Within one month only the days are paired, "1/13
    // stycznia 1900"; when the month or year differs, both dates are written out, as with 25
    // December 1899 plus 12 days, 6 January 1900. An incomplete date has no second style and is
    // written once.
    struct {
        TKroDate data;
        const char* slownie;
        const char* cyfrowo;
    } przypadki[] = {
        {Data(1890, 1, 12), "12 stycznia 1890", "12.01.1890"},
        {Data(1890, 3, 5, gdqUnknown), "5 marca 1890", "05.03.1890"},
        {Data(1890, 3, 0, gdqAbout), "ok. marca 1890", "ok. 03.1890"},
        {Data(1890, 3, 5, gdqBefore), "przed 5 marca 1890", "przed 05.03.1890"},
        {Data(1890, 0, 0, gdqAfter), "po 1890", "po 1890"},
        {Data(1890, 0, 0, gdqEstimated), "szac. 1890", "szac. 1890"},
        {Data(1890, 0, 0, gdqCalculated), "wylicz. 1890", "wylicz. 1890"},
        {Zakres(1890, 0, 0, 1895, 0, 0, gdqBetween), "między 1890 a 1895", "między 1890 a 1895"},
        {Data(1890, 0, 0, gdqBetween), "między 1890", "między 1890"},
        {Zakres(1890, 5, 0, 1895, 6, 2, gdqPeriod), "od maja 1890 do 2 czerwca 1895", "od 05.1890 do 02.06.1895"},
        {Data(1890, 0, 0, gdqPeriod), "od 1890", "od 1890"},
        {Data(5660, 0, 0, gdqExact, kKalHebrajski), "5660 (kalendarz hebrajski)", "5660 (hebr.)"},
        {Data(8, 0, 0, gdqExact, kKalRepublikanski), "8 (kalendarz republikański)", "8 (rep.)"},
        {Data(1700, 1, 1, gdqExact, kKalJulianski), "1 stycznia 1700", "01.01.1700"},
        {Podwojna(Data(1900, 1, 1, gdqExact, kKalJulianski)), "1/13 stycznia 1900", "01/13.01.1900"},
        {Podwojna(Data(1900, 1, 13)), "1/13 stycznia 1900", "01/13.01.1900"},
        {Podwojna(Data(1899, 12, 25, gdqExact, kKalJulianski)), "25 grudnia 1899 / 6 stycznia 1900",
            "25.12.1899 / 06.01.1900"},
        {Podwojna(Data(1900, 1, 6)), "25 grudnia 1899 / 6 stycznia 1900", "25.12.1899 / 06.01.1900"},
        {Podwojna(Data(1900, 1, 0, gdqExact, kKalJulianski)), "stycznia 1900", "01.1900"},
        {Podwojna(Zakres(1900, 1, 1, 1900, 2, 1, gdqBetween, kKalJulianski)),
            "między 1/13 stycznia 1900 a 1/13 lutego 1900", "między 01/13.01.1900 a 01/13.02.1900"},
        {fraza, "przed wojną", "przed wojną"},
        {fraza2, "przed wojną", "przed wojną"},
        {TKroDate(), "", ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.slownie);
        EXPECT_EQ(TekstDatySlownie(p.data), QString::fromUtf8(p.slownie));
        EXPECT_EQ(TekstDatyCyfrowo(p.data), QString::fromUtf8(p.cyfrowo));
    }
}

TEST(KroDateTeksty, PodwojneDatowanie)
{
    const TKroDate j = Podwojna(Data(1900, 1, 1, gdqExact, kKalJulianski));
    EXPECT_EQ(TekstDatyDwustylowej(j), QStringLiteral("1/13 stycznia 1900"));
    EXPECT_EQ(TekstDatyDwustylowej(Data(1900, 1, 1, gdqExact, kKalJulianski)), QString());
    EXPECT_EQ(TekstDatyDwustylowej(Podwojna(Data(1900, 1, 0))), QString());

    // The recogniser sets the double-dating flag itself.
    const TKroDate bez = Data(1900, 1, 1, gdqExact, kKalJulianski);
    // The comparison ignores case and surrounding blanks, and takes the month in words, in digits
    // or as an English abbreviation.
    for (const char* t : {"1/13 stycznia 1900", "01/13.01.1900", "1/13 Jan 1900", "  1/13 STYCZNIA 1900 "})
        EXPECT_TRUE(RozpoznajDateDwustylowa(bez, QString::fromUtf8(t))) << t;
    // The Julian day must come first, so "13/1" is refused, as is a text that gives only one of
    // the two styles.
    for (const char* t : {"13 stycznia 1900", "", "   ", "13/1 stycznia 1900"})
        EXPECT_FALSE(RozpoznajDateDwustylowa(bez, QString::fromUtf8(t))) << t;
    const TKroDate grudzien = Data(1899, 12, 25, gdqExact, kKalJulianski);
    EXPECT_TRUE(RozpoznajDateDwustylowa(grudzien, QStringLiteral("25 grudnia 1899 / 6 stycznia 1900")));
    EXPECT_TRUE(RozpoznajDateDwustylowa(grudzien, QStringLiteral("25.12.1899 / 06.01.1900")));
    // A date without a day has no counterpart in the other style, so no text can match it.
    EXPECT_FALSE(RozpoznajDateDwustylowa(Data(1900, 1, 0, gdqExact, kKalJulianski), QStringLiteral("1/13")));
}

TEST(KroDateTeksty, TekstyPodazajaZaTlumaczeniem)
{
    UstawNapis(QStringLiteral("krodate.rsmiesiac01"), QStringLiteral("January"));
    // The numbered placeholders let a translation change the order of the parts: %1 is the month
    // and %0 the day, so the month can come first although the day is passed first.
    UstawNapis(QStringLiteral("krodate.rsdatadzienmiesiacrok"), QStringLiteral("%1:s %0:d, %2:d"));
    UstawNapis(QStringLiteral("krodate.rskwokolo"), QStringLiteral("about %s"));
    EXPECT_EQ(TekstDatySlownie(Data(1890, 1, 12, gdqAbout)), QStringLiteral("about January 12, 1890"));
    // The texts are shared by the whole program. Without this call later tests in the same run
    // would see the English words and fail on their Polish expectations.
    PrzywrocDomyslneNapisy();
    EXPECT_EQ(TekstDatySlownie(Data(1890, 1, 12, gdqAbout)), QStringLiteral("ok. 12 stycznia 1890"));
}

// --- GEDCOM ---

TEST(KroDateGedcom, ZapisDat)
{
    TKroDate fraza;
    fraza.Tekst = QStringLiteral("(w zimie)");
    // The two versions differ in how the calendar is marked: "@#DJULIAN@" in 5.5.1 and "JULIAN" in
    // 7, repeated before each half of a range. Gregorian dates and those of an unknown calendar
    // carry no mark. A double-dated Julian day is written as its Gregorian equivalent, 13 JAN
    // 1900. A second date is written only for "between" and "period", and an invalid month drops
    // the day with it.
    struct {
        TKroDate data;
        const char* g551;
        const char* g7;
    } przypadki[] = {
        {Data(1890, 0, 0, gdqAbout), "ABT 1890", "ABT 1890"},
        {Data(1890, 3, 0, gdqBefore), "BEF MAR 1890", "BEF MAR 1890"},
        {Data(1890, 3, 5), "5 MAR 1890", "5 MAR 1890"},
        {Data(1890, 3, 5, gdqUnknown), "5 MAR 1890", "5 MAR 1890"},
        {Zakres(1700, 1, 1, 1701, 2, 5, gdqBetween, kKalJulianski),
            "BET @#DJULIAN@ 1 JAN 1700 AND @#DJULIAN@ 5 FEB 1701", "BET JULIAN 1 JAN 1700 AND JULIAN 5 FEB 1701"},
        {Zakres(1700, 0, 0, 1710, 0, 0, gdqPeriod, kKalJulianski), "FROM @#DJULIAN@ 1700 TO @#DJULIAN@ 1710",
            "FROM JULIAN 1700 TO JULIAN 1710"},
        {Zakres(1890, 0, 0, 1895, 0, 0, gdqAbout), "ABT 1890", "ABT 1890"},
        {Data(1890, 0, 0, gdqPeriod), "FROM 1890", "FROM 1890"},
        {Data(1890, 0, 0, gdqEstimated), "EST 1890", "EST 1890"},
        {Data(1890, 0, 0, gdqCalculated), "CAL 1890", "CAL 1890"},
        {Data(1890, 0, 0, gdqAfter), "AFT 1890", "AFT 1890"},
        {Data(1700, 1, 1, gdqExact, kKalJulianski), "@#DJULIAN@ 1 JAN 1700", "JULIAN 1 JAN 1700"},
        {Podwojna(Data(1900, 1, 1, gdqExact, kKalJulianski)), "13 JAN 1900", "13 JAN 1900"},
        {Data(5660, 0, 0, gdqExact, kKalHebrajski), "@#DHEBREW@ 5660", "HEBREW 5660"},
        {Data(8, 0, 0, gdqExact, kKalRepublikanski), "@#DFRENCH R@ 8", "FRENCH_R 8"},
        {Data(1890, 0, 0, gdqExact, kKalNieznany), "1890", "1890"},
        {Data(1890, 13, 5), "1890", "1890"},
        {fraza, "(w zimie)", "(w zimie)"},
        {TKroDate(), "", ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.g551);
        EXPECT_EQ(DataGedcom551(p.data), QString::fromUtf8(p.g551));
        EXPECT_EQ(DataGedcom7(p.data), QString::fromUtf8(p.g7));
    }
}

namespace {

// One date text: what reading it gives, and how the date is written back.
struct TOdczyt {
    // The defaults let a row name only the fields that differ from them. Designated initialisers
    // must follow the order of declaration, so moving a field here means moving it in the rows
    // below as well.
    const char* tekst;
    bool zrozumiana = true;
    int32_t rok = 0, miesiac = 0, dzien = 0, rok2 = 0, miesiac2 = 0, dzien2 = 0;
    TKroDateQual kwal = gdqExact;
    int32_t kalendarz = 0;
    const char* pozostaly = ""; // Tekst after reading
    int64_t sort = 0;
    const char* g551 = ""; // written back
    const char* g7 = nullptr; // nullptr: as g551
    const char* slownie = "";
};

// A text that is not understood: kept whole, written back as it came.
TOdczyt Niezrozumiana(const char* tekst, int32_t kalendarz = 0)
{
    // The calendar is a parameter because a mark read before the failure is remembered:
    // "@#DJULIAN@" alone is not a date, yet leaves the Julian calendar set. The sort key stays at
    // its default 0, as there is no year.
    return {.tekst = tekst,
        .zrozumiana = false,
        .kwal = gdqUnknown,
        .kalendarz = kalendarz,
        .pozostaly = tekst,
        .g551 = tekst,
        .slownie = tekst};
}

// Reading accepts more than writing produces. AND and TO are interchangeable after BET and FROM,
// INT is read as estimated, and a BET without a second date becomes "after", so these are written
// back in another form. 29 February is accepted in any year, as 1891 shows. The key of 1 JAN 1700
// Julian is 17000111, ten days later in Gregorian terms, while Julian 1700 alone keeps 17000000.
const TOdczyt kOdczyty[] = {
    {.tekst = "1890", .rok = 1890, .sort = 18900000, .g551 = "1890", .slownie = "1890"},
    {.tekst = "MAR 1890", .rok = 1890, .miesiac = 3, .sort = 18900300, .g551 = "MAR 1890", .slownie = "marca 1890"},
    {.tekst = "5 MAR 1890",
        .rok = 1890,
        .miesiac = 3,
        .dzien = 5,
        .sort = 18900305,
        .g551 = "5 MAR 1890",
        .slownie = "5 marca 1890"},
    {.tekst = "  abt 5 mar 1890\t",
        .rok = 1890,
        .miesiac = 3,
        .dzien = 5,
        .kwal = gdqAbout,
        .sort = 18900305,
        .g551 = "ABT 5 MAR 1890",
        .slownie = "ok. 5 marca 1890"},
    {.tekst = "BEF MAR 1890",
        .rok = 1890,
        .miesiac = 3,
        .kwal = gdqBefore,
        .sort = 18900300,
        .g551 = "BEF MAR 1890",
        .slownie = "przed marca 1890"},
    {.tekst = "AFT 1890", .rok = 1890, .kwal = gdqAfter, .sort = 18900000, .g551 = "AFT 1890", .slownie = "po 1890"},
    {.tekst = "EST 1890",
        .rok = 1890,
        .kwal = gdqEstimated,
        .sort = 18900000,
        .g551 = "EST 1890",
        .slownie = "szac. 1890"},
    {.tekst = "INT 1890",
        .rok = 1890,
        .kwal = gdqEstimated,
        .sort = 18900000,
        .g551 = "EST 1890",
        .slownie = "szac. 1890"},
    {.tekst = "CAL 1890",
        .rok = 1890,
        .kwal = gdqCalculated,
        .sort = 18900000,
        .g551 = "CAL 1890",
        .slownie = "wylicz. 1890"},
    {.tekst = "BET 1890 AND 1895",
        .rok = 1890,
        .rok2 = 1895,
        .kwal = gdqBetween,
        .sort = 18900000,
        .g551 = "BET 1890 AND 1895",
        .slownie = "między 1890 a 1895"},
    {.tekst = "BET 1890 TO 1895",
        .rok = 1890,
        .rok2 = 1895,
        .kwal = gdqBetween,
        .sort = 18900000,
        .g551 = "BET 1890 AND 1895",
        .slownie = "między 1890 a 1895"},
    {.tekst = "FROM 1890 TO 1895",
        .rok = 1890,
        .rok2 = 1895,
        .kwal = gdqPeriod,
        .sort = 18900000,
        .g551 = "FROM 1890 TO 1895",
        .slownie = "od 1890 do 1895"},
    {.tekst = "FROM 3 MAY 1890 AND JUN 1895",
        .rok = 1890,
        .miesiac = 5,
        .dzien = 3,
        .rok2 = 1895,
        .miesiac2 = 6,
        .kwal = gdqPeriod,
        .sort = 18900503,
        .g551 = "FROM 3 MAY 1890 TO JUN 1895",
        .slownie = "od 3 maja 1890 do czerwca 1895"},
    {.tekst = "FROM 1890", .rok = 1890, .kwal = gdqPeriod, .sort = 18900000, .g551 = "FROM 1890", .slownie = "od 1890"},
    {.tekst = "BET 1890", .rok = 1890, .kwal = gdqAfter, .sort = 18900000, .g551 = "AFT 1890", .slownie = "po 1890"},
    {.tekst = "@#DJULIAN@ 1 JAN 1700",
        .rok = 1700,
        .miesiac = 1,
        .dzien = 1,
        .kalendarz = 1,
        .sort = 17000111,
        .g551 = "@#DJULIAN@ 1 JAN 1700",
        .g7 = "JULIAN 1 JAN 1700",
        .slownie = "1 stycznia 1700"},
    {.tekst = "JULIAN 1 JAN 1700",
        .rok = 1700,
        .miesiac = 1,
        .dzien = 1,
        .kalendarz = 1,
        .sort = 17000111,
        .g551 = "@#DJULIAN@ 1 JAN 1700",
        .g7 = "JULIAN 1 JAN 1700",
        .slownie = "1 stycznia 1700"},
    {.tekst = "BET @#DJULIAN@ 1 JAN 1700 AND @#DJULIAN@ 5 FEB 1701",
        .rok = 1700,
        .miesiac = 1,
        .dzien = 1,
        .rok2 = 1701,
        .miesiac2 = 2,
        .dzien2 = 5,
        .kwal = gdqBetween,
        .kalendarz = 1,
        .sort = 17000111,
        .g551 = "BET @#DJULIAN@ 1 JAN 1700 AND @#DJULIAN@ 5 FEB 1701",
        .g7 = "BET JULIAN 1 JAN 1700 AND JULIAN 5 FEB 1701",
        .slownie = "między 1 stycznia 1700 a 5 lutego 1701"},
    {.tekst = "FROM JULIAN 1700 TO JULIAN 1710",
        .rok = 1700,
        .rok2 = 1710,
        .kwal = gdqPeriod,
        .kalendarz = 1,
        .sort = 17000000,
        .g551 = "FROM @#DJULIAN@ 1700 TO @#DJULIAN@ 1710",
        .g7 = "FROM JULIAN 1700 TO JULIAN 1710",
        .slownie = "od 1700 do 1710"},
    {.tekst = "@#DGREGORIAN@ 5 MAR 1890",
        .rok = 1890,
        .miesiac = 3,
        .dzien = 5,
        .sort = 18900305,
        .g551 = "5 MAR 1890",
        .slownie = "5 marca 1890"},
    {.tekst = "GREGORIAN 5 MAR 1890",
        .rok = 1890,
        .miesiac = 3,
        .dzien = 5,
        .sort = 18900305,
        .g551 = "5 MAR 1890",
        .slownie = "5 marca 1890"},
    {.tekst = "@#DFRENCH R@ 8",
        .rok = 8,
        .kalendarz = 3,
        .sort = 17990000,
        .g551 = "@#DFRENCH R@ 8",
        .g7 = "FRENCH_R 8",
        .slownie = "8 (kalendarz republikański)"},
    {.tekst = "ABT @#DFRENCH R@ 8",
        .rok = 8,
        .kwal = gdqAbout,
        .kalendarz = 3,
        .sort = 17990000,
        .g551 = "ABT @#DFRENCH R@ 8",
        .g7 = "ABT FRENCH_R 8",
        .slownie = "ok. 8 (kalendarz republikański)"},
    {.tekst = "@#DHEBREW@ 5660",
        .rok = 5660,
        .kalendarz = 2,
        .sort = 18990000,
        .g551 = "@#DHEBREW@ 5660",
        .g7 = "HEBREW 5660",
        .slownie = "5660 (kalendarz hebrajski)"},
    {.tekst = "HEBREW 5785",
        .rok = 5785,
        .kalendarz = 2,
        .sort = 20240000,
        .g551 = "@#DHEBREW@ 5785",
        .g7 = "HEBREW 5785",
        .slownie = "5785 (kalendarz hebrajski)"},
    {.tekst = "JAN 5 1890",
        .rok = 1890,
        .miesiac = 1,
        .sort = 18900100,
        .g551 = "JAN 1890",
        .slownie = "stycznia 1890"},
    {.tekst = "29 FEB 1891",
        .rok = 1891,
        .miesiac = 2,
        .dzien = 29,
        .sort = 18910229,
        .g551 = "29 FEB 1891",
        .slownie = "29 lutego 1891"},
    // A day without a month, or one its month cannot have, is dropped; the
    // text stays as written so nothing is lost.
    {.tekst = "5 1890", .rok = 1890, .pozostaly = "5 1890", .sort = 18900000, .g551 = "1890", .slownie = "1890"},
    {.tekst = "31 FEB 1890",
        .rok = 1890,
        .miesiac = 2,
        .pozostaly = "31 FEB 1890",
        .sort = 18900200,
        .g551 = "FEB 1890",
        .slownie = "lutego 1890"},
    {.tekst = "BET 1890 AND 31 APR 1895",
        .rok = 1890,
        .rok2 = 1895,
        .miesiac2 = 4,
        .kwal = gdqBetween,
        .pozostaly = "BET 1890 AND 31 APR 1895",
        .sort = 18900000,
        .g551 = "BET 1890 AND APR 1895",
        .slownie = "między 1890 a kwietnia 1895"},
    // Not understood: kept as text.
    Niezrozumiana("@#DJULIAN@", 1),
    Niezrozumiana("TO 1890"),
    Niezrozumiana("1750/51"),
    Niezrozumiana("44 B.C."),
    Niezrozumiana("@#DHEBREW@ 1 TSH 5660", 2),
    Niezrozumiana("INT 1890 (zimą)"),
    Niezrozumiana("(nieznana)"),
    Niezrozumiana("05.03.1890"),
    Niezrozumiana("0"),
    Niezrozumiana("ABT -5"),
    Niezrozumiana("BET 1890 AND"),
    Niezrozumiana("ABT"),
    Niezrozumiana("99999999999"),
    {.tekst = "   ", .zrozumiana = false, .kwal = gdqUnknown, .pozostaly = "", .g551 = "", .slownie = ""},
};

} // namespace

// Each row takes one text through the whole path: read into a record, then sorted, written in both
// GEDCOM versions and put into Polish words from that record. A wrong field after reading
// therefore tends to show up again in the later checks.
TEST(KroDateGedcom, OdczytDat)
{
    for (const auto& p : kOdczyty) {
        SCOPED_TRACE(p.tekst);
        TKroDate d;
        // An old marker put in beforehand must be gone after reading, since the reader starts from
        // a cleared record, also for a text it does not understand.
        d.Znacznik = QStringLiteral("stary");
        EXPECT_EQ(CzytajDateGedcom(QString::fromUtf8(p.tekst), d), p.zrozumiana);
        EXPECT_EQ(d.Rok, p.rok);
        EXPECT_EQ(d.Miesiac, p.miesiac);
        EXPECT_EQ(d.Dzien, p.dzien);
        EXPECT_EQ(d.Rok2, p.rok2);
        EXPECT_EQ(d.Miesiac2, p.miesiac2);
        EXPECT_EQ(d.Dzien2, p.dzien2);
        EXPECT_EQ(d.Kwalifikator, p.kwal);
        EXPECT_EQ(d.Kalendarz, p.kalendarz);
        EXPECT_FALSE(d.Podwojna);
        EXPECT_TRUE(d.Znacznik.isEmpty());
        EXPECT_EQ(d.Tekst, QString::fromUtf8(p.pozostaly));
        EXPECT_EQ(DataSort(d), p.sort);
        EXPECT_EQ(DataGedcom551(d), QString::fromUtf8(p.g551));
        EXPECT_EQ(DataGedcom7(d), QString::fromUtf8(p.g7 ? p.g7 : p.g551));
        EXPECT_EQ(TekstDatySlownie(d), QString::fromUtf8(p.slownie));
    }
}

// A keyword with a NUL in front of it is no keyword: such a date is not
// understood and keeps its text whole.
TEST(KroDateGedcom, SlowoZZeremNieJestSlowemKluczowym)
{
    // The character is joined in as a QString because a NUL inside a plain C string would end the
    // text there.
    const QString nul(QChar(0));
    for (const QString& t :
        {nul + QStringLiteral("ABT 1890"), QStringLiteral("BET 1890 ") + nul + QStringLiteral("AND 1895"),
            nul + nul + QStringLiteral("FROM 1890"), QStringLiteral("5 ") + nul + QStringLiteral("MAR 1890")}) {
        // Makes the NUL visible in the failure message, where it would otherwise not be seen.
        SCOPED_TRACE(QString(t).replace(QChar(0), QStringLiteral("\\0")).toStdString());
        TKroDate d;
        EXPECT_FALSE(CzytajDateGedcom(t, d));
        EXPECT_EQ(d.Kwalifikator, gdqUnknown);
        EXPECT_EQ(d.Rok, 0);
        EXPECT_EQ(d.Tekst, t);
    }
}

namespace {

// Compares the numbers, qualifier and calendar, and leaves out the text, marker and double-dating
// flag. A date such as "31 FEB 1890" keeps its original text, but what is written for it reads
// back with none, so comparing the text would fail.
void OczekujTychSamychLiczb(const TKroDate& a, const TKroDate& b)
{
    EXPECT_EQ(a.Rok, b.Rok);
    EXPECT_EQ(a.Miesiac, b.Miesiac);
    EXPECT_EQ(a.Dzien, b.Dzien);
    EXPECT_EQ(a.Rok2, b.Rok2);
    EXPECT_EQ(a.Miesiac2, b.Miesiac2);
    EXPECT_EQ(a.Dzien2, b.Dzien2);
    EXPECT_EQ(a.Kwalifikator, b.Kwalifikator);
    EXPECT_EQ(a.Kalendarz, b.Kalendarz);
}

} // namespace

TEST(KroDateGedcom, ZapisIOdczytWobuWersji)
{
    // The unknown qualifier is left out because it has no keyword: such a date is written like an
    // exact one and reads back as exact. The unknown calendar is left out of the loop below for
    // the same reason, as it would come back as Gregorian.
    const TKroDateQual kwalifikatory[]
        = {gdqExact, gdqAbout, gdqBefore, gdqAfter, gdqBetween, gdqPeriod, gdqEstimated, gdqCalculated};
    // The parts cover a bare year, a month, a full day, the smallest year and a year in the Hebrew
    // range. With 4 calendars, 8 qualifiers, 5 by 5 parts and 2 versions the loops make 1600
    // rounds.
    const int32_t czesci[][3] = {{1890, 0, 0}, {1890, 3, 0}, {1890, 3, 5}, {1, 12, 31}, {5785, 7, 30}};
    for (int32_t kal = 0; kal <= 3; ++kal)
        for (TKroDateQual q : kwalifikatory)
            for (const auto& a : czesci)
                for (const auto& b : czesci)
                    for (bool wersja7 : {false, true}) {
                        TKroDate d = Data(a[0], a[1], a[2], q, kal);
                        // A second date is set only where the writer puts it into the text. With
                        // another qualifier it would be dropped, and the comparison after reading
                        // would fail.
                        if (q == gdqBetween || q == gdqPeriod) {
                            d.Rok2 = b[0];
                            d.Miesiac2 = b[1];
                            d.Dzien2 = b[2];
                        }
                        const QString g = DataGedcom(d, wersja7);
                        SCOPED_TRACE(g.toStdString());
                        TKroDate w;
                        ASSERT_TRUE(CzytajDateGedcom(g, w));
                        OczekujTychSamychLiczb(w, d);
                        EXPECT_TRUE(w.Tekst.isEmpty());
                        // Writing the date again must give the same text, so saving and loading a
                        // file repeatedly does not change its dates.
                        EXPECT_EQ(DataGedcom(w, wersja7), g);
                    }
}

// Every date of the shared GEDCOM samples: nothing is lost (a date that is not
// understood keeps its text), and what is understood reads back the same from
// the text written for it.
TEST(KroDateGedcom, DatyZPlikowProbnych)
{
    const QString katalog = SciezkaDanychTestowych(QStringLiteral("gedcom"));
    // The samples may be absent, so the test is skipped with a message and does not fail.
    if (katalog.isEmpty() || !QDir(katalog).exists())
        GTEST_SKIP() << BrakDanychTestowych(QStringLiteral("gedcom"));
    // Matches a level number, the DATE tag and its value: "2 DATE 5 MAR 1890" captures "5 MAR
    // 1890". A DATE with nothing after it does not match and is not counted.
    const QRegularExpression linia(QStringLiteral("^\\s*\\d+\\s+DATE\\s+(.*)$"));
    // The counters guard against an empty pass: the checks at the end fail if no date was found or
    // none was understood, for example when the pattern stops matching.
    int zrozumiane = 0, wszystkie = 0;
    QDirIterator it(katalog, {QStringLiteral("*.ged")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString tresc = QString::fromUtf8(f.readAll());
        for (const QString& l : tresc.split(QLatin1Char('\n'))) {
            const auto m = linia.match(l);
            if (!m.hasMatch())
                continue;
            const QString tekst = m.captured(1);
            ++wszystkie;
            TKroDate d;
            if (CzytajDateGedcom(tekst, d)) {
                ++zrozumiane;
                // An understood date has a year, and a day never stands without its month, in
                // either half. The writer depends on this to form a text that can be read back.
                EXPECT_GT(d.Rok, 0) << tekst.toStdString();
                EXPECT_FALSE(d.Dzien > 0 && d.Miesiac == 0) << tekst.toStdString();
                EXPECT_FALSE(d.Dzien2 > 0 && d.Miesiac2 == 0) << tekst.toStdString();
                for (bool wersja7 : {false, true}) {
                    TKroDate w;
                    // The comparison is with the record, not with the source text, because a date
                    // may be written in another form than it came in, such as INT as EST.
                    ASSERT_TRUE(CzytajDateGedcom(DataGedcom(d, wersja7), w)) << tekst.toStdString();
                    OczekujTychSamychLiczb(w, d);
                }
            } else {
                EXPECT_EQ(d.Kwalifikator, gdqUnknown);
                // The reader drops blanks at both ends, so the source is trimmed before comparing;
                // the rest must be unchanged, and it is also what gets written back.
                EXPECT_EQ(d.Tekst, tekst.trimmed()) << tekst.toStdString();
                EXPECT_EQ(DataGedcom7(d), tekst.trimmed());
            }
        }
    }
    EXPECT_GT(wszystkie, 0);
    EXPECT_GT(zrozumiane, 0);
}
