/*
 * Checks the splash window from two sides. Most of the tests build TFormPowitanie directly and
 * read its geometry, texts, mask and pixels or send it clicks and keys; the last one goes through
 * PokazPowitanie and then looks at the bytes left in the settings file. A TKatalogTestowy always
 * comes before the form, because the form looks for its logo while it is being built and the
 * settings file lies in the same folder. The expected coordinates belong to a window of 615 by 448
 * pixels.
 */
#include "app/KroSplashForm.h"

#include "app/KroNapisy.h"
#include "app/KroUstawienia.h"
#include "tests/OknaModalne.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Returns the raw bytes, so the comparisons below cover the line ends too. A missing file gives an
// empty array, the same as an empty file.
QByteArray Ustawienia(const TKatalogTestowy& program)
{
    QFile f(program.Sciezka(QString::fromLatin1(PlikUstawien)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(KroSplashFormTest, PokazujeLogoIWierszePowitania)
{
    // The folder must stand before the form: MaLogo is read straight after construction, before
    // the window is shown.
    TKatalogTestowy program({QStringLiteral("logo")});
    TFormPowitanie okno;
    EXPECT_TRUE(okno.MaLogo);
    okno.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    EXPECT_EQ(okno.size(), QSize(615, 448));
    EXPECT_TRUE(okno.ImgLogo->isVisible());
    EXPECT_FALSE(okno.ImgLogo->pixmap().isNull());
    EXPECT_EQ(okno.LblWiersz1->text(), QStringLiteral("Zapraszamy"));
    EXPECT_EQ(okno.LblWiersz2->text(), QStringLiteral("do korzystania z programu genealogicznego"));
    EXPECT_EQ(okno.ChkPomin->text(), QStringLiteral("Pomiń ekran powitalny"));
    EXPECT_EQ(okno.LblData->text(), QStringLiteral("kliknij aby rozpocząć"));
    // Whole-number division drops half a pixel: a label 300 wide would stand at (615 - 300) / 2 =
    // 157.
    for (QLabel* l : {okno.LblWiersz1, okno.LblWiersz2, okno.LblWiersz3, okno.LblWiersz4})
        EXPECT_EQ(l->x(), (615 - l->width()) / 2) << l->objectName().toStdString();
    EXPECT_EQ(okno.LblWiersz3->y(), 332);
    // QRect::right() is the last pixel inside, x + width - 1, so one is added to get the edge at
    // 556. The label keeps that right edge when its text changes, as the Russian caption shows in
    // the next test.
    EXPECT_EQ(okno.LblData->geometry().right() + 1, 556);
    EXPECT_EQ(okno.ChkPomin->pos(), QPoint(110, 393));
    EXPECT_FALSE(okno.ChkPomin->isChecked());
    EXPECT_FALSE(okno.mask().isEmpty());
    // The mask cuts the corners off, so a point one pixel in from the corner lies outside the
    // window.
    EXPECT_FALSE(okno.mask().contains(QPoint(1, 1)));
    EXPECT_EQ(okno.cursor().shape(), Qt::PointingHandCursor);
    // The hand appears where a click closes the window. The check box has the arrow, since a click
    // there only changes the choice.
    EXPECT_EQ(okno.LblWiersz1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(okno.ChkPomin->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(okno.ChkPomin->height(), 21);
    EXPECT_EQ(okno.LblWiersz1->font().pixelSize(), 17);
    EXPECT_EQ(okno.LblData->font().pixelSize(), 15);
    EXPECT_EQ(okno.ChkPomin->font().pixelSize(), 15);
    EXPECT_EQ(okno.LblData->y(), 396);
    EXPECT_EQ(okno.ImgLogo->geometry(), QRect(110, 65, 396, 200));
    // There may be no primary screen. The available area leaves out task bars, so its centre can
    // differ from that of the whole screen.
    if (QScreen* ekran = QGuiApplication::primaryScreen()) {
        EXPECT_EQ(okno.geometry().center(), ekran->availableGeometry().center());
    }
}

// A translated check-box caption longer than the Polish one would run under
// the label beside it: the label then stands below the check box.
TEST(KroSplashFormTest, DlugiPodpisPolaNieZachodziNaEtykiete)
{
    TKatalogTestowy program({QStringLiteral("logo")});
    // The texts are set before the form is built, so that it lays itself out with the long
    // captions.
    UstawNapis(QStringLiteral("krosplashform.rspomin"), QStringLiteral("Не показывать экран приветствия"));
    UstawNapis(QStringLiteral("krosplashform.rskliknij"), QStringLiteral("щёлкните, чтобы начать"));
    {
        TFormPowitanie okno;
        okno.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
        EXPECT_FALSE(okno.ChkPomin->geometry().intersects(okno.LblData->geometry()));
        EXPECT_EQ(okno.LblData->geometry().right() + 1, 556);
        // QRect::bottom() is the last row inside the label, so that row may be 438 at the most.
        EXPECT_LT(okno.LblData->geometry().bottom(), 448 - 9) << "inside the frame";
    }
    // The texts are shared by the whole program. Left as they are, they would give later tests
    // Russian captions where Polish ones are expected.
    PrzywrocDomyslneNapisy();
}

TEST(KroSplashFormTest, RysujeNazweBezLogo)
{
    TKatalogTestowy program;
    TFormPowitanie okno;
    EXPECT_FALSE(okno.MaLogo);
    okno.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    EXPECT_FALSE(okno.ImgLogo->isVisible());
    // The grabbed image is in device pixels. At a ratio of 2 the logical point (20, 65) is read at
    // (40, 130).
    const QImage obraz = okno.grab().toImage();
    const qreal dpr = obraz.devicePixelRatio();
    bool szary = false, braz = false;
    // These rows are the ones the logo fills in the first test, 65 to 264. The columns keep 20
    // pixels away from each side, because the window's border has the same brown and would satisfy
    // the check without any lettering.
    for (int y = 65; y < 265; ++y)
        for (int x = 20; x < 595; ++x) {
            const QColor c = obraz.pixelColor(int(x * dpr), int(y * dpr));
            szary = szary || c == QColor(100, 100, 100);
            braz = braz || c == QColor(175, 151, 120);
        }
    EXPECT_TRUE(szary);
    EXPECT_TRUE(braz);
}

TEST(KroSplashFormTest, KliknieciaIKlawiszeZamykaja)
{
    // Each row names an action and whether it should close the window; co appears in the message
    // when a row fails.
    struct {
        const char* co;
        std::function<void(TFormPowitanie&)> zrob;
        bool zamyka;
    } przypadki[] = {
        {"label", [](TFormPowitanie& o) { QTest::mouseClick(o.LblWiersz2, Qt::LeftButton); }, true},
        {"date label", [](TFormPowitanie& o) { QTest::mouseClick(o.LblData, Qt::LeftButton); }, true},
        {"window", [](TFormPowitanie& o) { QTest::mouseClick(&o, Qt::LeftButton, {}, QPoint(40, 200)); }, true},
        {"logo", [](TFormPowitanie& o) { QTest::mouseClick(o.ImgLogo, Qt::LeftButton); }, true},
        {"Enter", [](TFormPowitanie& o) { QTest::keyClick(&o, Qt::Key_Return); }, true},
        {"Escape", [](TFormPowitanie& o) { QTest::keyClick(o.ChkPomin, Qt::Key_Escape); }, true},
        {"Enter on the check box", [](TFormPowitanie& o) { QTest::keyClick(o.ChkPomin, Qt::Key_Return); }, true},
        {"keypad Enter", [](TFormPowitanie& o) { QTest::keyClick(&o, Qt::Key_Enter, Qt::KeypadModifier); }, true},
        {"Space on the check box", [](TFormPowitanie& o) { QTest::keyClick(o.ChkPomin, Qt::Key_Space); }, false},
        {"check box", [](TFormPowitanie& o) { QTest::mouseClick(o.ChkPomin, Qt::LeftButton); }, false},
        // The check box's whole rectangle belongs to it, also beside its caption.
        {"check box beside its caption",
            [](TFormPowitanie& o) {
                // The point lies two pixels from the right edge and halfway down.
                QTest::mouseClick(
                    o.ChkPomin, Qt::LeftButton, {}, QPoint(o.ChkPomin->width() - 2, o.ChkPomin->height() / 2));
            },
            false},
        {"another key", [](TFormPowitanie& o) { QTest::keyClick(&o, Qt::Key_A); }, false},
    };
    for (const auto& p : przypadki) {
        // Folder and form are made anew for each row, so a closed window or a changed check box
        // cannot reach the next one.
        TKatalogTestowy zLogo({QStringLiteral("logo")});
        TFormPowitanie okno;
        okno.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
        p.zrob(okno);
        EXPECT_EQ(!okno.isVisible(), p.zamyka) << p.co;
    }
}

TEST(KroSplashFormTest, ZapisujeWyborPrzyZamknieciu)
{
    TKatalogTestowy program;
    // Check the box, then click the window: the choice is written.
    {
        // The answer is queued before PokazPowitanie, because the window is modal and has to be
        // clicked while that call is still running.
        TOknaModalne okna({Okno<TFormPowitanie>([](TFormPowitanie* okno) {
            EXPECT_FALSE(okno->ChkPomin->isChecked());
            QTest::mouseClick(okno->ChkPomin, Qt::LeftButton);
            QTest::mouseClick(okno->LblWiersz1, Qt::LeftButton);
        })});
        PokazPowitanie();
    }
    EXPECT_EQ(Ustawienia(program), QByteArray("pomin_ekran_powitalny=1\r\n"));
    EXPECT_FALSE(PokazywacPowitanie());

    // Opened again (from the menu), it shows the stored choice; Escape keeps it.
    {
        // The window starts from the stored 1. Unchecking writes 0 instead of removing the line,
        // and Escape saves the choice just as a click does.
        TOknaModalne okna({Okno<TFormPowitanie>([](TFormPowitanie* okno) {
            EXPECT_TRUE(okno->ChkPomin->isChecked());
            QTest::mouseClick(okno->ChkPomin, Qt::LeftButton);
            QTest::keyClick(okno, Qt::Key_Escape);
        })});
        PokazPowitanie();
    }
    EXPECT_EQ(Ustawienia(program), QByteArray("pomin_ekran_powitalny=0\r\n"));
    EXPECT_TRUE(PokazywacPowitanie());
}

} // namespace
