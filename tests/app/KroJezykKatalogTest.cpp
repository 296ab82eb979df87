// The shipped English catalogue over the strings of the whole program,
// the windows' among them: run in the window tests, which link the windows.
#include "app/KroJezyk.h"

#include "app/KroNapisy.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(KroJezykKatalogTest, DostarczonyKatalogAngielskiTlumaczyOkna)
{
    TKatalogTestowy program({QStringLiteral("jezyki")});
    ASSERT_EQ(UstawJezykProgramu(QStringLiteral("en"), KatalogJezykow()), QStringLiteral("en"));
    EXPECT_EQ(Napis(QStringLiteral("kromainform.rstytul")), QStringLiteral("Kronikarium (beta version)"));
    EXPECT_EQ(Napis(QStringLiteral("krojezyk.rsliczbaosob")), QStringLiteral("%d person|%d persons"));
    EXPECT_EQ(FormatLiczby(3, Napis(QStringLiteral("krojezyk.rsliczbaosob"))), QStringLiteral("3 persons"));
    EXPECT_TRUE(OryginalyTlumaczenia(QStringLiteral("  BAPTISM ")).contains(QStringLiteral("chrzest")));
    UstawJezykProgramu(QStringLiteral("pl"), QString());
    ZapomnijIndeksTlumaczen();
    EXPECT_EQ(Napis(QStringLiteral("kromainform.rstytul")), QStringLiteral("Kronikarium (wersja beta)"));
}

} // namespace
