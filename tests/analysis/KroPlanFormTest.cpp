// The plan dialog and the plans window driven as a user drives them: a
// general plan and a person's plan, the title refused when blank, the
// priority and place boxes, done plans keeping their first stamp, the
// research place picker; the plans window's scopes, search, ticking off,
// deleting and the windows it opens.
#include "analysis/KroPlanForm.h"
#include "analysis/KroPlansForm.h"
#include "analysis/KroReportForm.h"
#include "core/KroPlans.h"
#include "sources/KroPlaceForm.h"
#include "sources/KroPlacesForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Both helpers that write go through the same save functions as the program and into the shared
// db_, so the dialogs opened by the tests read rows as the program would store them. The two
// static helpers read and drive a tree of plans, where column 0 holds the title.
class KroPlanForm : public TRodzinaTestu {
protected:
    qint64 Miejsce(const QString& nazwa, const QString& rodzaj = QStringLiteral("archiwum"))
    {
        TMiejsceInfo m;
        m.Nazwa = nazwa;
        m.Rodzaj = rodzaj;
        return ZapiszMiejscePoszukiwan(db_, m);
    }
    // Without a person the target fields keep the defaults of TPlanInfo, which the lists then show
    // as a general plan. The default arguments give an open plan of priority 0 with no place.
    qint64 Plan(const QString& tytul, qint64 osoba = 0, int priorytet = 0, qint64 miejsce = 0, bool zrobione = false)
    {
        TPlanInfo p;
        p.Tytul = tytul;
        if (osoba > 0) {
            p.CelTyp = QStringLiteral("person");
            p.CelId = osoba;
        }
        p.Priorytet = priorytet;
        p.MiejsceId = miejsce;
        p.Zrobione = zrobione;
        return ZapiszPlan(db_, p);
    }
    static QStringList Kolumna(QTreeWidget* lista, int k)
    {
        QStringList w;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            w << lista->topLevelItem(i)->text(k);
        return w;
    }
    // Compares column 0 and goes on after a match, so of two plans with one title the later row
    // ends up current. When nothing matches, the selection stays as it was.
    static void Wybierz(QTreeWidget* lista, const QString& tytul)
    {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(0) == tytul)
                lista->setCurrentItem(lista->topLevelItem(i));
    }
};

TEST_F(KroPlanForm, PlanOgolnyIPustyTytul)
{
    qint64 id = -1;
    // The steps follow the order in which the windows open. The message box comes up while the
    // dialog's step is still running, because the first click on save waits for it to be answered.
    TOknaModalne odp({Okno<TFormPlan>([](TFormPlan* f) {
                          EXPECT_EQ(f->windowTitle(), "Plan poszukiwań - nowy");
                          EXPECT_EQ(f->LblDotyczy->text(), "Plan ogólny - nieprzypisany do osoby");
                          EXPECT_EQ(f->CbWaznosc->currentText(), "zwykły");
                          EXPECT_EQ(f->CbMiejsce->currentText(), "(nie wskazano miejsca)");
                          EXPECT_EQ(f->LblWynik->text(), "Uwagi robocze:");
                          // A title of spaces counts as blank: this save brings the message
                          // instead of a row.
                          f->EdtTytul->setText(QStringLiteral("   "));
                          f->BtnZapisz->click();
                          // Still open after the message.
                          EXPECT_TRUE(f->isVisible());
                          // The outer spaces are dropped on saving; the row read below holds "Akt
                          // chrztu".
                          f->EdtTytul->setText(QStringLiteral("  Akt chrztu  "));
                          // The position in the box is the stored priority, so index 2 is read
                          // back as 2.
                          f->CbWaznosc->setCurrentIndex(2);
                          f->BtnZapisz->click();
                      }),
        Przycisk(QMessageBox::Ok)});
    id = NowyPlan(db_, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(odp.Teksty, QStringList({"Napisz, czego szukamy."}));
    // Joining with NULL gives NULL in SQL, so without COALESCE a plan with no target would lose
    // the whole compared string.
    EXPECT_EQ(Tekst("SELECT target_type || '|' || COALESCE(target_id, 'null') || '|' || title || '|' || priority "
                    "FROM todo WHERE id = ?",
                  {ParamLiczba(id)}),
        "general|null|Akt chrztu|2");
    // One row, from the second click: the refused save left nothing behind.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM todo"), 1);
}

TEST_F(KroPlanForm, PlanOsobyZPriorytetemSpozaListyIZrobiony)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    const qint64 id = Plan("Akt ślubu", jan);
    // Written with SQL because the value has to be one that the priority box doesn't offer. The
    // dialog then falls back to index 0, and saving replaces the 7 with 0.
    db_.Wykonaj(QStringLiteral("UPDATE todo SET priority = 7 WHERE id = %1").arg(id));
    QString stempel;
    TOknaModalne odp({Okno<TFormPlan>([&](TFormPlan* f) {
        EXPECT_EQ(f->windowTitle(), "Plan poszukiwań - edycja");
        EXPECT_TRUE(f->LblDotyczy->text().startsWith("Dotyczy: Jan Kowalski")) << f->LblDotyczy->text().toStdString();
        EXPECT_EQ(f->CbWaznosc->currentIndex(), 0);
        // Ticking the box changes the label over the notes at once, from working remarks to
        // findings, before anything is saved.
        f->ChkGotowe->setChecked(true);
        EXPECT_EQ(f->LblWynik->text(), "Co udało się ustalić:");
        f->MemWynik->setPlainText(QStringLiteral("Znaleziony w księdze 1850"));
        f->BtnZapisz->click();
    })});
    EXPECT_EQ(EdytujPlan(db_, id), id);
    // The target is unchanged by the edit: still the person, with Jan's id.
    EXPECT_EQ(Tekst("SELECT priority || '|' || target_type || '|' || target_id FROM todo WHERE id = ?",
                  {ParamLiczba(id)}),
        QString("0|person|%1").arg(jan));
    // The stamp was set by the save above, as the plan went from open to done.
    stempel = Tekst("SELECT done_at FROM todo WHERE id = ?", {ParamLiczba(id)});
    ASSERT_FALSE(stempel.isEmpty());
    // A stamp of long ago: saving the done plan again keeps it.
    db_.Wykonaj(QStringLiteral("UPDATE todo SET done_at = '2001-01-01 10:00:00' WHERE id = %1").arg(id));
    TOknaModalne znowu({Okno<TFormPlan>([&](TFormPlan* f) {
        EXPECT_TRUE(f->ChkGotowe->isChecked());
        // The due date is free text: "do maja" is stored as typed and not parsed as a date.
        f->EdtTermin->setText(QStringLiteral("do maja"));
        f->BtnZapisz->click();
    })});
    EXPECT_EQ(EdytujPlan(db_, id), id);
    EXPECT_EQ(Tekst("SELECT done_at || '|' || due_date FROM todo WHERE id = ?", {ParamLiczba(id)}),
        "2001-01-01 10:00:00|do maja");
}

TEST_F(KroPlanForm, BrakPlanuIAnulowanie)
{
    // With an unknown id no dialog opens, only the message; the call returns 0, the same value as
    // after a cancel. An entry of Opisy is the box's title and text joined by a bar.
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    EXPECT_EQ(EdytujPlan(db_, 999), 0);
    EXPECT_EQ(odp.Opisy, QStringList({"Plan poszukiwań|Nie znaleziono tego planu."}));
    TOknaModalne anuluj({Okno<TFormPlan>([](TFormPlan* f) {
        f->EdtTytul->setText(QStringLiteral("Coś"));
        f->BtnAnuluj->click();
    })});
    // The typed title is dropped with the dialog: 0 comes back and the table stays empty.
    EXPECT_EQ(NowyPlan(db_, 0), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM todo"), 0);
}

TEST_F(KroPlanForm, MiejscaWPoluIWybieraczu)
{
    const qint64 a = Miejsce("Archiwum Państwowe w Krakowie");
    // Two places alike in name and type, so their entries in the box read the same and only the
    // ids tell them apart.
    const qint64 b1 = Miejsce("Parafia", "parafia");
    const qint64 b2 = Miejsce("Parafia", "parafia");
    const qint64 usuniete = Miejsce("Stare archiwum");
    // The plan is saved while its place still exists; the place is deleted afterwards, so the
    // dialog has to cope with a plan whose place is gone.
    const qint64 id = Plan("Akt zgonu", 0, 0, usuniete);
    UsunMiejscePoszukiwan(db_, usuniete);
    TOknaModalne odp({Okno<TFormPlan>([&](TFormPlan* f) {
        // The place was deleted: no place.
        EXPECT_EQ(f->CbMiejsce->currentIndex(), 0);
        // Four entries: "(nie wskazano miejsca)" first, then the three places left. The assertion
        // is fatal because the lines below read the entries by index.
        ASSERT_EQ(f->CbMiejsce->count(), 4);
        EXPECT_EQ(f->CbMiejsce->itemText(1), "Archiwum Państwowe w Krakowie   [archiwum]");
        EXPECT_EQ(f->CbMiejsce->itemText(2), f->CbMiejsce->itemText(3));
        // The second of the two like-named parishes. The picker must receive b2, which a lookup by
        // name could not guarantee.
        f->CbMiejsce->setCurrentIndex(3);
        // The picker opens on the place chosen; a place added there and
        // the picker cancelled keeps the choice, the new place is listed.
        TOknaModalne wybor({Okno<TFormMiejsca>([&](TFormMiejsca* m) {
                                EXPECT_EQ(m->windowTitle(), "Wybierz miejsce poszukiwań");
                                EXPECT_EQ(m->BtnZamknij->text(), "Anuluj");
                                EXPECT_EQ(m->WybraneId(), b2);
                                // Opens the place dialog, which the second step of this script
                                // fills in and saves before the click returns.
                                m->BtnDodaj->click();
                                EXPECT_TRUE(m->isVisible());
                                m->BtnZamknij->click();
                            }),
            Okno<TFormMiejsce>([](TFormMiejsce* e) {
                e->EdtNazwa->setText(QStringLiteral("Biblioteka Jagiellońska"));
                e->CbRodzaj->setCurrentIndex(2);
                e->BtnZapisz->click();
            })});
        // Returns once the picker is closed, so the lines after it already see the refilled box.
        f->BtnMiejscaClick();
        // The four entries from before and the library just added.
        EXPECT_EQ(f->CbMiejsce->count(), 5);
        // The id is compared and not the text, since both parishes show the same text. The refill
        // has moved the entries around, yet the choice still means b2.
        EXPECT_EQ(f->Odczytaj().MiejsceId, b2);
        // Now chosen in the picker: a double click returns it.
        TOknaModalne wybor2({Okno<TFormMiejsca>([&](TFormMiejsca* m) {
            // In the picker the edit button takes the selected place and closes the window, in
            // place of opening that place for editing.
            m->Zaznacz(a);
            m->BtnEdytuj->click();
        })});
        f->BtnMiejscaClick();
        EXPECT_EQ(f->Odczytaj().MiejsceId, a);
        f->BtnZapisz->click();
    })});
    EXPECT_EQ(EdytujPlan(db_, id), id);
    EXPECT_EQ(WczytajPlan(db_, id).MiejsceId, a);
    // Cancelling the picker took back the choice, not the place added meanwhile: that one had its
    // own save.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM repository WHERE name = 'Biblioteka Jagiellońska'"), 1);
    (void)b1;
}

TEST_F(KroPlanForm, OknoPlanowZakresySzukanieIOdhaczanie)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    const qint64 bez = Osoba("Bez", "Nazwy", "M");
    // Leaves a person row with no name at all, which the list must still tell apart from a plan
    // with no person.
    db_.Wykonaj(QStringLiteral("DELETE FROM person_name WHERE person_id = %1").arg(bez));
    const qint64 ap = Miejsce("Archiwum");
    // The four plans differ in person, place and done state, so each scope tried below gives a
    // different list. The arguments after the title are person, priority, place and done.
    Plan("Akt zapisu", jan, 2, ap);
    Plan("Łódzkie księgi", 0, 0);
    Plan("Gotowy", jan, 1, ap, true);
    Plan("Bezimienny", bez, 0);
    TFormPlany okno(db_, QStringLiteral("/tmp"));
    // Called by hand because the window is not shown in this test; the list is read right after
    // it.
    okno.FormShow();
    EXPECT_EQ(okno.CbZakres->currentText(), "tylko do zrobienia");
    // Three of the four: the title counts the plans listed, and the done one is outside the scope
    // the window starts with.
    EXPECT_EQ(okno.windowTitle(), "Plany poszukiwań (3)");
    // Plans with a place first; a person without names shows no name, not
    // "(plan ogólny)".
    EXPECT_EQ(Kolumna(okno.LvPlany, 0), QStringList({"Akt zapisu", "Łódzkie księgi", "Bezimienny"}));
    EXPECT_EQ(Kolumna(okno.LvPlany, 1), QStringList({"Archiwum", "-", "-"}));
    EXPECT_EQ(Kolumna(okno.LvPlany, 2), QStringList({"Jan Kowalski", "(plan ogólny)", ""}));
    // Priority 2 reads "pilny", while 0 is left blank here although the dialog's box names it
    // "zwykły".
    EXPECT_EQ(Kolumna(okno.LvPlany, 3), QStringList({"pilny", "", ""}));
    EXPECT_EQ(Kolumna(okno.LvPlany, 4).value(0), "do zrobienia");
    // The search lowers only ASCII letters.
    okno.EdtSzukaj->setText(QStringLiteral("ZAPIS"));
    // Capitals typed in the box find the small letters of "Akt zapisu", as these are all ASCII.
    EXPECT_EQ(Kolumna(okno.LvPlany, 0), QStringList({"Akt zapisu"}));
    // The capital Ł matches because it is the same letter as in the title; the small ł two lines
    // further on finds nothing.
    okno.EdtSzukaj->setText(QStringLiteral("Łódz"));
    EXPECT_EQ(Kolumna(okno.LvPlany, 0), QStringList({"Łódzkie księgi"}));
    okno.EdtSzukaj->setText(QStringLiteral("łódz"));
    EXPECT_TRUE(Kolumna(okno.LvPlany, 0).isEmpty());
    okno.EdtSzukaj->clear();
    // Scope 2 lists done plans, 3 general ones and 4 those of persons. The last holds "Gotowy"
    // beside two open plans, so it doesn't filter by state.
    for (const auto& [zakres, tytuly] : std::vector<std::pair<int, QStringList>>{
             {2, {"Gotowy"}}, {3, {"Łódzkie księgi"}}, {4, {"Akt zapisu", "Gotowy", "Bezimienny"}}}) {
        okno.CbZakres->setCurrentIndex(zakres);
        EXPECT_EQ(Kolumna(okno.LvPlany, 0), tytuly) << zakres;
    }
    // No selection: the buttons do nothing and show nothing.
    okno.CbZakres->setCurrentIndex(0);
    {
        TOknaModalne nic;
        okno.BtnEdytuj->click();
        okno.BtnUsun->click();
        okno.BtnOdhacz->click();
    }
    // Ticked off under "wszystkie": still selected, done; again: open, no stamp.
    Wybierz(okno.LvPlany, "Akt zapisu");
    okno.BtnOdhacz->click();
    // Fatal, as first() on an empty list is not allowed. A selection at this point means the
    // window finds the plan again after the click.
    ASSERT_EQ(okno.LvPlany->selectedItems().size(), 1);
    EXPECT_EQ(okno.LvPlany->selectedItems().first()->text(4), "załatwione");
    // The same button works both ways, and it can be clicked again without a new selection because
    // the row is still selected.
    okno.BtnOdhacz->click();
    EXPECT_EQ(okno.LvPlany->selectedItems().first()->text(4), "do zrobienia");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM todo WHERE title = 'Akt zapisu' AND done_at IS NULL"), 1);
    // Under "tylko do zrobienia" a plan ticked off leaves the list.
    okno.CbZakres->setCurrentIndex(1);
    Wybierz(okno.LvPlany, "Akt zapisu");
    // The row disappears and the selection isn't passed to a neighbour, so a second click could
    // not tick off another plan by accident.
    okno.BtnOdhacz->click();
    EXPECT_TRUE(okno.LvPlany->selectedItems().isEmpty());
    // Deleting asks with the title.
    Wybierz(okno.LvPlany, "Bezimienny");
    QStringList teksty;
    {
        // The message is copied to teksty, which outlives the inner block and can be checked after
        // the script has ended.
        TOknaModalne odp({Przycisk(QMessageBox::Yes, &teksty)});
        okno.BtnUsun->click();
    }
    EXPECT_EQ(teksty, QStringList({"Usunąć plan „Bezimienny\"?"}));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM todo WHERE title = 'Bezimienny'"), 0);
}

TEST_F(KroPlanForm, OknoPlanowDodajeOgolnyIOtwieraMiejscaIRaport)
{
    TFormPlany okno(db_, QStringLiteral("/tmp"));
    okno.FormShow();
    // A search that the new plan won't match, set before adding, so that the plan is saved but has
    // no row to select.
    okno.EdtSzukaj->setText(QStringLiteral("nic takiego"));
    {
        TOknaModalne odp({Okno<TFormPlan>([](TFormPlan* f) {
            EXPECT_EQ(f->LblDotyczy->text(), "Plan ogólny - nieprzypisany do osoby");
            f->EdtTytul->setText(QStringLiteral("Spis ludności"));
            f->BtnZapisz->click();
        })});
        // Plans added from this window are general; the dialog's label confirms it in the step
        // above.
        okno.BtnDodaj->click();
    }
    // Hidden by the search: nothing selected.
    EXPECT_TRUE(okno.LvPlany->selectedItems().isEmpty());
    okno.EdtSzukaj->clear();
    EXPECT_EQ(Kolumna(okno.LvPlany, 0), QStringList({"Spis ludności"}));
    {
        // Both windows are scripted together and used in the order of the two clicks below, places
        // first and the report second.
        TOknaModalne odp({Okno<TFormMiejsca>([](TFormMiejsca* m) {
                              // The same form as the picker in the plan dialog, here under another
                              // title and with a closing button that reads "Zamknij" instead of
                              // "Anuluj".
                              EXPECT_EQ(m->windowTitle(), "Miejsca poszukiwań");
                              EXPECT_EQ(m->BtnZamknij->text(), "Zamknij");
                              m->reject();
                          }),
            Okno<TFormRaport>([](TFormRaport* r) {
                EXPECT_EQ(r->windowTitle(), "Raport planów poszukiwań");
                // The plan added above is open, so the report contains it without asking for done
                // ones.
                EXPECT_TRUE(r->MemPodglad->toPlainText().contains("Spis ludności"));
                r->reject();
            })});
        okno.BtnMiejsca->click();
        okno.BtnRaport->click();
    }
}

} // namespace

namespace {

// For a look under a real display: a family with persons, research places
// and plans, each window of the plans shown for eight seconds.
class KroPlanyPokaz : public KroPlanForm {
protected:
    // Writes at once through the helpers, so db_ must be ready before this runs. The order of
    // insertion matters: tests below load plan 1, place 1 and place 2 by number.
    void SetUp() override
    {
        const qint64 jan = Osoba("Jan", "Kowalski", "M");
        const qint64 anna = Osoba("Anna", "Wiśniewska", "F");
        const qint64 a = Miejsce("Archiwum Narodowe w Krakowie");
        const qint64 b = Miejsce("Parafia rzymskokatolicka św. Jakuba w Tarnowie", "parafia");
        const qint64 c = Miejsce("Urząd Stanu Cywilnego Kraków-Śródmieście", "usc");
        Plan("Akt chrztu Jana Kowalskiego, 1850", jan, 2, b);
        Plan("Akt ślubu Jana i Anny", jan, 1, b);
        Plan("Akt zgonu Anny Wiśniewskiej", anna, 0, c);
        Plan("Księgi meldunkowe ul. Długiej", 0, 0, a);
        Plan("Spis ludności 1921", 0, 1);
        // The one done plan, which the window lists under some scopes but not in the one it starts
        // with.
        Plan("Akt urodzenia Piotra", jan, 0, c, true);
    }
    // Keeps the window on the screen by running the event loop here until it is hidden. Closing it
    // by hand ends the loop before the eight seconds are up.
    static void Pokaz(QWidget& okno)
    {
        okno.show();
        // The window is also the timer's context, so the timer can't fire on it once it has been
        // destroyed.
        QTimer::singleShot(8000, &okno, &QWidget::close);
        while (okno.isVisible())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
};

TEST_F(KroPlanyPokaz, DISABLED_PokazPlany)
{
    TFormPlany okno(db_, QStringLiteral("/tmp"));
    okno.FormShow();
    // Scope 0 lists everything, the done plan included.
    okno.CbZakres->setCurrentIndex(0);
    Pokaz(okno);
}

TEST_F(KroPlanyPokaz, DISABLED_PokazPlan)
{
    TFormPlan okno(db_);
    okno.setWindowTitle("Plan poszukiwań - edycja");
    TPlanInfo p = WczytajPlan(db_, 1);
    // Changed only in the loaded copy to give the dialog some text; it is not written to the
    // database.
    p.Tresc = QStringLiteral("Imiona rodziców i chrzestnych, numer domu.");
    okno.Wypelnij(p);
    Pokaz(okno);
}

TEST_F(KroPlanyPokaz, DISABLED_PokazMiejsca)
{
    // The second argument opens the form as the picker.
    TFormMiejsca okno(db_, true);
    // Set before FormShow, which fills the list, so the picker can open on this place.
    okno.MiejsceId = 2;
    okno.FormShow();
    Pokaz(okno);
}

TEST_F(KroPlanyPokaz, DISABLED_PokazMiejsce)
{
    TFormMiejsce okno(db_);
    okno.Wypelnij(1);
    Pokaz(okno);
}

TEST_F(KroPlanyPokaz, DISABLED_PokazRaport)
{
    TFormRaport okno(db_, QStringLiteral("/tmp"));
    // Fills the preview; the constructor takes only the database and a folder.
    okno.ZbudujRaport();
    Pokaz(okno);
}

} // namespace
