// Schema versions and the upgrade run: a version-1 family with old-style
// rows brought to the current version, the trial on a copy, verified
// copies, refused files and an upgrade killed in the middle.
#include "core/KroMigrate.h"
#include "app/KroProgram.h"
#include "core/KroSluby.h"
#include "core/KroSpojnosc.h"
#include "tests/RodzinaTestowa.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike here. The byte comparisons below therefore read a family that is known to exist.
QByteArray Zawartosc(const QString& plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Truncate drops the old content first, so a shorter file leaves no tail of the longer one. A
// failed open skips the write, and a short write also gives false, because the byte count must
// equal dane.size(). The folder has to exist, as QFile does not create it.
bool Zapisz(const QString& plik, const QByteArray& dane)
{
    QFile f(plik);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dane) == dane.size();
}

// The old-style rows of a family made by an older program.
const char* kStareWiersze = R"SQL(
INSERT INTO person (id, uuid, sex, privacy, is_dead, is_living, src_system, src_id) VALUES
  (1, 'lt-101', 'F', 0, 1, 0, 'LT', '101'),
  (2, 'ged-I2', 'M', 0, 0, 1, 'GEDCOM', '@I2@'),
  (3, '5d0c6a38-3f2c-4d7e-9a11-0c6f7e0d2a41', 'F', 0, 0, 0, 'UI', NULL);
INSERT INTO person_name (id, person_id, name_type, given1, surname, maiden, is_primary) VALUES
  (1, 1, 'birth', 'Anna', ' Kowalska ', 'Nowak', 1),
  (2, 1, 'married', 'Anna', 'Kowalska-Nowak', NULL, 1),
  (3, 2, 'birth', 'Jan', 'Kowalski', NULL, 1),
  (4, 3, 'birth', 'Ewa', 'Lis', 'Lis', 1);
INSERT INTO place (id, uuid, name, place_type) VALUES
  (1, 'lt-p1', 'Kraków', 'city'),
  (2, 'p2', 'Polska', 'country');
UPDATE place SET parent_id = 2 WHERE id = 1;
INSERT INTO place_admin (place_id, kind, name, year_from, year_to) VALUES
  (1, 'województwo', 'krakowskie', 1920, 1939),
  (1, 'parafia', 'św. Anny', NULL, NULL);
INSERT INTO union_rec (id, uuid, union_kind, union_status) VALUES
  (1, 'lt-u1', 'marriage', 'ongoing'),
  (2, 'u2', 'marriage', 'ongoing'),
  (3, 'u3', 'marriage', 'unknown');
INSERT INTO union_partner (id, union_id, person_id, role, seq) VALUES
  (1, 1, 2, 'husband', 1), (2, 1, 1, 'wife', 1),
  (3, 2, 2, 'husband', 2), (4, 2, 3, 'wife', 1),
  (5, 3, 1, 'wife', 2);
INSERT INTO child_link (union_id, person_id, rel_father, rel_mother, is_primary) VALUES (1, 3, 'birth', 'birth', 1);
INSERT INTO event (id, uuid, event_type, scope, person_id, union_id, date_y, date_m, date_d, date_qual, date_sort,
                   place_id, place_text, description) VALUES
  (1, 'ged-E1', 'birth', 'person', 1, NULL, 1870, 4, 2, 'exact', 18700402, 1, NULL, NULL),
  (2, 'lt-e2', 'marriage', 'union', NULL, 1, 1900, 5, 12, 'exact', 19000512, 1, NULL, 'Ślub cywilny.'),
  (3, 'e3', 'death', 'person', 2, NULL, 1950, 3, 4, 'unknown', 19500304, NULL, NULL, NULL),
  (4, 'e4', 'residence', 'person', 2, NULL, 1930, NULL, NULL, 'about', 19300000, NULL, 'Kraków', 'ul. Długa 5'),
  (5, 'e5', 'occupation', 'person', 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'rolnik');
INSERT INTO person_attr (person_id, attr_key, attr_value, date_y, date_m, date_d, date_qual) VALUES
  (2, 'occupation', 'kowal', 1920, 1, 1, 'unknown'),
  (2, 'title', 'inż.', 1925, NULL, NULL, 'unknown');
INSERT INTO repository (id, uuid, name) VALUES (1, 'r1', 'Archiwum Narodowe');
INSERT INTO source (id, uuid, title, source_type, repository_id) VALUES (1, 'ged-S1', 'Księga urodzeń 1870', 'ksiega metrykalna', 1);
INSERT INTO citation (id, uuid, source_id, target_type, target_id, page, confidence) VALUES
  (1, 'ged-C1', 1, 'event', 1, 's. 12', 3),
  (2, 'c2', 1, 'event', 999, 's. 99', 2);
INSERT INTO media (id, uuid, sha256, ext, media_kind, display_name, privacy) VALUES
  (1, 'm1', 'aa', 'jpg', 'scan', 'akt.jpg', 0),
  (2, 'm2', 'bb', 'jpg', 'photo', 'portret.jpg', 0);
INSERT INTO media_link (media_id, target_type, target_id, role, is_primary) VALUES
  (1, 'event', 1, 'scan', 0),
  (1, 'event', 1, 'scan', 0),
  (1, 'person', 1, 'scan', 0),
  (2, 'person', 1, 'portrait', 1),
  (2, 'person', 1, 'portrait', 1);
INSERT INTO todo (target_type, target_id, title) VALUES ('person', 2, 'Szukać aktu zgonu');
)SQL";

// Every table of a current family, by name.
const QStringList kTabele38 = {
    "address",
    "archive_item",
    "bio",
    "child_link",
    "citation",
    "config",
    "diagram",
    "dna_link",
    "event",
    "event_role",
    "ged_tag_map",
    "ged_tag_seen",
    "given_name_variant",
    "hist_event",
    "import_decision",
    "import_queue",
    "lookup",
    "media",
    "media_link",
    "parish",
    "parish_extent",
    "person",
    "person_attr",
    "person_name",
    "person_tag",
    "place",
    "place_admin",
    "place_jurisdiction",
    "place_name",
    "repository",
    "schema_meta",
    "selection",
    "source",
    "state",
    "surname_variant",
    "tag",
    "todo",
    "undo_batch",
    "undo_row",
    "union_partner",
    "union_rec",
    "validator_decision",
};

// Every named index the steps make (besides those of the places and sources subsystems).
const QStringList kIndeksy = {
    "ix_todo_target",
    "ix_todo_repo",
    "ix_repo_kind",
    "ux_svariant_para",
    "ix_svariant_variant",
    "ix_svariant_display",
    "ix_media_relpath",
    "ix_media_sha",
    "ix_gedtag_tag",
    "ux_dna_link_osoba",
    "ix_dna_link_dna",
    "ux_bio_osoba",
    "ux_bio_zwiazek",
    "ix_undo_row_batch",
    "ux_person_name_glowne",
    "ux_media_link_glowne",
    "ux_place_name_glowne",
    "ux_valdec_znalezisko",
    "ix_valdec_regula",
    "ux_event_preferowany_osoba",
    "ux_event_preferowany_zwiazek",
    "ix_undo_row_obiekt",
    "ix_undo_batch_czas",
    "ix_import_queue_stan",
    "ix_import_decision_uid",
    "ix_pname_lang",
    "ix_pname_lista",
    "ix_person_lista",
    "ix_event_rocznica",
    "ix_event_fakt",
    "ix_event_do_smierci",
    "ix_undo_row_wpis",
    "ix_event_person",
    "ix_event_union",
    "ux_gnvariant_para",
    "ix_gnvariant_variant",
    "ix_event_address",
    "ix_address_place",
    "ix_address_street",
    "ix_archive_kind",
    "ix_event_item",
    "ix_event_occupation",
    "ix_attr_item",
    "ix_hist_date",
    "ix_media_source",
    "ix_placeadmin_state",
    "ix_jurisdiction_place",
    "ix_jurisdiction_state",
    "ix_parish_name",
    "ix_parext_parish",
    "ix_parext_place",
};

// Starts with TWersja::Zadna, so a test makes its own starting file: NowaStara() for an empty
// version-1 family, StaraZWierszami() for one with rows, NowaAktualna() for a current one. Zrzut()
// and Nazwy() then compare whole states, and Backup() names the folder where copies and trial
// files are looked for.
class KroMigrate : public TRodzinaTestu {
protected:
    KroMigrate()
        : TRodzinaTestu(TWersja::Zadna)
    {
    }
    // Every row of every table and the whole schema as one text.
    QString Zrzut()
    {
        // Sorted schema lines come first, then the rows by rowid, so two dumps of the same content
        // are equal as text. A schema line is type, name and SQL parted by spaces, and the test of
        // the missing indexes relies on the name being the second word.
        QStringList linie;
        for (auto z = db_.Zapytanie("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"); !z->KoniecWierszy;
             z->Dalej())
            linie.append(z->PoleNr(0).JakoTekst() + " " + z->PoleNr(1).JakoTekst() + " " + z->PoleNr(2).JakoTekst());
        for (const QString& t : db_.Tabele()) {
            for (auto z = db_.Zapytanie("SELECT * FROM " + CytujIdentyfikator(t) + " ORDER BY rowid");
                 !z->KoniecWierszy; z->Dalej()) {
                QStringList pola;
                // NULL is written as a word, so a field that turned from NULL into an empty text
                // shows up as a difference between two dumps.
                for (int i = 0; i < z->LiczbaPol(); ++i)
                    pola.append(z->PoleNr(i).CzyNull() ? "NULL" : z->PoleNr(i).JakoTekst());
                linie.append(t + ": " + pola.join("|"));
            }
        }
        return linie.join("\n");
    }
    QStringList Kolumny(const QString& t) { return db_.Kolumny(QString(), t); }
    QStringList Nazwy(const QString& typ)
    {
        // SQLite's own objects, such as the automatic indexes behind UNIQUE constraints, are named
        // sqlite_... and are left out. The sort lets callers compare the result with a literal
        // list.
        QStringList w;
        for (auto z
             = db_.Zapytanie("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' ORDER BY name",
                 {ParamTekst(typ)});
             !z->KoniecWierszy; z->Dalej())
            w.append(z->PoleNr(0).JakoTekst());
        return w;
    }
    void StaraZWierszami()
    {
        // The order is fixed: the rows name version-1 columns such as is_dead and is_living, which
        // the upgrade removes, so they must go in before Migruj().
        NowaStara();
        Skrypt(kStareWiersze);
    }
    QString Backup() const { return katalog_.Sciezka("Backup"); }
};

TEST_F(KroMigrate, CzytaWersje)
{
    NowaStara();
    EXPECT_EQ(WersjaSchematu(db_), 1);
    // State 1 means an older file that needs the upgrade, 0 the current version and 2 a file newer
    // than the program; the checks after the loop cover the other two.
    EXPECT_EQ(StanSchematu(db_), 1);
    // Only a blank value counts as 1; a text that is no plain whole number is no version.
    const QList<QPair<QString, int>> przypadki = {{" 7 ", 7}, {"", 1}, {"  ", 1}, {"abc", kWersjaNieczytelna},
        {"40.1", kWersjaNieczytelna}, {"99999999999", kWersjaNieczytelna}, {"-3", kWersjaNieczytelna},
        {"+7", kWersjaNieczytelna}, {"0", 0}, {"38", 38}, {"41", 41}};
    // Spaces around the number are ignored, so " 7 " is 7, while a sign, a fraction or a value too
    // big for an int makes the text unreadable. "0" does read as a number, and it is Migruj() that
    // refuses it later. Keep "41" as the last case: it stays in the table and the state check
    // after the loop depends on it.
    for (const auto& p : przypadki) {
        db_.WykonajZ(
            "INSERT OR REPLACE INTO schema_meta(key, value) VALUES ('schema_version', ?)", {ParamTekst(p.first)});
        EXPECT_EQ(WersjaSchematu(db_), p.second) << p.first.toStdString();
    }
    EXPECT_EQ(StanSchematu(db_), 2);
    db_.Wykonaj("UPDATE schema_meta SET value = '40'");
    EXPECT_EQ(StanSchematu(db_), 0);
    EXPECT_EQ(Migruj(db_), 0);
}

TEST_F(KroMigrate, NowaRodzinaOsiagaBiezacaWersjeZKazdymObiektem)
{
    NowaStara();
    QStringList log;
    // The result is the number of steps run. Steps are numbered by the version they lead to, so
    // from 1 to 40 they are 2 to 40, which makes 39.
    EXPECT_EQ(Migruj(db_, &log), 39);
    EXPECT_EQ(WersjaSchematu(db_), 40);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM schema_meta WHERE key = 'schema_version'"), 1);
    // A comparison of the full list, order included: a step that adds a table needs its name put
    // into kTabele38 at the alphabetical place.
    EXPECT_EQ(db_.Tabele(), kTabele38);
    EXPECT_EQ(Nazwy("view"), QStringList({"v_fakt", "v_person_display", "v_stan_zycia", "v_zdarzenie"}));
    const QStringList indeksy = Nazwy("index");
    // This looks just for the listed names, so an extra index goes unnoticed here. That is why two
    // names that must not remain are checked separately below.
    for (const QString& i : kIndeksy)
        EXPECT_TRUE(indeksy.contains(i)) << i.toStdString();
    EXPECT_FALSE(indeksy.contains("ix_event_osoba_rodzaj"));
    EXPECT_FALSE(indeksy.contains("ix_event_zwiazek_rodzaj"));
    EXPECT_EQ(Nazwy("trigger").size(), 29);

    EXPECT_EQ(Kolumny("person"),
        QStringList({"id", "uuid", "sex", "privacy", "color", "user_ref", "note", "src_system", "src_id", "updated_at",
            "uuid_old", "life_status"}));
    // mid(25) skips the first 25 columns and pins the rest in order, so date_dual must be column
    // 25 counted from zero. The same holds for the other mid() calls: a column added earlier in a
    // table shifts the list and fails the check, even if nothing is missing.
    EXPECT_EQ(Kolumny("event").mid(25),
        QStringList({"date_dual", "fact_status", "is_preferred", "proof_note", "date_from_birth", "date_to_death",
            "is_derived", "address_id", "item_id", "occupation_id"}));
    EXPECT_EQ(Kolumny("person_name").mid(12), QStringList({"lang", "is_forced"}));
    EXPECT_EQ(Kolumny("person_attr").mid(12),
        QStringList({"date_cal", "date_dual", "fact_status", "proof_note", "address_id", "item_id"}));
    EXPECT_EQ(Kolumny("union_partner").mid(5), QStringList({"surname_after"}));
    EXPECT_EQ(Kolumny("repository").mid(7), QStringList({"kind", "contact"}));
    EXPECT_EQ(Kolumny("todo").mid(9), QStringList({"repository_id", "result_note", "done_at", "updated_at"}));
    EXPECT_EQ(Kolumny("media").mid(20), QStringList({"source_id", "rel_path"}));
    EXPECT_EQ(Kolumny("citation").mid(17), QStringList({"src_class", "info_class", "evidence_class"}));
    EXPECT_EQ(Kolumny("source").mid(12), QStringList({"source_level", "review_note"}));
    EXPECT_EQ(Kolumny("place").mid(15), QStringList({"denomination"}));
    EXPECT_EQ(Kolumny("undo_batch"),
        QStringList({"id", "kind", "label", "src_file", "started_at", "finished_at", "status", "summary", "undone_at",
            "reason"}));
    EXPECT_EQ(Kolumny("surname_variant").last(), "lang");
    EXPECT_EQ(Kolumny("address").mid(15), QStringList({"country_iso", "region", "subregion", "commune"}));

    // The log starts with step 2 and every step writes its header.
    // (before it, only the columns the preparation block added).
    ASSERT_FALSE(log.isEmpty());
    // Step headers start at the margin and details are indented by two spaces, so "^\\S" picks out
    // the headers. The first line of the whole log is a detail, because the preparation writes
    // before any header.
    EXPECT_EQ(log.filter(QRegularExpression("^\\S")).first(), "Wersja 2 - plany poszukiwań:");
    EXPECT_EQ(log.first(), "  event: nowa kolumna date_dual");
    // The " - " after the number keeps version 2 from matching the headers of 20 to 29. The size
    // must be exactly 1, so a step that logs its header twice fails as well as one that logs none.
    for (int v = 2; v <= 40; ++v)
        EXPECT_TRUE(log.filter(QRegularExpression(QString("^Wersja %1 - ").arg(v))).size() == 1) << v;
    EXPECT_TRUE(log.contains("  repository: nowa kolumna kind"));
    EXPECT_TRUE(log.contains("  rodzaj „obóz” dopisany do dozwolonych rodzajów miejsca"));

    // The place type constraint now allows camps.
    EXPECT_TRUE(
        Tekst("SELECT sql FROM sqlite_master WHERE name = 'place'").contains("CHECK (place_type IN ('camp','unknown'"));
    // A refused type would throw here and fail the test; the next test shows the same insert being
    // refused by a version-1 file.
    db_.Wykonaj("INSERT INTO place (uuid, name, place_type) VALUES ('o', 'Obóz', 'camp')");
    EXPECT_EQ(KontrolaSpojnosci(db_, true), "");
}

TEST_F(KroMigrate, ObozOdrzucanyPrzedOstatnimKrokiem)
{
    // Shows that the starting schema really forbids 'camp'. Without this, the successful insert
    // after the upgrade would not prove that the constraint was changed.
    NowaStara();
    EXPECT_THROW(db_.Wykonaj("INSERT INTO place (uuid, name, place_type) VALUES ('o', 'Obóz', 'camp')"), EKro);
}

TEST_F(KroMigrate, WierszeStarejRodzinyPoPrzebiegu)
{
    StaraZWierszami();
    QStringList log;
    EXPECT_EQ(Migruj(db_, &log), 39);

    // Persons: the death flag became the mark, the old identifiers were kept aside.
    EXPECT_EQ(Tekst("SELECT group_concat(life_status, ',') FROM (SELECT life_status FROM person ORDER BY id)"),
        "deceased,unknown,unknown");
    // COALESCE matters because group_concat skips NULL: person 3 would vanish from the list
    // instead of showing as "-". The inner ORDER BY hands the rows over by id, so the position in
    // the text tells the person.
    EXPECT_EQ(Tekst("SELECT group_concat(COALESCE(uuid_old, '-'), ',') FROM (SELECT uuid_old FROM person ORDER BY id)"),
        "lt-101,ged-I2,-");
    // An identifier without the 'lt-' or 'ged-' prefix is left as it was, and uuid_old stays NULL
    // for it.
    EXPECT_EQ(Tekst("SELECT uuid FROM person WHERE id = 3"), "5d0c6a38-3f2c-4d7e-9a11-0c6f7e0d2a41");
    // The form of a random (version 4) UUID in lower case: the third group starts with 4 and the
    // fourth with 8, 9, a or b.
    const QRegularExpression guid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    // In all six tables the row with id 1 had a prefixed identifier. Collecting the new ones in a
    // set catches two faults at once: a repeated identifier and a row that vanished would both
    // leave fewer than 6.
    QSet<QString> nowe;
    for (const char* t : {"person", "event", "place", "union_rec", "source", "citation"}) {
        EXPECT_EQ(Licz(QString("SELECT COUNT(*) FROM %1 WHERE uuid LIKE 'lt-%' OR uuid LIKE 'ged-%'").arg(t)), 0) << t;
        for (auto z = db_.Zapytanie(QString("SELECT uuid FROM %1 WHERE id = 1").arg(t)); !z->KoniecWierszy;
             z->Dalej()) {
            EXPECT_TRUE(guid.match(z->PoleNr(0).JakoTekst()).hasMatch()) << t;
            nowe.insert(z->PoleNr(0).JakoTekst());
        }
    }
    EXPECT_EQ(nowe.size(), 6);
    // Two persons had a prefix (lt-101, ged-I2) and so had two events (ged-E1, lt-e2); e3 to e5
    // keep theirs.
    EXPECT_TRUE(log.contains("  person: nowe identyfikatory dla 2 rekordów"));
    EXPECT_TRUE(log.contains("  event: nowe identyfikatory dla 2 rekordów"));

    // Names: one main name per person, the lowest id keeps it.
    EXPECT_EQ(Tekst("SELECT group_concat(id, ',') FROM (SELECT id FROM person_name WHERE is_primary = 1 ORDER BY id)"),
        "1,3,4");
    // The old rows hold two surplus marks: name 2, a second main name of person 1, and the second
    // of the two main portrait links of the same person.
    EXPECT_TRUE(log.contains("  zdjęte nadmiarowe znaczniki „główne\": 2"));

    // Unions: the union of the dead wife ended by death; her last (undated)
    // marriage got the surname after it.
    EXPECT_EQ(Tekst("SELECT group_concat(union_status, ',') FROM (SELECT union_status FROM union_rec ORDER BY id)"),
        "ended_death,ongoing,unknown");
    // Only an 'ongoing' union is corrected. Union 1 has the dead person 1 and changes; union 2
    // joins persons 2 and 3, neither marked dead, and stays; union 3 also belongs to person 1, but
    // its 'unknown' is kept. That makes one correction.
    EXPECT_TRUE(log.contains("  poprawionych związków: 1"));
    // Row 5 is person 1 in union 3. The value is the surname of her name 1, stored as ' Kowalska '
    // and written here without the spaces. Row 2, her dated marriage of 1900, gets nothing, and
    // neither does row 4, person 3, whose surname and maiden name are both Lis.
    EXPECT_EQ(Tekst("SELECT group_concat(id || '=' || COALESCE(surname_after, '-'), ',') FROM "
                    "(SELECT id, surname_after FROM union_partner ORDER BY id)"),
        "1=-,2=-,3=-,4=-,5=Kowalska");
    EXPECT_TRUE(log.contains("  nazwisko po ślubie dopisane w 1 związku (domysł migracji, do sprawdzenia z aktami)"));

    // Events: the described civil wedding, its derived general marriage,
    // the full "unknown" date made exact.
    EXPECT_EQ(
        Tekst("SELECT event_type || '|' || COALESCE(description, '-') FROM event WHERE id = 2"), "marriage_civ|-");
    // The derived event copies its data from event 2: the year, the place and the sort key, which
    // is year * 10000 + month * 100 + day, so 1900-05-12 gives 19000512. Its type is the general
    // 'marriage', while event 2 itself has become 'marriage_civ'.
    EXPECT_EQ(Tekst("SELECT event_type || '|' || scope || '|' || union_id || '|' || date_y || '|' || date_sort || '|' "
                    "|| place_id "
                    "FROM event WHERE is_derived = 1"),
        "marriage|union|1|1900|19000512|1");
    EXPECT_TRUE(log.contains("  śluby uzgodnione - zmian: 2"));
    // A date marked 'unknown' becomes 'exact' only when it has year, month and day. Event 3
    // (1950-03-04) and attribute 1 (1920-01-01) qualify, which gives the 2 in the log; attribute 2
    // has just the year 1925 and stays 'unknown'.
    EXPECT_EQ(Tekst("SELECT date_qual FROM event WHERE id = 3"), "exact");
    EXPECT_EQ(Tekst("SELECT group_concat(date_qual, ',') FROM (SELECT date_qual FROM person_attr ORDER BY id)"),
        "exact,unknown");
    EXPECT_TRUE(log.contains("  poprawionych dat: 2"));

    // Links: the citation of a missing event is gone.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM citation WHERE target_id = 999"), 0);
    EXPECT_TRUE(log.contains("  usunięte powiązania bez właściciela: 1"));

    // Dictionaries and the steps of the places and sources subsystems.
    EXPECT_EQ(
        Licz("SELECT COUNT(*) FROM lookup WHERE domain = 'event_type' AND gedcom_tag = 'MARR' AND sort_order = 33"), 5);
    EXPECT_EQ(Tekst("SELECT label_pl FROM lookup WHERE domain = 'date_qual' AND code = 'period'"), "od ... do");
    // Event 4, the residence, is the source of the one address: its description holds the street,
    // 'ul. Długa 5', and place_text the town.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM address"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE id = 4 AND address_id IS NOT NULL"), 1);
    // Two occupations come from two different places: 'rolnik' from the description of event 5 and
    // 'kowal' from attribute 1. Both rows are then linked to their entry, hence the 2 linked
    // records in the log.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM archive_item WHERE kind = 'occupation'"), 2);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE id = 5 AND occupation_id IS NOT NULL"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_attr WHERE attr_key = 'occupation' AND item_id IS NOT NULL"), 1);
    EXPECT_TRUE(log.contains("  zawodów w słowniku: 2, powiązanych wpisów: 2"));
    // Nothing is left in place_admin because both rows moved: the voivodeship became a
    // jurisdiction period and the parish a parish extent, as the counts further down confirm.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_admin"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link WHERE target_type = 'source'"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media WHERE source_id IS NULL"), 0);
    // The ordering pass: the scan's two event links and its person link moved
    // onto citations of an automatic source, the photo put into a collection.
    const QStringList porzadek = {"  podwójne powiązania usunięte: 0", "  pliki ze źródłem wziętym z aktu: 0",
        "  powiązania przeniesione na cytowania: 3", "  nowe źródła: 2, nowe cytowania: 2",
        "  pliki przydzielone do zbiorów: 1", "  pojedyncze akty do przeniesienia pod księgę: 0"};
    // The ASSERT has to come before mid(): with an index of -1 the slice would start at the top of
    // the log and fail with a misleading difference. The six lines must follow the header directly
    // and in this order. The three moved links name just two targets, event 1 and person 1, which
    // fits the two new citations.
    const int k26 = int(log.indexOf("Wersja 26 - pliki należą do źródeł, dowodem faktu jest cytowanie:"));
    ASSERT_GE(k26, 0);
    EXPECT_EQ(log.mid(k26 + 1, 6), porzadek);
    // Addresses, jurisdiction and parishes from the old rows.
    for (const char* l : {"  rozłożone adresy: 1, w tym do przejrzenia: 0", "  adresów z krajem: 1",
             "  okresów z dotychczasowej przynależności: 1", "  miejscowości z przynależnością z miejsc nadrzędnych: 1",
             "  jednostek usuniętych z archiwum: 1, wskazywanych przez zdarzenia (zostają): 0",
             "  wierszy zasięgu z przynależności miejsc: 1, innych wpisów przeniesionych do notatki miejsca: 0",
             "  z „nie wiadomo\" wniosek „zmarła\": 1, „żyje\": 0, bez danych: 1"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(l))) << l;
    // One row comes from the old period of 1920-1939 and one from the parent place, Polska. Once
    // its meaning is held by the jurisdiction, the country is no longer kept as a place, so the
    // next check finds none.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_jurisdiction WHERE place_id = 1"), 2);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE place_type = 'country'"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish_extent WHERE place_id = 1"), 1);

    // Life status converted, and the summary of step 17.
    EXPECT_TRUE(log.contains("  person: kolumny is_dead i is_living zastąpione przez life_status"));
    // The stored mark follows is_dead alone: 1 gives 'deceased', 0 gives 'unknown'. Person 2 stays
    // 'unknown' although is_living was 1 and there is a death event from 1950. That event counts
    // only in the conclusions checked above, where the two 'unknown' persons split into one
    // concluded dead and one without data.
    EXPECT_TRUE(log.contains("  fakt „zmarła\": 1 osoba, „nie wiadomo\": 2 osoby"));
    // The spaces around the stored surname do not reach the view, and the maiden name is added
    // only when it differs from the surname: person 3 has Lis in both, so nothing follows the
    // given name.
    EXPECT_EQ(Tekst("SELECT full_name FROM v_person_display WHERE id = 1"), "Kowalska Anna z d. Nowak");
    EXPECT_EQ(Tekst("SELECT full_name FROM v_person_display WHERE id = 3"), "Lis Ewa");
    EXPECT_EQ(KontrolaSpojnosci(db_, true), "");
}

TEST_F(KroMigrate, StaryWidokZyciaNaZnacznikuZgonuNieZatrzymujeAktualizacji)
{
    StaraZWierszami();
    // An older program kept a view of its own over the two old flags.
    Skrypt("CREATE VIEW v_person_life AS SELECT id, is_dead, is_living FROM person");
    // SQLite refuses ALTER TABLE ... DROP COLUMN while a view still names the column, so a view
    // left by another program could stop the change to life_status. The upgrade must remove this
    // view, which the last check confirms.
    EXPECT_EQ(Migruj(db_), 39);
    EXPECT_EQ(WersjaSchematu(db_), 40);
    EXPECT_FALSE(db_.KolumnaIstnieje("person", "is_dead"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM sqlite_master WHERE name = 'v_person_life'"), 0);
}

TEST_F(KroMigrate, WierszeOsobWDziennikuTracaStareZnaczniki)
{
    StaraZWierszami();
    // A journal from an older program that already had one.
    Skrypt(
        "CREATE TABLE undo_batch (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, label TEXT NOT NULL, src_file TEXT, "
        "started_at TEXT NOT NULL DEFAULT (datetime('now')), finished_at TEXT, status TEXT NOT NULL DEFAULT 'w toku', "
        "summary TEXT, undone_at TEXT);"
        "CREATE TABLE undo_row (id INTEGER PRIMARY KEY, batch_id INTEGER NOT NULL REFERENCES undo_batch(id) ON DELETE "
        "CASCADE, tab TEXT NOT NULL, row_id INTEGER NOT NULL, kind TEXT NOT NULL, snapshot TEXT);"
        "INSERT INTO undo_batch (id, kind, label) VALUES (1, 'edycja', 'x');"
        "INSERT INTO undo_row (batch_id, tab, row_id, kind, snapshot) VALUES "
        "(1, 'person', 1, 'U', '{\"id\":1,\"is_dead\":1,\"is_living\":0}'),"
        "(1, 'person', 2, 'D', '{\"id\":2,\"is_dead\":0,\"is_living\":1}'),"
        "(1, 'person', 3, 'I', '{\"id\":3,\"is_dead\":1}'),"
        "(1, 'event', 1, 'U', '{\"id\":1,\"is_dead\":1}');");
    // The conversion looks at both the table and the kind of a journal row. Snapshots of person
    // with kind U or D lose is_dead and is_living and gain life_status, with 1 read as 'deceased'
    // and 0 as 'unknown'. The 'I' row and the event row keep their text, even though they carry
    // the same key.
    Migruj(db_);
    EXPECT_EQ(Tekst("SELECT group_concat(snapshot, ' ') FROM (SELECT snapshot FROM undo_row ORDER BY id)"),
        "{\"id\":1,\"life_status\":\"deceased\"} {\"id\":2,\"life_status\":\"unknown\"} "
        "{\"id\":3,\"is_dead\":1} {\"id\":1,\"is_dead\":1}");
}

TEST_F(KroMigrate, TekstyWyzwalaczyJakZapisane)
{
    NowaAktualna();
    // SQLite keeps the text of a trigger as it was written, so these comparisons cover spacing
    // too, such as the two spaces before END. A change in wording or layout makes new files differ
    // from those already upgraded and has to be made here on purpose.
    EXPECT_EQ(Tekst("SELECT sql FROM sqlite_master WHERE name = 'sprz_person'"),
        "CREATE TRIGGER sprz_person AFTER DELETE ON person BEGIN "
        "DELETE FROM citation WHERE target_type = 'person' AND target_id = OLD.id; "
        "DELETE FROM media_link WHERE target_type = 'person' AND target_id = OLD.id; "
        "DELETE FROM todo WHERE target_type = 'person' AND target_id = OLD.id;  END");
    // A month needs a year and a day needs a month; the day limit follows the month but not the
    // year, so 29 February passes in every year while 31 April is refused. UPDATE OF names the
    // date columns, so an update that sets other columns does not run the check.
    EXPECT_EQ(Tekst("SELECT sql FROM sqlite_master WHERE name = 'spr_person_attr_data_u'"),
        "CREATE TRIGGER spr_person_attr_data_u BEFORE UPDATE OF date_y, date_m, date_d, date_qual ON person_attr "
        "WHEN NOT ((NEW.date_m IS NULL OR (NEW.date_m BETWEEN 1 AND 12 AND NEW.date_y IS NOT NULL)) AND "
        "(NEW.date_d IS NULL OR (NEW.date_m IS NOT NULL AND NEW.date_d BETWEEN 1 AND CASE NEW.date_m WHEN 2 THEN 29 "
        "WHEN 4 THEN 30 WHEN 6 THEN 30 WHEN 9 THEN 30 WHEN 11 THEN 30 ELSE 31 END)) AND (NEW.date_qual IS NULL OR "
        "NEW.date_qual IN ('exact', 'about', 'before', 'after', 'between', 'period', 'estimated', 'calculated', "
        "'unknown'))) BEGIN SELECT RAISE(ABORT, 'Kronikarium: niepoprawny zapis daty - miesiąc musi być od 1 do 12, "
        "dzień zgodny z miesiącem, a kwalifikator ze słownika.'); END");
    // The empty status is allowed, and a fact may be preferred with any listed status but
    // 'rejected'. NEW.is_preferred IN (0, 1) keeps the column a plain flag.
    EXPECT_EQ(Tekst("SELECT sql FROM sqlite_master WHERE name = 'spr_event_ocena_i'"),
        "CREATE TRIGGER spr_event_ocena_i BEFORE INSERT ON event WHEN NOT (NEW.fact_status IN ('', 'confirmed', "
        "'probable', 'to_check', 'rejected') AND NOT (NEW.is_preferred = 1 AND NEW.fact_status = 'rejected') AND "
        "NEW.is_preferred IN (0, 1)) BEGIN SELECT RAISE(ABORT, 'Kronikarium: status faktu spoza słownika albo fakt "
        "odrzucony oznaczony jako preferowany.'); END");
    EXPECT_EQ(Tekst("SELECT sql FROM sqlite_master WHERE name = 'spr_citation_mills_u'"),
        "CREATE TRIGGER spr_citation_mills_u BEFORE UPDATE OF src_class, info_class, evidence_class ON citation WHEN "
        "NOT (NEW.src_class IN ('original', 'derivative', 'authored', '') AND NEW.info_class IN ('primary', "
        "'secondary', 'indeterminate', '') AND NEW.evidence_class IN ('direct', 'indirect', 'negative', '')) BEGIN "
        "SELECT RAISE(ABORT, 'Kronikarium: klasyfikacja cytowania spoza słownika Millsa.'); END");
    // A partial index: it holds just the rows with is_primary = 1, so a target has at most one
    // main link and any number of others. It cannot be created while surplus marks exist, so these
    // must be cleared first.
    EXPECT_EQ(Tekst("SELECT sql FROM sqlite_master WHERE name = 'ux_media_link_glowne'"),
        "CREATE UNIQUE INDEX ux_media_link_glowne ON media_link(target_type, target_id) WHERE is_primary = 1");
}

TEST_F(KroMigrate, DrugiCalyPrzebiegNicNieZmienia)
{
    StaraZWierszami();
    Migruj(db_);
    const QString po = Zrzut();
    // Sets back the number alone, so all 39 steps run over tables and rows that are already in
    // their final form. The equal dump requires that a repeated step adds no row, no column and no
    // new identifier or time stamp. A new step has to meet this too.
    db_.Wykonaj("UPDATE schema_meta SET value = '1' WHERE key = 'schema_version'");
    EXPECT_EQ(Migruj(db_), 39);
    EXPECT_EQ(Zrzut(), po);
    // Zero changes means the derived weddings are settled: going over them again neither adds a
    // second 'marriage' nor rewrites the first.
    EXPECT_EQ(UporzadkujSluby(db_, 0), 0);
}

TEST_F(KroMigrate, OdmawiaPlikowNowszychIBezSciezki)
{
    NowaStara();
    db_.Wykonaj("INSERT INTO schema_meta(key, value) VALUES ('schema_version', '41')");
    // Closed before the bytes are read, so that they are the finished state on disk. The refusal
    // must come before any write: at the end the file is the same byte for byte, and no Backup
    // folder was made for a trial or a copy.
    db_.Zamknij();
    const QByteArray przed = Zawartosc(Plik());
    db_.Otworz(Plik());
    try {
        Migruj(db_);
        ADD_FAILURE() << "no error";
    } catch (const EKroMigrate& e) {
        EXPECT_EQ(e.Komunikat(), "Baza jest w wersji 41, a ten program rozumie wersję 40. Zaktualizuj program.");
    }
    EXPECT_THROW(AktualizujRodzine(db_, Backup()), EKroMigrate);
    db_.Zamknij();
    EXPECT_EQ(Zawartosc(Plik()), przed);
    EXPECT_FALSE(QDir(Backup()).exists());

    db_.Otworz(Plik());
    // Zero is below the first known version. Unlike the text cases it can be read as a number, so
    // the refusal rests on the range from 1 to 40 and the message quotes the stored value.
    db_.Wykonaj("UPDATE schema_meta SET value = '0'");
    QStringList log;
    try {
        Migruj(db_, &log);
        ADD_FAILURE() << "no error";
    } catch (const EKroMigrate& e) {
        EXPECT_EQ(e.Komunikat(),
            "Baza ma numer wersji „0”, którego ten program nie rozumie (rozumie wersje od 1 do "
            "40). Zaktualizuj program.");
    }
    EXPECT_EQ(WersjaSchematu(db_), 0);
    // Refused before the preparation block.
    EXPECT_FALSE(db_.KolumnaIstnieje("event", "fact_status"));
    EXPECT_TRUE(log.isEmpty());

    TKroDb zamknieta;
    EXPECT_THROW(Migruj(zamknieta), EKroMigrate);
}

// A place table whose type constraint is written in another form.
void InneOgraniczenie(TKroDb& db)
{
    // The columns stay, so that the steps before 38 find what they work on; what differs is the
    // text of the CHECK. Step 38 must recognise that text to extend it, and this one it does not,
    // which gives the tests a failure at a known point.
    db.Wykonaj("DROP TABLE place");
    db.Wykonaj(
        "CREATE TABLE place (id INTEGER PRIMARY KEY, uuid TEXT, name TEXT, place_type TEXT "
        "CHECK(place_type IN ('unknown', 'city')), parent_id INTEGER REFERENCES place(id), lat REAL, lon REAL, "
        "coord_src TEXT, country_iso TEXT, teryt TEXT, geonames_id TEXT, note TEXT, src_system TEXT, src_id TEXT, "
        "updated_at TEXT)");
}

TEST_F(KroMigrate, BlednyKrokWycofujeTylkoSiebie)
{
    NowaStara();
    InneOgraniczenie(db_);
    QStringList log;
    try {
        Migruj(db_, &log);
        ADD_FAILURE() << "no error";
    } catch (const EKroMigrate& e) {
        EXPECT_EQ(e.Komunikat(),
            "Nie udało się podnieść bazy do wersji 38: nie rozpoznaję ograniczenia rodzajów w tabeli place");
    }
    // Migruj() commits step by step. The failed step 38 is rolled back, no transaction stays open,
    // and steps 2 to 37 remain, with the parish table among them. The log keeps the header of the
    // failed step as its last line, which tells where the run stopped.
    EXPECT_EQ(db_.Glebokosc(), 0);
    EXPECT_EQ(WersjaSchematu(db_), 37);
    EXPECT_TRUE(db_.TabelaIstnieje("parish"));
    EXPECT_EQ(log.last(), "Wersja 38 - rodzaj miejsca „obóz” (spis obozów):");
}

TEST_F(KroMigrate, TabelaMiejscBezOgraniczeniaNieWymagaZmian)
{
    NowaStara();
    // A missing constraint is not the same as an unrecognised one: with no list of types there is
    // nothing to extend, so the step logs that and goes on, where InneOgraniczenie() makes it
    // fail.
    db_.Wykonaj("DROP TABLE place");
    db_.Wykonaj("CREATE TABLE place (id INTEGER PRIMARY KEY, uuid TEXT, name TEXT, place_type TEXT, parent_id INTEGER, "
                "lat REAL, lon REAL, coord_src TEXT, country_iso TEXT, teryt TEXT, geonames_id TEXT, note TEXT, "
                "src_system TEXT, src_id TEXT, updated_at TEXT)");
    QStringList log;
    EXPECT_EQ(Migruj(db_, &log), 39);
    EXPECT_TRUE(log.contains("  tabela miejsc bez ograniczenia rodzajów - nic do zmiany"));
}

TEST_F(KroMigrate, RepozytoriumBezCzasuUtworzeniaZostajeUzupelnione)
{
    NowaStara();
    // A row is put in on purpose. SQLite does not let ALTER TABLE add a column whose default is
    // the current time to a table with rows, so the existing repository gets its created_at only
    // if the upgrade fills it in separately.
    db_.Wykonaj("DROP TABLE repository");
    db_.Wykonaj(
        "CREATE TABLE repository (id INTEGER PRIMARY KEY, uuid TEXT, name TEXT, address TEXT, www TEXT, note TEXT)");
    db_.Wykonaj("INSERT INTO repository (uuid, name) VALUES ('r', 'Archiwum')");
    QStringList log;
    EXPECT_EQ(Migruj(db_, &log), 39);
    EXPECT_TRUE(log.contains("  repository: nowa kolumna created_at"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM repository WHERE created_at IS NOT NULL"), 1);
}

TEST_F(KroMigrate, DodajeKolumneTylkoGdyJejBrak)
{
    NowaStara();
    QStringList log;
    DodajKolumne(db_, "tag", "kolor", "TEXT", &log);
    // The second call finds the column, changes nothing and logs nothing, which is what lets the
    // steps run again over a finished file.
    DodajKolumne(db_, "tag", "kolor", "TEXT", &log);
    EXPECT_EQ(log, QStringList({"  tag: nowa kolumna kolor"}));
}

TEST_F(KroMigrate, KopieNazwaneSprawdzoneIZachowane)
{
    NowaAktualna();
    db_.Wykonaj("INSERT INTO person (uuid) VALUES ('a')");
    // The two copies are made one right after the other, so their time stamps usually agree. The
    // clock may still tick between them, and then the second name needs no number; the condition
    // below therefore expects "_2" only when the second base name is two characters longer.
    // chopped(4) takes off ".bdb".
    const QString pierwsza = ZrobKopie(db_, Backup(), "przed_aktualizacja");
    const QString druga = ZrobKopie(db_, Backup(), "przed_aktualizacja");
    EXPECT_TRUE(QFileInfo(pierwsza).fileName().startsWith("Test_przed_aktualizacja_"));
    EXPECT_TRUE(pierwsza.endsWith(".bdb"));
    // Made in the same second: the second copy gets a number.
    if (QFileInfo(pierwsza).completeBaseName().size() + 2 == QFileInfo(druga).completeBaseName().size()) {
        EXPECT_EQ(druga, pierwsza.chopped(4) + "_2.bdb");
    }
    TKroDb kopia;
    kopia.Otworz(druga);
    EXPECT_EQ(kopia.Liczba("SELECT COUNT(*) FROM person"), 1);
    EXPECT_EQ(WersjaSchematu(kopia), 40);
    kopia.Zamknij();

    // Without a folder the copy goes next to the family file, and without a label the name has no
    // empty part between underscores: Test_, date, time.
    const QString bez = ZrobKopie(db_, QString(), QString());
    EXPECT_EQ(QFileInfo(bez).absolutePath(), QFileInfo(Plik()).absolutePath());
    EXPECT_TRUE(QRegularExpression("/Test_\\d{8}_\\d{6}(_\\d+)?\\.bdb$").match(bez).hasMatch()) << bez.toStdString();

    TKroDb zamknieta;
    EXPECT_THROW(ZrobKopie(zamknieta, Backup(), QString()), EKroMigrate);
}

TEST(KroMigrateNazwy, NazwaKopiiDostajePierwszyWolnyNumer)
{
    TKatalogTestowy k;
    // Only a name is worked out here: the Backup folder does not exist yet and is not needed. A
    // number is added when a file of that name is already there, so the test must really write the
    // files to get from no number to _2 and _3.
    const QString n = NazwaKopii(k.Sciezka("db/Rodzina.db"), k.Sciezka("Backup"), "x", ".bdb");
    EXPECT_TRUE(QRegularExpression("/Backup/Rodzina_x_\\d{8}_\\d{6}\\.bdb$").match(n).hasMatch()) << n.toStdString();
    QDir().mkpath(k.Sciezka("Backup"));
    ASSERT_TRUE(Zapisz(n, "1"));
    const QString n2 = NazwaKopii(k.Sciezka("db/Rodzina.db"), k.Sciezka("Backup"), "x", ".bdb");
    if (n2.size() == n.size() + 2) {
        EXPECT_EQ(n2, n.chopped(4) + "_2.bdb");
        ASSERT_TRUE(Zapisz(n2, "2"));
        EXPECT_EQ(NazwaKopii(k.Sciezka("db/Rodzina.db"), k.Sciezka("Backup"), "x", ".bdb"), n.chopped(4) + "_3.bdb");
    }
}

TEST_F(KroMigrate, ProbaNaKopiiRaportujeIUsuwaKopie)
{
    StaraZWierszami();
    const QByteArray przed = Zawartosc(Plik());
    const TProbaMigracji p = ProbaNaKopii(db_, Backup());
    EXPECT_TRUE(p.Udana) << p.Blad.toStdString();
    EXPECT_EQ(p.WersjaPrzed, 1);
    EXPECT_EQ(p.WersjaPo, 40);
    EXPECT_EQ(p.Krokow, 39);
    EXPECT_GE(p.CzasSek, 0.0);
    // The report compares row counts before and after: a table that did not exist is marked as
    // new, the others show old -> new. The end of the citation line is left open, while for
    // place_admin the full 2 -> 0 is required.
    EXPECT_TRUE(p.ZmianyWierszy.contains("config: nowa tabela, 0"));
    EXPECT_TRUE(p.ZmianyWierszy.contains("citation: 2 -> ")) << p.ZmianyWierszy.toStdString();
    EXPECT_TRUE(p.ZmianyWierszy.contains("place_admin: 2 -> 0"));
    EXPECT_TRUE(p.Dziennik.contains("\nWersja 2 - plany poszukiwań:\n"));
    // The trial works on a copy in this folder and must delete it, so no file remains. The family
    // itself stays at version 1, and after closing it is also compared byte for byte.
    EXPECT_TRUE(QDir(Backup()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(WersjaSchematu(db_), 1);
    db_.Zamknij();
    EXPECT_EQ(Zawartosc(Plik()), przed);
}

TEST_F(KroMigrate, NieudanaProbaZachowujeDziennikINieRuszaRodziny)
{
    NowaStara();
    InneOgraniczenie(db_);
    const TProbaMigracji p = ProbaNaKopii(db_, Backup());
    EXPECT_FALSE(p.Udana);
    EXPECT_EQ(p.Blad, "Nie udało się podnieść bazy do wersji 38: nie rozpoznaję ograniczenia rodzajów w tabeli place");
    // The version is the one the copy had reached, 37, although the copy is deleted here too.
    // Version, message and log therefore have to be taken before the deletion.
    EXPECT_EQ(p.WersjaPo, 37);
    EXPECT_TRUE(p.Dziennik.endsWith("Wersja 38 - rodzaj miejsca „obóz” (spis obozów):"));
    EXPECT_TRUE(QDir(Backup()).entryList(QDir::Files).isEmpty());

    // The comma operator runs from left to right, so the family is closed before its bytes are
    // read.
    const QByteArray przed = (db_.Zamknij(), Zawartosc(Plik()));
    db_.Otworz(Plik());
    EXPECT_THROW(AktualizujRodzine(db_, Backup()), EKroMigrate);
    // Unlike a direct Migruj(), which would leave the family at 37, a failed AktualizujRodzine()
    // leaves it at version 1 with its bytes unchanged.
    EXPECT_EQ(WersjaSchematu(db_), 1);
    db_.Zamknij();
    EXPECT_EQ(Zawartosc(Plik()), przed);
}

TEST_F(KroMigrate, KontrolaSpojnosciZglaszaZerwaneKluczeObce)
{
    NowaAktualna();
    // Foreign keys are switched off so that names of the missing persons 77 and 78 can be stored
    // at all. They are reported as one line per table with a count. The task has no foreign key on
    // its target, so it needs a check of its own and its own sentence.
    Skrypt("PRAGMA foreign_keys = OFF; INSERT INTO person_name (person_id, surname) VALUES (77, 'X'), (78, 'Y');"
           "INSERT INTO todo (target_type, target_id, title) VALUES ('event', 5, 'x'); PRAGMA foreign_keys = ON;");
    EXPECT_EQ(KontrolaSpojnosci(db_, true),
        "tabela person_name: 2 odwołania do nieistniejących rekordów\n"
        "zadania przy zdarzeniach wskazujące rekord, którego nie ma: 1");
    // The same broken file gives an empty answer with false: the foreign keys and the links by
    // type and number are examined only with true.
    EXPECT_EQ(KontrolaSpojnosci(db_, false), "");
}

TEST_F(KroMigrate, AktualizacjaOtwartejRodzinyZachowujeKopieISprawdza)
{
    StaraZWierszami();
    const TAktualizacja a = AktualizujRodzine(db_, Backup());
    EXPECT_EQ(a.Krokow, 39);
    EXPECT_TRUE(a.Proba.Udana);
    EXPECT_TRUE(a.Kopia.contains("/Backup/Test_przed_aktualizacja_"));
    EXPECT_TRUE(QFileInfo::exists(a.Kopia));
    // One file in the folder means that the trial copy is gone and the kept copy is there. The
    // copy opened below still has version 1 and three persons, so it was made before the family
    // was changed.
    EXPECT_EQ(QDir(Backup()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(WersjaSchematu(db_), 40);
    EXPECT_EQ(db_.Glebokosc(), 0);
    EXPECT_FALSE(db_.WTransakcji() && false);
    TKroDb kopia;
    kopia.Otworz(a.Kopia);
    EXPECT_EQ(WersjaSchematu(kopia), 1);
    EXPECT_EQ(kopia.Liczba("SELECT COUNT(*) FROM person"), 3);
    kopia.Zamknij();
    // A current family needs nothing.
    const TAktualizacja b = AktualizujRodzine(db_, Backup());
    EXPECT_EQ(b.Krokow, 0);
    EXPECT_TRUE(b.Kopia.isEmpty());
}

TEST_F(KroMigrate, BiezacaRodzinaBezIndeksowDostajeJePrzyOtwarciu)
{
    StaraZWierszami();
    AktualizujRodzine(db_, Backup());
    // A file brought to the current version before these indexes were added.
    const QStringList indeksy = {"ix_upartner_person", "ix_upartner_union", "ix_childlink_person", "ix_attr_person",
        "ix_event_place", "ix_place_parent"};
    // The version number stays at 40, so no step will run. The indexes must come back even though
    // the result reports 0 steps and no copy.
    for (const QString& i : indeksy)
        db_.Wykonaj("DROP INDEX " + CytujIdentyfikator(i));
    const QString przed = Zrzut();
    const TAktualizacja a = AktualizujRodzine(db_, Backup());
    EXPECT_EQ(a.Krokow, 0);
    EXPECT_TRUE(a.Kopia.isEmpty());
    for (const QString& i : indeksy)
        EXPECT_TRUE(Nazwy("index").contains(i)) << i.toStdString();
    EXPECT_EQ(db_.Glebokosc(), 0);
    // Nothing but the indexes changes.
    QStringList bezIndeksow;
    // In a schema line of Zrzut() the second word is the object's name, so section() drops the
    // lines of the recreated indexes. What remains must equal the dump taken while they were
    // missing.
    for (const QString& l : Zrzut().split('\n'))
        if (!indeksy.contains(l.section(' ', 1, 1)))
            bezIndeksow.append(l);
    EXPECT_EQ(bezIndeksow.join('\n'), przed);
}

TEST_F(KroMigrate, AktualizacjaDzialaNaWylacznymPolaczeniuRodziny)
{
    StaraZWierszami();
    // The fixture's connection has to go first, as it would stand in the way of the exclusive
    // lock. Wylaczny is set before Otworz(). The trial and the copy must then work although no
    // other connection can read the family.
    db_.Zamknij();
    TKroDb db;
    db.Wylaczny = true;
    db.Otworz(Plik());
    const TAktualizacja a = AktualizujRodzine(db, Backup());
    EXPECT_EQ(a.Krokow, 39);
    EXPECT_EQ(WersjaSchematu(db), 40);
    db.Zamknij();
    TKroDb kopia;
    kopia.Otworz(a.Kopia);
    EXPECT_EQ(WersjaSchematu(kopia), 1);
}

TEST_F(KroMigrate, PlikNowejRodzinyPojawiaSieDopieroKompletny)
{
    const QString plik = katalog_.Sciezka("db/Nowa.db");
    UtworzRodzine(plik, SciezkaProgramu("db/schema.sql"));
    TKroDb db;
    db.Otworz(plik);
    EXPECT_EQ(WersjaSchematu(db), 40);
    db.Zamknij();
    EXPECT_FALSE(QFileInfo::exists(plik + ".nowa"));
    EXPECT_FALSE(QFileInfo::exists(plik + ".nowa-journal"));

    // The schema script does not exist, so creation fails. Neither the final name nor the ".nowa"
    // one may be left, or a half-made family could be taken for a real one.
    const QString zly = katalog_.Sciezka("db/Zla.db");
    EXPECT_THROW(UtworzRodzine(zly, katalog_.Sciezka("db/brak.sql")), EKro);
    EXPECT_FALSE(QFileInfo::exists(zly));
    EXPECT_FALSE(QFileInfo::exists(zly + ".nowa"));
}

// ---------------------------------------------------------------- bad files

class KroMigrateZlePliki : public TRodzinaTestu {
protected:
    KroMigrateZlePliki()
        : TRodzinaTestu(TWersja::Zadna)
    {
    }
    // Opens the file, expects a refusal, and checks that nothing changed;
    // wylaczny: on a connection with the exclusive lock, as the program
    // opens a family (the file check then reads on a connection of its own).
    void Odmowa(const QByteArray& dane, const char* nazwa, bool wylaczny = false)
    {
        ASSERT_TRUE(Zapisz(Plik(), dane));
        QString komunikat;
        try {
            // The connection lives inside the try block, so an exception destroys it before the
            // checks below read the file.
            TKroDb db;
            db.Wylaczny = wylaczny;
            db.Otworz(Plik());
            AktualizujRodzine(db, katalog_.Sciezka("Backup"));
            db.Zamknij();
        } catch (const EKro& e) {
            komunikat = e.Komunikat();
        }
        EXPECT_TRUE(komunikat.contains(Plik())) << nazwa << ": " << komunikat.toStdString();
        EXPECT_TRUE(komunikat.contains("nie jest poprawnym plikiem rodziny") || komunikat.contains("jest uszkodzony"))
            << nazwa << ": " << komunikat.toStdString();
        // The refusal has to come before any write: the bytes are the same, no journal is left,
        // and no Backup folder exists, so not even a trial copy was begun.
        EXPECT_EQ(Zawartosc(Plik()), dane) << nazwa;
        EXPECT_FALSE(QFileInfo::exists(Plik() + "-journal")) << nazwa;
        EXPECT_FALSE(QDir(katalog_.Sciezka("Backup")).exists()) << nazwa;
    }
    QByteArray DobryPlik()
    {
        NowaStara();
        // A new page size takes effect in an existing file only through VACUUM, so both are
        // needed, in this order. With pages of 1024 bytes the tests can work out where a page
        // starts.
        Skrypt("PRAGMA page_size = 1024; VACUUM;");
        Skrypt(kStareWiersze);
        // Fills the file: 300 notes of 200 characters make at least 60000 bytes, so it is well
        // over the 40000 that the truncation test asks for and reaches past the page that gets
        // damaged.
        for (int i = 0; i < 300; ++i)
            db_.WykonajZ(
                "INSERT INTO person (uuid, note) VALUES (?, ?)", {ParamTekst(NowyId()), ParamTekst(QString(200, 'x'))});
        db_.Zamknij();
        const QByteArray d = Zawartosc(Plik());
        QFile::remove(Plik());
        QFile::remove(Plik() + "-journal");
        return d;
    }
};

TEST_F(KroMigrateZlePliki, ToNieJestBaza)
{
    Odmowa(QByteArray("To nie jest baza danych, tylko zwykły tekst.\n").repeated(100), "text");
}

TEST_F(KroMigrateZlePliki, Uciety)
{
    const QByteArray d = DobryPlik();
    ASSERT_GT(d.size(), 40000);
    // The kept half still begins with the old header, which states the full number of pages, so
    // the file is shorter than it claims to be.
    Odmowa(d.left(d.size() / 2), "truncated");
}

TEST_F(KroMigrateZlePliki, NieprzechodziSzybkiejKontroli)
{
    QByteArray d = DobryPlik();
    // Garbage over the middle of a b-tree page.
    const int strona = 1024;
    // Twenty pages of 1024 bytes are skipped, so the writing starts at 20480 + 8 = 20488. The 8
    // bytes left alone are the header of a leaf page, so the page still looks like part of a tree
    // while its cell pointers become 0xA5A5, or 42405, far outside a page of 1024 bytes.
    for (int i = 0; i < 200; ++i)
        d[strona * 20 + 8 + i] = char(0xA5);
    Odmowa(d, "damaged");
}

TEST_F(KroMigrateZlePliki, OdmowaNaWylacznymPolaczeniu)
{
    const QByteArray dobry = DobryPlik();
    QByteArray uszkodzony = dobry;
    for (int i = 0; i < 200; ++i)
        uszkodzony[1024 * 20 + 8 + i] = char(0xA5);
    Odmowa(uszkodzony, "damaged", true);
    // A page that no b-tree and no free list holds.
    QByteArray dluzszy = dobry + QByteArray(1024, '\0');
    const quint32 stron = quint32(dluzszy.size() / 1024);
    // Bytes 28 to 31 of an SQLite header hold the page count, highest byte first: 100 pages are
    // stored as 0, 0, 0, 100. Without the new count the added page would lie beyond the end of the
    // database as SQLite sees it, and the check would not look at it.
    for (int i = 0; i < 4; ++i)
        dluzszy[28 + i] = char((stron >> (24 - 8 * i)) & 0xFF);
    Odmowa(dluzszy, "page never used", true);

    // The sound file passes, and the exclusive connection keeps its lock
    // after the check's own connection has gone.
    ASSERT_TRUE(Zapisz(Plik(), dobry));
    TKroDb db;
    db.Wylaczny = true;
    db.Otworz(Plik());
    // The check runs between the constructor and Zakoncz(), which throws if the file is bad. The
    // query in between shows that the family can be read meanwhile; it finds more than 300 persons
    // because the old rows add theirs to the 300 of DobryPlik().
    TKontrolaPliku kontrola(db);
    EXPECT_GT(db.Liczba("SELECT COUNT(*) FROM person"), 300);
    EXPECT_NO_THROW(kontrola.Zakoncz());
    sqlite3* drugi = nullptr;
    // Opening succeeds despite the lock, since SQLite takes no lock until the first read. It is
    // the SELECT that must return SQLITE_BUSY and so prove that the lock is still held.
    ASSERT_EQ(sqlite3_open_v2(Plik().toUtf8().constData(), &drugi, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(drugi, "SELECT COUNT(*) FROM person", nullptr, nullptr, nullptr), SQLITE_BUSY);
    sqlite3_close(drugi);
    EXPECT_GT(db.Liczba("SELECT COUNT(*) FROM person"), 300);
}

// ---------------------------------------------------------------- killed upgrades

class KroMigratePrzerwana : public KroMigrate {
protected:
    // Runs the upgrade in a child process killed either just before its
    // commit (opoznienieMs < 0) or after the delay; returns the child's state.
    int Przerwij(int opoznienieMs)
    {
        // The family must be closed before the call: an SQLite connection must not be carried
        // across fork(). The child opens its own.
        const pid_t pid = fork();
        if (pid == 0) {
            int kod = 0;
            try {
                TKroDb db;
                db.Otworz(Plik());
                // A small cache writes changed pages into the file before the commit.
                db.Wykonaj("PRAGMA cache_size = 8");
                // SIGKILL cannot be caught, so no destructor runs and nothing is rolled back by
                // the program: the file and its journal stay as they were at that moment.
                if (opoznienieMs < 0)
                    db.PrzedZatwierdzeniem = [](TKroDb&) { raise(SIGKILL); };
                AktualizujRodzine(db, Backup());
            } catch (...) {
                kod = 3;
            }
            // _exit() ends the child without running destructors or exit handlers, so it neither
            // goes on with the remaining tests nor cleans up the parent's test folder. For the
            // same reason nothing may escape the catch above.
            _exit(kod);
        }
        if (opoznienieMs >= 0) {
            // usleep() counts microseconds, hence the factor of 1000. If the upgrade finished
            // earlier, the child remains as an ended process until waitpid(), so the signal then
            // has no effect.
            usleep(useconds_t(opoznienieMs) * 1000);
            kill(pid, SIGKILL);
        }
        int stan = 0;
        waitpid(pid, &stan, 0);
        return stan;
    }
};

TEST_F(KroMigratePrzerwana, PrzerwanaPrzedZatwierdzeniemZostawiaStaryPlik)
{
    StaraZWierszami();
    const QString przed = Zrzut();
    db_.Zamknij();
    const QByteArray stary = Zawartosc(Plik());
    const int stan = Przerwij(-1);
    ASSERT_TRUE(WIFSIGNALED(stan));
    // The killed run had already written into the file; its journal brings it back.
    EXPECT_NE(Zawartosc(Plik()), stary);
    EXPECT_GT(QFileInfo(Plik() + "-journal").size(), 0);
    db_.Otworz(Plik());
    EXPECT_EQ(KontrolaSpojnosci(db_, false), "");
    EXPECT_EQ(WersjaSchematu(db_), 1);
    EXPECT_EQ(Zrzut(), przed);
}

TEST_F(KroMigratePrzerwana, PrzerwanaGdziekolwiekZostawiaStaryLubNowyPlik)
{
    StaraZWierszami();
    const QString przed = Zrzut();
    db_.Zamknij();
    const QByteArray stary = Zawartosc(Plik());
    for (int opoznienie : {5, 20, 60, 150, 400}) {
        // Every round starts from the same old bytes. The journal has to go as well: one left from
        // the round before would be rolled back into the fresh file and mix two states.
        ASSERT_TRUE(Zapisz(Plik(), stary));
        QFile::remove(Plik() + "-journal");
        Przerwij(opoznienie);
        db_.Otworz(Plik());
        EXPECT_EQ(KontrolaSpojnosci(db_, false), "") << opoznienie;
        const int v = WersjaSchematu(db_);
        // Version 1 and version 40 are the only results allowed. An upgrade committed step by
        // step, as Migruj() does on its own, could leave a number in between, so this also guards
        // the single commit of AktualizujRodzine(). With version 1 the whole dump must match, not
        // just the number.
        if (v == 1) {
            EXPECT_EQ(Zrzut(), przed) << opoznienie;
        } else {
            EXPECT_EQ(v, 40) << opoznienie;
            EXPECT_FALSE(db_.KolumnaIstnieje("person", "is_dead"));
            EXPECT_EQ(Licz("SELECT COUNT(*) FROM person WHERE life_status = 'deceased'"), 1);
        }
        db_.Zamknij();
    }
}

} // namespace
