/*
 * Checks that free text is split into address fields and that the fields can be written out again.
 * A table holds one row per case; each row goes through RozlozAdres, is compared field by field,
 * and then passes through FormatujAdres. Smaller tests cover blank and odd texts, place names
 * without a comma, and the helpers for joining and cutting parts. Everything works on TAdres
 * values in memory, without a database.
 */
#include "places/KroAdresy.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

namespace {

struct TPrzypadek {
    const char* nazwa;
    const char* tekst;
    const char* kod;
    // Expected fields: street, house, flat, building, postal code, locality,
    // country text, country code, region, subregion, commune, note.
    const char* pola[12];
    // Expected AutoRozbior: 1 for a confident parse, 2 for one that has to be looked at. The test
    // also derives the expected value of the confidence flag from it.
    int stan;
    // The full form written back; nullptr when it is the input itself.
    const char* pelny;
};

// The order has to match the pola array of TPrzypadek, because the two lists are compared position
// by position. A new field must be added in both, at the same place.
QStringList Pola(const TAdres& a)
{
    return {a.Ulica, a.NrDomu, a.NrLokalu, a.Budynek, a.KodPocztowy, a.Miejscowosc, a.Kraj, a.KodKraju, a.Region,
        a.Podregion, a.Gmina, a.Notatka};
}

// Text that fits no field goes to the note and lowers the state to 2: "Długa 5 przy kościele"
// keeps "przy kościele" there and is written back as "Długa 5". A lone word becomes the locality,
// also with state 2. With an empty code the country is taken from a name at the end, as USA gives
// US; if there is none, the code stays empty. Where the writing differs from the input, the
// profile's own form wins, so "5/3" returns as "5 m. 3".
const TPrzypadek przypadki[] = {
    {"PolskaPelny", "ul. Długa 5 m. 3, 00-950 Warszawa", "PL",
        {"ul. Długa", "5", "3", "", "00-950", "Warszawa", "", "PL", "", "", "", ""}, 1, nullptr},
    {"PolskaUkosnik", "Długa 5/3", "PL", {"Długa", "5", "3", "", "", "", "", "PL", "", "", "", ""}, 1, "Długa 5 m. 3"},
    {"PolskaReszta", "Długa 5 przy kościele", "PL",
        {"Długa", "5", "", "", "", "", "", "PL", "", "", "", "przy kościele"}, 2, "Długa 5"},
    {"PolskaSamaMiejscowosc", "Warszawa", "PL", {"", "", "", "", "", "Warszawa", "", "PL", "", "", "", ""}, 2, nullptr},
    {"PolskaPoziomy", "os. Piastów 12, bl. 7, 31-624 Kraków, woj. małopolskie, pow. Kraków, gm. Kraków", "",
        {"os. Piastów", "12", "", "bl. 7", "31-624", "Kraków", "", "", "małopolskie", "Kraków", "Kraków", ""}, 1,
        "os. Piastów 12, bl. 7, 31-624 Kraków"},
    {"PolskaSrednik", "ul. Długa 5; 00-950 Warszawa", "PL",
        {"ul. Długa", "5", "", "", "00-950", "Warszawa", "", "PL", "", "", "", ""}, 1, "ul. Długa 5, 00-950 Warszawa"},
    {"Usa", "123 Main St Apt 4, Springfield, IL 62704, USA", "",
        {"Main St", "123", "4", "", "62704", "Springfield", "USA", "US", "IL", "", "", ""}, 1, nullptr},
    {"WielkaBrytania", "Flat 3, 10 Downing Street, London SW1A 2AA", "GB",
        {"Downing Street", "10", "3", "", "SW1A 2AA", "London", "", "GB", "", "", "", ""}, 1, nullptr},
    {"Irlandia", "5 Main Street, Dublin D6W 1234, Ireland", "",
        {"Main Street", "5", "", "", "D6W 1234", "Dublin", "Ireland", "IE", "", "", "", ""}, 1, nullptr},
    {"Niemcy", "Hauptstraße 12, Whg. 4, 10115 Berlin, Deutschland", "",
        {"Hauptstraße", "12", "4", "", "10115", "Berlin", "Deutschland", "DE", "", "", "", ""}, 1,
        "Hauptstraße 12 Whg. 4, 10115 Berlin, Deutschland"},
    {"Rosja", "ул. Ленина, д. 5, кв. 7, Москва, 101000", "RU",
        {"ул. Ленина", "5", "7", "", "101000", "Москва", "", "RU", "", "", "", ""}, 1, nullptr},
    {"Bialorus", "вул. Кірава, д. 3, Мінск, 220030", "BY",
        {"вул. Кірава", "3", "", "", "220030", "Мінск", "", "BY", "", "", "", ""}, 1, nullptr},
    {"Ukraina", "вул. Хрещатик, буд. 22, кв. 5, Київ, 01001", "UA",
        {"вул. Хрещатик", "22", "5", "", "01001", "Київ", "", "UA", "", "", "", ""}, 1, nullptr},
    {"BezProfilu", "Rue de Rivoli 10/2, 75001 Paris", "FR",
        {"Rue de Rivoli", "10", "2", "", "75001", "Paris", "", "FR", "", "", "", ""}, 1, nullptr},
};

} // namespace

class KroAdresyRozbiorTest : public ::testing::TestWithParam<TPrzypadek> { };

TEST_P(KroAdresyRozbiorTest, PolaIZapisZPowrotem)
{
    const TPrzypadek& c = GetParam();
    TAdres a;
    bool pewny = false;
    // The empty third argument means that no place name is known beforehand, so the locality has
    // to come from the text alone.
    RozlozAdres(QString::fromUtf8(c.tekst), QString::fromUtf8(c.kod), QString(), a, pewny);
    QStringList oczekiwane;
    for (const char* p : c.pola)
        oczekiwane.append(QString::fromUtf8(p));
    EXPECT_EQ(Pola(a), oczekiwane);
    EXPECT_EQ(a.AutoRozbior, c.stan);
    // The flag and the stored state must agree: only state 1 counts as confident.
    EXPECT_EQ(pewny, c.stan == 1);
    EXPECT_EQ(a.TekstOryginalny, QString::fromUtf8(c.tekst));
    EXPECT_EQ(FormatujAdres(a, true), QString::fromUtf8(c.pelny ? c.pelny : c.tekst));
}

// The row's name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Kraje, KroAdresyRozbiorTest, ::testing::ValuesIn(przypadki),
    [](const ::testing::TestParamInfo<TPrzypadek>& i) { return std::string(i.param.nazwa); });

TEST(KroAdresyRozbiorInneTest, PustyTekst)
{
    TAdres a;
    bool pewny = true;
    // The flag starts as true to prove that a blank text resets it. Nothing is parsed, so the
    // state remains 0.
    EXPECT_FALSE(RozlozAdres("  ", "PL", "", a, pewny));
    EXPECT_FALSE(pewny);
    EXPECT_EQ(a.AutoRozbior, 0);
}

TEST(KroAdresyRozbiorInneTest, SamKrajToMiejscowosc)
{
    TAdres a;
    bool pewny = true;
    RozlozAdres("Polska", "", "", a, pewny);
    // A country name with nothing before it is kept as the locality and not removed as a country,
    // since otherwise no part of the address would be left.
    EXPECT_EQ(a.Miejscowosc, "Polska");
    EXPECT_EQ(a.Kraj, "");
}

TEST(KroAdresyRozbiorInneTest, NumerNajpierwZUkosnikiem)
{
    TAdres a;
    bool pewny = false;
    RozlozAdres("3/25 High Street", "GB", "", a, pewny);
    // When the number stands before the street, the part before the slash is the flat: "3/25"
    // gives flat 3 in house 25. After a street name it is the other way round, as "Długa 5/3"
    // gives house 5, flat 3.
    EXPECT_EQ(a.NrLokalu, "3");
    EXPECT_EQ(a.NrDomu, "25");
    EXPECT_EQ(a.Ulica, "High Street");
}

TEST(KroAdresyRozbiorInneTest, KoncowkaNazwyMiejsca)
{
    TAdres a;
    bool pewny = false;
    RozlozAdres("ul. Długa 5 Stare Miasto", "PL", "stare miasto", a, pewny);
    // The known place name is found at the end without a comma and regardless of case, and the
    // locality keeps the spelling of the text.
    EXPECT_EQ(a.Miejscowosc, "Stare Miasto");
    EXPECT_EQ(a.Ulica, "ul. Długa");
    EXPECT_EQ(a.NrDomu, "5");
    // Too few words before the place name: nothing is cut.
    RozlozAdres("ul. Łąka", "PL", "Łąka", a, pewny);
    // The same TAdres is parsed into twice, so the empty locality also shows that values from the
    // earlier text do not linger.
    EXPECT_EQ(a.Miejscowosc, "");
    EXPECT_EQ(a.Ulica, "ul. Łąka");
}

TEST(KroAdresyRozbiorFormatujAdresTest, KrotkiIBudynek)
{
    TAdres a;
    a.Ulica = "ul. Długa";
    a.NrDomu = "5";
    a.NrLokalu = "3";
    a.KodPocztowy = "00-950";
    a.Miejscowosc = "Warszawa";
    // The short form leaves out the postal code and the locality. With no country code the Polish
    // forms are used.
    EXPECT_EQ(FormatujAdres(a, false), "ul. Długa 5 m. 3");
    a.Budynek = "12A";
    // A bare building number gets the profile's "bl. " in front, while "blok 5" already carries
    // its word and is written as it is. Under FR there is no building prefix and the flat follows
    // a slash, which gives "5/3, 12A".
    EXPECT_EQ(FormatujAdres(a, false), "ul. Długa 5 m. 3, bl. 12A");
    a.Budynek = "blok 5";
    EXPECT_EQ(FormatujAdres(a, false), "ul. Długa 5 m. 3, blok 5");
    a.KodKraju = "FR";
    a.Budynek = "12A";
    EXPECT_EQ(FormatujAdres(a, false), "ul. Długa 5/3, 12A");
}

TEST(KroAdresyRozbiorDolaczCzescTest, Tabela)
{
    EXPECT_EQ(DolaczCzesc("a", " b ", ", "), "a, b");
    // Both parts are trimmed, and the separator appears only when neither is empty.
    EXPECT_EQ(DolaczCzesc("a", "  ", ", "), "a");
    EXPECT_EQ(DolaczCzesc(" ", " b", ", "), "b");
    EXPECT_TRUE(WygladaNaNumer("12A/3-4"));
    EXPECT_FALSE(WygladaNaNumer("12 A"));
    QString t = "Springfield IL";
    // Returns the state and also cuts it from the argument together with the space before it, so
    // the text must be a variable.
    EXPECT_EQ(OdetnijStan(t), "IL");
    EXPECT_EQ(t, "Springfield");
}

TEST(KroAdresyRozbiorInneTest, DziwneTekstyNieSzkodza)
{
    // Odd texts in every profile: the parser and the formatter always give
    // an answer, and what they cannot place stays in the note or the text.
    const char* teksty[] = {",,,;;", "ul.", "m. 5", "#", "Apt", "12 apt 4", "3/", "/3", "д.", "кв. кв.", "00-", "SW1A",
        "  ,  ul. 5/ , 00-950", "Flat", "123", "a,b,c,d,e,f,g,h", "ul. Długa 5 m.", "Straße 1 Whg.", "\t\n"};
    const char* kody[] = {"PL", "GB", "IE", "US", "DE", "RU", "BY", "UA", "FR", ""};
    // Each of the 19 texts runs under all ten codes, with a place name that none of them contains.
    for (const char* k : kody)
        for (const char* t : teksty) {
            TAdres a;
            bool pewny = false;
            RozlozAdres(QString::fromUtf8(t), QString::fromUtf8(k), "Miasto", a, pewny);
            EXPECT_EQ(a.TekstOryginalny, QString::fromUtf8(t).trimmed()) << k << " " << t;
            // The results are not compared; the point is that both forms can be written from
            // whatever fields the parser left.
            FormatujAdres(a, true);
            FormatujAdres(a, false);
        }
}
