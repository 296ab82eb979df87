// The layout run and its results: connectors on tracks with the gap
// heights, the sheet, the frame list with collapse markers, the hit test,
// the descriptions and the roll check; and the diagram palettes with the
// legend. Widths are the estimate of a layout without a font.
#include "diagram/KroDiagramLayout.h"
#include "diagram/KroDiagramPalety.h"
#include "tests/diagram/DiagramTestowy.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// A real font could widen the frames or wrap names, and the millimetres expected below would no
// longer hold.
const QStringList kBezCzcionki {QStringLiteral("/nie/ma/czcionek")};

class KroDiagramWynikLinie : public TDiagramTestu {
protected:
    // Picks one family's lines of one type, 0 for the partner line and 1 for the descent to the
    // children. They keep their order in Linie, and the tests below rely on it when they index the
    // result.
    static QList<TLiniaUkladu> Rodziny(const TKroDiagramLayout& l, int32_t rodzina, int32_t typ)
    {
        QList<TLiniaUkladu> w;
        for (const TLiniaUkladu& x : l.Linie)
            if (x.Rodzina == rodzina && x.Typ == typ)
                w << x;
        return w;
    }
    // A man with the given number of wives, all in one block: the first wife
    // to his left, the others to his right.
    TIndeksy Zony(TModelReczny& m, int liczba, int32_t& maz, TIndeksy& rodziny)
    {
        // The wives and the families are appended in step, so rodziny[i] belongs to wife i. The
        // caller must pass an empty list, as it is not cleared here.
        maz = m.Os(0, QStringLiteral("Mąż"));
        TIndeksy zony;
        for (int i = 0; i < liczba; ++i) {
            zony << m.Os(0, QStringLiteral("Żona %1").arg(i), QStringLiteral("F"));
            rodziny << m.Rodz(maz, zony.last());
        }
        return zony;
    }
};

TEST_F(KroDiagramWynikLinie, ParaObokSiebie)
{
    TModelReczny m(&db_);
    const int32_t a = m.Os(0);
    const int32_t b = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t f = m.Rodz(a, b);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    const QList<TLiniaUkladu> p = Rodziny(l, f, 0);
    ASSERT_EQ(p.size(), 1);
    ASSERT_EQ(p.at(0).Punkty.size(), 2);
    const double y = l.YPokolenia(0) + l.WysokoscRamki / 2;
    // The line runs from the right edge of the first frame (left edge plus 40 mm) to the left edge
    // of the second.
    EXPECT_DOUBLE_EQ(p.at(0).Punkty.at(0).X, l.XWezla(a) + 40);
    EXPECT_DOUBLE_EQ(p.at(0).Punkty.at(0).Y, y);
    EXPECT_DOUBLE_EQ(p.at(0).Punkty.at(1).X, l.XWezla(b));
    // -1 stands for no track: partners side by side are joined by a straight line.
    EXPECT_EQ(l.TorPary.at(f), -1);
    EXPECT_EQ(l.LiczbaLinii, 1);
    // The family point: the middle of the gap, at half frame height.
    double x, yp;
    ASSERT_TRUE(l.PunktRodziny(f, x, yp));
    // 42 is the frame's 40 mm plus half of the 4 mm gap between partners.
    EXPECT_DOUBLE_EQ(x, l.XWezla(a) + 42);
    EXPECT_DOUBLE_EQ(yp, y);
}

TEST_F(KroDiagramWynikLinie, TrzeciaZonaPrzezTor)
{
    TModelReczny m(&db_);
    int32_t maz;
    TIndeksy rodziny;
    const TIndeksy z = Zony(m, 3, maz, rodziny);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    // The first two wives stand next to the man, one on each side, so two points are enough. The
    // third stands beyond the second, and her line has to go down, across on a track and up again,
    // which makes four points.
    EXPECT_EQ(Rodziny(l, rodziny.at(0), 0).at(0).Punkty.size(), 2);
    EXPECT_EQ(Rodziny(l, rodziny.at(1), 0).at(0).Punkty.size(), 2);
    const QList<TLiniaUkladu> u = Rodziny(l, rodziny.at(2), 0);
    ASSERT_EQ(u.size(), 1);
    ASSERT_EQ(u.at(0).Punkty.size(), 4);
    const double dol = l.YPokolenia(0) + l.WysokoscRamki;
    // With a single track line the man's end leaves from the exact middle of his bottom edge, 20
    // mm from the left. It is moved aside only when several lines leave the same frame.
    EXPECT_DOUBLE_EQ(u.at(0).Punkty.at(0).X, l.XWezla(maz) + 20);
    EXPECT_DOUBLE_EQ(u.at(0).Punkty.at(0).Y, dol);
    EXPECT_DOUBLE_EQ(u.at(0).Punkty.at(2).X, l.XWezla(z.at(2)) + 20);
    EXPECT_DOUBLE_EQ(u.at(0).Punkty.at(3).Y, dol);
    // One track in the gap below the row (18 mm high): at half its height.
    EXPECT_EQ(l.TorowPary.at(1), 1);
    EXPECT_DOUBLE_EQ(u.at(0).Punkty.at(1).Y, dol + 9);
    EXPECT_DOUBLE_EQ(l.YToruPary(rodziny.at(2)), dol + 9);
    // The sheet takes in the gap below the row since it holds a track.
    EXPECT_EQ(l.WysokoscArkusza, 210.0);
}

TEST_F(KroDiagramWynikLinie, DwaZejsciaZJednejRamki)
{
    TModelReczny m(&db_);
    int32_t maz;
    TIndeksy rodziny;
    Zony(m, 4, maz, rodziny);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    double a, b;
    // Wives three and four both need a track from the man's frame. Their ends there are set 3 mm
    // apart around the middle, at -1.5 and 1.5, while each wife has one line and keeps hers at 0.
    l.ZejsciaRodziny(rodziny.at(2), a, b);
    EXPECT_DOUBLE_EQ(a, -1.5);
    EXPECT_DOUBLE_EQ(b, 0);
    l.ZejsciaRodziny(rodziny.at(3), a, b);
    EXPECT_DOUBLE_EQ(a, 1.5);
    EXPECT_DOUBLE_EQ(b, 0);
    // An unknown family must write zeros to both outputs; a still holds 1.5 from the call before,
    // so leaving it alone would show.
    l.ZejsciaRodziny(999, a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST_F(KroDiagramWynikLinie, WysokoscPrzerwyRosnieOdSzostegoToru)
{
    // Five tracks fit the basic 18 mm, as (5 + 1) * 3 = 18. The sixth raises the gap to (6 + 1) *
    // 3 = 21 mm, which keeps the tracks 3 mm apart.
    const struct {
        const char* nazwa;
        int zon; // all but the first two stand apart: one track each
        int torow;
        double przerwa;
    } przypadki[] = {
        {"PiecTorow", 7, 5, 18.0},
        {"SzescTorow", 8, 6, 21.0},
    };
    for (const auto& p : przypadki) {
        TModelReczny m(&db_);
        int32_t maz;
        TIndeksy rodziny;
        Zony(m, p.zon, maz, rodziny);
        TKroDiagramLayout l(&m, kBezCzcionki);
        l.Oblicz(DomyslneOpcjeUkladu());
        EXPECT_EQ(l.TorowPary.at(1), p.torow) << p.nazwa;
        EXPECT_DOUBLE_EQ(l.WysokoscPrzerwy.at(1), p.przerwa) << p.nazwa;
        // The gap above the row holds no partner tracks, so it keeps its basic height however many
        // wives there are.
        EXPECT_DOUBLE_EQ(l.WysokoscPrzerwy.at(0), 18.0) << p.nazwa;
    }
}

TEST_F(KroDiagramWynikLinie, ZejscieDoDzieci)
{
    TModelReczny m(&db_);
    const int32_t a = m.Os(0);
    const int32_t b = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t c = m.Os(1);
    const int32_t f = m.Rodz(a, b, {c});
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    // The only child stands under the family point: no bar.
    const QList<TLiniaUkladu> z = Rodziny(l, f, 1);
    // Two pieces: the stem down from the family point, which names no child, and the drop that
    // ends on the child's frame.
    ASSERT_EQ(z.size(), 2);
    EXPECT_EQ(z.at(0).Dziecko, -1);
    EXPECT_EQ(z.at(1).Dziecko, c);
    EXPECT_DOUBLE_EQ(z.at(1).Punkty.at(1).Y, l.YPokolenia(1));
    EXPECT_DOUBLE_EQ(l.SrodekWezla(c), z.at(0).Punkty.at(0).X);
    // The descent bar sits on its track in the gap above the child's row.
    EXPECT_EQ(l.TorDzieci.at(f), 0);
    // One track in a gap of 18 mm lies at half its height, hence the 9.
    EXPECT_DOUBLE_EQ(l.YSzynyDzieci(f), l.YPokolenia(0) + l.WysokoscRamki + 9);
    // With the child hidden: the partner line only.
    TStanGalezi s;
    // true folds the branch downwards, which hides the child.
    s.Zwin(m.Wezly.at(a).OsobaId, true);
    // The same layout is run again, so the descent lines and the track of the first run must be
    // gone and not merely added to.
    l.Oblicz(DomyslneOpcjeUkladu(), &s);
    EXPECT_TRUE(Rodziny(l, f, 1).isEmpty());
    EXPECT_EQ(Rodziny(l, f, 0).size(), 1);
    EXPECT_EQ(l.TorDzieci.at(f), -1);
}

TEST_F(KroDiagramWynikLinie, SzynaDlaTrojgaDzieci)
{
    TModelReczny m(&db_);
    const int32_t a = m.Os(0);
    const int32_t b = m.Os(0, QString(), QStringLiteral("F"));
    const TIndeksy dzieci {m.Os(1), m.Os(1), m.Os(1)};
    const int32_t f = m.Rodz(a, b, dzieci);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    const QList<TLiniaUkladu> z = Rodziny(l, f, 1);
    // Five pieces in this order: the stem, the bar and one drop for each child. The two checks
    // below take the bar from index 1.
    ASSERT_EQ(z.size(), 5);
    EXPECT_DOUBLE_EQ(z.at(1).Punkty.at(0).X, l.SrodekWezla(dzieci.at(0)));
    EXPECT_DOUBLE_EQ(z.at(1).Punkty.at(1).X, l.SrodekWezla(dzieci.at(2)));
    // Siblings 8 mm apart, the family point over the middle of the outer ones.
    EXPECT_DOUBLE_EQ(l.XWezla(dzieci.at(1)) - l.XWezla(dzieci.at(0)), 48.0);
    // 48 mm from one left edge to the next is a frame of 40 plus the gap of 8.
    EXPECT_DOUBLE_EQ(l.XWezla(dzieci.at(2)) - l.XWezla(dzieci.at(1)), 48.0);
    double x, y;
    ASSERT_TRUE(l.PunktRodziny(f, x, y));
    EXPECT_DOUBLE_EQ(x, (l.SrodekWezla(dzieci.at(0)) + l.SrodekWezla(dzieci.at(2))) / 2);
}

// The run's results.
class KroDiagramWynik : public TDiagramTestu { };

TEST_F(KroDiagramWynik, PustyModel)
{
    TModelReczny m(&db_, tdPelny);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    EXPECT_TRUE(l.Ramki.isEmpty());
    EXPECT_TRUE(l.Linie.isEmpty());
    // Even with nothing to draw the sheet keeps its smallest size, 297 mm x 210 mm.
    EXPECT_EQ(l.SzerokoscArkusza, 297.0);
    EXPECT_EQ(l.WysokoscArkusza, 210.0);
    EXPECT_EQ(l.RamkaW(10, 10), -1);
    EXPECT_TRUE(l.Komunikaty.isEmpty());
}

TEST_F(KroDiagramWynik, TrafienieNaKrawedzi)
{
    TModelReczny m(&db_);
    const int32_t a = m.Os(0);
    const int32_t b = m.Os(0);
    m.Rodz(a, b);
    TKroDiagramLayout l(&m, kBezCzcionki);
    TOpcjeUkladu o = DomyslneOpcjeUkladu();
    o.OdstepPartnerow = 0; // the two frames touch
    o.CzcionkaPt = 2;
    l.Oblicz(o);
    // A type size of 2 is raised to 4, and the value really used is written back to the layout's
    // own options.
    EXPECT_EQ(l.Opcje.CzcionkaPt, 4.0);
    ASSERT_EQ(l.Ramki.size(), 2);
    const TRamkaUkladu& r = l.Ramki.at(0);
    // Edges count as part of a frame. The point lies on the edge both frames share, and the first
    // frame in the list gets it; 0.001 mm further right the second one does.
    EXPECT_EQ(l.RamkaW(r.X + 40, r.Y + l.WysokoscRamki), 0);
    EXPECT_EQ(l.RamkaW(r.X + 40.001, r.Y), 1);
    EXPECT_EQ(l.RamkaW(r.X, r.Y + l.WysokoscRamki + 0.001), -1);
}

TEST_F(KroDiagramWynik, ZnakiZwijania)
{
    TModelReczny m(&db_);
    const int32_t p = m.Os(0);
    // The parent stands a generation above the proband, so row numbers may be negative.
    const int32_t o = m.Os(-1);
    const int32_t w = m.Os(0);
    const int32_t c = m.Os(1);
    // -1 in the second place makes a family with a single parent.
    m.Rodz(o, -1, {p});
    m.Rodz(p, w, {c});
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    // Searches by node because collapsing shortens the frame list, so a node's number is no index
    // into it. The reference points into Ramki and must not be kept across another Oblicz, hence a
    // fresh call in each check. A missing frame throws, as there is nothing to refer to.
    auto ramka = [&](int32_t wezel) -> const TRamkaUkladu& {
        for (const TRamkaUkladu& r : l.Ramki)
            if (r.Wezel == wezel)
                return r;
        throw std::runtime_error("brak ramki");
    };
    EXPECT_TRUE(ramka(p).ZnakWGore);
    EXPECT_TRUE(ramka(p).ZnakWDol);
    EXPECT_FALSE(ramka(o).ZnakWGore); // no parents in the model
    EXPECT_FALSE(ramka(c).ZnakWDol); // childless
    EXPECT_TRUE(ramka(w).ZnakWDol); // shares the children
    EXPECT_TRUE(ramka(o).MaPotomkow);
    TStanGalezi s;
    // false folds upwards: node o disappears, which leaves three of the four frames. The two folds
    // on c hide nothing.
    s.Zwin(m.Wezly.at(p).OsobaId, false);
    s.Zwin(m.Wezly.at(c).OsobaId, false);
    s.Zwin(m.Wezly.at(c).OsobaId, true);
    l.Oblicz(DomyslneOpcjeUkladu(), &s);
    ASSERT_EQ(l.Ramki.size(), 3);
    EXPECT_TRUE(ramka(p).ZwinietyWGore);
    EXPECT_TRUE(ramka(p).ZnakWGore);
    // Still true although the parent is hidden, since it tells what the model has and not what the
    // sheet shows.
    EXPECT_TRUE(ramka(p).MaPrzodkow);
    // Collapsed though nothing would be hidden: the marker unfolds it.
    EXPECT_TRUE(ramka(c).ZnakWDol);
    EXPECT_TRUE(ramka(c).ZnakWGore);
    // She has no parents in the model and is not folded herself, so her husband's fold must not
    // give her a marker.
    EXPECT_FALSE(ramka(w).ZnakWGore);
}

TEST_F(KroDiagramWynik, OpisyIRolka)
{
    // Keeps the default locale, to be put back at the end. The C locale fixes the decimal point in
    // texts such as "0.3 MB". An ASSERT failing in between would leave the test early and pass the
    // C locale on to later tests.
    const QLocale dawny;
    QLocale::setDefault(QLocale::c());
    TModelReczny m(&db_, tdPelny);
    // Ten persons without relatives, with names of equal length, each standing alone in one row.
    for (int i = 0; i < 10; ++i)
        m.Os(0, QStringLiteral("Osoba %1").arg(i, 4, 10, QLatin1Char('0')));
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    // A fixed 280000 bytes plus 1500 for the ten frames, 150 for each with its one line of text.
    // The sum of 281500 appears as 0.3 MB in the description.
    EXPECT_EQ(l.RozmiarPdf(), 280000 + 1200 + 300);
    // Two margins of 10, ten frames of 40 and nine gaps of 20 between unrelated persons: 20 + 400
    // + 180 = 600 mm.
    EXPECT_EQ(l.SzerokoscArkusza, 20 + 10 * 40 + 9 * 20.0);
    EXPECT_EQ(l.OpisArkusza(), QStringLiteral("arkusz 600 mm x 210 mm, ramek 10, plik PDF około 0.3 MB"));
    EXPECT_EQ(l.OpisRamki(), QStringLiteral("ramka 40 mm x 12 mm - każdy wpis mieści się w swoim wierszu"));
    EXPECT_TRUE(l.MiesciSieNaRolce());
    TOpcjeUkladu o = DomyslneOpcjeUkladu();
    // The roll is long enough for the 600 mm, but the shorter side of the sheet, 210 mm, exceeds
    // its width of 200, so turning the sheet does not help.
    o.RolkaSzerokosc = 200;
    o.RolkaDlugosc = 700;
    l.Oblicz(o);
    EXPECT_FALSE(l.MiesciSieNaRolce());
    EXPECT_EQ(l.Komunikaty,
        QStringList({QStringLiteral("Arkusz 600 mm x 210 mm nie zmieści się na rolce drukarki wielkoformatowej "
                                    "(200 mm x 700 mm). Zmniejsz stopień pisma, zawęź liczbę pokoleń albo zwiń "
                                    "część gałęzi.")}));
    // The sheet may be turned on the roll.
    l.Opcje = DomyslneOpcjeUkladu();
    // The sizes enclose the default roll: its width takes 3000 mm but not 6000, and its length
    // takes 6000 mm but not 50001.
    const struct {
        const char* nazwa;
        double szer, wys;
        bool miesci;
    } przypadki[] = {
        {"WzdluzRolki", 6000, 3000, true},
        {"WPoprzek", 3000, 6000, true},
        {"ZaSzeroki", 6000, 6000, false},
        {"ZaDlugi", 50001, 100, false},
    };
    for (const auto& p : przypadki) {
        // The sheet is set by hand with no new run, as the check works from the current sheet size
        // and options alone.
        l.SzerokoscArkusza = p.szer;
        l.WysokoscArkusza = p.wys;
        EXPECT_EQ(l.MiesciSieNaRolce(), p.miesci) << p.nazwa;
    }
    QLocale::setDefault(dawny);
}

TEST_F(KroDiagramWynik, OpisZawinietych)
{
    const QLocale dawny;
    QLocale::setDefault(QLocale::c());
    TModelReczny m(&db_);
    // 33 characters are too wide for a line of the 40 mm frame, so the name goes on in the line
    // below and the frame counts as wrapped.
    m.Os(0, QStringLiteral("Anna Brzoza-Lipska Kowalska Nowak"));
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    EXPECT_EQ(l.LiczbaZawinietych, 1);
    // The expected text takes both measures from the layout, so this checks the wording and the
    // choice of sentence, not the sizes themselves.
    EXPECT_EQ(l.OpisRamki(),
        QStringLiteral("ramka 40 mm x %1, tekst przeniesiony niżej w 1 ramce; bez przenoszenia "
                       "ramka musiałaby mieć %2")
            .arg(TekstMm(l.WysokoscRamki), TekstMm(l.SzerokoscBezZawijania)));
    QLocale::setDefault(dawny);
}

// Palettes and the legend.
class KroDiagramWynikPalety : public TDiagramTestu { };

TEST_F(KroDiagramWynikPalety, PaletyINazwy)
{
    const char* nazwy[] = {"Pergamin", "Chłodny błękit", "Ciemna", "Czarno-biała"};
    // The names hold Polish letters, so they must be read as UTF-8; fromLatin1 would garble them.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(NazwaPaletyDiagramu(i), QString::fromUtf8(nazwy[i]));
    // 4 is one past the last palette and gives palette 0, as an index of -1 does.
    EXPECT_EQ(WbudowanaPaletaDiagramu(4).Tlo, QStringLiteral("#f6f4ec"));
    EXPECT_EQ(WbudowanaPaletaDiagramu(1).Znak, QStringLiteral("#457b9d"));
    EXPECT_EQ(WbudowanaPaletaDiagramu(3).PrzyciskRamka, QStringLiteral("#888888"));
    EXPECT_EQ(WbudowanaPaletaDiagramu(2).RamkaKobieta, QStringLiteral("#3a3038"));
    const TOpcjeHtml h = DomyslneOpcjeHtml();
    EXPECT_EQ(h.TytulPt, 16);
    EXPECT_EQ(h.PodtytulPt, 10);
    EXPECT_TRUE(h.Interaktywna);
    EXPECT_EQ(h.ZaokraglenieMm, 1.2);
    EXPECT_EQ(h.GruboscKreskiMm, 0.35);
    // The same border as the proband's in palette 0.
    EXPECT_EQ(h.Kolory.RamkaProbant, QStringLiteral("#9c6644"));
}

TEST_F(KroDiagramWynikPalety, KoloryRamek)
{
    TModelReczny m(&db_);
    const int32_t a = m.Os(0, QString(), QStringLiteral("M"));
    // A small "f" is not taken for "F": the frame gets the colour of an unknown sex.
    const int32_t b = m.Os(0, QString(), QStringLiteral("f"));
    const TPaletaDiagramu p = WbudowanaPaletaDiagramu(0);
    EXPECT_EQ(KolorRamki(&m, a, p), p.RamkaMezczyzna);
    EXPECT_EQ(KolorRamki(&m, b, p), p.RamkaNieznana);
    EXPECT_EQ(KolorTekstuRamki(&m, p), p.Tekst);
    // A null model is allowed here and gives the palette's own text colour.
    EXPECT_EQ(KolorTekstuRamki(nullptr, p), p.Tekst);
    m.Opcje.AnalizaBrakow = true;
    // Indexed by the level in Braki. Levels 1 to 3 have fills of their own; level 0 and a level
    // past the last, such as 4, fall back to the plain fill.
    const char* wypelnienia[] = {"#fffdf7", "#cfe8c4", "#ffe39a", "#f2a7a0", "#fffdf7"};
    for (int braki = 0; braki <= 4; ++braki) {
        m.Wezly[a].Braki = braki;
        EXPECT_EQ(KolorRamki(&m, a, p), QString::fromLatin1(wypelnienia[braki])) << braki;
    }
    EXPECT_EQ(KolorTekstuRamki(&m, p), QStringLiteral("#1a1a1a"));
}

TEST_F(KroDiagramWynikPalety, Legenda)
{
    auto teksty = [](const TLegendaDiagramu& l) {
        QStringList w;
        for (const TPozycjaLegendy& p : l)
            w << p.Tekst;
        return w;
    };
    const QString probant = QStringLiteral("osoba, od której zaczyna się diagram");
    TModelReczny m(&db_);
    const int32_t a = m.Os(0, QString(), QStringLiteral("M"));
    m.Wezly[a].Rola = 0;
    const int32_t b = m.Os(0, QString(), QStringLiteral("F"));
    m.Wezly[b].Rola = 3;
    EXPECT_EQ(teksty(LegendaDiagramu(&m, WbudowanaPaletaDiagramu(0))),
        QStringList({QStringLiteral("mężczyzna"), QStringLiteral("kobieta"), probant}));
    // The proband's item comes last and is the only one checked as thick, with the border colour
    // the palette keeps for that person.
    const TLegendaDiagramu l0 = LegendaDiagramu(&m, WbudowanaPaletaDiagramu(0));
    EXPECT_TRUE(l0.last().Gruba);
    EXPECT_EQ(l0.last().Ramka, QStringLiteral("#9c6644"));
    EXPECT_EQ(l0.last().Tlo, QStringLiteral("#fffdf7"));
    EXPECT_FALSE(l0.first().Gruba);
    // One fill for both sexes: no sex items (letter case does not count).
    EXPECT_EQ(teksty(LegendaDiagramu(&m, WbudowanaPaletaDiagramu(3))), QStringList({probant}));
    TPaletaDiagramu p = WbudowanaPaletaDiagramu(0);
    p.RamkaKobieta = p.RamkaMezczyzna.toUpper();
    EXPECT_EQ(teksty(LegendaDiagramu(&m, p)), QStringList({probant}));
    // Gap analysis: the levels that occur, no sex items.
    m.Opcje.AnalizaBrakow = true;
    // Both persons have the same level, yet it gets a single item in the legend.
    m.Wezly[a].Braki = 1;
    m.Wezly[b].Braki = 1;
    EXPECT_EQ(teksty(LegendaDiagramu(&m, WbudowanaPaletaDiagramu(0))),
        QStringList({QStringLiteral("data i miejsce urodzenia oraz źródło"), probant}));
    // Level 0, a living person who is not assessed, is listed after level 3, so the items do not
    // simply follow the numbers.
    m.Wezly[a].Braki = 0;
    m.Wezly[b].Braki = 3;
    EXPECT_EQ(teksty(LegendaDiagramu(&m, WbudowanaPaletaDiagramu(0))),
        QStringList({QStringLiteral("brak daty urodzenia"), QStringLiteral("osoba żyjąca - nieoceniana"), probant}));
    // A full diagram has no proband item.
    m.Opcje.Tryb = tdPelny;
    m.Opcje.AnalizaBrakow = false;
    EXPECT_EQ(teksty(LegendaDiagramu(&m, WbudowanaPaletaDiagramu(0))),
        QStringList({QStringLiteral("mężczyzna"), QStringLiteral("kobieta")}));
    TModelReczny pusty(&db_);
    // With no persons even the proband's item is left out, although the mode is not tdPelny.
    EXPECT_TRUE(LegendaDiagramu(&pusty, WbudowanaPaletaDiagramu(0)).isEmpty());
}

} // namespace

namespace {

class KroDiagramWynikPrzesuniecia : public TDiagramTestu { };

TEST_F(KroDiagramWynikPrzesuniecia, PunktDzieckaOmijaCudzeZejscia)
{
    // Single parents in row 0, each with one child in row 1; positions set
    // by hand before the routing runs again.
    const struct {
        const char* nazwa;
        QList<double> inneZejscia; // centres of the other parents
        double przesuniecie;
    } przypadki[] = {
        {"BezKolizji", {200}, 0},
        {"JedenKrokWPrawo", {100}, 3},
        {"WLewo", {100, 103}, -3},
        {"DwaKroki", {100, 103, 97}, 6},
        {"ZostajeMinusDwa", {100, 103, 97, 106, 94}, -6},
        {"DalejNizKrok", {97}, 0},
    };
    for (const auto& p : przypadki) {
        TModelReczny m(&db_, tdPelny);
        const int32_t rodzic = m.Os(0);
        const int32_t dziecko = m.Os(1);
        m.Rodz(rodzic, -1, {dziecko});
        TIndeksy inni;
        for (int i = 0; i < p.inneZejscia.size(); ++i) {
            inni << m.Os(0);
            // Each of the other parents gets a child, since without one no descent line would
            // start from that parent.
            m.Rodz(inni.last(), -1, {m.Os(1)});
        }
        TKroDiagramLayout l(&m, kBezCzcionki);
        l.Oblicz(DomyslneOpcjeUkladu());
        // The child's own parent goes far to the right, out of the range of the places being
        // tried.
        l.Bloki[l.BlokWezla.at(rodzic)].X = 500;
        // X is the left edge of the block, so the wanted centre is reduced by half a frame; the
        // block holds this one person.
        l.Bloki[l.BlokWezla.at(dziecko)].X = 100 - 20;
        for (int i = 0; i < inni.size(); ++i)
            l.Bloki[l.BlokWezla.at(inni.at(i))].X = p.inneZejscia.at(i) - 20;
        // Only the routing runs again. A new Oblicz would place the blocks itself and undo the
        // positions set above.
        l.RozprowadzLinie();
        EXPECT_DOUBLE_EQ(l.Przesuniecie.at(dziecko), p.przesuniecie) << p.nazwa;
        // The centre already includes the shift, so lines and frames' checks that use SrodekWezla
        // must not add it a second time.
        EXPECT_DOUBLE_EQ(l.SrodekWezla(dziecko), 100 + p.przesuniecie) << p.nazwa;
    }
}

} // namespace

namespace {

class KroDiagramWynikTory : public TDiagramTestu { };

TEST_F(KroDiagramWynikTory, SzynyBliskieNaOsobnychTorach)
{
    // Bar one spans 60 .. 100; bar two starts d mm to the right of it.
    const struct {
        const char* nazwa;
        double d;
        int torow;
    } przypadki[] = {
        {"Nakladaja", -10, 2},
        {"CzteryMm", 4, 2},
        {"PonadCzteryMm", 4.5, 1},
    };
    for (const auto& p : przypadki) {
        TModelReczny m(&db_, tdPelny);
        const int32_t p1 = m.Os(0), a1 = m.Os(1), a2 = m.Os(1);
        const int32_t p2 = m.Os(0), b1 = m.Os(1), b2 = m.Os(1);
        const int32_t f1 = m.Rodz(p1, -1, {a1, a2});
        const int32_t f2 = m.Rodz(p2, -1, {b1, b2});
        TKroDiagramLayout l(&m, kBezCzcionki);
        l.Oblicz(DomyslneOpcjeUkladu());
        const struct {
            int32_t wezel;
            // Each parent stands between its two children, so the bar runs from child to child: 60
            // to 100 for the first family and 100 + d to 160 for the second.
            double srodek;
        } srodki[] = {{p1, 80}, {a1, 60}, {a2, 100}, {p2, 130}, {b1, 100 + p.d}, {b2, 160}};
        for (const auto& s : srodki)
            l.Bloki[l.BlokWezla.at(s.wezel)].X = s.srodek - 20;
        l.RozprowadzLinie();
        EXPECT_EQ(l.TorowDzieci.at(1), p.torow) << p.nazwa;
        EXPECT_EQ(l.TorDzieci.at(f1), 0) << p.nazwa;
        // The second family gets track 1 when there are two tracks and track 0 when it shares the
        // only one.
        EXPECT_EQ(l.TorDzieci.at(f2), p.torow - 1) << p.nazwa;
    }
}

TEST_F(KroDiagramWynikTory, SzynyJednejOsobyRozplatane)
{
    // The man's two families' bars would share a track; the first family's
    // bar moves below the second's so that the lines do not cross.
    TModelReczny m(&db_);
    const int32_t a = m.Os(0, QString(), QStringLiteral("F"));
    const int32_t mz = m.Os(0);
    const int32_t b = m.Os(0, QString(), QStringLiteral("F"));
    const TIndeksy x {m.Os(1), m.Os(1)};
    const TIndeksy y {m.Os(1), m.Os(1)};
    // The first wife stands to the man's left and the second to his right, so the two families'
    // points lie on opposite sides of him.
    const int32_t f1 = m.Rodz(mz, a, x);
    const int32_t f2 = m.Rodz(mz, b, y);
    TKroDiagramLayout l(&m, kBezCzcionki);
    l.Oblicz(DomyslneOpcjeUkladu());
    EXPECT_EQ(l.TorDzieci.at(f1), 1);
    EXPECT_EQ(l.TorDzieci.at(f2), 0);
    EXPECT_EQ(l.TorowDzieci.at(1), 2);
    // Y grows downwards and a higher track number lies lower, so track 1 puts the first family's
    // bar under the second's.
    EXPECT_GT(l.YSzynyDzieci(f1), l.YSzynyDzieci(f2));
}

} // namespace
