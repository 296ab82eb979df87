// The table of upgrade steps: one step per version, in order, each with its
// heading in the log.
#include "core/KroKrokiMigracji.h"
#include "app/KroNapisy.h"
#include "core/KroMigrate.h"

#include <gtest/gtest.h>

TEST(KroKrokiMigracji, JedenKrokNaKazdaWersjeDoBiezacej)
{
    int oczekiwana = 2;
    for (const TKrokMigracji& k : KrokiMigracji()) {
        EXPECT_EQ(k.Wersja, oczekiwana);
        ASSERT_NE(k.Naglowek, nullptr);
        ASSERT_NE(k.Wykonaj, nullptr);
        EXPECT_TRUE(DomyslnyNapis(QString::fromLatin1(k.Naglowek->Nazwa()))
                        .startsWith(QStringLiteral("Wersja %1 - ").arg(k.Wersja)))
            << k.Naglowek->Nazwa();
        ++oczekiwana;
    }
    EXPECT_EQ(oczekiwana, kWersjaSchematu + 1);
}
