// The Diagramy menu on a real family: the saved diagrams listed after their
// header (an ampersand shown as itself), a preview of a saved diagram that
// stores the branches folded in it, and one whose definition was deleted in
// the options dialog meanwhile, which stays deleted.
#include "app/KroPoleceniaDiagramow.h"

#include "app/KroHelpForm.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroUstawienia.h"
#include "diagram/KroDiagramForm.h"
#include "diagram/KroDiagramOptForm.h"
#include "diagram/KroDiagramStore.h"
#include "tests/OknaModalne.h"
#include "tests/diagram/DiagramTestowy.h"

#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the diagram menu on a father, son and grandson with one saved diagram that starts from the
// father. SetUp writes them through db_, closes it and opens the same file in a TFormGlowne, whose
// TPoleceniaDiagramow child fills the menu. Podglad queues the answers for the windows that a
// saved item opens, and the tests read the result back from the window's own database and menu.
class KroPoleceniaDiagramowTest : public TDiagramTestu {
protected:
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp at once but TearDown still runs, so TearDown has to cope with an
        // okno_ that was never created.
        if (!QFileInfo::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        TDiagramTestu::SetUp();
        ojciec = M(QStringLiteral("Jan"));
        syn = M(QStringLiteral("Piotr"));
        wnuk = M(QStringLiteral("Adam"));
        Dziecko(Para(ojciec, K(QStringLiteral("Anna"))), syn);
        Dziecko(Para(syn, 0), wnuk);
        TDefinicjaDiagramu d = DomyslnaDefinicjaDiagramu();
        d.Nazwa = QStringLiteral("Kowale & syn");
        d.Opcje.Probant = ojciec;
        // The id becomes part of the action's name, MnuDiagramZapisany followed by the number, by
        // which the tests find the item.
        id = ZapiszDiagram(db_, d);
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        UstawOtwarcieAdresu([](const QUrl&) { return true; });
        db_.Zamknij();
        okno_ = std::make_unique<TFormGlowne>();
        okno_->OtworzRodzine(Plik());
        polecenia_ = okno_->findChild<TPoleceniaDiagramow*>();
        ASSERT_NE(polecenia_, nullptr);
        polecenia_->OdswiezMenuDiagramow();
    }
    void TearDown() override
    {
        okno_.reset();
        UstawOtwarcieAdresu({});
        PrzywrocDomyslneNapisy();
    }
    // The saved diagram's item, previewed: the branch below the son folded.
    std::deque<TOknaModalne::TOkno> Podglad(bool usun)
    {
        // The order is the order in which the windows appear: the options, the confirmation if the
        // definition is deleted, then the diagram.
        std::deque<TOknaModalne::TOkno> k;
        k.push_back(Okno<TFormOpcjeDiagramu>([=](TFormOpcjeDiagramu* o) {
            if (usun)
                QTest::mouseClick(o->BtnUsun, Qt::LeftButton);
            QTest::mouseClick(o->BtnPodglad, Qt::LeftButton);
        }));
        if (usun)
            k.push_back(Przycisk(QMessageBox::Yes));
        k.push_back(Okno<TFormDiagram>([this](TFormDiagram* w) {
            // The window is left by reject(), and the fold is still expected in the stored
            // definition.
            EXPECT_TRUE(w->PrzelaczZnak(syn, true));
            w->reject();
        }));
        return k;
    }

    std::unique_ptr<TFormGlowne> okno_;
    TPoleceniaDiagramow* polecenia_ = nullptr;
    qint64 ojciec = 0, syn = 0, wnuk = 0, id = 0;
};

TEST_F(KroPoleceniaDiagramowTest, MenuZapisanychDiagramow)
{
    QAction* naglowek = okno_->Akcja(QStringLiteral("MnuDiagramyZapisane"));
    ASSERT_NE(naglowek, nullptr);
    EXPECT_EQ(naglowek->text(), QStringLiteral("Zapisane diagramy:"));
    EXPECT_FALSE(naglowek->isEnabled());
    QAction* pozycja = okno_->Akcja(QStringLiteral("MnuDiagramZapisany%1").arg(id));
    ASSERT_NE(pozycja, nullptr);
    // Qt takes a single ampersand in a menu text as the shortcut mark, so the one in the name has
    // to be doubled.
    EXPECT_EQ(pozycja->text(), QStringLiteral("    Kowale && syn - diagram osoby"));
    UsunDiagram(okno_->Db, id);
    polecenia_->OdswiezMenuDiagramow();
    EXPECT_EQ(okno_->Akcja(QStringLiteral("MnuDiagramZapisany%1").arg(id)), nullptr);
    // The header pointer was taken before the refresh, so the refresh must keep that action and
    // change only its text.
    EXPECT_EQ(naglowek->text(), QStringLiteral("Zapisane diagramy: brak"));
}

TEST_F(KroPoleceniaDiagramowTest, PodgladZapisujeZwinieteGalezie)
{
    Polecenie(*okno_, qPrintable(QStringLiteral("MnuDiagramZapisany%1").arg(id)), Podglad(false));
    TDefinicjaDiagramu d;
    ASSERT_TRUE(WczytajDiagram(okno_->Db, id, d));
    // The expected text comes from the same class, so the test does not depend on how folded
    // branches are written.
    TStanGalezi s;
    s.Zwin(syn, true);
    EXPECT_EQ(d.Zwiniete, s.DoTekstu());
}

TEST_F(KroPoleceniaDiagramowTest, PodgladUsunietejDefinicjiJejNieWskrzesza)
{
    Polecenie(*okno_, qPrintable(QStringLiteral("MnuDiagramZapisany%1").arg(id)), Podglad(true));
    // Counts the whole table, so a definition saved again under a new id would be noticed too.
    EXPECT_EQ(okno_->Db.Liczba(QStringLiteral("SELECT COUNT(*) FROM diagram")), 0);
    EXPECT_EQ(okno_->Akcja(QStringLiteral("MnuDiagramyZapisane"))->text(), QStringLiteral("Zapisane diagramy: brak"));
}

} // namespace
