// A small family for the tree tests: three generations with a woman married
// twice, her parents, a living granddaughter married to a living man, and a
// spouse whose father is living.
#pragma once

#include "tests/RodzinaTestowa.h"

// Fills the test database with one fixed family and keeps the row ids in fields, so a derived test
// can ask about a known person or union. SetUp inserts the place and the persons first, then the
// unions, then the child links, because the later rows carry ids returned by the earlier inserts.
// Small helpers write the rows, and plain UPDATE statements add what the helpers take no argument
// for, such as a maiden name or a month. Those updates find their row by person or union id, so
// each has to follow the insert it refines.
class TRodzinaDrzewa : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        nowaWies = Miejsce(QStringLiteral("Nowa Wieś"));
        feliks = Zmarly(QStringLiteral("Feliks"), QStringLiteral("Wrona"), "M", 1860);
        leokadia = Zmarly(QStringLiteral("Leokadia"), QStringLiteral("Wrona"), "F", 1865);
        // The maiden name goes in by an update because Zmarly takes only the surname. Zuzanna's
        // maiden name below, Wrona, is the surname of her parents here.
        Wykonaj("UPDATE person_name SET maiden = 'Bąk' WHERE person_id = ?", leokadia);
        zuzanna = Zmarly(QStringLiteral("Zuzanna"), QStringLiteral("Pietras"), "F", 1891);
        Wykonaj("UPDATE person_name SET maiden = 'Wrona' WHERE person_id = ?", zuzanna);
        // Zmarly has already inserted the birth event. Only its qualifier changes, so the date
        // becomes "about 1891".
        Wykonaj("UPDATE event SET date_qual = 'about' WHERE person_id = ? AND event_type = 'birth'", zuzanna);
        karol = Zmarly(QStringLiteral("Karol"), QStringLiteral("Sobczak"), "M", 1885);
        jan = Zmarly(QStringLiteral("Jan"), QStringLiteral("Pietras"), "M", 1888);
        // The ids are bound in the order of the question marks: the place first, then the person.
        Wykonaj("UPDATE event SET date_m = 3, date_d = 12, place_id = ? WHERE person_id = ? AND event_type = 'birth'",
            nowaWies, jan);
        Zdarzenie(jan, QStringLiteral("death"), 1950);
        anna = Zmarly(QStringLiteral("Anna"), QStringLiteral("Pietras"), "F", 1921);
        piotr = Zmarly(QStringLiteral("Piotr"), QStringLiteral("Kowal"), "M", 1919);
        adam = Osoba(QStringLiteral("Adam"), QStringLiteral("Kowal"), QStringLiteral("M"));
        Wykonaj("UPDATE person SET life_status = 'living' WHERE id = ?", adam);
        maria = Zmarly(QStringLiteral("Maria"), QStringLiteral("Kowal"), "F", 1895);
        ola = Osoba(QStringLiteral("Ola"), QStringLiteral("Kowal"), QStringLiteral("F")); // living
        Zdarzenie(ola, QStringLiteral("birth"), 2005);
        tomek = Osoba(QStringLiteral("Tomek"), QStringLiteral("Nowak"), QStringLiteral("M")); // living

        // Year 0 gives a union without any marriage event, and the null names leave surname_after
        // NULL.
        const qint64 rodzice = Zwiazek(feliks, leokadia, 0, QString(), QString());
        Dziecko(rodzice, zuzanna);
        // Zuzanna is the wife in both this union and the next, so her surname goes from Sobczak in
        // 1912 to Pietras in 1920.
        zwiazekA = Zwiazek(karol, zuzanna, 1912, QString(), QStringLiteral("Sobczak"));
        zwiazekB = Zwiazek(jan, zuzanna, 1920, QString(), QStringLiteral("Pietras"));
        // The update matches every event of the union, which at this point is just the 1920
        // marriage row inserted by Zwiazek.
        Wykonaj("UPDATE event SET date_m = 5, place_id = ? WHERE union_id = ?", nowaWies, zwiazekB);
        Dziecko(zwiazekB, anna);
        const qint64 kowalowie = Zwiazek(adam, maria, 0, QString(), QString());
        Dziecko(kowalowie, piotr);
        zwiazekC = Zwiazek(piotr, anna, 1945, QString(), QStringLiteral("Kowal"));
        Dziecko(zwiazekC, ola);
        zwiazekD = Zwiazek(tomek, ola, 2025, QString(), QStringLiteral("Nowak"));
    }

    // Binds a, and then b unless it is 0. A statement with two question marks therefore needs a
    // nonzero b, and one with a single question mark must leave b out.
    void Wykonaj(const char* sql, qint64 a, qint64 b = 0)
    {
        TKroParamy p {ParamLiczba(a)};
        if (b)
            p.append(ParamLiczba(b));
        db_.WykonajZ(QString::fromUtf8(sql), p);
    }

    qint64 Zmarly(const QString& imie, const QString& nazwisko, const char* plec, int rokUrodzenia)
    {
        const qint64 id = Osoba(imie, nazwisko, QString::fromLatin1(plec));
        db_.WykonajZ(QStringLiteral("UPDATE person SET life_status = 'deceased' WHERE id = ?"), {ParamLiczba(id)});
        Zdarzenie(id, QStringLiteral("birth"), rokUrodzenia);
        return id;
    }

    // A marriage of the man and the woman, with its year when above 0.
    qint64 Zwiazek(qint64 maz, qint64 zona, int rok, const QString& nazwiskoMeza, const QString& nazwiskoZony,
        const QString& rodzaj = QStringLiteral("marriage"))
    {
        const qint64 u = Wstaw(QStringLiteral("INSERT INTO union_rec(uuid, union_kind) VALUES (?, ?)"),
            {ParamTekst(NowyId()), ParamTekst(rodzaj)});
        // A partner id of 0 adds no row, so a union with one known partner can be built.
        if (maz)
            Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq, surname_after) "
                                 "VALUES (?, ?, 'husband', 1, ?)"),
                {ParamLiczba(u), ParamLiczba(maz), ParamTekstLubNull(nazwiskoMeza)});
        if (zona)
            Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq, surname_after) "
                                 "VALUES (?, ?, 'wife', 1, ?)"),
                {ParamLiczba(u), ParamLiczba(zona), ParamTekstLubNull(nazwiskoZony)});
        // The sort key leaves four digits free after the year: 1920 becomes 19200000.
        if (rok > 0)
            Wstaw(QStringLiteral("INSERT INTO event(uuid, event_type, scope, union_id, date_y, date_qual, date_sort) "
                                 "VALUES (?, 'marriage', 'union', ?, ?, 'exact', ?)"),
                {ParamTekst(NowyId()), ParamLiczba(u), ParamLiczba(rok), ParamLiczba(rok * 10000)});
        return u;
    }

    // Links the child by birth to both parents. Siblings all get sort_order 0 unless the caller
    // passes an order; SetUp gives each union one child, so the default is enough there.
    void Dziecko(qint64 zwiazek, qint64 dziecko, int kolejnosc = 0)
    {
        Wstaw(QStringLiteral("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother, sort_order) "
                             "VALUES (?, ?, 'birth', 'birth', ?)"),
            {ParamLiczba(zwiazek), ParamLiczba(dziecko), ParamLiczba(kolejnosc)});
    }

    qint64 nowaWies = 0, feliks = 0, leokadia = 0, zuzanna = 0, karol = 0, jan = 0, anna = 0, piotr = 0, adam = 0,
           maria = 0, ola = 0, tomek = 0;
    qint64 zwiazekA = 0, zwiazekB = 0, zwiazekC = 0, zwiazekD = 0;
};
