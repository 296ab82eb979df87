/*
 * Checks Mieszkancy, which lists the people whose events tie them to a place, against a small
 * family built anew in each test. The tests insert places, persons and events through the
 * fixture's helpers, call Mieszkancy with a place id and compare the rows it returns. An event can
 * reach the list through its own place, through a place lower in the tree, through a union with
 * two partners, or through an address.
 */
#include "places/KroMieszkancy.h"
#include "core/KroDb.h"
#include "tests/RodzinaTestowa.h"

namespace {

class KroMieszkancyTest : public TRodzinaTestu {
protected:
    // An event with its sort key (year * 10000 + month * 100 + day).
    qint64 Zd(qint64 osoba, const char* typ, int rok, qint64 miejsce, int klucz = 0)
    {
        const qint64 e = Zdarzenie(osoba, typ, rok, miejsce);
        // With klucz left at 0 the event keeps whatever sort key Zdarzenie gave it.
        if (klucz > 0)
            db_.WykonajZ("UPDATE event SET date_sort = ? WHERE id = ?", {ParamLiczba(klucz), ParamLiczba(e)});
        return e;
    }
    // A union of the two with one event of its own.
    qint64 Slub(qint64 a, qint64 b, int rok, qint64 miejsce)
    {
        const qint64 z = Wstaw("INSERT INTO union_rec(uuid) VALUES (?)", {ParamTekst(NowyId())});
        for (const qint64 o : {a, b})
            Wstaw("INSERT INTO union_partner(union_id, person_id) VALUES (?, ?)", {ParamLiczba(z), ParamLiczba(o)});
        // The event points at the union, not at a person, so both partners are found only through
        // union_partner. Its sort key has no month or day: 1875 gives 18750000, after every key of
        // 1874 and before any dated day of 1875.
        return Wstaw("INSERT INTO event(uuid, event_type, scope, union_id, date_y, date_sort, place_id) "
                     "VALUES (?, 'marriage', 'union', ?, ?, ?, ?)",
            {ParamTekst(NowyId()), ParamLiczba(z), ParamRok(rok), ParamLiczba(rok * 10000), ParamLiczba(miejsce)});
    }
    static QStringList Wiersze(const TMieszkancy& lista)
    {
        // One string per person lets a single comparison cover the order of the list and three of
        // its fields.
        QStringList w;
        for (const TMieszkaniec& m : lista)
            w.append(m.Osoba + " | " + m.Lata + " | " + m.Zdarzenia);
        return w;
    }
};

} // namespace

TEST_F(KroMieszkancyTest, OsobyMiejscaIMiejscPodNim)
{
    const qint64 wies = Miejsce("Wola", "village");
    const qint64 kaplica = Miejsce("Kaplica", "building", wies);
    const qint64 przysiolek = Miejsce("Przysiółek", "settlement", wies);
    const qint64 gdzieIndziej = Miejsce("Miasto", "city");

    const qint64 jan = Osoba("Jan", "Nowak", "M");
    const qint64 anna = Osoba("Anna", "Kowalska", "F");
    const qint64 piotr = Osoba("Piotr", "Adamski", "M");
    const qint64 obcy = Osoba("Obcy", "Zieliński", "M");

    // Out of date order on purpose: the list follows the sort keys.
    Slub(jan, anna, 1875, kaplica);
    Zd(jan, "baptism", 1850, wies, 18500101);
    // This burial lies outside the village, so it is missing from Jan's listed events, yet it
    // still supplies the 1910 in "1850-1910".
    Zd(jan, "burial", 1910, gdzieIndziej, 19100101);
    Zd(jan, "residence", 1860, przysiolek, 18600101);
    // A second residence in 1860, with a later key and in another place; the expected text shows
    // "zamieszkanie 1860" just once.
    Zd(jan, "residence", 1860, wies, 18600601);
    // With neither year nor key, the census is expected last and without a year.
    Zd(jan, "census", 0, wies);
    Zd(anna, "burial", 1920, gdzieIndziej, 19200101);
    Zd(piotr, "birth", 1900, wies, 19000101);
    Zd(obcy, "birth", 1900, gdzieIndziej, 19000101);

    EXPECT_EQ(Wiersze(Mieszkancy(db_, wies)),
        QStringList({"Adamski Piotr | ur. 1900 | narodziny 1900", "Kowalska Anna | zm. 1920 | ślub 1875",
            "Nowak Jan | 1850-1910 | chrzest 1850, zamieszkanie 1860, ślub 1875, spis ludności"}));
    // The walk goes down only: the chapel yields the two partners of the marriage, not Piotr, who
    // was born in the village above it.
    const TMieszkancy wKaplicy = Mieszkancy(db_, kaplica);
    ASSERT_EQ(wKaplicy.size(), 2);
    EXPECT_EQ(wKaplicy[0].OsobaId, anna);
    EXPECT_EQ(wKaplicy[1].OsobaId, jan);

    EXPECT_TRUE(Mieszkancy(db_, Miejsce("Pustkowie")).isEmpty());
    EXPECT_TRUE(Mieszkancy(db_, 0).isEmpty());
}

TEST_F(KroMieszkancyTest, ZdarzeniePrzezAdresIPetlaWDanych)
{
    const qint64 miasto = Miejsce("Miasto", "city");
    const qint64 ulica = Miejsce("Ulica", "address", miasto);
    // A loop already in the data ends the walk down the places.
    db_.WykonajZ("UPDATE place SET parent_id = ? WHERE id = ?", {ParamLiczba(ulica), ParamLiczba(miasto)});
    const qint64 adres = Wstaw("INSERT INTO address(uuid, street, place_id) VALUES (?, 'Długa', ?)",
        {ParamTekst(NowyId()), ParamLiczba(ulica)});
    const qint64 osoba = Osoba("Ewa", "Lis", "F");
    // The event has no place of its own; the path to the town runs from address to street to the
    // street's parent.
    const qint64 e = Zdarzenie(osoba, "residence", 1930);
    db_.WykonajZ("UPDATE event SET address_id = ? WHERE id = ?", {ParamLiczba(adres), ParamLiczba(e)});
    // A residence gives neither a birth nor a death year, so the middle field is empty.
    EXPECT_EQ(Wiersze(Mieszkancy(db_, miasto)), QStringList({"Lis Ewa |  | zamieszkanie 1930"}));
}

TEST_F(KroMieszkancyTest, RodzinaBezAdresowPoSamymMiejscu)
{
    const qint64 wies = Miejsce("Wola", "village");
    const qint64 osoba = Osoba("Jan", "Nowak", "M");
    Zdarzenie(osoba, "birth", 1850, wies);
    // A family file from before addresses: no address table to look through.
    db_.Wykonaj("PRAGMA foreign_keys = OFF");
    db_.Wykonaj("DROP TABLE address");
    ASSERT_FALSE(db_.TabelaIstnieje("address"));
    const TMieszkancy lista = Mieszkancy(db_, wies);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].OsobaId, osoba);
    EXPECT_EQ(lista[0].Lata, "ur. 1850");
    EXPECT_EQ(lista[0].Zdarzenia, "narodziny 1850");
}
