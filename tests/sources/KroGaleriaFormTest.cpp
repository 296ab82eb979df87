// The gallery driven with keys, the wheel and its buttons: wrapping at both
// ends, a one-item list, files it cannot draw, regions enlarged to fill the
// screen, and nothing opened for an empty list.
#include "sources/KroGaleriaForm.h"

#include "app/KroHelpForm.h"
#include "sources/KroMiniatury.h"
#include "tests/OknaModalne.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class KroGaleriaForm : public ::testing::Test {
protected:
    // The handler set by a test outlives it and captures its local variables by reference, so it
    // has to be cleared before the next test runs.
    void TearDown() override { UstawOtwarcieAdresu({}); }
    // Four quarters in four colours.
    QString Obraz(const QString& nazwa, int w, int h)
    {
        QImage obraz(w, h, QImage::Format_RGB32);
        QPainter p(&obraz);
        // A new QImage holds undefined pixels, so the quarters must cover it fully; taking the
        // right and bottom sizes by subtraction leaves no gap when a side is odd.
        p.fillRect(0, 0, w / 2, h / 2, Qt::red);
        p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
        p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
        p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
        p.end();
        const QString sciezka = katalog_.path() + '/' + nazwa;
        EXPECT_TRUE(obraz.save(sciezka));
        return sciezka;
    }
    TGaleriaLista Trzy()
    {
        // The fields are path, region as JSON, title and description; an empty region shows the
        // whole picture.
        return {{Obraz("a.png", 200, 150), "", "Pierwsze", "opis 1"}, {Obraz("b.png", 100, 100), "", "Drugie", ""},
            {Obraz("c.jpg", 640, 480), "", "Trzecie", "opis 3"}};
    }
    // The angle is in Qt's units, where 120 is one notch; a negative value moves forward in the
    // gallery. sendEvent delivers at once, so the index can be checked on return.
    static void Kolko(QWidget* w, int kat)
    {
        QWheelEvent e(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, kat), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    QTemporaryDir katalog_;
};

TEST_F(KroGaleriaForm, KlawiszeIKolkoZawijajaListe)
{
    const TGaleriaLista lista = Trzy();
    TFormGaleria okno(lista);
    okno.Indeks = 2;
    okno.show();
    EXPECT_EQ(okno.LblLicznik->text(), "3 z 3");
    EXPECT_EQ(okno.LblTytul->text(), "Trzecie");
    // From the last item, index 2, a step forward lands on 0, and a step back from 0 lands on 2.
    // Up acts as back and Space as forward.
    QTest::keyClick(&okno, Qt::Key_Right);
    EXPECT_EQ(okno.LblLicznik->text(), "1 z 3");
    QTest::keyClick(&okno, Qt::Key_Left);
    EXPECT_EQ(okno.Indeks, 2);
    QTest::keyClick(&okno, Qt::Key_Home);
    EXPECT_EQ(okno.Indeks, 0);
    QTest::keyClick(&okno, Qt::Key_Up);
    EXPECT_EQ(okno.Indeks, 2);
    QTest::keyClick(&okno, Qt::Key_Space);
    EXPECT_EQ(okno.Indeks, 0);
    QTest::keyClick(&okno, Qt::Key_End);
    EXPECT_EQ(okno.Indeks, 2);
    Kolko(okno.PbObraz, -120);
    EXPECT_EQ(okno.Indeks, 0);
    Kolko(okno.PbObraz, 120);
    EXPECT_EQ(okno.Indeks, 2);
    okno.BtnDalej->click();
    EXPECT_EQ(okno.Indeks, 0);
    EXPECT_EQ(okno.LblOpis->text(), "opis 1");
    EXPECT_TRUE(okno.Wczytany);
    QTest::keyClick(&okno, Qt::Key_Escape);
    EXPECT_FALSE(okno.isVisible());
}

TEST_F(KroGaleriaForm, JednaPozycjaNieRusza)
{
    const TGaleriaLista lista = {{Obraz("a.png", 20, 20), "", "Jedno", ""}};
    TFormGaleria okno(lista);
    okno.show();
    // With one item both buttons are disabled, and the keys and wheel must leave index and counter
    // as they were.
    EXPECT_FALSE(okno.BtnWstecz->isEnabled());
    EXPECT_FALSE(okno.BtnDalej->isEnabled());
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Space})
        QTest::keyClick(&okno, k);
    Kolko(okno.PbObraz, -120);
    EXPECT_EQ(okno.Indeks, 0);
    EXPECT_EQ(okno.LblLicznik->text(), "1 z 1");
}

TEST_F(KroGaleriaForm, PlikiKtorychNieRysuje)
{
    const QString pdf = katalog_.path() + "/opis.pdf";
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4");
    f.close();
    const TGaleriaLista lista = {{pdf, "", "PDF", ""}, {katalog_.path() + "/nie-ma.jpg", "", "Brak", ""}};
    TFormGaleria okno(lista);
    okno.show();
    EXPECT_FALSE(okno.Wczytany);
    EXPECT_EQ(okno.Komunikat,
        "Tego formatu program nie rysuje w oknie.\r\nOtwórz plik w programie systemowym - ikona po prawej.");
    EXPECT_TRUE(okno.BtnOtworz->isEnabled());
    QStringList otwarte;
    // Takes the place of opening the file in a system program and records the path instead;
    // returning true reports success.
    UstawOtwarcieAdresu([&](const QUrl& u) {
        otwarte << u.toLocalFile();
        return true;
    });
    okno.BtnOtworz->click();
    EXPECT_EQ(otwarte, QStringList({pdf}));
    // Message and button are worked out again for the new item: an undrawable file can still be
    // opened outside, a missing one cannot.
    QTest::keyClick(&okno, Qt::Key_Right);
    EXPECT_EQ(okno.Komunikat, "Nie ma pliku na dysku:\r\n" + katalog_.path() + "/nie-ma.jpg");
    EXPECT_FALSE(okno.BtnOtworz->isEnabled());
}

TEST_F(KroGaleriaForm, KadrPowiekszonyNaCalyObszar)
{
    const TGaleriaLista lista
        = {{Obraz("cztery.png", 400, 300), "{\"x\":0.25,\"y\":0.25,\"w\":0.5,\"h\":0.5}", "", ""}};
    TFormGaleria okno(lista);
    okno.show();
    // The region of a 400 by 300 picture starts at 100, 75 and measures 200 by 150. Pixel 10, 10
    // of the crop is 110, 85 of the original, in the red quarter; 190, 140 is 290, 215, in the
    // yellow one.
    ASSERT_TRUE(okno.Wczytany);
    // The middle quarter: the four colours meet in its centre.
    ASSERT_EQ(okno.Obraz.size(), QSize(200, 150));
    EXPECT_EQ(okno.Obraz.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(okno.Obraz.pixelColor(190, 140), QColor(Qt::yellow));
    // Height is the limit: 1004 / 150 is about 6.69, less than 1920 / 200 = 9.6. The width becomes
    // 200 * 1004 / 150, rounded to 1339, and the left margin is half of the remaining 581, cut to
    // 290.
    EXPECT_EQ(ProstokatDopasowany(200, 150, 1920, 1004), QRect(290, 0, 1339, 1004));
}

TEST_F(KroGaleriaForm, PustaListaNicNieOtwiera)
{
    TOknaModalne odp(std::deque<TOknaModalne::TOkno> {});
    PokazGalerie({}, 0);
    const TGaleriaLista lista = Trzy();
    // Set up before the call below, since the callback has to check the window and close it while
    // PokazGalerie is running.
    TOknaModalne start({Dowolne([](QWidget* w) {
        auto* g = qobject_cast<TFormGaleria*>(w);
        ASSERT_NE(g, nullptr);
        // Start 7 in a list of three falls back to the first item, not to the nearest valid one.
        EXPECT_EQ(g->Indeks, 0) << "a start outside the list";
        EXPECT_TRUE(g->isFullScreen() || g->windowState() & Qt::WindowFullScreen);
        g->reject();
    })});
    PokazGalerie(lista, 7);
}

// The DISABLED_ prefix keeps this out of normal runs; when asked for, it holds the window open for
// 20 seconds with events still processed, so it can be tried by hand.
TEST_F(KroGaleriaForm, DISABLED_PokazGalerie)
{
    const TGaleriaLista lista = Trzy();
    TFormGaleria okno(lista);
    okno.Indeks = 2;
    okno.show();
    QTest::qWait(20000);
}

} // namespace
