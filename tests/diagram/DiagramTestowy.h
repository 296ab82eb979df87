// A small family for the diagram tests: unions with partners in their
// roles, child links and marriages written straight into the family file.
#pragma once

#include "diagram/KroDiagram.h"
#include "tests/RodzinaTestowa.h"

#include <algorithm>

// Builds test families in two ways: as rows in the family file, for tests that go through the
// database, and as a diagram model filled in memory, for tests of the layout alone. In the first,
// Zwiazek makes the union and returns its id, which Dziecko and Slub need, so the union comes
// first. In the second, Os returns a node index and Rodz a family index, and the nodes must be
// added before a family can link them.
class TDiagramTestu : public TRodzinaTestu {
protected:
    qint64 Zwiazek(qint64 a, const QString& rolaA, qint64 b, const QString& rolaB)
    {
        // An id of 0 leaves that side of the union empty and writes no union_partner row; the
        // other side keeps its seq, so b alone still gets seq 2.
        const qint64 u = Wstaw(QStringLiteral("INSERT INTO union_rec(uuid) VALUES (?)"), {ParamTekst(NowyId())});
        if (a)
            Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, ?, 1)"),
                {ParamLiczba(u), ParamLiczba(a), ParamTekst(rolaA)});
        if (b)
            Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, ?, 2)"),
                {ParamLiczba(u), ParamLiczba(b), ParamTekst(rolaB)});
        return u;
    }
    qint64 Para(qint64 maz, qint64 zona)
    {
        return Zwiazek(maz, QStringLiteral("husband"), zona, QStringLiteral("wife"));
    }
    void Dziecko(qint64 u, qint64 d, int glowne = 1)
    {
        Wstaw(QStringLiteral("INSERT INTO child_link(union_id, person_id, is_primary) VALUES (?, ?, ?)"),
            {ParamLiczba(u), ParamLiczba(d), ParamLiczba(glowne)});
    }
    void Slub(qint64 u, int rok)
    {
        // date_sort is the year followed by four zero digits, so 1850 is stored as 18500000.
        Wstaw(QStringLiteral("INSERT INTO event(uuid, event_type, scope, union_id, date_y, date_sort) "
                             "VALUES (?, 'marriage', 'union', ?, ?, ?)"),
            {ParamTekst(NowyId()), ParamLiczba(u), ParamLiczba(rok), ParamLiczba(rok * 10000)});
    }
    qint64 M(const QString& imie, const QString& nazwisko = QStringLiteral("Kowal"))
    {
        return Osoba(imie, nazwisko, QStringLiteral("M"));
    }
    qint64 K(const QString& imie, const QString& nazwisko = QStringLiteral("Nowak"))
    {
        return Osoba(imie, nazwisko, QStringLiteral("F"));
    }
    // The person ids of the nodes, in node order.
    static QList<qint64> Osoby(const TKroDiagram& d)
    {
        QList<qint64> w;
        for (const TWezelDiagramu& n : d.Wezly)
            w << n.OsobaId;
        return w;
    }
};

// A model filled by hand, for the layout stages: node i is person i + 1;
// the generation range follows the nodes added.
class TModelReczny : public TKroDiagram {
public:
    explicit TModelReczny(TKroDb* db, TTrybDiagramu tryb = tdOsoba)
        : TKroDiagram(db)
    {
        Opcje.Tryb = tryb;
    }
    int32_t Os(int32_t pokolenie, const QString& tekst = QString(), const QString& plec = QStringLiteral("M"))
    {
        TWezelDiagramu w;
        w.OsobaId = LiczbaWezlow + 1;
        w.Plec = plec;
        w.Pokolenie = pokolenie;
        // Only a null text gets the default, such as "Osoba 0" for the first node; an empty but
        // non-null text is kept as one empty line.
        w.Wiersze = TWierszeRamki({tekst.isNull() ? QStringLiteral("Osoba %1").arg(LiczbaWezlow) : tekst});
        Wezly.append(w);
        MinPokolenie = std::min(MinPokolenie, pokolenie);
        MaxPokolenie = std::max(MaxPokolenie, pokolenie);
        return LiczbaWezlow++;
    }
    int32_t Rodz(int32_t a, int32_t b, const TIndeksy& dzieci = {})
    {
        TRodzinaDiagramu r;
        r.ZwiazekId = LiczbaRodzin + 1;
        r.PartnerA = a;
        r.PartnerB = b;
        // The family takes its generation from a, or from b when a is -1, so at least one partner
        // must be a real node.
        r.Pokolenie = Wezly.at(a >= 0 ? a : b).Pokolenie;
        r.Dzieci = dzieci;
        Rodziny.append(r);
        for (int32_t p : {a, b})
            if (p >= 0)
                Wezly[p].Rodziny.append(LiczbaRodzin);
        // A node holds a single parent family, so if two families list the same child, the later
        // call wins.
        for (int32_t d : dzieci)
            Wezly[d].RodzinaRodzicow = LiczbaRodzin;
        return LiczbaRodzin++;
    }
};
