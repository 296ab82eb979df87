/*
 * Checks the registry of named texts and the printf-like formatter that fills them. The registry
 * is shared by the whole process, so the first test changes only its own entry and restores the
 * defaults afterwards.
 */
#include "app/KroNapisy.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

namespace {
// Constructing this at namespace scope registers the name with its default before any test runs.
const TNapis rsProba("testy.rsproba", "Zażółć %s: %d");
} // namespace

TEST(KroNapisy, RejestrPoNazwieZDomyslnymi)
{
    EXPECT_TRUE(NapisIstnieje(QStringLiteral("testy.rsproba")));
    EXPECT_TRUE(NazwyNapisow().contains(QStringLiteral("krodb.rsbraklike")));
    EXPECT_EQ(Napis(QStringLiteral("testy.rsproba")), QStringLiteral("Zażółć %s: %d"));
    UstawNapis(QStringLiteral("testy.rsproba"), QStringLiteral("Test %s: %d"));
    // The object was built before the change yet gives the new text, so it must read the
    // registry's current value.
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
    // An explicit index also moves the position for later plain specifiers: in "%1:s-%0:s-%s" the
    // last one follows argument 0 and takes argument 1, "b".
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
        // An index past every argument, also one that overflows, is text.
        {"%4294967296:s|%2147483648:s|%1:s", {QStringLiteral("a"), QStringLiteral("b")},
            "%4294967296:s|%2147483648:s|b"},
        {"%99999999999999999999:d", {7}, "%99999999999999999999:d"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(Formatuj(QString::fromUtf8(p.wzor), p.argumenty), QString::fromUtf8(p.wynik)) << p.wzor;

    // Huge widths and precisions of a catalogue string are cut to 1024.
    EXPECT_EQ(Formatuj(QStringLiteral("[%2147483647s]"), {QStringLiteral("x")}),
        "[" + QString(1023, QLatin1Char(' ')) + "x]");
    // 4294967297 is 2^32 + 1, so a width wrapped to 32 bits would be 1 and give no padding.
    EXPECT_EQ(Formatuj(QStringLiteral("[%-4294967297s]"), {QStringLiteral("x")}),
        "[x" + QString(1023, QLatin1Char(' ')) + "]");
    EXPECT_EQ(Formatuj(QStringLiteral("%.99999999999f"), {1.5}), "1.5" + QString(1023, QLatin1Char('0')));
    // For %s the precision is a maximum length: "abc" fits within 1024, while .2 cuts it to "ab".
    EXPECT_EQ(Formatuj(QStringLiteral("%.2147483647s|%.2s"), {QStringLiteral("abc"), QStringLiteral("abc")}),
        QStringLiteral("abc|ab"));
}
