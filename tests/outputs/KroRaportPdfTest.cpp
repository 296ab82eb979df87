// Reports of typed rows: wrapping, the plain text, and the PDF read back
// with poppler (pages, size, embedded subset, every line whole).
#include "outputs/KroRaportPdf.h"

#include "tests/TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Joins kind and text into strings such as "5:trzy", so one comparison checks both and a failure
// prints readable rows.
QStringList Teksty(const TWierszeRaportu& w)
{
    QStringList t;
    for (const TWierszRaportu& r : w)
        t << QString::number(r.Rodzaj) + ":" + r.Tekst;
    return t;
}

TEST(KroRaportPdf, Zawijanie)
{
    TWierszeRaportu w;
    DodajZawiniete(w, 5, "  ", 86);
    EXPECT_TRUE(w.isEmpty());
    // Blank lines dropped, repeated blanks made one.
    DodajZawiniete(w, 5, "jeden  dwa\r\n\r\n  trzy\n", 86);
    EXPECT_EQ(Teksty(w), QStringList({"5:jeden dwa", "5:trzy"}));

    w.clear();
    // A word longer than the limit has no blank to break at and stays whole: 100 letters in one
    // row although the limit is 86.
    DodajZawiniete(w, 5, QString(100, 'a'), 86);
    EXPECT_EQ(Teksty(w), QStringList({"5:" + QString(100, 'a')}));

    // 86 bytes stay one row, 87 with a blank break in two; a Polish letter
    // counts two bytes.
    w.clear();
    // 40 letters, a blank and 45 letters make exactly 86 bytes.
    DodajZawiniete(w, 5, QString(40, 'a') + " " + QString(45, 'b'), 86);
    EXPECT_EQ(w.size(), 1);
    w.clear();
    DodajZawiniete(w, 5, QString(40, 'a') + " " + QString(46, 'b'), 86);
    EXPECT_EQ(w.size(), 2);
    w.clear();
    // 40 + 1 + 43 + 2 = 86 bytes in 85 characters, so the row still fits.
    DodajZawiniete(w, 5, QString(40, 'a') + " " + QString(43, 'b') + QStringLiteral("ą"), 86);
    EXPECT_EQ(w.size(), 1);
    w.clear();
    // 40 + 1 + 44 + 2 = 87 bytes, but only 86 characters; counting characters would wrongly leave
    // this as one row.
    DodajZawiniete(w, 5, QString(40, 'a') + " " + QString(44, 'b') + QStringLiteral("ą"), 86);
    EXPECT_EQ(w.size(), 2);
}

TEST(KroRaportPdf, TekstRaportu)
{
    TWierszeRaportu w;
    DodajWiersz(w, 0, "Tytuł");
    DodajWiersz(w, 1, "pod");
    DodajWiersz(w, 2, "AP");
    DodajWiersz(w, 3, "adres: x");
    DodajWiersz(w, 4, "plan");
    DodajWiersz(w, 5, "treść");
    DodajWiersz(w, 6, "");
    DodajWiersz(w, 7, "koniec");
    DodajWiersz(w, 9, "pominięty");
    // The ruled lines are 60 characters wide: equals signs under the title, dashes between "pod"
    // and "AP" and again under "AP". Kind 3 is indented by three blanks, kind 4 gets a star, kind
    // 5 is indented by six, kind 6 gives an empty line, and kind 9 leaves no trace.
    const QString r = QString(60, '-');
    EXPECT_EQ(RaportJakoTekst(w),
        "Tytuł\r\n" + QString(60, '=') + "\r\npod\r\n" + r + "\r\nAP\r\n" + r
            + "\r\n   adres: x\r\n  * plan\r\n      treść\r\n\r\nkoniec\r\n");
}

class KroRaportPdfPlik : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString k, p;
        // Only the answer matters here; the folder k and file name p are asked for again where the
        // font's size is needed.
        if (!ZnajdzCzcionkeTtf(k, p))
            GTEST_SKIP() << "no TrueType font (fonts-dejavu-core) is installed";
        // pdfinfo stands for the whole package, which also brings the pdffonts and pdftotext used
        // below.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "poppler-utils is not installed";
        // The folders a and b do not exist yet, so the writer has to make them.
        plik_ = tmp_.filePath("a/b/raport.pdf");
    }
    // Removed with everything in it when the fixture goes, so no report outlives its test.
    QTemporaryDir tmp_;
    QString plik_;
};

TEST_F(KroRaportPdfPlik, StronyCzcionkaIDlugieWiersze)
{
    TWierszeRaportu w;
    DodajWiersz(w, 0, "Plan poszukiwań");
    DodajWiersz(w, 2, "Archiwum Państwowe w Lublinie");
    // Forty equal words with an end marker: counting the words and finding the marker later proves
    // that wrapping lost nothing.
    const QString dlugi = QStringLiteral("Zażółć gęślą jaźń ") + QString("słowo ").repeated(40) + "KONIEC";
    DodajWiersz(w, 4, dlugi);
    // Sixty more rows push the report on to a second page, and the Cyrillic word makes the font
    // serve a second alphabet.
    for (int i = 0; i < 60; ++i)
        DodajWiersz(w, 4, QStringLiteral("Plan %1 Дмитро").arg(i));
    // A title of blanks counts as none: the document then gets the general title checked below,
    // not the text of the first row.
    EXPECT_EQ(ZapiszRaportPdf(w, plik_, "  "), plik_);

    const QString info = Poppler("pdfinfo", {plik_});
    EXPECT_TRUE(info.contains(QRegularExpression("Title: +Plan poszukiwań genealogicznych\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages: +2\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size: +595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)")))
        << info.toStdString();
    // One font, embedded; only the glyphs used go in (the file is a fraction
    // of the font's own size).
    const QStringList fonty = Poppler("pdffonts", {plik_}).split('\n', Qt::SkipEmptyParts);
    // pdffonts prints two heading lines and then one line per font, so three lines mean a single
    // font, described in fonty[2].
    ASSERT_EQ(fonty.size(), 3) << fonty.join("\n").toStdString();
    // The "yes" right after the encoding is the column that says the font is embedded.
    EXPECT_TRUE(fonty[2].contains(QRegularExpression("Identity-H +yes "))) << fonty[2].toStdString();
    QString k, p;
    ASSERT_TRUE(ZnajdzCzcionkeTtf(k, p));
    EXPECT_LT(QFileInfo(plik_).size(), QFileInfo(k + "/" + p).size() / 4);

    const QString tekst = Poppler("pdftotext", {"-layout", plik_, "-"});
    EXPECT_TRUE(tekst.contains("str. 1")) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains("str. 2")) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains("Plan 59 Дмитро")) << tekst.toStdString();
    // The long row runs on over more lines, none cut at the page's edge.
    EXPECT_TRUE(tekst.contains("- Zażółć gęślą jaźń")) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains("KONIEC")) << tekst.toStdString();
    EXPECT_EQ(tekst.count("słowo"), 40) << tekst.toStdString();
    // Nothing drawn past the printable width: 192 mm is 544 pt.
    const QString ramki = Poppler("pdftotext", {"-bbox", "-f", "1", "-l", "1", plik_, "-"});
    // The -bbox output has one word element per line with its edges in points. 192 mm * 72 / 25.4
    // is about 544.3, so 545 leaves less than a point for rounding. Only page 1 is measured, where
    // the long row stands.
    for (const QString& linia : ramki.split('\n'))
        if (linia.contains("<word ")) {
            // Takes the text after xMax=" up to the next quotation mark.
            const double xMax = linia.section("xMax=\"", 1).section('"', 0, 0).toDouble();
            EXPECT_LE(xMax, 545.0) << linia.toStdString();
        }
}

TEST_F(KroRaportPdfPlik, TytulDokumentuINieudanyZapisZostawiaStaryPlik)
{
    TWierszeRaportu w;
    DodajWiersz(w, 0, "Biografia");
    ZapiszRaportPdf(w, plik_, "Jan Kowal - biografia");
    EXPECT_TRUE(Poppler("pdfinfo", {plik_}).contains("Jan Kowal - biografia"));
    const qint64 rozmiar = QFileInfo(plik_).size();
    ASSERT_GT(rozmiar, 0);
    // A folder in the way of the file: refused, the old file stays whole.
    const QString zajety = tmp_.filePath("katalog.pdf");
    // A folder already bearing the report's name cannot be replaced by a file, which forces the
    // write to fail.
    ASSERT_TRUE(QDir().mkpath(zajety));
    EXPECT_THROW(ZapiszRaportPdf(w, zajety, "x"), EKroRaportPdf);
    EXPECT_EQ(QFileInfo(plik_).size(), rozmiar);
}

} // namespace

// Writes a sample report to /tmp/kro-raport.pdf, to be looked at.
TEST(KroRaportPdf, DISABLED_Pokaz)
{
    // The rows go through kinds 0 to 7, with a wrapped text and an overlong plan row among them,
    // so one look covers each row style.
    TWierszeRaportu w;
    DodajWiersz(w, 0, "Plan poszukiwań genealogicznych");
    DodajWiersz(w, 1, "Sporządzono 27.12.2026   -   pozycji: 3");
    DodajWiersz(w, 2, "Archiwum Państwowe w Lublinie   (archiwum)");
    DodajWiersz(w, 3, "adres: ul. Jezuicka 13, 20-113 Lublin");
    DodajWiersz(w, 4, "Akt urodzenia Jana   [Jan Kowal]   (pilny)   termin: 2027");
    DodajZawiniete(w, 5, QString("Księgi metrykalne parafii św. Michała, rocznik 1890, akta urodzeń. ").repeated(4), 86);
    DodajWiersz(w, 6, "");
    DodajWiersz(w, 2, "Bez wskazanego miejsca");
    DodajWiersz(w, 4, QString("Bardzo długi wiersz planu, który nie mieści się na szerokości strony ").repeated(3));
    DodajWiersz(w, 7, "Kronikarium");
    ZapiszRaportPdf(w, "/tmp/kro-raport.pdf", "");
}
