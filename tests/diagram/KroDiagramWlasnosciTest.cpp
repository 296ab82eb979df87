// Properties every layout keeps, checked on generated families: frames of
// one row never come closer than the gap their blocks require, every frame
// lies on the sheet inside the margins, descent bars that would touch lie
// on different tracks, and each child's line ends on the child's frame.
#include "diagram/KroDiagramLayout.h"
#include "tests/diagram/DiagramTestowy.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// The folder does not exist, so widths come from the fixed estimate and do not depend on the fonts
// of the machine.
const QStringList kBezCzcionki {QStringLiteral("/nie/ma/czcionek")};

class KroDiagramWlasnosci : public TDiagramTestu {
protected:
    // Generations 0 to 3: couples, some with a second marriage, and their
    // children, some of whom marry persons from outside.
    static void Rodzina(TModelReczny& m, quint32 ziarno)
    {
        // The whole family follows from the seed, so a failure can be repeated from the seed named
        // in its message.
        QRandomGenerator los(ziarno);
        TIndeksy pokolenie {m.Os(0), m.Os(0, QString(), QStringLiteral("F"))};
        m.Rodz(pokolenie.at(0), pokolenie.at(1));
        for (int g = 1; g <= 3; ++g) {
            TIndeksy nastepne;
            for (int32_t f = 0; f < m.LiczbaRodzin; ++f) {
                // Only families one generation up that have no children yet are filled; those
                // formed by the marriages below wait for the next g.
                if (m.Rodziny.at(f).Pokolenie != g - 1 || !m.Rodziny.at(f).Dzieci.isEmpty())
                    continue;
                // Gives 0 to 3 children; a family left with none ends its line there.
                const int dzieci = los.bounded(4);
                TIndeksy d;
                for (int i = 0; i < dzieci; ++i)
                    d << m.Os(g, QString(), los.bounded(2) ? QStringLiteral("M") : QStringLiteral("F"));
                // The link is written on both sides, in the family's list and in each child's
                // node, because Rodz was called without children. Sprawdz compares the two sides.
                m.Rodziny[f].Dzieci = d;
                for (int32_t x : d)
                    m.Wezly[x].RodzinaRodzicow = f;
                nastepne << d;
            }
            for (int32_t x : nastepne) {
                // One person in three stays single; of the others one in four marries twice.
                if (los.bounded(3) == 0)
                    continue;
                const int malzenstw = los.bounded(4) == 0 ? 2 : 1;
                for (int i = 0; i < malzenstw; ++i)
                    m.Rodz(x, m.Os(g));
            }
        }
    }
    // Takes a finished layout and reads the model through its pointer, so both must still be alive
    // and unchanged since Oblicz.
    static void Sprawdz(const TKroDiagramLayout& l, const QString& nazwa)
    {
        const TKroDiagram& m = *l.Model;
        // Rows: sorted by X, the required gap between neighbours.
        for (const TIndeksy& wiersz : l.Pokolenia)
            for (int i = 1; i < wiersz.size(); ++i) {
                // Rows hold indexes of blocks, not of nodes, and a block may hold several frames.
                const TBlokUkladu& a = l.Bloki.at(wiersz.at(i - 1));
                const TBlokUkladu& b = l.Bloki.at(wiersz.at(i));
                EXPECT_GE(b.X - (a.X + a.Szerokosc), l.OdstepMiedzyBlokami(wiersz.at(i - 1), wiersz.at(i)) - 1e-6)
                    << nazwa.toStdString() << " blocks " << wiersz.at(i - 1) << ", " << wiersz.at(i);
            }
        for (const TRamkaUkladu& r : l.Ramki) {
            EXPECT_GE(r.X, l.Opcje.Margines - 1e-6) << nazwa.toStdString();
            EXPECT_LE(r.X + l.SzerokoscRamkiMm, l.SzerokoscArkusza - l.Opcje.Margines + 1e-6) << nazwa.toStdString();
            EXPECT_LE(r.Y + l.WysokoscRamki, l.WysokoscArkusza - l.Opcje.Margines + 1e-6) << nazwa.toStdString();
            EXPECT_DOUBLE_EQ(r.Y, l.YPokolenia(m.Wezly.at(r.Wezel).Pokolenie));
        }
        // Bars: horizontal descent pieces without a child.
        struct TSzyna {
            double lewa, prawa, y;
            int32_t rodzina;
        };
        QList<TSzyna> szyny;
        for (const TLiniaUkladu& x : l.Linie) {
            if (x.Typ != 1)
                continue;
            // A piece with a child must end at the middle of the top edge of that child's frame.
            // Pieces without one are the stem and the bar, told apart below by the bar's equal Y
            // at both ends.
            if (x.Dziecko >= 0) {
                EXPECT_DOUBLE_EQ(x.Punkty.last().Y, l.YPokolenia(m.Wezly.at(x.Dziecko).Pokolenie));
                EXPECT_DOUBLE_EQ(x.Punkty.last().X, l.SrodekWezla(x.Dziecko));
                EXPECT_EQ(m.Wezly.at(x.Dziecko).RodzinaRodzicow, x.Rodzina);
            } else if (x.Punkty.first().Y == x.Punkty.last().Y)
                szyny << TSzyna {x.Punkty.first().X, x.Punkty.last().X, x.Punkty.first().Y, x.Rodzina};
        }
        // Bars need half the sibling gap between them, which is 4 mm for a gap of 8 mm.
        const double luz = l.Opcje.OdstepRodzenstwa * 0.5;
        for (int i = 0; i < szyny.size(); ++i)
            for (int j = i + 1; j < szyny.size(); ++j) {
                const TSzyna &a = szyny.at(i), &b = szyny.at(j);
                const bool tenSamWiersz = m.Rodziny.at(a.rodzina).Pokolenie == m.Rodziny.at(b.rodzina).Pokolenie;
                // Tested from both sides, since the pairs are not sorted by X. With 4 mm of
                // clearance a bar ending at 100 and one starting at 104 count as touching (104 - 4
                // <= 100), while one starting at 104.5 does not.
                if (tenSamWiersz && a.lewa - luz <= b.prawa && b.lewa - luz <= a.prawa) {
                    EXPECT_NE(a.y, b.y) << nazwa.toStdString() << " families " << a.rodzina << ", " << b.rodzina;
                }
            }
    }
};

TEST_F(KroDiagramWlasnosci, WygenerowaneRodziny)
{
    for (quint32 ziarno = 1; ziarno <= 40; ++ziarno) {
        for (TTrybDiagramu tryb : {tdOsoba, tdPelny}) {
            TModelReczny m(&db_, tryb);
            Rodzina(m, ziarno);
            TKroDiagramLayout l(&m, kBezCzcionki);
            l.Oblicz(DomyslneOpcjeUkladu());
            // No collapse state is passed, so each node must have its frame. Without this check a
            // layout that lost frames could still pass Sprawdz, which looks only at the frames it
            // finds.
            ASSERT_EQ(l.Ramki.size(), m.LiczbaWezlow);
            Sprawdz(l, QStringLiteral("seed %1 mode %2").arg(ziarno).arg(tryb));
        }
    }
}

} // namespace
