// The wrapper's schema probes are answered from memory until the schema may
// have changed: DDL through the wrapper or the raw handle, a rollback, a
// write to sqlite_master, closing and opening again.
#include "core/KroDb.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

class KroDbSchemat : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Otworz(katalog.Sciezka(QStringLiteral("rodzina.db")));
        db.Wykonaj(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT)"));
    }
    bool Kolumna(const char* k) { return db.KolumnaIstnieje(QStringLiteral("t"), QString::fromLatin1(k)); }
    void Surowo(const char* sql) { ASSERT_EQ(sqlite3_exec(db.Uchwyt(), sql, nullptr, nullptr, nullptr), SQLITE_OK); }

    TKatalogTestowy katalog;
    TKroDb db;
};

} // namespace

TEST_F(KroDbSchemat, OdpowiedziNadazajaZaZmianamiSchematu)
{
    EXPECT_TRUE(Kolumna("a"));
    EXPECT_FALSE(Kolumna("b"));
    EXPECT_FALSE(db.TabelaIstnieje(QStringLiteral("u")));

    db.Wykonaj(QStringLiteral("ALTER TABLE t ADD COLUMN b TEXT"));
    EXPECT_TRUE(Kolumna("b"));
    db.WykonajZ(QStringLiteral("CREATE TABLE u (x)"), {});
    EXPECT_TRUE(db.TabelaIstnieje(QStringLiteral("u")));

    // Past the wrapper, on its handle.
    Surowo("ALTER TABLE t ADD COLUMN c TEXT; DROP TABLE u; CREATE VIEW w AS SELECT id FROM t");
    EXPECT_TRUE(Kolumna("c"));
    EXPECT_FALSE(db.TabelaIstnieje(QStringLiteral("u")));
    EXPECT_TRUE(db.TabelaIstnieje(QStringLiteral("w")));
    Surowo("ALTER TABLE t DROP COLUMN c");
    EXPECT_FALSE(Kolumna("c"));
}

TEST_F(KroDbSchemat, WycofanieCofaOdpowiedzi)
{
    EXPECT_FALSE(Kolumna("d"));
    db.ZacznijBlok();
    db.Wykonaj(QStringLiteral("ALTER TABLE t ADD COLUMN d TEXT"));
    EXPECT_TRUE(Kolumna("d"));
    db.WycofajBlok();
    EXPECT_FALSE(Kolumna("d"));

    // A failing block rolled back by WBloku.
    EXPECT_THROW(WBloku(db,
                     [&] {
                         db.Wykonaj(QStringLiteral("CREATE TABLE v (x)"));
                         EXPECT_TRUE(db.TabelaIstnieje(QStringLiteral("v")));
                         db.Wykonaj(QStringLiteral("INSERT INTO brak VALUES (1)"));
                     }),
        EKroDb);
    EXPECT_FALSE(db.TabelaIstnieje(QStringLiteral("v")));
}

TEST_F(KroDbSchemat, ZapisDoSqliteMasterIPonowneOtwarcie)
{
    EXPECT_FALSE(db.TabelaIstnieje(QStringLiteral("t2")));
    const qint64 wersja = db.Liczba(QStringLiteral("PRAGMA schema_version"));
    {
        // A direct edit of the schema text needs the edit scope (the defensive setting is lifted there).
        const TKroEdycjaSchematu edycja(db);
        db.Wykonaj(QStringLiteral("UPDATE sqlite_master SET name = 't2', tbl_name = 't2', "
                                  "sql = 'CREATE TABLE t2 (id INTEGER PRIMARY KEY, a TEXT)' WHERE name = 't'"));
        db.Wykonaj(QStringLiteral("PRAGMA schema_version = %1").arg(wersja + 1));
    }
    EXPECT_TRUE(db.TabelaIstnieje(QStringLiteral("t2")));
    EXPECT_FALSE(db.TabelaIstnieje(QStringLiteral("t")));

    // Another connection changes the file while this one is closed.
    const QString plik = db.NazwaPliku();
    db.Zamknij();
    {
        TKroDb inny;
        inny.Otworz(plik);
        inny.Wykonaj(QStringLiteral("CREATE TABLE t3 (x)"));
    }
    db.Otworz(plik);
    EXPECT_TRUE(db.TabelaIstnieje(QStringLiteral("t3")));
}
