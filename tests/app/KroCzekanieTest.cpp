// The busy indicator: the animation's functions, and the watcher with its
// real helper process over a window whose main thread blocks or shows the
// hourglass.
#include "app/KroCzekanie.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <cmath>

namespace {

// Checks the busy indicator at two levels. The animation's functions are tested as plain
// calculations, and single frames are drawn into an image and probed by pixel. The watcher tests
// are built only when the helper program's path is defined; they start the real helper, keep the
// main thread busy in two ways and ask whether the indicator is shown. Those tests rest on real
// time, so the lengths and order of the waits matter.
TEST(KroCzekanieTest, FunkcjeAnimacji)
{
    // Before the delay has passed the phase is -1, and at the delay itself it is 0. With no delay
    // 2500 gives 0.25, so a whole cycle is 10000.
    EXPECT_EQ(FazaCyklu(399, 400), -1);
    EXPECT_DOUBLE_EQ(FazaCyklu(400, 400), 0);
    EXPECT_DOUBLE_EQ(FazaCyklu(2500, 0), 0.25);
    // Input outside 0 to 1 is clamped to the nearer end.
    EXPECT_DOUBLE_EQ(GladkiKrok(-1), 0);
    EXPECT_DOUBLE_EQ(GladkiKrok(0.5), 0.5);
    EXPECT_DOUBLE_EQ(GladkiKrok(2), 1);
    EXPECT_DOUBLE_EQ(Wzrost(-1, 30), 0);
    // Growth is halfway at phase 0.2 (15 of 30) and complete by 0.7.
    EXPECT_DOUBLE_EQ(Wzrost(0.2, 30), 15);
    EXPECT_DOUBLE_EQ(Wzrost(0.7, 30), 30);
    // The crown grows slightly past its size, to 1.05 at phase 0.5, settles at 1 and then shrinks
    // while it fades.
    const struct {
        const char* nazwa;
        double p, skala, waga;
    } korony[] = {
        {"przedStartem", -1, 0, 0},
        {"rosnie", 0.2, 0.55, 0.5},
        {"opada", 0.5, 1.05, 1},
        {"stoi", 0.7, 1, 1},
        {"gasnie", 0.95, 0.5, 0.5},
    };
    for (const auto& k : korony) {
        // The starting -9 matches no expected value, so a call that left its outputs unset would
        // fail the test.
        double s = -9, a = -9;
        Korona(k.p, s, a);
        EXPECT_NEAR(s, k.skala, 1e-9) << k.nazwa;
        EXPECT_NEAR(a, k.waga, 1e-9) << k.nazwa;
    }
    EXPECT_EQ(RozmiarCzekania(1.0), 150);
    EXPECT_EQ(RozmiarCzekania(1.5), 225) << "144 DPI";
}

TEST(KroCzekanieTest, PrzycinanieKrzywej)
{
    const QVector<QPointF> krzywa = KrzywaBeziera({50, 65}, {40, 60}, {35, 50}, {35, 45});
    // 41 points make 40 segments, with both end points included.
    ASSERT_EQ(krzywa.size(), 41);
    EXPECT_EQ(krzywa.first(), QPointF(50, 65));
    EXPECT_EQ(krzywa.last(), QPointF(35, 45));
    EXPECT_TRUE(PrzytnijKrzywa(krzywa, 0).isEmpty());
    EXPECT_TRUE(PrzytnijKrzywa({QPointF(0, 0)}, 5).isEmpty());
    // Length is measured along the line: the first segment uses 10 of the 15, and the remaining 5
    // go down the second, ending at (10, 5).
    const QVector<QPointF> odcinek = PrzytnijKrzywa({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)}, 15);
    EXPECT_EQ(odcinek, QVector<QPointF>({QPointF(0, 0), QPointF(10, 0), QPointF(10, 5)}));
    EXPECT_EQ(PrzytnijKrzywa({QPointF(0, 0), QPointF(10, 0)}, 50).size(), 2) << "all points kept";
}

TEST(KroCzekanieTest, KlatkaOdPustejSadzonkiDoKorony)
{
    auto klatka = [](qint64 t) {
        // A new QImage has undefined pixels, so the transparent corner checked below has to come
        // from the drawing itself.
        QImage obraz(150, 150, QImage::Format_ARGB32_Premultiplied);
        QPainter m(&obraz);
        RysujKlatke(m, t, 1.0);
        return obraz;
    };
    const QColor szary(187, 187, 187);
    // At the start only the disc: the trunk's place has the disc's colour.
    EXPECT_NE(klatka(0).pixelColor(75, 100).rgb(), szary.rgb());
    EXPECT_EQ(klatka(0).pixelColor(0, 0).alpha(), 0) << "the corners stay transparent";
    // At 1.7 s the trunk stands and the crown is full.
    const QImage pelna = klatka(1700);
    EXPECT_EQ(pelna.pixelColor(75, 100).rgb(), szary.rgb());
    EXPECT_EQ(pelna.pixelColor(75, 58).rgb(), szary.rgb());
}

#ifdef KRO_PROGRAM_CZEKANIA
// Shows an active window before starting the helper, then lets events run for 300 ms so that each
// test begins with a main thread that answers. Googletest calls TearDown even after a failed
// SetUp, so stopping must also work when nothing was started.
class KroCzekanieWatek : public ::testing::Test {
protected:
    void SetUp() override
    {
        okno.setGeometry(100, 100, 400, 300);
        okno.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
        okno.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&okno));
        UruchomCzekanie(KRO_PROGRAM_CZEKANIA);
        QTest::qWait(300);
    }
    void TearDown() override { ZatrzymajCzekanie(); }
    QWidget okno;
};

TEST_F(KroCzekanieWatek, ZablokowanyWatekGlownyPokazujeIUkrywa)
{
    EXPECT_FALSE(CzekaniePokazane());
    // msleep stops the event loop, so the main thread can't answer; qWait keeps handling events
    // and counts as answering. The difference between the two is what this test relies on.
    QThread::msleep(400);
    EXPECT_FALSE(CzekaniePokazane()) << "0.4 s is not yet busy";
    // The answer given here ends the first block. Without it the two sleeps could add up to one
    // long one.
    QTest::qWait(300);
    QThread::msleep(1500);
    EXPECT_TRUE(CzekaniePokazane()) << "after a second without an answer";
    // One showing in total: the 0.4 s block didn't cause one of its own.
    EXPECT_EQ(IleRazyPokazano(), 1);
    QTest::qWait(300);
    EXPECT_FALSE(CzekaniePokazane()) << "hidden once the main thread answers";
}

TEST_F(KroCzekanieWatek, KlepsydraPoSekundzie)
{
    {
        // The hourglass lasts as long as this object. Here 0.6 s is too short to show the
        // indicator, though the event loop runs all the while.
        TKursorCzekania kursor;
        QTest::qWait(600);
        EXPECT_FALSE(CzekaniePokazane());
    }
    // The pause without the hourglass keeps the two spans apart, so the second one is timed from
    // its own start.
    QTest::qWait(300);
    {
        TKursorCzekania kursor;
        QTest::qWait(1500);
        EXPECT_TRUE(CzekaniePokazane()) << "the hourglass for 1.5 s while the main thread answers";
    }
    QTest::qWait(300);
    EXPECT_FALSE(CzekaniePokazane());
}
#endif

} // namespace

#ifdef KRO_PROGRAM_CZEKANIA
namespace {

// The indicator over a window whose main thread is blocked.
TEST_F(KroCzekanieWatek, DISABLED_Pokaz)
{
    QThread::msleep(8000);
}

} // namespace
#endif
