/*
 * Checks how the combo box of text languages is filled, selected and read back. The fixture writes
 * two small catalogues, en and de, whose one entry translates the suffix that marks a language
 * without a catalogue. Filling fixes the order of the rows, selecting turns a code into a row, and
 * reading turns the current row back into a code. The first row follows the interface language,
 * which is shared by the whole process, so it is put back to Polish after a test.
 */
#include "app/KroJezykCombo.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>

namespace {

class KroJezykComboTest : public ::testing::Test {
protected:
    TKatalogTestowy program;
    void SetUp() override
    {
        QDir().mkpath(program.Sciezka(QStringLiteral("jezyki")));
        for (const char* kod : {"en", "de"}) {
            // With just these two files present, Deutsch and English show a bare name while be, ru
            // and uk carry the suffix.
            QFile f(program.Sciezka(QStringLiteral("jezyki/Kronikarium.%1.po").arg(QLatin1String(kod))));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#: kroformyosoby.rsjezykbeztlumaczenia\nmsgid \"%s - tylko imiona i nazwiska\"\n"
                    "msgstr \"%s - names only\"\n");
        }
    }
    void TearDown() override
    {
        UstawJezykProgramu(QStringLiteral("pl"), QString());
        PrzywrocDomyslneNapisy();
    }
};

TEST_F(KroJezykComboTest, WypelniaWybieraIOdczytuje)
{
    QComboBox combo;
    // This row has to go when the combo is filled: six rows are expected, not seven.
    combo.addItem(QStringLiteral("stary wiersz"));
    WypelnijJezykiNapisow(&combo);
    ASSERT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.currentIndex(), 0);
    // Polish first, then by native name: Deutsch, English, Беларуская, Русский, Українська.
    const QStringList etykiety {"Polski", "Deutsch", "English", "Беларуская - tylko imiona i nazwiska",
        "Русский - tylko imiona i nazwiska", "Українська - tylko imiona i nazwiska"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(combo.itemText(i), etykiety.at(i));
    EXPECT_EQ(WybranyJezykNapisow(&combo), QStringLiteral("pl"));

    ZaznaczJezykNapisow(&combo, QStringLiteral("ru"));
    EXPECT_EQ(combo.currentIndex(), 4);
    EXPECT_EQ(WybranyJezykNapisow(&combo), QStringLiteral("ru"));
    ZaznaczJezykNapisow(&combo, QStringLiteral("RU")); // codes compare exactly
    EXPECT_EQ(combo.currentIndex(), 0);
    ZaznaczJezykNapisow(&combo, QStringLiteral("uk"));
    EXPECT_EQ(WybranyJezykNapisow(&combo), QStringLiteral("uk"));

    combo.setCurrentIndex(-1);
    EXPECT_EQ(WybranyJezykNapisow(&combo), QStringLiteral("pl"));
    // A combo shorter than the list.
    QComboBox krotki;
    // In the full order uk is row 5, which two rows do not have, so row 0 is taken; de is row 1
    // and fits.
    krotki.addItems({"a", "b"});
    ZaznaczJezykNapisow(&krotki, QStringLiteral("uk"));
    EXPECT_EQ(krotki.currentIndex(), 0);
    ZaznaczJezykNapisow(&krotki, QStringLiteral("de"));
    EXPECT_EQ(krotki.currentIndex(), 1);
}

TEST_F(KroJezykComboTest, JezykInterfejsuPierwszy)
{
    ASSERT_EQ(
        UstawJezykProgramu(QStringLiteral("en"), program.Sciezka(QStringLiteral("jezyki"))), QStringLiteral("en"));
    QComboBox combo;
    WypelnijJezykiNapisow(&combo);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("English"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Deutsch"));
    // Polski loses the first row to the interface language and falls back to its place by name,
    // after Deutsch.
    EXPECT_EQ(combo.itemText(2), QStringLiteral("Polski"));
    EXPECT_EQ(combo.itemText(3), QStringLiteral("Беларуская - names only"));
    EXPECT_EQ(WybranyJezykNapisow(&combo), QStringLiteral("en"));
}

} // namespace
