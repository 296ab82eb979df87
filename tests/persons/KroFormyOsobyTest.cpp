#include "persons/KroFormyOsoby.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

const TNapis rsTestTytul("kroformyosobytest.rstytul", "Drzewo");

class KroFormyOsobyTest : public ::testing::Test {
protected:
    TKatalogTestowy program;
    void Katalog(const char* kod, const char* tytul)
    {
        QDir().mkpath(program.Sciezka(QStringLiteral("jezyki")));
        QFile f(program.Sciezka(QStringLiteral("jezyki/Kronikarium.%1.po").arg(QLatin1String(kod))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#: kroformyosobytest.rstytul\nmsgid \"Drzewo\"\nmsgstr \"") + tytul + "\"\n");
    }
    void TearDown() override
    {
        ZakonczJezykNapisow();
        UstawJezykProgramu(QStringLiteral("pl"), QString());
        PrzywrocDomyslneNapisy();
    }
};

TEST_F(KroFormyOsobyTest, OutputLanguageList)
{
    EXPECT_EQ(JezykiNapisow(), (QStringList{"pl", "de", "en", "be", "ru", "uk"}));
    Katalog("uk", "Дерево");
    ASSERT_EQ(UstawJezykProgramu(QStringLiteral("uk"), KatalogJezykow()), QStringLiteral("uk"));
    EXPECT_EQ(JezykiNapisow(), (QStringList{"uk", "de", "en", "pl", "be", "ru"}));
    EXPECT_EQ(EtykietaJezykaNapisow(QStringLiteral("uk")), QStringLiteral("Українська"));
    EXPECT_EQ(EtykietaJezykaNapisow(QStringLiteral("pl")), QStringLiteral("Polski"));
    EXPECT_EQ(EtykietaJezykaNapisow(QStringLiteral("ru")), QStringLiteral("Русский - tylko imiona i nazwiska"));
    EXPECT_EQ(EtykietaJezykaNapisow(QStringLiteral("uk"), program.Sciezka(QStringLiteral("brak"))),
        QStringLiteral("Українська - tylko imiona i nazwiska"));
}

TEST_F(KroFormyOsobyTest, OutputInAnotherLanguage)
{
    Katalog("en", "Tree");
    EXPECT_EQ(JezykNazwOsob(), QStringLiteral("pl"));
    ZacznijJezykNapisow(QStringLiteral(" EN "));
    EXPECT_EQ(JezykNapisow(), QStringLiteral("en"));
    EXPECT_EQ(rsTestTytul.Tekst(), QStringLiteral("Tree"));
    EXPECT_EQ(JezykNazwOsob(), QStringLiteral("en"));
    ZakonczJezykNapisow();
    EXPECT_EQ(JezykNapisow(), QStringLiteral("pl"));
    EXPECT_EQ(rsTestTytul.Tekst(), QStringLiteral("Drzewo"));
    EXPECT_EQ(JezykNazwOsob(), QStringLiteral("pl"));

    // A language without catalogue: the texts stay, only the names follow it.
    ZacznijJezykNapisow(QStringLiteral("uk"));
    EXPECT_EQ(JezykNapisow(), QStringLiteral("pl"));
    EXPECT_EQ(JezykNazwOsob(), QStringLiteral("ua"));
    ZakonczJezykNapisow();
    EXPECT_EQ(JezykNazwOsob(), QStringLiteral("pl"));
}

TEST_F(KroFormyOsobyTest, TheInterfaceLanguageNeedsNoSwitch)
{
    UstawNapis(QStringLiteral("kroformyosobytest.rstytul"), QStringLiteral("by hand"));
    ZacznijJezykNapisow(QStringLiteral("PL"));
    ZacznijJezykNapisow(QString());
    EXPECT_EQ(rsTestTytul.Tekst(), QStringLiteral("by hand"));
    EXPECT_EQ(JezykNazwOsob(), QStringLiteral("pl"));
    ZakonczJezykNapisow(); // safe after a begin that did nothing
    EXPECT_EQ(rsTestTytul.Tekst(), QStringLiteral("by hand"));
}

} // namespace
