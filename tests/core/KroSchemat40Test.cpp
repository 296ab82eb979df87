// The shape of a new family after the schema script and the whole upgrade
// run, compared with tests/fixtures/schemat40.sql, and a version-39 family
// (the shape of tests/fixtures/schemat39.sql) upgraded to exactly that
// shape. KRO_ZAPISZ_WZORCE=1 rewrites the golden files.
#include "core/KroMigrate.h"
#include "tests/RodzinaTestowa.h"

namespace {

class KroSchemat40 : public TRodzinaTestu { };

const QString kNaglowek = "-- The shape of a new family: sqlite_master after db/schema.sql and the whole upgrade.\n"
                          "-- Written by tests/core/KroSchemat40Test.cpp; KRO_ZAPISZ_WZORCE=1 rewrites it.\n\n";

} // namespace

TEST_F(KroSchemat40, KsztaltJakWeWzorcu)
{
    ASSERT_EQ(WersjaSchematu(db_), 40);
    EXPECT_TRUE(ZgodnyZWzorcem("tests/fixtures/schemat40.sql", kNaglowek + ZrzutSchematu(db_)));
}

TEST_F(KroSchemat40, RodzinaWWersji39PodniesionaMaKsztaltNowej)
{
    const QString nowa = ZrzutSchematu(db_);
    Skrypt("INSERT INTO person (id, uuid) VALUES (1, 'p'); "
           "INSERT INTO person_name (person_id, surname, given1, is_primary) VALUES (1, 'Wrzos', 'Ada', 1); "
           "DROP INDEX ix_pname_porzadek; DROP INDEX ix_pname_wymuszone; UPDATE schema_meta SET value = '39' WHERE key = 'schema_version'");
    // What is left is a family of version 39 as the program made it.
    const QString naglowek39 = QString(kNaglowek).replace("KroSchemat40Test", "KroSchemat39Test");
    ASSERT_TRUE(ZgodnyZWzorcem("tests/fixtures/schemat39.sql", naglowek39 + ZrzutSchematu(db_)));
    QStringList log;
    EXPECT_EQ(Migruj(db_, &log), 1);
    EXPECT_EQ(log, QStringList({"Wersja 40 - indeks listy osób w jej porządku."}));
    EXPECT_EQ(WersjaSchematu(db_), 40);
    EXPECT_EQ(ZrzutSchematu(db_), nowa);
    // The index is made over the rows already there.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_name INDEXED BY ix_pname_porzadek WHERE is_primary = 1 AND "
                   "COALESCE(NULLIF(surname, ''), NULLIF(maiden, ''), '?') = 'Wrzos'"),
        1);
    EXPECT_EQ(KontrolaSpojnosci(db_, true), "");
}
