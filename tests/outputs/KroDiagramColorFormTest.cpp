// The diagram colour dialog: swatches that change one colour each, the note
// on a built-in set or hand-made colours, the restore button and a cancel
// that leaves the caller's colours alone.
#include "outputs/KroDiagramColorForm.h"

#include "outputs/KroKolory.h"
#include "outputs/KroPodgladOkna.h"
#include "tests/OknaModalne.h"

#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The colour dialog answered with the colour.
TOknaModalne::TOkno Barwa(const QString& hex, QString* poczatek = nullptr)
{
    // The capture is by value because the lambda runs after this function has returned, when a
    // reference to hex could be dangling. Only the pointer poczatek is copied, so the QString it
    // points to must outlive the dialog.
    return Okno<QColorDialog>([=](QColorDialog* d) {
        // The starting colour has to be read before setCurrentColor replaces it.
        if (poczatek)
            *poczatek = KolorNaHex(d->currentColor());
        d->setCurrentColor(HexNaKolor(hex));
        d->accept();
    });
}

// Compares the 15 colours as text, so the case of the hex digits counts: "#ABCDEF" and "#abcdef"
// are different here. A colour added to TPaletaDiagramu must be added here too, or the tests will
// not notice when it changes.
bool RownePalety(const TPaletaDiagramu& a, const TPaletaDiagramu& b)
{
    return a.Tlo == b.Tlo && a.Pasek == b.Pasek && a.Tytul == b.Tytul && a.Podtytul == b.Podtytul && a.Tekst == b.Tekst
        && a.Linie == b.Linie && a.RamkaKresa == b.RamkaKresa && a.RamkaMezczyzna == b.RamkaMezczyzna
        && a.RamkaKobieta == b.RamkaKobieta && a.RamkaNieznana == b.RamkaNieznana && a.RamkaProbant == b.RamkaProbant
        && a.PrzyciskTlo == b.PrzyciskTlo && a.PrzyciskTekst == b.PrzyciskTekst && a.PrzyciskRamka == b.PrzyciskRamka
        && a.Znak == b.Znak;
}

TEST(KroDiagramColorFormTest, ProbkaZmieniaBarweIUwage)
{
    TPaletaDiagramu kolory = WbudowanaPaletaDiagramu(1);
    bool wlasne = false;
    QStringList uwagi;
    QString poczatek;
    // The handlers are listed in the order in which the windows open. The click on a swatch opens
    // the colour dialog inside the first handler, the second entry answers it, and only then does
    // the click return, so the note read next already shows the new state.
    TOknaModalne okna({Okno<TFormKoloryDiagramu>([&](TFormKoloryDiagramu* o) {
                           uwagi << o->LblUwaga->text();
                           EXPECT_EQ(o->PanelProbki(6), o->PnZnak);
                           EXPECT_EQ(o->PnZnak->Barwa(), HexNaKolor(kolory.Znak));
                           QTest::mouseClick(o->PnKresa, Qt::LeftButton);
                           uwagi << o->LblUwaga->text();
                           EXPECT_EQ(o->PnKresa->Barwa(), HexNaKolor(QStringLiteral("#123456")));
                           QTest::mouseClick(o->BtnZatwierdz, Qt::LeftButton);
                       }),
        Barwa(QStringLiteral("#123456"), &poczatek)});
    // Both kolory and wlasne are read on entry and written back on acceptance; wlasne goes in as
    // false and comes out as true because one swatch was changed.
    ASSERT_TRUE(KoloryDiagramu(1, kolory, wlasne));
    EXPECT_EQ(uwagi,
        QStringList({QStringLiteral("Barwy gotowego zestawu: ") + NazwaPaletyDiagramu(1) + u'.',
            QStringLiteral("Barwy zmienione ręcznie - zapiszą się razem z diagramem.")}));
    EXPECT_EQ(poczatek, WbudowanaPaletaDiagramu(1).RamkaKresa) << "the dialog starts at the swatch's colour";
    EXPECT_TRUE(wlasne);
    // The expected palette differs from the built-in one in a single field, which shows that the
    // click on PnKresa did not touch the other 14 colours.
    TPaletaDiagramu oczekiwane = WbudowanaPaletaDiagramu(1);
    oczekiwane.RamkaKresa = QStringLiteral("#123456");
    EXPECT_TRUE(RownePalety(kolory, oczekiwane));
}

TEST(KroDiagramColorFormTest, TaSamaBarwaNicNieZmienia)
{
    TPaletaDiagramu kolory = WbudowanaPaletaDiagramu(0);
    bool wlasne = false;
    // The colour dialog is accepted here, not cancelled, but with the colour the swatch already
    // had. Acceptance alone must not mark the set as hand-made.
    TOknaModalne okna({Okno<TFormKoloryDiagramu>([&](TFormKoloryDiagramu* o) {
                           QTest::mouseClick(o->PnTlo, Qt::LeftButton);
                           EXPECT_TRUE(o->LblUwaga->text().startsWith(QStringLiteral("Barwy gotowego zestawu")));
                           QTest::mouseClick(o->BtnZatwierdz, Qt::LeftButton);
                       }),
        Barwa(WbudowanaPaletaDiagramu(0).Tlo)});
    ASSERT_TRUE(KoloryDiagramu(0, kolory, wlasne));
    EXPECT_FALSE(wlasne);
    EXPECT_TRUE(RownePalety(kolory, WbudowanaPaletaDiagramu(0)));
}

TEST(KroDiagramColorFormTest, PrzywrocIAnuluj)
{
    const TPaletaDiagramu poczatkowe = WbudowanaPaletaDiagramu(2);
    TPaletaDiagramu kolory = poczatkowe;
    kolory.Tlo = QStringLiteral("#010203");
    // The copy is taken after Tlo was changed, so it differs from the built-in set 2. A cancel has
    // to give back this state, not the restored one.
    const TPaletaDiagramu wejscie = kolory;
    bool wlasne = true;
    // Two swatches are clicked before the restore, so two colour answers are queued after the
    // form's handler, the first for PnPrzRamka and the second for PnMezczyzna.
    TOknaModalne okna(
        {Okno<TFormKoloryDiagramu>([&](TFormKoloryDiagramu* o) {
             QTest::mouseClick(o->PnPrzRamka, Qt::LeftButton);
             QTest::mouseClick(o->PnMezczyzna, Qt::LeftButton);
             QTest::mouseClick(o->BtnPrzywroc, Qt::LeftButton);
             EXPECT_TRUE(o->isVisible()) << "the restore does not close the dialog";
             // The restore works on the form's own Kolory and Wlasne. The caller's variables are
             // compared only after the form has closed.
             EXPECT_TRUE(RownePalety(o->Kolory, poczatkowe));
             EXPECT_FALSE(o->Wlasne);
             EXPECT_EQ(o->LblUwaga->text(), QStringLiteral("Barwy gotowego zestawu: ") + NazwaPaletyDiagramu(2) + u'.');
             // Each of the 15 swatches must be repainted by the restore, not only the two that
             // were clicked; the loop compares the painted colour with the one the form holds for
             // that index.
             for (int i = 0; i < 15; ++i)
                 EXPECT_EQ(o->PanelProbki(i)->Barwa(), HexNaKolor(o->BarwaProbki(i))) << i;
             QTest::mouseClick(o->BtnAnuluj, Qt::LeftButton);
         }),
            Barwa(QStringLiteral("#ff0000")), Barwa(QStringLiteral("#00ff00"))});
    EXPECT_FALSE(KoloryDiagramu(2, kolory, wlasne));
    // The caller still has Tlo "#010203" and wlasne true, although the form had gone back to the
    // built-in colours before the cancel.
    EXPECT_TRUE(RownePalety(kolory, wejscie));
    EXPECT_TRUE(wlasne);
}

TEST(KroDiagramColorFormTest, PaletaSpozaZakresu)
{
    TPaletaDiagramu kolory = WbudowanaPaletaDiagramu(3);
    bool wlasne = true;
    QString uwaga;
    TOknaModalne okna({Okno<TFormKoloryDiagramu>([&](TFormKoloryDiagramu* o) {
        QTest::mouseClick(o->BtnPrzywroc, Qt::LeftButton);
        uwaga = o->LblUwaga->text();
        QTest::mouseClick(o->BtnZatwierdz, Qt::LeftButton);
    })});
    // Set number 17 falls back to set 0: the restore gives that set's name and colours, although
    // the dialog was opened with the colours of set 3.
    ASSERT_TRUE(KoloryDiagramu(17, kolory, wlasne));
    EXPECT_EQ(uwaga, QStringLiteral("Barwy gotowego zestawu: Pergamin."));
    EXPECT_TRUE(RownePalety(kolory, WbudowanaPaletaDiagramu(0)));
    EXPECT_FALSE(wlasne);
}

// A colour text that is no "#rrggbb" (a saved definition edited by hand)
// comes back as the set's colour, never as the text itself.
TEST(KroDiagramColorFormTest, NieczytelnaBarwaZastapionaBarwaZestawu)
{
    TPaletaDiagramu kolory = WbudowanaPaletaDiagramu(1);
    kolory.Tlo = QStringLiteral("red;}</style><script>alert(1)</script>");
    kolory.Linie = QStringLiteral(" #ABCDEF ");
    bool wlasne = true;
    TOknaModalne okna({Okno<TFormKoloryDiagramu>(
        [&](TFormKoloryDiagramu* o) { QTest::mouseClick(o->BtnZatwierdz, Qt::LeftButton); })});
    ASSERT_TRUE(KoloryDiagramu(1, kolory, wlasne));
    EXPECT_EQ(kolory.Tlo, WbudowanaPaletaDiagramu(1).Tlo);
    // A readable colour is tidied rather than replaced: the spaces are trimmed and the digits
    // turned to lower case, so " #ABCDEF " becomes "#abcdef".
    EXPECT_EQ(kolory.Linie, QStringLiteral("#abcdef"));
    // Replacing an unreadable colour does not clear the flag; the set still counts as hand-made.
    EXPECT_TRUE(wlasne);
}

// The DISABLED_ prefix keeps this out of normal runs, as it only shows the window for six seconds
// to be looked at. It needs --gtest_also_run_disabled_tests.
TEST(KroDiagramColorFormTest, DISABLED_PokazKoloryDiagramu)
{
    TFormKoloryDiagramu okno;
    okno.Kolory = WbudowanaPaletaDiagramu(0);
    // The form is built directly here, not through KoloryDiagramu, so it has to be refreshed by
    // hand after Kolory is set.
    okno.Odswiez();
    okno.show();
    QTest::qWait(6000);
}

} // namespace
