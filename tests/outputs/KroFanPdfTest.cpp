/*
 * Saves fan charts as PDF and reads them back with the poppler command-line tools, so page size,
 * fonts and text are judged as a separate PDF reader sees them. The fixture's helper fills the
 * database with ancestors, builds the chart, saves it and returns the path, which the tests hand
 * to pdfinfo, pdffonts or pdftotext. Building has to come before saving, because it sets the root
 * person, the options and the title. Tests that need poppler skip themselves without it, while the
 * save test looks only at the return value, the first bytes and the exception.
 */
#include "outputs/KroFanExport.h"

#include "tests/outputs/RodzinaWachlarza.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

bool JestPoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

class KroFanPdf : public TRodzinaWachlarza {
protected:
    // People are created for at most 6 generations, so in a 9-generation chart the outer rings
    // stay empty. The name holds the generations and 0 or 1 for bent text, such as fan_5_1.pdf, so
    // calls within one test do not overwrite each other.
    QString Pdf(int pokolen, bool poLuku = false, std::initializer_list<int> pominiete = {})
    {
        const qint64 k = Przodkowie(std::min(pokolen, 6), pominiete);
        f_ = std::make_unique<TKroFanExport>(&db_);
        TOpcjeWachlarza o = DomyslneOpcjeWachlarza();
        o.Pokolen = pokolen;
        o.PoLuku = poLuku;
        o.Tytul = QStringLiteral("Ród Nowaków");
        f_->Zbuduj(k, o);
        const QString plik = katalog_.Sciezka(QStringLiteral("export/fan_%1_%2.pdf").arg(pokolen).arg(poLuku));
        // The page width is in millimetres: 297 / 25.4 * 72 is 842 pt, the width the tests expect
        // from pdfinfo.
        f_->ZapiszPdf(plik, 297);
        // KRO_ZAPISZ_PROBKI=folder keeps the PDF there to be looked at.
        if (!qEnvironmentVariableIsEmpty("KRO_ZAPISZ_PROBKI"))
            QFile::copy(
                plik, qEnvironmentVariable("KRO_ZAPISZ_PROBKI") + QLatin1Char('/') + QFileInfo(plik).fileName());
        return plik;
    }
    // Kept after Pdf() returns, because the font test asks the same exporter which typeface it
    // chose.
    std::unique_ptr<TKroFanExport> f_;
};

} // namespace

TEST_F(KroFanPdf, JednaStronaWlasciwegoRozmiaru)
{
    if (!JestPoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    // The width stays the same and the height grows with the generations, up to a square page at
    // 9.
    const std::pair<int, const char*> przypadki[] = {{3, "842 x 522 pts"}, {5, "842 x 758 pts"}, {9, "842 x 842 pts"}};
    for (const auto& [g, rozmiar] : przypadki) {
        const QString info = Poppler(QStringLiteral("pdfinfo"), {Pdf(g)});
        // The newline after the 1 matters: without it 10 or more pages would match too.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
        EXPECT_TRUE(info.contains(QLatin1String(rozmiar))) << g << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Ród Nowaków")))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Kronikarium"))));
    }
}

TEST_F(KroFanPdf, PismoOsadzoneINapisyCzytelne)
{
    if (!JestPoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    // Slot n has its parents in 2n and 2n + 1, so leaving out 3 empties 6 and 7 as well. The last
    // check relies on that.
    const QString plik = Pdf(4, false, {3});
    const QString fonty = Poppler(QStringLiteral("pdffonts"), {plik});
    // The first two lines of pdffonts are the column headings and a row of dashes.
    const QStringList wiersze = fonty.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(wiersze.isEmpty()) << fonty.toStdString();
    for (const QString& w : wiersze) {
        // name, type, encoding, emb, sub, uni, object, id
        const QStringList pola = w.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_GE(pola.size(), 7) << w.toStdString();
        // Counted from the end, because a type such as "CID TrueType" splits into two fields. The
        // object id takes the last two, before it come uni and sub, and emb is fifth from the end.
        EXPECT_EQ(pola.at(pola.size() - 5), QStringLiteral("yes")) << w.toStdString();
    }
    // Only the glyphs used are embedded (Qt does not mark the subset in the
    // font's name, so pdffonts says "no" under "sub"): the font file alone
    // is several hundred kilobytes.
    EXPECT_LT(QFileInfo(plik).size(), 200 * 1024);
    EXPECT_TRUE(fonty.contains(f_->NazwaCzcionki(), Qt::CaseInsensitive) || fonty.contains(QStringLiteral("DejaVu")))
        << fonty.toStdString();
    const QString tekst = Poppler(QStringLiteral("pdftotext"), {plik, QStringLiteral("-")});
    for (const char* s : {"Ród Nowaków", "Piotr Nowak - wachlarz przodków", "Piotr", "Nowak", "* 1990"})
        EXPECT_TRUE(tekst.contains(QString::fromUtf8(s))) << s << "\n" << tekst.toStdString();
    // Turned text comes out letter by letter in the raw order.
    const QString surowy = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), plik, QStringLiteral("-")})
                               .remove(QRegularExpression(QStringLiteral("\\s")));
    // All whitespace has been removed from the text, so names and years are expected run together.
    for (const char* s : {"JózefWiśniewski*1962+2012", "StanisławKamiński"})
        EXPECT_TRUE(surowy.contains(QString::fromUtf8(s))) << s << "\n" << surowy.toStdString();
    // Slot 3 and its parents are empty: no Zofia (slot 3's name) in the file.
    EXPECT_FALSE(tekst.contains(QStringLiteral("Grzegorzewski")));
}

TEST_F(KroFanPdf, NapisyWygieteZnakPoZnaku)
{
    if (!JestPoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString plik = Pdf(5, true);
    const QString info = Poppler(QStringLiteral("pdfinfo"), {plik});
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 758 pts")));
    // Bent lines are written one character at a time; the characters are all there.
    const QString tekst = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), plik, QStringLiteral("-")})
                              .remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char* s : {"Józef", "Wiśniewski", "Grzegorzewski"})
        EXPECT_TRUE(tekst.contains(QString::fromUtf8(s))) << s << "\n" << tekst.toStdString();
}

TEST_F(KroFanPdf, ZapisPrzezPlikZastepczy)
{
    const qint64 k = Przodkowie(3);
    TKroFanExport f(&db_);
    f.Zbuduj(k, DomyslneOpcjeWachlarza());
    const QString plik = katalog_.Sciezka(QStringLiteral("export/a/b/fan.pdf"));
    // Three full generations are 1 + 2 + 4 = 7 people.
    EXPECT_EQ(f.ZapiszPdf(plik, 297), 7);
    QFile p(plik);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_TRUE(p.read(5) == "%PDF-");
    // An ordinary file takes the name zawada, so no folder of that name can be made and the save
    // has to fail with the exporter's own exception.
    QFile zawada(katalog_.Sciezka(QStringLiteral("zawada")));
    ASSERT_TRUE(zawada.open(QIODevice::WriteOnly));
    zawada.close();
    EXPECT_THROW(f.ZapiszPdf(katalog_.Sciezka(QStringLiteral("zawada/fan.pdf")), 297), EKroFanExport);
}
