// The file diagram view on a GEDCOM file read into the scratch database: the
// count line, the focus person centred, a short click picking a person, a
// drag that only pans, the view-only mode and the zoom limits; the family
// itself is never touched.
#include "imports/KroDiagramViewForm.h"

#include "app/KroNapisy.h"
#include "imports/KroImportScratch.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Reads a small GEDCOM file into a scratch database, opens its diagram and works the drawing with
// mouse events. The file holds three generations: Piotr is a child in the first family and the
// husband in the second, which makes him a useful focus person. PokazDiagramPliku and
// PodgladDiagramuPliku wait until the window closes, so the checks run in a handler given to
// TOknaModalne beforehand, and each handler has to end with the window closed. Click positions are
// worked out from the layout and the current view by Srodek. The fixture's db_ is the family,
// which must stay as it was.
const QByteArray kGed
    = QByteArrayLiteral("0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
                        "0 @I1@ INDI\n1 NAME Jan /Kowalski/\n1 SEX M\n1 BIRT\n2 DATE 1850\n"
                        "0 @I2@ INDI\n1 NAME Anna /Kowalska/\n1 SEX F\n1 DEAT\n2 DATE 1910\n"
                        "0 @I3@ INDI\n1 NAME Piotr /Kowalski/\n1 SEX M\n"
                        "0 @I4@ INDI\n1 NAME Ewa /Nowak/\n1 SEX F\n"
                        "0 @I5@ INDI\n1 NAME Adam /Kowalski/\n1 SEX M\n"
                        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                        "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I5@\n"
                        "0 TRLR\n");

class KroDiagramViewFormTest : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        // Without this font the test is skipped before any file or database is prepared.
        if (!QFileInfo::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        TRodzinaTestu::SetUp();
        const QString plik = katalog_.Sciezka(QStringLiteral("plik.ged"));
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kGed);
        // The file is closed before reading so that all its bytes are on disk.
        f.close();
        brudnopis_ = std::make_unique<TBrudnopisImportu>(
            katalog_.Sciezka(QStringLiteral("db/schema.sql")), katalog_.Sciezka(QStringLiteral("temp")));
        brudnopis_->WczytajGedcom(plik);
        // The id is given while the file is read, so it is looked up by name. It belongs to the
        // scratch database and means nothing in db_.
        piotr_ = brudnopis_->Db()->Liczba(
            QStringLiteral("SELECT p.id FROM person p JOIN person_name n ON n.person_id = p.id "
                           "WHERE n.given1 = 'Piotr' LIMIT 1"));
    }
    void TearDown() override { PrzywrocDomyslneNapisy(); }
    // Turns the middle of a person's frame from sheet millimetres into widget pixels: with X 100,
    // width 40, offset 90 and 3 px/mm it is (100 + 20 - 90) * 3 = 90. The result holds only until
    // the next pan or zoom. A person without a frame gives (-1, -1).
    QPoint Srodek(const TFormDiagramPliku& o, qint64 osoba) const
    {
        const int32_t w = o.Model->WezelOsoby(osoba);
        for (const TRamkaUkladu& r : o.Uklad->Ramki)
            if (r.Wezel == w)
                return QPoint(qRound((r.X + o.Uklad->SzerokoscRamkiMm / 2 - o.PrzesuniecieX) * o.Skala),
                    qRound((r.Y + o.Uklad->WysokoscRamki / 2 - o.PrzesuniecieY) * o.Skala));
        return QPoint(-1, -1);
    }
    std::unique_ptr<TBrudnopisImportu> brudnopis_;
    qint64 piotr_ = 0;
};

TEST_F(KroDiagramViewFormTest, KrotkiKlikWybieraPrzeciaganieTylkoPrzesuwa)
{
    ASSERT_GT(piotr_, 0);
    const qint64 osobRodziny = Licz(QStringLiteral("SELECT COUNT(*) FROM person"));
    qint64 wynik = -1;
    {
        TOknaModalne m({Okno<TFormDiagramPliku>([&](TFormDiagramPliku* o) {
            EXPECT_EQ(o->LblInfo->text(), QStringLiteral("Plik w całości: 5 osób, 2 związki."));
            EXPECT_GE(o->Skala, 3.0);
            // Checked first because at() below must not get a negative index; -1 means no frame is
            // outlined.
            ASSERT_GE(o->Obrysowana, 0);
            EXPECT_EQ(o->Model->Wezly.at(o->Uklad->Ramki.at(o->Obrysowana).Wezel).OsobaId, piotr_);
            // A drag of more than 3 px pans and picks nothing.
            const QPoint p = Srodek(*o, piotr_);
            const double x0 = o->PrzesuniecieX;
            QTest::mousePress(o->PbRysunek, Qt::LeftButton, {}, p);
            // The move is made by hand so that it carries the left button as held down; the button
            // that caused the event is none, as a move has no such button.
            QMouseEvent ruch(QEvent::MouseMove, QPointF(p + QPoint(20, 0)),
                o->PbRysunek->mapToGlobal(QPointF(p + QPoint(20, 0))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(o->PbRysunek, &ruch);
            QTest::mouseRelease(o->PbRysunek, Qt::LeftButton, {}, p + QPoint(20, 0));
            EXPECT_TRUE(o->isVisible());
            // Moving the sheet 20 px to the right lowers the offset by that distance in
            // millimetres: at 4 px/mm by 5.
            EXPECT_NEAR(o->PrzesuniecieX, x0 - 20 / o->Skala, 1e-9);
            // "+" at 8 px/mm changes nothing.
            for (int i = 0; i < 20; ++i)
                QTest::mouseClick(o->BtnPowieksz, Qt::LeftButton);
            EXPECT_DOUBLE_EQ(o->Skala, 8.0);
            // The drag and the zoom have moved the frames, so the view is fitted again and the
            // position is worked out anew instead of reusing p.
            o->DopasujWidok();
            const QPoint q = Srodek(*o, piotr_);
            // Two pixels off the centre is still inside the frame. This click picks the person and
            // closes the window, which lets the call below return his id.
            QTest::mouseClick(o->PbRysunek, Qt::LeftButton, {}, q + QPoint(2, 0));
        })});
        wynik = PokazDiagramPliku(*brudnopis_->Db(), piotr_);
    }
    EXPECT_EQ(wynik, piotr_);
    // Counted in the family database, not in the scratch one.
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM person")), osobRodziny);
}

TEST_F(KroDiagramViewFormTest, PodgladNieZamykaSieKliknieciem)
{
    TOknaModalne m({Okno<TFormDiagramPliku>([&](TFormDiagramPliku* o) {
        EXPECT_EQ(o->LblPodpowiedz->text(),
            QStringLiteral("Kółko myszy przybliża, przeciąganie przesuwa, „Dopasuj widok\" pokazuje cały plik."));
        EXPECT_EQ(o->Obrysowana, -1); // focus person 0: the whole sheet, nothing outlined
        // The same click that picks a person in the other mode must do nothing here, so the window
        // is closed with its button.
        QTest::mouseClick(o->PbRysunek, Qt::LeftButton, {}, Srodek(*o, piotr_));
        EXPECT_TRUE(o->isVisible());
        QTest::mouseClick(o->BtnZamknij, Qt::LeftButton);
    })});
    PodgladDiagramuPliku(*brudnopis_->Db(), 0);
    EXPECT_TRUE(m.Wszystkie());
}

} // namespace

namespace {
// For viewing the diagram by hand; it is left out of normal runs because nothing here closes the
// window.
TEST_F(KroDiagramViewFormTest, DISABLED_PokazDiagramPliku)
{
    PokazDiagramPliku(*brudnopis_->Db(), piotr_);
}
} // namespace
