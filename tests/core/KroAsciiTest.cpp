// The shared text rules: blanks are the codes 0 to 32 and nothing else,
// ASCII letter case only, spans of years and code tables.
#include "core/KroAscii.h"
#include "app/KroNapisy.h"

#include <gtest/gtest.h>

namespace {

// The table below stores the address of this text, so it must stay alive as long as the table;
// both have static lifetime here. The label a lookup returns is the second argument, "jeden".
const TNapis rsTestJeden("kroasciitest.rsjeden", "jeden");
const TNapis rsTestZabor("kroasciitest.rszabor", "zabór");

// The second code holds a letter outside ASCII, so a lookup that did not read the literal as UTF-8
// would miss it. Row order matters too: the test expects the codes back in this order and takes
// the address of row 1.
const TKodNapisu kTabela[] = {
    {"one", &rsTestJeden},
    {"zabór", &rsTestZabor},
};

// One input with two results: blanks cut at both ends, and blanks cut at the end only.
struct TPrzyciecie {
    const char* nazwa;
    QString tekst;
    QString przyciety;
    QString bezKonca;
};

} // namespace

TEST(KroAscii, BlankiToKodyOd0Do32)
{
    // In "\t a b \n" the blank between the letters survives both cuts, while the leading tab and
    // space survive only the cut at the end.
    const TPrzyciecie przypadki[] = {
        {"pusty", QString(), QString(), QString()},
        {"same blanki", QStringLiteral(" \t\r\n\x01\x1f"), QString(), QString()},
        {"oba konce", QStringLiteral("\t a b \n"), QStringLiteral("a b"), QStringLiteral("\t a b")},
        // U+00A0 and U+3000 are text, not blanks.
        {"twarde spacje zostaja", QStringLiteral("\u00a0x\u3000"), QStringLiteral("\u00a0x\u3000"),
            QStringLiteral("\u00a0x\u3000")},
        {"bez zmian", QStringLiteral("Łuków"), QStringLiteral("Łuków"), QStringLiteral("Łuków")},
    };
    for (const TPrzyciecie& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_EQ(Przytnij(p.tekst), p.przyciety);
        EXPECT_EQ(PrzytnijKoniec(p.tekst), p.bezKonca);
        // A text counts as empty exactly when nothing is left after trimming, so the expected
        // value is derived instead of listed.
        EXPECT_EQ(Pusty(p.tekst), p.przyciety.isEmpty());
    }
}

TEST(KroAscii, WielkoscLiterTylkoAscii)
{
    EXPECT_EQ(WielkieAscii(QStringLiteral("abc-łź")), QStringLiteral("ABC-łź"));
    EXPECT_EQ(MaleAscii(QStringLiteral("ABC-ŁŹ")), QStringLiteral("abc-ŁŹ"));
    EXPECT_TRUE(RowneAscii(QStringLiteral("Gregorian"), QStringLiteral("GREGORIAN")));
    // The two words differ only in the case of their first letter, which is not ASCII, so it is
    // not folded.
    EXPECT_FALSE(RowneAscii(QStringLiteral("Łódź"), QStringLiteral("łódź")));
    EXPECT_FALSE(RowneAscii(QStringLiteral("ab"), QStringLiteral("abc")));
    EXPECT_TRUE(RowneAscii(QStringLiteral("JULIAN"), "julian"));
    // A shorter and a longer word check that the comparison with a plain literal covers the whole
    // length and does not stop at a common prefix.
    EXPECT_FALSE(RowneAscii(QStringLiteral("julia"), "julian"));
    EXPECT_FALSE(RowneAscii(QStringLiteral("juliann"), "julian"));
}

TEST(KroAscii, OpisLat)
{
    EXPECT_EQ(OpisLat(1815, 1914), QStringLiteral("1815-1914"));
    EXPECT_EQ(OpisLat(1815, 0), QStringLiteral("od 1815"));
    EXPECT_EQ(OpisLat(0, 1914), QStringLiteral("do 1914"));
    // A negative year is treated like 0, as a missing bound.
    EXPECT_EQ(OpisLat(-5, 1914), QStringLiteral("do 1914"));
    EXPECT_EQ(OpisLat(0, 0), QString());
}

TEST(KroAscii, TabelaKodow)
{
    EXPECT_EQ(EtykietaKodu(kTabela, u"one", QStringLiteral("?")), QStringLiteral("jeden"));
    EXPECT_EQ(EtykietaKodu(kTabela, QStringLiteral("zabór"), QStringLiteral("?")), QStringLiteral("zabór"));
    // Codes are matched with their case; a miss returns the fallback passed by the caller.
    EXPECT_EQ(EtykietaKodu(kTabela, u"ONE", QStringLiteral("?")), QStringLiteral("?"));
    EXPECT_EQ(EtykietaKodu(kTabela, u"", QStringLiteral("?")), QStringLiteral("?"));
    EXPECT_EQ(WierszKodu(kTabela, u"zabór"), &kTabela[1]);
    EXPECT_EQ(WierszKodu(kTabela, u"inne"), nullptr);
    EXPECT_EQ(KodyTabeli(kTabela), QStringList({QStringLiteral("one"), QStringLiteral("zabór")}));
}
