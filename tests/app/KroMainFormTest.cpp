#include "app/KroMainForm.h"

#include "core/KroDb.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QLabel>

TEST(KroMainForm, PokazujeOtwartaRodzine)
{
    TKatalogTestowy katalog;
    TKroDb db;
    db.Otworz(katalog.Sciezka(QStringLiteral("Moja.db")));
    TFormGlowne okno(db);
    okno.show();
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Kronikarium (wersja beta)"));
    auto* opis = okno.findChild<QLabel*>(QStringLiteral("LblRodzina"));
    ASSERT_NE(opis, nullptr);
    EXPECT_TRUE(opis->text().contains(QStringLiteral("Moja.db")));
}
