/*
 * Checks how states are described by periods of years, read from the program's dictionary file,
 * added by the family and stored in its database. The first tests work on plain values: text
 * becomes pairs of years and goes back to text. The KroPanstwaTest fixture puts a program folder
 * on disk, from which PanstwaBazowe loads a list that is shared outside the fixture and so has to
 * be released around each test. The family tests go through the state table, where own states get
 * codes such as U-1 and are looked up together with the built-in ones.
 */
#include "places/KroPanstwa.h"
#include "tests/RodzinaTestowa.h"
#include "tests/TestUtil.h"
#include "tests/places/JezykTestowy.h"

#include "app/KroProgram.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A program folder with the shipped states file (read afresh for each test).
class KroPanstwaTest : public ::testing::Test {
protected:
    KroPanstwaTest()
        : katalog_({"slowniki"})
    {
        // A list loaded by an earlier test would otherwise still be in use here, instead of the
        // file in this folder.
        ZwolnijPanstwaBazowe();
    }
    ~KroPanstwaTest() override
    {
        // The list and the language setting outlive the fixture, so both are reset for the tests
        // that follow.
        ZwolnijPanstwaBazowe();
        UstawJezykTestowy(QString(), QString());
    }
    TKatalogTestowy katalog_;
    // Not opened by the fixture; the schema test opens it on a file in the test folder.
    TKroDb db_;
};

// A current family, for the family's own states.
class KroPanstwaRodzinyTest : public TRodzinaTestu { };

} // namespace

TEST(KroPanstwaParsujOkresyTest, Tabela)
{
    struct Przypadek {
        const char* tekst;
        bool ok;
        // Pairs of first and last year, where 0 marks an open end; not compared when ok is false.
        TOkresy okresy;
    };
    // Blank text is a valid empty list, while a lone dash is one period open at both ends. A year
    // without a dash, a reversed range and letters are refused.
    const Przypadek przypadki[] = {
        {"", true, {}},
        {" * ", true, {}},
        {"1918-1939,1945-1992", true, {{1918, 1939}, {1945, 1992}}},
        {"1991-", true, {{1991, 0}}},
        {"-1918", true, {{0, 1918}}},
        {"-", true, {{0, 0}}},
        {" 1918 - 1939 , 1991 - ", true, {{1918, 1939}, {1991, 0}}},
        {"1918", false, {}},
        {"1939-1918", false, {}},
        {"abc-1918", false, {}},
    };
    for (const Przypadek& p : przypadki) {
        TOkresy o;
        const bool ok = ParsujOkresy(QString::fromUtf8(p.tekst), o);
        EXPECT_EQ(ok, p.ok) << p.tekst;
        if (p.ok) {
            EXPECT_EQ(o, p.okresy) << p.tekst;
        }
    }
}

TEST(KroPanstwaParsujOkresyTest, FormyZapisuIOpisu)
{
    TPanstwo p;
    ASSERT_TRUE(ParsujOkresy("1918-1939,1991-", p.Okresy));
    EXPECT_EQ(FormatujOkresy(p.Okresy), "1918-1939,1991-");
    EXPECT_EQ(OpisOkresow(p), "1918-1939, od 1991");
    EXPECT_EQ(FormatujOkresy({{0, 1918}, {0, 0}}), "-1918,-");
    p.Okresy = {{0, 1918}, {0, 0}};
    // A period open at both ends has no years to tell, so it drops out of the description, though
    // FormatujOkresy still writes it as a dash.
    EXPECT_EQ(OpisOkresow(p), "do 1918");
    EXPECT_EQ(FormatujOkresy({}), "");
}

TEST(KroPanstwaParsujOkresyTest, DawnePanstwo)
{
    // The last period decides: 1920-1939 is closed, so the state is a former one although its
    // first period is open. No periods at all do not make a state former.
    EXPECT_TRUE(CzyDawne({{1900, 0}, {1920, 1939}}));
    EXPECT_FALSE(CzyDawne({{1900, 1910}, {1920, 0}}));
    EXPECT_FALSE(CzyDawne({}));
}

TEST_F(KroPanstwaTest, PlikMaKazdyPotrzebnyKod)
{
    QStringList kody;
    for (const TBazowe& b : PanstwaBazowe())
        kody.append(b.Kod);
    for (const char* k : {"PL", "X-RON", "X-KSW", "X-RUI", "X-RUR", "X-ATC", "X-ATH", "X-DER", "X-DEO", "X-PRU", "DE",
             "AT", "DDDE", "BY", "SUHH", "RU", "UA", "US", "GB", "IE", "CSHH", "CZ", "SK", "X-WMK"})
        EXPECT_TRUE(kody.contains(QString::fromLatin1(k))) << k;
    // A missing name is reported with the state's code and the language, so the faulty entry in
    // the file can be found.
    for (const TBazowe& b : PanstwaBazowe())
        for (const char* j : {"pl", "en", "de", "ru", "be", "uk"})
            EXPECT_FALSE(b.Nazwy.value(QString::fromLatin1(j)).isEmpty()) << qPrintable(b.Kod) << " " << j;
}

TEST_F(KroPanstwaTest, OkresyZaborowZgodneZRegula)
{
    // The states of the partitions cover the years the partition rule gives them.
    auto okresy = [](const char* kod) {
        for (const TBazowe& b : PanstwaBazowe())
            if (b.Kod == QLatin1String(kod))
                return b.Okresy;
        // An unknown code ends here with an empty list, on which first() and last() below must not
        // be called; the codes asked for have to be in the file.
        return TOkresy();
    };
    // X-ATC ends in 1866 and X-ATH starts in 1867, X-PRU ends in 1870 and X-DER starts in 1871, so
    // neither change leaves a gap or an overlap.
    EXPECT_EQ(okresy("X-ATC").last().RokDo, 1866);
    EXPECT_EQ(okresy("X-ATH").first().RokOd, 1867);
    EXPECT_EQ(okresy("X-PRU").last().RokDo, 1870);
    EXPECT_EQ(okresy("X-DER").first().RokOd, 1871);
}

TEST_F(KroPanstwaTest, WczytanieZPlikuWlasnego)
{
    QFile f(katalog_.Sciezka("slowniki/panstwa.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Fields are split by tabs: code, periods, then language=name. The comment, the blank lines
    // and CC, which has no name field, are skipped, so three states remain. In AA the field
    // without a language and the one without an equals sign are dropped, which leaves three names.
    f.write("# komentarz\n\n   \nAA\t1900-1910\tpl=Aaa\ten=Aen\tde=Ade\t=zle\tbez\n"
            "BB\tzle\tpl=Bbb\tPL=Bbb2\nCC\t1900\n  DD \t*\tfr=Dfr\t\n");
    // Closed before the list is loaded, so that the text is on disk when it is read.
    f.close();
    // The reference is still used after the language change below, so that change must not release
    // the list.
    const QVector<TBazowe>& l = PanstwaBazowe();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].Kod, "AA");
    EXPECT_EQ(l[0].Okresy, TOkresy({{1900, 1910}}));
    EXPECT_EQ(l[0].Nazwy.size(), 3);
    // Periods that cannot be read do not cost the state its entry; BB stays with an empty list.
    EXPECT_TRUE(l[1].Okresy.isEmpty());
    // The language key ignores letter case, so PL overwrites pl and the later name wins.
    EXPECT_EQ(l[1].Nazwy.value("pl"), "Bbb2");
    EXPECT_EQ(l[2].Kod, "DD");
    EXPECT_EQ(NazwaBazowa(l[0]), "Aaa");
    UstawJezykTestowy("de", QString());
    ASSERT_EQ(JezykProgramu(), "de");
    EXPECT_EQ(NazwaBazowa(l[0]), "Ade");
    // BB has no German name and falls back to the Polish one; DD has neither, so its code is
    // shown.
    EXPECT_EQ(NazwaBazowa(l[1]), "Bbb2");
    EXPECT_EQ(NazwaBazowa(l[2]), "DD");
}

TEST_F(KroPanstwaTest, TylkoKatalogProgramu)
{
    // The test folder holds slowniki/panstwa.txt two levels above a/b: a
    // program folder a/b without its own file has no built-in states.
    QDir().mkpath(katalog_.Sciezka("a/b"));
    // Nothing has loaded the list yet in this test, so the first call below reads from the folder
    // set here.
    UstawKatalogProgramu(katalog_.Sciezka("a/b"));
    EXPECT_EQ(SciezkaPanstw(), SciezkaProgramu("slowniki/panstwa.txt"));
    EXPECT_TRUE(PanstwaBazowe().isEmpty());
    UstawKatalogProgramu(katalog_.Sciezka());
}

TEST_F(KroPanstwaTest, NazwyIKody)
{
    // With a null database the built-in states alone are searched. A code that is not found comes
    // back as it was given, so there is still something to show.
    EXPECT_EQ(NazwaPanstwa(nullptr, "PL"), "Polska");
    EXPECT_EQ(NazwaPanstwa(nullptr, "pl"), "Polska");
    EXPECT_EQ(NazwaPanstwa(nullptr, " "), "");
    EXPECT_EQ(NazwaPanstwa(nullptr, "ZZ"), "ZZ");
    // A name in another language or the code itself is accepted, in any letter case and with
    // spaces around it. Not found is an empty text here, unlike in NazwaPanstwa.
    EXPECT_EQ(KodPanstwaZNazwy(nullptr, "GERMANY"), "DE");
    EXPECT_EQ(KodPanstwaZNazwy(nullptr, "  imperium rosyjskie "), "X-RUI");
    EXPECT_EQ(KodPanstwaZNazwy(nullptr, "x-rui"), "X-RUI");
    EXPECT_EQ(KodPanstwaZNazwy(nullptr, "ŁOTWA"), "LV");
    EXPECT_EQ(KodPanstwaZNazwy(nullptr, "Nieznane"), "");
    EXPECT_EQ(KodPanstwaZNazwy(nullptr, ""), "");
}

TEST_F(KroPanstwaRodzinyTest, WlasnePanstwa)
{
    const QString a = ZapiszPanstwo(db_, QString(), " Księstwo Łowickie ", "1820-1830", " ");
    const QString b = ZapiszPanstwo(db_, QString(), "Drugie", "", "notatka");
    EXPECT_EQ(a, "U-1");
    EXPECT_EQ(b, "U-2");
    // The number from the highest id is taken: the next free one is used.
    db_.Wykonaj("UPDATE state SET code = 'U-3' WHERE code = 'U-2'");
    EXPECT_EQ(ZapiszPanstwo(db_, QString(), "Trzecie", "", ""), "U-4");
    EXPECT_EQ(db_.Tekst("SELECT COALESCE(note, 'NULL') FROM state WHERE code = 'U-1'"), "NULL");
    EXPECT_EQ(NazwaPanstwa(&db_, "U-1"), "Księstwo Łowickie");
    // Own codes match exactly, so u-1 is unknown and comes back as typed, while the built-in pl
    // was found as PL.
    EXPECT_EQ(NazwaPanstwa(&db_, "u-1"), "u-1");
    // Own names compare through the program's case folding, not SQL lower.
    EXPECT_EQ(KodPanstwaZNazwy(&db_, "KSIĘSTWO ŁOWICKIE"), "U-1");
    EXPECT_EQ(KodPanstwaZNazwy(&db_, "U-3"), "U-3");
    // Saving under an existing code changes that state in place and returns the same code.
    EXPECT_EQ(ZapiszPanstwo(db_, "U-1", "Nowa nazwa", "1820-", "x"), "U-1");
    const TPanstwa lista = ListaPanstw(&db_);
    int wlasne = 0;
    for (const TPanstwo& p : lista)
        if (p.Wlasne) {
            ++wlasne;
            if (p.Kod == "U-1") {
                EXPECT_EQ(p.Nazwa, "Nowa nazwa");
                EXPECT_EQ(p.Okresy, TOkresy({{1820, 0}}));
                EXPECT_EQ(p.Notatka, "x");
            }
        }
    // These are U-1, U-3 and U-4; the edit of U-1 added no second row.
    EXPECT_EQ(wlasne, 3);
    for (int i = 1; i < lista.size(); ++i)
        EXPECT_LE(QString::localeAwareCompare(lista[i - 1].Nazwa.toLower(), lista[i].Nazwa.toLower()), 0);
    EXPECT_EQ(UzyciaPanstwa(db_, "U-1"), 0);
    UsunPanstwo(db_, "U-1");
    EXPECT_EQ(NazwaPanstwa(&db_, "U-1"), "U-1");
}

TEST_F(KroPanstwaTest, KrokSchematuDwaRazy)
{
    // The schema step adds a column to place_admin, so the table is first made by hand without
    // state_code.
    db_.Otworz(katalog_.Sciezka("rodzina.db"));
    db_.Wykonaj("CREATE TABLE place_admin (id INTEGER PRIMARY KEY, place_id INTEGER, kind TEXT, name TEXT, "
                "year_from INTEGER, year_to INTEGER)");
    ZalozTabelePanstw(db_);
    // SQLite refuses to add a column twice, so the second run has to notice what is already there.
    ZalozTabelePanstw(db_);
    EXPECT_TRUE(db_.TabelaIstnieje("state"));
    EXPECT_TRUE(db_.KolumnaIstnieje("place_admin", "state_code"));
    EXPECT_EQ(db_.Liczba("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ix_placeadmin_state'"), 1);
}
