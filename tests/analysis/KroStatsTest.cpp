// Statistics rows, the summary, the completeness table and anniversaries on
// a current family.
#include "analysis/KroStats.h"

#include "tests/RodzinaTestowa.h"

namespace {

// Checks the SQL fragments, the database summary, the completeness table and the anniversary lists
// against families built in each test. The helpers add events and marriages with a full date,
// which the anniversaries need to place them in the calendar. Most anniversary tests pass a fixed
// reference date, so their day counts and year counts can be worked out by hand; the last one runs
// on the real current date and builds its births around it.
class KroStats : public TRodzinaTestu {
protected:
    qint64 Dzien(qint64 osoba, const QString& typ, int r, int m, int d)
    {
        const qint64 id = Zdarzenie(osoba, typ, r);
        // The event is first made with its year alone and then completed. A month or day of 0
        // becomes NULL, meaning unknown.
        db_.WykonajZ("UPDATE event SET date_m = ?, date_d = ? WHERE id = ?",
            {m ? ParamLiczba(m) : ParamNull(), d ? ParamLiczba(d) : ParamNull(), ParamLiczba(id)});
        return id;
    }
    qint64 Slub(qint64 a, qint64 b, int r, int m, int d)
    {
        const qint64 u = Wstaw("INSERT INTO union_rec(uuid, union_kind, union_status) VALUES (?, 'marriage', 'unknown')",
            {ParamTekst(NowyId())});
        // An id of 0 adds no partner, so Slub(0, 0, ...) leaves a union with a marriage and nobody
        // in it.
        for (qint64 o : {a, b})
            if (o > 0)
                Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'partner', 1)",
                    {ParamLiczba(u), ParamLiczba(o)});
        Wstaw("INSERT INTO event(uuid, event_type, scope, union_id, date_y, date_m, date_d) VALUES (?, 'marriage', "
              "'union', ?, ?, ?, ?)",
            {ParamTekst(NowyId()), ParamLiczba(u), ParamLiczba(r), ParamLiczba(m), ParamLiczba(d)});
        return u;
    }
};

TEST_F(KroStats, Fragmenty)
{
    // The leading :: is needed because the test class has the same name as the namespace and would
    // hide it here.
    EXPECT_EQ(::KroStats::WarunekPlci("M", "p"), " AND p.sex = 'M'");
    // An unsupported sex gives no condition at all, so the query then covers everybody rather than
    // nobody.
    for (const char* p : {"m", "U", ""})
        EXPECT_EQ(::KroStats::WarunekPlci(p, "p"), "") << p;
    EXPECT_EQ(::KroStats::WarunekStulecia(0, "p.id"), "");
    EXPECT_TRUE(::KroStats::WarunekStulecia(20, "p.id").contains("BETWEEN 1901 AND 2000"));
    EXPECT_EQ(::KroStats::NazwaStulecia(19), "19. wiek");
}

TEST_F(KroStats, PodsumowanieIKompletnosc)
{
    TPodsumowanie p;
    PodsumowanieBazy(p, db_);
    EXPECT_EQ(p.Osob, 0);
    EXPECT_EQ(p.RokOd, 0);
    TStatLista k;
    KompletnoscDanych(k, db_);
    // With no persons the table has no rows, instead of rows reading 0 of 0.
    EXPECT_TRUE(k.isEmpty());

    const qint64 a = Osoba("Jan", "Kowal", "M");
    const qint64 b = Osoba("Ewa", "Kowal", "F");
    const qint64 c = Osoba("Kim", "Nowak", "U");
    db_.Wykonaj("UPDATE person SET sex = NULL WHERE id = " + QString::number(c));
    Zdarzenie(a, "birth", 1450);
    Zdarzenie(b, "birth", 1890);
    Zdarzenie(b, "death", 1950); // dated death, not marked dead
    PodsumowanieBazy(p, db_);
    EXPECT_EQ(p.Osob, 3);
    EXPECT_EQ(p.PlecNieustalona, 1); // a NULL sex is not known either
    EXPECT_EQ(p.Zdarzen, 3);
    // The birth of 1450 is among the 3 events counted above but does not set the start of the
    // range, which is 1890.
    EXPECT_EQ(p.RokOd, 1890);
    EXPECT_EQ(p.RokDo, 1950);

    KompletnoscDanych(k, db_);
    // A lower bound, so rows can be added at the end; the checks below rely on the positions of
    // the first and third.
    ASSERT_GE(k.size(), 9);
    EXPECT_EQ(k[0].Wartosc, 2);
    EXPECT_EQ(k[0].Razem, 3);
    // Row 3 counts among the persons marked dead only: never above its base.
    EXPECT_EQ(k[2].Wartosc, 0);
    EXPECT_EQ(k[2].Razem, 0);
    for (const TPozycjaStat& w : k)
        EXPECT_LE(w.Wartosc, w.Razem) << w.Nazwa.toStdString();
}

TEST_F(KroStats, RocznicePrzelomRokuIPrzestepne)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    const qint64 b = Osoba("Ewa", "Luty", "F");
    const qint64 c = Osoba("Ola", "Dzis", "F");
    Dzien(a, "birth", 1900, 1, 2);
    Dzien(b, "birth", 1904, 2, 29);
    Dzien(c, "birth", 1925, 12, 30);
    Dzien(c, "death", 2025, 12, 30); // this year's event is no anniversary
    Dzien(a, "death", 1950, 6, 0); // no day: never one

    // An empty day list sets no restriction by day; the later call with {{2, 29}} asks for that
    // day alone.
    TRoczniceLista l = Rocznice(db_, QDate(2025, 12, 30), {}, 1000, true);
    ASSERT_EQ(l.size(), 2); // 29 February left out in a common year
    // The order follows the calendar month, not the distance: 2 January, 3 days away, comes before
    // today's 30 December. The January date falls in the next year, so the count is 2026 - 1900 =
    // 126.
    EXPECT_EQ(l[0].Miesiac, 1);
    EXPECT_EQ(l[0].DniDo, 3);
    EXPECT_EQ(l[0].Ktora, 126);
    EXPECT_EQ(l[1].DniDo, 0);
    EXPECT_EQ(l[1].Ktora, 100);
    EXPECT_EQ(l[1].Opis, "Ola Dzis");
    EXPECT_FALSE(l[1].Aktualna); // she has a death event

    l = Rocznice(db_, QDate(2028, 2, 27), {{2, 29}}, 10, true);
    ASSERT_EQ(l.size(), 1);
    // 2028 is a leap year, so the day exists: 2028 - 1904 = 124, two days after 27 February.
    EXPECT_EQ(l[0].Ktora, 124);
    EXPECT_EQ(l[0].DniDo, 2);
    EXPECT_TRUE(l[0].Aktualna);
}

TEST_F(KroStats, RocznicaSlubuINazwy)
{
    const qint64 jan = Osoba("Jan", "Kowal", "M");
    const qint64 ewa = Osoba("Ewa", "Nowak", "F");
    const qint64 u = Slub(jan, ewa, 1920, 5, 1);
    Zdarzenie(ewa, "burial", 1990);
    const qint64 pusty = Slub(0, 0, 1930, 5, 1);
    const TRoczniceLista l = Rocznice(db_, QDate(2026, 4, 30), {{5, 1}}, 10, true);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].ZwiazekId, u);
    // The row of a union also carries one of its partners, here the first one added; the union
    // without partners below gives 0.
    EXPECT_EQ(l[0].OsobaId, jan);
    EXPECT_EQ(l[0].Opis, "Jan Kowal i Ewa Nowak");
    EXPECT_FALSE(l[0].Aktualna); // a partner was buried
    EXPECT_EQ(l[1].ZwiazekId, pusty);
    EXPECT_EQ(l[1].OsobaId, 0);
    EXPECT_EQ(l[1].Opis, "(bez imienia)");
    EXPECT_EQ(TekstRocznicy(l[0]), "106. rocznica ślubu: Jan Kowal i Ewa Nowak (1920)");
}

TEST_F(KroStats, NadchodzaceTylkoZOkna)
{
    const QDate dzis = QDate::currentDate();
    // One birth for each day from today to 39 days ahead, so the window of 30 has entries to leave
    // out on both sides.
    for (int i = 0; i < 40; ++i) {
        const qint64 o = Osoba(QString("O%1").arg(i), "X");
        const QDate d = dzis.addDays(i);
        Dzien(o, "birth", 1900 - i, d.month(), d.day());
    }
    const TRoczniceLista l = RoczniceNadchodzace(db_, 30, 100);
    ASSERT_EQ(l.size(), 30); // today's left out; day 31 and later too
    for (int i = 0; i < l.size(); ++i)
        EXPECT_EQ(l[i].DniDo, i + 1);
    // Seven births lie within 7 days, and the limit of 1 cuts them to one row.
    EXPECT_EQ(RoczniceNadchodzace(db_, 7, 1).size(), 1);
    EXPECT_EQ(RoczniceDzis(db_).size(), 1);
}

} // namespace
