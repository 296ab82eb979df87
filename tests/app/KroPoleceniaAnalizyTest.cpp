// The statistics commands: the File menu's item and the anniversary bar's
// calendar button refuse without a family and open the statistics window,
// after which the person list is read again. The validator command stamps
// the date of the run and reloads the list only when an editor saved.
#include "app/KroPoleceniaAnalizy.h"

#include "analysis/KroStatsForm.h"
#include "analysis/KroValidatorRodzinyForm.h"
#include "app/KroMainForm.h"
#include "app/KroUstawienia.h"
#include "core/KroDb.h"
#include "core/KroUstawieniaRodziny.h"
#include "persons/KroPersonForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QAction>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the statistics and validator commands through a real main window and judges them by what
// its person card shows afterwards. Tests that need a family fill it through db_, close it, and
// open the same file in a TFormGlowne. Modal windows are answered by actions queued beforehand:
// Polecenie takes them for a menu item, a TOknaModalne object for a mouse click. An action renames
// the person in the database behind the card, so the label tells whether the command read the
// family again.
class KroPoleceniaAnalizy : public TRodzinaTestu {
protected:
    KroPoleceniaAnalizy()
    {
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        ZapiszUstawienie(QString::fromLatin1(UstRodzina), QStringLiteral("Test"));
    }
};

TEST_F(KroPoleceniaAnalizy, BezRodzinyOdmawiaja)
{
    db_.Zamknij();
    TFormGlowne okno;
    ASSERT_FALSE(okno.Db.Otwarta());
    QStringList teksty, tytuly;
    Polecenie(okno, "MnuStatystyki", {Przycisk(QMessageBox::Ok, &teksty)}, &tytuly);
    EXPECT_EQ(teksty, QStringList {QStringLiteral("Najpierw otwórz bazę.")});
    EXPECT_EQ(tytuly, QStringList {QStringLiteral("Kronikarium")});
    Polecenie(okno, "MnuWalidator", {Przycisk(QMessageBox::Ok, &teksty)});
    // One list collects the texts of both runs, so index 1 is the validator's refusal; value()
    // gives an empty string if no second message came.
    EXPECT_EQ(teksty.value(1), QStringLiteral("Najpierw otwórz bazę."));
    ASSERT_TRUE(okno.BtnRocznice->isEnabled());
    // Has to exist before the click, because the message box runs its own event loop and
    // mouseClick returns only after the box is closed.
    TOknaModalne modalne({Przycisk(QMessageBox::Ok, &teksty)});
    QTest::mouseClick(okno.BtnRocznice, Qt::LeftButton);
    EXPECT_TRUE(modalne.Wszystkie());
}

TEST_F(KroPoleceniaAnalizy, OtwierajaStatystykiIOdswiezaja)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalski"), "M");
    db_.Zamknij();
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    okno.PrzejdzDoOsoby(jan);
    QString kalendarz;
    // zmien is captured by value because the action runs after this lambda has returned and its
    // parameter is gone; the other captures are locals of the test.
    auto zamknij = [&](bool zmien) {
        return Okno<TFormStatystyki>([&, zmien](TFormStatystyki* s) {
                   kalendarz = s->TvZestawienia->currentItem() ? s->TvZestawienia->currentItem()->text(0) : QString();
                   if (zmien)
                       okno.Db.WykonajZ(QStringLiteral("UPDATE person_name SET given1 = 'Janusz' WHERE person_id = ?"),
                           {ParamLiczba(jan)});
                   s->reject();
               })
            .Tytul(QStringLiteral("Statystyki rodziny"));
    };
    Polecenie(okno, "MnuStatystyki", {zamknij(true)});
    EXPECT_EQ(kalendarz, QStringLiteral("Kalendarium rocznic"));
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Janusz Kowalski")); // the full refresh
    TOknaModalne modalne({zamknij(false)});
    QTest::mouseClick(okno.BtnRocznice, Qt::LeftButton);
    EXPECT_TRUE(modalne.Wszystkie());
}

TEST_F(KroPoleceniaAnalizy, WalidatorStemplujeDateIOdswiezaPoZapisie)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalski"), "M");
    // Death in 1850 before birth in 1900 gives the validator a finding, so its list has a row to
    // select.
    Zdarzenie(jan, "birth", 1900);
    Zdarzenie(jan, "death", 1850);
    db_.Zamknij();
    const TOknaOsoby poprzednie = OknaOsoby();
    bool zapisz = false;
    TOknaOsoby edytory;
    // The stub renames the person either way and only the returned id differs, so the label can
    // change only through a reload decided by that result.
    edytory.EdytujOsobe = [&](TKroDb& db, qint64 id, const QString&, const QString&, const QString&, QWidget*) {
        db.WykonajZ(QStringLiteral("UPDATE person_name SET given1 = 'Janusz' WHERE person_id = ?"), {ParamLiczba(id)});
        return zapisz ? id : qint64(0);
    };
    UstawOknaOsoby(edytory);
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    okno.PrzejdzDoOsoby(jan);
    ASSERT_TRUE(okno.Akcja(QStringLiteral("MnuWalidator"))->isEnabled());
    QString stempel;
    auto edytuj = Okno<TFormWalidator>([&](TFormWalidator* w) {
        // Read while the window is still open, so the date must be stored before the window
        // closes.
        stempel = CzytajUstawienieRodziny(&okno.Db, KluczeRodziny::NastepnyKrokWalidator);
        w->LvWyniki->setCurrentItem(w->LvWyniki->topLevelItem(0));
        w->BtnOtworz->click();
        w->BtnZamknij->click();
    });
    // The editor changed the name without saving: the card is not reloaded.
    Polecenie(okno, "MnuWalidator", {edytuj.Tytul(QStringLiteral("Walidator rodziny"))});
    EXPECT_EQ(stempel, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Jan Kowalski"));
    // The stub holds zapisz by reference, so the one already installed now reports a save.
    zapisz = true;
    Polecenie(okno, "MnuWalidator", {edytuj});
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Janusz Kowalski"));
    // The installed stub refers to locals of this test and must not outlive it.
    UstawOknaOsoby(poprzednie);
}

} // namespace
