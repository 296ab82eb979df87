/*
 * Checks how the language of an output chooses both the program's texts and the form of a person's
 * name. ZacznijJezykNapisow opens such an output and ZakonczJezykNapisow closes it; the texts
 * change only if the language has a catalogue, while the names follow it in either case. The first
 * fixture writes small catalogues to disk, and the second fills a person_name table and runs the
 * SQL that picks the row to show. The current language is shared by all the tests, so both
 * fixtures end the output in TearDown.
 */
#include "persons/KroFormyOsoby.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// The key ties this text to the catalogue entry written by Katalog, and the second argument is the
// Polish text shown when no translation applies.
const TNapis rsTestTytul("kroformyosobytest.rstytul", "Drzewo");

class KroFormyOsobyTest : public ::testing::Test {
protected:
    TKatalogTestowy program;
    // Writes a catalogue with a single entry for rsTestTytul. The title goes into the file as raw
    // bytes, so Cyrillic stays in the encoding of the source. The file is closed on return, before
    // a test makes the program read it. A failed open leaves only this helper, not the calling
    // test.
    void Katalog(const char* kod, const char* tytul)
    {
        QDir().mkpath(program.Sciezka(QStringLiteral("jezyki")));
        QFile f(program.Sciezka(QStringLiteral("jezyki/Kronikarium.%1.po").arg(QLatin1String(kod))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#: kroformyosobytest.rstytul\nmsgid \"Drzewo\"\nmsgstr \"") + tytul + "\"\n");
    }
    // Undoes each layer a test may have changed: the output language, the interface language, and
    // texts set by hand with UstawNapis.
    void TearDown() override
    {
        ZakonczJezykNapisow();
        UstawJezykProgramu(QStringLiteral("pl"), QString());
        PrzywrocDomyslneNapisy();
    }
};

TEST_F(KroFormyOsobyTest, ListaJezykowWyniku)
{
    // The interface language leads and the others keep the fixed order de, en, pl, be, ru, uk.
    // With Polish leading, pl drops out of the middle; with Ukrainian leading, further down, pl
    // returns between en and be.
    EXPECT_EQ(JezykiNapisow(), (QStringList {"pl", "de", "en", "be", "ru", "uk"}));
    Katalog("uk", "Дерево");
    // The returned code is the language really in use, so this also confirms that the catalogue
    // was found.
    ASSERT_EQ(UstawJezykProgramu(QStringLiteral("uk"), KatalogJezykow()), QStringLiteral("uk"));
    EXPECT_EQ(JezykiNapisow(), (QStringList {"uk", "de", "en", "pl", "be", "ru"}));
    EXPECT_EQ(EtykietaJezykaNapisow(QStringLiteral("uk")), QStringLiteral("Українська"));
    // Polish has no catalogue here and still gets a plain label, because the built-in texts are
    // Polish. Russian, next, gets the note that only names will follow it.
    EXPECT_EQ(EtykietaJezykaNapisow(QStringLiteral("pl")), QStringLiteral("Polski"));
    EXPECT_EQ(EtykietaJezykaNapisow(QStringLiteral("ru")), QStringLiteral("Русский - tylko imiona i nazwiska"));
    // The same language loses its plain label when the catalogue is looked for in a directory that
    // was not created.
    EXPECT_EQ(EtykietaJezykaNapisow(QStringLiteral("uk"), program.Sciezka(QStringLiteral("brak"))),
        QStringLiteral("Українська - tylko imiona i nazwiska"));
}

TEST_F(KroFormyOsobyTest, WynikWInnymJezyku)
{
    Katalog("en", "Tree");
    EXPECT_EQ(JezykNazwOsob(), QStringLiteral("pl"));
    // The code is trimmed and lowercased before use, so " EN " finds the catalogue written as
    // "en".
    ZacznijJezykNapisow(QStringLiteral(" EN "));
    EXPECT_EQ(JezykNapisow(), QStringLiteral("en"));
    EXPECT_EQ(rsTestTytul.Tekst(), QStringLiteral("Tree"));
    EXPECT_EQ(JezykNazwOsob(), QStringLiteral("en"));
    ZakonczJezykNapisow();
    EXPECT_EQ(JezykNapisow(), QStringLiteral("pl"));
    EXPECT_EQ(rsTestTytul.Tekst(), QStringLiteral("Drzewo"));
    EXPECT_EQ(JezykNazwOsob(), QStringLiteral("pl"));

    // A language without catalogue: the texts stay, only the names follow it.
    ZacznijJezykNapisow(QStringLiteral("uk"));
    EXPECT_EQ(JezykNapisow(), QStringLiteral("pl"));
    // Names use the stored code "ua" for Ukrainian, while the interface and the catalogues use
    // "uk".
    EXPECT_EQ(JezykNazwOsob(), QStringLiteral("ua"));
    ZakonczJezykNapisow();
    EXPECT_EQ(JezykNazwOsob(), QStringLiteral("pl"));
}

TEST_F(KroFormyOsobyTest, JezykInterfejsuNieWymagaPrzelaczenia)
{
    // The text set by hand acts as a marker: had either call below reloaded the Polish texts,
    // "Drzewo" would be back.
    UstawNapis(QStringLiteral("kroformyosobytest.rstytul"), QStringLiteral("by hand"));
    ZacznijJezykNapisow(QStringLiteral("PL"));
    ZacznijJezykNapisow(QString());
    EXPECT_EQ(rsTestTytul.Tekst(), QStringLiteral("by hand"));
    EXPECT_EQ(JezykNazwOsob(), QStringLiteral("pl"));
    ZakonczJezykNapisow(); // safe after a begin that did nothing
    EXPECT_EQ(rsTestTytul.Tekst(), QStringLiteral("by hand"));
}

} // namespace

#include "core/KroDb.h"

namespace {

class KroFormyOsobyNazwyDoPokazaniaTest : public ::testing::Test {
protected:
    // Declared before db and therefore destroyed after it, so the directory outlives the database
    // file opened in it.
    TKatalogTestowy program;
    TKroDb db;
    void SetUp() override
    {
        db.Otworz(program.Sciezka(QStringLiteral("nazwy.db")));
        // A reduced table. Wiersz inserts without naming columns, so its values must keep this
        // column order.
        db.Wykonaj(
            QStringLiteral("CREATE TABLE person_name (id INTEGER PRIMARY KEY, person_id INTEGER, "
                           "given1 TEXT, is_primary INTEGER DEFAULT 0, lang TEXT, is_forced INTEGER DEFAULT 0)"));
    }
    void TearDown() override
    {
        ZakonczJezykNapisow();
        db.Zamknij();
    }
    // A null jezyk is stored as SQL NULL, which differs from an empty string; the last test of
    // this fixture needs both.
    void Wiersz(qint64 id, qint64 osoba, const char* imie, int glowny, const char* jezyk, int wymuszony)
    {
        db.WykonajZ(QStringLiteral("INSERT INTO person_name VALUES (?, ?, ?, ?, ?, ?)"),
            {ParamLiczba(id), ParamLiczba(osoba), ParamTekst(QString::fromUtf8(imie)), ParamLiczba(glowny),
                jezyk ? ParamTekst(QString::fromLatin1(jezyk)) : ParamNull(), ParamLiczba(wymuszony)});
    }
    // Puts a placeholder where the fragment expects the person's id. One value is bound, so the
    // fragment may mention that expression only once.
    QString Pokazane(qint64 osoba, const char* jezyk)
    {
        return db.TekstZ(QStringLiteral("SELECT given1 FROM person_name WHERE id = ")
                + SqlNazwyDoPokazania(QStringLiteral("?"), QString::fromLatin1(jezyk)),
            {ParamLiczba(osoba)});
    }
};

TEST_F(KroFormyOsobyNazwyDoPokazaniaTest, WybieraWierszDoPokazania)
{
    EXPECT_FALSE(SaFormyWJezykach(&db));
    EXPECT_FALSE(SaFormyWJezykach(nullptr));
    // With no language forms in the family, the plain test for the primary row is enough and no
    // subquery is built.
    EXPECT_EQ(WarunekNazwyDoPokazania(&db, QStringLiteral("n"), QStringLiteral("p.id")),
        QStringLiteral("n.person_id = p.id AND n.is_primary = 1"));
    Wiersz(1, 1, "Jan", 1, nullptr, 0);
    Wiersz(2, 1, "Иван", 0, "ru", 0);
    Wiersz(3, 2, "Anna", 1, nullptr, 0);
    Wiersz(4, 2, "Anna de", 0, "de", 1);
    Wiersz(5, 2, "Анна", 0, "ru", 0);
    Wiersz(6, 3, "Olena", 1, nullptr, 0);
    Wiersz(7, 3, "Олена", 0, "ua", 0);
    // Person 4 has two English rows and no primary one, so only the tie rule can choose between
    // them.
    Wiersz(8, 4, "pierwszy", 0, "en", 0);
    Wiersz(9, 4, "drugi", 0, "en", 0);
    EXPECT_TRUE(SaFormyWJezykach(&db));
    EXPECT_EQ(Pokazane(1, "ru"), QStringLiteral("Иван"));
    // No German form exists for person 1, so the primary name is shown.
    EXPECT_EQ(Pokazane(1, "de"), QStringLiteral("Jan"));
    EXPECT_EQ(Pokazane(2, "ru"), QStringLiteral("Anna de")); // a forced form wins
    EXPECT_EQ(Pokazane(3, "uk"), QStringLiteral("Олена")); // the interface code uk is stored as ua
    EXPECT_EQ(Pokazane(1, "RU-ru"), QStringLiteral("Иван"));
    EXPECT_EQ(Pokazane(1, "Rosyjski"), QStringLiteral("Иван")); // a language name
    EXPECT_EQ(Pokazane(1, "rosyjski (ru)"), QStringLiteral("Иван")); // a list label
    EXPECT_EQ(Pokazane(1, "r'u"), QStringLiteral("Jan")); // not a code: the current language, Polish
    EXPECT_EQ(Pokazane(4, "en"), QStringLiteral("pierwszy")); // ties go to the lower id
    EXPECT_EQ(Pokazane(1, ""), QStringLiteral("Jan")); // the language of the texts: Polish
    ZacznijJezykNapisow(QStringLiteral("ru"));
    EXPECT_EQ(Pokazane(1, ""), QStringLiteral("Иван")); // inside an output in Russian
    ZakonczJezykNapisow();
    EXPECT_EQ(Pokazane(1, ""), QStringLiteral("Jan"));
    // Once language forms exist, the same call compares the row id with the result of the
    // subquery.
    EXPECT_EQ(WarunekNazwyDoPokazania(&db, QStringLiteral("n"), QStringLiteral("p.id")),
        QStringLiteral("n.id = ") + SqlNazwyDoPokazania(QStringLiteral("p.id")));
    // A code with a quote gives the same SQL as "pl", the current language here, so the given text
    // does not reach the query.
    EXPECT_EQ(SqlNazwyDoPokazania(QStringLiteral("o.id"), QStringLiteral("x'y")),
        SqlNazwyDoPokazania(QStringLiteral("o.id"), QStringLiteral("pl")));
}

TEST_F(KroFormyOsobyNazwyDoPokazaniaTest, BezuzytecznyKodToBiezacyJezyk)
{
    // A row with an empty language that is neither primary nor forced is no
    // candidate, whatever the code given.
    Wiersz(1, 1, "Jan", 1, nullptr, 0);
    Wiersz(2, 1, "Janek", 0, "", 0);
    Wiersz(3, 1, "Иван", 0, "ru", 0);
    for (const char* jezyk : {"", "r'u", "x", "1a", "  "})
        EXPECT_EQ(Pokazane(1, jezyk), QStringLiteral("Jan")) << jezyk;
    // The same unusable code now yields the Russian form, which shows that the fallback is the
    // current output language and not always the primary name. TearDown closes this output.
    ZacznijJezykNapisow(QStringLiteral("ru"));
    EXPECT_EQ(Pokazane(1, "r'u"), QStringLiteral("Иван"));
}

} // namespace
