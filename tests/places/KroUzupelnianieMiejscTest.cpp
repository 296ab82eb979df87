/*
 * Checks how a place in the family database is completed from an index entry. ZastosujPozycje
 * copies one entry into a place and fills only what is empty; KandydaciDlaMiejsca finds the
 * entries that may fit a place and says whether the first is sure; UzupelnijZeSpisow joins the two
 * for the whole database and asks a callback when the choice is open. Each test first lays out its
 * index files, then adds places to the family, runs the call and reads the rows back. The indexes
 * are cached, so the fixture closes them around every test.
 */
#include "places/KroUzupelnianieMiejsc.h"
#include "app/KroJezyk.h"
#include "core/KroDb.h"
#include "places/KroPrzynaleznosc.h"
#include "tests/RodzinaTestowa.h"
#include "tests/places/SpisyTestowe.h"

namespace {

// Combines the family database of the base class with index files in the same test folder, so that
// both sides of a completion are under the test's control.
class KroUzupelnianieMiejscTest : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        ZamknijSpisy();
        krajPrzed_ = KrajUzytkownika();
        // A fixed country keeps the order of the indexes, and so the order of candidates, the same
        // on each machine.
        UstawKrajUzytkownika(QStringLiteral("PL"));
    }
    void TearDown() override
    {
        ZamknijSpisy();
        UstawKrajUzytkownika(krajPrzed_);
    }
    QString Program() const { return katalog_.Sciezka(); }

    // The first hit of an exact search in the index.
    static TPozycjaSpisu Pozycja(const QString& nazwa, const QString& kraj)
    {
        // EXPECT_FALSE does not end the function, so an empty result has to yield a blank entry;
        // calling first() on an empty list is not allowed.
        const TPozycjeSpisu p = SzukajDokladnie(nazwa, kraj);
        EXPECT_FALSE(p.isEmpty()) << nazwa.toStdString();
        return p.isEmpty() ? TPozycjaSpisu() : p.first();
    }
    // Entries of the same name differ only in index and third unit, so both are written out, as in
    // "Dąbrowa/PL/Alfa".
    static QStringList Nazwy(const TPozycjeSpisu& p)
    {
        QStringList w;
        for (const TPozycjaSpisu& x : p)
            w.append(x.Nazwa + '/' + x.Spis + '/' + x.Jednostka3);
        return w;
    }
    // A closing year of 0 means the period is still open, which is the kind that present-day units
    // may be written to.
    static TOkresPrzynaleznosci Okres(int od, int do_, const QString& panstwo, const QString& j3 = QString())
    {
        TOkresPrzynaleznosci o;
        o.RokOd = od;
        o.RokDo = do_;
        o.KodPanstwa = panstwo;
        o.Jednostka3 = j3;
        return o;
    }
    QString Pole(const char* kolumna, qint64 id)
    {
        // A column name cannot be bound as a parameter, so it is put into the SQL text; pass only
        // fixed names here. COALESCE makes an unset column read as an empty string.
        return Tekst(QStringLiteral("SELECT COALESCE(%1, '') FROM place WHERE id = ?").arg(QLatin1String(kolumna)),
            {ParamLiczba(id)});
    }
    QString krajPrzed_;
};

// The Polish index of the application tests.
void UlozSpisPolski(const QString& program)
{
    TSpisTestowy pl(
        program, QStringLiteral("pl.db"), QStringLiteral("PL"), QStringLiteral("prng"), QStringLiteral("2024-05"));
    // Nadrzedne holds the name of the parent locality, not an id. Applying the entry has to look
    // that name up among the places of the family.
    const qint64 nowa = pl.Wpis({.Nazwa = "Nowa Wieś",
        .Nadrzedne = "Wielka Wieś",
        .MaWspolrzedne = true,
        .Lat = 50.1,
        .Lon = 20.2,
        .Jednostka1 = "małopolskie",
        .Jednostka2 = "krakowski",
        .Jednostka3 = "Kocmyrzów",
        .IdZewnetrzne = "0123456"});
    // Of these names just "Neudorf" counts as new in the first test: the second equals the place's
    // own name, the third is entered there beforehand, and the "translit" kind is not for display.
    pl.Nazwa(nowa, "Neudorf", "hist", "de");
    pl.Nazwa(nowa, "Nowa Wieś", "alt");
    pl.Nazwa(nowa, "Novaja Ves'", "foreign", "ru");
    pl.Nazwa(nowa, "nowa wies", "translit");
}

} // namespace

TEST_F(KroUzupelnianieMiejscTest, ZastosujWypelniaTylkoBraki)
{
    UlozSpisPolski(Program());
    // The parent has to exist before the entry is applied, since it is looked up by name and the
    // test expects this very id.
    const qint64 wielka = Miejsce("Wielka Wieś", "village");
    const qint64 m = Miejsce("Nowa Wieś");
    // The doubled quote is SQL's way of writing one quote inside a string. The name is already
    // there, so it must not be added a second time.
    db_.WykonajZ("INSERT INTO place_name(place_id, name, is_primary) VALUES (?, 'Novaja Ves''', 0)", {ParamLiczba(m)});
    const TPozycjaSpisu p = Pozycja("Nowa Wieś", "PL");

    const TWynikZastosowania w = ZastosujPozycje(db_, m, p);
    EXPECT_TRUE(w.ZmienioneWspolrzedne);
    EXPECT_TRUE(w.ZmienionyRodzaj);
    EXPECT_TRUE(w.ZmienionyPodzial);
    EXPECT_EQ(w.DodaneNazwy, 1);
    EXPECT_TRUE(w.ZmienioneNadrzedne);
    const TMiejsceSlownika po = WczytajMiejsce(db_, m);
    EXPECT_TRUE(po.MaWspolrzedne);
    EXPECT_DOUBLE_EQ(po.Lat, 50.1);
    EXPECT_EQ(po.ZrodloWspolrzednych, "prng");
    EXPECT_EQ(po.Rodzaj, "village");
    EXPECT_EQ(po.KodKraju, "PL");
    // An identifier from PRNG goes into teryt and leaves the GeoNames number at 0.
    EXPECT_EQ(po.Teryt, "0123456");
    EXPECT_EQ(po.GeonamesId, 0);
    EXPECT_EQ(po.NadrzedneId, wielka);
    const TOkresyPrzynaleznosci okresy = WczytajPrzynaleznosc(db_, m);
    ASSERT_EQ(okresy.size(), 1);
    // The index gives the division as of today, so the new period starts in the year
    // RokPodzialuDzis returns for Poland, 1999, and stays open.
    EXPECT_EQ(okresy[0].RokOd, 1999);
    EXPECT_EQ(okresy[0].RokDo, 0);
    EXPECT_EQ(okresy[0].KodPanstwa, "PL");
    EXPECT_EQ(okresy[0].Jednostka1, "małopolskie");
    EXPECT_EQ(okresy[0].Jednostka3, "Kocmyrzów");
    EXPECT_EQ(okresy[0].Notatka, "podział dzisiejszy ze spisu PRNG, stan na 2024-05");
    EXPECT_EQ(
        Tekst("SELECT lang || ' ' || note FROM place_name WHERE place_id = ? AND name = 'Neudorf'", {ParamLiczba(m)}),
        "de nazwa historyczna (spis miejscowości)");

    // A second application finds nothing left to fill.
    EXPECT_FALSE(ZastosujPozycje(db_, m, p).Zmienione());
    // The two rows are the name entered by hand and "Neudorf".
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_name WHERE place_id = ?", {ParamLiczba(m)}), 2);
    EXPECT_EQ(WczytajPrzynaleznosc(db_, m).size(), 1);
    // A place that does not exist: nothing.
    EXPECT_FALSE(ZastosujPozycje(db_, 9999, p).Zmienione());
}

// The place already has a kind, a parent, a country, coordinates and an identifier that differ
// from the entry or its source. Each has to survive, and the flags must not claim a change.
TEST_F(KroUzupelnianieMiejscTest, ZastosujNieNadpisujeWpisanego)
{
    UlozSpisPolski(Program());
    // The parent named by the entry is present, so the parent field stays as it was because it is
    // taken, not because the lookup failed.
    Miejsce("Wielka Wieś", "village");
    const qint64 rodzic = Miejsce("Gmina", "commune");
    const qint64 m = Miejsce("Nowa Wieś", "town", rodzic, "DE");
    db_.WykonajZ("UPDATE place SET lat = 1, lon = 2, coord_src = 'UI', teryt = 'moj' WHERE id = ?", {ParamLiczba(m)});
    const TWynikZastosowania w = ZastosujPozycje(db_, m, Pozycja("Nowa Wieś", "PL"));
    EXPECT_FALSE(w.ZmienioneWspolrzedne);
    EXPECT_FALSE(w.ZmienionyRodzaj);
    EXPECT_FALSE(w.ZmienioneNadrzedne);
    const TMiejsceSlownika po = WczytajMiejsce(db_, m);
    EXPECT_DOUBLE_EQ(po.Lat, 1.0);
    EXPECT_EQ(po.ZrodloWspolrzednych, "UI");
    EXPECT_EQ(po.Rodzaj, "town");
    EXPECT_EQ(po.KodKraju, "DE");
    EXPECT_EQ(po.Teryt, "moj");
    EXPECT_EQ(po.NadrzedneId, rodzic);
}

TEST_F(KroUzupelnianieMiejscTest, IdentyfikatorWedlugZrodla)
{
    {
        // The three indexes differ in source, and the source decides which column takes the
        // external identifier.
        TSpisTestowy s(Program(), QStringLiteral("a.db"), QStringLiteral("AA"), QStringLiteral("geonames"));
        s.Wpis({.Nazwa = "Geo", .IdZewnetrzne = "765"});
        TSpisTestowy w(Program(), QStringLiteral("b.db"), QStringLiteral("BB"), QStringLiteral("wikidata"));
        w.Wpis({.Nazwa = "Wiki", .IdZewnetrzne = "Q42"});
        TSpisTestowy p(Program(), QStringLiteral("c.db"), QStringLiteral("CC"), QStringLiteral("prng"));
        p.Wpis({.Nazwa = "Prng", .IdZewnetrzne = "765"});
    }
    struct Przypadek {
        const char* nazwa;
        const char* wpis;
        const char* terytPrzed;
        qint64 geonamesPrzed;
        const char* teryt;
        qint64 geonames;
    };
    // The GeoNames and PRNG entries share the identifier "765" on purpose, so the column it lands
    // in can depend only on the source. "Q42" is not a number and fills neither column. A value
    // already present, 5 or "abc", is kept.
    const Przypadek przypadki[] = {
        {"GeoNamesGdyPusty", "Geo", "", 0, "", 765},
        {"GeoNamesZostajeSwoj", "Geo", "", 5, "", 5},
        {"WikidaneBezLiczby", "Wiki", "", 0, "", 0},
        {"PrngTylkoTeryt", "Prng", "", 0, "765", 0},
        {"PrngZostajeSwojTeryt", "Prng", "abc", 0, "abc", 0},
    };
    for (const Przypadek& c : przypadki) {
        // The prefix and the case's name give each place a different name, which the family
        // database requires.
        const qint64 m = Miejsce(QStringLiteral("M ") + c.nazwa);
        db_.WykonajZ("UPDATE place SET teryt = ?, geonames_id = ? WHERE id = ?",
            {ParamTekstLubNull(c.terytPrzed), ParamIdLubNull(c.geonamesPrzed), ParamLiczba(m)});
        // An empty country searches all three indexes, so the entry's name alone has to lead to
        // one of them.
        ZastosujPozycje(db_, m, Pozycja(c.wpis, QString()));
        EXPECT_EQ(Pole("teryt", m), c.teryt) << c.nazwa;
        // An unset column reads as an empty string, and toLongLong turns that into 0, the value
        // the table expects for no number.
        EXPECT_EQ(Pole("geonames_id", m).toLongLong(), c.geonames) << c.nazwa;
    }
}

// Goes through the states a place's periods can be in, one place for each, and checks whether the
// units fill an existing period, go into a new one or are left out.
TEST_F(KroUzupelnianieMiejscTest, PodzialDzisiejszy)
{
    UlozSpisPolski(Program());
    const TPozycjaSpisu p = Pozycja("Nowa Wieś", "PL");

    // An own open period naming the state: the units are filled in.
    const qint64 a = Miejsce("A");
    // The lower-case code still matches the entry's "PL", and it is kept as typed when the units
    // are filled in.
    DodajOkres(db_, a, Okres(1945, 0, "pl"));
    EXPECT_TRUE(ZastosujPozycje(db_, a, p).ZmienionyPodzial);
    TOkresyPrzynaleznosci o = WczytajPrzynaleznosc(db_, a);
    ASSERT_EQ(o.size(), 1);
    EXPECT_EQ(o[0].KodPanstwa, "pl");
    EXPECT_EQ(o[0].Jednostka2, "krakowski");
    EXPECT_EQ(o[0].RokOd, 1945);

    // An own open period of another state stays as it is.
    const qint64 b = Miejsce("B");
    // The open period names another state, so Polish units would contradict it. No second open
    // period is added beside it either.
    DodajOkres(db_, b, Okres(1945, 0, "DE"));
    EXPECT_FALSE(ZastosujPozycje(db_, b, p).ZmienionyPodzial);
    EXPECT_EQ(WczytajPrzynaleznosc(db_, b)[0].Jednostka2, "");

    // A period inherited from the parent is never changed; the place gets
    // its own open period.
    const qint64 rodzic = Miejsce("Rodzic");
    DodajOkres(db_, rodzic, Okres(1945, 0, "PL"));
    // This place has no period of its own and inherits one that could take the units. Writing them
    // to the parent would change them for all places below it.
    const qint64 c = Miejsce("C", "", rodzic);
    EXPECT_TRUE(ZastosujPozycje(db_, c, p).ZmienionyPodzial);
    EXPECT_EQ(WczytajPrzynaleznosc(db_, rodzic)[0].Jednostka2, "");
    EXPECT_EQ(WczytajPrzynaleznosc(db_, c).size(), 1);

    // Only a closed period: the open one is added beside it.
    const qint64 d = Miejsce("D");
    // The closed period ends in 1900 and says nothing about today, so it neither takes the units
    // nor blocks a new period.
    DodajOkres(db_, d, Okres(1800, 1900, "X-RUI"));
    EXPECT_TRUE(ZastosujPozycje(db_, d, p).ZmienionyPodzial);
    EXPECT_EQ(WczytajPrzynaleznosc(db_, d).size(), 2);

    EXPECT_EQ(RokPodzialuDzis(db_, "pl"), 1999);
    EXPECT_EQ(RokPodzialuDzis(db_, "DE"), 1949);
    // A state the database does not know gives 0 instead of a guessed year.
    EXPECT_EQ(RokPodzialuDzis(db_, "QQ"), 0);
}

TEST_F(KroUzupelnianieMiejscTest, NadrzedneBezPetli)
{
    UlozSpisPolski(Program());
    const TPozycjaSpisu p = Pozycja("Nowa Wieś", "PL");
    // The only "Wielka Wieś" lies below the place: taking it would close a loop.
    const qint64 m = Miejsce("Nowa Wieś");
    // This candidate fits by name and kind, and only its position below the place rules it out.
    const qint64 dziecko = Miejsce("Wielka Wieś", "village", m);
    // A county is not a locality, so it must not serve as a stand-by when the village is ruled
    // out.
    Miejsce("Wielka Wieś", "county");
    EXPECT_FALSE(ZastosujPozycje(db_, m, p).ZmienioneNadrzedne);
    EXPECT_EQ(WczytajMiejsce(db_, m).NadrzedneId, 0);
    EXPECT_EQ(WczytajMiejsce(db_, dziecko).NadrzedneId, m);
    // Another locality of that name outside the subtree is taken.
    const qint64 inna = Miejsce("Wielka Wieś", "town");
    // The parent was left empty by the first application, so a later one can still fill it once a
    // suitable place exists.
    EXPECT_TRUE(ZastosujPozycje(db_, m, p).ZmienioneNadrzedne);
    EXPECT_EQ(WczytajMiejsce(db_, m).NadrzedneId, inna);
}

TEST(KroUzupelnianieMiejscNazwy, RozbierzNazweMiejsca)
{
    struct Przypadek {
        const char* nazwa;
        const char* tekst;
        QStringList warianty;
        const char* wNawiasie;
    };
    // In the first case the bracketed text comes out as "Niemcy", the part from the comma on is
    // dropped, and the slash splits the rest into two trimmed variants. Empty variants disappear,
    // so "A//B/" gives A and B. A bracket that is never closed is cut off and reports nothing. A
    // closing bracket ahead of the opening one stays part of the name.
    const Przypadek przypadki[] = {
        {"WariantyPowiatIPanstwo", " Nowa Wieś / Neudorf , pow. krakowski (Niemcy)", {"Nowa Wieś", "Neudorf"},
            "Niemcy"},
        {"Zwykla", "Kraków", {"Kraków"}, ""},
        {"TylkoNawias", "(Polska)", {}, "Polska"},
        {"PusteWarianty", "A//B/", {"A", "B"}, ""},
        {"NawiasBezZamkniecia", "A (b", {"A"}, ""},
        {"ZamkniecieNaPoczatku", "A) B (c)", {"A) B"}, "c"},
    };
    for (const Przypadek& c : przypadki) {
        // The old text shows that the function clears its output when the name has no brackets, so
        // a caller may reuse one variable.
        QString nawias = QStringLiteral("stare");
        EXPECT_EQ(RozbierzNazweMiejsca(QString::fromUtf8(c.tekst), nawias), c.warianty) << c.nazwa;
        EXPECT_EQ(nawias, QString::fromUtf8(c.wNawiasie)) << c.nazwa;
    }
}

namespace {

// Indexes of the candidate and batch tests: Poland, Germany and the camps.
void UlozSpisyKandydatow(const QString& program)
{
    TSpisTestowy pl(program, QStringLiteral("pl.db"), QStringLiteral("PL"), QStringLiteral("prng"));
    pl.Wpis({.Nazwa = "Nowa Wieś", .Jednostka3 = "Kocmyrzów"});
    // Two entries alike but for their third unit: only a period naming that unit can decide
    // between them.
    pl.Wpis({.Nazwa = "Dąbrowa", .Jednostka3 = "Alfa"});
    pl.Wpis({.Nazwa = "Dąbrowa", .Jednostka3 = "Beta"});
    pl.Wpis({.Nazwa = "Rudnik", .Rodzaj = "settlement"});
    // The town stands between the two settlements, so finding it first among the candidates shows
    // ranking and not the order of the file.
    pl.Wpis({.Nazwa = "Rudnik", .Rodzaj = "town"});
    pl.Wpis({.Nazwa = "Rudnik", .Rodzaj = "settlement"});
    // The town has the same name as the camp below. A search for "KL Auschwitz" must pass it over
    // and return the camp.
    pl.Wpis({.Nazwa = "Auschwitz", .Rodzaj = "town"});
    pl.Wpis({.Nazwa = "Gdańsk", .Rodzaj = "city", .MaWspolrzedne = true, .Lat = 54.35, .Lon = 18.65});
    TSpisTestowy de(program, QStringLiteral("de.db"), QStringLiteral("DE"));
    de.Wpis({.Nazwa = "Neudorf", .Jednostka3 = "Gemeinde"});
    de.Wpis({.Nazwa = "Nowa Wieś", .Jednostka3 = "Niemiecka"});
    TSpisTestowy obozy(
        program, QStringLiteral("obozy.db"), QStringLiteral("OBOZY"), QStringLiteral("wikidata"), QString(), true);
    obozy.Wpis({.Nazwa = "Auschwitz", .Rodzaj = "camp", .Kraj = "PL"});
}

} // namespace

TEST_F(KroUzupelnianieMiejscTest, KandydaciJednegoMiejsca)
{
    UlozSpisyKandydatow(Program());
    const qint64 gminaBeta = Miejsce("Gmina Beta", "commune");
    // The unit is written "gm. Beta" here and "Beta" in the index, so the match depends on unit
    // words being ignored.
    DodajOkres(db_, gminaBeta, Okres(1999, 0, "PL", "gm. Beta"));
    // The fields from miejsce to gmina describe the place to create; kandydaci and pewny are what
    // the search should return for it.
    struct Przypadek {
        const char* nazwa;
        const char* miejsce;
        const char* rodzaj;
        const char* kraj;
        qint64 rodzic;
        const char* gmina; // the place's own open period, when given
        QStringList kandydaci;
        bool pewny;
    };
    // The country in brackets picks the German index, and the variants keep their order in the
    // result. A country without an index, "CZ", widens the search to all indexes instead of
    // finding nothing. A unit that fits one entry leaves it alone and sure; one that fits none,
    // "Gamma", is ignored and both entries remain. A single town among hamlets is sure, but the
    // same list under a parent is left for the user to decide.
    const Przypadek przypadki[] = {
        {"WariantyWIndeksiePanstwaZNawiasu", "Nowa Wieś / Neudorf, pow. krakowski (Niemcy)", "", "", 0, nullptr,
            {"Nowa Wieś/DE/Niemiecka", "Neudorf/DE/Gemeinde"}, false},
        {"KrajBezSpisuSzukaWszedzie", "Nowa Wieś", "", "CZ", 0, nullptr,
            {"Nowa Wieś/PL/Kocmyrzów", "Nowa Wieś/DE/Niemiecka"}, false},
        {"KrajZawezaIJedenPewny", "Nowa Wieś", "", "pl", 0, nullptr, {"Nowa Wieś/PL/Kocmyrzów"}, true},
        {"ObozTylkoWSpisieObozowIPoRdzeniu", "KL Auschwitz", "", "PL", 0, nullptr, {"Auschwitz/OBOZY/"}, true},
        {"DwieWsieBezOkresuDoWyboru", "Dąbrowa", "village", "PL", 0, nullptr, {"Dąbrowa/PL/Alfa", "Dąbrowa/PL/Beta"},
            false},
        {"OkresWlasnyWybieraGmine", "Dąbrowa", "village", "PL", 0, "gmina Alfa", {"Dąbrowa/PL/Alfa"}, true},
        {"OkresDziedziczonyWybieraGmine", "Dąbrowa", "village", "PL", gminaBeta, nullptr, {"Dąbrowa/PL/Beta"}, true},
        {"OkresBezZgodnegoDajeWszystkie", "Dąbrowa", "village", "PL", 0, "Gamma",
            {"Dąbrowa/PL/Alfa", "Dąbrowa/PL/Beta"}, false},
        {"MiastoPrzedPrzysiolkami", "Rudnik", "", "PL", 0, nullptr, {"Rudnik/PL/", "Rudnik/PL/", "Rudnik/PL/"}, true},
        {"ZRodzicemBezPewnosci", "Rudnik", "", "PL", gminaBeta, nullptr, {"Rudnik/PL/", "Rudnik/PL/", "Rudnik/PL/"},
            false},
        {"BezTrafienia", "Nieznana", "", "", 0, nullptr, {}, false},
    };
    for (const Przypadek& c : przypadki) {
        // Each case its own place: names must differ in the family.
        const qint64 m = Miejsce(QString::fromUtf8(c.miejsce), c.rodzaj, c.rodzic, c.kraj);
        // A null gmina means the place gets no period of its own and can only use an inherited
        // one.
        if (c.gmina)
            DodajOkres(db_, m, Okres(1999, 0, "PL", c.gmina));
        // Starting from the opposite value means the check passes only if the function sets the
        // flag itself.
        bool pewny = !c.pewny;
        const TPozycjeSpisu k = KandydaciDlaMiejsca(db_, m, pewny);
        EXPECT_EQ(Nazwy(k), c.kandydaci) << c.nazwa;
        EXPECT_EQ(pewny, c.pewny) << c.nazwa;
        // The three Rudnik entries look the same as text, so the kind has to be checked apart.
        // value(0) gives a blank entry for an empty list, and the test then fails without
        // crashing.
        if (QString(c.nazwa) == "MiastoPrzedPrzysiolkami") {
            EXPECT_EQ(k.value(0).Rodzaj, "town");
        }
        // Several cases use the same name, so the place has to go before the next case can create
        // its own.
        db_.WykonajZ("DELETE FROM place WHERE id = ?", {ParamLiczba(m)});
    }
    bool pewny = true;
    // A place that does not exist has no candidates, and the flag has to be turned off rather than
    // left at true.
    EXPECT_TRUE(KandydaciDlaMiejsca(db_, 9999, pewny).isEmpty());
    EXPECT_FALSE(pewny);
}

// Runs the completion over a whole family with sure, doubtful, unknown and excluded places, then
// checks the counts, the one question asked and the rows written.
TEST_F(KroUzupelnianieMiejscTest, UzupelnianieWszystkichMiejsc)
{
    UlozSpisyKandydatow(Program());
    const qint64 nowa = Miejsce("Nowa Wieś", "", 0, "PL");
    const qint64 dabrowa = Miejsce("Dąbrowa", "village", 0, "PL");
    Miejsce("Nieznana");
    const qint64 gdansk = Miejsce("Gdańsk", "", 0, "PL");
    // These coordinates were entered by hand, so the place does not count as matched and is still
    // checked.
    db_.WykonajZ("UPDATE place SET lat = 1, lon = 1, coord_src = 'UI' WHERE id = ?", {ParamLiczba(gdansk)});
    // Matched already or not localities: not checked.
    const qint64 zeSpisu = Miejsce("Rudnik");
    // Coordinates whose source is an index mark the place as matched. The next place is matched
    // through its teryt instead.
    db_.WykonajZ("UPDATE place SET lat = 1, lon = 1, coord_src = 'prng' WHERE id = ?", {ParamLiczba(zeSpisu)});
    const qint64 zTerytem = Miejsce("Rudnik Drugi");
    db_.WykonajZ("UPDATE place SET lat = 1, lon = 1, teryt = '1' WHERE id = ?", {ParamLiczba(zTerytem)});
    Miejsce("Nowa Wieś 1", "address");
    Miejsce("Nowa Wieś 2", "building");
    Miejsce("Gdańsk-cmentarz", "cemetery");

    QStringList pytania;
    // The callback gets the place, its candidates and the number of places still to come, and
    // writes its choice to the last argument. Returning 0 accepts that choice.
    const TUzupelnienieArchiwum w = UzupelnijZeSpisow(
        db_, [&](const TMiejsceSlownika& m, const TPozycjeSpisu& kandydaci, qint32 pozostalo, TPozycjaSpisu& wybrana) {
            pytania.append(m.Nazwa + ' ' + QString::number(kandydaci.size()) + ' ' + QString::number(pozostalo));
            // Taking the second candidate shows that the caller's choice is used; the first would
            // be the default order. It leads to the unit "Beta" checked below.
            wybrana = kandydaci.at(1);
            return 0;
        });
    // By name: Dąbrowa, Gdańsk, Nieznana, Nowa Wieś.
    EXPECT_EQ(pytania, QStringList({"Dąbrowa 2 3"}));
    // The 4 checked places split into 2 completed alone, 1 chosen by the callback and 1 without a
    // hit, which gives 3 completed.
    EXPECT_EQ(w.Sprawdzone, 4);
    EXPECT_EQ(w.Uzupelnione, 3);
    EXPECT_EQ(w.Samodzielnie, 2);
    EXPECT_EQ(w.Wskazane, 1);
    EXPECT_EQ(w.Pominiete, 0);
    EXPECT_EQ(w.BezTrafienia, 1);
    EXPECT_FALSE(w.Przerwane);
    EXPECT_EQ(w.Nieznalezione, QStringList({"Nieznana"}));
    EXPECT_EQ(Tekst("SELECT unit3 FROM place_jurisdiction WHERE place_id = ?", {ParamLiczba(dabrowa)}), "Beta");
    // The index entry has no coordinates, so none are written; the new period is what makes this
    // place count as completed.
    EXPECT_EQ(Pole("coord_src", nowa), "");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_jurisdiction WHERE place_id = ?", {ParamLiczba(nowa)}), 1);
    // Gdańsk keeps its own coordinates and is completed otherwise.
    EXPECT_EQ(Pole("coord_src", gdansk), "UI");
    EXPECT_EQ(Pole("place_type", gdansk), "city");
}

TEST_F(KroUzupelnianieMiejscTest, UzupelnianieBezWyboruIPrzerwane)
{
    UlozSpisyKandydatow(Program());
    Miejsce("Dąbrowa", "village", 0, "PL");
    const qint64 nowa = Miejsce("Nowa Wieś", "", 0, "PL");
    Miejsce("Rudnik", "village", 0, "PL");

    // Without a callback nobody can be asked, so doubtful places are counted as passed over and
    // the sure ones are still completed.
    const TUzupelnienieArchiwum bez = UzupelnijZeSpisow(db_, nullptr);
    EXPECT_EQ(bez.Sprawdzone, 3);
    EXPECT_EQ(bez.Pominiete, 1); // Dąbrowa; Rudnik's one town among hamlets is sure
    EXPECT_EQ(bez.Samodzielnie, 2);
    EXPECT_EQ(bez.Uzupelnione, 2);
    EXPECT_FALSE(bez.Przerwane);

    // Undo Nowa Wieś's completion, then quit at the first question.
    db_.WykonajZ("DELETE FROM place_jurisdiction WHERE place_id = ?", {ParamLiczba(nowa)});
    // Dąbrowa was passed over in the first run, so it is open again and, being first by name, asks
    // at once.
    int pytan = 0;
    const TUzupelnienieArchiwum przerwane
        = UzupelnijZeSpisow(db_, [&](const TMiejsceSlownika&, const TPozycjeSpisu&, qint32, TPozycjaSpisu&) {
              ++pytan;
              // Returning 2 ends the whole run, not just this place.
              return 2;
          });
    EXPECT_EQ(pytan, 1);
    EXPECT_TRUE(przerwane.Przerwane);
    // The place that asked is counted as checked, but as neither passed over nor chosen, because
    // the run ended on it.
    EXPECT_EQ(przerwane.Sprawdzone, 1);
    EXPECT_EQ(przerwane.Pominiete, 0);
    EXPECT_EQ(przerwane.Wskazane, 0);
    EXPECT_EQ(przerwane.Uzupelnione, 0);
    // Nowa Wieś is sure and would have been completed again had the run gone on. No period shows
    // that nothing after the interrupted question was touched.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_jurisdiction WHERE place_id = ?", {ParamLiczba(nowa)}), 0);
}
