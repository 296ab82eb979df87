/*
 * Checks how a TMapa is filled: its points with counts and rows, the list of places that have no
 * coordinates, and the title and subtitle. The first test calls the TMapa methods directly. The
 * others write places, people, events, citations or parishes into the fixture's database and then
 * let one of the Mapa... functions read them back. Nazwy and Braki flatten the two lists of the
 * result to "name=count" texts, so one comparison covers names, counts and order together.
 */
#include "places/KroMapy.h"

#include "core/KroAscii.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "places/KroParafie.h"
#include "tests/RodzinaTestowa.h"

namespace {

class KroMapyTest : public TRodzinaTestu {
protected:
    // A place made by Miejsce alone has no coordinates and turns up in BezWspolrzednych, so it is
    // the UPDATE here that gets a place onto the map. Tests use the plain Miejsce when they want
    // the other outcome.
    qint64 MiejsceZ(const QString& nazwa, double szer, double dl)
    {
        const qint64 id = Miejsce(nazwa);
        db_.WykonajZ(
            "UPDATE place SET lat = ?, lon = ? WHERE id = ?", {ParamUlamek(szer), ParamUlamek(dl), ParamLiczba(id)});
        return id;
    }
    // Year 0 gives a birth without a year, and place 0 a birth without a place; the tests below
    // rely on both.
    qint64 Urodzenie(qint64 osoba, int rok, qint64 miejsce) { return Zdarzenie(osoba, "birth", rok, miejsce); }
    // An event of the route with its sort key from the year (none for 0).
    qint64 Etap(qint64 osoba, const QString& typ, int rok, qint64 miejsce, const QString& opis = QString())
    {
        const qint64 id = Zdarzenie(osoba, typ, rok, miejsce, opis);
        // The year is shifted to leave four digits for month and day, so 1880 becomes 18800000.
        // That is the same scale as the 19050000 written by hand for the marriage in
        // TrasaOsobyWKolejnosciDat, which lets the two sort together.
        if (rok > 0)
            db_.WykonajZ("UPDATE event SET date_sort = ? WHERE id = ?", {ParamLiczba(rok * 10000), ParamLiczba(id)});
        return id;
    }
    // Keeps the order of Punkty and does not merge equal names, so a route that returns to a town
    // shows that town twice.
    static QStringList Nazwy(const TMapa& m)
    {
        QStringList n;
        for (const TPunktMapy& p : m.Punkty)
            n << QStringLiteral("%1=%2").arg(p.Nazwa).arg(p.Liczba);
        return n;
    }
    static QStringList Braki(const TMapa& m)
    {
        QStringList n;
        for (const TMiejsceBezWspolrzednych& b : m.BezWspolrzednych)
            n << QStringLiteral("%1=%2").arg(b.Nazwa).arg(b.Liczba);
        return n;
    }
};

} // namespace

TEST(KroMapyModel, PunktyLaczaSiePoMiejscu)
{
    TMapa m;
    // The result is the index of the point in Punkty, and the first argument, the place id,
    // decides whether a point is new. The third call therefore gives 0 again although its name and
    // coordinates differ.
    EXPECT_EQ(m.DodajPunkt(1, "A", 50, 20), 0);
    EXPECT_EQ(m.DodajPunkt(2, "B", 51, 21), 1);
    EXPECT_EQ(m.DodajPunkt(1, "inna nazwa", 0, 0), 0);
    EXPECT_EQ(m.Punkty[0].Nazwa, "A"); // a later row never renames a point
    EXPECT_EQ(m.Punkty[0].Szer, 50);

    // With Trasa set, a place joins only the point added last. A, A, B, A gives the indexes 0, 0,
    // 1, 2, while an ordinary map would give 0 for the last call.
    TMapa trasa;
    trasa.Trasa = true;
    EXPECT_EQ(trasa.DodajPunkt(1, "A", 50, 20), 0);
    EXPECT_EQ(trasa.DodajPunkt(1, "A", 50, 20), 0);
    EXPECT_EQ(trasa.DodajPunkt(2, "B", 51, 21), 1);
    EXPECT_EQ(trasa.DodajPunkt(1, "A", 50, 20), 2); // back to an earlier place: a new stop

    // Names are trimmed and compared without regard to case, and the first spelling stays. " Lwów
    // " and "LWÓW" become one entry with count 2, the blank name is dropped, and Wilno makes the
    // second entry.
    m.DodajBezWspolrzednych(" Lwów ");
    m.DodajBezWspolrzednych("LWÓW");
    m.DodajBezWspolrzednych("  ");
    m.DodajBezWspolrzednych("Wilno");
    ASSERT_EQ(m.BezWspolrzednych.size(), 2);
    EXPECT_EQ(m.BezWspolrzednych[0].Nazwa, "Lwów");
    EXPECT_EQ(m.BezWspolrzednych[0].Liczba, 2);
}

TEST_F(KroMapyTest, UrodzeniaPustejRodziny)
{
    const TMapa m = MapaUrodzen(db_, QString(), true);
    EXPECT_EQ(m.Tytul, "Miejsca urodzenia");
    EXPECT_TRUE(m.Punkty.isEmpty());
    EXPECT_TRUE(m.BezWspolrzednych.isEmpty());
    EXPECT_FALSE(m.Trasa);
    EXPECT_EQ(m.Podtytul, "Miejscowości na mapie: 0, urodzonych w nich osób: 0");
}

TEST_F(KroMapyTest, UrodzeniaLiczaOsobyWMiejscach)
{
    const qint64 krakow = MiejsceZ("Kraków", 50.06, 19.94);
    const qint64 lwow = Miejsce("Lwów");
    const qint64 jan = Osoba("Jan", "Kowalski");
    const qint64 anna = Osoba("Anna", "Nowak");
    const qint64 bez = Osoba("Piotr", "Wiśniewski");
    const qint64 odrzucony = Osoba("Adam", "Zły");
    Zdarzenie(jan, "death", 1950);
    Zdarzenie(anna, "death", 1960);
    Urodzenie(jan, 1880, krakow);
    Urodzenie(anna, 0, krakow);
    Urodzenie(bez, 1885, lwow);
    // This birth has no place id, only the free text set by the next statement. Such a text is
    // still reported, as "Wilno=1" among the places without coordinates.
    const qint64 tekst = Urodzenie(Osoba("Ewa", "Tekst"), 1890, 0);
    Skrypt("UPDATE event SET place_text = 'Wilno' WHERE id = " + QByteArray::number(tekst));
    // With neither a place nor a text there is nothing to report, so this birth must leave no
    // trace in either list.
    Urodzenie(Osoba("Nikt", "Nigdzie"), 1891, 0);
    // A rejected fact must not be counted. If it were, Kraków would show 3 instead of 2.
    const qint64 zle = Urodzenie(odrzucony, 1870, krakow);
    Skrypt("UPDATE event SET fact_status = 'rejected' WHERE id = " + QByteArray::number(zle));

    const TMapa m = MapaUrodzen(db_, QString(), false);
    EXPECT_EQ(Nazwy(m), QStringList({"Kraków=2"}));
    // Without a year the name stands alone, and such rows come first.
    EXPECT_EQ(m.Punkty[0].Wiersze, QStringList({"Anna Nowak", "Jan Kowalski (ur. 1880)"}));
    EXPECT_EQ(m.Punkty[0].Szer, 50.06);
    EXPECT_EQ(m.Punkty[0].Dl, 19.94);
    EXPECT_EQ(Braki(m), QStringList({"Lwów=1", "Wilno=1"}));
    // The number of people covers only those born in places on the map: the two from Kraków,
    // without the births in Lwów and Wilno.
    EXPECT_EQ(m.Podtytul, "Miejscowości na mapie: 1, urodzonych w nich osób: 2");
}

TEST_F(KroMapyTest, UrodzeniaUkrywajaZyjacych)
{
    const qint64 krakow = MiejsceZ("Kraków", 50.06, 19.94);
    const qint64 zywy = Osoba("Jan", "Kowalski");
    Urodzenie(zywy, 1990, krakow);
    // The last argument turns hiding on. Jan has no death event and counts as living, so his row
    // is replaced by a neutral text, yet he stays in the count of the place and the subtitle says
    // how many people are hidden.
    const TMapa ukryta = MapaUrodzen(db_, QString(), true);
    ASSERT_EQ(ukryta.Punkty.size(), 1);
    EXPECT_EQ(ukryta.Punkty[0].Liczba, 1);
    EXPECT_EQ(ukryta.Punkty[0].Wiersze, QStringList({"osoba żyjąca - dane ukryte"}));
    EXPECT_EQ(ukryta.Podtytul,
        "Miejscowości na mapie: 1, urodzonych w nich osób: 1, w tym osób żyjących z ukrytymi danymi: 1");
    const TMapa jawna = MapaUrodzen(db_, QString(), false);
    EXPECT_EQ(jawna.Punkty[0].Wiersze, QStringList({"Jan Kowalski (ur. 1990)"}));
    EXPECT_EQ(jawna.Podtytul, "Miejscowości na mapie: 1, urodzonych w nich osób: 1");
}

TEST_F(KroMapyTest, UrodzeniaRoduPoNazwiskuLubNazwiskuPanienskim)
{
    const qint64 krakow = MiejsceZ("Kraków", 50.06, 19.94);
    Urodzenie(Osoba("Jan", "Kowalski"), 1880, krakow);
    const qint64 anna = Osoba("Anna", "Nowak");
    // Anna is now found under both names: "Kowalski" matches her maiden name and "Nowak" her
    // surname.
    Skrypt("UPDATE person_name SET maiden = 'Kowalski' WHERE person_id = " + QByteArray::number(anna));
    Urodzenie(anna, 1882, krakow);
    // The surname has to match as a whole. This longer name must stay out of "Kowalski", just as
    // the search for "Kowal" must find nobody; the three people expected are Jan, Anna and the one
    // without a given name.
    Urodzenie(Osoba("Piotr", "Kowalskiński"), 1883, krakow);
    Urodzenie(Osoba("", "Kowalski"), 1884, krakow); // no given name: shown as without a name
    // Turns the empty given name into NULL, so that the row is built from a name whose given part
    // is missing altogether.
    Skrypt("UPDATE person_name SET given1 = NULL WHERE given1 = ''");
    struct Przypadek {
        const char* nazwa;
        const char* rod;
        int osob;
    };
    const Przypadek przypadki[] = {
        {"nazwisko z odstępami", "  Kowalski ", 3},
        {"część nazwiska", "Kowal", 0},
        {"inne nazwisko", "Nowak", 1},
    };
    for (const Przypadek& p : przypadki) {
        const TMapa m = MapaUrodzen(db_, p.rod, false);
        EXPECT_EQ(m.Tytul, "Miejsca urodzenia - ród " + Przytnij(QString::fromUtf8(p.rod))) << p.nazwa;
        EXPECT_EQ(p.osob == 0 ? 0 : m.Punkty.value(0).Liczba, p.osob) << p.nazwa;
    }
    // Rows follow the year of birth (1880, 1882, 1884), which puts the person without a given name
    // last.
    EXPECT_EQ(MapaUrodzen(db_, "Kowalski", false).Punkty[0].Wiersze.last(), "(bez nazwiska) (ur. 1884)");
}

TEST_F(KroMapyTest, TrasaOsobyWKolejnosciDat)
{
    const qint64 warszawa = MiejsceZ("Warszawa", 52.23, 21.01);
    const qint64 krakow = MiejsceZ("Kraków", 50.06, 19.94);
    const qint64 jan = Osoba("Jan", "Kowalski");
    const qint64 anna = Osoba("Anna", "Nowak");
    Etap(jan, "birth", 1880, warszawa);
    // Follows the birth in the same town with no other stop between them, so the two events share
    // the first point and give "Warszawa=2".
    Etap(jan, "residence", 1900, warszawa);
    // A marriage belongs to a union and not to a person, so the route can reach it only through
    // union_partner. The year range has to come out as "1905-1906", and the spaces around the
    // description have to be trimmed.
    const qint64 slub = Wstaw("INSERT INTO union_rec(uuid) VALUES (?)", {ParamTekst(NowyId())});
    Wstaw("INSERT INTO union_partner(union_id, person_id, role) VALUES (?, ?, 'husband')",
        {ParamLiczba(slub), ParamLiczba(jan)});
    Wstaw("INSERT INTO union_partner(union_id, person_id, role) VALUES (?, ?, 'wife')",
        {ParamLiczba(slub), ParamLiczba(anna)});
    const qint64 s = Wstaw("INSERT INTO event(uuid, event_type, scope, union_id, date_y, date_y2, date_sort, place_id, "
                           "description) VALUES (?, 'marriage', 'union', ?, 1905, 1906, 19050000, ?, '  w katedrze ')",
        {ParamTekst(NowyId()), ParamLiczba(slub), ParamLiczba(krakow)});
    ASSERT_GT(s, 0);
    Etap(jan, "death", 0, warszawa); // undated: after every dated stop
    Etap(jan, "residence", 1930, 0); // no place at all: not a stop
    Etap(anna, "birth", 1885, krakow); // another person's own event
    const qint64 lwow = Etap(jan, "census", 1920, Miejsce("Lwów"));
    ASSERT_GT(lwow, 0);

    const TMapa m = MapaWedrowek(db_, jan);
    EXPECT_TRUE(m.Trasa);
    EXPECT_EQ(m.Tytul, "Wędrówki - Jan Kowalski");
    // The death in Warszawa does not join the first point, because Kraków lies between them.
    // Anna's own birth there is left out too, or Kraków would count 2.
    EXPECT_EQ(Nazwy(m), QStringList({"Warszawa=2", "Kraków=1", "Warszawa=1"}));
    EXPECT_EQ(m.Punkty[1].Wiersze.value(0), "1905-1906: " + EtykietaZdarzenia("marriage") + ": w katedrze");
    EXPECT_EQ(m.Punkty[0].Wiersze.value(0), "1880: " + EtykietaZdarzenia("birth"));
    EXPECT_EQ(m.Punkty[2].Wiersze.value(0), EtykietaZdarzenia("death"));
    EXPECT_EQ(Braki(m), QStringList({"Lwów=1"}));
    EXPECT_EQ(m.Podtytul, "Przystanków na mapie: 3");
}

TEST_F(KroMapyTest, ParafieLiczaAktyZCytowan)
{
    const qint64 krakow = MiejsceZ("Kraków", 50.06, 19.94);
    const qint64 jan = Osoba("Jan", "Kowalski");
    const qint64 ur = Zdarzenie(jan, "birth", 1880, krakow);
    const qint64 chrzest = Zdarzenie(jan, "baptism", 1880, krakow);
    const qint64 bezMiejsca = Zdarzenie(jan, "death", 1950, Miejsce("Lwów"));
    const qint64 ksiega = Wstaw("INSERT INTO source(uuid, title) VALUES ('s1', 'Księga chrztów')");
    const qint64 akta = Wstaw("INSERT INTO source(uuid, title) VALUES ('s2', 'Akta USC')");
    // A null act or page is written as SQL NULL, while an empty text stays an empty text. The
    // difference matters below, where an empty act number hides the page but a NULL one lets the
    // page count.
    const auto cytuj = [&](qint64 zrodlo, qint64 zdarzenie, const char* akt, const char* strona) {
        Wstaw("INSERT INTO citation(uuid, source_id, target_type, target_id, act_no, page) VALUES (?, ?, 'event', ?, "
              "?, ?)",
            {ParamTekst(NowyId()), ParamIdLubNull(zrodlo), ParamLiczba(zdarzenie), akt ? ParamTekst(akt) : ParamNull(),
                strona ? ParamTekst(strona) : ParamNull()});
    };
    cytuj(ksiega, ur, "12", nullptr);
    cytuj(akta, ur, nullptr, "s. 4");
    cytuj(ksiega, ur, "", "s. 5"); // an empty act number decides: not a record
    cytuj(0, ur, nullptr, nullptr); // nothing that names a record
    cytuj(ksiega, chrzest, "7", nullptr);
    cytuj(ksiega, bezMiejsca, "8", nullptr);

    const TMapa m = MapaParafii(db_);
    EXPECT_EQ(m.Tytul, "Parafie i urzędy - skąd pochodzą akty");
    // Three of the citations at Kraków count: act 12, page "s. 4" and act 7. The one with the
    // empty act number and the one with neither act nor page do not.
    EXPECT_EQ(Nazwy(m), QStringList({"Kraków=3"}));
    ASSERT_EQ(m.Punkty[0].Wiersze.size(), 2);
    EXPECT_TRUE(m.Punkty[0].Wiersze.contains(EtykietaZdarzenia("baptism") + ": 1 - Księga chrztów"));
    // Rows are grouped by event type and name their sources. The two titles are looked for
    // separately, so the test does not depend on their order within the row.
    const QString urodzenia = m.Punkty[0].Wiersze.filter(EtykietaZdarzenia("birth") + ": 2 - ").value(0);
    EXPECT_TRUE(urodzenia.contains("Księga chrztów") && urodzenia.contains("Akta USC")) << urodzenia.toStdString();
    EXPECT_EQ(Braki(m), QStringList({"Lwów=1"}));
    EXPECT_EQ(m.Podtytul, "Miejscowości z aktami: 1");
}

TEST_F(KroMapyTest, ZasiegParafiiWRoku)
{
    const qint64 siedziba = MiejsceZ("Bieżanów", 50.02, 20.03);
    const qint64 wies = MiejsceZ("Prokocim", 50.01, 20.0);
    const qint64 dalsza = MiejsceZ("Rybitwy", 50.03, 20.05);
    const qint64 bez = Miejsce("Złocień");
    TParafia p;
    p.Nazwa = "Bieżanów, św. Bartłomieja";
    p.IdSiedziby = siedziba;
    const qint64 id = ZapiszParafie(db_, p);
    // A year of 0 leaves that end of the period open: 0 and 0 means always, 1800 and 0 means from
    // 1800 on.
    const auto zasieg = [&](qint64 miejsce, int od, int doRoku) {
        TZasieg z;
        z.RokOd = od;
        z.RokDo = doRoku;
        DodajZasieg(db_, id, miejsce, z);
    };
    zasieg(siedziba, 0, 0);
    zasieg(wies, 1800, 0);
    zasieg(dalsza, 1870, 1900);
    zasieg(bez, 0, 0);

    const TMapa rok = MapaZasieguParafii(db_, id, 1850);
    EXPECT_EQ(rok.Tytul, "Zasięg parafii Bieżanów, św. Bartłomieja w roku 1850");
    // The seat counts twice, once as the seat and once for its own extent row. Rybitwy is absent
    // because 1850 falls outside 1870-1900.
    EXPECT_EQ(Nazwy(rok), QStringList({"Bieżanów=2", "Prokocim=1"}));
    EXPECT_EQ(rok.Punkty[0].Wiersze.value(0), "siedziba parafii");
    EXPECT_EQ(Braki(rok), QStringList({"Złocień=1"}));
    EXPECT_EQ(rok.Podtytul, "Miejscowości na mapie: 2");

    // Year 0 switches the filter off, so Rybitwy appears as well and the title carries no year.
    const TMapa wszystkie = MapaZasieguParafii(db_, id, 0);
    EXPECT_EQ(wszystkie.Tytul, "Zasięg parafii Bieżanów, św. Bartłomieja");
    EXPECT_EQ(wszystkie.Punkty.size(), 3);

    // An unknown parish id gives an empty map whose title ends where the name would stand, not an
    // error.
    const TMapa brak = MapaZasieguParafii(db_, 999, 0);
    EXPECT_EQ(brak.Tytul, "Zasięg parafii ");
    EXPECT_TRUE(brak.Punkty.isEmpty());
}
