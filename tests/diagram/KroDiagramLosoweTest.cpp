// Whole layouts of random families against their recorded results: the
// placement, the tree insertion, the compaction and the connector routing
// keep the frames, blocks, tracks and lines they had when the records were
// written (KRO_ZAPISZ_WZORCE=1 rewrites them on purpose). The families mix
// several trees, marriages inside the family, outsiders with parents,
// repeated marriages and, in the full diagram, partners of different
// generations; some runs fold branches.
#include "diagram/KroDiagramLayout.h"
#include "tests/TestUtil.h"
#include "tests/diagram/DiagramTestowy.h"
#include "tests/diagram/LosoweRodziny.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <iterator>

#include <gtest/gtest.h>

namespace {

const QStringList kBezCzcionki {QStringLiteral("/nie/ma/czcionek")};

struct TPrzypadek {
    const char* Nazwa;
    uint64_t Ziarno;
    TTrybDiagramu Tryb;
    int Osob;
    int Zwinietych; // persons folded, half upward and half downward
    TOpcjeUkladu Opcje = DomyslneOpcjeUkladu();
};

TOpcjeUkladu Odstepy(double rodzenstwa, double rodzin, double partnerow, double krok = 3.0)
{
    TOpcjeUkladu o;
    o.OdstepRodzenstwa = rodzenstwa;
    o.OdstepRodzin = rodzin;
    o.OdstepPartnerow = partnerow;
    o.KrokToru = krok;
    return o;
}

const TPrzypadek kPrzypadki[] = {
    {"PelnyMaly", 1, tdPelny, 40, 0},
    {"PelnySredni", 2, tdPelny, 150, 0},
    {"PelnyDuzy", 3, tdPelny, 400, 0},
    {"PelnyBardzoDuzy", 4, tdPelny, 900, 0},
    {"PelnyZwiniety", 5, tdPelny, 300, 6},
    {"PelnyWieleDrzew", 6, tdPelny, 600, 0},
    {"OsobaSrednia", 7, tdOsoba, 200, 0},
    {"OsobaDuza", 8, tdOsoba, 500, 0},
    {"OsobaZwinieta", 9, tdOsoba, 300, 4},
    {"ZwiazekSredni", 10, tdZwiazek, 200, 0},
    {"ZwiazekDuzy", 11, tdZwiazek, 450, 2},
    // Gaps the options dialog would hardly offer: siblings wider apart than
    // families, no gaps at all, equal gaps without track steps, a family gap
    // far beyond the sibling gap.
    {"RodzenstwoDalejNizRodziny", 12, tdPelny, 500, 0, Odstepy(30, 10, 4)},
    {"BezOdstepow", 13, tdPelny, 500, 0, Odstepy(0, 0, 0)},
    {"RowneOdstepyBezKroku", 14, tdOsoba, 400, 0, Odstepy(8, 8, 4, 0)},
    {"SzerokieRodziny", 15, tdPelny, 500, 2, Odstepy(1, 200, 4, 10)},
};

class KroDiagramLosowe : public TDiagramTestu, public ::testing::WithParamInterface<TPrzypadek> { };

TEST_P(KroDiagramLosowe, UkladJakZapisany)
{
    const TPrzypadek& p = GetParam();
    TModelReczny m(&db_, p.Tryb);
    LosowaRodzina(m, p.Ziarno, p.Tryb, p.Osob);
    TStanGalezi stan;
    TLosowanie los(p.Ziarno + 1000);
    for (int i = 0; i < p.Zwinietych; ++i)
        stan.Zwin(m.Wezly.at(1 + los.Do(m.LiczbaWezlow - 1)).OsobaId, i % 2 == 1);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(p.Opcje, &stan);
    EXPECT_TRUE(ZgodnyZWzorcem(
        QStringLiteral("tests/fixtures/diagram/losowe/%1.txt").arg(QLatin1String(p.Nazwa)), ZapisUkladu(l)));
}

INSTANTIATE_TEST_SUITE_P(Rodziny, KroDiagramLosowe, ::testing::ValuesIn(kPrzypadki),
    [](const ::testing::TestParamInfo<TPrzypadek>& i) { return std::string(i.param.Nazwa); });

// A large generated family for the tests of the layout's shortcuts: each
// lays the family out twice, once with the shortcut and once without.
struct TDuza {
    uint64_t Ziarno;
    TTrybDiagramu Tryb;
    int Osob;
    TOpcjeUkladu Opcje;
    int Zwinietych;
};

// The family of p laid out twice, each layout set up by its own function
// before Oblicz: both must come out exactly alike (every length in hex);
// po(a, b) then reads what each of them counted.
template <class TUstawA, class TUstawB, class TPo>
void DwaUklady(TKroDb* db, const TDuza& p, TUstawA ustawA, TUstawB ustawB, TPo po)
{
    TModelReczny m(db, p.Tryb);
    LosowaRodzina(m, p.Ziarno, p.Tryb, p.Osob);
    TStanGalezi stan;
    TLosowanie los(p.Ziarno + 1000);
    for (int i = 0; i < p.Zwinietych && m.LiczbaWezlow > 1; ++i)
        stan.Zwin(m.Wezly.at(1 + los.Do(m.LiczbaWezlow - 1)).OsobaId, i % 2 == 1);
    TKroDiagramLayout a(&m, kBezCzcionki);
    ustawA(a);
    a.Oblicz(p.Opcje, &stan);
    TKroDiagramLayout b(&m, kBezCzcionki);
    ustawB(b);
    b.Oblicz(p.Opcje, &stan);
    po(a, b);
    EXPECT_TRUE(ZapisUkladu(a, true) == ZapisUkladu(b, true)) << "seed " << p.Ziarno << ", " << p.Osob << " persons";
}

// Long push cascades are scored from the rows' sums of spare room within a
// bound of the walk's own rounding, and walked only where that cannot
// decide: large families, where trees are pushed into long packed rows,
// must come out exactly (every length in hex) as when every cascade is
// walked. Across the cases some cascades have to be estimated at all.
class KroDiagramLosoweKaskady : public TDiagramTestu { };

TEST_F(KroDiagramLosoweKaskady, OszacowaneJakPrzejscie)
{
    const TDuza przypadki[] = {
        {101, tdPelny, 12000, DomyslneOpcjeUkladu(), 0},
        {102, tdPelny, 20000, DomyslneOpcjeUkladu(), 3},
        {103, tdPelny, 8000, Odstepy(30, 10, 4), 0},
        {104, tdPelny, 8000, Odstepy(3.5, 12.25, 2, 1.5), 0},
        {105, tdPelny, 8000, Odstepy(0, 0, 0), 0},
        {106, tdOsoba, 12000, DomyslneOpcjeUkladu(), 2},
    };
    qint64 oszacowanych = 0;
    for (const TDuza& p : przypadki) {
        DwaUklady(
            &db_, p, [](TKroDiagramLayout&) {},
            [](TKroDiagramLayout& przejsciem) { przejsciem.KaskadyPrzejsciem = true; },
            [&](const TKroDiagramLayout& szacowany, const TKroDiagramLayout& przejsciem) {
                oszacowanych += szacowany.LiczbaOszacowanychKaskad;
                EXPECT_EQ(przejsciem.LiczbaOszacowanychKaskad, 0);
            });
    }
    EXPECT_GT(oszacowanych, 0);
    std::printf("%lld cascades estimated\n", static_cast<long long>(oszacowanych));
}

// Where two close candidates' estimated costs cannot decide, the exact walk
// of the one is given up once its cost is certain to exceed the other's, the
// other's is left out where the first one's already decides, and the best
// candidate coming back is not scored again: large families, where trees are
// pushed into long packed rows, must come out exactly (every length in hex)
// as when both walks always go to the end. Across the cases some walks have
// to be given up or left out at all.
class KroDiagramLosoweKoszty : public TDiagramTestu { };

TEST_F(KroDiagramLosoweKoszty, PrzerwaneJakDoKonca)
{
    const TDuza przypadki[] = {
        {301, tdPelny, 20000, DomyslneOpcjeUkladu(), 0},
        {302, tdPelny, 20000, DomyslneOpcjeUkladu(), 3},
        {303, tdPelny, 10000, Odstepy(30, 10, 4), 0},
        {304, tdPelny, 10000, Odstepy(3.5, 12.25, 2, 1.5), 0},
        {305, tdPelny, 10000, Odstepy(0, 0, 0), 0},
        {306, tdOsoba, 15000, DomyslneOpcjeUkladu(), 2},
    };
    qint64 przerwanych = 0;
    for (const TDuza& p : przypadki) {
        DwaUklady(
            &db_, p, [](TKroDiagramLayout&) {}, [](TKroDiagramLayout& doKonca) { doKonca.KosztyDoKonca = true; },
            [&](const TKroDiagramLayout& przerwane, const TKroDiagramLayout& doKonca) {
                przerwanych += przerwane.LiczbaPrzerwanychKosztow;
                EXPECT_EQ(doKonca.LiczbaPrzerwanychKosztow, 0);
            });
    }
    EXPECT_GT(przerwanych, 0);
    std::printf("%lld exact walks given up or left out\n", static_cast<long long>(przerwanych));
}

// The bound of an estimated cascade: in large families, with gaps that are
// whole binary fractions of a millimetre and gaps that are not (where the
// walk rounds at every step), every estimate must lie within its bound of
// the walk, and the layouts come out exactly as when every cascade is walked.
class KroDiagramLosoweSzacunki : public TDiagramTestu { };

TEST_F(KroDiagramLosoweSzacunki, WalkWGranicachSzacunku)
{
    const TDuza przypadki[] = {
        {401, tdPelny, 20000, DomyslneOpcjeUkladu(), 0},
        {402, tdPelny, 12000, Odstepy(3.3, 12.7, 2.1, 1.5), 2},
        {403, tdPelny, 12000, Odstepy(30, 10, 4), 0},
        {404, tdOsoba, 12000, Odstepy(8.1, 20.3, 4), 0},
    };
    qint64 oszacowanych = 0;
    for (const TDuza& p : przypadki) {
        DwaUklady(
            &db_, p, [](TKroDiagramLayout& sprawdzany) { sprawdzany.SprawdzajSzacunki = true; },
            [](TKroDiagramLayout& przejsciem) { przejsciem.KaskadyPrzejsciem = true; },
            [&](const TKroDiagramLayout& sprawdzany, const TKroDiagramLayout&) {
                oszacowanych += sprawdzany.LiczbaOszacowanychKaskad;
                EXPECT_EQ(sprawdzany.LiczbaZlychSzacunkow, 0) << "seed " << p.Ziarno;
            });
    }
    EXPECT_GT(oszacowanych, 0);
    std::printf("%lld cascades estimated and walked\n", static_cast<long long>(oszacowanych));
}

// The slide of a tree to the nearest free place steps along each row from
// where that row's last search ended, eight places at a time, and bisects
// only beyond that: large families, whose trees slide over long packed
// rows in both directions, must come out exactly as when every one of
// those searches bisects. Across the cases both the steps and the
// bisection after them have to decide some searches.
class KroDiagramLosowePrzesuniecie : public TDiagramTestu { };

TEST_F(KroDiagramLosowePrzesuniecie, KrokamiJakBisekcja)
{
    const TDuza przypadki[] = {
        {201, tdPelny, 15000, DomyslneOpcjeUkladu(), 0},
        {202, tdPelny, 9000, Odstepy(3.5, 12.25, 2, 1.5), 3},
        {203, tdOsoba, 9000, Odstepy(30, 10, 4), 0},
    };
    qint64 krokami = 0, dalekich = 0;
    for (const TDuza& p : przypadki) {
        DwaUklady(
            &db_, p, [](TKroDiagramLayout&) {},
            [](TKroDiagramLayout& bisekcja) { bisekcja.PrzesuniecieBisekcja = true; },
            [&](const TKroDiagramLayout& kroki, const TKroDiagramLayout& bisekcja) {
                krokami += kroki.LiczbaPrzesuniecKrokami;
                dalekich += kroki.LiczbaPrzesuniecDalekich;
                EXPECT_EQ(bisekcja.LiczbaPrzesuniecKrokami + bisekcja.LiczbaPrzesuniecDalekich, 0);
            });
    }
    EXPECT_GT(krokami, 0);
    EXPECT_GT(dalekich, 0);
    std::printf("%lld slide searches decided by steps, %lld went on to the bisection\n",
        static_cast<long long>(krokami), static_cast<long long>(dalekich));
}

// A slide to a free place is given up once its shift lies so far from the
// preferred place that the candidate is certain to be turned away for its
// distance alone, where its end would be too: large families in both
// directions, with gaps that are whole binary fractions of a millimetre and
// gaps that are not, must come out exactly as when every slide is taken to
// its end, every slide given up must end, taken to its end, as far from the
// preferred place as the best cost or farther, and across the cases some
// slides have to be given up.
TEST_F(KroDiagramLosowePrzesuniecie, PrzerwaneJakDoKonca)
{
    const TDuza przypadki[] = {
        {221, tdPelny, 15000, DomyslneOpcjeUkladu(), 0},
        {222, tdPelny, 12000, Odstepy(3.3, 12.7, 2.1, 1.5), 2},
        {223, tdOsoba, 9000, Odstepy(30, 10, 4), 0},
        {224, tdPelny, 9000, Odstepy(3.5, 12.25, 2, 1.5), 3},
    };
    qint64 przerwanych = 0;
    for (const TDuza& p : przypadki) {
        DwaUklady(
            &db_, p, [](TKroDiagramLayout& sprawdzany) { sprawdzany.SprawdzajPrzesuniecia = true; },
            [](TKroDiagramLayout& doKonca) { doKonca.PrzesuniecieDoKonca = true; },
            [&](const TKroDiagramLayout& sprawdzany, const TKroDiagramLayout& doKonca) {
                EXPECT_EQ(sprawdzany.LiczbaNiezgodnychPrzesuniec, 0) << "seed " << p.Ziarno;
                EXPECT_EQ(doKonca.LiczbaPrzerwanychPrzesuniec, 0);
                przerwanych += sprawdzany.LiczbaPrzerwanychPrzesuniec;
            });
    }
    EXPECT_GT(przerwanych, 0);
    std::printf("%lld slides given up\n", static_cast<long long>(przerwanych));
}

// The two slides from the preferred place run side by side, and a right
// slide that gets strictly farther than the cost of a left one already
// ended is given up, though it comes first; slides that run long are
// bounded by the gaps nearest the preferred place as well: large families
// in both directions, with gaps that are whole binary fractions of a
// millimetre and gaps that are not, must come out exactly as when every
// slide is taken to its end one after the other, each tree's shift must be
// the one chosen with the slides one after the other, every slide given up
// must end beyond its bound, and across the cases both bounds have to be
// used.
TEST_F(KroDiagramLosowePrzesuniecie, RazemJakPoKolei)
{
    const TDuza przypadki[] = {
        {231, tdPelny, 15000, DomyslneOpcjeUkladu(), 0},
        {232, tdPelny, 12000, Odstepy(3.3, 12.7, 2.1, 1.5), 2},
        {233, tdOsoba, 9000, Odstepy(30, 10, 4), 0},
        {234, tdPelny, 9000, Odstepy(3.5, 12.25, 2, 1.5), 3},
        {235, tdPelny, 6000, Odstepy(0, 0, 0), 0},
    };
    qint64 razem = 0, zaLewym = 0, przerw = 0;
    for (const TDuza& p : przypadki) {
        DwaUklady(
            &db_, p,
            [](TKroDiagramLayout& sprawdzany) {
                sprawdzany.SprawdzajWybor = true;
                sprawdzany.SprawdzajPrzesuniecia = true;
            },
            [](TKroDiagramLayout& poKolei) { poKolei.PrzesuniecieDoKonca = true; },
            [&](const TKroDiagramLayout& sprawdzany, const TKroDiagramLayout& poKolei) {
                EXPECT_EQ(sprawdzany.LiczbaNiezgodnychWyborow, 0) << "seed " << p.Ziarno;
                EXPECT_EQ(sprawdzany.LiczbaNiezgodnychPrzesuniec, 0) << "seed " << p.Ziarno;
                EXPECT_EQ(poKolei.LiczbaPrzesuniecRazem + poKolei.LiczbaPrzesuniecZaLewym
                        + poKolei.LiczbaPrzerwPrzedPrzesunieciem,
                    0);
                razem += sprawdzany.LiczbaPrzesuniecRazem;
                zaLewym += sprawdzany.LiczbaPrzesuniecZaLewym;
                przerw += sprawdzany.LiczbaPrzerwPrzedPrzesunieciem;
            });
    }
    EXPECT_GT(zaLewym, 0);
    EXPECT_GT(przerw, 0);
    std::printf("%lld left slides ended first, %lld right slides given up on their cost, %lld trees with the "
                "nearest gaps scored ahead\n",
        static_cast<long long>(razem), static_cast<long long>(zaLewym), static_cast<long long>(przerw));
}

// The gap scan turns away whole stretches of a row's positions at once,
// from per-row summaries of the gaps kept up as blocks come, go and are
// pushed: large families, whose trees are scored against long packed rows
// with sibling groups, must come out exactly (every length in hex) as when
// every position is left to the scan's other bounds, every summary read
// must agree with the gaps read one by one, and across the cases some
// stretches have to be turned away at all.
class KroDiagramLosoweStrefy : public TDiagramTestu { };

TEST_F(KroDiagramLosoweStrefy, OdrzuconeJakPojedynczo)
{
    const TDuza przypadki[] = {
        {201, tdPelny, 15000, DomyslneOpcjeUkladu(), 0},
        {202, tdPelny, 20000, DomyslneOpcjeUkladu(), 3},
        {203, tdPelny, 8000, Odstepy(30, 10, 4), 0},
        {204, tdPelny, 8000, Odstepy(3.5, 12.25, 2, 1.5), 2},
        {205, tdPelny, 8000, Odstepy(0, 0, 0), 0},
        {206, tdOsoba, 12000, DomyslneOpcjeUkladu(), 2},
    };
    qint64 odrzuconych = 0;
    for (const TDuza& p : przypadki) {
        DwaUklady(
            &db_, p, [](TKroDiagramLayout& strefami) { strefami.SprawdzajPrzerwy = true; },
            [](TKroDiagramLayout& pojedynczo) { pojedynczo.PozycjePojedynczo = true; },
            [&](const TKroDiagramLayout& strefami, const TKroDiagramLayout& pojedynczo) {
                odrzuconych += strefami.LiczbaOdrzuconychPozycji;
                EXPECT_EQ(strefami.LiczbaNiezgodnychPrzerw, 0) << "seed " << p.Ziarno;
                EXPECT_EQ(pojedynczo.LiczbaOdrzuconychPozycji, 0);
            });
    }
    EXPECT_GT(odrzuconych, 0);
    std::printf("%lld positions turned away in stretches\n", static_cast<long long>(odrzuconych));
}

// The rows' sums of spare room are made again, as far as read, from the
// first position that a change made stale: large families, whose rows
// take many insertions, removals and pushes, must come out exactly as
// without the checks, and every sum read must be the one made again from
// the front of its row. One case spreads its rows very wide.
class KroDiagramLosoweSumy : public TDiagramTestu { };

TEST_F(KroDiagramLosoweSumy, JakOdPoczatku)
{
    const TDuza przypadki[] = {
        {301, tdPelny, 15000, DomyslneOpcjeUkladu(), 0},
        {302, tdPelny, 20000, DomyslneOpcjeUkladu(), 3},
        {303, tdPelny, 8000, Odstepy(30, 10, 4), 0},
        {304, tdPelny, 8000, Odstepy(3.5, 12.25, 2, 1.5), 2},
        {305, tdPelny, 8000, Odstepy(0, 0, 0), 0},
        {306, tdOsoba, 12000, DomyslneOpcjeUkladu(), 2},
        {307, tdPelny, 3000, Odstepy(2e6, 3e7, 4), 0},
    };
    qint64 sprawdzonych = 0;
    for (const TDuza& p : przypadki) {
        DwaUklady(
            &db_, p, [](TKroDiagramLayout& sprawdzany) { sprawdzany.SprawdzajLuz = true; },
            [](TKroDiagramLayout&) {},
            [&](const TKroDiagramLayout& sprawdzany, const TKroDiagramLayout& zwykly) {
                sprawdzonych += sprawdzany.LiczbaSprawdzonychLuzow;
                EXPECT_GT(sprawdzany.LiczbaSprawdzonychLuzow, 0) << "seed " << p.Ziarno;
                EXPECT_EQ(sprawdzany.LiczbaNiezgodnychLuzow, 0) << "seed " << p.Ziarno;
                EXPECT_EQ(zwykly.LiczbaSprawdzonychLuzow, 0);
            });
    }
    std::printf("%lld sums checked\n", static_cast<long long>(sprawdzonych));
}

// A tree's blocks go into each row through one gap opened for all of them
// and filled block by block: large families (many blocks per tree and row,
// rows that lose their order, sibling counts kept up and made again) must
// come out exactly as without the checks when every gap opens at its row's
// front or end by turns, one wider than needed, moves to where the blocks
// go and closes with room left; after each block, each removal of a
// re-placed tree's block and each closing the row read through its gap,
// with its sibling counts, must be the plain lists changed the plain way,
// and every bisection across a gap must give the standard one's answer.
// The rows keep spare room at both ends and move their shorter side: some
// changes must have moved a row's head (gaps opened at the front, blocks
// taken out of the front half).
class KroDiagramLosoweWiersze : public TDiagramTestu { };

TEST_F(KroDiagramLosoweWiersze, PrzezLukeJakWprost)
{
    const TDuza przypadki[] = {
        {501, tdPelny, 15000, DomyslneOpcjeUkladu(), 0},
        {502, tdPelny, 12000, DomyslneOpcjeUkladu(), 3},
        {503, tdPelny, 6000, Odstepy(30, 10, 4), 0},
        {504, tdPelny, 6000, Odstepy(3.5, 12.25, 2, 1.5), 2},
        {505, tdPelny, 6000, Odstepy(0, 0, 0), 0},
        {506, tdOsoba, 9000, DomyslneOpcjeUkladu(), 2},
    };
    qint64 sprawdzonych = 0, usuniec = 0, odCzola = 0;
    for (const TDuza& p : przypadki) {
        DwaUklady(
            &db_, p, [](TKroDiagramLayout& sprawdzany) { sprawdzany.SprawdzajWiersze = true; },
            [](TKroDiagramLayout&) {},
            [&](const TKroDiagramLayout& sprawdzany, const TKroDiagramLayout& zwykly) {
                sprawdzonych += sprawdzany.LiczbaSprawdzonychWierszy;
                usuniec += sprawdzany.LiczbaSprawdzonychUsuniec;
                odCzola += sprawdzany.LiczbaZmianOdCzola;
                EXPECT_GT(sprawdzany.LiczbaSprawdzonychWierszy, 0) << "seed " << p.Ziarno;
                EXPECT_EQ(sprawdzany.LiczbaNiezgodnychWierszy, 0) << "seed " << p.Ziarno;
                EXPECT_GT(sprawdzany.LiczbaZmianOdCzola, 0) << "seed " << p.Ziarno;
                EXPECT_EQ(zwykly.LiczbaSprawdzonychWierszy, 0);
            });
    }
    EXPECT_GT(usuniec, 0);
    std::printf("%lld rows and bisections checked, %lld after removals; %lld changes moved a row's head\n",
        static_cast<long long>(sprawdzonych), static_cast<long long>(usuniec), static_cast<long long>(odCzola));
}

// The ends of push cascades that run on past their first steps are tried
// at the row's end and at the row's last far end before a gallop along the
// row: large families, whose trees are pushed through long packed rows,
// must come out exactly as without the checks, every end must be the one a
// plain bisection finds, and some of them must lie at the end of their
// range. One case has no gaps at all, one spreads its rows very wide.
class KroDiagramLosoweKonce : public TDiagramTestu { };

TEST_F(KroDiagramLosoweKonce, JakBisekcja)
{
    const TDuza przypadki[] = {
        {401, tdPelny, 15000, DomyslneOpcjeUkladu(), 0},
        {402, tdPelny, 20000, DomyslneOpcjeUkladu(), 3},
        {403, tdPelny, 8000, Odstepy(30, 10, 4), 0},
        {404, tdPelny, 8000, Odstepy(0, 0, 0), 0},
        {405, tdOsoba, 12000, DomyslneOpcjeUkladu(), 2},
        {406, tdPelny, 3000, Odstepy(2e6, 3e7, 4), 0},
    };
    qint64 sprawdzonych = 0, naKrancu = 0;
    for (const TDuza& p : przypadki) {
        DwaUklady(
            &db_, p, [](TKroDiagramLayout& sprawdzany) { sprawdzany.SprawdzajKonce = true; },
            [](TKroDiagramLayout&) {},
            [&](const TKroDiagramLayout& sprawdzany, const TKroDiagramLayout& zwykly) {
                sprawdzonych += sprawdzany.LiczbaSprawdzonychKoncow;
                naKrancu += sprawdzany.LiczbaKoncowNaKrancu;
                EXPECT_EQ(sprawdzany.LiczbaZlychKoncow, 0) << "seed " << p.Ziarno;
                EXPECT_EQ(zwykly.LiczbaSprawdzonychKoncow, 0);
            });
    }
    EXPECT_GT(sprawdzonych, 0);
    EXPECT_GT(naKrancu, 0);
    std::printf("%lld cascade ends checked, %lld at an end of their range\n", static_cast<long long>(sprawdzonych),
        static_cast<long long>(naKrancu));
}

// A span's position in a row is taken over without a search where the same
// centre was asked about in that row since the row last changed, and the
// gap scan's positions in the row tried first are taken over from the
// search before: the same candidate's while shorter stretches are tried,
// and after a passed stretch the search starts where that stretch ends.
// Large families, whose trees are scored against long packed rows, must
// come out exactly as with every position searched, every position
// (searched or taken over) must be the one a plain bisection of the row
// finds, and positions must have been taken over both ways.
class KroDiagramLosowePozycje : public TDiagramTestu { };

TEST_F(KroDiagramLosowePozycje, JakBisekcja)
{
    const TDuza przypadki[] = {
        {601, tdPelny, 15000, DomyslneOpcjeUkladu(), 0},
        {602, tdPelny, 20000, DomyslneOpcjeUkladu(), 3},
        {603, tdPelny, 8000, Odstepy(30, 10, 4), 0},
        {604, tdPelny, 8000, Odstepy(3.5, 12.25, 2, 1.5), 2},
        {605, tdPelny, 8000, Odstepy(0, 0, 0), 0},
        {606, tdOsoba, 12000, DomyslneOpcjeUkladu(), 2},
    };
    qint64 sprawdzonych = 0, podanych = 0, powtorzonych = 0;
    for (const TDuza& p : przypadki) {
        DwaUklady(
            &db_, p, [](TKroDiagramLayout& sprawdzany) { sprawdzany.SprawdzajPozycje = true; },
            [](TKroDiagramLayout& szukany) { szukany.PozycjeSzukane = true; },
            [&](const TKroDiagramLayout& sprawdzany, const TKroDiagramLayout& szukany) {
                sprawdzonych += sprawdzany.LiczbaSprawdzonychPozycji;
                podanych += sprawdzany.LiczbaPodanychPozycji;
                powtorzonych += sprawdzany.LiczbaPowtorzonychPozycji;
                EXPECT_EQ(sprawdzany.LiczbaZlychPozycji, 0) << "seed " << p.Ziarno;
                EXPECT_EQ(szukany.LiczbaSprawdzonychPozycji, 0);
                EXPECT_EQ(szukany.LiczbaPowtorzonychPozycji, 0);
            });
    }
    EXPECT_GT(podanych, 0);
    EXPECT_GT(powtorzonych, 0);
    EXPECT_GT(sprawdzonych, podanych + powtorzonych);
    std::printf("%lld positions checked, %lld taken over in the gap scan, %lld asked again\n",
        static_cast<long long>(sprawdzonych), static_cast<long long>(podanych), static_cast<long long>(powtorzonych));
}

// Exact records (every length in hex) of many generated families, written
// into the folder named by KRO_ZRZUT_UKLADOW, one file per family: a run
// before and a run after a change of the layout engine compare with diff -r.
// Seeds, all three modes, 30 to 20,000 persons, several gap options, some
// runs with folded branches.
class KroDiagramLosoweZrzut : public TDiagramTestu { };

TEST_F(KroDiagramLosoweZrzut, DISABLED_DokladneUklady)
{
    const QString folder = qEnvironmentVariable("KRO_ZRZUT_UKLADOW");
    if (folder.isEmpty())
        GTEST_SKIP() << "KRO_ZRZUT_UKLADOW names no folder";
    ASSERT_TRUE(QDir().mkpath(folder));
    const TOpcjeUkladu opcje[] = {DomyslneOpcjeUkladu(), Odstepy(30, 10, 4), Odstepy(0, 0, 0), Odstepy(8, 8, 4, 0),
        Odstepy(1, 200, 4, 10), Odstepy(3.5, 12.25, 2, 1.5)};
    const TTrybDiagramu tryby[] = {tdPelny, tdOsoba, tdZwiazek};
    const int rozmiary[] = {30, 60, 120, 250, 500, 900, 1500, 3000, 6000, 12000, 20000};
    int zapisanych = 0;
    for (int t = 0; t < 3; ++t)
        for (const int osob : rozmiary) {
            const int ziaren = osob <= 500 ? 30 : osob <= 3000 ? 10 : 4;
            for (int z = 0; z < ziaren; ++z) {
                const uint64_t ziarno = uint64_t(7919 * (t + 1) + 131 * osob + z);
                const int nrOpcji = (z + osob / 30 + t) % int(std::size(opcje));
                TModelReczny m(&db_, tryby[t]);
                LosowaRodzina(m, ziarno, tryby[t], osob);
                TStanGalezi stan;
                const int zwinietych = z % 3 == 2 ? 1 + int(ziarno % 7) : 0;
                TLosowanie los(ziarno + 1000);
                for (int i = 0; i < zwinietych && m.LiczbaWezlow > 1; ++i)
                    stan.Zwin(m.Wezly.at(1 + los.Do(m.LiczbaWezlow - 1)).OsobaId, i % 2 == 1);
                TKroDiagramLayout l(&m, kBezCzcionki);
                l.Oblicz(opcje[nrOpcji], &stan);
                QFile f(QStringLiteral("%1/t%2-n%3-z%4-o%5-f%6.txt")
                            .arg(folder)
                            .arg(t)
                            .arg(osob)
                            .arg(ziarno)
                            .arg(nrOpcji)
                            .arg(zwinietych));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(ZapisUkladu(l, true).toUtf8());
                ++zapisanych;
            }
        }
    std::printf("%d layouts written to %s\n", zapisanych, qPrintable(folder));
}

} // namespace
