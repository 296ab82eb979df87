// The given-names dictionary over a small dictionary file of the test and
// the family's own rows.
#include "persons/KroImiona.h"

#include "RodzinaOsob.h"

#include <QFile>

namespace {

// Checks the dictionary functions from the search key up to Latin spellings of a whole person.
// WczytajSlownikImion fills a dictionary in memory from the file and the database, and the lookups
// (ImieGlowne, FormyImienia, WariantyImienia, ListaImionSlownika) take no database because they
// read that shared copy. The writing functions change only given_name_variant, so a test has to
// load again before a lookup sees its change. The file mixes good lines with malformed ones, which
// the reader must skip without losing their neighbours.
const char* kPlikTestowy = "# test dictionary\n"
                           "\n"
                           "Jan\tM\tru=Иван\tde=Johann,Hans\tla=Ioannes\n"
                           "Anna\tF\tru=Анна\tde=Anne\n"
                           "Janina\tF\tde=Johanna\n"
                           "Maria\tF\tde=Marie\tru=Мария\n"
                           "Jadwiga\tF\n"
                           "OneColumn\n"
                           "  \tM\tde=Nobody\n"
                           "Józef\tm\tDE=Joseph\t=bad\tnoequals\tla= , Josephus ,\r\n"
                           "Marian\tM\tde=Maria\n"
                           "João\tM\tpt=Joan\n";

class KroImionaTest : public RodzinaOsob {
protected:
    void SetUp() override
    {
        QFile f(katalog_.Sciezka(QStringLiteral("slowniki/imiona.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(kPlikTestowy);
        f.close();
        // Comes after the file is closed, so that its whole text is on disk. It also replaces
        // whatever an earlier test left in memory.
        WczytajSlownikImion(&db);
    }
    // Id 0 asks ZapiszFormeImienia for a new row, any other id for a change of that row. Plec and
    // Notatka stay empty unless the test sets them.
    TFormaImienia Forma(const QString& imie, const QString& forma, const QString& jezyk = QString(), qint64 id = 0)
    {
        TFormaImienia f;
        f.Id = id;
        f.Imie = imie;
        f.Forma = forma;
        f.Jezyk = jezyk;
        return f;
    }
    // Gives the message of a refused save, or an empty text when it succeeded. A successful call
    // really leaves its row in the database, which later checks in the same test must allow for.
    // Exceptions of other types pass through and fail the test.
    QString Blad(const TFormaImienia& f)
    {
        try {
            ZapiszFormeImienia(db, f);
        } catch (const EKroImiona& e) {
            return e.Komunikat();
        }
        return QString();
    }
};

// The key is what makes two spellings equal in a lookup. It trims, lower-cases, drops apostrophes
// and the hard sign, and folds letters: ß gives ss, ё and ѣ give е, і gives и. So ВАСИЛІЙ and
// Василій share the key "василий", while є, ї and ў are lower-cased but stay distinct.
TEST(KroImionaKluczTest, KluczSlownika)
{
    const char* przypadki[][2] = {
        {" Łukasz ", "lukasz"},
        {"O'Brien", "obrien"},
        {"ŻÓŁĆ Ñandú ß", "zolc nandu ss"},
        {"JOÃO", "joao"},
        {"Ёлка Ѣ", "елка е"},
        {"ВАСИЛІЙ", "василий"},
        {"Василій", "василий"},
        {"Объект", "обект"},
        {"ЄЇЎ Ѳ Ѵ", "єїў ф и"},
        {"Æsir Ðan Øre", "Æsir Ðan Øre"}, // only the listed letters change, not even their case
        {"Ђорђе", "Ђорђе"},
        {"Ōtomo", "Ōtomo"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(KluczSlownikaImion(QString::fromUtf8(p[0])), QString::fromUtf8(p[1])) << p[0];
}

// Takes a letter in either case, with spaces around it, or the Polish word. What it does not know,
// "U" included, becomes an empty text and not an error.
TEST(KroImionaKluczTest, Plec)
{
    EXPECT_EQ(KroImiona::NormalizujPlec(QStringLiteral(" f")), QStringLiteral("F"));
    EXPECT_EQ(KroImiona::NormalizujPlec(QStringLiteral("Mężczyzna")), QStringLiteral("M"));
    EXPECT_EQ(KroImiona::NormalizujPlec(QStringLiteral("U")), QString());
    EXPECT_EQ(KroImiona::NormalizujPlec(QString()), QString());
}

TEST_F(KroImionaTest, WyszukiwaniePomijaWielkoscOdstepyIZnakiDiakrytyczne)
{
    // The spellings reach Jan by three routes: his own name, a Latin form and a Cyrillic one.
    for (const char* t : {"Johann", "  JOHANN ", "johann", "Иван", "иван", "ioannes", "Jan"})
        EXPECT_EQ(ImieGlowne(QString::fromUtf8(t), QString()), QStringLiteral("Jan")) << t;
    EXPECT_EQ(ImieGlowne(QStringLiteral("Jozef"), QString()), QStringLiteral("Józef"));
    EXPECT_EQ(ImieGlowne(QStringLiteral("Joao"), QString()), QStringLiteral("João"));
    // Known only as male, still found with the other sex.
    EXPECT_EQ(ImieGlowne(QStringLiteral("Hans"), QStringLiteral("F")), QStringLiteral("Jan"));
    // Nobody stands in the file on a line whose main name is blank, so the whole line is dropped
    // and the form belongs to no one.
    EXPECT_EQ(ImieGlowne(QStringLiteral("Nobody"), QString()), QString());
    EXPECT_EQ(ImieGlowne(QStringLiteral("  "), QString()), QString());
}

// The order of preference is an entry of the wanted sex, then a main name over a form, then
// whatever is left. For "Maria" with M the female Maria is passed over for Marian, while "Hans"
// with F above has no female entry and still gives Jan.
TEST_F(KroImionaTest, ImionaGlowneWygrywajaZPodobnymiFormami)
{
    // Marian has the German form Maria; the canonical Maria wins the plain key.
    EXPECT_EQ(ImieGlowne(QStringLiteral("Maria"), QString()), QStringLiteral("Maria"));
    EXPECT_EQ(ImieGlowne(QStringLiteral("maria"), QStringLiteral("F")), QStringLiteral("Maria"));
    // The sex prefers an entry of that sex: the male form of Marian.
    EXPECT_EQ(ImieGlowne(QStringLiteral("Maria"), QStringLiteral("M")), QStringLiteral("Marian"));
}

// The line of Józef has six columns after the name and yields two forms. "=bad" has no language
// and "noequals" no equals sign, so both are skipped. From "la= , Josephus ," the blank pieces
// between commas are dropped, and the carriage return at the end does no harm.
TEST_F(KroImionaTest, OdczytPliku)
{
    const TFormyImienia jozef = FormyImienia(QStringLiteral("Józef"));
    // Fatal, because the elements are indexed right below.
    ASSERT_EQ(jozef.size(), 2);
    EXPECT_EQ(jozef[0].Forma, QStringLiteral("Joseph"));
    EXPECT_EQ(jozef[0].Jezyk, QStringLiteral("de")); // code lower-cased
    EXPECT_EQ(jozef[0].Plec, QStringLiteral("M")); // sex upper-cased
    EXPECT_TRUE(jozef[0].Bazowa);
    EXPECT_EQ(jozef[1].Forma, QStringLiteral("Josephus"));
    EXPECT_EQ(jozef[1].Jezyk, QStringLiteral("la"));
    // A name without forms is still a name: it has an empty list here but is found on the next
    // line.
    EXPECT_TRUE(FormyImienia(QStringLiteral("Jadwiga")).isEmpty());
    EXPECT_EQ(ImieGlowne(QStringLiteral("jadwiga"), QString()), QStringLiteral("Jadwiga"));
    // A line without a sex column is not taken as a name.
    EXPECT_EQ(ImieGlowne(QStringLiteral("OneColumn"), QString()), QString());

    const TFormyImienia jan = FormyImienia(QStringLiteral("Jan"));
    QStringList formy;
    for (const TFormaImienia& f : jan)
        formy << f.Forma + QLatin1Char('/') + f.Jezyk;
    // Forms keep the order of the file, column by column and then comma by comma.
    EXPECT_EQ(formy, (QStringList {"Иван/ru", "Johann/de", "Hans/de", "Ioannes/la"}));
    // The search may start from a form: "hans" leads to Jan, and the result is the main name
    // followed by all his forms, "Hans" among them.
    EXPECT_EQ(
        WariantyImienia(QStringLiteral("hans"), QString()), (QStringList {"Jan", "Иван", "Johann", "Hans", "Ioannes"}));
    EXPECT_TRUE(WariantyImienia(QStringLiteral("Nobody"), QString()).isEmpty());
}

TEST_F(KroImionaTest, ListaImion)
{
    const TImionaSlownika wszystkie = ListaImionSlownika(QString());
    QStringList imiona;
    for (const TImieSlownika& w : wszystkie)
        imiona << w.Imie;
    // Eight of the twelve lines give a name. The comment, the empty line, OneColumn and the line
    // with a blank name do not. The list is sorted, so Jadwiga comes before Jan, who is first in
    // the file.
    EXPECT_EQ(imiona, (QStringList {"Anna", "Jadwiga", "Jan", "Janina", "João", "Józef", "Maria", "Marian"}));

    // "JOH" is found in Johann of Jan and in Johanna of Janina. João does not match, as its key is
    // "joao".
    const TImionaSlownika joh = ListaImionSlownika(QStringLiteral("JOH"));
    ASSERT_EQ(joh.size(), 2);
    EXPECT_EQ(joh[0].Imie, QStringLiteral("Jan"));
    EXPECT_EQ(joh[0].Plec, QStringLiteral("M"));
    // Counts all the forms of the name, not only the one that matched.
    EXPECT_EQ(joh[0].LiczbaForm, 4);
    EXPECT_FALSE(joh[0].Dopisane);
    EXPECT_EQ(joh[1].Imie, QStringLiteral("Janina"));
    EXPECT_EQ(joh[1].LiczbaForm, 1);
    // A Cyrillic fragment finds the name of its form.
    const TImionaSlownika iw = ListaImionSlownika(QStringLiteral("ива"));
    ASSERT_EQ(iw.size(), 1);
    EXPECT_EQ(iw[0].Imie, QStringLiteral("Jan"));
}

TEST_F(KroImionaTest, ZapisForm)
{
    EXPECT_EQ(Blad(Forma(QStringLiteral(" "), QStringLiteral("x"))), QStringLiteral("Podaj imię główne."));
    EXPECT_EQ(Blad(Forma(QStringLiteral("Jan"), QStringLiteral(" "))), QStringLiteral("Podaj formę imienia."));
    // Already filed in the program's file under the same name (by key).
    EXPECT_EQ(Blad(Forma(QStringLiteral("Jan"), QStringLiteral("johann"))),
        QStringLiteral("Forma „johann” jest już zapisana przy imieniu Jan."));
    // The canonical name itself as a family row passes that check.
    EXPECT_EQ(Blad(Forma(QStringLiteral("Jan"), QStringLiteral("Jan"))), QString());

    TFormaImienia f = Forma(QStringLiteral(" Jan "), QStringLiteral(" Jean "), QStringLiteral("fr"));
    f.Plec = QStringLiteral("mężczyzna");
    const qint64 id = ZapiszFormeImienia(db, f);
    // In SQL a NULL makes the whole joined text NULL, so the note, left empty here, goes through
    // COALESCE. The result also shows both names trimmed and "mężczyzna" stored as M.
    EXPECT_EQ(Tekst(QStringLiteral("SELECT canonical || '|' || sex || '|' || variant || '|' || lang || '|' || "
                                   "COALESCE(note, 'NULL') FROM given_name_variant WHERE id = ?"),
                  {ParamLiczba(id)}),
        QStringLiteral("Jan|M|Jean|fr|NULL"));
    // The dictionary has not been loaded again and does not know Jean yet, so this refusal has to
    // come from the rows in the database.
    EXPECT_EQ(Blad(f), QStringLiteral("Forma „Jean” jest już zapisana przy imieniu Jan."));
    // With its own id the row is no longer a duplicate of itself, and the same save changes it in
    // place and returns that id.
    f.Id = id;
    f.Notatka = QStringLiteral("z metryki");
    // An unknown sex is stored as an empty text. NULL would have made the joined text below NULL
    // as well.
    f.Plec = QStringLiteral("x");
    EXPECT_EQ(ZapiszFormeImienia(db, f), id);
    EXPECT_EQ(
        Tekst(QStringLiteral("SELECT sex || '|' || note FROM given_name_variant WHERE id = ?"), {ParamLiczba(id)}),
        QStringLiteral("|z metryki"));

    // Writing does not reload; after the reload the family's form is known.
    EXPECT_EQ(ImieGlowne(QStringLiteral("Jean"), QString()), QString());
    WczytajSlownikImion(&db);
    EXPECT_EQ(ImieGlowne(QStringLiteral("Jean"), QString()), QStringLiteral("Jan"));
    const TFormyImienia jan = FormyImienia(QStringLiteral("Jan"));
    ASSERT_FALSE(jan.isEmpty());
    EXPECT_EQ(jan[0].Forma, QStringLiteral("Jean")); // the family's rows come first
    EXPECT_FALSE(jan[0].Bazowa);

    UsunFormeImienia(db, id);
    EXPECT_EQ(Liczba(QStringLiteral("SELECT COUNT(*) FROM given_name_variant WHERE id = ?"), {ParamLiczba(id)}), 0);
}

TEST_F(KroImionaTest, WierszeRodzinyWygrywajaZPlikiem)
{
    // The file gives Иван to Jan, and the family now gives it to Iwan as well.
    ZapiszFormeImienia(db, Forma(QStringLiteral("Iwan"), QStringLiteral("Иван"), QStringLiteral("ru")));
    WczytajSlownikImion(&db);
    EXPECT_EQ(ImieGlowne(QStringLiteral("Иван"), QString()), QStringLiteral("Iwan"));
    // Iwan is the family's own name; the list filters by forms.
    EXPECT_TRUE(ListaImionSlownika(QStringLiteral("iwan")).isEmpty());
    // Both names carry the form Иван, so both are listed, and Dopisane tells the family's entry
    // from the file's.
    const TImionaSlownika iwan = ListaImionSlownika(QStringLiteral("ИВАН"));
    ASSERT_EQ(iwan.size(), 2);
    EXPECT_EQ(iwan[0].Imie, QStringLiteral("Iwan"));
    EXPECT_TRUE(iwan[0].Dopisane);
    EXPECT_EQ(iwan[0].LiczbaForm, 1);
    EXPECT_EQ(iwan[1].Imie, QStringLiteral("Jan"));
    EXPECT_FALSE(iwan[1].Dopisane);
    // The name is trimmed before the delete. Only the family's row goes, so after the load Иван
    // leads to Jan again.
    UsunImie(db, QStringLiteral(" Iwan "));
    WczytajSlownikImion(&db);
    EXPECT_EQ(ImieGlowne(QStringLiteral("Иван"), QString()), QStringLiteral("Jan"));
}

// DopiszImie returns 0 when it writes nothing. Anna is known although the sex given is M, "hans"
// is known as a form of Jan although the sex is F, and a blank name is ignored. The count of 0
// rows confirms that.
TEST_F(KroImionaTest, DopisywanieImion)
{
    EXPECT_EQ(DopiszImie(db, QStringLiteral("Anna"), QStringLiteral("M"), QString()), 0);
    EXPECT_EQ(DopiszImie(db, QStringLiteral(" hans "), QStringLiteral("F"), QString()), 0);
    EXPECT_EQ(DopiszImie(db, QStringLiteral("  "), QStringLiteral("F"), QString()), 0);
    EXPECT_EQ(Liczba(QStringLiteral("SELECT COUNT(*) FROM given_name_variant")), 0);
    // A new name is stored as a form of itself, with canonical and variant equal and no language.
    // That one row is enough for lookups after the next load.
    const qint64 id = DopiszImie(db, QStringLiteral(" Bożydar "), QStringLiteral("M"), QStringLiteral("z importu"));
    EXPECT_GT(id, 0);
    EXPECT_EQ(Tekst(QStringLiteral("SELECT canonical || '|' || variant || '|' || sex || '|' || COALESCE(lang, 'NULL') "
                                   "|| '|' || note FROM given_name_variant")),
        QStringLiteral("Bożydar|Bożydar|M|NULL|z importu"));
    WczytajSlownikImion(&db);
    EXPECT_EQ(ImieGlowne(QStringLiteral("Bozydar"), QString()), QStringLiteral("Bożydar"));
}

TEST_F(KroImionaTest, ZapisyOsobyLacinka)
{
    // With no Cyrillic in the name there is nothing to respell, so the list is empty.
    EXPECT_TRUE(
        ZapisyOsobyLacinka(QStringLiteral("Jan"), QString(), QStringLiteral("Kowal"), QString(), QStringLiteral("M"))
            .isEmpty());
    const TZapisyOsobyLacinka z = ZapisyOsobyLacinka(
        QStringLiteral("Иван"), QString(), QStringLiteral(" Коваленко "), QString(), QStringLiteral("M"));
    ASSERT_EQ(z.size(), 5);
    // Entry 0 takes the given name from the dictionary, where Иван is Jan. The others respell it
    // letter by letter as Iwan or Ivan.
    const char* oczekiwane[]
        = {"Jan Kowalenko", "Iwan Kowalenko", "Iwan Kowalenko", "Ivan Kovalenko", "Ivan Kovalenko"};
    for (int s = 0; s < 5; ++s) {
        // The System number equals the position in the list, so an entry can be picked by index,
        // as zona[3] is below.
        EXPECT_EQ(z[s].System, s);
        EXPECT_EQ(z[s].Tekst, QString::fromUtf8(oczekiwane[s])) << s;
    }
    // Latin given names are kept; a differing maiden name in parentheses.
    const TZapisyOsobyLacinka zona = ZapisyOsobyLacinka(QStringLiteral("Anna"), QStringLiteral("Maria"),
        QStringLiteral("Коваленко"), QStringLiteral("Шевченко"), QStringLiteral("F"));
    ASSERT_EQ(zona.size(), 5);
    EXPECT_EQ(zona[3].Tekst, QStringLiteral("Anna Maria Kovalenko (Shevchenko)"));
    EXPECT_EQ(zona[0].Tekst, QStringLiteral("Anna Maria Kowalenko (Szewczenko)"));
    // Ukrainian letters make the whole name Ukrainian.
    EXPECT_EQ(ImionaLacinka(QStringLiteral("Григорій  Їван"), 3, QStringLiteral("ua"), QString()),
        QStringLiteral("Hryhoriy Yivan"));
}

TEST(KroImionaPlikTest, SlownikProgramu)
{
    TKatalogTestowy program({"slowniki"});
    // Without a database only the file is read, which is why no name below may be marked Dopisane.
    // The load also clears out the small test dictionary of the earlier tests.
    WczytajSlownikImion(nullptr);
    EXPECT_EQ(ImieGlowne(QStringLiteral("Иван"), QStringLiteral("M")), QStringLiteral("Jan"));
    // The Ukrainian spelling finds Jan too: its key turns і into и and equals that of Иван.
    EXPECT_EQ(ImieGlowne(QStringLiteral("Іван"), QStringLiteral("M")), QStringLiteral("Jan"));
    EXPECT_EQ(ImieGlowne(QStringLiteral("Johann"), QString()), QStringLiteral("Jan"));
    EXPECT_EQ(ImieGlowne(QStringLiteral("Катерина"), QString()), QStringLiteral("Katarzyna"));
    EXPECT_EQ(ImieGlowne(QStringLiteral("Władysław"), QString()), QStringLiteral("Władysław"));
    // A lower bound and not an exact count, so names can be added to the file without touching the
    // test.
    EXPECT_GE(ListaImionSlownika(QString()).size(), 200);
    for (const TImieSlownika& w : ListaImionSlownika(QString())) {
        EXPECT_FALSE(w.Dopisane) << w.Imie.toStdString();
        // Each name needs a sex, since lookups prefer an entry of the person's sex.
        EXPECT_TRUE(w.Plec == QLatin1String("M") || w.Plec == QLatin1String("F")) << w.Imie.toStdString();
    }
}

} // namespace
