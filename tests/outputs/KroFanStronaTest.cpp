/*
 * Checks the fan chart as an HTML page with inline SVG, mostly by searching the generated text and
 * once by loading the page in Chromium. Each test first creates people in the fixture's database,
 * then builds the chart for a root person with chosen options and reads the page text or the saved
 * file. The exporter keeps the last built chart, so questions put to it afterwards refer to that
 * build. The page language is not among the options: it comes from the application's text
 * settings, which a test has to put back.
 */
#include "outputs/KroFanExport.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "persons/KroFormyOsoby.h"
#include "tests/Przegladarka.h"
#include "tests/outputs/RodzinaWachlarza.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

class KroFanStrona : public TRodzinaWachlarza {
protected:
    // One exporter serves all calls within a test, and every call builds again, so a second page
    // must show nothing of the first. Questions put to f_ about a page have to come before the
    // next call.
    QString Strona(qint64 korzen, const TOpcjeWachlarza& o)
    {
        if (!f_)
            f_ = std::make_unique<TKroFanExport>(&db_);
        f_->Zbuduj(korzen, o);
        return f_->TekstHtml();
    }
    TOpcjeWachlarza Opcje(int pokolen)
    {
        TOpcjeWachlarza o = DomyslneOpcjeWachlarza();
        o.Pokolen = pokolen;
        return o;
    }
    std::unique_ptr<TKroFanExport> f_;
};

} // namespace

TEST_F(KroFanStrona, PoleWidoku)
{
    // The family has three generations in all three cases, so the box must follow the generations
    // asked for, not the people found.
    const qint64 k = Przodkowie(3);
    // Across, the box is centred on the root: -1020 + 2040 = 1020. Its lower edge moves down as
    // the fan opens, from 180 to 727 and then 1020, where the box is square.
    const std::pair<int, const char*> przypadki[]
        = {{3, "-1020 -1020 2040 1200"}, {5, "-1020 -1020 2040 1747"}, {9, "-1020 -1020 2040 2040"}};
    for (const auto& [g, pole] : przypadki)
        EXPECT_TRUE(Strona(k, Opcje(g)).contains(QStringLiteral("viewBox=\"") + QLatin1String(pole) + u'"')) << g;
}

TEST_F(KroFanStrona, WierszeIZnakiKonca)
{
    const qint64 k = Przodkowie(3);
    const QString s = Strona(k, Opcje(3));
    EXPECT_TRUE(s.startsWith(QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"pl\">\r\n<head>\r\n")));
    EXPECT_TRUE(s.endsWith(QStringLiteral("</svg>\r\n</body>\r\n</html>\r\n")));
    EXPECT_FALSE(s.contains(QStringLiteral("<script")));
    // The root is the one circle, and the two generations around it give 2 + 4 = 6 sectors.
    EXPECT_EQ(s.count(QStringLiteral("<circle ")), 1);
    EXPECT_EQ(s.count(QStringLiteral("<path d=")), 6);
    // No title was set here, so the heading falls back to the root's surname.
    EXPECT_TRUE(s.contains(QStringLiteral("<h1>Nowak</h1>")));
    EXPECT_TRUE(s.contains(QStringLiteral("<p class=\"podtytul\">Piotr Nowak - wachlarz przodków</p>")));
    // The surname line is bold.
    EXPECT_TRUE(s.contains(QStringLiteral(" font-weight=\"bold\">Nowak</tspan>")));
}

TEST_F(KroFanStrona, TytulyITekstyUciekaja)
{
    // Markup sits in the names as well as in the title, since both reach the page and each must
    // come out as text.
    const qint64 k = Osoba(QStringLiteral("Ala<script>alert(1)</script>"), QStringLiteral("\"Kot\" & Syn"));
    TOpcjeWachlarza o = Opcje(3);
    o.Tytul = QStringLiteral("A < B & C");
    // A subtitle of spaces counts as none, so the line made from the root's name appears, with the
    // name escaped.
    o.Podtytul = QStringLiteral("   ");
    const QString s = Strona(k, o);
    EXPECT_TRUE(s.contains(QStringLiteral("<title>A &lt; B &amp; C</title>")));
    EXPECT_TRUE(s.contains(QStringLiteral("<h1>A &lt; B &amp; C</h1>")));
    EXPECT_TRUE(
        s.contains(QStringLiteral("Ala&lt;script&gt;alert(1)&lt;/script&gt; &quot;Kot&quot; &amp; Syn - wachlarz")));
    EXPECT_FALSE(s.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(s.contains(QStringLiteral(">&quot;Kot&quot; &amp; Syn</tspan>")));
    // A blank title is treated the same way: the heading becomes the surname, still escaped.
    o.Tytul = QStringLiteral("   ");
    EXPECT_TRUE(Strona(k, o).contains(QStringLiteral("<h1>&quot;Kot&quot; &amp; Syn</h1>")));
}

TEST_F(KroFanStrona, BarwySpozaZapisuZastapione)
{
    const qint64 k = Przodkowie(3);
    TOpcjeWachlarza o = Opcje(3);
    // These two values would end the CSS rule and the SVG attribute they are written into. Neither
    // is a #rrggbb colour, so the whole text must give way to the colour of built-in palette 0.
    o.Kolory.Tlo = QStringLiteral("red; } body { display: none");
    o.Kolory.Linie = QStringLiteral("\" onload=\"alert(1)");
    // A valid colour is kept, only in lower case. The darker shade is computed below with
    // PrzyciemnijKolor itself, so the test shows where the shade is used and does not check its
    // arithmetic.
    o.Kolory.PrzyciskTlo = QStringLiteral("#ABCDEF");
    const QString s = Strona(k, o);
    const TPaletaDrzewa wb = WbudowanaPaletaDrzewa(0);
    EXPECT_FALSE(s.contains(QStringLiteral("display: none")));
    EXPECT_FALSE(s.contains(QStringLiteral("onload")));
    EXPECT_TRUE(s.contains(QStringLiteral("background: ") + wb.Tlo + u';'));
    EXPECT_TRUE(s.contains(QStringLiteral("stroke=\"") + wb.Linie + u'"'));
    // A man's sector darkened, a woman's as given (in lower case).
    EXPECT_TRUE(s.contains(QStringLiteral("fill=\"") + PrzyciemnijKolor(QStringLiteral("#ABCDEF"), 0.08) + u'"'));
    EXPECT_TRUE(s.contains(QStringLiteral("fill=\"#abcdef\"")));
}

TEST_F(KroFanStrona, PustePoleBezNapisow)
{
    // A person without a first name or surname still gets the circle, but not even an empty text
    // element.
    const qint64 k = Osoba(QString(), QString());
    const QString s = Strona(k, Opcje(3));
    EXPECT_EQ(s.count(QStringLiteral("<circle ")), 1);
    EXPECT_FALSE(s.contains(QStringLiteral("<text")));
}

TEST_F(KroFanStrona, NapisyWygiete)
{
    const qint64 k = Przodkowie(5);
    TOpcjeWachlarza o = Opcje(5);
    o.PoLuku = true;
    const QString s = Strona(k, o);
    // Stops here if the first ring is not bent, as the two checks that follow look for its arc.
    ASSERT_TRUE(f_->PoLukuPokolenia(1, 1000));
    EXPECT_TRUE(s.contains(QStringLiteral("<path id=\"luk2_0\"")));
    EXPECT_TRUE(s.contains(QStringLiteral("<textPath href=\"#luk2_0\" startOffset=\"50%\" text-anchor=\"middle\">")));
    // Generations that run along the radius keep straight rotated text.
    for (int b = 1; b < 5; ++b) {
        const bool luk = f_->PoLukuPokolenia(b, 1000);
        // The first slot of generation b is 2 to the power b: 2, 4, 8 and 16. The root, b = 0, is
        // a circle and is left out. An arc for that slot must exist exactly when the exporter says
        // the generation is bent.
        const int n = 1 << b;
        EXPECT_EQ(s.contains(QStringLiteral("id=\"luk%1_0\"").arg(n)), luk) << b;
    }
    o.Pokolen = 4;
    // The id is made of the slot and the line, counted from 0. In a 4-generation fan slot 12 lies
    // in the outermost ring, 8 to 15, and its second line must have an arc too.
    EXPECT_TRUE(Strona(k, o).contains(QStringLiteral("id=\"luk12_1\"")));
}

TEST_F(KroFanStrona, JezykStrony)
{
    const qint64 k = Przodkowie(3);
    ZacznijJezykNapisow(QStringLiteral("en"), SciezkaZrodel(QStringLiteral("data/jezyki")));
    const QString s = Strona(k, Opcje(3));
    // The language is put back before the result is checked, because other tests expect the Polish
    // page.
    ZakonczJezykNapisow();
    EXPECT_TRUE(s.contains(QStringLiteral("<html lang=\"en\">")));
}

TEST_F(KroFanStrona, ZapisPrzezPlikZastepczy)
{
    const qint64 k = Przodkowie(3);
    TKroFanExport f(&db_);
    f.Zbuduj(k, Opcje(3));
    const QString plik = katalog_.Sciezka(QStringLiteral("export/nowy/wachlarz.html"));
    EXPECT_EQ(f.ZapiszHtml(plik), 7);
    QFile p(plik);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    // Read without text mode, so the \r\n line ends stay as written and the bytes can be compared
    // with TekstHtml().
    const QByteArray b = p.readAll();
    EXPECT_FALSE(b.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(b), f.TekstHtml());
    // A folder in the way: the error is told and nothing is left half made.
    QFile zawada(katalog_.Sciezka(QStringLiteral("zawada")));
    // What stands in the way is an ordinary file called zawada, so the path zawada/w.html cannot
    // be created.
    ASSERT_TRUE(zawada.open(QIODevice::WriteOnly));
    zawada.close();
    EXPECT_THROW(f.ZapiszHtml(katalog_.Sciezka(QStringLiteral("zawada/w.html"))), EKroFanExport);
}

TEST_F(KroFanStrona, WPrzegladarce)
{
    if (ProgramPrzegladarki().isEmpty()) {
        // On a developer's machine a missing browser only skips the test; in CI it fails, so the
        // check cannot drop out unnoticed.
        if (WCi())
            FAIL() << "no Chromium in CI";
        GTEST_SKIP() << "Chromium is not installed";
    }
    const qint64 k = Przodkowie(5, {7});
    TOpcjeWachlarza o = Opcje(5);
    o.PoLuku = true;
    TKroFanExport f(&db_);
    f.Zbuduj(k, o);
    const QString plik = katalog_.Sciezka(QStringLiteral("export/w.html"));
    f.ZapiszHtml(plik);
    // KRO_ZAPISZ_PROBKI=folder keeps the page there to be looked at.
    if (!qEnvironmentVariableIsEmpty("KRO_ZAPISZ_PROBKI"))
        QFile::copy(plik, qEnvironmentVariable("KRO_ZAPISZ_PROBKI") + QStringLiteral("/wachlarz.html"));
    // The script leaves its findings in the object w, read back below as w.Wynik. Sectors are
    // paths with a real fill, which keeps out paths that have none. Empty slots are recognised by
    // being filled with the background colour, put in place of %1.
    const TStronaWPrzegladarce w = OtworzWPrzegladarce(plik,
        QStringLiteral("var "
                       "s=document.querySelector('svg');w.sektory=s.querySelectorAll('path[d^=\"M\"][fill]:not([fill="
                       "\"none\"])').length;"
                       "w.kola=s.querySelectorAll('circle').length;"
                       "w.puste=Array.from(s.querySelectorAll('path[fill]')).filter(function(p){return "
                       "p.getAttribute('fill')==='%1';}).length;"
                       "w.tekst=s.textContent;var b=s.getBBox();w.szer=b.width;w.wys=b.height;"
                       "w.h1=document.querySelector('h1').textContent;")
            .arg(f.Opcje().Kolory.Tlo));
    ASSERT_TRUE(w.Blad.isEmpty()) << w.Blad.toStdString();
    EXPECT_TRUE(w.Wynik.value(QStringLiteral("bledy")).toArray().isEmpty());
    // Four rings around the root: 2 + 4 + 8 + 16 = 30 sectors, with empty ones counted too.
    EXPECT_EQ(w.Wynik.value(QStringLiteral("sektory")).toInt(), 30);
    EXPECT_EQ(w.Wynik.value(QStringLiteral("kola")).toInt(), 1);
    // Slot 7 and its four ancestors in 14, 15, 28 to 31: 1 + 2 + 4 empty.
    EXPECT_EQ(w.Wynik.value(QStringLiteral("puste")).toInt(), 7);
    const QString tekst = w.Wynik.value(QStringLiteral("tekst")).toString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Grzegorzewski")));
    EXPECT_TRUE(tekst.contains(QStringLiteral("Zieliński")));
    // getBBox measures in the units of the viewBox, 2040 wide, not in screen pixels, so the size
    // of the window does not matter.
    EXPECT_GT(w.Wynik.value(QStringLiteral("szer")).toDouble(), 1500);
    EXPECT_EQ(w.Wynik.value(QStringLiteral("h1")).toString(), QStringLiteral("Nowak"));
}
