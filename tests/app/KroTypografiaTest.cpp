#include "app/KroTypografia.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace {

QFont Czcionka()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(20);
    return f;
}

int Szerokosc(const QString& s)
{
    return QFontMetrics(Czcionka()).horizontalAdvance(s);
}

TEST(KroTypografiaTest, CzcionkiZastepczeBezMontserrat)
{
    if (QFontDatabase::families().contains(QStringLiteral("Montserrat"), Qt::CaseInsensitive))
        GTEST_SKIP() << "Montserrat is installed here";
    EXPECT_EQ(CzcionkaTekstu(), QStringLiteral("Segoe UI"));
    if (QFontDatabase::families().contains(QStringLiteral("Segoe UI Light"), Qt::CaseInsensitive))
        EXPECT_EQ(CzcionkaNaglowka(), QStringLiteral("Segoe UI Light"));
    else
        EXPECT_EQ(CzcionkaNaglowka(), CzcionkaTekstu());
}

TEST(KroTypografiaTest, JednaLitera)
{
    struct {
        const char* tekst;
        bool jedna;
    } przypadki[] = {
        {"a", true}, {"Z", true}, {"w", true}, {"ó", false}, {"1", false}, {"", false}, {"ab", false}, {" a", false}};
    for (const auto& p : przypadki)
        EXPECT_EQ(JednaLitera(QString::fromUtf8(p.tekst)), p.jedna) << p.tekst;
}

TEST(KroTypografiaTest, Zawijanie)
{
    const QFont f = Czcionka();
    struct {
        const char* tekst;
        int szerokosc;
        const char* wynik;
    } przypadki[] = {
        // A one-letter word moves to the next line with the word after it.
        {"Ala i kot", Szerokosc("Ala i"), "Ala\ni kot"},
        {"Ala i kot", Szerokosc("Ala i kot"), "Ala i kot"},
        // Chains of one-letter words stay together.
        {"dom a w ogrodzie", Szerokosc("dom a w"), "dom\na w ogrodzie"},
        // A one-letter word at the end of a paragraph stays where it is.
        {"kot i", Szerokosc("kot i"), "kot i"},
        // Empty lines between paragraphs are kept, trailing ones dropped.
        {"jeden\n\ndwa\r\n\n  \n", Szerokosc("jeden dwa"), "jeden\n\ndwa"},
        // A word wider than the width stands alone; runs of spaces count as one.
        {"Konstantynopolitańczykowianeczka  ma   kota", Szerokosc("ma kota"),
            "Konstantynopolitańczykowianeczka\nma kota"},
        {"", 100, ""},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(ZawinTekst(QString::fromUtf8(p.tekst), f, p.szerokosc), QString::fromUtf8(p.wynik)) << p.tekst;
}

} // namespace
