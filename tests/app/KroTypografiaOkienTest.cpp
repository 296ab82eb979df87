/*
 * Checks the splash background by painting it into an image, and the rounded mask by asking a
 * widget that is never shown.
 */
#include "app/KroTypografiaOkien.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

TEST(KroTypografiaOkienTest, TloIObrysEkranuPowitalnego)
{
    QWidget okno;
    okno.resize(615, 448);
    QImage obraz(okno.size(), QImage::Format_ARGB32);
    // Black is not an expected colour, so an unpainted pixel fails.
    obraz.fill(Qt::black);
    {
        QPainter p(&obraz);
        RysujTloPowitania(p, okno);
    }
    EXPECT_EQ(obraz.pixelColor(300, 200), QColor(254, 254, 254));
    EXPECT_EQ(obraz.pixelColor(4, 224), QColor(175, 151, 120)); // left border
    EXPECT_EQ(obraz.pixelColor(307, 448 - 5), QColor(175, 151, 120)); // bottom border
    EXPECT_EQ(obraz.pixelColor(1, 1), QColor(254, 254, 254)); // outside the border: ground

    ZaokraglijOkno(okno);
    const QRegion maska = okno.mask();
    EXPECT_TRUE(maska.contains(QPoint(307, 224)));
    EXPECT_TRUE(maska.contains(QPoint(0, 224)));
    EXPECT_FALSE(maska.contains(QPoint(2, 2)));
    // Mirrors (2, 2): the last pixel is (614, 447).
    EXPECT_FALSE(maska.contains(QPoint(612, 445)));
}

} // namespace
