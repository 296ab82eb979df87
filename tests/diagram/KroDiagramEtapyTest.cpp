// The first stages of the layout: coordinates, visibility under collapsed
// branches, frame metrics with word wrap, the visit order and the partner
// blocks. Models are filled by hand; widths are the estimate of a layout
// without a font (0.55 em a character: 1.74625 mm at 9 pt), so that the
// wrapping figures are exact.
#include "diagram/KroDiagramLayout.h"
#include "tests/diagram/DiagramTestowy.h"

#include <gtest/gtest.h>

namespace {

// This font path does not exist, which makes the layout estimate its widths, so the figures below
// do not depend on the fonts of the machine.
const QStringList kBezCzcionki {QStringLiteral("/nie/ma/czcionek")};
constexpr double kZnak = 9 * 25.4 / 72 * 0.55; // one character at 9 pt

class KroDiagramEtapy : public TDiagramTestu {
protected:
    // The visible nodes after a visibility pass.
    static TIndeksy Widoczne(const TFlagi& f)
    {
        // The result is in ascending node order, so the expected lists in the tests must name
        // nodes in the order in which they were added to the model.
        TIndeksy w;
        for (int32_t i = 0; i < f.size(); ++i)
            if (f.at(i))
                w << i;
        return w;
    }
};

TEST_F(KroDiagramEtapy, UkladBezModelu)
{
    // The constructor itself has to throw, so the line after it is reached only when the null
    // model was accepted.
    try {
        TKroDiagramLayout l(nullptr);
        ADD_FAILURE();
    } catch (const EKroDiagramLayout& e) {
        EXPECT_EQ(e.Komunikat(), QStringLiteral("Układ bez modelu diagramu."));
    }
}

TEST_F(KroDiagramEtapy, WspolrzedneWierszyIUkrytychWezlow)
{
    TModelReczny m(&db_);
    const int32_t p = m.Os(0);
    const int32_t o = m.Os(-1);
    const int32_t mt = m.Os(-1);
    m.Rodz(o, mt, {p});
    TKroDiagramLayout l(&m, kBezCzcionki);
    TStanGalezi s;
    s.Zwin(m.Wezly.at(p).OsobaId, false);
    l.Opcje = DomyslneOpcjeUkladu();
    // The stages are run one by one, each on the results of the one before: frames need the
    // visible nodes, and blocks need the visit order. Emptying WierszY afterwards makes YPokolenia
    // work from its formula instead of stored rows.
    l.UstalWidocznosc(&s);
    l.ObliczRamki();
    l.UstalKolejnosc();
    l.ZbudujBloki();
    l.WierszY.clear();
    // Before the connector stage: row x (frame height + gap) + margin.
    EXPECT_EQ(l.WierszPokolenia(0), 1);
    // Generation 0 is row 1 because the lowest generation in the model is -1, even though the
    // parents there are hidden. The frame holds one text line and a spare one, 2 * 3.96875 + 4 =
    // 11.9375 mm, so the row starts at 11.9375 + 18 + 10 = 39.9375.
    EXPECT_DOUBLE_EQ(l.YPokolenia(0), 1 * (l.WysokoscRamki + 18) + 10);
    EXPECT_DOUBLE_EQ(l.YPokolenia(-1), 10);
    l.Oblicz(DomyslneOpcjeUkladu(), &s);
    ASSERT_EQ(l.WierszY.size(), 2);
    EXPECT_DOUBLE_EQ(l.YPokolenia(0), l.WierszY.at(1));
    // The folded parents get no block and stay at x 0, yet their generation keeps its entry in
    // WierszY. Code that reads BlokWezla must therefore be ready for -1.
    EXPECT_EQ(l.XWezla(o), 0);
    EXPECT_EQ(l.XWezla(mt), 0);
    EXPECT_EQ(l.BlokWezla.at(o), -1);
}

// Visibility: a plain tree around the proband (node 0).
class KroDiagramEtapyWidocznosc : public KroDiagramEtapy {
protected:
    void Drzewo(TModelReczny& m)
    {
        // The nodes get indexes 0 to 7 in this order, and person ids 1 to 8. The proband has to be
        // added first, since the tests rely on the walk starting at node 0.
        p = m.Os(0);
        w = m.Os(0);
        o = m.Os(-1);
        mt = m.Os(-1, QString(), QStringLiteral("F"));
        dz = m.Os(-2);
        bb = m.Os(-2, QString(), QStringLiteral("F"));
        c1 = m.Os(1);
        c2 = m.Os(1);
        fRodzice = m.Rodz(o, mt, {p});
        fDziadkowie = m.Rodz(dz, bb, {o});
        fWlasna = m.Rodz(p, w, {c1, c2});
    }
    int32_t p, w, o, mt, dz, bb, c1, c2;
    int32_t fRodzice, fDziadkowie, fWlasna;
};

TEST_F(KroDiagramEtapyWidocznosc, OsobaBezZwinietych)
{
    TModelReczny m(&db_);
    Drzewo(m);
    // A family whose partners the walk never reaches stays invisible.
    const int32_t obcy = m.Os(0);
    const int32_t fObca = m.Rodz(obcy, -1);
    TKroDiagramLayout l(&m, kBezCzcionki);
    TFlagi os, rodz;
    // The arguments are the fold state, a node to fold only in imagination (-1 for none), the
    // direction (true for downward) and the two output flag lists; the result is the number of
    // visible nodes. Here 9 nodes exist and the stranger is not counted, which leaves 8.
    EXPECT_EQ(l.ObliczWidocznosc(nullptr, -1, false, os, rodz), 8);
    EXPECT_FALSE(os.at(obcy));
    EXPECT_FALSE(rodz.at(fObca));
    EXPECT_TRUE(rodz.at(fDziadkowie));
}

TEST_F(KroDiagramEtapyWidocznosc, OsobaZwinietaWGore)
{
    TModelReczny m(&db_);
    Drzewo(m);
    TKroDiagramLayout l(&m, kBezCzcionki);
    TStanGalezi s;
    s.Zwin(m.Wezly.at(p).OsobaId, false);
    l.UstalWidocznosc(&s);
    EXPECT_EQ(Widoczne(l.Widoczny), TIndeksy({p, w, c1, c2}));
    EXPECT_FALSE(l.WidocznaRodzina.at(fRodzice));
    EXPECT_FALSE(l.WidocznaRodzina.at(fDziadkowie));
    // The imagined collapse gives the same picture without touching the
    // layout's own flags.
    TFlagi os, rodz;
    EXPECT_EQ(l.ObliczWidocznosc(nullptr, p, false, os, rodz), 4);
    // Folding a branch that is already folded changes nothing, so the count stays 4. An imagined
    // downward fold is added to the real upward one: the children go as well, and only the proband
    // and his wife are left, which makes 2.
    EXPECT_EQ(l.ObliczWidocznosc(&s, p, false, os, rodz), 4);
    EXPECT_EQ(l.ObliczWidocznosc(&s, -1, false, os, rodz), 4);
    EXPECT_EQ(l.ObliczWidocznosc(&s, p, true, os, rodz), 2);
    EXPECT_EQ(Widoczne(l.Widoczny), TIndeksy({p, w, c1, c2}));
}

TEST_F(KroDiagramEtapyWidocznosc, MatkaZwinietaWDol)
{
    // The proband's wife is reached as a partner; her mother collapsed
    // downward hides the wife's sister, never the wife.
    TModelReczny m(&db_);
    const int32_t p = m.Os(0);
    const int32_t zona = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t ojciec = m.Os(-1);
    const int32_t matka = m.Os(-1, QString(), QStringLiteral("F"));
    const int32_t siostra = m.Os(0, QString(), QStringLiteral("F"));
    m.Rodz(p, zona);
    m.Rodz(ojciec, matka, {zona, siostra});
    TKroDiagramLayout l(&m, kBezCzcionki);
    TStanGalezi s;
    // One folded parent is enough to hide the children of the family, although the father is not
    // folded. The wife stays because the walk reaches her through her marriage and not through her
    // parents.
    s.Zwin(m.Wezly.at(matka).OsobaId, true);
    l.UstalWidocznosc(&s);
    EXPECT_EQ(Widoczne(l.Widoczny), TIndeksy({p, zona, ojciec, matka}));
}

TEST_F(KroDiagramEtapyWidocznosc, ProbantBezWezlaZaczynaOdZera)
{
    TModelReczny m(&db_);
    Drzewo(m);
    // Person ids here run from 1 to 8, so 12345 matches no node and the walk falls back to node 0.
    // The downward fold of that node then hides just c1 and c2.
    m.Opcje.Probant = 12345;
    TKroDiagramLayout l(&m, kBezCzcionki);
    TStanGalezi s;
    s.Zwin(m.Wezly.at(p).OsobaId, true);
    l.UstalWidocznosc(&s);
    EXPECT_EQ(Widoczne(l.Widoczny), TIndeksy({p, w, o, mt, dz, bb}));
}

TEST_F(KroDiagramEtapyWidocznosc, PelnyPrzycinaMalzonkowUkrytychDzieci)
{
    // The full diagram does not walk from a proband, so a person without relatives stays visible.
    // A spouse left alone by a fold is a different case and is removed, which is why both kinds of
    // person appear in this model.
    TModelReczny m(&db_, tdPelny);
    const int32_t p = m.Os(0);
    const int32_t q = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t c1 = m.Os(1);
    const int32_t c2 = m.Os(1);
    const int32_t d = m.Os(1, QString(), QStringLiteral("F"));
    const int32_t e = m.Os(1, QString(), QStringLiteral("F"));
    const int32_t g = m.Os(0);
    const int32_t h = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t wnuk = m.Os(2);
    const int32_t samotny = m.Os(0);
    m.Rodz(p, q, {c1, c2});
    const int32_t fC1 = m.Rodz(c1, d, {wnuk});
    m.Rodz(c2, e);
    m.Rodz(g, h, {e});
    TKroDiagramLayout l(&m, kBezCzcionki);
    TStanGalezi s;
    s.Zwin(m.Wezly.at(p).OsobaId, true);
    l.UstalWidocznosc(&s);
    // c1's wife has no other relative and goes; c2's wife has her parents.
    EXPECT_EQ(Widoczne(l.Widoczny), TIndeksy({p, q, e, g, h, samotny}));
    EXPECT_FALSE(l.WidocznaRodzina.at(fC1));
    // A second collapse point lower on the same line changes nothing.
    s.Zwin(m.Wezly.at(c1).OsobaId, true);
    TFlagi os, rodz;
    // The new fold point c1 is itself hidden under p, so it takes nothing more away. The count is
    // the 6 nodes listed above, and imagining the fold of p on top of the real one keeps it at 6.
    EXPECT_EQ(l.ObliczWidocznosc(&s, -1, true, os, rodz), 6);
    EXPECT_EQ(l.ObliczWidocznosc(&s, p, true, os, rodz), 6);
}

TEST_F(KroDiagramEtapyWidocznosc, PelnyPunktZwinieciaZostaje)
{
    TModelReczny m(&db_, tdPelny);
    const int32_t p = m.Os(0);
    const int32_t o = m.Os(-1);
    const int32_t mt = m.Os(-1, QString(), QStringLiteral("F"));
    const int32_t dz = m.Os(-2);
    m.Rodz(o, mt, {p});
    m.Rodz(dz, -1, {o});
    TKroDiagramLayout l(&m, kBezCzcionki);
    TStanGalezi s;
    s.Zwin(m.Wezly.at(p).OsobaId, false);
    l.UstalWidocznosc(&s);
    // Both parents and the grandfather go, but the folded person stays, even though no visible
    // relative is left. Pruning must spare the fold point, or the branch could not be opened
    // again.
    EXPECT_EQ(Widoczne(l.Widoczny), TIndeksy({p}));
    // Collapsing the father upward hides the grandfather only.
    s.Wyczysc();
    // The state must be cleared first: with the fold on p still in force, the father would stay
    // hidden and this fold would show nothing.
    s.Zwin(m.Wezly.at(o).OsobaId, false);
    l.UstalWidocznosc(&s);
    EXPECT_EQ(Widoczne(l.Widoczny), TIndeksy({p, o, mt}));
}

// Frame metrics and word wrap.
class KroDiagramEtapyZawijanie : public KroDiagramEtapy { };

TEST_F(KroDiagramEtapyZawijanie, ZawinWiersz)
{
    TModelReczny m(&db_);
    m.Os(0);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Opcje = DomyslneOpcjeUkladu();
    // Widths are counted in characters. "vel" and "v." stay with the next word if the pair fits:
    // "Rajmund vel" is 11 characters and would fit in 12, but "vel" moves down to Radek. "vel
    // Radziwiłłowicz" needs 18, so there the pair is split. A word is cut after a hyphen only when
    // it is too long as a whole, and then it starts on a new line: "Brzoza-Lipska" has 13
    // characters, so "Brzoza-" does not join "Anna". A long word without a hyphen stays whole and
    // overflows.
    const struct {
        const char* nazwa;
        const char* tekst;
        int znakow; // the width, in characters
        QStringList wiersze;
    } przypadki[] = {
        {"MiesciSie", "Jan Kowal", 12, {"Jan Kowal"}},
        {"RownoSzerokosc", "Jan Kowalski", 12, {"Jan Kowalski"}},
        {"Spacje", "  Jan    Kowal  ", 12, {"Jan Kowal"}},
        {"TylkoSpacje", "    ", 12, {}},
        {"VelRazem", "Rajmund vel Radek Brzoza", 12, {"Rajmund", "vel Radek", "Brzoza"}},
        {"VelWielkimi", "Rajmund VEL Radek Brzoza", 12, {"Rajmund", "VEL Radek", "Brzoza"}},
        {"VKropka", "Rajmund v. Radek Brzoza", 12, {"Rajmund", "v. Radek", "Brzoza"}},
        {"VelZaDlugiePolaczenie", "Jan vel Radziwiłłowicz", 12, {"Jan vel", "Radziwiłłowicz"}},
        {"VKropkaNaKoncu", "Jan Kowal v.", 11, {"Jan Kowal", "v."}},
        {"Dywiz", "Anna Brzoza-Lipska z domu", 12, {"Anna", "Brzoza-", "Lipska z", "domu"}},
        {"DwaDywizy", "x a-b-", 3, {"x", "a-", "b-"}},
        {"ZaDlugieBezDywizu", "Konstantynopolitańczyk", 12, {"Konstantynopolitańczyk"}},
    };
    for (const auto& p : przypadki) {
        // The old content shows that ZawinWiersz replaces the list and does not append to it; for
        // a text of blanks the list must come back empty.
        TWierszeRamki w {QStringLiteral("stare")};
        // The tiny surplus keeps a text of exactly the given width, such as "Jan Kowalski" at 12
        // characters, from being wrapped by a rounding error.
        l.ZawinWiersz(w, QString::fromUtf8(p.tekst), p.znakow * kZnak + 1e-9);
        EXPECT_EQ(w, p.wiersze) << p.nazwa;
    }
    // This is the widest piece that cannot be broken. Pieces end at a blank or after a hyphen,
    // which itself counts: "Brzoza-" has 7 characters, "Lipska" 6 and "Anna" 4.
    EXPECT_NEAR(l.NajszerszyNapis(QStringLiteral(" Anna Brzoza-Lipska ")), 7 * kZnak, 1e-9);
    EXPECT_NEAR(l.NajszerszyNapis(QStringLiteral("a-b-")), 2 * kZnak, 1e-9);
    EXPECT_EQ(l.NajszerszyNapis(QStringLiteral("   ")), 0);
}

TEST_F(KroDiagramEtapyZawijanie, RozmiarRamek)
{
    TModelReczny m(&db_);
    const int32_t a = m.Os(0, QStringLiteral("Anna Brzoza-Lipska Kowalska"));
    m.Wezly[a].Wiersze << QStringLiteral("   ") << QStringLiteral("ur. 1850");
    const int32_t b = m.Os(0, QStringLiteral("Jan"));
    m.Rodz(a, b);
    TKroDiagramLayout l(&m, kBezCzcionki);
    TOpcjeUkladu o = DomyslneOpcjeUkladu();
    o.SzerokoscRamki = 10;
    l.Oblicz(o);
    // 10 mm is raised to 20 without a word; 20 mm hold 9 characters.
    EXPECT_EQ(l.SzerokoscRamkiMm, 20.0);
    EXPECT_TRUE(l.Komunikaty.isEmpty());
    EXPECT_EQ(l.WciecieMm, 2.0);
    EXPECT_EQ(l.Teksty.at(a), TWierszeRamki({"Anna", "Brzoza-", "Lipska", "Kowalska", "ur. 1850"}));
    EXPECT_EQ(l.Ramki.at(a).Wiersze, l.Teksty.at(a));
    EXPECT_EQ(l.LiczbaZawinietych, 1);
    EXPECT_NEAR(l.SzerokoscBezZawijania, 4 + 27 * kZnak, 1e-9);
    EXPECT_NEAR(l.WysokoscLinii, 3.96875, 1e-12);
    // Five lines remain after wrapping, as the blank one is dropped, and the spare line makes six:
    // 6 * 3.96875 + 4 = 27.8125 mm. The tallest text sets this one height for the whole diagram.
    EXPECT_NEAR(l.WysokoscRamki, 6 * 3.96875 + 4, 1e-9);
    o.WierszZapasowy = false;
    l.Oblicz(o);
    EXPECT_NEAR(l.WysokoscRamki, 5 * 3.96875 + 4, 1e-9);
}

TEST_F(KroDiagramEtapyZawijanie, DlugieSlowoPoszerzaWszystkieRamki)
{
    TModelReczny m(&db_);
    const int32_t a = m.Os(0, QStringLiteral("Konstantynopolitańczykowianeczka"));
    const int32_t b = m.Os(0, QStringLiteral("Konstantynopolitańczykowianeczka"));
    m.Rodz(a, b);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    // The word has 32 characters and no hyphen, so the default 40 mm grow to 4 + 32 * 1.74625 =
    // 59.88 mm. Two nodes carry the word, but there is one message, and neither node counts as
    // wrapped.
    const double szer = 4 + 32 * kZnak;
    EXPECT_NEAR(l.SzerokoscRamkiMm, szer, 1e-9);
    EXPECT_EQ(l.Komunikaty,
        QStringList({QStringLiteral("Ramki poszerzone do %1 - inaczej nie zmieściłby się najdłuższy nierozdzielny "
                                    "napis.")
                         .arg(TekstMm(szer))}));
    EXPECT_EQ(l.LiczbaZawinietych, 0);
}

TEST_F(KroDiagramEtapyZawijanie, UkrytyNiePoszerza)
{
    TModelReczny m(&db_);
    const int32_t p = m.Os(0, QStringLiteral("Jan"));
    const int32_t o = m.Os(-1, QStringLiteral("Konstantynopolitańczykowianeczka"));
    m.Rodz(o, -1, {p});
    TKroDiagramLayout l(&m, kBezCzcionki);
    TStanGalezi s;
    s.Zwin(m.Wezly.at(p).OsobaId, false);
    // The father's long word would widen the frames if he were shown. Folded away, he is neither
    // measured nor wrapped, so the default width stays and no message appears.
    l.Oblicz(DomyslneOpcjeUkladu(), &s);
    EXPECT_EQ(l.SzerokoscRamkiMm, 40.0);
    EXPECT_TRUE(l.Komunikaty.isEmpty());
    EXPECT_TRUE(l.Teksty.at(o).isEmpty());
}

TEST_F(KroDiagramEtapyZawijanie, RamkiBezTekstu)
{
    TModelReczny m(&db_);
    const int32_t a = m.Os(0, QStringLiteral(" "));
    TKroDiagramLayout l(&m, kBezCzcionki);
    TOpcjeUkladu o = DomyslneOpcjeUkladu();
    o.CzcionkaPt = 1; // raised to 4 pt
    o.SzerokoscRamki = 5;
    l.Oblicz(o);
    EXPECT_TRUE(l.Teksty.at(a).isEmpty());
    EXPECT_NEAR(l.WysokoscLinii, 4 * 25.4 / 72 * 1.25, 1e-12);
    // A frame without text still gets the height of one line, plus the spare one. At 4 pt a line
    // is 1.76 mm high, so the frame is 2 * 1.76 + 4 = 7.53 mm.
    EXPECT_NEAR(l.WysokoscRamki, 2 * l.WysokoscLinii + 4, 1e-9);
    EXPECT_EQ(l.SzerokoscRamkiMm, 20.0);
}

// Visit order and partner blocks.
class KroDiagramEtapyBloki : public KroDiagramEtapy {
protected:
    // The node must be visible and its blocks built, since a hidden node has block -1, which is no
    // valid index.
    TIndeksy WezlyBloku(const TKroDiagramLayout& l, int32_t wezel) { return l.Bloki.at(l.BlokWezla.at(wezel)).Wezly; }
};

TEST_F(KroDiagramEtapyBloki, KolejnoscOdwiedzin)
{
    TModelReczny m(&db_);
    const int32_t p = m.Os(0);
    const int32_t w = m.Os(0);
    const int32_t o = m.Os(-1);
    const int32_t mt = m.Os(-1);
    const int32_t c = m.Os(1);
    const int32_t dz = m.Os(-2);
    m.Rodz(p, w, {c});
    m.Rodz(o, mt, {p});
    m.Rodz(dz, -1, {o});
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    // The root, its parents (each with its own parents first), then its
    // families: partners and children.
    TIndeksy numery(m.LiczbaWezlow);
    numery[p] = 0;
    numery[o] = 1;
    numery[dz] = 2;
    numery[mt] = 3;
    numery[w] = 4;
    numery[c] = 5;
    EXPECT_EQ(l.Kolejnosc, numery);
}

TEST_F(KroDiagramEtapyBloki, PojedynczyIParaZUkrytaRodzina)
{
    TModelReczny m(&db_, tdPelny);
    const int32_t a = m.Os(0);
    const int32_t b = m.Os(0);
    const int32_t f = m.Rodz(a, b);
    const int32_t sam = m.Os(0);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Opcje = DomyslneOpcjeUkladu();
    l.UstalWidocznosc(nullptr);
    l.ObliczRamki();
    // The flag is changed after UstalWidocznosc, which would set it again. A hidden family joins
    // nobody, so its two visible partners become single blocks of 40 mm each.
    l.WidocznaRodzina[f] = false;
    l.UstalKolejnosc();
    l.ZbudujBloki();
    EXPECT_EQ(l.LiczbaBlokow, 3);
    EXPECT_EQ(l.Bloki.at(l.BlokWezla.at(sam)).Szerokosc, 40.0);
    EXPECT_FALSE(l.Partnerzy(a, b));
    l.WidocznaRodzina[f] = true;
    l.ZbudujBloki();
    EXPECT_EQ(l.LiczbaBlokow, 2);
    EXPECT_EQ(WezlyBloku(l, a), TIndeksy({a, b}));
    // Two frames of 40 mm with a 4 mm gap give 84, and the second one starts at 44. Only
    // ZbudujBloki has to be run again after the flag changes.
    EXPECT_EQ(l.Bloki.at(l.BlokWezla.at(a)).Szerokosc, 84.0);
    EXPECT_EQ(l.PozycjaWBloku.at(b), 44.0);
    EXPECT_TRUE(l.Partnerzy(a, b));
    EXPECT_TRUE(l.Partnerzy(b, a));
    // An index beyond the last node is answered with false.
    EXPECT_FALSE(l.Partnerzy(a, 99));
}

TEST_F(KroDiagramEtapyBloki, TrzyZonyWokolMeza)
{
    TModelReczny m(&db_);
    const int32_t z3 = m.Os(0);
    const int32_t z1 = m.Os(0);
    const int32_t maz = m.Os(0);
    const int32_t z2 = m.Os(0);
    m.Rodz(maz, z1);
    m.Rodz(z2, maz);
    m.Rodz(maz, z3);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    EXPECT_EQ(l.LiczbaBlokow, 1);
    // The places follow the order of the families, not of the nodes: the first wife stands left of
    // the husband, the later ones to his right. It does not matter that he is the second partner
    // in one of the families.
    EXPECT_EQ(WezlyBloku(l, maz), TIndeksy({z1, maz, z2, z3}));
    EXPECT_EQ(l.Bloki.at(0).Szerokosc, 4 * 40.0 + 3 * 4.0);
}

TEST_F(KroDiagramEtapyBloki, LancuchPartnerow)
{
    TModelReczny m(&db_, tdPelny);
    const int32_t a = m.Os(0);
    const int32_t b = m.Os(0);
    const int32_t c = m.Os(0);
    const int32_t d = m.Os(0);
    // The families are added from the far end of the chain, yet the block must read from a to d,
    // with each couple side by side.
    m.Rodz(c, d);
    m.Rodz(b, c);
    m.Rodz(a, b);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    EXPECT_EQ(l.LiczbaBlokow, 1);
    EXPECT_EQ(WezlyBloku(l, a), TIndeksy({a, b, c, d}));
}

TEST_F(KroDiagramEtapyBloki, RoznePokoleniaOsobno)
{
    TModelReczny m(&db_, tdPelny);
    const int32_t a = m.Os(0);
    const int32_t b = m.Os(1);
    // Partners share a block only within one generation. With a in generation 0 and b in
    // generation 1, each gets a block of its own, and Partnerzy, which looks at blocks built this
    // way, answers false.
    m.Rodz(a, b);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    EXPECT_EQ(l.LiczbaBlokow, 2);
    EXPECT_FALSE(l.Partnerzy(a, b));
    ASSERT_EQ(l.Pokolenia.size(), 2);
    EXPECT_EQ(l.Pokolenia.at(0), TIndeksy({l.BlokWezla.at(a)}));
    EXPECT_EQ(l.Pokolenia.at(1), TIndeksy({l.BlokWezla.at(b)}));
}

TEST_F(KroDiagramEtapyBloki, OdstepMiedzyBlokami)
{
    TModelReczny m(&db_, tdPelny);
    const int32_t o = m.Os(-1);
    const int32_t s1 = m.Os(0);
    const int32_t s2 = m.Os(0);
    const int32_t obcy = m.Os(0);
    const int32_t f = m.Rodz(o, -1, {s1, s2});
    m.Rodz(obcy, -1);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    const int32_t b1 = l.BlokWezla.at(s1), b2 = l.BlokWezla.at(s2), b3 = l.BlokWezla.at(obcy);
    // Neighbours that are children of the same visible family stand 8 mm apart, others 20 mm. The
    // family flag is read at the time of the call, so hiding f turns the brothers into strangers
    // without a new layout.
    EXPECT_EQ(l.OdstepMiedzyBlokami(b1, b2), 8.0);
    EXPECT_EQ(l.OdstepMiedzyBlokami(b2, b3), 20.0);
    // Rows sorted by visit order.
    EXPECT_EQ(l.Pokolenia.at(1), TIndeksy({b1, b2, b3}));
    l.WidocznaRodzina[f] = false;
    EXPECT_EQ(l.OdstepMiedzyBlokami(b1, b2), 20.0);
}

} // namespace
