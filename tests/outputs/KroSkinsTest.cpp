/*
 * Checks how skins are turned into key=value text and read back, along with the built-in skins
 * that supply the defaults. A skin usually starts from the default of its kind, is written as
 * text, and is parsed into a second skin whose fields and remarks are compared. Reading has two
 * outcomes besides plain success: a refusal with one reason, or acceptance with remarks about the
 * values that were replaced by defaults. Texts come from a table shared by the program, so a test
 * that changes one has to put it back.
 */
#include "outputs/KroSkins.h"
#include "tests/TestUtil.h"

#include "app/KroNapisy.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

// Splits at CR LF and drops the empty piece after the final line break, so "a\r\nb\r\n" gives two
// lines and not three. The line counts below depend on this.
QStringList Linie(const QString& tekst)
{
    QStringList l = tekst.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

TEST(KroSkins, RodzajeIKreskiZTekstu)
{
    struct {
        const char* tekst;
        bool ok;
        TRodzajSkorki rodzaj;
    } przypadki[] = {
        {"WACHLARZ", true, rsWachlarz},
        {" drzewo", true, rsDrzewo},
        {"Drzewo ", true, rsDrzewo},
        {"diagram", true, rsDiagram},
        {"fan", false, rsDiagram},
        {"", false, rsDiagram},
    };
    for (const auto& p : przypadki) {
        // Starts on a kind that no refused row expects. For "fan" the call returns false and must
        // still overwrite this with rsDiagram, so the fallback is seen to be written and not just
        // left over.
        TRodzajSkorki r = rsWachlarz;
        EXPECT_EQ(RodzajSkorkiZTekstu(QString::fromLatin1(p.tekst), r), p.ok) << p.tekst;
        EXPECT_EQ(r, p.rodzaj) << p.tekst;
    }
    TRodzajKresek k = rkLuk;
    EXPECT_TRUE(RodzajKresekZTekstu(QStringLiteral(" LUK "), k));
    EXPECT_EQ(k, rkLuk);
    // The spelling with the Polish letter is not a known word. The call fails and moves k from
    // rkLuk to rkSzyna.
    EXPECT_FALSE(RodzajKresekZTekstu(QStringLiteral("łuk"), k));
    EXPECT_EQ(k, rkSzyna);
    // A number outside the enumeration gets the name of the diagram kind.
    EXPECT_EQ(NazwaRodzajuSkorki(TRodzajSkorki(7)), QStringLiteral("diagram"));
    EXPECT_EQ(NazwaRodzajuSkorki(rsWachlarz), QStringLiteral("wachlarz"));
    EXPECT_EQ(KodRodzajuSkorki(rsDrzewo), QStringLiteral("drzewo"));
}

TEST(KroSkins, SkorkaDomyslnaKazdegoRodzaju)
{
    const TSkorka w = SkorkaDomyslna(rsWachlarz);
    const TSkorka d = SkorkaDomyslna(rsDiagram);
    EXPECT_EQ(w.Rodzaj, rsWachlarz);
    EXPECT_FALSE(w.PoLuku);
    EXPECT_TRUE(w.Wbudowana);
    EXPECT_TRUE(w.Plik.isEmpty());
    EXPECT_EQ(w.Nazwa, QStringLiteral("Domyślna"));
    EXPECT_EQ(w.Autor, QStringLiteral("Kronikarium"));
    EXPECT_EQ(w.Wersja, QStringLiteral("1.0"));
    EXPECT_EQ(w.Licencja, QStringLiteral("wbudowana w program"));
    // The frame width is filled in for a fan too, with the same 40 mm as in a diagram.
    EXPECT_EQ(w.SzerokoscRamkiMm, d.SzerokoscRamkiMm);
    EXPECT_EQ(d.SzerokoscRamkiMm, 40);
    EXPECT_EQ(d.ZaokraglenieMm, 1.2);
    EXPECT_EQ(d.GruboscKreskiMm, 0.35);
    EXPECT_EQ(d.CzcionkaPt, 9);
    EXPECT_EQ(d.KoloryDiagramu.Tlo, WbudowanaPaletaDiagramu(0).Tlo);
    EXPECT_EQ(w.KoloryDrzewa.PrzyciskTlo, WbudowanaPaletaDrzewa(0).PrzyciskTlo);
    EXPECT_EQ(d.Opis,
        QStringLiteral("Wygląd diagramu prosto z programu: zestaw barw %1, ramka 40 mm, kreski szynami.")
            .arg(NazwaPaletyDiagramu(0)));
    EXPECT_TRUE(w.Opis.contains(NazwaPaletyDrzewa(0)));
    EXPECT_TRUE(SkorkaDomyslna(rsDrzewo).Opis.startsWith(QStringLiteral("Wygląd drzewa")));
}

TEST(KroSkins, ZapisWbudowanychMaWszystkieKlucze)
{
    const QString wachlarz = ZapiszSkorkaTxt(SkorkaDomyslna(rsWachlarz));
    EXPECT_TRUE(wachlarz.endsWith(QStringLiteral("\r\n")));
    const QStringList w = Linie(wachlarz);
    // ASSERT and not EXPECT, because at() below needs the lines to exist. The colours run from
    // index 7 to 15, nine lines, which makes 16 with the seven before them.
    ASSERT_EQ(w.size(), 16);
    EXPECT_EQ(w.at(0), QStringLiteral("rodzaj=wachlarz"));
    EXPECT_EQ(w.at(6), QStringLiteral("po_luku=0"));
    EXPECT_EQ(w.at(7), QStringLiteral("kolor_tlo=") + WbudowanaPaletaDrzewa(0).Tlo);
    EXPECT_EQ(w.at(15), QStringLiteral("kolor_przycisk_najazd=") + WbudowanaPaletaDrzewa(0).PrzyciskNajazd);

    const QStringList d = Linie(ZapiszSkorkaTxt(SkorkaDomyslna(rsDiagram)));
    // The positions checked below fix the order of the keys as well as their values. Numbers are
    // written with a point and without trailing zeros: 9, 1.2, 0.35.
    ASSERT_EQ(d.size(), 26);
    EXPECT_EQ(d.at(6), QStringLiteral("czcionka_pt=9"));
    EXPECT_EQ(d.at(8), QStringLiteral("zaokraglenie_mm=1.2"));
    EXPECT_EQ(d.at(9), QStringLiteral("grubosc_kreski_mm=0.35"));
    EXPECT_EQ(d.at(10), QStringLiteral("rodzaj_kresek=szyna"));
    EXPECT_EQ(d.at(12), QStringLiteral("kolor_pasek=") + WbudowanaPaletaDiagramu(0).Pasek);

    // A tree skin takes one line fewer than the fan's 16.
    EXPECT_EQ(Linie(ZapiszSkorkaTxt(SkorkaDomyslna(rsDrzewo))).size(), 15);
}

TEST(KroSkins, ZapisIOdczytDajaTeSameWartosci)
{
    // The values are chosen to show what a round trip changes: the name loses its outer blanks,
    // the author keeps them, and 10.12345 comes back with three decimals as 10.123.
    TSkorka d = SkorkaDomyslna(rsDiagram);
    d.Nazwa = QStringLiteral("  Zima  ");
    d.Autor = QStringLiteral(" Ala ");
    d.CzcionkaPt = 10.12345;
    d.SzerokoscRamkiMm = 55.5;
    d.KoloryDiagramu.Znak = QStringLiteral("#123abc");
    TSkorka w = SkorkaDomyslna(rsWachlarz);
    w.Nazwa = QStringLiteral("Jesień");
    w.PoLuku = true;
    w.KoloryDrzewa.PrzyciskNajazd = QStringLiteral("#0a0b0c");
    w.Opis = QStringLiteral("dwa\r\nwiersze");

    // Both reads fill the same skin, so the second must replace the diagram's kind with the fan's.
    TSkorka s;
    QString uwagi;
    ASSERT_TRUE(CzytajSkorkaTxt(ZapiszSkorkaTxt(d), s, uwagi)) << uwagi.toStdString();
    EXPECT_TRUE(uwagi.isEmpty()) << uwagi.toStdString();
    EXPECT_EQ(s.Nazwa, QStringLiteral("Zima"));
    EXPECT_EQ(s.Autor, QStringLiteral(" Ala "));
    EXPECT_DOUBLE_EQ(s.CzcionkaPt, 10.123);
    EXPECT_DOUBLE_EQ(s.SzerokoscRamkiMm, 55.5);
    EXPECT_EQ(s.KoloryDiagramu.Znak, QStringLiteral("#123abc"));
    // The source was a built-in skin, but one read from text never counts as built in.
    EXPECT_FALSE(s.Wbudowana);

    ASSERT_TRUE(CzytajSkorkaTxt(ZapiszSkorkaTxt(w), s, uwagi)) << uwagi.toStdString();
    EXPECT_TRUE(uwagi.isEmpty()) << uwagi.toStdString();
    EXPECT_EQ(s.Rodzaj, rsWachlarz);
    EXPECT_TRUE(s.PoLuku);
    EXPECT_EQ(s.KoloryDrzewa.PrzyciskNajazd, QStringLiteral("#0a0b0c"));
    // A line break in a text would start a line of its own.
    EXPECT_EQ(s.Opis, QStringLiteral("dwa wiersze"));
}

TEST(KroSkins, NajkrotszaSkorkaDrzewa)
{
    TSkorka s;
    // Starts non-empty to show that a successful read without remarks clears old text.
    QString uwagi = QStringLiteral("x");
    // Kind and name are the only fields a skin needs, and a bare LF ends a line too. Missing
    // colours come from palette 0, while missing texts stay empty and do not take the default
    // skin's author or version.
    ASSERT_TRUE(CzytajSkorkaTxt(QStringLiteral("rodzaj=drzewo\nnazwa=Jesień"), s, uwagi));
    EXPECT_TRUE(uwagi.isEmpty());
    EXPECT_EQ(s.Rodzaj, rsDrzewo);
    EXPECT_EQ(s.Nazwa, QStringLiteral("Jesień"));
    EXPECT_EQ(s.KoloryDrzewa.Tlo, WbudowanaPaletaDrzewa(0).Tlo);
    EXPECT_EQ(s.KoloryDrzewa.PrzyciskNajazd, WbudowanaPaletaDrzewa(0).PrzyciskNajazd);
    EXPECT_TRUE(s.Autor.isEmpty());
    EXPECT_TRUE(s.Wersja.isEmpty());
    EXPECT_TRUE(s.Licencja.isEmpty());
    EXPECT_TRUE(s.Opis.isEmpty());
    EXPECT_FALSE(s.Wbudowana);
}

TEST(KroSkins, OdmowyMajaJedenPowod)
{
    // Each row is refused with exactly one reason. In the second row the blank before the key is
    // enough to make the kind count as missing, and in the fourth a name of blanks alone counts as
    // no name.
    struct {
        const char* tekst;
        const char* powod;
    } przypadki[] = {
        {"nazwa=X", "brak pola \"rodzaj\" - to nie jest skórka Kronikarium"},
        {" rodzaj=drzewo\nnazwa=X", "brak pola \"rodzaj\" - to nie jest skórka Kronikarium"},
        {"rodzaj=fan\nnazwa=X", "nieznany rodzaj skórki: fan (znane: diagram, drzewo, wachlarz)"},
        {"rodzaj=drzewo\nnazwa=   ", "brak pola \"nazwa\" - skórka bez nazwy nie ma czego pokazać w galerii"},
        {"rodzaj=drzewo", "brak pola \"nazwa\" - skórka bez nazwy nie ma czego pokazać w galerii"},
    };
    for (const auto& p : przypadki) {
        TSkorka s;
        QString uwagi;
        EXPECT_FALSE(CzytajSkorkaTxt(QString::fromUtf8(p.tekst), s, uwagi)) << p.tekst;
        EXPECT_EQ(uwagi, QString::fromUtf8(p.powod)) << p.tekst;
        // A refusal leaves no name in the skin.
        EXPECT_TRUE(s.Nazwa.isEmpty());
    }
    TSkorka s;
    QString uwagi;
    // Upper and lower case do not matter in the key or in the kind.
    EXPECT_TRUE(CzytajSkorkaTxt(QStringLiteral("RODZAJ=Wachlarz\r\nnazwa=A"), s, uwagi));
    EXPECT_EQ(s.Rodzaj, rsWachlarz);
}

TEST(KroSkins, UwagiOZlychWartosciach)
{
    // The lines end in a bare CR, the third accepted line ending. Of the two names the first wins.
    // The values 200 and 0.05 pass without a remark, whereas "2,5" with a comma and "nan" are
    // unreadable and give way to the defaults.
    const QString tekst = QStringLiteral("rodzaj=diagram\r"
                                         "nazwa=Zima\r"
                                         "nazwa=Lato\r"
                                         "czcionka_pt=2,5\r"
                                         "szerokosc_ramki_mm=200\r"
                                         "grubosc_kreski_mm=0.05\r"
                                         "zaokraglenie_mm=nan\r"
                                         "rodzaj_kresek=luk\r"
                                         "kolor_tlo=red\r"
                                         "kolor_znak=#ABCDEF\r"
                                         "kolor_fioletowy=#000000\r"
                                         "po_luku=1\r"
                                         "bez znaku rownosci\r"
                                         " Uwaga =cos\r");
    TSkorka s;
    QString uwagi;
    ASSERT_TRUE(CzytajSkorkaTxt(tekst, s, uwagi));
    EXPECT_EQ(s.Nazwa, QStringLiteral("Zima"));
    EXPECT_EQ(s.CzcionkaPt, 9);
    EXPECT_EQ(s.SzerokoscRamkiMm, 200);
    EXPECT_EQ(s.GruboscKreskiMm, 0.05);
    EXPECT_EQ(s.ZaokraglenieMm, 1.2);
    EXPECT_EQ(s.RodzajKresek, rkSzyna);
    EXPECT_EQ(s.KoloryDiagramu.Tlo, WbudowanaPaletaDiagramu(0).Tlo);
    // Colours are stored in lower case, whatever case the text used.
    EXPECT_EQ(s.KoloryDiagramu.Znak, QStringLiteral("#abcdef"));
    // Just five remarks are expected. The unknown colour key, po_luku in a diagram and the line
    // without an equals sign are passed over in silence, while " Uwaga " is reported, trimmed and
    // in lower case.
    EXPECT_EQ(uwagi.split(QStringLiteral("\r\n")),
        QStringList({QStringLiteral("czcionka_pt: nieczytelna liczba, zostaje 9"),
            QStringLiteral("zaokraglenie_mm: nieczytelna liczba, zostaje 1.2"),
            QStringLiteral("rodzaj_kresek: luk przyjdzie z etapem grafiki, na razie rysujemy szynami"),
            QStringLiteral("kolor_tlo: barwa nie w zapisie #rrggbb, zostaje ") + WbudowanaPaletaDiagramu(0).Tlo,
            QStringLiteral("uwaga: tego pola ta wersja programu nie zna, pomijam")}));

    // The same variables are used again, and the exact comparison shows that new remarks replace
    // the old five and are not added to them. A readable 100 lies outside 4-72 and gets a
    // different remark from an unreadable number.
    ASSERT_TRUE(
        CzytajSkorkaTxt(QStringLiteral("rodzaj=diagram\nnazwa=A\nczcionka_pt=100\nrodzaj_kresek=fala"), s, uwagi));
    EXPECT_EQ(uwagi,
        QStringLiteral("czcionka_pt: wartość poza granicami 4-72, zostaje 9\r\n"
                       "rodzaj_kresek: nieznany rodzaj fala, zostają szyny"));
}

TEST(KroSkins, PrzelacznikPoLukuBezUwag)
{
    // A number other than zero switches it on, even with blanks around it, as " 7 " shows. An
    // empty value or a word such as "tak" means off, and unlike a bad font size it causes no
    // remark.
    struct {
        const char* wartosc;
        bool wynik;
    } przypadki[] = {{"1", true}, {" 7 ", true}, {"0", false}, {"", false}, {"tak", false}};
    for (const auto& p : przypadki) {
        TSkorka s;
        QString uwagi;
        ASSERT_TRUE(CzytajSkorkaTxt(
            QStringLiteral("rodzaj=wachlarz\nnazwa=A\npo_luku=") + QString::fromLatin1(p.wartosc), s, uwagi));
        EXPECT_EQ(s.PoLuku, p.wynik) << p.wartosc;
        EXPECT_TRUE(uwagi.isEmpty());
    }
}

TEST(KroSkins, NapisySkorekWJezykuInterfejsu)
{
    // The name is looked up when the default skin is built, so the replacement must be set before
    // that call.
    UstawNapis(QStringLiteral("kroskins.rsskorkadomyslna"), QStringLiteral("Default"));
    const QString nazwa = SkorkaDomyslna(rsDrzewo).Nazwa;
    // The text table outlives the test. It is restored here so that tests expecting "Domyślna"
    // still find it, and the name already fetched keeps its English text.
    PrzywrocDomyslneNapisy();
    EXPECT_EQ(nazwa, QStringLiteral("Default"));
}
