// The tree options dialog: what it returns at once, the guard against a
// header that still names a hidden root, the privacy boxes, the language
// that replaces only untouched texts, and the colours from palettes, skins
// and single choices.
#include "outputs/KroTreeOptForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "outputs/KroKolory.h"
#include "outputs/KroSkinGalleryForm.h"
#include "persons/KroFormyOsoby.h"
#include "tests/OknaModalne.h"
#include "tests/outputs/RodzinaDrzewa.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Prepares the answer to one colour dialog: pick the colour, then accept. The handler runs long
// after this function has returned, so it captures the text by value and not by reference.
TOknaModalne::TOkno Barwa(const QString& hex)
{
    return Okno<QColorDialog>([=](QColorDialog* d) {
        d->setCurrentColor(HexNaKolor(hex));
        d->accept();
    });
}

class KroTreeOptFormTest : public TRodzinaDrzewa {
protected:
    // Runs after a failed ASSERT as well, so texts changed by a test do not reach the next one.
    void TearDown() override { PrzywrocDomyslneNapisy(); }
    // What one run of the dialog gave back. Akcja starts at -1, which no test expects, so a 0
    // found later must have been written by the call.
    struct TWynik {
        bool Ok = false;
        TOpcjeDrzewa Opcje;
        int32_t Akcja = -1;
        QString Jezyk;
    };
    // Runs the dialog for one person and returns only when it has been closed. The handlers for
    // the windows must therefore be set up before this call, or nobody would press a button.
    TWynik Wybierz(qint64 osoba, bool przodkowie)
    {
        TKroHtmlExport e(db_);
        TWynik w;
        // A marker title: an accepted dialog replaces it, a cancelled one has to leave it alone.
        w.Opcje.Tytul = QStringLiteral("nietknięte");
        w.Ok = WybierzOpcjeDrzewa(e, osoba, przodkowie, w.Opcje, w.Akcja, w.Jezyk);
        return w;
    }
};

TEST_F(KroTreeOptFormTest, OdRazuUtworzHtml)
{
    QString podgladTytul;
    bool glownaCzynna = true;
    // The handler runs inside Wybierz, while the dialog is open. Widget states needed later are
    // copied into the locals above, because the window is not at hand once the call has returned.
    TOknaModalne okna({Okno<TFormOpcjeDrzewa>([&](TFormOpcjeDrzewa* o) {
        podgladTytul = o->LblPodgladTytul->text();
        glownaCzynna = o->ChkUtajnijGlowna->isEnabled();
        EXPECT_EQ(o->CbPaleta->currentIndex(), 0);
        EXPECT_EQ(o->CbJezyk->currentIndex(), 0);
        QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
    })});
    const TWynik w = Wybierz(jan, false);
    ASSERT_TRUE(w.Ok);
    // Action 0 belongs to the HTML button; the PDF button gives 1.
    EXPECT_EQ(w.Akcja, 0);
    EXPECT_EQ(w.Jezyk, JezykProgramu());
    EXPECT_EQ(w.Opcje.Tytul, QStringLiteral("Pietras"));
    EXPECT_EQ(w.Opcje.Podtytul, QStringLiteral("Jan Pietras - potomkowie"));
    EXPECT_TRUE(w.Opcje.Utajnij);
    EXPECT_FALSE(w.Opcje.UtajnijGlowna);
    EXPECT_FALSE(w.Opcje.NazwiskoRodowe);
    EXPECT_EQ(w.Opcje.Kolory.Tlo, WbudowanaPaletaDrzewa(0).Tlo);
    EXPECT_EQ(w.Opcje.Kolory.Linie, WbudowanaPaletaDrzewa(0).Linie);
    EXPECT_EQ(podgladTytul, QStringLiteral("Pietras"));
    EXPECT_TRUE(glownaCzynna) << "hiding is on, so the root's box may be ticked";
}

TEST_F(KroTreeOptFormTest, NaglowekUtajnionejOsobyCzyszczonyNaZyczenie)
{
    QStringList teksty;
    bool otwarte = false;
    QString tytul, podtytul;
    // The first click finds Ola hidden but still named in the header, so the question appears and
    // is answered with Yes. That click only clears the header and leaves the window open. The
    // second click finds nothing to ask about and closes it.
    TOknaModalne okna({Okno<TFormOpcjeDrzewa>([&](TFormOpcjeDrzewa* o) {
                           o->ChkUtajnijGlowna->setChecked(true);
                           QTest::mouseClick(o->BtnPdf, Qt::LeftButton);
                           otwarte = o->isVisible();
                           tytul = o->EdtTytul->text();
                           podtytul = o->EdtPodtytul->text();
                           // Asked once: the cleared header names nobody.
                           QTest::mouseClick(o->BtnPdf, Qt::LeftButton);
                       }),
        Przycisk(QMessageBox::Yes, &teksty)});
    const TWynik w = Wybierz(ola, true);
    ASSERT_TRUE(w.Ok);
    EXPECT_TRUE(otwarte) << "the window stays open after the header was cleared";
    EXPECT_EQ(tytul, QStringLiteral("Drzewo"));
    EXPECT_EQ(podtytul, QString());
    // A count of one shows that the second click asked nothing.
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_EQ(teksty.at(0),
        QStringLiteral("Utajniasz osobę, od której zaczyna się drzewo, ale nagłówek nadal niesie jej dane:\n\n"
                       "Kowal\nOla Kowal - przodkowie\n\nWyczyścić nagłówek?"));
    // Index 1 is the second window to open, which is the question.
    EXPECT_EQ(okna.Tytuly.value(1), QStringLiteral("Drzewo"));
    EXPECT_EQ(w.Akcja, 1);
    EXPECT_EQ(w.Opcje.Tytul, QStringLiteral("Drzewo"));
    EXPECT_EQ(w.Opcje.Podtytul, QString());
    EXPECT_TRUE(w.Opcje.Utajnij);
    EXPECT_TRUE(w.Opcje.UtajnijGlowna);
}

TEST_F(KroTreeOptFormTest, NieZostawiaNaglowka)
{
    // After No a single click is enough: the dialog closes with the root hidden and its surname
    // still in the title.
    TOknaModalne okna({Okno<TFormOpcjeDrzewa>([&](TFormOpcjeDrzewa* o) {
                           o->ChkUtajnijGlowna->setChecked(true);
                           QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
                       }),
        Przycisk(QMessageBox::No)});
    const TWynik w = Wybierz(ola, true);
    ASSERT_TRUE(w.Ok);
    EXPECT_EQ(w.Akcja, 0);
    EXPECT_EQ(w.Opcje.Tytul, QStringLiteral("Kowal")) << "No writes the header as it stands";
}

TEST_F(KroTreeOptFormTest, OdznaczenieUtajnianiaWylaczaDrugiePole)
{
    bool czynne = true, zaznaczone = true;
    TOknaModalne okna({Okno<TFormOpcjeDrzewa>([&](TFormOpcjeDrzewa* o) {
        o->ChkUtajnijGlowna->setChecked(true);
        // Hiding is on at the start, so this click turns it off. The root's box must then lose its
        // tick as well as become disabled, or a hidden root could be returned with hiding off.
        o->ChkUtajnij->click();
        czynne = o->ChkUtajnijGlowna->isEnabled();
        zaznaczone = o->ChkUtajnijGlowna->isChecked();
        o->ChkNazwiskoRodowe->click();
        // No answer to the header question is prepared here, since the root is no longer hidden at
        // this point.
        QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
    })});
    const TWynik w = Wybierz(jan, false);
    ASSERT_TRUE(w.Ok);
    EXPECT_FALSE(czynne);
    EXPECT_FALSE(zaznaczone);
    EXPECT_FALSE(w.Opcje.Utajnij);
    EXPECT_FALSE(w.Opcje.UtajnijGlowna);
    EXPECT_TRUE(w.Opcje.NazwiskoRodowe);
}

TEST_F(KroTreeOptFormTest, JezykZmieniaTylkoNietknieteTeksty)
{
    TKatalogTestowy program({QStringLiteral("jezyki")});
    // The position in this list is used below as the row of the language box, so both must keep
    // the same order.
    const int en = int(JezykiNapisow().indexOf(QStringLiteral("en")));
    // A missing language would give -1. Row 0 would not do either, because the box already stands
    // there and selecting it again would change nothing.
    ASSERT_GT(en, 0);
    QString podgladTytul;
    TOknaModalne okna({Okno<TFormOpcjeDrzewa>([&](TFormOpcjeDrzewa* o) {
        // The title has to be edited before the language changes. It then differs from the
        // proposed text and is kept, while the untouched subtitle goes from "potomkowie" to
        // "descendants".
        o->EdtTytul->setText(QStringLiteral("Ród Pietrasów"));
        o->CbJezyk->setCurrentIndex(en);
        podgladTytul = o->LblPodgladTytul->text();
        QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
    })});
    const TWynik w = Wybierz(jan, false);
    ASSERT_TRUE(w.Ok);
    EXPECT_EQ(w.Jezyk, QStringLiteral("en"));
    EXPECT_EQ(w.Opcje.Tytul, QStringLiteral("Ród Pietrasów"));
    EXPECT_EQ(w.Opcje.Podtytul, QStringLiteral("Jan Pietras - descendants"));
    EXPECT_EQ(JezykNapisow(), JezykProgramu()) << "the texts are back in the interface language";
    EXPECT_EQ(podgladTytul, QStringLiteral("Pietras")) << "the preview follows an untouched title only";
}

TEST_F(KroTreeOptFormTest, SkorkaPotemPaleta)
{
    TKatalogTestowy program({QStringLiteral("skins")});
    QString drugaGaleria;
    // The handlers are listed in the order in which the windows open: the options, the gallery
    // that is accepted, and the gallery that is cancelled.
    TOknaModalne okna({Okno<TFormOpcjeDrzewa>([&](TFormOpcjeDrzewa* o) {
                           QTest::mouseClick(o->BtnSkorka, Qt::LeftButton);
                           EXPECT_EQ(o->Kolory.Tlo, QStringLiteral("#eef6f7"));
                           EXPECT_EQ(o->CbPaleta->currentIndex(), 0) << "the palette list keeps its row";
                           // Picking a palette replaces the colours taken from the skin. It also
                           // makes the gallery open on the default skin next time, not on the one
                           // chosen before.
                           o->CbPaleta->setCurrentIndex(3);
                           QTest::mouseClick(o->BtnSkorka, Qt::LeftButton);
                           QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
                       }),
        Okno<TFormGaleriaSkorek>([&](TFormGaleriaSkorek* g) {
            // The row is found by its text, so the test does not depend on the order of the skins.
            for (int i = 0; i < g->LbSkorki->count(); ++i)
                if (g->LbSkorki->item(i)->text() == u"Morska bryza")
                    g->LbSkorki->setCurrentRow(i);
            QTest::mouseClick(g->BtnZatwierdz, Qt::LeftButton);
        }),
        Okno<TFormGaleriaSkorek>([&](TFormGaleriaSkorek* g) {
            drugaGaleria = g->LbSkorki->currentItem()->text();
            // Cancelling the gallery must keep the colours of palette 3, which the checks on the
            // result confirm.
            QTest::mouseClick(g->BtnAnuluj, Qt::LeftButton);
        })});
    const TWynik w = Wybierz(jan, false);
    ASSERT_TRUE(w.Ok);
    EXPECT_EQ(w.Opcje.Kolory.Tlo, WbudowanaPaletaDrzewa(3).Tlo);
    EXPECT_EQ(w.Opcje.Kolory.Tytul, WbudowanaPaletaDrzewa(3).Tytul);
    EXPECT_EQ(drugaGaleria, QStringLiteral("Domyślna  (w programie)"));
}

TEST_F(KroTreeOptFormTest, PojedynczaBarwaIPaleta)
{
    QColor panel, tytul;
    // The three colour answers are used up in the order of the clicks: background, header, lines.
    TOknaModalne okna({Okno<TFormOpcjeDrzewa>([&](TFormOpcjeDrzewa* o) {
                           QTest::mouseClick(o->BtnTlo, Qt::LeftButton);
                           QTest::mouseClick(o->BtnNaglowek, Qt::LeftButton);
                           // The preview is read before the palette changes, while it still shows
                           // the two colours picked by hand.
                           panel = o->PanelPodglad->palette().color(QPalette::Window);
                           tytul = o->LblPodgladTytul->palette().color(QPalette::WindowText);
                           EXPECT_EQ(o->Kolory.Tytul, QStringLiteral("#0000aa"));
                           // Order decides the result: palette 2 overwrites both earlier picks,
                           // and the line colour chosen after it survives.
                           o->CbPaleta->setCurrentIndex(2);
                           QTest::mouseClick(o->BtnLinie, Qt::LeftButton);
                           QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
                       }),
        Barwa(QStringLiteral("#102030")), Barwa(QStringLiteral("#0000aa")), Barwa(QStringLiteral("#00ff00"))});
    const TWynik w = Wybierz(jan, false);
    ASSERT_TRUE(w.Ok);
    EXPECT_EQ(panel, HexNaKolor(QStringLiteral("#102030")));
    EXPECT_EQ(tytul, HexNaKolor(QStringLiteral("#0000aa")));
    EXPECT_EQ(w.Opcje.Kolory.Tlo, WbudowanaPaletaDrzewa(2).Tlo) << "the palette replaces the hand-made colour";
    EXPECT_EQ(w.Opcje.Kolory.Linie, QStringLiteral("#00ff00"));
}

TEST_F(KroTreeOptFormTest, Anuluj)
{
    // A box is changed before cancelling, so there is an edit to throw away.
    TOknaModalne okna({Okno<TFormOpcjeDrzewa>([&](TFormOpcjeDrzewa* o) {
        o->ChkNazwiskoRodowe->click();
        QTest::mouseClick(o->BtnAnuluj, Qt::LeftButton);
    })});
    const TWynik w = Wybierz(jan, false);
    EXPECT_FALSE(w.Ok);
    // Action and language are filled in even on cancel, so only the returned flag tells a caller
    // whether to go on. The options keep the marker title.
    EXPECT_EQ(w.Akcja, 0);
    EXPECT_EQ(w.Jezyk, JezykProgramu());
    EXPECT_EQ(w.Opcje.Tytul, QStringLiteral("nietknięte"));
}

// Shows the dialog for a person to look at and checks nothing. The DISABLED_ prefix makes
// GoogleTest skip it unless disabled tests are asked for.
TEST_F(KroTreeOptFormTest, DISABLED_PokazOpcjeDrzewa)
{
    TKroHtmlExport e(db_);
    TOpcjeDrzewa o;
    int32_t a = 0;
    QString j;
    TOknaModalne okna({Okno<TFormOpcjeDrzewa>([&](TFormOpcjeDrzewa* f) {
        // qWait keeps handling events for six seconds, so the window is painted and can be used,
        // which a plain sleep would prevent.
        QTest::qWait(6000);
        f->reject();
    })});
    WybierzOpcjeDrzewa(e, jan, false, o, a, j);
}

} // namespace
