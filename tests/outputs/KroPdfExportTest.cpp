// The tree PDF: the page plan, the fonts, and written documents read back
// with poppler (pages, embedded fonts, text and where it lies).
#include "outputs/KroPdfExport.h"

#include "tests/TestUtil.h"
#include "tests/outputs/RodzinaDrzewa.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The exporter is given this one folder, so the tests measure and draw with the same typeface
// whatever other fonts are installed.
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu");

// ---------------------------------------------------------------- the plan

TModelDrzewa Wiersze(const QList<int>& poziomy)
{
    // Only the levels differ between rows. The planning tests pass the row widths separately, so
    // nothing is measured from this text and no font is needed.
    TModelDrzewa m;
    for (int p : poziomy)
        m.append({p, 0, QStringLiteral("<b>x</b>")});
    return m;
}

TEST(KroPdfPlan, DomyslneIDrzewoMieszczaceSie)
{
    const TOpcjePdf d = DomyslnyUkladPdf();
    EXPECT_EQ(d.Format, fsA4);
    EXPECT_EQ(d.Ulozenie, 0);
    EXPECT_EQ(d.Tryb, 0);
    EXPECT_EQ(d.Czcionka, 9);
    EXPECT_EQ(d.Margines, 15);
    EXPECT_TRUE(d.Kolory);
    EXPECT_EQ(NazwaFormatuStrony(fsLetter), QStringLiteral("Letter"));

    TUkladPdf u;
    // Widths are passed in millimetres as for 10 pt type, so at 9 pt they are multiplied by 0.9.
    // One level of indent is 6 mm at 10 pt, hence 5.4 here.
    PlanujUklad(u, Wiersze({0, 1, 1}), {50, 50, 50}, d);
    EXPECT_EQ(u.Czesci, 1);
    EXPECT_EQ(u.Skala, 1);
    EXPECT_EQ(u.Czcionka, 9);
    EXPECT_NEAR(u.Wciecie, 5.4, 1e-9);
    EXPECT_NEAR(u.WysokoscNaglowka, 12.7, 1e-9);
    EXPECT_NEAR(u.WysokoscWiersza, 9 * 25.4 / 72 * 1.45, 1e-9);
    // A4 less two 15 mm margins leaves 267 mm, and less the heading 254.3 mm. A row is 4.604 mm
    // high, so 55.2 rows fit, cut down to 55.
    EXPECT_EQ(u.WierszyNaStronie, 55);
    ASSERT_EQ(u.Strony.size(), 1);
    EXPECT_EQ(u.Strony[0].Pierwszy, 0);
    // The last row is included in the range, so three rows are 0 to 2.
    EXPECT_EQ(u.Strony[0].Ostatni, 2);
    EXPECT_NEAR(u.Szerokosci[1], (6 + 50) * 0.9, 1e-9);
    EXPECT_NEAR(u.Wciecia[1], 5.4, 1e-9);

    TOpcjePdf o = d;
    o.Czcionka = 8.5;
    PlanujUklad(u, Wiersze({0}), {50}, o);
    // Halves go to the even neighbour: 8.5 becomes 8, while 9.5 below becomes 10.
    EXPECT_EQ(u.Czcionka, 8);
    o.Czcionka = 9.5;
    PlanujUklad(u, Wiersze({0}), {50}, o);
    EXPECT_EQ(u.Czcionka, 10);
}

TEST(KroPdfPlan, Zmniejszanie)
{
    TUkladPdf u;
    // Twice the usable 180 mm at 9 pt: 4 pt (the whole part of 4.5), one part.
    PlanujUklad(u, Wiersze({0}), {400}, DomyslnyUkladPdf());
    // 400 * 0.9 is 360 mm against 180 mm usable, which asks for 4.5 pt. At 4 pt the row takes 160
    // mm and fits on one part.
    EXPECT_EQ(u.Czcionka, 4);
    EXPECT_NEAR(u.Skala, 4.0 / 9, 1e-12);
    EXPECT_EQ(u.Czesci, 1);
    // Five times: the 4 pt floor, still 2.2 times too wide: 3 parts.
    PlanujUklad(u, Wiersze({0}), {1000}, DomyslnyUkladPdf());
    EXPECT_EQ(u.Czcionka, 4);
    // At 4 pt the row is 1000 * 0.4 = 400 mm wide, and 400 / 180 = 2.2 is rounded up to 3.
    EXPECT_EQ(u.Czesci, 3);
    EXPECT_EQ(u.Strony.size(), 3);
}

TEST(KroPdfPlan, PodzialNaCzesciBezPustychArkuszy)
{
    // 120 rows, three pages of 55; only the middle page has a row 2.5 times
    // the usable width.
    QList<int> poziomy;
    QList<double> szerokosci;
    for (int i = 0; i < 120; ++i) {
        poziomy.append(0);
        szerokosci.append(i == 60 ? 500 : 10);
    }
    TOpcjePdf o = DomyslnyUkladPdf();
    // Mode 1 keeps the type size and splits the width into parts, where mode 0 shrinks the type
    // first.
    o.Tryb = 1;
    TUkladPdf u;
    PlanujUklad(u, Wiersze(poziomy), szerokosci, o);
    EXPECT_EQ(u.Czcionka, 9);
    EXPECT_EQ(u.Czesci, 3);
    EXPECT_EQ(u.StronNaCzesc, 3);
    // The first part has all three pages. Row 60 is 500 * 0.9 = 450 mm wide and lies on the page
    // of rows 55 to 109, so parts 1 and 2, counted from 0, get that page alone: 3 + 1 + 1 = 5.
    ASSERT_EQ(u.Strony.size(), 5);
    EXPECT_EQ(u.Strony[2].Ostatni, 119);
    EXPECT_EQ(u.Strony[3].Czesc, 1);
    EXPECT_EQ(u.Strony[3].Pierwszy, 55);
    EXPECT_EQ(u.Strony[4].Czesc, 2);
    EXPECT_EQ(u.Strony[4].Pierwszy, 55);
}

TEST(KroPdfPlan, PoziomoIZbytDuzyMargines)
{
    TOpcjePdf o = DomyslnyUkladPdf();
    o.Tryb = 1;
    TUkladPdf u;
    // 250 mm at 9 pt: two parts upright, one across (267 mm usable).
    PlanujUklad(u, Wiersze({0}), {250 / 0.9}, o);
    // Dividing by 0.9 cancels the scaling to 9 pt, so the row is 250 mm wide: more than 180 mm
    // upright, less than 297 - 30 = 267 mm across.
    EXPECT_EQ(u.Czesci, 2);
    o.Ulozenie = 1;
    PlanujUklad(u, Wiersze({0}), {250 / 0.9}, o);
    EXPECT_EQ(u.SzerokoscStrony, 297);
    EXPECT_EQ(u.WysokoscStrony, 210);
    EXPECT_EQ(u.Czesci, 1);
    // A margin that leaves less than 10 mm plans with 10 mm.
    o.Ulozenie = 0;
    o.Margines = 120;
    PlanujUklad(u, Wiersze({0}), {15 / 0.9}, o);
    // Two margins of 120 mm exceed the 210 mm sheet. With 10 mm assumed instead, a 15 mm row needs
    // two parts.
    EXPECT_EQ(u.Czesci, 2);
}

TEST(KroPdfPlan, PusteDrzewoMaJednaStrone)
{
    TUkladPdf u;
    PlanujUklad(u, TModelDrzewa(), {}, DomyslnyUkladPdf());
    ASSERT_EQ(u.Strony.size(), 1);
    EXPECT_EQ(u.Strony[0].Pierwszy, 0);
    // A last row before the first means a page without rows, so a loop from first to last does not
    // run at all.
    EXPECT_EQ(u.Strony[0].Ostatni, -1);
}

// ---------------------------------------------------------------- fonts

TEST(KroPdfCzcionki, BrakKataloguIBrakKroju)
{
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too. A missing
    // folder and a folder without a usable typeface must give different messages, both already
    // from the constructor.
    try {
        TKroPdfExport e(TModelDrzewa(), {QStringLiteral("/nie/ma/takiego/katalogu")});
        FAIL() << "no exception";
    } catch (const EKroPdfExport& b) {
        EXPECT_EQ(b.Komunikat(), QStringLiteral("Nie znalazłem katalogu czcionek systemu."));
    }
    QTemporaryDir pusty;
    try {
        TKroPdfExport e(TModelDrzewa(), {pusty.path()});
        FAIL() << "no exception";
    } catch (const EKroPdfExport& b) {
        EXPECT_TRUE(b.Komunikat().contains(QStringLiteral("Arial, Calibri, Segoe UI, DejaVu Sans")));
    }
}

// ---------------------------------------------------------------- documents

struct TSlowo {
    // Left, top, right and bottom edge in points, measured from the top left corner of the page,
    // so y grows downwards.
    double x1, y1, x2, y2;
    QString tekst;
};

// The words of a page with their boxes in points (pdftotext -bbox).
QList<TSlowo> Slowa(const QString& pdf, int strona)
{
    // The same number as first and last page limits the output to one page, and the final dash
    // sends it to standard output.
    const QString html = Poppler(QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(strona), QStringLiteral("-l"),
            QString::number(strona), pdf, QStringLiteral("-")});
    QList<TSlowo> wynik;
    static const QRegularExpression re(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        wynik.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
            m.captured(4).toDouble(), m.captured(5)});
    }
    return wynik;
}

class TPdfDrzewa : public TRodzinaDrzewa {
protected:
    // The tools are checked before the base class prepares anything. A skip or a failure here also
    // keeps the test body from running.
    void SetUp() override
    {
        if (!QFileInfo::exists(kDejaVu + QStringLiteral("/DejaVuSans.ttf")))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
            // CI is expected to have poppler, so there its absence is a failure and not a silent
            // skip.
            if (!qEnvironmentVariableIsEmpty("CI"))
                FAIL() << "poppler-utils is not installed";
            GTEST_SKIP() << "poppler-utils is not installed";
        }
        TRodzinaDrzewa::SetUp();
        // The folders a/b are not created here, so each successful save also shows that Zapisz
        // makes the folders it needs.
        plik_ = tmp_.filePath(QStringLiteral("a/b/drzewo.pdf"));
    }

    std::unique_ptr<TKroPdfExport> Eksport(const TModelDrzewa& wiersze)
    {
        auto e = std::make_unique<TKroPdfExport>(wiersze, QStringList {kDejaVu});
        e->Tytul = QStringLiteral("Pietras");
        e->Podtytul = QStringLiteral("Jan Pietras - potomkowie");
        return e;
    }

    int Strony()
    {
        const QString info = Poppler(QStringLiteral("pdfinfo"), {plik_});
        const auto m = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(info);
        // No page count found gives -1, which matches no expected number, so the calling test
        // fails.
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    QString Tekst(int strona = 0)
    {
        // The layout option keeps the words of a line together with their spacing, so whole
        // phrases can be searched for. Page 0 means the whole document.
        QStringList a {QStringLiteral("-layout")};
        if (strona > 0)
            a << QStringLiteral("-f") << QString::number(strona) << QStringLiteral("-l") << QString::number(strona);
        return Poppler(QStringLiteral("pdftotext"), a << plik_ << QStringLiteral("-"));
    }

    QTemporaryDir tmp_;
    QString plik_;
};

TEST_F(TPdfDrzewa, DrzewoRodzinyNaJednejStronie)
{
    TKroHtmlExport h(db_);
    h.ZbudujDrzewo(jan, false);
    auto e = Eksport(h.WierszeDrzewa());
    TUkladPdf plan;
    // The plan is made separately with the same options, and the written file must have as many
    // pages as it promises.
    e->PlanujStrony(plan, DomyslnyUkladPdf());
    EXPECT_EQ(e->Zapisz(plik_, DomyslnyUkladPdf()), 1);
    EXPECT_EQ(Strony(), int(plan.Strony.size()));
    EXPECT_LT(QFileInfo(plik_).size(), 200000);

    const QString info = Poppler(QStringLiteral("pdfinfo"), {plik_});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Title:\s+Pietras)")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Creator:\s+Kronikarium)"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Page size:\s+595 x 842 pts)"))))
        << info.toStdString();
    // Every font is embedded, and they are the DejaVu faces; only the glyphs
    // used go in (the regular face alone is over 700 kB).
    const QStringList fonty = Poppler(QStringLiteral("pdffonts"), {plik_}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two heading lines and at least one font; with fewer the loop below would check nothing.
    ASSERT_GE(fonty.size(), 3) << fonty.join("\n").toStdString();
    for (int i = 2; i < fonty.size(); ++i) {
        EXPECT_TRUE(fonty[i].contains(QStringLiteral("DejaVuSans"))) << fonty[i].toStdString();
        // The embedded column comes straight after the encoding, so this yes is about embedding.
        EXPECT_TRUE(fonty[i].contains(QRegularExpression(QStringLiteral(R"(Identity-H\s+yes\s+)"))))
            << fonty[i].toStdString();
    }
    const QString t = Tekst();
    EXPECT_TRUE(t.contains(QStringLiteral("Jan Pietras - potomkowie")));
    EXPECT_TRUE(t.contains(QStringLiteral("Zuzanna Pietras z d. Wrona, 1v. Sobczak (ur. ok. 1891 r.)")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("strona 1 z 1")));
    // Nothing outside the margins of the A4 sheet (15 mm = 42.5 pt).
    for (const TSlowo& s : Slowa(plik_, 1)) {
        EXPECT_GE(s.x1, 42.5 - 1) << s.tekst.toStdString();
        EXPECT_LE(s.x2, 595 - 42.5 + 1) << s.tekst.toStdString();
        // Up and down only the sheet itself is the limit, not the margins.
        EXPECT_GE(s.y1, 0) << s.tekst.toStdString();
        EXPECT_LE(s.y2, 842) << s.tekst.toStdString();
    }
}

TEST_F(TPdfDrzewa, ZnakiIOdstepyZZnacznikow)
{
    // Entities must be decoded after the tags are told apart: &lt;Kot&gt; is text to print and not
    // a tag. The span around the hidden name disappears, while its text and the spaces around it
    // stay.
    const TModelDrzewa w = {{0, 0, QStringLiteral("<b>Jan &amp; Syn &lt;Kot&gt;</b> (ur. 1900 r.)")},
        {1, 1, QStringLiteral("(śl.) <span class=\"utajniony\">żona</span>")}};
    auto e = Eksport(w);
    e->Zapisz(plik_, DomyslnyUkladPdf());
    const QString t = Tekst();
    EXPECT_TRUE(t.contains(QStringLiteral("Jan & Syn <Kot> (ur. 1900 r.)"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("&amp;")));
    EXPECT_TRUE(t.contains(QStringLiteral("(śl.) żona")));
}

TEST_F(TPdfDrzewa, SzerokieDrzewoZmniejszoneMiesciSie)
{
    // Deep rows with long texts, shrunk to the page width: every word lies
    // within the margins, so what was measured is what was drawn. The widest
    // row is a spouse row, whose bold italic name is wider than italic.
    TModelDrzewa w;
    for (int i = 0; i < 30; ++i)
        w.append({i, i % 2,
            QStringLiteral("<b>Bartłomiej Wojciechowski-Dąbrowski z d. Szczepańska</b> "
                           "(ur. 12.03.1890 r. Nowa Wieś Wielka - zm. 1950 r. Grodzisk)")});
    auto e = Eksport(w);
    TUkladPdf plan;
    e->PlanujStrony(plan, DomyslnyUkladPdf());
    // Fitting on one part must come from smaller type, as the default mode prefers.
    EXPECT_LT(plan.Czcionka, 9);
    EXPECT_EQ(plan.Czesci, 1);
    EXPECT_EQ(e->Zapisz(plik_, DomyslnyUkladPdf()), 1);
    double prawa = 0;
    for (const TSlowo& s : Slowa(plik_, 1)) {
        EXPECT_LE(s.x2, 595 - 42.5 + 0.5) << s.tekst.toStdString();
        prawa = std::max(prawa, s.x2);
    }
    // The widest row ends where the plan put it.
    const double planowana = (15 + plan.SzerokoscMax) / 25.4 * 72;
    EXPECT_LE(prawa, planowana + 0.5);
    EXPECT_GT(prawa, 0.9 * planowana); // measured all bold, drawn partly upright
}

TEST_F(TPdfDrzewa, TrzyCzesciPoDwieStrony)
{
    // 110 rows (two pages), each page with rows reaching into the third part.
    TModelDrzewa w;
    // A row at level 70 starts at 70 * 5.4 = 378 mm, past the 360 mm where the third part begins.
    // Such rows come every ten, so they fall on both pages.
    for (int i = 0; i < 110; ++i)
        w.append({i % 10 == 5 ? 70 : 1, 0, QStringLiteral("<b>Osoba %1</b>").arg(i)});
    auto e = Eksport(w);
    TOpcjePdf o = DomyslnyUkladPdf();
    o.Tryb = 1;
    TUkladPdf plan;
    e->PlanujStrony(plan, o);
    ASSERT_EQ(plan.Czesci, 3);
    // The middle part, 180 to 360 mm, gets its two pages as well, though the deep rows only pass
    // through it with their indent.
    ASSERT_EQ(plan.Strony.size(), 6);
    EXPECT_EQ(e->Zapisz(plik_, o), 6);
    EXPECT_EQ(Strony(), 6);
    for (int s = 1; s <= 6; ++s) {
        const QString t = Tekst(s);
        // Pages run through one part before the next starts, so (s + 1) / 2 gives part 1 for pages
        // 1 and 2, and part 3 for 5 and 6. Odd pages open a part, and only those carry the
        // subtitle.
        EXPECT_TRUE(t.contains(QStringLiteral("część %1 z 3, strona %2 z 6").arg((s + 1) / 2).arg(s)))
            << t.toStdString();
        EXPECT_EQ(t.contains(QStringLiteral("Jan Pietras - potomkowie")), s % 2 == 1) << s;
    }
}

TEST_F(TPdfDrzewa, DlugiTytulMiesciSieNaStronie)
{
    auto e = Eksport(TModelDrzewa {{0, 0, QStringLiteral("<b>Jan</b>")}});
    e->Tytul = QStringLiteral("Wojciechowscy, Dąbrowscy, Szczepańscy i Grzegorzewscy z Nowej Wsi Wielkiej");
    e->Zapisz(plik_, DomyslnyUkladPdf());
    const QList<TSlowo> slowa = Slowa(plik_, 1);
    // Without words the loop below would pass with nothing checked.
    ASSERT_FALSE(slowa.isEmpty());
    for (const TSlowo& s : slowa)
        EXPECT_LE(s.x2, 595 - 42.5 + 0.5) << s.tekst.toStdString();
    // The end of the title is still there, so it was made to fit and not cut off.
    EXPECT_TRUE(Tekst().contains(QStringLiteral("Grzegorzewscy z Nowej Wsi Wielkiej")));
}

TEST_F(TPdfDrzewa, StopkaIPusteDrzewo)
{
    auto e = Eksport(TModelDrzewa());
    TOpcjePdf o = DomyslnyUkladPdf();
    o.Format = fsA5;
    o.Ulozenie = 1;
    EXPECT_EQ(e->Zapisz(plik_, o), 1);
    EXPECT_EQ(Strony(), 1);
    // A5 on its side: 210 by 148 mm is 595 by 420 pt. Even with no rows the page keeps its title
    // and footer.
    EXPECT_TRUE(Poppler(QStringLiteral("pdfinfo"), {plik_}).contains(QStringLiteral("595 x 420 pts")));
    EXPECT_TRUE(Tekst().contains(QStringLiteral("strona 1 z 1")));
    EXPECT_TRUE(Tekst().contains(QStringLiteral("Pietras")));
}

TEST_F(TPdfDrzewa, BezBarwBialyPapierIJasnyTekst)
{
    auto e = Eksport(TModelDrzewa {{0, 0, QStringLiteral("<b>Jan</b>")}});
    e->Paleta = WbudowanaPaletaDrzewa(4);
    TOpcjePdf o = DomyslnyUkladPdf();
    // Saves again over the same file and renders it at 20 dpi, where a pixel is 1.27 mm. Pixel (2,
    // 2) lies about 3 mm from the corner, inside the 15 mm margin, so it shows the paper and no
    // text.
    auto rog = [&](bool kolory) {
        o.Kolory = kolory;
        e->Zapisz(plik_, o);
        const QString obraz = tmp_.filePath(QStringLiteral("strona"));
        Poppler(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-singlefile"), plik_,
                obraz});
        return QImage(obraz + QStringLiteral(".png")).pixelColor(2, 2);
    };
    EXPECT_EQ(rog(true), QColor(0x22, 0x26, 0x2c));
    // This call comes last on purpose: the text check below reads the file it leaves, the one
    // without the dark background.
    EXPECT_EQ(rog(false), QColor(Qt::white));
    // The text keeps its light colour on the white sheet.
    EXPECT_TRUE(Tekst().contains(QStringLiteral("Jan")));
}

TEST_F(TPdfDrzewa, ZapisDoZlejSciezkiToBlad)
{
    QFile zwykly(tmp_.filePath(QStringLiteral("plik")));
    ASSERT_TRUE(zwykly.open(QIODevice::WriteOnly));
    zwykly.write("stary");
    zwykly.close();
    auto e = Eksport(TModelDrzewa {{0, 0, QStringLiteral("<b>Jan</b>")}});
    // Here a parent in the path is an ordinary file, so the folder cannot be made.
    EXPECT_THROW(e->Zapisz(tmp_.filePath(QStringLiteral("plik/drzewo.pdf")), DomyslnyUkladPdf()), EKroPdfExport);
    const QString folder = tmp_.filePath(QStringLiteral("folder.pdf"));
    // Here the target itself is a folder, so the path exists but no document can take its place.
    // Both cases must end in the exporter's own exception.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_THROW(e->Zapisz(folder, DomyslnyUkladPdf()), EKroPdfExport);
}

} // namespace
