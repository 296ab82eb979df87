// Horizontal placement: the general placement of block trees with the
// compaction pass and the gap narrowing, and the mirrored placement of
// union diagrams. Models are filled by hand; widths are the estimate of a
// layout without a font (every name fits one 40 mm frame).
#include "diagram/KroDiagramLayout.h"
#include "tests/diagram/DiagramTestowy.h"

#include <gtest/gtest.h>

namespace {

// Given as the only place to look for fonts, a directory that does not exist keeps the expected
// positions independent of the fonts installed on the machine.
const QStringList kBezCzcionki {QStringLiteral("/nie/ma/czcionek")};

// Positions are held by blocks: a block's X is its left edge and PozycjaWBloku is a member's
// offset from it, so a couple moves as one. The helpers turn this into centres and axes, and X
// lets a test place a block by hand.
class KroDiagramRozmieszczenie : public TDiagramTestu {
protected:
    static double Srodek(const TKroDiagramLayout& l, int32_t w) { return l.XWezla(w) + l.SzerokoscRamkiMm / 2; }
    // Axis of family f, the middle between the partners' centres: frames at 0 and 44 have centres
    // 20 and 64, so the axis is at 42. PartnerB below 0 means a single parent, whose own centre is
    // the axis.
    static double Os(const TKroDiagramLayout& l, const TKroDiagram& m, int32_t f)
    {
        const TRodzinaDiagramu& r = m.Rodziny.at(f);
        return r.PartnerB < 0 ? Srodek(l, r.PartnerA) : (Srodek(l, r.PartnerA) + Srodek(l, r.PartnerB)) / 2;
    }
    static TIndeksy Czlonkowie(const TKroDiagramLayout& l, int32_t w) { return l.Bloki.at(l.BlokWezla.at(w)).Wezly; }
    // The reference points into Bloki, so writing through it moves all members of the block at
    // once. It must not be kept while Bloki is built again.
    static double& X(TKroDiagramLayout& l, int32_t w) { return l.Bloki[l.BlokWezla.at(w)].X; }
};

TEST_F(KroDiagramRozmieszczenie, RodzenstwoWedlugKolejnosciIOdwrocenie)
{
    TModelReczny m(&db_);
    const int32_t p = m.Os(0);
    const int32_t q = m.Os(0, QString(), QStringLiteral("F"));
    TIndeksy dzieci, malzonkowie;
    for (int i = 0; i < 3; ++i)
        dzieci << m.Os(1);
    m.Rodz(p, q, dzieci);
    for (int i = 0; i < 3; ++i) {
        malzonkowie << m.Os(1, QString(), QStringLiteral("F"));
        m.Rodz(dzieci.at(i), malzonkowie.at(i));
    }
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    // All blocks are built child first; the outer ones turn the child
    // towards the siblings, the middle one keeps its order.
    EXPECT_EQ(Czlonkowie(l, dzieci.at(0)), TIndeksy({malzonkowie.at(0), dzieci.at(0)}));
    EXPECT_EQ(Czlonkowie(l, dzieci.at(1)), TIndeksy({dzieci.at(1), malzonkowie.at(1)}));
    EXPECT_EQ(Czlonkowie(l, dzieci.at(2)), TIndeksy({dzieci.at(2), malzonkowie.at(2)}));
    // Sibling blocks 8 mm apart, left to right.
    EXPECT_DOUBLE_EQ(X(l, dzieci.at(1)) - (X(l, dzieci.at(0)) + 84), 8);
    EXPECT_DOUBLE_EQ(X(l, dzieci.at(2)) - (X(l, dzieci.at(1)) + 84), 8);
    // A couple is 40 + 4 + 40 = 84 mm wide, so with the first block at 0 the others start at 92
    // and 184. The outer children's centres are then 64 and 204, which puts the parents' axis at
    // 134.
    EXPECT_DOUBLE_EQ(Os(l, m, 0), (Srodek(l, dzieci.at(0)) + Srodek(l, dzieci.at(2))) / 2);
}

TEST_F(KroDiagramRozmieszczenie, BlokWisiPodRodzicamiMezczyzny)
{
    // The wife comes first in the block and has parents of her own; the
    // block hangs under the husband's parents, where he is the last of three
    // children, so it turns him towards his siblings. With a woman in his
    // place the block hangs under the first member's parents and stays.
    for (const char* plec : {"M", "F"}) {
        TModelReczny m(&db_);
        // Created before the husband, she is the first member until the block is turned, so the
        // order {mz, k} can only come from the turn.
        const int32_t k = m.Os(0, QString(), QStringLiteral("F"));
        m.Rodz(m.Os(-1), m.Os(-1, QString(), QStringLiteral("F")), {k});
        const int32_t mz = m.Os(0, QString(), QString::fromLatin1(plec));
        const int32_t s1 = m.Os(0), s2 = m.Os(0);
        m.Rodz(mz, k);
        // The list gives the order of siblings: mz stands last, with both siblings to his left, so
        // the left place in the block brings him closest to them.
        m.Rodz(m.Os(-1), m.Os(-1, QString(), QStringLiteral("F")), {s1, s2, mz});
        TKroDiagramLayout l(&m, kBezCzcionki);
        l.Oblicz(DomyslneOpcjeUkladu());
        EXPECT_EQ(Czlonkowie(l, k), *plec == 'M' ? TIndeksy({mz, k}) : TIndeksy({k, mz})) << plec;
    }
}

TEST_F(KroDiagramRozmieszczenie, DzieciDwochMalzenstw)
{
    TModelReczny m(&db_);
    const int32_t a = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t mz = m.Os(0);
    const int32_t b = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t x1 = m.Os(1), x2 = m.Os(1), y1 = m.Os(1);
    m.Rodz(mz, a, {x1, x2});
    m.Rodz(mz, b, {y1});
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    // The husband stands between his wives, which keeps each couple adjacent and lets the children
    // of each marriage hang on their own side.
    EXPECT_EQ(Czlonkowie(l, mz), TIndeksy({a, mz, b}));
    // Full siblings are 40 + 8 = 48 mm apart from left edge to left edge. Children of different
    // marriages keep a wider gap, at least 40 + 20 = 60.
    EXPECT_DOUBLE_EQ(l.XWezla(x2) - l.XWezla(x1), 48);
    EXPECT_GE(l.XWezla(y1) - l.XWezla(x2), 60 - 1e-9);
}

TEST_F(KroDiagramRozmieszczenie, PunktRodzinyObokAlboDaleko)
{
    TModelReczny m(&db_);
    const int32_t a = m.Os(0);
    const int32_t b = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t f = m.Rodz(a, b);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    double x, y;
    // An offset of 46.4 leaves 6.4 mm between the frames, which still counts as side by side: the
    // point lies at half the frame's height, 43.2 mm from a's left edge. From 6.5 mm the couple
    // counts as apart: x is still the middle, now 43.25, but y moves to the height given by
    // YToruPary.
    l.PozycjaWBloku[b] = 46.4;
    ASSERT_TRUE(l.PunktRodziny(f, x, y));
    EXPECT_DOUBLE_EQ(x, (2 * l.XWezla(a) + 40 + 46.4) / 2);
    EXPECT_DOUBLE_EQ(y, l.YPokolenia(0) + l.WysokoscRamki / 2);
    l.PozycjaWBloku[b] = 46.5;
    ASSERT_TRUE(l.PunktRodziny(f, x, y));
    EXPECT_DOUBLE_EQ(x, (2 * l.XWezla(a) + 46.5 + 40) / 2);
    EXPECT_DOUBLE_EQ(y, l.YToruPary(f));
    // With both partners hidden the family has no point, and the method reports that by returning
    // false.
    l.Widoczny[a] = false;
    l.Widoczny[b] = false;
    EXPECT_FALSE(l.PunktRodziny(f, x, y));
}

// Compaction and gap narrowing, on positions set by hand.
TEST_F(KroDiagramRozmieszczenie, JedynakPrzyciagaRodzicow)
{
    TModelReczny m(&db_);
    const int32_t a = m.Os(0);
    const int32_t b = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t c = m.Os(1);
    m.Rodz(a, b, {c});
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    X(l, a) = 0;
    X(l, c) = 52; // 30 mm right of the place under the couple's axis (42)
    l.WyrownajGrupy();
    // The parents move and the only child stays: the child's centre is 52 + 20 = 72, so the
    // couple's axis goes from 42 to 72.
    EXPECT_DOUBLE_EQ(X(l, a), 30);
    EXPECT_DOUBLE_EQ(X(l, c), 52);
}

TEST_F(KroDiagramRozmieszczenie, GrupaRodzenstwaOgraniczonaSasiadem)
{
    TModelReczny m(&db_, tdPelny);
    const int32_t p = m.Os(0);
    const int32_t q = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t obcy = m.Os(1);
    const TIndeksy s {m.Os(1), m.Os(1), m.Os(1)};
    m.Rodz(p, q, s);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    X(l, obcy) = 0;
    X(l, s.at(0)) = 65;
    X(l, s.at(1)) = 113;
    X(l, s.at(2)) = 161;
    X(l, p) = 76; // the parents' axis at 118, 15 mm left of the group's centre
    // The row is written by hand to agree with the positions above, from left to right, with the
    // unrelated person as the group's left neighbour.
    l.Pokolenia[1] = {l.BlokWezla.at(obcy), l.BlokWezla.at(s.at(0)), l.BlokWezla.at(s.at(1)), l.BlokWezla.at(s.at(2))};
    l.WyrownajGrupy();
    // The group's centre is at 133, so it would have to go 15 mm left, to 50. The neighbour ends
    // at 40 and 20 mm must stay free, so the group stops at 60. All three siblings move by the
    // same 5 mm, and 161 becomes 156.
    EXPECT_DOUBLE_EQ(X(l, s.at(0)), 60);
    EXPECT_DOUBLE_EQ(X(l, s.at(2)), 156);
    EXPECT_DOUBLE_EQ(X(l, obcy), 0);
    EXPECT_DOUBLE_EQ(X(l, p), 76);
}

TEST_F(KroDiagramRozmieszczenie, PojedynczaGrupaWWierszuIdzieCalkiem)
{
    TModelReczny m(&db_, tdPelny);
    const int32_t p = m.Os(0);
    const TIndeksy s {m.Os(1), m.Os(1)};
    m.Rodz(p, -1, s);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    // The siblings' centre is at 44 and the target at 520, so both move by 476, to 476 and 524. No
    // other block stands in their row to limit the move, and here the children go to the parent,
    // unlike the only child above.
    X(l, p) = 500;
    X(l, s.at(0)) = 0;
    X(l, s.at(1)) = 48;
    l.WyrownajGrupy();
    // Centred under the single parent's centre (520).
    EXPECT_DOUBLE_EQ(X(l, s.at(0)) + 44, 520);
    EXPECT_DOUBLE_EQ(X(l, p), 500);
}

TEST_F(KroDiagramRozmieszczenie, ZwezPrzerwy)
{
    TModelReczny m(&db_, tdPelny);
    const int32_t a = m.Os(0), b = m.Os(0), c = m.Os(1), d = m.Os(0), e = m.Os(0);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    // Gaps are measured over all rows together. The occupied spans are 0 to 40, 140 to 190 (b and
    // c), 230 to 270 and 290 to 330. The first gap loses 80 mm and the second 20 more, so b and c
    // move by 80, d and e by 100.
    const struct {
        int32_t wezel;
        double przed, po;
    } bloki[] = {
        {a, 0, 0}, {b, 140, 60}, // 100 mm free before it: narrowed to 20
        {c, 150, 70}, // another row, overlapping b: no gap between them
        {d, 230, 130}, // 40 mm after c's right edge
        {e, 290, 190}, // exactly 20 mm: kept
    };
    for (const auto& k : bloki)
        X(l, k.wezel) = k.przed;
    l.ZwezPrzerwy();
    for (const auto& k : bloki)
        EXPECT_DOUBLE_EQ(X(l, k.wezel), k.po) << k.wezel;
}

// Union diagrams: the two families side by side.
class KroDiagramRozmieszczenieZwiazku : public KroDiagramRozmieszczenie { };

TEST_F(KroDiagramRozmieszczenieZwiazku, MezczyznaPoLewej)
{
    const struct {
        const char* nazwa;
        const char *pierwsza, *druga;
        bool zamiana;
    } przypadki[] = {
        {"KobietaMezczyzna", "F", "M", true},
        {"MezczyznaKobieta", "M", "F", false},
        {"DwieKobiety", "F", "F", false},
        {"DwochMezczyzn", "M", "M", false},
    };
    for (const auto& p : przypadki) {
        TModelReczny m(&db_, tdZwiazek);
        const int32_t a = m.Os(0, QString(), QString::fromLatin1(p.pierwsza));
        const int32_t b = m.Os(0, QString(), QString::fromLatin1(p.druga));
        m.Rodz(a, b);
        TKroDiagramLayout l(&m, kBezCzcionki);
        l.Oblicz(DomyslneOpcjeUkladu());
        // Only a woman followed by a man changes places; a pair of the same sex keeps the order in
        // which it was given.
        EXPECT_EQ(Czlonkowie(l, a), p.zamiana ? TIndeksy({b, a}) : TIndeksy({a, b})) << p.nazwa;
        // The second member starts after one 40 mm frame and a 4 mm gap.
        EXPECT_EQ(l.PozycjaWBloku.at(p.zamiana ? a : b), 44.0) << p.nazwa;
    }
}

TEST_F(KroDiagramRozmieszczenieZwiazku, PrzodkowieObuStronOsobno)
{
    TModelReczny m(&db_, tdZwiazek);
    const int32_t k = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t mz = m.Os(0);
    m.Rodz(mz, k);
    const int32_t mo = m.Os(-1), mm = m.Os(-1, QString(), QStringLiteral("F"));
    m.Rodz(mo, mm, {mz});
    const int32_t mdz = m.Os(-2), mb = m.Os(-2, QString(), QStringLiteral("F"));
    m.Rodz(mdz, mb, {mo});
    const int32_t ko = m.Os(-1), km = m.Os(-1, QString(), QStringLiteral("F"));
    m.Rodz(ko, km, {k});
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    double prawaMeza = -1e9;
    // The husband's side is measured over both generations of his ancestors, although the wife has
    // only one. The 20 mm between the sides must hold for the outermost edges, not just within a
    // row.
    for (int32_t w : {mo, mm, mdz, mb})
        prawaMeza = std::max(prawaMeza, l.XWezla(w) + 40);
    double lewaZony = 1e9;
    for (int32_t w : {ko, km})
        lewaZony = std::min(lewaZony, l.XWezla(w));
    EXPECT_GE(lewaZony - prawaMeza, 20 - 1e-9);
    EXPECT_LT(l.XWezla(mz), l.XWezla(k));
}

TEST_F(KroDiagramRozmieszczenieZwiazku, JedniRodzice)
{
    TModelReczny m(&db_, tdZwiazek);
    const int32_t mz = m.Os(0);
    const int32_t k = m.Os(0, QString(), QStringLiteral("F"));
    m.Rodz(mz, k);
    const int32_t f = m.Rodz(m.Os(-1), m.Os(-1, QString(), QStringLiteral("F")), {k});
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    // With parents on one side only, it is the wife's own centre that lies under their axis, not
    // the middle of the couple.
    EXPECT_DOUBLE_EQ(Srodek(l, k), Os(l, m, f));
}

TEST_F(KroDiagramRozmieszczenieZwiazku, DzieciObuZwiazkow)
{
    TModelReczny m(&db_, tdZwiazek);
    const int32_t k = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t mz = m.Os(0);
    const int32_t druga = m.Os(0, QString(), QStringLiteral("F"));
    const TIndeksy c {m.Os(1), m.Os(1), m.Os(1)};
    const int32_t z = m.Os(1);
    m.Rodz(mz, k, c);
    m.Rodz(mz, druga, {z});
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    EXPECT_DOUBLE_EQ(l.XWezla(c.at(1)) - l.XWezla(c.at(0)), 48);
    EXPECT_DOUBLE_EQ(l.XWezla(c.at(2)) - l.XWezla(c.at(1)), 48);
    // The child of the second marriage follows the three full siblings after the wider gap: 40 +
    // 20 = 60, exact here, where the general placement is only held to at least that.
    EXPECT_DOUBLE_EQ(l.XWezla(z) - l.XWezla(c.at(2)), 60);
}

TEST_F(KroDiagramRozmieszczenieZwiazku, RodziceMalzonkaDzieckaWylaczajaTrybZwiazku)
{
    TModelReczny m(&db_, tdZwiazek);
    const int32_t k = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t mz = m.Os(0);
    const int32_t c = m.Os(1);
    const int32_t s = m.Os(1, QString(), QStringLiteral("F"));
    m.Rodz(mz, k, {c});
    m.Rodz(c, s);
    // The child's wife gets parents of her own in the couple's generation, a shape that the
    // mirrored placement turns down.
    m.Rodz(m.Os(0), m.Os(0, QString(), QStringLiteral("F")), {s});
    TKroDiagramLayout l(&m, kBezCzcionki);
    // The steps are run by hand up to the placement so that the answer of RozmiescZwiazek itself
    // can be seen. The blocks have to exist before it is called.
    EXPECT_FALSE([&] {
        l.Opcje = DomyslneOpcjeUkladu();
        l.UstalWidocznosc(nullptr);
        l.ObliczRamki();
        l.UstalKolejnosc();
        l.ZbudujBloki();
        return l.RozmiescZwiazek();
    }());
    // The couple stays reordered man first for the general placement.
    EXPECT_EQ(Czlonkowie(l, k), TIndeksy({mz, k}));
    // The whole run falls back to the general placement and must still give a frame to each of the
    // six persons.
    l.Oblicz(DomyslneOpcjeUkladu());
    EXPECT_EQ(Czlonkowie(l, k), TIndeksy({mz, k}));
    EXPECT_EQ(l.Ramki.size(), 6);
}

} // namespace
