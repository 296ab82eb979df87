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

} // namespace
