// The GEDCOM writer: line rules, the record shapes in every dialect (golden
// files from a small family), and every export read back by our own reader
// without a warning.
#include "gedcom/KroGedExport.h"
#include "gedcom/KroGedRead.h"
#include "gedcom/KroGedTags.h"
#include "tests/RodzinaTestowa.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The name is more than a label: it is put into the golden file name, rodzina_<nazwa>.ged, so
// renaming an entry means renaming its fixture too.
struct TDialekt {
    const char* nazwa;
    TStandardGed standard;
};
// The golden file test, the note test and the date test loop over this list, so a new dialect is
// covered by all three as soon as it is added here, and needs its own golden file.
const TDialekt kDialekty[]
    = {{"Ged551", sgGed551}, {"Ged7", sgGed7}, {"MyHeritage", sgMyHeritage}, {"Ancestry", sgAncestry}};

// A small family that touches every record writer: a married couple with a
// maiden name, a name form, an adopted child, a living grandchild, events
// with places, coordinates, roles, a Julian range date, citations, a source
// with a repository, media with and without a path.
class KroGedExportRodzina : public TRodzinaTestu {
protected:
    // The scripts below address rows by literal id (place 1, persons 1 to 4, events 1 and 2,
    // medium 1), counting on ids given from 1 in the order of insertion. Moving an insert or
    // adding one in between changes which row a script touches, and with it the golden files.
    void SetUp() override
    {
        const qint64 krakow = Miejsce("Kraków", "city");
        Skrypt("UPDATE place SET lat = 50.0614, lon = 19.9366 WHERE name = 'Kraków';"
               "INSERT INTO place_name(place_id, name, lang, is_primary) VALUES (1, 'Krakau', 'de', 0);");
        jan_ = Osoba("Jan", "Kowalski", "M");
        anna_ = Osoba("Anna", "Kowalska", "F");
        Skrypt("UPDATE person_name SET maiden = 'Nowak' WHERE person_id = 2;"
               "UPDATE person SET life_status = 'deceased' WHERE id IN (1, 2);");
        dziecko_ = Osoba("Piotr", "Kowalski", "M");
        wnuk_ = Osoba("Adam", "Kowalski", "M");
        // The uuids are derived from the ids, person 4 getting one that ends in 000000000004, so
        // that output carrying them is the same in each run. The living grandchild is what the
        // test of the protection of living persons looks at.
        Skrypt("UPDATE person SET life_status = 'living' WHERE id = 4;"
               "UPDATE person SET uuid = printf('00000000-0000-0000-0000-%012d', id);");
        Wstaw("INSERT INTO person_name(person_id, given1, surname, is_primary, lang, sort_order, is_forced) "
              "VALUES (1, 'Иван', 'Ковальский', 0, 'ru', 100, 1)");
        // The birth has to be the first event and the baptism the second, because the two scripts
        // that complete their dates name them by id.
        const qint64 ur = Zdarzenie(jan_, "birth", 1850, krakow);
        Skrypt("UPDATE event SET date_m = 3, date_d = 4, date_qual = 'exact' WHERE id = 1;");
        const qint64 chrzest = Zdarzenie(jan_, "baptism", 1850, krakow, "parafia św. Anny");
        Skrypt("UPDATE event SET date_y2 = 1851, date_qual = 'between', date_cal = 'julian' WHERE id = 2;");
        // The two roles cover both ways of naming a participant: the godfather is a bare text, the
        // witness a link to person 2.
        Wstaw("INSERT INTO event_role(event_id, role, person_text, sort_order) VALUES (2, 'godfather', "
              "'Józef Nowak', 1)");
        Wstaw("INSERT INTO event_role(event_id, role, person_id, sort_order) VALUES (2, 'witness', 2, 2)");
        Zdarzenie(jan_, "occupation", 0, 0, "kowal");
        Zdarzenie(wnuk_, "birth", 1990, krakow);
        Atrybut(jan_, "religion", "rzymskokatolickie");
        Atrybut(jan_, "nameday", "24 czerwca");
        const qint64 zw = Wstaw("INSERT INTO union_rec(uuid, union_kind, union_status) VALUES (?, 'marriage', "
                                "'ended_death')",
            {ParamTekst(NowyId())});
        Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1)",
            {ParamLiczba(zw), ParamLiczba(jan_)});
        Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'wife', 1)",
            {ParamLiczba(zw), ParamLiczba(anna_)});
        // Both relations are 'adopted' here, while the grandchild's link below has a different one
        // for father and mother, so a writer that looked at one side alone would show up in the
        // golden files.
        Wstaw("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, sort_order) "
              "VALUES (?, ?, 'adopted', 'adopted', 1)",
            {ParamLiczba(zw), ParamLiczba(dziecko_)});
        // The second union gets one partner, so a family record with a side left empty is written
        // as well.
        const qint64 zw2 = Wstaw("INSERT INTO union_rec(uuid, union_kind, union_status) VALUES (?, 'informal', "
                                 "'separated')",
            {ParamTekst(NowyId())});
        Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'partner', 1)",
            {ParamLiczba(zw2), ParamLiczba(dziecko_)});
        Wstaw("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, sort_order) "
              "VALUES (?, ?, 'birth', 'foster', 1)",
            {ParamLiczba(zw2), ParamLiczba(wnuk_)});
        Wstaw("INSERT INTO event(uuid, event_type, scope, union_id, date_y, place_id) VALUES (?, "
              "'marriage_rel', 'union', ?, 1875, ?)",
            {ParamTekst(NowyId()), ParamLiczba(zw), ParamLiczba(krakow)});
        // The \n is a real line break inside the SQL text, which makes the address a value of two
        // lines.
        const qint64 repo = Wstaw("INSERT INTO repository(name, address, www) VALUES ('Archiwum Narodowe', "
                                  "'ul. Sienna 16\nKraków', 'https://example.org')");
        const qint64 zr = Wstaw("INSERT INTO source(uuid, title, call_number, repository_id, source_type) VALUES "
                                "('s1', 'Księga chrztów', '29/123', ?, 'ksiega metrykalna')",
            {ParamLiczba(repo)});
        // The "@" in the title tests the doubling of that character on writing and its folding
        // back on reading. No citation points to this source.
        Wstaw("INSERT INTO source(uuid, title, call_number) VALUES ('s2', 'Spis 1921 @ Kraków', 'A-1')");
        Wstaw("INSERT INTO citation(uuid, source_id, target_type, target_id, page, act_no, confidence, "
              "transcription, lang_orig) VALUES ('c1', ?, 'event', ?, 's. 12', '45', 4, 'Anno Domini', 'la')",
            {ParamLiczba(zr), ParamLiczba(chrzest)});
        // This citation hangs on the living grandchild himself, so that the protection test has a
        // SOUR to find missing from his record.
        Wstaw("INSERT INTO citation(uuid, source_id, target_type, target_id, page) VALUES ('c2', ?, 'person', "
              "?, 's. 1')",
            {ParamLiczba(zr), ParamLiczba(wnuk_)});
        // The medium without a path goes in first and takes id 1, the one with a path takes id 2.
        // Both are linked below, so the export also meets a link whose medium gets no record.
        Wstaw("INSERT INTO media(uuid, sha256, rel_path, ext, mime, media_kind, title) VALUES ('m0', 'x0', NULL, "
              "'jpg', 'image/jpeg', 'photo', 'bez pliku')");
        // The stored path uses backslashes as separators (doubled here for C++), relative to the
        // media folder that Eksport sets.
        const qint64 m = Wstaw("INSERT INTO media(uuid, sha256, rel_path, ext, mime, media_kind, title) VALUES "
                               "('m1', 'x1', 'media\\ab\\skan.jpg', 'jpg', 'image/jpeg', 'photo', 'Skan aktu')");
        Wstaw("INSERT INTO media_link(media_id, target_type, target_id, role, is_primary) VALUES (1, 'person', 1, "
              "'portret', 1)");
        Wstaw("INSERT INTO media_link(media_id, target_type, target_id, role, is_primary) VALUES (?, 'event', ?, "
              "'skan', 0)",
            {ParamLiczba(m), ParamLiczba(ur)});
    }

    // Writes the family to export/rodzina.ged and returns the file's bytes, byte order mark
    // included. The caller creates the export folder first; repeated calls use the same file name,
    // so the bytes are read back before the next dialect is written.
    QByteArray Eksport(TStandardGed st, bool chron = false, QString* podsumowanie = nullptr)
    {
        TOpcjeEksportu o;
        o.Standard = st;
        o.ChronZyjacych = chron;
        o.KatalogMediow = katalog_.Sciezka();
        TGedExporter e(db_, o);
        // The moment of the export is fixed before writing, as a time taken from the clock would
        // make the golden files differ from run to run.
        e.Chwila = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        e.Eksportuj(katalog_.Sciezka("export/rodzina.ged"));
        // The summary is taken after Eksportuj, since it tells about the export just done.
        if (podsumowanie)
            *podsumowanie = e.Podsumowanie();
        QFile f(katalog_.Sciezka("export/rodzina.ged"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // The ids come out as 1, 2, 3 and 4 in this order; the scripts in SetUp and the search for
    // @I4@ rely on it.
    qint64 jan_ = 0, anna_ = 0, dziecko_ = 0, wnuk_ = 0;
};

TEST_F(KroGedExportRodzina, KazdyDialektZgodnyZWzorcemICzytelnyBezOstrzezen)
{
    QDir().mkpath(katalog_.Sciezka("export"));
    for (const TDialekt& d : kDialekty) {
        SCOPED_TRACE(d.nazwa);
        const QByteArray bajty = Eksport(d.standard);
        // This is an ASSERT because the comparison below cuts off three bytes blindly; without the
        // mark it would cut into the first line of the header instead.
        ASSERT_TRUE(bajty.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(
            ZgodnyZWzorcem(QStringLiteral("tests/fixtures/gedcom/eksport/rodzina_%1.ged").arg(QLatin1String(d.nazwa)),
                QString::fromUtf8(bajty.mid(3))));
        // The reader gets the bytes with the mark still in front, as it would find them in the
        // file on disk.
        TGedFile plik;
        plik.WczytajBajty(bajty, QStringLiteral("rodzina.ged"));
        EXPECT_EQ(plik.Ostrzezenia(), QStringList());
        EXPECT_EQ(plik.Rekordy("INDI").Liczba(), 4);
        EXPECT_EQ(plik.Rekordy("FAM").Liczba(), 2);
        // Only the medium with a path gets a record, and no pointer names another.
        EXPECT_EQ(plik.Rekordy("OBJE").Liczba(), 1);
        // The medium with a path has row id 2, so the absence of @O2@ also shows that record
        // numbers are not taken from row ids.
        EXPECT_FALSE(bajty.contains("@O2@"));
        // An "@" inside a value reads back as one in every dialect.
        for (const TGedNode* z : plik.Rekordy("SOUR"))
            if (z->Xref() == u"S2") {
                EXPECT_EQ(z->WartoscPodwezla("TITL"), QStringLiteral("Spis 1921 @ Kraków"));
            }
        // The two program dialects are variants of 5.5.1 and declare that version in their header;
        // sgGed7 alone declares 7.0.
        EXPECT_EQ(plik.Wersja(), d.standard == sgGed7 ? QStringLiteral("7.0") : QStringLiteral("5.5.1"));
    }
}

// The grandchild's record has a birth in 1990, a place and a citation in the database, so each of
// the absences checked here is the work of the protection and not of missing data.
TEST_F(KroGedExportRodzina, OchronaZyjacychUkrywaDatyIMiejsca)
{
    QDir().mkpath(katalog_.Sciezka("export"));
    QString podsumowanie;
    const QString tekst = QString::fromUtf8(Eksport(sgGed551, true, &podsumowanie));
    const int wnuk = tekst.indexOf(QStringLiteral("0 @I4@ INDI"));
    // The record runs up to the next line of level 0. The search starts one character past the
    // record's own beginning and the slice leaves out the line end before the next record.
    const int koniec = tekst.indexOf(QStringLiteral("\r\n0 "), wnuk + 1);
    const QString rekord = tekst.mid(wnuk, koniec - wnuk);
    // The event itself stays, with nothing after its tag: the line end follows BIRT directly.
    EXPECT_TRUE(rekord.contains(QStringLiteral("1 BIRT\r\n")));
    EXPECT_FALSE(rekord.contains(QStringLiteral("1990")));
    EXPECT_FALSE(rekord.contains(QStringLiteral("PLAC")));
    EXPECT_FALSE(rekord.contains(QStringLiteral("SOUR")));
    // Two of the four persons are marked deceased in SetUp. The count of 2 therefore includes
    // person 3, for whom SetUp sets no life status, beside person 4, who is marked living.
    EXPECT_TRUE(podsumowanie.contains(QStringLiteral("Osoby żyjące zapisane bez dat i miejsc: 2")));
}

// A device that fills up during the export: the export fails (Qt's commit
// alone reports success for an empty file there) and the message says why in
// the program's words (Qt itself says "Unknown error"). A small memory file
// system is mounted for it, which needs the superuser.
TEST_F(KroGedExportRodzina, PelnyDyskMowiOBrakuMiejsca)
{
    QTemporaryDir punkt;
    // Both a mount that fails and a mount program that cannot be started give a value other than
    // 0, so the test is skipped in either case.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=32k", "tmpfs", punkt.path()}) != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here (mount needs the superuser)";
    // Unmounts on every way out of the test, a failed ASSERT included. It is declared after punkt
    // and so destroyed before it: the file system must be gone before QTemporaryDir removes the
    // folder it is mounted on.
    struct TOdmontuj {
        QString Sciezka;
        ~TOdmontuj() { QProcess::execute("umount", {Sciezka}); }
    } odmontuj {punkt.path()};
    // Filled but for a few bytes: the export's file does not fit.
    {
        // The filling file lives in a block of its own so that it is closed before the export
        // starts and cannot keep the file system busy when it is unmounted.
        QFile wypelnienie(punkt.filePath("wypelnienie"));
        // Without Qt's buffer a write reaches the device at once, so the loop below sees the full
        // disk in the return value of write instead of at some later flush.
        ASSERT_TRUE(wypelnienie.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray porcja(1024, 'x');
        // Writes blocks of 1024 bytes until one is short or fails, which is the sign that no room
        // is left.
        while (wypelnienie.write(porcja) == porcja.size()) { }
        wypelnienie.close();
        // tmpfs gives out whole pages. With pages of 4096 bytes the 32k make eight; cutting 200
        // bytes leaves 32568, which still needs eight, so a new file can be created but finds no
        // page for its contents.
        ASSERT_TRUE(wypelnienie.resize(wypelnienie.size() - 200));
    }
    TOpcjeEksportu o;
    TGedExporter e(db_, o);
    try {
        e.Eksportuj(punkt.filePath("rodzina.ged"));
        ADD_FAILURE() << "the export fitted";
    } catch (const EKroGedExport& blad) {
        EXPECT_TRUE(blad.Komunikat().contains("brak miejsca na urządzeniu")) << blad.Komunikat().toStdString();
        EXPECT_FALSE(blad.Komunikat().contains("Unknown error")) << blad.Komunikat().toStdString();
    }
    // A failed export leaves nothing under the target name, not even an empty file.
    EXPECT_FALSE(QFileInfo::exists(punkt.filePath("rodzina.ged")));
}

TEST_F(KroGedExportRodzina, NieudanyZapisZostawiaStaryPlik)
{
    QDir().mkpath(katalog_.Sciezka("export"));
    const QString nazwa = katalog_.Sciezka("export/stary.ged");
    {
        QFile f(nazwa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stary");
    }
    // Takes away a view that the export needs when living persons are protected, so that the
    // export below fails on a database error although the target file could be written.
    db_.Wykonaj("DROP VIEW v_stan_zycia");
    TOpcjeEksportu o;
    o.ChronZyjacych = true;
    TGedExporter e(db_, o);
    EXPECT_ANY_THROW(e.Eksportuj(nazwa));
    QFile f(nazwa);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old contents survive because the target is replaced by a finished export and not written
    // in place.
    EXPECT_EQ(f.readAll(), QByteArray("stary"));
    // A file name of blanks alone is expected to end in the exporter's own error type.
    EXPECT_THROW(e.Eksportuj(QStringLiteral("  ")), EKroGedExport);
}

TEST(KroGedExportLinie, Escapowanie)
{
    // The flag data marks the value of a date line. There a calendar escape such as @#DJULIAN@ is
    // kept wherever it stands; in other values it is kept at the very beginning, and elsewhere its
    // two "@" are doubled like ordinary ones. The last row shows the cleaning: a tab becomes a
    // space, CR LF and a lone CR become LF, and blanks and line ends at the end are dropped.
    struct {
        const char* nazwa;
        const char* wartosc;
        bool data;
        const char* wynik;
    } const kPrzypadki[] = {
        {"MalpaPodwojona", "a@b", false, "a@@b"},
        {"EscapeNaPoczatku", "@#DJULIAN@ 1 JAN 1700", false, "@#DJULIAN@ 1 JAN 1700"},
        {"EscapeWZakresieDaty", "BET @#DJULIAN@ 1 JAN 1700 AND @#DJULIAN@ 5 FEB 1701", true,
            "BET @#DJULIAN@ 1 JAN 1700 AND @#DJULIAN@ 5 FEB 1701"},
        {"EscapePoKwalifikatorze", "ABT @#DHEBREW@ 5600", true, "ABT @#DHEBREW@ 5600"},
        {"EscapeWSrodkuPozaData", "x @#DJULIAN@", false, "x @@#DJULIAN@@"},
        {"TabICrLf", "a\tb\r\nc\rd  \n\n", false, "a b\nc\nd"},
    };
    for (const auto& p : kPrzypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_EQ(OczyscWartosc(QString::fromUtf8(p.wartosc), p.data), QString::fromUtf8(p.wynik));
    }
    // The 7.0 rule differs: an "@" is doubled at the start of a line and left alone inside it. The
    // value has both, in "@a b@c" and again at the start of its second line.
    EXPECT_EQ(OczyscWartosc7(QStringLiteral("@a b@c\r\n@d\te  ")), QStringLiteral("@@a b@c\n@@d e"));
}

// PunktCiecia gives the number of bytes to keep on a line before the rest moves to a continuation.
// The limit is 180 bytes, lowered when the cut would split a UTF-8 character or have a space on
// either side.
TEST(KroGedExportLinie, CiecieNaGranicyZnakuIBezSpacji)
{
    const QByteArray rowno(180, 'a');
    EXPECT_EQ(PunktCiecia(rowno), 180);
    const QByteArray polskie = QString(QStringLiteral("ż")).repeated(100).toUtf8(); // 200 bytes
    // Each letter takes two bytes, so byte 180 is the start of a letter and the full limit can be
    // used.
    const int n = PunktCiecia(polskie);
    EXPECT_EQ(n, 180);
    // One byte in front shifts the letters to odd offsets. Byte 180 is now the second half of a
    // letter, so the cut moves back to 179.
    const QByteArray nieparzyste = "a" + polskie;
    EXPECT_EQ(PunktCiecia(nieparzyste), 179);
    // These are 210 bytes with a space at each offset 2, 5, 8 and so on up to 179 and beyond. A
    // cut at 180 would leave a space at the end of the line and one at 179 would put it at the
    // start of the next; 178, between "a" and "b", is the nearest good one below the limit.
    const QByteArray slowa = QByteArray("ab ").repeated(70);
    const int c = PunktCiecia(slowa);
    EXPECT_NE(slowa[c - 1], ' ');
    EXPECT_NE(slowa[c], ' ');
    // Here letters and spaces alternate, so no cut is free of a space on one side. The function
    // must still move forward and falls back to the limit of 180.
    const QByteArray litery = QByteArray("a ").repeated(100);
    EXPECT_EQ(PunktCiecia(litery), 180);
}

TEST(KroGedExportTagi, Klasyfikacja)
{
    // The context is the parent tag, or a path such as PLAC.TRAN, and it can change the handling
    // while the origin stays the same: CAUS is obWchodzi under DEAT but obWymagaDecyzji under
    // INDI, and RESI is obWchodzi under INDI but not under FAM. A new tag or a newly read context
    // should get a row here for both sides of such a pair.
    struct {
        const char* nazwa;
        const char* tag;
        const char* kontekst;
        TRodowodTagu rodowod;
        TObslugaTagu obsluga;
    } const kPrzypadki[] = {
        {"MarnmPrzyciety", " _marnm ", "INDI", rdRozszerzenie, obWymagaDecyzji},
        {"NieznaneZPodkreslnikiem", "_XYZ", "INDI", rdNieznany, obWymagaDecyzji},
        {"Medi7", "MEDI", "FORM", rdTylko7, obWymagaDecyzji},
        {"ChanPomijany", "CHAN", "INDI", rdStandard, obPomijany},
        {"RinTylko551", "RIN", "INDI", rdTylko551, obPomijany},
        {"NoteStruktura", "NOTE", "INDI", rdStandard, obStruktura},
        {"LangWTranMiejsca", "LANG", "PLAC.TRAN", rdStandard, obWchodzi},
        {"TranWPlac", "TRAN", "PLAC", rdTylko7, obWchodzi},
        {"NickWNazwieWchodzi", "NICK", "NAME", rdStandard, obWchodzi},
        {"NpfxNieWchodzi", "NPFX", "NAME", rdStandard, obWymagaDecyzji},
        {"CausZgonuWchodzi", "CAUS", "DEAT", rdStandard, obWchodzi},
        {"CausOsobyNieWchodzi", "CAUS", "INDI", rdStandard, obWymagaDecyzji},
        {"WspolrzedneMiejscaWchodza", "LATI", "MAP", rdStandard, obWchodzi},
        {"MapaMiejscaWchodzi", "MAP", "PLAC", rdStandard, obWchodzi},
        {"RegionAdresuWchodzi", "STAE", "ADDR", rdStandard, obWchodzi},
        {"SygnaturaWArchiwumWchodzi", "CALN", "REPO", rdStandard, obWchodzi},
        {"PowiazanieOsobyNieWchodzi", "ASSO", "INDI", rdStandard, obWymagaDecyzji},
        {"MiejsceNieczytanegoRozszerzenia", "PLAC", "_MILT", rdStandard, obWymagaDecyzji},
        {"WiekPartneraWchodzi", "AGE", "HUSB", rdStandard, obWchodzi},
        {"FrazaDatyWchodzi", "PHRASE", "DATE", rdTylko7, obWchodzi},
        {"FrazaWiekuWchodzi", "PHRASE", "AGE", rdTylko7, obWchodzi},
        {"ResiRodzinyNieWchodzi", "RESI", "FAM", rdStandard, obWymagaDecyzji},
        {"ResiOsobyWchodzi", "RESI", "INDI", rdStandard, obWchodzi},
        {"FrelCzytanyPrzyDziecku", "_FREL", "CHIL", rdRozszerzenie, obWchodzi},
        {"FrelPozaDzieckiem", "_FREL", "INDI", rdRozszerzenie, obWymagaDecyzji},
        {"MarnmWNazwie", "_MARNM", "NAME", rdRozszerzenie, obWchodzi},
        {"SchematNaglowka", "SCHMA", "HEAD", rdTylko7, obStruktura},
        {"TagSchematu", "TAG", "SCHMA", rdTylko7, obStruktura},
        {"DestNaglowka", "DEST", "HEAD", rdStandard, obStruktura},
        {"NazwaProgramu", "NAME", "SOUR", rdStandard, obStruktura},
        {"CzasNaglowka", "TIME", "DATE", rdStandard, obPomijany},
        {"UidPomijany", "UID", "INDI", rdTylko7, obPomijany},
    };
    for (const auto& p : kPrzypadki) {
        SCOPED_TRACE(p.nazwa);
        // The tag may come with blanks around it and in small letters, as the row " _marnm "
        // shows.
        const TOpisTagu o = OpiszTagWKontekscie(QString::fromUtf8(p.tag), QString::fromUtf8(p.kontekst));
        EXPECT_EQ(o.Rodowod, p.rodowod);
        EXPECT_EQ(o.Obsluga, p.obsluga);
    }
    EXPECT_EQ(OpiszTag(" _marnm ").Programy, QStringLiteral("MyHeritage, Legacy"));
    // An unknown tag with an underscore gets a fixed description as an extension, whereas an
    // unknown tag without one, like QQQQ below, gets an empty text.
    EXPECT_EQ(OpiszTag("_XYZ").Znaczenie, QStringLiteral("rozszerzenie nieznane temu programowi"));
    EXPECT_TRUE(OpiszTag("QQQQ").Znaczenie.isEmpty());
}

TEST(KroGedExportTagi, DozwoloneWDialektach)
{
    // The columns are the four dialects. A tag can be barred from plain 5.5.1 and still be allowed
    // in the two program dialects built on it (_UID), and an unknown extension is allowed in none
    // of them.
    struct {
        const char* tag;
        bool g551, g7, mh, an;
    } const kPrzypadki[] = {
        {"_CONF", false, true, true, true},
        {"_UID", false, false, true, true},
        {"TRAN", false, true, false, false},
        {"RIN", true, false, true, true},
        {"_XYZ", false, false, false, false},
    };
    for (const auto& p : kPrzypadki) {
        SCOPED_TRACE(p.tag);
        EXPECT_EQ(TagDozwolony(p.tag, sgGed551), p.g551);
        EXPECT_EQ(TagDozwolony(p.tag, sgGed7), p.g7);
        EXPECT_EQ(TagDozwolony(p.tag, sgMyHeritage), p.mh);
        EXPECT_EQ(TagDozwolony(p.tag, sgAncestry), p.an);
    }
}

TEST(KroGedExportTagi, JezykiPolaINaglowki)
{
    EXPECT_EQ(PoleZTagu("addr"), QStringLiteral("address_mail"));
    EXPECT_EQ(TagPola("Religion"), QString());
    // The program's code for this language is "ua" and GEDCOM's is "uk". Reading also drops the
    // blanks and the region, so " uk-UA " gives "ua"; writing turns it back, while a code such as
    // "pl" passes unchanged.
    EXPECT_EQ(JezykZGedcom(" uk-UA "), QStringLiteral("ua"));
    EXPECT_EQ(JezykDoGedcom("UA"), QStringLiteral("uk"));
    EXPECT_EQ(JezykDoGedcom("pl"), QStringLiteral("pl"));
    EXPECT_EQ(TypTlumaczenia("ua", true), QStringLiteral("translation (uk, always)"));
    QString jezyk;
    bool zawsze = false;
    // The type written above is read without regard to case, and the language comes back as the
    // program's own code, so writing and reading are inverse to each other.
    EXPECT_TRUE(CzytajTypTlumaczenia("Translation (UK, Always)", jezyk, zawsze));
    EXPECT_EQ(jezyk, QStringLiteral("ua"));
    EXPECT_TRUE(zawsze);
    // An empty pair of brackets names no language and is refused, although the form is otherwise
    // right.
    EXPECT_FALSE(CzytajTypTlumaczenia("translation ()", jezyk, zawsze));
    TNotatkaEksportu r;
    EXPECT_TRUE(RozpoznajNaglowekNotatki(QStringLiteral("chrzestna: Anna"), r));
    EXPECT_EQ(r, neChrzestna);
    EXPECT_FALSE(RozpoznajNaglowekNotatki(QStringLiteral(": Anna"), r));
    // The result is neUczestnicy although r held neChrzestna from the call before: a heading that
    // is not recognised resets the output parameter, so a caller must not count on its old value
    // being kept.
    EXPECT_EQ(r, neUczestnicy);
    EXPECT_FALSE(RozpoznajNaglowekNotatki(QStringLiteral("bez dwukropka"), r));
    EXPECT_EQ(UrnTaguWlasnego(6), QStringLiteral("urn:kronikarium:gedcom:CONF"));
    // An index past the end of the table throws instead of reading beyond it.
    EXPECT_THROW(TagWlasny(20), std::out_of_range);
}

// The shared GEDCOM 7 files are the grammar reference for the enumerations
// our 7.0 export writes (PEDI, ROLE, MEDI, the TYPE of a NAME): they spell
// them in capitals, and so must we.
TEST_F(KroGedExportRodzina, Eksport7ZgodnyZeWzorcowymiPlikami)
{
    const QString katalog = SciezkaDanychTestowych(QStringLiteral("gedcom/7"));
    if (katalog.isEmpty() || !QDir(katalog).exists())
        GTEST_SKIP() << BrakDanychTestowych(QStringLiteral("gedcom/7"));
    // TYPE occurs under several parents with free text in some of them, so it is looked at under
    // NAME alone; the other three tags are recognised by themselves, whatever their parent.
    const QStringList kWyliczenia = {"PEDI", "ROLE", "MEDI", "NAME.TYPE"};
    auto klucz = [](const QString& rodzic, const TGedNode* d) {
        return d->Tag() == u"TYPE" ? rodzic + QStringLiteral(".TYPE") : d->Tag();
    };
    QSet<QString> wartosci;
    // A std::function, because the function calls itself for the children of each node and a plain
    // lambda has no name to call inside its own body.
    std::function<void(const TGedNode*, const QString&)> zbierz = [&](const TGedNode* w, const QString& rodzic) {
        for (const TGedNode* d : w->Podwezly()) {
            if (kWyliczenia.contains(klucz(rodzic, d)))
                wartosci.insert(klucz(rodzic, d) + u'=' + d->Wartosc());
            zbierz(d, d->Tag());
        }
    };
    for (const QString& nazwa : QDir(katalog).entryList({"*.ged"}, QDir::Files)) {
        TGedFile f;
        try {
            f.Wczytaj(katalog + u'/' + nazwa);
        } catch (const EKro&) {
            // A reference file that our reader refuses is left out, as this test is about spelling
            // and not about reading; the ASSERT_FALSE below catches the case in which nothing was
            // collected.
            continue;
        }
        zbierz(f.Korzen(), QStringLiteral("*"));
    }
    // The reference spells every enumeration value in capitals.
    const QRegularExpression wielkie(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    ASSERT_FALSE(wartosci.isEmpty());
    for (const QString& w : std::as_const(wartosci)) {
        // The types of a name are left out of the check of the reference files, but the check of
        // our own export further down covers them.
        if (!w.startsWith(u"NAME.TYPE")) {
            EXPECT_TRUE(wielkie.match(w.mid(w.indexOf(u'=') + 1)).hasMatch()) << w.toStdString();
        }
    }
    QDir().mkpath(katalog_.Sciezka("export"));
    TGedFile nasz;
    nasz.WczytajBajty(Eksport(sgGed7), QStringLiteral("rodzina.ged"));
    QStringList obce;
    int ile = 0;
    std::function<void(const TGedNode*, const QString&)> sprawdz = [&](const TGedNode* w, const QString& rodzic) {
        for (const TGedNode* d : w->Podwezly()) {
            if (kWyliczenia.contains(klucz(rodzic, d))) {
                // Counted so that the test cannot pass on an export without enumerations: the list
                // of foreign spellings would then be empty too. At least four values must have
                // been looked at.
                ++ile;
                if (!wielkie.match(d->Wartosc()).hasMatch())
                    obce << klucz(rodzic, d) + u'=' + d->Wartosc();
            }
            sprawdz(d, d->Tag());
        }
    };
    sprawdz(nasz.Korzen(), QStringLiteral("*"));
    EXPECT_GT(ile, 3);
    EXPECT_EQ(obce, QStringList());
}

} // namespace

namespace {

// The event tags of each record of a kind, in file order ("I1: BIRT DEAT").
QStringList TagiZdarzen(const TGedFile& plik, const char* rodzaj)
{
    static const QStringList kZdarzenia = {QStringLiteral("BIRT"), QStringLiteral("DEAT"), QStringLiteral("BURI"),
        QStringLiteral("RESI"), QStringLiteral("MARR"), QStringLiteral("DIV")};
    QStringList wynik;
    for (const TGedNode* r : plik.Rekordy(rodzaj)) {
        QString linia = r->Xref() + u':';
        for (const TGedNode* d : r->Podwezly())
            if (kZdarzenia.contains(d->Tag()))
                linia += u' ' + d->Tag() + (d->WartoscPodwezla(QStringLiteral("DATE")).isEmpty()
                                                   ? QString()
                                                   : u'/' + d->WartoscPodwezla(QStringLiteral("DATE")));
        wynik.append(linia);
    }
    return wynik;
}

} // namespace

// Events that went in out of their owners' order (a later person's first,
// an earlier person's and union's afterwards) come out under their owners,
// dated ones by date and undated ones last.
TEST(KroGedExportKolejnosc, ZdarzeniaPodWlascicielemWgDat)
{
    // A family of its own instead of the fixture, so that the persons are I1 and I2, the union is
    // F1, and no events but those inserted below are in the file.
    TRodzinaTestowa r;
    const qint64 a = r.Osoba("Jan", "Nowak", "M"), b = r.Osoba("Anna", "Lis", "F");
    const qint64 zw = r.Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES ('z1', 'marriage')");
    r.Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1), (?, ?, 'wife', 1)",
        {ParamLiczba(zw), ParamLiczba(a), ParamLiczba(zw), ParamLiczba(b)});
    r.Zdarzenie(b, "birth", 1905);
    r.Zdarzenie(a, "death", 1960);
    // The divorce goes in before the marriage, so an order by row id would give DIV first.
    r.Wstaw("INSERT INTO event(uuid, event_type, scope, union_id, date_y, date_sort) VALUES ('m2', 'divorce', "
            "'union', ?, 1940, 19400000)",
        {ParamLiczba(zw)});
    // Year 0 leaves the event without a date, and it goes in before the birth, so its last place
    // in the result comes from the ordering.
    r.Zdarzenie(a, "residence", 0);
    r.Zdarzenie(a, "birth", 1880);
    r.Zdarzenie(b, "burial", 0);
    r.Wstaw("INSERT INTO event(uuid, event_type, scope, union_id, date_y, date_sort) VALUES ('m1', 'marriage', "
            "'union', ?, 1925, 19250000)",
        {ParamLiczba(zw)});
    // Gives the dated personal events a sort value on the scale of the union events above, 1905
    // becoming 19050000. The undated ones keep NULL, which is what should send them to the end.
    r.Skrypt("UPDATE event SET date_sort = date_y * 10000 WHERE date_y IS NOT NULL AND date_sort IS NULL");

    QTemporaryDir katalog;
    TOpcjeEksportu o;
    TGedExporter e(r.db_, o);
    const QString plik = katalog.filePath(QStringLiteral("k.ged"));
    e.Eksportuj(plik);
    TGedFile ged;
    ged.Wczytaj(plik);
    EXPECT_EQ(TagiZdarzen(ged, "INDI"), QStringList({"I1: BIRT/1880 DEAT/1960 RESI", "I2: BIRT/1905 BURI"}));
    EXPECT_EQ(TagiZdarzen(ged, "FAM"), QStringList({"F1: MARR/1925 DIV/1940"}));
}

namespace {

// The whole file of an export of the family in a dialect, without the byte order mark.
QByteArray BajtyEksportu(TRodzinaTestowa& r, TStandardGed st)
{
    QTemporaryDir katalog;
    TOpcjeEksportu o;
    o.Standard = st;
    TGedExporter e(r.db_, o);
    e.Chwila = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    const QString plik = katalog.filePath(QStringLiteral("b.ged"));
    e.Eksportuj(plik);
    QFile f(plik);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().mid(3);
}

// The records of a file by their first line ("0 @I1@ INDI"), each the list
// of its lines.
QHash<QByteArray, QList<QByteArray>> Rekordy(const QByteArray& plik)
{
    QHash<QByteArray, QList<QByteArray>> wynik;
    QByteArray biezacy;
    for (const QByteArray& linia : plik.split('\n')) {
        const QByteArray l = linia.endsWith('\r') ? linia.chopped(1) : linia;
        if (l.startsWith("0 "))
            biezacy = l;
        else if (!l.isEmpty())
            wynik[biezacy].append(l);
    }
    return wynik;
}

// The lines of a record from its first line tagged "1 <tag>" up to the next
// line of level 1.
QList<QByteArray> Struktura(const QList<QByteArray>& rekord, const QByteArray& tag)
{
    QList<QByteArray> wynik;
    for (const QByteArray& l : rekord) {
        // A line of level 1 ends the structure once something has been collected; before that such
        // lines are simply passed by.
        if (l.startsWith("1 ") && !wynik.isEmpty())
            break;
        // The tag must be the whole line or be followed by a space, so that a longer tag beginning
        // with the same letters does not match.
        if (!wynik.isEmpty() || l == "1 " + tag || l.startsWith("1 " + tag + ' '))
            wynik.append(l);
    }
    return wynik;
}

} // namespace

// A value stored as its UTF-8 bytes goes out byte for byte as its text would:
// a person's note (written from the bytes) and a union's note (written from
// the text) holding the same bytes give the same lines in every dialect,
// malformed UTF-8, escapes, line ends, blanks and cuts of long lines included.
TEST(KroGedExportBajty, NotaZBajtowJakNotaZTekstu)
{
    const QByteArray dlugi = QByteArray("Zażółć gęślą jaźń, ").repeated(20);
    // The lengths aim at the cut of long lines: 179 letters and a two-byte one put the limit of
    // 180 inside a character, and 181 letters are one byte too many. The value with a NUL needs
    // its length of 13 given, or it would end at the NUL, and "b" stands in a literal of its own
    // so that it is not read as part of the hex escape before it.
    const QList<QByteArray> kWartosci = {"prosty tekst", "Zażółć gęślą jaźń", "emoji \xF0\x9F\x98\x80 i dalej",
        "  z odstępami  ", "\t\ttabulatory\tw środku", "małpa @ w środku", "@na początku", "@@",
        "wiersz 1\r\nwiersz 2\rwiersz 3\n", "spacja na końcu \nx", "spacja na końcu ", dlugi,
        QByteArray("ż").repeated(150), QByteArray("\xF0\x9F\x98\x80").repeated(60),
        QByteArray("a").repeated(179) + "ż", QByteArray(181, 'b'), "\xC3 urwany", "\xC3", "a\xED\xA0\x80" "b",
        "\xEF\xBB\xBF" "znak kolejności", "\xC0\xAF nadmiarowy", "\xF4\x90\x80\x80 poza zakresem",
        "\xEF\xBF\xBE nieznak", "\xEF\xB7\x90 nieznak", "\xF0\x9F\x98 urwany", QByteArray("NUL\0w środku", 13),
        "\xC2\xA0twarda spacja\xC2\xA0", "   "};
    TRodzinaTestowa r;
    for (const QByteArray& w : kWartosci) {
        const qint64 o = r.Osoba(QStringLiteral("Jan"), QStringLiteral("Nowak"), QStringLiteral("M"));
        const qint64 z = r.Wstaw(QStringLiteral("INSERT INTO union_rec(uuid, union_kind) VALUES (?, 'marriage')"),
            {ParamTekst(NowyId())});
        // A person and a union are added in each pass and must get the same id, since one id
        // serves both updates below and value k is later looked up as both I<k> and F<k>.
        ASSERT_EQ(o, z);
        // The bytes go in as a hex blob cast to TEXT, which stores them unchanged. Bound as a
        // QString, malformed UTF-8 would be replaced before it reached the database.
        const QString hex = QString::fromLatin1(w.toHex());
        r.Skrypt(QStringLiteral("UPDATE person SET note = CAST(X'%1' AS TEXT) WHERE id = %2;"
                                "UPDATE union_rec SET note = CAST(X'%1' AS TEXT) WHERE id = %2;")
                     .arg(hex)
                     .arg(o)
                     .toUtf8());
    }
    for (const TDialekt& d : kDialekty) {
        SCOPED_TRACE(d.nazwa);
        const auto rekordy = Rekordy(BajtyEksportu(r, d.standard));
        for (int k = 1; k <= kWartosci.size(); ++k) {
            SCOPED_TRACE(kWartosci[k - 1].toHex().toStdString());
            const QList<QByteArray> osoby = Struktura(rekordy.value("0 @I" + QByteArray::number(k) + "@ INDI"), "NOTE");
            EXPECT_EQ(osoby, Struktura(rekordy.value("0 @F" + QByteArray::number(k) + "@ FAM"), "NOTE"));
            // Guards the comparison above, which two missing notes would satisfy as well: a note
            // may be absent for a value of plain blanks and must be present for the others.
            EXPECT_EQ(osoby.isEmpty(), kWartosci[k - 1].trimmed().isEmpty() && kWartosci[k - 1] != "\xC2\xA0twarda spacja\xC2\xA0");
        }
    }
}

// The links of persons to unions come out in the orders SQLite gives them
// (FAMS by seq, FAMC by is_primary descending, CHIL by sort_order, NULLs in
// their places), whether the ordering columns hold numbers only or also a
// text, which SQLite orders after every number.
TEST(KroGedExportKolejnosc, PowiazaniaWKolejnosciSqlite)
{
    // The second pass puts a text into one row of each ordering column, so that the order by
    // numbers alone no longer holds.
    for (const bool zTekstem : {false, true}) {
        SCOPED_TRACE(zTekstem ? "z tekstem" : "liczby");
        TRodzinaTestowa r;
        // Odd persons are men and even ones women; the checks of the family sides at the end
        // depend on it for partners without a role.
        for (int i = 1; i <= 6; ++i)
            r.Osoba(QStringLiteral("Os%1").arg(i), QStringLiteral("Test"), i % 2 ? QStringLiteral("M") : QStringLiteral("F"));
        // The ids of the links are given because they break ties. Person 1 has unions 3, 1 and 2
        // with seq 2, NULL and -1; NULL counts as 0, so the FAMS lines are F2, F1, F3. Person 5
        // has is_primary 1 for union 3, 0 for 1 and 4, and NULL for 2, which gives F3, F1, F4, F2.
        // Union 1 lists I6 (NULL) first, then I3 (-4), then I5 and I2, tied at 2.
        r.Skrypt("INSERT INTO union_rec(id, uuid, union_kind) VALUES (1, 'u1', 'marriage'), (2, 'u2', 'marriage'), "
                 "(3, 'u3', 'marriage'), (4, 'u4', 'marriage');"
                 "INSERT INTO union_partner(id, union_id, person_id, role, seq) VALUES (1, 3, 1, 'husband', 2), "
                 "(2, 1, 1, 'husband', NULL), (3, 2, 1, NULL, -1), (4, NULL, 1, 'husband', 0), (5, 2, 2, NULL, 1), "
                 "(7, 3, NULL, 'wife', 1), (8, 4, 4, NULL, 5), (9, 4, 2, 'wife', 5), "
                 "(10, 1, 4, 'wife', 0);"
                 "INSERT INTO child_link(id, union_id, person_id, rel_father, rel_mother, sort_order, is_primary) "
                 "VALUES (1, 1, 5, 'birth', 'birth', 2, 0), (2, 2, 5, 'adopted', 'adopted', NULL, NULL), "
                 "(3, 3, 5, 'foster', 'birth', 1, 1), (4, 1, 6, 'birth', 'birth', NULL, 1), "
                 "(5, 1, 3, 'birth', 'birth', -4, NULL), (6, 4, 5, 'birth', 'birth', 0, 0), "
                 "(7, 3, 6, 'birth', 'birth', 1, 0), (8, NULL, 6, 'birth', 'birth', 1, 1), "
                 "(9, 2, NULL, 'birth', 'birth', 1, 1), (10, 1, 2, 'birth', 'birth', 2, NULL);");
        if (zTekstem)
            r.Skrypt("UPDATE child_link SET sort_order = 'x', is_primary = 'y' WHERE id = 1;"
                     "UPDATE union_partner SET seq = 'z' WHERE id = 3;");
        // The expected pointers are asked from SQLite itself and put into the form @F3@ or @I5@,
        // so the test compares the export with the real ordering and not with a list kept by hand.
        const auto lista = [&](const QString& sql, qint64 id, const char* litera) {
            QList<QByteArray> w;
            for (auto z = r.db_.Wiersze(sql, {ParamLiczba(id)}); !z->KoniecWierszy; z->Dalej())
                w.append(QByteArray("@") + litera + QByteArray::number(z->PoleNr(0).JakoLiczba64()) + '@');
            return w;
        };
        const auto wartosci = [](const QList<QByteArray>& rekord, const QByteArray& poczatek) {
            QList<QByteArray> w;
            for (const QByteArray& l : rekord)
                if (l.startsWith(poczatek))
                    w.append(l.mid(poczatek.size()));
            return w;
        };
        const auto rekordy = Rekordy(BajtyEksportu(r, sgGed551));
        for (qint64 i = 1; i <= 6; ++i) {
            SCOPED_TRACE(i);
            const auto rek = rekordy.value("0 @I" + QByteArray::number(i) + "@ INDI");
            EXPECT_EQ(wartosci(rek, "1 FAMS "),
                lista(QStringLiteral("SELECT union_id FROM union_partner WHERE person_id = ? AND union_id IS NOT NULL "
                                     "ORDER BY COALESCE(seq, 0), id"),
                    i, "F"));
            // SQLite takes NULL as the smallest value, so in a descending order the links without
            // is_primary come last.
            EXPECT_EQ(wartosci(rek, "1 FAMC "),
                lista(QStringLiteral("SELECT union_id FROM child_link WHERE person_id = ? AND union_id IS NOT NULL "
                                     "ORDER BY is_primary DESC, id"),
                    i, "F"));
        }
        for (qint64 u = 1; u <= 4; ++u) {
            SCOPED_TRACE(u);
            const auto rek = rekordy.value("0 @F" + QByteArray::number(u) + "@ FAM");
            // There is no COALESCE here, unlike for seq, so a NULL sort_order comes before
            // negative numbers. The join leaves out the link row that has no person.
            EXPECT_EQ(wartosci(rek, "1 CHIL "),
                lista(QStringLiteral("SELECT c.person_id FROM child_link c JOIN person p ON p.id = c.person_id "
                                     "WHERE c.union_id = ? ORDER BY c.sort_order, c.id"),
                    u, "I"));
        }
        // A partner without a role takes the side of the sex, a second one
        // for a side taken the other side; a row without a person takes none.
        EXPECT_EQ(wartosci(rekordy.value("0 @F2@ FAM"), "1 HUSB "), QList<QByteArray>({"@I1@"}));
        EXPECT_EQ(wartosci(rekordy.value("0 @F2@ FAM"), "1 WIFE "), QList<QByteArray>({"@I2@"}));
        // Person 4 has no role and, as a woman, takes the wife's side first, the equal seq leaving
        // the order to the row id. Person 2 is entered as wife, finds that side taken and becomes
        // HUSB.
        EXPECT_EQ(wartosci(rekordy.value("0 @F4@ FAM"), "1 WIFE "), QList<QByteArray>({"@I4@"}));
        EXPECT_EQ(wartosci(rekordy.value("0 @F4@ FAM"), "1 HUSB "), QList<QByteArray>({"@I2@"}));
        EXPECT_EQ(wartosci(rekordy.value("0 @F3@ FAM"), "1 WIFE "), QList<QByteArray>());
    }
}

// The dates written straight (one Gregorian date, qualified or not, without
// a text of its own) read exactly as the general date writer gives them.
TEST(KroGedExportDaty, ProsteDatyJakDataGedcom)
{
    // A month or day of 0 means that it is not known.
    struct TDataW {
        const char* kwalifikator;
        int rok, miesiac, dzien;
    };
    // Beside the qualifiers the list varies the shape: a year alone, a month without a day, and
    // years of one and of five digits, whose width a fast writer could get wrong.
    const TDataW kDaty[] = {{"exact", 1850, 3, 4}, {"exact", 1850, 0, 0}, {"exact", 1850, 12, 0},
        {"about", 7, 1, 31}, {"before", 1999, 2, 28}, {"after", 2024, 10, 0}, {"estimated", 1700, 0, 0},
        {"calculated", 1801, 6, 15}, {"unknown", 1900, 5, 5}, {"exact", 12345, 11, 30}};
    TRodzinaTestowa r;
    for (const TDataW& d : kDaty) {
        const qint64 o = r.Osoba(QStringLiteral("Jan"), QStringLiteral("Nowak"), QStringLiteral("M"));
        // A month or day of 0 is stored as NULL. Calendar and date text are not set, which keeps
        // these events within the simple case that is tested.
        r.Wstaw(QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, date_y, date_m, date_d, "
                               "date_qual) VALUES (?, 'birth', 'person', ?, ?, ?, ?, ?)"),
            {ParamTekst(NowyId()), ParamLiczba(o), ParamLiczba(d.rok), ParamIdLubNull(d.miesiac),
                ParamIdLubNull(d.dzien), ParamTekst(QString::fromLatin1(d.kwalifikator))});
    }
    for (const TDialekt& dl : kDialekty) {
        SCOPED_TRACE(dl.nazwa);
        const auto rekordy = Rekordy(BajtyEksportu(r, dl.standard));
        for (int k = 1; k <= int(std::size(kDaty)); ++k) {
            TKroDate d;
            // Clears the whole record first, so that the fields not set below hold their empty
            // values and the date is the same simple one as in the database.
            WyczyscDate(d);
            d.Rok = kDaty[k - 1].rok;
            d.Miesiac = kDaty[k - 1].miesiac;
            d.Dzien = kDaty[k - 1].dzien;
            d.Kwalifikator = KwalifikatorZKodu(QString::fromLatin1(kDaty[k - 1].kwalifikator));
            const QString oczekiwana = dl.standard == sgGed7 ? DataGedcom7(d) : DataGedcom551(d);
            // The whole birth structure is compared, so an additional line under BIRT fails the
            // test as much as a different date does.
            EXPECT_EQ(Struktura(rekordy.value("0 @I" + QByteArray::number(k) + "@ INDI"), "BIRT"),
                QList<QByteArray>({"1 BIRT", "2 DATE " + oczekiwana.toUtf8()}))
                << oczekiwana.toStdString();
        }
    }
}
