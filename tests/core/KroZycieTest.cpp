// The life-status rule: the view v_stan_zycia, its texts and the predicates.
#include "core/KroZycie.h"
#include "tests/RodzinaTestowa.h"

#include <QDate>

namespace {

// Checks how a person is judged living, deceased or unknown, and how that is put into words and
// SQL. The stored mark in life_status is weighed against events, and the result carries the mark,
// the conclusion, its ground and a year. Labels, codes, predicates and card texts are tested first
// as plain functions with no database. The fixture then inserts persons, events and unions by SQL
// and reads the conclusions back through the view v_stan_zycia and CzytajStanZycia, which the last
// test compares with each other.
TEST(KroZycieKody, EtykietyIndeksyIKody)
{
    EXPECT_EQ(EtykietaStanuZycia(0, "F"), "żyje");
    EXPECT_EQ(EtykietaStanuZycia(1, "F"), "zmarła");
    EXPECT_EQ(EtykietaStanuZycia(2, "F"), "nie wiadomo");
    // An index outside the list reads as not known instead of failing; the code lookup below
    // treats 7 the same way.
    EXPECT_EQ(EtykietaStanuZycia(-1, "F"), "nie wiadomo");
    EXPECT_EQ(EtykietaStanuZycia(0, "M"), "żyje");
    EXPECT_EQ(EtykietaStanuZycia(1, "M"), "zmarł");
    EXPECT_EQ(EtykietaStanuZycia(2, "M"), "nie wiadomo");
    // Polish past forms carry gender, so a sex other than F or M gets the impersonal wording.
    EXPECT_EQ(EtykietaStanuZycia(1, "U"), "nie żyje");
    EXPECT_EQ(EtykietaStanuZycia(1, ""), "nie żyje");
    EXPECT_EQ(IndeksStanuZycia("living"), 0);
    EXPECT_EQ(IndeksStanuZycia("deceased"), 1);
    EXPECT_EQ(IndeksStanuZycia("unknown"), 2);
    // A word that is not one of the codes counts as unknown, however close its meaning.
    EXPECT_EQ(IndeksStanuZycia("dead"), 2);
    EXPECT_EQ(KodStanuZycia(0), "living");
    EXPECT_EQ(KodStanuZycia(1), "deceased");
    EXPECT_EQ(KodStanuZycia(7), "unknown");
    EXPECT_EQ(KodStanuZZgonu(true), "deceased");
    // The lack of a recorded death proves nothing, so the code is unknown and not living.
    EXPECT_EQ(KodStanuZZgonu(false), "unknown");
    // The two predicates are not opposites. This one asks the view and lets unknown persons
    // through, while the one for the dead reads only the stored mark. Someone marked unknown with
    // a recorded burial meets neither: the view concludes deceased, but life_status still says
    // unknown.
    EXPECT_EQ(WarunekZyjacych("p.id"), "p.id IN (SELECT person_id FROM v_stan_zycia WHERE stan <> 'deceased')");
    EXPECT_EQ(WarunekZmarlych("p"), "p.life_status = 'deceased'");
    EXPECT_EQ(WarunekZmarlych(), "life_status = 'deceased'");
}

TEST(KroZycieKody, TekstyKarty)
{
    struct TPrzypadek {
        // The initializers below give, in order, the mark, the conclusion, its ground and the
        // year, with 0 for no year.
        TStanZycia Stan;
        const char* Plec;
        QString Tekst;
    };
    // A mark is stated plainly, a recorded death names its ground, and an inference is worded as
    // probable. A birth gives its year as it is; a baptism, wedding or child only limits the birth
    // from above, hence "najpóźniej".
    const QList<TPrzypadek> przypadki = {
        {{"deceased", "deceased", "fakt", 0}, "M", "osoba zmarła"},
        {{"living", "living", "fakt", 0}, "F", "osoba żyje"},
        {{"unknown", "deceased", "zgon", 0}, "M", "osoba zmarła (zapisany zgon lub pochówek)"},
        {{"unknown", "unknown", "brak", 0}, "F", "nie wiadomo, czy żyje"},
        {{"unknown", "deceased", "urodzenie", 1850}, "F", "prawdopodobnie zmarła - urodzenie 1850, ponad 110 lat temu"},
        {{"unknown", "deceased", "urodzenie", 1850}, "M", "prawdopodobnie zmarł - urodzenie 1850, ponad 110 lat temu"},
        {{"unknown", "deceased", "urodzenie", 1850}, "U",
            "prawdopodobnie nie żyje - urodzenie 1850, ponad 110 lat temu"},
        {{"unknown", "living", "chrzest", 1990}, "F", "prawdopodobnie żyje - urodzona najpóźniej w 1990 (chrzest)"},
        {{"unknown", "living", "chrzest", 1990}, "M", "prawdopodobnie żyje - urodzony najpóźniej w 1990 (chrzest)"},
        {{"unknown", "living", "chrzest", 1990}, "U", "prawdopodobnie żyje - urodzenie najpóźniej w 1990 (chrzest)"},
        {{"unknown", "living", "slub", 1985}, "F", "prawdopodobnie żyje - urodzona najpóźniej w 1985 (ślub)"},
        {{"unknown", "living", "slub", 1985}, "M", "prawdopodobnie żyje - urodzony najpóźniej w 1985 (ślub)"},
        {{"unknown", "deceased", "dziecko", 1800}, "F",
            "prawdopodobnie zmarła - urodzona najpóźniej w 1800 (urodzenie dziecka), ponad 110 lat temu"},
        {{"unknown", "deceased", "dziecko", 1800}, "M",
            "prawdopodobnie zmarł - urodzony najpóźniej w 1800 (urodzenie dziecka), ponad 110 lat temu"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(OpisStanuZycia(p.Stan, QString::fromLatin1(p.Plec)), p.Tekst) << p.Tekst.toStdString();
}

class KroZycie : public TRodzinaTestu {
protected:
    // The default mark leaves the state to be inferred from events alone.
    qint64 Osoba(const QString& fakt = "unknown")
    {
        db_.WykonajZ("INSERT INTO person (uuid, life_status) VALUES (?, ?)", {ParamTekst(NowyId()), ParamTekst(fakt)});
        return db_.OstatniId();
    }
    // A year of 0 is stored as NULL, which is how the tests make an undated event or one without a
    // second year.
    void Zdarzenie(qint64 osoba, const QString& typ, int rok, const QString& kwal = "exact", int rok2 = 0,
        const QString& status = QString())
    {
        db_.WykonajZ("INSERT INTO event (uuid, event_type, scope, person_id, date_y, date_y2, date_qual, fact_status) "
                     "VALUES (?, ?, 'person', ?, ?, ?, ?, ?)",
            {ParamTekst(NowyId()), ParamTekst(typ), ParamLiczba(osoba), rok ? ParamLiczba(rok) : ParamNull(),
                rok2 ? ParamLiczba(rok2) : ParamNull(), ParamTekst(kwal), ParamTekst(status)});
    }
    // Every call makes a new marriage with this person as the only partner, to which a wedding
    // event or a child can then be attached.
    qint64 Zwiazek(qint64 osoba)
    {
        db_.WykonajZ("INSERT INTO union_rec (uuid, union_kind) VALUES (?, 'marriage')", {ParamTekst(NowyId())});
        const qint64 u = db_.OstatniId();
        db_.WykonajZ(
            "INSERT INTO union_partner (union_id, person_id) VALUES (?, ?)", {ParamLiczba(u), ParamLiczba(osoba)});
        return u;
    }
    // Taken from the clock so that the cases at the 110-year limit stay at the limit whatever year
    // the tests run in.
    int teraz = QDate::currentDate().year();
};

TEST_F(KroZycie, WnioskujeStanWKazdymPrzypadku)
{
    struct TPrzypadek {
        const char* nazwa;
        qint64 osoba;
        const char* stan;
        const char* podstawa;
        int rok;
    };
    QList<TPrzypadek> przypadki;

    // A burial outweighs the mark "living", even with no date; the expected year is then 0.
    const qint64 zPochowkiem = Osoba("living");
    Zdarzenie(zPochowkiem, "burial", 0, "unknown");
    przypadki.append({"living with a burial", zPochowkiem, "deceased", "zgon", 0});

    // A rejected fact is left out, and with nothing else known no ground remains.
    const qint64 odrzucony = Osoba();
    Zdarzenie(odrzucony, "death", 1950, "exact", 0, "rejected");
    przypadki.append({"rejected death", odrzucony, "unknown", "brak", 0});

    const qint64 zmarla = Osoba("deceased");
    przypadki.append({"marked dead", zmarla, "deceased", "fakt", 0});

    // The mark does outweigh an inference from age: a birth in 1800 alone would give deceased.
    const qint64 zyje = Osoba("living");
    Zdarzenie(zyje, "birth", 1800);
    przypadki.append({"marked living", zyje, "living", "fakt", 0});

    // "After 1800" sets no latest year of birth, so nothing can be concluded from it.
    const qint64 po = Osoba();
    Zdarzenie(po, "birth", 1800, "after");
    przypadki.append({"birth after", po, "unknown", "brak", 0});

    const qint64 miedzy = Osoba();
    // The later end of the range counts, as the person was born in 1890 at the latest.
    Zdarzenie(miedzy, "birth", 1880, "between", 1890);
    przypadki.append({"birth between", miedzy, "deceased", "urodzenie", 1890});

    const qint64 granica110 = Osoba();
    // The limit is strict and counted in calendar years. In 2024, a birth in 1914 is exactly 110
    // years back and still gives living, while 1913 in the next case gives deceased.
    Zdarzenie(granica110, "birth", teraz - 110);
    przypadki.append({"born 110 years ago", granica110, "living", "urodzenie", teraz - 110});

    const qint64 granica111 = Osoba();
    Zdarzenie(granica111, "birth", teraz - 111);
    przypadki.append({"born 111 years ago", granica111, "deceased", "urodzenie", teraz - 111});

    const qint64 chrzest = Osoba();
    Zdarzenie(chrzest, "baptism", 1905);
    db_.WykonajZ("INSERT INTO event (uuid, event_type, scope, union_id, date_y, date_qual) VALUES (?, 'marriage', "
                 "'union', ?, 1930, 'exact')",
        {ParamTekst(NowyId()), ParamLiczba(Zwiazek(chrzest))});
    // The baptism's own year is the answer; the wedding would have given 1930 - 15 = 1915.
    przypadki.append({"baptism and marriage", chrzest, "deceased", "chrzest", 1905});

    const qint64 slub = Osoba();
    db_.WykonajZ("INSERT INTO event (uuid, event_type, scope, union_id, date_y, date_qual) VALUES (?, 'marriage_civ', "
                 "'union', ?, 1990, 'exact')",
        {ParamTekst(NowyId()), ParamLiczba(Zwiazek(slub))});
    // A wedding puts the birth at least 15 years earlier: 1990 - 15 = 1975. The type marriage_civ
    // counts as a wedding too.
    przypadki.append({"detailed marriage", slub, "living", "slub", 1975});

    const qint64 rodzic = Osoba();
    const qint64 dziecko = Osoba();
    // The child hangs on the parent's union, and its birth dates the parent by the same 15 years:
    // 1915 - 15 = 1900.
    db_.WykonajZ("INSERT INTO child_link (union_id, person_id) VALUES (?, ?)",
        {ParamLiczba(Zwiazek(rodzic)), ParamLiczba(dziecko)});
    Zdarzenie(dziecko, "birth", 1915);
    przypadki.append({"first child", rodzic, "deceased", "dziecko", 1900});

    const qint64 nic = Osoba();
    przypadki.append({"nothing known", nic, "unknown", "brak", 0});

    for (const TPrzypadek& p : przypadki) {
        const TStanZycia s = CzytajStanZycia(db_, p.osoba);
        EXPECT_EQ(s.Stan, p.stan) << p.nazwa;
        EXPECT_EQ(s.Podstawa, p.podstawa) << p.nazwa;
        EXPECT_EQ(s.Rok, p.rok) << p.nazwa;
    }
    // The view keeps a missing year as NULL; only the reading function turns it into 0.
    EXPECT_EQ(Licz(QString("SELECT COUNT(*) FROM v_stan_zycia WHERE person_id = %1 AND rok IS NULL").arg(nic)), 1);

    // Unknown persons count among those whose details are hidden.
    const qint64 zywi = Licz("SELECT COUNT(*) FROM person p WHERE " + WarunekZyjacych("p.id"));
    EXPECT_EQ(zywi, Licz("SELECT COUNT(*) FROM v_stan_zycia WHERE stan IN ('living', 'unknown')"));
    // The same predicate with a bare column name, on the person with nothing known, who must be
    // counted among the living.
    EXPECT_EQ(Licz(QString("SELECT COUNT(*) FROM person WHERE id = %1 AND ").arg(nic) + WarunekZyjacych("id")), 1);
}

TEST_F(KroZycie, BrakujacaOsobaCzytaSieJakoPustaWartosc)
{
    // No person is inserted here, so id 999 has no row; the result matches that of a person with
    // nothing known.
    const TStanZycia s = CzytajStanZycia(db_, 999);
    EXPECT_EQ(s.Fakt, "unknown");
    EXPECT_EQ(s.Stan, "unknown");
    EXPECT_EQ(s.Podstawa, "brak");
    EXPECT_EQ(s.Rok, 0);
}

} // namespace

namespace {

// The card reads one person's state by the person's id: over a family of
// every combination of mark, death, birth, baptism, marriage and child, and
// of rejected and undated facts, it is the view's row of each person.
TEST_F(KroZycie, StanJednejOsobyJakWidok)
{
    const char* const fakty[] = {"unknown", "living", "deceased"};
    // Runs on across all three marks, so one variant meets different years under different marks.
    // The bits of wariant choose the facts: 1 a death, 2 a birth, 4 a baptism, 8 a marriage, while
    // 16 and 32 alter those chosen.
    int n = 0;
    for (const char* fakt : fakty)
        for (int wariant = 0; wariant < 64; ++wariant) {
            const qint64 o = Osoba(fakt);
            // Years go from 1800 to 1800 + 7 * 32 = 2024 in steps of 7, so births fall on both
            // sides of the 110-year limit.
            const int rok = 1800 + 7 * (n++ % 33);
            if (wariant & 1)
                Zdarzenie(o, wariant & 32 ? "burial" : "death", rok + 60, "exact", 0, wariant & 16 ? "rejected" : "");
            // Bit 16 drops the first year, but the second is stored in any case, also beside
            // "exact", so the view meets a date_y2 without a date_y.
            if (wariant & 2)
                Zdarzenie(o, "birth", wariant & 16 ? 0 : rok, wariant & 32 ? "between" : "exact", rok + 3);
            if (wariant & 4)
                Zdarzenie(o, "baptism", rok + 1, wariant & 32 ? "after" : "about");
            if (wariant & 8) {
                const qint64 u = Zwiazek(o);
                db_.WykonajZ("INSERT INTO event (uuid, event_type, scope, union_id, date_y, date_qual) VALUES (?, ?, "
                             "'union', ?, ?, 'exact')",
                    {ParamTekst(NowyId()), ParamTekst(wariant & 16 ? "marriage_civ" : "marriage"), ParamLiczba(u),
                        ParamLiczba(rok + 25 + 100 * (wariant & 32))});
                // A child needs a union to hang on, so it appears only when bits 8 and 32 are both
                // set: 16 of the 64 variants.
                if (wariant & 32) {
                    const qint64 dziecko = Osoba();
                    db_.WykonajZ("INSERT INTO child_link (union_id, person_id) VALUES (?, ?)",
                        {ParamLiczba(u), ParamLiczba(dziecko)});
                    Zdarzenie(dziecko, wariant & 1 ? "baptism" : "birth", rok + 30);
                }
            }
        }
    int porownane = 0;
    // COALESCE gives a missing year the 0 that the reading function returns, so the two can be
    // compared directly.
    for (auto w = db_.Wiersze("SELECT person_id, fakt, stan, podstawa, COALESCE(rok, 0) FROM v_stan_zycia");
         !w->KoniecWierszy; w->Dalej()) {
        const TStanZycia s = CzytajStanZycia(db_, w->PoleNr(0).JakoLiczba64());
        EXPECT_EQ(s.Fakt, w->PoleNr(1).JakoTekst()) << w->PoleNr(0).JakoLiczba64();
        EXPECT_EQ(s.Stan, w->PoleNr(2).JakoTekst()) << w->PoleNr(0).JakoLiczba64();
        EXPECT_EQ(s.Podstawa, w->PoleNr(3).JakoTekst()) << w->PoleNr(0).JakoLiczba64();
        EXPECT_EQ(s.Rok, w->PoleNr(4).JakoLiczba()) << w->PoleNr(0).JakoLiczba64();
        ++porownane;
    }
    // There are 3 * 64 = 192 marked persons and 3 * 16 = 48 children, so passing 192 means that
    // children were compared as well.
    EXPECT_GT(porownane, 192);
    // At least eight different pairs of conclusion and ground must occur; otherwise the comparison
    // could agree on a family too uniform to show a difference.
    EXPECT_GT(Licz("SELECT COUNT(DISTINCT stan || podstawa) FROM v_stan_zycia"), 7);
}

} // namespace
