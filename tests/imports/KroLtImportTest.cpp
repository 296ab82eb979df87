// The Lintar import: the fixture export with every record and attribute,
// the report, the undo of the import's batch, hostile and unreadable files
// refused with the family untouched, the pre-scan, and the values that must
// not roll the whole import back.
#include "imports/KroLtImport.h"
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "core/KroRodzina.h"
#include "core/KroUndo.h"
#include "tests/RodzinaTestowa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Builds the path of a stored export under the source tree, for the tests that need a full or an
// unusual file; small inputs are written by Plik2 instead. Either kind goes through TLtImporter,
// where LoadFile parses and Importuj writes to the open family, or through ImportujLtDoRodziny,
// which adds the user's choice, the backup and the undo batch. Results are read back with SQL, and
// notes about skipped values come from Uwagi. Tests of refusals and undo compare the family's
// state before and after.
QString Fixture(const char* nazwa)
{
    return SciezkaZrodel(QStringLiteral("tests/fixtures/lintar/") + QLatin1String(nazwa));
}

// Adds to the family fixture the input files, a state text for before-and-after comparison, and
// the way from an identifier in the file to the row it became.
class KroLtImportTest : public TRodzinaTestu {
protected:
    KroLtImportTest()
    {
        db_.Zamknij();
        // Set between closing and opening again, so that the flag is already in place when
        // OtworzRodzineDoPracy opens the file.
        db_.Wylaczny = true;
        OtworzRodzineDoPracy(db_, Plik(), TPytaniaOtwarcia());
    }
    QString Plik2(const QString& nazwa, const QByteArray& tresc)
    {
        const QString sciezka = katalog_.Sciezka(QStringLiteral("pliki/") + nazwa);
        QDir().mkpath(QFileInfo(sciezka).absolutePath());
        QFile f(sciezka);
        // EXPECT_TRUE is used because ASSERT_TRUE returns without a value and does not compile in
        // a function that returns a path. The file is closed on return, before the importer opens
        // it.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
        return sciezka;
    }
    // Every row of the family's own tables, as one text.
    QString Stan()
    {
        QString t;
        // Each table gives its row count and the sum of its rowids: rows 1, 2 and 3 read "3:6",
        // and COALESCE makes an empty table "0:0". Added and removed rows show up, but a changed
        // column does not, so tests check such values on their own.
        for (const char* tabela :
            {"person", "person_name", "event", "event_role", "person_attr", "tag", "person_tag", "union_rec",
                "union_partner", "child_link", "place", "place_name", "place_jurisdiction", "source", "citation"})
            t += QString::fromLatin1(tabela) + QLatin1Char('=')
                + Tekst(QStringLiteral("SELECT COUNT(*) || ':' || COALESCE(SUM(rowid), 0) FROM %1").arg(tabela))
                + QLatin1Char(' ');
        // The partners' order is added in full, because an import could renumber seq in place
        // without adding or removing a row.
        return t + Tekst("SELECT group_concat(id || '/' || seq, ',') FROM union_partner");
    }
    qint64 Id(const char* tabela, const char* srcId)
    {
        // A table name cannot be a bound parameter, so it is put into the text, while the
        // identifier is bound. The src_system condition keeps out family rows that happen to have
        // the same src_id.
        return Licz(QStringLiteral("SELECT id FROM %1 WHERE src_system = 'LT' AND src_id = ?").arg(tabela),
            {ParamTekst(QString::fromLatin1(srcId))});
    }
};

TEST_F(KroLtImportTest, EksportZeWszystkimiRekordami)
{
    TLtImporter imp(db_);
    imp.LoadFile(Fixture("rodzina.lt"));
    // The first three notes are the file's own header, so they are there before anything is
    // written.
    EXPECT_EQ(imp.Uwagi.mid(0, 3), (QStringList {"Baza LT: Rodzina Nowaków", "Autor   : Jan Nowak", "Wersja  : 4.2"}));
    imp.Importuj();
    const QString uwagi = imp.Uwagi.join('\n');

    // Places: the name (or MSC), coordinates with "," or ".", 8 decimals,
    // the alternate name, the province as the current period; off the
    // globe left out with a note.
    EXPECT_EQ(Tekst("SELECT group_concat(name || '|' || COALESCE(lat, '-') || '|' || COALESCE(lon, '-') || '|' || "
                    "COALESCE(coord_src, '-'), ';') FROM (SELECT * FROM place ORDER BY id)"),
        "Kraków|50.0614|19.9366|mapa WIG;Wieliczka|49.98765432|20.06|-;Niebo|-|-|-");
    EXPECT_EQ(Tekst("SELECT name FROM place_name WHERE is_primary = 0"), "Krakow");
    // The 0 stands for a NULL end year, which means a period that is still open.
    EXPECT_EQ(Tekst("SELECT unit1 || '|' || COALESCE(year_to, 0) FROM place_jurisdiction"), "małopolskie|0");
    // Only the coordinates are given up. The place itself is written, as "Niebo" with three
    // hyphens above shows.
    EXPECT_TRUE(uwagi.contains("współrzędne miejsca LT 3 „Niebo\"")) << uwagi.toStdString();

    // Persons: the first section Osoby only.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 6);
    const qint64 jan = Id("person", "10");
    // The columns are joined without COALESCE on purpose. In SQL a NULL joined to text gives NULL,
    // so one unfilled column would empty the whole result and fail the check.
    EXPECT_EQ(Tekst("SELECT sex || '|' || life_status || '|' || color || '|' || user_ref || '|' || note FROM person "
                    "WHERE id = ?",
                  {ParamLiczba(jan)}),
        "M|deceased|255|N-1|Protoplasta rodu");
    EXPECT_EQ(Tekst("SELECT group_concat(sex || life_status, ',') FROM (SELECT * FROM person ORDER BY id)"),
        "Mdeceased,Fdeceased,Munknown,Uunknown,Funknown,Funknown");
    // The hyphen is a NULL maiden name, and "birth1" is the name type followed by the primary
    // flag.
    EXPECT_EQ(Tekst("SELECT given1 || '|' || given2 || '|' || surname || '|' || COALESCE(maiden, '-') || '|' || "
                    "name_type || is_primary FROM person_name WHERE person_id = ?",
                  {ParamLiczba(jan)}),
        "Jan|Józef|Nowak|-|birth1");
    // A person without any name is still written and only noted. It is among the six, and its
    // event is checked below.
    EXPECT_TRUE(uwagi.contains("UWAGA: osoba LT 13 nie ma imienia ani nazwiska"));

    // Events of Jan in order, with dates, places and descriptions.
    EXPECT_EQ(Tekst("SELECT group_concat(event_type || '|' || COALESCE(date_y, '') || '-' || COALESCE(date_m, '') || "
                    "'-' || COALESCE(date_d, '') || '|' || date_qual || '|' || COALESCE(src_flag, '') || '|' || "
                    "COALESCE(place_id, '') || '|' || COALESCE(place_text, '') || '|' || COALESCE(description, ''), "
                    "';') FROM (SELECT * FROM event WHERE person_id = ? ORDER BY id)",
                  {ParamLiczba(jan)}),
        QStringLiteral("birth|1850-3-15|exact|1|%1||;baptism|1850-3-18|exact|1|%1||rzymskokatolickie;"
                       "death|1920-11-12|about|6|%2||starość;burial|--|unknown|||Cmentarz Rakowicki|;"
                       "burial|--|unknown||%1||miejsce pogrzebu;residence|--|unknown||%2||")
            .arg(Id("place", "1"))
            .arg(Id("place", "2")));
    // Godparents on the baptism; a godmother without a baptism gets a bare one.
    EXPECT_EQ(Tekst("SELECT group_concat(role || ':' || person_text, ',') FROM event_role r JOIN event e ON e.id = "
                    "r.event_id WHERE e.person_id = ?",
                  {ParamLiczba(jan)}),
        "godfather:Józef Kowal,godmother:Anna Kowal");
    const qint64 maria = Id("person", "11");
    // The date kind is "unknown" because this baptism exists only to carry the godmother.
    EXPECT_EQ(Tekst("SELECT group_concat(e.event_type || '|' || e.date_qual || '|' || r.role || ':' || r.person_text) "
                    "FROM event_role r JOIN event e ON e.id = r.event_id WHERE e.person_id = ?",
                  {ParamLiczba(maria)}),
        "baptism|unknown|godmother:Zofia Wrona");
    // Maria: "before", a place in another letter case stays text; a death
    // date as words stays text; cremation.
    EXPECT_EQ(Tekst("SELECT group_concat(event_type || '|' || date_qual || '|' || COALESCE(date_y, '') || '|' || "
                    "COALESCE(date_text, '') || '|' || COALESCE(place_text, ''), ';') FROM (SELECT * FROM event WHERE "
                    "person_id = ? AND event_type <> 'baptism' ORDER BY id)",
                  {ParamLiczba(maria)}),
        "birth|before|1855||krakow;death|unknown||około 1930|;cremation|unknown|||");
    // A code too short is written text; day 32 of month 13 is dropped from
    // the fields, kept as text, with a note.
    EXPECT_EQ(Tekst("SELECT date_text || '|' || date_qual || '|' || COALESCE(date_sort, '-') FROM event WHERE "
                    "person_id = ?",
                  {ParamLiczba(Id("person", "13"))}),
        "#12704|unknown|-");
    // The code splits into a leading 1, day 32, month 13 and year 1885. The year is good and kept,
    // while the day and month are left NULL. The original code goes to date_text, so nothing from
    // the file is lost.
    EXPECT_EQ(Tekst("SELECT date_y || '|' || COALESCE(date_m, '-') || '|' || COALESCE(date_d, '-') || '|' || "
                    "date_text || '|' || date_qual FROM event WHERE person_id = ?",
                  {ParamLiczba(Id("person", "14"))}),
        "1885|-|-|#132131885|exact");
    EXPECT_TRUE(uwagi.contains("osoba LT 14: data #132131885")) << uwagi.toStdString();

    // Attributes (a name day of hyphens only is left out) and labels.
    EXPECT_EQ(Tekst("SELECT group_concat(attr_key || '=' || attr_value, ',') FROM (SELECT * FROM person_attr WHERE "
                    "person_id = ? ORDER BY id)",
                  {ParamLiczba(jan)}),
        "occupation=górnik,occupation_trained=cieśla,education=elementarne,nationality=polska,religion="
        "rzymskokatolickie,status=zmarły,blood_group=A,interests=pszczoły,phone=-,nameday=24-06");
    // The rule about hyphens holds for the name day only: Jan's phone "-" in the list above is
    // stored as written.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_attr WHERE attr_key = 'nameday'"), 1);
    EXPECT_EQ(Tekst("SELECT group_concat(t.name || ':' || (SELECT COUNT(*) FROM person_tag pt WHERE pt.tag_id = t.id), "
                    "',') FROM tag t"),
        "Nowakowie:2,Inni:1");

    // Unions: kind, status (a dead partner ends it), engagement, roles,
    // witnesses, children by their numbers; unknown persons noted.
    const qint64 u100 = Id("union_rec", "100"), u101 = Id("union_rec", "101"), u102 = Id("union_rec", "102");
    EXPECT_EQ(Tekst("SELECT union_kind || '|' || union_status || '|' || is_engaged FROM union_rec WHERE id = ?",
                  {ParamLiczba(u100)}),
        "marriage|ended_death|1");
    EXPECT_EQ(Tekst("SELECT union_kind || '|' || union_status FROM union_rec WHERE id = ?", {ParamLiczba(u101)}),
        "informal|ended_divorce");
    // Union 102 names an unknown husband, but the union is still written, without a known kind or
    // status.
    EXPECT_EQ(Tekst("SELECT union_kind || '|' || union_status FROM union_rec WHERE id = ?", {ParamLiczba(u102)}),
        "unknown|unknown");
    EXPECT_EQ(Tekst("SELECT group_concat(role, ',') FROM (SELECT role FROM union_partner WHERE union_id = ? ORDER BY "
                    "id)",
                  {ParamLiczba(u100)}),
        "husband,wife");
    // An informal union gets the neutral role for both, where the marriage above has husband and
    // wife.
    EXPECT_EQ(Tekst("SELECT group_concat(role, ',') FROM union_partner WHERE union_id = ?", {ParamLiczba(u101)}),
        "partner,partner");
    // The order value is the child's number from the file. The gap between 1 and 3 is kept, not
    // closed up to 1 and 2.
    EXPECT_EQ(Tekst("SELECT group_concat(p.src_id || ':' || c.sort_order, ',') FROM child_link c JOIN person p ON "
                    "p.id = c.person_id WHERE c.union_id = ?",
                  {ParamLiczba(u100)}),
        "12:1,14:3");
    // Both witnesses are in one row. SQLite's group_concat joins rows with a bare comma, so the
    // space after the comma comes from the stored text itself.
    EXPECT_EQ(Tekst("SELECT group_concat(r.person_text) FROM event_role r JOIN event e ON e.id = r.event_id WHERE "
                    "e.union_id = ? AND r.role = 'witness'",
                  {ParamLiczba(u100)}),
        "Adam Kowal, Jan Wrona");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event_role r JOIN event e ON e.id = r.event_id WHERE e.union_id = ?",
                  {ParamLiczba(u101)}),
        0);
    // The divorce is also written as an event of the union, besides being its status.
    EXPECT_EQ(Tekst("SELECT group_concat(event_type) FROM event WHERE union_id = ?", {ParamLiczba(u101)}), "divorce");
    EXPECT_GE(Licz("SELECT COUNT(*) FROM event WHERE union_id = ? AND event_type IN ('marriage_rel', 'marriage_civ')",
                  {ParamLiczba(u100)}),
        2);
    // A link to a record the file does not have is left out with a note and does not stop the
    // import. The loop prints the text that was not found.
    for (const char* n : {"związek 101 wskazuje nieznane dziecko 77", "związek 102 wskazuje nieznanego męża 99",
             "odwołanie 3 wskazuje nieznane źródło 7", "odwołanie 4 wskazuje nieznany obiekt 555"})
        EXPECT_TRUE(uwagi.contains(QString::fromUtf8(n))) << n;

    // Sources and citations; a confidence outside 0..4 is stored as none.
    EXPECT_EQ(Tekst("SELECT group_concat(title || '|' || COALESCE(source_type, '-'), ';') FROM source"),
        "Księga chrztów parafii Mariackiej|księga metrykalna;Akta stanu cywilnego|-");
    EXPECT_EQ(Tekst("SELECT target_type || '|' || page || '|' || act_no || '|' || act_type || '|' || confidence || "
                    "'|' || transcription || '|' || note FROM citation WHERE src_id = '1'"),
        QStringLiteral("person|12|45/1850|chrzest|3|Joannes Josephus|łacina"));
    // The target is stored as the family's own id, translated from the file's number 100.
    // Confidence 9 is off the scale and becomes NULL, shown here as "brak".
    EXPECT_EQ(Tekst("SELECT target_type || '|' || target_id || '|' || COALESCE(confidence, 'brak') FROM citation "
                    "WHERE src_id = '2'"),
        QStringLiteral("union|%1|brak").arg(u100));
    EXPECT_TRUE(uwagi.contains("odwołanie 2 ma wiarygodność 9 spoza skali 0-4"));

    // The report.
    const QStringList raport = imp.RaportImportu().split("\r\n");
    // Lines are read with value(), which gives an empty text past the end, so a shortened report
    // fails the comparison and does not crash the test.
    EXPECT_EQ(raport.value(0), "                  w pliku   w bazie   ocena");
    EXPECT_EQ(raport.value(1), "  osoby                 6         6   zgodne");
    EXPECT_EQ(raport.value(2), "  związki               3         3   zgodne");
    // Four references in the file and two in the database give -2: numbers 3 and 4 were left out
    // above because their source or object is unknown.
    EXPECT_EQ(raport.value(5), "  odwołania             4         2   RÓŻNICA -2");
    EXPECT_EQ(raport.value(8), "  zdarzenia   : 17") << imp.RaportImportu().toStdString();
    // Jan's two godparents, Maria's godmother and the single row with both witnesses make four.
    EXPECT_EQ(raport.value(10), "  role        : 4");
    EXPECT_EQ(raport.value(13), "  etykiety    : 2");
}

TEST_F(KroLtImportTest, CofniecieZdejmujeCalyImportAKolejnoscRodzinyZostaje)
{
    // A person of the family with two unions ordered by hand against their
    // dates: the import must not renumber them.
    const qint64 a = Osoba("Adam", "Stary", "M"), b = Osoba("Ewa", "Pierwsza", "F"), c = Osoba("Ola", "Druga", "F");
    const qint64 z1 = Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES ('z1', 'marriage')");
    const qint64 z2 = Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES ('z2', 'marriage')");
    // Adam's wedding of 1900 is second and the one of 1910 first, so any renumbering by date would
    // show as "1,2".
    Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 2), (?, ?, 'wife', 1)",
        {ParamLiczba(z1), ParamLiczba(a), ParamLiczba(z1), ParamLiczba(b)});
    Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1), (?, ?, 'wife', 1)",
        {ParamLiczba(z2), ParamLiczba(a), ParamLiczba(z2), ParamLiczba(c)});
    // The family's own wedding whose description names a kind: only the
    // marriage kinds of the import's unions are put in order.
    Wstaw("INSERT INTO event(uuid, event_type, scope, union_id, date_y, date_qual, date_sort, description) VALUES "
          "('e1', 'marriage', 'union', ?, 1900, 'exact', 19000000, 'cywilny'), ('e2', 'marriage', 'union', ?, 1910, "
          "'exact', 19100000, NULL)",
        {ParamLiczba(z1), ParamLiczba(z2)});
    // Taken after the family is complete and before the import, so the undo has to bring back
    // exactly this.
    const QString przed = Stan();

    // Two unions of one imported man: numbered by their dates, the later
    // listed first in the file.
    const QString plik = Plik2("dwa.lt",
        "<BazaLTGeno><Osoby><Osoba ID=\"1\" Plec=\"1\" Nazwisko=\"Lis\"/><Osoba ID=\"2\" Plec=\"0\"/>"
        "<Osoba ID=\"3\" Plec=\"0\"/></Osoby><Rodziny>"
        "<Rodzina ID=\"1\" Maz=\"1\" Zona=\"2\" MARRY_D=\"#101011920\"/>"
        "<Rodzina ID=\"2\" Maz=\"1\" Zona=\"3\" MARRY_D=\"#101011890\" SC_D=\"#101011890\" SC_N=\"cywilny\"/>"
        "</Rodziny></BazaLTGeno>");
    TPytaniaImportuGed p;
    // The answer to the import's question: add to the family and keep what is there.
    p.Wybor = [](qint64) { return wiDopisz; };
    const TWynikImportuLt w = ImportujLtDoRodziny(db_, plik, p);
    ASSERT_TRUE(w.Zaimportowano);
    // The batch must be finished, with status "gotowy", and named after the file. The newest one
    // is read because ids grow.
    EXPECT_EQ(Tekst("SELECT label || '|' || kind || '|' || status FROM undo_batch ORDER BY id DESC LIMIT 1"),
        "Import z Lintar: dwa.lt|lintar|gotowy");
    EXPECT_EQ(Tekst("SELECT group_concat(seq, ',') FROM (SELECT seq FROM union_partner WHERE person_id = ? ORDER BY "
                    "union_id)",
                  {ParamLiczba(a)}),
        "2,1");
    // The first union in the file is from 1920 and the second from 1890, so the second gets seq 1
    // and the first seq 2.
    EXPECT_EQ(Tekst("SELECT group_concat(x, ',') FROM (SELECT u.src_id || ':' || up.seq AS x FROM union_partner up "
                    "JOIN union_rec u ON u.id = up.union_id JOIN person p ON p.id = up.person_id WHERE p.src_id = '1' "
                    "AND p.src_system = 'LT' ORDER BY up.seq)"),
        "2:1,1:2");
    // The description "cywilny" would turn an imported wedding into a civil one. This one is the
    // family's own, so its type stays "marriage".
    EXPECT_EQ(Tekst("SELECT event_type || '|' || description FROM event WHERE uuid = 'e1'"), "marriage|cywilny");
    // The import's own union got its derived wedding from the civil one.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event e JOIN union_rec u ON u.id = e.union_id WHERE u.src_id = '2' AND "
                   "u.src_system = 'LT' AND e.event_type = 'marriage_civ'"),
        1);

    CofnijImport(db_, OstatniImportDoCofniecia(db_));
    // Compares the partners' seq values too, so the undo must leave Adam's hand-made order as it
    // was.
    EXPECT_EQ(Stan(), przed);
}

TEST_F(KroLtImportTest, WyczyszczenieStawiaNowaRodzinePoKopii)
{
    // One person who must end up in the backup and nowhere else.
    Osoba("Jan", "Stary");
    TPytaniaImportuGed p;
    // Clearing needs both paths: a place for the backup of the old family and the schema from
    // which the new one is built.
    p.KatalogKopii = SciezkaProgramu(QStringLiteral("Backup/"));
    p.Skrypt = SciezkaProgramu(QStringLiteral("db/schema.sql"));
    p.Wybor = [](qint64) { return wiWyczysc; };
    const TWynikImportuLt w = ImportujLtDoRodziny(db_, Fixture("rodzina.lt"), p);
    EXPECT_TRUE(w.Wyczyszczono);
    // The family was replaced under the same object, so db_ must come back open and on the same
    // path.
    ASSERT_TRUE(db_.Otwarta());
    EXPECT_EQ(db_.NazwaPliku(), Plik());
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 6);
    // IS NOT also counts rows whose src_system is NULL. With <> a leftover family person without a
    // source would be missed.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person WHERE src_system IS NOT 'LT'"), 0);
    // The file beside the family, used while it is replaced, must not be left behind.
    EXPECT_FALSE(QFileInfo::exists(PlikObokRodziny(Plik())));
    TKroDb kopia;
    // The backup is opened on a connection of its own. Its one person is the old Jan, which shows
    // that it was made before the clearing.
    kopia.Otworz(w.Kopia);
    EXPECT_EQ(kopia.Liczba("SELECT COUNT(*) FROM person"), 1);
    // The undo takes back the import only, not the clearing: the new family becomes empty and Jan
    // does not return.
    CofnijImport(db_, OstatniImportDoCofniecia(db_));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 0);
}

TEST_F(KroLtImportTest, WrogieINieczytelnePlikiOdrzuconeRodzinaNietknieta)
{
    Osoba("Jan", "Stały");
    const QString przed = Stan();
    // Counted apart from the state text, which does not cover this table. A refused file must not
    // leave even an empty batch to undo.
    const qint64 partie = Licz("SELECT COUNT(*) FROM undo_batch");
    const QString dtd = QString::fromUtf8("deklaracje DTD");
    const QString kodowanie = QString::fromUtf8("nie jest zapisany w UTF-8 ani w UTF-16");
    struct TPrzypadek {
        const char* plik;
        QString oczekiwany;
    } przypadki[] = {
        {"encje_rozrost.lt", dtd},
        {"encja_zewnetrzna.lt", dtd},
        {"utf16_bez_bom.lt", kodowanie},
        {"utf32.lt", kodowanie},
        {"deklaracja_1250.lt", kodowanie},
    };
    for (const auto& p : przypadki) {
        // Adds the file name to each failure message, since all cases share the same checks.
        SCOPED_TRACE(p.plik);
        TPytaniaImportuGed pytania;
        // Shows whether the user was asked. These files are refused while loading, before any
        // choice is offered, so it must stay false.
        bool zapytano = false;
        pytania.Wybor = [&](qint64) {
            zapytano = true;
            return wiDopisz;
        };
        try {
            ImportujLtDoRodziny(db_, Fixture(p.plik), pytania);
            // Reached only if no exception came. It records a failure and lets the checks after
            // the catch run as well.
            ADD_FAILURE() << "przyjęty";
        } catch (const EKroGedDoRodziny& e) {
            // The phase separates a refusal while loading from a failure in the middle of writing.
            EXPECT_EQ(e.Faza(), fiWczytanie);
            EXPECT_TRUE(e.Komunikat().contains(p.oczekiwany)) << e.Komunikat().toStdString();
        }
        EXPECT_FALSE(zapytano);
        EXPECT_EQ(Stan(), przed);
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_batch"), partie);
    }

    // The parser refuses a declaration on its own, without the pre-scan.
    TLtImporter imp(db_);
    QFile f(Fixture("encja_zewnetrzna.lt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    try {
        // Hands over the bytes directly and so goes past the check that LoadFile makes first.
        imp.WczytajDane(f.readAll());
        ADD_FAILURE() << "parser przyjął DTD";
    } catch (const EKroLtImport& e) {
        EXPECT_TRUE(e.Komunikat().contains(dtd)) << e.Komunikat().toStdString();
    }
    // A refused load must leave nothing to import, so the next step is refused as well.
    EXPECT_THROW(imp.Importuj(), EKroLtImport);

    // UTF-16 with its byte order mark is read.
    TLtImporter utf16(db_);
    utf16.LoadFile(Fixture("utf16_z_bom.lt"));
    utf16.Importuj();
    // Letters outside ASCII show that the bytes were decoded and not merely let through.
    EXPECT_EQ(Tekst("SELECT given1 || ' ' || surname FROM person_name WHERE given1 = 'Łucja'"), "Łucja Żółć");
}

TEST_F(KroLtImportTest, PrzegladWstepny)
{
    // Builds n nested elements with two traps at each level. The ">" inside the quoted attribute
    // must not end the tag, and the self-closing element must not count as a level.
    auto zagniezdzone = [](int n) {
        QByteArray b = "<?xml version=\"1.0\"?>\n";
        for (int i = 0; i < n; ++i)
            b += "<a x=\"1>2\">\n<e/>";
        for (int i = 0; i < n; ++i)
            b += "</a>";
        return b;
    };
    // Exactly the limit passes, even though a self-closing element sits inside the deepest level.
    EXPECT_NO_THROW(SprawdzSkladnieXml(zagniezdzone(kLtGlebokosc)));
    try {
        SprawdzSkladnieXml(zagniezdzone(kLtGlebokosc + 1));
        ADD_FAILURE() << "przyjęty";
    } catch (const EKroLtImport& e) {
        EXPECT_TRUE(e.Komunikat().contains("ponad 1000 poziomów zagnieżdżenia (wiersz 1002)"))
            << e.Komunikat().toStdString();
    }
    // Inside a comment or a CDATA section a declaration is plain text and is accepted. The next
    // check has one in the open, after the root element, and it is refused.
    EXPECT_NO_THROW(SprawdzSkladnieXml("<!-- <!DOCTYPE x> --><r><![CDATA[<!ENTITY y>]]></r>"));
    EXPECT_THROW(SprawdzSkladnieXml("<r/><!ENTITY y \"z\">"), EKroLtImport);
    // A UTF-16 file with its mark is scanned without its zero bytes.
    const QString dtd = QStringLiteral("<!DOCTYPE r><r/>");
    // The length is given explicitly for the two bytes of the little-endian mark. The text follows
    // as two bytes per character, so "<" is 3C 00, and a search for plain "<!DOCTYPE" would miss
    // it with the zeros left in.
    QByteArray utf16("\xFF\xFE", 2);
    utf16 += QByteArray(reinterpret_cast<const char*>(dtd.utf16()), dtd.size() * 2);
    EXPECT_THROW(SprawdzSkladnieXml(utf16), EKroLtImport);

    double x = 0, y = 0;
    ASSERT_TRUE(CzytajUlamekLT(" 52,25 ", x));
    ASSERT_TRUE(CzytajUlamekLT("52.25", y));
    // Comma and point must give the very same number, and the spaces around it are ignored.
    EXPECT_EQ(x, y);
    ASSERT_TRUE(CzytajUlamekLT("52.123456789", x));
    // The ninth decimal is rounded, not cut off: 52.123456789 becomes 52.12345679, where cutting
    // would give 52.12345678.
    EXPECT_EQ(x, 52.12345679);
    // Empty text is a failure and not zero, because 0 is a real coordinate.
    EXPECT_FALSE(CzytajUlamekLT("", x));
    EXPECT_FALSE(CzytajUlamekLT("pół", x));
}

TEST_F(KroLtImportTest, KorzenIBrakOsobNicNieZapisuja)
{
    const QString przed = Stan();
    TLtImporter zly(db_);
    try {
        zly.LoadFile(Plik2("zly.lt", "<bazaltgeno><Osoby/></bazaltgeno>"));
        ADD_FAILURE() << "przyjęty";
    } catch (const EKroLtImport& e) {
        // The root name is compared with its letter case, and the message gives both the name
        // found and the one expected.
        EXPECT_EQ(e.Komunikat(), "Nieoczekiwany korzeń dokumentu: bazaltgeno (spodziewano się BazaLTGeno)");
    }
    // The same importer is used again after a refusal, for an empty file and for one that does not
    // exist.
    EXPECT_THROW(zly.LoadFile(Plik2("pusty.lt", "")), EKroLtImport);
    EXPECT_THROW(zly.LoadFile(katalog_.Sciezka("nie_ma.lt")), EKroLtImport);

    // Places are written before the missing section is found: the rollback
    // takes them back.
    TLtImporter bezOsob(db_);
    // The root is right, so loading succeeds and the missing section comes up only in Importuj.
    bezOsob.LoadFile(Plik2("bez_osob.lt",
        "<BazaLTGeno><Miejsca><Miejsce ID=\"1\" NAZ=\"Kraków\"/></Miejsca>"
        "</BazaLTGeno>"));
    try {
        bezOsob.Importuj();
        ADD_FAILURE() << "przyjęty";
    } catch (const EKroLtImport& e) {
        EXPECT_EQ(e.Komunikat(), "Brak sekcji <Osoby> w pliku");
    }
    // One comparison for all the refusals in this test, including the place that was already
    // written.
    EXPECT_EQ(Stan(), przed);

    // A repeated person identifier: both written, the note says which one
    // the links point to.
    TLtImporter dwa(db_);
    dwa.LoadFile(Plik2("dwa_id.lt",
        "<BazaLTGeno><Osoby><Osoba ID=\"5\" Nazwisko=\"A\"/><Osoba ID=\"5\" "
        "Nazwisko=\"B\"/></Osoby><Rodziny><Rodzina ID=\"1\" DZI=\"1\" DZI_1=\"5\"/>"
        "</Rodziny></BazaLTGeno>"));
    dwa.Importuj();
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person WHERE src_id = '5'"), 2);
    // The child's link names identifier 5, which two persons have. The later one, "B", gets it.
    EXPECT_EQ(Tekst("SELECT n.surname FROM child_link c JOIN person_name n ON n.person_id = c.person_id"), "B");
    EXPECT_TRUE(dwa.Uwagi.join('\n').contains("identyfikator osoby LT 5 powtarza się w pliku"));
}

} // namespace
