/*
 * Checks how a font for the PDF output is found on disk and how wide its text comes out. The path
 * under test runs from a list of directories, through a recursive file search, to a TKrojPdf
 * holding one file path per style, and from there to a TPismoPdf that loads the files and measures
 * text. Temporary directories stand in for the system folders where the exact set of files
 * matters. The cases that need real glyphs use the DejaVu files and are skipped where these are
 * absent.
 */
#include "outputs/KroCzcionkiPdf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu");

bool JestDejaVu()
{
    return QFileInfo::exists(kDejaVu + QStringLiteral("/DejaVuSans.ttf"));
}

TEST(KroCzcionkiPdf, KatalogiZaczynajaOdFolderuProgramu)
{
    const QStringList k = KatalogiCzcionekPdf();
    ASSERT_FALSE(k.isEmpty());
    EXPECT_TRUE(k.first().endsWith(QStringLiteral("fonts")));
    EXPECT_TRUE(k.contains(QStringLiteral("/usr/share/fonts")));
}

TEST(KroCzcionkiPdf, PlikSzukanyBezWzgleduNaWielkoscLiterIWPodkatalogach)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("a/b")));
    QFile f(tmp.filePath(QStringLiteral("a/b/Arial.TTF")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The result keeps the spelling found on disk, Arial.TTF, although arial.ttf was asked for; on
    // a case-sensitive file system the requested spelling would not open.
    EXPECT_EQ(ZnajdzPlikCzcionki(QStringLiteral("arial.ttf"), {tmp.path()}), f.fileName());
    EXPECT_TRUE(ZnajdzPlikCzcionki(QStringLiteral("calibri.ttf"), {tmp.path()}).isEmpty());
    // A directory that does not exist is no error: it gives the same empty path as a file that is
    // not found.
    EXPECT_TRUE(ZnajdzPlikCzcionki(QStringLiteral("arial.ttf"), {tmp.filePath("nie-ma")}).isEmpty());
}

TEST(KroCzcionkiPdf, PierwszaZnanaRodzinaIBrakujacyStylZZwyklego)
{
    if (!JestDejaVu())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    QTemporaryDir tmp;
    // Only the regular and the bold file: italic styles take the regular one.
    ASSERT_TRUE(QFile::copy(kDejaVu + "/DejaVuSans.ttf", tmp.filePath("DejaVuSans.ttf")));
    ASSERT_TRUE(QFile::copy(kDejaVu + "/DejaVuSans-Bold.ttf", tmp.filePath("DejaVuSans-Bold.ttf")));
    const TKrojPdf k = ZnajdzKrojPdf(ZnaneKrojePdf(), {tmp.path()});
    ASSERT_TRUE(k.Znaleziony());
    EXPECT_EQ(k.Nazwa, QStringLiteral("DejaVuSans"));
    EXPECT_EQ(k.Pliki[spGruby], tmp.filePath("DejaVuSans-Bold.ttf"));
    EXPECT_EQ(k.Pliki[spPochyly], tmp.filePath("DejaVuSans.ttf"));
    EXPECT_EQ(k.Pliki[spGrubyPochyly], tmp.filePath("DejaVuSans.ttf"));

    QTemporaryDir pusty;
    EXPECT_FALSE(ZnajdzKrojPdf(ZnaneKrojePdf(), {pusty.path()}).Znaleziony());
}

TEST(KroCzcionkiPdf, SzerokosciZCzcionekIOszacowanie)
{
    if (!JestDejaVu())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const TKrojPdf k = ZnajdzKrojPdf(ZnaneKrojePdf(), {kDejaVu});
    ASSERT_TRUE(k.Znaleziony());
    TPismoPdf p(k);
    for (int s = 0; s < 4; ++s)
        EXPECT_TRUE(p.Wczytany(s)) << s;
    EXPECT_EQ(p.Szerokosc(QString(), spZwykly, 10), 0);
    const double zwykly = p.Szerokosc(QStringLiteral("Zuzanna Wrona"), spZwykly, 10);
    const double gruby = p.Szerokosc(QStringLiteral("Zuzanna Wrona"), spGruby, 10);
    // Widths are in millimetres and the bounds are loose: by the half-size estimate, 13 characters
    // at 10 points would take about 22.9 mm.
    EXPECT_GT(zwykly, 20);
    EXPECT_LT(zwykly, 35);
    EXPECT_GT(gruby, zwykly);
    // Twice the size, twice the width.
    EXPECT_NEAR(p.Szerokosc(QStringLiteral("Zuzanna Wrona"), spZwykly, 20), 2 * zwykly, 1e-6);
    EXPECT_TRUE(p.Czcionka(spGruby, 9).bold());
    EXPECT_TRUE(p.Czcionka(spPochyly, 9).italic());

    // A file that is not a font is estimated: half the size per character.
    QTemporaryDir tmp;
    QFile f(tmp.filePath("arial.ttf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a font");
    f.close();
    TPismoPdf zly(ZnajdzKrojPdf(ZnaneKrojePdf(), {tmp.path()}));
    EXPECT_FALSE(zly.Wczytany(spZwykly));
    // The factor 25.4 / 72 turns points into millimetres, so four characters of 10 points at half
    // the size give about 7.06.
    EXPECT_NEAR(zly.Szerokosc(QStringLiteral("abcd"), spZwykly, 10), 4 * 10 * 25.4 / 72 * 0.5, 1e-9);
}

} // namespace
