/*
 * Checks the page that TKroDiagramHtml writes from a diagram model and its layout, first as text
 * and bytes and then as a live page in Chromium. A test calls Zbuduj to fill model_ and uklad_,
 * and after that Strona gives the page as a string and Plik writes it to disk. Changes to the
 * database or to program texts must be made before the step that reads them. The browser tests
 * hand the file to OtworzWPrzegladarce with a script that stores its findings in w, and these come
 * back as JSON in Wynik.
 */
#include "diagram/KroDiagramHtml.h"

#include "app/KroNapisy.h"
#include "diagram/KroDiagramPdf.h"
#include "tests/Przegladarka.h"
#include "tests/TestUtil.h"
#include "tests/diagram/StronaDiagramu.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>

namespace {

class KroDiagramHtmlTest : public TStronaDiagramuTestu {
protected:
    QString Strona(const TOpcjeHtml& o = DomyslneOpcjeHtml())
    {
        TKroDiagramHtml h(model_.get(), uklad_.get());
        return h.Strona(o);
    }
    // The page written into the test's folder.
    QString Plik(const TOpcjeHtml& o, const QString& nazwa)
    {
        TKroDiagramHtml h(model_.get(), uklad_.get());
        const QString plik = katalog_.Sciezka(QStringLiteral("export/") + nazwa);
        // Zapisz returns the number of frames in the layout. A wrong count is reported without
        // leaving the function, so the caller still gets the path.
        EXPECT_EQ(h.Zapisz(plik, o), uklad_->Ramki.size());
        Zachowaj(plik);
        return plik;
    }
};

TEST_F(KroDiagramHtmlTest, TytulyINazwyPlikow)
{
    Zbuduj();
    {
        TKroDiagramHtml h(model_.get(), uklad_.get());
        EXPECT_EQ(h.DomyslnyTytul(), QStringLiteral("Jan Kowal"));
        EXPECT_EQ(h.DomyslnyPodtytul(), QStringLiteral("Diagram Osoby - osób: 6"));
        EXPECT_EQ(h.DomyslnaNazwaPliku(), QStringLiteral("jan_kowal_diagram.html"));
    }
    Zbuduj(tdPelny);
    {
        TKroDiagramHtml h(model_.get(), uklad_.get());
        EXPECT_EQ(h.DomyslnyTytul(), QStringLiteral("Pełny diagram"));
        EXPECT_EQ(h.DomyslnyPodtytul(), QStringLiteral("Wszystkie osoby z bazy - osób: 6"));
        // The file name is made from the title: letters go to lower case, the blank becomes an
        // underscore, ł is dropped and "_diagram" is added, even when the title already ends in
        // that word.
        EXPECT_EQ(h.DomyslnaNazwaPliku(), QStringLiteral("peny_diagram_diagram.html"));
        // The search is for the class attribute of a frame, which a style rule written as
        // .r.probant does not match. A full diagram marks nobody as the starting person.
        EXPECT_FALSE(Strona().contains(QLatin1String("class=\"r probant")));
        EXPECT_TRUE(Strona().contains(QLatin1String("\"pelny\": true")));
    }
    // A living proband hidden by the options lends the outputs no name:
    // neither the title nor either file name.
    Zbuduj(tdOsoba, zofia_, true);
    {
        // Node 0 is the proband. If she were not hidden, the checks below would be testing an
        // ordinary title, so the test stops here.
        ASSERT_TRUE(model_->Wezly.at(0).Ukryta);
        TKroDiagramHtml h(model_.get(), uklad_.get());
        EXPECT_EQ(h.DomyslnyTytul(), QStringLiteral("Diagram"));
        EXPECT_EQ(h.DomyslnaNazwaPliku(), QStringLiteral("diagram_diagram.html"));
        TKroDiagramPdf p(model_.get(), uklad_.get());
        EXPECT_EQ(p.DomyslnaNazwaPliku(), QStringLiteral("diagram_diagram.pdf"));
        const QString s = Strona();
        EXPECT_FALSE(s.contains(QLatin1String("Zofia")));
        EXPECT_TRUE(s.contains(QLatin1String("<title>Diagram</title>")));
    }
    Zbuduj(tdOsoba, zofia_, false);
    // With the same person shown, the PDF name uses the surname alone, whereas the HTML name above
    // has both given name and surname.
    EXPECT_EQ(TKroDiagramPdf(model_.get(), uklad_.get()).DomyslnaNazwaPliku(), QStringLiteral("kowal_diagram.pdf"));
}

TEST_F(KroDiagramHtmlTest, BledyPisarza)
{
    EXPECT_THROW(TKroDiagramHtml(nullptr, nullptr), EKroDiagramHtml);
    Zbuduj();
    // The constructor accepts a layout without frames and rejects only missing objects; emptiness
    // is found when writing. The check must come before the file is opened, because the last line
    // of the test expects no file to be left behind.
    uklad_->Ramki.clear();
    TKroDiagramHtml h(model_.get(), uklad_.get());
    try {
        h.Zapisz(katalog_.Sciezka(QStringLiteral("pusty.html")), DomyslneOpcjeHtml());
        FAIL() << "an empty diagram was written";
    } catch (const EKroDiagramHtml& e) {
        EXPECT_EQ(QString(e.Komunikat()), QStringLiteral("Diagram jest pusty - nie ma czego zapisać."));
    }
    EXPECT_FALSE(QFile::exists(katalog_.Sciezka(QStringLiteral("pusty.html"))));
}

TEST_F(KroDiagramHtmlTest, BudowaStrony)
{
    Zbuduj();
    TOpcjeHtml o = DomyslneOpcjeHtml();
    o.Tytul = QStringLiteral("Kowale & <Nowakowie>");
    // Unusable values are replaced, not refused: a negative rounding becomes 0 and a line width of
    // 0 becomes 0.3 mm. Other widths are derived from that one, 2.2 * 0.3 = 0.66 for the proband's
    // frame and 1.4 * 0.3 = 0.42 for the fold markers.
    o.ZaokraglenieMm = -1;
    o.GruboscKreskiMm = 0;
    o.TytulKroj = QStringLiteral("Arial;}");
    // Characters that could end a CSS string or rule are removed from font names. "Arial;}"
    // becomes Arial, and here nothing is left, so the subtitle rule gets no font-family and its
    // colour follows directly after the size.
    o.PodtytulKroj = QStringLiteral("\"';<>\\{}");
    const QString plik = Plik(o, QStringLiteral("budowa.html"));
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bajty = f.readAll();
    EXPECT_TRUE(bajty.startsWith("<!DOCTYPE html>\r\n<html lang=\"pl\">\r\n<head>\r\n"));
    EXPECT_TRUE(bajty.endsWith("</body>\r\n</html>\r\n"));
    // Equal counts mean that no line feed stands without a carriage return, so the whole page has
    // Windows line ends.
    EXPECT_EQ(bajty.count("\n"), bajty.count("\r\n"));
    const QString s = QString::fromUtf8(bajty);
    EXPECT_TRUE(s.contains(QLatin1String("<title>Kowale &amp; &lt;Nowakowie&gt;</title>")));
    EXPECT_TRUE(s.contains(QLatin1String("<h1>Kowale &amp; &lt;Nowakowie&gt;</h1>")));
    EXPECT_TRUE(s.contains(QStringLiteral("<p class=\"podtytul\">Diagram Osoby - osób: 6</p>")));
    EXPECT_TRUE(
        s.contains(QLatin1String("font-weight: 600; font-family: \"Arial\", \"Segoe UI\", Arial, sans-serif;")));
    EXPECT_TRUE(s.contains(QLatin1String(".podtytul { margin: 4px 0 0; font-size: 10pt; color:")));
    EXPECT_TRUE(s.contains(QLatin1String(" rx=\"0\" ")));
    EXPECT_TRUE(s.contains(QLatin1String(".l { fill: none; stroke: #6b705c; stroke-width: 0.3;")));
    EXPECT_TRUE(s.contains(QLatin1String(".r.probant rect { stroke: #9c6644; stroke-width: 0.66; }")));
    EXPECT_TRUE(s.contains(QLatin1String(".znak path { stroke: #6b705c; stroke-width: 0.42;")));
    EXPECT_TRUE(s.contains(QStringLiteral("<li><span class=\"probka\" style=\"background: #fffdf7; border: 3px solid "
                                          "#9c6644;\"></span>osoba, od której zaczyna się diagram</li>")));
    EXPECT_TRUE(s.contains(QStringLiteral("<button type=\"button\" data-akcja=\"powieksz\" title=\"Przybliż (kółko "
                                          "myszy)\">Powiększ</button>")));
    EXPECT_TRUE(s.contains(QStringLiteral("<button type=\"button\" data-akcja=\"rozwin\">Rozwiń wszystko</button>")));
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("<g class=\"r probant\" data-i=\"0\" transform=\"translate"
                                                             "\\([0-9.]+,[0-9.]+\\)\">"))));
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("<polyline class=\"l\" data-t=\"z\" data-r=\"\\d+\" "
                                                             "data-d=\"-1\" points=\"[0-9., ]+\"/>"))));
    EXPECT_TRUE(s.contains(QLatin1String("<g class=\"znak\" data-kier=\"g\">")));
    // The data script: the proband's parent family and his own, partners and children.
    const int32_t jan = model_->WezelOsoby(jan_);
    const TWezelDiagramu& w = model_->Wezly.at(jan);
    // A person's record is [parent family, [own families]] and a family's is [partner A, partner
    // B, [children]], all as indexes into the model's lists and not as database ids. The fields
    // have no names, so their order must not change on one side only.
    EXPECT_TRUE(s.contains(QStringLiteral("[%1,[%2]]").arg(w.RodzinaRodzicow).arg(w.Rodziny.at(0))));
    const TRodzinaDiagramu& r = model_->Rodziny.at(w.Rodziny.at(0));
    EXPECT_TRUE(s.contains(
        QStringLiteral("[%1,%2,[%3,%4]]").arg(r.PartnerA).arg(r.PartnerB).arg(r.Dzieci.at(0)).arg(r.Dzieci.at(1))));
    // The proband is given as a node index too, hence 0 for the first node.
    EXPECT_TRUE(s.contains(QLatin1String("\r\n\"probant\": 0,\r\n\"pelny\": false\r\n};\r\n")));

    // A title of blanks is the default one; blanks around a name stay.
    o.Tytul = QStringLiteral("  ");
    // Blanks are trimmed only to decide whether a title was given; a title with real text is
    // written as it stands.
    EXPECT_TRUE(Strona(o).contains(QLatin1String("<h1>Jan Kowal</h1>")));
    o.Tytul = QStringLiteral(" Ród ");
    EXPECT_TRUE(Strona(o).contains(QStringLiteral("<h1> Ród </h1>")));

    // Static: the data and all style rules, no toolbar, markers or viewer.
    o.Interaktywna = false;
    const QString t = Strona(o);
    EXPECT_TRUE(t.contains(QLatin1String("const DANE = {")));
    EXPECT_TRUE(t.contains(QLatin1String("#pasek button:hover")));
    EXPECT_FALSE(t.contains(QLatin1String("<div id=\"pasek\">")));
    EXPECT_FALSE(t.contains(QLatin1String("class=\"znak\"")));
    // This name belongs to the viewer script, so its absence shows that the script was left out
    // while the data stayed.
    EXPECT_FALSE(t.contains(QLatin1String("zwinieteGora")));
}

TEST_F(KroDiagramHtmlTest, PolozenieWierszyIPomocnicy)
{
    TModelReczny m(&db_);
    m.Os(0, QStringLiteral("a"));
    TKroDiagramLayout l(&m);
    l.Oblicz(DomyslneOpcjeUkladu());
    // Both heights are overwritten after the layout has run, so the positions do not depend on the
    // font found on the machine. Three lines of 4.5 mm take 13.5 mm and are centred in 20 mm,
    // which puts their top at 3.25. The first baseline lies 3.24 mm lower, at 6.49, and each next
    // one 4.5 mm further.
    l.WysokoscRamki = 20;
    l.WysokoscLinii = 4.5;
    l.Ramki[0].Wiersze = {QStringLiteral("a"), QString(), QStringLiteral("c")};
    TKroDiagramHtml h(&m, &l);
    const QString s = h.Strona(DomyslneOpcjeHtml());
    for (const char* y : {"y=\"6.49\"", "y=\"10.99\"", "y=\"15.49\""})
        EXPECT_TRUE(s.contains(QLatin1String(y))) << y;
    // An empty line still gets its element and keeps its place; otherwise the third line would
    // move up. The font size is 9 pt in millimetres, 9 * 25.4 / 72 = 3.175.
    EXPECT_TRUE(s.contains(QLatin1String("y=\"10.99\" font-size=\"3.175\"></text>")));

    // The apostrophe is left alone, so text escaped this way may be put only into attributes with
    // double quotes.
    EXPECT_EQ(TKroDiagramHtml::TekstHtml(QStringLiteral("a & <b> \"c\" 'd'")),
        QStringLiteral("a &amp; &lt;b&gt; &quot;c&quot; 'd'"));
    // The second argument is the size used when the first is 0. Sizes are rounded to one decimal
    // and lose a trailing zero, so 12.04 gives 12pt.
    EXPECT_EQ(RozmiarPisma(10.5, 16), QStringLiteral("10.5pt"));
    EXPECT_EQ(RozmiarPisma(0, 16), QStringLiteral("16pt"));
    EXPECT_EQ(RozmiarPisma(12.04, 16), QStringLiteral("12pt"));
    EXPECT_EQ(KrojCss(QStringLiteral(" Arial;} ")),
        QStringLiteral(" font-family: \"Arial\", \"Segoe UI\", Arial, sans-serif;"));
    // When no usable character is left, the whole declaration is dropped, so the fallback fonts
    // are not written either.
    EXPECT_EQ(KrojCss(QStringLiteral("\"';<>\\{}")), QString());
}

// Colours from definitions and skins are put into style rules and
// attributes: only "#rrggbb" gets there, anything else is replaced.
TEST_F(KroDiagramHtmlTest, ObceBarwyNieWchodzaNaStrone)
{
    Zbuduj();
    TOpcjeHtml o = DomyslneOpcjeHtml();
    o.Kolory.Tlo = QStringLiteral("red;}</style><script>window.zle=1</script><style>");
    // The value begins like a short colour, but the whole string has to match, so it is replaced
    // by the default. A correct value in capitals is accepted and written in lower case.
    o.Kolory.RamkaMezczyzna = QStringLiteral("#fff\" onmouseover=\"window.zle=2");
    o.Kolory.RamkaProbant = QStringLiteral("#ABCDEF");
    const QString s = Strona(o);
    EXPECT_FALSE(s.contains(QLatin1String("window.zle")));
    EXPECT_FALSE(s.contains(QLatin1String("onmouseover")));
    EXPECT_TRUE(s.contains(QLatin1String("body { margin: 0; background: #f6f4ec;")));
    EXPECT_TRUE(s.contains(QLatin1String("fill=\"#eef2f7\"")));
    EXPECT_TRUE(s.contains(QLatin1String(".r.probant rect { stroke: #abcdef;")));
}

// The viewer in a real browser: fold a branch, find persons by name, unfold.
TEST_F(KroDiagramHtmlTest, PrzegladarkaZwijaISzuka)
{
    if (ProgramPrzegladarki().isEmpty()) {
        // FAIL leaves the test at once. So a missing browser is an error in CI and a skipped test
        // elsewhere.
        if (WCi())
            FAIL() << "Chromium is missing in CI";
        GTEST_SKIP() << "Chromium is not installed";
    }
    Zbuduj();
    const QString plik = Plik(DomyslneOpcjeHtml(), QStringLiteral("przegladarka.html"));
    // A frame is found by the exact text of one of its lines. The script folds Jan upward, then
    // downward as well, and then unfolds everything, reading the status line after each step. The
    // clicks are made to bubble, because they are sent to the marker or its circle and may be
    // handled by an element above.
    const QString sprawdzenie = QStringLiteral(R"JS(
        function szukaj(nazwa) {
          var t = Array.prototype.find.call(document.querySelectorAll('#ramki text'),
            function (e) { return e.textContent === nazwa; });
          return t ? t.closest('.r') : null;
        }
        function widac(nazwa) {
          var g = szukaj(nazwa);
          return g ? getComputedStyle(g).display !== 'none' : 'brak';
        }
        var stan = document.getElementById('stan');
        w.start = stan.textContent;
        w.transform = document.getElementById('scena').getAttribute('transform') || '';
        var jan = szukaj('Jan Kowal');
        w.janProbant = jan.classList.contains('probant');
        var gora = jan.querySelector('.znak[data-kier="g"]');
        w.pionPrzed = getComputedStyle(gora.querySelector('.pion')).display;
        gora.querySelector('circle').dispatchEvent(new MouseEvent('click', {bubbles: true}));
        w.poZwinieciu = stan.textContent;
        w.pionPo = getComputedStyle(gora.querySelector('.pion')).display;
        w.adam = widac('Adam Kowal');
        w.ewa = widac('Ewa Nowak');
        w.piotr = widac('Piotr Kowal');
        w.maria = widac('Maria Wiśniewska');
        w.liniiUkrytych = document.querySelectorAll('.l.ukryty').length;
        var dol = jan.querySelector('.znak[data-kier="d"]');
        dol.dispatchEvent(new MouseEvent('click', {bubbles: true}));
        w.obie = stan.textContent;
        w.piotrPoDol = widac('Piotr Kowal');
        w.nieMa = widac('Nikt Taki');
        document.querySelector('button[data-akcja="rozwin"]').click();
        w.poRozwinieciu = stan.textContent;
        w.adamPoRozwinieciu = widac('Adam Kowal');
        w.liniiPoRozwinieciu = document.querySelectorAll('.l.ukryty').length;
        document.querySelector('button[data-akcja="powieksz"]').click();
        w.skalaPoPowiekszeniu = document.getElementById('scena').getAttribute('transform');
        document.getElementById('plansza').dispatchEvent(new WheelEvent('wheel', {deltaY: -100, bubbles: true, cancelable: true}));
      )JS");
    const TStronaWPrzegladarce s = OtworzWPrzegladarce(plik, sprawdzenie);
    // The test must stop here if the page did not run. Missing JSON values read as false, 0 or an
    // empty string, and several checks below would then pass for nothing.
    ASSERT_TRUE(s.Blad.isEmpty()) << s.Blad.toStdString();
    const QJsonObject& w = s.Wynik;
    EXPECT_TRUE(w.value(QLatin1String("bledy")).toArray().isEmpty()) << QJsonDocument(w).toJson().toStdString();
    EXPECT_FALSE(w.contains(QLatin1String("wyjatek"))) << w.value(QLatin1String("wyjatek")).toString().toStdString();
    EXPECT_EQ(w.value(QLatin1String("start")).toString(), QStringLiteral("widocznych osób: 6"));
    EXPECT_TRUE(w.value(QLatin1String("transform")).toString().contains(QLatin1String("scale(")));
    EXPECT_TRUE(w.value(QLatin1String("janProbant")).toBool());
    // The .pion part of the marker is hidden while the branch is open and shown once it is folded.
    EXPECT_EQ(w.value(QLatin1String("pionPrzed")).toString(), QStringLiteral("none"));
    // The upward fold hides Adam and Ewa, 6 - 2 = 4. The downward fold then hides Jan's two
    // children, which leaves Jan and Maria and two folded branches.
    EXPECT_EQ(
        w.value(QLatin1String("poZwinieciu")).toString(), QStringLiteral("widocznych osób: 4, zwiniętych gałęzi: 1"));
    EXPECT_NE(w.value(QLatin1String("pionPo")).toString(), QStringLiteral("none"));
    // For a missing frame widac returns the string "brak", which toBool also reads as false. That
    // Adam is visible again after unfolding proves that his frame was there and only hidden.
    EXPECT_FALSE(w.value(QLatin1String("adam")).toBool());
    EXPECT_FALSE(w.value(QLatin1String("ewa")).toBool());
    EXPECT_TRUE(w.value(QLatin1String("piotr")).toBool());
    EXPECT_TRUE(w.value(QLatin1String("maria")).toBool());
    EXPECT_GE(w.value(QLatin1String("liniiUkrytych")).toInt(), 2);
    EXPECT_EQ(w.value(QLatin1String("obie")).toString(), QStringLiteral("widocznych osób: 2, zwiniętych gałęzi: 2"));
    EXPECT_FALSE(w.value(QLatin1String("piotrPoDol")).toBool());
    EXPECT_EQ(w.value(QLatin1String("nieMa")).toString(), QStringLiteral("brak"));
    EXPECT_EQ(w.value(QLatin1String("poRozwinieciu")).toString(), QStringLiteral("widocznych osób: 6"));
    EXPECT_TRUE(w.value(QLatin1String("adamPoRozwinieciu")).toBool());
    EXPECT_EQ(w.value(QLatin1String("liniiPoRozwinieciu")).toInt(), 0);
}

TEST_F(KroDiagramHtmlTest, PelnyDiagramWPrzegladarce)
{
    if (ProgramPrzegladarki().isEmpty()) {
        if (WCi())
            FAIL() << "Chromium is missing in CI";
        GTEST_SKIP() << "Chromium is not installed";
    }
    // A lone person besides the family: never pruned away.
    M(QStringLiteral("Samotny"), QStringLiteral("Wolny"));
    // The model is read from the database here, so the lone person has to be inserted before this
    // call. With him there are 7 persons.
    Zbuduj(tdPelny);
    const QString plik = Plik(DomyslneOpcjeHtml(), QStringLiteral("pelny.html"));
    // The page folds branches by itself from its own data, so the rule for pruning spouses lives
    // in the viewer script as well as in ObliczWidocznosc. A change to one needs the same change
    // in the other.
    const TStronaWPrzegladarce s = OtworzWPrzegladarce(plik, QStringLiteral(R"JS(
        function szukaj(nazwa) {
          var t = Array.prototype.find.call(document.querySelectorAll('#ramki text'),
            function (e) { return e.textContent === nazwa; });
          return t ? t.closest('.r') : null;
        }
        function widac(nazwa) { return getComputedStyle(szukaj(nazwa)).display !== 'none'; }
        w.start = document.getElementById('stan').textContent;
        var adam = szukaj('Adam Kowal');
        adam.querySelector('.znak[data-kier="d"]').dispatchEvent(new MouseEvent('click', {bubbles: true}));
        w.stan = document.getElementById('stan').textContent;
        w.adam = widac('Adam Kowal'); w.ewa = widac('Ewa Nowak'); w.jan = widac('Jan Kowal');
        w.maria = widac('Maria Wiśniewska'); w.zofia = widac('Zofia Kowal');
        w.samotny = widac('Samotny Wolny');
      )JS"));
    ASSERT_TRUE(s.Blad.isEmpty()) << s.Blad.toStdString();
    const QJsonObject& w = s.Wynik;
    EXPECT_TRUE(w.value(QLatin1String("bledy")).toArray().isEmpty()) << QJsonDocument(w).toJson().toStdString();
    EXPECT_FALSE(w.contains(QLatin1String("wyjatek"))) << w.value(QLatin1String("wyjatek")).toString().toStdString();
    EXPECT_EQ(w.value(QLatin1String("start")).toString(), QStringLiteral("widocznych osób: 7"));
    // Adam's descendants go; Maria, left with no visible relative, is pruned; Ewa stays by Adam.
    EXPECT_EQ(w.value(QLatin1String("stan")).toString(), QStringLiteral("widocznych osób: 3, zwiniętych gałęzi: 1"));
    EXPECT_TRUE(w.value(QLatin1String("adam")).toBool());
    EXPECT_TRUE(w.value(QLatin1String("ewa")).toBool());
    EXPECT_FALSE(w.value(QLatin1String("jan")).toBool());
    EXPECT_FALSE(w.value(QLatin1String("maria")).toBool());
    EXPECT_FALSE(w.value(QLatin1String("zofia")).toBool());
    EXPECT_TRUE(w.value(QLatin1String("samotny")).toBool());
}

// Names and program texts with a script end, a line break, U+2028 and
// quotes break neither the page nor its scripts.
TEST_F(KroDiagramHtmlTest, TekstyNieLamiaSkryptow)
{
    if (ProgramPrzegladarki().isEmpty()) {
        if (WCi())
            FAIL() << "Chromium is missing in CI";
        GTEST_SKIP() << "Chromium is not installed";
    }
    // Each part could break something different: the closing tag would end a script block early,
    // the quote and the backslash would upset a string, and the line breaks could cut a literal in
    // two. If the inner script ran, window.zle would be 1.
    const QString zly = QStringLiteral("Zły</script><script>window.zle=1</script>\"\\ \u2028\u2029 '\r\nkoniec");
    Wstaw(
        QStringLiteral("UPDATE person_name SET given1 = ? WHERE person_id = ?"), {ParamTekst(zly), ParamLiczba(jan_)});
    const QString widocznych = QStringLiteral("widać\"</script>\\\u2028\n: ");
    UstawNapis(QStringLiteral("krodiagramhtml.rswidocznych"), widocznych);
    Zbuduj();
    TOpcjeHtml o = DomyslneOpcjeHtml();
    o.Tytul = zly;
    const QString plik = Plik(o, QStringLiteral("teksty.html"));
    // Program texts are shared by the whole process. They are restored as soon as the page is
    // written and before the first ASSERT, since an early return would leave the changed label to
    // later tests.
    PrzywrocDomyslneNapisy();
    const TStronaWPrzegladarce s = OtworzWPrzegladarce(plik,
        QStringLiteral("w.stan = document.getElementById('stan').textContent; w.zle = window.zle || 0;"
                       "w.h1 = document.querySelector('h1').textContent;"
                       "w.ramek = document.querySelectorAll('#ramki .r').length;"));
    ASSERT_TRUE(s.Blad.isEmpty()) << s.Blad.toStdString();
    const QJsonObject& w = s.Wynik;
    EXPECT_TRUE(w.value(QLatin1String("bledy")).toArray().isEmpty()) << QJsonDocument(w).toJson().toStdString();
    EXPECT_EQ(w.value(QLatin1String("zle")).toInt(), 0);
    EXPECT_EQ(w.value(QLatin1String("ramek")).toInt(), 6);
    // The label must come back character for character, with the count of 6 after it. This shows
    // that the escapes in the script are undone when the page runs and do not reach the reader.
    EXPECT_EQ(
        w.value(QLatin1String("stan")).toString(), QString(widocznych).remove(QLatin1Char('\r')) + QStringLiteral("6"));
    // The closing tag appears as plain text inside the heading, so it was escaped and not read as
    // markup.
    EXPECT_TRUE(w.value(QLatin1String("h1")).toString().startsWith(QStringLiteral("Zły</script>")));
}

} // namespace
