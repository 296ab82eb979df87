// The read-only runner of the user's own queries and the query wizard, on a
// current family: what is refused, what runs, and that nothing can change
// the family.
#include "analysis/KroStats.h"

#include "tests/RodzinaTestowa.h"

#include <QElapsedTimer>

namespace {

// Runs user queries and wizard queries through the read-only runner and checks both the results
// and the state of the family afterwards. SprawdzZapytanie judges the text alone and returns a
// message, while WykonajZapytanie fills a result or throws. The runner switches query_only on for
// the connection, so the tests check that it is off again and that writing works after refused and
// interrupted runs. The wizard returns SQL together with separate parameters, and the two must be
// passed on together.
class KroStatsZapytania : public TRodzinaTestu {
protected:
    TWynikZapytania Wykonaj(const QString& sql, int limit = 5000, const TKroParamy& p = {})
    {
        TWynikZapytania w;
        WykonajZapytanie(w, db_, sql, limit, p);
        return w;
    }
    // The message of a refused or failed run, empty when it ran.
    QString Blad(const QString& sql)
    {
        // Only EKro counts as a refusal; an exception of another kind passes through and fails the
        // test.
        try {
            Wykonaj(sql);
        } catch (const EKro& e) {
            return e.Komunikat();
        }
        return QString();
    }
    // Holds the schema and the person ids, so an added or dropped table or person changes the
    // string.
    QString Zrzut() { return ZrzutSchematu(db_) + Tekst("SELECT group_concat(id) FROM person"); }
};

TEST_F(KroStatsZapytania, Sprawdzenie)
{
    // Closing semicolons are allowed, but one anywhere else is refused, even inside a text literal
    // as in SELECT ';'. The first word is quoted back in capitals, and for ";;;" it is empty.
    const struct {
        const char* sql;
        const char* poczatek; // nullptr: allowed
    } wiersze[] = {
        {"select 1;;;", nullptr},
        {"  WITH x AS (SELECT 1) SELECT * FROM x", nullptr},
        {"SELECT\r\n* FROM person", nullptr},
        {"SELECT\t1", nullptr},
        {"", "Zapytanie jest puste."},
        {"SELECT 1; SELECT 2", "Wpisz jedno zapytanie"},
        {"SELECT ';'", "Wpisz jedno zapytanie"},
        {"PRAGMA writable_schema = 1", "Zapytanie musi zaczynać się od SELECT albo WITH, a zaczyna się od \"PRAGMA\""},
        {"delete from person", "Zapytanie musi zaczynać się od SELECT albo WITH, a zaczyna się od \"DELETE\""},
        {";;;", "Zapytanie musi zaczynać się od SELECT albo WITH, a zaczyna się od \"\"."},
    };
    for (const auto& w : wiersze) {
        const QString m = SprawdzZapytanie(QString::fromUtf8(w.sql));
        if (w.poczatek)
            EXPECT_TRUE(m.startsWith(QString::fromUtf8(w.poczatek))) << w.sql << " -> " << m.toStdString();
        else
            EXPECT_TRUE(m.isEmpty()) << w.sql << " -> " << m.toStdString();
    }
}

TEST_F(KroStatsZapytania, WrogieZapytaniaOdmowioneRodzinaBezZmian)
{
    Osoba("Jan", "Kowal", "M");
    const QString przed = Zrzut();
    // Each of these begins with SELECT or WITH, so the rule about the first word does not stop
    // them. SQLite accepts INSERT, UPDATE and DELETE after a WITH clause, which is why that rule
    // is not enough.
    const char* const wrogie[] = {
        "SELECT load_extension('/tmp/x.so')",
        "SELECT LOAD_EXTENSION('libc.so.6', 'system')",
        "WITH d AS (DELETE FROM person RETURNING id) SELECT * FROM d",
        "WITH x AS (SELECT 1) INSERT INTO person(uuid) VALUES ('x')",
        "WITH x AS (SELECT 1) UPDATE person SET sex = 'F'",
        "SELECT * FROM pragma_writable_schema",
        "SELECT * FROM pragma_table_info('person')",
        "WITH x AS (SELECT 1) SELECT * FROM x; ATTACH DATABASE '/tmp/obca.db' AS obca",
        "SELECT sqlite_compileoption_used('X'), * FROM person WHERE 1 = (SELECT 1 FROM person LIMIT 1)) "
        "UNION SELECT 1; PRAGMA query_only = 0",
    };
    // Asks only for some message, since the refusal may come from the text check or from the
    // database.
    for (const char* sql : wrogie)
        EXPECT_FALSE(Blad(QString::fromUtf8(sql)).isEmpty()) << sql;
    EXPECT_EQ(Zrzut(), przed);
    // query_only is off again: the family can be written.
    EXPECT_EQ(Tekst("PRAGMA query_only"), "0");
    Osoba("Ewa", "Kowal", "F");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 2);
    // The ATTACH query above names this path, so a file here would be a trace of it having run.
    EXPECT_FALSE(QFile::exists("/tmp/obca.db"));
}

TEST_F(KroStatsZapytania, LimitWierszyINull)
{
    // Counts from 1 up to the number put in for %1, which gives a result of an exact size without
    // filling any table.
    const QString sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "SELECT i, NULL AS pusty FROM n";
    TWynikZapytania w = Wykonaj(sql.arg(5000));
    EXPECT_EQ(w.Kolumny, QStringList({"i", "pusty"}));
    EXPECT_EQ(w.Wiersze.size(), 5000);
    // A result that exactly fills the limit is not marked as cut; 5001 rows are. Reaching the
    // limit is therefore not enough to set the flag.
    EXPECT_FALSE(w.Obciete);
    // NULL comes out as an empty string.
    EXPECT_EQ(w.Wiersze.last(), QStringList({"5000", ""}));
    w = Wykonaj(sql.arg(5001));
    EXPECT_EQ(w.Wiersze.size(), 5000);
    EXPECT_TRUE(w.Obciete);
    // A placeholder with no value fails with the wrapper's count.
    EXPECT_FALSE(Blad("SELECT ?").isEmpty());
}

TEST_F(KroStatsZapytania, ZapytanieBezKoncaPrzerwane)
{
    QElapsedTimer czas;
    czas.start();
    // Counts how often the runner asks whether to stop. The answer turns to yes on the 51st call.
    int pytan = 0;
    TWynikZapytania w;
    try {
        // The recursion has no end condition and COUNT(*) would give its single row only after it,
        // so the limit of 10 rows cannot stop this query; only the callback can.
        WykonajZapytanie(w, db_,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n", 10, {},
            [&] { return ++pytan > 50; });
        FAIL() << "the endless query ended";
    } catch (const EKroZapytanie& e) {
        EXPECT_EQ(e.Komunikat(), "Zapytanie przerwano.");
    }
    EXPECT_GT(pytan, 50);
    // The switch has to be undone on the way out through an exception too, or the insert below
    // would fail.
    EXPECT_EQ(Tekst("PRAGMA query_only"), "0");
    Osoba("Jan", "Kowal", "M");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 1);
}

TEST_F(KroStatsZapytania, KreatorWiazeWartosci)
{
    const qint64 ob = Osoba("Sean", "O'Brien", "M");
    Osoba("Ann", "Ob%rien", "F");
    Zdarzenie(ob, "birth", 1860);
    TKroParamy p;
    // Condition 1: "nazwisko zawiera"; the apostrophe and the % are literal.
    QString sql = ZapytanieKreatora(0, 1, " O'Brien ", 1, p);
    // The fourth argument picks the sort order by index, and the lines of the query are joined
    // with CR LF.
    EXPECT_TRUE(sql.endsWith("\r\nORDER BY osoba")) << sql.toStdString();
    TWynikZapytania w = Wykonaj(sql, 5000, p);
    // The spaces around the typed value are dropped; kept, they would match no surname.
    ASSERT_EQ(w.Wiersze.size(), 1);
    EXPECT_EQ(w.Wiersze[0][1], "Sean O'Brien");
    // As a wildcard, b%r would match O'Brien as well and give 2 rows. p is passed by reference, so
    // the runner sees the values the wizard has just put in, whichever argument is evaluated
    // first.
    EXPECT_EQ(Wykonaj(ZapytanieKreatora(0, 1, "b%r", 0, p), 5000, p).Wiersze.size(), 1);
    // Punctuation is not skipped in the comparison: without the apostrophe or the % neither
    // surname matches.
    EXPECT_EQ(Wykonaj(ZapytanieKreatora(0, 1, "OBRIEN", 0, p), 5000, p).Wiersze.size(), 0);
    // Years: a whole number only.
    EXPECT_EQ(Wykonaj(ZapytanieKreatora(0, 3, "1850", 0, p), 5000, p).Wiersze.size(), 1);
    // The only birth is in 1860, so for 1850 condition 3 finds it and condition 4 does not.
    EXPECT_EQ(Wykonaj(ZapytanieKreatora(0, 4, "1850", 0, p), 5000, p).Wiersze.size(), 0);
    for (const char* zly : {"1850 OR 1=1", "18.5", "abc"})
        EXPECT_THROW(ZapytanieKreatora(0, 3, zly, 0, p), EKroZapytanie) << zly;
    try {
        // A value of spaces alone counts as empty and gets its own message.
        ZapytanieKreatora(0, 3, "  ", 0, p);
        FAIL();
    } catch (const EKroZapytanie& e) {
        EXPECT_EQ(e.Komunikat(), "Wpisz wartość do warunku - pole obok listy jest puste.");
    }
    // A condition of another subject counts as none.
    EXPECT_FALSE(ZapytanieKreatora(2, 1, "x", 0, p).contains("\r\nWHERE"));
}

TEST_F(KroStatsZapytania, KazdyTematIGotoweZapytanieDziala)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    Zdarzenie(a, "birth", 1850, Miejsce("Kluki"));
    Zdarzenie(a, "death", 1900);
    TKroParamy p;
    const QVector<TWarunekKreatora> warunki = WarunkiKreatora();
    ASSERT_EQ(warunki.size(), 18);
    // The index in the full list is itself the condition number the wizard expects; it does not
    // restart for each subject.
    for (int i = 0; i < warunki.size(); ++i) {
        // Conditions whose hint mentions a year get a number, because the wizard throws on other
        // text there.
        const QString v = warunki[i].WymagaWartosci ? (warunki[i].Podpowiedz.contains("rok") ? "1800" : "K") : "";
        // Takes the last sort order of the subject, the highest index that is valid for it.
        const QString sql = ZapytanieKreatora(warunki[i].Temat, i, v, SortowaniaKreatora(warunki[i].Temat).size() - 1, p);
        EXPECT_NO_THROW(Wykonaj(sql, 5000, p)) << sql.toStdString();
    }
    ASSERT_EQ(GotoweZapytania().size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Blad(GotoweZapytanie(i)).isEmpty()) << Blad(GotoweZapytanie(i)).toStdString();
    const TWynikZapytania wiek = Wykonaj(GotoweZapytanie(5));
    ASSERT_EQ(wiek.Wiersze.size(), 1);
    // The last column is the age, 1900 - 1850 = 50, and numbers come back as text.
    EXPECT_EQ(wiek.Wiersze[0], QStringList({"Jan Kowal", "1850", "1900", "50"}));
}

} // namespace
