// The on-screen diagram viewer and the diagram options dialog on a small
// family: zoom by wheel, buttons and keys within its limits, a branch folded
// and unfolded by its marker with the frame kept in place, the search with
// and without Polish letters, a double-clicked person handed back; the
// dialog's enabling rules, its titles and its saved definitions.
#include "diagram/KroDiagramForm.h"

#include "app/KroNapisy.h"
#include "diagram/KroDiagramHtml.h"
#include "diagram/KroDiagramOptForm.h"
#include "diagram/KroDiagramStore.h"
#include "tests/OknaModalne.h"
#include "tests/diagram/DiagramTestowy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Five persons in three generations: Jan and Anna have Piotr and Zofia, and Piotr has Adam. The
// counts and search results in the tests rest on exactly this family, so a person added in SetUp
// changes them. Adam's surname is spelled with plain letters, which lets one search meet both
// spellings.
class KroDiagramFormTest : public TDiagramTestu {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp; the test body is then not run, but TearDown still is. The
        // check stands before the base class is set up, so without the font no family is built at
        // all.
        if (!QFileInfo::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        TDiagramTestu::SetUp();
        ojciec = M(QStringLiteral("Jan"), QStringLiteral("Żółkiewski"));
        matka = K(QStringLiteral("Anna"));
        syn = M(QStringLiteral("Piotr"), QStringLiteral("Żółkiewski"));
        corka = K(QStringLiteral("Zofia"), QStringLiteral("Żółkiewska"));
        wnuk = M(QStringLiteral("Adam"), QStringLiteral("Zolkiewski"));
        const qint64 u = Para(ojciec, matka);
        Dziecko(u, syn);
        Dziecko(u, corka);
        // The 0 stands where the second partner's id would be: Piotr's union has one partner, and
        // Adam is still drawn as a child of it.
        const qint64 u2 = Para(syn, 0);
        Dziecko(u2, wnuk);
    }
    void TearDown() override { PrzywrocDomyslneNapisy(); }

    // With Jan as the proband the whole family is on the drawing, 5 persons of 5. The dialog tests
    // do not use these options; they start from a default-made od_.
    TOpcjeDiagramu Opcje() const
    {
        TOpcjeDiagramu o = DomyslneOpcjeDiagramu();
        o.Probant = ojciec;
        return o;
    }
    // The viewer shown at its full size, set up on the family.
    std::unique_ptr<TFormDiagram> Widok(const QString& zwiniete = QString())
    {
        // The diagram is set before the window is shown, and the wait lasts until the window is
        // exposed, so the tests click and measure a widget that is on screen. EXPECT_TRUE is used
        // because ASSERT_TRUE does not compile in a function that returns a value.
        auto w = std::make_unique<TFormDiagram>();
        w->UstawWidok(db_, Opcje(), DomyslneOpcjeUkladu(), WbudowanaPaletaDiagramu(0), zwiniete);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // One notch of a common wheel is a delta of 120, positive for turning away from the user. The
    // event is sent straight to PbRysunek and handled before the call returns, so the new scale
    // can be read on the next line.
    static void Kolko(TFormDiagram& w, int delta, QPoint p)
    {
        QWheelEvent e(QPointF(p), QPointF(w.PbRysunek->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.PbRysunek, &e);
    }
    // The middle of a person's frame in widget pixels, worked out in sheet units first and then
    // converted at the current zoom and position. The person must be drawn: RamkaOsoby gives -1
    // for one hidden in a folded branch, and that is no index into Ramki.
    QPoint SrodekRamki(const TFormDiagram& w, qint64 osoba) const
    {
        const TRamkaUkladu& r = w.Uklad->Ramki.at(w.RamkaOsoby(osoba));
        return QPoint(w.PikselX(r.X + w.Uklad->SzerokoscRamkiMm / 2), w.PikselY(r.Y + w.Uklad->WysokoscRamki / 2));
    }

    qint64 ojciec = 0, matka = 0, syn = 0, corka = 0, wnuk = 0;
};

TEST_F(KroDiagramFormTest, OtwarcieCalyArkuszIZoomWGranicach)
{
    auto w = Widok();
    // A small family fits at 3 px/mm or more and is shown whole.
    EXPECT_GE(w->SkalaWidoku, 3.0);
    EXPECT_EQ(w->LblInfo->text(),
        QStringLiteral("Na rysunku 5 osób z 5.  Arkusz: %1.").arg(w->Uklad->OpisArkusza()));
    // The scale is set by hand just below the upper limit. The first notch would give 7 * 1.25 =
    // 8.75, so it is held at 8, and the other nine must not move it further.
    w->SkalaWidoku = 7;
    for (int i = 0; i < 10; ++i)
        Kolko(*w, 120, QPoint(100, 100));
    EXPECT_DOUBLE_EQ(w->SkalaWidoku, 8.0);
    // The sheet point under the mouse stays there.
    const double x = w->ArkuszX(200);
    Kolko(*w, -120, QPoint(200, 150));
    EXPECT_NEAR(w->SkalaWidoku, 8.0 / 1.25, 1e-9);
    EXPECT_NEAR(w->ArkuszX(200), x, 1e-9);
    // From 6.4 about 29 steps of 1.25 lead down to 0.01; the remaining clicks push against the
    // lower limit and must leave the scale there.
    for (int i = 0; i < 60; ++i)
        QTest::mouseClick(w->BtnPomniejsz, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(w->SkalaWidoku, 0.01);
    QTest::keyClick(w->PbRysunek, Qt::Key_Plus);
    EXPECT_NEAR(w->SkalaWidoku, 0.0125, 1e-12);
    QTest::keyClick(w->PbRysunek, Qt::Key_Minus);
    EXPECT_NEAR(w->SkalaWidoku, 0.01, 1e-12);
    // The button goes to 3 px/mm directly, here from the smallest scale, and not by steps.
    QTest::mouseClick(w->BtnCzytelnie, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(w->SkalaWidoku, 3.0);
    // Dragging keeps the grabbed sheet point under the mouse.
    const double gx = w->ArkuszX(300), gy = w->ArkuszY(200);
    QTest::mousePress(w->PbRysunek, Qt::LeftButton, {}, QPoint(300, 200));
    // A move event names no button of its own; the held left button stands in the next argument,
    // and that is what makes the move a drag. The pointer goes 50 px right and 60 px down, so the
    // sheet point grabbed at (300, 200) must be found at (350, 260).
    QMouseEvent ruch(QEvent::MouseMove, QPointF(350, 260), w->PbRysunek->mapToGlobal(QPointF(350, 260)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->PbRysunek, &ruch);
    QTest::mouseRelease(w->PbRysunek, Qt::LeftButton, {}, QPoint(350, 260));
    EXPECT_NEAR(w->ArkuszX(350), gx, 1e-9);
    EXPECT_NEAR(w->ArkuszY(260), gy, 1e-9);
}

TEST_F(KroDiagramFormTest, ZnakZwijaGalazIRamkaZostajeWMiejscu)
{
    auto w = Widok();
    // 4 px/mm makes the markers large enough to be clicked; at 0.5, tried at the end of the test,
    // they are too small.
    w->SkalujWPunkcie(4, 0, 0);
    const int32_t i = w->RamkaOsoby(syn);
    ASSERT_GE(i, 0);
    QPoint znak;
    ASSERT_TRUE(w->PolozenieZnaku(i, true, znak));
    // The place is noted before the click because folding builds a new layout. For the same reason
    // the frame index i is not used after the click, and RamkaOsoby is asked again.
    const QPoint przed = SrodekRamki(*w, syn);
    QTest::mouseClick(w->PbRysunek, Qt::LeftButton, {}, znak);
    EXPECT_EQ(w->Zwiniecia->Liczba(), 1);
    EXPECT_EQ(w->RamkaOsoby(wnuk), -1);
    EXPECT_TRUE(w->LblInfo->text().endsWith(QStringLiteral("Zwiniętych gałęzi: 1.")));
    EXPECT_TRUE(w->BtnRozwin->isEnabled());
    // manhattanLength adds the shifts in x and y, so 2 allows one pixel of rounding in each
    // direction.
    EXPECT_LE((SrodekRamki(*w, syn) - przed).manhattanLength(), 2);
    EXPECT_TRUE(w->Uklad->Ramki.at(w->RamkaOsoby(syn)).ZwinietyWDol);
    // The hidden grandson is counted by the search.
    EXPECT_EQ(w->UstawSzukanie(QStringLiteral("adam")), 0);
    EXPECT_EQ(w->LblWynikSzukania->text(),
        QStringLiteral("Pasujące osoby (1) stoją w zwiniętych gałęziach - „Rozwiń wszystko” pokaże je na rysunku."));
    QTest::mouseClick(w->BtnRozwin, Qt::LeftButton);
    EXPECT_EQ(w->Zwiniecia->Liczba(), 0);
    EXPECT_GE(w->RamkaOsoby(wnuk), 0);
    // The word "adam" is not entered again: unfolding lays the diagram out anew and repeats the
    // search, and the grandson, who has a frame now, becomes a hit.
    EXPECT_EQ(w->Trafienia, QList<qint64>({wnuk}));
    EXPECT_FALSE(w->BtnRozwin->isEnabled());
    // Markers below a 4 px radius are neither drawn nor clickable.
    w->SkalujWPunkcie(0.5, 0, 0);
    int32_t r = -1;
    bool dol = false;
    // The position of the marker is still worked out at this scale, so the next check points at
    // its very middle and must find nothing there.
    ASSERT_TRUE(w->PolozenieZnaku(w->RamkaOsoby(syn), true, znak));
    EXPECT_FALSE(w->ZnakPodMysza(znak.x(), znak.y(), r, dol));
}

TEST_F(KroDiagramFormTest, SzukanieBezPolskichLiterIEnterKolejno)
{
    auto w = Widok();
    // Typed without and with Polish letters: the same three persons.
    QTest::keyClicks(w->EdtSzukaj, QStringLiteral("zolk"));
    const QList<qint64> bez = w->Trafienia;
    EXPECT_EQ(bez.size(), 4); // Jan, Piotr, Zofia (Żółkiewska) and Adam Zolkiewski
    w->EdtSzukaj->clear();
    // Upper case and Polish letters at once. The lists are compared whole, so the hits must also
    // come in the same order as for "zolk".
    w->EdtSzukaj->setText(QStringLiteral("ŻÓŁK"));
    EXPECT_EQ(w->Trafienia, bez);
    // NrTrafienia counts from 0 while the label counts from 1.
    EXPECT_EQ(w->NrTrafienia, 0);
    EXPECT_EQ(w->BiezaceTrafienie, bez.at(0));
    EXPECT_EQ(w->LblWynikSzukania->text(), QStringLiteral("Trafienie 1 z 4. Enter pokazuje następne."));
    // The first hit is already the current one, so Enter leads to hits 1, 2 and 3 and the fourth
    // press returns to 0: bez.at(4 % 4).
    for (int k = 1; k <= 4; ++k) {
        QTest::keyClick(w->EdtSzukaj, Qt::Key_Return);
        EXPECT_EQ(w->BiezaceTrafienie, bez.at(k % 4));
    }
    EXPECT_TRUE(w->isVisible()); // Enter searches, never closes
    EXPECT_GE(w->SkalaWidoku, 3.0);
    // Two words: both must be held.
    w->EdtSzukaj->setText(QStringLiteral("piotr zolk"));
    EXPECT_EQ(w->Trafienia, QList<qint64>({syn}));
    // One ASCII letter does not search while typing, Enter does.
    w->EdtSzukaj->setText(QStringLiteral("z"));
    EXPECT_TRUE(w->Trafienia.isEmpty());
    QTest::mouseClick(w->BtnZnajdz, Qt::LeftButton);
    EXPECT_FALSE(w->Trafienia.isEmpty());
    w->EdtSzukaj->setText(QStringLiteral("xyzzy"));
    EXPECT_EQ(w->LblWynikSzukania->text(), QStringLiteral("Nikogo takiego nie ma na diagramie."));
    w->EdtSzukaj->clear();
    // 0 means that no person is the current hit. The label without a message holds one space, not
    // an empty text.
    EXPECT_EQ(w->BiezaceTrafienie, 0);
    EXPECT_EQ(w->LblWynikSzukania->text(), QStringLiteral(" "));
}

TEST_F(KroDiagramFormTest, DwuklikOddajeOsobeAEscZwinieteGalezie)
{
    TStanGalezi s;
    s.Zwin(syn, true);
    QString zwiniete = s.DoTekstu();
    qint64 wynik = -1;
    {
        // PokazDiagram returns only after its window is closed, so the steps for that window are
        // handed over before the call and run while it is open.
        TOknaModalne m({Okno<TFormDiagram>([&](TFormDiagram* w) {
            EXPECT_EQ(w->Zwiniecia->Liczba(), 1);
            // Clearing the folds changes only the stored state. PrzeliczUklad makes the new
            // layout, and the frame's position has to be read after it.
            w->Zwiniecia->Wyczysc();
            w->PrzeliczUklad(0);
            const QPoint p = SrodekRamki(*w, corka);
            QTest::mouseMove(w->PbRysunek, p);
            // The move is also sent by hand, so the viewer has seen the mouse over the frame
            // before the double click, whatever the platform does with the pointer moved above.
            QMouseEvent ruch(QEvent::MouseMove, QPointF(p), w->PbRysunek->mapToGlobal(QPointF(p)), Qt::NoButton,
                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w->PbRysunek, &ruch);
            QTest::mouseDClick(w->PbRysunek, Qt::LeftButton, {}, p);
        })});
        wynik = PokazDiagram(db_, Opcje(), DomyslneOpcjeUkladu(), WbudowanaPaletaDiagramu(0), zwiniete);
    }
    EXPECT_EQ(wynik, corka);
    // The text is both input and output: it went in with one fold and comes back as "|", the form
    // of a state without folds.
    EXPECT_EQ(zwiniete, QStringLiteral("|"));
    zwiniete = s.DoTekstu();
    {
        TOknaModalne m({Okno<TFormDiagram>([&](TFormDiagram* w) { QTest::keyClick(w, Qt::Key_Escape); })});
        wynik = PokazDiagram(db_, Opcje(), DomyslneOpcjeUkladu(), WbudowanaPaletaDiagramu(0), zwiniete);
    }
    // Escape hands back 0, no person, and leaves the folds as they were given.
    EXPECT_EQ(wynik, 0);
    EXPECT_EQ(zwiniete, s.DoTekstu());
}

// --- the options dialog ---

class KroDiagramOptFormTest : public KroDiagramFormTest {
protected:
    // Runs the options dialog with prepared answers, one for each window in the order the windows
    // open. The model, the layout and the page are made in this order because each takes a pointer
    // to those before it. The dialog's choices stay in od_, ou_, oh_ and op_, where the test reads
    // them after the call.
    int32_t Wybierz(qint64& probant, qint64 definicja, std::deque<TOknaModalne::TOkno> kroki)
    {
        TKroDiagram model(&db_);
        TKroDiagramLayout uklad(&model);
        TKroDiagramHtml strona(&model, &uklad);
        TOknaModalne m(std::move(kroki));
        return WybierzOpcjeDiagramu(db_, model, uklad, strona, probant, od_, ou_, oh_, op_, definicja);
    }
    TOpcjeDiagramu od_;
    TOpcjeUkladu ou_;
    TOpcjeHtml oh_;
    TOpcjeDiagramuPdf op_;
};

TEST_F(KroDiagramOptFormTest, BezProbantaPelnyDiagramZTytulemStrony)
{
    // 0 means no proband, which leaves the full diagram as the only choice.
    qint64 probant = 0;
    const int32_t akcja = Wybierz(probant, 0, {Okno<TFormOpcjeDiagramu>([&](TFormOpcjeDiagramu* o) {
        EXPECT_TRUE(o->RbPelny->isChecked());
        EXPECT_FALSE(o->RbOsoba->isEnabled());
        EXPECT_FALSE(o->RbZwiazek->isEnabled());
        EXPECT_TRUE(o->ChkUtajnij->isChecked());
        EXPECT_TRUE(o->WynikGotowy);
        EXPECT_EQ(o->windowTitle(), QStringLiteral("Nowy diagram"));
        EXPECT_FALSE(o->BtnUsun->isVisible());
        // Unticking the dates unticks and disables both date boxes.
        o->ChkDaty->setChecked(true);
        o->ChkTylkoLata->setChecked(true);
        EXPECT_FALSE(o->ChkMiejsca->isEnabled());
        o->ChkDaty->setChecked(false);
        EXPECT_FALSE(o->ChkTylkoLata->isEnabled());
        EXPECT_FALSE(o->ChkTylkoLata->isChecked());
        // A preset that needs a proband goes back to own settings.
        o->CbZadanie->setCurrentIndex(1);
        EXPECT_EQ(o->CbZadanie->currentIndex(), 0);
        EXPECT_EQ(o->LblOpis->text(),
            QStringLiteral("To zadanie dotyczy jednej osoby - najpierw wybierz probanta przyciskiem u góry okna."));
        QTest::mouseClick(o->BtnPdf, Qt::LeftButton);
    })});
    EXPECT_EQ(akcja, 3);
    EXPECT_EQ(od_.Tryb, tdPelny);
    EXPECT_EQ(od_.MaksOsob, 50000);
    // The PDF of a full diagram without a title takes the page's default
    // title, never the "no proband" label.
    EXPECT_EQ(op_.Tytul, QStringLiteral("Pełny diagram"));
    EXPECT_EQ(op_.TrybArkuszy, 1);
    EXPECT_TRUE(oh_.Jezyk.isEmpty());
}

TEST_F(KroDiagramOptFormTest, ProbantPresetyIZamkniecieBezAkcji)
{
    qint64 probant = corka; // a proband without unions
    const int32_t akcja = Wybierz(probant, 0, {Okno<TFormOpcjeDiagramu>([&](TFormOpcjeDiagramu* o) {
        EXPECT_TRUE(o->RbOsoba->isChecked());
        EXPECT_FALSE(o->RbZwiazek->isEnabled());
        EXPECT_TRUE(o->LblProbant->font().bold());
        o->CbZadanie->setCurrentIndex(3);
        EXPECT_TRUE(o->RbOsoba->isChecked());
        EXPECT_EQ(o->SePrzodkow->value(), 1);
        EXPECT_EQ(o->SePotomkow->value(), 1);
        EXPECT_EQ(o->CbZadanie->currentIndex(), 3);
        // The box is turned to its opposite, whatever its default is, because a change by hand
        // must take the list from preset 3 back to own settings.
        o->ChkDaty->setChecked(!o->ChkDaty->isChecked());
        EXPECT_EQ(o->CbZadanie->currentIndex(), 0);
        EXPECT_TRUE(o->LblOpis->text().contains(QStringLiteral("Plik HTML około")));
        QTest::mouseClick(o->BtnAnuluj, Qt::LeftButton);
    })});
    EXPECT_EQ(akcja, 0);
    EXPECT_EQ(probant, corka);
    // The preset had set the dialog to one generation each way, but Anuluj copies nothing out, so
    // od_ still has no proband.
    EXPECT_EQ(od_.Probant, 0); // defaults
}

TEST_F(KroDiagramOptFormTest, ZapisTejSamejDefinicjiZachowujeZwinieteGalezie)
{
    TDefinicjaDiagramu d = DomyslnaDefinicjaDiagramu();
    d.Nazwa = QStringLiteral("Ród Żółkiewskich");
    d.Opcje.Probant = ojciec;
    d.SzerokoscRamki = 45;
    TStanGalezi s;
    s.Zwin(syn, true);
    d.Zwiniete = s.DoTekstu();
    const qint64 id = ZapiszDiagram(db_, d);
    qint64 probant = 0;
    QStringList teksty;
    // Five windows open in turn: the dialog, a name prompt, a message, a second prompt and a
    // second message. The first step stays inside its click on BtnZapisz while the next two steps
    // answer the windows which that click opens.
    Wybierz(probant, id,
        {Okno<TFormOpcjeDiagramu>([&](TFormOpcjeDiagramu* o) {
             EXPECT_EQ(o->windowTitle(), QStringLiteral("Diagram: Ród Żółkiewskich"));
             EXPECT_TRUE(o->BtnUsun->isVisible());
             EXPECT_EQ(o->CbSzerokosc->count(), 5);
             // The stored width of 45 has to be the chosen entry, here the last of five.
             EXPECT_EQ(o->CbSzerokosc->currentIndex(), 4);
             // Saved again under its own name in other letter case: no question.
             QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
             // Saved under a new name: another definition, without folds.
             QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
             QTest::mouseClick(o->BtnAnuluj, Qt::LeftButton);
         }),
            Wpisz(QStringLiteral("RóD ŻółKIEWSKICH")), Przycisk(QMessageBox::Ok, &teksty), Wpisz(QStringLiteral("Inny")),
            Przycisk(QMessageBox::Ok, &teksty)});
    TDefinicjaDiagramu po;
    // Reading by the old id shows that the first save wrote over the definition: the name has the
    // new letter case, the folds and the width are kept.
    ASSERT_TRUE(WczytajDiagram(db_, id, po));
    EXPECT_EQ(po.Zwiniete, s.DoTekstu());
    EXPECT_EQ(po.Nazwa, QStringLiteral("RóD ŻółKIEWSKICH"));
    EXPECT_DOUBLE_EQ(po.SzerokoscRamki, 45);
    TDefinicjaDiagramu inny;
    ASSERT_TRUE(WczytajDiagram(db_, IdDiagramuONazwie(db_, QStringLiteral("Inny")), inny));
    EXPECT_NE(inny.Id, id);
    EXPECT_EQ(TStanGalezi().DoTekstu(), QStringLiteral("|"));
    EXPECT_TRUE(inny.Zwiniete.isEmpty() || inny.Zwiniete == QStringLiteral("|")) << inny.Zwiniete.toStdString();
    ASSERT_EQ(teksty.size(), 2);
    EXPECT_EQ(teksty.at(1), QStringLiteral("Diagram „Inny” zapisany. Otworzysz go z menu Diagramy."));
}

TEST_F(KroDiagramOptFormTest, RozmiarStrony)
{
    EXPECT_EQ(RozmiarStronyDiagramu(1), QStringLiteral("13 kB"));
    // The decimal sign comes from the default locale, "1.0" or "1,0", so the expected text is
    // built with the same locale.
    EXPECT_EQ(RozmiarStronyDiagramu(1789), QLocale().toString(1.0, 'f', 1) + QStringLiteral(" MB"));
}

// A family of four generations with dates and places, to look at.
class KroDiagramPokazTest : public KroDiagramFormTest {
protected:
    // Goes down generation by generation: each man in pokolenie gets a wife and three children,
    // and the sons, d = 0 and d = 2, become the next round's fathers. With 1, 2 and 4 fathers that
    // adds 7 wives and 21 children to the five persons of SetUp. In round g the wife is born in
    // 1850 + 25g, married at 25, and has her children in the next three years.
    void Rodzina()
    {
        const QStringList imionaM = {QStringLiteral("Stanisław"), QStringLiteral("Józef"), QStringLiteral("Władysław"),
            QStringLiteral("Tadeusz"), QStringLiteral("Kazimierz")};
        const QStringList imionaK = {QStringLiteral("Zofia"), QStringLiteral("Jadwiga"), QStringLiteral("Małgorzata"),
            QStringLiteral("Helena"), QStringLiteral("Bożena")};
        const qint64 miejsce = Miejsce(QStringLiteral("Łódź"));
        QList<qint64> pokolenie = {ojciec};
        int n = 0;
        for (int g = 0; g < 3; ++g) {
            QList<qint64> nastepne;
            for (const qint64 rodzic : pokolenie) {
                const qint64 zona = K(imionaK.at(n % 5), QStringLiteral("Wiśniewska"));
                Zdarzenie(zona, QStringLiteral("birth"), 1850 + 25 * g, miejsce);
                const qint64 u = Para(rodzic, zona);
                Slub(u, 1875 + 25 * g);
                for (int d = 0; d < 3; ++d, ++n) {
                    const qint64 dz = d % 2 ? K(imionaK.at(n % 5), QStringLiteral("Żółkiewska"))
                                            : M(imionaM.at(n % 5), QStringLiteral("Żółkiewski"));
                    Zdarzenie(dz, QStringLiteral("birth"), 1876 + 25 * g + d, miejsce);
                    Dziecko(u, dz);
                    if (d % 2 == 0)
                        nastepne << dz;
                }
            }
            pokolenie = nastepne;
        }
    }
};

// GoogleTest leaves out tests whose names start with DISABLED_ unless told to run them. This one
// has to stay out of a normal run, as exec waits until somebody closes the window.
TEST_F(KroDiagramPokazTest, DISABLED_PokazPodglad)
{
    Rodzina();
    TOpcjeDiagramu o = Opcje();
    o.Daty = true;
    o.Miejsca = true;
    QString zwiniete;
    TFormDiagram w;
    w.UstawWidok(db_, o, DomyslneOpcjeUkladu(), WbudowanaPaletaDiagramu(0), zwiniete);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.SkalujWPunkcie(2.5, 600, 300);
    w.EdtSzukaj->setText(QStringLiteral("zolkiewska"));
    w.exec();
}

// No steps are prepared for the dialog here, so it stays open until a person closes it.
TEST_F(KroDiagramPokazTest, DISABLED_PokazOpcje)
{
    Rodzina();
    TKroDiagram model(&db_);
    TKroDiagramLayout uklad(&model);
    TKroDiagramHtml strona(&model, &uklad);
    qint64 probant = ojciec;
    TOpcjeDiagramu od;
    TOpcjeUkladu ou;
    TOpcjeHtml oh;
    TOpcjeDiagramuPdf op;
    WybierzOpcjeDiagramu(db_, model, uklad, strona, probant, od, ou, oh, op, 0);
}

} // namespace
