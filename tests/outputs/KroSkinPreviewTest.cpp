/*
 * Checks the pictures that the skin preview draws, without opening a window. A painter is passed
 * to one helper, which lets it draw on a white image, and the tests then compare single pixels or
 * count the pixels of one colour. The scaling arithmetic is checked on its own first, since the
 * pixel positions used later hold only at scale 1.
 */
#include "outputs/KroSkinPreview.h"

#include "outputs/KroKolory.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace {

// The picture of one painter on a white image.
template <typename TPaleta>
QImage Obraz(void (*rysuj)(QPainter&, const QRect&, const TPaleta&), const TPaleta& kolory, QSize rozmiar,
    QRect prostokat = QRect())
{
    // RGB32 keeps each pixel opaque, so pixel() can be compared directly with the rgb() of a
    // colour.
    QImage obraz(rozmiar, QImage::Format_RGB32);
    obraz.fill(Qt::white);
    QPainter p(&obraz);
    // A null rectangle, the default, stands for the whole image.
    rysuj(p, prostokat.isNull() ? obraz.rect() : prostokat, kolory);
    // The painter must be finished before the image is saved or returned.
    p.end();
    const QByteArray zapis = qgetenv("KRO_ZAPISZ_PROBKI");
    if (!zapis.isEmpty())
        obraz.save(QString::fromLocal8Bit(zapis)
            + QStringLiteral("/probka_%1x%2.png").arg(rozmiar.width()).arg(rozmiar.height()));
    return obraz;
}

bool Kolor(const QImage& o, int x, int y, const QString& hex)
{
    return QColor(o.pixel(x, y)) == HexNaKolor(hex);
}

// How many pixels have the colour.
int Ile(const QImage& o, const QString& hex)
{
    const QRgb k = HexNaKolor(hex).rgb();
    int n = 0;
    for (int y = 0; y < o.height(); ++y)
        for (int x = 0; x < o.width(); ++x)
            n += o.pixel(x, y) == k;
    return n;
}

} // namespace

TEST(KroSkinPreview, DopasowanieSkali)
{
    TSkalaProbki s = DopasujSkale(628, 160, QRect(0, 0, 628, 160));
    EXPECT_EQ(s.Skala, 1);
    EXPECT_EQ(s.X0, 0);
    EXPECT_EQ(s.Y0, 0);
    s = DopasujSkale(408, 200, QRect(10, 20, 408, 200));
    EXPECT_EQ(s.Skala, 1);
    EXPECT_EQ(s.X0, 10);
    EXPECT_EQ(s.Y0, 20);
    // Twice as wide as high: centred with equal margins.
    s = DopasujSkale(408, 200, QRect(0, 0, 816, 400));
    EXPECT_DOUBLE_EQ(s.Skala, 2);
    EXPECT_EQ(s.X0, 0);
    // The height allows only scale 1, so the spare width is halved: (1000 - 408) / 2 = 296. The
    // middle unit 204 then lands on 296 + 204 = 500.
    s = DopasujSkale(408, 200, QRect(0, 0, 1000, 200));
    EXPECT_EQ(s.X0, 296);
    EXPECT_EQ(1000 - (s.X0 + DlugoscProbki(s, 408)), s.X0);
    EXPECT_EQ(PunktX(s, 204), 500);
    EXPECT_EQ(TekstProbki(9), TekstProbki(4));
}

TEST(KroSkinPreview, BarwyPalety)
{
    TPaletaDrzewa k = WbudowanaPaletaDrzewa(2);
    const QImage w = Obraz(&RysujProbkeWachlarza, k, QSize(408, 200));
    // The centre's half disc, an occupied outer sector, the empty sector 6
    // of the outer ring (150-168 degrees) and the corner background.
    EXPECT_TRUE(Kolor(w, 204, 176, k.PrzyciskNajazd));
    EXPECT_TRUE(Kolor(w, 204 + 130, 186 - 10, k.PrzyciskTlo));
    EXPECT_TRUE(Kolor(w, 96, 113, k.Tlo));
    EXPECT_TRUE(Kolor(w, 2, 198, k.Tlo));

    const QImage d = Obraz(&RysujProbkeDrzewa, k, QSize(408, 200));
    EXPECT_TRUE(Kolor(d, 250, 28, k.PrzyciskTlo));
    EXPECT_TRUE(Kolor(d, 390, 28, k.PrzyciskNajazd));
    // Only exact matches count, so blended glyph edges add nothing to the sum.
    EXPECT_GT(Ile(d, k.Tekst) + Ile(d, k.Tytul), 50);

    const TPaletaDiagramu pd = WbudowanaPaletaDiagramu(1);
    const QImage g = Obraz(&RysujProbkeDiagramu, pd, QSize(628, 160));
    EXPECT_TRUE(Kolor(g, 300, 2, pd.Pasek));
    EXPECT_TRUE(Kolor(g, 545, 80, pd.RamkaNieznana));
    EXPECT_TRUE(Kolor(g, 305, 148, pd.RamkaKobieta));
    EXPECT_TRUE(Kolor(g, 600, 120, pd.Tlo));
}

TEST(KroSkinPreview, MalaProbkaBezNapisow)
{
    // 408 x 200 at a third: 17 units give 6 pixels, too small for text.
    TPaletaDrzewa k = WbudowanaPaletaDrzewa(0);
    // One colour for all four text roles lets a single count cover every text. The large picture
    // below proves that the red does show up when there is room.
    k.Tekst = k.Tytul = k.Podtytul = k.PrzyciskTekst = QStringLiteral("#ff0000");
    const QImage o = Obraz(&RysujProbkeDrzewa, k, QSize(136, 66));
    EXPECT_EQ(Ile(o, QStringLiteral("#ff0000")), 0);
    const QImage duzy = Obraz(&RysujProbkeDrzewa, k, QSize(408, 200));
    EXPECT_GT(Ile(duzy, QStringLiteral("#ff0000")), 50);
}

TEST(KroSkinPreview, PustePaletyMalujaNaBialo)
{
    // Unset colours must leave the whole area white: 314 * 80 = 25120 pixels.
    const QImage d = Obraz(&RysujProbkeDiagramu, TPaletaDiagramu(), QSize(314, 80));
    EXPECT_EQ(Ile(d, QStringLiteral("#ffffff")), 314 * 80);
    const QImage w = Obraz(&RysujProbkeWachlarza, TPaletaDrzewa(), QSize(204, 100));
    EXPECT_EQ(Ile(w, QStringLiteral("#ffffff")), 204 * 100);
}
