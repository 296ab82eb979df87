/*
 * Checks the parish register below its windows: cards are saved, read, searched and joined to
 * places by extents, and older records are turned into cards. ZapiszParafie tidies the text and
 * refuses a blank or taken name, and the tests then read the result back through CzytajParafie or
 * straight from the tables. An extent can be written from the parish's side or from the place's
 * side, and both work on the same rows of parish_extent. The last two tests run PrzeniesParafie,
 * which has to find nothing left to move the second time.
 */
#include "places/KroParafie.h"
#include "tests/RodzinaTestowa.h"

namespace {

class KroParafieTest : public TRodzinaTestu {
protected:
    // Goes through ZapiszParafie, so a blank or taken name throws EKroParafie from here as well.
    qint64 Karta(const QString& nazwa, const QString& wyznanie = QString(), qint64 siedziba = 0)
    {
        TParafia p;
        p.Nazwa = nazwa;
        p.Wyznanie = wyznanie;
        p.IdSiedziby = siedziba;
        return ZapiszParafie(db_, p);
    }
};

} // namespace

TEST_F(KroParafieTest, ZapisIOdczyt)
{
    const qint64 siedziba = Miejsce("Łuków", "town");
    TParafia p;
    p.Nazwa = "  Łuków św. Anny ";
    // An empty kind is saved as parafia, while a blank denomination becomes NULL in the table and
    // an empty text when read.
    p.Rodzaj = "";
    p.Wyznanie = "   ";
    p.IdSiedziby = siedziba;
    p.Dekanat = " łukowski ";
    const qint64 id = ZapiszParafie(db_, p);
    const TParafia c = CzytajParafie(db_, id);
    EXPECT_EQ(c.Nazwa, "Łuków św. Anny");
    EXPECT_EQ(c.Rodzaj, "parafia");
    EXPECT_EQ(c.Wyznanie, "");
    EXPECT_EQ(c.NazwaSiedziby, "Łuków");
    EXPECT_EQ(c.Dekanat, "łukowski");
    EXPECT_EQ(db_.Liczba("SELECT COUNT(*) FROM parish WHERE denomination IS NULL"), 1);
    // An id that does not exist gives a default card and no error; Id 0 is how the caller can
    // tell.
    EXPECT_EQ(CzytajParafie(db_, 999).Rodzaj, "parafia");
    EXPECT_EQ(CzytajParafie(db_, 999).Id, 0);
}

TEST_F(KroParafieTest, NazwyBezWzgleduNaWielkoscLiter)
{
    // Letter case of every letter counts as one name, Polish ones included.
    const qint64 id = Karta("Łuków");
    EXPECT_EQ(IdParafiiPoNazwie(db_, " ŁUKÓW "), id);
    EXPECT_EQ(IdParafiiPoNazwie(db_, "Łukówek"), 0);
    EXPECT_EQ(IdParafiiPoNazwie(db_, ""), 0);
    EXPECT_THROW(Karta("ŁUKÓW"), EKroParafie);
    try {
        Karta("łuków");
    } catch (const EKroParafie& e) {
        // The message quotes the name as it was typed, not the form already stored.
        EXPECT_EQ(e.Komunikat(), "Parafia o nazwie „łuków\" już jest w spisie.");
    }
    TParafia p = CzytajParafie(db_, id);
    p.Nazwa = "ŁUKÓW";
    // The check for a taken name has to leave out the card being saved, or a change of letter case
    // in its own name would be refused.
    EXPECT_EQ(ZapiszParafie(db_, p), id);
    EXPECT_EQ(CzytajParafie(db_, id).Nazwa, "ŁUKÓW");
    TParafia pusta;
    pusta.Nazwa = "  ";
    EXPECT_THROW(ZapiszParafie(db_, pusta), EKroParafie);
    EXPECT_EQ(db_.Liczba("SELECT COUNT(*) FROM parish"), 1);
}

TEST_F(KroParafieTest, ListaZFiltrem)
{
    const qint64 siedziba = Miejsce("Kraków", "city");
    Karta("Mariacka", "rzymskokatolickie", siedziba);
    Karta("Bożego Ciała");
    Karta("Zbór");
    EXPECT_EQ(ListaParafii(db_, "").size(), 3);
    // No parish has krak in its name; Mariacka is found through its seat, Kraków.
    ASSERT_EQ(ListaParafii(db_, "KRAK").size(), 1);
    EXPECT_EQ(ListaParafii(db_, "KRAK").first().Nazwa, "Mariacka");
    EXPECT_EQ(ListaParafii(db_, "bożego").size(), 1);
}

TEST_F(KroParafieTest, Zasiegi)
{
    const qint64 p = Karta("Parafia A");
    const qint64 m1 = Miejsce("Wola", "village");
    const qint64 m2 = Miejsce("Adamów", "village");
    TZasieg a, b, bezMiejsca, c;
    a.IdMiejsca = m1;
    a.RokOd = 1800;
    a.RokDo = 1850;
    b.IdMiejsca = m2;
    c.IdMiejsca = m1;
    c.RokOd = 1900;
    // The row with no place id is dropped, so three of the four are saved.
    ZapiszZasiegiParafii(db_, p, {a, bezMiejsca, b, c});
    const TZasiegi z = ZasiegiParafii(db_, p);
    ASSERT_EQ(z.size(), 3);
    // Rows come back by place name and then by year: Adamów, Wola from 1800, Wola from 1900.
    EXPECT_EQ(z[0].NazwaMiejsca, "Adamów");
    EXPECT_EQ(z[1].RokOd, 1800);
    // Places are counted, not rows, so Wola with its two periods counts once.
    EXPECT_EQ(CzytajParafie(db_, p).LiczbaMiejsc, 2);
    EXPECT_EQ(OpisLatZasiegu(z[1]), "1800-1850");
    EXPECT_EQ(OpisLatZasiegu(z[2]), "od 1900");
    const qint64 q = Karta("Parafia B");
    TZasieg d;
    d.IdParafii = q;
    // Replaces all rows of this place, whichever parish they belong to. Both periods of Wola in
    // Parafia A go, and the row without a parish is dropped.
    ZapiszZasiegiMiejsca(db_, m1, {d, TZasieg()});
    EXPECT_EQ(ZasiegiMiejsca(db_, m1).size(), 1);
    EXPECT_EQ(ZasiegiMiejsca(db_, m1).first().NazwaParafii, "Parafia B");
    UsunParafie(db_, p);
    // Adamów went with Parafia A, which leaves Wola in Parafia B.
    EXPECT_EQ(db_.Liczba("SELECT COUNT(*) FROM parish_extent"), 1);
}

TEST(KroParafieEtykietyTest, Opisy)
{
    TParafia usc;
    usc.Nazwa = "USC Łuków";
    usc.Rodzaj = "usc";
    // A registry office shows its kind in the brackets, an ordinary parish its denomination.
    EXPECT_EQ(OpisParafiiDoWyboru(usc), "USC Łuków (urząd stanu cywilnego)");
    TParafia rk;
    rk.Nazwa = "Łuków";
    rk.Wyznanie = "rzymskokatolickie";
    EXPECT_EQ(OpisParafiiDoWyboru(rk), "Łuków (rzymskokatolickie)");
    EXPECT_EQ(EtykietaWyznania("prawoslawne"), "prawosławne");
    // An unknown code is shown as it is.
    EXPECT_EQ(EtykietaWyznania("xyz"), "xyz");
    EXPECT_EQ(EtykietaRodzajuParafii("gmina_zyd"), "gmina wyznaniowa żydowska");
    EXPECT_EQ(KodyWyznan().size(), 8);
}

TEST_F(KroParafieTest, MigracjaDwaRazy)
{
    db_.Wykonaj("INSERT INTO repository(uuid, name, kind) VALUES ('r1', 'Dolsk', 'parafia')");
    db_.Wykonaj("INSERT INTO repository(uuid, name, kind) VALUES ('r2', '  ', 'parafia')");
    const qint64 miasto = Miejsce("Dolsk miasto", "city");
    // Differs from the repository's name in letter case alone, so both make one card and this
    // place is not counted in ZMiejsc.
    Miejsce("DOLSK", "parish", miasto);
    const qint64 region = Miejsce("Wielkopolska", "region");
    Miejsce("Śrem", "parish", region);
    Miejsce("", "parish");
    const qint64 wies = Miejsce("Wieś", "village");
    // The three rows go three ways: the named parish becomes an extent, the other kind becomes a
    // line in the place's note, and the blank name is skipped.
    db_.WykonajZ("INSERT INTO place_admin(place_id, kind, name, year_from, year_to) VALUES "
                 "(?, 'parafia', 'Dolsk', 1800, 1900), (?, 'inne', 'dobra Dolsk', 1800, 1850), "
                 "(?, 'parafia', ' ', NULL, NULL)",
        {ParamLiczba(wies), ParamLiczba(wies), ParamLiczba(wies)});
    db_.WykonajZ("UPDATE place SET note = 'stara' WHERE id = ?", {ParamLiczba(wies)});
    TPrzeniesienieParafii l;
    WBloku(db_, [&] { l = PrzeniesParafie(db_); });
    EXPECT_EQ(l.ZRepozytoriow, 1);
    EXPECT_EQ(l.ZMiejsc, 1);
    EXPECT_EQ(l.Zasiegi, 1);
    EXPECT_EQ(l.DoNotatek, 1);
    // The rows without a name are skipped and listed.
    EXPECT_EQ(l.Pominiete.size(), 3);
    // Dolsk and Śrem; the blank names came one each from the repositories, the places and the old
    // rows.
    EXPECT_EQ(db_.Liczba("SELECT COUNT(*) FROM parish"), 2);
    const TParafia srem = CzytajParafie(db_, IdParafiiPoNazwie(db_, "Śrem"));
    // The parent of Śrem is a region, which cannot serve as a seat.
    EXPECT_EQ(srem.IdSiedziby, 0);
    const TParafia dolsk = CzytajParafie(db_, IdParafiiPoNazwie(db_, "Dolsk"));
    EXPECT_EQ(dolsk.NazwaRepozytorium, "Dolsk");
    EXPECT_EQ(ZasiegiMiejsca(db_, wies).size(), 1);
    // The line is added below the old note, which has to be kept.
    EXPECT_EQ(db_.TekstZ("SELECT note FROM place WHERE id = ?", {ParamLiczba(wies)}),
        "stara\r\nPrzynależność (inne): dobra Dolsk (1800-1850)");
    // The skipped row is gone from the old table too.
    EXPECT_EQ(db_.Liczba("SELECT COUNT(*) FROM place_admin"), 0);
    WBloku(db_, [&] { l = PrzeniesParafie(db_); });
    EXPECT_EQ(l.ZRepozytoriow + l.ZMiejsc + l.Zasiegi + l.DoNotatek, 0);
    EXPECT_EQ(db_.Liczba("SELECT COUNT(*) FROM parish"), 2);
}

TEST_F(KroParafieTest, SiedzibaZMiastaParafii)
{
    const qint64 miasto = Miejsce("Kalisz", "city");
    Miejsce("Kalisz św. Mikołaja", "parish", miasto);
    WBloku(db_, [&] { PrzeniesParafie(db_); });
    // The parish place lay under a city, so that city becomes the seat.
    EXPECT_EQ(CzytajParafie(db_, IdParafiiPoNazwie(db_, "kalisz św. mikołaja")).IdSiedziby, miasto);
}
