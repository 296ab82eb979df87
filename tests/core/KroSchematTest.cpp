// The schema script db/schema.sql: the first shape of every new family file.
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

namespace {

// Every table of the first schema with its columns in order.
const QList<QPair<QString, QStringList>> kTabele = {
    {"child_link", {"id", "union_id", "person_id", "rel_father", "rel_mother", "sort_order", "is_primary"}},
    {"citation",
        {"id", "uuid", "source_id", "target_type", "target_id", "page", "act_no", "act_type", "act_date", "confidence",
            "transcription", "translation", "lang_orig", "note", "src_system", "src_id", "updated_at"}},
    {"event",
        {"id", "uuid", "event_type", "scope", "person_id", "union_id", "date_y", "date_m", "date_d", "date_y2",
            "date_m2", "date_d2", "date_qual", "date_sort", "date_cal", "date_text", "place_id", "place_text",
            "description", "note", "age_text", "src_flag", "src_system", "src_id", "updated_at"}},
    {"event_role", {"id", "event_id", "person_id", "person_text", "role", "note", "sort_order"}},
    {"lookup", {"domain", "code", "label_pl", "gedcom_tag", "sort_order", "is_system"}},
    {"media",
        {"id", "uuid", "sha256", "ext", "mime", "bytes", "media_kind", "display_name", "title", "note", "taken_at",
            "added_at", "src_system", "src_id", "src_path", "width", "height", "dpi", "verified_at", "privacy"}},
    {"media_link",
        {"id", "media_id", "target_type", "target_id", "role", "caption", "region", "is_primary", "sort_order"}},
    {"person",
        {"id", "uuid", "sex", "privacy", "color", "user_ref", "note", "src_system", "src_id", "updated_at", "is_dead",
            "is_living"}},
    {"person_attr",
        {"id", "person_id", "attr_key", "attr_value", "place_id", "date_y", "date_m", "date_d", "date_qual",
            "date_sort", "note", "sort_order"}},
    {"person_name",
        {"id", "person_id", "name_type", "given1", "given2", "surname", "maiden", "surname_pre", "suffix", "is_primary",
            "sort_order", "note"}},
    {"person_tag", {"person_id", "tag_id"}},
    {"place",
        {"id", "uuid", "name", "place_type", "parent_id", "lat", "lon", "coord_src", "country_iso", "teryt",
            "geonames_id", "note", "src_system", "src_id", "updated_at"}},
    {"place_admin", {"id", "place_id", "kind", "name", "year_from", "year_to"}},
    {"place_name", {"id", "place_id", "name", "lang", "year_from", "year_to", "is_primary", "note"}},
    {"repository", {"id", "uuid", "name", "address", "www", "note", "created_at"}},
    {"schema_meta", {"key", "value"}},
    {"selection", {"name", "note", "rule"}},
    {"source",
        {"id", "uuid", "title", "author", "publication", "source_type", "call_number", "www", "note", "repository_id",
            "src_system", "src_id"}},
    {"tag", {"id", "name"}},
    {"todo", {"id", "target_type", "target_id", "title", "body", "priority", "is_done", "due_date", "created_at"}},
    {"union_partner", {"id", "union_id", "person_id", "role", "seq"}},
    {"union_rec",
        {"id", "uuid", "union_kind", "union_status", "is_engaged", "note", "src_system", "src_id", "updated_at"}},
};

// Builds a family file from the schema script alone, with no upgrade steps, and checks it from two
// sides: its shape, read from the catalogue and compared with kTabele, and its behaviour, seen by
// inserting and deleting rows. SetUp makes the file, closes it and opens it again before each
// test, so the tests work on the stored file through a second connection. Every test starts with
// empty tables, which is why fixed ids and exact row counts can be used.
class KroSchemat : public ::testing::Test {
protected:
    // The ASSERT here is fatal: if the script does not return 22, SetUp ends at once and
    // GoogleTest skips the test body, so later checks do not fail on a half-made file. The same
    // number of tables is listed in kTabele.
    void SetUp() override
    {
        db.Otworz(katalog.Sciezka(QStringLiteral("db/Nowa.db")));
        ASSERT_EQ(db.WykonajSkrypt(SciezkaProgramu(QStringLiteral("db/schema.sql"))), 22);
        // The script must not leave a transaction open, or closing the file next would roll its
        // work back.
        EXPECT_FALSE(db.WTransakcji());
        // Reopen, as the program does after making the file.
        db.Zamknij();
        // SQLite keeps settings such as foreign key enforcement per connection, not in the file,
        // so the delete tests below also show that a plain Otworz is enough for the ON DELETE
        // rules to work.
        db.Otworz(katalog.Sciezka(QStringLiteral("db/Nowa.db")));
    }

    // Declared before db and therefore destroyed after it, so the database object is gone before
    // the directory object that gave its path.
    TKatalogTestowy katalog {{QStringLiteral("db")}};
    TKroDb db;
};

} // namespace

// Both comparisons depend on order. Tables are expected alphabetically, so a new entry in kTabele
// belongs at its sorted place, and columns are expected in the order in which the table has them.
TEST_F(KroSchemat, MaDokladniePierwszeTabeleIKolumny)
{
    QStringList nazwy;
    for (const auto& t : kTabele)
        nazwy.append(t.first);
    EXPECT_EQ(db.Tabele(), nazwy);
    for (const auto& t : kTabele)
        EXPECT_EQ(db.Kolumny(QString(), t.first), t.second) << t.first.toStdString();
}

TEST_F(KroSchemat, CzytaSieJakoWersjaJedenZSamymiTabelami)
{
    // The script stores no schema_version row, or any other; a file fresh from it is recognised by
    // an empty schema_meta.
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM schema_meta"), 0);
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('view', 'trigger')"), 0);
    // SQLite makes its own indexes for UNIQUE and PRIMARY KEY and stores them with a NULL sql, so
    // this condition counts only indexes created by an explicit statement.
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"), 0);
    EXPECT_EQ(db.Liczba("PRAGMA foreign_key_check"), 0);
    EXPECT_EQ(db.Tekst("PRAGMA integrity_check"), "ok");
}

TEST_F(KroSchemat, ListaRodzajowMiejscMaPostacSzukanaPrzezKrokObozu)
{
    // sqlite_master keeps the text of CREATE TABLE as it was written, so the comparison covers
    // spacing and order as well as the values. Reformatting the list in the script would fail here
    // even if it allowed the same kinds.
    const QString sql = db.Tekst("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'place'");
    EXPECT_TRUE(sql.contains("CHECK (place_type IN ('unknown', 'country', 'region', 'county', 'commune', 'city', "
                             "'town', 'village', 'settlement', 'parish', 'cemetery', 'address', 'building'))"))
        << sql.toStdString();
    EXPECT_FALSE(sql.contains("'camp'"));
    db.Wykonaj("INSERT INTO place(name, place_type) VALUES ('Kraków', 'city')");
    // A place may leave out its kind: the CHECK must accept whatever the column then holds.
    db.Wykonaj("INSERT INTO place(name) VALUES ('bez rodzaju')");
    EXPECT_THROW(db.Wykonaj("INSERT INTO place(name, place_type) VALUES ('Obóz', 'camp')"), EKroDb);
    // Only the city and the place without a kind are counted; the refused camp left no row.
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM place"), 2);
}

TEST_F(KroSchemat, KluczeIDomyslneTabelSystemowych)
{
    db.Wykonaj("INSERT INTO repository(name) VALUES ('Archiwum')");
    // created_at was not given in the INSERT, so a non-empty value can only come from the column's
    // default.
    EXPECT_FALSE(db.Tekst("SELECT created_at FROM repository").isEmpty());
    // OR REPLACE overwrites only when a unique key collides. Without one on key, both rows would
    // stay and the count would be 2 instead of 1.
    db.Wykonaj("INSERT OR REPLACE INTO schema_meta(key, value) VALUES ('dna_db_path', 'a')");
    db.Wykonaj("INSERT OR REPLACE INTO schema_meta(key, value) VALUES ('dna_db_path', 'b')");
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM schema_meta"), 1);
    EXPECT_EQ(db.Tekst("SELECT value FROM schema_meta"), "b");
    db.Wykonaj("INSERT OR IGNORE INTO lookup(domain, code, label_pl) VALUES ('date_qual', 'period', 'od ... do')");
    // Same domain and code but another label: it is ignored only if the key covers the first two
    // columns and not label_pl.
    db.Wykonaj("INSERT OR IGNORE INTO lookup(domain, code, label_pl) VALUES ('date_qual', 'period', 'inny')");
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM lookup"), 1);
    db.Wykonaj("INSERT INTO person(uuid) VALUES ('a')");
    db.Wykonaj("INSERT INTO tag(name) VALUES ('t')");
    // Relies on the person and the tag just inserted having received id 1, as the first rows of
    // empty tables do. The repeated pair must then be dropped by the key over both columns.
    db.Wykonaj("INSERT OR IGNORE INTO person_tag(person_id, tag_id) VALUES (1, 1)");
    db.Wykonaj("INSERT OR IGNORE INTO person_tag(person_id, tag_id) VALUES (1, 1)");
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM person_tag"), 1);
}

TEST_F(KroSchemat, UsuniecieOsobyZabieraJejWiersze)
{
    // Persons 1 and 2 are partners in union 1 and person 3 is their child. Person 1 also has a
    // birth event and is a witness at the birth of person 2, so one delete meets both owned rows
    // and a mention in someone else's event.
    WBloku(db, [&] {
        db.Wykonaj("INSERT INTO person(id, uuid, sex, is_dead) VALUES (1, 'a', 'M', 1)");
        db.Wykonaj("INSERT INTO person(id, uuid, sex) VALUES (2, 'b', 'F')");
        db.Wykonaj("INSERT INTO person(id, uuid, sex) VALUES (3, 'c', 'U')");
        db.Wykonaj("INSERT INTO person_name(person_id, surname, is_primary) VALUES (1, 'Wrzos', 1)");
        db.Wykonaj("INSERT INTO person_attr(person_id, attr_key, attr_value) VALUES (1, 'occupation', 'kowal')");
        db.Wykonaj("INSERT INTO union_rec(id, uuid, union_kind) VALUES (1, 'u', 'marriage')");
        db.Wykonaj("INSERT INTO union_partner(union_id, person_id, role) VALUES (1, 1, 'husband')");
        db.Wykonaj("INSERT INTO union_partner(union_id, person_id, role) VALUES (1, 2, 'wife')");
        db.Wykonaj("INSERT INTO child_link(union_id, person_id) VALUES (1, 3)");
        db.Wykonaj("INSERT INTO event(id, event_type, scope, person_id) VALUES (1, 'birth', 'person', 1)");
        db.Wykonaj("INSERT INTO event(id, event_type, scope, person_id) VALUES (2, 'birth', 'person', 2)");
        db.Wykonaj("INSERT INTO event_role(event_id, person_id, role) VALUES (2, 1, 'witness')");
    });
    db.Wykonaj("DELETE FROM person WHERE id = 1");
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM person_name"), 0);
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM person_attr"), 0);
    // The partner row of person 2 remains, so losing one partner does not dissolve the union.
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM union_partner"), 1);
    // Event 1 belonged to the deleted person and is gone; event 2 belongs to person 2 and stays.
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM event"), 1);
    // The witness entry is part of event 2, so it is kept with person_id cleared instead of being
    // deleted with the person.
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM event_role WHERE person_id IS NULL"), 1);
    // Deleting the union takes its children's links and events, not the children.
    db.Wykonaj("DELETE FROM union_rec WHERE id = 1");
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM child_link"), 0);
    // Persons 2 and 3 are left, partner and child: removing a union touches the links, not the
    // people.
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM person"), 2);
}

TEST_F(KroSchemat, UsuniecieMiejscaCzysciOdwolaniaIZabieraNazwy)
{
    // Place 1 is referred to in four ways: as a parent, by a name, by an administrative entry and
    // by an event.
    WBloku(db, [&] {
        db.Wykonaj("INSERT INTO place(id, name) VALUES (1, 'Powiat')");
        db.Wykonaj("INSERT INTO place(id, name, parent_id) VALUES (2, 'Wieś', 1)");
        db.Wykonaj("INSERT INTO place_name(place_id, name) VALUES (1, 'Kreis')");
        db.Wykonaj("INSERT INTO place_admin(place_id, kind, name) VALUES (1, 'powiat', 'P')");
        db.Wykonaj("INSERT INTO person(id) VALUES (1)");
        db.Wykonaj("INSERT INTO event(event_type, scope, person_id, place_id) VALUES ('birth', 'person', 1, 1)");
    });
    db.Wykonaj("DELETE FROM place WHERE id = 1");
    // Place 2 is the only place left and its parent link is cleared. Had the delete cascaded to
    // places below, the count would be 0.
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM place WHERE parent_id IS NULL"), 1);
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM place_name"), 0);
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM place_admin"), 0);
    // The event loses only its place; it still belongs to person 1, who was not deleted.
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM event WHERE place_id IS NULL"), 1);
}
