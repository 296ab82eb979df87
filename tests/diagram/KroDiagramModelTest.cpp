// The diagram model: the family graph, the frame texts with the gap
// analysis, and the building of person, union and full diagrams.
#include "diagram/KroDiagram.h"
#include "tests/diagram/DiagramTestowy.h"

#include <gtest/gtest.h>

namespace {

class KroDiagramModelGraf : public TDiagramTestu { };

// Slots go by role, not by the order of writing: a wife takes B while it is free. In u1 Beata is
// written first yet lands in B, which leaves A to Adam. In u2 she takes B again, and Celina, a
// wife too, falls back to A.
TEST_F(KroDiagramModelGraf, RoleZonyIdaDoDrugiegoMiejsca)
{
    const qint64 a = M(QStringLiteral("Adam"));
    const qint64 b = K(QStringLiteral("Beata"));
    const qint64 c = K(QStringLiteral("Celina"));
    // 'wife' written first still takes slot B; two wives fill B, then A.
    const qint64 u1 = Zwiazek(b, QStringLiteral("wife"), a, QStringLiteral("partner"));
    const qint64 u2 = Zwiazek(b, QStringLiteral("wife"), c, QStringLiteral("wife"));
    TKroDiagram d(&db_);
    TOpcjeDiagramu o;
    o.Tryb = tdPelny;
    d.Zbuduj(o);
    // The size is asserted before the loop, because an empty list would let the loop pass without
    // checking anything.
    ASSERT_EQ(d.Zwiazki.size(), 2);
    for (const TGrafZwiazek& z : d.Zwiazki) {
        // PartnerA and PartnerB are positions in d.Osoby, not database ids, so they are turned
        // into ids before being compared with a, b and c.
        const qint64 pa = d.Osoby.at(z.PartnerA).OsobaId;
        const qint64 pb = d.Osoby.at(z.PartnerB).OsobaId;
        if (z.ZwiazekId == u1) {
            EXPECT_EQ(pa, a);
            EXPECT_EQ(pb, b);
        } else {
            EXPECT_EQ(z.ZwiazekId, u2);
            EXPECT_EQ(pa, c);
            EXPECT_EQ(pb, b);
        }
    }
}

// A union has room for two partners. Celina is written to it with seq 3, after both slots are
// taken, so she gets no slot and the walk from Adam does not reach her.
TEST_F(KroDiagramModelGraf, TrzeciPartnerINieznaneWierszePominiete)
{
    const qint64 a = M(QStringLiteral("Adam"));
    const qint64 b = K(QStringLiteral("Beata"));
    const qint64 c = K(QStringLiteral("Celina"));
    const qint64 u = Para(a, b);
    Wstaw(QStringLiteral("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'wife', 3)"),
        {ParamLiczba(u), ParamLiczba(c)});
    TKroDiagram d(&db_);
    TOpcjeDiagramu o;
    o.Probant = a;
    d.Zbuduj(o);
    EXPECT_EQ(Osoby(d), QList<qint64>({a, b}));
    // Celina still has an entry in IndeksOsoby: the graph holds persons whom the diagram does not
    // draw. Her empty Zwiazki shows that the rejected row left no half-made link on her side.
    ASSERT_EQ(d.Osoby.at(d.IndeksOsoby.at(c)).Zwiazki.size(), 0);
}

// The unions of a person are sorted by marriage year, undated ones last. They are created here as
// undated, 1890, 1880, so ascending ids would give a different order from the expected 1880, 1890,
// undated.
TEST_F(KroDiagramModelGraf, PorzadekZwiazkowWedlugSlubu)
{
    const qint64 a = M(QStringLiteral("Adam"));
    const qint64 b = K(QStringLiteral("Beata"));
    const qint64 c = K(QStringLiteral("Celina"));
    const qint64 e = K(QStringLiteral("Ewa"));
    const qint64 bezSlubu = Para(a, b);
    const qint64 pozny = Para(a, c);
    const qint64 wczesny = Para(a, e);
    Slub(pozny, 1890);
    Slub(wczesny, 1880);
    TKroDiagram d(&db_);
    TOpcjeDiagramu o;
    o.Probant = a;
    d.Zbuduj(o);
    QList<qint64> kolejnosc;
    // Zwiazki of a person holds positions in d.Zwiazki, so each is translated to the union id
    // before the order is compared.
    for (int32_t z : d.Osoby.at(d.IndeksOsoby.at(a)).Zwiazki)
        kolejnosc << d.Zwiazki.at(z).ZwiazekId;
    EXPECT_EQ(kolejnosc, QList<qint64>({wczesny, pozny, bezSlubu}));
    // The descent walk follows that order: families and partners alike.
    EXPECT_EQ(Osoby(d), QList<qint64>({a, e, c, b}));
    EXPECT_EQ(d.Rodziny.at(0).ZwiazekId, wczesny);
    EXPECT_EQ(d.Rodziny.at(0).Slub, QStringLiteral("1880"));
}

// Dawid is a child of two unions and neither link is marked as the main one (the last argument is
// 0). The first union then counts as his parents' union, but both unions keep him in Dzieci, so a
// child can be listed by a union that its ZwiazekRodzicow does not point to.
TEST_F(KroDiagramModelGraf, DzieckoBezGlownegoLaczaZostajeWPierwszym)
{
    const qint64 a = M(QStringLiteral("Adam"));
    const qint64 b = K(QStringLiteral("Beata"));
    const qint64 dz = M(QStringLiteral("Dawid"));
    const qint64 u1 = Para(a, b);
    // Person id 0 with an empty role stands for no second partner, which gives a union with a
    // single parent.
    const qint64 u2 = Zwiazek(a, QStringLiteral("husband"), 0, QString());
    Dziecko(u1, dz, 0);
    Dziecko(u2, dz, 0);
    TKroDiagram d(&db_);
    TOpcjeDiagramu o;
    o.Probant = dz;
    d.Zbuduj(o);
    const TGrafOsoba& g = d.Osoby.at(d.IndeksOsoby.at(dz));
    EXPECT_EQ(d.Zwiazki.at(g.ZwiazekRodzicow).ZwiazekId, u1);
    for (const TGrafZwiazek& z : d.Zwiazki)
        EXPECT_EQ(z.Dzieci.size(), 1) << z.ZwiazekId;
}

TEST(KroDiagramModelNazwy, TrybyILinie)
{
    EXPECT_EQ(NazwaTrybuDiagramu(tdOsoba), QStringLiteral("diagram osoby"));
    EXPECT_EQ(NazwaTrybuDiagramu(tdZwiazek), QStringLiteral("diagram związku"));
    EXPECT_EQ(NazwaTrybuDiagramu(tdPelny), QStringLiteral("pełny diagram"));
    // A value outside the enum falls back to the person diagram, and below to all lines, so a bad
    // number still yields a usable name.
    EXPECT_EQ(NazwaTrybuDiagramu(static_cast<TTrybDiagramu>(7)), QStringLiteral("diagram osoby"));
    EXPECT_EQ(NazwaLiniiRodu(lrMeska), QStringLiteral("tylko linia męska"));
    EXPECT_EQ(NazwaLiniiRodu(lrZenska), QStringLiteral("tylko linia żeńska"));
    EXPECT_EQ(NazwaLiniiRodu(static_cast<TLiniaRodu>(-3)), QStringLiteral("wszystkie linie"));
    // A line stops only a person known to be of the other sex. Unknown sex passes both lines, and
    // a value that is neither the male nor the female line, such as 9, lets a woman through as
    // well.
    const struct {
        const char* nazwa;
        const char* plec;
        TLiniaRodu linia;
        bool przechodzi;
    } przypadki[] = {
        {"MeskaKobieta", "F", lrMeska, false},
        {"MeskaNieznana", "U", lrMeska, true},
        {"ZenskaMezczyzna", "M", lrZenska, false},
        {"ZenskaNieznana", "U", lrZenska, true},
        {"InnaLinia", "F", static_cast<TLiniaRodu>(9), true},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(WLiniiRodu(QString::fromLatin1(p.plec), p.linia), p.przechodzi) << p.nazwa;
}

TEST(KroDiagramModelNazwy, BezBazy)
{
    // A null database is refused in the constructor, so the error comes before any call to Zbuduj.
    EXPECT_THROW(TKroDiagram(nullptr), EKroDiagram);
    const TOpcjeDiagramu o = DomyslneOpcjeDiagramu();
    EXPECT_EQ(o.PokolenPrzodkow, 99);
    EXPECT_EQ(o.PokolenRodzinPrzodkow, 2);
    EXPECT_EQ(o.PokolenRodzinPotomkow, 1);
    EXPECT_EQ(o.MaksOsob, 3000);
}

// A fact is one text split by bars: year, month, day, a part not checked here, the date in words,
// and the place. CzesciFaktu gives six parts in both cases: eight are cut to six, and "1850|3" is
// filled up with four empty ones.
TEST(KroDiagramModelFakty, CzesciRokIMiejsce)
{
    EXPECT_EQ(CzesciFaktu(QStringLiteral("1|2|3|4|5|6|7|8")), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(CzesciFaktu(QStringLiteral("1850|3")), QStringList({"1850", "3", "", "", "", ""}));
    EXPECT_EQ(RokFaktu(QStringLiteral(" 1850 |0|0|||")), QStringLiteral("1850"));
    // A year of 0 means unknown and reads as empty, the same as a year that is no number. Spaces
    // around a valid year are dropped.
    EXPECT_EQ(RokFaktu(QStringLiteral("0|0|0|||")), QString());
    EXPECT_EQ(RokFaktu(QStringLiteral("abc|0|0|||")), QString());
    EXPECT_EQ(MiejsceFaktu(QStringLiteral("1850|0|0|||  Kraków \t")), QStringLiteral("Kraków"));
    // A date is built from the year down. Without a valid year nothing is returned, even with
    // month 3 and day 5 present. With a bad month the day is dropped too, leaving just "1850".
    EXPECT_EQ(DataFaktu(QStringLiteral("x|3|5|||")), QString());
    EXPECT_EQ(DataFaktu(QStringLiteral("1850|x|5|||")), QStringLiteral("1850"));
}

// Frame texts: the rows fill one node from its names and facts.
class KroDiagramModelRamka : public TDiagramTestu { };

// The diagram is built once for a single person, and each case then changes the options and
// refills node 0 by calling WypelnijRamke directly. The node is reused, so a case passes only if
// the rows and the gap count of the case before it are replaced, not added to.
TEST_F(KroDiagramModelRamka, WierszeWedlugOpcji)
{
    const qint64 o = M(QStringLiteral("Jan"));
    TKroDiagram d(&db_);
    TOpcjeDiagramu op;
    op.Probant = o;
    d.Zbuduj(op);
    // The fifth part, "x", is a date in words. It must not show up, because a known year takes
    // precedence: the expected row is "ur. 05.03.1850".
    const QString ur = QStringLiteral("1850|3|5||x|Kraków");
    const QString zm = QStringLiteral("1901|0|0|||Lwów");
    // Places appear only under a date row, so they vanish when dates are off or unknown, and also
    // in the years-only form. Years-only writes "?" for one missing year but no row when both are
    // missing. The maiden name replaces the surname. Braki may be higher than the number of gaps
    // named in the row: "Komplet" has no gap row and still counts 1, and "BrakWszystkiego" names
    // two gaps and counts 3.
    const struct {
        const char* nazwa;
        bool daty, lata, miejsca, analiza, ukryta, zrodla;
        QString imie, nazwisko, rodowe, ur, zm;
        QStringList wiersze;
        int braki;
    } przypadki[] = {
        {"BezDat", false, false, true, false, false, false, "Jan", "Kowal", "", ur, zm, {"Jan Kowal"}, 0},
        {"DatyIMiejsca", true, false, true, false, false, false, "Jan", "Kowal", "", ur, zm,
            {"Jan Kowal", "ur. 05.03.1850", "Kraków", "zm. 1901", "Lwów"}, 0},
        {"DatyBezMiejsc", true, false, false, false, false, false, "Jan", "Kowal", "", ur, zm,
            {"Jan Kowal", "ur. 05.03.1850", "zm. 1901"}, 0},
        {"MiesiacBezDnia", true, false, false, false, false, false, "Jan", "Kowal", "", "1850|3|0|||", "",
            {"Jan Kowal", "ur. 03.1850"}, 0},
        {"DataSlowna", true, false, true, false, false, false, "Jan", "Kowal", "", "0|0|0||ok. 1850|Kraków", "",
            {"Jan Kowal", "ur. ok. 1850", "Kraków"}, 0},
        {"MiejsceBezDaty", true, false, true, false, false, false, "Jan", "Kowal", "", "0|0|0|||Kraków", "",
            {"Jan Kowal"}, 0},
        {"TylkoLata", true, true, true, false, false, false, "Jan", "Kowal", "", ur, zm, {"Jan Kowal", "1850 - 1901"},
            0},
        {"TylkoRokSmierci", true, true, false, false, false, false, "Jan", "Kowal", "", "", zm,
            {"Jan Kowal", "? - 1901"}, 0},
        {"TylkoRokUrodzenia", true, true, false, false, false, false, "Jan", "Kowal", "", ur, "",
            {"Jan Kowal", "1850 - ?"}, 0},
        {"LataBezLat", true, true, false, false, false, false, "Jan", "Kowal", "", "", "0|0|0||ok. 1900|",
            {"Jan Kowal"}, 0},
        {"NazwiskoRodowe", false, false, false, false, false, false, "Anna", "Kowal", "Nowak", "", "", {"Anna Nowak"},
            0},
        {"BezImion", false, false, false, false, false, false, "", "Kowal", "", "", "", {"Kowal"}, 0},
        {"NN", false, false, false, false, false, false, " ", " ", "", "", "", {"N.N."}, 0},
        {"BrakZrodla", false, false, false, true, false, false, "Jan", "Kowal", "", ur, "",
            {"Jan Kowal", "brak: źródła"}, 2},
        {"BrakMiejsca", false, false, false, true, false, true, "Jan", "Kowal", "", "1850|0|0|||", "",
            {"Jan Kowal", "brak: miejsca ur."}, 2},
        {"BrakWszystkiego", true, false, true, true, false, false, "Jan", "Kowal", "", "", "",
            {"Jan Kowal", "brak: daty ur., źródła"}, 3},
        {"Komplet", true, false, false, true, false, true, "Jan", "Kowal", "", ur, "", {"Jan Kowal", "ur. 05.03.1850"},
            1},
        {"Ukryta", true, false, true, true, true, false, "Jan", "Kowal", "", ur, zm, {"(osoba żyjąca)"}, 0},
    };
    for (const auto& p : przypadki) {
        d.Opcje.Daty = p.daty;
        d.Opcje.TylkoLata = p.lata;
        d.Opcje.Miejsca = p.miejsca;
        d.Opcje.AnalizaBrakow = p.analiza;
        // Ukryta is set on the node because WypelnijRamke reads it from there. It overrides the
        // other options: the last case has dates, places and gap analysis on, and still gives one
        // neutral row and no gaps.
        d.Wezly[0].Ukryta = p.ukryta;
        d.WypelnijRamke(0, p.imie, p.nazwisko, p.rodowe, p.ur, p.zm, p.zrodla);
        EXPECT_EQ(d.Wezly.at(0).Wiersze, p.wiersze) << p.nazwa;
        EXPECT_EQ(d.Wezly.at(0).Braki, p.braki) << p.nazwa;
    }
    // A hidden person keeps its surname and birth year for the root choice.
    EXPECT_EQ(d.Wezly.at(0).Nazwisko, QStringLiteral("Kowal"));
    EXPECT_EQ(d.Wezly.at(0).RokUrodzenia, 1850);
}

// With Utajnij on, Jan, born in 1990 and without a death, is hidden, while his father Piotr has a
// recorded death and is shown. This goes through the database, unlike the case table above, which
// sets the flag by hand.
TEST_F(KroDiagramModelRamka, UkrytaZyjacaIZmarlaZBazy)
{
    const qint64 zywy = M(QStringLiteral("Jan"));
    const qint64 zmarly = M(QStringLiteral("Piotr"));
    Zdarzenie(zywy, QStringLiteral("birth"), 1990);
    Zdarzenie(zmarly, QStringLiteral("death"), 1901);
    const qint64 u = Zwiazek(zmarly, QStringLiteral("husband"), 0, QString());
    Dziecko(u, zywy);
    TKroDiagram d(&db_);
    TOpcjeDiagramu op;
    op.Probant = zywy;
    op.Utajnij = true;
    op.AnalizaBrakow = true;
    op.Daty = true;
    d.Zbuduj(op);
    ASSERT_EQ(d.LiczbaWezlow, 2);
    EXPECT_TRUE(d.Wezly.at(0).Ukryta);
    EXPECT_EQ(d.Wezly.at(0).Wiersze, QStringList({QStringLiteral("(osoba żyjąca)")}));
    EXPECT_EQ(d.Wezly.at(0).Braki, 0);
    // The birth year stays in the node although the frame does not show it, so code that prints
    // node fields has to check Ukryta itself.
    EXPECT_EQ(d.Wezly.at(0).RokUrodzenia, 1990);
    EXPECT_FALSE(d.Wezly.at(1).Ukryta);
    // The gap row comes after the date rows. It names two gaps, while Braki is 3.
    EXPECT_EQ(d.Wezly.at(1).Wiersze,
        QStringList(
            {QStringLiteral("Piotr Kowal"), QStringLiteral("zm. 1901"), QStringLiteral("brak: daty ur., źródła")}));
    EXPECT_EQ(d.Wezly.at(1).Braki, 3);
}

// A citation counts as a source whether it points at the person (Adam) or at one of the person's
// events (Beata's birth). Both have a birth date and place, so the count drops to 1, as in the
// "Komplet" case; an unrecognised citation would leave it at 2, as in "BrakZrodla".
TEST_F(KroDiagramModelRamka, ZrodloOsobyLubZdarzenia)
{
    const qint64 a = M(QStringLiteral("Adam"));
    const qint64 b = K(QStringLiteral("Beata"));
    const qint64 m = Miejsce(QStringLiteral("Kraków"));
    Zdarzenie(a, QStringLiteral("birth"), 1850, m);
    const qint64 ev = Zdarzenie(b, QStringLiteral("birth"), 1852, m);
    Para(a, b);
    Wstaw(QStringLiteral("INSERT INTO citation(uuid, target_type, target_id) VALUES ('c1', 'person', ?)"),
        {ParamLiczba(a)});
    Wstaw(QStringLiteral("INSERT INTO citation(uuid, target_type, target_id) VALUES ('c2', 'event', ?)"),
        {ParamLiczba(ev)});
    TKroDiagram d(&db_);
    TOpcjeDiagramu op;
    op.Probant = a;
    op.AnalizaBrakow = true;
    d.Zbuduj(op);
    ASSERT_EQ(d.LiczbaWezlow, 2);
    EXPECT_EQ(d.Wezly.at(0).Braki, 1);
    EXPECT_EQ(d.Wezly.at(1).Braki, 1);
}

// Both names have nine characters. Beata's place is taken here by the proband "Ijkl Mnop", who is
// node 0, so a later row of equal length must not replace the first one found.
TEST_F(KroDiagramModelRamka, NajdluzszyWierszPierwszyZRownych)
{
    const qint64 a = M(QStringLiteral("Abcd"), QStringLiteral("Efgh"));
    const qint64 b = K(QStringLiteral("Ijkl"), QStringLiteral("Mnop"));
    Para(a, b);
    TKroDiagram d(&db_);
    TOpcjeDiagramu op;
    op.Probant = b;
    op.Daty = true;
    d.Zbuduj(op);
    EXPECT_EQ(d.NajdluzszyWiersz, QStringLiteral("Ijkl Mnop"));
    // Dates are on but no events are stored, so each frame has its name row only and the maximum
    // is 1.
    EXPECT_EQ(d.MaksWierszy, 1);
}

// Building by mode.
class KroDiagramModelBudowa : public TDiagramTestu {
protected:
    // Three generations around Jan: his parents and grandparents on both
    // sides, his wife Anna with her parents, their son Piotr and grandson.
    void SetUp() override
    {
        // The test framework calls only this override, so the base set-up runs through this call
        // alone.
        TDiagramTestu::SetUp();
        // The order of creation matters: PelnyIKorzen expects the full diagram to start from the
        // lowest id, which has to be Dziadek. New persons belong after him.
        dziadek = M(QStringLiteral("Dziadek"));
        babcia = K(QStringLiteral("Babcia"));
        ojciec = M(QStringLiteral("Ojciec"));
        matka = K(QStringLiteral("Matka"));
        dziadekM = M(QStringLiteral("DziadekM"), QStringLiteral("Lis"));
        babciaM = K(QStringLiteral("BabciaM"), QStringLiteral("Lis"));
        jan = M(QStringLiteral("Jan"));
        anna = K(QStringLiteral("Anna"));
        tesc = M(QStringLiteral("Teść"), QStringLiteral("Nowak"));
        piotr = M(QStringLiteral("Piotr"));
        wnuk = M(QStringLiteral("Wnuk"));
        // Brat shares Jan's parents but is neither his ancestor nor his descendant, so person
        // diagrams of Jan must leave him out.
        brat = M(QStringLiteral("Brat"));
        const qint64 u0 = Para(dziadek, babcia);
        Dziecko(u0, ojciec);
        const qint64 u0m = Para(dziadekM, babciaM);
        Dziecko(u0m, matka);
        const qint64 u1 = Para(ojciec, matka);
        Dziecko(u1, jan);
        Dziecko(u1, brat);
        zwiazekJana = Para(jan, anna);
        Dziecko(zwiazekJana, piotr);
        const qint64 ut = Zwiazek(tesc, QStringLiteral("husband"), 0, QString());
        Dziecko(ut, anna);
        const qint64 up = Zwiazek(piotr, QStringLiteral("husband"), 0, QString());
        Dziecko(up, wnuk);
    }
    // Gives default options with Jan as the proband. Tests change only the fields they are about,
    // so a changed default can alter many expected lists at once.
    TOpcjeDiagramu Opcje(TTrybDiagramu tryb = tdOsoba) const
    {
        TOpcjeDiagramu o;
        o.Tryb = tryb;
        o.Probant = jan;
        return o;
    }
    qint64 dziadek, babcia, ojciec, matka, dziadekM, babciaM, jan, anna, tesc, piotr, wnuk, brat;
    qint64 zwiazekJana;
};

// Checks the whole layout of a person diagram. Node positions follow the order of the walk, and
// the generation and role tables below are indexed by the same positions.
TEST_F(KroDiagramModelBudowa, OsobaKolejnoscPokoleniaIRole)
{
    TKroDiagram d(&db_);
    d.Zbuduj(Opcje());
    // Ancestors depth first, father's line before mother's; then the
    // union, the partner and each child followed by everything below it.
    EXPECT_EQ(Osoby(d), QList<qint64>({jan, ojciec, dziadek, babcia, matka, dziadekM, babciaM, anna, piotr, wnuk}));
    // Generations are counted from the proband: negative for ancestors, positive for descendants,
    // and a partner shares the generation of the person they are joined to. Anna at position 7
    // therefore has 0.
    const int pokolenia[] = {0, -1, -2, -2, -1, -2, -2, 0, 1, 2};
    // The roles seen here are 0 for the proband, 1 for an ancestor, 2 for a descendant and 3 for a
    // partner.
    const int role[] = {0, 1, 1, 1, 1, 1, 1, 3, 2, 2};
    for (int i = 0; i < d.LiczbaWezlow; ++i) {
        EXPECT_EQ(d.Wezly.at(i).Pokolenie, pokolenia[i]) << i;
        EXPECT_EQ(d.Wezly.at(i).Rola, role[i]) << i;
    }
    EXPECT_EQ(d.MinPokolenie, -2);
    EXPECT_EQ(d.MaxPokolenie, 2);
    // WezelOsoby returns -1 for a person who is in the database but not drawn. Brat is a sibling,
    // and Teść is a parent of the wife, whose family is not followed with these options.
    EXPECT_EQ(d.WezelOsoby(brat), -1);
    EXPECT_EQ(d.WezelOsoby(tesc), -1);
    EXPECT_EQ(d.Korzen(), 0);
    // Every stored index refers to an existing node or family.
    for (int32_t f = 0; f < d.LiczbaRodzin; ++f) {
        const TRodzinaDiagramu& r = d.Rodziny.at(f);
        EXPECT_LT(r.PartnerA, d.LiczbaWezlow);
        EXPECT_LT(r.PartnerB, d.LiczbaWezlow);
        // Dzieci holds node positions, and each child must point back at the same family through
        // RodzinaRodzicow. Code that moves nodes or families has to keep both directions in step.
        for (int32_t dz : r.Dzieci)
            EXPECT_EQ(d.Wezly.at(dz).RodzinaRodzicow, f);
    }
    // The five families are the two pairs of grandparents, Jan's parents, Jan with Anna, and
    // Piotr's union with one partner. Default ranges are not mentioned in the text.
    EXPECT_EQ(d.Opis(), QStringLiteral("diagram osoby - osób: 10, rodzin: 5"));
}

// A range of 0 removes ancestors or descendants but keeps the proband's partner, and a negative
// range works like 0. With one generation of descendants Piotr is the last person, yet his own
// union still counts, which gives 2 families although his son is not drawn.
TEST_F(KroDiagramModelBudowa, ZakresyPokolen)
{
    const struct {
        const char* nazwa;
        int przodkow, potomkow;
        QList<qint64> osoby;
        int rodzin;
    } przypadki[] = {
        {"BezPrzodkowIPotomkow", 0, 0, {jan, anna}, 1},
        {"Rodzice", 1, 0, {jan, ojciec, matka, anna}, 2},
        {"UjemneJakZero", -5, 1, {jan, anna, piotr}, 2},
        {"Dzieci", 0, 1, {jan, anna, piotr}, 2},
    };
    // One model serves all cases, so each build has to clear the nodes and families of the one
    // before.
    TKroDiagram d(&db_);
    for (const auto& p : przypadki) {
        TOpcjeDiagramu o = Opcje();
        o.PokolenPrzodkow = p.przodkow;
        o.PokolenPotomkow = p.potomkow;
        d.Zbuduj(o);
        EXPECT_EQ(Osoby(d), p.osoby) << p.nazwa;
        EXPECT_EQ(d.LiczbaRodzin, p.rodzin) << p.nazwa;
    }
    EXPECT_EQ(d.Opcje.PokolenPrzodkow, 0);
}

// The line filter decides through whom the walk continues, not who is drawn. The proband is
// exempt: in the female case Jan is a man, and still his wife and son appear; only then does the
// walk stop, at Piotr, so Wnuk is missing.
TEST_F(KroDiagramModelBudowa, LinieRodu)
{
    const struct {
        const char* nazwa;
        TLiniaRodu linia;
        QList<qint64> osoby;
    } przypadki[] = {
        // Both parents are shown, the walk goes on through the father only.
        {"Meska", lrMeska, {jan, ojciec, dziadek, babcia, matka, anna, piotr, wnuk}},
        // Jan's son is shown, but the female line does not go on through him.
        {"Zenska", lrZenska, {jan, ojciec, matka, dziadekM, babciaM, anna, piotr}},
    };
    for (const auto& p : przypadki) {
        TKroDiagram d(&db_);
        TOpcjeDiagramu o = Opcje();
        o.LiniaProbanta = p.linia;
        d.Zbuduj(o);
        EXPECT_EQ(Osoby(d), p.osoby) << p.nazwa;
    }
}

TEST_F(KroDiagramModelBudowa, LiniaZenskaGubiSynow)
{
    // A son of the female line is shown but not followed.
    TKroDiagram d(&db_);
    TOpcjeDiagramu o = Opcje();
    o.Probant = anna;
    o.LiniaProbanta = lrZenska;
    // With no ancestors the list holds only what the downward walk finds, and Teść stays out of
    // it.
    o.PokolenPrzodkow = 0;
    d.Zbuduj(o);
    EXPECT_EQ(Osoby(d), QList<qint64>({anna, jan, piotr}));
}

// The person of unknown sex is a child of Jan and has a son, Wnuczek. Wnuczek can be drawn only if
// the walk continues through that person, so finding him under both lines shows that unknown sex
// stops neither.
TEST_F(KroDiagramModelBudowa, NieznanaPlecPrzechodziObieLinie)
{
    const qint64 n = Osoba(QStringLiteral("Nieznane"), QStringLiteral("Kowal"), QStringLiteral("U"));
    const qint64 u = Zwiazek(n, QStringLiteral("partner"), 0, QString());
    const qint64 w = M(QStringLiteral("Wnuczek"));
    Dziecko(u, w);
    Dziecko(zwiazekJana, n);
    for (TLiniaRodu l : {lrMeska, lrZenska}) {
        TKroDiagram d(&db_);
        TOpcjeDiagramu o = Opcje();
        o.PokolenPrzodkow = 0;
        o.LiniaProbanta = l;
        d.Zbuduj(o);
        EXPECT_NE(d.WezelOsoby(w), -1) << l;
    }
}

// The spouse's relatives are added after all descendants, so Teść is the last node. He gets role 4
// and generation -1, one above Anna. PokolenPrzodkow is 0 here and does not hold him back: it
// limits the proband's ancestors only.
TEST_F(KroDiagramModelBudowa, RodzinyWspolmalzonkow)
{
    TKroDiagram d(&db_);
    TOpcjeDiagramu o = Opcje();
    o.PokolenPrzodkow = 0;
    o.RodzinyWspolmalzonkow = true;
    d.Zbuduj(o);
    EXPECT_EQ(Osoby(d), QList<qint64>({jan, anna, piotr, wnuk, tesc}));
    EXPECT_EQ(d.Wezly.at(4).Rola, 4);
    EXPECT_EQ(d.Wezly.at(4).Pokolenie, -1);
}

// Piotr is both Jan's son and his partner in a second union. A person gets one node, and the first
// visit decides its role and generation, so he keeps 3 and 0 instead of the 2 and 1 of a son.
TEST_F(KroDiagramModelBudowa, PartnerPotemPotomekZostajePartnerem)
{
    // Piotr is first reached as the partner of Jan's second union.
    const qint64 u = Zwiazek(jan, QStringLiteral("husband"), piotr, QStringLiteral("partner"));
    // The 1800 date puts this union before Jan's undated one with Anna, which makes Piotr node 1,
    // reached as partner before he could be reached as son.
    Slub(u, 1800);
    TKroDiagram d(&db_);
    TOpcjeDiagramu o = Opcje();
    o.PokolenPrzodkow = 0;
    d.Zbuduj(o);
    const int32_t w = d.WezelOsoby(piotr);
    ASSERT_EQ(w, 1);
    EXPECT_EQ(d.Wezly.at(w).Rola, 3);
    EXPECT_EQ(d.Wezly.at(w).Pokolenie, 0);
}

TEST_F(KroDiagramModelBudowa, GranicaOsob)
{
    TKroDiagram d(&db_);
    TOpcjeDiagramu o = Opcje();
    o.MaksOsob = 1;
    d.Zbuduj(o);
    EXPECT_EQ(Osoby(d), QList<qint64>({jan}));
    // Przyciety means that somebody had to be left out, not merely that the limit was reached. The
    // lone person below fills the same limit of 1 without setting it.
    EXPECT_TRUE(d.Przyciety);
    EXPECT_EQ(d.Komunikaty,
        QStringList({QStringLiteral("Diagram sięgnął granicy 1 osób i został przycięty. Zmniejsz liczbę pokoleń "
                                    "albo podnieś limit.")}));
    // A lonely person at the limit is not cut (a fresh model: the graph
    // of the first build does not see persons added later).
    TKroDiagram sam(&db_);
    o.Probant = M(QStringLiteral("Sam"));
    sam.Zbuduj(o);
    EXPECT_EQ(sam.LiczbaWezlow, 1);
    EXPECT_FALSE(sam.Przyciety);
    EXPECT_TRUE(sam.Komunikaty.isEmpty());
    // Below 1 means no limit.
    o.Probant = jan;
    o.MaksOsob = 0;
    // The same model that was cut before is built again, so the flag must be reset, and all 10
    // persons of the unlimited diagram return.
    d.Zbuduj(o);
    EXPECT_FALSE(d.Przyciety);
    EXPECT_EQ(d.LiczbaWezlow, 10);
}

// An unknown proband is an error in all three modes, the full one included. The exception is
// caught by hand because its message, with the number in it, is checked as well.
TEST_F(KroDiagramModelBudowa, NieznanyProbant)
{
    for (TTrybDiagramu t : {tdOsoba, tdZwiazek, tdPelny}) {
        TKroDiagram d(&db_);
        TOpcjeDiagramu o = Opcje(t);
        o.Probant = 99999;
        try {
            d.Zbuduj(o);
            ADD_FAILURE() << t;
        } catch (const EKroDiagram& e) {
            EXPECT_EQ(e.Komunikat(), QStringLiteral("Nie ma w bazie osoby o numerze 99999.")) << t;
        }
    }
    TKroDiagram d(&db_);
    try {
        // Default options carry proband 0, which the default mode rejects. The full diagram
        // accepts 0, as PelnyIKorzen shows.
        d.Zbuduj(TOpcjeDiagramu());
        ADD_FAILURE();
    } catch (const EKroDiagram& e) {
        EXPECT_EQ(e.Komunikat(), QStringLiteral("Nie ma w bazie osoby o numerze 0."));
    }
}

// A union diagram follows the ancestors of both partners, so Teść appears here although
// RodzinyWspolmalzonkow was not switched on.
TEST_F(KroDiagramModelBudowa, Zwiazek)
{
    TKroDiagram d(&db_);
    TOpcjeDiagramu o = Opcje(tdZwiazek);
    o.Partner = anna;
    d.Zbuduj(o);
    // The proband, the partner, both sides' ancestors, then the children.
    EXPECT_EQ(
        Osoby(d), QList<qint64>({jan, anna, ojciec, dziadek, babcia, matka, dziadekM, babciaM, tesc, piotr, wnuk}));
    // The chosen union is family 0, ahead of the families of the ancestors.
    EXPECT_EQ(d.Rodziny.at(0).ZwiazekId, zwiazekJana);
    EXPECT_EQ(d.Wezly.at(1).Rola, 3);
    EXPECT_TRUE(d.Komunikaty.isEmpty());
}

// Only the chosen union is drawn: with Ewa as partner, Anna and Piotr are absent although they
// belong to Jan's other union. The second build switches to Anna and sets a line for her side
// alone.
TEST_F(KroDiagramModelBudowa, ZwiazekWybranyIDrugaLinia)
{
    const qint64 ewa = K(QStringLiteral("Ewa"));
    const qint64 druga = Para(jan, ewa);
    const qint64 corka = K(QStringLiteral("Córka"), QStringLiteral("Kowal"));
    Dziecko(druga, corka);
    TKroDiagram d(&db_);
    TOpcjeDiagramu o = Opcje(tdZwiazek);
    o.Partner = ewa;
    o.PokolenPrzodkow = 0;
    d.Zbuduj(o);
    EXPECT_EQ(Osoby(d), QList<qint64>({jan, ewa, corka}));
    o.Partner = anna;
    o.PokolenPrzodkow = 1;
    o.LiniaPartnera = lrMeska;
    o.PokolenPotomkow = 0;
    d.Zbuduj(o);
    // One generation up gives Jan's parents and Anna's father. The three families are the chosen
    // union and one parental union on each side.
    EXPECT_EQ(Osoby(d), QList<qint64>({jan, anna, ojciec, matka, tesc}));
    EXPECT_EQ(d.Opis(),
        QStringLiteral("diagram związku i tylko linia męska po drugiej stronie, przodkowie do 1 "
                       "pokolenia, bez potomków - osób: 5, rodzin: 3"));
}

TEST_F(KroDiagramModelBudowa, ZwiazekBezWybranegoPartnera)
{
    // No partner, or one who is not in the family: the first union (by
    // marriage date) is drawn.
    const qint64 ewa = K(QStringLiteral("Ewa"));
    Slub(Para(jan, ewa), 1800);
    // 0 and an id absent from the database are treated alike: both fall back to the first union
    // without a message.
    for (qint64 partner : {qint64(0), qint64(99999)}) {
        TKroDiagram d(&db_);
        TOpcjeDiagramu o = Opcje(tdZwiazek);
        o.Partner = partner;
        o.PokolenPrzodkow = 0;
        d.Zbuduj(o);
        EXPECT_EQ(Osoby(d), QList<qint64>({jan, ewa})) << partner;
        EXPECT_TRUE(d.Komunikaty.isEmpty()) << partner;
    }
    // A person of the family who is no partner of the proband: no union
    // fits, and a person diagram is drawn with the message.
    TKroDiagram d(&db_);
    TOpcjeDiagramu o = Opcje(tdZwiazek);
    o.Partner = brat;
    o.PokolenPrzodkow = 0;
    d.Zbuduj(o);
    // The fallback is a full person diagram, so both unions of Jan are drawn, the dated one with
    // Ewa first.
    EXPECT_EQ(Osoby(d), QList<qint64>({jan, ewa, anna, piotr, wnuk}));
    EXPECT_EQ(d.Komunikaty.size(), 1);
}

// Brat has parents but no union. The request is not refused: a person diagram is drawn from him,
// with his ancestors, and the message tells the user about the change.
TEST_F(KroDiagramModelBudowa, ZwiazekBezZwiazku)
{
    TKroDiagram d(&db_);
    TOpcjeDiagramu o = Opcje(tdZwiazek);
    o.Probant = brat;
    d.Zbuduj(o);
    EXPECT_EQ(d.Komunikaty,
        QStringList(
            {QStringLiteral("Ta osoba nie ma zapisanego związku - diagram powstał jak dla pojedynczej osoby.")}));
    EXPECT_EQ(Osoby(d).first(), brat);
    EXPECT_NE(d.WezelOsoby(ojciec), -1);
}

TEST_F(KroDiagramModelBudowa, PelnyIKorzen)
{
    const qint64 obcy = M(QStringLiteral("Obcy"), QStringLiteral("Zet"));
    TKroDiagram d(&db_);
    TOpcjeDiagramu o;
    o.Tryb = tdPelny;
    d.Zbuduj(o);
    // The twelve persons from the set-up and Obcy, who has no relatives and forms a group of his
    // own at generation 0.
    EXPECT_EQ(d.LiczbaWezlow, 13);
    // Groups start from the lowest ids: the grandfather first.
    EXPECT_EQ(d.Wezly.at(0).OsobaId, dziadek);
    EXPECT_EQ(d.Wezly.at(0).Rola, 4);
    EXPECT_EQ(d.Wezly.last().OsobaId, obcy);
    EXPECT_EQ(d.Wezly.last().Pokolenie, 0);
    EXPECT_NE(d.WezelOsoby(brat), -1);
    // Kowal is the most common surname; without birth years the smallest
    // generation wins, the first of equals staying.
    EXPECT_EQ(d.Wezly.at(d.Korzen()).OsobaId, dziadek);
    // These births are added after the first build and still change the root in the second, so
    // facts are read anew on each build even though the graph of persons is kept. Jan, born in
    // 1870, wins over Piotr, born in 1900.
    Zdarzenie(piotr, QStringLiteral("birth"), 1900);
    Zdarzenie(jan, QStringLiteral("birth"), 1870);
    d.Zbuduj(o);
    EXPECT_EQ(d.Wezly.at(d.Korzen()).OsobaId, jan);
    EXPECT_EQ(d.Opis(), QStringLiteral("pełny diagram - osób: 13, rodzin: 6"));
}

TEST_F(KroDiagramModelBudowa, OpisZakresu)
{
    TKroDiagram d(&db_);
    TOpcjeDiagramu o = Opcje();
    o.LiniaProbanta = lrMeska;
    o.PokolenPrzodkow = 4;
    o.PokolenPotomkow = 0;
    o.AnalizaBrakow = true;
    d.Zbuduj(o);
    // Only settings that differ from the defaults are named. The six persons are Jan, his parents,
    // his father's parents and Anna; the mother's parents fall outside the male line.
    EXPECT_EQ(d.Opis(),
        QStringLiteral("diagram osoby, tylko linia męska, przodkowie do 4 pokolenia, bez potomków, "
                       "analiza braków - osób: 6, rodzin: 3"));
}

// A model that has gone through all three modes must give the same result as a new one, so nothing
// but the graph may carry over between builds.
TEST_F(KroDiagramModelBudowa, PonownaBudowaJakNowy)
{
    TKroDiagram d(&db_);
    TOpcjeDiagramu o = Opcje();
    d.Zbuduj(o);
    o.Tryb = tdPelny;
    d.Zbuduj(o);
    o.Tryb = tdZwiazek;
    o.LiniaProbanta = lrZenska;
    d.Zbuduj(o);
    TKroDiagram swiezy(&db_);
    swiezy.Zbuduj(o);
    EXPECT_EQ(Osoby(d), Osoby(swiezy));
    EXPECT_EQ(d.LiczbaRodzin, swiezy.LiczbaRodzin);
    for (int i = 0; i < d.LiczbaWezlow; ++i)
        EXPECT_EQ(d.Wezly.at(i).Wiersze, swiezy.Wezly.at(i).Wiersze);
}

} // namespace
