// The export window driven as a user drives it: its first state and the
// default file, the dialect changing description and name, the checks
// before an export, an export with its summary, a refused overwrite and a
// failing export that leaves the old file and the summary as they were.
#include "gedcom/KroGedExportForm.h"

#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Drives the export window over a database with two persons and checks its widgets, the written
// bytes and the message boxes. Okno opens the window with a fixed date, so that default file names
// can be foretold. A test then fills in the fields and queues its answers in TOknaModalne before
// the click, because a modal box holds up the call until it is answered; odp.Opisy tells
// afterwards which boxes appeared. Files are made under katalog_.
class KroGedExportForm : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        Osoba("Jan", "Kowalski", "M");
        Osoba("Anna", "Nowak", "F");
    }
    std::unique_ptr<TFormEksportGed> Okno()
    {
        auto okno = std::make_unique<TFormEksportGed>(db_, katalog_.Sciezka());
        okno->Dzis = QDate(2026, 12, 19);
        // Must follow the change of date, which can be set only after the constructor has run; the
        // default name contains that date.
        okno->UstawDomyslnyPlik();
        okno->show();
        // EXPECT and not ASSERT, because a fatal check returns without a value and this method has
        // to return the window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
        return okno;
    }
    // A file that cannot be opened reads as empty, so a missing file and an empty one look the
    // same to the caller.
    static QByteArray Tresc(const QString& plik)
    {
        QFile f(plik);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The data reaches the
    // disk when the QFile closes at the end of the method.
    static void Zapisz(const QString& plik, const QByteArray& dane)
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dane);
    }
    // Only names the folder. A test that wants it to exist has to make it.
    QString Eksport() const { return QDir::cleanPath(katalog_.Sciezka("export")); }
};

TEST_F(KroGedExportForm, OtwarcieIDomyslnyPlik)
{
    // Made before the window opens, because the default file goes into this folder only if it
    // already exists.
    QDir().mkpath(Eksport());
    auto okno = Okno();
    EXPECT_EQ(okno->windowTitle(), "Eksport GEDCOM");
    EXPECT_EQ(okno->CbStandard->count(), 4);
    EXPECT_EQ(okno->CbStandard->currentText(), "GEDCOM 5.5.1");
    EXPECT_EQ(okno->WybranyStandard(), 0);
    EXPECT_TRUE(okno->LblOpis->text().startsWith("Najbezpieczniejszy wybór"));
    EXPECT_TRUE(okno->ChkChron->isChecked());
    EXPECT_TRUE(okno->ChkZrodla->isChecked());
    EXPECT_TRUE(okno->ChkDokumenty->isChecked());
    EXPECT_TRUE(okno->MemRaport->toPlainText().isEmpty());
    // The name joins the dialect and the date: 5.5.1 gives "551" and 19 December 2026 gives
    // "20261219".
    EXPECT_EQ(QDir::cleanPath(okno->EdtPlik->text()), Eksport() + "/kronikarium_551_20261219.ged");

    okno->CbStandard->setCurrentIndex(2);
    EXPECT_TRUE(okno->LblOpis->text().startsWith("Plik pod MyHeritage"));
    EXPECT_EQ(QDir::cleanPath(okno->EdtPlik->text()), Eksport() + "/kronikarium_myheritage_20261219.ged");
    okno->EdtPlik->setText("moj.ged");
    okno->CbStandard->setCurrentIndex(1);
    EXPECT_EQ(QFileInfo(okno->EdtPlik->text()).fileName(), "kronikarium_7_20261219.ged")
        << "a typed name gives way to the dialect's";
    // An index beyond the four dialects gets the description of the last one, index 3.
    EXPECT_EQ(OpisStandardu(9), OpisStandardu(3));

    // The dialect is still index 1 here, so only the folder of the expected name changes and "_7_"
    // stays.
    QDir(Eksport()).removeRecursively();
    okno->UstawDomyslnyPlik();
    EXPECT_EQ(
        QDir::cleanPath(okno->EdtPlik->text()), QDir::cleanPath(katalog_.Sciezka()) + "/kronikarium_7_20261219.ged")
        << "without an export folder the file lies in the program folder";
    EXPECT_FALSE(QFileInfo::exists(Eksport())) << "the folder is not made here";
}

TEST_F(KroGedExportForm, EksportPiszePlikIPodsumowanie)
{
    auto okno = Okno();
    // The outer spaces must be gone in the file, where the line is expected as "1 NAME Tomasz".
    okno->EdtAutor->setText("  Tomasz  ");
    okno->EdtPlik->setText(katalog_.Sciezka("nowy/podkatalog/rodzina.ged"));
    const QString plik = okno->PlikDocelowy();
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    // Returns only after the box has been answered and the export is over, so the file and the
    // summary can be read straight away.
    QTest::mouseClick(okno->BtnEksportuj, Qt::LeftButton);
    ASSERT_EQ(odp.Opisy.size(), 1);
    EXPECT_EQ(odp.Opisy[0], "Eksport GEDCOM|Plik zapisany:\n" + plik);
    const QByteArray dane = Tresc(plik);
    // The byte order mark is a literal of its own, because "0" is a hex digit and would otherwise
    // be read as part of the escape \xBF.
    EXPECT_TRUE(dane.startsWith("\xEF\xBB\xBF"
                                "0 HEAD\r\n"))
        << "the missing folders are made";
    EXPECT_TRUE(dane.contains("1 NAME Tomasz\r\n"));
    EXPECT_TRUE(dane.endsWith("0 TRLR\r\n"));
    const QString raport = okno->MemRaport->toPlainText();
    EXPECT_TRUE(raport.contains("GEDCOM 5.5.1"));
    EXPECT_TRUE(raport.endsWith("\n\nZapisano: " + plik));
    okno->CbStandard->setCurrentIndex(1);
    EXPECT_TRUE(okno->MemRaport->toPlainText().isEmpty()) << "another dialect clears the result of the one before";
}

TEST_F(KroGedExportForm, SprawdzeniaPrzedEksportem)
{
    auto okno = Okno();
    okno->EdtPlik->setText("   ");
    {
        // Each queue lives in its own block, so it is gone before the next one is set up.
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno->BtnEksportujClick();
        ASSERT_EQ(odp.Opisy.size(), 1);
        EXPECT_EQ(odp.Opisy[0], "Eksport GEDCOM|Podaj nazwę pliku.");
    }
    // A folder that cannot be made: a file stands in its way.
    Zapisz(katalog_.Sciezka("zajete"), "plik");
    okno->EdtPlik->setText(katalog_.Sciezka("zajete/rodzina.ged"));
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno->BtnEksportujClick();
        ASSERT_EQ(odp.Opisy.size(), 1);
        EXPECT_EQ(odp.Opisy[0],
            "Eksport GEDCOM|Nie udało się utworzyć katalogu:\n" + QDir::cleanPath(katalog_.Sciezka("zajete")));
    }
    // A name without a folder goes where the default file goes.
    okno->EdtPlik->setText("sam.ged");
    // No export folder was made in this test, so the bare name lands in the program folder.
    EXPECT_EQ(okno->PlikDocelowy(), QDir::cleanPath(katalog_.Sciezka("sam.ged")));
    // Neither refused attempt may leave a summary behind.
    EXPECT_TRUE(okno->MemRaport->toPlainText().isEmpty());
}

TEST_F(KroGedExportForm, OdmowaNadpisaniaINieudanyEksport)
{
    const QString plik = katalog_.Sciezka("stary.ged");
    Zapisz(plik, "stary");
    auto okno = Okno();
    okno->EdtPlik->setText(plik);
    {
        TOknaModalne odp({Przycisk(QMessageBox::No)});
        okno->BtnEksportujClick();
        // One box only: after "No" the run stops, with no message that a file was saved.
        ASSERT_EQ(odp.Opisy.size(), 1);
        EXPECT_EQ(odp.Opisy[0], "Eksport GEDCOM|Plik już istnieje:\n" + plik + "\n\nNadpisać?");
    }
    EXPECT_EQ(Tresc(plik), "stary");
    EXPECT_TRUE(okno->MemRaport->toPlainText().isEmpty());

    // A successful export first, so that the summary holds something.
    okno->EdtPlik->setText(katalog_.Sciezka("pierwszy.ged"));
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno->BtnEksportujClick();
    }
    const QString przed = okno->MemRaport->toPlainText();
    // Fatal, because with an empty summary the comparison at the end would prove nothing.
    ASSERT_FALSE(przed.isEmpty());
    // Living persons cannot be told without the life-status view: the run fails.
    db_.Wykonaj("DROP VIEW v_stan_zycia");
    okno->EdtPlik->setText(plik);
    // Answers in the order the boxes come: Yes to overwriting, then Ok to the failure message.
    TOknaModalne odp({Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)});
    okno->BtnEksportujClick();
    ASSERT_EQ(odp.Opisy.size(), 2);
    // Only the start is compared, since the rest is the text of the error itself.
    EXPECT_TRUE(odp.Opisy[1].startsWith("Eksport GEDCOM|Eksport się nie powiódł:\n")) << odp.Opisy[1].toStdString();
    EXPECT_EQ(Tresc(plik), "stary") << "the old file outlives a failed run";
    EXPECT_EQ(okno->MemRaport->toPlainText(), przed);
}

TEST_F(KroGedExportForm, PrzegladajWpisujeWybranyPlik)
{
    auto okno = Okno();
    const QString wybrany = katalog_.Sciezka("wybrany.ged");
    // The leading :: is needed because the fixture's own method Okno hides the global template of
    // that name.
    TOknaModalne odp({::Okno<QFileDialog>([&](QFileDialog* d) {
        // Typed into the name field, as a user would.
        auto* nazwa = d->findChild<QLineEdit*>("fileNameEdit");
        // A failure here leaves only the lambda, not the test.
        ASSERT_NE(nazwa, nullptr);
        nazwa->setText(wybrany);
        // done is protected in QFileDialog but public in QDialog, hence the cast; the call is
        // virtual and still reaches the file dialog. It also passes by accept, which would first
        // examine the typed name.
        static_cast<QDialog*>(d)->done(QDialog::Accepted);
    })});
    okno->BtnPrzegladajClick();
    EXPECT_EQ(odp.Opisy, QStringList({"Eksport GEDCOM"}));
    EXPECT_EQ(QDir::cleanPath(okno->EdtPlik->text()), QDir::cleanPath(wybrany));
}

// The DISABLED_ prefix keeps this out of a normal run. No answers are queued, so it is for opening
// the window by hand, with GoogleTest told to run disabled tests.
TEST_F(KroGedExportForm, DISABLED_Pokaz)
{
    QDir().mkpath(Eksport());
    PokazEksportGed(db_, katalog_.Sciezka());
}

} // namespace
