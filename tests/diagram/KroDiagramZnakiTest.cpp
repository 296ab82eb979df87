// The collapse markers of all frames, computed at once by the layout,
// against the plain rule run frame by frame: a marker is shown where the
// branch is folded or where folding it (one more imagined collapse) would
// leave fewer persons visible. Random families with remarriages, marriages
// between cousins, missing partners and random folded branches, in the
// person and the full diagram.
#include "diagram/KroDiagramLayout.h"
#include "tests/diagram/DiagramTestowy.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

const QStringList kBezCzcionki {QStringLiteral("/nie/ma/czcionek")};

class KroDiagramZnaki : public TDiagramTestu {
protected:
    // Generations 0 to 4: couples (some without one partner), their
    // children, who marry each other, persons from outside or twice.
    static void Rodzina(TModelReczny& m, QRandomGenerator& los)
    {
        auto plec = [&] { return los.bounded(2) ? QStringLiteral("M") : QStringLiteral("F"); };
        TIndeksy wolni;
        const int par = 1 + los.bounded(3);
        for (int i = 0; i < par; ++i) {
            const int32_t a = m.Os(0);
            const int32_t b = los.bounded(6) == 0 ? -1 : m.Os(0, QString(), QStringLiteral("F"));
            m.Rodz(a, b);
        }
        for (int g = 1; g <= 4; ++g) {
            TIndeksy nastepne;
            for (int32_t f = 0; f < m.LiczbaRodzin; ++f) {
                if (m.Rodziny.at(f).Pokolenie != g - 1 || !m.Rodziny.at(f).Dzieci.isEmpty())
                    continue;
                const int dzieci = los.bounded(4);
                TIndeksy d;
                for (int i = 0; i < dzieci; ++i)
                    d << m.Os(g, QString(), plec());
                m.Rodziny[f].Dzieci = d;
                for (int32_t x : d)
                    m.Wezly[x].RodzinaRodzicow = f;
                nastepne << d;
            }
            wolni.clear();
            for (int32_t x : nastepne) {
                const int los4 = los.bounded(8);
                if (los4 < 2)
                    continue; // stays single
                if (los4 < 4 && !wolni.isEmpty()) {
                    m.Rodz(wolni.takeAt(los.bounded(int(wolni.size()))), x); // marries a cousin or sibling
                    continue;
                }
                if (los4 == 4) {
                    wolni << x;
                    continue;
                }
                m.Rodz(x, m.Os(g, QString(), plec()));
                if (los4 == 7)
                    m.Rodz(x, m.Os(g, QString(), plec())); // a second marriage
            }
        }
    }
    static void Zwin(const TModelReczny& m, QRandomGenerator& los, TStanGalezi& stan)
    {
        const int ile = los.bounded(4);
        for (int i = 0; i < ile && m.LiczbaWezlow > 0; ++i)
            stan.Zwin(m.Wezly.at(los.bounded(m.LiczbaWezlow)).OsobaId, los.bounded(2) == 1);
    }
};

TEST_F(KroDiagramZnaki, ZgodneZRegulaDlaKazdejRamki)
{
    QRandomGenerator los(4112);
    int znakow = 0;
    for (TTrybDiagramu tryb : {tdOsoba, tdPelny}) {
        for (int proba = 0; proba < 150; ++proba) {
            TModelReczny m(&db_, tryb);
            Rodzina(m, los);
            TStanGalezi stan;
            Zwin(m, los, stan);
            TKroDiagramLayout l(&m, kBezCzcionki);
            l.Oblicz(DomyslneOpcjeUkladu(), &stan);
            const int32_t V = int32_t(std::count(l.Widoczny.cbegin(), l.Widoczny.cend(), true));
            TFlagi osoby, rodziny;
            for (const TRamkaUkladu& r : std::as_const(l.Ramki)) {
                const bool gora = r.ZwinietyWGore
                    || (r.MaPrzodkow && l.ObliczWidocznosc(&stan, r.Wezel, false, osoby, rodziny) < V);
                const bool dol
                    = r.ZwinietyWDol || (r.MaPotomkow && l.ObliczWidocznosc(&stan, r.Wezel, true, osoby, rodziny) < V);
                EXPECT_EQ(r.ZnakWGore, gora) << "tryb " << tryb << ", proba " << proba << ", wezel " << r.Wezel;
                EXPECT_EQ(r.ZnakWDol, dol) << "tryb " << tryb << ", proba " << proba << ", wezel " << r.Wezel;
                znakow += (gora ? 1 : 0) + (dol ? 1 : 0);
            }
        }
    }
    EXPECT_GT(znakow, 0);
}

} // namespace
