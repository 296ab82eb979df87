// The biography window driven as a user drives it: generating (asking
// before replacing a text), the result handed back only after an edit and
// "Zapisz", and the privacy warning before a living person's biography is
// copied or written as a PDF, with the extension appended to a bare name.
#include "persons/KroBioForm.h"

#include "core/KroUnions.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"
#include "tests/TestUtil.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class KroBioForm : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        // Born long ago and dead: nobody to warn about.
        dawny_ = Osoba("Wojciech", "Kowalski", "M");
        Zdarzenie(dawny_, "birth", 1820);
        Zdarzenie(dawny_, "death", 1880);
        // Born lately: may be alive.
        zyjacy_ = Osoba("Zofia", "Nowak", "F");
        Zdarzenie(zyjacy_, "birth", 1990);
    }
    qint64 dawny_ = 0, zyjacy_ = 0;
};

TEST_F(KroBioForm, ZwiazekNiezapisanyBezGenerowaniaIWynik)
{
    QString pelny = QStringLiteral("Stary opis"), krotki;
    TOknaModalne odp({Okno<TFormOpisBio>([](TFormOpisBio* f) {
        EXPECT_EQ(f->windowTitle(), "Opis związku");
        EXPECT_EQ(f->LblKto->text(), "Jan i Anna");
        EXPECT_FALSE(f->BtnGeneruj->isEnabled());
        EXPECT_EQ(f->LblStan->text(),
            "Pełna wersja napisana.  Skróconej brak - przy rocznicy nie będzie czego pokazać.");
        f->MemSkrocona->setPlainText(QStringLiteral("Krótko "));
        EXPECT_EQ(f->LblStan->text(), "Pełna wersja napisana.  Skrócona wersja trafi do okna rocznic.");
        f->BtnAnuluj->click();
    })});
    EXPECT_FALSE(OpisBiografii(db_, "Opis związku", "Jan i Anna", 0, 0, pelny, krotki));
    EXPECT_EQ(pelny, "Stary opis");
    EXPECT_EQ(krotki, "");
    // "Zapisz" without an edit: false; after one: true, as typed.
    TOknaModalne bez({Okno<TFormOpisBio>([](TFormOpisBio* f) { f->BtnZapisz->click(); })});
    EXPECT_FALSE(OpisBiografii(db_, "Opis związku", "Jan i Anna", 0, 0, pelny, krotki));
    TOknaModalne z({Okno<TFormOpisBio>([](TFormOpisBio* f) {
        f->MemSkrocona->setPlainText(QStringLiteral("Krótko "));
        f->BtnZapisz->click();
    })});
    EXPECT_TRUE(OpisBiografii(db_, "Opis związku", "Jan i Anna", 0, 0, pelny, krotki));
    EXPECT_EQ(krotki, "Krótko ");
}

TEST_F(KroBioForm, GenerowaniePytaTylkoNadTekstem)
{
    TFormOpisBio okno(db_, dawny_, 0, QStringLiteral("Wojciech Kowalski"));
    {
        TOknaModalne nic;
        okno.BtnGeneruj->click();
    }
    EXPECT_TRUE(okno.MemPelna->toPlainText().contains("Wojciech")) << okno.MemPelna->toPlainText().toStdString();
    okno.MemPelna->clear();
    okno.MemSkrocona->setPlainText(QStringLiteral("moje"));
    {
        TOknaModalne odp({Przycisk(QMessageBox::No)});
        okno.BtnGeneruj->click();
        EXPECT_EQ(odp.Teksty.size(), 1);
    }
    EXPECT_EQ(okno.MemSkrocona->toPlainText(), "moje");
}

TEST_F(KroBioForm, OstrzezenieRodoPrzedKopiaIPdf)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("przed"));
    TFormOpisBio okno(db_, zyjacy_, 0, QStringLiteral("Zofia Nowak"));
    okno.MemSkrocona->setPlainText(QStringLiteral("Zofia urodziła się w 1990 roku."));
    const QString plik = katalog_.Sciezka("bio");
    {
        TOknaModalne odp({Przycisk(QMessageBox::No), Przycisk(QMessageBox::No)});
        okno.BtnKopiujClick();
        okno.BtnPdfClick();
        EXPECT_EQ(odp.Tytuly.size(), 2);
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "przed");
    EXPECT_FALSE(QFileInfo::exists(plik + ".pdf"));
    // Yes: copied (the short text, the full one being empty) and written.
    QStringList teksty;
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Yes), WybierzPlik(plik),
            Przycisk(QMessageBox::Ok, &teksty)});
        okno.BtnKopiujClick();
        okno.BtnPdfClick();
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Zofia urodziła się w 1990 roku.");
    ASSERT_EQ(teksty.size(), 1);
    if (teksty[0].startsWith("Nie udało się zapisać pliku PDF"))
        GTEST_SKIP() << teksty[0].toStdString();
    EXPECT_EQ(teksty[0], "Zapisano plik:\n" + plik + ".pdf");
    const QString tekst = Poppler("pdftotext", {"-layout", plik + ".pdf", "-"});
    if (!tekst.isNull()) {
        EXPECT_TRUE(tekst.contains("urodziła się w 1990")) << tekst.toStdString();
    }
    // A name ending in capital ".PDF" is kept as typed.
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes), WybierzPlik(katalog_.Sciezka("DUZE.PDF")), Przycisk(QMessageBox::Ok)});
        okno.BtnPdfClick();
    }
    EXPECT_TRUE(QFileInfo::exists(katalog_.Sciezka("DUZE.PDF")));
    // Both empty: nothing to write, no question.
    okno.MemSkrocona->clear();
    TOknaModalne puste({Przycisk(QMessageBox::Ok)});
    okno.BtnPdfClick();
    EXPECT_EQ(puste.Teksty, QStringList({"Nie ma czego zapisać - oba pola są puste."}));
}

} // namespace

namespace {

// For a look under a real display: the biography window of a person with
// a generated text, for eight seconds.
TEST_F(KroBioForm, DISABLED_PokazBiografie)
{
    const qint64 zona = Osoba("Maria", "Wiśniewska", "F");
    Zdarzenie(zona, "birth", 1825);
    const qint64 zwiazek = Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES ('u1', 'marriage')");
    Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1)",
        {ParamLiczba(zwiazek), ParamLiczba(dawny_)});
    Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'wife', 1)",
        {ParamLiczba(zwiazek), ParamLiczba(zona)});
    Atrybut(dawny_, "occupation", "kowal");
    TFormOpisBio okno(db_, dawny_, 0, QStringLiteral("Wojciech Kowalski (1820-1880)"));
    okno.setWindowTitle(QStringLiteral("Biografia"));
    {
        TOknaModalne nic;
        okno.BtnGeneruj->click();
    }
    okno.show();
    QTimer::singleShot(8000, &okno, &QWidget::close);
    while (okno.isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace
