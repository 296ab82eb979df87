/*
 * Checks how free text becomes a language code and how a code turns back into a name or a label. A
 * table of inputs runs through KodJezykaZapisu, and each row compares both the code and the ok
 * flag. The other tests pin the order of the code list, the round trip from code to label and
 * back, and the answers for unknown codes. Names come from replaceable program texts, so the test
 * that swaps one has to restore the defaults at its end.
 */
#include "persons/KroJezykiZapisu.h"

#include "app/KroNapisy.h"

#include <gtest/gtest.h>

namespace {

// One table row: input, expected code and expected flag. nazwa becomes part of the gtest name, so
// it must be unique and hold only ASCII letters, digits and underscores.
struct TPrzypadekKodu {
    const char* nazwa;
    const char* tekst;
    const char* kod;
    bool ok;
};

// Empty text and unreadable text both give an empty code; only ok tells them apart. A well-formed
// code need not be on the list, as "xx" shows.
const TPrzypadekKodu kKody[] = {
    {"pusty", "", "", true},
    {"odstepy", "   ", "", true},
    {"nazwa_wielkimi", "POLSKI", "pl", true},
    {"nazwa_mieszana", " Rosyjski ", "ru", true},
    {"nazwa_z_polskimi_literami", "ŚLĄSKI", "szl", true},
    {"etykieta_de", "niemiecki (de)", "de", true},
    {"etykieta_kodu_trzyliterowego", "kaszubski (csb)", "csb", true},
    {"nazwa_w_nawiasie", "(łaciński)", "la", true},
    {"kod_regionalny_z_lacznikiem", "de-AT", "de", true},
    {"kod_regionalny_z_podkresleniem", "pt_BR", "pt", true},
    {"uk_to_ua", "uk", "ua", true},
    {"UA_wielkimi", "UA", "ua", true},
    {"regionalny_uk", "uk-UA", "ua", true},
    {"kod_spoza_listy", "xx", "xx", true},
    {"cztery_litery", "abcd", "", false},
    {"jedna_litera", "a", "", false},
    {"cyfry", "12", "", false},
    {"litery_spoza_a_z", "ää", "", false},
    {"zamkniecie_przed_otwarciem", "x)y(z", "", false},
    {"pusty_nawias", "()", "", false},
    {"nieznane_slowo", "marsjański", "", false},
};

class KroJezykiZapisuKodTest : public ::testing::TestWithParam<TPrzypadekKodu> { };

TEST_P(KroJezykiZapisuKodTest, Przypadek)
{
    const TPrzypadekKodu& p = GetParam();
    // Starts as the opposite of the expected flag, so a call that leaves ok untouched fails.
    bool ok = !p.ok;
    EXPECT_EQ(KodJezykaZapisu(QString::fromUtf8(p.tekst), &ok), QString::fromUtf8(p.kod));
    EXPECT_EQ(ok, p.ok);
}

INSTANTIATE_TEST_SUITE_P(Teksty, KroJezykiZapisuKodTest, ::testing::ValuesIn(kKody),
    [](const ::testing::TestParamInfo<TPrzypadekKodu>& i) { return std::string(i.param.nazwa); });

TEST(KroJezykiZapisuTest, CzternascieKodowWKolejnosciListy)
{
    EXPECT_EQ(KodyJezykowZapisu(),
        (QStringList {"pl", "ru", "de", "la", "en", "fr", "ua", "be", "cs", "lt", "yi", "he", "csb", "szl"}));
    // Every label of the list reads back as its own code.
    for (const QString& kod : KodyJezykowZapisu()) {
        bool ok = false;
        EXPECT_EQ(KodJezykaZapisu(EtykietaJezykaZapisu(kod), &ok), kod);
        EXPECT_TRUE(ok);
        EXPECT_NE(NazwaJezykaZapisu(kod), kod);
    }
}

TEST(KroJezykiZapisuTest, NazwyIEtykiety)
{
    EXPECT_EQ(NazwaJezykaZapisu(QStringLiteral("ua")), QStringLiteral("ukraiński"));
    EXPECT_EQ(EtykietaJezykaZapisu(QStringLiteral("de")), QStringLiteral("niemiecki (de)"));
    // Exact comparison: a code in capitals has no name.
    EXPECT_EQ(NazwaJezykaZapisu(QStringLiteral("DE")), QStringLiteral("DE"));
    EXPECT_EQ(NazwaJezykaZapisu(QStringLiteral("xx")), QStringLiteral("xx"));
    EXPECT_EQ(EtykietaJezykaZapisu(QStringLiteral("xx")), QStringLiteral("xx"));
    EXPECT_EQ(EtykietaJezykaZapisu(QString()), QString());
}

TEST(KroJezykiZapisuTest, RozpoznajePrzetlumaczoneNazwy)
{
    UstawNapis(QStringLiteral("krojezykizapisu.rsjzniemiecki"), QStringLiteral("German"));
    EXPECT_EQ(KodJezykaZapisu(QStringLiteral("german")), QStringLiteral("de"));
    EXPECT_EQ(EtykietaJezykaZapisu(QStringLiteral("de")), QStringLiteral("German (de)"));
    // The Polish name is no longer a name; "niemiecki" is no code either.
    bool ok = true;
    EXPECT_EQ(KodJezykaZapisu(QStringLiteral("niemiecki"), &ok), QString());
    EXPECT_FALSE(ok);
    // The replaced text is shared by the whole process; left in place, it would break label checks
    // run later.
    PrzywrocDomyslneNapisy();
}

TEST(KroJezykiZapisuTest, SprawdzanieINormalizacjaKodu)
{
    EXPECT_TRUE(PoprawnyKodJezyka(QStringLiteral("csb")));
    EXPECT_FALSE(PoprawnyKodJezyka(QStringLiteral("Pl")));
    EXPECT_FALSE(PoprawnyKodJezyka(QStringLiteral("p")));
    EXPECT_EQ(NormalizujKodJezyka(QStringLiteral(" EN_gb ")), QStringLiteral("en"));
    // Everything from the first separator on is dropped, so script and region both go.
    EXPECT_EQ(NormalizujKodJezyka(QStringLiteral("zh-Hant_TW")), QStringLiteral("zh"));
    EXPECT_EQ(NormalizujKodJezyka(QStringLiteral("UK")), QStringLiteral("ua"));
}

} // namespace
