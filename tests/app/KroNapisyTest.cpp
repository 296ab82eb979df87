#include "app/KroNapisy.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

namespace {
const TNapis rsProba("testy.rsproba", "Zażółć %s: %d");
} // namespace

TEST(KroNapisy, RejestrPoNazwieZDomyslnymi)
{
    EXPECT_TRUE(NapisIstnieje(QStringLiteral("testy.rsproba")));
    EXPECT_TRUE(NazwyNapisow().contains(QStringLiteral("krodb.rsbraklike")));
    EXPECT_EQ(Napis(QStringLiteral("testy.rsproba")), QStringLiteral("Zażółć %s: %d"));
    UstawNapis(QStringLiteral("testy.rsproba"), QStringLiteral("Test %s: %d"));
    EXPECT_EQ(rsProba.Tekst(), QStringLiteral("Test %s: %d"));
    EXPECT_EQ(DomyslnyNapis(QStringLiteral("testy.rsproba")), QStringLiteral("Zażółć %s: %d"));
    PrzywrocDomyslneNapisy();
    EXPECT_EQ(QString(rsProba), QStringLiteral("Zażółć %s: %d"));
    // Unknown names read as themselves and cannot be set.
    UstawNapis(QStringLiteral("testy.brak"), QStringLiteral("x"));
    EXPECT_EQ(Napis(QStringLiteral("testy.brak")), QStringLiteral("testy.brak"));
}

TEST(KroNapisy, Formatowanie)
{
    struct {
        const char* wzor;
        QVariantList argumenty;
        const char* wynik;
    } przypadki[] = {
        {"%s ma %d lat", {QStringLiteral("Anna"), 42}, "Anna ma 42 lat"},
        {"100%% i %s", {QStringLiteral("x")}, "100% i x"},
        {"%1:s-%0:s-%s", {QStringLiteral("a"), QStringLiteral("b")}, "b-a-b"},
        {"[%5d][%-4s]", {42, QStringLiteral("ab")}, "[   42][ab  ]"},
        {"%.2f|%x", {3.14159, 255}, "3.14|FF"},
        {"%s i %s", {QStringLiteral("jeden")}, "jeden i %s"},
        {"50% off", {}, "50% off"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(Formatuj(QString::fromUtf8(p.wzor), p.argumenty), QString::fromUtf8(p.wynik)) << p.wzor;
}
