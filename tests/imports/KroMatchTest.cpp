// Person matching: the name fold and sound keys, the states of each
// feature, the score with its veto and rounding, the loaders of one and of
// many persons, the candidate search and its ranking, and the in-memory
// index against the database search on a random family.
#include "imports/KroMatch.h"

#include "core/KroDb.h"
#include "persons/KroImiona.h"
#include "tests/RodzinaTestowa.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Starts from PusteCechy and sets three fields, so a test compares just the features it fills in
// itself. The default sex "U" stands for unknown and contradicts neither M nor F.
TCechyOsoby Cechy(const QString& imie, const QString& nazwisko, const QString& plec = QStringLiteral("U"))
{
    TCechyOsoby c = PusteCechy();
    c.Imie1 = imie;
    c.Nazwisko = nazwisko;
    c.Plec = plec;
    return c;
}

// Clears the date first, so the fields not set here have a defined value. Month 0 means no month
// and year 0 means no date: Data(0) gives ksBrakDanych in the date tests.
TKroDate Data(int rok, int miesiac = 0, TKroDateQual q = gdqExact)
{
    TKroDate d;
    WyczyscDate(d);
    d.Rok = rok;
    d.Miesiac = miesiac;
    d.Kwalifikator = q;
    return d;
}

// Without a family: the comparison's database serves no variants.
class KroMatchTest : public ::testing::Test {
protected:
    // The dictionary of given names is shared by the whole process, not held by the fixture.
    // Loading it with a null database drops what an earlier test may have left there.
    void SetUp() override { WczytajSlownikImion(nullptr); }
    TKroDb db_;
};

} // namespace

TEST_F(KroMatchTest, FoldAndSoundKeys)
{
    // The fold trims both ends, lowers the case and strips the Polish marks. The result is the
    // base of the comparisons below, where case and Polish letters must not count as a difference.
    EXPECT_EQ(NormalizujNazwe(QStringLiteral("  ŻÓŁĆ Ąśń Ęź \t")), QStringLiteral("zolc asn ez"));
    // Other accented letters keep their case and bytes.
    EXPECT_EQ(NormalizujNazwe(QStringLiteral("MÜLLER Ñ")), QStringLiteral("mÜller Ñ"));
    // The sound key goes one step past the fold: y becomes i, so Wysocky gives wisocki. Doubled
    // letters shrink to one (Anna gives ana), and so does a run of spaces.
    EXPECT_EQ(KluczBrzmienia(QStringLiteral("Wysocky")), QByteArray("wisocki"));
    EXPECT_EQ(KluczBrzmienia(QStringLiteral("Wysocki")), KluczBrzmienia(QStringLiteral("Wysocky")));
    EXPECT_EQ(KluczBrzmienia(QStringLiteral("Anna")), QByteArray("ana"));
    EXPECT_EQ(KluczBrzmienia(QStringLiteral("a   b")), QByteArray("a b"));
    EXPECT_EQ(PierwszeSlowo(QStringLiteral("  Jan Maria ")), QStringLiteral("Jan"));
    // Both keys are worked out once and handed to the comparison: one of the whole field, one of
    // its first word. The second lets "Jan Maria" meet "Jan Piotr" halfway.
    const TKluczeImienia k = KluczeImienia(QStringLiteral(" Jan   Maria "));
    EXPECT_FALSE(k.Pusty);
    EXPECT_EQ(k.Klucz, QByteArray("jan maria"));
    EXPECT_EQ(k.KluczPierwszego, QByteArray("jan"));
    EXPECT_TRUE(KluczeImienia(QStringLiteral(" \t")).Pusty);
}

TEST_F(KroMatchTest, NearWords)
{
    // Two words are near when exactly one byte is substituted, added or missing and the first byte
    // is the same. The check is symmetric, as the first two rows show, and works on bytes, so it
    // expects keys rather than raw names. Equal words answer false, so a caller has to test
    // equality by itself.
    struct {
        const char* x;
        const char* y;
        bool podobne;
    } przypadki[] = {
        {"wojciech", "wojcieh", true}, // one byte missing inside
        {"wojcieh", "wojciech", true}, {"wojciech", "wojciec", true}, // the extra byte at the end
        {"wojciech", "wojcioch", true}, // one substituted
        {"wojciech", "wojcoich", false}, // two substituted
        {"jan", "janek", false}, // too short
        {"wojciech", "vojciech", false}, // first byte differs
        {"wojciech", "wojciechow", false}, // two bytes longer
        {"stanislaw", "stanislaw", false}, // equal
        {"wojciech", "wojcxeh", false}, // a substitution and a missing byte
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(PodobneSlowa(QByteArray(p.x), QByteArray(p.y)), p.podobne) << p.x << " / " << p.y;
}

TEST_F(KroMatchTest, GivenNameStates)
{
    // Agreement comes from equal sound keys (Katarzyna and Katarzina differ in y and i alone),
    // similarity from one byte of difference or from an equal first word. Jan and Janek share
    // their beginning but are too short for the near-word rule, so they differ. An empty side is
    // missing data, not a difference.
    struct {
        const char* a;
        const char* b;
        qint32 stan;
    } przypadki[] = {
        {"Jan", "Janek", ksRozne},
        {"Katarzyna", "Katarzina", ksZgodne},
        {"Wojciech", "Wojcieh", ksPodobne},
        {"Stanisław", "STANISLAW", ksZgodne},
        {"Jan Maria", "Jan Piotr", ksPodobne},
        {"", "Jan", ksBrakDanych},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(PorownajImiona(KluczeImienia(QString::fromUtf8(p.a)), KluczeImienia(QString::fromUtf8(p.b))), p.stan)
            << p.a << " / " << p.b;
    EXPECT_EQ(NazwaCechy(kcPlec), QStringLiteral("płeć"));
    // Features are numbered 0 to 7, so 8 is the first number past the end. Numbers out of range
    // give an empty name instead of an error.
    EXPECT_EQ(NazwaCechy(8), QString());
    EXPECT_EQ(NazwaStanu(ksPodobne), QStringLiteral("podobne"));
    EXPECT_EQ(NazwaStanu(-1), QString());
}

TEST_F(KroMatchTest, DateStates)
{
    // The qualifier on one side is enough to allow a gap: 1850 "about" and 1854 are four years
    // apart and similar. The same gap between two exact years is a difference, and six years are
    // too many even with "about".
    EXPECT_EQ(PorownajDaty(Data(1850, 0, gdqAbout), Data(1854)), ksPodobne);
    EXPECT_EQ(PorownajDaty(Data(1850), Data(1854)), ksRozne);
    EXPECT_EQ(PorownajDaty(Data(1850, 0, gdqAbout), Data(1856)), ksRozne);
    EXPECT_EQ(PorownajDaty(Data(1850, 3), Data(1850, 7)), ksPodobne);
    // A month known on one side alone does not count against the pair. Two different months within
    // the same year, as in the line above, lower the state to similar.
    EXPECT_EQ(PorownajDaty(Data(1850, 3), Data(1850)), ksZgodne);
    EXPECT_EQ(PorownajDaty(Data(0), Data(1850)), ksBrakDanych);
}

TEST_F(KroMatchTest, EmptyRecordsAndFullAgreement)
{
    // Two empty records still agree on one thing: neither has died. That single feature weighs 10
    // and earns 10, which makes 100 percent, so the percentage must be read together with SumaWag.
    TDopasowanie d = Porownaj(db_, PusteCechy(), PusteCechy());
    ASSERT_EQ(d.Oceny.size(), 8);
    // Oceny keeps one rating for each feature, also for those without data, and its position is
    // the feature's number. The lookups by kcZgon, kcNazwisko and kcImie in these tests rely on
    // that order.
    for (const TOcenaCechy& o : d.Oceny)
        EXPECT_EQ(o.Stan, o.Cecha == kcZgon ? ksZgodne : ksBrakDanych) << o.Cecha;
    EXPECT_EQ(d.Punkty, 10);
    EXPECT_EQ(d.SumaWag, 10);
    EXPECT_EQ(d.Procent, 100);
    EXPECT_FALSE(d.Weto);
    EXPECT_EQ(d.Oceny.at(kcZgon).WartoscA, QStringLiteral("żyje"));

    TCechyOsoby a = Cechy(QStringLiteral("Jan"), QStringLiteral("Kowalski"), QStringLiteral("M"));
    a.ImieOjca = QStringLiteral("Piotr");
    a.ImieMatki = QStringLiteral("Anna");
    a.Malzonkowie = {QStringLiteral("Zofia")};
    a.Urodzenie = Data(1850, 3);
    a.Zgon = Data(1910);
    a.Zmarly = true;
    TCechyOsoby b = a;
    // The result carries the second argument as Osoba, so the id set here has to come back in d.
    // The order of the two records therefore matters to a caller even when the score does not
    // change.
    b.Id = 7;
    d = Porownaj(db_, a, b);
    EXPECT_EQ(d.Punkty, 120);
    EXPECT_EQ(d.SumaWag, 120);
    EXPECT_EQ(d.Procent, 100);
    EXPECT_EQ(d.Zgodnych, 7);
    // The count of compared features is 7 here although Oceny holds 8 entries, so it cannot be
    // replaced by the size of the list.
    EXPECT_EQ(d.Porownanych, 7);
    EXPECT_EQ(d.Osoba.Id, 7);

    // Only one side with a death year: no data, whatever the flags say.
    b.Zgon = Data(0);
    b.Zmarly = false;
    EXPECT_EQ(Porownaj(db_, a, b).Oceny.at(kcZgon).Stan, ksBrakDanych);
}

TEST_F(KroMatchTest, VetoAndRounding)
{
    // A differing given name together with M against F raises the veto. The eight ratings are
    // still filled in, so a vetoed pair can be shown and ranked like the others.
    TDopasowanie d = Porownaj(db_, Cechy(QStringLiteral("Jan"), QString(), QStringLiteral("M")),
        Cechy(QStringLiteral("Maria"), QString(), QStringLiteral("F")));
    EXPECT_TRUE(d.Weto);
    EXPECT_EQ(d.PowodWeta, QStringLiteral("imię i płeć"));
    EXPECT_EQ(d.Oceny.size(), 8);
    EXPECT_FALSE(Porownaj(db_, Cechy(QStringLiteral("Jan"), QString(), QStringLiteral("U")),
        Cechy(QStringLiteral("Jan"), QString(), QStringLiteral("M")))
                     .Weto);
    // Opposite known sexes are enough for a clear difference, even with the same given name. With
    // "U" on one side the sex says nothing, and equal names then leave the pair open.
    EXPECT_TRUE(WyraznieRozne(QStringLiteral("M"), KluczeImienia(QStringLiteral("Jan")), QStringLiteral("F"),
        KluczeImienia(QStringLiteral("Jan"))));
    EXPECT_FALSE(WyraznieRozne(QStringLiteral("U"), KluczeImienia(QStringLiteral("Jan")), QStringLiteral("F"),
        KluczeImienia(QStringLiteral("Jan"))));

    // A married surname against the other side's maiden name: similar.
    TCechyOsoby c = Cechy(QString(), QStringLiteral("Nowak"));
    TCechyOsoby e = Cechy(QString(), QStringLiteral("Wrona"));
    e.Rodowe = QStringLiteral("Nowak");
    d = Porownaj(db_, e, c);
    EXPECT_EQ(d.Oceny.at(kcNazwisko).Stan, ksPodobne);
    // The text shown for a side joins the surname with the maiden name after "z d.", so the reader
    // sees which of the two produced the match.
    EXPECT_EQ(d.Oceny.at(kcNazwisko).WartoscA, QStringLiteral("Wrona (z d. Nowak)"));
}

TEST_F(KroMatchTest, PercentHalvesToEven)
{
    // Father and mother (15 each) and the death date (10): 40 weights.
    TCechyOsoby a = PusteCechy();
    a.ImieOjca = QStringLiteral("Piotr");
    a.ImieMatki = QStringLiteral("Anna");
    a.Zgon = Data(1900, 3);
    TCechyOsoby b = a;
    b.Zgon = Data(1900, 5); // similar: 5 of 10
    TDopasowanie d = Porownaj(db_, a, b);
    // Father and mother agree for 15 each and the death date gives half of its 10, since the year
    // is the same but the months are 3 and 5: 15 + 15 + 5 = 35.
    EXPECT_EQ(d.Punkty, 35);
    EXPECT_EQ(d.SumaWag, 40);
    EXPECT_EQ(d.Procent, 88) << "87.5 goes up to the even 88";
    b.Zgon = a.Zgon;
    b.ImieMatki = QStringLiteral("Zofia");
    d = Porownaj(db_, a, b);
    // The mothers now differ and give 0, the dates agree in full: 15 + 10 = 25 of 40. Both halves
    // are needed in this test, because rounding half up would pass the first case and give 63
    // here.
    EXPECT_EQ(d.Punkty, 25);
    EXPECT_EQ(d.Procent, 62) << "62.5 goes down to the even 62";
}

namespace {
class KroMatchRodzinaTest : public TRodzinaTestu {
protected:
    // The dictionary is read from the family's own database. This override calls no base SetUp, so
    // the family has to be open once the base constructor is done.
    void SetUp() override { WczytajSlownikImion(&db_); }
    // The dictionary outlives the test, so the names of this family are dropped before another
    // test runs.
    void TearDown() override { WczytajSlownikImion(nullptr); }

    // Adds a marriage and returns its id. A partner given as 0 gets no row, and the roles are free
    // text so that a test can also use "partner" instead of husband and wife.
    qint64 Zwiazek(qint64 maz, const char* rolaMeza, qint64 zona, const char* rolaZony)
    {
        const qint64 z = Wstaw(
            QStringLiteral("INSERT INTO union_rec(uuid, union_kind) VALUES (?, 'marriage')"), {ParamTekst(NowyId())});
        if (maz)
            Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, ?, 1)"),
                {ParamLiczba(z), ParamLiczba(maz), ParamTekst(QString::fromLatin1(rolaMeza))});
        if (zona)
            Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, ?, 2)"),
                {ParamLiczba(z), ParamLiczba(zona), ParamTekst(QString::fromLatin1(rolaZony))});
        return z;
    }
    void Dziecko(qint64 zwiazek, qint64 dziecko, bool glowne)
    {
        Wstaw(QStringLiteral("INSERT INTO child_link(union_id, person_id, is_primary) VALUES (?, ?, ?)"),
            {ParamLiczba(zwiazek), ParamLiczba(dziecko), ParamLiczba(glowne ? 1 : 0)});
    }
    // Uses expectations that do not stop the test, so one run reports each field that differs. The
    // names are compared through Opis, which is put together from them.
    static void TakieSame(const TCechyOsoby& a, const TCechyOsoby& b)
    {
        EXPECT_EQ(a.Id, b.Id);
        EXPECT_EQ(a.Opis, b.Opis);
        EXPECT_EQ(a.Plec, b.Plec);
        EXPECT_EQ(a.ImieOjca, b.ImieOjca);
        EXPECT_EQ(a.ImieMatki, b.ImieMatki);
        EXPECT_EQ(a.Malzonkowie, b.Malzonkowie);
        EXPECT_EQ(a.Urodzenie.Rok, b.Urodzenie.Rok);
        EXPECT_EQ(a.Urodzenie.Kwalifikator, b.Urodzenie.Kwalifikator);
        EXPECT_EQ(a.Zgon.Rok, b.Zgon.Rok);
        EXPECT_EQ(a.Zmarly, b.Zmarly);
    }
};
} // namespace

TEST_F(KroMatchRodzinaTest, LoadersReadParentsSpousesAndDates)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    const qint64 adam = Osoba("Adam", "Wrona", "M");
    const qint64 nikt = Osoba("Kim", "Ktoś", "U");
    const qint64 piotr = Osoba("Piotr", "Kowalski", "M");
    const qint64 zofia = Osoba("Zofia", "Mazur", "F");
    // This person has no row of names at all, which is a different case from an empty name.
    const qint64 bezImion
        = Wstaw(QStringLiteral("INSERT INTO person(uuid, sex) VALUES (?, 'F')"), {ParamTekst(NowyId())});
    // The second link comes first by id; the primary one wins.
    const qint64 drugi = Zwiazek(adam, "partner", nikt, "partner");
    const qint64 pierwszy = Zwiazek(jan, "husband", anna, "wife");
    Dziecko(drugi, piotr, false);
    Dziecko(pierwszy, piotr, true);
    Zwiazek(piotr, "husband", zofia, "wife");
    // Two birth rows, the first without a date: the fact is the preferred
    // one (the view of facts shows one row per kind).
    Zdarzenie(piotr, "birth", 0);
    Wstaw(QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, date_y, date_m, date_qual, "
                         "is_preferred) VALUES (?, 'birth', 'person', ?, 1880, 4, 'exact', 1)"),
        {ParamTekst(NowyId()), ParamLiczba(piotr)});
    Wstaw(QStringLiteral("INSERT INTO event(uuid, event_type, scope, person_id, date_y, date_qual) VALUES (?, "
                         "'death', 'person', ?, 1950, 'about')"),
        {ParamTekst(NowyId()), ParamLiczba(piotr)});
    Skrypt(QByteArrayLiteral("UPDATE person SET life_status = 'deceased' WHERE id = ") + QByteArray::number(piotr));

    const TCechyOsoby c = CechyOsoby(db_, piotr);
    EXPECT_EQ(c.Id, piotr);
    EXPECT_EQ(c.ImieOjca, QStringLiteral("Jan"));
    EXPECT_EQ(c.ImieMatki, QStringLiteral("Anna"));
    EXPECT_EQ(c.Malzonkowie, QStringList {QStringLiteral("Zofia")});
    EXPECT_EQ(c.Urodzenie.Rok, 1880);
    EXPECT_EQ(c.Urodzenie.Miesiac, 4);
    EXPECT_EQ(c.Urodzenie.Kwalifikator, gdqExact);
    EXPECT_EQ(c.Zgon.Kwalifikator, gdqAbout);
    EXPECT_TRUE(c.Zmarly);
    EXPECT_EQ(c.Opis, QStringLiteral("Piotr  Kowalski")) << "an empty second name leaves two spaces";
    EXPECT_TRUE(c.Skad.isEmpty());
    // A partner of unknown sex fills neither slot; the other link's "partner"
    // M comes only after the primary link's husband.
    const TCechyOsoby bez = CechyOsoby(db_, bezImion);
    // A person without names still has an id and just an empty description. An unknown person
    // comes back with Id 0, so the id and not the description tells whether the person exists.
    EXPECT_EQ(bez.Opis, QString());
    EXPECT_EQ(bez.Id, bezImion);
    EXPECT_EQ(CechyOsoby(db_, 999999).Id, 0);

    // The ids must rise strictly, which the order of the inserts above provides. The last one
    // belongs to nobody and checks that the result keeps a place for it.
    const QVector<qint64> ids {jan, anna, piotr, zofia, bezImion, 999999};
    const TCechyOsobLista wiele = CechyWieluOsob(db_, ids);
    ASSERT_EQ(wiele.size(), ids.size());
    // Stops before the last entry, the unknown id, which is checked on its own below. The loader
    // of many must give what the loader of one gives.
    for (int i = 0; i < ids.size() - 1; ++i) {
        SCOPED_TRACE(i);
        TakieSame(wiele.at(i), CechyOsoby(db_, ids.at(i)));
    }
    EXPECT_EQ(wiele.last().Id, 0);
    EXPECT_TRUE(CechyWieluOsob(db_, {}).isEmpty());
    // A repeated id and a falling one are both refused with an exception rather than sorted or
    // merged, so the caller has to prepare the list.
    EXPECT_THROW(CechyWieluOsob(db_, {5, 5}), EKroMatch);
    EXPECT_THROW(CechyWieluOsob(db_, {6, 5}), EKroMatch);
}

TEST_F(KroMatchRodzinaTest, CandidatesAndRanking)
{
    // Each person is reached by its own route: the first two by the full name, Maria by a surname
    // variant, Ewa by her maiden name and Jan Mazur by the given name alone.
    const qint64 k1 = Osoba("Jan", "Kowalski", "M");
    const qint64 k2 = Osoba("Jan", "Kowalski", "M");
    const qint64 maria = Osoba("Maria", "Kowalska", "F");
    const qint64 zRodu = Osoba("Ewa", "Wrona", "F");
    Skrypt(
        QByteArrayLiteral("UPDATE person_name SET maiden = 'Kowalski' WHERE person_id = ") + QByteArray::number(zRodu));
    const qint64 jan = Osoba("Jan", "Mazur", "M");
    // A variant family: Kowalska is a form of Kowalski.
    Wstaw(QStringLiteral("INSERT INTO surname_variant(canonical, variant) VALUES ('Kowalski', 'Kowalska')"));

    TCechyOsoby a = Cechy(QStringLiteral("Jan"), QStringLiteral("Kowalski"), QStringLiteral("M"));
    QStringList kandydaci = SzukajKandydatow(db_, a);
    // The ids come as text and no order is promised here. Both lists are sorted as text, where
    // "10" stands before "2", so they stay comparable.
    kandydaci.sort();
    QStringList oczekiwane;
    for (qint64 id : {k1, k2, maria, zRodu, jan})
        oczekiwane << QString::number(id);
    oczekiwane.sort();
    EXPECT_EQ(kandydaci, oczekiwane);
    // With an id set the record is a person of this family and must not be its own candidate. Id
    // 0, used again below, means a record from outside, and then nobody is left out.
    a.Id = k1;
    EXPECT_FALSE(SzukajKandydatow(db_, a).contains(QString::number(k1))) << "the person itself is left out";
    EXPECT_TRUE(SzukajKandydatow(db_, PusteCechy()).isEmpty());

    a.Id = 0;
    // A limit of 0 means no limit, so all five candidates come back. A limit of 1 cuts the list
    // after ranking and keeps the best one.
    const TDopasowania d = ZnajdzKandydatow(db_, a, 0);
    ASSERT_EQ(d.size(), 5);
    // The two equal ones by their ids, then Jan Mazur; the vetoed women last.
    EXPECT_EQ(d.at(0).Osoba.Id, k1);
    EXPECT_EQ(d.at(1).Osoba.Id, k2);
    EXPECT_EQ(d.at(2).Osoba.Id, jan);
    // Maria and Ewa differ from Jan both in given name and in sex. The veto puts them behind Jan
    // Mazur whatever their points are, but the points themselves are kept.
    EXPECT_TRUE(d.at(3).Weto);
    EXPECT_TRUE(d.at(4).Weto);
    EXPECT_GT(d.at(4).Punkty + d.at(3).Punkty, 0);
    // Maria Kowalska: the surname through its variant.
    for (const TDopasowanie& x : d)
        if (x.Osoba.Id == maria) {
            EXPECT_EQ(x.Oceny.at(kcNazwisko).Stan, ksPodobne);
        }
    const TDopasowania jeden = ZnajdzKandydatow(db_, a, 1);
    ASSERT_EQ(jeden.size(), 1);
    EXPECT_EQ(jeden.first().Osoba.Id, k1);

    // The given-names dictionary: Johann is Jan.
    const TCechyOsoby johann = Cechy(QStringLiteral("Johann"), QStringLiteral("Kowalski"), QStringLiteral("M"));
    // The two names share no near spelling, so the agreement can come only from the dictionary
    // loaded in SetUp.
    EXPECT_EQ(Porownaj(db_, johann, CechyOsoby(db_, k1)).Oceny.at(kcImie).Stan, ksZgodne);
}

// The index gives what the database search gives, on a random family.
TEST_F(KroMatchRodzinaTest, IndexEqualsDatabaseSearch)
{
    // The fixed seed repeats the same draws, so a failure can be run again.
    QRandomGenerator los(36);
    // The lists hold pairs that are near (Wojciech, Wojcieh) or sound alike (Wysocki, Wysocky), so
    // that the looser routes of the search get used too. The bounds 8 and 7 below must follow the
    // lengths of these lists.
    const char* imiona[] = {"Jan", "Anna", "Piotr", "Maria", "Józef", "Zofia", "Wojciech", "Wojcieh"};
    const char* nazwiska[] = {"Kowalski", "Kowalska", "Nowak", "Wrona", "Mazur", "Wysocki", "Wysocky"};
    QVector<qint64> osoby;
    for (int i = 0; i < 160; ++i) {
        const bool m = los.bounded(2);
        const qint64 id = Osoba(QString::fromUtf8(imiona[los.bounded(8)]), QString::fromUtf8(nazwiska[los.bounded(7)]),
            m ? QStringLiteral("M") : QStringLiteral("F"));
        if (los.bounded(3) == 0)
            Zdarzenie(id, "birth", 1800 + los.bounded(20));
        if (los.bounded(5) == 0)
            Zdarzenie(id, "death", 1850 + los.bounded(10));
        if (los.bounded(4) == 0)
            Nazwa(id, QString::fromUtf8(imiona[los.bounded(8)]), QString::fromUtf8(nazwiska[los.bounded(7)]));
        osoby.append(id);
    }
    // In each group of five the first two persons marry and the third is their child; the other
    // two stay without relatives. The roles ignore the sex drawn for the person.
    for (int i = 0; i + 1 < osoby.size(); i += 5) {
        const qint64 z = Zwiazek(osoby.at(i), "husband", osoby.at(i + 1), "wife");
        if (i + 2 < osoby.size())
            Dziecko(z, osoby.at(i + 2), true);
    }
    Wstaw(QStringLiteral("INSERT INTO surname_variant(canonical, variant) VALUES ('Wysocki', 'Wysocky')"));
    // The index is built after the last insert, since it searches what it has read into memory.
    TIndeksKandydatow indeks(db_);
    EXPECT_EQ(indeks.LiczbaOsob(), osoby.size());
    for (int i = 0; i < osoby.size(); i += 3) {
        TCechyOsoby a = CechyOsoby(db_, osoby.at(i));
        // For an odd i the record poses as one from outside and may find itself; for an even i the
        // person has to be left out. Both searches must treat the two cases alike.
        if (i % 2)
            a.Id = 0;
        for (int limit : {0, 1}) {
            const TDopasowania z = ZnajdzKandydatow(db_, a, limit);
            const TDopasowania p = indeks.ZnajdzKandydatow(a, limit);
            // Stops the test on unequal sizes, because the loop reads both lists by the same
            // position. Comparing by position also checks that ties are broken in the same way.
            ASSERT_EQ(z.size(), p.size()) << i;
            for (int k = 0; k < z.size(); ++k) {
                EXPECT_EQ(z.at(k).Osoba.Id, p.at(k).Osoba.Id) << i << "/" << k;
                EXPECT_EQ(z.at(k).Punkty, p.at(k).Punkty);
                EXPECT_EQ(z.at(k).Procent, p.at(k).Procent);
                EXPECT_EQ(z.at(k).Weto, p.at(k).Weto);
                EXPECT_EQ(z.at(k).PowodWeta, p.at(k).PowodWeta);
            }
        }
    }
}
