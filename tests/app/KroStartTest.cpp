// Start-up in a language: the setting, the command-line switch and Qt's own
// texts. The test "KroStart.jezyk_en" runs this program once more with the
// switch --jezyk=EN on its command line.
#include "app/KroJezyk.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

class KroStartTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        UstawJezykProgramu(QStringLiteral("pl"), QString());
        UsunNapisyLcl();
        UstawHakPrzywracania(nullptr);
    }
};

TEST_F(KroStartTest, UstawienieDajeJezykBezPrzelacznika)
{
    if (!JezykZWierszaPolecen().isEmpty())
        GTEST_SKIP() << "started with a language switch";
    TKatalogTestowy program({QStringLiteral("jezyki")});
    EXPECT_EQ(UstawJezyk(QStringLiteral("en")), QStringLiteral("en"));
    EXPECT_EQ(TytulGlowny(), QStringLiteral("Kronikarium (beta version)"));
    EXPECT_EQ(UstawJezyk(QStringLiteral("fr")), QStringLiteral("pl"));
    EXPECT_EQ(TytulGlowny(), QStringLiteral("Kronikarium (wersja beta)"));
    // Qt's own texts follow the language where Qt has a catalogue for it.
    if (QCoreApplication::translate("QPlatformTheme", "Cancel") == QLatin1String("Cancel"))
        GTEST_SKIP() << "Qt's Polish catalogue (qt6-translations-l10n) is not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Anuluj"));
}

TEST_F(KroStartTest, PrzelacznikWygrywaZUstawieniem)
{
    if (JezykZWierszaPolecen().isEmpty())
        GTEST_SKIP() << "runs with --jezyk=EN on the command line (test KroStart.jezyk_en)";
    TKatalogTestowy program({QStringLiteral("jezyki")});
    EXPECT_EQ(JezykZWierszaPolecen(), QStringLiteral("en"));
    EXPECT_EQ(UstawJezyk(QStringLiteral("de")), QStringLiteral("en"));
    EXPECT_EQ(JezykProgramu(), QStringLiteral("en"));
    EXPECT_EQ(TytulGlowny(), QStringLiteral("Kronikarium (beta version)"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

} // namespace
