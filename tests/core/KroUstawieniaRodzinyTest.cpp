// Per-family settings in the table config.
#include "core/KroUstawieniaRodziny.h"
#include "core/KroDb.h"
#include "tests/TestUtil.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Reads, writes and deletes settings in a database file that starts with an empty config table.
// The fixture's tests call the functions with a pointer to its connection, then check the outcome
// through the read function and, where rows matter, by plain SQL, so a leftover or doubled row
// shows even when the value read is right. The last argument of a read is the value expected back
// when the key has no row. The closing test needs no database and looks at the key names alone.
class KroUstawieniaRodziny : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Otworz(katalog.Sciezka("rodzina.db"));
        // The table as the schema step that brings a family to version 12 makes it.
        db.Wykonaj("CREATE TABLE config (key TEXT PRIMARY KEY, value TEXT, "
                   "updated_at TEXT NOT NULL DEFAULT (datetime('now')))");
    }

    qint64 Wiersze() { return db.Liczba("SELECT COUNT(*) FROM config"); }

    // Declared before db and so destroyed after it: the connection object goes first, while the
    // directory that holds its file still exists.
    TKatalogTestowy katalog;
    TKroDb db;
};

} // namespace

TEST_F(KroUstawieniaRodziny, WartosciWracajaDokladnieAPusteUsuwaja)
{
    const QList<QPair<QString, QString>> przypadki = {
        {"mapy.podklad", "kontur"},
        {"rodzina.ja", "15"},
        {"ostrzezenie_chmury_pominiete", "/home/ala/Dropbox/Moja.db"},
        {"nastepny_krok.pominiete", "  a,b  "}, // blanks around a value are kept
        {" klucz ze spacjami ", "x"}, // and around a key
        {"zażółć", "gęślą jaźń"},
    };
    for (const auto& p : przypadki) {
        ZapiszUstawienieRodziny(&db, p.first, p.second);
        EXPECT_EQ(CzytajUstawienieRodziny(&db, p.first, "brak"), p.second) << p.first.toStdString();
    }
    // One row for each pair, which holds because the six keys differ.
    EXPECT_EQ(Wiersze(), przypadki.size());
    // Each pass first stores "osm", so there is a row for the blank write to remove. The default
    // "osm?" differs from it, so a surviving row would be noticed.
    for (const QString& pusta : {QString(), QString(""), QString(" \t\r\n")}) {
        ZapiszUstawienieRodziny(&db, "mapy.podklad", "osm");
        ZapiszUstawienieRodziny(&db, "mapy.podklad", pusta);
        EXPECT_EQ(CzytajUstawienieRodziny(&db, "mapy.podklad", "osm?"), "osm?");
    }
    UsunUstawienieRodziny(&db, "rodzina.ja");
    EXPECT_EQ(CzytajUstawienieRodziny(&db, "rodzina.ja", "0"), "0");
    // Two of the six rows are gone: mapy.podklad through the blank write, rodzina.ja through the
    // delete.
    EXPECT_EQ(Wiersze(), przypadki.size() - 2);
    // Written outside a block: committed at once, seen by another connection.
    TKroDb druga;
    druga.Otworz(katalog.Sciezka("rodzina.db"));
    EXPECT_EQ(CzytajUstawienieRodziny(&druga, "zażółć"), "gęślą jaźń");
}

TEST_F(KroUstawieniaRodziny, DwaZapisyKluczaZostawiajaJedenWierszZNowszymCzasem)
{
    ZapiszUstawienieRodziny(&db, "nastepny_krok.kopia", "2024-01-01");
    // datetime('now') counts whole seconds, so two quick writes could carry equal stamps. Moving
    // the first one back to 2000 makes any refresh visible.
    db.Wykonaj("UPDATE config SET updated_at = '2000-01-01 00:00:00'");
    ZapiszUstawienieRodziny(&db, "nastepny_krok.kopia", "2024-02-02");
    EXPECT_EQ(Wiersze(), 1);
    EXPECT_EQ(CzytajUstawienieRodziny(&db, "nastepny_krok.kopia"), "2024-02-02");
    // Comparing as text is enough, since the year-first, fixed-width form sorts in time order.
    EXPECT_GT(db.Tekst("SELECT updated_at FROM config"), QString("2000-01-01 00:00:00"));
}

TEST_F(KroUstawieniaRodziny, WielkoscLiterKluczaMaZnaczenie)
{
    ZapiszUstawienieRodziny(&db, "Mapy.Podklad", "kontur");
    EXPECT_EQ(CzytajUstawienieRodziny(&db, "mapy.podklad", "osm"), "osm");
    ZapiszUstawienieRodziny(&db, "mapy.podklad", "osm");
    EXPECT_EQ(Wiersze(), 2);
    // A third spelling matches neither stored key, so both rows stay.
    UsunUstawienieRodziny(&db, "MAPY.PODKLAD");
    EXPECT_EQ(Wiersze(), 2);
}

TEST_F(KroUstawieniaRodziny, ZapisanyNullCzytaSieJakoPustyTekst)
{
    db.Wykonaj("INSERT INTO config(key, value) VALUES ('rodzina.ja', NULL)");
    // The row exists, so the default "0" must not appear; only a missing row brings it.
    EXPECT_EQ(CzytajUstawienieRodziny(&db, "rodzina.ja", "0"), "");
}

TEST_F(KroUstawieniaRodziny, BrakLubZamknietePolaczenieAlboPustyKluczNieRuszajaBazy)
{
    EXPECT_EQ(CzytajUstawienieRodziny(nullptr, "rodzina.ja", "0"), "0");
    ZapiszUstawienieRodziny(nullptr, "rodzina.ja", "5");
    UsunUstawienieRodziny(nullptr, "rodzina.ja");

    ZapiszUstawienieRodziny(&db, "rodzina.ja", "5");
    // A blank key: the default, no statement run (not even on a file without
    // the table).
    db.Wykonaj("DROP TABLE config");
    // With the table dropped, a statement on config would throw, so the loop below passes only if
    // blank keys return before any SQL.
    EXPECT_FALSE(db.WTransakcji());
    for (const QString& pusty : {QString(), QString("  ")}) {
        EXPECT_EQ(CzytajUstawienieRodziny(&db, pusty, "d"), "d");
        ZapiszUstawienieRodziny(&db, pusty, "x");
        UsunUstawienieRodziny(&db, pusty);
    }
    EXPECT_FALSE(db.WTransakcji());

    TKroDb zamknieta;
    EXPECT_EQ(CzytajUstawienieRodziny(&zamknieta, "rodzina.ja", "0"), "0");
    ZapiszUstawienieRodziny(&zamknieta, "rodzina.ja", "5");
    UsunUstawienieRodziny(&zamknieta, "rodzina.ja");
}

TEST_F(KroUstawieniaRodziny, ZapisyDolaczajaDoOtwartegoBloku)
{
    db.ZacznijBlok();
    ZapiszUstawienieRodziny(&db, "rodzina.ja", "7");
    EXPECT_EQ(CzytajUstawienieRodziny(&db, "rodzina.ja"), "7");
    // Rolling back removes the 7, which proves that the write did not commit on its own inside the
    // caller's block.
    db.WycofajBlok();
    EXPECT_EQ(CzytajUstawienieRodziny(&db, "rodzina.ja", "0"), "0");
}

TEST_F(KroUstawieniaRodziny, RodzinaBezTabeliDajeBladBazy)
{
    db.Wykonaj("DROP TABLE config");
    // A missing table must not pass for a missing key: the default is given here, yet the read
    // throws.
    EXPECT_THROW(CzytajUstawienieRodziny(&db, "rodzina.ja", "0"), EKroDb);
    EXPECT_THROW(ZapiszUstawienieRodziny(&db, "rodzina.ja", "1"), EKroDb);
    EXPECT_THROW(UsunUstawienieRodziny(&db, "rodzina.ja"), EKroDb);
}

TEST(KroUstawieniaRodzinyKlucze, KluczFolderuZdjecITabelaKluczy)
{
    EXPECT_EQ(KluczKataloguZdjec(15), "foto_dir.person.15");
    // This id does not fit in 32 bits, so the number must stay 64-bit all the way into the key.
    EXPECT_EQ(KluczKataloguZdjec(1234567890123), "foto_dir.person.1234567890123");
    QSet<QString> klucze;
    for (const TKluczRodziny& k : TabelaKluczyRodziny())
        klucze.insert(k.Klucz);
    // The set folds repeats, so this counts distinct keys.
    EXPECT_EQ(klucze.size(), 8);
    EXPECT_TRUE(klucze.contains("dziennik.auto_dni"));
    EXPECT_TRUE(klucze.contains("foto_dir.person.%d"));
    for (const TKluczRodziny& k : TabelaKluczyRodziny())
        if (k.Klucz == KluczeRodziny::MapyPodklad) {
            EXPECT_EQ(k.GdyBrak, "osm");
        }
}
