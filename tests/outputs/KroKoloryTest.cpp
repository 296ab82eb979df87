/*
 * Checks the colour and number helpers whose results go into generated pages, then the built-in
 * tree palettes and default tree options. The helpers differ in how they treat bad input, and the
 * tests fix those differences: white, black, a plain refusal or a given substitute.
 */
#include "outputs/KroKolory.h"
#include "outputs/KroHtmlExport.h"

#include <gtest/gtest.h>

#include <QLocale>

TEST(KroKolory, HexNaKolorCzytaTylkoSiedemZnakow)
{
    EXPECT_EQ(HexNaKolor(QStringLiteral(" #1A2b3C ")), QColor(0x1a, 0x2b, 0x3c));
    // Each entry breaks one rule: too short, no #, a digit outside hex, empty, too long, and a
    // space inside, which trimming at the ends does not remove.
    for (const char* zly : {"#12345", "123456", "#12345g", "", "#1234567", "# 12345"})
        EXPECT_EQ(HexNaKolor(QString::fromLatin1(zly)), QColor(255, 255, 255)) << zly;
}

TEST(KroKolory, HexNaRgbDajeCzarnyZamiastBledu)
{
    // Surrounding whitespace and letter case do not matter, as with HexNaKolor; only the result
    // for bad text differs.
    EXPECT_EQ(HexNaRgb(QStringLiteral("\t#FfA500 ")), 0xffa500u);
    EXPECT_EQ(HexNaRgb(QStringLiteral("red")), 0u);
    EXPECT_EQ(HexNaRgb(QStringLiteral("#ff00")), 0u);
}

TEST(KroKolory, KolorNaHexMalymiLiterami)
{
    EXPECT_EQ(KolorNaHex(QColor(255, 0, 0)), QStringLiteral("#ff0000"));
    EXPECT_EQ(KolorNaHex(QColor(0, 0, 0)), QStringLiteral("#000000"));
    EXPECT_EQ(KolorNaHex(HexNaKolor(QStringLiteral("#ABCDEF"))), QStringLiteral("#abcdef"));
}

TEST(KroKolory, JestBarwaHexNiePrzycina)
{
    EXPECT_TRUE(JestBarwaHex(QStringLiteral("#a1B2c3")));
    // Unlike the converters, this check does not trim: a value that passes can be written out
    // exactly as it stands.
    EXPECT_FALSE(JestBarwaHex(QStringLiteral(" #a1b2c3")));
    EXPECT_FALSE(JestBarwaHex(QStringLiteral("#a1b2c")));
}

TEST(KroKolory, BarwaLubZastepczaNieWpuszczaObcegoTekstu)
{
    // A good colour comes back trimmed and in lower case; anything else is replaced whole, with no
    // part of it kept.
    EXPECT_EQ(BarwaLubZastepcza(QStringLiteral(" #ABCDEF"), QStringLiteral("#000000")), QStringLiteral("#abcdef"));
    EXPECT_EQ(BarwaLubZastepcza(QStringLiteral("red;}</style><script>"), QStringLiteral("#000000")),
        QStringLiteral("#000000"));
}

TEST(KroKolory, LiczbaSvgNiezaleznaOdUstawienRegionalnych)
{
    const QLocale dawne;
    // Polish writes a decimal comma, which SVG would read as a separator between two numbers.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(LiczbaSvg(1234.5), QStringLiteral("1234.5"));
    // At most three decimals, rounded, with trailing zeros dropped; a tiny negative value gives 0
    // and not -0.
    EXPECT_EQ(LiczbaSvg(0.35277), QStringLiteral("0.353"));
    EXPECT_EQ(LiczbaSvg(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(LiczbaSvg(-3), QStringLiteral("-3"));
    EXPECT_EQ(LiczbaSvg(-0.0001), QStringLiteral("0"));
    EXPECT_EQ(LiczbaSvg(2.0004), QStringLiteral("2"));
    // The default locale belongs to the whole process, so later tests would inherit the Polish
    // one.
    QLocale::setDefault(dawne);
}

TEST(KroHtmlExport, PaletyWbudowane)
{
    EXPECT_EQ(LiczbaPaletDrzewa(), 6);
    // The valid indexes are 0 to 5. Outside them the colours still come from a palette, while the
    // name is empty.
    EXPECT_EQ(WbudowanaPaletaDrzewa(6).Tlo, WbudowanaPaletaDrzewa(0).Tlo);
    EXPECT_EQ(WbudowanaPaletaDrzewa(-1).PrzyciskNajazd, QStringLiteral("#97946b"));
    EXPECT_TRUE(NazwaPaletyDrzewa(6).isEmpty());
    EXPECT_TRUE(NazwaPaletyDrzewa(-1).isEmpty());
    EXPECT_EQ(NazwaPaletyDrzewa(5), QStringLiteral("Czarno-biała (do druku)"));
    EXPECT_EQ(WbudowanaPaletaDrzewa(4).Tekst, QStringLiteral("#e8e6df"));
    for (int i = 0; i < LiczbaPaletDrzewa(); ++i) {
        const TPaletaDrzewa p = WbudowanaPaletaDrzewa(i);
        for (const QString& k : {p.Tlo, p.Tytul, p.Podtytul, p.Tekst, p.Linie, p.PrzyciskTlo, p.PrzyciskRamka,
                 p.PrzyciskTekst, p.PrzyciskNajazd})
            EXPECT_TRUE(JestBarwaHex(k)) << i << " " << k.toStdString();
    }
}

TEST(KroHtmlExport, DomyslneOpcjePokazujaZyjacych)
{
    const TOpcjeDrzewa o = DomyslneOpcjeDrzewa();
    EXPECT_FALSE(o.Utajnij);
    EXPECT_FALSE(o.UtajnijGlowna);
    EXPECT_FALSE(o.NazwiskoRodowe);
    EXPECT_TRUE(o.Tytul.isEmpty());
    EXPECT_EQ(o.Kolory.Tlo, QStringLiteral("#eff2d9"));
}
