// The places steps of the schema upgrade, in the runner's order, on one
// small old-style family, and once more on the upgraded file.
#include "places/KroAdresy.h"
#include "places/KroArchiwum.h"
#include "places/KroHistoria.h"
#include "places/KroPanstwa.h"
#include "places/KroParafie.h"
#include "places/KroPrzynaleznosc.h"
#include "tests/places/RodzinaTestowa.h"

namespace {

struct TLiczniki {
    qint32 Adresy = 0;
    qint32 DoPrzejrzenia = 0;
    qint32 NoweZawody = 0;
    qint32 Powiazane = 0;
    qint32 Kraje = 0;
    TPrzeniesieniePrzynaleznosci Przynaleznosc;
    TPrzeniesienieParafii Parafie;
    qint32 Gminy = 0;
};

class MigracjaMiejscTest : public RodzinaTestowa {
protected:
    // Each step in its own block, as the migration runner runs them.
    TLiczniki Kroki()
    {
        TLiczniki l;
        WBloku(db_, [&] {
            ZalozTabeleAdresow(db_);
            l.Adresy = RozlozAdresyZdarzen(db_, l.DoPrzejrzenia);
        });
        WBloku(db_, [&] {
            ZalozTabeleArchiwum(db_);
            l.NoweZawody = PrzeniesZawodyDoSlownika(db_, l.Powiazane);
        });
        WBloku(db_, [&] { ZalozTabeleHistorii(db_); });
        WBloku(db_, [&] {
            DodajKolumnyPodzialuAdresu(db_);
            l.Kraje = UzupelnijKrajeAdresow(db_);
        });
        WBloku(db_, [&] { ZalozTabelePanstw(db_); });
        WBloku(db_, [&] { l.Przynaleznosc = PrzeniesPrzynaleznosci(db_); });
        WBloku(db_, [&] { l.Parafie = PrzeniesParafie(db_); });
        WBloku(db_, [&] {
            DodajKolumnyPodzialuAdresu(db_);
            l.Gminy = PrzeniesGminyAdresow(db_);
        });
        return l;
    }
    qint64 Wierszy(const char* tabela) { return db_.Liczba(QStringLiteral("SELECT COUNT(*) FROM ") + tabela); }
};

} // namespace

TEST_F(MigracjaMiejscTest, StaraRodzinaDwaRazy)
{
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
    stary(wies, "zabór", "rosyjski", 1815, 1914);
    stary(wies, "gubernia", "siedlecka", 1815, 1914);
    stary(wies, "parafia", "ŁUKÓW ŚW. ANNY", 1815, 0);
    stary(wies, "dobra", "Gołaszyn-Dwór", 1800, 1864);

    const qint64 jan = Osoba("Jan", "Nowak");
    Zdarzenie(jan, "birth", 1880, wies);
    const qint64 mieszkal = Zdarzenie(jan, "residence", 1920, lukow, "ul. Warszawska 5, 21-400 Łuków, gm. Łuków");
    Zdarzenie(jan, "residence", 1930, wies, "Gołaszyn");
    Zdarzenie(jan, "occupation", 1910, 0, "Kowal");
    Zdarzenie(jan, "occupation", 1911, 0, " kowal ");
    Atrybut(jan, "occupation", "rolnik");
    Atrybut(jan, "address_mail", "10 Downing Street, London SW1A 2AA, United Kingdom");

    const TLiczniki l = Kroki();
    EXPECT_EQ(l.Adresy, 3);
    EXPECT_EQ(l.DoPrzejrzenia, 1);
    EXPECT_EQ(l.NoweZawody, 2);
    EXPECT_EQ(l.Powiazane, 3);
    EXPECT_EQ(l.Kraje, 3);
    EXPECT_EQ(l.Przynaleznosc.Okresy, 1);
    EXPECT_EQ(l.Przynaleznosc.Usuniete, 3);
    EXPECT_EQ(l.Parafie.ZMiejsc, 1);
    EXPECT_EQ(l.Parafie.Zasiegi, 1);
    EXPECT_EQ(l.Parafie.DoNotatek, 1);
    EXPECT_TRUE(l.Parafie.Pominiete.isEmpty());

    // The village: its old period and, for today, the units of its former parents.
    const TOkresPrzynaleznosci w1900 = PrzynaleznoscWRoku(db_, wies, 1900);
    EXPECT_EQ(w1900.KodPanstwa, "X-RUI");
    EXPECT_EQ(w1900.Jednostka1, "siedlecka");
    EXPECT_EQ(PrzynaleznoscWRoku(db_, wies, 0).Id, 0);
    const TOkresPrzynaleznosci dzis = PrzynaleznoscWRoku(db_, lukow, 0);
    EXPECT_EQ(OpisPrzynaleznosci(db_, dzis), "Polska, lubelskie, pow. łukowski");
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
    EXPECT_EQ(db_.LiczbaZ("SELECT COUNT(*) FROM place WHERE id = ?", {ParamLiczba(parafia)}), 1);
    // The residence text parsed (its levels had no columns yet at that step).
    const TAdres a
        = CzytajAdres(db_, db_.LiczbaZ("SELECT address_id FROM event WHERE id = ?", {ParamLiczba(mieszkal)}));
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
    QList<qint64> przed;
    for (const QString& t : tabele)
        przed.append(Wierszy(t.toUtf8().constData()));
    const TLiczniki drugi = Kroki();
    EXPECT_EQ(drugi.Adresy, 0);
    EXPECT_EQ(drugi.NoweZawody, 0);
    EXPECT_EQ(drugi.Powiazane, 0);
    EXPECT_EQ(drugi.Kraje, 0);
    EXPECT_EQ(drugi.Przynaleznosc.Okresy, 0);
    EXPECT_EQ(drugi.Przynaleznosc.Usuniete, 0);
    EXPECT_EQ(drugi.Parafie.ZMiejsc + drugi.Parafie.Zasiegi + drugi.Parafie.DoNotatek, 0);
    EXPECT_EQ(drugi.Gminy, 0);
    for (int i = 0; i < tabele.size(); ++i)
        EXPECT_EQ(Wierszy(tabele[i].toUtf8().constData()), przed[i]) << tabele[i].toStdString();
    EXPECT_EQ(OpisPrzynaleznosci(db_, PrzynaleznoscWRoku(db_, lukow, 0)), "Polska, lubelskie, pow. łukowski");
}
