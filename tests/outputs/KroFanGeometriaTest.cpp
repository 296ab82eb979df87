/*
 * Checks how a fan is laid out: its total angle, the sector and ring of a slot, the colours, and
 * the size, direction and position of the text. Angles are in degrees, 0 pointing up and growing
 * clockwise, so the left half is negative; the radii of GeometriaPola are fractions of the outer
 * edge. The fixture keeps one exporter and rebuilds it, so the geometry asked for belongs to the
 * latest build.
 */
#include "outputs/KroFanExport.h"

#include "tests/outputs/RodzinaWachlarza.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class KroFanGeometria : public TRodzinaWachlarza {
protected:
    // Hands back the same object on each call, so references taken earlier then show the new fan:
    // in SektoryPol both f and t have three generations after the second call. Without a root a
    // new lone person is inserted, enough where just the number of generations matters.
    TKroFanExport& Wachlarz(int pokolen, qint64 korzen = 0)
    {
        if (!f_)
            f_ = std::make_unique<TKroFanExport>(&db_);
        if (!korzen)
            korzen = Osoba(QStringLiteral("Sam"), QStringLiteral("Jeden"));
        TOpcjeWachlarza o = DomyslneOpcjeWachlarza();
        o.Pokolen = pokolen;
        f_->Zbuduj(korzen, o);
        return *f_;
    }
    // Destroyed before the members of the base class, so the exporter does not outlive the
    // database it points to.
    std::unique_ptr<TKroFanExport> f_;
};

} // namespace

TEST_F(KroFanGeometria, KatCalkowity)
{
    const std::pair<int, double> przypadki[] = {{3, 180}, {4, 180}, {5, 270}, {6, 270}, {7, 360}, {9, 360}};
    for (const auto& [g, kat] : przypadki)
        EXPECT_DOUBLE_EQ(Wachlarz(g).KatWachlarza(), kat) << g;
}

TEST_F(KroFanGeometria, SektoryPol)
{
    TKroFanExport& f = Wachlarz(5);
    TGeometriaPola p = f.GeometriaPola(2);
    // Five generations span 270 degrees, -135 to 135, and slot 2 takes the left half. The core has
    // radius 0.16, and four rings share the rest: 0.84 / 4 = 0.21, so the first ends at 0.37.
    EXPECT_DOUBLE_EQ(p.Poczatek, -135);
    EXPECT_DOUBLE_EQ(p.Koniec, 0);
    EXPECT_DOUBLE_EQ(p.Wewnetrzny, 0.16);
    EXPECT_DOUBLE_EQ(p.Zewnetrzny, 0.37);
    p = f.GeometriaPola(3);
    EXPECT_DOUBLE_EQ(p.Poczatek, 0);
    EXPECT_DOUBLE_EQ(p.Koniec, 135);
    p = f.GeometriaPola(31);
    // Slot 31 is the last of 16 outer slots, each 270 / 16 = 16.875 wide.
    EXPECT_DOUBLE_EQ(p.Poczatek, 118.125);
    EXPECT_DOUBLE_EQ(p.Koniec, 135);
    EXPECT_NEAR(p.Wewnetrzny, 0.79, 1e-12);
    EXPECT_NEAR(p.Zewnetrzny, 1.0, 1e-12);
    p = f.GeometriaPola(1);
    EXPECT_DOUBLE_EQ(p.Zewnetrzny, 0.16);
    EXPECT_DOUBLE_EQ(p.Koniec - p.Poczatek, 270);

    TKroFanExport& t = Wachlarz(3);
    p = t.GeometriaPola(4);
    // Two rings now share the 0.84 outside the core, which keeps its radius of 0.16.
    EXPECT_NEAR(p.Zewnetrzny - p.Wewnetrzny, 0.42, 1e-12);
    EXPECT_DOUBLE_EQ(t.GeometriaPola(1).Zewnetrzny, 0.16);
}

TEST_F(KroFanGeometria, ProsteProcedury)
{
    const TPunkt a = PunktNaOkregu(10, 20, 5, 0);
    EXPECT_NEAR(a.X, 10, 1e-12);
    EXPECT_NEAR(a.Y, 15, 1e-12);
    const TPunkt b = PunktNaOkregu(0, 0, 2, 90);
    EXPECT_NEAR(b.X, 2, 1e-12);
    EXPECT_NEAR(b.Y, 0, 1e-12);

    // 255 * 0.92 = 234.6, rounded to 235, which is eb.
    EXPECT_EQ(PrzyciemnijKolor(QStringLiteral("#FFFFFF"), 0.08), QStringLiteral("#ebebeb"));
    EXPECT_EQ(PrzyciemnijKolor(QStringLiteral("red"), 0.08), QStringLiteral("red"));
    EXPECT_EQ(PrzyciemnijKolor(QStringLiteral("ffffff"), 0.08), QStringLiteral("ffffff"));

    // Counts of zero give the limit 7. Otherwise the tighter side decides: 13 in the next line, 17
    // in the one after.
    EXPECT_DOUBLE_EQ(RozmiarCzcionki(100, 100, 0, 0, 7), 7);
    EXPECT_NEAR(RozmiarCzcionki(13, 1000, 4, 1, 100), 13 / 7.0, 1e-6);
    EXPECT_NEAR(RozmiarCzcionki(1000, 17, 1, 30, 100), 1.0, 1e-6);

    EXPECT_EQ(TekstXml(QStringLiteral("a & <b> \"c\" 'd'")), QStringLiteral("a &amp; &lt;b&gt; &quot;c&quot; 'd'"));
    EXPECT_EQ(AtrybutPogrubienia(true), QStringLiteral(" font-weight=\"bold\""));
    EXPECT_TRUE(AtrybutPogrubienia(false).isEmpty());
    QStringList l {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    OdwrocWiersze(l);
    EXPECT_EQ(l, QStringList({"c", "b", "a"}));
}

TEST_F(KroFanGeometria, KoloryPol)
{
    const qint64 korzen = Przodkowie(3, {3});
    TKroFanExport& f = Wachlarz(3, korzen);
    TOpcjeWachlarza o = f.Opcje();
    o.Kolory.PrzyciskTlo = QStringLiteral("#FFFFFF");
    f.Zbuduj(korzen, o);
    EXPECT_EQ(f.KolorPola(2), QStringLiteral("#ebebeb")); // a man
    EXPECT_EQ(f.KolorPola(5), QStringLiteral("#FFFFFF")); // a woman
    EXPECT_EQ(f.KolorPola(3), o.Kolory.Tlo); // empty
}

TEST_F(KroFanGeometria, KierunekIRozmiarPokolenia)
{
    // Generation 1 of a 3-generation fan is wide along the arc; a narrow
    // ring of a 9-generation fan with long names runs along the radius.
    const qint64 korzen = Przodkowie(3);
    TKroFanExport& f = Wachlarz(3, korzen);
    EXPECT_TRUE(f.PoLukuPokolenia(1, 1000));
    EXPECT_FALSE(f.PoLukuPokolenia(0, 1000));
    EXPECT_FALSE(f.PoLukuPokolenia(7, 1000));
    EXPECT_DOUBLE_EQ(f.RozmiarPokolenia(9, 1000), 30);
    const double s = f.RozmiarPokolenia(1, 1000);
    EXPECT_GT(s, 0);
    EXPECT_LE(s, 35);
    // Starts as true so that the false below proves KatObrotu wrote it.
    bool odwrocony = true;
    EXPECT_DOUBLE_EQ(f.KatObrotu(2, -45, 1000, odwrocony), -45);
    EXPECT_FALSE(odwrocony);

    const qint64 gleboki = Przodkowie(7);
    TKroFanExport& g = Wachlarz(7, gleboki);
    EXPECT_FALSE(g.PoLukuPokolenia(6, 1000));
    // Along the radius: the left half reads inward (turned over), the right
    // half outward.
    const TGeometriaPola lewe = g.GeometriaPola(64);
    // 64 slots share 360 degrees, 5.625 each: slot 64 runs from -180 to -174.375, its middle is
    // -177.1875 and the text is turned by -87.1875.
    const double amL = (lewe.Poczatek + lewe.Koniec) / 2;
    EXPECT_DOUBLE_EQ(g.KatObrotu(64, amL, 1000, odwrocony), amL - 90 + 180);
    EXPECT_TRUE(odwrocony);
    const TGeometriaPola prawe = g.GeometriaPola(127);
    const double amP = (prawe.Poczatek + prawe.Koniec) / 2;
    EXPECT_DOUBLE_EQ(g.KatObrotu(127, amP, 1000, odwrocony), amP - 90);
    EXPECT_FALSE(odwrocony);
    // Along the arc below the centre of a full circle: turned over, first
    // line innermost.
    ASSERT_TRUE(g.PoLukuPokolenia(1, 1000));
    EXPECT_DOUBLE_EQ(g.KatObrotu(2, -90, 1000, odwrocony), 90);
    EXPECT_TRUE(odwrocony);
    const double rm = 300;
    const TPunkt pierwszy = g.PozycjaWiersza(2, 0, 3, -135, rm, 20, 45, 1000);
    const double r0 = std::hypot(pierwszy.X, pierwszy.Y);
    EXPECT_NEAR(r0, rm - 23, 1e-9);
    const TPunkt pierwszyGora = g.PozycjaWiersza(2, 0, 3, -45, rm, 20, -45, 1000);
    EXPECT_NEAR(std::hypot(pierwszyGora.X, pierwszyGora.Y), rm + 23, 1e-9);

    // The same below the middle of a 270-degree fan, whose lower slots are
    // turned over as well: their first line is innermost too.
    TKroFanExport& h = Wachlarz(5);
    ASSERT_TRUE(h.PoLukuPokolenia(2, 1000));
    const TGeometriaPola p4 = h.GeometriaPola(4);
    // Slot 4 spans -135 to -67.5, so its middle is -101.25, below the horizontal, and the text is
    // turned to 78.75.
    const double am4 = (p4.Poczatek + p4.Koniec) / 2;
    EXPECT_DOUBLE_EQ(h.KatObrotu(4, am4, 1000, odwrocony), am4 + 180);
    EXPECT_TRUE(odwrocony);
    const TPunkt q = h.PozycjaWiersza(4, 0, 3, am4, rm, 20, am4 + 180, 1000);
    EXPECT_NEAR(std::hypot(q.X, q.Y), rm - 23, 1e-9);
}
