// A test family for the fan chart: unions with their children and dated
// events on top of the test family builder.
#pragma once

#include "tests/RodzinaTestowa.h"

#include "sources/KroIdentyfikator.h"

#include <QList>

#include <initializer_list>

class TRodzinaWachlarza : public TRodzinaTestu {
protected:
    // A union of the two partners (0: none) with the children.
    qint64 Zwiazek(qint64 ojciec, qint64 matka, std::initializer_list<qint64> dzieci)
    {
        const qint64 u = Wstaw(QStringLiteral("INSERT INTO union_rec(uuid) VALUES (?)"), {ParamTekst(NowyId())});
        for (qint64 p : {ojciec, matka})
            if (p > 0)
                Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id) VALUES (?, ?)"),
                    {ParamLiczba(u), ParamLiczba(p)});
        for (qint64 d : dzieci)
            Wstaw(QStringLiteral("INSERT INTO child_link(union_id, person_id) VALUES (?, ?)"),
                {ParamLiczba(u), ParamLiczba(d)});
        return u;
    }
    void Zmarl(qint64 osoba, int rok) { Zdarzenie(osoba, QStringLiteral("death"), rok); }
    void Urodzony(qint64 osoba, int rok) { Zdarzenie(osoba, QStringLiteral("birth"), rok); }
    void Data(qint64 osoba, const char* typ, int y, int m, int d, const char* qual, const char* tekst, qint64 miejsce)
    {
        Wstaw(QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, date_y, date_m, date_d, date_qual, "
                             "date_text, place_id) VALUES (?, ?, 'person', ?, ?, ?, ?, ?, ?, ?)"),
            {ParamTekst(NowyId()), ParamTekst(QString::fromLatin1(typ)), ParamLiczba(osoba), ParamRok(y),
                m ? ParamLiczba(m) : ParamTekstLubNull(QString()), d ? ParamLiczba(d) : ParamTekstLubNull(QString()),
                ParamTekstLubNull(QString::fromLatin1(qual)), ParamTekstLubNull(QString::fromUtf8(tekst)),
                ParamIdLubNull(miejsce)});
    }

    // A full ancestry of the generations above the root (the root included):
    // the person of number n is named from a table and dated by n; the
    // numbers missing from pominiete stay empty slots.
    qint64 Przodkowie(int pokolen, std::initializer_list<int> pominiete = {})
    {
        static const char* const imionaM[] = {"Jan", "Piotr", "Józef", "Antoni", "Stanisław", "Franciszek"};
        static const char* const imionaK[] = {"Anna", "Maria", "Zofia", "Helena", "Jadwiga", "Katarzyna"};
        static const char* const nazwiska[]
            = {"Kowalski", "Nowak", "Wiśniewski", "Grzegorzewski", "Kamiński", "Zieliński", "Szymański", "Woźniak"};
        QList<qint64> id(1 << pokolen, 0);
        for (int n = (1 << pokolen) - 1; n >= 1; --n) {
            bool pomin = false;
            for (int p : pominiete)
                pomin = pomin || p == n;
            // A slot whose child is missing stays empty as well.
            for (int c = n / 2; c >= 1 && !pomin; c /= 2)
                for (int p : pominiete)
                    pomin = pomin || p == c;
            if (pomin)
                continue;
            const bool kobieta = n % 2 == 1 && n > 1;
            const QString imie = QString::fromUtf8(kobieta ? imionaK[n % 6] : imionaM[n % 6]);
            id[n]
                = Osoba(imie, QString::fromUtf8(nazwiska[n % 8]), kobieta ? QStringLiteral("F") : QStringLiteral("M"));
            int pokolenie = 0;
            for (int x = n; x > 1; x >>= 1)
                ++pokolenie;
            Urodzony(id[n], 1990 - 28 * pokolenie);
            if (n > 1)
                Zmarl(id[n], 2040 - 28 * pokolenie);
        }
        for (int n = 1; n < (1 << (pokolen - 1)); ++n)
            if (id[n] && (id[2 * n] || id[2 * n + 1]))
                Zwiazek(id[2 * n], id[2 * n + 1], {id[n]});
        return id[1];
    }
};
