// The whole-file GEDCOM import: records into rows, the warnings of bad
// input that once rolled a whole import back, associations, identifiers,
// the user's tag mappings, the journal batch around an import and the
// round trip through our own export.
#include "gedcom/KroGedImport.h"

#include "core/KroDziennik.h"
#include "core/KroUndo.h"
#include "gedcom/KroGedDoRodziny.h"
#include "gedcom/KroGedExport.h"
#include "gedcom/KroGedValidate.h"
#include "tests/RodzinaTestowa.h"
#include "tests/TestUtil.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Wraps a body of records in a header and trailer, so a test spells out only the records it is
// about. The trailer is glued straight onto the body, so the body has to end with a line break. An
// empty body is allowed and gives a file with a header, a trailer and no records. The version
// lands under HEAD.GEDC.VERS, and a test of 7.0 structures passes "7.0" for it.
QByteArray Ged(const char* cialo, const char* wersja = "5.5.1")
{
    return QByteArray("0 HEAD\n1 GEDC\n2 VERS ") + wersja + "\n1 CHAR UTF-8\n" + cialo + "0 TRLR\n";
}

// Fixture around one family database. The base class supplies db_ and the helpers Tekst, Licz and
// Skrypt, with which the tests read and change rows directly by SQL. The database lives as long as
// the test, so a second Importuj in the same test adds to what the first one left, and expected
// row ids have to count the earlier rows too.
class KroGedImportTest : public TRodzinaTestu {
protected:
    // Imports the file; the warning lines of the import.
    QStringList Importuj(const QByteArray& bajty, const QString& folder = QString())
    {
        // A new importer for each call, over the shared database. Nothing but the rows carries
        // over from one import to the next.
        TGedImporter imp(db_);
        imp.WczytajBajty(bajty, QStringLiteral("test.ged"), folder);
        imp.Importuj();
        // Saved before the importer goes out of scope. When Importuj throws, these lines are not
        // reached, and raport_ and liczniki_ keep the values of the last import that succeeded.
        raport_ = imp.RaportImportu();
        liczniki_ = imp.Liczniki();
        return imp.Uwagi();
    }
    // Looks for a fragment inside a single line, with case respected. Tests pass only the telling
    // part of a warning, such as a value or a place name, so the wording around it may change
    // freely.
    static bool Zawiera(const QStringList& uwagi, const QString& fragment)
    {
        for (const QString& u : uwagi)
            if (u.contains(fragment))
                return true;
        return false;
    }
    // The report and the counters of the last import that ended without an exception.
    QString raport_;
    TLicznikiImportu liczniki_;
};

TEST(KroGedImportFunkcje, PomocnikiTekstow)
{
    // Both spellings are accepted: 32 hexadecimal digits in mixed case without dashes, and the
    // dashed form with spaces around it. Of the rejected ones, "12" is too short and the last has
    // the right shape but ends in "g", which is no hexadecimal digit.
    EXPECT_TRUE(WygladaNaUuid("0123456789ABCDEF0123456789abcdef"));
    EXPECT_TRUE(WygladaNaUuid(" 01234567-89ab-cdef-0123-456789abcdef "));
    EXPECT_FALSE(WygladaNaUuid("12"));
    EXPECT_FALSE(WygladaNaUuid("01234567-89ab-cdef-0123-456789abcdeg"));

    QString g, s;
    // The text between the slashes is the surname, and what stands before and after it is joined
    // into the given names, so "Jan Maria" and "Jr" become "Jan Maria Jr". In the second call the
    // closing slash is absent and the surname runs to the end. The same g and s are passed again,
    // so the function has to replace their contents, not add to them.
    RozbierzNazweGed("Jan Maria /Kowalski/ Jr", g, s);
    EXPECT_EQ(g, "Jan Maria Jr");
    EXPECT_EQ(s, "Kowalski");
    RozbierzNazweGed("Jan /Kowal", g, s);
    EXPECT_EQ(g, "Jan");
    EXPECT_EQ(s, "Kowal");
    QString i1, i2;
    // The spaces at the ends and the doubled one in the middle do not count: the split still gives
    // one name for each output.
    RozdzielImiona(" Jan  Maria ", i1, i2);
    EXPECT_EQ(i1, "Jan");
    EXPECT_EQ(i2, "Maria");

    // Free texts with the year and qualifier expected from them; a year of 0 marks a text in which
    // no year is found. "12345" gives 1234, the first four digits, while "999" has too few digits
    // and yields nothing.
    struct {
        const char* tekst;
        int rok;
        TKroDateQual kw;
    } kDaty[] = {{"ok. 1850", 1850, gdqAbout}, {"1850?", 1850, gdqAbout}, {"(1850)", 1850, gdqAbout},
        {"w roku 1850", 1850, gdqEstimated}, {"12345", 1234, gdqEstimated}, {"999", 0, gdqUnknown}};
    for (const auto& c : kDaty) {
        TKroDate d;
        // The date starts cleared because the "999" row checks it after a call that found no year,
        // where the fields have to show year 0 and gdqUnknown.
        WyczyscDate(d);
        EXPECT_EQ(RokZOpisuDaty(c.tekst, d), c.rok > 0) << c.tekst;
        EXPECT_EQ(d.Rok, c.rok) << c.tekst;
        EXPECT_EQ(d.Kwalifikator, c.kw) << c.tekst;
    }
    double x = 0;
    // The letter gives the sign and a comma works as the decimal point: "W19,5" becomes -19.5.
    // Text without a number is reported by the return value, so x is not checked after it.
    EXPECT_TRUE(CzytajWspolrzedna("N50.0614", x));
    EXPECT_DOUBLE_EQ(x, 50.0614);
    EXPECT_TRUE(CzytajWspolrzedna("W19,5", x));
    EXPECT_DOUBLE_EQ(x, -19.5);
    EXPECT_FALSE(CzytajWspolrzedna("abc", x));

    QString opis = QStringLiteral("Gospodarstwo własne");
    // With true the new text goes in front, joined by " - ". The second call offers "rolnik",
    // which the description already holds as "Rolnik"; the comparison ignores case, so nothing is
    // added.
    DolaczTekst(opis, "Rolnik", true);
    EXPECT_EQ(opis, "Rolnik - Gospodarstwo własne");
    DolaczTekst(opis, "rolnik", false);
    EXPECT_EQ(opis, "Rolnik - Gospodarstwo własne");

    // A query string after the extension is cut off, the long ending "document" yields no
    // extension, and a Windows path is split at its backslashes with the case of the name left
    // alone.
    EXPECT_EQ(RozszerzeniePlikuGed("photo.jpeg?size=2"), "jpeg");
    EXPECT_EQ(RozszerzeniePlikuGed("a/b.document"), "");
    EXPECT_EQ(NazwaPlikuGed("C:\\zdjecia\\dziadek.JPG"), "dziadek.JPG");
}

TEST_F(KroGedImportTest, PustyPlikIImporterBezPliku)
{
    // An importer that was given no file refuses to run and throws, which sets this case apart
    // from a file that was read but has no records.
    TGedImporter pusty(db_);
    EXPECT_THROW(pusty.Importuj(), EKroGedImport);
    QStringList etapy;
    TGedImporter imp(db_);
    imp.WczytajBajty(Ged(""), "pusty.ged", QString());
    // The callback runs once per stage. Ten calls are expected even though the file has no
    // records, so an empty stage still reports itself. Adding or removing a stage of the import
    // changes this number, and on failure the message lists the stages seen.
    imp.PoEtapie = [&](const QString& e) { etapy << e; };
    imp.Importuj();
    EXPECT_EQ(etapy.size(), 10) << etapy.join(", ").toStdString();
    EXPECT_TRUE(imp.RaportImportu().contains("zgodne"));
}

TEST_F(KroGedImportTest, NazwiskaPlecIStanZycia)
{
    // Two ways of writing a married name are expected to end alike. Person 1 has a second NAME of
    // type married, person 2 a _MARNM line under the only NAME. In both, the married surname goes
    // to surname, the birth surname to maiden, and no second row is made.
    Importuj(Ged("0 @I1@ INDI\n1 NAME Adam /Bartosik/\n1 NAME Adam /Cieślak/\n2 TYPE married\n1 SEX m\n1 DEAT Y\n"
                 "0 @I2@ INDI\n1 NAME Ewa /Bartosik/\n2 _MARNM Cieślak\n1 SEX X\n1 _LIVING Y\n"
                 "0 @I3@ INDI\n1 NAME Jan /Nowak/\n1 NAME Johann /Neumann/\n2 TYPE translation (de)\n"
                 "1 NAME Jan /Nowakowski/\n2 TYPE immigrant\n1 NAME Brat /Albert/\n2 TYPE other\n3 PHRASE Imię "
                 "zakonne\n"
                 "0 @I4@ INDI\n1 SEX F\n"));
    EXPECT_EQ(Tekst("SELECT surname || '/' || maiden || '/' || name_type FROM person_name WHERE person_id = 1"),
        "Cieślak/Bartosik/birth");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_name WHERE person_id = 1"), 1);
    EXPECT_EQ(Tekst("SELECT surname || '/' || maiden FROM person_name WHERE person_id = 2"), "Cieślak/Bartosik");
    // The lower-case "m" is read as M, and the X of person 2 is stored as U. DEAT Y and _LIVING Y
    // reach only life_status; the event count below shows that DEAT Y without any detail makes no
    // event.
    EXPECT_EQ(Tekst("SELECT sex || life_status FROM person WHERE id = 1"), "Mdeceased");
    EXPECT_EQ(Tekst("SELECT sex || life_status FROM person WHERE id = 2"), "Uliving");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event"), 0);
    // The translated name is filtered out here by its language and checked on its own below. For
    // TYPE other the PHRASE becomes the name's type, in lower case: "Imię zakonne" is stored as
    // "imię zakonne". The inner query fixes the row order before the names are joined.
    EXPECT_EQ(Tekst("SELECT group_concat(name_type, ',') FROM (SELECT name_type FROM person_name WHERE person_id = 3 "
                    "AND lang IS NULL ORDER BY id)"),
        "birth,immigrant,imię zakonne");
    EXPECT_EQ(Tekst("SELECT surname FROM person_name WHERE person_id = 3 AND lang = 'de'"), "Neumann");
    // A person without any NAME line still gets one primary name row.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_name WHERE person_id = 4 AND is_primary = 1"), 1);
    EXPECT_EQ(liczniki_.OsobWBazie, 4);
}

TEST_F(KroGedImportTest, NotatkiZRekordowIWszystkieNotatki)
{
    // NOTE records (5.5.1) and shared notes (7.0) are resolved to their
    // text; every note of a person and of a file is kept.
    Importuj(Ged("0 @N1@ NOTE Pierwsza linia\n1 CONT druga linia\n"
                 "0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 NOTE @N1@\n1 NOTE Własna notatka\n"
                 "0 @O1@ OBJE\n1 FILE http://example.org/a.jpg\n1 NOTE jeden\n1 NOTE dwa\n"));
    // The continuation line of the record and the separate notes are all joined with CR LF, in
    // file order. The text of @N1@ comes first because its pointer stands above the person's own
    // note.
    EXPECT_EQ(Tekst("SELECT note FROM person"), "Pierwsza linia\r\ndruga linia\r\nWłasna notatka");
    EXPECT_EQ(Tekst("SELECT note FROM media"), "jeden\r\ndwa");
    Importuj(Ged("0 @S1@ SNOTE Notatka wspólna\n0 @I1@ INDI\n1 NAME Anna /Nowak/\n1 SNOTE @S1@\n", "7.0"));
    // The second file uses @I1@ again, yet Anna becomes a new person with id 2: identifiers in a
    // file hold only within that file.
    EXPECT_EQ(Tekst("SELECT note FROM person WHERE id = 2"), "Notatka wspólna");
}

TEST_F(KroGedImportTest, WiarygodnoscSpozaSkaliBezOceny)
{
    // Five citations for four rows. A _CONF of 80 is off the scale, so the citation is stored
    // without a grade and a warning names the value. With QUAY 3 and _CONF 2 together, _CONF
    // decides. QUAY 3 alone gives 3, and "x" is stored as 0. The pointer to @S9@ has no record
    // behind it and makes no row.
    const QStringList uwagi = Importuj(Ged("0 @S1@ SOUR\n1 TITL Księga\n"
                                           "0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 SOUR @S1@\n2 _CONF 80\n"
                                           "1 SOUR @S1@\n2 QUAY 3\n2 _CONF 2\n1 SOUR @S1@\n2 QUAY 3\n"
                                           "1 SOUR @S1@\n2 QUAY x\n1 SOUR @S9@\n"));
    // COALESCE is needed because group_concat passes over NULL, so without it the ungraded
    // citation would vanish from the list instead of standing first in it.
    EXPECT_EQ(Tekst("SELECT group_concat(COALESCE(confidence, 'NULL'), ',') FROM (SELECT confidence FROM citation "
                    "ORDER BY id)"),
        "NULL,2,3,0");
    EXPECT_TRUE(Zawiera(uwagi, "80")) << uwagi.join('\n').toStdString();
    EXPECT_EQ(Tekst("SELECT title FROM source"), "Księga");
}

TEST_F(KroGedImportTest, WspolrzedneSpozaZakresuPominiete)
{
    // Four events with three places. "Zła" has a latitude of 95.5, beyond 90, so the place is kept
    // without coordinates and a warning names it. "Kraków" first comes with N50.06 and E19,94, and
    // the later N10 E10 does not overwrite them. "Bez" has only a latitude, and half a pair is not
    // stored.
    const QStringList uwagi
        = Importuj(Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 BIRT\n2 PLAC Zła\n3 MAP\n4 LATI N95.5\n4 LONG E19.9\n"
                       "1 DEAT\n2 PLAC Kraków\n3 MAP\n4 LATI N50.06\n4 LONG E19,94\n"
                       "1 BURI\n2 PLAC Kraków\n3 MAP\n4 LATI N10\n4 LONG E10\n"
                       "1 RESI\n2 PLAC Bez\n3 MAP\n4 LATI N50.06\n"));
    EXPECT_TRUE(Zawiera(uwagi, "Zła")) << uwagi.join('\n').toStdString();
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE name = 'Zła' AND lat IS NULL"), 1);
    EXPECT_EQ(Tekst("SELECT printf('%.2f %.2f', lat, lon) FROM place WHERE name = 'Kraków'"), "50.06 19.94");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE name = 'Bez' AND lat IS NULL"), 1);
    // Kraków is used by two events but is a single row: the import finds a place by its name
    // before adding one.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place"), 3);
}

TEST_F(KroGedImportTest, ZdarzeniaZSamymiSzczegolami)
{
    // Each case puts exactly one line under a RESI that has neither a date nor a place, and says
    // whether that line alone is enough for the event to be stored. A restriction says nothing
    // about the residence itself, so it is the one that leaves no event.
    struct {
        const char* nazwa;
        const char* podlinia;
        bool zostaje;
    } kPrzypadki[] = {
        {"Adres", "2 ADDR ul. Długa 5\n", true},
        {"Agencja", "2 AGNC Huta Bankowa\n", true},
        {"Zawod", "2 _OCCU hutnik\n", true},
        {"Zrodlo", "2 SOUR @S1@\n", true},
        {"Dokument", "2 OBJE @O1@\n", true},
        {"Wiek", "2 AGE 40\n", true},
        {"Przyczyna", "2 CAUS gruźlica\n", true},
        {"Ograniczenie", "2 RESN privacy\n", false},
    };
    for (const auto& c : kPrzypadki) {
        // Cleared before each case so the count belongs to that case alone. The persons of earlier
        // cases stay, which does no harm because only events are counted.
        Skrypt("DELETE FROM event; DELETE FROM citation; DELETE FROM media_link;");
        const QByteArray cialo = QByteArray("0 @S1@ SOUR\n1 TITL K\n0 @O1@ OBJE\n1 FILE x.jpg\n"
                                            "0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 RESI\n")
            + c.podlinia;
        Importuj(Ged(cialo.constData()));
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE event_type = 'residence'"), c.zostaje ? 1 : 0) << c.nazwa;
    }
    // Speaks for the last case only, since the tables are cleared before each one: its file has a
    // source record but no line citing it.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM citation"), 0);
    Skrypt("DELETE FROM event;");
    // The loop counted only events. This repeats the source case to check that the citation is
    // attached to the event it stands under.
    Importuj(Ged("0 @S1@ SOUR\n1 TITL K\n0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 RESI\n2 SOUR @S1@\n"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM citation WHERE target_type = 'event'"), 1);
}

TEST_F(KroGedImportTest, AdresZSamaMiejscowosciaIKrajem)
{
    // ADDR has no text of its own, only parts under it. The parts are enough for an address row,
    // and the residence is stored because it has that address.
    Importuj(Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 RESI\n2 ADDR\n3 CITY Chicago\n3 CTRY USA\n"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event"), 1);
    EXPECT_EQ(Tekst("SELECT a.locality || '/' || a.country FROM event e JOIN address a ON a.id = e.address_id"),
        "Chicago/USA");
}

TEST_F(KroGedImportTest, PowiazanieZOsobaNizejWPliku)
{
    // At the time the baptism is read, @I2@ is still further down the file, so the link to the
    // person has to wait until all persons are known. @I9@ has no record at all, and the role
    // keeps the text of its PHRASE instead of a person.
    Importuj(Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 BAPM\n2 DATE 1 JAN 1900\n2 ASSO @I2@\n3 ROLE GODP\n"
                 "2 ASSO @I9@\n3 PHRASE Ktoś obcy\n"
                 "0 @I2@ INDI\n1 NAME Józef /Kowal/\n"));
    EXPECT_EQ(Tekst("SELECT role || '/' || person_id FROM event_role WHERE person_id IS NOT NULL"), "godfather/2");
    EXPECT_EQ(Tekst("SELECT person_text FROM event_role WHERE person_id IS NULL"), "Ktoś obcy");
    // Both roles are numbered from 0 within the event, the linked person and the one known only by
    // text in a single sequence.
    EXPECT_EQ(Tekst("SELECT group_concat(sort_order, ',') FROM (SELECT sort_order FROM event_role ORDER BY "
                    "sort_order)"),
        "0,1");
}

TEST_F(KroGedImportTest, PowtorzonyIdentyfikatorDostajeNowy)
{
    // Two persons share one identifier, and the same file is imported twice. Person 1 keeps the
    // identifier, in lower case. Person 2 and both persons of the second import find it taken, so
    // each gets a new uuid and the old value goes to src_id, which makes the three rows counted
    // below.
    const QByteArray plik = Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 _UID 0123456789ABCDEF0123456789ABCDEF\n"
                                "0 @I2@ INDI\n1 NAME Jan /Nowak/\n1 _UID 0123456789ABCDEF0123456789ABCDEF\n");
    const QStringList uwagi = Importuj(plik);
    Importuj(plik);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 4);
    EXPECT_EQ(Licz("SELECT COUNT(DISTINCT uuid) FROM person"), 4);
    EXPECT_EQ(Tekst("SELECT uuid FROM person WHERE id = 1"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person WHERE src_id = '0123456789abcdef0123456789abcdef'"), 3);
    EXPECT_TRUE(Zawiera(uwagi, "0123456789abcdef0123456789abcdef"));
}

TEST_F(KroGedImportTest, DatyNiemozliweNiePsujaImportu)
{
    // What can be understood of a bad date is kept and the rest dropped. "5 1890" and "31 FEB
    // 1900" are stored without a day, and "45 MAR 1901" loses the day but keeps month 3. "ok.
    // 1850" is read as about 1850, while "nieznana" survives only as text and brings a warning.
    const QStringList uwagi = Importuj(Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 BIRT\n2 DATE 5 1890\n"
                                           "1 DEAT\n2 DATE 31 FEB 1900\n1 RELI katolik\n2 DATE 45 MAR 1901\n"
                                           "1 BURI\n2 DATE ok. 1850\n1 CENS\n2 DATE nieznana\n"));
    // Birth, death, burial and census. RELI is stored as an attribute of the person, so its date
    // is checked in person_attr.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event"), 4);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE date_d IS NOT NULL"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_attr WHERE date_d IS NULL AND date_m = 3"), 1);
    EXPECT_EQ(Tekst("SELECT date_y || date_qual FROM event WHERE event_type = 'burial'"), "1850about");
    EXPECT_EQ(Tekst("SELECT date_text FROM event WHERE event_type = 'census'"), "nieznana");
    EXPECT_TRUE(Zawiera(uwagi, "nierozpoznana data \"nieznana\""));
}

TEST_F(KroGedImportTest, UwagiPonadLimitTylkoLiczone)
{
    // A file with a remark on almost every line: the importer keeps the
    // first kNajwiecejUwag lines and counts the rest.
    const int zdarzen = int(kNajwiecejUwag) + 50;
    QByteArray cialo = "0 @I1@ INDI\n1 NAME Jan /Nowak/\n";
    for (int i = 0; i < zdarzen; ++i)
        cialo += "1 CENS\n2 DATE nieznana\n";
    // Uses an importer of its own instead of Importuj, because the number of omitted lines has to
    // be read from the importer after the import.
    TGedImporter imp(db_);
    imp.WczytajBajty(Ged(cialo.constData()), QStringLiteral("test.ged"), QString());
    imp.Importuj();
    EXPECT_EQ(imp.Uwagi().size(), kNajwiecejUwag);
    // The file's four header lines come first.
    EXPECT_TRUE(imp.Uwagi().first().startsWith("Plik      : test.ged"));
    EXPECT_TRUE(imp.Uwagi().last().contains("nierozpoznana data \"nieznana\""));
    // Kept and omitted lines together account for every remark, so none is lost without being
    // counted.
    EXPECT_EQ(imp.Uwagi().size() + imp.UwagiPominiete(), 4 + zdarzen);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE event_type = 'census'"), zdarzen) << "the import is whole";
}

TEST_F(KroGedImportTest, RodzinyPartnerzyIDzieci)
{
    // Jan is a partner in three families. F1 is a marriage closed by Anna's death. F2 has only an
    // engagement. F3 has a divorce as well, but its explicit _STATUS ONGOING outweighs both the
    // divorce and the death. Pointers to persons without a record, such as @I8@, do not stop the
    // family from being stored.
    Importuj(Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 SEX M\n"
                 "0 @I2@ INDI\n1 NAME Anna /Nowak/\n1 SEX F\n1 DEAT Y\n"
                 "0 @I3@ INDI\n1 NAME Piotr /Nowak/\n1 FAMC @F1@\n2 PEDI adopted\n"
                 "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I8@\n1 MARR\n2 DATE 1900\n"
                 "0 @F2@ FAM\n1 HUSB @I1@\n1 ENGA\n2 DATE 1890\n1 CHIL @I3@\n"
                 "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 _STATUS ONGOING\n1 MARR Y\n1 DIV\n2 DATE 1910\n"));
    EXPECT_EQ(Tekst("SELECT union_kind || '/' || union_status || '/' || is_engaged FROM union_rec WHERE id = 1"),
        "marriage/ended_death/0");
    EXPECT_EQ(Tekst("SELECT union_kind || '/' || is_engaged FROM union_rec WHERE id = 2"), "engagement/1");
    EXPECT_EQ(Tekst("SELECT union_status FROM union_rec WHERE id = 3"), "ongoing");
    // In a union that is only an engagement, the HUSB line gives the role partner and not husband.
    EXPECT_EQ(Tekst("SELECT role FROM union_partner WHERE union_id = 2"), "partner");
    // PEDI stands under FAMC @F1@, so it applies to both parents of that family and no other.
    // Piotr is also listed in F2, where nothing is said of the relation, and there he counts as a
    // child by birth.
    EXPECT_EQ(Tekst("SELECT rel_father || rel_mother FROM child_link WHERE union_id = 1"), "adoptedadopted");
    EXPECT_EQ(Tekst("SELECT rel_father FROM child_link WHERE union_id = 2"), "birth");
    // The earlier dated union first, the undated one last.
    EXPECT_EQ(Tekst("SELECT group_concat(union_id, ',') FROM (SELECT union_id FROM union_partner WHERE person_id = 1 "
                    "ORDER BY seq)"),
        "2,1,3");
    // MARR Y alone says only that the marriage took place: no event.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE scope = 'union'"), 3);
}

// The union order renumbers the family's partner rows as well: a person's
// only row gets 1, a person's rows go by their unions' earliest dates
// (undated last), rows in order stay untouched.
TEST_F(KroGedImportTest, KolejnoscZwiazkowCalejRodziny)
{
    // Rows that exist before the import, with sequence numbers deliberately out of order. Union 1
    // begins in 1900. Union 2 has an engagement in 1880 and a marriage in 1950, so its earliest
    // date is 1880. Union 3 has no events and therefore no date.
    Skrypt("INSERT INTO person(id, sex) VALUES (1, 'M'), (2, 'F'), (3, 'F'), (4, 'M');"
           "INSERT INTO union_rec(id, union_kind) VALUES (1, 'marriage'), (2, 'marriage'), (3, 'marriage');"
           "INSERT INTO union_partner(id, union_id, person_id, role, seq) VALUES (1, 1, 1, 'husband', 1), "
           "(2, 1, 2, 'wife', 5), (3, 2, 1, 'husband', 2), (4, 2, 3, 'wife', NULL), (5, 3, 1, 'husband', 3), "
           "(6, 3, 4, 'husband', 1);"
           "INSERT INTO event(uuid, event_type, scope, union_id, date_y, date_sort, date_qual) VALUES "
           "('e1', 'marriage', 'union', 1, 1900, 19000000, 'exact'), "
           "('e2', 'engagement', 'union', 2, 1880, 18800000, 'exact'), "
           "('e3', 'marriage', 'union', 2, 1950, 19500000, 'exact')");
    // The imported person belongs to none of these unions. Importing just this one record is
    // enough to put the older rows in order.
    Importuj(Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n"));
    // Person 1 has rows 1, 3 and 5, ordered by 1880, 1900 and no date, so they get 2, 1 and 3.
    // Persons 2 and 3 have one row each, and both the 5 and the NULL become 1. Row 6 was already
    // 1. COALESCE would show a number still absent as "-", where a bare NULL would drop the row
    // from the list.
    EXPECT_EQ(Tekst("SELECT group_concat(id || ':' || COALESCE(seq, '-'), ' ') FROM (SELECT id, seq FROM "
                    "union_partner ORDER BY id)"),
        "1:2 2:1 3:1 4:1 5:3 6:1");
}

TEST_F(KroGedImportTest, ZwiazekZmarlegoKonczySieSmierciaTylkoGdyOtwarty)
{
    // The journal is set up before the import because the last two checks count what the import
    // wrote into undo_row.
    ZalozDziennik(db_);
    // Only an open marriage ends with a death. F1 has the deceased Jan as its one known partner
    // and gets ended_death. F2 is only an engagement and stays unknown, F3 was already closed by
    // the divorce, and in F4 the known partner is not marked as deceased.
    Importuj(Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 DEAT Y\n"
                 "0 @I2@ INDI\n1 NAME Anna /Nowak/\n"
                 "0 @F1@ FAM\n1 HUSB @I9@\n1 WIFE @I1@\n"
                 "0 @F2@ FAM\n1 HUSB @I1@\n1 ENGA\n"
                 "0 @F3@ FAM\n1 HUSB @I1@\n1 DIV Y\n"
                 "0 @F4@ FAM\n1 HUSB @I9@\n1 WIFE @I2@\n"));
    EXPECT_EQ(Tekst("SELECT group_concat(union_status, ',') FROM (SELECT union_status FROM union_rec ORDER BY id)"),
        "ended_death,unknown,ended_divorce,unknown");
    // Every union row is written once: the journal holds its insert and no change.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_row WHERE tab = 'union_rec' AND kind = 'I'"), 4);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_row WHERE tab = 'union_rec' AND kind <> 'I'"), 0);
}

TEST_F(KroGedImportTest, IdentyfikatoryWierszyLosoweIRozne)
{
    Importuj(Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 BIRT\n2 DATE 1900\n2 PLAC Kraków\n1 RESI\n2 PLAC Lwów\n"
                 "0 @I2@ INDI\n1 NAME Anna /Nowak/\n1 BIRT\n2 DATE 1901\n"
                 "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1920\n"));
    // UNION ALL keeps repeated values. A plain UNION would remove them before the count, and two
    // equal identifiers could not be noticed. The nine rows are four events, two places, one union
    // and two persons.
    const QString wszystkie = QStringLiteral("SELECT uuid FROM event UNION ALL SELECT uuid FROM place UNION ALL "
                                             "SELECT uuid FROM union_rec UNION ALL SELECT uuid FROM person");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM (" + wszystkie + ")"), 9);
    EXPECT_EQ(Licz("SELECT COUNT(DISTINCT uuid) FROM (" + wszystkie + ")"), 9);
    // Version 4 in the lower-case 8-4-4-4-12 form.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM (" + wszystkie
                  + ") WHERE length(uuid) = 36 AND uuid = lower(uuid) AND substr(uuid, 15, 1) = '4' AND "
                    "substr(uuid, 20, 1) IN ('8', '9', 'a', 'b') AND substr(uuid, 9, 1) = '-' AND "
                    "substr(uuid, 14, 1) = '-' AND substr(uuid, 19, 1) = '-' AND substr(uuid, 24, 1) = '-' AND "
                    "length(replace(uuid, '-', '')) = 32 AND NOT replace(uuid, '-', '') GLOB '*[^0-9a-f]*'"),
        9);
}

TEST_F(KroGedImportTest, DuzyImportZostawiaIndeksyJakByly)
{
    ZalozDziennik(db_);
    QByteArray cialo;
    // Persons are paired in file order: (i + 1) / 2 puts 1 and 2 into F1, 7 and 8 into F4, which
    // matches the HUSB and WIFE lines written below. i % 50 spreads the births over fifty places.
    for (int i = 1; i <= 1200; ++i)
        cialo += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Jan /Nowak/\n1 BIRT\n2 DATE 1900\n2 PLAC Wieś "
            + QByteArray::number(i % 50) + "\n1 FAMS @F" + QByteArray::number((i + 1) / 2) + "@\n";
    for (int r = 1; r <= 600; ++r)
        cialo += "0 @F" + QByteArray::number(r) + "@ FAM\n1 HUSB @I" + QByteArray::number(2 * r - 1) + "@\n1 WIFE @I"
            + QByteArray::number(2 * r) + "@\n1 MARR\n2 DATE 1920\n";
    // The name and full definition of each index, so an index rebuilt in another form shows up as
    // well as one left out. Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY have no
    // sql text and are skipped.
    const QString indeksy
        = QStringLiteral("SELECT group_concat(name || ': ' || sql, char(10)) FROM (SELECT name, sql "
                         "FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name)");
    const QString przed = Tekst(indeksy);
    // Makes sure the list is not empty, since two empty lists would compare as equal and prove
    // nothing.
    ASSERT_TRUE(przed.contains("ix_event_person"));

    // A failing import takes its rows back and leaves the indexes.
    Skrypt("CREATE TEMP TRIGGER psuj BEFORE INSERT ON union_rec WHEN NEW.src_id = 'F600' BEGIN "
           "SELECT RAISE(ABORT, 'psuj'); END;");
    EXPECT_ANY_THROW(Importuj(Ged(cialo.constData())));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 0);
    EXPECT_EQ(Tekst(indeksy), przed);
    Skrypt("DROP TRIGGER psuj;");

    Importuj(Ged(cialo.constData()));
    // 1200 births and 600 marriages.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event"), 1800);
    EXPECT_EQ(Tekst(indeksy), przed);
    EXPECT_EQ(Tekst("PRAGMA integrity_check"), "ok");
    // The indexes are there to read through again.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event INDEXED BY ix_event_person WHERE person_id = 7"), 1);
    // INDEXED BY makes SQLite refuse the query if the index cannot be used, so a result at all
    // proves the index is there. The single journal row for event 5 is its insert.
    EXPECT_EQ(
        Licz("SELECT COUNT(*) FROM undo_row INDEXED BY ix_undo_row_obiekt WHERE tab = 'event' AND row_id = 5"), 1);
}

TEST_F(KroGedImportTest, BladWRodzinachCofaCalyImport)
{
    // Families refer to persons, so an error there comes when other rows may already be written.
    // Persons and sources have to be gone too: the import is taken over whole or not at all.
    Skrypt("CREATE TEMP TRIGGER psuj BEFORE INSERT ON union_rec BEGIN SELECT RAISE(ABORT, 'psuj'); END;");
    EXPECT_ANY_THROW(Importuj(Ged("0 @S1@ SOUR\n1 TITL K\n0 @I1@ INDI\n1 NAME Jan /Nowak/\n"
                                  "0 @F1@ FAM\n1 HUSB @I1@\n")));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM source"), 0);
}

TEST_F(KroGedImportTest, MapowaniaTylkoPodOsoba)
{
    // Mappings are stored in the database, so they have to be saved before the import that is to
    // use them. "*" as the context stands for any place, yet under the family even that mapping is
    // not applied.
    ZapiszMapowanie(db_, "_MILT", "INDI", dtZdarzenie, "military", "");
    ZapiszMapowanie(db_, "_HOBBY", "*", dtNotatka, "", "Hobby");
    ZapiszMapowanie(db_, "_NAME", "INDI", dtNazwisko, "", "");
    ZapiszMapowanie(db_, "_MEMO", "FAM", dtNotatka, "", "Pamiątka");
    ZapiszMapowanie(db_, "RELI", "INDI", dtNotatka, "", "Wyznanie");
    Importuj(Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 _MILT\n2 DATE 1914\n1 _HOBBY szachy\n1 _NAME Nowaczek\n"
                 "1 RELI katolik\n0 @F1@ FAM\n1 HUSB @I1@\n1 _MEMO zdjęcie ślubne\n1 _HOBBY taniec\n"));
    // Three mappings take effect, one of each kind: _MILT makes an event with the date from the
    // line under it, _HOBBY makes a note with its label in front, and _NAME makes a further name
    // of type aka. This is the 3 that liczniki_.ZMapowania shows.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE event_type = 'military' AND date_y = 1914"), 1);
    EXPECT_EQ(Tekst("SELECT note FROM person"), "Hobby: szachy");
    EXPECT_EQ(Tekst("SELECT name_type FROM person_name WHERE surname = 'Nowaczek'"), "aka");
    // The importer reads RELI itself, and maps nothing under a family, as
    // the windows offer it.
    EXPECT_EQ(Tekst("SELECT attr_value FROM person_attr WHERE attr_key = 'religion'"), "katolik");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_rec WHERE note IS NOT NULL"), 0);
    EXPECT_EQ(liczniki_.ZMapowania, 3);
    EXPECT_TRUE(raport_.contains("wpisy z mapowania"));

    // Which pairs of tag and context may be mapped at all. The one pair accepted is an unknown tag
    // directly under a person. Tags the importer reads itself, such as BIRT or _LIVING, and those
    // under a family, a source, a name or an event are refused.
    struct {
        const char* tag;
        const char* kontekst;
        bool honorowane;
    } kKonteksty[] = {{"_MILT", "INDI", true}, {"_MEMO", "FAM", false}, {"BIRT", "INDI", false},
        {"RELI", "INDI", false}, {"FACT", "INDI", false}, {"NICK", "NAME", false}, {"CAUS", "DEAT", false},
        {"_X", "SOUR", false}, {"NAME", "INDI", false}, {"_LIVING", "INDI", false}};
    for (const auto& c : kKonteksty)
        EXPECT_EQ(MapowanieHonorowane(c.tag, c.kontekst), c.honorowane) << c.tag << " " << c.kontekst;
}

TEST_F(KroGedImportTest, DokumentyISciezki)
{
    // The picture has to be on disk and closed before the import: its size is read from the file,
    // and "obraz" gives the 5 bytes expected below. The folder passed as the last argument of
    // Importuj is what the relative path is resolved against.
    TKatalogTestowy kat;
    QDir().mkpath(kat.Sciezka("zdjecia"));
    QFile f(kat.Sciezka("zdjecia/dziadek.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("obraz");
    f.close();
    const QStringList uwagi = Importuj(Ged("0 @O1@ OBJE\n1 FILE zdjecia/dziadek.jpg\n1 TITL Dziadek\n"
                                           "0 @O2@ OBJE\n1 FILE zdjecia/dziadek.jpg\n"
                                           "0 @O3@ OBJE\n1 FILE skan\n2 FORM image/png\n"
                                           "0 @O4@ OBJE\n1 FILE akt.pdf\n2 FORM pdf\n3 MEDI photo\n"
                                           "0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 _PHOTO @O1@\n1 OBJE @O2@\n"
                                           "1 OBJE @O9@\n1 BIRT\n2 OBJE @O3@\n2 OBJE @O3@\n"
                                           "0 @I2@ INDI\n1 NAME Anna /Nowak/\n1 _PHOTO @O2@\n"),
        kat.Sciezka());
    // Four OBJE records but three rows, because O1 and O2 name the same file. The row carries the
    // identifier of O1, the first of them, and the report shows the one fewer as a difference of
    // -1.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media"), 3);
    EXPECT_EQ(Tekst("SELECT bytes || '/' || title FROM media WHERE src_id = 'O1'"), "5/Dziadek");
    // "skan" has no extension, so it comes from the FORM line. In O4 the MEDI line decides the
    // kind, although the file is a PDF.
    EXPECT_EQ(Tekst("SELECT ext || '/' || mime FROM media WHERE src_id = 'O3'"), "png/image/png");
    EXPECT_EQ(Tekst("SELECT media_kind FROM media WHERE src_id = 'O4'"), "photo");
    // A file that is not on disk has no contents to hash, so the column gets a text with its own
    // prefix, which cannot be mistaken for a real hash.
    EXPECT_TRUE(Tekst("SELECT sha256 FROM media WHERE src_id = 'O3'").startsWith("ged-brak:"));
    // One primary document for each person. Jan's _PHOTO and OBJE lead to the same row and do not
    // make two primaries, and @O3@ given twice under the birth makes one link.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link WHERE target_type = 'person' AND is_primary = 1"), 2);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link WHERE target_type = 'event'"), 1);
    EXPECT_TRUE(raport_.contains("RÓŻNICA -1"));
    EXPECT_TRUE(Zawiera(uwagi, "nieznany dokument O9"));
}

// Documents written inline under persons and events (no OBJE records) are
// documents of the file: the summary finds them all in the database, each
// file once however often it is linked.
TEST_F(KroGedImportTest, DokumentyWierszoweWPodsumowaniu)
{
    TKatalogTestowy kat;
    Importuj(Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 OBJE\n2 FILE a.jpg\n1 BIRT\n2 OBJE\n3 FILE b.jpg\n"
                 "0 @I2@ INDI\n1 NAME Anna /Nowak/\n1 OBJE\n2 FILE A.JPG\n1 OBJE\n2 FILE c.pdf\n"),
        kat.Sciezka());
    // "a.jpg" and "A.JPG" are the same document because case does not count, which leaves three.
    // Each of the four mentions still has its own link to the person or event it stands under.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media"), 3);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM media_link"), 4);
    const QStringList wiersze = raport_.split(QLatin1Char('\n'));
    // The report is text in padded columns, so the line is found by its first word. It has to
    // exist before it is dereferenced, hence the ASSERT, and simplified() reduces the padding to
    // single spaces for the comparison.
    const auto dokumenty = std::find_if(
        wiersze.begin(), wiersze.end(), [](const QString& w) { return w.trimmed().startsWith("dokumenty"); });
    ASSERT_NE(dokumenty, wiersze.end()) << raport_.toStdString();
    EXPECT_EQ(dokumenty->simplified(), "dokumenty 3 3 zgodne");
}

TEST_F(KroGedImportTest, ImportWPartiiDziennikaCofaSieCaly)
{
    // Without the journal there is no batch to label and nothing for CofnijImport to undo.
    ZalozDziennik(db_);
    TKatalogTestowy kat;
    const QString sciezka = kat.Sciezka("a.ged");
    QFile f(sciezka);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 BIRT\n2 PLAC Kraków\n0 @F1@ FAM\n1 HUSB @I1@\n"));
    f.close();
    // Goes through the function that wraps the importer in a journal batch and reads the file from
    // disk. The batch label carries the file name without its folder.
    const TWynikImportuGed wynik = ImportujGedDoRodziny(db_, sciezka, TPytaniaImportuGed());
    EXPECT_TRUE(wynik.Raport.contains("zgodne"));
    EXPECT_EQ(Tekst("SELECT label FROM undo_batch ORDER BY id DESC LIMIT 1"), "Import z pliku a.ged");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 1);
    // The id of the journal entry has to be positive; with 0 there would be no import to undo, so
    // the test stops here before calling CofnijImport.
    const qint64 wpis = OstatniImportDoCofniecia(db_);
    ASSERT_GT(wpis, 0);
    CofnijImport(db_, wpis);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_rec"), 0);
}

} // namespace

namespace {

// The rows of the family's tables as text, each table's lines sorted, with
// every reference to another row given by that row's stable content (a
// person by its uuid, a union by its partners, an event by its owner, type,
// date and description, a place by its name, a source by its title) and
// without what a new import gives anew (row ids, other identifiers,
// provenance, time stamps). Media and their links are left out: the export
// writes only the files kept in the store, and the importer keeps none.
QString RzedyRodziny(TRodzinaTestowa& r, bool bogaty)
{
    // These are SQL templates in which %1 stands for the column holding the reference. They are
    // filled in with a column name further down, when the select list of a table is built.
    const QString osoba = QStringLiteral("(SELECT uuid FROM person WHERE id = %1)");
    const QString zwiazek = QStringLiteral(
        "(SELECT group_concat(k, ',') FROM (SELECT p.uuid || ':' || up.role AS k FROM union_partner up JOIN person p "
        "ON p.id = up.person_id WHERE up.union_id = %1 ORDER BY k))");
    // Two placeholders meet here. The arg call fills only the one inside the union template, with
    // e.union_id, and the %1 at the very end remains for the column that refers to the event.
    // Joining the parts before calling arg would replace both at once.
    const QString zdarzenie = QStringLiteral("(SELECT e.event_type || '@' || COALESCE((SELECT uuid FROM person WHERE "
                                             "id = e.person_id), ")
        + zwiazek.arg(QStringLiteral("e.union_id"))
        + QStringLiteral(", '') || '@' || COALESCE(e.date_sort, '') || '@' || COALESCE(e.description, '') FROM event e "
                         "WHERE e.id = %1)");
    const QString miejsce = QStringLiteral("(SELECT name FROM place WHERE id = %1)");
    // From the name of a reference column to the expression that describes its target. A column
    // not listed is compared as it stands. target_id means a different table depending on
    // target_type, so its expression is complete already and contains no %1.
    const QHash<QString, QString> odnosniki = {{QStringLiteral("person_id"), osoba},
        {QStringLiteral("union_id"), zwiazek}, {QStringLiteral("event_id"), zdarzenie},
        {QStringLiteral("place_id"), miejsce}, {QStringLiteral("parent_id"), miejsce},
        {QStringLiteral("source_id"), QStringLiteral("(SELECT title FROM source WHERE id = %1)")},
        {QStringLiteral("item_id"), QStringLiteral("(SELECT name FROM archive_item WHERE id = %1)")},
        {QStringLiteral("occupation_id"), QStringLiteral("(SELECT name FROM archive_item WHERE id = %1)")},
        {QStringLiteral("address_id"),
            QStringLiteral(
                "(SELECT COALESCE(street, '') || ',' || COALESCE(locality, '') FROM address WHERE id = %1)")},
        {QStringLiteral("target_id"),
            QStringLiteral("CASE target_type WHEN 'person' THEN ") + osoba.arg(QStringLiteral("target_id"))
                + QStringLiteral(" WHEN 'union' THEN ") + zwiazek.arg(QStringLiteral("target_id"))
                + QStringLiteral(" WHEN 'event' THEN ") + zdarzenie.arg(QStringLiteral("target_id"))
                + QStringLiteral(" ELSE target_id END")}};
    // The order fixes the order of the dump. Both families have to be dumped with the same flag,
    // or their parts would not line up.
    static const char* const kTabele[] = {"person", "person_name", "event", "person_attr", "event_role", "union_rec",
        "union_partner", "child_link", "place", "place_name", "source", "citation", "address"};
    QString wynik;
    for (const char* t : kTabele) {
        const QString tabela = QString::fromLatin1(t);
        // place_name holds names in other languages, which are compared only when the dialect
        // carries them.
        if (!r.db_.TabelaIstnieje(tabela) || (!bogaty && tabela == u"place_name"))
            continue;
        QStringList kolumny;
        for (const QString& k : r.db_.Kolumny(QString(), tabela)) {
            // A uuid is compared for persons only, so the export has to carry each person's
            // identifier through the file for the two dumps to match.
            if (k == u"id" || k == u"src_id" || k.endsWith(QStringLiteral("_at"))
                || (k == u"uuid" && tabela != u"person"))
                continue;
            // An unknown key gives an empty string, which later means that the plain column is
            // taken.
            QString wyr = odnosniki.value(k);
            // The export gives a date's text only when it has no year.
            if (tabela == u"event" && k == u"date_text")
                wyr = QStringLiteral("CASE WHEN date_y IS NULL THEN date_text END");
            // GEDCOM 5.5.1 names no one at an event (the persons go into a
            // note as names) and has neither act numbers nor place names in
            // other languages.
            if (!bogaty
                && ((tabela == u"event_role" && k == u"person_id")
                    || (tabela == u"citation" && (k == u"page" || k == u"act_no"))))
                continue;
            // On one side the person is linked and on the other only the name is left as text.
            // Replacing an empty text by the linked person's primary name makes the two rows read
            // alike.
            if (!bogaty && tabela == u"event_role" && k == u"person_text")
                wyr = QStringLiteral("COALESCE(person_text, (SELECT TRIM(COALESCE(given1, '') || ' ' || "
                                     "COALESCE(surname, '')) FROM person_name WHERE person_id = event_role.person_id "
                                     "AND is_primary = 1))");
            // Three cases: no expression takes the quoted column, a template gets the column name
            // put in, and a finished expression is used unchanged. The last is kept apart because
            // arg warns when a string has no placeholder.
            kolumny << (wyr.isEmpty() ? CytujIdentyfikator(k) : wyr.contains(u"%1") ? wyr.arg(k) : wyr);
        }
        QStringList linie;
        auto w = r.db_.Wiersze(QStringLiteral("SELECT %1 FROM %2").arg(kolumny.join(u", "), tabela));
        for (; !w->KoniecWierszy; w->Dalej()) {
            QStringList pola;
            // NULL is written out so that it differs from an empty text, which would otherwise
            // look the same in the dump.
            for (int i = 0; i < w->LiczbaPol(); ++i)
                pola << (w->PoleNr(i).CzyNull() ? QStringLiteral("NULL") : w->PoleNr(i).JakoTekst());
            linie << tabela + u'|' + pola.join(u'|');
        }
        // Sorting removes the influence of row order, which a new import need not repeat.
        linie.sort();
        wynik += linie.join(u'\n') + u'\n';
    }
    return wynik;
}

// The first differing lines of two dumps, for the failure message.
std::string Roznice(const QString& a, const QString& b)
{
    // Lines are paired by position, up to twelve differing pairs. After a line that only one side
    // has, the following pairs are shifted and differ too, so the first pair is the one to look
    // at.
    const QStringList la = a.split(u'\n'), lb = b.split(u'\n');
    std::string s;
    int ile = 0;
    for (int i = 0; i < std::max(la.size(), lb.size()) && ile < 12; ++i) {
        const QString x = i < la.size() ? la[i] : QString(), y = i < lb.size() ? lb[i] : QString();
        if (x != y) {
            s += "- " + x.toStdString() + "\n+ " + y.toStdString() + "\n";
            ++ile;
        }
    }
    return s;
}

// Imports the file into a new family, exports that family in the dialect,
// imports the export into another new family and compares the two.
void SprawdzObieg(const QString& plik, TStandardGed standard)
{
    // Each family has its own database and folder, so nothing can reach b except through the
    // exported file.
    TRodzinaTestowa a, b;
    {
        TGedImporter imp(a.db_);
        imp.Wczytaj(plik);
        imp.Importuj();
    }
    const QString eksport = a.katalog_.Sciezka(QStringLiteral("obieg.ged"));
    TOpcjeEksportu opcje = DomyslneOpcjeEksportu();
    opcje.Standard = standard;
    TGedExporter eks(a.db_, opcje);
    eks.Eksportuj(eksport);
    TGedImporter imp(b.db_);
    imp.Wczytaj(eksport);
    imp.Importuj();
    // Only GEDCOM 7 is compared in full. The other dialects are compared without the columns they
    // cannot carry.
    const bool bogaty = standard == sgGed7;
    const QString ra = RzedyRodziny(a, bogaty), rb = RzedyRodziny(b, bogaty);
    // Compared inside EXPECT_TRUE so that a failure prints the short list from Roznice and not two
    // whole dumps.
    EXPECT_TRUE(ra == rb) << plik.toStdString() << " " << NazwaStandardu(standard).toStdString() << "\n"
                          << Roznice(ra, rb);
    const QString raport = imp.RaportImportu();
    // Leaves out the first line of the report and checks the next three, each of which has to say
    // that the counts of the file and the database agree.
    for (const QString& w : raport.split(u'\n').mid(1, 3))
        EXPECT_TRUE(w.contains(QStringLiteral("zgodne"))) << plik.toStdString() << "\n" << raport.toStdString();
}

TEST(KroGedImportObieg, WlasnaRodzinaPrzezEksport)
{
    TKatalogTestowy kat;
    const QString plik = kat.Sciezka(QStringLiteral("rodzina.ged"));
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A small family that touches each compared area: a name and a place in another script or
    // language, coordinates, a citation with page, grade and act number, a Julian date range, a
    // witness, an occupation, a religion and an adopted child. Only Jan has a _UID, so the others
    // test that identifiers given by the first import survive the export.
    f.write(Ged("0 @S1@ SOUR\n1 TITL Księga chrztów\n1 AUTH Parafia\n1 _SRCTYPE ksiega metrykalna\n"
                "0 @I1@ INDI\n1 NAME Jan /Kowalski/\n2 TRAN Иван /Ковальский/\n3 LANG ru\n1 SEX M\n"
                "1 _UID 00000000-0000-0000-0000-000000000001\n1 NOTE Kowal z Krakowa\n"
                "1 BIRT\n2 DATE 4 MAR 1850\n2 PLAC Kraków\n3 MAP\n4 LATI N50.0614\n4 LONG E19.9366\n"
                "3 TRAN Krakau\n4 LANG de\n2 SOUR @S1@\n3 PAGE k. 12\n3 QUAY 3\n3 _ACTNO 15\n"
                "1 CHR\n2 DATE BET @#DJULIAN@ 1 JAN 1850 AND @#DJULIAN@ 1 FEB 1851\n2 PLAC Kraków\n"
                "2 ASSO @I2@\n3 ROLE WITN\n"
                "1 OCCU kowal\n1 RELI rzymskokatolickie\n1 DEAT\n2 DATE ABT 1900\n"
                "0 @I2@ INDI\n1 NAME Anna /Nowak/\n1 SEX F\n1 DEAT Y\n"
                "0 @I3@ INDI\n1 NAME Piotr /Kowalski/\n1 SEX M\n1 FAMC @F1@\n2 PEDI adopted\n1 BIRT\n2 DATE 1880\n"
                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 12 MAY 1875\n2 PLAC Kraków\n"
                "1 NOTE Ślub w kościele Mariackim\n"));
    f.close();
    for (TStandardGed st : {sgGed551, sgGed7, sgMyHeritage, sgAncestry})
        SprawdzObieg(plik, st);
}

TEST(KroGedImportObieg, PlikiWspolne)
{
    const QString katalog = SciezkaDanychTestowych(QStringLiteral("gedcom"));
    // The shared files may be absent on a given machine; the test is then skipped, not failed.
    if (katalog.isEmpty())
        GTEST_SKIP() << BrakDanychTestowych(QStringLiteral("gedcom"));
    int plikow = 0;
    for (const char* wersja : {"5", "7"}) {
        const QDir d(katalog + u'/' + QLatin1String(wersja));
        for (const QString& nazwa : d.entryList({QStringLiteral("*.ged")}, QDir::Files, QDir::Name)) {
            ++plikow;
            // The folder name picks the dialect, so a file is exported in the one it belongs to:
            // "7" as GEDCOM 7, "5" as 5.5.1.
            SprawdzObieg(d.filePath(nazwa), *wersja == '7' ? sgGed7 : sgGed551);
        }
    }
    // Without this, folders that exist but hold no .ged file would let the test pass with nothing
    // checked.
    EXPECT_GT(plikow, 0);
}

// The dates of one family as text: every part, the calendar, double
// dating and the text as written.
QString DatyRodziny(TRodzinaTestowa& r)
{
    // COALESCE guards the parts that may be absent, because in SQL one NULL would turn the whole
    // joined line into NULL. Sorting by the finished text makes the result independent of row ids.
    QStringList l;
    for (auto w = r.db_.Wiersze(QStringLiteral(
             "SELECT event_type || '|' || COALESCE(date_y, '') || '-' || COALESCE(date_m, '') || '-' || "
             "COALESCE(date_d, '') || '|' || date_qual || '|' || COALESCE(date_cal, '') || '|' || date_dual || '|' || "
             "COALESCE(date_text, '') FROM event ORDER BY 1"));
         !w->KoniecWierszy; w->Dalej())
        l << w->PoleNr(0).JakoTekst();
    return l.join(u'\n');
}

// Dual years and dates kept as text survive a trip through every dialect:
// the dual year as the program's double dating with the text as written,
// a text as a date phrase, never as an invalid DATE value.
TEST(KroGedImportObieg, DatyPodwojneITekstowe)
{
    const QString plik = SciezkaZrodel(QStringLiteral("tests/fixtures/gedcom/import/daty-podwojne-i-tekstowe.ged"));
    TRodzinaTestowa a;
    {
        TGedImporter imp(a.db_);
        imp.Wczytaj(plik);
        imp.Importuj();
    }
    // "8 JAN 1699/00" is one double-dated year, stored as 1700 with the flag set. "1815/1816" is
    // not such a form: it keeps the year 1816, no flag and its text. "DEAD" and "7 Nov" have no
    // year, so they are unknown dates known only by their text.
    EXPECT_EQ(DatyRodziny(a).toStdString(),
        "baptism|1816--|exact|gregorian|0|1815/1816\n"
        "birth|1700-1-8|exact|julian|1|8 JAN 1699/00\n"
        "burial|--|unknown|gregorian|0|7 Nov\n"
        "death|--|unknown|gregorian|0|DEAD\n"
        "other|1901--|estimated|gregorian|0|w roku 1901\n"
        "residence|1850--|about|gregorian|0|ok. 1850");
    for (TStandardGed st : {sgGed551, sgGed7, sgMyHeritage, sgAncestry}) {
        SCOPED_TRACE(NazwaStandardu(st).toStdString());
        const QString eksport = a.katalog_.Sciezka(QStringLiteral("daty.ged"));
        TOpcjeEksportu opcje = DomyslneOpcjeEksportu();
        opcje.Standard = st;
        TGedExporter(a.db_, opcje).Eksportuj(eksport);
        QFile f(eksport);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString tekst = QString::fromUtf8(f.readAll());
        // Each of these would be a DATE line with free text or a misread dual year as its value,
        // which no dialect may contain.
        for (const char* zly : {"DATE DEAD", "DATE 7 Nov", "DATE EST 1699", "DATE w roku"})
            EXPECT_FALSE(tekst.contains(QLatin1String(zly))) << zly;
        if (st == sgGed7) {
            // GEDCOM 7 leaves the DATE value empty and puts the text into PHRASE below it. The
            // other dialects write it in parentheses on the DATE line itself, while the dual year
            // stands there as an ordinary value.
            EXPECT_TRUE(tekst.contains(QStringLiteral("2 DATE\r\n3 PHRASE DEAD\r\n")));
            EXPECT_TRUE(tekst.contains(QStringLiteral("3 PHRASE 8 JAN 1699/00\r\n")));
        } else {
            EXPECT_TRUE(tekst.contains(QStringLiteral("2 DATE 8 JAN 1699/00\r\n")));
            EXPECT_TRUE(tekst.contains(QStringLiteral("2 DATE (DEAD)\r\n")));
            EXPECT_TRUE(tekst.contains(QStringLiteral("2 DATE (ok. 1850)\r\n")));
        }
        TRodzinaTestowa b;
        TGedImporter imp(b.db_);
        imp.Wczytaj(eksport);
        imp.Importuj();
        // Compared with the first family, not with the literal above, so any loss on the way shows
        // as a difference between the two.
        EXPECT_EQ(DatyRodziny(b).toStdString(), DatyRodziny(a).toStdString());
    }
}

// What the rows of the family compare leave out: repositories, call
// numbers, the user's numbers, nicknames, ages and addresses' parts.
QString NaprawyRodziny(TRodzinaTestowa& r)
{
    QStringList l;
    for (const char* sql : {
             "SELECT name || '|' || COALESCE(address, '') || '|' || COALESCE(contact, '') FROM repository",
             "SELECT s.title || '|' || COALESCE(s.call_number, '') || '|' || COALESCE(r.name, '') FROM source s "
             "LEFT JOIN repository r ON r.id = s.repository_id",
             "SELECT COALESCE(user_ref, '') FROM person ORDER BY 1",
             "SELECT name_type || '|' || COALESCE(given1, '') || '|' || COALESCE(given2, '') FROM person_name "
             "ORDER BY 1",
             "SELECT event_type || '|' || COALESCE(description, '') || '|' || COALESCE(age_text, '') FROM event "
             "ORDER BY 1",
             "SELECT COALESCE(street, '') || '|' || COALESCE(locality, '') || '|' || COALESCE(region, '') || '|' || "
             "COALESCE(country, '') FROM address ORDER BY 1",
             "SELECT target_type || '|' || COALESCE(page, '') FROM citation ORDER BY 1",
             "SELECT name FROM place ORDER BY 1",
             "SELECT attr_key || '|' || COALESCE(attr_value, '') FROM person_attr ORDER BY 1",
         }) {
        // Each query ends with a "--" line, so a row that moved from one group to another cannot
        // go unnoticed and an empty group still leaves its mark.
        for (auto w = r.db_.Wiersze(QString::fromUtf8(sql)); !w->KoniecWierszy; w->Dalej())
            l << w->PoleNr(0).JakoTekst();
        l << QStringLiteral("--");
    }
    return l.join(u'\n');
}

// The mends of the import through every dialect: repositories with call
// numbers, citations on a name, the sex and an attribute, a nickname, given
// names split at commas, a cause and an age of death, the user's number and
// addresses that hold only a locality, region or country.
TEST(KroGedImportObieg, NaprawyPrzezKazdyDialekt)
{
    const QString plik = SciezkaZrodel(QStringLiteral("tests/fixtures/gedcom/import/obieg-naprawy.ged"));
    TRodzinaTestowa a;
    {
        TGedImporter imp(a.db_);
        imp.Wczytaj(plik);
        imp.Importuj();
    }
    // Nine groups in the order of the queries in NaprawyRodziny. An empty line is a row too: in
    // the third group it is a person without a number, sorted before "1638-A". A comma splits the
    // given names, which gives "Louis|XIV", and the ages of both spouses are gathered into one
    // text at the marriage.
    const QString oczekiwane
        = QStringLiteral("Archiwum Państwowe w Krakowie|ul. Sienna 16, Kraków|+48 12 422 40 94\n--\n"
                         "Księga chrztów parafii Mariackiej|29/1234/5|Archiwum Państwowe w Krakowie\n--\n"
                         "\n1638-A\n--\n"
                         "birth|Louis|XIV\nbirth|Maria|Teresa\nnickname|Król Słońce|\n--\n"
                         "birth||\ndeath|gangrena|76 lat\nmarriage||mąż: 21y, żona: 21y\nresidence||\n--\n"
                         "|Saint-Germain-en-Laye, Francja||Francja\n|Wersal|Île-de-France|\n--\n"
                         "person|k. 3\nperson|k. 4\nperson|k. 5\n--\n"
                         "Saint-Germain-en-Laye, Francja\nSaint-Jean-de-Luz\nWersal\n--\n"
                         "email|ludwik@example.org\nnationality|francuska\n--");
    EXPECT_EQ(NaprawyRodziny(a).toStdString(), oczekiwane.toStdString());
    for (TStandardGed st : {sgGed551, sgGed7, sgMyHeritage, sgAncestry}) {
        SCOPED_TRACE(NazwaStandardu(st).toStdString());
        // Runs the general comparison first. The rest of the loop makes its own export, because
        // that function keeps its file and families to itself and does not look at what
        // NaprawyRodziny reads.
        SprawdzObieg(plik, st);
        const QString eksport = a.katalog_.Sciezka(QStringLiteral("naprawy.ged"));
        TOpcjeEksportu opcje = DomyslneOpcjeEksportu();
        opcje.Standard = st;
        TGedExporter(a.db_, opcje).Eksportuj(eksport);
        {
            // Contact lines in a residence's address, HEAD.FILE only in 5.5.1.
            QFile f(eksport);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString tekst = QString::fromUtf8(f.readAll());
            EXPECT_TRUE(tekst.contains(QStringLiteral("1 RESI\r\n2 EMAIL ludwik@")));
            EXPECT_EQ(tekst.contains(QStringLiteral("\r\n1 FILE ")), st != sgGed7);
            // An age of no GEDCOM 7 form is the age's phrase there.
            EXPECT_TRUE(tekst.contains(
                st == sgGed7 ? QStringLiteral("2 AGE\r\n3 PHRASE 76 lat\r\n") : QStringLiteral("2 AGE 76 lat\r\n")));
            EXPECT_EQ(tekst.contains(QStringLiteral("2 HUSB\r\n3 AGE 21y\r\n")), true);
        }
        TRodzinaTestowa b;
        TGedImporter imp(b.db_);
        imp.Wczytaj(eksport);
        imp.Importuj();
        // Checked against the fixed text again, so an export that changed the data and an import
        // that changed it back the same way would have to match the expected words as well.
        EXPECT_EQ(NaprawyRodziny(b).toStdString(), oczekiwane.toStdString());
    }
}

} // namespace

namespace {

// Every text the family holds, for looking up what an import kept.
QString TekstyRodziny(TKroDb& db)
{
    QString wynik;
    for (const QString& t : db.Tabele()) {
        // Tables whose names begin with undo_ or ged_tag are left out. A text found only there
        // would not prove that the import had put it into the family's own rows.
        if (t.startsWith(QStringLiteral("undo_")) || t.startsWith(QStringLiteral("ged_tag")))
            continue;
        QStringList kolumny;
        // Numbers are cast so they can be searched as text, and COALESCE keeps one NULL column
        // from emptying the whole row.
        for (const QString& k : db.Kolumny(QString(), t))
            kolumny << QStringLiteral("COALESCE(CAST(%1 AS TEXT), '')").arg(CytujIdentyfikator(k));
        auto w = db.Wiersze(QStringLiteral("SELECT %1 FROM %2")
                                .arg(kolumny.join(QStringLiteral(" || '|' || ")), CytujIdentyfikator(t)));
        for (; !w->KoniecWierszy; w->Dalej())
            wynik += w->PoleNr(0).JakoTekst() + u'\n';
    }
    return wynik;
}

// A file walked through both the tag classification and the importer:
// every line whose value is a marker ("ZN" and a number) must be in the
// family after the import exactly when its tag in its context is
// classified as taken in, and must be missing when it needs a decision.
TEST_F(KroGedImportTest, KlasyfikacjaZgodnaZImportem)
{
    // Each marker is "ZN" and two digits and is used once, so finding it proves where it came
    // from. The code below compares exactly four characters, which is why the number always has
    // two digits and why longer values such as "ZN08.jpg" or "ZN29 księga parafialna" work too. A
    // new line needs a number not used yet.
    const QByteArray plik = Ged(
        "0 @S1@ SOUR\n1 TITL ZN01\n1 AUTH ZN02\n1 PUBL ZN03\n1 TEXT ZN04\n1 REPO @R1@\n2 CALN ZN05\n1 ABBR ZN06\n"
        "0 @R1@ REPO\n1 NAME ZN07\n"
        "0 @O1@ OBJE\n1 FILE ZN08.jpg\n2 TITL ZN09\n"
        "0 @I1@ INDI\n1 NAME Jan /Nowak/\n2 NICK ZN10\n2 NPFX ZN11\n2 SPFX ZN12\n2 NSFX ZN13\n2 NOTE ZN14\n"
        "2 GIVN ZN15\n1 SEX M\n1 NOTE ZN16\n1 RELI ZN17\n1 OCCU ZN18\n2 AGNC ZN19\n1 TITL ZN20\n"
        "1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC ZN21\n2 AGE ZN22\n2 NOTE ZN23\n2 SOUR @S1@\n3 PAGE ZN24\n3 DATA\n"
        "4 TEXT ZN25\n3 NOTE ZN26\n"
        "1 DEAT\n2 CAUS ZN27\n2 TYPE ZN28\n1 SOUR ZN29 księga parafialna\n2 PAGE ZN47\n1 EVEN ZN30\n2 TYPE ZN31\n1 "
        "FACT ZN32\n2 TYPE ZN33\n"
        "1 RESI\n2 ADDR ZN34\n3 CITY ZN35\n3 STAE ZN48\n1 OBJE @O1@\n1 FAMS @F1@\n1 _MARNM ZN36\n"
        "1 _MILT\n2 PLAC ZN49\n2 DATE 1914\n1 ASSO @I2@\n2 RELA ZN50\n1 REFN ZN51\n1 ADOP\n2 DATE 1901\n"
        "2 FAMC @F1@\n2 NOTE ZN52\n1 NATI ZN53\n2 SOUR @S1@\n3 PAGE ZN54\n1 SEX M\n2 SOUR @S1@\n3 PAGE ZN55\n"
        "1 CHR\n2 DATE 1900\n2 PLAC ZN56\n3 MAP\n4 LATI N50.5\n4 LONG E19.5\n"
        "0 @I2@ INDI\n1 NAME Anna /Nowak/\n2 _MARNM ZN37\n1 SEX F\n1 FAMS @F1@\n"
        "0 @I3@ INDI\n1 NAME Piotr /Nowak/\n1 FAMC @F1@\n2 PEDI adopted\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n2 _FREL Natural\n2 _MREL foster\n1 MARR\n2 DATE 1899\n"
        "2 PLAC ZN40\n2 TYPE ZN41\n2 HUSB\n3 AGE ZN57\n1 EVEN ZN42\n2 TYPE ZN43\n1 RESI ZN44\n1 NOTE ZN45\n"
        "1 DIV ZN46\n2 DATE 1905\n");
    Importuj(plik);
    const QString teksty = TekstyRodziny(db_);
    TGedFile ged;
    // The same bytes are parsed a second time for the inventory, apart from the import, so the two
    // sides do not influence each other.
    ged.WczytajBajty(plik, QStringLiteral("klasyfikacja.ged"));
    int sprawdzonych = 0;
    for (const TZnacznikPliku& z : SpisZnacznikow(&ged)) {
        // The inventory gives a sample value for a tag in its context. Entries whose sample is a
        // date, a pointer or a code are passed over here, and a few of them are checked by hand
        // after the loop.
        if (!z.Probka.startsWith(QStringLiteral("ZN")))
            continue;
        const QString znacznik = z.Probka.left(4);
        const bool jest = teksty.contains(znacznik);
        const std::string opis = (z.Tag + u'/' + z.Kontekst + u' ' + znacznik).toStdString();
        // The two classes are checked in opposite directions: text said to be taken in must be
        // found, and text said to need a decision must be absent. Entries of other classes are
        // neither checked nor counted.
        if (z.Opis.Obsluga == obWchodzi) {
            EXPECT_TRUE(jest) << opis << " classified as taken in, but the importer drops it";
            ++sprawdzonych;
        } else if (z.Opis.Obsluga == obWymagaDecyzji) {
            EXPECT_FALSE(jest) << opis << " classified as needing a decision, but the importer keeps it";
            ++sprawdzonych;
        }
    }
    // Guards against a test that passes because the samples no longer begin with a marker and the
    // loop checks nothing.
    EXPECT_GT(sprawdzonych, 40);
    // Coordinates are numbers, not markers: classified as taken in, and in.
    EXPECT_EQ(OpiszTagWKontekscie("LATI", "MAP").Obsluga, obWchodzi);
    EXPECT_EQ(Tekst("SELECT lat || '/' || lon FROM place WHERE name = 'ZN56'"), "50.5/19.5");
    // The relations to each parent, whose values are codes, not markers.
    EXPECT_EQ(Tekst("SELECT rel_father || '/' || rel_mother FROM child_link"), "birth/foster");
    EXPECT_EQ(OpiszTagWKontekscie("_FREL", "CHIL").Obsluga, obWchodzi);
    // The source written as text under INDI has a context of its own.
    bool tekstem = false;
    // Searches for one entry that meets all three conditions: the tag, the special context and the
    // class. The source given by pointer has the same tag but not this context.
    for (const TZnacznikPliku& z : SpisZnacznikow(&ged))
        tekstem = tekstem || (z.Tag == u"SOUR" && z.Kontekst == u"INDI.TEKST" && z.Opis.Obsluga == obWymagaDecyzji);
    EXPECT_TRUE(tekstem);
    // An agency no dictionary takes stays in the description, and the city
    // given beside an address text in the address.
    EXPECT_TRUE(Tekst("SELECT description FROM event WHERE event_type = 'occupation'").contains("ZN19"));
}

// Our own export read back: nothing in it needs the user's decision.
TEST_F(KroGedImportTest, WlasnyEksportBezDecyzji)
{
    Importuj(Ged("0 @S1@ SOUR\n1 TITL Księga\n0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 SEX M\n1 BIRT\n2 DATE 1900\n"
                 "2 PLAC Kraków\n2 SOUR @S1@\n3 PAGE 5\n1 OCCU kowal\n0 @I2@ INDI\n1 NAME Ewa /Nowak/\n"
                 "1 FAMC @F1@\n2 PEDI adopted\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 MARR\n2 DATE 1890\n"));
    // The same family is exported in each dialect, and each file is read back only as an inventory
    // of tags, without importing it.
    for (TStandardGed st : {sgGed551, sgGed7, sgMyHeritage, sgAncestry}) {
        TOpcjeEksportu opcje = DomyslneOpcjeEksportu();
        opcje.Standard = st;
        const QString plik = katalog_.Sciezka(QStringLiteral("wlasny.ged"));
        TGedExporter(db_, opcje).Eksportuj(plik);
        TGedFile ged;
        ged.Wczytaj(plik);
        for (const TZnacznikPliku& z : SpisZnacznikow(&ged))
            EXPECT_NE(z.Opis.Obsluga, obWymagaDecyzji)
                << NazwaStandardu(st).toStdString() << ": " << (z.Tag + u'/' + z.Kontekst).toStdString();
    }
}

TEST_F(KroGedImportTest, ZawodWSlownikuOdRazu)
{
    // The same occupation in two spellings and for two persons. All three events have to be linked
    // right after the import.
    Importuj(Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 OCCU rolnik\n1 OCCU Rolnik\n0 @I2@ INDI\n1 NAME Ewa /Nowak/\n"
                 "1 OCCU rolnik\n"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE event_type = 'occupation' AND occupation_id IS NULL"), 0);
    // The number of items in use equals the number of items there are, so the import left no
    // occupation in the dictionary that no event points to. The check leaves open whether the two
    // spellings share one item.
    EXPECT_EQ(Licz("SELECT COUNT(DISTINCT occupation_id) FROM event"),
        Licz("SELECT COUNT(*) FROM archive_item WHERE kind = 'occupation'"));
}

// The occupations the dictionary stage links after the rows are in: one the
// family held unlinked before the import, and an imported one whose text
// came from its address only after its row was written; one too long for
// the dictionary stays unlinked.
TEST_F(KroGedImportTest, ZawodyLaczonePoWierszach)
{
    // Written straight into the tables, without the importer. The check that follows makes sure
    // the event really is unlinked beforehand, otherwise the later link would prove nothing.
    const qint64 stefan = Osoba("Stefan", "Kowal", "M");
    const qint64 dawny = Zdarzenie(stefan, "occupation", 1900, 0, "kowal");
    ASSERT_EQ(Licz("SELECT COUNT(*) FROM event WHERE occupation_id IS NOT NULL"), 0);
    // The first OCCU has no text, so its description comes from the address under it. The second
    // is too long for the dictionary. The third repeats the text of the event that was there
    // before the import.
    Importuj(Ged("0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 OCCU\n2 ADDR ul. Kowalska 1\n3 CITY Kraków\n"
                 "1 OCCU Bardzo długi opis zawodu, który ma zdecydowanie więcej niż sześćdziesiąt znaków w sobie\n"
                 "1 OCCU kowal\n"));
    EXPECT_EQ(Tekst(QStringLiteral("SELECT a.name FROM event e JOIN archive_item a ON a.id = e.occupation_id "
                                   "WHERE e.id = %1").arg(dawny)),
        QStringLiteral("kowal"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event e JOIN archive_item a ON a.id = e.occupation_id "
                   "WHERE a.name = 'ul. Kowalska 1, Kraków'"),
        1);
    // The one left unlinked is the long text. The dictionary has two items for three linked
    // events, because Stefan's old "kowal" and Jan's new one share an item.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE event_type = 'occupation' AND occupation_id IS NULL"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM archive_item WHERE kind = 'occupation'"), 2);
}

// A citation given again in one record (the same target, source and lines
// under it) is one row, however many citations the record holds; a line
// that differs in anything under it is a row of its own.
TEST_F(KroGedImportTest, CytowaniePowtorzoneWRekordzieJednymWierszem)
{
    struct TPrzypadek {
        int Roznych; // distinct pages of S1 under the record
        int Razy; // how often each is given
    };
    // The cases run from one page given three times to forty pages given three times each, so
    // repetitions are found both among a few citations and among many.
    for (const TPrzypadek p : {TPrzypadek {1, 3}, {5, 2}, {15, 1}, {16, 2}, {40, 3}}) {
        db_.Wykonaj(QStringLiteral("DELETE FROM citation"));
        // The citation under NAME counts as one of the person. Its page 1 is the same as page 1 in
        // the loop below and must not add a row.
        QByteArray cialo = "0 @S1@ SOUR\n1 TITL Księga\n0 @S2@ SOUR\n1 TITL Spis\n0 @I1@ INDI\n1 NAME Jan /Nowak/\n"
                           "2 SOUR @S1@\n3 PAGE 1\n";
        for (int r = 0; r < p.Razy; ++r)
            for (int i = 1; i <= p.Roznych; ++i)
                cialo += "1 SOUR @S1@\n2 PAGE " + QByteArray::number(i) + "\n";
        // The same page of the other source, and one with a note under it.
        cialo += "1 SOUR @S2@\n2 PAGE 1\n1 SOUR @S1@\n2 PAGE 1\n3 NOTE inna\n";
        // An event's citations are the event's own.
        cialo += "1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE 1\n2 SOUR @S1@\n3 PAGE 1\n";
        Importuj(Ged(cialo.constData()));
        const std::string przypadek = std::to_string(p.Roznych) + "x" + std::to_string(p.Razy);
        // One row per distinct page, plus the page of the other source and the one with a note.
        // For 5 pages given twice that is ten lines in the loop and one under the name, which come
        // to 5 rows, and 7 with the two extras.
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM citation WHERE target_type = 'person'"), p.Roznych + 2) << przypadek;
        // The citation with the note is also page 1 of this source, so it adds a row above but no
        // new page here.
        EXPECT_EQ(Licz("SELECT COUNT(DISTINCT page) FROM citation c JOIN source s ON s.id = c.source_id WHERE "
                       "c.target_type = 'person' AND s.title = 'Księga'"),
            p.Roznych)
            << przypadek;
        // The two equal lines under the birth become one, yet they are not merged with the
        // person's page 1, because the target is part of what makes a citation the same.
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM citation WHERE target_type = 'event'"), 1) << przypadek;
    }
}

} // namespace

namespace {

// The real files walked through the inventory and the import: every text
// line the inventory counts as taken in is found in the family. Values the
// import reads as codes, dates, numbers or pointers are not texts.
TEST(KroGedImportObieg, SpisZgodnyZImportemPlikowWspolnych)
{
    const QString katalog = SciezkaDanychTestowych(QStringLiteral("gedcom"));
    if (katalog.isEmpty())
        GTEST_SKIP() << "Brak wspólnych plików GEDCOM (../shared/testdata/gedcom): spis nie sprawdzony.";
    // Tags whose values the import turns into something else, so the original spelling cannot be
    // expected in the tables. NAME is among them because it is split at the slashes into several
    // columns.
    static const QSet<QString> kNieTeksty = {QStringLiteral("DATE"), QStringLiteral("SEX"), QStringLiteral("PEDI"),
        QStringLiteral("QUAY"), QStringLiteral("LATI"), QStringLiteral("LONG"), QStringLiteral("FORM"),
        QStringLiteral("TYPE"), QStringLiteral("MEDI"), QStringLiteral("LANG"), QStringLiteral("_FREL"),
        QStringLiteral("_MREL"), QStringLiteral("FILE"), QStringLiteral("ROLE"), QStringLiteral("_STATUS"),
        QStringLiteral("NAME"), QStringLiteral("GIVN")};
    for (const char* wersja : {"5", "7"}) {
        const QDir d(katalog + u'/' + QLatin1String(wersja));
        for (const QString& nazwa : d.entryList({QStringLiteral("*.ged")}, QDir::Files, QDir::Name)) {
            TRodzinaTestowa r;
            TGedImporter imp(r.db_);
            imp.Wczytaj(d.filePath(nazwa));
            imp.Importuj();
            const QString teksty = TekstyRodziny(r.db_);
            // The identifiers of all records, used to tell a pointer from ordinary text. Values
            // beginning with "@" count as pointers even when no record has that identifier.
            QSet<QString> xrefy;
            for (const TGedNode* rek : imp.Plik().Korzen()->Podwezly())
                xrefy.insert(rek->Xref());
            // Walks down from a record, with k being the tag of the line above as the context. It
            // is a std::function because the lambda calls itself, which one declared with auto
            // could not do here.
            std::function<void(const TGedNode*, const QString&)> odwiedz = [&](const TGedNode* w, const QString& k) {
                for (const TGedNode* p : w->Podwezly()) {
                    const QString v = p->Wartosc().trimmed();
                    const bool wskaznik = xrefy.contains(v) || v.startsWith(u'@');
                    // Values under four characters are passed over, since such a short text could
                    // turn up in the dump by chance and prove nothing.
                    const bool tekst = v.size() >= 4 && !wskaznik && !kNieTeksty.contains(p->Tag())
                        && !p->Tag().isEmpty() && k != u"*";
                    // Case is ignored because the import changes it for some values, as it does
                    // with the phrase that becomes a name's type.
                    if (tekst && OpiszTagWKontekscie(p->Tag(), k).Obsluga == obWchodzi
                        && !teksty.contains(v, Qt::CaseInsensitive))
                        ADD_FAILURE() << nazwa.toStdString() << ": " << (p->Tag() + u'/' + k + u' ' + v).toStdString()
                                      << " classified as taken in, not in the family";
                    // Translations and sources written as text have contexts of their own.
                    if (p->Tag() == u"TRAN" || (p->Tag() == u"SOUR" && !v.isEmpty() && !wskaznik)
                        || (p->Tag() == u"ASSO" && (k == u"INDI" || k == u"FAM")))
                        continue;
                    // Only the tag of the immediate parent is handed down, not the whole path,
                    // which matches how OpiszTagWKontekscie is asked about a line.
                    odwiedz(p, p->Tag());
                }
            };
            // Starts with the lines under each record. The value on the record's own line is not
            // checked.
            for (const TGedNode* rek : imp.Plik().Korzen()->Podwezly())
                odwiedz(rek, rek->Tag());
        }
    }
}

} // namespace
