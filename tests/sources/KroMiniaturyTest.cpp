// Thumbnails: the raster test, the region and fitting rules, the cache
// (keys, bound, emptying, files changed meanwhile), real pictures decoded
// into both modes, and the placeholder page.
#include "sources/KroMiniatury.h"
#include "sources/KroMedia.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class KroMiniaturyTest : public ::testing::Test {
protected:
    void SetUp() override { WyczyscMiniatury(); }
    void TearDown() override { WyczyscMiniatury(); }
    // A real picture: the left half red, the right half blue.
    QString Obraz(const QString& nazwa, int w, int h, const char* format = nullptr)
    {
        QImage obraz(w, h, QImage::Format_RGB32);
        obraz.fill(Qt::blue);
        QPainter p(&obraz);
        p.fillRect(0, 0, w / 2, h, Qt::red);
        p.end();
        const QString sciezka = katalog_.path() + '/' + nazwa;
        EXPECT_TRUE(obraz.save(sciezka, format, 95)) << nazwa.toStdString();
        return sciezka;
    }
    QTemporaryDir katalog_;
};

TEST_F(KroMiniaturyTest, ObrazRastrowy)
{
    for (const char* t : {"jpg", "JPG", ".jpg", " jpeg ", "png", "tif", "tiff", "bmp", "gif", "ico", "xpm", "webp"})
        EXPECT_TRUE(CzyObrazRastrowy(t)) << t;
    for (const char* n : {"", "jp", "pdf", "txt", "pn", "g"})
        EXPECT_FALSE(CzyObrazRastrowy(n)) << n;
}

TEST_F(KroMiniaturyTest, ProstokatyKadruIDopasowania)
{
    EXPECT_EQ(ProstokatKadru("", 100, 50), QRect(0, 0, 100, 50));
    EXPECT_EQ(ProstokatKadru("{\"x\":0.25,\"y\":0.25,\"w\":0.5,\"h\":0.5}", 100, 60), QRect(25, 15, 50, 30));
    EXPECT_EQ(ProstokatKadru("{\"x\":0.5,\"y\":0.5,\"w\":0,\"h\":0.5}", 100, 60), QRect(0, 0, 100, 60)) << "w 0";
    EXPECT_EQ(ProstokatKadru("{\"x\":0.5,\"y\":0.5,\"w\":0.9,\"h\":0.9}", 100, 60), QRect(50, 30, 50, 30)) << "clamped";
    EXPECT_EQ(ProstokatKadru("{\"x\":2,\"y\":2,\"w\":0.5,\"h\":0.5}", 100, 60), QRect(0, 0, 100, 60)) << "outside";
    EXPECT_EQ(ProstokatDopasowany(100, 50, 200, 200), QRect(0, 50, 200, 100));
    EXPECT_EQ(ProstokatDopasowany(1000, 1, 10, 10).height(), 1);
    EXPECT_EQ(ProstokatDopasowany(200, 150, 1920, 1004), QRect(290, 0, 1339, 1004));
}

TEST_F(KroMiniaturyTest, TrybyPolaIKadru)
{
    const QString plik = Obraz("maly.png", 100, 50);
    const QImage pole = MiniaturaWPolu(plik, "", 200, 200);
    ASSERT_EQ(pole.size(), QSize(200, 200));
    EXPECT_EQ(pole.pixelColor(100, 10), QColor(Qt::white)) << "white margin above";
    EXPECT_EQ(pole.pixelColor(20, 100), QColor(Qt::red));
    EXPECT_EQ(pole.pixelColor(180, 100), QColor(Qt::blue));
    const QImage kadr = MiniaturaDopasowana(plik, "", 200, 200);
    EXPECT_EQ(kadr.size(), QSize(200, 100));
    // The right half only: all blue.
    const QImage prawa = MiniaturaDopasowana(plik, "{\"x\":0.5,\"y\":0,\"w\":0.5,\"h\":1}", 40, 40);
    ASSERT_EQ(prawa.size(), QSize(40, 40));
    EXPECT_EQ(prawa.pixelColor(2, 20), QColor(Qt::blue));
    // A large JPEG is shrunk on the way and cut to its region.
    const QString duzy = Obraz("duzy.jpg", 4000, 3000, "JPG");
    const QImage lewa = MiniaturaDopasowana(duzy, "{\"x\":0,\"y\":0,\"w\":0.25,\"h\":1}", 184, 148);
    EXPECT_EQ(lewa.size(), QSize(49, 148));
    EXPECT_GT(lewa.pixelColor(24, 74).red(), 200);
}

// A photo whose EXIF orientation turns it upright is shown upright, and
// its region is of the upright picture, as the viewer shows it.
TEST_F(KroMiniaturyTest, ZdjecieObroconeWedlugExif)
{
    QImage obraz(200, 100, QImage::Format_RGB32);
    obraz.fill(Qt::blue);
    QPainter p(&obraz);
    p.fillRect(0, 0, 100, 100, Qt::red);
    p.end();
    const QString plik = katalog_.path() + "/obrocone.jpg";
    {
        QByteArray jpeg;
        QBuffer bufor(&jpeg);
        bufor.open(QIODevice::WriteOnly);
        ASSERT_TRUE(obraz.save(&bufor, "JPG", 95));
        // An APP1 segment with the EXIF orientation 6 (turn 90 degrees
        // clockwise) right after the start of image.
        const QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 32);
        QByteArray app1("\xff\xe1", 2);
        app1.append(char(0)).append(char(exif.size() + 2)).append(exif);
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpeg.left(2) + app1 + jpeg.mid(2));
    }
    bool obracany = false;
    EXPECT_EQ(RozmiarDoDekodowania(plik, obracany), QSize(200, 100));
    ASSERT_TRUE(obracany) << "the writer kept the orientation";
    const QImage calosc = MiniaturaDopasowana(plik, QString(), 100, 200);
    ASSERT_EQ(calosc.size(), QSize(100, 200));
    EXPECT_GT(calosc.pixelColor(50, 20).red(), 200) << "the left half is on top once upright";
    const QImage dol = MiniaturaDopasowana(plik, "{\"x\":0,\"y\":0.5,\"w\":1,\"h\":0.5}", 100, 100);
    ASSERT_EQ(dol.size(), QSize(100, 100));
    EXPECT_GT(dol.pixelColor(50, 50).blue(), 200);
    EXPECT_LT(dol.pixelColor(50, 50).red(), 60);
}

TEST_F(KroMiniaturyTest, BrakMiniaturyDlaNieobrazow)
{
    const QString pdf = katalog_.path() + "/opis.pdf";
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4");
    f.close();
    QByteArray duzy("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x2e\xe0\0\0\x30\xd5\x08\x02\0\0\0", 29); // 12000 x 12501
    QFile g(katalog_.path() + "/ogromny.png");
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(duzy);
    g.close();
    const QString zepsuty = katalog_.path() + "/zepsuty.jpg";
    QFile z(zepsuty);
    ASSERT_TRUE(z.open(QIODevice::WriteOnly));
    z.write("\xFF\xD8 to nie jest JPEG");
    z.close();
    for (const QString& s :
        {QString(), katalog_.path() + "/nie-ma.png", pdf, katalog_.path() + "/ogromny.png", zepsuty})
        EXPECT_TRUE(MiniaturaWPolu(s, "", 100, 100).isNull()) << s.toStdString();
    EXPECT_EQ(LiczbaMiniatur(), 0) << "failures are not cached";
    QImage obraz;
    QString blad;
    EXPECT_FALSE(WczytajObrazMedium(katalog_.path() + "/ogromny.png", obraz, &blad));
    EXPECT_TRUE(blad.startsWith("Obraz ma 12000 x 12501 pikseli")) << blad.toStdString();
}

TEST_F(KroMiniaturyTest, PamiecKluczeIGranica)
{
    const QString plik = Obraz("a.png", 60, 40);
    MiniaturaWPolu(plik, " {\"x\":0.1,\"y\":0.1,\"w\":0.5,\"h\":0.5} ", 50, 50);
    EXPECT_EQ(LiczbaMiniatur(), 1);
    // A letter case of the path that differs hits the same entry on the key.
    EXPECT_EQ(KluczMiniatury(plik.toUpper(), "k", 1, 2, TTrybMiniatury::Pole),
        KluczMiniatury(plik.toLower(), " k ", 1, 2, TTrybMiniatury::Pole));
    EXPECT_NE(KluczMiniatury(plik, "{\"x\":0.10}", 1, 2, TTrybMiniatury::Pole),
        KluczMiniatury(plik, "{\"x\":0.1}", 1, 2, TTrybMiniatury::Pole));
    EXPECT_FALSE(
        MiniaturaZPamieci(plik, "{\"x\":0.1,\"y\":0.1,\"w\":0.5,\"h\":0.5}", 50, 50, TTrybMiniatury::Pole).isNull())
        << "the region's blanks are trimmed";
    for (int i = 1; i < kMiniaturWPamieci; ++i)
        MiniaturaWPolu(plik, "", i, 10);
    EXPECT_EQ(LiczbaMiniatur(), kMiniaturWPamieci);
    MiniaturaWPolu(plik, "", 999, 10);
    EXPECT_EQ(LiczbaMiniatur(), 1) << "full: emptied, then the new one";
    WyczyscMiniatury();
    EXPECT_EQ(LiczbaMiniatur(), 0);
}

TEST_F(KroMiniaturyTest, NaWszystkichRdzeniach)
{
    QVector<TZamowienieMiniatury> zamowienia;
    for (int i = 0; i < 12; ++i)
        zamowienia.append(
            {Obraz(QString("z%1.jpg").arg(i), 800 + i, 600, "JPG"), QString(), 184, 148, TTrybMiniatury::Pole});
    zamowienia.append({katalog_.path() + "/nie-ma.jpg", QString(), 184, 148, TTrybMiniatury::Pole});
    const QVector<QImage> obrazy = PrzygotujMiniatury(zamowienia);
    ASSERT_EQ(obrazy.size(), 13);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(obrazy[i].size(), QSize(184, 148)) << i;
    EXPECT_TRUE(obrazy[12].isNull());
    EXPECT_EQ(LiczbaMiniatur(), 12);
    EXPECT_EQ(MiniaturaWTle(zamowienia[3].Sciezka, QString(), 184, 148, TTrybMiniatury::Pole).result().size(),
        QSize(184, 148));
}

// A picture within the pixel limit but above the decoder's default
// allocation (128 MiB in Qt 6.4: here 42 million pixels at 4 bytes) decodes only
// because every decode of a stored picture sets the store's own limit.
TEST_F(KroMiniaturyTest, LimitDekodowaniaUstawiony)
{
    const QString plik = katalog_.path() + "/duzy.png";
    {
        QImage obraz(7000, 6000, QImage::Format_RGB32);
        ASSERT_FALSE(obraz.isNull());
        obraz.fill(QColor(10, 90, 160));
        ASSERT_TRUE(obraz.save(plik, "PNG", 0));
    }
    // The limit is the process's; back to Qt's default, which refuses this picture.
    QImageReader::setAllocationLimit(128);
    QImage zwykly;
    EXPECT_FALSE(QImageReader(plik).read(&zwykly)) << "the decoder's default allocation limit refuses it";
    const QImage miniatura = MiniaturaWPolu(plik, QString(), 184, 148);
    ASSERT_FALSE(miniatura.isNull());
    EXPECT_EQ(miniatura.pixelColor(92, 74), QColor(10, 90, 160));
}

TEST_F(KroMiniaturyTest, IkonaDokumentu)
{
    const QImage a = IkonaDokumentu("", "", 184, 148);
    const QImage b = IkonaDokumentu(".tar.gz", "dokument", 184, 148);
    EXPECT_EQ(a.size(), QSize(184, 148));
    // The page's white inside and its grey outline.
    EXPECT_EQ(a.pixelColor(92, 40), QColor(Qt::white));
    EXPECT_EQ(a.pixelColor((184 - 64) / 2, 60), QColor(0x80, 0x80, 0x80));
    EXPECT_NE(a, b) << "the label and caption are drawn";
}

} // namespace
