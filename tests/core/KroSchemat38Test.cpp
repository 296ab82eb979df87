// The shape of a new family after the schema script and the whole upgrade
// run: every column declaration, index, view and trigger word for word.
#include "core/KroMigrate.h"
#include "tests/RodzinaTestowa.h"

#include <QRegularExpression>

namespace {

// One table of the expected schema. With cala false the listed columns only have to be present,
// and nothing is said of the table's other columns; with cala true a missing, extra or moved
// column fails the test.
struct TTabela {
    const char* nazwa;
    bool cala; // made whole by an upgrade step: the columns below are all its columns, in order
    QStringList kolumny; // "column declaration"
    QStringList ograniczenia; // table constraints, as written in the stored text
};

// Has to stand above kTabele: objects at namespace scope in one file are built in the order
// written, and the table list joins this text into its declarations. The brackets around datetime
// belong to the SQL, since SQLite takes a function call as a default only inside them.
const QString kTeraz = "TEXT NOT NULL DEFAULT (datetime('now'))";

// Write each entry as the name, one space, then the declaration exactly as stored, because the
// test splits at the first space and searches for the rest literally. In a whole table the order
// counts too: SQLite puts a column added by ALTER TABLE after the existing ones, so such a column
// belongs at the end of its list.
const QList<TTabela> kTabele = {
    {"person", false, {"uuid_old TEXT", "life_status TEXT NOT NULL DEFAULT 'unknown'"}, {}},
    {"person_name", false, {"lang TEXT", "is_forced INTEGER NOT NULL DEFAULT 0"}, {}},
    {"person_attr", false,
        {"date_cal TEXT NOT NULL DEFAULT 'gregorian'", "date_dual INTEGER NOT NULL DEFAULT 0",
            "fact_status TEXT NOT NULL DEFAULT ''", "proof_note TEXT",
            "address_id INTEGER REFERENCES address(id) ON DELETE SET NULL",
            "item_id INTEGER REFERENCES archive_item(id) ON DELETE SET NULL"},
        {}},
    {"union_partner", false, {"surname_after TEXT"}, {}},
    {"event", false,
        {"date_dual INTEGER NOT NULL DEFAULT 0", "fact_status TEXT NOT NULL DEFAULT ''",
            "is_preferred INTEGER NOT NULL DEFAULT 0", "proof_note TEXT", "date_from_birth INTEGER NOT NULL DEFAULT 0",
            "date_to_death INTEGER NOT NULL DEFAULT 0", "is_derived INTEGER NOT NULL DEFAULT 0",
            "address_id INTEGER REFERENCES address(id) ON DELETE SET NULL",
            "item_id INTEGER REFERENCES archive_item(id) ON DELETE SET NULL",
            "occupation_id INTEGER REFERENCES archive_item(id) ON DELETE SET NULL"},
        {}},
    {"bio", true,
        {"id INTEGER PRIMARY KEY", "person_id INTEGER REFERENCES person(id) ON DELETE CASCADE",
            "union_id INTEGER REFERENCES union_rec(id) ON DELETE CASCADE", "text_full TEXT", "text_short TEXT",
            "created_at " + kTeraz, "updated_at TEXT"},
        {}},
    {"dna_link", true,
        {"id INTEGER PRIMARY KEY", "person_id INTEGER NOT NULL REFERENCES person(id) ON DELETE CASCADE",
            "dna_person_id INTEGER NOT NULL", "dna_db_path TEXT", "ma_probke INTEGER NOT NULL DEFAULT 0",
            "ile_porownan INTEGER NOT NULL DEFAULT 0", "ile_fragmentow INTEGER NOT NULL DEFAULT 0",
            "najblizsze_cm REAL", "opis TEXT", "sprawdzone_at TEXT", "created_at " + kTeraz},
        {}},
    {"surname_variant", true,
        {"id INTEGER PRIMARY KEY", "canonical TEXT NOT NULL", "variant TEXT NOT NULL",
            "variant_kind TEXT NOT NULL DEFAULT 'zapis'", "year_from INTEGER", "year_to INTEGER", "note TEXT",
            "is_display INTEGER NOT NULL DEFAULT 0 CHECK (is_display IN (0,1))", "created_at " + kTeraz, "lang TEXT"},
        {}},
    {"given_name_variant", true,
        {"id INTEGER PRIMARY KEY", "canonical TEXT NOT NULL", "sex TEXT NOT NULL DEFAULT ''", "variant TEXT NOT NULL",
            "lang TEXT", "note TEXT", "created_at " + kTeraz},
        {}},
    {"place", false, {"denomination TEXT"}, {}},
    {"place_admin", false, {"state_code TEXT"}, {}},
    {"place_jurisdiction", true,
        {"id INTEGER PRIMARY KEY", "place_id INTEGER NOT NULL REFERENCES place(id) ON DELETE CASCADE",
            "year_from INTEGER", "year_to INTEGER", "state_code TEXT", "partition_code TEXT", "unit1 TEXT",
            "unit2 TEXT", "unit3 TEXT", "note TEXT"},
        {}},
    {"state", true,
        {"id INTEGER PRIMARY KEY", "uuid TEXT NOT NULL UNIQUE", "code TEXT NOT NULL UNIQUE", "name TEXT NOT NULL",
            "periods TEXT", "note TEXT", "created_at " + kTeraz, "updated_at " + kTeraz},
        {}},
    {"parish", true,
        {"id INTEGER PRIMARY KEY", "uuid TEXT NOT NULL UNIQUE", "name TEXT NOT NULL",
            "kind TEXT NOT NULL DEFAULT 'parafia'", "denomination TEXT",
            "seat_place_id INTEGER REFERENCES place(id) ON DELETE SET NULL", "deanery TEXT", "diocese TEXT",
            "repository_id INTEGER REFERENCES repository(id) ON DELETE SET NULL", "note TEXT", "created_at " + kTeraz,
            "updated_at " + kTeraz},
        {}},
    {"parish_extent", true,
        {"id INTEGER PRIMARY KEY", "parish_id INTEGER NOT NULL REFERENCES parish(id) ON DELETE CASCADE",
            "place_id INTEGER NOT NULL REFERENCES place(id) ON DELETE CASCADE", "year_from INTEGER", "year_to INTEGER",
            "note TEXT"},
        {}},
    {"address", true,
        {"id INTEGER PRIMARY KEY", "uuid TEXT NOT NULL UNIQUE", "street TEXT", "house_no TEXT", "flat_no TEXT",
            "building TEXT", "postal_code TEXT", "place_id INTEGER REFERENCES place(id) ON DELETE SET NULL",
            "locality TEXT", "country TEXT", "original_text TEXT", "auto_parsed INTEGER NOT NULL DEFAULT 0",
            "note TEXT", "created_at " + kTeraz, "updated_at " + kTeraz, "country_iso TEXT", "region TEXT",
            "subregion TEXT", "commune TEXT"},
        {}},
    {"archive_item", true,
        {"id INTEGER PRIMARY KEY", "uuid TEXT NOT NULL UNIQUE",
            "kind TEXT NOT NULL CHECK (kind IN ('occupation', 'employer', 'school', 'military_unit'))",
            "name TEXT NOT NULL", "name_key TEXT NOT NULL", "variants TEXT", "variants_key TEXT", "category TEXT",
            "address_id INTEGER REFERENCES address(id) ON DELETE SET NULL", "year_from INTEGER", "year_to INTEGER",
            "note TEXT", "created_at " + kTeraz, "updated_at " + kTeraz},
        {}},
    {"hist_event", true,
        {"id INTEGER PRIMARY KEY", "uuid TEXT NOT NULL UNIQUE", "name TEXT NOT NULL", "date_y INTEGER",
            "date_m INTEGER", "date_d INTEGER", "date_y2 INTEGER", "date_m2 INTEGER", "date_d2 INTEGER", "scope TEXT",
            "place_id INTEGER REFERENCES place(id) ON DELETE SET NULL", "description TEXT", "created_at " + kTeraz,
            "updated_at " + kTeraz},
        {}},
    {"repository", false, {"kind TEXT NOT NULL DEFAULT 'archiwum'", "contact TEXT", "created_at " + kTeraz}, {}},
    {"source", false, {"source_level TEXT NOT NULL DEFAULT 'zbior'", "review_note TEXT"}, {}},
    {"citation", false,
        {"src_class TEXT NOT NULL DEFAULT ''", "info_class TEXT NOT NULL DEFAULT ''",
            "evidence_class TEXT NOT NULL DEFAULT ''"},
        {}},
    {"media", false, {"rel_path TEXT", "source_id INTEGER REFERENCES source(id) ON DELETE SET NULL"}, {}},
    {"todo", false, {"repository_id INTEGER", "result_note TEXT", "done_at TEXT", "updated_at TEXT"}, {}},
    {"validator_decision", true,
        {"id INTEGER PRIMARY KEY", "rule_id TEXT NOT NULL", "person_id INTEGER", "union_id INTEGER",
            "fingerprint TEXT NOT NULL", "rule_ver INTEGER NOT NULL DEFAULT 1",
            "decision TEXT NOT NULL DEFAULT 'confirmed' CHECK (decision IN ('confirmed', 'postponed'))", "reason TEXT",
            "decided_at " + kTeraz},
        {}},
    {"diagram", true,
        {"id INTEGER PRIMARY KEY", "name TEXT NOT NULL", "kind TEXT NOT NULL DEFAULT 'osoba'",
            "person_id INTEGER REFERENCES person(id) ON DELETE SET NULL", "settings TEXT NOT NULL DEFAULT ''",
            "created_at " + kTeraz, "updated_at TEXT"},
        {}},
    {"ged_tag_map", true,
        {"id INTEGER PRIMARY KEY", "tag TEXT NOT NULL", "context TEXT NOT NULL DEFAULT '*'",
            "action TEXT NOT NULL DEFAULT 'ignore' CHECK (action IN ('ignore','event','attr','note','name'))",
            "target TEXT", "label TEXT", "note TEXT", "created_at " + kTeraz},
        {"UNIQUE(tag, context)"}},
    {"ged_tag_seen", true,
        {"id INTEGER PRIMARY KEY", "tag TEXT NOT NULL", "context TEXT NOT NULL DEFAULT '*'",
            "ile INTEGER NOT NULL DEFAULT 0", "probka TEXT", "plik TEXT", "seen_at " + kTeraz},
        {"UNIQUE(tag, context)"}},
    {"import_queue", true,
        {"id INTEGER PRIMARY KEY", "src_file TEXT NOT NULL", "src_sha256 TEXT", "src_xref TEXT NOT NULL",
            "src_uid TEXT", "label TEXT NOT NULL", "person_id INTEGER REFERENCES person(id) ON DELETE SET NULL",
            "note TEXT", "status TEXT NOT NULL DEFAULT 'czeka' CHECK (status IN ('czeka', 'zalatwione'))",
            "created_at " + kTeraz, "resolved_at TEXT"},
        {}},
    {"import_decision", true,
        {"id INTEGER PRIMARY KEY", "src_file TEXT NOT NULL", "src_xref TEXT NOT NULL", "src_uid TEXT",
            "decision TEXT NOT NULL CHECK (decision IN ('same', 'skip'))",
            "person_id INTEGER REFERENCES person(id) ON DELETE CASCADE", "label TEXT", "created_at " + kTeraz},
        {"UNIQUE (src_file, src_xref)"}},
    {"config", true, {"key TEXT PRIMARY KEY", "value TEXT", "updated_at " + kTeraz}, {}},
    {"undo_batch", true,
        {"id INTEGER PRIMARY KEY", "kind TEXT NOT NULL", "label TEXT NOT NULL", "src_file TEXT", "started_at " + kTeraz,
            "finished_at TEXT", "status TEXT NOT NULL DEFAULT 'w toku'", "summary TEXT", "undone_at TEXT",
            "reason TEXT"},
        {}},
    {"undo_row", true,
        {"id INTEGER PRIMARY KEY", "batch_id INTEGER NOT NULL REFERENCES undo_batch(id) ON DELETE CASCADE",
            "tab TEXT NOT NULL", "row_id INTEGER NOT NULL", "kind TEXT NOT NULL", "snapshot TEXT"},
        {}},
};

// Every named index of a current family with its stored text.
const QStringList kIndeksy = {
    "CREATE INDEX ix_person_lista ON person(sex)",
    "CREATE INDEX ix_pname_lang ON person_name(lang) WHERE lang IS NOT NULL",
    "CREATE INDEX ix_pname_lista ON person_name(person_id, is_primary, surname, maiden, given1, given2)",
    "CREATE UNIQUE INDEX ux_person_name_glowne ON person_name(person_id) WHERE is_primary = 1",
    "CREATE INDEX ix_attr_item ON person_attr(item_id)",
    "CREATE UNIQUE INDEX ux_event_preferowany_osoba ON event(person_id, event_type) WHERE is_preferred = 1 AND "
    "person_id IS NOT NULL",
    "CREATE UNIQUE INDEX ux_event_preferowany_zwiazek ON event(union_id, event_type) WHERE is_preferred = 1 AND "
    "union_id IS NOT NULL",
    "CREATE INDEX ix_event_address ON event(address_id)",
    "CREATE INDEX ix_event_item ON event(item_id)",
    "CREATE INDEX ix_event_occupation ON event(occupation_id)",
    "CREATE INDEX ix_event_rocznica ON event(date_m, date_d, event_type, person_id, union_id, date_y, fact_status)",
    "CREATE INDEX ix_event_fakt ON event(person_id, event_type, union_id, fact_status, is_preferred)",
    "CREATE INDEX ix_event_do_smierci ON event(person_id) WHERE date_to_death <> 0",
    "CREATE INDEX ix_event_person ON event(person_id, event_type)",
    "CREATE INDEX ix_event_union ON event(union_id, event_type)",
    "CREATE UNIQUE INDEX ux_bio_osoba ON bio(person_id) WHERE person_id IS NOT NULL",
    "CREATE UNIQUE INDEX ux_bio_zwiazek ON bio(union_id) WHERE union_id IS NOT NULL",
    "CREATE UNIQUE INDEX ux_dna_link_osoba ON dna_link(person_id)",
    "CREATE INDEX ix_dna_link_dna ON dna_link(dna_person_id)",
    "CREATE UNIQUE INDEX ux_svariant_para ON surname_variant(canonical, variant)",
    "CREATE INDEX ix_svariant_variant ON surname_variant(variant)",
    "CREATE INDEX ix_svariant_display ON surname_variant(canonical, is_display)",
    "CREATE UNIQUE INDEX ux_gnvariant_para ON given_name_variant(canonical, variant)",
    "CREATE INDEX ix_gnvariant_variant ON given_name_variant(variant)",
    "CREATE INDEX ix_placeadmin_state ON place_admin(state_code) WHERE state_code IS NOT NULL",
    "CREATE UNIQUE INDEX ux_place_name_glowne ON place_name(place_id) WHERE is_primary = 1",
    "CREATE INDEX ix_jurisdiction_place ON place_jurisdiction(place_id, year_from)",
    "CREATE INDEX ix_jurisdiction_state ON place_jurisdiction(state_code)",
    "CREATE INDEX ix_parish_name ON parish(name)",
    "CREATE INDEX ix_parext_parish ON parish_extent(parish_id)",
    "CREATE INDEX ix_parext_place ON parish_extent(place_id)",
    "CREATE INDEX ix_address_place ON address(place_id)",
    "CREATE INDEX ix_address_street ON address(street, house_no)",
    "CREATE INDEX ix_archive_kind ON archive_item(kind, name_key)",
    "CREATE INDEX ix_hist_date ON hist_event(date_y)",
    "CREATE INDEX ix_repo_kind ON repository(kind)",
    "CREATE INDEX ix_media_relpath ON media(rel_path)",
    "CREATE INDEX ix_media_sha ON media(sha256)",
    "CREATE INDEX ix_media_source ON media(source_id)",
    "CREATE UNIQUE INDEX ux_media_link_glowne ON media_link(target_type, target_id) WHERE is_primary = 1",
    "CREATE INDEX ix_todo_target ON todo(target_type, target_id)",
    "CREATE INDEX ix_todo_repo ON todo(repository_id)",
    "CREATE UNIQUE INDEX ux_valdec_znalezisko ON validator_decision(rule_id, COALESCE(person_id, 0), "
    "COALESCE(union_id, 0), fingerprint)",
    "CREATE INDEX ix_valdec_regula ON validator_decision(rule_id)",
    "CREATE INDEX ix_gedtag_tag ON ged_tag_map(tag)",
    "CREATE INDEX ix_import_queue_stan ON import_queue(status, created_at)",
    "CREATE INDEX ix_import_decision_uid ON import_decision(src_uid)",
    "CREATE INDEX ix_undo_row_batch ON undo_row(batch_id, tab, id)",
    "CREATE INDEX ix_undo_row_obiekt ON undo_row(tab, row_id, batch_id)",
    "CREATE INDEX ix_undo_batch_czas ON undo_batch(started_at)",
    "CREATE INDEX ix_undo_row_wpis ON undo_row(batch_id, tab, kind, row_id)",
};

// The date-part condition over three columns.
QString D(const QString& y, const QString& m, const QString& d)
{
    // A month needs a year and a value from 1 to 12; a day needs a month and has to fit it.
    // February takes 29 in every year, so 29 February 1900 passes, while 31 April fails against
    // 30. A year alone or an empty date passes through the IS NULL branches. Passing three texts
    // to arg() at once fills every repeated marker in a single pass.
    return QString("(NEW.%2 IS NULL OR (NEW.%2 BETWEEN 1 AND 12 AND NEW.%1 IS NOT NULL)) AND (NEW.%3 IS NULL OR "
                   "(NEW.%2 IS NOT NULL AND NEW.%3 BETWEEN 1 AND CASE NEW.%2 WHEN 2 THEN 29 WHEN 4 THEN 30 WHEN 6 THEN "
                   "30 WHEN 9 THEN 30 WHEN 11 THEN 30 ELSE 31 END))")
        .arg(y, m, d);
}

// The order and spacing of this list are part of the trigger text compared for both date guards,
// so it cannot be sorted or reflowed.
const QString kQ = "'exact', 'about', 'before', 'after', 'between', 'period', 'estimated', 'calculated', 'unknown'";
const QString kDaty = "Kronikarium: niepoprawny zapis daty - miesiąc musi być od 1 do 12, dzień zgodny z miesiącem, "
                      "a kwalifikator ze słownika.";

// One guard, kept by two triggers, one for inserts and one for updates. warunek says what a good
// row must satisfy, and the triggers fire on its negation. kolumny matters only to the update
// trigger, which runs when one of those columns is named in SET; an insert is checked whatever
// columns it names.
struct TStraznik {
    QString nazwa, tabela, kolumny, warunek, komunikat;
};

// In SQL a comparison with NULL gives NULL, and WHEN NOT (NULL) does not fire, so a guard stops a
// row only when its condition is plainly false. Keep that in mind when writing a condition over a
// column that may be empty. The event date guard joins two D() parts, so the second date of a
// range obeys the same rules as the first.
const QList<TStraznik> kStraznicy = {
    {"event_data", "event", "date_y, date_m, date_d, date_y2, date_m2, date_d2, date_qual",
        D("date_y", "date_m", "date_d") + " AND " + D("date_y2", "date_m2", "date_d2") + " AND NEW.date_qual IN (" + kQ
            + ")",
        kDaty},
    {"person_attr_data", "person_attr", "date_y, date_m, date_d, date_qual",
        D("date_y", "date_m", "date_d") + " AND (NEW.date_qual IS NULL OR NEW.date_qual IN (" + kQ + "))", kDaty},
    {"place_wspolrzedne", "place", "lat, lon",
        "(NEW.lat IS NULL OR NEW.lat BETWEEN -90 AND 90) AND (NEW.lon IS NULL OR NEW.lon BETWEEN -180 AND 180)",
        "Kronikarium: współrzędne poza kulą ziemską - szerokość od -90 do 90, długość od -180 do 180."},
    {"person_prywatnosc", "person", "privacy", "NEW.privacy BETWEEN 0 AND 10",
        "Kronikarium: prywatność osoby poza skalą 0-10."},
    {"media_prywatnosc", "media", "privacy", "NEW.privacy BETWEEN 0 AND 10",
        "Kronikarium: prywatność dokumentu poza skalą 0-10."},
    {"citation_wiarygodnosc", "citation", "confidence", "NEW.confidence BETWEEN 0 AND 4",
        "Kronikarium: wiarygodność cytowania poza skalą 0-4."},
    {"person_zycie", "person", "life_status", "NEW.life_status IN ('living', 'deceased', 'unknown')",
        "Kronikarium: stan życia osoby to „żyje\", „zmarła\" albo „nie wiadomo\"."},
    {"event_ocena", "event", "fact_status, is_preferred",
        "NEW.fact_status IN ('', 'confirmed', 'probable', 'to_check', 'rejected') AND NOT (NEW.is_preferred = 1 AND "
        "NEW.fact_status = 'rejected') AND NEW.is_preferred IN (0, 1)",
        "Kronikarium: status faktu spoza słownika albo fakt odrzucony oznaczony jako preferowany."},
    {"person_attr_ocena", "person_attr", "fact_status",
        "NEW.fact_status IN ('', 'confirmed', 'probable', 'to_check', 'rejected')",
        "Kronikarium: status faktu spoza słownika."},
    {"citation_mills", "citation", "src_class, info_class, evidence_class",
        "NEW.src_class IN ('original', 'derivative', 'authored', '') AND NEW.info_class IN ('primary', 'secondary', "
        "'indeterminate', '') AND NEW.evidence_class IN ('direct', 'indirect', 'negative', '')",
        "Kronikarium: klasyfikacja cytowania spoza słownika Millsa."},
};

// Link tables and codes pointing at each target table, in link-table order.
const QList<QPair<QString, QList<QPair<QString, QString>>>> kSprzatanie = {
    {"citation", {{"media_link", "citation"}}},
    {"event", {{"citation", "event"}, {"media_link", "event"}, {"todo", "event"}}},
    {"media", {{"citation", "media"}}},
    {"person", {{"citation", "person"}, {"media_link", "person"}, {"todo", "person"}}},
    {"person_name", {{"citation", "name"}}},
    {"place", {{"citation", "place"}, {"media_link", "place"}, {"todo", "place"}}},
    {"source", {{"media_link", "source"}}},
    {"tag", {{"media_link", "tag"}}},
    {"union_rec", {{"citation", "union"}, {"media_link", "union"}, {"todo", "union"}}},
};

// Reads definitions back from sqlite_master, where SQLite keeps the text of the CREATE statements.
// Comparing that text finds changes that a test of behaviour could miss, such as an index that
// lost one of its columns.
class KroSchemat38 : public TRodzinaTestu {
protected:
    QString Sql(const QString& nazwa)
    {
        return db_.TekstZ("SELECT sql FROM sqlite_master WHERE name = ?", {ParamTekst(nazwa)});
    }
    QStringList Nazwy(const QString& typ)
    {
        QStringList w;
        // The sql IS NOT NULL condition leaves out the indexes SQLite makes by itself for UNIQUE
        // and PRIMARY KEY, which have no text; with them the exact comparison of index names would
        // fail. ORDER BY sorts by bytes, which for these ASCII names agrees with the
        // QStringList::sort() the tests apply to their own lists.
        for (auto z = db_.Zapytanie(
                 "SELECT name FROM sqlite_master WHERE type = ? AND sql IS NOT NULL ORDER BY name", {ParamTekst(typ)});
             !z->KoniecWierszy; z->Dalej())
            w.append(z->PoleNr(0).JakoTekst());
        return w;
    }
};

} // namespace

TEST_F(KroSchemat38, ColumnsAreDeclaredAsWritten)
{
    // Fatal, because the lists describe version 38 alone; under another version the failures below
    // would only repeat this one in many forms.
    ASSERT_EQ(WersjaSchematu(db_), 38);
    for (const TTabela& t : kTabele) {
        const QString sql = Sql(t.nazwa);
        ASSERT_FALSE(sql.isEmpty()) << t.nazwa;
        QStringList nazwy;
        for (const QString& k : t.kolumny) {
            const QString nazwa = k.section(' ', 0, 0);
            const QString deklaracja = k.section(' ', 1);
            nazwy.append(nazwa);
            // A column added later is stored with its name in double quotes.
            const QRegularExpression wzor("[(,]\\s*\"?" + QRegularExpression::escape(nazwa) + "\"? "
                + QRegularExpression::escape(deklaracja) + "\\s*[,)]");
            // The pattern is tied down on both sides. A bracket or comma before the name keeps "id
            // INTEGER" from matching inside "person_id INTEGER", and a comma or bracket after the
            // declaration keeps "lang TEXT" from accepting "lang TEXT NOT NULL". Escaping makes
            // the brackets in DEFAULT (datetime('now')) literal, and line breaks around the
            // separators are allowed.
            EXPECT_TRUE(wzor.match(sql).hasMatch()) << t.nazwa << "." << k.toStdString() << "\n" << sql.toStdString();
        }
        // The lists are compared element by element, so this also fixes the order and catches an
        // extra column, which the pattern search above cannot see. The other branch asks only that
        // the columns exist.
        if (t.cala)
            EXPECT_EQ(db_.Kolumny(QString(), t.nazwa), nazwy) << t.nazwa;
        else
            for (const QString& n : nazwy)
                EXPECT_TRUE(db_.KolumnaIstnieje(t.nazwa, n)) << t.nazwa << "." << n.toStdString();
        // Spaces count in this search: "UNIQUE(tag, context)" and "UNIQUE (src_file, src_xref)"
        // differ before the bracket and have to be kept as each table stores them.
        for (const QString& o : t.ograniczenia)
            EXPECT_TRUE(sql.contains(o)) << t.nazwa << ": " << o.toStdString();
    }
    // A text has exactly one owner. For a person's text the check reads 0 <> 1 and holds; with
    // both ids or neither the two sides are equal and the row is refused.
    EXPECT_TRUE(Sql("bio").contains("CHECK ((person_id IS NULL) <> (union_id IS NULL))"));
    EXPECT_FALSE(db_.KolumnaIstnieje("person", "is_dead"));
    EXPECT_FALSE(db_.KolumnaIstnieje("person", "is_living"));
}

TEST_F(KroSchemat38, IndexesAreMadeAsWritten)
{
    QStringList nazwy;
    for (const QString& i : kIndeksy) {
        // Words are counted from 0, so "CREATE INDEX ix_person_lista" has its name at 2, and the
        // extra word in CREATE UNIQUE INDEX moves it to 3.
        const QString nazwa
            = i.section(' ', i.startsWith("CREATE UNIQUE") ? 3 : 2, i.startsWith("CREATE UNIQUE") ? 3 : 2);
        nazwy.append(nazwa);
        // The WHERE part is compared along with the rest, and it carries meaning.
        // ux_person_name_glowne is unique only among rows with is_primary = 1, so a person may
        // have many names but one main name; without the condition the same index would allow a
        // single name per person.
        EXPECT_EQ(Sql(nazwa), i) << nazwa.toStdString();
    }
    nazwy.sort();
    // Nothing else: the two event indexes of the preparation block are gone.
    EXPECT_EQ(Nazwy("index"), nazwy);
}

TEST_F(KroSchemat38, ViewsOverEvents)
{
    EXPECT_EQ(Nazwy("view"), QStringList({"v_fakt", "v_person_display", "v_stan_zycia", "v_zdarzenie"}));
    // COALESCE turns a NULL status into an empty one. Without it NULL <> 'rejected' would give
    // NULL, and such a row would vanish from the view as if it had been rejected.
    EXPECT_EQ(Sql("v_zdarzenie"),
        "CREATE VIEW v_zdarzenie AS SELECT e.* FROM event e WHERE COALESCE(e.fact_status, '') <> 'rejected'");
    const QString fakt = Sql("v_fakt");
    // IS matches NULL with NULL, which = does not, so events without a union still compare as
    // having the same owner. The leading plus keeps SQLite from using an index for this term;
    // losing it could change the query plan while the results stay the same.
    EXPECT_TRUE(fakt.contains("+x.union_id IS e.union_id")) << fakt.toStdString();
    EXPECT_TRUE(fakt.contains("+x.person_id IS NULL")) << fakt.toStdString();
    EXPECT_TRUE(fakt.contains("ORDER BY COALESCE(x.is_preferred, 0) DESC, x.id")) << fakt.toStdString();
}

TEST_F(KroSchemat38, EveryGuardAndCleanUpTriggerAsWritten)
{
    QStringList nazwy;
    for (const TStraznik& s : kStraznicy) {
        const QString literal = "'" + QString(s.komunikat).replace("'", "''") + "'";
        const QString i = "spr_" + s.nazwa + "_i";
        const QString u = "spr_" + s.nazwa + "_u";
        nazwy << i << u;
        // BEFORE with RAISE(ABORT) stops the statement before the row is written and undoes what
        // that statement had done so far, while earlier work in an open transaction stays.
        EXPECT_EQ(Sql(i),
            "CREATE TRIGGER " + i + " BEFORE INSERT ON " + s.tabela + " WHEN NOT (" + s.warunek
                + ") BEGIN SELECT RAISE(ABORT, " + literal + "); END");
        // An update that names none of the listed columns skips the check, so a column added to a
        // guard's condition has to be added to kolumny as well.
        EXPECT_EQ(Sql(u),
            "CREATE TRIGGER " + u + " BEFORE UPDATE OF " + s.kolumny + " ON " + s.tabela + " WHEN NOT (" + s.warunek
                + ") BEGIN SELECT RAISE(ABORT, " + literal + "); END");
    }
    // A pair of target_type and target_id can point at several tables, so no foreign key can cover
    // it, and these triggers do the work of a cascade. The code is not always the table's name:
    // rows of person_name are marked 'name' and rows of union_rec 'union'.
    for (const auto& t : kSprzatanie) {
        QString cialo;
        // Each statement ends with a space and the text below adds another before END, so the
        // stored body has two spaces there. Statements follow the order of the pairs in
        // kSprzatanie, and a different order in the schema fails the comparison.
        for (const auto& p : t.second)
            cialo += "DELETE FROM " + p.first + " WHERE target_type = '" + p.second + "' AND target_id = OLD.id; ";
        const QString nazwa = "sprz_" + t.first;
        nazwy << nazwa;
        EXPECT_EQ(Sql(nazwa), "CREATE TRIGGER " + nazwa + " AFTER DELETE ON " + t.first + " BEGIN " + cialo + " END");
    }
    nazwy.sort();
    // Comparing the full list also refuses a trigger that is in neither table above, so a new one
    // has to be entered in kStraznicy or kSprzatanie.
    EXPECT_EQ(Nazwy("trigger"), nazwy);
}

TEST_F(KroSchemat38, GuardMessagesReachTheWriter)
{
    // The first row of the empty table gets id 1, which the person_attr inserts below refer to.
    // The two UPDATE cases need a row as well, since a row trigger does not run when nothing is
    // updated.
    db_.Wykonaj("INSERT INTO person (uuid) VALUES ('p')");
    for (const TStraznik& s : kStraznicy) {
        // Each statement aims at one guard. Month 13 comes with a year, so only the month's range
        // is broken, and lon 181 leaves lat NULL, which is allowed. For event_ocena both
        // 'rejected' and the mark 1 are valid alone and refused only together. The last branch
        // serves citation_mills, so a new guard without a branch of its own would run that
        // statement and fail on the message.
        QString sql;
        if (s.nazwa == "event_data")
            sql = "INSERT INTO event (uuid, date_y, date_m, date_qual) VALUES ('e', 1900, 13, 'exact')";
        else if (s.nazwa == "person_attr_data")
            sql = "INSERT INTO person_attr (person_id, date_d) VALUES (1, 3)";
        else if (s.nazwa == "place_wspolrzedne")
            sql = "INSERT INTO place (uuid, lon) VALUES ('m', 181)";
        else if (s.nazwa == "person_prywatnosc")
            sql = "UPDATE person SET privacy = 11";
        else if (s.nazwa == "media_prywatnosc")
            sql = "INSERT INTO media (uuid, privacy) VALUES ('d', -1)";
        else if (s.nazwa == "citation_wiarygodnosc")
            sql = "INSERT INTO citation (uuid, confidence) VALUES ('c', 5)";
        else if (s.nazwa == "person_zycie")
            sql = "UPDATE person SET life_status = 'alive'";
        else if (s.nazwa == "event_ocena")
            sql = "INSERT INTO event (uuid, date_qual, fact_status, is_preferred) VALUES ('f', 'exact', 'rejected', 1)";
        else if (s.nazwa == "person_attr_ocena")
            sql = "INSERT INTO person_attr (person_id, fact_status) VALUES (1, 'pewny')";
        else
            sql = "INSERT INTO citation (uuid, info_class) VALUES ('c', 'pierwotna')";
        QString blad;
        try {
            db_.Wykonaj(sql);
        } catch (const EKro& e) {
            blad = e.Komunikat();
        }
        EXPECT_TRUE(blad.contains(s.komunikat)) << s.nazwa.toStdString() << ": " << blad.toStdString();
    }
}

TEST_F(KroSchemat38, OneRepresentativeEventPerOwnerAndType)
{
    db_.Wykonaj("INSERT INTO person (id, uuid) VALUES (1, 'p')");
    db_.Wykonaj("INSERT INTO union_rec (id, uuid) VALUES (1, 'u')");
    db_.Wykonaj("INSERT INTO event (id, uuid, event_type, scope, person_id, date_qual) VALUES "
                "(1, 'a', 'birth', 'person', 1, 'exact'), (2, 'b', 'birth', 'person', 1, 'exact')");
    // A union event of the same type never competes with the person's.
    db_.Wykonaj("INSERT INTO event (id, uuid, event_type, scope, union_id, date_qual) VALUES "
                "(3, 'c', 'birth', 'union', 1, 'exact')");
    // The inner query sorts the ids so that group_concat joins them in a steady order and the
    // result can be compared as text.
    const QString fakty = "SELECT group_concat(id) FROM (SELECT id FROM v_fakt ORDER BY id)";
    // Events 1 and 2 share a person and a type and neither is marked, so the smaller id stands for
    // both. Event 3 belongs to a union and represents a group of its own.
    EXPECT_EQ(Tekst(fakty), "1,3");
    db_.Wykonaj("UPDATE event SET is_preferred = 1 WHERE id = 2");
    EXPECT_EQ(Tekst(fakty), "2,3");
    QString blad;
    try {
        // The event_ocena guard lets this through, as a preferred event that is not rejected is
        // valid. The index ux_event_preferowany_osoba refuses it, because event 2 already holds
        // the mark for person 1 and type birth. To move the mark, clear the old one first.
        db_.Wykonaj("UPDATE event SET is_preferred = 1 WHERE id = 1");
    } catch (const EKro& e) {
        blad = e.Komunikat();
    }
    EXPECT_TRUE(blad.contains("UNIQUE")) << blad.toStdString();
    // A rejected event leaves both views but stays in the table.
    db_.Wykonaj("UPDATE event SET is_preferred = 0, fact_status = 'rejected' WHERE id = 2");
    // The mark was cleared in the same UPDATE that rejected the event, since the guard refuses a
    // row with both. With event 2 out, event 1 represents the pair again.
    EXPECT_EQ(Tekst(fakty), "1,3");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM v_zdarzenie WHERE id = 2"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE id = 2"), 1);
}

TEST_F(KroSchemat38, DisplayNameOfAPerson)
{
    // Person 3 gets no name, so the count of 3 at the end shows that the view keeps people without
    // one.
    db_.Wykonaj("INSERT INTO person (id, uuid) VALUES (1, 'p'), (2, 'q'), (3, 'r')");
    db_.Wykonaj("INSERT INTO person_name (person_id, given1, given2, surname, maiden, is_primary) VALUES "
                "(1, 'Ada', 'Ewa', 'Wrzos', 'Mak', 1), (2, 'Jan', NULL, 'Mak', 'Mak', 1)");
    EXPECT_EQ(Tekst("SELECT full_name FROM v_person_display WHERE id = 1"), "Wrzos Ada Ewa z d. Mak");
    EXPECT_EQ(Tekst("SELECT given FROM v_person_display WHERE id = 1"), "Ada Ewa");
    // Here the maiden name equals the surname, so the "z d." part is left out, and the NULL given2
    // adds neither text nor a trailing space.
    EXPECT_EQ(Tekst("SELECT full_name FROM v_person_display WHERE id = 2"), "Mak Jan");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM v_person_display"), 3);
}

// SQLite enforces foreign keys only on a connection that has switched them on, so this test also
// depends on db_ having done so. Jurisdictions, parish extents, DNA links and import decisions go
// with their place or person; parishes, addresses, historical events and queue entries stay and
// lose only the link.
TEST_F(KroSchemat38, DeletesReachTheLaterTables)
{
    db_.Wykonaj("INSERT INTO person (id, uuid) VALUES (1, 'p')");
    db_.Wykonaj("INSERT INTO place (id, uuid, name) VALUES (1, 'm', 'Wieś')");
    db_.Wykonaj("INSERT INTO place_jurisdiction (place_id, year_from) VALUES (1, 1900)");
    db_.Wykonaj("INSERT INTO parish (id, uuid, name, seat_place_id) VALUES (1, 'pa', 'św. Anny', 1)");
    db_.Wykonaj("INSERT INTO parish_extent (parish_id, place_id) VALUES (1, 1)");
    db_.Wykonaj("INSERT INTO address (uuid, place_id) VALUES ('a', 1)");
    db_.Wykonaj("INSERT INTO hist_event (uuid, name, place_id) VALUES ('h', 'Pożar', 1)");
    db_.Wykonaj("INSERT INTO dna_link (person_id, dna_person_id) VALUES (1, 7)");
    db_.Wykonaj(
        "INSERT INTO import_decision (src_file, src_xref, decision, person_id) VALUES ('f', '@I1@', 'same', 1)");
    db_.Wykonaj("INSERT INTO import_queue (src_file, src_xref, label, person_id) VALUES ('f', '@I2@', 'Jan', 1)");
    db_.Wykonaj("DELETE FROM place WHERE id = 1");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_jurisdiction"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish_extent"), 0);
    // Counting rows whose link IS NULL proves two things at once: the row outlived the place and
    // its link was cleared. A deleted row or a stale id would both give 0.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish WHERE seat_place_id IS NULL"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM address WHERE place_id IS NULL"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM hist_event WHERE place_id IS NULL"), 1);
    db_.Wykonaj("DELETE FROM person WHERE id = 1");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM dna_link"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM import_decision"), 0);
    // The queue entry keeps its own label after person_id is cleared, unlike the decision above,
    // which is removed together with the person.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM import_queue WHERE person_id IS NULL"), 1);
}
