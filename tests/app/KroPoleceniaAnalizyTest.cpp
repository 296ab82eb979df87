// The statistics commands: the File menu's item and the anniversary bar's
// calendar button refuse without a family and open the statistics window,
// after which the person list is read again.
#include "app/KroPoleceniaAnalizy.h"

#include "analysis/KroStatsForm.h"
#include "app/KroMainForm.h"
#include "app/KroUstawienia.h"
#include "core/KroDb.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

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
    ASSERT_TRUE(okno.BtnRocznice->isEnabled());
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

} // namespace
