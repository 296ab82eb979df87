/*
 * Checks how addresses live in the family database: saving and reading them, passing country and
 * division on to places, listing them for review and for choice, removing unused ones, and the
 * upgrade steps that build them from old texts. A typical test fills a TAdres, stores it with
 * ZapiszAdres, ties the returned id to an event or attribute with a plain UPDATE, and then reads
 * the result through the functions or straight from the tables. The last test starts from an old
 * family and runs the steps in their order, as later steps need the columns and rows of earlier
 * ones.
 */
#include "places/KroAdresy.h"
#include "places/KroPrzynaleznosc.h"
#include "tests/RodzinaTestowa.h"

namespace {

class KroAdresyTest : public TRodzinaTestu {
protected:
    // Builds the address in memory only; nothing reaches the database until ZapiszAdres is called
    // with it.
    TAdres Adres(const QString& ulica, const QString& nr, qint64 miejsce = 0)
    {
        TAdres a;
        a.Ulica = ulica;
        a.NrDomu = nr;
        a.MiejsceId = miejsce;
        return a;
    }
};

// A version-1 family, for the upgrade steps on their own.
class KroAdresyStaraRodzinaTest : public TRodzinaTestu {
protected:
    // The version is handed to the base constructor, so the old family is in place before the test
    // body starts.
    KroAdresyStaraRodzinaTest()
        : TRodzinaTestu(TWersja::Stara)
    {
    }
};

} // namespace

TEST_F(KroAdresyTest, PustyAdresNieJestZapisywany)
{
    const qint64 m = Miejsce("Łuków", "town");
    TAdres a;
    a.Miejscowosc = "Łuków";
    a.MiejsceId = m;
    a.Region = "lubelskie";
    // Locality, place and region do not make an address by themselves: with those three set it
    // still counts as empty, ZapiszAdres returns 0 and no row is written.
    EXPECT_TRUE(AdresPusty(a));
    EXPECT_EQ(ZapiszAdres(db_, a), 0);
    EXPECT_EQ(db_.Liczba("SELECT COUNT(*) FROM address"), 0);
    // Stores the very address that ZapiszAdres has just refused, for callers that want a row
    // holding a locality alone. The country code is filled in although none was given.
    const qint64 id = DodajAdresMiejscowosci(db_, a);
    EXPECT_GT(id, 0);
    EXPECT_EQ(CzytajAdres(db_, id).KodKraju, "PL");
    // Id 0 and an id without a row both give an address whose Id is 0, so callers test that field
    // to learn whether anything was read.
    EXPECT_EQ(CzytajAdres(db_, 0).Id, 0);
    EXPECT_EQ(CzytajAdres(db_, 999).Id, 0);
}

TEST_F(KroAdresyTest, ZapisIOdczyt)
{
    const qint64 m = Miejsce("Warszawa", "city");
    TAdres a = Adres(" ul. Długa ", "5", m);
    a.TekstOryginalny = "  ul. Długa 5 ";
    a.Miejscowosc = "inna nazwa";
    a.AutoRozbior = 1;
    const qint64 id = ZapiszAdres(db_, a);
    TAdres c = CzytajAdres(db_, id);
    EXPECT_EQ(c.Ulica, "ul. Długa");
    // The name of the linked place wins over the locality text given with the address, and outer
    // spaces are cut from the stored texts.
    EXPECT_EQ(c.Miejscowosc, "Warszawa");
    EXPECT_EQ(c.TekstOryginalny, "ul. Długa 5");
    EXPECT_EQ(c.AutoRozbior, 1);
    EXPECT_EQ(c.KodKraju, "PL");
    c.TekstOryginalny = "zmieniony";
    c.NrDomu = "7";
    // An address that carries its Id is updated in its own row. The house number changes, but the
    // original text keeps the value of the first save, so what the source said is not lost by
    // later edits.
    EXPECT_EQ(ZapiszAdres(db_, c), id);
    EXPECT_EQ(CzytajAdres(db_, id).TekstOryginalny, "ul. Długa 5");
    EXPECT_EQ(CzytajAdres(db_, id).NrDomu, "7");
    // Deleting the place clears the link; deleting the address clears the events'.
    const qint64 osoba = Osoba("Jan", "Nowak");
    const qint64 e = Zdarzenie(osoba, "residence", 1900);
    db_.WykonajZ("UPDATE event SET address_id = ? WHERE id = ?", {ParamLiczba(id), ParamLiczba(e)});
    db_.WykonajZ("DELETE FROM place WHERE id = ?", {ParamLiczba(m)});
    // The place is deleted while the address still exists, so the two links are checked one after
    // the other: the address survives its place, and the event survives its address.
    EXPECT_EQ(CzytajAdres(db_, id).MiejsceId, 0);
    db_.WykonajZ("DELETE FROM address WHERE id = ?", {ParamLiczba(id)});
    EXPECT_EQ(db_.LiczbaZ("SELECT COUNT(*) FROM event WHERE id = ? AND address_id IS NULL", {ParamLiczba(e)}), 1);
}

TEST_F(KroAdresyTest, KodKrajuMiejscaIPodzialDoMiejsca)
{
    const qint64 berlin = Miejsce("Berlin", "city");
    TAdres a = Adres("Hauptstraße", "1", berlin);
    a.KodKraju = "DE";
    a.Region = "Berlin";
    ZapiszAdres(db_, a);
    // Saving an address passes knowledge on to a place that has none: Berlin gets the country code
    // and one period with the region as its first unit.
    EXPECT_EQ(db_.TekstZ("SELECT country_iso FROM place WHERE id = ?", {ParamLiczba(berlin)}), "DE");
    TOkresyPrzynaleznosci o = WczytajPrzynaleznosc(db_, berlin);
    ASSERT_EQ(o.size(), 1);
    EXPECT_EQ(o[0].KodPanstwa, "DE");
    EXPECT_EQ(o[0].Jednostka1, "Berlin");
    a.Region = "Brandenburg";
    a.KodKraju = "PL";
    ZapiszAdres(db_, a);
    // A second address with another region and country changes nothing in the place. Only gaps are
    // filled; what the place already has stays.
    EXPECT_EQ(WczytajPrzynaleznosc(db_, berlin).size(), 1);
    EXPECT_EQ(db_.TekstZ("SELECT country_iso FROM place WHERE id = ?", {ParamLiczba(berlin)}), "DE");
    // A code without a profile is not given to the place.
    const qint64 paryz = Miejsce("Paryż", "city");
    TAdres f = Adres("Rue", "1", paryz);
    f.KodKraju = "FR";
    ZapiszAdres(db_, f);
    EXPECT_EQ(db_.TekstZ("SELECT COALESCE(country_iso, '') FROM place WHERE id = ?", {ParamLiczba(paryz)}), "");

    const qint64 m = Miejsce("Lwów", "city");
    ZapiszPrzynaleznosc(db_, m, {TOkresPrzynaleznosci {0, 1991, 0, "ua", "", "", "", "", ""}});
    // A code from the periods of the place is given back in capitals. The four-letter code below
    // is not accepted as a country code, and the answer falls back to PL.
    EXPECT_EQ(KodKrajuMiejsca(db_, m), "UA");
    ZapiszPrzynaleznosc(db_, m, {TOkresPrzynaleznosci {0, 1991, 0, "SUHH", "", "", "", "", ""}});
    EXPECT_EQ(KodKrajuMiejsca(db_, m), "PL");
    const qint64 kraj = Miejsce("Niemcy", "country");
    const qint64 wies = Miejsce("Dorf", "village", kraj);
    // The village has no code of its own, so the answer comes from the place above it, whose name
    // Niemcy is recognised as a country.
    EXPECT_EQ(KodKrajuMiejsca(db_, wies), "DE");
    db_.WykonajZ("UPDATE place SET country_iso = 'at' WHERE id = ?", {ParamLiczba(wies)});
    // The place's own code goes before that of its parent and is also put in capitals.
    EXPECT_EQ(KodKrajuMiejsca(db_, wies), "AT");
    EXPECT_EQ(KodKrajuMiejsca(db_, 0), "PL");
}

TEST_F(KroAdresyTest, ListyPrzegladuIWyboru)
{
    const qint64 jan = Osoba("Jan", "Nowak");
    const qint64 anna = Osoba("Anna", "Adamska");
    TAdres d = Adres("ul. Długa", "5");
    d.AutoRozbior = 1;
    // The same address is saved twice on purpose. The two rows show later that the review list
    // works by row and use, while the choice list works by what the address says.
    const qint64 a1 = ZapiszAdres(db_, d);
    const qint64 a2 = ZapiszAdres(db_, d);
    TAdres w = Adres("ul. Krótka", "1");
    w.AutoRozbior = 2;
    const qint64 a3 = ZapiszAdres(db_, w);
    const qint64 e1 = Zdarzenie(jan, "residence", 1900);
    const qint64 e2 = Zdarzenie(jan, "residence", 1910);
    const qint64 e3 = Zdarzenie(anna, "residence", 1920);
    db_.WykonajZ("UPDATE event SET address_id = ? WHERE id = ?", {ParamLiczba(a1), ParamLiczba(e1)});
    db_.WykonajZ("UPDATE event SET address_id = ? WHERE id = ?", {ParamLiczba(a2), ParamLiczba(e2)});
    db_.WykonajZ("UPDATE event SET address_id = ? WHERE id = ?", {ParamLiczba(a1), ParamLiczba(e3)});
    const qint64 at = Atrybut(anna, "address_mail", "ul. Krótka 1");
    db_.WykonajZ("UPDATE person_attr SET address_id = ? WHERE id = ?", {ParamLiczba(a3), ParamLiczba(at)});

    const TAdresyNaLiscie p = AdresyDoPrzegladu(db_, false);
    // One entry per use, not per address: three events and one attribute give four, though only
    // three address rows exist. The entry in state 2 comes first, here the attribute's.
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0].Tabela, "person_attr");
    EXPECT_EQ(p[0].Rodzaj, "adres korespondencyjny");
    EXPECT_EQ(p[0].Osoba, "Anna Adamska");
    EXPECT_EQ(p[1].Rodzaj, "zamieszkanie");
    EXPECT_EQ(AdresyDoPrzegladu(db_, true).size(), 4);
    // Reads the address, clears its state and saves it back under the same Id. Two uses share this
    // row, so the list to review drops from four entries to two.
    ZapiszAdres(db_, [&] {
        TAdres z = CzytajAdres(db_, a1);
        z.AutoRozbior = 0;
        return z;
    }());
    EXPECT_EQ(AdresyDoPrzegladu(db_, true).size(), 2);

    const TAdresyNaLiscie wybor = AdresyDoWyboru(db_);
    // Jan's two rows read the same and become one entry, while Anna has two different addresses,
    // which makes three. Here the surname comes first, unlike in the review list, and the entries
    // follow that order.
    ASSERT_EQ(wybor.size(), 3);
    EXPECT_EQ(wybor[0].Osoba, "Adamska Anna");
    EXPECT_EQ(FormatujAdres(wybor[0].Adres, true), "ul. Długa 5");
    EXPECT_EQ(FormatujAdres(wybor[1].Adres, true), "ul. Krótka 1");
    EXPECT_EQ(wybor[2].Osoba, "Nowak Jan");
}

TEST_F(KroAdresyTest, ZapisZListyPrzepisujeTekst)
{
    const qint64 jan = Osoba("Jan", "Nowak");
    const qint64 m = Miejsce("Kraków", "city");
    TAdres a = Adres("ul. Floriańska", "3");
    a.AutoRozbior = 2;
    const qint64 id = ZapiszAdres(db_, a);
    const qint64 e = Zdarzenie(jan, "residence", 1900, 0, "Floriańska 3 Kraków");
    db_.WykonajZ("UPDATE event SET address_id = ? WHERE id = ?", {ParamLiczba(id), ParamLiczba(e)});
    // The entry is taken from the list and not built by hand, because it also carries the record
    // that uses the address, and the save has to reach that record.
    TAdresNaLiscie p = AdresyDoPrzegladu(db_, false).first();
    p.Adres.MiejsceId = m;
    p.Adres.Miejscowosc = "Kraków";
    p.Adres.KodPocztowy = "31-019";
    ZapiszAdresZListy(db_, p);
    // Saving from the list counts as a check, so state 2 becomes 0. The event's old wording is
    // replaced by the written form, and the event takes over the place.
    EXPECT_EQ(CzytajAdres(db_, id).AutoRozbior, 0);
    EXPECT_EQ(
        db_.TekstZ("SELECT description FROM event WHERE id = ?", {ParamLiczba(e)}), "ul. Floriańska 3, 31-019 Kraków");
    EXPECT_EQ(db_.LiczbaZ("SELECT place_id FROM event WHERE id = ?", {ParamLiczba(e)}), m);
}

TEST_F(KroAdresyTest, UsunOsieroconeAdresyCytujeNazwyTabel)
{
    const qint64 sierota = ZapiszAdres(db_, Adres("a", "1"));
    const qint64 zdarzenia = ZapiszAdres(db_, Adres("b", "2"));
    const qint64 dziwna = ZapiszAdres(db_, Adres("c", "3"));
    const qint64 e = Zdarzenie(Osoba("J", "N"), "residence", 1900);
    db_.WykonajZ("UPDATE event SET address_id = ? WHERE id = ?", {ParamLiczba(zdarzenia), ParamLiczba(e)});
    // A table whose name is an SQL keyword with a quote in it still counts.
    db_.Wykonaj("CREATE TABLE \"order\"\"x\" (id INTEGER PRIMARY KEY, Address_ID INTEGER)");
    // In SQL a doubled quote inside a quoted name stands for one quote. The column is spelled
    // Address_ID, so the reference must be found regardless of letter case, or an address still in
    // use would be deleted.
    db_.WykonajZ("INSERT INTO \"order\"\"x\"(Address_ID) VALUES (?)", {ParamLiczba(dziwna)});
    UsunOsieroconeAdresy(db_);
    // The second run must neither fail nor remove more: the two addresses that are referred to
    // survive both.
    UsunOsieroconeAdresy(db_);
    EXPECT_EQ(CzytajAdres(db_, sierota).Id, 0);
    EXPECT_EQ(CzytajAdres(db_, zdarzenia).Id, zdarzenia);
    EXPECT_EQ(CzytajAdres(db_, dziwna).Id, dziwna);
}

TEST_F(KroAdresyStaraRodzinaTest, KrokiAdresowNaStarejRodzinie)
{
    // An old family: residence texts and a mailing address, no address table.
    const qint64 jan = Osoba("Jan", "Nowak");
    const qint64 lukow = Miejsce("Łuków", "town");
    const qint64 warszawa = Miejsce("Warszawa", "city");
    // The event points to Łuków while its text names Warszawa. The checks below expect the address
    // to follow the text.
    const qint64 e1 = Zdarzenie(jan, "residence", 1900, lukow, "ul. Długa 5 m. 3, 00-950 Warszawa");
    const qint64 e2 = Zdarzenie(jan, "residence", 1910, lukow, "Łuków");
    const qint64 e3 = Zdarzenie(jan, "residence", 1920, 0, "  ");
    const qint64 at = Atrybut(jan, "address_mail", "Flat 3, 10 Downing Street, London SW1A 2AA, UK");
    qint32 doPrzejrzenia = -1;
    qint32 n = 0;
    WBloku(db_, [&] {
        ZalozTabeleAdresow(db_);
        // Called twice because a step must be repeatable on a family that already has the table.
        ZalozTabeleAdresow(db_);
        n = RozlozAdresyZdarzen(db_, doPrzejrzenia);
    });
    // Two events and the mailing address give three; the event whose text is only spaces is passed
    // over. The one to review is the text that is just "Łuków".
    EXPECT_EQ(n, 3);
    EXPECT_EQ(doPrzejrzenia, 1);
    // The table has the columns of version 23 only, until step 33: read them here.
    auto adresWersji23 = [this](qint64 id) {
        TAdres a;
        // COALESCE turns missing values into an empty text or 0, the same as an unset TAdres.
        auto w = db_.Wiersze("SELECT id, COALESCE(street, ''), COALESCE(place_id, 0), COALESCE(country, ''), "
                             "auto_parsed FROM address WHERE id = ?",
            {ParamLiczba(id)});
        // Without a row the address keeps its Id of 0, and the blank event is recognised by that.
        if (!w->KoniecWierszy) {
            a.Id = w->PoleNr(0).JakoLiczba64();
            a.Ulica = w->PoleNr(1).JakoTekst();
            a.MiejsceId = w->PoleNr(2).JakoLiczba64();
            a.Kraj = w->PoleNr(3).JakoTekst();
            a.AutoRozbior = w->PoleNr(4).JakoLiczba();
        }
        return a;
    };
    auto adresZdarzenia = [&](qint64 e) {
        return adresWersji23(db_.LiczbaZ("SELECT COALESCE(address_id, 0) FROM event WHERE id = ?", {ParamLiczba(e)}));
    };
    const TAdres a1 = adresZdarzenia(e1);
    EXPECT_EQ(a1.Ulica, "ul. Długa");
    EXPECT_EQ(a1.MiejsceId, warszawa);
    EXPECT_EQ(a1.AutoRozbior, 1);
    const TAdres a2 = adresZdarzenia(e2);
    // A lone word is stored here as the street, although the parser alone takes such a word for
    // the locality. With state 2 it waits for review, and its place comes from the event.
    EXPECT_EQ(a2.Ulica, "Łuków");
    EXPECT_EQ(a2.AutoRozbior, 2);
    EXPECT_EQ(a2.MiejsceId, lukow);
    EXPECT_EQ(adresZdarzenia(e3).Id, 0);
    const TAdres a3 = adresWersji23(db_.LiczbaZ("SELECT address_id FROM person_attr WHERE id = ?", {ParamLiczba(at)}));
    EXPECT_EQ(a3.Ulica, "Downing Street");
    // At this stage the country is kept only as written. Its code is added by the later step,
    // which reads UK as GB.
    EXPECT_EQ(a3.Kraj, "UK");
    // The texts themselves stay; a second run makes nothing.
    EXPECT_EQ(db_.TekstZ("SELECT description FROM event WHERE id = ?", {ParamLiczba(e2)}), "Łuków");
    WBloku(db_, [&] { n = RozlozAdresyZdarzen(db_, doPrzejrzenia); });
    // Records that already have an address are not parsed again, so the number of rows stays at
    // three.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(db_.Liczba("SELECT COUNT(*) FROM address"), 3);

    // Steps 33 and 37.
    qint32 kraje = 0, gminy = 0;
    WBloku(db_, [&] {
        DodajKolumnyPodzialuAdresu(db_);
        DodajKolumnyPodzialuAdresu(db_);
        db_.Wykonaj("INSERT INTO address(uuid, street, country, subregion) "
                    "VALUES ('x1', 'Hauptstr. 1', 'Deutschland', 'Kreis')");
        db_.Wykonaj("INSERT INTO address(uuid, street, subregion) VALUES ('x2', 'Polna 1', 'Stoczek')");
        kraje = UzupelnijKrajeAdresow(db_);
    });
    // The three parsed addresses and the two just inserted all lacked a code. Deutschland gives
    // DE, and a row without a country name gives PL.
    EXPECT_EQ(kraje, 5);
    EXPECT_EQ(db_.Tekst("SELECT country_iso FROM address WHERE uuid = 'x1'"), "DE");
    EXPECT_EQ(db_.Tekst("SELECT country_iso FROM address WHERE uuid = 'x2'"), "PL");
    EXPECT_EQ(a3.Id > 0, true);
    // CzytajAdres can be used from here on, because the division columns it reads now exist.
    EXPECT_EQ(CzytajAdres(db_, a3.Id).KodKraju, "GB");
    db_.Wykonaj(
        "INSERT INTO address(uuid, street, subregion, commune) VALUES ('x3', 'Leśna 2', 'łukowski', 'Stoczek')");
    db_.Wykonaj("INSERT INTO address(uuid, street, subregion) VALUES ('x4', 'Wiejska 2', 'garwoliński')");
    WBloku(db_, [&] {
        // Only the two rows added since the last run need a code; the five filled before are not
        // counted again.
        EXPECT_EQ(UzupelnijKrajeAdresow(db_), 2);
        DodajKolumnyPodzialuAdresu(db_);
        gminy = PrzeniesGminyAdresow(db_);
    });
    // Only Polish rows with a subregion and no commune are moved, which leaves x2 and x4. The
    // German x1 keeps its subregion, and x3 already has a commune, so its subregion is left alone.
    EXPECT_EQ(gminy, 2);
    EXPECT_EQ(db_.Tekst("SELECT commune || '|' || COALESCE(subregion, 'NULL') FROM address WHERE uuid = 'x2'"),
        "Stoczek|NULL");
    EXPECT_EQ(db_.Tekst("SELECT COALESCE(commune, 'NULL') FROM address WHERE uuid = 'x1'"), "NULL");
    EXPECT_EQ(db_.Tekst("SELECT subregion FROM address WHERE uuid = 'x3'"), "łukowski");
    // A moved row has an empty subregion afterwards, so repeating the step finds nothing to do.
    EXPECT_EQ(PrzeniesGminyAdresow(db_), 0);
}
