/*
 * Checks how place names turn into search keys: lower case, no Latin accents, punctuation and runs
 * of blanks reduced to single spaces. Two tables feed the parameterized tests, one for plain
 * search keys and one for what remains of a camp's name, while plain tests cover single characters
 * and administrative units. Nothing here opens an index or a database, so the order of the tests
 * does not matter.
 */
#include "places/KroSpisMiejsc.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

namespace {

// The first field becomes the suffix of a test's name, so GoogleTest needs it unique within its
// table and made of ASCII letters, digits or underscores.
struct TKlucz {
    const char* nazwa;
    const char* tekst;
    const char* klucz;
};

// Apostrophes vanish without a gap ("Koło’s" gives "kolos"), while a hyphen, dash, dot or bracket
// acts as a space. The typographic double quotes stay in the key. Cyrillic ё becomes е, but ї is
// kept.
const TKlucz klucze[] = {
    {"PolskieLitery", "Łódź", "lodz"},
    {"WielkieLitery", "LODZ", "lodz"},
    {"LacznikIWielkie", "Biała-Podlaska", "biala podlaska"},
    {"PowtorzoneSpacje", "  biała  \t podlaska ", "biala podlaska"},
    {"Eszett", "Straße", "strasse"},
    {"LigaturaAe", "Æbeltoft", "aebeltoft"},
    {"LigaturaOe", "Œuvre", "oeuvre"},
    {"Thorn", "Þórshöfn", "thorshofn"},
    {"CyrylickieJo", "Ёлкино", "елкино"},
    {"CyrylickieE", "Елкино", "елкино"},
    {"CyrylicaBezZmian", "Київ", "київ"},
    {"GreckieBezZmian", "Αθήνα", "αθήνα"},
    {"Cudzyslowy", "„Nowa” 'Wieś'", "„nowa” wies"},
    {"Apostrofy", "Koło\u2019s", "kolos"},
    {"NawiasyIKropki", "Nowe (pow. Świecie)", "nowe pow swiecie"},
    {"Myslniki", "Kalwaria \u2013 Zebrzydowska\u00a0Dolna", "kalwaria zebrzydowska dolna"},
    {"SamaInterpunkcja", " -.,/()' ", ""},
    {"RumunskiePrzecinki", "Târgu Mureș Ţ", "targu mures t"},
    {"CyfryZostaja", "Kolonia 2", "kolonia 2"},
    {"Pusty", "", ""},
};

class KroSpisMiejscKluczeSzukaniaTest : public ::testing::TestWithParam<TKlucz> { };

} // namespace

TEST_P(KroSpisMiejscKluczeSzukaniaTest, Klucz)
{
    EXPECT_EQ(KluczSzukania(QString::fromUtf8(GetParam().tekst)), QString::fromUtf8(GetParam().klucz));
}

INSTANTIATE_TEST_SUITE_P(Nazwy, KroSpisMiejscKluczeSzukaniaTest, ::testing::ValuesIn(klucze),
    [](const ::testing::TestParamInfo<TKlucz>& i) { return std::string(i.param.nazwa); });

TEST(KroSpisMiejscKluczeZnakNaKluczTest, TablicaIZnakiSpozaNiej)
{
    QString w;
    // True means the table decides the character, and the second argument then holds its whole
    // replacement: a letter, a space, or nothing for an apostrophe.
    EXPECT_TRUE(ZnakNaKlucz(0x0142, w));
    EXPECT_EQ(w, "l");
    EXPECT_TRUE(ZnakNaKlucz(0x2019, w));
    EXPECT_EQ(w, "");
    EXPECT_TRUE(ZnakNaKlucz(0x002F, w));
    EXPECT_EQ(w, " ");
    EXPECT_TRUE(ZnakNaKlucz(0x0451, w));
    EXPECT_EQ(w, QString::fromUtf8("е"));
    // False means the table has no entry, even for Ä, so the caller has to deal with such
    // characters itself.
    for (const char32_t c : {U'a', U'9', U' ', U'\u0416', U'\u03b1', U'\u00c4'})
        EXPECT_FALSE(ZnakNaKlucz(c, w)) << int(c);
}

namespace {

// An empty key has two causes: no camp word in the name, as in "Kraków", or nothing left once the
// camp words and numbering are gone, as in "Stalag IV B".
const TKlucz obozy[] = {
    {"SkrotKl", "KL Auschwitz", "auschwitz"},
    {"Stalag", "Stalag IV B", ""},
    {"BezSlowObozowych", "Kraków", ""},
    {"FrazaPrzedSlowemIPrzyimek", "Obóz pracy w Jaworznie", "jaworznie"},
    {"Niemieckie", "Außenlager Bei Dachau", "dachau"},
    {"Angielskie", "Prisoner-of-war camp near Lamsdorf", "lamsdorf"},
    {"Rosyjskie", "Исправительно-трудовой лагерь Воркута", "воркута"},
    {"SameSlowa", "obóz koncentracyjny", ""},
    {"SlowoWSrodku", "Płaszów obóz koncentracyjny Kraków", "plaszow krakow"},
    {"Pusty", "  ", ""},
};

class KroSpisMiejscKluczeObozuTest : public ::testing::TestWithParam<TKlucz> { };

} // namespace

TEST_P(KroSpisMiejscKluczeObozuTest, Rdzen)
{
    EXPECT_EQ(KluczObozu(QString::fromUtf8(GetParam().tekst)), QString::fromUtf8(GetParam().klucz));
}

INSTANTIATE_TEST_SUITE_P(Nazwy, KroSpisMiejscKluczeObozuTest, ::testing::ValuesIn(obozy),
    [](const ::testing::TestParamInfo<TKlucz>& i) { return std::string(i.param.nazwa); });

TEST(KroSpisMiejscKluczeJednostkiTest, SlowaJednostekZPrzoduIZTylu)
{
    EXPECT_EQ(KluczJednostki("powiat krakowski"), "krakowski");
    EXPECT_EQ(KluczJednostki("pow. krakowski"), "krakowski");
    EXPECT_EQ(KluczJednostki("krakowski"), "krakowski");
    EXPECT_EQ(KluczJednostki("Krakowski powiat"), "krakowski");
    // A unit word standing alone is kept; removing it would leave an empty key, and an empty unit
    // agrees with a named one.
    EXPECT_EQ(KluczJednostki("gmina"), "gmina");
    EXPECT_EQ(KluczJednostki("m. st. Warszawa"), "warszawa");
    EXPECT_EQ(KluczJednostki("Gmina miejsko-wiejska Skała"), "skala");
    // Words in front are taken away in passes until none is left.
    EXPECT_EQ(KluczJednostki("gmina miasto Nowy Targ"), "nowy targ");
    EXPECT_EQ(KluczJednostki("woj. małopolskie"), "malopolskie");
}

TEST(KroSpisMiejscKluczeJednostkiTest, ZgodnoscJednostek)
{
    EXPECT_TRUE(JednostkaZgodna("gmina Nowa Wieś", "Nowa Wieś"));
    EXPECT_FALSE(JednostkaZgodna("powiat krakowski", "powiat wielicki"));
    EXPECT_TRUE(JednostkaZgodna("", "powiat wielicki"));
    EXPECT_TRUE(JednostkaZgodna("pow. wielicki", ""));
    // The key "nowa" opens "nowa wies", and such a shorter form counts as agreement.
    EXPECT_TRUE(JednostkaZgodna("Nowa", "gm. Nowa Wieś"));
}

TEST(KroSpisMiejscKluczeZaczynaSieOdObozuTest, SlowaObozowJenieckich)
{
    EXPECT_TRUE(ZaczynaSieOdObozu("Stalag IV B"));
    EXPECT_TRUE(ZaczynaSieOdObozu("OFLAG"));
    EXPECT_TRUE(ZaczynaSieOdObozu("Frontstalag 133"));
    // The camp word has to be a whole word, so a name that merely begins with it does not count.
    EXPECT_FALSE(ZaczynaSieOdObozu("Stalagowo"));
    EXPECT_FALSE(ZaczynaSieOdObozu("KL Auschwitz"));
}
