/*
 * Checks the diagram from database rows to placed frames. The fixture tests insert persons and
 * unions into the fixture's database and have Zbuduj turn them into nodes and families. Two of
 * them go on to hand the built model to a layout by pointer, so Zbuduj has to run before Oblicz.
 * The plain tests need no database: they feed fact strings, option values, collapse states, a text
 * measure and palettes straight to their functions.
 */
#include "diagram/KroDiagram.h"
#include "diagram/KroDiagramLayout.h"
#include "diagram/KroDiagramPalety.h"
#include "tests/diagram/DiagramTestowy.h"

#include <gtest/gtest.h>

namespace {

class KroDiagramTest : public TDiagramTestu { };

TEST_F(KroDiagramTest, SlotyPartnerowIDzieci)
{
    const qint64 zona = Osoba(QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("F"));
    const qint64 maz = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    // The wife is entered first and the man is only a "partner", so the slot checks below fail if
    // PartnerA simply follows the order of entry.
    const qint64 u = Zwiazek(zona, QStringLiteral("wife"), maz, QStringLiteral("partner"));
    const qint64 inny = Zwiazek(maz, QStringLiteral("husband"), 0, QString());
    const qint64 syn = Osoba(QStringLiteral("Piotr"), QStringLiteral("Kowal"), QStringLiteral("M"));
    // The son's secondary link is entered before his primary one. RodzinaRodzicow must still lead
    // to the primary union, the only one that has the mother as PartnerB.
    Dziecko(inny, syn, 0);
    Dziecko(u, syn, 1);
    TKroDiagram d(&db_);
    TOpcjeDiagramu o;
    o.Probant = syn;
    d.Zbuduj(o);
    // An ASSERT, since the lines below index the nodes: with too few of them the test has to stop
    // here.
    ASSERT_GE(d.LiczbaWezlow, 3);
    const TRodzinaDiagramu& r = d.Rodziny.at(d.Wezly.at(0).RodzinaRodzicow);
    EXPECT_EQ(d.Wezly.at(r.PartnerA).OsobaId, maz);
    EXPECT_EQ(d.Wezly.at(r.PartnerB).OsobaId, zona);
    // An id of 0 and an id that no person has both give -1, so a caller must test the result
    // before using it as an index.
    EXPECT_EQ(d.WezelOsoby(0), -1);
    EXPECT_EQ(d.WezelOsoby(99999), -1);
    EXPECT_EQ(d.Opis(), QStringLiteral("diagram osoby - osób: 3, rodzin: 1"));
}

TEST_F(KroDiagramTest, FaktBezKwalifikatoraMaTekst)
{
    // A birth whose qualifier is NULL still gives its date and place.
    const qint64 o = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    const qint64 m = Miejsce(QStringLiteral("Kraków"));
    Zdarzenie(o, QStringLiteral("birth"), 1850, m);
    TKroDiagram d(&db_);
    TOpcjeDiagramu op;
    op.Probant = o;
    op.Daty = true;
    op.Miejsca = true;
    op.AnalizaBrakow = true;
    d.Zbuduj(op);
    // The lines keep a fixed order: name, birth, place, then the line about gaps, which is there
    // because AnalizaBrakow is on.
    EXPECT_EQ(d.Wezly.at(0).Wiersze,
        QStringList({QStringLiteral("Jan Kowal"), QStringLiteral("ur. 1850"), QStringLiteral("Kraków"),
            QStringLiteral("brak: źródła")}));
    // Level 2: date and place are known but the source is missing.
    EXPECT_EQ(d.Wezly.at(0).Braki, 2);
    EXPECT_EQ(d.Wezly.at(0).RokUrodzenia, 1850);
}

TEST_F(KroDiagramTest, NieznanyProbant)
{
    TKroDiagram d(&db_);
    // The default options name no proband, which is an error, while a full diagram of an empty
    // database is a valid empty model. The same object is built again after the throw.
    EXPECT_THROW(d.Zbuduj(TOpcjeDiagramu()), EKroDiagram);
    TOpcjeDiagramu o;
    o.Tryb = tdPelny;
    d.Zbuduj(o);
    EXPECT_EQ(d.Korzen(), -1);
    EXPECT_EQ(d.Opis(), QStringLiteral("pełny diagram - osób: 0, rodzin: 0"));
}

TEST(KroDiagramFakty, DataFaktu)
{
    // A fact is six fields split by bars, starting with year, month and day. With a year present
    // the text in the fifth field is ignored; with year 0 that text is the result.
    EXPECT_EQ(DataFaktu(QStringLiteral("1850|3|5||x|")), QStringLiteral("05.03.1850"));
    EXPECT_EQ(DataFaktu(QStringLiteral("1850|3|0|||")), QStringLiteral("03.1850"));
    EXPECT_EQ(DataFaktu(QStringLiteral("1850|0|0|||")), QStringLiteral("1850"));
    EXPECT_EQ(DataFaktu(QStringLiteral("0|0|0||ok. 1850|")), QStringLiteral("ok. 1850"));
    // Even a blank fact gives six parts, so they can be indexed without a check of the size.
    EXPECT_EQ(CzesciFaktu(QStringLiteral("  ")).size(), 6);
}

TEST(KroDiagramUklad, OpcjeIStan)
{
    EXPECT_EQ(NajblizszaSzerokoscRamki(45), 0);
    EXPECT_EQ(NajblizszaSzerokoscRamki(70), 2);
    EXPECT_EQ(NajblizszaSzerokoscRamki(100), 3);
    // An index off either end gives 40.0 and no error.
    EXPECT_EQ(SzerokoscRamkiNr(-1), 40.0);
    EXPECT_EQ(SzerokoscRamkiNr(4), 40.0);
    TStanGalezi s;
    EXPECT_EQ(s.DoTekstu(), QStringLiteral("|"));
    s.Zwin(12, true);
    s.Zwin(7, true);
    // The repeated call must neither add 7 twice nor take it out again: the text stays "12,7" in
    // order of entry and the count is 3.
    s.Zwin(7, true);
    s.Zwin(40, false);
    EXPECT_EQ(s.DoTekstu(), QStringLiteral("12,7|40"));
    EXPECT_EQ(s.Liczba(), 3);
    TStanGalezi t;
    t.ZTekstu(s.DoTekstu());
    EXPECT_EQ(t.DoTekstu(), s.DoTekstu());
    // A text without the bar is refused as a whole, and the three entries loaded before are
    // dropped too.
    t.ZTekstu(QStringLiteral("5,3"));
    EXPECT_EQ(t.Liczba(), 0);
    // 9 pt is 9 * 25.4 / 72 = 3.175 mm, and a line takes 1.25 times that.
    EXPECT_NEAR(TMiaraPisma::WysokoscWiersza(9), 3.96875, 1e-12);
}

TEST(KroDiagramUklad, MiaraBezCzcionki)
{
    TMiaraPisma m(QStringList {QStringLiteral("/nie/ma/takiego")});
    // Without a font each character counts as 0.55 of the type size: 4 * 0.55 * 3.52778 mm =
    // 7.7611 mm.
    EXPECT_NEAR(m.Szerokosc(QStringLiteral("abcd"), 10), 7.761111, 1e-5);
    EXPECT_EQ(m.Szerokosc(QString(), 10), 0);
    EXPECT_TRUE(m.KrojPisma().isEmpty());
}

TEST_F(KroDiagramTest, JednaOsobaNaArkuszu)
{
    const qint64 o = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    TKroDiagram d(&db_);
    TOpcjeDiagramu op;
    op.Probant = o;
    d.Zbuduj(op);
    TKroDiagramLayout l(&d);
    l.Oblicz(DomyslneOpcjeUkladu());
    ASSERT_EQ(l.Ramki.size(), 1);
    EXPECT_EQ(l.SzerokoscRamkiMm, 40.0);
    EXPECT_DOUBLE_EQ(l.Ramki.at(0).X, 10.0);
    EXPECT_DOUBLE_EQ(l.Ramki.at(0).Y, 10.0);
    EXPECT_EQ(l.SzerokoscArkusza, 297.0);
    EXPECT_EQ(l.WysokoscArkusza, 210.0);
    // The frame spans 10 to 50 mm, and its right edge still counts as a hit.
    EXPECT_EQ(l.RamkaW(50, 10), 0);
    EXPECT_EQ(l.RamkaW(5, 5), -1);
}

TEST_F(KroDiagramTest, RodzinaZDziecmiIPolaczenia)
{
    const qint64 maz = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowal"), QStringLiteral("M"));
    const qint64 zona = Osoba(QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("F"));
    const qint64 u = Zwiazek(maz, QStringLiteral("husband"), zona, QStringLiteral("wife"));
    for (int i = 0; i < 3; ++i)
        Dziecko(u, Osoba(QStringLiteral("Dz%1").arg(i), QStringLiteral("Kowal"), QStringLiteral("M")));
    TKroDiagram d(&db_);
    TOpcjeDiagramu op;
    op.Probant = maz;
    d.Zbuduj(op);
    TKroDiagramLayout l(&d);
    l.Oblicz(DomyslneOpcjeUkladu());
    ASSERT_EQ(l.Ramki.size(), 5);
    // Children 8 mm apart, the couple's family point over their middle.
    double xs[3];
    // Nodes 2 to 4 are taken as the children, which relies on the proband and his wife being nodes
    // 0 and 1.
    for (int i = 0; i < 3; ++i)
        xs[i] = l.XWezla(2 + i);
    EXPECT_NEAR(xs[1] - xs[0], 48.0, 1e-9);
    EXPECT_NEAR(xs[2] - xs[1], 48.0, 1e-9);
    double x, y;
    ASSERT_TRUE(l.PunktRodziny(0, x, y));
    // XWezla gives the left edge, so half a frame (20 mm) is added to reach the centre.
    EXPECT_NEAR(x, (xs[0] + xs[2]) / 2 + 20, 1e-9);
    EXPECT_GT(l.LiczbaLinii, 0);
    EXPECT_TRUE(l.Ramki.at(0).ZnakWDol);
    EXPECT_FALSE(l.Ramki.at(0).ZnakWGore);
}

TEST(KroDiagramPalety, Palety)
{
    EXPECT_EQ(WbudowanaPaletaDiagramu(-1).Tlo, QStringLiteral("#f6f4ec"));
    EXPECT_EQ(WbudowanaPaletaDiagramu(2).RamkaProbant, QStringLiteral("#e8c547"));
    EXPECT_EQ(NazwaPaletyDiagramu(7), QStringLiteral("Pergamin"));
    EXPECT_EQ(LiczbaPaletDiagramu(), 4);
    EXPECT_EQ(LegendaDiagramu(nullptr, WbudowanaPaletaDiagramu(0)).size(), 0);
}

} // namespace
