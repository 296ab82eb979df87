// The cemeteries window: its search over names and localities, the columns
// of a row, add and edit through the place editor, and the delete that the
// place dictionary refuses while the cemetery is used.
#include "places/KroCmentarzeForm.h"

#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "places/KroMiejscaForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// Adds to the test family two helpers that read the cemetery list and select in it by what the
// user sees, so tests depend on visible text and not on row ids.
class KroCmentarzeForm : public TRodzinaTestu {
protected:
    static QStringList Kolumna(const TFormCmentarze& okno, int k)
    {
        QStringList l;
        for (int i = 0; i < okno.LvCmentarze->topLevelItemCount(); ++i)
            l << okno.LvCmentarze->topLevelItem(i)->text(k);
        return l;
    }
    // Needs exactly one row with this name in the first column. A failed ASSERT leaves only this
    // helper, not the calling test, which then goes on with the old selection.
    static void Zaznacz(TFormCmentarze& okno, const QString& nazwa)
    {
        const auto e = okno.LvCmentarze->findItems(nazwa, Qt::MatchExactly);
        ASSERT_EQ(e.size(), 1) << nazwa.toStdString();
        okno.LvCmentarze->setCurrentItem(e.first());
    }
};

TEST_F(KroCmentarzeForm, ListaISzukanie)
{
    const qint64 mlawa = Miejsce("Mława", "town");
    const qint64 stary = Miejsce("Cmentarz parafialny", "cemetery", mlawa);
    db_.WykonajZ("UPDATE place SET lat = 53.1, lon = 20.38, denomination = 'rzymskokatolickie' WHERE id = ?",
        {ParamLiczba(stary)});
    Miejsce("Cmentarz żydowski", "cemetery", Miejsce("Szreńsk", "village"));
    Miejsce("Zawady", "village");
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    // Five events of one person at one cemetery: three burials and a cremation give the 4 expected
    // below, so the column counts events rather than people, and the death is left out.
    for (const char* typ : {"burial", "burial", "burial", "cremation", "death"})
        Zdarzenie(jan, typ, 1950, stary);
    TFormCmentarze okno(db_);
    okno.Wypelnij();
    EXPECT_EQ(okno.windowTitle(), "Archiwum - cmentarze");
    // The village Zawady must not appear, as the list takes only places of the cemetery type.
    EXPECT_EQ(Kolumna(okno, 0), QStringList({"Cmentarz parafialny", "Cmentarz żydowski"}));
    EXPECT_EQ(Kolumna(okno, 1), QStringList({"Mława", "Szreńsk"}));
    EXPECT_EQ(Kolumna(okno, 2), QStringList({"rzymskokatolickie", ""}));
    // Coordinates are shown with six decimals, and a dash stands for a place without them.
    EXPECT_EQ(Kolumna(okno, 3), QStringList({"53.100000, 20.380000", "-"}));
    EXPECT_EQ(Kolumna(okno, 4), QStringList({"4", "0"})) << "burials and cremations";
    EXPECT_EQ(okno.LblStan->text(), "Na liście: 2 cmentarze.");
    // Setting the text is enough to refilter, with no button pressed. The fragment occurs only in
    // the locality Szreńsk, and the status line changes to the singular form for one row.
    okno.EdtSzukaj->setText("szreń");
    EXPECT_EQ(Kolumna(okno, 0), QStringList({"Cmentarz żydowski"})) << "found by its locality";
    EXPECT_EQ(okno.LblStan->text(), "Na liście: 1 cmentarz.");
}

TEST_F(KroCmentarzeForm, DodajEdytujUsun)
{
    const qint64 stary = Miejsce("Cmentarz Stary", "cemetery");
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    Zdarzenie(jan, "burial", 1950, stary);
    Miejsce("Cmentarz Nowy", "cemetery");
    // The journal has to exist before the window changes anything, or the undo at the end would
    // have no batch to take back.
    ZalozDziennik(db_);
    TFormCmentarze okno(db_);
    okno.Wypelnij();
    {
        // The answers are used up in order, one for each modal window that opens. Nothing is
        // selected yet, so both buttons should only show a notice, recorded as title, bar and
        // text.
        TOknaModalne odp({Przycisk(QMessageBox::Ok), Przycisk(QMessageBox::Ok)});
        okno.BtnEdytujClick();
        okno.BtnUsunClick();
        EXPECT_EQ(odp.Opisy,
            QStringList(
                {"Archiwum - cmentarze|Wskaż cmentarz na liście.", "Archiwum - cmentarze|Wskaż cmentarz na liście."}));
    }
    // A new place saved with another type refills the list without it.
    {
        // The callback runs while the editor is open inside BtnDodajClick. It first checks that
        // the editor starts as a cemetery with its denomination and locality fields offered, then
        // switches the type to a building before saving.
        TOknaModalne odp({Okno<TFormMiejsceSlownika>([](TFormMiejsceSlownika* e) {
            EXPECT_EQ(e->BiezacyRodzaj(), "cemetery");
            EXPECT_TRUE(e->CbWyznanie->isVisibleTo(e));
            EXPECT_TRUE(e->CbLezyW->isVisibleTo(e));
            e->EdtNazwa->setText("Kaplica");
            e->CbRodzaj->setCurrentIndex(int(e->KodyRodzajow.indexOf("building")));
            e->BtnZapiszClick();
        })});
        okno.BtnDodajClick();
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE name = 'Kaplica'"), 1);
    EXPECT_EQ(Kolumna(okno, 0), QStringList({"Cmentarz Nowy", "Cmentarz Stary"}));
    Zaznacz(okno, "Cmentarz Nowy");
    {
        TOknaModalne odp({Okno<TFormMiejsceSlownika>([](TFormMiejsceSlownika* e) {
            // Entry 1 of the denomination box is the Roman Catholic one, as the refilled row
            // shows. Cmentarz Nowy sorts first, hence row 0.
            e->CbWyznanie->setCurrentIndex(1);
            e->BtnZapiszClick();
        })});
        okno.BtnEdytujClick();
    }
    EXPECT_EQ(Kolumna(okno, 2).value(0), "rzymskokatolickie");

    Zaznacz(okno, "Cmentarz Stary");
    {
        // Yes confirms the deletion, then Ok closes the refusal, which comes only after the
        // question. The burial added at the start is the one use that it reports.
        TOknaModalne odp({Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)});
        okno.BtnUsunClick();
        EXPECT_EQ(odp.Opisy.value(0), "Archiwum - cmentarze|Usunąć „Cmentarz Stary\" ze spisu?");
        EXPECT_TRUE(odp.Opisy.value(1).startsWith("Archiwum - cmentarze|To miejsce jest użyte 1 raz."))
            << odp.Opisy.value(1).toStdString();
    }
    EXPECT_EQ(okno.LvCmentarze->topLevelItemCount(), 2) << "the row stays";
    Zaznacz(okno, "Cmentarz Nowy");
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes)});
        okno.BtnUsunClick();
    }
    EXPECT_EQ(Kolumna(okno, 0), QStringList({"Cmentarz Stary"}));
    // The newest batch is the deletion just made. The denomination set by the earlier edit must
    // return with the row, so undoing restores the place as it last was, not as it was first
    // created.
    CofnijWpis(db_, Licz("SELECT MAX(id) FROM undo_batch"));
    EXPECT_EQ(Tekst("SELECT denomination FROM place WHERE name = 'Cmentarz Nowy'"), "rzymskokatolickie")
        << "the journal undoes the delete";
}

// For a look at the window under a real display:
// kro_places_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Pokaz*'
TEST_F(KroCmentarzeForm, DISABLED_PokazCmentarze)
{
    const qint64 mlawa = Miejsce("Mława", "town");
    const qint64 c = Miejsce("Cmentarz parafialny przy ul. Płockiej", "cemetery", mlawa);
    db_.WykonajZ(
        "UPDATE place SET lat = 53.1, lon = 20.38, denomination = 'rzymskokatolickie' WHERE id = ?", {ParamLiczba(c)});
    Miejsce("Cmentarz żydowski", "cemetery", Miejsce("Szreńsk", "village"));
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    Zdarzenie(jan, "burial", 1950, c);
    TFormCmentarze okno(db_);
    okno.Wypelnij();
    okno.show();
    // Keeps the event loop running for eight seconds so that the window is painted and can be
    // used; there is nothing to check here.
    QTest::qWait(8000);
}

} // namespace
