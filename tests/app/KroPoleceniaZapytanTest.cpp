// The query command of the Plik menu and the card's DNA button: the
// command refuses without a family and opens the query window on it; the
// button shows only for a person with DNA data, opens the DNA window and
// reads the card again after a refresh.
#include "app/KroPoleceniaZapytan.h"

#include "analysis/KroDnaForm.h"
#include "analysis/KroDnaLink.h"
#include "analysis/KroZapytaniaForm.h"
#include "app/KroMainForm.h"
#include "app/KroProgram.h"
#include "app/KroUstawienia.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"
#include "tests/analysis/BazaDnaTestowa.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class KroPoleceniaZapytan : public TRodzinaTestu {
protected:
    KroPoleceniaZapytan()
    {
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        ZapiszUstawienie(QString::fromLatin1(UstRodzina), QStringLiteral("Test"));
    }
};

TEST_F(KroPoleceniaZapytan, ZapytaniaZRodzinaIBez)
{
    db_.Zamknij();
    {
        TFormGlowne okno;
        QStringList teksty;
        Polecenie(okno, "MnuZapytania", {Przycisk(QMessageBox::Ok, &teksty)});
        EXPECT_EQ(teksty, QStringList{"Najpierw otwórz bazę."});
    }
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    QStringList tytuly;
    Polecenie(okno, "MnuZapytania", {Okno<TFormZapytania>([](TFormZapytania* o) {
        o->BtnSqlWykonaj->click();
        EXPECT_TRUE(o->LblWynikOpis->text().startsWith("Wierszy:"));
        o->BtnZamknij->click();
    })},
        &tytuly);
    EXPECT_EQ(tytuly, QStringList{"Własne zapytania"});
}

TEST_F(KroPoleceniaZapytan, PrzyciskDnaKarty)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    const qint64 ewa = Osoba("Ewa", "Kowalska", "F");
    {
        TBazaDnaTestowa dna(KatalogProgramu() + "dna.db");
        dna.Probka(dna.Osoba(QString(), jan));
        dna.Osoba(QString(), ewa);
    }
    db_.Zamknij();
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    okno.PrzejdzDoOsoby(jan);
    ASSERT_EQ(okno.FOsobaId, jan);
    EXPECT_TRUE(okno.BtnDna->isHidden()); // no links yet
    // Refreshed in the window: the card is read again and shows the button.
    QStringList teksty;
    TOknaModalne m({Okno<TFormDna>([](TFormDna* o) { o->BtnOdswiez->click(); }), Przycisk(QMessageBox::Ok, &teksty),
        Znowu(Okno<TFormDna>([](TFormDna* o) { o->BtnZamknij->click(); }))});
    okno.BtnDnaClick();
    EXPECT_TRUE(m.Wszystkie());
    EXPECT_EQ(teksty, QStringList{"Powiązanych osób: 2, z tego z próbką DNA: 1, z porównaniem: 0."});
    EXPECT_TRUE(OsobaMaDna(okno.Db, jan));
    EXPECT_EQ(okno.FOsobaId, jan);
    EXPECT_FALSE(okno.BtnDna->isHidden());
    okno.PrzejdzDoOsoby(ewa);
    EXPECT_TRUE(okno.BtnDna->isHidden()); // linked, but without data
    okno.PrzejdzDoOsoby(jan);
    EXPECT_FALSE(okno.BtnDna->isHidden());
    TOknaModalne m2({Okno<TFormDna>([](TFormDna* o) {
        EXPECT_EQ(o->LblOsoba->text(), "Jan Kowalski");
        o->BtnZamknij->click();
    })});
    ASSERT_TRUE(okno.BtnDna->isEnabled());
    okno.BtnDna->click();
    EXPECT_TRUE(m2.Wszystkie());
}

} // namespace
