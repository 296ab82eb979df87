/*
 * Checks the country profiles and the functions that read addresses by them: finding a postal
 * code, turning a country name into a code, listing countries, naming division levels and matching
 * street words. Larger cases are tables whose rows are run one by one, with the failing row's code
 * or text in the message. The tests need no database. Language and home country are program-wide
 * settings, so the tests of names and of the country list set them through UstawJezykTestowy
 * before asking.
 */
#include "places/KroAdresyKraje.h"
#include "tests/TestUtil.h"
#include "tests/places/JezykTestowy.h"

#include <gtest/gtest.h>

TEST(KroAdresyKrajeProfilKrajuTest, PustyIMalyKodToPolska)
{
    // An empty code means Poland, and a given code is trimmed and compared without regard to case,
    // so " pl " finds the same profile.
    EXPECT_EQ(ProfilKraju("").Kod, "PL");
    EXPECT_EQ(ProfilKraju(" pl ").Kod, "PL");
    EXPECT_EQ(ProfilKraju(" pl ").PrzedrostkiUlic.size(), 16);
}

TEST(KroAdresyKrajeProfilKrajuTest, KrajBezProfilu)
{
    // A country without a profile gets a general one: the code is empty, there are no street
    // prefixes, and a flat follows the house number after a slash. Polish flat markers such as
    // "m." are still recognised.
    const TProfilAdresu p = ProfilKraju("FR");
    EXPECT_EQ(p.Kod, "");
    EXPECT_EQ(p.WzorKodu, 1);
    EXPECT_TRUE(p.PrzedrostkiUlic.isEmpty());
    EXPECT_TRUE(p.ZnacznikiLokalu.contains("m."));
    EXPECT_EQ(p.PrzedrostekLokalu, "/");
    EXPECT_EQ(p.PrzedrostekBudynku, "");
}

TEST(KroAdresyKrajeProfilKrajuTest, ListySlow)
{
    // The numbers are the sizes of the word lists, so adding or dropping a word in a profile means
    // changing its row here. A word swapped for another passes unnoticed, as only the count is
    // compared.
    struct Przypadek {
        const char* kod;
        bool numerPrzed;
        int wzor;
        int ulice, koncowki, lokale, budynki, domy, regiony, podregiony;
        const char* lokal;
        const char* dom;
        const char* budynek;
    };
    const Przypadek przypadki[] = {
        {"PL", false, 0, 16, 0, 6, 7, 0, 2, 2, "m. ", "", "bl. "},
        {"GB", true, 4, 0, 47, 9, 5, 0, 3, 0, "Flat ", "", ""},
        {"IE", true, 5, 0, 47, 9, 5, 0, 3, 0, "Flat ", "", ""},
        {"US", true, 3, 0, 47, 9, 5, 0, 0, 1, "Apt ", "", ""},
        {"DE", false, 1, 7, 12, 5, 5, 0, 0, 3, "Whg. ", "", ""},
        {"RU", false, 2, 28, 0, 3, 6, 4, 5, 3, "кв. ", "д. ", "корп. "},
        {"BY", false, 2, 28, 0, 3, 6, 4, 5, 3, "кв. ", "д. ", "корп. "},
        {"UA", false, 1, 28, 0, 3, 6, 4, 5, 3, "кв. ", "буд. ", "корп. "},
    };
    for (const Przypadek& c : przypadki) {
        const TProfilAdresu p = ProfilKraju(c.kod);
        EXPECT_EQ(p.Kod, c.kod);
        EXPECT_EQ(p.NumerPrzedUlica, c.numerPrzed) << c.kod;
        EXPECT_EQ(p.WzorKodu, c.wzor) << c.kod;
        EXPECT_EQ(p.PrzedrostkiUlic.size(), c.ulice) << c.kod;
        EXPECT_EQ(p.KoncowkiUlic.size(), c.koncowki) << c.kod;
        EXPECT_EQ(p.ZnacznikiLokalu.size(), c.lokale) << c.kod;
        EXPECT_EQ(p.ZnacznikiBudynku.size(), c.budynki) << c.kod;
        EXPECT_EQ(p.ZnacznikiDomu.size(), c.domy) << c.kod;
        EXPECT_EQ(p.SlowaRegionu.size(), c.regiony) << c.kod;
        EXPECT_EQ(p.SlowaPodregionu.size(), c.podregiony) << c.kod;
        EXPECT_EQ(p.PrzedrostekLokalu, QString::fromUtf8(c.lokal)) << c.kod;
        EXPECT_EQ(p.PrzedrostekDomu, QString::fromUtf8(c.dom)) << c.kod;
        EXPECT_EQ(p.PrzedrostekBudynku, QString::fromUtf8(c.budynek)) << c.kod;
    }
    // The entry carries its closing space, which belongs to the word being matched.
    EXPECT_EQ(ProfilKraju("US").SlowaPodregionu, QStringList {"county "});
}

TEST(KroAdresyKrajeKodPocztowyTest, Wzory)
{
    // Positions count from 1 in characters, not bytes, and 0 means no code was found. In "ul.
    // Długa 5, 00-950 Warszawa" the code starts at character 14, with ł counted once.
    struct Przypadek {
        const char* kod;
        const char* tekst;
        int pozycja;
        int dlugosc;
    };
    // A code must not touch further digits: "100-9501" and "627041" give nothing. In "62704-12"
    // the ending is too short to belong to the code, so only the first five digits are taken,
    // while "62704-1234" is taken whole.
    const Przypadek przypadki[] = {
        {"PL", "ul. Długa 5, 00-950 Warszawa", 14, 6},
        {"PL", "100-9501", 0, 0},
        {"US", "Springfield 62704", 13, 5},
        {"US", "62704-1234", 1, 10},
        {"US", "627041", 0, 0},
        {"US", "62704-12", 1, 5},
        {"GB", "SW1A 1AA", 1, 8},
        {"GB", "Manchester M1 1AE", 12, 6},
        {"GB", "B33 8TH", 1, 7},
        {"IE", "D6W 1234", 1, 8},
        {"IE", "A65 F4E2", 1, 8},
        {"DE", "10115 Berlin", 1, 5},
        {"DE", "101155", 0, 0},
        {"RU", "101000", 1, 6},
        {"UA", "01001", 1, 5},
        {"FR", "75001 Paris", 1, 5},
    };
    for (const Przypadek& c : przypadki) {
        // Starts at -1 so that a call which forgets to set the length fails even in the rows that
        // expect 0.
        int d = -1;
        EXPECT_EQ(ZnajdzKodPocztowy(QString::fromUtf8(c.tekst), ProfilKraju(c.kod), d), c.pozycja) << c.tekst;
        EXPECT_EQ(d, c.dlugosc) << c.tekst;
    }
}

TEST(KroAdresyKrajeKodKrajuZNazwyTest, NazwyIAliasy)
{
    UstawJezykTestowy("pl", "");
    const char* us[] = {"USA", "Stany Zjednoczone", "u.s.a.", "Ameryka", " us "};
    for (const char* t : us)
        EXPECT_EQ(KodKrajuZNazwy(QString::fromUtf8(t)), "US") << t;
    EXPECT_EQ(KodKrajuZNazwy("Northern Ireland"), "GB");
    EXPECT_EQ(KodKrajuZNazwy("DEUTSCHLAND"), "DE");
    EXPECT_EQ(KodKrajuZNazwy("pl"), "PL");
    EXPECT_EQ(KodKrajuZNazwy("Россия"), "RU");
    // An unknown or blank name gives an empty code. This differs from ProfilKraju, where an empty
    // code stands for Poland.
    EXPECT_EQ(KodKrajuZNazwy("Atlantyda"), "");
    EXPECT_EQ(KodKrajuZNazwy("  "), "");
}

TEST(KroAdresyKrajeListaKrajowTest, KrajDomowyPierwszy)
{
    UstawJezykTestowy("pl", "DE");
    QStringList l = ListaKrajowAdresu();
    // The home country is moved to the front, and the others keep the order of their Polish names.
    EXPECT_EQ(l, QStringList({"DE", "BY", "IE", "PL", "RU", "US", "UA", "GB"}));
    UstawJezykTestowy("pl", "FR");
    l = ListaKrajowAdresu();
    // France is not among the eight countries with a profile, so as home country it is added and
    // the list grows to nine.
    EXPECT_EQ(l.size(), 9);
    EXPECT_EQ(l.first(), "FR");
    UstawJezykTestowy("en", "");
    // Without a set country the home country follows the language. The language has to be really
    // switched first, or the next check would say nothing about English.
    ASSERT_EQ(JezykProgramu(), "en");
    EXPECT_EQ(KrajDomowy(), "GB");
    UstawJezykTestowy(QString(), QString());
    EXPECT_EQ(KrajDomowy(), "PL");
}

TEST(KroAdresyKrajeEtykietyTest, Poziomy)
{
    struct Przypadek {
        const char* kod;
        const char* r;
        const char* p;
        const char* g;
    };
    // An empty caption means the country does not use that level: Britain and Ireland have one,
    // the United States two. An empty code is read as Poland, and France shows the captions for a
    // country without a profile.
    const Przypadek przypadki[] = {
        {"PL", "Województwo:", "Powiat:", "Gmina:"},
        {"", "Województwo:", "Powiat:", "Gmina:"},
        {"US", "Stan:", "Hrabstwo:", ""},
        {"GB", "Hrabstwo:", "", ""},
        {"IE", "Hrabstwo:", "", ""},
        {"DE", "Kraj związkowy:", "Powiat:", "Gmina:"},
        {"RU", "Obwód:", "Rejon:", "Gmina:"},
        {"BY", "Obwód:", "Rejon:", "Gmina:"},
        {"UA", "Obwód:", "Rejon:", "Hromada:"},
        {"FR", "Region:", "Okręg:", "Gmina:"},
    };
    for (const Przypadek& c : przypadki) {
        EXPECT_EQ(EtykietaRegionu(c.kod), QString::fromUtf8(c.r)) << c.kod;
        EXPECT_EQ(EtykietaPodregionu(c.kod), QString::fromUtf8(c.p)) << c.kod;
        EXPECT_EQ(EtykietaGminy(c.kod), QString::fromUtf8(c.g)) << c.kod;
    }
}

TEST(KroAdresyKrajeDopasowanieTest, PrzedrostkiIKoncowki)
{
    // The answer is 3 for a text of two characters, so the length can reach past the end of the
    // text, and a caller that cuts by it must allow for that.
    EXPECT_EQ(DlugoscPrzedrostka("ul", ProfilKraju("PL").PrzedrostkiUlic), 3);
    EXPECT_EQ(DlugoscPrzedrostka("UL. Długa", ProfilKraju("PL").PrzedrostkiUlic), 3);
    EXPECT_EQ(DlugoscPrzedrostka("Długa", ProfilKraju("PL").PrzedrostkiUlic), 0);
    // The same word counts as a street ending only under a profile that lists it. The Polish
    // profile has no endings at all, so it refuses every word.
    EXPECT_TRUE(MaKoncowkeUlicy("Hauptstraße", ProfilKraju("DE")));
    EXPECT_FALSE(MaKoncowkeUlicy("Hauptstraße", ProfilKraju("GB")));
    EXPECT_TRUE(MaKoncowkeUlicy("St.", ProfilKraju("GB")));
    EXPECT_FALSE(MaKoncowkeUlicy("Strasse", ProfilKraju("PL")));
    EXPECT_EQ(DlugoscCzesciZewnetrznej("SW1A", 1), 4);
    EXPECT_EQ(DlugoscCzesciZewnetrznej("1A", 1), 0);
    // Positions count from 1, so 0 and 3 lie just outside "ab" on either side, and both ends of
    // the text count as a boundary.
    EXPECT_TRUE(JestGranicaNa("ab", 0));
    EXPECT_TRUE(JestGranicaNa("ab", 3));
    EXPECT_FALSE(JestCyfraNa("a1", 1));
    EXPECT_TRUE(JestCyfraNa("a1", 2));
}
