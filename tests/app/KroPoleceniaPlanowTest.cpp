// The research plans command and the card's biography and plans tabs on a
// real family: the plans window from the File menu and the plans tab
// refreshed after it; the biography loaded, edited, saved, and offered for
// saving before another person is shown or a command clears the card; the
// plans tab's commands; the union editor's description reaching the
// biography window.
#include "app/KroPoleceniaPlanow.h"

#include "analysis/KroPlanForm.h"
#include "analysis/KroPlansForm.h"
#include "app/KroMainForm.h"
#include "app/KroUstawienia.h"
#include "core/KroPlans.h"
#include "persons/KroBio.h"
#include "persons/KroPersonForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

class KroPoleceniaPlanow : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        PolaczOkna();
        jan_ = Osoba("Jan", "Kowalski", "M");
        Zdarzenie(jan_, "birth", 1850);
        anna_ = Osoba("Anna", "Nowak", "F");
        Zdarzenie(anna_, "birth", 1855);
        ZapiszBiografieOsoby(db_, jan_, QStringLiteral("Jan był kowalem."), QString());
        db_.Zamknij();
        okno_ = std::make_unique<TFormGlowne>();
        okno_->OtworzRodzine(Plik());
    }
    void TearDown() override
    {
        okno_.reset();
        UstawOknaGlowne({});
        UstawOknaOsoby({});
    }
    QString Zakladka(QWidget* strona) const { return okno_->PcKarta->tabText(okno_->PcKarta->indexOf(strona)); }
    QString BioJana()
    {
        return WczytajBiografieOsoby(okno_->Db, jan_).TekstPelny;
    }

    qint64 jan_ = 0, anna_ = 0;
    std::unique_ptr<TFormGlowne> okno_;
};

TEST_F(KroPoleceniaPlanow, ZakladkaBiografiiWczytujeZapisujeIPytaPrzedInnaOsoba)
{
    okno_->PrzejdzDoOsoby(jan_);
    EXPECT_EQ(okno_->MemBioPelna->toPlainText(), "Jan był kowalem.");
    EXPECT_EQ(okno_->LblBioStan->text(), "Brak wersji skróconej - rocznice jej nie pokażą");
    EXPECT_EQ(Zakladka(okno_->TabBiografia), "Biografia");
    okno_->MemBioPelna->setPlainText(QStringLiteral("Jan był kowalem we wsi."));
    EXPECT_EQ(Zakladka(okno_->TabBiografia), "Biografia *");
    EXPECT_EQ(okno_->LblBioStan->text(), "Zmiany niezapisane");
    // Another person: the question first, Yes saves.
    QStringList teksty;
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes, &teksty)});
        okno_->PrzejdzDoOsoby(anna_);
    }
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith("Biografia osoby Jan Kowalski")) << teksty[0].toStdString();
    EXPECT_EQ(BioJana(), "Jan był kowalem we wsi.");
    EXPECT_EQ(okno_->MemBioPelna->toPlainText(), "");
    // Saved with the button; the same person loaded again asks nothing.
    okno_->PrzejdzDoOsoby(jan_);
    okno_->MemBioSkrocona->setPlainText(QStringLiteral("Kowal."));
    okno_->BtnBioZapisz->click();
    EXPECT_EQ(WczytajBiografieOsoby(okno_->Db, jan_).TekstKrotki, "Kowal.");
    EXPECT_EQ(okno_->LblBioStan->text(), "Zapisana");
    TOknaModalne nic;
    okno_->PokazOsobe(jan_);
}

// Every command that clears the card offers to save first: deleting the
// person, the refresh after an import or an undo, opening a family.
TEST_F(KroPoleceniaPlanow, NiezapisanaBiografiaNieGinieGdyKartaCzyszczona)
{
    okno_->PrzejdzDoOsoby(jan_);
    okno_->MemBioPelna->setPlainText(QStringLiteral("Pierwsza wersja."));
    QStringList teksty;
    {
        // The biography's question, then the deletion's (No).
        TOknaModalne odp({Przycisk(QMessageBox::Yes, &teksty), Przycisk(QMessageBox::No, &teksty)});
        okno_->MnuUsunClick();
    }
    ASSERT_EQ(teksty.size(), 2);
    EXPECT_TRUE(teksty[0].startsWith("Biografia osoby")) << teksty[0].toStdString();
    EXPECT_EQ(BioJana(), "Pierwsza wersja.");

    okno_->MemBioPelna->setPlainText(QStringLiteral("Druga wersja."));
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes)});
        okno_->OdswiezPoImporcie();
    }
    EXPECT_EQ(BioJana(), "Druga wersja.");
    EXPECT_EQ(okno_->FBioOsobaId, 0);

    okno_->PrzejdzDoOsoby(jan_);
    okno_->MemBioPelna->setPlainText(QStringLiteral("Trzecia wersja."));
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes)});
        okno_->OtworzRodzine(Plik());
    }
    okno_->PrzejdzDoOsoby(jan_);
    EXPECT_EQ(okno_->MemBioPelna->toPlainText(), "Trzecia wersja.");
    // No: dropped, asked once only.
    okno_->MemBioPelna->setPlainText(QStringLiteral("Porzucona."));
    {
        TOknaModalne odp({Przycisk(QMessageBox::No)});
        okno_->OdswiezPoImporcie();
    }
    EXPECT_EQ(BioJana(), "Trzecia wersja.");
}

TEST_F(KroPoleceniaPlanow, ZakladkaPlanowIPolecenieMenu)
{
    okno_->PrzejdzDoOsoby(jan_);
    EXPECT_EQ(Zakladka(okno_->TabPlany), "Plany");
    {
        TOknaModalne odp({Okno<TFormPlan>([&](TFormPlan* f) {
            EXPECT_EQ(f->Plan.CelId, jan_);
            f->EdtTytul->setText(QStringLiteral("Akt chrztu"));
            f->BtnZapisz->click();
        })});
        okno_->BtnPlanDodaj->click();
    }
    ASSERT_EQ(okno_->LvPlanyOsoby->topLevelItemCount(), 1);
    EXPECT_EQ(okno_->LvPlanyOsoby->topLevelItem(0)->text(1), "-");
    EXPECT_EQ(okno_->LvPlanyOsoby->topLevelItem(0)->text(3), "do zrobienia");
    EXPECT_EQ(Zakladka(okno_->TabPlany), "Plany (1)");
    okno_->LvPlanyOsoby->setCurrentItem(okno_->LvPlanyOsoby->topLevelItem(0));
    okno_->BtnPlanGotowe->click();
    EXPECT_EQ(okno_->LvPlanyOsoby->topLevelItem(0)->text(3), "załatwione");
    EXPECT_EQ(Zakladka(okno_->TabPlany), "Plany");
    // The menu's plans window; a plan ticked there shows on the tab after.
    Polecenie(*okno_, "MnuPlany", {Okno<TFormPlany>([](TFormPlany* w) {
        EXPECT_EQ(w->windowTitle(), "Plany poszukiwań (0)");
        w->CbZakres->setCurrentIndex(0);
        w->LvPlany->setCurrentItem(w->LvPlany->topLevelItem(0));
        w->BtnOdhacz->click();
        w->reject();
    })});
    EXPECT_EQ(Zakladka(okno_->TabPlany), "Plany (1)");
    okno_->LvPlanyOsoby->setCurrentItem(okno_->LvPlanyOsoby->topLevelItem(0));
    QStringList teksty;
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes, &teksty)});
        okno_->BtnPlanUsun->click();
    }
    EXPECT_EQ(teksty, QStringList({"Usunąć plan „Akt chrztu”?"}));
    EXPECT_EQ(okno_->LvPlanyOsoby->topLevelItemCount(), 0);
}

TEST_F(KroPoleceniaPlanow, OpisZwiazkuPrzezOknoBiografii)
{
    const auto& opis = OknaOsoby().OpisZwiazku;
    ASSERT_TRUE(opis.Wczytaj && opis.Edytuj && opis.Zapisz);
    const qint64 zwiazek = 0;
    QString pelny, krotki;
    TOknaModalne odp({Dowolne([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Opis związku");
        static_cast<QDialog*>(w)->reject();
    })});
    EXPECT_FALSE(opis.Edytuj(okno_->Db, "Opis związku", "Jan i Anna", zwiazek, pelny, krotki, okno_.get()));
}

} // namespace

namespace {

// For a look under a real display: the card's biography tab with a stored
// biography being edited, then the plans tab, four seconds each.
TEST_F(KroPoleceniaPlanow, DISABLED_PokazZakladki)
{
    TPlanInfo p;
    p.Tytul = QStringLiteral("Akt chrztu Jana");
    p.CelTyp = QStringLiteral("person");
    p.CelId = jan_;
    p.Priorytet = 2;
    ZapiszPlan(okno_->Db, p);
    p.Tytul = QStringLiteral("Akt ślubu");
    p.Priorytet = 0;
    p.Zrobione = true;
    ZapiszPlan(okno_->Db, p);
    okno_->FPierwszePokazanie = false;
    okno_->show();
    okno_->PrzejdzDoOsoby(jan_);
    okno_->PcKarta->setCurrentWidget(qEnvironmentVariableIsSet("KRO_POKAZ_PLANY") ? okno_->TabPlany : okno_->TabBiografia);
    okno_->MemBioSkrocona->setPlainText(QStringLiteral("Kowal z Tarnowa."));
    QTimer::singleShot(8000, okno_.get(), &QWidget::close);
    TOknaModalne odp({}, TOknaModalne::Domyslnie);
    while (okno_->isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace
