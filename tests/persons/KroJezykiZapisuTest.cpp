#include "persons/KroJezykiZapisu.h"

#include "app/KroNapisy.h"

#include <gtest/gtest.h>

namespace {

struct TPrzypadekKodu {
    const char* nazwa;
    const char* tekst;
    const char* kod;
    bool ok;
};

const TPrzypadekKodu kKody[] = {
    {"empty", "", "", true},
    {"blanks", "   ", "", true},
    {"name_in_capitals", "POLSKI", "pl", true},
    {"name_mixed_case", " Rosyjski ", "ru", true},
    {"name_with_polish_letters", "ŚLĄSKI", "szl", true},
    {"label_of_de", "niemiecki (de)", "de", true},
    {"label_of_three_letter_code", "kaszubski (csb)", "csb", true},
    {"name_in_parentheses", "(łaciński)", "la", true},
    {"regional_code_dash", "de-AT", "de", true},
    {"regional_code_underscore", "pt_BR", "pt", true},
    {"uk_is_ua", "uk", "ua", true},
    {"UA_in_capitals", "UA", "ua", true},
    {"regional_uk", "uk-UA", "ua", true},
    {"unlisted_code", "xx", "xx", true},
    {"four_letters", "abcd", "", false},
    {"one_letter", "a", "", false},
    {"digits", "12", "", false},
    {"letters_outside_a_z", "ää", "", false},
    {"closing_before_opening_not_cut", "x)y(z", "", false},
    {"empty_parentheses", "()", "", false},
    {"unknown_word", "marsjański", "", false},
};

class KodJezykaZapisuTest : public ::testing::TestWithParam<TPrzypadekKodu> { };

TEST_P(KodJezykaZapisuTest, Case)
{
    const TPrzypadekKodu& p = GetParam();
    bool ok = !p.ok;
    EXPECT_EQ(KodJezykaZapisu(QString::fromUtf8(p.tekst), &ok), QString::fromUtf8(p.kod));
    EXPECT_EQ(ok, p.ok);
}

INSTANTIATE_TEST_SUITE_P(Texts, KodJezykaZapisuTest, ::testing::ValuesIn(kKody),
    [](const ::testing::TestParamInfo<TPrzypadekKodu>& i) { return std::string(i.param.nazwa); });

TEST(KroJezykiZapisuTest, FourteenCodesInListOrder)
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

TEST(KroJezykiZapisuTest, NamesAndLabels)
{
    EXPECT_EQ(NazwaJezykaZapisu(QStringLiteral("ua")), QStringLiteral("ukraiński"));
    EXPECT_EQ(EtykietaJezykaZapisu(QStringLiteral("de")), QStringLiteral("niemiecki (de)"));
    // Exact comparison: a code in capitals has no name.
    EXPECT_EQ(NazwaJezykaZapisu(QStringLiteral("DE")), QStringLiteral("DE"));
    EXPECT_EQ(NazwaJezykaZapisu(QStringLiteral("xx")), QStringLiteral("xx"));
    EXPECT_EQ(EtykietaJezykaZapisu(QStringLiteral("xx")), QStringLiteral("xx"));
    EXPECT_EQ(EtykietaJezykaZapisu(QString()), QString());
}

TEST(KroJezykiZapisuTest, TranslatedNamesAreRecognised)
{
    UstawNapis(QStringLiteral("krojezykizapisu.rsjzniemiecki"), QStringLiteral("German"));
    EXPECT_EQ(KodJezykaZapisu(QStringLiteral("german")), QStringLiteral("de"));
    EXPECT_EQ(EtykietaJezykaZapisu(QStringLiteral("de")), QStringLiteral("German (de)"));
    // The Polish name is no longer a name; "niemiecki" is no code either.
    bool ok = true;
    EXPECT_EQ(KodJezykaZapisu(QStringLiteral("niemiecki"), &ok), QString());
    EXPECT_FALSE(ok);
    PrzywrocDomyslneNapisy();
}

TEST(KroJezykiZapisuTest, CodeChecksAndNormalisation)
{
    EXPECT_TRUE(PoprawnyKodJezyka(QStringLiteral("csb")));
    EXPECT_FALSE(PoprawnyKodJezyka(QStringLiteral("Pl")));
    EXPECT_FALSE(PoprawnyKodJezyka(QStringLiteral("p")));
    EXPECT_EQ(NormalizujKodJezyka(QStringLiteral(" EN_gb ")), QStringLiteral("en"));
    EXPECT_EQ(NormalizujKodJezyka(QStringLiteral("zh-Hant_TW")), QStringLiteral("zh"));
    EXPECT_EQ(NormalizujKodJezyka(QStringLiteral("UK")), QStringLiteral("ua"));
}

} // namespace
