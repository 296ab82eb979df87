// A small family for the diagram tests: unions with partners in their
// roles, child links and marriages written straight into the family file.
#pragma once

#include "diagram/KroDiagram.h"
#include "tests/RodzinaTestowa.h"

class TDiagramTestu : public TRodzinaTestu {
protected:
    qint64 Zwiazek(qint64 a, const QString& rolaA, qint64 b, const QString& rolaB)
    {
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
