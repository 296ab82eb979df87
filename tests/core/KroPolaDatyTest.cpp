// The date fields of the date editors: numbers, ranges, incomplete dates
// and days their month does not have, with the field each error points at.
#include "core/KroPolaDaty.h"

#include "core/KroDate.h"

#include <gtest/gtest.h>

namespace {

// Feeds day, month and year texts with a calendar to CzytajPolaDaty and compares the returned
// error text, the field it points at and, when there is no error, the numbers read. An empty text
// reads as 0, so three empty texts are a valid empty date.
TEST(KroPolaDaty, CzytaniePol)
{
    struct TPrzypadek {
        const char* nazwa;
        QString dzien, miesiac, rok;
        int32_t kalendarz;
        QString blad; // empty: read
        TPoleDaty pole;
        TPolaDaty wynik;
    };
    // An incomplete date points at the missing field, not the filled one: day 31 without a month
    // gives pdMiesiac. 29 February 1900 fails in the Gregorian calendar, as 1900 divides by 100
    // but not by 400, and passes in the Julian one, where every fourth year is leap.
    const TPrzypadek przypadki[] = {
        {"Pelna", " 4 ", "1", "1874", kKalGregorianski, "", pdZadne, {4, 1, 1874}},
        {"SamRok", "", "", "1850", kKalGregorianski, "", pdZadne, {0, 0, 1850}},
        {"Puste", "", " ", "", kKalGregorianski, "", pdZadne, {}},
        {"DzienNieLiczba", "x", "1", "1850", kKalGregorianski, "Dzień musi być liczbą.", pdDzien, {}},
        {"MiesiacPozaZakresem", "", "13", "1850", kKalGregorianski, "Miesiąc musi mieścić się w zakresie 1-12.",
            pdMiesiac, {}},
        {"DzienZero", "0", "1", "1850", kKalGregorianski, "Dzień musi mieścić się w zakresie 1-31.", pdDzien, {}},
        {"RokZaDuzy", "", "", "10000", kKalGregorianski, "Rok musi mieścić się w zakresie 1-9999.", pdRok, {}},
        {"DzienBezMiesiaca", "31", "", "1850", kKalGregorianski,
            "Sam dzień bez miesiąca nie jest datą. Podaj miesiąc albo wyczyść dzień.", pdMiesiac, {}},
        {"MiesiacBezRoku", "", "5", "", kKalGregorianski,
            "Miesiąc bez roku nie jest datą. Podaj rok albo wyczyść miesiąc.", pdRok, {}},
        {"TrzydziestyPierwszyLutego", "31", "2", "1850", kKalGregorianski,
            "Nie ma takiego dnia: 31 lutego 1850. Ten miesiąc ma wtedy tylko 28 dni.", pdDzien, {}},
        {"TrzydziestyPierwszyKwietnia", "31", "4", "1850", kKalGregorianski,
            "Nie ma takiego dnia: 31 kwietnia 1850. Ten miesiąc ma wtedy tylko 30 dni.", pdDzien, {}},
        {"DwudziestyDziewiatyLutegoPrzestepny", "29", "2", "1848", kKalGregorianski, "", pdZadne, {29, 2, 1848}},
        {"Rok1900GregorianskiNiePrzestepny", "29", "2", "1900", kKalGregorianski,
            "Nie ma takiego dnia: 29 lutego 1900. Ten miesiąc ma wtedy tylko 28 dni.", pdDzien, {}},
        {"Rok1900JulianskiPrzestepny", "29", "2", "1900", kKalJulianski, "", pdZadne, {29, 2, 1900}},
        {"HebrajskiBezSprawdzeniaDnia", "30", "2", "5600", kKalHebrajski, "", pdZadne, {30, 2, 5600}},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Start values no row expects together, so a call that leaves the result or the field
        // unwritten fails: the row "Puste" must turn 9, 9, 9 into zeros.
        TPolaDaty wynik {9, 9, 9};
        TPoleDaty pole = pdMiesiac;
        EXPECT_EQ(CzytajPolaDaty(p.dzien, p.miesiac, p.rok, p.kalendarz, wynik, &pole), p.blad);
        EXPECT_EQ(pole, p.pole);
        // After an error the numbers are not compared, so the empty wynik of those rows promises
        // nothing.
        if (p.blad.isEmpty()) {
            EXPECT_EQ(wynik.Dzien, p.wynik.Dzien);
            EXPECT_EQ(wynik.Miesiac, p.wynik.Miesiac);
            EXPECT_EQ(wynik.Rok, p.wynik.Rok);
        }
    }
}

TEST(KroPolaDaty, DzienWMiesiacuBezCzesci)
{
    EXPECT_EQ(BladDniaWMiesiacu(31, 2, 0, kKalGregorianski), "") << "without a year nothing is checked";
    // Day 0 means no day here, while the typed text "0" is a range error in CzytajPolaDaty.
    EXPECT_EQ(BladDniaWMiesiacu(0, 2, 1850, kKalGregorianski), "");
    EXPECT_EQ(BladDniaWMiesiacu(31, 12, 1850, kKalJulianski), "");
}

} // namespace
