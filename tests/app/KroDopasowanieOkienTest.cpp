// Window fitting of controls placed by coordinates: longer labels push their
// row, narrow buttons and lists grow, the window grows when a row is full.
#include "app/KroDopasowanieOkien.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Places controls by coordinates in a small dialog, shows it and compares the positions after
// fitting with values worked out from the font's own measurements. The fitting is installed before
// a window is shown and acts by itself on showing, so a test sets the geometry and properties
// first and reads them only after the fixture's show helper. Text widths are measured at run time,
// because fonts differ between machines.
class KroDopasowanieOkien : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test in the same process, so installing has to bear being repeated.
        ZainstalujDopasowanieOkien();
        okno.resize(400, 200);
    }
    void Pokaz(QWidget& w)
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // The short wait lets events still queued after the first exposure run before the geometry
        // is read.
        QTest::qWait(20);
    }
    QDialog okno;
};

TEST_F(KroDopasowanieOkien, EtykietaPrzesuwaRzad)
{
    auto* etykieta = new QLabel("Nazwisko rodowe po przetłumaczeniu:", &okno);
    etykieta->setGeometry(10, 10, 40, 20);
    auto* pole = new QLineEdit(&okno);
    pole->setGeometry(54, 10, 100, 22);
    auto* obok = new QPushButton("X", &okno);
    obok->setGeometry(160, 10, 60, 22);
    auto* nizej = new QLineEdit(&okno);
    nizej->setGeometry(54, 60, 100, 22);
    Pokaz(okno);
    // The label began at 10 with width 40 and the field at 54, a gap of 4. The same gap is
    // expected after the label has grown to its size hint.
    const int koniec = 10 + etykieta->sizeHint().width() + 4;
    EXPECT_EQ(pole->x(), koniec);
    EXPECT_EQ(obok->x(), 160 + (koniec - 54)) << "the row moves by the same amount";
    EXPECT_EQ(nizej->x(), 54) << "another row stays";
}

TEST_F(KroDopasowanieOkien, RozciagnietePoleTraciSzerokosc)
{
    auto* etykieta = new QLabel("Miejscowość urodzenia:", &okno);
    etykieta->setGeometry(10, 10, 40, 20);
    auto* pole = new QLineEdit(&okno);
    // A stretched field gives up on the left what the label takes: it starts d further right and
    // is d narrower, so its right edge stays at 354.
    pole->setProperty("kotwice", "rozciagnieta");
    pole->setGeometry(54, 10, 300, 22);
    Pokaz(okno);
    const int d = 10 + etykieta->sizeHint().width() + 4 - 54;
    EXPECT_EQ(pole->x(), 54 + d);
    EXPECT_EQ(pole->width(), 300 - d) << "its right edge stays";
}

TEST_F(KroDopasowanieOkien, PrzyciskRosnieOBrakujacaSzerokosc)
{
    auto* przycisk = new QPushButton("&Wyczyść starsze wpisy", &okno);
    przycisk->setGeometry(10, 10, 40, 28);
    auto* obok = new QPushButton("OK", &okno);
    obok->setGeometry(60, 10, 80, 28);
    Pokaz(okno);
    // The ampersand marks the shortcut letter and isn't drawn, so the width is measured without
    // it. The button needs 16 pixels beyond its text.
    const int tekst = przycisk->fontMetrics().horizontalAdvance("Wyczyść starsze wpisy");
    EXPECT_EQ(przycisk->width(), tekst + 16);
    // The neighbour moves by exactly the button's growth, so the gap of 10 between them (50 to 60)
    // is kept.
    EXPECT_EQ(obok->x(), 60 + tekst + 16 - 40);
}

TEST_F(KroDopasowanieOkien, PrzyciskDoPrawejRosnieWLewo)
{
    auto* lewy = new QPushButton("A", &okno);
    lewy->setProperty("kotwice", "prawa");
    lewy->setGeometry(200, 10, 80, 28);
    auto* prawy = new QPushButton("Czyszczenie automatyczne...", &okno);
    prawy->setProperty("kotwice", "prawa");
    prawy->setGeometry(300, 10, 40, 28);
    Pokaz(okno);
    // A right-anchored button keeps its right edge at 340 and grows by m to the left. Its left
    // neighbour, anchored the same way, moves by m too, so the two don't overlap.
    const int m = prawy->fontMetrics().horizontalAdvance("Czyszczenie automatyczne...") + 16 - 40;
    EXPECT_EQ(prawy->x(), 300 - m);
    EXPECT_EQ(prawy->x() + prawy->width(), 340);
    EXPECT_EQ(lewy->x(), 200 - m);
}

TEST_F(KroDopasowanieOkien, ListaRosnieNajwyzejO150)
{
    auto* lista = new QComboBox(&okno);
    // Eighty wide letters need far more than the limit allows, so the list stops at 50 + 150 =
    // 200.
    lista->addItem(QString(80, QChar('W')));
    lista->setGeometry(10, 10, 50, 24);
    Pokaz(okno);
    EXPECT_EQ(lista->width(), 200);
}

TEST_F(KroDopasowanieOkien, OknoRosnieGdyRzadSiePrzepelnia)
{
    auto* przycisk = new QPushButton("Bardzo długi napis przycisku po przetłumaczeniu", &okno);
    przycisk->setGeometry(300, 10, 40, 28);
    Pokaz(okno);
    // The button starts at 300 in a window 400 wide, and its text doesn't fit in the rest. The
    // window widens until 6 pixels remain to the right of the button.
    EXPECT_EQ(okno.width(), przycisk->x() + przycisk->width() + 6);
}

TEST_F(KroDopasowanieOkien, UkladyIOknaBezRamkiZostaja)
{
    // Controls of a layout are Qt's own business.
    auto* uklad = new QHBoxLayout(&okno);
    auto* wUkladzie = new QPushButton("Bardzo długi napis", &okno);
    uklad->addWidget(wUkladzie);
    // The frameless window has the same kind of narrow button without a layout, so only the
    // missing frame can explain why its width stays 30.
    QWidget bezRamki(nullptr, Qt::FramelessWindowHint);
    bezRamki.resize(200, 100);
    auto* przycisk = new QPushButton("Bardzo długi napis", &bezRamki);
    przycisk->setGeometry(10, 10, 30, 28);
    Pokaz(okno);
    Pokaz(bezRamki);
    EXPECT_EQ(przycisk->width(), 30);
    EXPECT_GE(wUkladzie->width(), wUkladzie->fontMetrics().horizontalAdvance("Bardzo długi napis"));
}

} // namespace
