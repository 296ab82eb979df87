/*
 * Checks the PDF writer from the page plan to the finished file. The fixture keeps a model and its
 * layout; a TKroDiagramPdf takes pointers to both, PlanArkuszy turns sizes and options into pages,
 * and Zapisz writes them and returns their number. Plan and legend tests look only at returned
 * values, while tests that read pages back use the poppler tools and are skipped without them. The
 * last tests cover fonts shared by the titles and the functions that build, lay out and write in
 * one call.
 */
#include "diagram/KroDiagramPdf.h"

#include "diagram/KroDiagramHtml.h"
#include "tests/TestUtil.h"
#include "tests/diagram/StronaDiagramu.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

namespace {

class KroDiagramPdfTest : public TStronaDiagramuTestu {
protected:
    // A drawing of the given size with 40 x 20 mm frames.
    void Arkusz(double szer, double wys)
    {
        // The build has to come first: it provides uklad_, and the sizes given here then replace
        // the computed ones. Frames do not move, only the numbers the page plan works from. After
        // a second call the test makes a new TKroDiagramPdf from the current pointers.
        Zbuduj();
        uklad_->SzerokoscArkusza = szer;
        uklad_->WysokoscArkusza = wys;
        uklad_->SzerokoscRamkiMm = 40;
        uklad_->WysokoscRamki = 20;
    }
    QString Pdf(const TOpcjeDiagramuPdf& o, const QString& nazwa, int32_t* stron = nullptr)
    {
        TKroDiagramPdf p(model_.get(), uklad_.get());
        const QString plik = katalog_.Sciezka(QStringLiteral("export/") + nazwa);
        const int32_t n = p.Zapisz(plik, o);
        if (stron)
            *stron = n;
        Zachowaj(plik);
        return plik;
    }
};

TEST_F(KroDiagramPdfTest, PlanKartekDoSklejenia)
{
    Arkusz(1000, 300);
    TKroDiagramPdf p(model_.get(), uklad_.get());
    TOpcjeDiagramuPdf o = DomyslneOpcjeDiagramuPdf();
    const TUkladArkuszy u = p.PlanArkuszy(o);
    EXPECT_EQ(u.SzerokoscStrony, 297);
    EXPECT_EQ(u.WysokoscStrony, 210);
    // Margins of 10 mm leave 297 - 20 = 277 across. Down the page 210 - 20 leaves 190, and a band
    // of 8 mm for the footer leaves 182.
    EXPECT_EQ(u.ObszarSzer, 277);
    EXPECT_EQ(u.ObszarWys, 182);
    // The overlap is a frame plus 4 mm, 40 + 4 across and 20 + 4 down, so a frame cut by the edge
    // of one page is whole on the next.
    EXPECT_EQ(u.ZakladkaX, 44);
    EXPECT_EQ(u.ZakladkaY, 24);
    // Each next page advances by the room less the overlap: 277 - 44 = 233 and 182 - 24 = 158.
    // Four columns would reach only 3 * 233 + 277 = 976 of the 1000 mm, hence five; one row covers
    // 182 of 300 mm, hence two.
    EXPECT_EQ(u.Kolumny, 5);
    EXPECT_EQ(u.Rzedy, 2);
    ASSERT_EQ(u.Arkusze.size(), 10);
    const double xs[] = {0, 233, 466, 699, 932};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(u.Arkusze.at(i).X, xs[i % 5]) << i;
        EXPECT_EQ(u.Arkusze.at(i).Y, i < 5 ? 0 : 158) << i;
        EXPECT_EQ(u.Arkusze.at(i).Kolumna, i % 5);
        EXPECT_EQ(u.Arkusze.at(i).Rzad, i / 5);
    }
    EXPECT_EQ(
        p.OpisWyniku(o), QStringLiteral("10 kartek A4 (5 w poziomie na 2 w pionie), zakładka na sklejenie 44 mm."));

    // Mode 2 shrinks the drawing to one page by the tighter side: 277 / 1000 = 0.277 against 182 /
    // 300 = 0.607. The description gives the inverse, 3.61, as the whole number 4.
    o.TrybArkuszy = 2;
    const TUkladArkuszy z = p.PlanArkuszy(o);
    EXPECT_NEAR(z.Skala, 0.277, 1e-9);
    EXPECT_FALSE(z.Czytelne);
    EXPECT_EQ(p.OpisWyniku(o),
        QStringLiteral("Jedna kartka A4, rysunek zmniejszony 4 razy. Pismo zejdzie poniżej 5 "
                       "punktu - z takiej kartki nie da się już nic odczytać."));
    // Mode 0 keeps full size on one sheet: 1000 + 20 = 1020 mm is described in metres, while 300 +
    // 20 + 8 = 328 stays in millimetres.
    o.TrybArkuszy = 0;
    EXPECT_EQ(p.OpisWyniku(o), QStringLiteral("Jeden arkusz 1.02 m x 328 mm."));
    // A title made of blanks counts as no title, so it takes no room from the page.
    o.Tytul = QStringLiteral("  ");
    EXPECT_EQ(p.PlanArkuszy(o).PasTytulu, 0);
    o.Tytul = QStringLiteral("Ród");
    EXPECT_NEAR(p.PlanArkuszy(o).PasTytulu, 15.997267, 1e-6);

    // Small drawings: one glued page, scale 1 when reduced; no margins for a negative one.
    Arkusz(200, 150);
    TKroDiagramPdf q(model_.get(), uklad_.get());
    o = DomyslneOpcjeDiagramuPdf();
    EXPECT_EQ(q.PlanArkuszy(o).Arkusze.size(), 1);
    EXPECT_EQ(
        q.OpisWyniku(o), QStringLiteral("1 kartka A4 (1 w poziomie na 1 w pionie), zakładka na sklejenie 44 mm."));
    o.TrybArkuszy = 2;
    // The side ratios are 277 / 200 = 1.385 and 182 / 150 = 1.213, but the scale stops at 1, so a
    // small drawing is not enlarged.
    EXPECT_EQ(q.PlanArkuszy(o).Skala, 1);
    EXPECT_EQ(q.OpisWyniku(o), QStringLiteral("Jedna kartka A4, rysunek zmniejszony 1 razy."));
    o.MarginesMm = -5;
    o.Format = 1;
    o.Poziomo = false;
    const TUkladArkuszy a3 = q.PlanArkuszy(o);
    EXPECT_EQ(a3.MarginesStrony, 0);
    EXPECT_EQ(a3.SzerokoscStrony, 297);
    EXPECT_EQ(a3.WysokoscStrony, 420);
    EXPECT_EQ(NazwaPapieru(1), QStringLiteral("A3"));
    // An unknown paper number reads as A4 instead of failing.
    EXPECT_EQ(NazwaPapieru(7), QStringLiteral("A4"));
}

TEST_F(KroDiagramPdfTest, LegendaBezKolorow)
{
    Zbuduj();
    model_->Opcje.AnalizaBrakow = true;
    TKroDiagramPdf p(model_.get(), uklad_.get());
    TOpcjeDiagramuPdf o = DomyslneOpcjeDiagramuPdf();
    EXPECT_GT(p.LegendaPdf(o).size(), 1);
    // Switching colour off has to leave exactly one of the several items, the one marked Gruba.
    o.Kolorowy = false;
    const TLegendaDiagramu l = p.LegendaPdf(o);
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l.at(0).Gruba);
}

TEST_F(KroDiagramPdfTest, KartkiWPopplerze)
{
    if (!JestPoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    // Frames 130 mm wide: two pages across even for this family.
    TOpcjeUkladu szerokie = DomyslneOpcjeUkladu();
    szerokie.SzerokoscRamki = 130;
    Zbuduj(tdOsoba, 0, false, szerokie);
    TOpcjeDiagramuPdf o = DomyslneOpcjeDiagramuPdf();
    o.Tytul = QStringLiteral("Ród Kowalów");
    o.Podtytul = QStringLiteral("potomkowie Adama");
    TKroDiagramPdf p(model_.get(), uklad_.get());
    const TUkladArkuszy u = p.PlanArkuszy(o);
    ASSERT_GE(u.Arkusze.size(), 2);
    int32_t stron = 0;
    const QString plik = Pdf(o, QStringLiteral("kartki.pdf"), &stron);
    EXPECT_EQ(stron, u.Arkusze.size());
    const QString info = Poppler(QStringLiteral("pdfinfo"), {plik});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(stron)))) << info.toStdString();
    // pdfinfo gives points, 72 to an inch: 297 / 25.4 * 72 = 841.9 and 210 / 25.4 * 72 = 595.3.
    EXPECT_TRUE(info.contains(QLatin1String("842 x 595 pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Ród Kowalów")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Kronikarium")))) << info.toStdString();
    // One font (title and subtitle in the text font), embedded; only the
    // glyphs used (Qt does not mark the subset in the name, so pdffonts says
    // "no" under "sub"): the font file alone is several hundred kilobytes.
    const QStringList fonty
        = Poppler(QStringLiteral("pdffonts"), {plik}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // The two heading lines of pdffonts are already dropped by mid(2), so each line left is one
    // font.
    ASSERT_EQ(fonty.size(), 1);
    const QStringList pola = fonty.at(0).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_GE(pola.size(), 7) << fonty.at(0).toStdString();
    // Fields are counted from the end because the font type, such as CID TrueType, may itself hold
    // a space. The last five are emb, sub, uni and the two numbers of the object ID, so size - 5
    // is the embedded flag.
    EXPECT_EQ(pola.at(pola.size() - 5), QStringLiteral("yes")) << fonty.at(0).toStdString();
    EXPECT_LT(QFileInfo(plik).size(), 100 * 1024);
    const QString tekst = Poppler(QStringLiteral("pdftotext"), {plik, QStringLiteral("-")});
    for (const char* t :
        {"Ród Kowalów", "potomkowie Adama", "Jan Kowal", "Maria Wiśniewska", "Arkusz 1 z", "kolumna 1, rząd 1"})
        EXPECT_TRUE(tekst.contains(QString::fromUtf8(t))) << t << "\n" << tekst.toStdString();
    // Every frame is printed whole on at least one page.
    for (const TRamkaUkladu& r : uklad_->Ramki)
        EXPECT_TRUE(tekst.contains(r.Wiersze.at(0))) << r.Wiersze.at(0).toStdString();
}

TEST_F(KroDiagramPdfTest, JedenArkuszIGranicaPdf)
{
    if (!JestPoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    Zbuduj();
    TOpcjeDiagramuPdf o = DomyslneOpcjeDiagramuPdf();
    o.TrybArkuszy = 0;
    int32_t stron = 0;
    const QString plik = Pdf(o, QStringLiteral("arkusz.pdf"), &stron);
    EXPECT_EQ(stron, 1);
    TKroDiagramPdf p(model_.get(), uklad_.get());
    const TUkladArkuszy u = p.PlanArkuszy(o);
    const QString rozmiar = QStringLiteral("%1 x %2 pts")
                                .arg(std::lround(u.SzerokoscStrony / 25.4 * 72))
                                .arg(std::lround(u.WysokoscStrony / 25.4 * 72));
    const QString info = Poppler(QStringLiteral("pdfinfo"), {plik});
    EXPECT_TRUE(info.contains(rozmiar)) << rozmiar.toStdString() << info.toStdString();
    // A single page has no footer.
    EXPECT_FALSE(Poppler(QStringLiteral("pdftotext"), {plik, QStringLiteral("-")}).contains(QLatin1String("Arkusz")));

    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Producer:\\s+Kronikarium")))) << info.toStdString();

    // Up to the PDF page limit (200 inches) a sheet is written as it is;
    // beyond it the page is written smaller with a user unit that enlarges
    // it back, and viewers still open it.
    const struct {
        const char* nazwa;
        double szer, wys;
        const char* rozmiar;
        const char* jednostka;
    } przypadki[] = {
        {"PiecMetrow", 5000, 300, "14230 x 930 pts", nullptr},
        {"SzerszyNizGranica", 5100, 300, "14370 x 921 pts", "/UserUnit 1.01\n"},
        {"DwunastoMetrowaRolka", 300, 12000, "383 x 14386 pts", "/UserUnit 2.37\n"},
    };
    // The limit of 200 inches is 14400 points. A 5100 mm sheet with 20 mm of margins is 14513
    // points, 1.0079 times the limit; the unit is rounded up to 1.01 and the page is written as
    // 14513 / 1.01 = 14370. Rounding down to 1.00 would leave it over the limit. The roll is 12028
    // mm or 34095 points, and 34095 / 2.37 = 14386.
    for (const auto& p : przypadki) {
        uklad_->SzerokoscArkusza = p.szer;
        uklad_->WysokoscArkusza = p.wys;
        const QString rolka = Pdf(o, QString::fromLatin1(p.nazwa) + QStringLiteral(".pdf"));
        QProcess proces;
        // pdfinfo is started directly here because its exit code and standard error are checked as
        // well as its output.
        proces.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {rolka});
        ASSERT_TRUE(proces.waitForFinished(60000));
        const QString wyjscie = QString::fromUtf8(proces.readAllStandardOutput());
        EXPECT_EQ(proces.exitCode(), 0) << p.nazwa;
        EXPECT_TRUE(proces.readAllStandardError().isEmpty()) << p.nazwa;
        EXPECT_TRUE(wyjscie.contains(QLatin1String(p.rozmiar))) << p.nazwa << wyjscie.toStdString();
        QFile f(rolka);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bajty = f.readAll();
        if (p.jednostka) {
            EXPECT_TRUE(bajty.contains(p.jednostka)) << p.nazwa;
            // UserUnit came with PDF 1.6, so a file that uses it has to name that version in its
            // header.
            EXPECT_TRUE(bajty.startsWith("%PDF-1.6")) << p.nazwa;
        } else
            EXPECT_FALSE(bajty.contains("/UserUnit")) << p.nazwa;
        const QString t = Poppler(QStringLiteral("pdftotext"), {rolka, QStringLiteral("-")});
        EXPECT_TRUE(t.contains(QStringLiteral("Maria Wiśniewska"))) << p.nazwa << t.toStdString();
    }
}

TEST_F(KroDiagramPdfTest, ZmniejszonaKartkaIPismo)
{
    if (!JestPoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    Zbuduj();
    TOpcjeDiagramuPdf o = DomyslneOpcjeDiagramuPdf();
    o.TrybArkuszy = 2;
    o.Kolorowy = false;
    o.StopkaArkusza = false;
    // Room of an A4 landscape page: 277 x 182 (the legend keeps an 8 mm footer band).
    const struct {
        const char* nazwa;
        double skala;
        bool tekst;
    } przypadki[] = {{"TrzyDziesiate", 0.3, false}, {"TrzydziesciPiecSetnych", 0.35, true}};
    for (const auto& p : przypadki) {
        // Widths of 277 / 0.3 = 923.3 and 277 / 0.35 = 791.4 mm make the width the tighter side;
        // at a height of 100 mm the other ratio is 1.82 and does not count.
        uklad_->SzerokoscArkusza = 277 / p.skala;
        uklad_->WysokoscArkusza = 100;
        TKroDiagramPdf pdf(model_.get(), uklad_.get());
        ASSERT_NEAR(pdf.PlanArkuszy(o).Skala, p.skala, 1e-9) << p.nazwa;
        const QString plik = Pdf(o, QString::fromLatin1(p.nazwa) + QStringLiteral(".pdf"));
        const QString t = Poppler(QStringLiteral("pdftotext"), {plik, QStringLiteral("-")});
        // Somewhere between 0.3 and 0.35 lies the scale under which frame text is left out. The
        // legend is still written on both sides of it.
        EXPECT_EQ(t.contains(QLatin1String("Jan Kowal")), p.tekst) << p.nazwa << t.toStdString();
        // Without colour the legend keeps only the proband's item.
        EXPECT_TRUE(t.contains(QStringLiteral("osoba, od której zaczyna się diagram"))) << p.nazwa;
        EXPECT_FALSE(t.contains(QStringLiteral("mężczyzna"))) << p.nazwa;
    }
}

TEST_F(KroDiagramPdfTest, BezPlikuCzcionki)
{
    const QString pusty = katalog_.Sciezka(QStringLiteral("bez_czcionek"));
    // An empty directory as the only place to look for fonts gives a layout without a font file,
    // whatever the machine has installed. Oblicz still works on estimated widths; it is the writer
    // that needs the file and throws.
    QDir().mkpath(pusty);
    model_ = std::make_unique<TKroDiagram>(&db_);
    TOpcjeDiagramu op;
    op.Probant = jan_;
    model_->Zbuduj(op);
    TKroDiagramLayout l(model_.get(), {pusty});
    l.Oblicz(DomyslneOpcjeUkladu());
    const QString plik = katalog_.Sciezka(QStringLiteral("export/bez.pdf"));
    try {
        TKroDiagramPdf(model_.get(), &l).Zapisz(plik, DomyslneOpcjeDiagramuPdf());
        FAIL() << "written without a font";
    } catch (const EKroDiagramPdf& e) {
        EXPECT_EQ(e.Komunikat(),
            QStringLiteral("Nie znalazłem pliku czcionki w katalogu czcionek systemu - bez niego "
                           "w PDF-ie nie byłoby polskich liter."));
    }
    EXPECT_FALSE(QFile::exists(plik));
}

} // namespace

// The fixture from the unnamed namespace above stays visible here. After Zapisz, KrojTekstu,
// KrojTytulu and KrojPodtytulu hold font indexes, and equal indexes mean a shared font.
TEST_F(KroDiagramPdfTest, KrojeTytulow)
{
    if (!JestPoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    Zbuduj();
    TOpcjeDiagramuPdf o = DomyslneOpcjeDiagramuPdf();
    o.Tytul = QStringLiteral("Ród");
    o.Podtytul = QStringLiteral("Podtytuł");
    // The text font's own family registers no second font.
    o.TytulKroj = uklad_->Miara->KrojPisma();
    // The same family in upper case must not count as a second font.
    o.PodtytulKroj = o.TytulKroj.toUpper();
    TKroDiagramPdf p(model_.get(), uklad_.get());
    p.Zapisz(katalog_.Sciezka(QStringLiteral("export/jeden_kroj.pdf")), o);
    EXPECT_EQ(p.KrojTytulu, p.KrojTekstu);
    EXPECT_EQ(p.KrojPodtytulu, p.KrojTekstu);
    // Another family: one font more, shared by title and subtitle of the same family.
    const QString inny = QStringLiteral("DejaVu Sans Mono");
    // The skip comes only now, so the single-family half has already been checked.
    if (uklad_->Miara->PlikKroju(inny).isEmpty())
        GTEST_SKIP() << "DejaVu Sans Mono is not installed";
    o.TytulKroj = inny;
    // Blanks around the name and another letter case still mean the title's family, so both titles
    // get index 1.
    o.PodtytulKroj = QStringLiteral(" dejavu sans mono ");
    const QString plik = katalog_.Sciezka(QStringLiteral("export/dwa_kroje.pdf"));
    p.Zapisz(plik, o);
    EXPECT_EQ(p.KrojTekstu, 0);
    EXPECT_EQ(p.KrojTytulu, 1);
    EXPECT_EQ(p.KrojPodtytulu, 1);
    const QString fonty = Poppler(QStringLiteral("pdffonts"), {plik});
    // Two heading lines and two fonts.
    EXPECT_EQ(fonty.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 4) << fonty.toStdString();
    EXPECT_TRUE(fonty.contains(QLatin1String("DejaVuSansMono"))) << fonty.toStdString();
}

// The one-call entry points that the commands use: build, lay out with
// the folded branches, write.
TEST_F(KroDiagramPdfTest, WejsciaJednymWywolaniem)
{
    TOpcjeDiagramu o;
    o.Probant = jan_;
    TStanGalezi stan;
    stan.Zwin(jan_, false); // Jan's ancestors folded
    const QString html = katalog_.Sciezka(QStringLiteral("export/wejscie.html"));
    // The fold state has to reach the page: Adam Kowal, an ancestor of Jan, must be missing from
    // it below.
    EXPECT_EQ(ZapiszStroneDiagramu(db_, o, DomyslneOpcjeUkladu(), &stan, DomyslneOpcjeHtml(), html), 4);
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString s = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(s.contains(QLatin1String("<h1>Jan Kowal</h1>")));
    EXPECT_FALSE(s.contains(QLatin1String("Adam Kowal")));
    QString opis;
    TOpcjeDiagramuPdf p = DomyslneOpcjeDiagramuPdf();
    p.TrybArkuszy = 2;
    const QString pdf = katalog_.Sciezka(QStringLiteral("export/wejscie.pdf"));
    // The result is the page count, 1 in mode 2, and opis receives the same sentence that
    // OpisWyniku gives for a drawing that needs no shrinking.
    EXPECT_EQ(ZapiszPdfDiagramu(db_, o, DomyslneOpcjeUkladu(), nullptr, p, pdf, &opis), 1);
    EXPECT_EQ(opis, QStringLiteral("Jedna kartka A4, rysunek zmniejszony 1 razy."));
    EXPECT_TRUE(QFile::exists(pdf));
    o.Probant = 999999;
    EXPECT_THROW(ZapiszPdfDiagramu(db_, o, DomyslneOpcjeUkladu(), nullptr, p, pdf), EKroDiagram);
}
