/*
 * Checks which state and units a place belonged to in a given year. Periods are stored per place;
 * PrzynaleznoscWRoku picks the one that covers the year and, for a place with no periods, walks up
 * to its parents. Year 0 has two meanings: in a period it is an open end, in a question it asks
 * for the present. The later tests run PrzeniesPrzynaleznosci on old place_admin rows and on
 * administrative places, and compare the query for many places with the query for one.
 */
#include "places/KroPrzynaleznosc.h"
#include "places/KroPanstwa.h"
#include "tests/RodzinaTestowa.h"

namespace {

// Only the years and the state have to be given; the units j1 to j3 go from the largest to the
// smallest, as in województwo, powiat, gmina.
TOkresPrzynaleznosci Okres(int od, int do_, const QString& panstwo, const QString& zabor = QString(),
    const QString& j1 = QString(), const QString& j2 = QString(), const QString& j3 = QString())
{
    TOkresPrzynaleznosci o;
    o.RokOd = od;
    o.RokDo = do_;
    o.KodPanstwa = panstwo;
    o.Zabor = zabor;
    o.Jednostka1 = j1;
    o.Jednostka2 = j2;
    o.Jednostka3 = j3;
    return o;
}

class KroPrzynaleznoscTest : public TRodzinaTestu { };

} // namespace

TEST_F(KroPrzynaleznoscTest, RokPrzedWTrakcieIPoKazdymOkresie)
{
    const qint64 rodzic = Miejsce("Powiat dawny");
    // Open at both ends, so it covers every year; it would show up in the village's answers if the
    // village inherited for years outside its own periods.
    DodajOkres(db_, rodzic, Okres(0, 0, "X-RON"));
    const qint64 wies = Miejsce("Wieś", "village", rodzic);
    DodajOkres(db_, wies, Okres(1795, 1918, "X-PRU", "pruski"));
    DodajOkres(db_, wies, Okres(1919, 0, "PL"));
    const qint64 miasto = Miejsce("Miasto", "city");
    DodajOkres(db_, miasto, Okres(1900, 0, "X-RUI"));
    // Both periods of the city are still open, so from 1918 on they overlap.
    DodajOkres(db_, miasto, Okres(1918, 0, "PL"));
    const qint64 osada = Miejsce("Osada", "settlement", wies);

    struct Przypadek {
        qint64 miejsce;
        int rok;
        const char* panstwo;
    };
    // For the hamlet in 1700 the walk stops at the village, the first place up that has periods.
    // None of them covers the year, so the answer is empty and the parent's X-RON is not reached.
    const Przypadek przypadki[] = {
        // Before, at the ends of, inside and after each period of the village; its
        // parent's period covering 1700 is not inherited.
        {wies, 1700, ""},
        {wies, 1794, ""},
        {wies, 1795, "X-PRU"},
        {wies, 1900, "X-PRU"},
        {wies, 1918, "X-PRU"},
        {wies, 1919, "PL"},
        {wies, 1950, "PL"},
        {wies, 0, "PL"},
        // Overlapping periods: the later start wins.
        {miasto, 1899, ""},
        {miasto, 1910, "X-RUI"},
        {miasto, 1920, "PL"},
        {miasto, 0, "PL"},
        // A place without periods inherits from its parent.
        {osada, 1900, "X-PRU"},
        {osada, 1700, ""},
        {osada, 0, "PL"},
        {rodzic, 1500, "X-RON"},
        {0, 1900, ""},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(PrzynaleznoscWRoku(db_, p.miejsce, p.rok).KodPanstwa, p.panstwo) << p.miejsce << " " << p.rok;
    const TOkresPrzynaleznosci z = PrzynaleznoscWRoku(db_, osada, 1900);
    // An inherited answer is the parent's own record, with its id, so an edit made through that id
    // would change the village's period.
    EXPECT_EQ(z.Id, WczytajPrzynaleznosc(db_, wies).first().Id);
    // Id 0 means that no period was found.
    EXPECT_EQ(PrzynaleznoscWRoku(db_, wies, 1700).Id, 0);
}

TEST_F(KroPrzynaleznoscTest, RokZeroTylkoOtwarte)
{
    // Year 0 asks for the present, which only a period without an end can cover; 1900-1910 does
    // not, whatever year it starts in.
    EXPECT_TRUE(OkresObejmuje(Okres(1945, 0, "PL"), 0));
    EXPECT_TRUE(OkresObejmuje(Okres(1945, 0, "PL"), 1945));
    EXPECT_TRUE(OkresObejmuje(Okres(1945, 0, "PL"), 2020));
    EXPECT_FALSE(OkresObejmuje(Okres(1945, 0, "PL"), 1944));
    EXPECT_FALSE(OkresObejmuje(Okres(1900, 1910, "PL"), 0));
    // An open start reaches back to the earliest year.
    EXPECT_TRUE(OkresObejmuje(Okres(0, 1910, "PL"), 1));
}

TEST_F(KroPrzynaleznoscTest, PetlaRodzicowKonczySie)
{
    const qint64 a = Miejsce("A");
    const qint64 b = Miejsce("B", QString(), a);
    // A has to exist before B can be put under it, so the loop is closed by a direct update.
    db_.WykonajZ("UPDATE place SET parent_id = ? WHERE id = ?", {ParamLiczba(b), ParamLiczba(a)});
    // Neither place has a period, so nothing but a limit of its own can end the walk; the point is
    // that the call returns at all.
    EXPECT_EQ(PrzynaleznoscWRoku(db_, a, 1900).Id, 0);
}

TEST_F(KroPrzynaleznoscTest, ZapisIWczytanie)
{
    const qint64 m = Miejsce("M");
    TOkresPrzynaleznosci pusty;
    pusty.RokOd = 1900;
    // Years and a note without a state, a partition or a unit do not make a period, so this row is
    // not saved.
    pusty.Notatka = "tylko notatka";
    ZapiszPrzynaleznosc(db_, m, {Okres(1919, 0, " PL ", "", " mazowieckie "), pusty, Okres(0, 1918, "X-RUI")});
    const TOkresyPrzynaleznosci l = WczytajPrzynaleznosc(db_, m);
    ASSERT_EQ(l.size(), 2);
    // Periods are read back by their start, and an open start comes first whatever the order in
    // which they were saved.
    EXPECT_EQ(l[0].KodPanstwa, "X-RUI");
    EXPECT_EQ(l[1].KodPanstwa, "PL");
    EXPECT_EQ(l[1].Jednostka1, "mazowieckie");
    // An open start is stored as NULL and not as 0; here it is the X-RUI row.
    EXPECT_EQ(db_.Liczba("SELECT COUNT(*) FROM place_jurisdiction WHERE year_from IS NULL"), 1);
}

TEST_F(KroPrzynaleznoscTest, ZapewnijOkresBiezacy)
{
    const qint64 m = Miejsce("M");
    TOkresPrzynaleznosci tylkoNotatka;
    tylkoNotatka.Notatka = "x";
    // A note alone does not say where the place belonged, so nothing is added and the result is
    // false.
    EXPECT_FALSE(ZapewnijOkresBiezacy(db_, m, tylkoNotatka));
    TOkresPrzynaleznosci o = Okres(1990, 2000, "PL", "", "mazowieckie");
    EXPECT_TRUE(ZapewnijOkresBiezacy(db_, m, o));
    // The period is meant to be the current one, so its end is dropped: 1990-2000 is saved as 1990
    // with an open end.
    EXPECT_EQ(WczytajPrzynaleznosc(db_, m).first().RokDo, 0);
    EXPECT_EQ(WczytajPrzynaleznosc(db_, m).first().RokOd, 1990);
    // The open PL period is already there, so the call changes nothing; it does not replace one
    // state with another.
    EXPECT_FALSE(ZapewnijOkresBiezacy(db_, m, Okres(0, 0, "DE")));
    EXPECT_EQ(WczytajPrzynaleznosc(db_, m).size(), 1);
}

TEST_F(KroPrzynaleznoscTest, Opisy)
{
    // Empty parts leave no stray commas. The second and third units get pow. and gm. in front, the
    // first one stands bare.
    EXPECT_EQ(OpisPrzynaleznosci(db_, Okres(0, 0, "", "", "", "Łuków")), "pow. Łuków");
    EXPECT_EQ(OpisPrzynaleznosci(db_, Okres(0, 0, "PL", "pruski", "poznańskie", "Śrem", "Dolsk")),
        "Polska, zabór pruski, poznańskie, pow. Śrem, gm. Dolsk");
    EXPECT_EQ(OpisLatOkresu(Okres(1900, 1918, "")), "1900-1918");
    EXPECT_EQ(OpisLatOkresu(Okres(1900, 0, "")), "od 1900");
    EXPECT_EQ(OpisLatOkresu(Okres(0, 1918, "")), "do 1918");
    // With no years on either side there is nothing to describe.
    EXPECT_EQ(OpisLatOkresu(Okres(0, 0, "")), "");
}

TEST(KroPrzynaleznoscZaboryTest, KodyIEtykiety)
{
    // Takes full names, abbreviations and names of states. A code passes through unchanged, so
    // converting twice does no harm, and an unknown name gives an empty text.
    EXPECT_EQ(KodZaboru("Zabór Rosyjski"), "rosyjski");
    EXPECT_EQ(KodZaboru("ros."), "rosyjski");
    EXPECT_EQ(KodZaboru("rosyjski"), "rosyjski");
    EXPECT_EQ(KodZaboru("Austria"), "austriacki");
    EXPECT_EQ(KodZaboru("Niemcy"), "pruski");
    EXPECT_EQ(KodZaboru("Prusy"), "pruski");
    EXPECT_EQ(KodZaboru("Litwa"), "");
    EXPECT_EQ(KodZaboru(" "), "");
    EXPECT_EQ(EtykietaZaboru("pruski"), "zabór pruski");
    // An unknown code is shown as it is, without the word zabór in front.
    EXPECT_EQ(EtykietaZaboru("inny"), "inny");
    struct Przypadek {
        const char* zabor;
        int rok;
        const char* panstwo;
    };
    // The state changes at a boundary year: austriacki gives X-ATC up to 1866 and X-ATH from 1867,
    // pruski gives X-PRU up to 1870 and X-DER from 1871. Year 0 takes the later state, and an
    // unknown partition has none.
    const Przypadek przypadki[] = {{"rosyjski", 1800, "X-RUI"}, {"austriacki", 1866, "X-ATC"},
        {"austriacki", 1867, "X-ATH"}, {"austriacki", 0, "X-ATH"}, {"pruski", 1870, "X-PRU"}, {"pruski", 1871, "X-DER"},
        {"pruski", 0, "X-DER"}, {"inny", 1900, ""}};
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(PanstwoZaboru(p.zabor, p.rok), p.panstwo) << p.zabor << p.rok;
}

TEST(KroPrzynaleznoscJednostkiTest, Etykiety)
{
    struct Przypadek {
        const char* kod;
        const char* a;
        const char* b;
        const char* c;
    };
    // The code may come in lower case, and no code gives the general names. A state may replace
    // only some of the three: SUHH has its own first and second unit but keeps gmina.
    const Przypadek przypadki[] = {
        {"ua", "obwód", "rejon", "hromada"},
        {"", "region", "powiat", "gmina"},
        {"PL", "województwo", "powiat", "gmina"},
        {"X-RUI", "gubernia", "powiat", "gmina"},
        {"X-ATH", "kraj koronny", "powiat", "gmina"},
        {"X-DER", "prowincja", "powiat", "gmina"},
        {"AT", "kraj związkowy", "powiat", "gmina"},
        {"DDDE", "okręg", "powiat", "gmina"},
        {"SUHH", "obwód", "rejon", "gmina"},
        {"US", "stan", "hrabstwo", "gmina"},
        {"IE", "hrabstwo", "dystrykt", "gmina"},
        {"CZ", "kraj", "powiat", "gmina"},
    };
    for (const Przypadek& p : przypadki) {
        QString a, b, c;
        NazwyJednostek(p.kod, a, b, c);
        EXPECT_EQ(a, QString::fromUtf8(p.a)) << p.kod;
        EXPECT_EQ(b, QString::fromUtf8(p.b)) << p.kod;
        EXPECT_EQ(c, QString::fromUtf8(p.c)) << p.kod;
    }
    // Types like county are levels of administration that the migration turns into units of a
    // period, while a city remains a place.
    EXPECT_TRUE(CzyTypAdministracyjny("county"));
    EXPECT_FALSE(CzyTypAdministracyjny("city"));
}

TEST_F(KroPrzynaleznoscTest, MigracjaStarychWierszy)
{
    const qint64 a = Miejsce("Dolsk", "town");
    const qint64 b = Miejsce("Kalisz", "city");
    const qint64 c = Miejsce("Zamość", "city");
    // The old table holds one fact per row, such as a state or a powiat with its years, so several
    // rows may have to be joined into one period.
    auto stary = [this](qint64 m, const char* rodzaj, const QString& nazwa, int od, int do_) {
        db_.WykonajZ("INSERT INTO place_admin(place_id, kind, name, year_from, year_to) VALUES (?, ?, ?, ?, ?)",
            {ParamLiczba(m), ParamTekst(QString::fromUtf8(rodzaj)), ParamTekst(nazwa), ParamRok(od), ParamRok(do_)});
    };
    // These years run across 1871, so the one row has to be split into 1815-1870 under X-PRU and
    // 1871-1914 under X-DER.
    stary(a, "zabór", "pruski", 1815, 1914);
    // Rows of one place with the same years make one period: Polska with kaliski, and Imperium
    // Rosyjskie with kaliska. They are mixed on purpose, so the order of the rows must not matter.
    stary(b, "państwo", "Polska", 1919, 1939);
    stary(b, "powiat", "kaliski", 1919, 1939);
    stary(b, "gubernia", "kaliska", 1867, 1914);
    stary(b, "państwo", "Imperium Rosyjskie", 1867, 1914);
    // No known state has this name, so the migration has to add it to the family's own states.
    stary(c, "państwo", "Ordynacja Zamoyska", 1600, 1800);
    stary(c, "parafia", "Zamość św. Tomasza", 0, 0);
    TPrzeniesieniePrzynaleznosci l;
    WBloku(db_, [&] { l = PrzeniesPrzynaleznosci(db_); });
    // Two from the split row of Dolsk, two for Kalisz and one for Zamość.
    EXPECT_EQ(l.Okresy, 5);
    EXPECT_EQ(l.NowePanstwa, 1);
    const TOkresyPrzynaleznosci pa = WczytajPrzynaleznosc(db_, a);
    ASSERT_EQ(pa.size(), 2);
    EXPECT_EQ(pa[0].RokOd, 1815);
    EXPECT_EQ(pa[0].RokDo, 1870);
    EXPECT_EQ(pa[0].KodPanstwa, "X-PRU");
    EXPECT_EQ(pa[1].RokOd, 1871);
    EXPECT_EQ(pa[1].RokDo, 1914);
    EXPECT_EQ(pa[1].KodPanstwa, "X-DER");
    EXPECT_EQ(pa[1].Zabor, "pruski");
    const TOkresyPrzynaleznosci pb = WczytajPrzynaleznosc(db_, b);
    ASSERT_EQ(pb.size(), 2);
    EXPECT_EQ(pb[0].KodPanstwa, "X-RUI");
    EXPECT_EQ(pb[0].Jednostka1, "kaliska");
    EXPECT_EQ(pb[1].KodPanstwa, "PL");
    EXPECT_EQ(pb[1].Jednostka2, "kaliski");
    EXPECT_EQ(WczytajPrzynaleznosc(db_, c).first().KodPanstwa, "U-1");
    EXPECT_EQ(NazwaPanstwa(&db_, "U-1"), "Ordynacja Zamoyska");
    // Rows of other kinds stay for the parish step.
    EXPECT_EQ(db_.Liczba("SELECT COUNT(*) FROM place_admin"), 1);
    // A second run finds nothing more to move.
    TPrzeniesieniePrzynaleznosci l2;
    WBloku(db_, [&] { l2 = PrzeniesPrzynaleznosci(db_); });
    EXPECT_EQ(l2.Okresy, 0);
    EXPECT_EQ(l2.NowePanstwa, 0);
    EXPECT_EQ(db_.Liczba("SELECT COUNT(*) FROM place_jurisdiction"), 5);
}

TEST_F(KroPrzynaleznoscTest, MigracjaMiejscAdministracyjnych)
{
    // A chain of four administrative places above the village; each becomes one field of the
    // village's period.
    const qint64 kraj = Miejsce("Polska", "country", 0, "PL");
    const qint64 woj = Miejsce("lubelskie", "region", kraj);
    const qint64 pow = Miejsce("łukowski", "county", woj);
    const qint64 gm = Miejsce("Stoczek", "commune", pow);
    const qint64 wies = Miejsce("Jagodne", "village", gm);
    const qint64 parafia = Miejsce("Kościół", "building", wies);
    // A country without a code, which has to become an own state of the family.
    const qint64 inny = Miejsce("Inny kraj", "country");
    const qint64 wiesB = Miejsce("Wola", "village", inny);
    const qint64 uzywany = Miejsce("mazowieckie", "region");
    const qint64 osoba = Osoba("Jan", "Kowal");
    // An event or a citation that points to an administrative place must keep it from being
    // deleted.
    Zdarzenie(osoba, "birth", 1900, uzywany);
    const qint64 cytowany = Miejsce("siedlecki", "county");
    db_.WykonajZ(
        "INSERT INTO citation(uuid, target_type, target_id) VALUES ('c1', 'place', ?)", {ParamLiczba(cytowany)});

    TPrzeniesieniePrzynaleznosci l;
    WBloku(db_, [&] { l = PrzeniesPrzynaleznosci(db_); });
    const TOkresyPrzynaleznosci p = WczytajPrzynaleznosc(db_, wies);
    ASSERT_EQ(p.size(), 1);
    // The chain carried no years, so the period is open at both ends.
    EXPECT_EQ(p[0].RokOd, 0);
    EXPECT_EQ(p[0].RokDo, 0);
    EXPECT_EQ(p[0].KodPanstwa, "PL");
    EXPECT_EQ(p[0].Jednostka1, "lubelskie");
    EXPECT_EQ(p[0].Jednostka2, "łukowski");
    EXPECT_EQ(p[0].Jednostka3, "Stoczek");
    // The village is cut off from its commune, which is going to be deleted, but the building
    // still hangs on the village, which stays.
    EXPECT_EQ(db_.LiczbaZ("SELECT COALESCE(parent_id, 0) FROM place WHERE id = ?", {ParamLiczba(wies)}), 0);
    EXPECT_EQ(db_.LiczbaZ("SELECT COALESCE(parent_id, 0) FROM place WHERE id = ?", {ParamLiczba(parafia)}), wies);
    EXPECT_EQ(WczytajPrzynaleznosc(db_, wiesB).first().KodPanstwa, "U-1");
    EXPECT_EQ(l.NowePanstwa, 1);
    // The building under the village gets no period of its own (the village's
    // chain is cut before the building is reached); it inherits the village's.
    EXPECT_EQ(l.Dziedziczone, 2);
    EXPECT_EQ(PrzynaleznoscWRoku(db_, parafia, 0).KodPanstwa, "PL");
    // Deleted are Polska, lubelskie, łukowski, Stoczek and Inny kraj. Kept are mazowieckie, used
    // by a birth, and siedlecki, used by a citation.
    EXPECT_EQ(l.Usuniete, 5);
    EXPECT_EQ(l.Zachowane, 2);
    EXPECT_EQ(
        db_.LiczbaZ("SELECT COUNT(*) FROM place WHERE id IN (?, ?)", {ParamLiczba(uzywany), ParamLiczba(cytowany)}), 2);
    EXPECT_EQ(db_.LiczbaZ("SELECT COUNT(*) FROM place WHERE id = ?", {ParamLiczba(kraj)}), 0);
    // Safe to run again.
    TPrzeniesieniePrzynaleznosci l2;
    WBloku(db_, [&] { l2 = PrzeniesPrzynaleznosci(db_); });
    EXPECT_EQ(l2.Usuniete, 0);
    EXPECT_EQ(l2.NowePanstwa, 0);
    // The village has no parent any more, and its period from the first run is neither doubled nor
    // emptied.
    EXPECT_EQ(WczytajPrzynaleznosc(db_, wies).size(), 1);
    EXPECT_EQ(WczytajPrzynaleznosc(db_, wies).first().Jednostka3, "Stoczek");
}

TEST_F(KroPrzynaleznoscTest, WieleMiejscNaRazJakKazdeZOsobna)
{
    const qint64 rodzic = Miejsce("Powiat dawny");
    DodajOkres(db_, rodzic, Okres(0, 0, "X-RON"));
    const qint64 wies = Miejsce("Wieś", "village", rodzic);
    DodajOkres(db_, wies, Okres(1795, 1918, "X-PRU", "pruski"));
    DodajOkres(db_, wies, Okres(1919, 0, "PL"));
    const qint64 osada = Miejsce("Osada", "settlement", wies);
    // Has no periods of its own and shares its parent with the village, yet gets the parent's
    // X-RON while the village does not.
    const qint64 obok = Miejsce("Obok", "village", rodzic);
    const qint64 samo = Miejsce("Samo");
    // A loop in the data: the walk up ends after 20 places.
    const qint64 a = Miejsce("A");
    const qint64 b = Miejsce("B", "", a);
    db_.WykonajZ("UPDATE place SET parent_id = ? WHERE id = ?", {ParamLiczba(b), ParamLiczba(a)});
    // Mixes places with own periods, places that inherit, one with nothing to inherit, a loop and
    // an id that does not exist, so that one query has to keep their walks apart.
    const QVector<qint64> miejsca = {rodzic, wies, osada, obok, samo, a, b, 9999};
    // 0 asks for the present, 1700 lies before the village's periods, 1800 and 1918 fall in its
    // first one and 1950 in its second.
    for (const int rok : {0, 1700, 1800, 1918, 1950}) {
        const QHash<qint64, TOkresPrzynaleznosci> razem = PrzynaleznosciWRoku(db_, miejsca, rok);
        for (const qint64 m : miejsca) {
            const TOkresPrzynaleznosci osobno = PrzynaleznoscWRoku(db_, m, rok);
            // value() gives a default record for a missing key, so a place without an answer may
            // be left out of the result and still compare equal.
            EXPECT_EQ(razem.value(m).Id, osobno.Id) << m << " " << rok;
            EXPECT_EQ(razem.value(m).KodPanstwa, osobno.KodPanstwa) << m << " " << rok;
        }
    }
}
