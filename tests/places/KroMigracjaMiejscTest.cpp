// The places steps of the schema upgrade: the real upgrade run on one small
// old family, and once more on the upgraded file.
#include "core/KroMigrate.h"
#include "places/KroAdresy.h"
#include "places/KroArchiwum.h"
#include "places/KroHistoria.h"
#include "places/KroParafie.h"
#include "places/KroPrzynaleznosc.h"
#include "tests/RodzinaTestowa.h"

namespace {

// Starts each test on the old schema, so that rows in the old shape, such as place_admin entries
// and administrative units kept as parent places, can be inserted before Przebieg upgrades them.
class KroMigracjaMiejscTest : public TRodzinaTestu {
protected:
    KroMigracjaMiejscTest()
        : TRodzinaTestu(TWersja::Stara)
    {
    }
    // The whole upgrade from version 1 (an upgraded file marked as version 1
    // again runs every step once more); its log.
    QStringList Przebieg()
    {
        // The check lets the same helper serve a file that has no schema_meta table.
        if (db_.TabelaIstnieje("schema_meta"))
            db_.Wykonaj("UPDATE schema_meta SET value = '1' WHERE key = 'schema_version'");
        QStringList dziennik;
        // Going from version 1 to kWersjaSchematu takes kWersjaSchematu - 1 steps. This is an
        // EXPECT because a GoogleTest ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(Aktualizuj(&dziennik), kWersjaSchematu - 1);
        return dziennik;
    }
    // A table name cannot be bound as an SQL parameter, so it is joined into the text; callers
    // pass names fixed in the test.
    qint64 Wierszy(const char* tabela) { return db_.Liczba(QStringLiteral("SELECT COUNT(*) FROM ") + tabela); }
};

// Whether a line of the log holds the fragment.
::testing::AssertionResult WDzienniku(const QStringList& dziennik, const QString& fragment)
{
    // A fragment is enough, so a check may stop in the middle of a line, as those ending in a
    // comma after a count do.
    for (const QString& l : dziennik)
        if (l.contains(fragment))
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no line with \"" << fragment.toStdString() << "\" in\n"
                                         << dziennik.join('\n').toStdString();
}

} // namespace

TEST_F(KroMigracjaMiejscTest, StaraRodzinaDwaRazy)
{
    // Country, region and county are places above the town here. The upgrade turns these three
    // into a period of the town and removes them as places.
    const qint64 kraj = Miejsce("Polska", "country", 0, "PL");
    const qint64 woj = Miejsce("lubelskie", "region", kraj);
    const qint64 pow = Miejsce("łukowski", "county", woj);
    const qint64 lukow = Miejsce("Łuków", "town", pow);
    const qint64 parafia = Miejsce("Łuków św. Anny", "parish", lukow);
    const qint64 wies = Miejsce("Gołaszyn", "village", lukow);
    auto stary = [this](qint64 m, const char* rodzaj, const char* nazwa, int od, int do_) {
        db_.WykonajZ("INSERT INTO place_admin(place_id, kind, name, year_from, year_to) VALUES (?, ?, ?, ?, ?)",
            {ParamLiczba(m), ParamTekst(QString::fromUtf8(rodzaj)), ParamTekst(QString::fromUtf8(nazwa)), ParamRok(od),
                ParamRok(do_)});
    };
    // The four entries part ways by kind. The first two share the years 1815-1914 and become one
    // period, the parish becomes one row of a parish's extent, and the estate, which has no field
    // of its own, goes to the place's note.
    stary(wies, "zabór", "rosyjski", 1815, 1914);
    stary(wies, "gubernia", "siedlecka", 1815, 1914);
    // The capitals differ from the parish place "Łuków św. Anny", so the village joins its extent
    // only if names are matched without regard to case, Polish letters included.
    stary(wies, "parafia", "ŁUKÓW ŚW. ANNY", 1815, 0);
    stary(wies, "dobra", "Gołaszyn-Dwór", 1800, 1864);

    const qint64 jan = Osoba("Jan", "Nowak");
    Zdarzenie(jan, "birth", 1880, wies);
    // Three texts are parsed as addresses: the two residences and the address_mail attribute
    // below. That is the 3 expected in the log, both for parsed addresses and for addresses with a
    // country.
    const qint64 mieszkal = Zdarzenie(jan, "residence", 1920, lukow, "ul. Warszawska 5, 21-400 Łuków, gm. Łuków");
    Zdarzenie(jan, "residence", 1930, wies, "Gołaszyn");
    // Three occupation entries, this one, the next and the attribute "rolnik", give two dictionary
    // items but three links.
    Zdarzenie(jan, "occupation", 1910, 0, "Kowal");
    Zdarzenie(jan, "occupation", 1911, 0, " kowal ");
    Atrybut(jan, "occupation", "rolnik");
    Atrybut(jan, "address_mail", "10 Downing Street, London SW1A 2AA, United Kingdom");

    const QStringList l = Przebieg();
    EXPECT_TRUE(WDzienniku(l, "  rozłożone adresy: 3, w tym do przejrzenia: 1"));
    EXPECT_TRUE(WDzienniku(l, "  zawodów w słowniku: 2, powiązanych wpisów: 3"));
    EXPECT_TRUE(WDzienniku(l, "  adresów z krajem: 3"));
    EXPECT_TRUE(WDzienniku(l, "  okresów z dotychczasowej przynależności: 1"));
    // The 3 are the country, the region and the county; the trailing comma ends the number, so a
    // longer one starting with 3 would not match.
    EXPECT_TRUE(WDzienniku(l, "  jednostek usuniętych z archiwum: 3,"));
    EXPECT_TRUE(WDzienniku(l, ", z miejsc rodzaju parafia 1"));
    EXPECT_TRUE(WDzienniku(l,
        "  wierszy zasięgu z przynależności miejsc: 1, innych wpisów przeniesionych do notatki "
        "miejsca: 1"));
    EXPECT_FALSE(WDzienniku(l, "Pominięto"));

    // The village: its old period and, for today, the units of its former parents.
    const TOkresPrzynaleznosci w1900 = PrzynaleznoscWRoku(db_, wies, 1900);
    EXPECT_EQ(w1900.KodPanstwa, "X-RUI");
    EXPECT_EQ(w1900.Jednostka1, "siedlecka");
    // Year 0 asks for today. The village has only its period up to 1914, so an empty record with
    // Id 0 comes back, while the town below has a current one.
    EXPECT_EQ(PrzynaleznoscWRoku(db_, wies, 0).Id, 0);
    const TOkresPrzynaleznosci dzis = PrzynaleznoscWRoku(db_, lukow, 0);
    EXPECT_EQ(OpisPrzynaleznosci(db_, dzis), "Polska, lubelskie, pow. łukowski");
    // The village keeps its parent because the town stays a place; the town loses its own because
    // the county is gone.
    EXPECT_EQ(db_.LiczbaZ("SELECT COALESCE(parent_id, 0) FROM place WHERE id = ?", {ParamLiczba(wies)}), lukow);
    EXPECT_EQ(db_.LiczbaZ("SELECT COALESCE(parent_id, 0) FROM place WHERE id = ?", {ParamLiczba(lukow)}), 0);
    EXPECT_EQ(db_.LiczbaZ("SELECT COUNT(*) FROM place WHERE id IN (?, ?, ?)",
                  {ParamLiczba(kraj), ParamLiczba(woj), ParamLiczba(pow)}),
        0);
    // The parish card from the place of type parish, with the village in its extent.
    const TParafia karta = CzytajParafie(db_, IdParafiiPoNazwie(db_, "łuków św. anny"));
    EXPECT_EQ(karta.IdSiedziby, lukow);
    EXPECT_EQ(karta.LiczbaMiejsc, 1);
    EXPECT_TRUE(db_.TekstZ("SELECT note FROM place WHERE id = ?", {ParamLiczba(wies)})
                    .contains("Przynależność (dobra): Gołaszyn-Dwór (1800-1864)"));
    EXPECT_EQ(Wierszy("place_admin"), 0);
    // Making the card does not remove the parish place, so the second run meets that place again
    // and must not make another card from it.
    EXPECT_EQ(db_.LiczbaZ("SELECT COUNT(*) FROM place WHERE id = ?", {ParamLiczba(parafia)}), 1);
    // The residence text parsed (its levels had no columns yet at that step).
    const TAdres a
        = CzytajAdres(db_, db_.LiczbaZ("SELECT address_id FROM event WHERE id = ?", {ParamLiczba(mieszkal)}));
    // The house number is split off the street, and the country comes out as PL although the text
    // names none.
    EXPECT_EQ(a.Ulica, "ul. Warszawska");
    EXPECT_EQ(a.KodPocztowy, "21-400");
    EXPECT_EQ(a.Miejscowosc, "Łuków");
    EXPECT_EQ(a.KodKraju, "PL");
    EXPECT_EQ(db_.Liczba("SELECT COUNT(*) FROM address WHERE country_iso = 'GB'"), 1);
    // Occupations: "Kowal" and " kowal " are one item.
    EXPECT_EQ(ListaPozycjiArchiwum(db_, "occupation", "").size(), 2);
    EXPECT_TRUE(db_.TabelaIstnieje("hist_event"));

    // The whole run again changes nothing.
    const QStringList tabele
        = {"address", "archive_item", "hist_event", "state", "place_jurisdiction", "parish", "parish_extent", "place"};
    // Row counts are taken after the first run, in the order of tabele, so that the loop at the
    // end can compare them by index.
    QList<qint64> przed;
    for (const QString& t : tabele)
        przed.append(Wierszy(t.toUtf8().constData()));
    // Marked as version 1 again, the file goes through every step on data already converted; each
    // step has to recognise its own results and report zero.
    const QStringList drugi = Przebieg();
    EXPECT_TRUE(WDzienniku(drugi, "  rozłożone adresy: 0, w tym do przejrzenia: 0"));
    EXPECT_TRUE(WDzienniku(drugi, "  zawodów w słowniku: 0, powiązanych wpisów: 0"));
    EXPECT_TRUE(WDzienniku(drugi, "  adresów z krajem: 0"));
    EXPECT_TRUE(WDzienniku(drugi, "  okresów z dotychczasowej przynależności: 0"));
    EXPECT_TRUE(WDzienniku(drugi, "  jednostek usuniętych z archiwum: 0,"));
    EXPECT_TRUE(WDzienniku(drugi, "  kart parafii: ze spisu archiwów 0, z miejsc rodzaju parafia 0"));
    EXPECT_TRUE(WDzienniku(drugi,
        "  wierszy zasięgu z przynależności miejsc: 0, innych wpisów przeniesionych do "
        "notatki miejsca: 0"));
    EXPECT_TRUE(WDzienniku(drugi, "  gmin polskich adresów przeniesionych na własne pole: 0"));
    // The counts catch rows added or lost that no log line mentions; the last check then confirms
    // that the town's period still reads the same.
    for (int i = 0; i < tabele.size(); ++i)
        EXPECT_EQ(Wierszy(tabele[i].toUtf8().constData()), przed[i]) << tabele[i].toStdString();
    EXPECT_EQ(OpisPrzynaleznosci(db_, PrzynaleznoscWRoku(db_, lukow, 0)), "Polska, lubelskie, pow. łukowski");
}
