/*
 * Checks how a diagram definition is kept as text and as a database row. TekstUstawienDiagramu
 * writes key=value lines ending in CRLF, and CzytajUstawieniaDiagramu reads such text over a
 * definition filled with defaults, so a missing or unreadable value leaves the default.
 * ZapiszDiagram and WczytajDiagram store and load the definition, and its Id decides whether a
 * save updates a row or adds one. Some tests compare whole definitions by turning both into text.
 */
#include "diagram/KroDiagramStore.h"

#include "tests/diagram/DiagramTestowy.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

class KroDiagramStoreTest : public TDiagramTestu { };

// Text ending in CRLF splits into one empty part too many; it is dropped so that size() counts
// real lines.
QStringList Linie(const QString& tekst)
{
    EXPECT_TRUE(tekst.endsWith(QLatin1String("\r\n")));
    QStringList l = tekst.split(QStringLiteral("\r\n"));
    l.removeLast();
    return l;
}

TDefinicjaDiagramu Przeczytana(const QString& tekst)
{
    TDefinicjaDiagramu d = DomyslnaDefinicjaDiagramu();
    CzytajUstawieniaDiagramu(tekst, d);
    return d;
}

TEST_F(KroDiagramStoreTest, TekstUstawienIPowrot)
{
    TDefinicjaDiagramu d = DomyslnaDefinicjaDiagramu();
    const QStringList l = Linie(TekstUstawienDiagramu(d));
    // The colours are not written while KoloryWlasne is off. Switching it on below adds 16 lines,
    // 30 + 16 = 46.
    ASSERT_EQ(l.size(), 30);
    EXPECT_EQ(l.first(), QStringLiteral("tryb=osoba"));
    EXPECT_TRUE(l.contains(QStringLiteral("szerokosc_ramki=40")));
    EXPECT_TRUE(l.contains(QStringLiteral("zaokraglenie_mm=1.2")));
    EXPECT_TRUE(l.contains(QStringLiteral("grubosc_kreski_mm=0.35")));
    EXPECT_EQ(l.last(), QStringLiteral("zwiniete="));

    const qint64 jan = M(QStringLiteral("Jan"));
    d.Nazwa = QStringLiteral("  Ród Kowali ");
    d.Opcje.Probant = jan;
    d.Opcje.Tryb = tdZwiazek;
    d.Opcje.LiniaProbanta = lrZenska;
    d.Opcje.AnalizaBrakow = true;
    d.SzerokoscRamki = 45.5;
    d.Paleta = 2;
    d.KoloryWlasne = true;
    d.Kolory = WbudowanaPaletaDiagramu(2);
    d.Kolory.Znak = QStringLiteral("#123456");
    d.Tytul = QStringLiteral("Kowale & spółka");
    d.TytulPt = 18.5;
    d.Zwiniete = QStringLiteral("5|7");
    EXPECT_EQ(Linie(TekstUstawienDiagramu(d)).size(), 46);
    // Under a locale with a decimal comma the numbers still use a point.
    const QLocale dawny;
    // By this locale 45.5 and 18.5 would be written with a comma. The default locale belongs to
    // the whole process, so dawny is put back after the load.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const qint64 id = ZapiszDiagram(db_, d);
    TDefinicjaDiagramu w;
    ASSERT_TRUE(WczytajDiagram(db_, id, w));
    QLocale::setDefault(dawny);
    EXPECT_EQ(w.Id, id);
    EXPECT_EQ(w.Nazwa, QStringLiteral("Ród Kowali"));
    EXPECT_FALSE(w.Zmieniono.isEmpty());
    // Saving trims the name and supplies the id and the time of change, so these three are taken
    // from the loaded definition and the text compares the rest.
    TDefinicjaDiagramu oczekiwana = d;
    oczekiwana.Id = w.Id;
    oczekiwana.Nazwa = w.Nazwa;
    oczekiwana.Zmieniono = w.Zmieniono;
    EXPECT_EQ(TekstUstawienDiagramu(w), TekstUstawienDiagramu(oczekiwana));
    EXPECT_EQ(w.SzerokoscRamki, 45.5);
    EXPECT_EQ(w.Kolory.Znak, QStringLiteral("#123456"));
    EXPECT_EQ(w.Opcje.Tryb, tdZwiazek);
    EXPECT_EQ(w.Opcje.Probant, jan);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM diagram WHERE kind = 'zwiazek' AND person_id = ?"),
                  {ParamLiczba(jan)}),
        1);

    // The proband deleted from the family: the definition asks for a new one.
    Wstaw(QStringLiteral("DELETE FROM person WHERE id = ?"), {ParamLiczba(jan)});
    // A definition whose proband is gone still loads, with 0 in Probant. A row that does not exist
    // returns false and also clears the Id left in w by the load before.
    ASSERT_TRUE(WczytajDiagram(db_, id, w));
    EXPECT_EQ(w.Opcje.Probant, 0);
    EXPECT_EQ(w.Opcje.Partner, 0);
    EXPECT_FALSE(WczytajDiagram(db_, id + 1, w));
    EXPECT_EQ(w.Id, 0);
}

TEST_F(KroDiagramStoreTest, CzytanieKluczy)
{
    // Keys match in either letter case but their words only exactly, so tryb=Pelny leaves tdOsoba.
    // The first of two equal keys counts, a trailing CR is ignored, and 45,5 or inf leaves the
    // default width of 40.
    const struct {
        const char* nazwa;
        const char* tekst;
        TTrybDiagramu tryb;
        double szerokosc;
    } przypadki[] = {
        {"KluczWielkimiLiterami", "TRYB=pelny", tdPelny, 40},
        {"SlowoRodzajuDokladne", "tryb=Pelny", tdOsoba, 40},
        {"PierwszaLiniaSieLiczy", "tryb=pelny\ntryb=zwiazek", tdPelny, 40},
        {"PrzecinekNieczytelny", "szerokosc_ramki=45,5", tdOsoba, 40},
        {"KropkaCzytelna", "szerokosc_ramki=45.5\r", tdOsoba, 45.5},
        {"NieskonczonoscOdrzucona", "szerokosc_ramki=inf", tdOsoba, 40},
    };
    for (const auto& p : przypadki) {
        const TDefinicjaDiagramu d = Przeczytana(QString::fromLatin1(p.tekst));
        EXPECT_EQ(d.Opcje.Tryb, p.tryb) << p.nazwa;
        EXPECT_EQ(d.SzerokoscRamki, p.szerokosc) << p.nazwa;
    }
    const TDefinicjaDiagramu d
        = Przeczytana(QStringLiteral("paleta=1\r\nkolory_wlasne=1\r\nkolor_tlo=#000000\r\npokolen_przodkow=x\r\n"
                                     "maks_osob=99999999999\r\ntytul_pt=\r\nnieznany=1"));
    // Only the background is given, so the other colours have to come from palette 1, chosen in
    // the same text.
    TPaletaDiagramu oczekiwana = WbudowanaPaletaDiagramu(1);
    oczekiwana.Tlo = QStringLiteral("#000000");
    EXPECT_EQ(TekstUstawienDiagramu(d), [&] {
        TDefinicjaDiagramu o = DomyslnaDefinicjaDiagramu();
        o.Paleta = 1;
        o.KoloryWlasne = true;
        o.Kolory = oczekiwana;
        return TekstUstawienDiagramu(o);
    }());
    EXPECT_EQ(d.Opcje.PokolenPrzodkow, 99);
    // 99999999999 does not fit in 32 bits; it leaves the default 3000 and is not cut to the
    // largest number. The letter x and the empty value leave their defaults in the same way.
    EXPECT_EQ(d.Opcje.MaksOsob, 3000);
    EXPECT_EQ(d.TytulPt, 16);
}

// Colours reach style rules and attributes of generated pages: anything
// but "#rrggbb" is neither read nor written.
TEST_F(KroDiagramStoreTest, TylkoBarwyHex)
{
    const TDefinicjaDiagramu d = Przeczytana(
        QStringLiteral("kolory_wlasne=1\r\nkolor_tlo=red;}</style><script>alert(1)</script>\r\nkolor_linie=#12345\r\n"
                       "kolor_znak= #abcdef\r\nkolor_tekst=#A0B0C0"));
    // Palette 0 is the default, so a refused colour keeps its value from there. Five digits or a
    // blank before the # are refused; capital digits are accepted and kept as written.
    const TPaletaDiagramu w = WbudowanaPaletaDiagramu(0);
    EXPECT_EQ(d.Kolory.Tlo, w.Tlo);
    EXPECT_EQ(d.Kolory.Linie, w.Linie);
    EXPECT_EQ(d.Kolory.Znak, w.Znak);
    EXPECT_EQ(d.Kolory.Tekst, QStringLiteral("#A0B0C0"));

    TDefinicjaDiagramu z = DomyslnaDefinicjaDiagramu();
    z.Paleta = 3;
    z.KoloryWlasne = true;
    z.Kolory = WbudowanaPaletaDiagramu(3);
    // When written, a refused colour does not drop its line: the key stays, with #000000 as its
    // value.
    z.Kolory.RamkaProbant = QStringLiteral("#fff\" onload=\"x");
    const QString t = TekstUstawienDiagramu(z);
    EXPECT_FALSE(t.contains(QLatin1String("onload")));
    EXPECT_TRUE(t.contains(QStringLiteral("kolor_ramka_probant=#000000\r\n")));
}

// A line break in a text value would start a line of its own and could set another key.
TEST_F(KroDiagramStoreTest, ZnakiKoncaLiniiWTekstach)
{
    TDefinicjaDiagramu d = DomyslnaDefinicjaDiagramu();
    d.Tytul = QStringLiteral("Ród\r\nzwiniete=5,6|\r\ntryb=pelny");
    // Real line breaks stand here beside a backslash followed by the letter n or r, as in a path.
    // Both must come back unchanged, so the backslash needs an escape of its own.
    d.Podtytul = QStringLiteral("C:\\nowy\\r\\\\ \n koniec\r");
    d.TytulKroj = QStringLiteral("Arial\\");
    d.Zwiniete = QStringLiteral("1|2");
    const QString t = TekstUstawienDiagramu(d);
    EXPECT_EQ(Linie(t).size(), 30);
    const TDefinicjaDiagramu w = Przeczytana(t);
    EXPECT_EQ(w.Tytul, d.Tytul);
    EXPECT_EQ(w.Podtytul, d.Podtytul);
    EXPECT_EQ(w.TytulKroj, d.TytulKroj);
    EXPECT_EQ(w.Zwiniete, QStringLiteral("1|2"));
    EXPECT_EQ(w.Opcje.Tryb, tdOsoba);
    // A backslash before any other letter reads as written.
    EXPECT_EQ(Przeczytana(QStringLiteral("tytul=a\\b\\")).Tytul, QStringLiteral("a\\b\\"));
}

TEST_F(KroDiagramStoreTest, ZapisWierszaKtoregoJuzNieMa)
{
    TDefinicjaDiagramu d = DomyslnaDefinicjaDiagramu();
    d.Nazwa = QStringLiteral("Pierwszy");
    d.Id = ZapiszDiagram(db_, d);
    TDefinicjaDiagramu drugi = DomyslnaDefinicjaDiagramu();
    drugi.Nazwa = QStringLiteral("Drugi");
    // This row holds a higher id than the first. If ids are given as the highest plus one, the new
    // row below still cannot get the id of the deleted one.
    ZapiszDiagram(db_, drugi);
    ASSERT_GT(d.Id, 0);
    d.Tytul = QStringLiteral("Zmieniony");
    EXPECT_EQ(ZapiszDiagram(db_, d), d.Id);
    TDefinicjaDiagramu w;
    ASSERT_TRUE(WczytajDiagram(db_, d.Id, w));
    EXPECT_EQ(w.Tytul, QStringLiteral("Zmieniony"));

    // Deleted meanwhile: the save makes a new row instead of reporting a save that did nothing.
    UsunDiagram(db_, d.Id);
    d.Tytul = QStringLiteral("Po usunięciu");
    const qint64 nowy = ZapiszDiagram(db_, d);
    EXPECT_NE(nowy, d.Id);
    ASSERT_TRUE(WczytajDiagram(db_, nowy, w));
    EXPECT_EQ(w.Tytul, QStringLiteral("Po usunięciu"));
    // The second diagram and the newly added row; the deleted one did not come back beside them.
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM diagram")), 2);
    EXPECT_EQ(Licz(QStringLiteral("SELECT COUNT(*) FROM diagram WHERE name = 'Pierwszy'")), 1);
}

TEST_F(KroDiagramStoreTest, ListaINazwy)
{
    TDefinicjaDiagramu d = DomyslnaDefinicjaDiagramu();
    const struct {
        const char* nazwa;
        TTrybDiagramu tryb;
    } wiersze[] = {{"zeta", tdOsoba}, {"Alfa", tdPelny}, {"alfa", tdZwiazek}, {"Beta", tdOsoba}};
    QList<qint64> id;
    // d.Id is not updated from the result, so each save adds a row instead of overwriting the one
    // before.
    for (const auto& w : wiersze) {
        d.Nazwa = QString::fromLatin1(w.nazwa);
        d.Opcje.Tryb = w.tryb;
        id << ZapiszDiagram(db_, d);
    }
    const TDiagramyLista l = ListaDiagramow(db_);
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l.at(0).Nazwa.toLower(), QStringLiteral("alfa"));
    EXPECT_EQ(l.at(1).Nazwa.toLower(), QStringLiteral("alfa"));
    EXPECT_EQ(l.at(2).Nazwa, QStringLiteral("Beta"));
    EXPECT_EQ(l.at(3).Nazwa, QStringLiteral("zeta"));
    // Alfa and alfa are equal in the list's order, so either may come first; the sum of their
    // kinds checks both without fixing that order.
    EXPECT_EQ(l.at(0).Rodzaj + l.at(1).Rodzaj, tdPelny + tdZwiazek);
    EXPECT_FALSE(l.at(3).Zmieniono.isEmpty());
    // The name is trimmed and compared without regard to case. Of the two that match, the one
    // saved later is returned; no match gives 0.
    EXPECT_EQ(IdDiagramuONazwie(db_, QStringLiteral(" ALFA ")), id.at(2));
    EXPECT_EQ(IdDiagramuONazwie(db_, QStringLiteral("gamma")), 0);
    EXPECT_EQ(RodzajDiagramuZTekstu(QStringLiteral("inny")), tdOsoba);
    // Words for the line of descent are matched exactly, so a capital letter is enough to give the
    // default lrWszyscy.
    EXPECT_EQ(LiniaRoduZTekstu(QStringLiteral("Meska")), lrWszyscy);
    EXPECT_EQ(LiniaRoduZTekstu(QStringLiteral("meska")), lrMeska);
}

} // namespace
