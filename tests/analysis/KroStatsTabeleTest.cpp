// The statistics tables on small current families.
#include "analysis/KroStats.h"

#include "app/KroNapisy.h"
#include "tests/RodzinaTestowa.h"

namespace {

// Builds a tiny family in the test database and checks which rows the statistics functions return,
// in what order, and with what value (Wartosc) and base (Razem). The helpers insert unions, child
// links, lives and dictionary items, and the ids they return tie later inserts to those rows. A
// test hands one list to several calls in a row, so a call has to replace what the previous one
// left. Tests that change a label put the defaults back before they check the result.
class KroStatsTabele : public TRodzinaTestu {
protected:
    // An id of 0 adds no partner, so Zwiazek(o, 0, 0) makes a union of one person, and a year of 0
    // adds no marriage event.
    qint64 Zwiazek(qint64 a, qint64 b, int rokSlubu)
    {
        const qint64 u = Wstaw("INSERT INTO union_rec(uuid, union_kind, union_status) VALUES (?, 'marriage', 'unknown')",
            {ParamTekst(NowyId())});
        for (qint64 o : {a, b})
            if (o > 0)
                Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'partner', 1)",
                    {ParamLiczba(u), ParamLiczba(o)});
        if (rokSlubu)
            Wstaw("INSERT INTO event(uuid, event_type, scope, union_id, date_y) VALUES (?, 'marriage', 'union', ?, ?)",
                {ParamTekst(NowyId()), ParamLiczba(u), ParamLiczba(rokSlubu)});
        return u;
    }
    void Dziecko(qint64 u, qint64 o)
    {
        Wstaw("INSERT INTO child_link(union_id, person_id) VALUES (?, ?)", {ParamLiczba(u), ParamLiczba(o)});
    }
    // A year of 0 leaves that event out, which is how a test makes a person whose birth or death
    // is unknown.
    qint64 Zycie(const QString& imie, const QString& plec, int ur, int zg)
    {
        const qint64 o = Osoba(imie, "Test", plec);
        if (ur)
            Zdarzenie(o, "birth", ur);
        if (zg)
            Zdarzenie(o, "death", zg);
        return o;
    }
    qint64 Pozycja(const QString& rodzaj, const QString& nazwa, const QString& grupa = QString())
    {
        // A null group is stored as SQL NULL, and the default argument is such a null string. The
        // key is the name in lower case.
        return Wstaw("INSERT INTO archive_item(uuid, kind, name, name_key, category) VALUES (?, ?, ?, ?, ?)",
            {ParamTekst(NowyId()), ParamTekst(rodzaj), ParamTekst(nazwa), ParamTekst(nazwa.toLower()),
                grupa.isNull() ? ParamNull() : ParamTekst(grupa)});
    }
};

TEST_F(KroStatsTabele, ImionaScalaneIRownePoAlfabecie)
{
    Osoba("Jan", "A", "M");
    Osoba("jan", "B", "M");
    Osoba("Zenon", "C", "M");
    Osoba("Adam", "D", "M");
    Osoba("Ewa", "E", "F");
    TStatLista l;
    // The limit of 2 cuts a list of four: jan with 2, then Adam, Ewa and Zenon with 1 each. Razem
    // stays 5, since it counts all the persons and not only the listed ones.
    StatImiona(l, db_, "", 0, 2);
    ASSERT_EQ(l.size(), 2);
    // Either spelling may stand for the merged row, so the check ignores case.
    EXPECT_EQ(l[0].Nazwa.toLower(), "jan");
    EXPECT_EQ(l[0].Wartosc, 2);
    EXPECT_EQ(l[0].Razem, 5);
    EXPECT_EQ(l[1].Nazwa, "Adam"); // equal totals: the alphabetically first
    // Only Ewa is left, and Razem falls from 5 to 1: the sex filter narrows the base too.
    StatImiona(l, db_, "F", 0, 25);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Razem, 1);
    // A limit of 0 means no rows rather than no limit, and the row from the call above must be
    // gone.
    StatImiona(l, db_, "", 0, 0);
    EXPECT_TRUE(l.isEmpty());
}

TEST_F(KroStatsTabele, ZawodyGrupyISlownik)
{
    const qint64 a = Osoba("Jan", "A", "M");
    const qint64 b = Osoba("Ewa", "B", "F");
    const qint64 tkacz = Pozycja("occupation", "tkacz", "rzemiosło");
    const qint64 rolnik = Pozycja("occupation", "rolnik");
    const qint64 huta = Pozycja("employer", "Huta");
    const qint64 e = Zdarzenie(a, "occupation", 1900);
    db_.WykonajZ("UPDATE event SET occupation_id = ? WHERE id = ?", {ParamLiczba(tkacz), ParamLiczba(e)});
    const qint64 at = Atrybut(a, "occupation", "tkacz");
    db_.WykonajZ("UPDATE person_attr SET item_id = ? WHERE id = ?", {ParamLiczba(tkacz), ParamLiczba(at)});
    const qint64 e2 = Zdarzenie(b, "occupation", 1900);
    db_.WykonajZ("UPDATE event SET occupation_id = ? WHERE id = ?", {ParamLiczba(rolnik), ParamLiczba(e2)});
    // The employer is linked through item_id, not occupation_id, and must not show up as a third
    // occupation below.
    const qint64 e3 = Zdarzenie(b, "work", 1910);
    db_.WykonajZ("UPDATE event SET item_id = ? WHERE id = ?", {ParamLiczba(huta), ParamLiczba(e3)});

    TStatLista l;
    StatZawody(l, db_, "", 0, 25);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Wartosc, 1); // the event and the attribute of one person count once
    EXPECT_EQ(l[0].Razem, 2);
    StatZawody(l, db_, "M", 0, 25);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Id, tkacz);
    // rolnik was stored without a category, so it falls under the label for no group.
    StatGrupyZawodow(l, db_, "", 0);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Nazwa, "bez grupy");
    EXPECT_EQ(l[1].Nazwa, "rzemiosło");
    // The label goes in as a parameter: a translation with a quote cannot
    // change the statement.
    UstawNapis("krostats.rsbezgrupyzawodu", "no group'); DROP TABLE person; --");
    StatGrupyZawodow(l, db_, "", 0);
    // Restored before the checks: a failing ASSERT leaves the test at once and would carry the
    // replaced label into later tests.
    PrzywrocDomyslneNapisy();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Nazwa, "no group'); DROP TABLE person; --");
    StatPozycjeSlownika(l, db_, "employer", 25);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Nazwa, "Huta");
    EXPECT_EQ(l[0].Razem, 1);
    StatPozycjeSlownika(l, db_, "school", 25);
    EXPECT_TRUE(l.isEmpty());
}

TEST_F(KroStatsTabele, NazwiskaIMiejscaUrodzenia)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    const qint64 b = Osoba("Ewa", "Nowak", "F");
    db_.WykonajZ("UPDATE person_name SET maiden = 'Kowal' WHERE person_id = ?", {ParamLiczba(b)});
    const qint64 wies = Miejsce("Kluki");
    Zdarzenie(a, "birth", 1900, wies);
    const qint64 e = Zdarzenie(b, "birth", 1901);
    // The free text differs from the place record in case and outer spaces, yet both births must
    // fall into one row of 2.
    db_.WykonajZ("UPDATE event SET place_text = ' kluki ' WHERE id = ?", {ParamLiczba(e)});
    TStatLista l;
    StatNazwiska(l, db_, 25);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Nazwa, "Kowal"); // her maiden name counts too
    EXPECT_EQ(l[0].Wartosc, 2);
    // Kowal 2 and Nowak 1 add up to 3 while Razem is 2: the base is persons, and one person may
    // count under two surnames.
    EXPECT_EQ(l[0].Razem, 2);
    StatMiejscaUrodzenia(l, db_, "", 25);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Wartosc, 2);
    EXPECT_EQ(l[0].Razem, 2);
    // A surname the variant tables do not know filters on itself, in lower case.
    StatMiejscaUrodzenia(l, db_, "NOWAK", 25);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Wartosc, 1);
    EXPECT_EQ(l[0].Razem, 1);
    StatMiejscaUrodzenia(l, db_, "Zawadzki", 25);
    EXPECT_TRUE(l.isEmpty());
}

TEST_F(KroStatsTabele, WiekSlubuPrzedzialy)
{
    // Ages 11, 12, 90 and 91 at a marriage in 1900.
    const qint64 a = Zycie("A", "M", 1889, 0), b = Zycie("B", "F", 1888, 0);
    const qint64 c = Zycie("C", "M", 1810, 0), d = Zycie("D", "F", 1809, 0);
    Zwiazek(a, b, 1900);
    Zwiazek(c, d, 1900);
    TStatLista l;
    StatWiekSlubu(l, db_, "");
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Nazwa, "10-14 lat");
    EXPECT_EQ(l[1].Nazwa, "90-94 lat");
    // Four partners but a base of 2: ages 11 and 91 fall out, so the accepted range is 12 to 90
    // with both ends included.
    EXPECT_EQ(l[0].Razem, 2);
    StatWiekSlubu(l, db_, "F");
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Nazwa, "10-14 lat");
    StatWiekSlubuWiekami(l, db_, "");
    ASSERT_EQ(l.size(), 1);
    // 1900 is the last year of the 19th century, not the first of the 20th.
    EXPECT_EQ(l[0].Nazwa, "19. wiek");
    EXPECT_DOUBLE_EQ(l[0].Wartosc, 51);
    // The mean alone would not show that the outer ages are left out: (12 + 90) / 2 and (11 + 12 +
    // 90 + 91) / 4 are both 51. The base of 2 does.
    EXPECT_EQ(l[0].Razem, 2);
}

TEST_F(KroStatsTabele, NajdluzszeZwiazkiObaZgony)
{
    const qint64 a = Zycie("Edward", "M", 1880, 1960), b = Zycie("Zuzanna", "F", 1885, 1950);
    const qint64 c = Zycie("Piotr", "M", 1880, 1970), d = Zycie("Maria", "F", 1885, 0);
    const qint64 e = Zycie("Jan", "M", 1880, 1905), f = Zycie("Anna", "F", 1885, 1905);
    const qint64 u = Zwiazek(a, b, 1905);
    Zwiazek(c, d, 1905); // her death unknown
    Zwiazek(e, f, 1905); // both died in the marriage year
    TStatLista l;
    StatNajdluzszeZwiazki(l, db_, 25);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Id, u);
    // The union ends with the earlier death, 1950 and not 1960: 1950 - 1905 = 45.
    EXPECT_EQ(l[0].Wartosc, 45);
    EXPECT_EQ(l[0].Opis, "1905-1950");
    EXPECT_EQ(l[0].Nazwa, "Edward Test i Zuzanna Test");
    UstawNapis("krostats.rsspojnikpary", " 'n' ");
    StatNajdluzszeZwiazki(l, db_, 25);
    PrzywrocDomyslneNapisy();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Nazwa, "Edward Test 'n' Zuzanna Test");
}

TEST_F(KroStatsTabele, DzieciWRodzinie)
{
    // Neither union gets a marriage event; counting children must not depend on one.
    const qint64 u1 = Zwiazek(Osoba("A", "X"), Osoba("B", "X"), 0);
    const qint64 u2 = Zwiazek(Osoba("C", "X"), Osoba("D", "X"), 0);
    Dziecko(u1, Osoba("E", "X"));
    Dziecko(u1, Osoba("F", "X"));
    Dziecko(u2, Osoba("G", "X"));
    TStatLista l;
    StatDzieciWRodzinie(l, db_);
    ASSERT_EQ(l.size(), 2); // every union has children: no "bez dzieci"
    EXPECT_EQ(l[0].Nazwa, "1 dz.");
    EXPECT_EQ(l[1].Nazwa, "2 dz.");
    EXPECT_EQ(l[1].Razem, 2);
    // One partner and no children still make a union: it adds a row at the front and raises the
    // base from 2 to 3.
    Zwiazek(Osoba("H", "X"), 0, 0);
    StatDzieciWRodzinie(l, db_);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].Nazwa, "bez dzieci");
    EXPECT_EQ(l[0].Wartosc, 1);
    EXPECT_EQ(l[0].Razem, 3);
}

TEST_F(KroStatsTabele, SmiertelnoscNajstarsiIDlugoscZycia)
{
    Zycie("A", "M", 1901, 1902);
    Zycie("B", "M", 1903, 1960);
    Zycie("C", "F", 1905, 1990);
    Zycie("D", "F", 1911, 1912); // a decade of two persons
    Zycie("E", "F", 1912, 1990);
    const qint64 stary = Zycie("F", "M", 1800, 1920); // 120
    Zycie("G", "M", 1750, 1871); // 121: not among the oldest
    TStatLista l;
    StatSmiertelnoscDzieci(l, db_);
    // The 1900s have three births, 1901, 1903 and 1905, and one death at age 1. The 1910s have an
    // early death too, but two persons are too few for a row.
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Nazwa, "1900.");
    EXPECT_NEAR(l[0].Wartosc, 100.0 / 3, 1e-9);
    EXPECT_EQ(l[0].Opis, "1 z 3");
    StatNajstarsi(l, db_, 2);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Id, stary);
    EXPECT_EQ(l[0].Opis, "1800-1920");
    EXPECT_EQ(l[0].Nazwa, "F Test");
    StatDlugoscZyciaWiekami(l, db_, "M");
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Nazwa, "18. wiek"); // 1800 belongs to the 18th century
    // G, born in 1750, falls in the 18th century as well, so a base of 1 shows that his 121 years
    // are left out here too.
    EXPECT_EQ(l[0].Razem, 1);
    EXPECT_EQ(l[1].Nazwa, "20. wiek");
}

TEST_F(KroStatsTabele, BezSlownikowArchiwum)
{
    // With foreign keys enforced, SQLite deletes the rows of a dropped table first and can refuse
    // the drop over references to them, so enforcement goes off beforehand.
    db_.Wykonaj("PRAGMA foreign_keys = OFF");
    db_.Wykonaj("DROP TABLE archive_item");
    // The list starts with a leftover row, so the first check also proves that it is cleared when
    // the table is gone.
    TStatLista l {TPozycjaStat {"stary", 1, 1, {}, 0}};
    StatZawody(l, db_, "", 0, 25);
    EXPECT_TRUE(l.isEmpty());
    StatGrupyZawodow(l, db_, "", 0);
    EXPECT_TRUE(l.isEmpty());
    StatPozycjeSlownika(l, db_, "school", 25);
    EXPECT_TRUE(l.isEmpty());
}

} // namespace
