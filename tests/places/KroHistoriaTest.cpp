#include "places/KroHistoria.h"
#include "places/KroPrzynaleznosc.h"
#include "tests/RodzinaTestowa.h"

namespace {

TWydarzenieHist Wydarzenie(
    const QString& nazwa, int rok, int rokDo = 0, const QString& zasieg = QString(), qint64 miejsce = 0)
{
    TWydarzenieHist w;
    w.Nazwa = nazwa;
    w.Rok = rok;
    w.RokDo = rokDo;
    w.Zasieg = zasieg;
    w.MiejsceId = miejsce;
    return w;
}

class KroHistoriaTest : public TRodzinaTestu {
protected:
    qint64 Zapisz(const TWydarzenieHist& w) { return ZapiszWydarzenieHist(db_, w); }
};

} // namespace

TEST_F(KroHistoriaTest, ZapisIOdczyt)
{
    TWydarzenieHist w = Wydarzenie("  II wojna światowa ", 1939, 1945, " świat ");
    w.Miesiac = 9;
    w.Dzien = 1;
    w.MiesiacDo = 5;
    w.DzienDo = 8;
    const qint64 id = Zapisz(w);
    TWydarzenieHist c = CzytajWydarzenieHist(db_, id);
    EXPECT_EQ(c.Nazwa, "II wojna światowa");
    EXPECT_EQ(c.Zasieg, "świat");
    EXPECT_EQ(OkresWydarzeniaHist(c), "1.09.1939 - 8.05.1945");
    c.Opis = "opis";
    EXPECT_EQ(Zapisz(c), id);
    EXPECT_EQ(CzytajWydarzenieHist(db_, id).Opis, "opis");
    Zapisz(Wydarzenie("Wcześniej", 1800));
    EXPECT_EQ(WczytajWydarzeniaHist(db_).first().Nazwa, "Wcześniej");
    UsunWydarzenieHist(db_, id);
    EXPECT_EQ(CzytajWydarzenieHist(db_, id).Id, 0);
}

TEST_F(KroHistoriaTest, Odmowy)
{
    EXPECT_THROW(Zapisz(Wydarzenie(" ", 1939)), EKroHistoria);
    EXPECT_THROW(Zapisz(Wydarzenie("x", 0)), EKroHistoria);
    EXPECT_THROW(Zapisz(Wydarzenie("x", 1939, 1938)), EKroHistoria);
    // An end month earlier than the start month in the same year is accepted.
    TWydarzenieHist w = Wydarzenie("x", 1939, 1939);
    w.Miesiac = 9;
    w.MiesiacDo = 3;
    EXPECT_GT(Zapisz(w), 0);
    // Months outside 1-12 and days the month lacks are refused.
    struct Przypadek {
        int rok, miesiac, dzien, rokDo, miesiacDo, dzienDo;
        bool dobra;
    };
    const Przypadek przypadki[] = {
        {1939, 13, 0, 0, 0, 0, false},
        {1939, 12, 31, 0, 0, 0, true},
        {1939, 2, 29, 0, 0, 0, false},
        {1940, 2, 29, 0, 0, 0, true},
        {1939, 4, 31, 0, 0, 0, false},
        {1939, 1, 1, 1945, 14, 0, false},
        {1939, 1, 1, 1945, 6, 31, false},
        {1939, 0, 32, 0, 0, 0, false},
        {1939, -1, 0, 0, 0, 0, true},
    };
    for (const Przypadek& p : przypadki) {
        TWydarzenieHist d = Wydarzenie("data", p.rok, p.rokDo);
        d.Miesiac = p.miesiac;
        d.Dzien = p.dzien;
        d.MiesiacDo = p.miesiacDo;
        d.DzienDo = p.dzienDo;
        if (p.dobra)
            EXPECT_NO_THROW(Zapisz(d)) << p.miesiac << "/" << p.dzien;
        else
            EXPECT_THROW(Zapisz(d), EKroHistoria) << p.miesiac << "/" << p.dzien;
    }
    try {
        TWydarzenieHist d = Wydarzenie("data", 1939);
        d.Miesiac = 13;
        Zapisz(d);
    } catch (const EKroHistoria& e) {
        EXPECT_EQ(e.Komunikat(), "Miesiąc 13 nie istnieje: podaj miesiąc od 1 do 12.");
    }
}

TEST(KroHistoriaDatyTest, Teksty)
{
    EXPECT_EQ(TekstDatyHist(0, 1, 1), "");
    EXPECT_EQ(TekstDatyHist(1939, 0, 5), "1939");
    EXPECT_EQ(TekstDatyHist(1939, 9, 0), "09.1939");
    EXPECT_EQ(TekstDatyHist(1939, 9, 1), "1.09.1939");
    EXPECT_EQ(OkresWydarzeniaHist(Wydarzenie("a", 1939)), "1939");
    EXPECT_EQ(OkresWydarzeniaHist(Wydarzenie("a", 1939, 1945)), "1939 - 1945");
    EXPECT_EQ(OkresWydarzeniaHist(Wydarzenie("a", 1939, 1939)), "1939");
}

TEST(KroHistoriaZasiegiTest, EtykietyIKody)
{
    EXPECT_EQ(KodyZasiegow().size(), 16);
    EXPECT_EQ(EtykietaZasiegu("kraj:DE"), "Niemcy");
    EXPECT_EQ(EtykietaZasiegu("zabór pruski"), "zabór pruski");
    EXPECT_EQ(EtykietaZasiegu("coś"), "coś");
    EXPECT_EQ(ZasiegZEtykiety(" EUROPA "), "Europa");
    EXPECT_EQ(ZasiegZEtykiety("ŚWIAT"), "świat");
    EXPECT_EQ(ZasiegZEtykiety("Niemcy"), "kraj:DE");
    EXPECT_EQ(ZasiegZEtykiety("  Mazowsze "), "Mazowsze");
}

TEST_F(KroHistoriaTest, OsobyZyjaceWtedy)
{
    const qint64 obszar = Miejsce("Galicja");
    const qint64 miasto = Miejsce("Kraków", "city", obszar);
    const qint64 dzielnica = Miejsce("Kazimierz", "settlement", miasto);
    const qint64 a = Osoba("Anna", "Nowak");
    Zdarzenie(a, "birth", 1916, dzielnica);
    const qint64 b = Osoba("Jan", "Kowal");
    Zdarzenie(b, "birth", 1850);
    const qint64 c = Osoba("Ewa", "Kos");
    Zdarzenie(c, "birth", 1850);
    Zdarzenie(c, "death", 1900);
    const qint64 d = Osoba("Odrzucony", "X");
    const qint64 odrzucone = Zdarzenie(d, "birth", 1900);
    db_.WykonajZ("UPDATE event SET fact_status = 'rejected' WHERE id = ?", {ParamLiczba(odrzucone)});
    const qint64 wojna = Zapisz(Wydarzenie("I wojna", 1914, 1918, "świat"));
    TOsobyWHistorii o = OsobyZyjaceWtedy(db_, wojna);
    ASSERT_EQ(o.size(), 2);
    EXPECT_EQ(o[0].Osoba, "Jan Kowal");
    EXPECT_EQ(o[1].Osoba, "Anna Nowak");
    EXPECT_EQ(o[1].Wiek, -2);
    EXPECT_EQ(OsobyZyjaceWtedy(db_, Zapisz(Wydarzenie("1950", 1950))).size(), 2);
    EXPECT_EQ(OsobyZyjaceWtedy(db_, Zapisz(Wydarzenie("1951", 1951))).size(), 1);
    o = OsobyZyjaceWtedy(db_, Zapisz(Wydarzenie("1900", 1900)));
    ASSERT_EQ(o.size(), 2);
    EXPECT_EQ(o[0].Osoba, "Ewa Kos");
    EXPECT_EQ(o[0].RokZm, 1900);
    EXPECT_EQ(OsobyZyjaceWtedy(db_, Zapisz(Wydarzenie("Galicja", 1920, 0, "", obszar))).size(), 1);
    EXPECT_EQ(OsobyZyjaceWtedy(db_, 999).size(), 0);
}

TEST_F(KroHistoriaTest, OsCzasu)
{
    const qint64 warszawa = Miejsce("Warszawa", "city");
    DodajOkres(db_, warszawa, TOkresPrzynaleznosci {0, 1815, 1914, "X-RUI", "rosyjski", "", "", "", ""});
    DodajOkres(db_, warszawa, TOkresPrzynaleznosci {0, 1918, 0, "PL", "", "", "", "", ""});
    const qint64 poznan = Miejsce("Poznań", "city");
    DodajOkres(db_, poznan, TOkresPrzynaleznosci {0, 1815, 1918, "X-DER", "pruski", "", "", "", ""});
    const qint64 berlin = Miejsce("Berlin", "city", 0, "de");
    const qint64 osoba = Osoba("Jan", "Nowak");
    Zdarzenie(osoba, "birth", 1880, warszawa);
    const qint64 pobyt = Zdarzenie(osoba, "residence", 1900, poznan);
    db_.WykonajZ("UPDATE event SET date_qual = 'period' WHERE id = ?", {ParamLiczba(pobyt)});
    Zdarzenie(osoba, "residence", 1920, berlin);
    Zdarzenie(osoba, "death", 1950, warszawa);
    Zapisz(Wydarzenie("Świat", 1914, 1918, "świat"));
    Zapisz(Wydarzenie("Po śmierci", 1951, 0, "świat"));
    Zapisz(Wydarzenie("Przed urodzeniem", 1870, 1879, "świat"));
    Zapisz(Wydarzenie("Zabór pruski", 1910, 0, "zabór pruski"));
    Zapisz(Wydarzenie("Zabór rosyjski", 1910, 0, "zabór rosyjski"));
    Zapisz(Wydarzenie("Niemcy", 1925, 0, "kraj:DE"));
    Zapisz(Wydarzenie("Polska", 1890, 0, "Polska"));
    Zapisz(Wydarzenie("Region", 1930, 0, "region"));
    Zapisz(Wydarzenie("W Poznaniu", 1905, 0, "", poznan));
    QStringList nazwy;
    QString miejsca;
    for (const TWydarzenieWZyciu& w : OsCzasuOsoby(db_, osoba)) {
        nazwy.append(w.Wydarzenie.Nazwa);
        miejsca += w.MiejscePobytu + "|";
    }
    EXPECT_EQ(nazwy, QStringList({"Polska", "W Poznaniu", "Zabór pruski", "Świat", "Niemcy"}));
    EXPECT_EQ(miejsca, "Warszawa|Poznań|Poznań||Berlin|");
    EXPECT_EQ(OsCzasuOsoby(db_, osoba).first().Wiek, 10);
    // A person whose only birth is rejected has no timeline.
    const qint64 inna = Osoba("Ewa", "Kos");
    const qint64 ur = Zdarzenie(inna, "birth", 1900, warszawa);
    Zdarzenie(inna, "residence", 1910, warszawa);
    db_.WykonajZ("UPDATE event SET fact_status = 'rejected' WHERE id = ?", {ParamLiczba(ur)});
    EXPECT_TRUE(OsCzasuOsoby(db_, inna).isEmpty());
}

TEST_F(KroHistoriaTest, DawnePrzynaleznosciIKraj)
{
    const qint64 wies = Miejsce("Wieś", "village");
    db_.WykonajZ("INSERT INTO place_admin(place_id, kind, name, year_from, year_to) VALUES "
                 "(?, 'zabór', 'Zabór Austriacki', 1772, 1918), (?, 'państwo', 'Deutschland', 1939, 1945)",
        {ParamLiczba(wies), ParamLiczba(wies)});
    const qint64 dom = Miejsce("Dom", "building", wies);
    EXPECT_TRUE(PrzynaleznoscPasuje(db_, dom, 1900, "zabór", "%austri%"));
    EXPECT_FALSE(PrzynaleznoscPasuje(db_, dom, 1920, "zabór", ""));
    EXPECT_TRUE(MiejsceWKraju(db_, dom, 1940, "DE"));
    EXPECT_FALSE(MiejsceWKraju(db_, dom, 1950, "DE"));
    const qint64 lwow = Miejsce("Lwów", "city");
    DodajOkres(db_, lwow, TOkresPrzynaleznosci {0, 1991, 0, "UA", "", "", "", "", ""});
    DodajOkres(db_, lwow, TOkresPrzynaleznosci {0, 1922, 1990, "SUHH", "", "", "", "", ""});
    EXPECT_TRUE(MiejsceWKraju(db_, lwow, 2000, "UA"));
    // The state's name must be one of the country's names.
    EXPECT_FALSE(MiejsceWKraju(db_, lwow, 1950, "RU"));
    const qint64 wilno = Miejsce("Wilno", "city");
    DodajOkres(db_, wilno, TOkresPrzynaleznosci {0, 1795, 1915, "X-RUI", "", "", "", "", ""});
    EXPECT_TRUE(MiejsceWKraju(db_, wilno, 1900, "RU"));
    EXPECT_FALSE(MiejsceWKraju(db_, lwow, 1950, "UA"));
    EXPECT_TRUE(PrzynaleznoscPasuje(db_, lwow, 2000, "państwo", "%ukrain%"));
    EXPECT_TRUE(MiejsceLezyW(db_, dom, wies));
    EXPECT_FALSE(MiejsceLezyW(db_, wies, dom));
}
