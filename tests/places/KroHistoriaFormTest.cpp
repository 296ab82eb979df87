// The historical events windows driven as a user drives them: the editor's
// dates, scope and place, a refused save that leaves no place behind, the
// events window with who of the family lived then, a catalogue added twice
// and a deletion.
#include "places/KroHistoriaForm.h"

#include "core/KroDb.h"
#include "places/KroKatalogiHistorii.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// Shared base of the event tests. The guard member lives as long as the test, while a test that
// expects message boxes opens a TOknaModalne of its own in an inner block, so those answers apply
// just to the clicks made there.
class KroHistoriaForm : public TRodzinaTestu {
protected:
    // A window a test does not expect fails it instead of hanging it.
    TOknaModalne straz_;
    // Saves an event directly, without the editor, and returns its id. rokDo stays 0 for an event
    // that has no closing year.
    qint64 Wydarzenie(const QString& nazwa, int rok, int rokDo = 0)
    {
        TWydarzenieHist w;
        w.Nazwa = nazwa;
        w.Rok = rok;
        w.RokDo = rokDo;
        return ZapiszWydarzenieHist(db_, w);
    }
    static QStringList Kolumna(QTreeWidget* lista, int k)
    {
        QStringList w;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            w << lista->topLevelItem(i)->text(k);
        return w;
    }
};

TEST_F(KroHistoriaForm, NoweZRokiemIZasiegiem)
{
    TFormWydarzenieHist okno(db_);
    // Id 0 opens the editor for a new event; after a successful save the new id is read from
    // okno.Wydarzenie.
    okno.Wypelnij(0);
    okno.EdtNazwa->setText(QStringLiteral("  Powstanie styczniowe "));
    okno.EdtRok->setText(QStringLiteral("1863"));
    // Neither "x" nor "-4" is a usable number. The save drops them and stores NULL instead of
    // refusing, so only the year is left of the date.
    okno.EdtMiesiac->setText(QStringLiteral("x"));
    okno.EdtDzienDo->setText(QStringLiteral("-4"));
    // Typed in lower case, yet saved as the code "Europa": a known scope is recognised whatever
    // its case. The box later shows the label for that code, while "Galicja" matches no scope and
    // is stored as written.
    okno.CbZasieg->setEditText(QStringLiteral("europa"));
    okno.BtnZapiszClick();
    ASSERT_EQ(okno.result(), QDialog::Accepted);
    const qint64 id = okno.Wydarzenie.Id;
    ASSERT_GT(id, 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM hist_event WHERE id = ? AND name = 'Powstanie styczniowe' AND date_y = 1863 "
                   "AND date_m IS NULL AND date_d IS NULL AND date_y2 IS NULL AND date_d2 IS NULL AND place_id IS NULL",
                  {ParamLiczba(id)}),
        1);
    EXPECT_EQ(CzytajWydarzenieHist(db_, id).Zasieg, QStringLiteral("Europa"));

    // Read back: only the year shows; a scope that is no label stays as typed.
    TFormWydarzenieHist edycja(db_);
    edycja.Wypelnij(id);
    EXPECT_EQ(edycja.EdtRok->text(), QStringLiteral("1863"));
    EXPECT_TRUE(edycja.EdtMiesiac->text().isEmpty());
    EXPECT_EQ(edycja.CbZasieg->currentText(), EtykietaZasiegu(QStringLiteral("Europa")));
    edycja.CbZasieg->setEditText(QStringLiteral("Galicja"));
    edycja.BtnZapiszClick();
    EXPECT_EQ(CzytajWydarzenieHist(db_, id).Zasieg, QStringLiteral("Galicja"));
    const TWydarzenieHist bezZasiegu = CzytajWydarzenieHist(db_, Wydarzenie(QStringLiteral("Potop"), 1655));
    EXPECT_TRUE(bezZasiegu.Zasieg.isEmpty());
}

// A place typed in the editor is made only by a save that succeeds.
TEST_F(KroHistoriaForm, MiejsceTylkoPrzyUdanymZapisie)
{
    TFormWydarzenieHist okno(db_);
    okno.Wypelnij(0);
    okno.EdtNazwa->setText(QStringLiteral("Pożar miasta"));
    okno.EdtRok->setText(QStringLiteral("1850"));
    // The end, 1849, lies a year before the start, 1850, which makes the save fail after the place
    // has already been typed.
    okno.EdtRokDo->setText(QStringLiteral("1849"));
    okno.CbMiejsce->setEditText(QStringLiteral("Bełżyce"));
    QStringList teksty;
    {
        TOknaModalne okna({Przycisk(QMessageBox::Ok, &teksty)});
        okno.BtnZapiszClick();
    }
    EXPECT_EQ(teksty, QStringList {QStringLiteral("Koniec wydarzenia jest wcześniejszy niż początek.")});
    // The dialog was not accepted, so the user can correct the entry in the same window.
    EXPECT_EQ(okno.result(), QDialog::Rejected);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE name = 'Bełżyce'"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM hist_event"), 0);
    EXPECT_EQ(okno.CbMiejsce->currentText(), QStringLiteral("Bełżyce")) << "the input stays";

    // The second attempt changes nothing but the end year. The place text kept in the box is now
    // turned into a place and linked, and the join finds exactly one such event.
    okno.EdtRokDo->clear();
    okno.BtnZapiszClick();
    ASSERT_EQ(okno.result(), QDialog::Accepted);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM hist_event e JOIN place p ON p.id = e.place_id WHERE p.name = 'Bełżyce'"), 1);
}

TEST_F(KroHistoriaForm, KtoZylIUsuniecie)
{
    const qint64 jan = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalski"), "M");
    Zdarzenie(jan, "birth", 1840);
    Zdarzenie(jan, "death", 1900);
    const qint64 piotr = Osoba(QStringLiteral("Piotr"), QStringLiteral("Kowalski"), "M");
    Zdarzenie(piotr, "birth", 1864);
    // The span 1863-1864 is chosen to tell two cases apart: Jan, born in 1840, is 23 when it
    // starts, while Piotr, born in 1864, arrives during it and gets a note instead of an age.
    // Piotr has no death, so his years end with an open dash.
    const qint64 powstanie = Wydarzenie(QStringLiteral("Powstanie styczniowe"), 1863, 1864);
    Wydarzenie(QStringLiteral("Potop"), 1655, 1660);

    TFormHistoria okno(db_);
    okno.Wczytaj();
    // Rows follow the dates, not the order of saving: 1655 comes before 1863. The selection of row
    // 1 below relies on this.
    EXPECT_EQ(
        Kolumna(okno.LvWydarzenia, 0), (QStringList {QStringLiteral("Potop"), QStringLiteral("Powstanie styczniowe")}));
    EXPECT_EQ(okno.LblStan->text(), QStringLiteral("Wydarzeń w słowniku: 2."));
    EXPECT_EQ(okno.LblKtoZyl->text(), QStringLiteral("Kto z rodziny wtedy żył"));
    // Selecting a row is what fills the list of people and adds their number to the header; before
    // that the header is plain.
    okno.LvWydarzenia->setCurrentItem(okno.LvWydarzenia->topLevelItem(1));
    EXPECT_EQ(okno.LblKtoZyl->text(), QStringLiteral("Kto z rodziny wtedy żył: 2 osoby"));
    ASSERT_EQ(okno.LvOsoby->topLevelItemCount(), 2);
    EXPECT_EQ(okno.LvOsoby->topLevelItem(0)->text(1), QStringLiteral("1840-1900"));
    EXPECT_EQ(okno.LvOsoby->topLevelItem(0)->text(2), QStringLiteral("23"));
    EXPECT_EQ(okno.LvOsoby->topLevelItem(1)->text(1), QStringLiteral("1864-"));
    EXPECT_EQ(okno.LvOsoby->topLevelItem(1)->text(2), QStringLiteral("ur. w trakcie"));

    // A reload keeps the selection; a deletion leaves none and the plain header.
    okno.Wczytaj();
    EXPECT_EQ(okno.WybraneId(), powstanie);
    QStringList teksty;
    {
        TOknaModalne okna({Przycisk(QMessageBox::Yes, &teksty)});
        // A real click goes through the button's signal, so the wiring is tested as well as the
        // deletion. Yes answers the one question asked.
        QTest::mouseClick(okno.BtnUsun, Qt::LeftButton);
    }
    EXPECT_EQ(teksty, QStringList {QStringLiteral("Usunąć „Powstanie styczniowe\"?")});
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM hist_event"), 1);
    EXPECT_EQ(okno.WybraneId(), 0);
    EXPECT_EQ(okno.LvOsoby->topLevelItemCount(), 0);
    EXPECT_EQ(okno.LblKtoZyl->text(), QStringLiteral("Kto z rodziny wtedy żył"));
}

TEST_F(KroHistoriaForm, KatalogDwaRazy)
{
    TFormHistoria okno(db_);
    okno.Wczytaj();
    // An empty dictionary gets a hint on how to begin in place of the bare count.
    EXPECT_EQ(okno.LblStan->text(),
        QStringLiteral("Wydarzeń w słowniku: 0. Zacznij od przycisku „Dodaj podstawowe "
                       "wydarzenia...\" i wybierz kraj."));
    const QList<QAction*> katalogi = okno.PopupKatalogi->actions();
    ASSERT_EQ(katalogi.size(), 7);
    QAction* polski = nullptr;
    // Found by the country code stored in the action, so the test does not depend on the order of
    // the menu or on its wording.
    for (QAction* a : katalogi)
        if (a->data().toString() == QLatin1String("PL"))
            polski = a;
    ASSERT_NE(polski, nullptr);
    EXPECT_EQ(polski->text(), NazwaKatalogu(QStringLiteral("PL")));
    QStringList teksty;
    {
        // Both answers append to the same list, so the first text belongs to the first import and
        // the second to the repeat.
        TOknaModalne okna({Przycisk(QMessageBox::Ok, &teksty), Przycisk(QMessageBox::Ok, &teksty)});
        polski->trigger();
        polski->trigger();
    }
    // Counted after both imports, yet compared with the number the first one reported. They agree
    // only if the repeat added no rows.
    const qint64 ile = Licz("SELECT COUNT(*) FROM hist_event");
    ASSERT_GT(ile, 10);
    ASSERT_EQ(teksty.size(), 2);
    EXPECT_EQ(teksty.at(0), QStringLiteral("Dodano wydarzeń: %1. Daty i opisy możesz dowolnie poprawiać.").arg(ile));
    EXPECT_EQ(teksty.at(1), QStringLiteral("Dodano wydarzeń: 0. Daty i opisy możesz dowolnie poprawiać."));
    EXPECT_EQ(okno.LvWydarzenia->topLevelItemCount(), ile);
}

TEST_F(KroHistoriaForm, EdycjaBezZaznaczenia)
{
    Wydarzenie(QStringLiteral("Potop"), 1655);
    TFormHistoria okno(db_);
    okno.Wczytaj();
    QStringList teksty;
    {
        // One answer for two clicks: the edit button shows the notice and uses it up, so a box
        // opened by the delete button would be unexpected and fail the test.
        TOknaModalne okna({Przycisk(QMessageBox::Ok, &teksty)});
        QTest::mouseClick(okno.BtnEdytuj, Qt::LeftButton);
        QTest::mouseClick(okno.BtnUsun, Qt::LeftButton); // nothing selected: nothing asked
    }
    EXPECT_EQ(teksty, QStringList {QStringLiteral("Wskaż wydarzenie na liście.")});
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM hist_event"), 1);
}

TEST_F(KroHistoriaForm, DISABLED_PokazHistorie)
{
    // Births run from 1880 to 1925 in steps of nine years, which gives the events in the catalogue
    // people of different ages to list.
    for (int i = 0; i < 6; ++i) {
        const qint64 o = Osoba(QStringLiteral("Osoba%1").arg(i), QStringLiteral("Kowalski"), "M");
        Zdarzenie(o, "birth", 1880 + 9 * i);
    }
    ImportujKatalog(db_, QStringLiteral("PL"));
    TFormHistoria okno(db_);
    okno.Wczytaj();
    okno.show();
    // Picks the middle row, because the editor opened below takes its id from the selection.
    okno.LvWydarzenia->setCurrentItem(okno.LvWydarzenia->topLevelItem(okno.LvWydarzenia->topLevelItemCount() / 2));
    // Lets the first window settle on the screen before its position is used to place the editor
    // beside it.
    QTest::qWait(1500);
    TFormWydarzenieHist edytor(db_, &okno);
    edytor.Wypelnij(okno.WybraneId());
    edytor.show();
    edytor.move(okno.x() + 300, okno.y() + 100);
    QTest::qWait(6000);
}

} // namespace
