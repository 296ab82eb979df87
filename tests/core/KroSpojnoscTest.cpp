// Integrity rules: guard and clean-up triggers, orphan links, primary rows.
#include "core/KroSpojnosc.h"
#include "tests/RodzinaTestowa.h"

namespace {

// The date refusal shared by the event and person_attr guards, for the first and the second date
// alike. It is compared with the text the trigger raises, so a change of wording has to be made in
// both places.
const char* kDaty = "Kronikarium: niepoprawny zapis daty - miesiąc musi być od 1 do 12, dzień zgodny z miesiącem, a "
                    "kwalifikator ze słownika.";

class KroSpojnosc : public TRodzinaTestu {
protected:
    // The message of the refused statement, empty when it succeeded.
    QString Odmowa(const QString& sql)
    {
        // A statement that succeeds leaves its row in the database, so later statements can build
        // on it. EKro is the one exception type turned into text here; another type would escape
        // and fail the test.
        try {
            db_.Wykonaj(sql);
        } catch (const EKro& e) {
            return e.Komunikat();
        }
        return QString();
    }
};

TEST_F(KroSpojnosc, StraznicyOdrzucajaZleWartosciZKomunikatem)
{
    // These are the first rows of empty tables, so they get id 1, which the citation here and the
    // person_attr cases below rely on.
    db_.Wykonaj("INSERT INTO person (uuid) VALUES ('p')");
    db_.Wykonaj("INSERT INTO place (uuid, name) VALUES ('m', 'Wieś')");
    db_.Wykonaj("INSERT INTO media (uuid) VALUES ('d')");
    db_.Wykonaj("INSERT INTO citation (uuid, target_type, target_id, confidence) VALUES ('c', 'person', 1, 1)");
    struct TPrzypadek {
        const char* sql;
        const char* komunikat; // nullptr: accepted
    };
    // The cases run in order on one database: the row 'b' accepted early is the one a later UPDATE
    // tries to move to 31 April. The day is checked against the longest form of the month, without
    // regard to the year, so 29 February 1901 passes and 30 February 1900 does not. A day without
    // a month and a month without a year are refused. The limits themselves, such as latitude -90
    // and longitude 180, are accepted, and so are a NULL privacy and a NULL qualifier.
    const TPrzypadek przypadki[] = {
        {"INSERT INTO event (uuid, event_type, date_y, date_m, date_d, date_qual) VALUES ('a', 'birth', 1900, 2, 30, "
         "'exact')",
            kDaty},
        {"INSERT INTO event (uuid, event_type, date_y, date_m, date_d, date_qual) VALUES ('b', 'birth', 1901, 2, 29, "
         "'exact')",
            nullptr},
        {"INSERT INTO event (uuid, event_type, date_y, date_d, date_qual) VALUES ('c', 'birth', 1900, 5, 'exact')",
            kDaty},
        {"INSERT INTO event (uuid, event_type, date_m, date_qual) VALUES ('d', 'birth', 5, 'exact')", kDaty},
        {"INSERT INTO event (uuid, event_type, date_y, date_m, date_qual) VALUES ('e', 'birth', 1900, 13, 'exact')",
            kDaty},
        {"INSERT INTO event (uuid, event_type, date_y, date_qual) VALUES ('f', 'birth', 1900, 'okolo')", kDaty},
        {"INSERT INTO event (uuid, event_type, date_y2, date_m2, date_d2, date_qual) VALUES ('g', 'birth', 1900, 4, "
         "31, 'between')",
            kDaty},
        {"UPDATE event SET date_d = 31, date_m = 4 WHERE uuid = 'b'", kDaty},
        {"INSERT INTO person_attr (person_id, attr_key, date_y, date_m, date_d) VALUES (1, 'title', 1900, 6, 31)",
            kDaty},
        {"INSERT INTO person_attr (person_id, attr_key, date_y, date_qual) VALUES (1, 'title', 1900, NULL)", nullptr},
        {"UPDATE place SET lat = 91 WHERE uuid = 'm'",
            "Kronikarium: współrzędne poza kulą ziemską - szerokość od -90 do 90, długość od -180 do 180."},
        {"UPDATE place SET lat = -90, lon = 180 WHERE uuid = 'm'", nullptr},
        {"INSERT INTO person (uuid, privacy) VALUES ('q', 11)", "Kronikarium: prywatność osoby poza skalą 0-10."},
        {"INSERT INTO person (uuid, privacy) VALUES ('r', NULL)", nullptr},
        {"UPDATE media SET privacy = -1", "Kronikarium: prywatność dokumentu poza skalą 0-10."},
        {"UPDATE citation SET confidence = 5", "Kronikarium: wiarygodność cytowania poza skalą 0-4."},
        {"UPDATE person SET life_status = 'dead' WHERE uuid = 'p'",
            "Kronikarium: stan życia osoby to „żyje\", „zmarła\" albo „nie wiadomo\"."},
        {"INSERT INTO event (uuid, event_type, fact_status, is_preferred) VALUES ('h', 'death', 'rejected', 1)",
            "Kronikarium: status faktu spoza słownika albo fakt odrzucony oznaczony jako preferowany."},
        {"INSERT INTO event (uuid, event_type, fact_status) VALUES ('i', 'death', 'pewny')",
            "Kronikarium: status faktu spoza słownika albo fakt odrzucony oznaczony jako preferowany."},
        {"INSERT INTO event (uuid, event_type, is_preferred) VALUES ('j', 'death', 2)",
            "Kronikarium: status faktu spoza słownika albo fakt odrzucony oznaczony jako preferowany."},
        {"INSERT INTO person_attr (person_id, attr_key, fact_status) VALUES (1, 'title', 'x')",
            "Kronikarium: status faktu spoza słownika."},
        {"UPDATE citation SET evidence_class = 'strong'", "Kronikarium: klasyfikacja cytowania spoza słownika Millsa."},
        {"UPDATE citation SET src_class = 'original', info_class = 'primary', evidence_class = 'direct'", nullptr},
    };
    for (const TPrzypadek& p : przypadki) {
        const QString blad = Odmowa(p.sql);
        // The database may wrap the trigger's text in its own, so the message is searched for the
        // expected sentence instead of being compared whole. For an accepted statement the full
        // text must be empty, which also exposes a refusal for an unrelated reason.
        if (p.komunikat)
            EXPECT_TRUE(blad.contains(QString::fromUtf8(p.komunikat))) << p.sql << "\n" << blad.toStdString();
        else
            EXPECT_TRUE(blad.isEmpty()) << p.sql << "\n" << blad.toStdString();
    }
}

TEST_F(KroSpojnosc, WyzwalaczeSprzatajaceUsuwajaPowiazaniaZCelem)
{
    db_.Wykonaj("INSERT INTO person (uuid) VALUES ('p')");
    db_.Wykonaj("INSERT INTO tag (name) VALUES ('t')");
    db_.Wykonaj("INSERT INTO media (uuid) VALUES ('m')");
    db_.Wykonaj("INSERT INTO citation (uuid, target_type, target_id) VALUES ('c', 'person', 1)");
    // The three links hang on a person, a tag and a citation, so the deletions below can be told
    // apart by the number of links left.
    db_.Wykonaj("INSERT INTO media_link (media_id, target_type, target_id) VALUES (1, 'person', 1), (1, 'tag', 1), "
                "(1, 'citation', 1)");
    db_.Wykonaj("INSERT INTO todo (target_type, target_id, title) VALUES ('person', 1, 'x')");
    db_.Wykonaj("DELETE FROM tag");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link WHERE target_type = 'tag'"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link"), 2);
    // This deletion works in two steps. The person's trigger removes its citation, task and file
    // link, and the removal of the citation in turn sets off the citation's own clean-up for the
    // last link.
    db_.Wykonaj("DELETE FROM person");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM citation"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM todo"), 0);
    // The citation's own file link went with the citation.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'sprz_%'"), 9);
}

TEST_F(KroSpojnosc, OsieroconePowiazaniaPoliczoneIUsuniete)
{
    db_.Wykonaj("INSERT INTO person (uuid) VALUES ('p')");
    db_.Wykonaj("INSERT INTO person_name (person_id, surname) VALUES (1, 'Nowak')");
    // Two citations hang on the name and one on the person. The name is about to go while the
    // person stays, so c3 is the control that must survive the clean-up.
    db_.Wykonaj("INSERT INTO citation (uuid, target_type, target_id) VALUES ('c1', 'name', 1), ('c2', 'name', 1), "
                "('c3', 'person', 1)");
    // Deleting straight past the triggers leaves orphans behind.
    Skrypt("DROP TRIGGER sprz_person_name; DELETE FROM person_name;");
    // No place 77 exists, yet the insert passes: a target is not checked when a link is written,
    // which is why orphans have to be counted and removed separately.
    db_.Wykonaj("INSERT INTO todo (target_type, target_id, title) VALUES ('place', 77, 'x')");
    EXPECT_EQ(PoliczSieroty(db_),
        QStringList({"cytowania przy nazwiskach wskazujące rekord, którego nie ma: 2",
            "zadania przy miejscach wskazujące rekord, którego nie ma: 1"}));
    // Returns the number of rows removed, the two citations and the one task reported above. The
    // next two checks show an empty report and the citation of the living person row still in
    // place.
    EXPECT_EQ(UsunSieroty(db_), 3);
    EXPECT_TRUE(PoliczSieroty(db_).isEmpty());
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM citation"), 1);
    EXPECT_EQ(UsunSieroty(db_), 0);
    EXPECT_EQ(EtykietaPowiazania("citation", "media"), "cytowania przy dokumentach");
    EXPECT_EQ(EtykietaPowiazania("todo", "general"), "todo -> general");
    EXPECT_EQ(TabelaPowiazan().size(), 17);
}

TEST_F(KroSpojnosc, TylkoJedenWierszGlownyNaWlasciciela)
{
    db_.Wykonaj("INSERT INTO person (uuid) VALUES ('p')");
    // The unique index has to go first, because it would refuse the second primary name before the
    // repair had anything to work on.
    Skrypt("DROP INDEX ux_person_name_glowne;");
    db_.Wykonaj(
        "INSERT INTO person_name (person_id, surname, is_primary) VALUES (1, 'A', 1), (1, 'B', 1), (1, 'C', 1)");
    // Of the three primary names the first inserted, A, keeps the mark, and the two others lose
    // it, hence 2. The refused insert of D then shows that the rule of one primary name per person
    // is in force again after the repair.
    EXPECT_EQ(NaprawGlowne(db_), 2);
    EXPECT_EQ(Tekst("SELECT surname FROM person_name WHERE is_primary = 1"), "A");
    EXPECT_FALSE(Odmowa("INSERT INTO person_name (person_id, surname, is_primary) VALUES (1, 'D', 1)").isEmpty());
    EXPECT_EQ(NaprawGlowne(db_), 0);
}

TEST_F(KroSpojnosc, ZapisaneWierszeLamiaceReguleSaWymienione)
{
    // Without their insert guards the bad values can be stored, as they might be in a family
    // written before the guards existed.
    Skrypt("DROP TRIGGER spr_person_prywatnosc_i; DROP TRIGGER spr_citation_wiarygodnosc_i;");
    db_.Wykonaj("INSERT INTO person (uuid, privacy) VALUES ('a', 12), ('b', 20)");
    db_.Wykonaj("INSERT INTO citation (uuid, confidence) VALUES ('c', 9)");
    // Rows are counted per rule: privacy 12 and 20 are both above 10 and share one line, and
    // confidence 9 is above 4. A rule without offending rows adds no line, so the list has two
    // entries.
    EXPECT_EQ(PoliczNiezgodne(db_),
        QStringList({"osoby z prywatnością poza skalą: 2", "cytowania z wiarygodnością poza skalą: 1"}));
    // Re-making the triggers restores the dropped guards.
    ZalozStraznikow(db_);
    EXPECT_FALSE(Odmowa("INSERT INTO person (uuid, privacy) VALUES ('x', 12)").isEmpty());
    // The escape makes the underscore literal. Unescaped it would match one character of any kind,
    // and the clean-up triggers named sprz_ would be counted with the guards named spr_.
    EXPECT_EQ(
        Licz("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'spr\\_%' ESCAPE '\\'"), 20);
}

} // namespace
