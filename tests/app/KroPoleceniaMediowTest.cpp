// The Archiwum menu's "Fotografie..." and "Dokumenty...": their guards
// without a family, the documents store window opened on the right kind,
// and the card's tabs refilled afterwards.
#include "app/KroPoleceniaMediow.h"

#include "app/KroMainForm.h"
#include "app/KroProgram.h"
#include "app/KroUstawienia.h"
#include "app/KroZakladkiMediow.h"
#include "sources/KroMediaForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Triggers the two Archiwum menu actions on a real main window and answers the windows they raise
// from a prepared queue. The base fixture hands over db_ open, so a test inserts its rows at once
// and closes it before the window opens the same file.
class KroPoleceniaMediowTest : public TRodzinaTestu {
protected:
    void SetUp() override { ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1")); }
    void TearDown() override { UstawOknaGlowne({}); }
};

TEST_F(KroPoleceniaMediowTest, BezRodzinyStraze)
{
    db_.Zamknij();
    TFormGlowne okno;
    QStringList opisy;
    {
        // Each description joins the window's title and text with "|". The two commands have
        // separate guards with different wording, so both are collected and compared.
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno.Akcja("MnuFotografie")->trigger();
        opisy << odp.Opisy;
    }
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno.Akcja("MnuDokumenty")->trigger();
        opisy << odp.Opisy;
    }
    EXPECT_EQ(opisy, QStringList({"Kronikarium|Najpierw otwórz rodzinę.", "Kronikarium|Najpierw otwórz bazę."}));
}

TEST_F(KroPoleceniaMediowTest, OknoMagazynuIOdswiezenieKarty)
{
    const qint64 jan = Osoba("Jan", "Kowal");
    db_.Zamknij();
    QTemporaryDir obcy;
    const QString plik = obcy.path() + "/akt.jpg";
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("akt");
    }
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    okno.PokazOsobe(jan);
    QStringList tytuly;
    // Both commands open the same form class; the preset in CbRodzaj and the title tell them
    // apart.
    Polecenie(okno, "MnuFotografie", {::Okno<TFormDokumenty>([](TFormDokumenty* d) {
        EXPECT_EQ(d->CbRodzaj->currentText(), "zdjęcie");
        d->reject();
    })},
        &tytuly);
    EXPECT_EQ(tytuly, QStringList({"Archiwum - fotografie"}));
    // A file added and linked in the window shows on the card afterwards.
    Polecenie(okno, "MnuDokumenty", {::Okno<TFormDokumenty>([&](TFormDokumenty* d) {
        EXPECT_EQ(d->CbRodzaj->currentText(), "dokumenty (bez fotografii)");
        bool juz = false;
        // The file and its link are written while the window is still open, and the window is then
        // rejected. The card must therefore be refilled after any closing, not only an accepted
        // one.
        const qint64 id = DodajPlik(okno.Db, KatalogProgramu(), plik, "skany", juz);
        DodajPowiazanie(okno.Db, id, "person", jan, "scan", "");
        d->reject();
    })},
        &tytuly);
    EXPECT_EQ(tytuly, QStringList({"Dokumenty"}));
    EXPECT_EQ(okno.FMedia->FDokumenty.size(), 1);
}

} // namespace
