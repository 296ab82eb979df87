// The family validator: the rule table, the collector and its cap, the
// summary counts, fingerprints and ordering, the decisions, and each rule
// group with its edge cases.
#include "analysis/KroWalidator.h"

#include "core/KroDb.h"
#include "tests/RodzinaTestowa.h"

#include <QDate>
#include <QThread>

#include <atomic>

namespace {

// Builds a date from bare numbers. A zero month or day stands for an unknown part, so Data(1850,
// 0, 0, gdqAbout) is "about 1850" and Data(0) is a date without a year. The second date matters
// for gdqBetween; left at zero, the range has no end.
TKroDate Data(int r, int m = 0, int d = 0, TKroDateQual q = gdqExact, int r2 = 0, int m2 = 0, int d2 = 0,
    int kal = kKalGregorianski)
{
    TKroDate x;
    // The date is cleared before the fields are set, because this helper does not fill all of
    // them: Podwojna and Tekst, for example, keep what the clearing gives them.
    WyczyscDate(x);
    x.Rok = r;
    x.Miesiac = m;
    x.Dzien = d;
    x.Kwalifikator = q;
    x.Rok2 = r2;
    x.Miesiac2 = m2;
    x.Dzien2 = d2;
    x.Kalendarz = kal;
    return x;
}

// The calendar date becomes an exact Gregorian one, known to the day. An invalid QDate has year 0
// and would give a date without a year, so callers with optional dates test isValid() first.
TKroDate Data(const QDate& d)
{
    return Data(d.year(), d.month(), d.day());
}

// Makes an event without a database, for tests that call the chronology check directly. The day
// range is derived from the same date here, so that the date shown in texts and the range compared
// by the rules cannot drift apart.
TZdarzenieOsoby Zd(const QString& typ, qint64 id, const TKroDate& d, qint64 zwiazek = 0)
{
    TZdarzenieOsoby z;
    z.Rodzaj = typ;
    z.Zdarzenie = id;
    z.Zwiazek = zwiazek;
    z.Data = d;
    z.Zakres = ZakresDniDaty(d);
    return z;
}

// Narrows a result to one rule, comparing the code exactly and keeping the order of the findings.
// Tests index into what this returns, so that order is part of what they check.
TZnaleziska Reguly(const TZnaleziska& z, const QString& kod)
{
    TZnaleziska w;
    for (const TZnalezisko& x : z)
        if (x.Regula == kod)
            w.append(x);
    return w;
}

// A limit of 0 switches the cap off, so a test sees each finding. The default 63 is the sum of the
// six group bits 1, 2, 4, 8, 16 and 32; the tests pass single bits to run one group at a time.
TOpcjeWalidacji BezLimitu(qint32 grupy = 63)
{
    return TOpcjeWalidacji{grupy, 0};
}

} // namespace

// ---------------------------------------------------------------- framework

TEST(KroWalidator, TabelaRegul)
{
    const TRegulyWal r = RegulyWalidatora();
    // The size is fixed on purpose: a rule added to or taken from the table has to be matched
    // here.
    ASSERT_EQ(r.size(), 38);
    QStringList kody;
    for (const TRegulaWal& x : r) {
        // Codes must be unique, since ZnajdzRegule looks a rule up by its code alone. With a
        // repeated code, one of the two rows could not be reached.
        EXPECT_FALSE(kody.contains(x.Kod)) << x.Kod.toStdString();
        kody << x.Kod;
        EXPECT_FALSE(x.Nazwa.isEmpty()) << x.Kod.toStdString();
        EXPECT_EQ(ZnajdzRegule(x.Kod).Poziom, x.Poziom);
    }
    EXPECT_EQ(ZnajdzRegule("KRO-CHR-001").Poziom, kpBlad);
    EXPECT_EQ(ZnajdzRegule("KRO-ROD-008").Poziom, kpUwaga);
    EXPECT_EQ(ZnajdzRegule("KRO-DUP-001").Grupa, kgDup);
    EXPECT_EQ(NazwaReguly("KRO-STR-001"), "Osoba jest swoim własnym przodkiem");
    // Codes compare exactly; an unknown one is a note without a name.
    const TRegulaWal obca = ZnajdzRegule("kro-chr-001");
    // Group 0 shares no bit with any group mask, so an unknown code belongs to no group that can
    // be switched on.
    EXPECT_EQ(obca.Grupa, 0);
    EXPECT_EQ(obca.Poziom, kpUwaga);
    EXPECT_TRUE(obca.Nazwa.isEmpty());
    EXPECT_EQ(NazwaPoziomu(0), "błąd");
    EXPECT_EQ(NazwaPoziomu(1), "ostrzeżenie");
    EXPECT_EQ(NazwaPoziomu(2), "uwaga");
    // A level outside 0 to 2 falls back to the mildest name instead of giving an empty text.
    EXPECT_EQ(NazwaPoziomu(7), "uwaga");
    EXPECT_EQ(DomyslneOpcjeWalidacji().Grupy, 63);
    EXPECT_EQ(DomyslneOpcjeWalidacji().Limit, 100);
}

TEST(KroWalidator, TekstyIOdciski)
{
    // Empty parts at the start leave no bar behind, but an empty part between two others keeps its
    // place: "a", "" and "b" give "a||b". Fingerprints are joined this way and stored with
    // decisions, so a change of format would orphan the stored ones.
    EXPECT_EQ(PolaczTeksty({"", "", "a", "", "b"}), "a||b");
    EXPECT_EQ(PolaczTeksty({}), "");
    EXPECT_EQ(PolaczTeksty({"KRO-CHR-001", "12", OdciskDaty(Data(1890, 5, 3)), OdciskDaty(Data(1850, 0, 0, gdqAbout))}),
        "KRO-CHR-001|12|1890-5-3-exact-0-0-0|1850-0-0-about-0-0-0");
    // The calendar, the double-date flag and the free text are set to unusual values to show that
    // none of them enters the fingerprint. Changing just these on an event therefore leaves a
    // confirmation matching.
    TKroDate jul = Data(1700, 2, 3, gdqBetween, 1701, 4, 5, kKalJulianski);
    jul.Podwojna = true;
    jul.Tekst = "cokolwiek";
    EXPECT_EQ(OdciskDaty(jul), "1700-2-3-between-1701-4-5");
    const struct {
        // The score is 50 plus 5 for each unit of the gap, with the sign ignored and a ceiling of
        // 100. So -3 gives 50 + 15 = 65, 10 gives exactly 100, and 11 or a million stay at 100.
        qint64 n;
        qint32 punkty;
    } punkty[] = {{0, 50}, {1, 55}, {-3, 65}, {10, 100}, {11, 100}, {1000000, 100}};
    for (const auto& p : punkty)
        EXPECT_EQ(PunktyOdstepu(p.n), p.punkty) << p.n;
    EXPECT_EQ(TekstLat(1), "1 rok");
    EXPECT_EQ(TekstLat(3), "3 lata");
    // 14 ends in 4 like the numbers that take "lata", but Polish puts the teens in the "lat" form,
    // so the last digit alone cannot decide.
    EXPECT_EQ(TekstLat(14), "14 lat");
    EXPECT_EQ(TekstDni(1), "1 dzień");
    EXPECT_EQ(TekstDni(31), "31 dni");
}

// The default limit of 100 applies to each rule separately. The 250 findings of the first rule
// keep 100 places, the two other codes one each, which gives 102 stored, while the counter of the
// first rule still says 250.
TEST(KroWalidator, ZbieraczLiczyWszystkoZapisujeLimit)
{
    TZbieracz zb(DomyslneOpcjeWalidacji());
    // The running number serves as the fingerprint, so the stored findings can be told apart later
    // and the test can see which hundred were kept.
    for (int i = 0; i < 250; ++i)
        zb.Dodaj("KRO-CHR-001", 100, i + 1, 0, "t", QString::number(i));
    zb.Dodaj("KRO-ZRD-001", 10, 1, 0, "t", "x");
    // A code missing from the table is still collected and counted under its own name. It gets the
    // level of a note, which the check on the last stored finding confirms.
    zb.Dodaj("NIEZNANA", 10, 1, 0, "t", "y");
    const TLicznikiWal l = zb.Liczniki();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].Regula, "KRO-CHR-001");
    EXPECT_EQ(l[0].Ile, 250);
    EXPECT_EQ(l[0].Zapisane, 100);
    EXPECT_EQ(zb.Liczba(), 102);
    const TZnaleziska w = zb.Wyniki();
    EXPECT_EQ(w[99].Odcisk, "99"); // the first hundred in the order reported
    EXPECT_EQ(w.back().Poziom, kpUwaga);

    TZbieracz bez(TOpcjeWalidacji{63, 0});
    for (int i = 0; i < 250; ++i)
        bez.Dodaj("KRO-CHR-001", 100, i + 1, 0, "t", QString::number(i));
    EXPECT_EQ(bez.Liczba(), 250);
    EXPECT_EQ(bez.Liczniki()[0].Zapisane, 250);
}

// The summary counts every finding, also those the cap did not store.
TEST(KroWalidator, PodsumowanieLiczyPrawdziweLiczby)
{
    TZbieracz zb(DomyslneOpcjeWalidacji());
    for (int i = 0; i < 250; ++i)
        zb.Dodaj("KRO-CHR-001", 100, i + 1, 0, "t", QString::number(i)); // error
    for (int i = 0; i < 130; ++i)
        zb.Dodaj("KRO-ROD-001", 60, i + 1, 0, "t", QString::number(i)); // warning
    for (int i = 0; i < 7; ++i)
        zb.Dodaj("KRO-ZRD-001", 10, i + 1, 0, "t", QString::number(i)); // note
    // The two larger rules are cut to 100 each and the 7 notes fit whole, so 207 are stored out of
    // 387. The sums below must come from the counters; adding up the stored findings would give
    // 100, 100 and 7.
    ASSERT_EQ(zb.Liczba(), 207);
    const TSumyPoziomow s = SumyPoziomow(zb.Liczniki());
    EXPECT_EQ(s.Bledy, 250);
    EXPECT_EQ(s.Ostrzezenia, 130);
    EXPECT_EQ(s.Uwagi, 7);
    // The length of the list is passed in separately and need not agree with the totals: the 42 is
    // printed as given beside the full counts.
    EXPECT_EQ(PodsumowanieWalidacji(zb.Liczniki(), 42), "W rodzinie: 250 błędów, 130 ostrzeżeń, 7 uwag. Na liście: 42.");
    EXPECT_EQ(PodsumowanieWalidacji({}, 0), "Nic do zgłoszenia - rodzina jest spójna.");
}

TEST(KroWalidator, Kolejnosc)
{
    // Fills just the fields that take part in the ordering. Text and fingerprint stay empty, so
    // this test says nothing about ties between findings that agree in all five.
    auto z = [](const char* kod, qint32 poziom, qint32 punkty, qint64 osoba, qint64 zwiazek) {
        TZnalezisko x;
        x.Regula = kod;
        x.Poziom = poziom;
        x.Punkty = punkty;
        x.Osoba = osoba;
        x.Zwiazek = zwiazek;
        return x;
    };
    // The order is level first, then points from high to low, then rule code, person and union.
    // The code outranks the person: KRO-STR-004 for person 1 comes after KRO-ROD-001 for persons 3
    // and 5, all at 100 points. Unless 250 were cut to 100, it would lead its level instead.
    TZnaleziska l = {z("KRO-ZRD-001", 2, 10, 1, 0), z("KRO-STR-005", 1, 60, 9, 0), z("KRO-STR-003", 1, 100, 5, 0),
        z("KRO-ROD-001", 1, 100, 5, 0), z("KRO-ROD-001", 1, 100, 3, 7), z("KRO-ROD-001", 1, 100, 3, 2),
        z("KRO-CHR-001", 0, 100, 40, 0), z("KRO-STR-004", 1, 250, 1, 0), z("KRO-CHR-009", 0, -20, 1, 0)};
    UporzadkujZnaleziska(l);
    QStringList w;
    for (const TZnalezisko& x : l)
        w << QStringLiteral("%1/%2/%3").arg(x.Regula).arg(x.Osoba).arg(x.Zwiazek);
    // 250 orders as 100, -20 as 0.
    EXPECT_EQ(w.join(' '),
        "KRO-CHR-001/40/0 KRO-CHR-009/1/0 KRO-ROD-001/3/2 KRO-ROD-001/3/7 KRO-ROD-001/5/0 KRO-STR-003/5/0 "
        "KRO-STR-004/1/0 KRO-STR-005/9/0 KRO-ZRD-001/1/0");
}

// ---------------------------------------------------------------- chronology

namespace {

// One row of the table below: the events of a single person, the rule to look at and what it
// should say. Other rules may also fire on the same events and are ignored, which is why one set
// of events can appear in two rows with different codes.
struct TPrzypadekChr {
    const char* Nazwa;
    QVector<TZdarzenieOsoby> Zdarzenia;
    const char* Kod;
    qint32 Punkty; // 0: the rule stays silent
    // Must occur somewhere in the finding's text. An empty fragment is contained in every string,
    // so such a row checks the points without the wording.
    const char* Fragment;
};

} // namespace

TEST(KroWalidator, Chronologia)
{
    // A fixed anchor, so the limits counted in days can be hit exactly. 1900 has 365 days in the
    // Gregorian calendar, hence 365 days later is 1 January 1901 and 366 is the first day past a
    // full year.
    const QDate u(1900, 1, 1);
    // Rows come in pairs around a limit. Baptism is silent at 365 days and scores 55 at 366;
    // burial is silent at 30 days and scores 50 at 31; marriage at 16 is silent, at 15 scores 55
    // and at 14 scores 60. Inexact dates are reported when no reading of them fits: "about 1888"
    // may still reach a birth in 1890, "about 1850" may not. For the same reason bare years 1800
    // and 1901 give no age over 100, since the life may have lasted from December 1800 to January
    // 1901.
    const TPrzypadekChr przypadki[] = {
        {"ZgonPrzedUrodzeniem", {Zd("birth", 1, Data(1890, 5, 3)), Zd("death", 2, Data(1850, 0, 0, gdqAbout))},
            "KRO-CHR-001", 100, "Zgon (ok. 1850) wypada przed urodzeniem (3 maja 1890)."},
        {"ZgonOkolo1888", {Zd("birth", 1, Data(1890, 5, 3)), Zd("death", 2, Data(1888, 0, 0, gdqAbout))}, "KRO-CHR-001",
            0, ""},
        {"DwaUrodzenia", {Zd("birth", 1, Data(1880)), Zd("birth", 2, Data(1890)), Zd("death", 3, Data(1885))},
            "KRO-CHR-001", 0, ""},
        {"ZgonPrzed1900", {Zd("birth", 1, Data(1910)), Zd("death", 2, Data(1900, 0, 0, gdqBefore))}, "KRO-CHR-001",
            100, ""},
        {"ZgonPo1780", {Zd("birth", 1, Data(1790)), Zd("death", 2, Data(1780, 0, 0, gdqAfter))}, "KRO-CHR-001", 0, ""},
        {"UrodzeniePrzed1800", {Zd("birth", 1, Data(1800, 0, 0, gdqBefore)), Zd("death", 2, Data(1790))},
            "KRO-CHR-001", 0, ""},
        {"Chrzest365", {Zd("birth", 1, Data(u)), Zd("baptism", 2, Data(u.addDays(365)))}, "KRO-CHR-003", 0, ""},
        {"Chrzest366", {Zd("birth", 1, Data(u)), Zd("baptism", 2, Data(u.addDays(366)))}, "KRO-CHR-003", 55,
            "co najmniej 1 rok po"},
        {"Chrzest3Lata", {Zd("birth", 1, Data(u)), Zd("baptism", 2, Data(1903, 1, 5))}, "KRO-CHR-003", 65, "3 lata"},
        {"ChrzestPrzed", {Zd("birth", 1, Data(u)), Zd("baptism", 2, Data(1890))}, "KRO-CHR-002", 100, ""},
        {"ChrzestPrzedBez003", {Zd("birth", 1, Data(u)), Zd("baptism", 2, Data(1890))}, "KRO-CHR-003", 0, ""},
        {"PogrzebPrzed", {Zd("death", 1, Data(u)), Zd("burial", 2, Data(1899))}, "KRO-CHR-004", 100, ""},
        {"Pogrzeb31", {Zd("death", 1, Data(u)), Zd("burial", 2, Data(u.addDays(31)))}, "KRO-CHR-005", 50, "31 dni"},
        {"Pogrzeb30", {Zd("death", 1, Data(u)), Zd("burial", 2, Data(u.addDays(30)))}, "KRO-CHR-005", 0, ""},
        {"Zycie101", {Zd("birth", 1, Data(1800, 1, 1)), Zd("death", 2, Data(1901, 1, 2))}, "KRO-CHR-009", 55,
            "101 lat"},
        {"ZycieSameLata", {Zd("birth", 1, Data(1800)), Zd("death", 2, Data(1901))}, "KRO-CHR-009", 0, ""},
        {"SlubPoZgonie", {Zd("death", 1, Data(1900)), Zd("marriage", 2, Data(1905), 8)}, "KRO-CHR-006", 100, ""},
        {"SlubPrzedUrodzeniem", {Zd("birth", 1, Data(1900)), Zd("marriage", 2, Data(1890), 8)}, "KRO-CHR-007", 100,
            ""},
        {"SlubWWieku15", {Zd("birth", 1, Data(1900, 6, 1)), Zd("marriage", 2, Data(1915, 6, 1), 8)}, "KRO-CHR-008",
            55, "najwyżej 15 lat"},
        {"SlubWWieku14", {Zd("birth", 1, Data(1900, 6, 1)), Zd("marriage", 2, Data(1914, 6, 1), 8)}, "KRO-CHR-008",
            60, ""},
        {"SlubWWieku16", {Zd("birth", 1, Data(1900, 6, 1)), Zd("marriage", 2, Data(1916, 6, 1), 8)}, "KRO-CHR-008", 0,
            ""},
        {"ZamieszkaniePoZgonie", {Zd("death", 1, Data(1900)), Zd("residence", 2, Data(1910))}, "KRO-CHR-010", 60,
            "„residence”"},
        {"KoniecZyciaPoZgonie",
            {Zd("death", 1, Data(1900)), Zd("burial", 2, Data(1910)), Zd("cremation", 3, Data(1910)),
                Zd("probate", 4, Data(1910)), Zd("will", 5, Data(1910))},
            "KRO-CHR-010", 0, ""},
        {"ZakresNaOdwrot", {Zd("residence", 1, Data(1890, 0, 0, gdqBetween, 1880))}, "KRO-CHR-011", 100, ""},
        {"ZakresBezKonca", {Zd("residence", 1, Data(1890, 0, 0, gdqBetween))}, "KRO-CHR-011", 0, ""},
        {"Luty1900", {Zd("birth", 1, Data(1900, 2, 29))}, "KRO-CHR-012", 100, "w kalendarzu gregoriańskim"},
        {"Luty1900Julianski", {Zd("birth", 1, Data(1900, 2, 29, gdqExact, 0, 0, 0, kKalJulianski))}, "KRO-CHR-012", 0,
            ""},
        {"Luty2000", {Zd("birth", 1, Data(2000, 2, 29))}, "KRO-CHR-012", 0, ""},
    };
    for (const TPrzypadekChr& p : przypadki) {
        // Each row gets its own collector and date record, so findings and joined birth ranges of
        // one row cannot leak into the next.
        TZbieracz zb(BezLimitu());
        TDatyOsoby daty;
        SprawdzChronologieOsoby(zb, 12, p.Zdarzenia, daty);
        const TZnaleziska z = Reguly(zb.Wyniki(), p.Kod);
        if (p.Punkty == 0) {
            EXPECT_TRUE(z.isEmpty()) << p.Nazwa;
            continue;
        }
        // Stops the whole test on a mismatch, because the lines after it read z[0]. The row's name
        // in the message tells which case broke.
        ASSERT_EQ(z.size(), 1) << p.Nazwa;
        EXPECT_EQ(z[0].Punkty, p.Punkty) << p.Nazwa;
        EXPECT_EQ(z[0].Osoba, 12) << p.Nazwa;
        EXPECT_TRUE(z[0].Tresc.contains(QString::fromUtf8(p.Fragment))) << p.Nazwa << " " << z[0].Tresc.toStdString();
    }
}

// The check has two results: findings in the collector and the person's dates in the last
// argument, which other rules can use. A second birth record is added here to show how several
// records are merged.
TEST(KroWalidator, ChronologiaOdciskIMapa)
{
    TZbieracz zb(BezLimitu());
    TDatyOsoby daty;
    SprawdzChronologieOsoby(zb, 12,
        {Zd("birth", 5, Data(1890, 5, 3)), Zd("death", 6, Data(1850, 0, 0, gdqAbout)), Zd("birth", 7, Data(1891))},
        daty);
    const TZnaleziska z = Reguly(zb.Wyniki(), "KRO-CHR-001");
    ASSERT_EQ(z.size(), 1);
    // The fingerprint is made of the rule, the person, the birth date and the death date. The
    // birth is that of the first record; the one from 1891 does not appear.
    EXPECT_EQ(z[0].Odcisk, "KRO-CHR-001|12|1890-5-3-exact-0-0-0|1850-0-0-about-0-0-0");
    EXPECT_EQ(z[0].Zwiazek, 0);
    EXPECT_EQ(daty.DataUrodzenia.Rok, 1890); // the first record's date
    // The day range reaches to the end of 1891 although the displayed date stays 1890. Joining the
    // records keeps the rules cautious: in the case with births in 1880 and 1890, a death in 1885
    // is still possible and is not reported.
    EXPECT_EQ(daty.Urodzenie.Koniec, ZakresDniDaty(Data(1891)).Koniec); // both records joined
}

// Runs the validator against the test database of the base class. The helpers insert rows with
// plain SQL, which lets a test create contradictory families directly and keep the row ids that
// findings and fingerprints refer to.
class KroWalidatorRodzina : public TRodzinaTestu {
protected:
    // Adds an event and returns its row id. A nonzero union makes it the union's event, and such
    // calls pass 0 as the person. Of the second date just the year is written, and the calendar is
    // not written at all, so tests that depend on those have to work on events in memory.
    qint64 Zdarz(qint64 osoba, const QString& typ, const TKroDate& d, qint64 zwiazek = 0, const QString& status = "")
    {
        return Wstaw("INSERT INTO event(uuid, event_type, scope, person_id, union_id, date_y, date_m, date_d, "
                     "date_qual, date_y2, fact_status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {ParamTekst(NowyId()), ParamTekst(typ), ParamTekst(zwiazek ? "union" : "person"), ParamIdLubNull(osoba),
                ParamIdLubNull(zwiazek), ParamIdLubNull(d.Rok), ParamIdLubNull(d.Miesiac), ParamIdLubNull(d.Dzien),
                ParamTekst(KodKwalifikatora(d.Kwalifikator)), ParamIdLubNull(d.Rok2), ParamTekst(status)});
    }
    // Creates a union with up to two partners; an id of 0 leaves that side empty, as for a child
    // with one known parent. The union is a marriage by kind but has no marriage event, so a test
    // that needs a wedding date adds one with Zdarz.
    qint64 Para(qint64 a, qint64 b, const QString& rolaA = "husband", const QString& rolaB = "wife")
    {
        const qint64 u = Wstaw("INSERT INTO union_rec(uuid, union_kind, union_status) VALUES (?, 'marriage', 'unknown')",
            {ParamTekst(NowyId())});
        if (a)
            Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, ?, 1)",
                {ParamLiczba(u), ParamLiczba(a), ParamTekst(rolaA)});
        if (b)
            Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, ?, 2)",
                {ParamLiczba(u), ParamLiczba(b), ParamTekst(rolaB)});
        return u;
    }
    // The same relation is written for both parents, so a child adopted by one parent and born to
    // the other cannot be made with this helper.
    void Dziecko(qint64 u, qint64 d, const QString& rel = QString())
    {
        Wstaw("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother) VALUES (?, ?, ?, ?)",
            {ParamLiczba(u), ParamLiczba(d), ParamTekstLubNull(rel), ParamTekstLubNull(rel)});
    }
    // Runs the validator over the chosen groups without a cap, so sizes checked by the tests are
    // true counts. Mind that a run with all groups, 63, also deletes outdated confirmations from
    // the database; a run over fewer groups leaves them alone.
    TZnaleziska Uruchom(qint32 grupy, TLicznikiWal* liczniki = nullptr)
    {
        TZnaleziska z;
        TLicznikiWal l;
        Waliduj(z, db_, BezLimitu(grupy), l);
        if (liczniki)
            *liczniki = l;
        return z;
    }
};

// Rules that found nothing leave no counter with a zero: the list of counters is empty too.
TEST_F(KroWalidatorRodzina, PustaRodzina)
{
    TLicznikiWal l;
    EXPECT_TRUE(Uruchom(63, &l).isEmpty());
    EXPECT_TRUE(l.isEmpty());
}

TEST_F(KroWalidatorRodzina, ChronologiaZBazy)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    const qint64 b = Osoba("Anna", "Kowal", "F");
    const qint64 u = Para(a, b);
    // The range runs backwards, from 1890 to 1880. The event belongs to the union and names no
    // person, so it has to reach the chronology of both partners through their membership.
    Zdarz(0, "marriage", Data(1890, 0, 0, gdqBetween, 1880), u);
    // Rejected or yearless events are not seen.
    Zdarz(a, "birth", Data(1900));
    // Either of these deaths is harmless just because it is skipped: were the rejected one from
    // 1850 counted, it would precede the birth in 1900 and trigger KRO-CHR-001.
    Zdarz(a, "death", Data(1850), 0, "rejected");
    Zdarz(a, "death", Data(0));
    const TZnaleziska z = Uruchom(1);
    EXPECT_TRUE(Reguly(z, "KRO-CHR-001").isEmpty());
    const TZnaleziska odwrot = Reguly(z, "KRO-CHR-011");
    ASSERT_EQ(odwrot.size(), 2); // once per partner, the same fingerprint
    EXPECT_EQ(odwrot[0].Odcisk, odwrot[1].Odcisk);
    EXPECT_NE(odwrot[0].Osoba, odwrot[1].Osoba);
    EXPECT_EQ(odwrot[0].Zwiazek, u);
}

// ---------------------------------------------------------------- parents and children

namespace {

// One family per row, written as six optional dates. An invalid QDate means the event is not
// recorded at all, which differs from an event without a year.
struct TPrzypadekRod {
    const char* Nazwa;
    QDate MatkaUr, OjciecUr, DzieckoUr, MatkaZg, OjciecZg, Slub;
    const char* Kod;
    qint32 Punkty; // 0: silent
    const char* Fragment;
    // Relation of the child to both parents. It comes last with a default, so the many rows about
    // children by birth can leave it out.
    const char* Relacja = "";
};

} // namespace

TEST_F(KroWalidatorRodzina, RodziceIDzieci)
{
    // Ordinary births of a mother and a father for rows that test something else, the day of a
    // parent's death, and an invalid date for "not recorded".
    const QDate m0(1865, 1, 1), o0(1860, 1, 1), z(1900, 1, 1), n;
    // Pairs around the limits again: a mother of 14 or 49 scores 55 while 15 and 48 are silent. A
    // birth 310 days after the father's death is accepted; 311 days score 50, and 341 days score
    // 55, one 30-day step further. For the mother a single day is enough for 100. A parent born
    // after the child is reported once, as KRO-ROD-009, without a second finding about a young
    // mother. Adoption silences that rule, while an unknown relation counts as birth; a child
    // before the wedding scores 20 either way.
    const TPrzypadekRod przypadki[] = {
        {"MlodaMatka14", QDate(1880, 1, 1), o0, QDate(1894, 6, 1), n, n, n, "KRO-ROD-001", 55, "najwyżej 14 lat"},
        {"Matka15", QDate(1880, 1, 1), o0, QDate(1895, 6, 1), n, n, n, "KRO-ROD-001", 0, ""},
        {"Matka49", QDate(1850, 1, 1), o0, QDate(1899, 6, 1), n, n, n, "KRO-ROD-002", 55, "co najmniej 49 lat"},
        {"Matka48", QDate(1850, 1, 1), o0, QDate(1898, 6, 1), n, n, n, "KRO-ROD-002", 0, ""},
        {"Ojciec71", m0, QDate(1800, 1, 1), QDate(1871, 6, 1), n, n, n, "KRO-ROD-004", 55, ""},
        {"Ojciec15", m0, QDate(1880, 1, 1), QDate(1895, 6, 1), n, n, n, "KRO-ROD-003", 55, ""},
        {"RodzicPoDziecku", QDate(1900, 1, 1), o0, QDate(1890, 1, 1), n, n, n, "KRO-ROD-009", 100, ""},
        {"RodzicPoDzieckuBezWieku", QDate(1900, 1, 1), o0, QDate(1890, 1, 1), n, n, n, "KRO-ROD-001", 0, ""},
        {"Ojciec310", m0, o0, z.addDays(310), n, z, n, "KRO-ROD-006", 0, ""},
        {"Ojciec311", m0, o0, z.addDays(311), n, z, n, "KRO-ROD-006", 50, "311 dni"},
        {"Ojciec341", m0, o0, z.addDays(341), n, z, n, "KRO-ROD-006", 55, ""},
        {"MatkaZmarlaDzienPrzed", m0, o0, z.addDays(1), z, n, n, "KRO-ROD-005", 100, ""},
        {"PrzedSlubem", m0, o0, QDate(1889, 1, 1), n, n, QDate(1890, 6, 1), "KRO-ROD-008", 20, ""},
        {"AdopcjaBez009", QDate(1900, 1, 1), o0, QDate(1890, 1, 1), n, n, n, "KRO-ROD-009", 0, "", "adopted"},
        {"AdopcjaPrzedSlubem", m0, o0, QDate(1889, 1, 1), n, n, QDate(1890, 6, 1), "KRO-ROD-008", 20, "", "adopted"},
        {"NieznanaJakBiologiczna", QDate(1900, 1, 1), o0, QDate(1890, 1, 1), n, n, n, "KRO-ROD-009", 100, "",
            "unknown"},
    };
    struct TRodzina {
        qint64 M, O, D;
    };
    QVector<TRodzina> rodziny;
    // All families go into the database before a single run, so each one needs three people of its
    // own; their ids are the sole way to tell later which row a finding belongs to.
    for (const TPrzypadekRod& p : przypadki) {
        const qint64 m = Osoba("Anna", p.Nazwa, "F");
        const qint64 o = Osoba("Jan", p.Nazwa, "M");
        const qint64 d = Osoba("Ewa", p.Nazwa, "F");
        const qint64 u = Para(o, m);
        Dziecko(u, d, p.Relacja);
        // Walks the five personal dates and writes the valid ones. The wedding is handled apart
        // because it belongs to the union and not to a person.
        for (const auto& [osoba, typ, data] : {std::tuple{m, "birth", p.MatkaUr}, std::tuple{o, "birth", p.OjciecUr},
                 std::tuple{d, "birth", p.DzieckoUr}, std::tuple{m, "death", p.MatkaZg},
                 std::tuple{o, "death", p.OjciecZg}})
            if (data.isValid())
                Zdarz(osoba, typ, Data(data));
        if (p.Slub.isValid())
            Zdarz(0, "marriage", Data(p.Slub), u);
        rodziny.append({m, o, d});
    }
    const TZnaleziska wszystkie = Uruchom(2);
    // Group 2 alone must not report chronology, even though it needs the same birth and death
    // dates.
    EXPECT_TRUE(Reguly(wszystkie, "KRO-CHR-001").isEmpty());
    // The families were appended in table order, so index i leads both to the row and to its three
    // people.
    for (int i = 0; i < rodziny.size(); ++i) {
        const TPrzypadekRod& p = przypadki[i];
        TZnaleziska z;
        // Some rules name the child and others a parent, so a finding is matched against any of
        // the three.
        for (const TZnalezisko& x : Reguly(wszystkie, p.Kod))
            if (x.Osoba == rodziny[i].M || x.Osoba == rodziny[i].O || x.Osoba == rodziny[i].D)
                z.append(x);
        if (p.Punkty == 0) {
            EXPECT_TRUE(z.isEmpty()) << p.Nazwa;
            continue;
        }
        ASSERT_EQ(z.size(), 1) << p.Nazwa;
        EXPECT_EQ(z[0].Punkty, p.Punkty) << p.Nazwa;
        EXPECT_TRUE(z[0].Tresc.contains(QString::fromUtf8(p.Fragment))) << p.Nazwa << " " << z[0].Tresc.toStdString();
        EXPECT_NE(z[0].Zwiazek, 0) << p.Nazwa;
    }
}

// With sex "U" and the role "partner" the person is neither mother nor father, so the age limits
// for mothers and fathers have nothing to apply to. The one rule left is the one that needs no
// sex: the parent was born in 1900, the child in 1850. The size of the whole result is checked, so
// an extra finding from another parent rule would show.
TEST_F(KroWalidatorRodzina, PartnerBezPlciTylkoRodzicPoDziecku)
{
    const qint64 r = Osoba("Alex", "Nowy", "U");
    const qint64 d = Osoba("Ewa", "Nowy", "F");
    const qint64 u = Para(r, 0, "partner");
    Dziecko(u, d);
    Zdarz(r, "birth", Data(1900));
    Zdarz(d, "birth", Data(1850));
    const TZnaleziska z = Uruchom(2);
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(z[0].Regula, "KRO-ROD-009");
    EXPECT_EQ(z[0].Osoba, d);
}

// Two children of one mother born too close together. Up to 2 days apart they pass as twins, and
// from 270 days on the gap is accepted. Between these the score grows as the gap shrinks, by 5 for
// each full 30 days missing to 270: 3 days lack 267, eight steps, so 90; 100 days lack 170, five
// steps, so 75; 269 days give the base of 50.
TEST_F(KroWalidatorRodzina, Rodzenstwo)
{
    const struct {
        const char* Nazwa;
        int Dni; // -1: both recorded as May 1890
        qint32 Punkty;
        bool StarszyWyzszyId = false;
    } przypadki[] = {{"Blizniaki2", 2, 0}, {"Dni3", 3, 90}, {"Dni100", 100, 75}, {"Dni269", 269, 50},
        {"Dni270", 270, 0}, {"StarszyZWyzszymId", 100, 75, true}, {"MajObaj", -1, 0}};
    const QDate z(1890, 1, 10);
    for (const auto& p : przypadki) {
        const qint64 m = Osoba("Anna", p.Nazwa, "F");
        const qint64 c1 = Osoba("Ewa", p.Nazwa, "F");
        const qint64 c2 = Osoba("Ola", p.Nazwa, "F");
        const qint64 u = Para(0, m);
        Dziecko(u, c1);
        Dziecko(u, c2);
        if (p.Dni < 0) {
            // Both births cover the whole of May, so the children may be twins. With no certain
            // gap between them the rule has to stay silent.
            Zdarz(c1, "birth", Data(1890, 5));
            Zdarz(c2, "birth", Data(1890, 5));
        } else {
            // For the reversed row the child with the smaller id gets the later birth, so the
            // order by id and the order by age disagree.
            Zdarz(c1, "birth", Data(p.StarszyWyzszyId ? z.addDays(p.Dni) : z));
            Zdarz(c2, "birth", Data(p.StarszyWyzszyId ? z : z.addDays(p.Dni)));
        }
        TZnaleziska w;
        // The validator runs anew for each row while the earlier families remain in the database,
        // so their findings come back every time. Filtering by this row's mother removes them.
        for (const TZnalezisko& x : Reguly(Uruchom(2), "KRO-ROD-007"))
            if (x.Osoba == m)
                w.append(x);
        if (p.Punkty == 0) {
            EXPECT_TRUE(w.isEmpty()) << p.Nazwa;
            continue;
        }
        ASSERT_EQ(w.size(), 1) << p.Nazwa;
        EXPECT_EQ(w[0].Punkty, p.Punkty) << p.Nazwa;
        // The finding is attached to the mother and not to the union, even though both children
        // come from the same one.
        EXPECT_EQ(w[0].Zwiazek, 0);
        // The children stand in the fingerprint by id, not by age: c1 comes first even when it is
        // the younger. The fingerprint thus keeps its order if corrected dates swap the two.
        EXPECT_TRUE(w[0].Odcisk.startsWith(QStringLiteral("KRO-ROD-007|%1|%2|%3|").arg(m).arg(c1).arg(c2)))
            << p.Nazwa;
        EXPECT_TRUE(w[0].Tresc.contains(TekstDni(p.Dni))) << p.Nazwa;
    }
}

// With the parents' group alone the chronology stays silent, yet its dates
// reach the parent rules.
TEST_F(KroWalidatorRodzina, MaskaRodzicowBezChronologii)
{
    const qint64 m = Osoba("Anna", "X", "F");
    const qint64 d = Osoba("Ewa", "X", "F");
    Dziecko(Para(0, m), d);
    Zdarz(m, "birth", Data(1900));
    // A contradiction planted for the chronology rules. The first run must not mention it; the
    // last check runs group 1 to prove that the data really would trigger it.
    Zdarz(m, "death", Data(1850)); // death before birth
    Zdarz(d, "birth", Data(1880));
    const TZnaleziska z = Uruchom(2);
    for (const TZnalezisko& x : z)
        EXPECT_FALSE(x.Regula.startsWith("KRO-CHR")) << x.Regula.toStdString();
    EXPECT_EQ(Reguly(z, "KRO-ROD-009").size(), 1);
    EXPECT_EQ(Reguly(Uruchom(1), "KRO-CHR-001").size(), 1);
}

// ---------------------------------------------------------------- structure

namespace {

// Turns pairs of child and parent into the link list used to build the ancestor graph. The links
// are sorted by child and then by parent, so a test may write its pairs in any order and the
// people are still searched in a fixed one.
TWiezyRodzinne Wiezi(const QVector<std::pair<qint64, qint64>>& dzieckoRodzic)
{
    TWiezyRodzinne w;
    for (const auto& [d, r] : dzieckoRodzic)
        w.append({d, r, 1, false, false, true});
    std::sort(w.begin(), w.end(), [](const TWiezRodzinna& a, const TWiezRodzinna& b) {
        return std::pair(a.Dziecko, a.Rodzic) < std::pair(b.Dziecko, b.Rodzic);
    });
    return w;
}

// Builds the graph from the links and runs the ancestor rule on it alone, without a database or
// the other structure rules. The cap is off, so the size of the result is the number of loops
// reported.
TZnaleziska Przodkowie(const TWiezyRodzinne& w)
{
    TZbieracz zb(TOpcjeWalidacji{63, 0});
    TGrafPrzodkow g = ZbudujGrafPrzodkow(w);
    RegulaPrzodka(zb, g);
    return zb.Wyniki();
}

// Runs f on a thread with a small stack (256 KB): a search that recursed
// once per generation would overflow it.
template <class F> void NaMalymStosie(F f)
{
    std::unique_ptr<QThread> w(QThread::create(f));
    // The stack size has to be set before the thread starts; a running thread keeps the stack it
    // got.
    w->setStackSize(256 * 1024);
    w->start();
    // Waiting here makes the results ready before the caller reads them, and the lambda's captured
    // references stay valid while it runs. The limit is one minute. A failed ASSERT leaves this
    // helper only, and the calling test goes on.
    ASSERT_TRUE(w->wait(60000));
}

} // namespace

// Two graphs: a real loop with descendants hanging from it, and a diamond, where 1 has parents 2
// and 3 who share parent 4. In the diamond 4 is reached along two paths, which must not be taken
// for a loop.
TEST(KroWalidator, PetlaPrzodkow)
{
    // 10 and 20 are each other's child; 5 (a smaller id) and 30 descend from them.
    const TZnaleziska z = Przodkowie(Wiezi({{10, 20}, {20, 10}, {5, 10}, {30, 20}}));
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(z[0].Osoba, 10); // the first member the search meets again, not 5
    EXPECT_EQ(z[0].Odcisk, "KRO-STR-001|10");
    EXPECT_EQ(z[0].Punkty, 100);
    // A parent who is nobody's child ends the search; no loop, no report.
    EXPECT_TRUE(Przodkowie(Wiezi({{1, 2}, {1, 3}, {2, 4}, {3, 4}})).isEmpty());
}

TEST(KroWalidator, PetlaIDlugaLiniaBezPrzepelnieniaStosu)
{
    constexpr qint64 kPokolen = 50000;
    QVector<std::pair<qint64, qint64>> linia, petla;
    // The two inputs differ in a single link. Without it the line ends at the last ancestor, with
    // it all 50000 people form one ring.
    for (qint64 i = 1; i < kPokolen; ++i) {
        linia.append({i, i + 1});
        petla.append({i, i + 1});
    }
    petla.append({kPokolen, 1}); // the last ancestor is the first person's child
    // The links are prepared on the main thread, so the small stack has to carry the graph
    // building and the search, not the preparation.
    const TWiezyRodzinne wLinia = Wiezi(linia), wPetla = Wiezi(petla);
    // The start value of -1 cannot be a real count, so the checks below fail if the lambda did not
    // get as far as storing its results.
    std::atomic<int> zLinii{-1}, zPetli{-1};
    std::atomic<qint64> gdzie{0};
    NaMalymStosie([&] {
        zLinii = int(Przodkowie(wLinia).size());
        const TZnaleziska z = Przodkowie(wPetla);
        zPetli = int(z.size());
        if (!z.isEmpty())
            gdzie = z[0].Osoba;
    });
    EXPECT_EQ(zLinii, 0);
    EXPECT_EQ(zPetli, 1);
    // The whole ring gives one finding and not one per member, placed on person 1, where the
    // search starts and closes.
    EXPECT_EQ(gdzie, 1);
}

// One database holds a case for each of the structure rules 002 to 005, and the exact sizes below
// also check that the cases do not set off one another's rules.
TEST_F(KroWalidatorRodzina, Struktura)
{
    const qint64 a = Osoba("Jan", "A", "M"), b = Osoba("Anna", "A", "F"), c = Osoba("Ola", "A", "F");
    const qint64 u1 = Para(a, b);
    Dziecko(u1, a); // a child in his own union
    // A second union of the same couple, which is what KRO-STR-005 looks for. It also takes the
    // third partner for KRO-STR-003, added by direct SQL because Para writes two at most.
    const qint64 u3 = Para(a, b);
    Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'partner', 3)",
        {ParamLiczba(u3), ParamLiczba(c)});
    // d: two unions of two partners each, by birth; e: the same, the second adopted.
    const qint64 d = Osoba("Ewa", "B", "F"), e = Osoba("Iza", "B", "F");
    const qint64 p1 = Osoba("P1", "B", "M"), p2 = Osoba("P2", "B", "F"), p3 = Osoba("P3", "B", "M"),
                 p4 = Osoba("P4", "B", "F");
    const qint64 v1 = Para(p1, p2), v2 = Para(p3, p4);
    Dziecko(v1, d);
    Dziecko(v2, d);
    // e has the same four parents as d, but the second pair adopted her, so just two of them are
    // parents by birth and KRO-STR-004 leaves her out.
    Dziecko(v1, e);
    Dziecko(v2, e, "adopted");
    const TZnaleziska z = Uruchom(4);
    const TZnaleziska s2 = Reguly(z, "KRO-STR-002");
    ASSERT_EQ(s2.size(), 1);
    EXPECT_EQ(s2[0].Osoba, a);
    EXPECT_EQ(s2[0].Zwiazek, u1);
    // Being a child in his own union makes a his own parent, which is a loop of length one. It is
    // reported by KRO-STR-002 and must not be repeated as an ancestor loop.
    EXPECT_TRUE(Reguly(z, "KRO-STR-001").isEmpty());
    const TZnaleziska s3 = Reguly(z, "KRO-STR-003");
    ASSERT_EQ(s3.size(), 1);
    // The number of partners is a property of the union, so the finding names no person. Its
    // fingerprint carries the count: a fourth partner would make it a new finding.
    EXPECT_EQ(s3[0].Osoba, 0);
    EXPECT_EQ(s3[0].Zwiazek, u3);
    EXPECT_EQ(s3[0].Tresc, "Związek ma 3 partnerów, a opisuje parę.");
    EXPECT_EQ(s3[0].Odcisk, QStringLiteral("KRO-STR-003|%1|3").arg(u3));
    const TZnaleziska s4 = Reguly(z, "KRO-STR-004");
    ASSERT_EQ(s4.size(), 1);
    EXPECT_EQ(s4[0].Osoba, d);
    EXPECT_EQ(s4[0].Odcisk, QStringLiteral("KRO-STR-004|%1|4").arg(d));
    const TZnaleziska s5 = Reguly(z, "KRO-STR-005");
    ASSERT_EQ(s5.size(), 1);
    EXPECT_EQ(s5[0].Osoba, a);
    // The fingerprint holds both partners and the number of their unions, here 2.
    EXPECT_EQ(s5[0].Odcisk, QStringLiteral("KRO-STR-005|%1|%2|2").arg(a).arg(b));
}

// ---------------------------------------------------------------- facts and sources

TEST_F(KroWalidatorRodzina, Fakty)
{
    // These calls give a given name and a surname; "F" is the surname here and not the sex, which
    // is left to the helper's default.
    const qint64 dwa = Osoba("A", "F"), piec = Osoba("B", "F"), pref = Osoba("C", "F"), bezRoku = Osoba("D", "F");
    const qint64 zywy = Osoba("E", "F"), zywyOdrz = Osoba("G", "F");
    // Two and five records, because Polish uses a different plural for each: "2 zapisy" but "5
    // zapisów".
    for (int i = 0; i < 2; ++i)
        Zdarz(dwa, "birth", Data(1900 + i));
    for (int i = 0; i < 5; ++i)
        Zdarz(piec, "birth", Data(1900 + i));
    Zdarz(pref, "birth", Data(1900));
    const qint64 p = Zdarz(pref, "birth", Data(1901));
    // One birth marked as preferred settles which record counts, so this person is missing from
    // the findings although there are two.
    db_.WykonajZ("UPDATE event SET is_preferred = 1 WHERE id = ?", {ParamLiczba(p)});
    Zdarz(bezRoku, "birth", Data(1900));
    // A birth without a year is not counted as a competing record, so this person has one birth
    // and is not reported.
    Zdarz(bezRoku, "birth", Data(0));
    Zdarz(dwa, "death", Data(1950));
    Zdarz(dwa, "death", Data(1951));
    db_.WykonajZ("UPDATE person SET life_status = 'living' WHERE id IN (?, ?)", {ParamLiczba(zywy), ParamLiczba(zywyOdrz)});
    // For a person marked as living any death contradicts the status, so this one is reported even
    // without a year. The rejected death below is not, although it has a full year.
    Zdarz(zywy, "death", Data(0));
    Zdarz(zywyOdrz, "death", Data(1950), 0, "rejected");
    const TZnaleziska z = Uruchom(8);
    const TZnaleziska f1 = Reguly(z, "KRO-FAK-001");
    ASSERT_EQ(f1.size(), 2);
    EXPECT_EQ(f1[0].Osoba, dwa);
    EXPECT_TRUE(f1[0].Tresc.startsWith("Osoba ma 2 zapisy urodzenia.")) << f1[0].Tresc.toStdString();
    EXPECT_EQ(f1[1].Osoba, piec);
    EXPECT_TRUE(f1[1].Tresc.startsWith("Osoba ma 5 zapisów urodzenia."));
    // The fingerprint contains the number of records. A sixth birth would change it, and a
    // confirmation given for five would no longer match.
    EXPECT_EQ(f1[1].Odcisk, QStringLiteral("KRO-FAK-001|%1|5").arg(piec));
    EXPECT_EQ(Reguly(z, "KRO-FAK-002").size(), 1);
    const TZnaleziska f3 = Reguly(z, "KRO-FAK-003");
    ASSERT_EQ(f3.size(), 1);
    EXPECT_EQ(f3[0].Osoba, zywy);
}

TEST_F(KroWalidatorRodzina, Zrodla)
{
    const qint64 a = Osoba("Jan", "Z", "M"), b = Osoba("Anna", "Z", "F");
    const qint64 u = Para(a, b);
    const qint64 odrz = Zdarz(a, "birth", Data(1900), 0, "rejected");
    const qint64 slub = Zdarz(0, "marriage", Data(1920), u);
    const qint64 cyt = Zdarz(b, "birth", Data(1901));
    // Adds a citation and returns its id. A confidence of 0 is written as NULL, meaning that none
    // was given.
    auto cytowanie = [&](const QString& typ, qint64 cel, const QString& strona, int pewnosc) {
        return Wstaw("INSERT INTO citation(uuid, target_type, target_id, page, confidence) VALUES (?, ?, ?, ?, ?)",
            {ParamTekst(NowyId()), ParamTekst(typ), ParamLiczba(cel), ParamTekstLubNull(strona),
                pewnosc ? ParamLiczba(pewnosc) : ParamNull()});
    };
    const qint64 c1 = cytowanie("event", cyt, "s. 4", 3); // only a page: fine
    // The page consists of spaces, which must count as no page. This one citation is therefore
    // expected under two rules: KRO-ZRD-002 and KRO-ZRD-003.
    const qint64 c2 = cytowanie("person", a, "  ", 0); // leads nowhere, no confidence
    // Creates a scan and one link to its target. The id returned is that of the link and not of
    // the scan, because the fingerprints of KRO-ZRD-005 are built on the link.
    auto skan = [&](const QString& nazwa, const QString& typ, qint64 cel) {
        const qint64 m = Wstaw("INSERT INTO media(uuid, media_kind, display_name) VALUES (?, 'scan', ?)",
            {ParamTekst(NowyId()), ParamTekstLubNull(nazwa)});
        return Wstaw("INSERT INTO media_link(media_id, target_type, target_id) VALUES (?, ?, ?)",
            {ParamLiczba(m), ParamTekst(typ), ParamLiczba(cel)});
    };
    // A scan attached to a citation is where it should be, so it is missing from the two findings
    // of KRO-ZRD-005 below.
    skan("Akt 5", "citation", c1);
    // A scan without a name appears in the text as "skan". The name of the next one has spaces
    // around it, which must be gone from its text.
    const qint64 l2 = skan("", "person", a);
    const qint64 l3 = skan(" Księga ", "event", slub);
    const TZnaleziska z = Uruchom(32);
    const TZnaleziska z1 = Reguly(z, "KRO-ZRD-001");
    // Of the three events, the birth with c1 has a citation and is left out. The marriage and the
    // rejected birth remain.
    ASSERT_EQ(z1.size(), 2);
    EXPECT_EQ(z1[0].Osoba, 0); // the union's event first (no person)
    EXPECT_EQ(z1[0].Zwiazek, u);
    EXPECT_EQ(z1[0].Odcisk, QStringLiteral("KRO-ZRD-001|%1").arg(slub));
    EXPECT_EQ(z1[1].Odcisk, QStringLiteral("KRO-ZRD-001|%1").arg(odrz)); // rejected, still reported
    const TZnaleziska z2 = Reguly(z, "KRO-ZRD-002");
    ASSERT_EQ(z2.size(), 1);
    EXPECT_EQ(z2[0].Osoba, a);
    EXPECT_EQ(z2[0].Odcisk, QStringLiteral("KRO-ZRD-002|%1").arg(c2));
    EXPECT_EQ(Reguly(z, "KRO-ZRD-003").size(), 1);
    const TZnaleziska z4 = Reguly(z, "KRO-ZRD-004");
    ASSERT_EQ(z4.size(), 1);
    EXPECT_EQ(z4[0].Osoba, a);
    const TZnaleziska z5 = Reguly(z, "KRO-ZRD-005");
    ASSERT_EQ(z5.size(), 2);
    // The list is ordered by person: the event's scan (no person) first.
    EXPECT_EQ(z5[1].Odcisk, QStringLiteral("KRO-ZRD-005|%1").arg(l2));
    EXPECT_TRUE(z5[1].Tresc.startsWith("Skan „skan” wisi wprost przy osobie,")) << z5[1].Tresc.toStdString();
    EXPECT_EQ(z5[1].Osoba, a);
    EXPECT_EQ(z5[0].Odcisk, QStringLiteral("KRO-ZRD-005|%1").arg(l3));
    EXPECT_TRUE(z5[0].Tresc.startsWith("Skan „Księga” wisi przy wydarzeniu,"));
    EXPECT_EQ(z5[0].Zwiazek, u);
    EXPECT_EQ(z5[0].Osoba, 0);
    EXPECT_EQ(MiejsceSkanu("union"), "przy związku");
    EXPECT_EQ(MiejsceSkanu("citation"), "poza aktem");
}

// ---------------------------------------------------------------- decisions

TEST_F(KroWalidatorRodzina, Decyzje)
{
    const qint64 a = Osoba("Jan", "D", "M");
    const qint64 ur = Zdarz(a, "birth", Data(1900));
    Zdarz(a, "death", Data(1850));
    TZnaleziska z = Reguly(Uruchom(1), "KRO-CHR-001");
    ASSERT_EQ(z.size(), 1);
    EXPECT_FALSE(CzyPotwierdzone(db_, z[0]));
    // Confirming the same finding twice updates the existing row: the count stays at 1 and the
    // later reason wins.
    PotwierdzZnalezisko(db_, z[0], "pierwszy");
    PotwierdzZnalezisko(db_, z[0], "drugi");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM validator_decision"), 1);
    EXPECT_EQ(Tekst("SELECT reason FROM validator_decision"), "drugi");
    // A finding without a union holds 0, but the row holds NULL there. The lookup has to treat the
    // two as equal, or the confirmation just stored would not be found.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM validator_decision WHERE union_id IS NULL AND rule_ver = 1"), 1);
    EXPECT_TRUE(CzyPotwierdzone(db_, z[0]));
    // A reason made of spaces is stored as NULL, and it replaces the earlier text instead of
    // leaving it in place.
    PotwierdzZnalezisko(db_, z[0], "   ");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM validator_decision WHERE reason IS NULL"), 1);
    TZnalezisko inna = z[0];
    // The fingerprint is still the same, so this shows that the union takes part in the lookup as
    // well.
    inna.Zwiazek = 5;
    EXPECT_FALSE(CzyPotwierdzone(db_, inna));
    // Another date: another fingerprint, shown again as not confirmed.
    db_.WykonajZ("UPDATE event SET date_y = 1901 WHERE id = ?", {ParamLiczba(ur)});
    const TZnaleziska po = Reguly(Uruchom(1), "KRO-CHR-001");
    ASSERT_EQ(po.size(), 1);
    EXPECT_FALSE(CzyPotwierdzone(db_, po[0]));
    // z[0] still carries the fingerprint from before the date changed, so it addresses the old
    // row. That row has survived the run in between because the run covered one group.
    PrzywrocZnalezisko(db_, z[0]);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM validator_decision"), 0);
    EXPECT_FALSE(CzyPotwierdzone(db_, z[0]));
}

// A run over every group removes the confirmations whose finding is gone,
// and only those: a finding past a rule's limit still holds its own, and a
// run over some groups removes nothing.
TEST_F(KroWalidatorRodzina, NieaktualneDecyzjeUsuwaPelnyPrzebieg)
{
    QVector<qint64> urodzenia;
    for (int i = 0; i < 3; ++i) {
        const qint64 a = Osoba(QStringLiteral("Jan%1").arg(i), "D", "M");
        // The id of each birth is kept so that one of them can be moved later, which changes the
        // fingerprint of that person's finding.
        urodzenia << Zdarz(a, "birth", Data(1900));
        Zdarz(a, "death", Data(1850));
    }
    const TZnaleziska z = Reguly(Uruchom(1), "KRO-CHR-001");
    ASSERT_EQ(z.size(), 3);
    for (const TZnalezisko& x : z)
        PotwierdzZnalezisko(db_, x, QString());
    // A decision of a rule that is not in the table. No run can produce its finding, so it shows
    // that a finding's absence alone is not enough for removal. With the three confirmations there
    // are now four rows.
    Wstaw("INSERT INTO validator_decision(rule_id, fingerprint, decision) VALUES ('KRO-XYZ-001', 'obcy', 'confirmed')");
    // Runs for the effect on the decision table alone, with a limit of its own; findings and
    // counters are dropped.
    auto pelny = [&](qint32 grupy, qint32 limit) {
        TZnaleziska w;
        TLicznikiWal l;
        Waliduj(w, db_, TOpcjeWalidacji{grupy, limit}, l);
    };
    // The first finding's birth moves: its fingerprint changes.
    db_.WykonajZ("UPDATE event SET date_y = 1901 WHERE id = ?", {ParamLiczba(urodzenia[0])});
    // The first confirmation is already outdated, yet all four rows stay: a run over one group has
    // not looked everywhere and may not clean up.
    pelny(1, 100);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM validator_decision"), 4);
    // With a limit of 1 the last person's finding is counted, not stored:
    // its confirmation stays; the unknown rule's row stays too.
    pelny(63, 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM validator_decision"), 3);
    // The row that went is the one of the moved birth. That person still has a finding, but under
    // a new fingerprint, so the old confirmation matches nothing.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM validator_decision WHERE fingerprint = ?", {ParamTekst(z[0].Odcisk)}), 0);
    EXPECT_TRUE(CzyPotwierdzone(db_, z[1]));
    EXPECT_TRUE(CzyPotwierdzone(db_, z[2]));
}

TEST_F(KroWalidatorRodzina, RegulyZListBrakow)
{
    QList<qint32> pytane;
    // Replaces the source of the missing-data lists with one that notes which category was asked
    // for and returns a single entry: person 7, union 3 for category 13 and 0 otherwise, and a
    // text with the category number.
    UstawListeBrakowWalidatora([&](TKroDb&, qint32 kategoria) {
        pytane << kategoria;
        return TBrakiDlaWalidatora{{7, kategoria == 13 ? 3 : 0, QStringLiteral("szczegół %1").arg(kategoria)}};
    });
    // The sources group draws on none of these lists, so the provider must not be called at all.
    TZnaleziska z = Uruchom(32);
    EXPECT_TRUE(pytane.isEmpty());
    EXPECT_TRUE(z.isEmpty());
    z = Uruchom(1 | 4 | 8);
    // Each category is asked for once, in rising order and not in the order of the groups: 13
    // feeds a structure rule and 15 a chronology rule, although chronology has the lowest bit.
    EXPECT_EQ(pytane, (QList<qint32>{13, 14, 15}));
    const TZnaleziska s6 = Reguly(z, "KRO-STR-006");
    ASSERT_EQ(s6.size(), 1);
    EXPECT_EQ(s6[0].Zwiazek, 3);
    EXPECT_EQ(s6[0].Punkty, 60);
    EXPECT_EQ(s6[0].Tresc, "Role partnerów nie zgadzają się z rodzajem związku: szczegół 13");
    // The detail text is part of the fingerprint together with person and union, so a different
    // wording from the provider makes a different finding. A missing union is written as 0, as the
    // chronology finding below shows.
    EXPECT_EQ(s6[0].Odcisk, "KRO-STR-006|7|3|szczegół 13");
    const TZnaleziska c13 = Reguly(z, "KRO-CHR-013");
    ASSERT_EQ(c13.size(), 1);
    EXPECT_EQ(c13[0].Odcisk, "KRO-CHR-013|7|0|szczegół 15");
    EXPECT_EQ(c13[0].Poziom, kpUwaga);
    EXPECT_EQ(Reguly(z, "KRO-FAK-004").size(), 1);
    // The provider is set outside the fixture and would outlive this test. It holds a reference to
    // the local list, so it has to be taken out before that list is destroyed.
    UstawListeBrakowWalidatora({});
}

// ---------------------------------------------------------------- duplicate candidates

TEST_F(KroWalidatorRodzina, Duplikaty)
{
    // Adds a person with an optional mother and an optional birth year. Each call creates a new
    // mother card, so two children with an equally named mother agree on her name without sharing
    // a parent.
    auto dziecko = [&](const QString& imie, const QString& nazwisko, const QString& matka, int rok) {
        const qint64 d = Osoba(imie, nazwisko);
        if (!matka.isEmpty())
            Dziecko(Para(0, Osoba(matka, nazwisko, "F")), d);
        if (rok)
            Zdarz(d, "birth", Data(rok));
        return d;
    };
    // Given name, surname and mother's given name alike, nothing else: 100 per cent on 3 features.
    const qint64 p1 = dziecko("Piotr", "Lis", "Anna", 0);
    const qint64 p2 = dziecko("Piotr", "Lis", "Anna", 0);
    // The same without the mother: nothing beyond the name.
    dziecko("Karol", "Lis", "", 0);
    dziecko("Karol", "Lis", "", 0);
    // Births 6 years apart.
    dziecko("Marek", "Lis", "Ewa", 1890);
    dziecko("Marek", "Lis", "Ewa", 1896);
    // Surnames that fold alike form one block; the first given-name keys decide the rest.
    const qint64 s1 = dziecko("Łukasz", "Żółw", "Zofia", 0);
    const qint64 s2 = dziecko("Lukasz", "ZOLW", "Zofia", 0);
    // The same surname puts these two into one block, and their mothers' names agree, but Adam and
    // Tadeusz are too different to be candidates.
    dziecko("Adam", "Kot", "Ida", 0);
    dziecko("Tadeusz", "Kot", "Ida", 0);
    // A person without a surname is never a candidate.
    dziecko("Jan", "", "Ola", 0);
    dziecko("Jan", "", "Ola", 0);
    // Births 3 years apart, both exact: 55 of 80 points, 69 per cent. Two
    // cards without a death year do not agree on a death date, which would
    // make it 65 of 90.
    auto syn = [&](int rok) {
        const qint64 d = dziecko("Jerzy", "Lis", "", rok);
        Dziecko(Para(Osoba("Tomasz", "Lis", "M"), 0), d);
    };
    syn(1890);
    syn(1893);
    const TZnaleziska z = Uruchom(16);
    QStringList odciski;
    for (const TZnalezisko& x : z)
        odciski << x.Odcisk;
    // The parents created along the way are people too, such as two cards of Anna Lis. They share
    // nothing beyond the name, like the two Karols, so exactly two pairs remain in the whole
    // family.
    ASSERT_EQ(z.size(), 2) << odciski.join(' ').toStdString();
    // Picks the pair by its first person. A pair is reported once, under p1, with p2 in the text
    // and in the fingerprint.
    const TZnaleziska lis = [&] {
        TZnaleziska w;
        for (const TZnalezisko& x : z)
            if (x.Osoba == p1)
                w.append(x);
        return w;
    }();
    ASSERT_EQ(lis.size(), 1);
    EXPECT_EQ(lis[0].Punkty, 100);
    EXPECT_EQ(lis[0].Zwiazek, 0);
    // The percentage closes the fingerprint, so a pair whose data later agree less or more becomes
    // a new finding. For the pair with folded names the last check leaves the percentage open.
    EXPECT_EQ(lis[0].Odcisk, QStringLiteral("KRO-DUP-001|%1|%2|100").arg(p1).arg(p2));
    EXPECT_TRUE(lis[0].Tresc.startsWith(
        QStringLiteral("Osoby %1 i %2 mogą być tą samą osobą: zgodność 100% na 3 porównanych cechach. ")
            .arg(p1)
            .arg(p2)))
        << lis[0].Tresc.toStdString();
    EXPECT_TRUE(lis[0].Tresc.contains("zgodne: ")) << lis[0].Tresc.toStdString();
    EXPECT_TRUE(odciski.join(' ').contains(QStringLiteral("KRO-DUP-001|%1|%2|").arg(s1).arg(s2)));
}

// Six cards named Piotr Lis, each with a mother named Anna, allow up to 15 pairs, far over the
// limit of 2. The search must go on counting after the limit. The test asks for more than 2
// without fixing the number, which depends on how brothers and sisters are treated.
TEST_F(KroWalidatorRodzina, DuplikatyLimitLiczyWszystkie)
{
    for (int i = 0; i < 3; ++i) {
        const qint64 m = Osoba("Anna", "Lis", "F");
        for (int j = 0; j < 2; ++j)
            Dziecko(Para(0, m), Osoba("Piotr", "Lis"));
    }
    TZnaleziska z;
    TLicznikiWal l;
    Waliduj(z, db_, TOpcjeWalidacji{16, 2}, l);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Zapisane, 2);
    EXPECT_GT(l[0].Ile, 2);
    EXPECT_EQ(z.size(), 2);
}

// Zapisze tells whether another finding of the rule would still be stored. Asking uses up no
// place: with a limit of 2 the answer stays yes until two findings were really added. Each rule
// has its own places, so the second rule is unaffected, and a limit of 0 means yes.
TEST(KroWalidator, ZapiszeDoLimitu)
{
    TZbieracz zb(TOpcjeWalidacji{63, 2});
    EXPECT_TRUE(zb.Zapisze("KRO-ZRD-001"));
    zb.Dodaj("KRO-ZRD-001", 10, 1, 0, "t", "a");
    EXPECT_TRUE(zb.Zapisze("KRO-ZRD-001"));
    zb.Dodaj("KRO-ZRD-001", 10, 2, 0, "t", "b");
    EXPECT_FALSE(zb.Zapisze("KRO-ZRD-001"));
    EXPECT_TRUE(zb.Zapisze("KRO-ZRD-002"));
    EXPECT_TRUE(TZbieracz(TOpcjeWalidacji{63, 0}).Zapisze("KRO-ZRD-001"));
}
