// The import batch guard: a finished batch is kept with its summary, an
// abandoned one goes with its rows, and a guard left by an exception
// abandons its batch, leaving the rows the failed import wrote outside its
// own transaction to be taken back by that transaction's rollback.
#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "core/KroUndo.h"
#include "tests/RodzinaTestowa.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class KroPartiaImportu : public TRodzinaTestu {
protected:
    KroPartiaImportu() { ZalozDziennik(db_); }
    qint64 Partie() { return Licz("SELECT COUNT(*) FROM undo_batch"); }
    qint64 Osoby() { return Licz("SELECT COUNT(*) FROM person"); }
};

TEST_F(KroPartiaImportu, ZakonczonaZostajeZPodsumowaniem)
{
    qint64 id = 0;
    {
        TPartiaImportu partia(db_, riLintar, "Import z Lintar: a.lt", "/tmp/a.lt");
        id = partia.Id();
        EXPECT_TRUE(partia.Otwarta());
        WBloku(db_, [&] { Osoba("Ewa", "Lis"); });
        partia.Zakoncz("1 osoba");
        EXPECT_FALSE(partia.Otwarta());
    }
    EXPECT_EQ(Tekst("SELECT kind || '|' || status || '|' || summary FROM undo_batch WHERE id = ?", {ParamLiczba(id)}),
        "lintar|gotowy|1 osoba");
    EXPECT_EQ(OstatniImportDoCofniecia(db_), id);
}

TEST_F(KroPartiaImportu, PorzuconaIZostawionaZnikaja)
{
    const qint64 przed = Partie();
    {
        TPartiaImportu partia(db_, riOsoba, "osoba", "");
        Osoba("Ewa", "Lis");
        partia.Porzuc();
        EXPECT_FALSE(partia.Otwarta());
    }
    EXPECT_EQ(Partie(), przed);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_row"), 0);

    // An import that fails inside its transaction: the rollback takes its
    // rows, the guard its batch.
    const qint64 osoby = Osoby();
    EXPECT_THROW(
        {
            TPartiaImportu partia(db_, riGedcom, "Import z pliku a.ged", "a.ged");
            WBloku(db_, [&] {
                Osoba("Jan", "Lis");
                throw std::runtime_error("przerwany");
            });
            partia.Zakoncz("nigdy");
        },
        std::runtime_error);
    EXPECT_EQ(Partie(), przed);
    EXPECT_EQ(Osoby(), osoby);
    EXPECT_EQ(OstatniImportDoCofniecia(db_), 0);
    // The journal records the next edits in batches of their own again.
    Osoba("Zenon", "Lis");
    EXPECT_GT(Licz("SELECT COUNT(*) FROM undo_batch WHERE kind = 'edycja' AND status = 'gotowy'"), 0);
}

// A guard whose family was closed under it (the wrapper reopened on another
// file) does nothing when it goes: the batch stays "w toku" and the next
// opening closes it as interrupted.
TEST_F(KroPartiaImportu, ZamknietaRodzinaBezBledu)
{
    {
        TPartiaImportu partia(db_, riGedcom, "Import z pliku a.ged", "a.ged");
        db_.Zamknij();
    }
    db_.Otworz(Plik());
    EXPECT_EQ(Tekst("SELECT status FROM undo_batch WHERE kind = 'gedcom'"), "w toku");
    ZamknijPrzerwanePrzebiegi(db_);
    EXPECT_EQ(Tekst("SELECT status FROM undo_batch WHERE kind = 'gedcom'"), "pusty");
}

} // namespace
