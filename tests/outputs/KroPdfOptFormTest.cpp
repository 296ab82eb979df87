// The PDF page set-up of a tree: the options shown and read back, the page
// count with its parts, the sentence on shrinking or splitting, and the
// preview of the first pages.
#include "outputs/KroPdfOptForm.h"

#include "app/KroNapisy.h"
#include "outputs/KroPodgladOkna.h"
#include "tests/OknaModalne.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The folder handed to every exporter these tests build, so the page counts and scales come from
// DejaVu and not from whatever fonts the machine has.
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu");

// A tree of n rows; with a depth, each row one level deeper than the one
// before (a tree far wider than a page).
TModelDrzewa Wiersze(int n, int glebokosc = 0)
{
    TModelDrzewa w;
    // The level is i % glebokosc: with 40, row 39 is at level 39 and row 40 starts again at 0. A
    // depth of 0 skips the modulo, which would divide by zero, and leaves all rows at level 0.
    for (int i = 0; i < n; ++i)
        w.append({glebokosc ? i % glebokosc : 0, 0, QStringLiteral("<b>Jan Kowalski</b> (ur. 1901 r. - zm. 1974 r.)")});
    return w;
}

class KroPdfOptFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so a machine without the font reports
        // a skip and not a wrong layout.
        if (!QFileInfo::exists(kDejaVu + QStringLiteral("/DejaVuSans.ttf")))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
    // The default locale belongs to the whole process, so it is put back to C even after a test
    // that failed half way.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    std::unique_ptr<TKroPdfExport> Eksport(const TModelDrzewa& w)
    {
        return std::make_unique<TKroPdfExport>(w, QStringList {kDejaVu});
    }
};

TEST_F(KroPdfOptFormTest, DomyslneTamIZPowrotem)
{
    auto e = Eksport(Wiersze(5));
    TOpcjePdf o = DomyslnyUkladPdf();
    QStringList stan;
    // The handler is set up before WybierzUkladPdf, because that call returns only when the dialog
    // has closed, and the click that closes it comes from inside the handler.
    TOknaModalne okna({Okno<TFormOpcjePdf>([&](TFormOpcjePdf* f) {
        stan << f->CbFormat->currentText() << QString::number(f->RbPionowo->isChecked())
             << QString::number(f->RbZmniejsz->isChecked()) << QString::number(f->SeCzcionka->value())
             << QString::number(f->SeMargines->value()) << QString::number(f->ChkKolory->isChecked())
             << f->LblStron->text() << f->LblOpis->text();
        QTest::mouseClick(f->BtnZapisz, Qt::LeftButton);
    })});
    ASSERT_TRUE(WybierzUkladPdf(*e, o));
    // The order is that of the stan lines above: format, portrait, shrink, font size, margin,
    // colours, then the two labels. The radio buttons and the check box go in as "1" or "0".
    EXPECT_EQ(stan,
        QStringList(
            {"A4", "1", "1", "9", "15", "1", "Stron: 1", QStringLiteral("Drzewo mieści się na szerokości strony.")}));
    // Saving without touching a control has to give back the defaults, so a control that rounds or
    // drops a value on its way through the dialog shows up here.
    const TOpcjePdf d = DomyslnyUkladPdf();
    EXPECT_EQ(o.Format, d.Format);
    EXPECT_EQ(o.Ulozenie, d.Ulozenie);
    EXPECT_EQ(o.Tryb, d.Tryb);
    EXPECT_EQ(o.Czcionka, d.Czcionka);
    EXPECT_EQ(o.Margines, d.Margines);
    EXPECT_EQ(o.Kolory, d.Kolory);
}

TEST_F(KroPdfOptFormTest, SzerokieDrzewoNaCzesciAlboZmniejszone)
{
    // 120 rows with a depth of 40 run through levels 0 to 39 three times, which makes the tree too
    // wide for the page at full size.
    auto e = Eksport(Wiersze(120, 40));
    TOpcjePdf o = DomyslnyUkladPdf();
    TUkladPdf podzial, zmniejszenie;
    QString stronPodzial, opisPodzial, opisZmniejszenie;
    TOknaModalne okna({Okno<TFormOpcjePdf>([&](TFormOpcjePdf* f) {
        opisZmniejszenie = f->LblOpis->text();
        // The plan is copied before the click on RbPodziel, since that click replaces it. The
        // default mode is shrinking, so the first reading belongs to that mode.
        zmniejszenie = f->Plan;
        f->RbPodziel->click();
        podzial = f->Plan;
        stronPodzial = f->LblStron->text();
        opisPodzial = f->LblOpis->text();
        // Landscape A3 and a margin change recompute at once.
        f->CbFormat->setCurrentIndex(fsA3);
        f->RbPoziomo->click();
        f->SeMargines->setValue(10);
        f->ChkKolory->setChecked(false);
        QTest::mouseClick(f->BtnZapisz, Qt::LeftButton);
    })});
    ASSERT_TRUE(WybierzUkladPdf(*e, o));
    // Full size is 1, so a bound of 0.999 means a real reduction and not a rounding difference.
    EXPECT_LT(zmniejszenie.Skala, 0.999);
    EXPECT_TRUE(opisZmniejszenie.startsWith(QStringLiteral("Drzewo zostało zmniejszone do ")))
        << opisZmniejszenie.toStdString();
    // Stops the test here, because the label names the parts only when there is more than one and
    // the comparisons below would mean nothing.
    ASSERT_GE(podzial.Czesci, 2);
    EXPECT_EQ(stronPodzial, StronyPlanuPdf(podzial));
    EXPECT_TRUE(stronPodzial.startsWith(QStringLiteral("Stron: %1   (części do sklejenia: %2, każda po ")
                                            .arg(podzial.Strony.size())
                                            .arg(podzial.Czesci)))
        << stronPodzial.toStdString();
    EXPECT_EQ(opisPodzial,
        QStringLiteral("Drzewo jest szersze niż strona, więc idzie na kilka arkuszy obok siebie. Sklejone w podanej "
                       "kolejności dają jedną płachtę."));
    EXPECT_EQ(o.Format, fsA3);
    // Ulozenie 1 comes from the click on RbPoziomo and Tryb 1 from RbPodziel; both start at
    // another value.
    EXPECT_EQ(o.Ulozenie, 1);
    EXPECT_EQ(o.Tryb, 1);
    EXPECT_EQ(o.Margines, 10);
    EXPECT_FALSE(o.Kolory);
}

TEST(KroPdfOptForm, TekstyPlanu)
{
    // A plan filled by hand, with no exporter: i / 2 gives 0, 0, 1, 1, 2, 2, which fits three
    // parts of two pages.
    TUkladPdf plan;
    for (int i = 0; i < 6; ++i)
        plan.Strony.append({i / 2, 0, 0});
    plan.Czesci = 3;
    plan.StronNaCzesc = 2;
    EXPECT_EQ(StronyPlanuPdf(plan), QStringLiteral("Stron: 6   (części do sklejenia: 3, każda po 2 strony)"));
    // One part needs no gluing, so the bracket goes away although StronNaCzesc is still 2.
    plan.Czesci = 1;
    EXPECT_EQ(StronyPlanuPdf(plan), QStringLiteral("Stron: 6"));
    // The user's decimal separator, and no thousands separator.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    plan.Skala = 0.5;
    plan.Czcionka = 4.5;
    EXPECT_TRUE(OpisPlanuPdf(plan).startsWith(
        QStringLiteral("Drzewo zostało zmniejszone do 50% - pismo w dokumencie będzie miało 4,5 pt.")))
        << OpisPlanuPdf(plan).toStdString();
    // This test has no fixture and so no TearDown; it puts the locale back itself.
    QLocale::setDefault(QLocale::c());
}

TEST_F(KroPdfOptFormTest, PodgladPierwszych24Stron)
{
    auto e = Eksport(Wiersze(3000));
    TOpcjePdf o = DomyslnyUkladPdf();
    // Above the spin box's maximum of 16: the control cuts it down, and saving writes the 16 back
    // into the options.
    o.Czcionka = 20;
    int strony = 0, czcionka = 0;
    QImage obraz;
    TOknaModalne okna({Okno<TFormOpcjePdf>([&](TFormOpcjePdf* f) {
        strony = int(f->Plan.Strony.size());
        czcionka = f->SeCzcionka->value();
        obraz = f->PbPodglad->grab().toImage();
        QTest::mouseClick(f->BtnZapisz, Qt::LeftButton);
    })});
    ASSERT_TRUE(WybierzUkladPdf(*e, o));
    EXPECT_GT(strony, 24);
    EXPECT_EQ(czcionka, 16);
    EXPECT_EQ(o.Czcionka, 16) << "the spin edit's maximum";
    // White sheets were drawn on the workspace.
    ASSERT_FALSE(obraz.isNull());
    // Every fourth pixel is looked at in both directions, so 50 hits stand for about 800 pure
    // white pixels.
    int biale = 0;
    for (int y = 0; y < obraz.height(); y += 4)
        for (int x = 0; x < obraz.width(); x += 4)
            biale += obraz.pixelColor(x, y) == Qt::white;
    EXPECT_GT(biale, 50);
}

TEST_F(KroPdfOptFormTest, AnulujZostawiaOpcje)
{
    auto e = Eksport(Wiersze(5));
    TOpcjePdf o = DomyslnyUkladPdf();
    // Neither value is a default (A4 and 15), so a cancel that reset the options would be caught
    // as well as one that kept the margin of 6.
    o.Format = fsLegal;
    o.Margines = 33;
    TOknaModalne okna({Okno<TFormOpcjePdf>([&](TFormOpcjePdf* f) {
        EXPECT_EQ(f->CbFormat->currentText(), QStringLiteral("Legal"));
        f->SeMargines->setValue(6);
        QTest::mouseClick(f->BtnAnuluj, Qt::LeftButton);
    })});
    EXPECT_FALSE(WybierzUkladPdf(*e, o));
    EXPECT_EQ(o.Format, fsLegal);
    EXPECT_EQ(o.Margines, 33);
}

// Left out of normal runs by its prefix; it shows the dialog in split mode for six seconds and
// then closes it.
TEST_F(KroPdfOptFormTest, DISABLED_PokazOpcjePdf)
{
    auto e = Eksport(Wiersze(200, 30));
    TOpcjePdf o = DomyslnyUkladPdf();
    o.Tryb = 1;
    TOknaModalne okna({Okno<TFormOpcjePdf>([&](TFormOpcjePdf* f) {
        QTest::qWait(6000);
        f->reject();
    })});
    WybierzUkladPdf(*e, o);
}

} // namespace
