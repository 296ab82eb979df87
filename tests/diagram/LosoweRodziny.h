// Random families for comparing whole layouts: a model filled straight
// from a seeded generator (several founder trees, children, marriages
// inside the family and with outsiders who bring their parents, second and
// third marriages, single parents, persons without relatives and, in the
// full diagram, partners of different generations), and a text record of
// everything a layout run leaves for the outputs.
#pragma once

#include "diagram/KroDiagram.h"
#include "diagram/KroDiagramLayout.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>

// A small generator of its own, so that a seed gives the same family on
// every platform and Qt version.
struct TLosowanie {
    uint64_t Stan;
    explicit TLosowanie(uint64_t ziarno)
        : Stan(ziarno * 0x9E3779B97F4A7C15ULL + 1)
    {
    }
    uint32_t Nastepna()
    {
        Stan = Stan * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(Stan >> 33);
    }
    int Do(int n) { return n > 0 ? int(Nastepna() % uint32_t(n)) : 0; }
    bool Szansa(int procent) { return Do(100) < procent; }
};

inline void LosowaRodzina(TKroDiagram& m, uint64_t ziarno, TTrybDiagramu tryb, int osob)
{
    TLosowanie los(ziarno);
    m.Opcje.Tryb = tryb;
    m.Wezly.clear();
    m.Rodziny.clear();
    m.LiczbaWezlow = 0;
    m.LiczbaRodzin = 0;
    m.MinPokolenie = 0;
    m.MaxPokolenie = 0;
    auto osoba = [&](int32_t pokolenie, const QString& plec) {
        TWezelDiagramu w;
        w.OsobaId = m.LiczbaWezlow + 1;
        w.Plec = plec;
        w.Pokolenie = pokolenie;
        w.Wiersze = TWierszeRamki({QStringLiteral("Osoba %1").arg(m.LiczbaWezlow)});
        if (los.Szansa(30))
            w.Wiersze.append(QStringLiteral("ur. %1").arg(1700 + 25 * pokolenie + los.Do(20)));
        m.Wezly.append(w);
        m.MinPokolenie = std::min(m.MinPokolenie, pokolenie);
        m.MaxPokolenie = std::max(m.MaxPokolenie, pokolenie);
        return m.LiczbaWezlow++;
    };
    auto plec = [&]() {
        const int p = los.Do(20);
        return p == 0 ? QStringLiteral("U") : p < 10 ? QStringLiteral("M") : QStringLiteral("F");
    };
    auto rodzina = [&](int32_t a, int32_t b) {
        TRodzinaDiagramu r;
        r.ZwiazekId = m.LiczbaRodzin + 1;
        r.PartnerA = a;
        r.PartnerB = b;
        r.Pokolenie = m.Wezly.at(a >= 0 ? a : b).Pokolenie;
        m.Rodziny.append(r);
        for (int32_t p : {a, b})
            if (p >= 0)
                m.Wezly[p].Rodziny.append(m.LiczbaRodzin);
        return m.LiczbaRodzin++;
    };
    auto dziecko = [&](int32_t f, int32_t d) {
        m.Rodziny[f].Dzieci.append(d);
        m.Wezly[d].RodzinaRodzicow = f;
    };
    const int pokolen = tryb == tdPelny ? 3 + los.Do(4) : 5 + los.Do(3);
    QList<int32_t> rodzinyPokolenia; // the families whose children come next
    const int zalozycieli = tryb == tdPelny ? 1 + osob / 60 + los.Do(2) : 1;
    for (int i = 0; i < zalozycieli; ++i)
        rodzinyPokolenia.append(rodzina(osoba(0, QStringLiteral("M")), osoba(0, QStringLiteral("F"))));
    for (int g = 1; g < pokolen && m.LiczbaWezlow < osob; ++g) {
        QList<int32_t> dzieci;
        for (int32_t f : rodzinyPokolenia) {
            const int ile = (tryb == tdPelny ? los.Do(5) : 2 + los.Do(3)) + (los.Szansa(10) ? los.Do(6) : 0);
            for (int k = 0; k < ile && m.LiczbaWezlow < osob; ++k) {
                const int32_t d = osoba(g, plec());
                dziecko(f, d);
                dzieci.append(d);
            }
        }
        QList<int32_t> nowe;
        QList<int32_t> wolni = dzieci;
        for (int32_t d : dzieci) {
            if (!m.Wezly.at(d).Rodziny.isEmpty() || !los.Szansa(70))
                continue;
            const int malzenstw = los.Szansa(12) ? 2 + los.Do(2) : 1;
            for (int k = 0; k < malzenstw && m.LiczbaWezlow < osob; ++k) {
                int32_t partner = -1;
                if (los.Szansa(25) && !wolni.isEmpty()) {
                    const int32_t p = wolni.takeAt(los.Do(int(wolni.size())));
                    if (p != d && m.Wezly.at(p).Rodziny.isEmpty())
                        partner = p;
                }
                if (partner < 0 && tryb == tdPelny && los.Szansa(4) && g >= 2)
                    partner = osoba(g - 1, plec()); // a partner of the generation above
                if (partner < 0 && !los.Szansa(6)) {
                    partner = osoba(g, plec());
                    if (los.Szansa(30)) {
                        // The outsider's own parents, and now and then a sibling.
                        const int32_t r = rodzina(osoba(g - 1, QStringLiteral("M")), osoba(g - 1, QStringLiteral("F")));
                        dziecko(r, partner);
                        if (los.Szansa(40))
                            dziecko(r, osoba(g, plec()));
                    }
                }
                const bool odwrotnie = m.Wezly.at(d).Plec == QLatin1String("F") && los.Szansa(80);
                nowe.append(odwrotnie ? rodzina(partner, d) : rodzina(d, partner));
            }
        }
        if (los.Szansa(50))
            osoba(g, plec()); // somebody without any relative
        rodzinyPokolenia = nowe;
    }
}

// Everything a layout leaves for the outputs, one item per line: the rows
// with their blocks, the frames, the tracks and shifts, the row tops and the
// connector polylines. Lengths with six decimals (or exactly, in hex, with
// dokladnie) so that two runs compare as text.
inline QString ZapisUkladu(const TKroDiagramLayout& l, bool dokladnie = false)
{
    auto liczba = [&](double v) {
        if (dokladnie)
            return QString::asprintf("%a", v);
        if (std::abs(v) < 5e-7)
            v = 0;
        return QString::number(v, 'f', 6);
    };
    QStringList w;
    w << QStringLiteral("arkusz %1 %2 ramka %3 %4")
             .arg(liczba(l.SzerokoscArkusza), liczba(l.WysokoscArkusza), liczba(l.SzerokoscRamkiMm),
                 liczba(l.WysokoscRamki));
    for (qsizetype r = 0; r < l.Pokolenia.size(); ++r) {
        QStringList s;
        for (int32_t b : l.Pokolenia.at(r)) {
            QStringList cz;
            for (int32_t c : l.Bloki.at(b).Wezly)
                cz << QString::number(c);
            s << QStringLiteral("%1[%2]@%3").arg(b).arg(cz.join(QLatin1Char(','))).arg(liczba(l.Bloki.at(b).X));
        }
        w << QStringLiteral("wiersz %1 y %2: %3")
                 .arg(r)
                 .arg(r < l.WierszY.size() ? liczba(l.WierszY.at(r)) : QStringLiteral("-"))
                 .arg(s.join(QLatin1Char(' ')));
    }
    for (const TRamkaUkladu& f : l.Ramki)
        w << QStringLiteral("ramka %1 %2 %3 %4%5%6%7 %8")
                 .arg(f.Wezel)
                 .arg(liczba(f.X), liczba(f.Y))
                 .arg(int(f.ZwinietyWGore))
                 .arg(int(f.ZwinietyWDol))
                 .arg(int(f.ZnakWGore))
                 .arg(int(f.ZnakWDol))
                 .arg(liczba(f.Wezel < l.Przesuniecie.size() ? l.Przesuniecie.at(f.Wezel) : 0));
    QStringList tory;
    for (qsizetype f = 0; f < l.TorDzieci.size(); ++f)
        tory << QStringLiteral("%1:%2/%3").arg(f).arg(l.TorDzieci.at(f)).arg(l.TorPary.at(f));
    w << QStringLiteral("tory ") + tory.join(QLatin1Char(' '));
    QStringList przerwy;
    for (qsizetype g = 0; g < l.TorowDzieci.size(); ++g)
        przerwy << QStringLiteral("%1+%2").arg(l.TorowPary.at(g)).arg(l.TorowDzieci.at(g));
    w << QStringLiteral("przerwy ") + przerwy.join(QLatin1Char(' '));
    for (const TLiniaUkladu& k : l.Linie) {
        QStringList p;
        for (const TPunktUkladu& q : k.Punkty)
            p << liczba(q.X) + QLatin1Char(',') + liczba(q.Y);
        w << QStringLiteral("linia %1 %2 %3 %4").arg(k.Typ).arg(k.Rodzina).arg(k.Dziecko).arg(p.join(QLatin1Char(' ')));
    }
    return w.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Everything a built diagram model holds for the layout and the outputs,
// one node or family a line: the persons with their generation, role,
// hiding, frame lines, surname, birth year, families and gap mark, the
// families with their partners and children, and the messages, the root
// and the description, so that two builds of the model compare as text.
inline QString ZapisModelu(const TKroDiagram& m)
{
    auto lista = [](const TIndeksy& l) {
        QStringList s;
        for (int32_t i : l)
            s << QString::number(i);
        return s.join(QLatin1Char(','));
    };
    QStringList w;
    w << QStringLiteral("wezlow %1 rodzin %2 pokolenia %3..%4 przyciety %5 wierszy %6 najdluzszy %7")
             .arg(m.LiczbaWezlow)
             .arg(m.LiczbaRodzin)
             .arg(m.MinPokolenie)
             .arg(m.MaxPokolenie)
             .arg(int(m.Przyciety))
             .arg(m.MaksWierszy)
             .arg(m.NajdluzszyWiersz);
    w << QStringLiteral("korzen %1 opis %2").arg(m.Korzen()).arg(m.Opis());
    for (const QString& k : m.Komunikaty)
        w << QStringLiteral("komunikat ") + k;
    for (const TWezelDiagramu& n : m.Wezly)
        w << QStringLiteral("wezel %1 %2 g%3 r%4 u%5 [%6] %7 %8 rr%9 [%10] b%11")
                 .arg(n.OsobaId)
                 .arg(n.Plec)
                 .arg(n.Pokolenie)
                 .arg(n.Rola)
                 .arg(int(n.Ukryta))
                 .arg(n.Wiersze.join(QLatin1Char('|')), n.Nazwisko)
                 .arg(n.RokUrodzenia)
                 .arg(n.RodzinaRodzicow)
                 .arg(lista(n.Rodziny))
                 .arg(n.Braki);
    for (const TRodzinaDiagramu& r : m.Rodziny)
        w << QStringLiteral("rodzina %1 %2 '%3' g%4 %5+%6 [%7]")
                 .arg(r.ZwiazekId)
                 .arg(r.Rodzaj, r.Slub)
                 .arg(r.Pokolenie)
                 .arg(r.PartnerA)
                 .arg(r.PartnerB)
                 .arg(lista(r.Dzieci));
    return w.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
