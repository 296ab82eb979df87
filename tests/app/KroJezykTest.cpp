/*
 * Checks the language unit: plural and ordinal rules, the command line switch, the reading of .po
 * catalogues, and the switching of texts for the whole process. Tests on the fixture write small
 * catalogues into their own folder, set a language from it, and read the result through the text
 * objects declared here or through Napis. Language, country, restore hook, Qt texts and the
 * reverse index are shared by the process, so they are reset after such a test. The last test
 * reads the English catalogue of the source tree instead and checks its wording.
 */
#include "app/KroJezyk.h"

#include "app/KroNapisy.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <vector>

namespace {

// The four texts cover the ways of a lookup in the two helper catalogues: Osoba is in both under
// its identifier, Ulica in the German one alone, Zamknij in the English one by its Polish text
// alone, and the last in neither.
const TNapis rsTestOsoba("krojezyktest.rsosoba", "Osoba");
const TNapis rsTestUlica("krojezyktest.rsulica", "Ulica");
const TNapis rsTestTylkoTekst("krojezyktest.rstylkotekst", "Zamknij");
const TNapis rsTestBrak("krojezyktest.rsbrak", "Bez tłumaczenia");

// One entry for ZapiszPo. It holds bare pointers, so the strings have to outlive the call, as
// literals do.
struct TWpis {
    const char* id; // empty: an entry found by its Polish text alone
    const char* zrodlo;
    const char* tlumaczenie;
};

// Turns a text into a quoted .po string, for example a"b into "a\"b".
QByteArray Cytuj(const char* s)
{
    QByteArray t(s);
    // Backslashes are doubled first. Done later, that step would also double the ones added for
    // quotes and newlines.
    t.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n");
    return '"' + t + '"';
}

// Writes a whole catalogue, replacing an older one and creating its folder. A failed ASSERT here
// leaves this helper, not the test that called it; the helper returns void because ASSERT needs
// that.
void ZapiszPo(const QString& plik, const std::vector<TWpis>& wpisy)
{
    QDir().mkpath(QFileInfo(plik).path());
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The entry with an empty msgid is the header of a .po file and names the character set.
    f.write("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n");
    for (const TWpis& w : wpisy) {
        // Without the "#:" line the entry has no identifier and can be found by its Polish text
        // alone.
        if (*w.id)
            f.write(QByteArray("#: ") + w.id + "\n");
        f.write("msgid " + Cytuj(w.zrodlo) + "\nmsgstr " + Cytuj(w.tlumaczenie) + "\n\n");
    }
}

// Each test gets its own program folder with a catalogue folder, and leaves
// the language unit as it found it: Polish, no country, no Qt translators.
class KroJezykTest : public ::testing::Test {
protected:
    // It also stands as the program's own folder: TabelaJezykow expects KatalogJezykow() to point
    // inside it.
    TKatalogTestowy program;
    QString Jezyki() const { return program.Sciezka(QStringLiteral("jezyki")); }
    QString Plik(const QString& nazwa) const { return Jezyki() + QLatin1Char('/') + nazwa; }

    // Ulica and "Bez tłumaczenia" are left out on purpose for the tests that expect Polish where
    // English has no entry.
    void ZapiszAngielski()
    {
        ZapiszPo(Plik(QStringLiteral("Kronikarium.en.po")),
            {{"krojezyktest.rsosoba", "Osoba", "Person"}, {"", "Zamknij", "Close"},
                {"krojezyk.rsliczbaosob", "%d osoba|%d osoby|%d osób", "%d person|%d persons"}});
    }
    // Zamknij is missing, so a switch from English to German must show it in Polish again. Osoba
    // has the same translation as in English, which lets the reverse search prove that it reports
    // an original once.
    void ZapiszNiemiecki()
    {
        ZapiszPo(Plik(QStringLiteral("Kronikarium.de.po")),
            {{"krojezyktest.rsosoba", "Osoba", "Person"}, {"krojezyktest.rsulica", "Ulica", "Straße \u1E9E"}});
    }
    // Ends a switch left open, then clears the country, the language, the Qt texts, the hook and
    // the index, which would otherwise carry entries into the next test. A test whose hook
    // captures a local has to end its own switch before it returns, because the first call here
    // comes before the hook is cleared.
    void TearDown() override
    {
        PrzywrocJezykNapisow();
        UstawKrajUzytkownika(QString());
        UstawJezykProgramu(QStringLiteral("pl"), QString());
        UsunNapisyLcl();
        UstawHakPrzywracania(nullptr);
        ZapomnijIndeksTlumaczen();
        PrzywrocDomyslneNapisy();
    }
};

// In Polish 1 takes form 0, a last digit of 2 to 4 takes form 1 except after a ten (22 and 104,
// but not 12 or 112), and the rest form 2. In Russian, Belarusian and Ukrainian a last digit of 1
// also takes form 0, except 11. The sign does not count: -3 goes as 3. Codes compare exactly, so
// "PL" with 5 gets form 1 of the two-form rule, not form 2.
TEST(KroJezykRegulaTest, RegulyLiczbyMnogiej)
{
    struct {
        const char* jezyk;
        qint64 n;
        int forma;
    } przypadki[] = {
        {"pl", 1, 0},
        {"pl", 2, 1},
        {"pl", 22, 1},
        {"pl", 0, 2},
        {"pl", 5, 2},
        {"pl", 12, 2},
        {"pl", 21, 2},
        {"pl", 112, 2},
        {"pl", 104, 1},
        {"pl", -1, 0},
        {"pl", -3, 1},
        {"ru", 1, 0},
        {"ru", 21, 0},
        {"ru", 11, 2},
        {"ru", 3, 1},
        {"ru", 13, 2},
        {"ru", 0, 2},
        {"be", 101, 0},
        {"uk", 24, 1},
        {"uk", 111, 2},
        {"en", 1, 0},
        {"en", 0, 1},
        {"en", 2, 1},
        {"de", 1, 0},
        {"de", 7, 1},
        {"EN", 5, 1},
        {"PL", 5, 1},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(RegulaLiczby(QString::fromLatin1(p.jezyk), p.n), p.forma) << p.jezyk << " " << p.n;
}

TEST(KroJezykRegulaTest, RegulyPorzadkowe)
{
    const qint64 liczby[] = {1, 2, 3, 4, 11, 12, 13, 21, 22, 101, 111, -2, 0};
    // Forms 0 to 3 stand for st, nd, rd and th. The last two digits decide before the last one:
    // 11, 12, 13 and 111 take form 3, while 21 and 101 take form 0. -2 goes as 2.
    const int formy[] = {0, 1, 2, 3, 3, 3, 3, 0, 1, 0, 3, 1, 3};
    for (size_t i = 0; i < std::size(liczby); ++i)
        EXPECT_EQ(RegulaPorzadkowa(QStringLiteral("en"), liczby[i]), formy[i]) << liczby[i];
    // Polish and German have a single ordinal form, so the index stays 0 whatever the digit.
    EXPECT_EQ(RegulaPorzadkowa(QStringLiteral("pl"), 2), 0);
    EXPECT_EQ(RegulaPorzadkowa(QStringLiteral("de"), 3), 0);
}

TEST_F(KroJezykTest, FormatujeLiczebnikiPoPolsku)
{
    const QString wzor = Napis(QStringLiteral("krojezyk.rsliczbaosob"));
    EXPECT_EQ(FormatLiczby(1, wzor), QStringLiteral("1 osoba"));
    EXPECT_EQ(FormatLiczby(2, wzor), QStringLiteral("2 osoby"));
    EXPECT_EQ(FormatLiczby(22, wzor), QStringLiteral("22 osoby"));
    EXPECT_EQ(FormatLiczby(0, wzor), QStringLiteral("0 osób"));
    EXPECT_EQ(FormatLiczby(5, wzor), QStringLiteral("5 osób"));
    EXPECT_EQ(FormatLiczby(12, wzor), QStringLiteral("12 osób"));
    // A pattern without a bar has one form, used here although 7 asks for form 2.
    EXPECT_EQ(FormatLiczby(7, QStringLiteral("%d razy")), QStringLiteral("7 razy"));
    EXPECT_EQ(FormatLiczby(7, QStringLiteral("jeden|%d dwa")), QStringLiteral("7 dwa")); // fewer forms: the last
    // 1 takes form 0, the empty text before the bar. If empty forms were dropped, "%d" would move
    // up and give "1".
    EXPECT_EQ(FormatLiczby(1, QStringLiteral("|%d")), QString()); // empty forms are kept
    EXPECT_EQ(FormatLiczby(3, QString()), QString());
    // Here the number just picks the form and the list fills %s: 5 picks form 2, and no digit is
    // printed because that form has no %d.
    EXPECT_EQ(FormatLiczbyZ(5, QStringLiteral("%s: jedna|%s: kilka|%s: wiele"), {QStringLiteral("Ala")}),
        QStringLiteral("Ala: wiele"));
    // Polish ordinals use form 0, so the three other forms are passed over.
    EXPECT_EQ(FormatLiczbyPorzadkowej(2, QStringLiteral("%d.|x|y|z")), QStringLiteral("2."));
}

// The same calls as in the Polish test, now under the English rules: 0 takes the plural, 22
// ordinal form 1 and 13 ordinal form 3.
TEST_F(KroJezykTest, FormatujeLiczebnikiWBiezacymJezyku)
{
    ZapiszAngielski();
    ASSERT_EQ(UstawJezykProgramu(QStringLiteral("en"), Jezyki()), QStringLiteral("en"));
    const QString wzor = Napis(QStringLiteral("krojezyk.rsliczbaosob"));
    EXPECT_EQ(FormatLiczby(1, wzor), QStringLiteral("1 person"));
    EXPECT_EQ(FormatLiczby(0, wzor), QStringLiteral("0 persons"));
    EXPECT_EQ(FormatLiczbyPorzadkowej(22, QStringLiteral("%dst|%dnd|%drd|%dth")), QStringLiteral("22nd"));
    EXPECT_EQ(FormatLiczbyPorzadkowej(13, QStringLiteral("%dst|%dnd|%drd|%dth")), QStringLiteral("13th"));
}

TEST(KroJezykWierszTest, PrzelacznikJezykaWWierszuPolecen)
{
    // The value is trimmed and put in lower case, and the last switch wins. The parser does not
    // check that the language exists, so "fr" comes through; UstawJezykProgramu deals with it
    // later. A switch without "=", or with a single dash, gives an empty code.
    struct {
        QStringList argumenty;
        const char* jezyk;
    } przypadki[] = {
        {{"kronikarium", "--jezyk= EN "}, "en"},
        {{"kronikarium", "--JEZYK=de"}, "de"},
        {{"kronikarium", "--Jezyk=ru", "plik", "--jezyk=uk"}, "uk"},
        {{"kronikarium", "--jezyk=fr"}, "fr"},
        {{"kronikarium", "--jezyk="}, ""},
        {{"kronikarium", "--jezyk"}, ""},
        {{"kronikarium", "-jezyk=en"}, ""},
        {{"--jezyk=en"}, ""}, // the program itself is not an argument
        {{}, ""},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(JezykZWierszaPolecen(p.argumenty), QString::fromLatin1(p.jezyk))
            << p.argumenty.join(' ').toStdString();
}

TEST_F(KroJezykTest, TlumaczyPoIdentyfikatorzeAlboPoPolskimTekscie)
{
    ZapiszAngielski();
    // The code is trimmed and put in lower case before use, and the return value is the language
    // now in force, not the one asked for.
    EXPECT_EQ(UstawJezykProgramu(QStringLiteral(" EN "), Jezyki()), QStringLiteral("en"));
    EXPECT_EQ(JezykProgramu(), QStringLiteral("en"));
    EXPECT_EQ(JezykNapisow(), QStringLiteral("en"));
    EXPECT_EQ(rsTestOsoba.Tekst(), QStringLiteral("Person"));
    // This entry was written without an identifier, so the match comes from the Polish text.
    EXPECT_EQ(rsTestTylkoTekst.Tekst(), QStringLiteral("Close"));
    // With no entry at all, the text given in the declaration stays.
    EXPECT_EQ(rsTestBrak.Tekst(), QStringLiteral("Bez tłumaczenia"));
    // Back to Polish: nothing of English stays.
    EXPECT_EQ(UstawJezykProgramu(QStringLiteral("pl"), Jezyki()), QStringLiteral("pl"));
    EXPECT_EQ(rsTestOsoba.Tekst(), QStringLiteral("Osoba"));
}

TEST_F(KroJezykTest, NieznanyLubBrakujacyJezykDajePolski)
{
    ZapiszAngielski();
    // "uk" is a known language without a catalogue here, "fr" and "xx-yy" are unknown, and "" is
    // no code. Each must end in Polish, even though an English catalogue lies in the folder.
    for (const char* kod : {"fr", "uk", "", "pl", "xx-yy"}) {
        EXPECT_EQ(UstawJezykProgramu(QString::fromLatin1(kod), Jezyki()), QStringLiteral("pl")) << kod;
        EXPECT_EQ(JezykProgramu(), QStringLiteral("pl"));
        EXPECT_EQ(rsTestOsoba.Tekst(), QStringLiteral("Osoba"));
    }
}

TEST_F(KroJezykTest, UszkodzonyKatalogZostawiaPolski)
{
    QDir().mkpath(Jezyki());
    QFile f(Plik(QStringLiteral("Kronikarium.en.po")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first entry is sound and the damage comes after it. The catalogue is refused whole, so
    // "Person" must not show.
    f.write("#: krojezyktest.rsosoba\nmsgid \"Osoba\"\nmsgstr \"Person\"\n\nmsgid \"broken\nmsgstr garbage\n\x01\xff");
    // Closing writes out the buffer of QFile; until then a reader may find the file short or
    // empty.
    f.close();
    EXPECT_EQ(UstawJezykProgramu(QStringLiteral("en"), Jezyki()), QStringLiteral("pl"));
    EXPECT_EQ(JezykNapisow(), QStringLiteral("pl"));
    EXPECT_EQ(rsTestOsoba.Tekst(), QStringLiteral("Osoba"));
    // The loader reports a damaged or missing file with an exception, while UstawJezykProgramu
    // above turns the same failure into Polish.
    EXPECT_THROW(WczytajKatalog(Plik(QStringLiteral("Kronikarium.en.po")), QStringLiteral("en")), EKroJezyk);
    EXPECT_THROW(WczytajKatalog(Plik(QStringLiteral("brak.po")), QStringLiteral("en")), EKroJezyk);
}

TEST_F(KroJezykTest, KatalogPomijaWpisyFuzzyINieprzetlumaczone)
{
    QDir().mkpath(Jezyki());
    QFile f(Plik(QStringLiteral("Kronikarium.en.po")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The header, a fuzzy entry, an entry with an empty msgstr and a sound one: one of the four is
    // kept.
    f.write("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
            "#, fuzzy\n#: krojezyktest.rsosoba\nmsgid \"Osoba\"\nmsgstr \"Persn\"\n\n"
            "#: krojezyktest.rsulica\nmsgid \"Ulica\"\nmsgstr \"\"\n\n"
            "msgctxt \"KroJezykTest.RsBrak\"\nmsgid \"Bez tłumaczenia\"\nmsgstr \"Line\\none\"\n");
    f.close();
    const TKatalog k = WczytajKatalog(Plik(QStringLiteral("Kronikarium.en.po")), QStringLiteral("en"));
    ASSERT_EQ(k.Wpisy().size(), 1);
    // The identifier came from msgctxt instead of a "#:" line, and was put in lower case.
    EXPECT_EQ(k.Wpisy().at(0).Identyfikatory, QStringList {QStringLiteral("krojezyktest.rsbrak")});
    EXPECT_EQ(k.Wpisy().at(0).Tlumaczenie, QStringLiteral("Line\none"));
    // A fuzzy entry must not be found by its Polish text either.
    EXPECT_EQ(k.Znajdz(QStringLiteral("krojezyktest.rsosoba"), QStringLiteral("Osoba")), nullptr);
}

// For Switzerland and Liechtenstein ß becomes ss and the capital ẞ becomes SS, so "Straße ẞ" reads
// "Strasse SS".
TEST_F(KroJezykTest, SzwajcarskiNiemieckiBezEsZet)
{
    ZapiszNiemiecki();
    UstawKrajUzytkownika(QStringLiteral("ch "));
    ASSERT_EQ(UstawJezykProgramu(QStringLiteral("de"), Jezyki()), QStringLiteral("de"));
    EXPECT_EQ(rsTestUlica.Tekst(), QStringLiteral("Strasse SS"));
    UstawKrajUzytkownika(QStringLiteral("li"));
    // The language is de already, yet it is set again after the country changes, and the texts
    // must follow the new country both when it is given and when it is cleared.
    UstawJezykProgramu(QStringLiteral("de"), Jezyki());
    EXPECT_EQ(rsTestUlica.Tekst(), QStringLiteral("Strasse SS"));
    UstawKrajUzytkownika(QString());
    UstawJezykProgramu(QStringLiteral("de"), Jezyki());
    EXPECT_EQ(rsTestUlica.Tekst(), QStringLiteral("Straße \u1E9E"));
}

TEST_F(KroJezykTest, Kraj)
{
    // A country counts when two letters A-Z are left after trimming. Three letters, a digit or a
    // letter outside ASCII are refused, and the country then comes from the interface language.
    struct {
        const char* wpisany;
        const char* kraj; // with the interface language Polish
    } przypadki[] = {{"ch ", "CH"}, {" de", "DE"}, {"", "PL"}, {"CHE", "PL"}, {"C1", "PL"}, {"ó", "PL"},
        // Upper casing is ASCII only: these would become two letters A-Z.
        {"ß", "PL"}, {"ıt", "PL"}, {"ﬀ", "PL"}};
    for (const auto& p : przypadki) {
        UstawKrajUzytkownika(QString::fromUtf8(p.wpisany));
        EXPECT_EQ(KrajUzytkownika(), QString::fromLatin1(p.kraj)) << p.wpisany;
    }
    // The language code may be in capitals here, and an unknown language gives PL.
    const char* domyslne[][2]
        = {{"en", "GB"}, {"DE", "DE"}, {"ru", "RU"}, {"be", "BY"}, {"uk", "UA"}, {"pl", "PL"}, {"fr", "PL"}};
    for (const auto& d : domyslne)
        EXPECT_EQ(DomyslnyKraj(QString::fromLatin1(d[0])), QString::fromLatin1(d[1]));
    ZapiszAngielski();
    UstawKrajUzytkownika(QString());
    UstawJezykProgramu(QStringLiteral("en"), Jezyki());
    EXPECT_EQ(KrajUzytkownika(), QStringLiteral("GB"));
}

TEST_F(KroJezykTest, TabelaJezykow)
{
    ZapiszAngielski();
    ZapiszNiemiecki();
    EXPECT_EQ(JezykiProgramu().size(), 6);
    // Polish is listed without a file, being the language of the texts themselves. The order here
    // is pl, en, de, not the order by native name that the combo uses.
    EXPECT_EQ(ZainstalowaneJezyki(Jezyki()), (QStringList {"pl", "en", "de"}));
    EXPECT_EQ(ZainstalowaneJezyki(program.Sciezka(QStringLiteral("brak"))), QStringList {"pl"});
    EXPECT_TRUE(JezykDostepny(Jezyki(), QStringLiteral("pl")));
    EXPECT_TRUE(JezykDostepny(Jezyki(), QStringLiteral("de")));
    EXPECT_FALSE(JezykDostepny(Jezyki(), QStringLiteral("ru")));
    // These checks compare codes exactly, unlike UstawJezykProgramu, which accepts " EN ".
    EXPECT_FALSE(JezykDostepny(Jezyki(), QStringLiteral("EN")));
    EXPECT_TRUE(JezykZnany(QStringLiteral("be")));
    EXPECT_FALSE(JezykZnany(QStringLiteral("BE")));
    EXPECT_EQ(NazwaJezykaProgramu(QStringLiteral("uk")), QStringLiteral("Українська"));
    EXPECT_EQ(NazwaJezykaProgramu(QStringLiteral("fr")), QStringLiteral("fr"));
    EXPECT_EQ(SciezkaKatalogu(QStringLiteral("/a/b"), QStringLiteral("en")), QStringLiteral("/a/b/Kronikarium.en.po"));
    // A slash is added just where the folder lacks one, so both spellings give a single slash.
    EXPECT_EQ(SciezkaKatalogu(QStringLiteral("/a/b/"), QStringLiteral("de")), QStringLiteral("/a/b/Kronikarium.de.po"));
    EXPECT_EQ(KatalogJezykow(), program.Sciezka(QStringLiteral("jezyki/")));
    EXPECT_EQ(JezykKataloguLcl(QStringLiteral("be")), QStringLiteral("ru"));
    EXPECT_EQ(JezykKataloguLcl(QStringLiteral("uk")), QStringLiteral("uk"));
}

TEST_F(KroJezykTest, ChwilowePrzelaczenieIPowrot)
{
    ZapiszAngielski();
    ZapiszNiemiecki();
    int haki = 0;
    // The counter goes up once for a switch that is undone: 1 after the first restore and 2 after
    // the second.
    UstawHakPrzywracania([&] { ++haki; });
    ASSERT_EQ(UstawJezykProgramu(QStringLiteral("en"), Jezyki()), QStringLiteral("en"));

    EXPECT_EQ(PrzelaczJezykNapisow(QStringLiteral(" DE"), Jezyki()), QStringLiteral("de"));
    EXPECT_EQ(JezykNapisow(), QStringLiteral("de"));
    // A switch changes the language of the texts and leaves the program's language alone, which is
    // what the restore goes back to.
    EXPECT_EQ(JezykProgramu(), QStringLiteral("en"));
    EXPECT_EQ(rsTestUlica.Tekst(), QStringLiteral("Straße \u1E9E"));
    EXPECT_EQ(rsTestTylkoTekst.Tekst(), QStringLiteral("Zamknij")); // English is gone, German lacks it

    PrzywrocJezykNapisow();
    EXPECT_EQ(haki, 1);
    EXPECT_EQ(JezykNapisow(), QStringLiteral("en"));
    EXPECT_EQ(rsTestTylkoTekst.Tekst(), QStringLiteral("Close"));
    // English has no entry for Ulica, so a German text left over from the switch would show here.
    EXPECT_EQ(rsTestUlica.Tekst(), QStringLiteral("Ulica"));

    // A language without a catalogue switches to Polish.
    EXPECT_EQ(PrzelaczJezykNapisow(QStringLiteral("ru"), Jezyki()), QStringLiteral("pl"));
    EXPECT_EQ(rsTestOsoba.Tekst(), QStringLiteral("Osoba"));
    PrzywrocJezykNapisow();
    EXPECT_EQ(rsTestOsoba.Tekst(), QStringLiteral("Person"));
    EXPECT_EQ(haki, 2);
}

TEST_F(KroJezykTest, PrzelaczenieNaBiezacyJezykNicNieZmienia)
{
    ZapiszAngielski();
    int haki = 0;
    UstawHakPrzywracania([&] { ++haki; });
    UstawJezykProgramu(QStringLiteral("en"), Jezyki());
    // The text set by hand is a marker: loading the catalogue again would put the Polish text back
    // in its place.
    UstawNapis(QStringLiteral("krojezyktest.rsbrak"), QStringLiteral("set by hand"));
    EXPECT_EQ(PrzelaczJezykNapisow(QStringLiteral("en"), Jezyki()), QStringLiteral("en"));
    EXPECT_EQ(rsTestBrak.Tekst(), QStringLiteral("set by hand"));
    PrzywrocJezykNapisow();
    EXPECT_EQ(rsTestBrak.Tekst(), QStringLiteral("set by hand"));
    // No switch took place, so there was nothing to restore and the hook stayed silent.
    EXPECT_EQ(haki, 0);
}

TEST_F(KroJezykTest, OdwrotneWyszukiwaniePoKazdymKatalogu)
{
    ZapiszAngielski();
    ZapiszNiemiecki();
    // "person" gives the search a second original, and the blank translation must not answer a
    // blank query.
    ZapiszPo(Plik(QStringLiteral("Kronikarium.ru.po")), {{"a.b", "Człowiek", "person"}, {"a.c", "Pusty", "   "}});
    // The search goes through the catalogues in the folder although the program's language is
    // Polish here. It trims the query and ignores case. Osoba comes from both en and de but is
    // returned once.
    QStringList r = OryginalyTlumaczenia(QStringLiteral("  PERSON "));
    // Sorted first, so that the test does not depend on the order of the results.
    r.sort();
    EXPECT_EQ(r, (QStringList {"Człowiek", "Osoba"}));
    EXPECT_EQ(OryginalyTlumaczenia(QStringLiteral("close")), QStringList {"Zamknij"});
    EXPECT_EQ(OryginalyTlumaczenia(QStringLiteral("straße ẞ")), QStringList {"Ulica"});
    EXPECT_TRUE(OryginalyTlumaczenia(QStringLiteral("   ")).isEmpty());
    // The whole translation has to match, not just its beginning.
    EXPECT_TRUE(OryginalyTlumaczenia(QStringLiteral("pers")).isEmpty());
    EXPECT_TRUE(OryginalyTlumaczenia(QString()).isEmpty());
    // Case is ignored for Polish and Cyrillic letters too, not for ASCII alone.
    EXPECT_TRUE(RowneBezWielkosci(QStringLiteral("ŻÓŁW Straße"), QStringLiteral("żółw STRAßE")));
    EXPECT_TRUE(RowneBezWielkosci(QStringLiteral("РУССКИЙ"), QStringLiteral("русский")));
    EXPECT_FALSE(RowneBezWielkosci(QStringLiteral("a"), QStringLiteral("b")));
}

TEST_F(KroJezykTest, OdwrotneWyszukiwanieZWieluWatkow)
{
    ZapiszAngielski();
    // Counted by eight threads at once, so it is atomic. Nobody has searched before they start,
    // which makes the first searches compete; 8 threads with 50 searches each give 400.
    std::atomic<int> dobre {0};
    std::vector<QThread*> watki;
    for (int i = 0; i < 8; ++i)
        watki.push_back(QThread::create([&] {
            for (int k = 0; k < 50; ++k)
                if (OryginalyTlumaczenia(QStringLiteral("Person")) == QStringList {"Osoba"})
                    ++dobre;
        }));
    for (QThread* w : watki)
        w->start();
    for (QThread* w : watki) {
        // A QThread must not be deleted while it runs, and the threads use locals of this test by
        // reference.
        w->wait();
        delete w;
    }
    EXPECT_EQ(dobre.load(), 400);
}

TEST_F(KroJezykTest, TekstyQtZKataloguBibliotekiOkien)
{
    // Belarusian takes the Russian catalogue of the widget library.
    ZapiszPo(Plik(QStringLiteral("lclstrconsts.ru.po")), {{"lclstrconsts.rsmbcancel", "Cancel", "Отмена ТЕСТ"}});
    TlumaczNapisyLcl(QStringLiteral("be"), Jezyki());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена ТЕСТ"));
    // Between a switch and its restore Qt's texts are its own.
    ZapiszAngielski();
    // The program stays Polish, so the next line is a real switch and not one to the current
    // language.
    UstawJezykProgramu(QStringLiteral("be"), Jezyki()); // no Belarusian catalogue: Polish
    PrzelaczJezykNapisow(QStringLiteral("en"), Jezyki());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    UsunNapisyLcl();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST_F(KroJezykTest, TekstyQtZWlasnychKatalogowQt)
{
    TlumaczNapisyLcl(QStringLiteral("de"), Jezyki());
    // There is no .po file in the folder, so the German word can come from Qt's own catalogue
    // alone. Where that is not installed the test is skipped rather than failed.
    if (QCoreApplication::translate("QPlatformTheme", "Cancel") == QLatin1String("Cancel"))
        GTEST_SKIP() << "Qt's German catalogue (qt6-translations-l10n) is not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    UsunNapisyLcl();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

} // namespace

namespace {

// The English catalogue reads as English: quotes of the English kind, window
// titles that say what the window does ("Edit person (record 2)", not
// "Person - change (record #2)"), and every count in its plural forms
// wherever the Polish text has them.
TEST(KroJezykKatalogAngielski, TekstyPoAngielsku)
{
    const TKatalog katalog
        = WczytajKatalog(SciezkaZrodel(QStringLiteral("data/jezyki/Kronikarium.en.po")), QStringLiteral("en"));
    // Without this check a nearly empty catalogue would pass, as the loop would find little to
    // refuse.
    ASSERT_GT(katalog.Wpisy().size(), 1000);
    // Recognises a window title by its Polish source: " - nowa" matches, while " - nowak" does not
    // because of the word boundary.
    const QRegularExpression tytul(QStringLiteral(" - (nowy|nowa|nowe|zmiana|edycja)\\b"));
    for (const TWpisKatalogu& w : katalog.Wpisy()) {
        // value(0) gives an empty name for an entry without identifiers, where at(0) would be out
        // of range.
        const std::string nazwa = w.Identyfikatory.value(0).toStdString();
        EXPECT_FALSE(w.Tlumaczenie.contains(QChar(0x201E))) << nazwa << ": a Polish opening quote";
        if (w.Tlumaczenie.contains(QChar(0x201C))) {
            EXPECT_EQ(w.Tlumaczenie.count(QChar(0x201C)), w.Tlumaczenie.count(QChar(0x201D))) << nazwa;
        }
        if (tytul.match(w.Zrodlo).hasMatch()) {
            EXPECT_FALSE(w.Tlumaczenie.contains(QStringLiteral(" - "))) << nazwa << ": " << w.Tlumaczenie.toStdString();
            EXPECT_FALSE(w.Tlumaczenie.contains(QStringLiteral("#%d"))) << nazwa;
        }
        // A bar alone does not mean plural forms; the source must have %d as well.
        if (w.Zrodlo.contains(u'|') && w.Zrodlo.contains(QStringLiteral("%d"))) {
            EXPECT_TRUE(w.Tlumaczenie.contains(u'|')) << nazwa << ": the English plural forms are missing";
        }
    }
}

} // namespace
