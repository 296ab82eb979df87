// The fan options dialog: the generations the family shows, the enabling of
// the date boxes, the description of what the chart will hold, skins and
// single colours with the preview, the language and what OK and Cancel give.
#include "outputs/KroFanOptForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "outputs/KroKolory.h"
#include "outputs/KroPodgladOkna.h"
#include "outputs/KroSkinGalleryForm.h"
#include "persons/KroFormyOsoby.h"
#include "tests/OknaModalne.h"
#include "tests/outputs/RodzinaWachlarza.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

TOknaModalne::TOkno Barwa(const QString& hex)
{
    // hex is captured by value because the step runs after this function has returned.
    return Okno<QColorDialog>([=](QColorDialog* d) {
        d->setCurrentColor(HexNaKolor(hex));
        d->accept();
    });
}

class KroFanOptFormTest : public TRodzinaWachlarza {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns at once, so the base SetUp does not run and neither does the test
        // body. TearDown is still called, so it must not count on the database.
        if (!QFileInfo::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        TRodzinaWachlarza::SetUp();
    }
    void TearDown() override { PrzywrocDomyslneNapisy(); }
    struct TWynik {
        bool Ok = false;
        TOpcjeWachlarza Opcje;
        int32_t Akcja = -1;
        QString Jezyk;
    };
    // Opens the dialog with the person's default title and subtitle and returns when it is closed.
    // The call blocks, so TOknaModalne with its steps has to exist before it. The options are a
    // copy: the caller can compare its own with what came back.
    TWynik Wybierz(qint64 osoba, TOpcjeWachlarza opcje = DomyslneOpcjeWachlarza())
    {
        TKroFanExport e(&db_);
        TWynik w;
        w.Opcje = opcje;
        w.Ok = WybierzOpcjeWachlarza(
            e, osoba, e.DomyslnyTytul(osoba), e.DomyslnyPodtytul(osoba), w.Opcje, w.Akcja, w.Jezyk);
        return w;
    }
};

TEST_F(KroFanOptFormTest, BezDziadkowTrzyPokolenia)
{
    // Just the root and the parents: two generations, which the dialog still reports as 3, the
    // smallest fan. Minimum and maximum are then equal and leave no choice.
    const qint64 korzen = Przodkowie(2);
    QString glebokosc;
    int od = 0, do_ = 0, wartosc = 0;
    // The step reads the widgets while the dialog is open and copies the values out, since the
    // checks run after Wybierz has returned. The click ends the dialog; BtnPdf gives action 1,
    // BtnZapisz 0.
    TOknaModalne okna({Okno<TFormOpcjeWachlarza>([&](TFormOpcjeWachlarza* o) {
        glebokosc = o->LblGlebokosc->text();
        od = o->SePokolen->minimum();
        do_ = o->SePokolen->maximum();
        wartosc = o->SePokolen->value();
        QTest::mouseClick(o->BtnPdf, Qt::LeftButton);
    })});
    const TWynik w = Wybierz(korzen);
    ASSERT_TRUE(w.Ok);
    EXPECT_EQ(glebokosc, QStringLiteral("w bazie widać 3 pokolenia (najmniej 3)"));
    EXPECT_EQ(od, 3);
    EXPECT_EQ(do_, 3);
    EXPECT_EQ(wartosc, 3);
    EXPECT_EQ(w.Akcja, 1);
    EXPECT_EQ(w.Opcje.Pokolen, 3);
    EXPECT_TRUE(w.Opcje.Utajnij) << "hiding is ticked whatever the options say";
    EXPECT_EQ(w.Jezyk, JezykProgramu());
}

TEST_F(KroFanOptFormTest, PokoleniaPrzycinaneDoRodziny)
{
    const qint64 korzen = Przodkowie(6);
    TOpcjeWachlarza o = DomyslneOpcjeWachlarza();
    // More than the family has: 8 is cut to its 6 generations. Palette 4 is passed to show that it
    // is replaced by 0.
    o.Pokolen = 8;
    o.Kolory = WbudowanaPaletaDrzewa(4);
    int wartosc = 0, paleta = -1;
    TOknaModalne okna({Okno<TFormOpcjeWachlarza>([&](TFormOpcjeWachlarza* f) {
        wartosc = f->SePokolen->value();
        paleta = f->CbPaleta->currentIndex();
        QTest::mouseClick(f->BtnZapisz, Qt::LeftButton);
    })});
    const TWynik w = Wybierz(korzen, o);
    ASSERT_TRUE(w.Ok);
    EXPECT_EQ(wartosc, 6);
    EXPECT_EQ(w.Opcje.Pokolen, 6);
    EXPECT_EQ(w.Akcja, 0);
    EXPECT_EQ(paleta, 0);
    EXPECT_EQ(w.Opcje.Kolory.Tlo, WbudowanaPaletaDrzewa(0).Tlo) << "the palette starts at 0 whatever was passed";
}

TEST_F(KroFanOptFormTest, DostepnoscPolDat)
{
    const qint64 korzen = Przodkowie(3);
    TOpcjeWachlarza o = DomyslneOpcjeWachlarza();
    o.TylkoRok = false;
    o.Miejsca = true;
    QList<bool> stany;
    // Adds four values at a time: enabled and ticked for the years box, then for places. Four
    // snapshots give the 16 values compared below.
    auto zapisz = [&](TFormOpcjeWachlarza* f) {
        stany << f->ChkTylkoRok->isEnabled() << f->ChkTylkoRok->isChecked() << f->ChkMiejsca->isEnabled()
              << f->ChkMiejsca->isChecked();
    };
    TOknaModalne okna({Okno<TFormOpcjeWachlarza>([&](TFormOpcjeWachlarza* f) {
        zapisz(f);
        f->ChkDaty->click();
        zapisz(f);
        f->ChkDaty->click();
        f->ChkTylkoRok->click();
        zapisz(f);
        f->ChkTylkoRok->click();
        zapisz(f);
        QTest::mouseClick(f->BtnZapisz, Qt::LeftButton);
    })});
    const TWynik w = Wybierz(korzen, o);
    ASSERT_TRUE(w.Ok);
    EXPECT_EQ(stany,
        QList<bool>({true, false, true, true, // as given
            false, false, false, false, // dates off: both disabled and unticked
            true, true, false, false, // years only: places disabled and unticked
            true, false, true, false})); // years off again: places enabled, still unticked
    EXPECT_TRUE(w.Opcje.Daty);
    EXPECT_FALSE(w.Opcje.TylkoRok);
    // Places were on at the start; the unticking caused by the other boxes is not undone, so the
    // result has them off.
    EXPECT_FALSE(w.Opcje.Miejsca);
}

TEST_F(KroFanOptFormTest, OpisWachlarza)
{
    // A missing slot takes its ancestors with it. Slots 4 and 5 remove 7 each (4, 8, 9, 16 to 19
    // for the first), slot 12 removes 3, slots 26 and 27 one each: 31 - 19 = 12 people.
    const qint64 korzen = Przodkowie(5, {4, 5, 12, 26, 27});
    TOpcjeWachlarza o = DomyslneOpcjeWachlarza();
    // With this on, the description would get one more sentence, as SkorkaZNapisamiPoLuku shows.
    o.PoLuku = false;
    QString opis;
    TOknaModalne okna({Okno<TFormOpcjeWachlarza>([&](TFormOpcjeWachlarza* f) {
        opis = f->LblOpis->text();
        QTest::mouseClick(f->BtnAnuluj, Qt::LeftButton);
    })});
    const TWynik w = Wybierz(korzen, o);
    EXPECT_FALSE(w.Ok);
    // Action 0 is also what BtnZapisz gives, so Ok has to be looked at first.
    EXPECT_EQ(w.Akcja, 0);
    EXPECT_EQ(w.Opcje.Pokolen, o.Pokolen) << "cancel leaves the options";
    EXPECT_EQ(opis,
        QStringLiteral("Wachlarz obejmie 5 pokoleń: 12 osób z 31 pól, kąt rozwarcia 270 stopni. Pola bez danych "
                       "zostają puste - widać po nich, czego szukać."));
}

TEST_F(KroFanOptFormTest, SkorkaZNapisamiPoLuku)
{
    TKatalogTestowy program({QStringLiteral("skins")});
    const qint64 korzen = Przodkowie(3);
    TOpcjeWachlarza o = DomyslneOpcjeWachlarza();
    o.PoLuku = false;
    bool poLuku = false;
    QString opis;
    TOknaModalne okna({Okno<TFormOpcjeWachlarza>([&](TFormOpcjeWachlarza* f) {
                           // This click opens the gallery and returns once the second step has
                           // closed it. The skin is therefore already taken over when the next
                           // lines read the box and the description.
                           QTest::mouseClick(f->BtnSkorka, Qt::LeftButton);
                           poLuku = f->ChkPoLuku->isChecked();
                           opis = f->LblOpis->text();
                           QTest::mouseClick(f->BtnZapisz, Qt::LeftButton);
                       }),
        Okno<TFormGaleriaSkorek>([&](TFormGaleriaSkorek* g) {
            // Chosen by its shown name, so the order of skins in the list does not matter.
            for (int i = 0; i < g->LbSkorki->count(); ++i)
                if (g->LbSkorki->item(i)->text() == u"Jesienny wachlarz")
                    g->LbSkorki->setCurrentRow(i);
            QTest::mouseClick(g->BtnZatwierdz, Qt::LeftButton);
        })});
    const TWynik w = Wybierz(korzen, o);
    ASSERT_TRUE(w.Ok);
    EXPECT_TRUE(poLuku);
    EXPECT_TRUE(opis.endsWith(QStringLiteral(" Napisy pobiegną wzdłuż łuku, a nie wzdłuż promienia.")))
        << opis.toStdString();
    EXPECT_TRUE(w.Opcje.PoLuku);
    TSkorka jesien;
    QString uwagi;
    ASSERT_TRUE(WczytajSkorke(KatalogSkorek() + QStringLiteral("jesienny_wachlarz.kskin"), jesien, uwagi));
    EXPECT_EQ(w.Opcje.Kolory.Tlo, jesien.KoloryDrzewa.Tlo);
}

TEST_F(KroFanOptFormTest, JezykZmieniaNietknietyPodtytul)
{
    TKatalogTestowy program({QStringLiteral("jezyki")});
    const int en = int(JezykiNapisow().indexOf(QStringLiteral("en")));
    ASSERT_GT(en, 0);
    const qint64 korzen = Przodkowie(3);
    TKroFanExport e(&db_);
    QString podtytulEn;
    // The begin and end calls bracket just this one text, so the expected subtitle is in English
    // while the dialog opens in the program's language.
    ZacznijJezykNapisow(QStringLiteral("en"));
    podtytulEn = e.DomyslnyPodtytul(korzen);
    ZakonczJezykNapisow();
    TOknaModalne okna({Okno<TFormOpcjeWachlarza>([&](TFormOpcjeWachlarza* f) {
        // The title is changed and the subtitle left alone: the switch of language must keep the
        // first and renew the second.
        f->EdtTytul->setText(QStringLiteral("Moi przodkowie"));
        f->CbJezyk->setCurrentIndex(en);
        QTest::mouseClick(f->BtnZapisz, Qt::LeftButton);
    })});
    const TWynik w = Wybierz(korzen);
    ASSERT_TRUE(w.Ok);
    EXPECT_EQ(w.Jezyk, QStringLiteral("en"));
    EXPECT_EQ(w.Opcje.Tytul, QStringLiteral("Moi przodkowie"));
    // If both languages gave the same subtitle, the next check would prove nothing.
    EXPECT_NE(podtytulEn, e.DomyslnyPodtytul(korzen));
    EXPECT_EQ(w.Opcje.Podtytul, podtytulEn);
    EXPECT_EQ(JezykNapisow(), JezykProgramu());
}

TEST_F(KroFanOptFormTest, BarwaTekstuNieZmieniaPodgladu)
{
    const qint64 korzen = Przodkowie(4);
    bool tekstTenSam = false, tloInne = false;
    // Each colour button opens a QColorDialog, answered by the next step in the list, so the two
    // Barwa entries must stand in the order of the clicks: text first, then background.
    TOknaModalne okna({Okno<TFormOpcjeWachlarza>([&](TFormOpcjeWachlarza* f) {
                           const QImage przed = f->PbPodglad->grab().toImage();
                           QTest::mouseClick(f->BtnTekst, Qt::LeftButton);
                           // The preview has to look the same after the new text colour, yet that
                           // colour must reach the options, which is checked at the end.
                           tekstTenSam = f->PbPodglad->grab().toImage() == przed;
                           QTest::mouseClick(f->BtnTlo, Qt::LeftButton);
                           tloInne = f->PbPodglad->grab().toImage() != przed;
                           QTest::mouseClick(f->BtnZapisz, Qt::LeftButton);
                       }),
        Barwa(QStringLiteral("#ff00ff")), Barwa(QStringLiteral("#203040"))});
    const TWynik w = Wybierz(korzen);
    ASSERT_TRUE(w.Ok);
    EXPECT_TRUE(tekstTenSam);
    EXPECT_TRUE(tloInne);
    EXPECT_EQ(w.Opcje.Kolory.Tekst, QStringLiteral("#ff00ff"));
    EXPECT_EQ(w.Opcje.Kolory.Tlo, QStringLiteral("#203040"));
}

// Shows the dialog for six seconds for a look by eye and cancels it; it checks nothing. The
// DISABLED_ prefix keeps it out of a normal run, and --gtest_also_run_disabled_tests brings it in.
TEST_F(KroFanOptFormTest, DISABLED_PokazOpcjeWachlarza)
{
    const qint64 korzen = Przodkowie(6, {5, 13});
    TOknaModalne okna({Okno<TFormOpcjeWachlarza>([&](TFormOpcjeWachlarza* f) {
        QTest::qWait(6000);
        f->reject();
    })});
    Wybierz(korzen);
}

} // namespace
