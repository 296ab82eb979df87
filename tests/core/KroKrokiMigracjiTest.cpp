// The table of upgrade steps (one step per version, in order, each with its
// heading in the log), step 38 checking its own result, and the program's
// views replacing views of the same names from elsewhere; step 39 gives a
// family of version 38 the shape of a new one.
#include "core/KroKrokiMigracji.h"
#include "app/KroNapisy.h"
#include "app/KroProgram.h"
#include "core/KroMigrate.h"
#include "tests/RodzinaTestowa.h"

#include <QMap>

#include <gtest/gtest.h>

// The count starts at 2 because a family fresh from the schema script is at version 1, so the
// first step is the one that leads to version 2. A gap, a duplicate or a wrong order in the table
// makes some step differ from the running count.
TEST(KroKrokiMigracji, JedenKrokNaKazdaWersjeDoBiezacej)
{
    int oczekiwana = 2;
    for (const TKrokMigracji& k : KrokiMigracji()) {
        EXPECT_EQ(k.Wersja, oczekiwana);
        // ASSERT rather than EXPECT, since the heading is dereferenced just below and a null one
        // must end the test first.
        ASSERT_NE(k.Naglowek, nullptr);
        ASSERT_NE(k.Wykonaj, nullptr);
        EXPECT_TRUE(DomyslnyNapis(QString::fromLatin1(k.Naglowek->Nazwa()))
                        .startsWith(QStringLiteral("Wersja %1 - ").arg(k.Wersja)))
            << k.Naglowek->Nazwa();
        ++oczekiwana;
    }
    // Catches steps missing at the end, which the loop can't see: with 40 as the newest version,
    // steps 2 to 40 leave the count at 41.
    EXPECT_EQ(oczekiwana, kWersjaSchematu + 1);
}

// ---------------------------------------------------------------- step 38

namespace {

// The columns of the version-1 place table around a type constraint.
QByteArray TabelaMiejsc(const char* ograniczenie)
{
    // SQLite keeps the text of CREATE TABLE as written, so the constraint's letter case and
    // comments reach the step exactly as the case gives them.
    return QByteArray("DROP TABLE place; CREATE TABLE place (id INTEGER PRIMARY KEY, uuid TEXT, name TEXT, "
                      "place_type TEXT ")
        + ograniczenie
        + ", parent_id INTEGER REFERENCES place(id), lat REAL, lon REAL, coord_src TEXT, country_iso TEXT, "
          "teryt TEXT, geonames_id TEXT, note TEXT, src_system TEXT, src_id TEXT, updated_at TEXT)";
}

struct TTabelaMiejsc {
    const char* nazwa;
    const char* ograniczenie;
    // Empty when the upgrade succeeds, else the message it fails with.
    const char* blad;
};

// The step works on the table's text, and the cases vary that text. A 'camp' inside a comment must
// not pass for a type already allowed, a constraint in small letters is refused as unrecognised,
// and a comment that repeats the constraint's opening is caught by the check made after the edit.
const TTabelaMiejsc kTabeleMiejsc[] = {
    {"JakWSkrypcie", "CHECK (place_type IN ('unknown', 'city'))", ""},
    {"BezOgraniczenia", "", ""},
    {"ObozTylkoWKomentarzu", "/* 'camp' */ CHECK (place_type IN ('unknown', 'city'))", ""},
    {"MalymiLiterami", "check (place_type in ('unknown', 'city'))",
        "Nie udało się podnieść bazy do wersji 38: nie rozpoznaję ograniczenia rodzajów w tabeli place"},
    {"TekstOgraniczeniaWKomentarzu", "/* CHECK (place_type IN ( */ CHECK (place_type IN ('unknown', 'city'))",
        "Nie udało się podnieść bazy do wersji 38: po dopisaniu rodzaju „obóz” do tabeli place miejsca tego rodzaju "
        "nadal nie da się zapisać"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; a failure then shows the case's name instead of raw bytes.
void PrintTo(const TTabelaMiejsc& t, std::ostream* os)
{
    *os << t.nazwa;
}

class KroKrokiMigracjiKrok38 : public TRodzinaTestu, public ::testing::WithParamInterface<TTabelaMiejsc> {
protected:
    KroKrokiMigracjiKrok38()
        : TRodzinaTestu(TWersja::Zadna)
    {
    }
};

} // namespace

// The step ends with a table that takes a camp, or fails and leaves version 37.
TEST_P(KroKrokiMigracjiKrok38, ObozDaSieZapisacAlboKrokSiePrzerywa)
{
    const TTabelaMiejsc& t = GetParam();
    NowaStara();
    Skrypt(TabelaMiejsc(t.ograniczenie));
    QString blad;
    try {
        Migruj(db_);
    } catch (const EKroMigrate& e) {
        blad = e.Komunikat();
    }
    EXPECT_EQ(blad, QString::fromUtf8(t.blad));
    // A success runs on through the later steps to 40; a failure in step 38 keeps what the steps
    // before it reached.
    EXPECT_EQ(WersjaSchematu(db_), blad.isEmpty() ? 40 : 37);
    bool zapisany = true;
    try {
        // Tries a real insert instead of reading the table's text, so only a constraint that truly
        // admits the type counts as success.
        db_.Wykonaj("INSERT INTO place (name, place_type) VALUES ('Obóz', 'camp')");
    } catch (const EKro&) {
        zapisany = false;
    }
    EXPECT_EQ(zapisany, blad.isEmpty());
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tabele, KroKrokiMigracjiKrok38, ::testing::ValuesIn(kTabeleMiejsc),
    [](const ::testing::TestParamInfo<TTabelaMiejsc>& i) { return std::string(i.param.nazwa); });

// ---------------------------------------------------------------- the program's views

namespace {

const char* const kWidoki[] = {"v_zdarzenie", "v_fakt", "v_person_display", "v_stan_zycia"};

class KroKrokiMigracjiWidoki : public TRodzinaTestu {
protected:
    KroKrokiMigracjiWidoki()
        : TRodzinaTestu(TWersja::Zadna)
    {
    }
    // The text of every view of the program in a family made here.
    QMap<QString, QString> WidokiWzoru()
    {
        // The pattern comes from a separate database taken through the same script and upgrade, so
        // the expected texts follow the program's views without being repeated here.
        TKroDb wzor;
        wzor.Otworz(katalog_.Sciezka("db/Wzor.db"));
        wzor.WykonajSkrypt(SciezkaProgramu("db/schema.sql"));
        Migruj(wzor);
        QMap<QString, QString> w;
        for (const char* n : kWidoki)
            w.insert(n, wzor.TekstZ("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?", {ParamTekst(n)}));
        wzor.Zamknij();
        return w;
    }
    void ObceWidoki()
    {
        // The column name obcy is the mark SprawdzWidoki looks for. IF EXISTS lets this work on a
        // family that lacks one of the views.
        for (const char* n : kWidoki)
            Skrypt(QByteArray("DROP VIEW IF EXISTS ") + n + "; CREATE VIEW " + n + " AS SELECT 1 AS obcy");
    }
    void SprawdzWidoki()
    {
        const QMap<QString, QString> wzor = WidokiWzoru();
        for (const char* n : kWidoki) {
            const QString sql
                = db_.TekstZ("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?", {ParamTekst(n)});
            EXPECT_FALSE(sql.contains("obcy")) << n;
            EXPECT_EQ(sql, wzor.value(n)) << n;
        }
    }
};

} // namespace

TEST_F(KroKrokiMigracjiWidoki, ObcyWidokONaszejNazwieZastapionyOdWersji1)
{
    NowaStara();
    ObceWidoki();
    Migruj(db_);
    SprawdzWidoki();
}

TEST_F(KroKrokiMigracjiWidoki, ObcyWidokONaszejNazwieZastapionyPrzyOstatnimKroku)
{
    NowaAktualna();
    // Only the recorded version goes back, so a single step is left to run, and the views must be
    // replaced even then.
    Skrypt("UPDATE schema_meta SET value = '39' WHERE key = 'schema_version'");
    ObceWidoki();
    EXPECT_EQ(Migruj(db_), 1);
    SprawdzWidoki();
}

// ---------------------------------------------------------------- step 39

class KroKrokiMigracjiKrok39 : public TRodzinaTestu { };

TEST_F(KroKrokiMigracjiKrok39, RodzinaWWersji38DostajeKsztaltNowej)
{
    // Taken before the indexes are dropped, as the shape the upgraded family has to match at the
    // end.
    const QString nowa = ZrzutSchematu(db_);
    // Only these four indexes go, so step 40 runs on a family that already has its index and must
    // leave the schema unchanged.
    Skrypt("DROP INDEX ix_citation_source; DROP INDEX ix_citation_target; DROP INDEX ix_media_link_media; "
           "DROP INDEX ix_media_link_target; UPDATE schema_meta SET value = '38' WHERE key = 'schema_version'");
    QStringList log;
    EXPECT_EQ(Migruj(db_, &log), 2);
    EXPECT_EQ(log,
        QStringList({"Wersja 39 - indeksy powołań na źródła i powiązań plików.",
            "Wersja 40 - indeks listy osób w jej porządku."}));
    EXPECT_EQ(WersjaSchematu(db_), 40);
    EXPECT_EQ(ZrzutSchematu(db_), nowa);
}
