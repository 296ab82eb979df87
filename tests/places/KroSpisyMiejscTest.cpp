/*
 * Checks the layer that finds place index files in a folder, opens them for reading and searches
 * them. The fixture writes small SQLite indexes into the test's own folder, and the tests then
 * list them, search them by key prefix or whole key, and read a hit's fields and other names. Open
 * indexes are cached between calls, so ZamknijSpisy has to run before a test relies on its own
 * files and again before file contents are compared. The last tests need no files and check the
 * Polish texts made from a source, a camp's kind and a name's kind.
 */
#include "places/KroSpisyMiejsc.h"
#include "app/KroJezyk.h"
#include "tests/RodzinaTestowa.h"
#include "tests/places/SpisyTestowe.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>

namespace {

// Holds the setting that outlives a single test, the user's country, and the helpers that flatten
// results into string lists, so that one comparison checks both content and order.
class KroSpisyMiejscTest : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        // An earlier test may have left indexes of its own folder in the cache; closing them makes
        // the next call read this test's folder.
        ZamknijSpisy();
        krajPrzed_ = KrajUzytkownika();
    }
    void TearDown() override
    {
        ZamknijSpisy();
        // One test sets the country to "DE", which changes the order of the indexes, so the
        // previous value is put back for the tests that follow.
        UstawKrajUzytkownika(krajPrzed_);
    }
    QString Program() const { return katalog_.Sciezka(); }
    QString Folder() const { return KatalogSpisow(); }

    static QStringList Kody(const TSpisy& spisy)
    {
        QStringList w;
        for (const TSpis& s : spisy)
            w.append(s.Kraj);
        return w;
    }
    // A hit found through another name is written with that name in brackets, as in "Lwówek
    // (Löwenberg)". A bare name therefore also proves that Trafienie was empty.
    static QStringList Nazwy(const TPozycjeSpisu& p)
    {
        QStringList w;
        for (const TPozycjaSpisu& x : p)
            w.append(x.Trafienie.isEmpty() ? x.Nazwa : x.Nazwa + QStringLiteral(" (") + x.Trafienie + ')');
        return w;
    }
    // Hashing the whole content lets two states of a file be compared byte for byte.
    static QByteArray Skrot(const QString& plik)
    {
        QFile f(plik);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    // The Polish index, a German one and the camps index.
    void UlozSpisy()
    {
        // The code is given in lower case on purpose: the tests expect the index to be listed and
        // found as "PL".
        TSpisTestowy pl(Program(), QStringLiteral("polska.db"), QStringLiteral("pl"), QStringLiteral("prng"),
            QStringLiteral("2024-01-01"));
        // The long fraction of Lon and the blanks around the third unit are there for
        // PolaTrafienia, which expects rounding to seven decimal places and a trimmed unit.
        const qint64 krakow = pl.Wpis({.Nazwa = "Kraków",
            .Rodzaj = "city",
            .MaWspolrzedne = true,
            .Lat = 50.0614345,
            .Lon = 19.936666666666,
            .Jednostka1 = "małopolskie",
            .Jednostka3 = " Kraków ",
            .IdZewnetrzne = "0950463",
            .Ludnosc = 800000});
        // Of these four names NazwyPozycji should return the first two. The "translit" kind is
        // hidden, and the last one repeats the entry's own name.
        pl.Nazwa(krakow, "Cracovia", "foreign", "la");
        pl.Nazwa(krakow, "Krakow", "alt");
        pl.Nazwa(krakow, "krakov", "translit");
        pl.Nazwa(krakow, "Kraków", "alt");
        pl.Wpis({.Nazwa = "Krakówek", .Ludnosc = 300});
        pl.Wpis({.Nazwa = "Krakowiany", .Ludnosc = 2000});
        pl.Wpis({.Nazwa = "Borowa", .Rodzaj = "city"});
        // Three entries share the key "bor" and differ in kind and population, so their order
        // shows the ranking: the town first, then 2000 inhabitants before 300. "Borowa" is a city
        // but matches "bor" only as a prefix, so it comes after all three.
        pl.Wpis({.Nazwa = "Bór", .Ludnosc = 300});
        pl.Wpis({.Nazwa = "Bor", .Ludnosc = 2000});
        pl.Wpis({.Nazwa = "Bór", .Rodzaj = "town"});
        const qint64 lwowek = pl.Wpis({.Nazwa = "Lwówek", .Rodzaj = "town"});
        pl.Nazwa(lwowek, "Löwenberg", "hist", "de");
        const qint64 zazolc = pl.Wpis({.Nazwa = "Zażółć"});
        pl.Nazwa(zazolc, "Zazholts", "translit");
        // The last argument sets the key directly, so this name is found by "zolc rdzen" although
        // its text is "x". A hit through it must not show that text to the user.
        pl.Nazwa(zazolc, "x", "core", QString(), QStringLiteral("zolc rdzen"));

        TSpisTestowy de(Program(), QStringLiteral("de.db"), QStringLiteral("DE"));
        de.Wpis({.Nazwa = "Borken", .Rodzaj = "town"});

        // The final argument marks a camps index, whose entries each carry a country of their own
        // beside the index's code.
        TSpisTestowy obozy(Program(), QStringLiteral("obozy.db"), QStringLiteral("OBOZY"), QStringLiteral("wikidata"),
            QString(), true);
        obozy.Wpis(
            {.Nazwa = "Auschwitz", .Rodzaj = "camp", .RodzajZrodlowy = "concentration camp;1940;1945", .Kraj = "pl"});
        obozy.Wpis({.Nazwa = "Borkum", .Rodzaj = "camp", .Kraj = "DE"});
    }

    QString krajPrzed_;
};

} // namespace

// Lays out good and bad files side by side and checks that each ends in the right group: listed,
// rejected with a message, or silently passed over. One bad file must not stop the others from
// opening.
TEST_F(KroSpisyMiejscTest, OtwieraSpisyIOdrzucaPlikiBezUkladuSpisu)
{
    UlozSpisy();
    // No country in meta: the file name in upper case.
    {
        // The builder lives in its own braces so that it is destroyed before ListaSpisow looks at
        // the folder. The same holds for the blocks below.
        TSpisTestowy xx(Program(), QStringLiteral("xx.db"), QString());
    }
    // Not an index at all: passed over without a word.
    {
        TKroDb inna;
        inna.Otworz(Folder() + "inna.db");
        inna.Wykonaj("CREATE TABLE cos (a)");
    }
    // Index tables without the columns the search reads.
    {
        TKroDb zla;
        zla.Otworz(Folder() + "zle_kolumny.db");
        zla.Wykonaj("CREATE TABLE place (id INTEGER PRIMARY KEY, name TEXT, kind TEXT)");
        zla.Wykonaj("CREATE TABLE name (place_id INTEGER, name TEXT, key TEXT, lang TEXT, kind TEXT)");
    }
    // A camps index without the camps' own country.
    {
        TSpisTestowy obozy(Program(), QStringLiteral("obozy2.db"), QStringLiteral("OBOZY2"));
        // Declaring the kind in meta turns this into a camps index, which makes the country column
        // required; the ordinary layout of place lacks it.
        obozy.Meta("kind", "camps");
    }
    // Names in a table without rowids: the search cannot run on it.
    {
        TSpisTestowy bezRowid(Program(), QStringLiteral("bez_rowid.db"), QStringLiteral("BR"));
        bezRowid.Baza().Wykonaj("DROP TABLE name");
        bezRowid.Baza().Wykonaj("CREATE TABLE name (place_id INTEGER, name TEXT, key TEXT, lang TEXT, kind TEXT, "
                                "PRIMARY KEY (place_id, key)) WITHOUT ROWID");
    }
    {
        QFile tekst(Folder() + "tekst.db");
        ASSERT_TRUE(tekst.open(QIODevice::WriteOnly));
        tekst.write("To nie jest baza danych, tylko zwykły tekst.\n");
    }
    // A folder whose name ends in ".db" must appear neither among the indexes nor among the
    // rejected files.
    QDir().mkpath(Folder() + "katalog.db");

    // Without this, "DE" would come first by the alphabet alone only by chance of the codes used;
    // the setting makes the expected order hold by rule too.
    UstawKrajUzytkownika("DE");
    const TSpisy spisy = ListaSpisow();
    // The user's country first, then by code.
    EXPECT_EQ(Kody(spisy), QStringList({"DE", "OBOZY", "PL", "XX"}));
    for (const TSpis& s : spisy)
        if (s.Kraj == "PL") {
            EXPECT_EQ(s.Plik, QFileInfo(Folder() + "polska.db").absoluteFilePath());
            EXPECT_EQ(s.Zrodlo, "prng");
            EXPECT_EQ(s.DataZrodla, "2024-01-01");
            EXPECT_FALSE(s.Obozy);
        } else if (s.Kraj == "OBOZY") {
            EXPECT_TRUE(s.Obozy);
        }

    QStringList odrzucone;
    for (const TSpisOdrzucony& o : OdrzuconeSpisy())
        odrzucone.append(QFileInfo(o.Plik).fileName());
    // Sorting keeps the check independent of the order in which files were rejected. "inna.db" is
    // missing from the list because a database without index tables is not an error.
    odrzucone.sort();
    EXPECT_EQ(odrzucone, QStringList({"bez_rowid.db", "obozy2.db", "tekst.db", "zle_kolumny.db"}));
    const QString komunikat = KomunikatOdrzuconychSpisow();
    // The message names the missing columns together, in one go. The test table has id, name and
    // kind, so the list starts at kind_src.
    EXPECT_TRUE(komunikat.contains("W pliku " + Folder()
        + "zle_kolumny.db tabeli place brakuje kolumn: kind_src, parent_name, parent_ext, lat, "
          "lon, unit1, unit2, unit3, ext_id, population."))
        << komunikat.toStdString();
    EXPECT_TRUE(komunikat.contains("tabeli place brakuje kolumn: country.")) << komunikat.toStdString();
    EXPECT_TRUE(komunikat.contains("Plik " + Folder() + "tekst.db nie jest czytelną bazą SQLite"))
        << komunikat.toStdString();
    EXPECT_TRUE(komunikat.contains("bez_rowid.db nie da się przeszukać")) << komunikat.toStdString();
}

// Proves that an index is never altered: writes through its connection throw, and the file's hash
// is the same before and after a search.
TEST_F(KroSpisyMiejscTest, SpisJestTylkoCzytany)
{
    UlozSpisy();
    const QString plik = Folder() + "polska.db";
    const QByteArray przed = Skrot(plik);
    const TPozycjeSpisu p = SzukajMiejscowosci("Krak", "PL", 10);
    ASSERT_FALSE(p.isEmpty());
    TKroDb* baza = BazaPozycji(p.first());
    ASSERT_NE(baza, nullptr);
    // Both ways of running a statement are tried, one changing the schema and one the rows, as
    // each has to be refused.
    EXPECT_THROW(baza->Wykonaj("CREATE TABLE zapis (a)"), EKroDb);
    EXPECT_THROW(baza->WykonajZ("DELETE FROM place", {}), EKroDb);
    NazwyPozycji(p.first());
    // Closing comes before the hash so that anything written only when the connection ends would
    // show as well.
    ZamknijSpisy();
    EXPECT_EQ(Skrot(plik), przed);
    EXPECT_FALSE(QFile::exists(plik + "-journal"));
    EXPECT_FALSE(QFile::exists(plik + "-wal"));
    // A missing file is not made.
    TKroDb brak;
    EXPECT_THROW(brak.OtworzDoOdczytu(Folder() + "nie_ma.db"), EKroDb);
    EXPECT_FALSE(QFile::exists(Folder() + "nie_ma.db"));
}

// An index left in WAL mode, with a stale "-shm" beside it as a crash leaves
// it: searching and reading names write nothing in the folder.
TEST_F(KroSpisyMiejscTest, SpisWTrybieWalZostajeJakByl)
{
    {
        TSpisTestowy wal(Program(), QStringLiteral("wal.db"), QStringLiteral("WL"));
        wal.Baza().WykonajPozaBlokiem("PRAGMA journal_mode = WAL", {});
        wal.Wpis({.Nazwa = "Walichnowy"});
        wal.Wpis({.Nazwa = "Walim", .Rodzaj = "town"});
    }
    const QString plik = Folder() + "wal.db";
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Bytes 18 and 19 of an SQLite header hold the write and read versions, and 2 in both
        // means WAL. Without this check the test could pass on an ordinary file and prove nothing.
        ASSERT_EQ(f.read(20).mid(18), QByteArray("\x02\x02")) << "not in WAL mode";
        // The file is written after the builder is gone, because SQLite removes its own "-shm"
        // when the last connection closes. Its content is rubbish, so any attempt to rebuild it
        // would change the hash.
        QFile shm(plik + "-shm");
        ASSERT_TRUE(shm.open(QIODevice::WriteOnly));
        shm.write(QByteArray(32768, '\x5a'));
    }
    // Maps each file name to its hash, hidden and system files included, so that a file added,
    // removed or changed makes the two snapshots differ.
    const auto stanFolderu = [this] {
        QMap<QString, QByteArray> w;
        for (const QString& n : QDir(Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            w.insert(n, Skrot(Folder() + n));
        return w;
    };
    const QMap<QString, QByteArray> przed = stanFolderu();
    ASSERT_TRUE(przed.contains("wal.db-shm"));
    const TPozycjeSpisu p = SzukajMiejscowosci("Wali", "WL", 10);
    ASSERT_EQ(p.size(), 2);
    NazwyPozycji(p.first());
    ZamknijSpisy();
    EXPECT_EQ(stanFolderu(), przed);
}

// Punctuation alone gives an empty key. The search has to return before it lists the folder,
// otherwise the cache would be filled and "cz.db", laid out afterwards, would stay unseen.
TEST_F(KroSpisyMiejscTest, PustyKluczNiczegoNieOtwiera)
{
    UlozSpisy();
    EXPECT_TRUE(SzukajMiejscowosci(" -.,\" ", QString(), 10).isEmpty());
    // The cache is still empty: a file laid out now is found.
    {
        TSpisTestowy cz(Program(), QStringLiteral("cz.db"), QStringLiteral("CZ"));
    }
    EXPECT_TRUE(Kody(ListaSpisow()).contains("CZ"));
}

TEST_F(KroSpisyMiejscTest, SzukanieIKolejnoscTrafien)
{
    UlozSpisy();
    // The field dokladnie chooses between a match on the whole key and a match on its beginning;
    // an empty kraj searches all the indexes.
    struct Przypadek {
        const char* nazwa;
        const char* szukane;
        const char* kraj;
        int limit;
        bool dokladnie;
        QStringList wynik;
    };
    // The limit holds inside each index's query (the first entries by key)
    // and again after ranking.
    const Przypadek przypadki[] = {
        {.nazwa = "PrefiksPoWlasnejIInnejNazwie",
            .szukane = "kra",
            .kraj = "",
            .limit = 300,
            .dokladnie = false,
            .wynik = {"Kraków", "Krakowiany", "Krakówek"}},
        {.nazwa = "DokladneNajpierwPotemRangaILudnosc",
            .szukane = "bor",
            .kraj = "PL",
            .limit = 300,
            .dokladnie = false,
            .wynik = {"Bór", "Bor", "Bór", "Borowa"}},
        {.nazwa = "LimitWZapytaniuIPoUszeregowaniu",
            .szukane = "bor",
            .kraj = "pl",
            .limit = 2,
            .dokladnie = false,
            .wynik = {"Bor", "Bór"}},
        {.nazwa = "DokladnieTylkoCalyKlucz",
            .szukane = "BÓR",
            .kraj = "",
            .limit = 300,
            .dokladnie = true,
            .wynik = {"Bór", "Bor", "Bór"}},
        {.nazwa = "NazwaHistorycznaWTrafieniu",
            .szukane = "lowen",
            .kraj = "",
            .limit = 300,
            .dokladnie = false,
            .wynik = {"Lwówek (Löwenberg)"}},
        {.nazwa = "WlasnaNazwaPrzedInna",
            .szukane = "krakow",
            .kraj = "",
            .limit = 300,
            .dokladnie = true,
            .wynik = {"Kraków"}},
        {.nazwa = "TransliteracjaBezTrafienia",
            .szukane = "zazh",
            .kraj = "",
            .limit = 300,
            .dokladnie = false,
            .wynik = {"Zażółć"}},
        {.nazwa = "RdzenBezTrafienia",
            .szukane = "zolc rdz",
            .kraj = "",
            .limit = 300,
            .dokladnie = false,
            .wynik = {"Zażółć"}},
        {.nazwa = "KrajBezSpisu", .szukane = "bor", .kraj = "CZ", .limit = 300, .dokladnie = false, .wynik = {}},
        {.nazwa = "BezKrajuWszystkieSpisy",
            .szukane = "bork",
            .kraj = "",
            .limit = 300,
            .dokladnie = false,
            .wynik = {"Borken", "Borkum"}},
        {.nazwa = "TylkoObozy",
            .szukane = "bor",
            .kraj = "obozy",
            .limit = 300,
            .dokladnie = false,
            .wynik = {"Borkum"}},
        {.nazwa = "KrajNieSzukaWObozach",
            .szukane = "bork",
            .kraj = "DE",
            .limit = 300,
            .dokladnie = false,
            .wynik = {"Borken"}},
    };
    // The case's name goes into the failure text, since all the cases run inside one test.
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(Nazwy(SzukajWSpisach(p.szukane, p.kraj, p.limit, p.dokladnie)), p.wynik) << p.nazwa;
}

TEST_F(KroSpisyMiejscTest, PolaTrafienia)
{
    UlozSpisy();
    // The key "krakow" fits the entry's own name and two of its other names, but the entry must
    // come back once.
    const TPozycjeSpisu krakow = SzukajDokladnie("Kraków", "PL");
    ASSERT_EQ(krakow.size(), 1);
    const TPozycjaSpisu& k = krakow.first();
    EXPECT_EQ(k.Kraj, "PL");
    EXPECT_EQ(k.Spis, "PL");
    EXPECT_EQ(k.Rodzaj, "city");
    EXPECT_TRUE(k.MaWspolrzedne);
    EXPECT_DOUBLE_EQ(k.Lat, 50.0614345);
    // The index holds 19.936666666666, and the hit carries it rounded to seven decimal places.
    EXPECT_DOUBLE_EQ(k.Lon, 19.9366667);
    EXPECT_EQ(k.IdZewnetrzne, "0950463");
    EXPECT_EQ(k.Zrodlo, "prng");
    EXPECT_EQ(k.Ludnosc, 800000);
    // The second unit is empty and leaves no stray comma, and " Kraków " loses its blanks.
    EXPECT_EQ(PodzialDzis(k), "małopolskie, Kraków");
    // The hidden kinds and the entry's own name are not among the other names.
    const TNazwySpisu nazwy = NazwyPozycji(k);
    ASSERT_EQ(nazwy.size(), 2);
    EXPECT_EQ(nazwy[0].Nazwa, "Cracovia");
    EXPECT_EQ(nazwy[0].Jezyk, "la");
    EXPECT_EQ(nazwy[0].Rodzaj, "foreign");
    EXPECT_EQ(nazwy[1].Nazwa, "Krakow");
    EXPECT_EQ(nazwy[1].Jezyk, "");

    // A camp carries its own country and the camps index's code.
    const TPozycjeSpisu oboz = SzukajDokladnie("auschwitz", QString());
    ASSERT_EQ(oboz.size(), 1);
    EXPECT_EQ(oboz[0].Kraj, "PL");
    EXPECT_EQ(oboz[0].Spis, "OBOZY");
    // For a camp KrajPozycji gives the code of the index, not the "PL" in Kraj, so a caller can
    // lead back to the index that holds the entry.
    EXPECT_EQ(KrajPozycji(oboz[0]), "OBOZY");
    EXPECT_FALSE(oboz[0].MaWspolrzedne);

    // A hit of an index that is not open has no other names.
    TPozycjaSpisu obca = k;
    // BazaPozycji picks the connection by Spis, so changing that field alone is enough to cut the
    // hit off from its index.
    obca.Spis = "ZZ";
    EXPECT_EQ(BazaPozycji(obca), nullptr);
    EXPECT_TRUE(NazwyPozycji(obca).isEmpty());
}

TEST(KroSpisyMiejscTeksty, OpisZrodla)
{
    struct Przypadek {
        const char* nazwa;
        TSpis spis;
        const char* tekst;
    };
    // The camps flag adds the sources of the camp lists to the Wikidata text. A source that is not
    // recognised gets the GeoNames text, and the date is appended when there is one.
    const Przypadek przypadki[] = {
        {"PrngZData", {.Zrodlo = "prng", .DataZrodla = "2024-01"},
            "PRNG - Państwowy Rejestr Nazw Geograficznych (GUGiK), stan na 2024-01"},
        {"Obozy", {.Zrodlo = "wikidata", .Obozy = true},
            "Wikidane (https://www.wikidata.org), licencja CC0; Wikipedia (listy obozów jenieckich), licencja CC BY-SA "
            "4.0; wykaz obozów koncentracyjnych do niemieckiej ustawy odszkodowawczej (6. DV-BEG), tekst urzędowy"},
        {"Wikidane", {.Zrodlo = "wikidata"}, "Wikidane (https://www.wikidata.org), licencja CC0"},
        {"InneJakGeoNames", {.Zrodlo = "cos", .DataZrodla = "2023"},
            "GeoNames (https://www.geonames.org), licencja CC BY 4.0, stan na 2023"},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(OpisZrodlaSpisu(p.spis), QString::fromUtf8(p.tekst)) << p.nazwa;
}

TEST(KroSpisyMiejscTeksty, OpisObozuIUwagaNazwy)
{
    struct Przypadek {
        const char* nazwa;
        const char* zrodlowy;
        const char* tekst;
    };
    // The source kind is a list split by semicolons: kind, first year, last year, war, main camp.
    // In "Subcamp;1942;1945;;Auschwitz" the fourth field is empty, so no war is named and the main
    // camp goes into the brackets. A missing first year leaves the dash, "-1945", while a missing
    // last year gives just "1914". Letter case and blanks around the kind do not matter.
    const Przypadek przypadki[] = {
        {"PodobozZObozemGlownymILatami", "Subcamp;1942;1945;;Auschwitz", "podobóz (obóz główny: Auschwitz), 1942-1945"},
        {"Pusty", "", "obóz"},
        {"NieznanyRodzaj", "something else;1939", "obóz, 1939"},
        {"TylkoRokKonca", "Stalag;;1945", "stalag - obóz jeniecki dla szeregowych, -1945"},
        {"PierwszaWojna", " labor camp ;1914;;ww1", "obóz pracy, 1914, I wojna światowa"},
        {"OdmianaNazwyGetta", "JEWISH GHETTO", "getto"},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(OpisObozu(QString::fromUtf8(p.zrodlowy)), QString::fromUtf8(p.tekst)) << p.nazwa;

    EXPECT_EQ(UwagaNazwySpisu("hist"), "nazwa historyczna (spis miejscowości)");
    EXPECT_EQ(UwagaNazwySpisu("alt"), "nazwa oboczna (spis miejscowości)");
    EXPECT_EQ(UwagaNazwySpisu("foreign"), "nazwa w innym języku (spis miejscowości)");
    // A kind without a text of its own falls back to a general note on where the name came from.
    EXPECT_EQ(UwagaNazwySpisu("inna"), "ze spisu miejscowości");
}
