// The report preview driven as a user drives it: the preview and its check
// box, the text and PDF files (the extension appended, a file already there
// replaced only after asking, asked again of the name with its extension),
// the PDF read back with poppler, and printing: without a printer, to a
// printer, and a print job broken by an error aborted, not finished.
#include "analysis/KroReportForm.h"

#include "core/KroPlans.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"
#include "tests/TestUtil.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>

namespace {

class KroReportForm : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        TPlanInfo p;
        p.Tytul = QStringLiteral("Akt chrztu Jana");
        ZapiszPlan(db_, p);
        p.Tytul = QStringLiteral("Akt ślubu Марии");
        p.Zrobione = true;
        ZapiszPlan(db_, p);
    }
    std::unique_ptr<TFormRaport> Okno()
    {
        auto okno = std::make_unique<TFormRaport>(db_, katalog_.Sciezka("export"));
        okno->ZbudujRaport();
        return okno;
    }
    static QByteArray Czytaj(const QString& plik)
    {
        QFile f(plik);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(KroReportForm, PodgladIZrobione)
{
    auto okno = Okno();
    const QString tekst = okno->MemPodglad->toPlainText();
    EXPECT_TRUE(tekst.contains("Akt chrztu Jana"));
    EXPECT_FALSE(tekst.contains("Akt ślubu"));
    EXPECT_EQ(okno->MemPodglad->textCursor().position(), 0);
    okno->ChkGotowe->setChecked(true);
    EXPECT_TRUE(okno->MemPodglad->toPlainText().contains("[zrobione] Akt ślubu Марии"));
}

TEST_F(KroReportForm, TekstZRozszerzeniemBomICrLf)
{
    auto okno = Okno();
    const QString bez = katalog_.Sciezka("raport");
    QString folder, nazwa;
    TOknaModalne odp({WybierzPlik(bez, &folder, &nazwa), Przycisk(QMessageBox::Ok)});
    okno->BtnTekst->click();
    EXPECT_TRUE(QFileInfo(nazwa).fileName().startsWith("plan_poszukiwan_")) << nazwa.toStdString();
    EXPECT_TRUE(nazwa.endsWith(".txt"));
    const QByteArray dane = Czytaj(bez + ".txt");
    ASSERT_TRUE(dane.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(dane.contains("Akt chrztu Jana\r\n"));
    EXPECT_FALSE(dane.mid(3).replace("\r\n", "").contains('\n'));
    EXPECT_TRUE(odp.Teksty.value(0).startsWith("Zapisano:")) << odp.Teksty.join("|").toStdString();
    // Another extension is kept as typed.
    TOknaModalne doc({WybierzPlik(katalog_.Sciezka("raport.doc")), Przycisk(QMessageBox::Ok)});
    okno->BtnTekst->click();
    EXPECT_TRUE(QFileInfo::exists(katalog_.Sciezka("raport.doc")));
    EXPECT_FALSE(QFileInfo::exists(katalog_.Sciezka("raport.doc.txt")));
}

TEST_F(KroReportForm, IstniejacyPlikTylkoPoPytaniuTakzePoDopisaniuRozszerzenia)
{
    auto okno = Okno();
    const QString plik = katalog_.Sciezka("stary.txt");
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stare");
    }
    // Typed without the extension: the file with it is there, so the
    // question comes; No keeps it.
    QStringList teksty;
    {
        TOknaModalne odp({WybierzPlik(katalog_.Sciezka("stary")), Przycisk(QMessageBox::No, &teksty)});
        okno->BtnTekst->click();
    }
    EXPECT_EQ(Czytaj(plik), "stare");
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].contains("stary.txt") && teksty[0].contains("Zastąpić go?")) << teksty[0].toStdString();
    // Typed whole, Yes replaces it.
    {
        TOknaModalne odp({WybierzPlik(plik), Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)});
        okno->BtnTekst->click();
    }
    EXPECT_TRUE(Czytaj(plik).contains("Akt chrztu Jana"));
    // The PDF the same way.
    const QString pdf = katalog_.Sciezka("raport.pdf");
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stary pdf");
    }
    {
        TOknaModalne odp({WybierzPlik(katalog_.Sciezka("raport")), Przycisk(QMessageBox::No)});
        okno->BtnPdf->click();
    }
    EXPECT_EQ(Czytaj(pdf), "stary pdf");
}

TEST_F(KroReportForm, PdfCzytanyPoppleremIBladPokazany)
{
    auto okno = Okno();
    okno->ChkGotowe->setChecked(true);
    const QString pdf = katalog_.Sciezka("export/plan");
    QStringList teksty;
    {
        TOknaModalne odp({WybierzPlik(pdf), Przycisk(QMessageBox::Ok, &teksty)});
        okno->BtnPdf->click();
    }
    ASSERT_EQ(teksty.size(), 1);
    if (teksty[0].contains("Nie udało się zapisać PDF"))
        GTEST_SKIP() << "no TrueType font: " << teksty[0].toStdString();
    EXPECT_TRUE(teksty[0].startsWith("Zapisano:")) << teksty[0].toStdString();
    const QString tekst = Poppler("pdftotext", {"-layout", pdf + ".pdf", "-"});
    if (tekst.isNull())
        GTEST_SKIP() << "poppler-utils are not installed";
    EXPECT_TRUE(tekst.contains("Akt chrztu Jana"));
    EXPECT_TRUE(tekst.contains("Akt ślubu Марии"));
    EXPECT_TRUE(Poppler("pdfinfo", {pdf + ".pdf"}).contains("Plan poszukiwań genealogicznych"));
    // A folder in place of the file: the error in the program's words, the
    // window still open.
    const QString folder = katalog_.Sciezka("export/folder.pdf");
    QDir().mkpath(folder);
    teksty.clear();
    {
        TOknaModalne odp({WybierzPlik(folder), Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok, &teksty)});
        okno->BtnPdf->click();
    }
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith("Nie udało się zapisać PDF:")) << teksty[0].toStdString();
}

TEST_F(KroReportForm, DrukBezDrukarkiNaDrukarceIPrzerwanyBledem)
{
    auto okno = Okno();
    okno->Drukarka = [] { return std::unique_ptr<QPrinter>(); };
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno->BtnDrukuj->click();
        EXPECT_EQ(odp.Opisy, QStringList({"Raport|Nie znaleziono żadnej drukarki. Zapisz raport do PDF."}));
    }
    // A printer writing a PDF file stands for the system's.
    const QString plik = katalog_.Sciezka("druk.pdf");
    okno->Drukarka = [&] {
        auto d = std::make_unique<QPrinter>(QPrinter::HighResolution);
        d->setOutputFormat(QPrinter::PdfFormat);
        d->setOutputFileName(plik);
        return d;
    };
    int przerwane = 0;
    okno->PrzerwijWydruk = [&](QPrinter&) { ++przerwane; };
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno->BtnDrukuj->click();
        EXPECT_EQ(odp.Opisy, QStringList({"Raport|Raport wysłany na drukarkę."}));
    }
    EXPECT_EQ(przerwane, 0);
    EXPECT_TRUE(QFileInfo(plik).size() > 0);
    // A job that fails on its second page is aborted, and nothing says it was sent.
    okno->FWiersze.clear();
    for (int i = 0; i < 200; ++i)
        DodajWiersz(okno->FWiersze, 4, QString("Zadanie %1").arg(i));
    // The printer refuses the second page.
    okno->NowaStronaWydruku = [](QPrinter&) { return false; };
    QStringList teksty;
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok, &teksty)});
        okno->BtnDrukuj->click();
    }
    EXPECT_EQ(przerwane, 1);
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith("Nie udało się wydrukować:")) << teksty[0].toStdString();
}

TEST(KroReportFormTekst, Rozszerzenie)
{
    EXPECT_EQ(ZRozszerzeniem("/a/raport", ".pdf"), "/a/raport.pdf");
    EXPECT_EQ(ZRozszerzeniem("/a/raport.PDF", ".pdf"), "/a/raport.PDF");
    EXPECT_EQ(ZRozszerzeniem("/a/raport.doc", ".pdf"), "/a/raport.doc");
}

// Page breaks: a heading that no longer fits with five lines of its type
// moves to the next page.
TEST(KroReportFormTekst, NaglowekPrzechodziNaNastepnaStrone)
{
    QImage obraz(850, 1100, QImage::Format_RGB32);
    obraz.setDotsPerMeterX(3937);
    obraz.setDotsPerMeterY(3937);
    QPainter p(&obraz);
    TWierszeRaportu w;
    for (int i = 0; i < 45; ++i)
        DodajWiersz(w, 3, QString("linia %1").arg(i));
    DodajWiersz(w, 2, "Nagłówek");
    int stron = 0;
    const int n = MalujRaport(p, QRect(0, 0, 850, 1100), 100, 100, w, [&] { ++stron; });
    EXPECT_EQ(n, stron + 1);
    EXPECT_EQ(n, 2);
}

} // namespace
