// The change journal, its descriptions and the undo of batches, on a
// family at the current version with its integrity triggers in place.
#include "core/KroDziennik.h"
#include "core/KroUndo.h"
#include "core/KroWstawianieZbiorcze.h"
#include "tests/RodzinaTestowa.h"

#include <QFile>
#include <QJsonDocument>

#include <optional>

#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The fixture writes a small family first and sets up the journal last, so a test starts with an
// empty undo_batch and can count batches from zero. The rows form a chain that deletions run
// through: a person with a name, a baptism at a place, a citation backing that baptism, and a
// union with two partners. Tests take Zrzut before an operation and compare it afterwards.
class KroDziennik : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        jan = Osoba("Jan", "Kowal", "M");
        anna = Osoba("Anna", "Nowak", "F");
        miejsce = Miejsce("Kraków");
        // Both coordinates need 17 significant digits. 0.1 + 0.2 is stored as 0.30000000000000004,
        // so a snapshot that rounded it to 0.3 would fail the row comparison after an undo.
        db_.WykonajZ("UPDATE place SET lat = ?, lon = ? WHERE id = ?",
            {ParamUlamek(0.1 + 0.2), ParamUlamek(50.061389999999996), ParamLiczba(miejsce)});
        chrzest = Zdarzenie(jan, "baptism", 1851, miejsce);
        zrodlo = Wstaw("INSERT INTO source(uuid, title) VALUES ('z1', 'Księga chrztów')");
        // This citation makes the baptism a sourced fact. With it in place, changing the date or
        // deleting the event asks for a reason, which several tests below depend on.
        Wstaw(
            "INSERT INTO citation(uuid, source_id, target_type, target_id, act_no) VALUES ('c1', ?, 'event', ?, '12')",
            {ParamLiczba(zrodlo), ParamLiczba(chrzest)});
        zwiazek = Wstaw("INSERT INTO union_rec(uuid, union_kind, union_status) VALUES ('u1', 'marriage', 'ongoing')");
        for (qint64 p : {jan, anna})
            Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'partner', 1)",
                {ParamLiczba(zwiazek), ParamLiczba(p)});
        // With no windows set there is nobody to ask for a reason, so a change that needs one ends
        // in EKroBrakPowodu. A test that wants the change to pass installs its own window.
        UstawOknaRdzenia({});
        // Set up after the insertions above, so that they leave no batches. Expectations such as
        // Wpisy() being 0 or 1 rest on this order.
        ZalozDziennik(db_);
    }
    // The windows are set without a database handle and so are not tied to this test's family.
    // Some tests install lambdas that refer to their own local variables, which must not be called
    // once the test is over.
    void TearDown() override { UstawOknaRdzenia({}); }

    // Every row of every family table but the journal's own, with the type
    // and exact value of each column: the family as bytes.
    QStringList Zrzut()
    {
        QStringList wynik;
        for (const QString& t : db_.Tabele()) {
            // An undo keeps its batch and changes the status, so the journal's tables differ
            // before and after it. Leaving them out lets the two dumps be equal when the family
            // itself is restored.
            if (t == "undo_batch" || t == "undo_row")
                continue;
            QStringList czesci;
            for (const QString& k : db_.Kolumny("main", t)) {
                const QString c = CytujIdentyfikator(k);
                // The type prefix tells 1, 1.0 and '1' apart. Reals are printed with 17 digits,
                // which distinguishes any two doubles, and the ! flag lifts SQLite's usual limit
                // of 16. quote() turns NULL into the word NULL, so an empty column cannot make the
                // whole concatenated line NULL.
                czesci.append(QString("typeof(%1) || ':' || CASE WHEN typeof(%1) = 'real' THEN printf('%!.17g', %1) "
                                      "ELSE quote(%1) END")
                                  .arg(c));
            }
            // The rowid is part of the line as well as the order, so a row given back with the
            // right content under another number still counts as a difference.
            for (auto z = db_.Zapytanie("SELECT rowid, " + czesci.join(" || '|' || ") + " FROM main."
                     + CytujIdentyfikator(t) + " ORDER BY rowid");
                 !z->KoniecWierszy; z->Dalej())
                wynik.append(t + "#" + z->PoleNr(0).JakoTekst() + ":" + z->PoleNr(1).JakoTekst());
        }
        return wynik;
    }
    qint64 Wpisy() { return Licz("SELECT COUNT(*) FROM undo_batch"); }
    // Gives 0 for an empty journal, so a test can note it before the first batch and compare later
    // numbers with it.
    qint64 OstatniWpis() { return Licz("SELECT COALESCE(MAX(id), 0) FROM undo_batch"); }

    qint64 jan = 0, anna = 0, miejsce = 0, chrzest = 0, zrodlo = 0, zwiazek = 0;
};

TEST_F(KroDziennik, ZakladaWyzwalaczeRazNaKazdejTabeliPozaSystemowymi)
{
    // SetUp has already done this once. The second call must neither fail nor double anything,
    // which the counts of triggers and of dz_stan rows below confirm.
    ZalozDziennik(db_);
    EXPECT_TRUE(DziennikZalozony(db_));
    const QStringList tabele = TabeleDziennika(db_);
    for (const char* t :
        {"undo_batch", "undo_row", "schema_meta", "config", "import_queue", "import_decision", "ged_tag_seen"})
        EXPECT_FALSE(tabele.contains(t)) << t;
    EXPECT_TRUE(tabele.contains("person"));
    // Three triggers stand on each journalled table. The underscore is escaped because LIKE would
    // otherwise take it for any character. The triggers are looked up in sqlite_temp_master, since
    // they belong to the connection and not to the family file.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'trigger' AND name LIKE 'dz\\_%' ESCAPE '\\'"),
        3 * tabele.size());
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM temp.dz_stan"), 1);
    ZdejmijDziennik(db_);
    EXPECT_FALSE(DziennikZalozony(db_));
    // Counted without the name filter, so this also expects that nothing else has put a temporary
    // trigger on the connection.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'trigger'"), 0);
}

TEST_F(KroDziennik, PartieEdycjiOdTransakcji)
{
    db_.WykonajZ("INSERT OR REPLACE INTO config(key, value) VALUES ('x', '1')", {});
    EXPECT_EQ(Wpisy(), 0) << "config is not journalled";
    // Outside a block each statement is its own transaction and gets its own batch, so these two
    // updates make two batches. The two updates inside the block below share one, which gives 3
    // batches for 4 updates.
    db_.WykonajZ("UPDATE person SET note = 'a' WHERE id = ?", {ParamLiczba(jan)});
    db_.WykonajZ("UPDATE person SET note = 'b' WHERE id = ?", {ParamLiczba(jan)});
    EXPECT_EQ(Wpisy(), 2);
    WBloku(db_, [&] {
        db_.WykonajZ("UPDATE person SET note = 'c' WHERE id = ?", {ParamLiczba(jan)});
        db_.WykonajZ("UPDATE person SET note = note WHERE id = ?", {ParamLiczba(jan)});
    });
    EXPECT_EQ(Wpisy(), 3);
    const qint64 w = OstatniWpis();
    EXPECT_EQ(Tekst("SELECT kind || '/' || status || '/' || label FROM undo_batch WHERE id = ?", {ParamLiczba(w)}),
        "edycja/gotowy/");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_row WHERE batch_id = ? AND kind = 'U'", {ParamLiczba(w)}), 2)
        << "an update that changes nothing is still recorded";
    // The snapshot is the row before the change. The first entry of the third batch therefore
    // holds 'b', left by the second update, and not the 'c' that this batch wrote.
    EXPECT_EQ(Tekst("SELECT json_extract(snapshot, '$.note') FROM undo_row WHERE batch_id = ? ORDER BY id LIMIT 1",
                  {ParamLiczba(w)}),
        "b");
    // For an inserted row the snapshot holds the uuid alone. There is no earlier state to keep,
    // and the other columns are not copied into the journal.
    const qint64 nowa = Osoba("Ewa", "Lis");
    EXPECT_EQ(
        Tekst("SELECT snapshot FROM undo_row WHERE tab = 'person' AND kind = 'I' AND row_id = ?", {ParamLiczba(nowa)}),
        QString("{\"uuid\":\"%1\"}").arg(Tekst("SELECT uuid FROM person WHERE id = ?", {ParamLiczba(nowa)})));
    // A NULL batch_id means that no batch is open, so the next statement starts a new one instead
    // of joining the last.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM temp.dz_stan WHERE batch_id IS NULL"), 1);
}

TEST_F(KroDziennik, UsuniecieZapisujeWierszeKaskadIOczyszczania)
{
    const qint64 w0 = OstatniWpis();
    // The person's baptism is backed by a source: its deletion needs a reason.
    EXPECT_THROW(db_.WykonajZ("DELETE FROM person WHERE id = ?", {ParamLiczba(jan)}), EKroBrakPowodu);
    EXPECT_EQ(OstatniWpis(), w0);
    // The window receives the list of changes and hands the same text back as the reason. The text
    // shown to the user can then be checked through the reason column of the batch.
    UstawOknaRdzenia({[](const QString& zmiany, QString& powod) {
        powod = zmiany;
        return true;
    }});
    WBloku(db_, [&] { db_.WykonajZ("DELETE FROM person WHERE id = ?", {ParamLiczba(jan)}); });
    EXPECT_EQ(Tekst("SELECT reason FROM undo_batch WHERE id = ?", {ParamLiczba(OstatniWpis())}),
        "chrzest 1851 - Jan Kowal - usunięte");
    const qint64 w = OstatniWpis();
    ASSERT_GT(w, w0);
    // One DELETE on person takes rows from five tables. The citation names its target by type and
    // number, which no foreign key can follow, so its removal has to be journalled separately from
    // the cascades. Without any one of these entries an undo could not restore the family.
    for (const char* t : {"person", "person_name", "event", "union_partner", "citation"})
        EXPECT_GE(Licz("SELECT COUNT(*) FROM undo_row WHERE batch_id = ? AND tab = ? AND kind = 'D'",
                      {ParamLiczba(w), ParamTekst(t)}),
            1)
            << t;
}

TEST_F(KroDziennik, ZmianaFaktuZeZrodlemWymagaPowodu)
{
    const QStringList przed = Zrzut();
    const qint64 wpisy = Wpisy();
    // The refusal must take back the whole statement: the checks below expect the same rows, the
    // same number of batches and no batch left open.
    EXPECT_THROW(db_.WykonajZ("UPDATE event SET date_y = 1852 WHERE id = ?", {ParamLiczba(chrzest)}), EKroBrakPowodu);
    EXPECT_EQ(Zrzut(), przed);
    EXPECT_EQ(Wpisy(), wpisy);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM temp.dz_stan WHERE batch_id IS NULL"), 1);

    // The note is no part of the fact; an event made in the same transaction needs no reason.
    db_.WykonajZ("UPDATE event SET note = 'x' WHERE id = ?", {ParamLiczba(chrzest)});
    WBloku(db_, [&] {
        const qint64 e = Zdarzenie(jan, "occupation", 1870);
        Wstaw("INSERT INTO citation(uuid, source_id, target_type, target_id) VALUES ('c2', ?, 'event', ?)",
            {ParamLiczba(zrodlo), ParamLiczba(e)});
        db_.WykonajZ("UPDATE event SET date_y = 1871 WHERE id = ?", {ParamLiczba(e)});
    });

    QString pokazane;
    UstawOknaRdzenia({[&](const QString& zmiany, QString& powod) {
        pokazane = zmiany;
        // The spaces around the text are deliberate. The stored reason is expected without them.
        powod = "  akt poprawiony  ";
        return true;
    }});
    // Deleting the citation and moving the event in one transaction asks too.
    WBloku(db_, [&] {
        db_.WykonajZ("DELETE FROM citation WHERE uuid = 'c1'", {});
        db_.WykonajZ("UPDATE event SET place_id = NULL WHERE id = ?", {ParamLiczba(chrzest)});
    });
    // By the end of the transaction the event has no citation left, so the question must rest on
    // its state before the transaction. Two changes touching one event give one line, and since
    // the event itself stays, the line lacks the word 'usunięte' seen when the person is deleted.
    EXPECT_EQ(pokazane, "chrzest 1851 - Jan Kowal");
    EXPECT_EQ(Tekst("SELECT reason FROM undo_batch WHERE id = ?", {ParamLiczba(OstatniWpis())}), "akt poprawiony");

    UstawOknaRdzenia({[](const QString&, QString& powod) {
        powod = "   ";
        return true;
    }});
    // The citation c1 was deleted above, so the baptism needs a new one. Otherwise the deletion
    // below would pass without any question.
    Wstaw("INSERT INTO citation(uuid, source_id, target_type, target_id) VALUES ('c3', ?, 'event', ?)",
        {ParamLiczba(zrodlo), ParamLiczba(chrzest)});
    EXPECT_THROW(db_.WykonajZ("DELETE FROM event WHERE id = ?", {ParamLiczba(chrzest)}), EKroBrakPowodu)
        << "a blank reason is no reason";
}

TEST_F(KroDziennik, PonadDziesiecZdarzenDajeResztePoLiczbie)
{
    for (int i = 0; i < 12; ++i) {
        const qint64 e = Zdarzenie(jan, "residence", 1900 + i);
        Wstaw("INSERT INTO citation(uuid, source_id, target_type, target_id) VALUES (?, ?, 'event', ?)",
            {ParamTekst(QString("r%1").arg(i)), ParamLiczba(zrodlo), ParamLiczba(e)});
    }
    QString pokazane;
    UstawOknaRdzenia({[&](const QString& zmiany, QString& powod) {
        pokazane = zmiany;
        powod = "spis";
        return true;
    }});
    // One statement changes 12 sourced events. The window gets 10 lines for the first ten and one
    // for the rest, 12 - 10 = 2, so 11 lines in all. The baptism is not among them because its
    // type is different.
    db_.WykonajZ("UPDATE event SET description = 'x' WHERE event_type = 'residence'", {});
    const QStringList linie = pokazane.split("\r\n");
    ASSERT_EQ(linie.size(), 11);
    EXPECT_EQ(linie.last(), "... i jeszcze 2");
}

TEST_F(KroDziennik, WpisImportuObejmujeWieleTransakcji)
{
    // From here until ZakonczImport all journal rows go into batch w, however many transactions
    // the import uses. The first person is written outside a block and the second inside one, and
    // still a single batch exists afterwards.
    const qint64 w = ZacznijImport(db_, riGedcom, "Import z pliku a.ged", "/tmp/a.ged");
    Osoba("Ewa", "Lis");
    WBloku(db_, [&] { Osoba("Piotr", "Lis"); });
    ZakonczImport(db_, w, "2 osoby");
    // The double slash is the separator followed by the path's own leading slash.
    EXPECT_EQ(Tekst("SELECT kind || '/' || status || '/' || summary || '/' || src_file FROM undo_batch WHERE id = ?",
                  {ParamLiczba(w)}),
        "gedcom/gotowy/2 osoby//tmp/a.ged");
    EXPECT_EQ(Wpisy(), 1) << "nothing else opened a batch";
    const TOpisImportu o = OpiszImport(db_, w);
    EXPECT_EQ(o.NoweOsoby, 2);
    // Each Osoba writes one person row and one person_name row, so two persons make 4 insertions.
    EXPECT_EQ(o.Wstawione, 4);

    // An import that wrote no rows is closed as 'pusty'. It is newer than w, yet w stays the
    // import offered for undoing.
    const qint64 pusty = ZacznijImport(db_, riLintar, "pusty", "");
    ZakonczImport(db_, pusty, "");
    EXPECT_EQ(Tekst("SELECT status FROM undo_batch WHERE id = ?", {ParamLiczba(pusty)}), "pusty");
    EXPECT_EQ(OstatniImportDoCofniecia(db_), w);

    const qint64 porzucony = ZacznijImport(db_, riOsoba, "x", "");
    Osoba("Zenon", "Lis");
    PorzucImport(db_, porzucony);
    // An abandoned import loses its batch row altogether and is not kept under another status. The
    // journal itself stays, since it was there before the import began.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_batch WHERE id = ?", {ParamLiczba(porzucony)}), 0);
    EXPECT_TRUE(DziennikZalozony(db_));
}

TEST_F(KroDziennik, TymczasowyDziennikZnikaPoImporcie)
{
    // With no journal in place, starting the import sets one up for its duration and ending the
    // import removes it. When the journal was there already, as in the previous test, it stays.
    ZdejmijDziennik(db_);
    const qint64 w = ZacznijWpisImportu(db_, "gedcom", "a", "");
    EXPECT_TRUE(DziennikZalozony(db_));
    Osoba("Ewa", "Lis");
    ZakonczWpisImportu(db_, w, "");
    EXPECT_FALSE(DziennikZalozony(db_));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_row WHERE batch_id = ?", {ParamLiczba(w)}), 2);
}

TEST_F(KroDziennik, PrzerwanePrzebiegiIOczyszczanie)
{
    // Both batches are inserted without a status or an end, as an interrupted run leaves them. The
    // first has a journal row and the second has none. last_insert_rowid() is the number of the
    // batch inserted just before it.
    Skrypt("INSERT INTO undo_batch(kind, label) VALUES ('gedcom', 'a');"
           "INSERT INTO undo_row(batch_id, tab, row_id, kind) VALUES (last_insert_rowid(), 'person', 1, 'I');"
           "INSERT INTO undo_batch(kind, label, summary) VALUES ('lintar', 'b', 'swoje')");
    ZamknijPrzerwanePrzebiegi(db_);
    // Having a row makes the first batch 'gotowy', so it can still be undone, and its missing
    // summary is filled in. The second has nothing to undo and becomes 'pusty', while its own
    // summary is kept.
    EXPECT_EQ(Tekst("SELECT group_concat(status || '/' || summary, ';') FROM (SELECT * FROM undo_batch ORDER BY id)"),
        "gotowy/przebieg przerwany;pusty/swoje");

    // A negative number, a text that is no number and a missing key all read as 0, which turns the
    // automatic clearing off.
    const struct {
        const char* nazwa;
        const char* wartosc;
        qint32 dni;
    } przypadki[] = {{"Ujemna", "-3", 0}, {"Tekst", "abc", 0}, {"Brak", nullptr, 0}, {"Siedem", "7", 7}};
    for (const auto& p : przypadki) {
        db_.WykonajZ("DELETE FROM config WHERE key = 'dziennik.auto_dni'", {});
        // A null value stands for a missing key: the row was deleted above and nothing is
        // inserted.
        if (p.wartosc)
            db_.WykonajZ("INSERT INTO config(key, value) VALUES ('dziennik.auto_dni', ?)", {ParamTekst(p.wartosc)});
        EXPECT_EQ(CzytajDniAuto(db_), p.dni) << p.nazwa;
    }
    ZapiszDniAuto(db_, 0);
    EXPECT_EQ(WyczyscDziennikAuto(db_), 0);
    // The backdating comes before the third batch is inserted, so just the two closed ones are ten
    // days old. With a limit of 7 days both of them go and the running one remains.
    db_.WykonajZ("UPDATE undo_batch SET started_at = datetime('now', '-10 days')", {});
    db_.WykonajZ("INSERT INTO undo_batch(kind, label) VALUES ('gedcom', 'trwa')", {});
    ZapiszDniAuto(db_, 7);
    EXPECT_EQ(WyczyscDziennikAuto(db_), 2);
    EXPECT_EQ(WyczyscDziennik(db_, 0), 0) << "the batch in progress stays";
    EXPECT_EQ(Wpisy(), 1);
}

// ---------------------------------------------------------------- undo

TEST_F(KroDziennik, CofniecieOddajeKazdyWierszBajtWBajt)
{
    const qint64 drugie = Zdarzenie(anna, "birth", 1855, miejsce, "w domu");
    // Deleting Jan below takes his sourced baptism with him, so the block needs a window that
    // supplies a reason.
    UstawOknaRdzenia({[](const QString&, QString& powod) {
        powod = "porządki";
        return true;
    }});
    const QStringList przed = Zrzut();
    WBloku(db_, [&] {
        db_.WykonajZ(
            "UPDATE place SET lat = 1.0 / 3, name = 'Kraków Stare Miasto' WHERE id = ?", {ParamLiczba(miejsce)});
        // Updated and then deleted; deleted and inserted again under its number.
        db_.WykonajZ("UPDATE event SET description = 'zmiana' WHERE id = ?", {ParamLiczba(drugie)});
        // This event now has two journal rows in one batch, an update and a deletion. The undo has
        // to arrive at the state before the first of them, without the description 'zmiana'.
        db_.WykonajZ("DELETE FROM event WHERE id = ?", {ParamLiczba(drugie)});
        const QString nazwa = Tekst("SELECT given1 FROM person_name WHERE person_id = ?", {ParamLiczba(anna)});
        db_.WykonajZ("DELETE FROM union_partner WHERE person_id = ?", {ParamLiczba(anna)});
        db_.WykonajZ("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'wife', 2)",
            {ParamLiczba(zwiazek), ParamLiczba(anna)});
        db_.WykonajZ("DELETE FROM person WHERE id = ?", {ParamLiczba(jan)});
        const qint64 nowa = Osoba("Ewa", "Lis");
        Zdarzenie(nowa, "birth", 1880);
        EXPECT_FALSE(nazwa.isEmpty());
    });
    const qint64 w = OstatniWpis();
    // Makes sure the block really changed the family. Otherwise the equality after the undo would
    // prove nothing.
    ASSERT_NE(Zrzut(), przed);
    QStringList log;
    CofnijWpis(db_, w, &log);
    EXPECT_EQ(Zrzut(), przed);
    EXPECT_EQ(log.last(), "wpis cofnięty");
    EXPECT_EQ(Tekst("SELECT status FROM undo_batch WHERE id = ?", {ParamLiczba(w)}), "cofniety");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_batch WHERE id > ?", {ParamLiczba(w)}), 0)
        << "the undo is not journalled";
    // The journal is switched off while the undo writes, and must be on again afterwards or later
    // edits would go unrecorded.
    EXPECT_EQ(Licz("SELECT wylaczony FROM temp.dz_stan"), 0);
    try {
        CofnijWpis(db_, w);
        ADD_FAILURE() << "undone twice";
    } catch (const EKroDziennik& e) {
        EXPECT_EQ(e.Komunikat(), "Ten wpis został już cofnięty.");
    }
}

TEST_F(KroDziennik, PozniejszyWpisBlokujeCofniecie)
{
    db_.WykonajZ("UPDATE person_name SET surname = 'Kowalski' WHERE person_id = ?", {ParamLiczba(jan)});
    const qint64 w = OstatniWpis();
    db_.WykonajZ("UPDATE person_name SET surname = 'Kowalewski' WHERE person_id = ?", {ParamLiczba(jan)});
    const qint64 pozniej = OstatniWpis();
    const QStringList przed = Zrzut();
    QString powod;
    // Batch w changed Kowal to Kowalski and the later one changed Kowalski to Kowalewski in the
    // same row. Undoing w alone would silently overwrite the later edit, so it is refused and the
    // blocking batch is named.
    EXPECT_FALSE(MoznaCofnac(db_, w, powod));
    EXPECT_TRUE(powod.startsWith("Te same dane zmieniły później inne wpisy.")) << powod.toStdString();
    // The message is checked in pieces. What stands between the opening bracket after the number
    // and the closing one is left unchecked.
    EXPECT_TRUE(powod.contains(QString("\r\n  nr %1 (").arg(pozniej))) << powod.toStdString();
    EXPECT_TRUE(powod.endsWith("): zmieniono: imię i nazwisko „Jan Kowalewski\" (nazwisko: Kowalski -> Kowalewski)"))
        << powod.toStdString();
    EXPECT_THROW(CofnijWpis(db_, w), EKroDziennik);
    EXPECT_EQ(Zrzut(), przed);
    // Newest first: this brings back Kowalski, and the next undo brings back Kowal. Once undone, a
    // batch no longer blocks the older one.
    CofnijWpis(db_, pozniej);
    CofnijWpis(db_, w);
    EXPECT_EQ(Tekst("SELECT surname FROM person_name WHERE person_id = ?", {ParamLiczba(jan)}), "Kowal");
}

TEST_F(KroDziennik, ZajetyNumerUsunietegoWierszaOdmawia)
{
    const qint64 e = Zdarzenie(anna, "occupation", 1870);
    db_.WykonajZ("DELETE FROM event WHERE id = ?", {ParamLiczba(e)});
    const qint64 w = OstatniWpis();
    // A row written without the journal takes the number.
    WylaczDziennik(db_, true);
    // Jan's new event gets the number that Anna's deleted event had. Undoing w would have to
    // insert Anna's row under the same number, so it must refuse instead of overwriting the row or
    // choosing another number.
    Wstaw("INSERT INTO event(id, person_id, event_type, scope) VALUES (?, ?, 'residence', 'person')",
        {ParamLiczba(e), ParamLiczba(jan)});
    WylaczDziennik(db_, false);
    const QStringList przed = Zrzut();
    try {
        CofnijWpis(db_, w);
        ADD_FAILURE() << "undone over a taken number";
    } catch (const EKroDziennik& blad) {
        EXPECT_TRUE(blad.Komunikat().contains(QString("event nr %1").arg(e))) << blad.Komunikat().toStdString();
    }
    EXPECT_EQ(Zrzut(), przed);
    // The status stays 'gotowy', so the batch can be undone once the number is free.
    EXPECT_EQ(Tekst("SELECT status FROM undo_batch WHERE id = ?", {ParamLiczba(w)}), "gotowy");
}

TEST_F(KroDziennik, CofniecieImportuZabierajacePozniejszaPraceOdmawia)
{
    const qint64 w = ZacznijImport(db_, riGedcom, "Import", "");
    const qint64 ewa = Osoba("Ewa", "Lis");
    ZakonczImport(db_, w, "");
    // A later batch that touches no row of the import: a citation of the new person.
    Wstaw("INSERT INTO citation(uuid, source_id, target_type, target_id) VALUES ('c9', ?, 'person', ?)",
        {ParamLiczba(zrodlo), ParamLiczba(ewa)});
    const QStringList przed = Zrzut();
    QString powod;
    // The check in advance finds no conflict, because the later batch wrote a row of its own and
    // changed none of the import's. The loss shows up in CofnijImport, where removing the person
    // would take the citation along, and that is where the refusal comes.
    EXPECT_TRUE(MoznaCofnac(db_, w, powod));
    try {
        CofnijImport(db_, w);
        ADD_FAILURE() << "the citation would have gone";
    } catch (const EKroDziennik& e) {
        EXPECT_TRUE(e.Komunikat().contains("(citation: 1)")) << e.Komunikat().toStdString();
    }
    EXPECT_EQ(Zrzut(), przed);

    // Without later work the import goes, and the older one is offered next.
    db_.WykonajZ("DELETE FROM citation WHERE uuid = 'c9'", {});
    const qint64 druga = ZacznijImport(db_, riGedcom, "Drugi", "");
    Osoba("Olaf", "Lis");
    ZakonczImport(db_, druga, "");
    EXPECT_EQ(OstatniImportDoCofniecia(db_), druga);
    QStringList log;
    CofnijImport(db_, druga, &log);
    ASSERT_GE(log.size(), 2);
    // The first of these two lines comes from undoing the batch and the second from the import's
    // own step around it.
    EXPECT_EQ(log.mid(log.size() - 2), QStringList({"wpis cofnięty", "import cofnięty"}));
    EXPECT_TRUE(log.contains("zdjęto z tabeli person: 1"));
    EXPECT_EQ(OstatniImportDoCofniecia(db_), w);
    EXPECT_THROW(CofnijImport(db_, 0), EKroUndo);
}

TEST_F(KroDziennik, NaruszenieKluczaOdmawiaLiczbaMnoga)
{
    db_.WykonajZ("INSERT INTO source(uuid, title) VALUES ('z2', 'Nowe')", {});
    const qint64 w = OstatniWpis();
    const qint64 z2 = Licz("SELECT id FROM source WHERE uuid = 'z2'");
    // A later row points at it without any cascade, written unjournalled.
    WylaczDziennik(db_, true);
    Wstaw("INSERT INTO source(uuid, title) VALUES ('z3', 'Inne')");
    db_.WykonajZ("UPDATE source SET repository_id = NULL WHERE uuid = 'z3'", {});
    WylaczDziennik(db_, false);
    // The reference has no ON DELETE action, so deleting the source would leave these rows
    // pointing at nothing. The undo has to find that as a broken foreign key and not as rows
    // removed along with the source.
    Skrypt("CREATE TABLE IF NOT EXISTS test_ref (id INTEGER PRIMARY KEY, source_id INTEGER REFERENCES source(id))");
    WylaczDziennik(db_, true);
    // Two references are inserted so that the message has to use the plural form with the number
    // 2.
    Wstaw("INSERT INTO test_ref(source_id) VALUES (?)", {ParamLiczba(z2)});
    Wstaw("INSERT INTO test_ref(source_id) VALUES (?)", {ParamLiczba(z2)});
    WylaczDziennik(db_, false);
    try {
        CofnijWpis(db_, w);
        ADD_FAILURE();
    } catch (const EKroDziennik& e) {
        EXPECT_EQ(
            e.Komunikat(), "Cofnięcie naruszyłoby 2 powiązania dopisane po tym wpisie - rodzina została nietknięta.");
    }
    // The refusal comes after the deletion has been tried, so the source being there shows that
    // the attempt was taken back.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM source WHERE uuid = 'z2'"), 1);
}

TEST_F(KroDziennik, OdmowyCofniecia)
{
    // wiersz says whether the batch gets a journal row, and powod is the exact text of the
    // refusal. A batch marked 'gotowy' without rows gets the same answer as an outdated one, since
    // neither has content to restore from.
    const struct {
        const char* nazwa;
        const char* status;
        bool wiersz;
        const char* powod;
    } przypadki[] = {
        {"WToku", "w toku", true, "Ten wpis jeszcze trwa."},
        {"Pusty", "pusty", false, "Ten wpis nic w rodzinie nie zmienił - nie ma czego cofać."},
        {"Przedawniony", "przedawniony", true,
            "Ten wpis pochodzi sprzed dziennika zmian i nie ma zapisanej treści - nie da się go cofnąć."},
        {"GotowyBezWierszy", "gotowy", false,
            "Ten wpis pochodzi sprzed dziennika zmian i nie ma zapisanej treści - nie da się go cofnąć."},
        {"ObcaTabela", "gotowy", true,
            "Wpis zmieniał tabelę x\"; DROP TABLE person; --, której ta rodzina już nie ma - "
            "nie da się go cofnąć."},
    };
    for (const auto& p : przypadki) {
        const qint64 w
            = Wstaw("INSERT INTO undo_batch(kind, label, status) VALUES ('gedcom', '', ?)", {ParamTekst(p.status)});
        if (p.wiersz)
            Wstaw("INSERT INTO undo_row(batch_id, tab, row_id, kind) VALUES (?, ?, 1, 'I')",
                {ParamLiczba(w),
                    ParamTekst(QString(p.nazwa) == "ObcaTabela" ? "x\"; DROP TABLE person; --" : "person")});
        QString powod;
        EXPECT_FALSE(MoznaCofnac(db_, w, powod)) << p.nazwa;
        EXPECT_EQ(powod, QString(p.powod)) << p.nazwa;
    }
    QString powod;
    EXPECT_FALSE(MoznaCofnac(db_, 9999, powod));
    EXPECT_EQ(powod, "Tego wpisu nie ma w dzienniku.");
    // One of the table names above contains a quote and a DROP TABLE statement. The person table
    // still being there shows that the name was treated as text and not run as SQL.
    EXPECT_TRUE(db_.TabelaIstnieje("person"));
}

// ---------------------------------------------------------------- descriptions

TEST(KroDziennikOpisy, SkrocIData)
{
    // The carriage return and the line feed each become a space, hence two spaces in the middle,
    // and the spaces at the ends are dropped.
    EXPECT_EQ(Skroc(" a\r\nb ", 30), "a  b");
    // 31 characters exceed the limit of 30, so 27 are kept and three dots bring the length to
    // exactly 30. The letter takes two bytes in UTF-8, which shows that characters are counted and
    // not bytes.
    EXPECT_EQ(Skroc(QString(31, QChar(0x17C)), 30), QString(27, QChar(0x17C)) + "...");
    EXPECT_EQ(WartoscDoPokazania(""), "(puste)");
    // The date is as exact as its parts allow. A day without a month is ignored and leaves the
    // year alone, a missing year falls back to date_text, and an empty snapshot gives an empty
    // text. The month is padded to two digits and the day is not.
    const struct {
        const char* nazwa;
        const char* json;
        const char* data;
    } daty[] = {{"Pelna", R"({"date_y":1851,"date_m":3,"date_d":5})", "5.03.1851"},
        {"MiesiacRok", R"({"date_y":1851,"date_m":3})", "03.1851"}, {"Rok", R"({"date_y":1851,"date_d":5})", "1851"},
        {"BezRoku", R"({"date_text":"około świąt"})", "około świąt"}, {"Nic", "", ""}};
    for (const auto& d : daty)
        EXPECT_EQ(DataZeZdjecia(ObiektZdjecia(d.json)), QString(d.data)) << d.nazwa;
}

TEST(KroDziennikOpisy, RoznicePolWKolejnosciTabeli)
{
    // The keys are out of alphabetical order on purpose. QJsonObject sorts its keys, so the order
    // of the columns has to come from the raw text, which is why KluczeZdjecia is passed
    // separately.
    const QString stare
        = R"({"id":1,"surname":"A","given1":"B","note":null,"sex":"M","maiden":"C","updated_at":"x","age_text":"1"})";
    const QString nowe
        = R"({"id":1,"surname":"Z","given1":"Y","note":"","sex":"F","maiden":"D","updated_at":"y","age_text":"2"})";
    // The limit is 4 differences: surname, given1, sex and maiden are shown, and what differs
    // after them is reduced to '...'. The note comes before sex in the order but is left out, so
    // null and an empty text count as equal.
    EXPECT_EQ(RoznicePol(ObiektZdjecia(stare), ObiektZdjecia(nowe), 4, KluczeZdjecia(stare)),
        "nazwisko: A -> Z, imię: B -> Y, płeć: M -> F, nazwisko rodowe: C -> D, ...");
    EXPECT_EQ(RoznicePol(ObiektZdjecia(stare), ObiektZdjecia(stare), 4), "");
    // An empty new state gives no differences at all, instead of listing each field as emptied.
    EXPECT_EQ(RoznicePol(ObiektZdjecia(stare), QJsonObject(), 4), "");
}

TEST_F(KroDziennik, OpisWpisuLiczyGrupy)
{
    const qint64 w = ZacznijImport(db_, riGedcom, "Import", "");
    db_.WykonajZ("UPDATE person SET updated_at = '2000-01-01' WHERE id = ?", {ParamLiczba(jan)});
    db_.WykonajZ("UPDATE person_name SET surname = 'Kowalski' WHERE person_id = ?", {ParamLiczba(jan)});
    const qint64 ewa = Osoba("Ewa", "Lis");
    const qint64 tmp = Osoba("Tymczasowa", "X");
    db_.WykonajZ("DELETE FROM person WHERE id = ?", {ParamLiczba(tmp)});
    // Anna has no sourced event, so the deletion passes without a reason although no window is
    // set.
    db_.WykonajZ("DELETE FROM person WHERE id = ?", {ParamLiczba(anna)});
    ZakonczImport(db_, w, "");
    int ile = 0;
    const QStringList linie = OpiszWpis(db_, w, 100, ile);
    EXPECT_EQ(ile, linie.size());
    EXPECT_TRUE(linie.contains("zmieniono: imię i nazwisko „Jan Kowalski\" (nazwisko: Kowal -> Kowalski)"))
        << linie.join("\n").toStdString();
    EXPECT_TRUE(linie.contains(QString("dopisano: osoba Ewa Lis"))) << linie.join("\n").toStdString();
    EXPECT_TRUE(linie.contains("usunięto: osoba Anna Nowak")) << "named from its deleted name row";
    for (const QString& l : linie)
        EXPECT_FALSE(l.contains("Tymczasowa")) << "added and removed by the same batch";
    // The limit shortens the list but not the count: one line comes back, while ile still gives
    // the number of groups in the whole batch.
    const QStringList jedna = OpiszWpis(db_, w, 1, ile);
    EXPECT_EQ(jedna.size(), 1);
    EXPECT_EQ(ile, linie.size());
    EXPECT_GT(ewa, 0);
    EXPECT_EQ(OpisObiektu(db_, "cos", QJsonObject(), 7), "cos nr 7");
    EXPECT_EQ(OpisOsoby(db_, 999), "osoba nr 999");
    EXPECT_EQ(BiezacyWiersz(db_, "x\" WHERE 1; --", 1), "");
}

TEST_F(KroDziennik, NastepnyStanToPozniejszyObrazPrzed)
{
    db_.WykonajZ("UPDATE person_name SET surname = 'B' WHERE person_id = ?", {ParamLiczba(jan)});
    const qint64 w = OstatniWpis();
    db_.WykonajZ("UPDATE person_name SET surname = 'C' WHERE person_id = ?", {ParamLiczba(jan)});
    int ile = 0;
    // The journal keeps just the state before a change, so the new value of this batch is read
    // from the snapshot of the next one that touched the row. That gives 'B', in the name as well,
    // where the current row would give 'C'.
    EXPECT_EQ(OpiszWpis(db_, w, 5, ile), QStringList({"zmieniono: imię i nazwisko „Jan B\" (nazwisko: Kowal -> B)"}));
}

// ---------------------------------------------------------------- set-wise undo

// An import batch undone the set-wise way against the same batch undone row
// by row in a byte copy of the family: the same family, journal, schema and
// log, or the same refusal with both families untouched.
class KroDziennikZakresy : public KroDziennik {
protected:
    // The import as importers write it: persons with names and events (one
    // at the family's place), a union of two of them with a child, a place
    // and a source with citations of the new events and of a person, some of
    // its own rows changed again; dodatkowo runs inside the batch too.
    qint64 Importuj(bool zbiorczo, const QByteArray& dodatkowo = QByteArray())
    {
        const qint64 w = ZacznijImport(db_, riGedcom, "Import", "plik.ged");
        WBloku(db_, [&] {
            // The span is opened only for the bulk variant, and is opened and finished inside the
            // same transaction as the rows it covers. Without it the same script goes through the
            // ordinary row triggers.
            std::optional<TWstawianieZbiorcze> span;
            if (zbiorczo)
                span.emplace(db_);
            // The script finds its own rows by uuid, since their numbers depend on what the family
            // already holds. The literal 1 for a place and a source points at the fixture's rows,
            // so the import also refers to rows that the undo must leave alone. The extra
            // statements follow in the same batch.
            Skrypt(
                QByteArray(
                    "INSERT INTO place(uuid, name) VALUES ('m-i1', 'Lwów');"
                    "INSERT INTO source(uuid, title) VALUES ('z-i1', 'Księga');"
                    "INSERT INTO person(uuid, sex) VALUES ('p-i1', 'M'), ('p-i2', 'F'), ('p-i3', 'U');"
                    "INSERT INTO person_name(person_id, given1, surname, is_primary) "
                    "  SELECT id, 'Imię' || id, 'Lis', 1 FROM person WHERE uuid LIKE 'p-i%' ORDER BY id;"
                    "INSERT INTO event(uuid, event_type, scope, person_id, place_id, date_y) SELECT 'e-' || uuid, "
                    "  'birth', 'person', id, (SELECT id FROM place WHERE uuid = 'm-i1'), 1900 FROM person "
                    "  WHERE uuid LIKE 'p-i%' ORDER BY id;"
                    "INSERT INTO event(uuid, event_type, scope, person_id, place_id, date_y) VALUES ('e-i9', "
                    "  'residence', 'person', (SELECT id FROM person WHERE uuid = 'p-i1'), 1, 1920);"
                    "INSERT INTO citation(uuid, source_id, target_type, target_id) SELECT 'c-' || uuid, "
                    "  (SELECT id FROM source WHERE uuid = 'z-i1'), 'event', id FROM event WHERE uuid LIKE 'e-%' "
                    "  ORDER BY id;"
                    "INSERT INTO citation(uuid, source_id, target_type, target_id) VALUES ('c-osoba', 1, 'person', "
                    "  (SELECT id FROM person WHERE uuid = 'p-i2'));"
                    "INSERT INTO union_rec(uuid, union_kind, union_status) VALUES ('u-i1', 'marriage', 'ongoing');"
                    "INSERT INTO union_partner(union_id, person_id, role, seq) SELECT (SELECT id FROM union_rec "
                    "  WHERE uuid = 'u-i1'), id, 'partner', 1 FROM person WHERE uuid IN ('p-i1', 'p-i2') ORDER BY id;"
                    "INSERT INTO child_link(union_id, person_id) VALUES ((SELECT id FROM union_rec WHERE uuid = "
                    "  'u-i1'), (SELECT id FROM person WHERE uuid = 'p-i3'));"
                    "UPDATE person SET note = 'z pliku' WHERE uuid = 'p-i1';"
                    "UPDATE source SET author = 'Parafia' WHERE uuid = 'z-i1';")
                + dodatkowo);
            if (span)
                span->Zakoncz();
        });
        ZakonczImport(db_, w, "");
        return w;
    }
    // Statements written without the journal, as another program would.
    void BezDziennika(const QByteArray& sql)
    {
        WylaczDziennik(db_, true);
        Skrypt(sql);
        WylaczDziennik(db_, false);
    }
};

// Every row of every table of the file, the journal's included (its time
// stamps only as set or not), the schema and the journal's triggers, as
// lines.
std::string CalyPlik(TKroDb& db)
{
    QStringList wynik;
    for (const QString& t : db.Tabele()) {
        QStringList czesci;
        for (const QString& k : db.Kolumny("main", t)) {
            const QString c = CytujIdentyfikator(k);
            // Two families undone one after the other get different times, so the time stamps of
            // batches are reduced to whether they are set. All other journal columns are compared
            // exactly.
            czesci.append(t == "undo_batch" && k.endsWith("_at")
                    ? QString("(%1 IS NOT NULL)").arg(c)
                    : QString("typeof(%1) || ':' || CASE WHEN typeof(%1) = 'real' THEN printf('%!.17g', %1) "
                              "ELSE quote(%1) END")
                          .arg(c));
        }
        for (auto z = db.Wiersze("SELECT rowid, " + czesci.join(" || '|' || ") + " FROM main." + CytujIdentyfikator(t)
                 + " ORDER BY rowid");
             !z->KoniecWierszy; z->Dalej())
            wynik.append(t + "#" + z->PoleNr(0).JakoTekst() + ":" + z->PoleNr(1).JakoTekst());
    }
    wynik.append(ZrzutSchematu(db));
    // Temporary triggers are not part of the file's own schema dump, so they are added here. An
    // undo that removes triggers for speed and fails to restore them would show. COALESCE covers
    // entries without SQL text, which would otherwise make the line NULL.
    for (auto z = db.Wiersze("SELECT type || ' ' || name || ': ' || COALESCE(sql, '') FROM sqlite_temp_master "
                             "ORDER BY type, name");
         !z->KoniecWierszy; z->Dalej())
        wynik.append(z->PoleNr(0).JakoTekst());
    return wynik.join('\n').toStdString();
}

// The undo's outcome: its log, or the refusal's message.
QStringList Cofnij(TKroDb& db, qint64 wpis, TSposobCofniecia sposob)
{
    QStringList log;
    try {
        CofnijWpis(db, wpis, &log, sposob);
    } catch (const EKro& e) {
        // The refusal replaces whatever the log had gathered, so both ways of undoing can be
        // compared as plain lists, whether they succeed or refuse.
        return {"odmowa: " + e.Komunikat()};
    }
    return log;
}

TEST_F(KroDziennikZakresy, ZakresamiTakSamoJakWierszPoWierszu)
{
    // zakresami is the expected answer of CofniecieZakresami, and odmowa is null where the undo
    // should succeed. A false answer does not mean a refusal: most such cases are still undone,
    // but row by row. DziuraWZakresie, for example, deletes the second of the import's three name
    // rows, so their numbers no longer form an unbroken run.
    const struct {
        const char* nazwa;
        bool zbiorczo;
        const char* wImporcie; // statements inside the import batch
        const char* pozniej; // later statements, journalled
        const char* bezDziennika; // later statements, unjournalled
        bool zakresami;
        const char* odmowa; // the start of the refusal, both ways
    } przypadki[] = {
        {"WierszamiDziennika", false, "", "", "", true, nullptr},
        {"Zbiorczo", true, "", "", "", true, nullptr},
        // A later batch of its own rows only, and one undone since.
        {"PozniejszeNiezwiazane", true, "", "UPDATE person SET note = 'x' WHERE id = 1;", "", true, nullptr},
        // Taken back row by row, each as its case needs.
        {"ZmienionyWierszSprzed", true, "UPDATE person SET note = 'import' WHERE id = 1;", "", "", false, nullptr},
        {"UsunietyWierszSprzed", false, "DELETE FROM event WHERE id = 1;", "", "", false, nullptr},
        {"DziuraWZakresie", true, "", "",
            "DELETE FROM person_name WHERE given1 LIKE 'Imię%' AND id = "
            "(SELECT MIN(id) + 1 FROM person_name WHERE given1 LIKE 'Imię%');",
            false, nullptr},
        {"NumerPrzejety", true, "", "",
            "DELETE FROM union_rec WHERE uuid = 'u-i1'; INSERT INTO union_rec(uuid, union_kind) VALUES "
            "('obcy', 'marriage');",
            false, nullptr},
        {"PozniejszeZdarzenieWMiejscu", true, "",
            "INSERT INTO event(uuid, event_type, scope, person_id, place_id) VALUES ('e-p', 'death', 'person', 1, "
            "(SELECT id FROM place WHERE uuid = 'm-i1'));",
            "", false, nullptr},
        {"PozniejszyAtrybut", true, "",
            "INSERT INTO person_attr(person_id, attr_key, attr_value) VALUES ((SELECT id FROM person WHERE uuid "
            "= 'p-i3'), 'occupation', 'kowal');",
            "", false, "odmowa: Cofnięcie zabrałoby to, co dopisano już po tym wpisie (person_attr: 1)"},
        {"PozniejszeCytowanie", false, "",
            "INSERT INTO citation(uuid, source_id, target_type, target_id) VALUES ('c-p', 1, 'union', "
            "(SELECT id FROM union_rec WHERE uuid = 'u-i1'));",
            "", false, "odmowa: Cofnięcie zabrałoby to, co dopisano już po tym wpisie (citation: 1)"},
        {"ObcyWyzwalaczUsuwania", true, "", "",
            "CREATE TABLE slad (id INTEGER PRIMARY KEY, kto INTEGER); CREATE TRIGGER slad_osoby AFTER DELETE ON "
            "person BEGIN INSERT INTO slad(kto) VALUES (OLD.id); END;",
            false, nullptr},
        // A trigger on insertion alone does not stand in the way.
        {"ObcyWyzwalaczWstawiania", true, "", "",
            "CREATE TABLE slad (id INTEGER PRIMARY KEY, kto INTEGER); CREATE TRIGGER slad_nazw AFTER INSERT ON "
            "person_name BEGIN INSERT INTO slad(kto) VALUES (NEW.id); END;",
            true, nullptr},
    };
    const QString wzor = katalog_.Sciezka("wzor.db");
    ASSERT_TRUE(db_.KopiujDo(wzor));
    const QString plikKopii = katalog_.Sciezka("kopia.db");
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Each case on the fixture's family as it was.
        db_.Zamknij();
        // QFile::copy does not overwrite an existing file, so the old family has to go first, and
        // it must be closed by then.
        ASSERT_TRUE(UsunPlikRodziny(Plik()));
        ASSERT_TRUE(QFile::copy(wzor, Plik()));
        db_.Otworz(Plik());
        // The journal's triggers and state are temporary and vanished with the closed connection,
        // so each case has to set them up again.
        ZalozDziennik(db_);
        const qint64 w = Importuj(p.zbiorczo, p.wImporcie);
        if (*p.pozniej)
            db_.Wykonaj(p.pozniej);
        // Adds a second later batch and undoes it at once, so the set-wise way has to cope with
        // both a live later batch and one already marked as undone.
        if (QString(p.nazwa) == "PozniejszeNiezwiazane") {
            db_.Wykonaj("UPDATE person SET note = 'y' WHERE id = 2");
            CofnijWpis(db_, OstatniWpis());
        }
        if (*p.bezDziennika) {
            BezDziennika(p.bezDziennika);
            // The journal made again, as the next opening makes it.
            ZdejmijDziennik(db_);
            ZalozDziennik(db_);
        }
        const std::string przed = CalyPlik(db_);
        // Asked before the undo, while the batch and the rows it wrote are still in place.
        EXPECT_EQ(CofniecieZakresami(db_, w), p.zakresami);
        // The counts the undo command shows, as plain counts over the batch.
        const TOpisImportu opis = OpiszImport(db_, w);
        const auto ile = [&](const char* warunek) {
            return Licz(QString("SELECT COUNT(*) FROM undo_row WHERE batch_id = ? AND ") + warunek, {ParamLiczba(w)});
        };
        EXPECT_EQ(opis.NoweOsoby, ile("kind = 'I' AND tab = 'person'"));
        EXPECT_EQ(opis.NoweZdarzenia, ile("kind = 'I' AND tab = 'event'"));
        EXPECT_EQ(opis.NoweZwiazki, ile("kind = 'I' AND tab = 'union_rec'"));
        EXPECT_EQ(opis.Wstawione, ile("kind = 'I'"));
        // A changed row counts once, at its first update in the batch. The MIN(id) per batch,
        // table and row picks that entry, so a row updated three times adds 1 and not 3.
        EXPECT_EQ(opis.Zmienione,
            ile("kind = 'U' AND id IN (SELECT MIN(id) FROM undo_row WHERE kind = 'U' "
                "GROUP BY batch_id, tab, row_id)"));
        EXPECT_EQ(opis.Usuniete, ile("kind = 'D'"));
        TKroDb kopia;
        UsunPlikRodziny(plikKopii);
        // Copied after the import and all later statements but before any undo, so both families
        // start with the same rows and the same journal.
        ASSERT_TRUE(db_.KopiujDo(plikKopii));
        kopia.Otworz(plikKopii);
        ZalozDziennik(kopia);

        const quint64 zmianyOsob = db_.ZmianyOsob();
        const QStringList zakresami = Cofnij(db_, w, TSposobCofniecia::Sam);
        const QStringList wierszami = Cofnij(kopia, w, TSposobCofniecia::WierszPoWierszu);
        // The logs must agree line by line, so the set-wise way has to report the same counts in
        // the same order as the slower one.
        EXPECT_EQ(zakresami, wierszami);
        if (p.odmowa) {
            ASSERT_EQ(zakresami.size(), 1);
            EXPECT_TRUE(zakresami.first().startsWith(p.odmowa)) << zakresami.first().toStdString();
            // The comparison covers the journal too, so a refused undo must not leave even a
            // changed status behind.
            EXPECT_EQ(CalyPlik(db_), przed);
        } else {
            // value() returns an empty string for an index out of range, so an empty log fails the
            // comparison here instead of ending the program.
            EXPECT_EQ(zakresami.value(zakresami.size() - 1), "wpis cofnięty");
            EXPECT_NE(CalyPlik(db_), przed);
            // What the person list is read from has changed, so it reads again.
            EXPECT_GT(db_.ZmianyOsob(), zmianyOsob);
        }
        EXPECT_EQ(CalyPlik(db_), CalyPlik(kopia));
        // Both go on journalling alike.
        for (TKroDb* d : {&db_, &kopia})
            d->WykonajZ("UPDATE person_name SET surname = 'Nowy' WHERE person_id = ?", {ParamLiczba(jan)});
        // After one more edit in each family the journals must still match, including the numbers
        // given to the new batch and its row.
        EXPECT_EQ(CalyPlik(db_), CalyPlik(kopia));
        // Foreign keys and the journal must be on again whatever the outcome, after a refusal as
        // well as after a success.
        EXPECT_EQ(Licz("PRAGMA foreign_keys"), 1);
        EXPECT_EQ(Licz("SELECT wylaczony FROM temp.dz_stan"), 0);
    }
}

// The set-wise undo in a child process killed after ever more steps of
// SQLite's machine, counted over all its statements: each time the family opens as it was before the undo,
// whole; the run let finish leaves what the undo in this process leaves.
TEST_F(KroDziennikZakresy, ZabiteCofniecieZostawiaRodzineSprzed)
{
    const qint64 w = Importuj(true);
    // Without this the test could pass while exercising the row by row way.
    ASSERT_TRUE(CofniecieZakresami(db_, w));
    const std::string przed = CalyPlik(db_);
    // Closed before copying, so that the file on disk is complete and no connection holds it.
    db_.Zamknij();
    const QString wzor = katalog_.Sciezka("wzor.db");
    ASSERT_TRUE(QFile::copy(Plik(), wzor));
    const auto przywroc = [&] {
        UsunPlikRodziny(Plik());
        ASSERT_TRUE(QFile::copy(wzor, Plik()));
        // QFile::copy carries over the permissions of the source, so the right to write is added
        // explicitly for the child that opens the file.
        QFile(Plik()).setPermissions(QFile(Plik()).permissions() | QFileDevice::WriteOwner);
    };
    // Opening the file lets SQLite roll back a transaction that a killed process left unfinished,
    // so the dump shows what a user would find next. The connection is closed again, which lets
    // the file be replaced and the next fork happen without an open database.
    const auto stanRodziny = [&] {
        db_.Otworz(Plik());
        ZalozDziennik(db_);
        const std::string wynik = CalyPlik(db_);
        db_.Zamknij();
        return wynik;
    };
    db_.Otworz(Plik());
    ZalozDziennik(db_);
    CofnijWpis(db_, w);
    const std::string po = CalyPlik(db_);
    db_.Zamknij();
    ASSERT_NE(po, przed);

    QFile f(wzor);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes from before the undo. Comparing them with a killed run's file tells whether
    // pages had already been written into it.
    const QByteArray bajtyPrzed = f.readAll();
    int zapisanychPrzedZabiciem = 0;
    bool skonczone = false;
    // The allowance grows by about a quarter each time: 10, 13, 17, 22 and so on, in units of 16
    // steps, so the kills come at 160, 208, 272 steps and later. The + 1 makes up for integer
    // rounding. The loop ends with the first run that finishes, or after 80 tries.
    for (int krokow = 10, proba = 0; !skonczone && proba < 80; krokow = krokow * 5 / 4 + 1, ++proba) {
        przywroc();
        // No connection is open in the parent at this point. SQLite does not allow an open
        // connection to be carried across a fork.
        const pid_t pid = fork();
        if (pid == 0) {
            int kod = 0;
            try {
                TKroDb db;
                db.Otworz(Plik());
                // A small cache writes changed pages into the file before the commit.
                db.Wykonaj("PRAGMA cache_size = 8");
                ZalozDziennik(db);
                // Every 16 steps of any statement; killed at the krokow-th.
                static int zostalo = 0;
                // The counter is static because the handler is a plain C function pointer and its
                // lambda can capture nothing. Each child sets its own copy from the current
                // allowance.
                zostalo = krokow;
                // Installed after opening the family and setting up the journal, so the steps
                // counted are those of the undo.
                sqlite3_progress_handler(
                    db.Uchwyt(), 16,
                    [](void*) -> int {
                        // SIGKILL cannot be caught, so no destructor or rollback runs and the file
                        // stays as the last write left it. Returning 0 lets the statement go on,
                        // while any other value would interrupt it and turn the kill into an
                        // ordinary error.
                        if (--zostalo == 0)
                            raise(SIGKILL);
                        return 0;
                    },
                    nullptr);
                CofnijWpis(db, w);
            } catch (...) {
                // Keeps an exception in the child from looking like a finished undo, since the
                // parent expects exit code 0.
                kod = 3;
            }
            // _exit skips the cleanup inherited from the parent, so the child does not go on
            // running the test program or tear down the fixture it shares files with.
            _exit(kod);
        }
        int stan = 0;
        waitpid(pid, &stan, 0);
        if (WIFSIGNALED(stan)) {
            QFile r(Plik());
            ASSERT_TRUE(r.open(QIODevice::ReadOnly));
            // Adds 1 when the bytes differ. The file has to be read before stanRodziny opens it,
            // because opening rolls the half-written pages back and hides the difference.
            zapisanychPrzedZabiciem += r.readAll() != bajtyPrzed;
            EXPECT_EQ(stanRodziny(), przed) << "killed after " << krokow * 16 << " steps";
        } else {
            ASSERT_TRUE(WIFEXITED(stan));
            EXPECT_EQ(WEXITSTATUS(stan), 0);
            // A run that ended by itself must match the undo made in this process, so the small
            // cache and the handler do not change the result.
            EXPECT_EQ(stanRodziny(), po);
            skonczone = true;
        }
    }
    // Fails if 80 growing allowances were not enough, in which case the finished state was never
    // compared.
    EXPECT_TRUE(skonczone);
    EXPECT_GT(zapisanychPrzedZabiciem, 0) << "no run was killed with the family file half written";
}

} // namespace
