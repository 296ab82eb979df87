// The research places windows driven as a user drives them: the list and
// its search, the editor refusing a blank name and mending an unknown kind,
// the picker's choice, and the question before a delete, which counts the
// plans and sources and names the parish cards that point at the place.
#include "core/KroPlans.h"
#include "sources/KroPlaceForm.h"
#include "sources/KroPlacesForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Places and plans are saved through the program's own functions, and the windows then run on the
// same database. A modal window blocks the call that opens it, so the answers are handed to
// TOknaModalne beforehand, in the order in which the windows will open; a handler may itself open
// the window that the next one answers.
class KroPlacesForm : public TRodzinaTestu {
protected:
    // The kind is left at its default, which the list shows as "archiwum".
    qint64 Miejsce(const QString& nazwa, const QString& adres = QString())
    {
        TMiejsceInfo m;
        m.Nazwa = nazwa;
        m.Adres = adres;
        return ZapiszMiejscePoszukiwan(db_, m);
    }
    // Whether the plan is done matters to the list, whose column leaves done plans out, but not to
    // the question before a delete, which counts them too.
    void Plan(qint64 miejsce, bool zrobione)
    {
        TPlanInfo p;
        p.Tytul = QStringLiteral("Plan");
        p.MiejsceId = miejsce;
        p.Zrobione = zrobione;
        ZapiszPlan(db_, p);
    }
};

TEST_F(KroPlacesForm, ListaSzukanieIKolumnaPlanow)
{
    const qint64 a = Miejsce("Archiwum Diecezjalne", "Tarnów");
    Miejsce("Urząd Stanu Cywilnego", "Kraków");
    Plan(a, true);
    TFormMiejsca okno(db_, false);
    okno.FormShow();
    okno.show();
    // The mouse events further down are aimed at positions in the list, so the window has to be on
    // screen and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    ASSERT_EQ(okno.LvMiejsca->topLevelItemCount(), 2);
    EXPECT_EQ(okno.LvMiejsca->topLevelItem(0)->text(0), "Archiwum Diecezjalne");
    EXPECT_EQ(okno.LvMiejsca->topLevelItem(0)->text(1), "archiwum");
    EXPECT_EQ(okno.LvMiejsca->topLevelItem(0)->text(2), "Tarnów");
    // Only a done plan: the column shows nothing.
    EXPECT_EQ(okno.LvMiejsca->topLevelItem(0)->text(3), "");
    // The name of this place does not contain "krak": the match comes from its address, Kraków,
    // and ignores case.
    okno.EdtSzukaj->setText(QStringLiteral("krak"));
    ASSERT_EQ(okno.LvMiejsca->topLevelItemCount(), 1);
    EXPECT_EQ(okno.LvMiejsca->topLevelItem(0)->text(0), "Urząd Stanu Cywilnego");
    // Browse mode: a double click opens the editor.
    TOknaModalne odp({Okno<TFormMiejsce>([](TFormMiejsce* e) {
        EXPECT_EQ(e->windowTitle(), "Miejsce poszukiwań - edycja");
        EXPECT_EQ(e->EdtNazwa->text(), "Urząd Stanu Cywilnego");
        e->reject();
    })});
    QTreeWidgetItem* w = okno.LvMiejsca->topLevelItem(0);
    okno.LvMiejsca->setCurrentItem(w);
    QApplication::processEvents();
    // A plain click goes first, as in a real double click. An item view accepts the double click
    // for an item only when the press before it fell on the same one.
    QTest::mouseClick(okno.LvMiejsca->viewport(), Qt::LeftButton, {}, okno.LvMiejsca->visualItemRect(w).center());
    QTest::mouseDClick(okno.LvMiejsca->viewport(), Qt::LeftButton, {}, okno.LvMiejsca->visualItemRect(w).center());
    EXPECT_TRUE(odp.Tytuly.size() == 1);
}

TEST_F(KroPlacesForm, EdytorPustaNazwaINieznanyRodzaj)
{
    const qint64 id = Miejsce("Biblioteka");
    // Set with plain SQL to put a kind into the row that the editor's list does not offer.
    db_.Wykonaj(QStringLiteral("UPDATE repository SET kind = 'zamek' WHERE id = %1").arg(id));
    TOknaModalne odp({Okno<TFormMiejsce>([](TFormMiejsce* e) {
                          EXPECT_EQ(e->CbRodzaj->currentText(), "archiwum");
                          e->EdtNazwa->setText(QStringLiteral("   "));
                          // Spaces alone count as blank. The click opens the message box, which
                          // the second handler answers, and only then does this handler go on,
                          // with the editor still open for another try.
                          e->BtnZapisz->click();
                          EXPECT_TRUE(e->isVisible());
                          e->EdtNazwa->setText(QStringLiteral(" Biblioteka Narodowa "));
                          e->BtnZapisz->click();
                      }),
        Przycisk(QMessageBox::Ok)});
    // The same id comes back, as an existing place was saved and no new one made.
    EXPECT_EQ(EdytujMiejscePoszukiwan(db_, id), id);
    // Index 1 because the message box was the second window to open, after the editor. The title
    // and the text are joined with a bar.
    EXPECT_EQ(odp.Opisy.value(1), "Miejsce poszukiwań|Podaj nazwę miejsca.");
    const TMiejsceInfo m = WczytajMiejscePoszukiwan(db_, id);
    EXPECT_EQ(m.Nazwa, "Biblioteka Narodowa");
    // Saving writes the kind the editor showed, so the unknown one is gone from the row.
    EXPECT_EQ(m.Rodzaj, "archiwum");
}

TEST_F(KroPlacesForm, WybieraczZwracaWybraneIDodajeBezWyboru)
{
    const qint64 a = Miejsce("Archiwum");
    const qint64 b = Miejsce("Biblioteka");
    qint64 nowe = 0;
    TOknaModalne odp({Okno<TFormMiejsca>([&](TFormMiejsca* m) {
                          // The id given to the picker is selected when it opens.
                          EXPECT_EQ(m->WybraneId(), b);
                          // Opens the editor, which the second handler fills in and saves; the
                          // next line runs after it has closed.
                          m->BtnDodaj->click();
                          // Added and selected, the window still open.
                          nowe = m->WybraneId();
                          EXPECT_TRUE(m->isVisible());
                          m->BtnEdytuj->click();
                      }),
        Okno<TFormMiejsce>([](TFormMiejsce* e) {
            EXPECT_EQ(e->windowTitle(), "Miejsce poszukiwań - nowe");
            e->EdtNazwa->setText(QStringLiteral("Muzeum"));
            e->BtnZapisz->click();
        })});
    EXPECT_GT(WybierzMiejscePoszukiwan(db_, b), 0);
    EXPECT_NE(nowe, a);
    EXPECT_EQ(WczytajMiejscePoszukiwan(db_, nowe).Nazwa, "Muzeum");
    TOknaModalne anuluj({Anuluj()});
    // Cancelling gives 0 even though a place was passed in and selected, so a caller can tell it
    // from a choice.
    EXPECT_EQ(WybierzMiejscePoszukiwan(db_, a), 0);
}

TEST_F(KroPlacesForm, PytanieOUsuniecieLiczyPlanyZrodlaIParafie)
{
    const qint64 id = Miejsce("Archiwum Archidiecezjalne");
    Plan(id, true);
    for (int i = 0; i < 5; ++i)
        Wstaw("INSERT INTO source(uuid, title, repository_id) VALUES (?, 'Księga', ?)",
            {ParamTekst(QString("src-%1").arg(i)), ParamLiczba(id)});
    // Inserted in reverse order of name. The question must list Bazylika Mariacka first, which
    // shows that the names are sorted.
    Wstaw("INSERT INTO parish(uuid, name, repository_id) VALUES ('par-1', 'Św. Jana', ?)", {ParamLiczba(id)});
    Wstaw("INSERT INTO parish(uuid, name, repository_id) VALUES ('par-2', 'Bazylika Mariacka', ?)", {ParamLiczba(id)});
    const qint64 tylkoPlan = Miejsce("Urząd");
    Plan(tylkoPlan, false);

    TFormMiejsca okno(db_, false);
    // This window is never shown: FormShow is called directly, and click() on a button needs no
    // visible window.
    okno.FormShow();
    QStringList teksty;
    {
        // The first question is answered No and the second Yes, and both texts are collected for
        // the checks after the block.
        TOknaModalne odp({Przycisk(QMessageBox::No, &teksty), Przycisk(QMessageBox::Yes, &teksty)});
        okno.Zaznacz(id);
        okno.BtnUsun->click();
        okno.Zaznacz(tylkoPlan);
        okno.BtnUsun->click();
    }
    ASSERT_EQ(teksty.size(), 2);
    // Each kind of reference has a paragraph of its own, with word forms that follow the number.
    // The second text has only the plan's paragraph, so a kind with no references is left out.
    EXPECT_EQ(teksty[0],
        "Usunąć miejsce „Archiwum Archidiecezjalne\"?\n\n"
        "Wskazuje na nie 1 plan. Plan zostanie, ale straci adres.\n\n"
        "Leżą tu oryginały 5 źródeł. Opisy ksiąg zostaną, ale przestaną wskazywać archiwum.\n\n"
        "Wskazują na nie 2 karty parafii lub urzędów: Bazylika Mariacka, Św. Jana. Karty zostaną, ale przestaną "
        "wskazywać to miejsce.");
    EXPECT_EQ(teksty[1], "Usunąć miejsce „Urząd\"?\n\nWskazuje na nie 1 plan. Plan zostanie, ale straci adres.");
    // No: nothing deleted; Yes: the place gone, its plan without it.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish WHERE repository_id IS NOT NULL"), 2);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM repository"), 1);
    EXPECT_EQ(okno.LvMiejsca->topLevelItemCount(), 1);
}

// Needs no database: the question is built from the name and the counted references alone.
TEST(KroPlacesFormTekst, PytanieNazywaDziesiecParafii)
{
    TOdwolaniaMiejsca o;
    // Twelve names, padded to two digits. The sentence gives the full count, lists the first ten
    // and sums up the rest: 12 - 10 = 2.
    for (int i = 1; i <= 12; ++i)
        o.Parafie << QString("P%1").arg(i, 2, 10, QChar('0'));
    const QString t = PytanieOUsuniecieMiejsca("X", o);
    EXPECT_TRUE(t.contains("12 kart parafii lub urzędów: P01, P02, P03, P04, P05, P06, P07, P08, P09, P10 i 2 innych."))
        << t.toStdString();
}

} // namespace
