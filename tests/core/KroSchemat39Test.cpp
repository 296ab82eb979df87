// What the guards, views and references of a new family do (its shape is
// compared with its golden file in KroSchemat40Test.cpp).
#include "core/KroMigrate.h"
#include "tests/RodzinaTestowa.h"

namespace {

// Runs SQL against a new family through db_ and checks how the database itself answers: triggers
// refuse bad values, views choose and format rows, and deletes either remove dependent rows or
// clear their links. The refusals come from the table kOdmowy, which one test walks in a single
// database; the other tests insert rows with fixed ids and follow them through updates and
// deletes. Results are read back with Licz for numbers and Tekst for strings.
class KroSchemat39 : public TRodzinaTestu { };

// A statement each guard refuses, and the message the writer gets.
struct TOdmowa {
    // Middle part of the trigger's name: event_data stands for spr_event_data_i and
    // spr_event_data_u. The statement in sql is a single INSERT or UPDATE, so the other trigger of
    // the pair is checked by name alone.
    const char* straznik;
    const char* sql;
    // Looked for inside the caught message, so other text may surround it, but the wording must
    // match the trigger's letter for letter.
    const char* komunikat;
};

// Shared by event_data and person_attr_data: month 13 and a day given without a month (date_d 3
// alone) are both answered with this text.
const char* const kDaty = "Kronikarium: niepoprawny zapis daty - miesiąc musi być od 1 do 12, dzień zgodny z "
                          "miesiącem, a kwalifikator ze słownika.";

// The numbers lie just past a limit: 181 for longitude, 11 and -1 for privacy 0-10, 5 for
// confidence 0-4. In the event_ocena row the status 'rejected' is itself valid; the refusal comes
// from pairing it with is_preferred = 1.
const TOdmowa kOdmowy[] = {
    {.straznik = "event_data",
        .sql = "INSERT INTO event (uuid, date_y, date_m, date_qual) VALUES ('e', 1900, 13, 'exact')",
        .komunikat = kDaty},
    {.straznik = "person_attr_data",
        .sql = "INSERT INTO person_attr (person_id, date_d) VALUES (1, 3)",
        .komunikat = kDaty},
    {.straznik = "place_wspolrzedne",
        .sql = "INSERT INTO place (uuid, lon) VALUES ('m', 181)",
        .komunikat = "Kronikarium: współrzędne poza kulą ziemską - szerokość od -90 do 90, długość od -180 do 180."},
    {.straznik = "person_prywatnosc",
        .sql = "UPDATE person SET privacy = 11",
        .komunikat = "Kronikarium: prywatność osoby poza skalą 0-10."},
    {.straznik = "media_prywatnosc",
        .sql = "INSERT INTO media (uuid, privacy) VALUES ('d', -1)",
        .komunikat = "Kronikarium: prywatność dokumentu poza skalą 0-10."},
    {.straznik = "citation_wiarygodnosc",
        .sql = "INSERT INTO citation (uuid, confidence) VALUES ('c', 5)",
        .komunikat = "Kronikarium: wiarygodność cytowania poza skalą 0-4."},
    {.straznik = "person_zycie",
        .sql = "UPDATE person SET life_status = 'alive'",
        .komunikat = "Kronikarium: stan życia osoby to „żyje\", „zmarła\" albo „nie wiadomo\"."},
    {.straznik = "event_ocena",
        .sql = "INSERT INTO event (uuid, date_qual, fact_status, is_preferred) VALUES ('f', 'exact', 'rejected', 1)",
        .komunikat = "Kronikarium: status faktu spoza słownika albo fakt odrzucony oznaczony jako preferowany."},
    {.straznik = "person_attr_ocena",
        .sql = "INSERT INTO person_attr (person_id, fact_status) VALUES (1, 'pewny')",
        .komunikat = "Kronikarium: status faktu spoza słownika."},
    {.straznik = "citation_mills",
        .sql = "INSERT INTO citation (uuid, info_class) VALUES ('c', 'pierwotna')",
        .komunikat = "Kronikarium: klasyfikacja cytowania spoza słownika Millsa."},
};

} // namespace

TEST_F(KroSchemat39, KomunikatyStraznikowDocierajaDoZapisujacego)
{
    // The UPDATE statements in kOdmowy need this row: SQLite triggers fire once per changed row,
    // so on an empty person table they would raise nothing.
    db_.Wykonaj("INSERT INTO person (uuid) VALUES ('p')");
    for (const TOdmowa& o : kOdmowy) {
        // Declared inside the loop so that it starts empty each time; a statement that is accepted
        // leaves it empty and the message check fails for that guard.
        QString blad;
        try {
            db_.Wykonaj(QString::fromUtf8(o.sql));
        } catch (const EKro& e) {
            blad = e.Komunikat();
        }
        EXPECT_TRUE(blad.contains(QString::fromUtf8(o.komunikat))) << o.straznik << ": " << blad.toStdString();
        // Each guard is there under its two names.
        for (const char* przyrostek : {"_i", "_u"})
            EXPECT_EQ(Licz("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = 'spr_"
                          + QString::fromUtf8(o.straznik) + przyrostek + "'"),
                1)
                << o.straznik << przyrostek;
    }
}

TEST_F(KroSchemat39, JednoZdarzenieReprezentatywneNaWlascicielaIRodzaj)
{
    db_.Wykonaj("INSERT INTO person (id, uuid) VALUES (1, 'p')");
    db_.Wykonaj("INSERT INTO union_rec (id, uuid) VALUES (1, 'u')");
    // Two births of the same person, neither preferred, so they compete for one place in v_fakt.
    db_.Wykonaj("INSERT INTO event (id, uuid, event_type, scope, person_id, date_qual) VALUES "
                "(1, 'a', 'birth', 'person', 1, 'exact'), (2, 'b', 'birth', 'person', 1, 'exact')");
    // A union event of the same type never competes with the person's.
    db_.Wykonaj("INSERT INTO event (id, uuid, event_type, scope, union_id, date_qual) VALUES "
                "(3, 'c', 'birth', 'union', 1, 'exact')");
    // The inner ORDER BY settles the order in which group_concat joins the ids, so the result can
    // be compared as plain text.
    const QString fakty = "SELECT group_concat(id) FROM (SELECT id FROM v_fakt ORDER BY id)";
    EXPECT_EQ(Tekst(fakty), "1,3");
    // The preferred mark outweighs the lower id: the person's birth changes from 1 to 2, while the
    // union's event 3 stays.
    db_.Wykonaj("UPDATE event SET is_preferred = 1 WHERE id = 2");
    EXPECT_EQ(Tekst(fakty), "2,3");
    QString blad;
    try {
        // Event 2 still holds the mark, so a second preferred birth for person 1 must be refused
        // by the unique index, whose SQLite message contains UNIQUE.
        db_.Wykonaj("UPDATE event SET is_preferred = 1 WHERE id = 1");
    } catch (const EKro& e) {
        blad = e.Komunikat();
    }
    EXPECT_TRUE(blad.contains("UNIQUE")) << blad.toStdString();
    // A rejected event leaves both views but stays in the table.
    db_.Wykonaj("UPDATE event SET is_preferred = 0, fact_status = 'rejected' WHERE id = 2");
    // With event 2 rejected, event 1 represents the birth again. The mark had to be cleared in the
    // same UPDATE, since event_ocena refuses a rejected event that is preferred.
    EXPECT_EQ(Tekst(fakty), "1,3");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM v_zdarzenie WHERE id = 2"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE id = 2"), 1);
}

TEST_F(KroSchemat39, NazwaOsobyDoPokazania)
{
    db_.Wykonaj("INSERT INTO person (id, uuid) VALUES (1, 'p'), (2, 'q'), (3, 'r')");
    // Person 2 has a maiden name equal to the surname and no second given name: the view must
    // leave out the "z d." part and add no stray space. Person 3 gets no name row at all.
    db_.Wykonaj("INSERT INTO person_name (person_id, given1, given2, surname, maiden, is_primary) VALUES "
                "(1, 'Ada', 'Ewa', 'Wrzos', 'Mak', 1), (2, 'Jan', NULL, 'Mak', 'Mak', 1)");
    EXPECT_EQ(Tekst("SELECT full_name FROM v_person_display WHERE id = 1"), "Wrzos Ada Ewa z d. Mak");
    EXPECT_EQ(Tekst("SELECT given FROM v_person_display WHERE id = 1"), "Ada Ewa");
    EXPECT_EQ(Tekst("SELECT full_name FROM v_person_display WHERE id = 2"), "Mak Jan");
    // Person 3 is counted too, so a person without a name must not drop out of the view.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM v_person_display"), 3);
}

TEST_F(KroSchemat39, UsunieciaSiegajaPozniejszychTabel)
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
    // One delete shows both outcomes: rows that describe the place go with it, while the parish,
    // address and historical event stay with an empty link.
    db_.Wykonaj("DELETE FROM place WHERE id = 1");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_jurisdiction"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish_extent"), 0);
    // Counting rows WHERE the link IS NULL proves two things at once: the row survived and its
    // reference was cleared.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish WHERE seat_place_id IS NULL"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM address WHERE place_id IS NULL"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM hist_event WHERE place_id IS NULL"), 1);
    db_.Wykonaj("DELETE FROM person WHERE id = 1");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM dna_link"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM import_decision"), 0);
    // A queued import outlives the person it pointed to, unlike the decision checked above, which
    // is removed.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM import_queue WHERE person_id IS NULL"), 1);
}
