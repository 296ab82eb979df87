// The surname variant windows driven as a user drives them: the families
// and forms lists with their summary, adding, editing, deleting and the
// report form, and the checks of the one-form editor.
#include "persons/KroSurnamesForm.h"
#include "persons/KroSurnameForm.h"

#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// Variants are saved to db_, then the families window or the one-form editor is driven over them.
// The outcome is checked both in the widgets and with SQL on surname_variant. Modal windows are
// answered from a TOknaModalne queue, which has to exist before the handler that opens them is
// called.
class KroSurnamesForm : public TRodzinaTestu {
protected:
    // Returns what ZapiszWariant gives back, which the tests use as the id of the row.
    qint64 Wariant(const QString& kanoniczne, const QString& wariant, const QString& rodzaj = "zapis")
    {
        TWariantInfo w;
        w.Kanoniczne = kanoniczne;
        w.Wariant = wariant;
        w.Rodzaj = rodzaj;
        return ZapiszWariant(db_, w);
    }

    // The first family gets selected when the window is shown, and several tests count on that
    // selection.
    std::unique_ptr<TFormNazwiska> Okno()
    {
        auto okno = std::make_unique<TFormNazwiska>(db_);
        okno->show();
        // EXPECT and not ASSERT, because the ASSERT macros can only be used in functions returning
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
        return okno;
    }

    static QStringList Kolumna(QTreeWidget* lista, int k = 0)
    {
        QStringList w;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            w << lista->topLevelItem(i)->text(k);
        return w;
    }

    // The fixture's own Okno hides the global template, hence the leading colons.
    static TOknaModalne::TOkno Edytor(std::function<void(TFormWariant*)> akcja)
    {
        return ::Okno<TFormWariant>(std::move(akcja));
    }
};

TEST_F(KroSurnamesForm, RodyFormyIPodsumowanie)
{
    const qint64 kowalska = Wariant("Kowalski", "Kowalska", "zona");
    Wariant("Kowalski", "Kowalskówna", "corka");
    Wariant("Nowak", "Nowakowa", "zona");
    // The Wariant helper sets neither language nor years, so they are written straight to the row.
    db_.WykonajZ("UPDATE surname_variant SET lang = 'de', year_from = 1850 WHERE id = ?", {ParamLiczba(kowalska)});
    UstawFormeDoRaportow(db_, kowalska, true);
    auto okno = Okno();
    // A family with a report form shows it after the ">"; Nowak has none and stands alone.
    EXPECT_EQ(Kolumna(okno->LvRody), QStringList({"Kowalski  > Kowalska", "Nowak"}));
    EXPECT_EQ(okno->WybranyRod(), "Kowalski") << "the first family is selected on showing";
    EXPECT_EQ(Kolumna(okno->LvWarianty), QStringList({"Kowalska  (w raportach)", "Kowalskówna"}));
    const QTreeWidgetItem* e = okno->LvWarianty->topLevelItem(0);
    EXPECT_EQ(e->text(2), "niemiecki");
    EXPECT_EQ(e->text(3), "od 1850");
    // The count includes the family name itself: Kowalski plus its two variants makes 3.
    EXPECT_EQ(okno->LblPodsumowanie->text(), "Szukanie „Kowalski\" obejmie 3 formy: Kowalska, Kowalski, Kowalskówna");

    okno->EdtSzukaj->setText("nowakowa");
    EXPECT_EQ(Kolumna(okno->LvRody), QStringList({"Nowak"})) << "a variant finds its whole family";
    EXPECT_TRUE(Kolumna(okno->LvWarianty).isEmpty()) << "nothing selected after a rebuild";
    // With no family selected, the summary counts the listed families instead of the forms.
    EXPECT_EQ(okno->LblPodsumowanie->text(), "Rodów: 1");
}

TEST_F(KroSurnamesForm, UsuniecieOstatniejFormyUsuwaRod)
{
    Wariant("Kowalski", "Kowalska");
    Wariant("Nowak", "Nowakowa");
    auto okno = Okno();
    okno->Zaznacz("Nowak", 0);
    // The button acts on the current form, so one has to be made current first.
    okno->LvWarianty->setCurrentItem(okno->LvWarianty->topLevelItem(0));
    TOknaModalne odp({Przycisk(QMessageBox::Yes)});
    okno->BtnUsunClick();
    // Fatal, because the next check reads Opisy[0].
    ASSERT_EQ(odp.Opisy.size(), 1);
    EXPECT_EQ(odp.Opisy[0],
        "Warianty nazwisk|Usunąć formę „Nowakowa\"?\n\nOsoby w bazie zostają nietknięte - znika tylko informacja, "
        "że ta forma należy do rodu.");
    EXPECT_EQ(Kolumna(okno->LvRody), QStringList({"Kowalski"}));
    // The selected family vanished with its only form, and the selection must not slip over to
    // Kowalski.
    EXPECT_EQ(okno->WybranyRod(), "");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM surname_variant"), 1);
}

TEST_F(KroSurnamesForm, EdycjaPrzenosiFormeDoNowegoRodu)
{
    Wariant("Kowalski", "Kowalska");
    auto okno = Okno();
    okno->LvWarianty->setCurrentItem(okno->LvWarianty->topLevelItem(0));
    TOknaModalne odp({Edytor([](TFormWariant* o) {
        EXPECT_EQ(o->windowTitle(), "Forma nazwiska - edycja");
        // Changing the family name moves this one form. Kowalski had no other, so only Kowal is
        // left on the list.
        o->CbKanoniczne->setEditText("Kowal");
        QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
    })});
    okno->BtnEdytujClick();
    EXPECT_EQ(Kolumna(okno->LvRody), QStringList({"Kowal"}));
    EXPECT_EQ(okno->WybranyRod(), "Kowal");
    // The table holds a single row, so the query needs no condition to find the edited form.
    EXPECT_EQ(okno->WybranyWariant(), Licz("SELECT id FROM surname_variant"));
}

TEST_F(KroSurnamesForm, DodanieIFormaDoRaportow)
{
    Wariant("Kowalski", "Kowalska");
    auto okno = Okno();
    TOknaModalne odp({Edytor([](TFormWariant* o) {
        EXPECT_EQ(o->windowTitle(), "Forma nazwiska - nowa");
        EXPECT_EQ(o->CbKanoniczne->currentText(), "Kowalski") << "the selected family is the preset";
        o->CbForma->setEditText("Kowalskowa");
        // Index 2 is stored as the kind "zona", as the query below shows.
        o->CbRodzaj->setCurrentIndex(2);
        o->EdtRokOd->setText("1800");
        o->ChkDoRaportow->setChecked(true);
        QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
    })});
    okno->BtnDodajClick();
    // In SQL, joining with NULL gives NULL, so one missing value would empty the whole text and
    // fail the comparison.
    EXPECT_EQ(
        Tekst("SELECT variant || '|' || variant_kind || '|' || year_from || '|' || is_display FROM surname_variant "
              "WHERE variant = 'Kowalskowa'"),
        "Kowalskowa|zona|1800|1");
    EXPECT_EQ(Kolumna(okno->LvRody), QStringList({"Kowalski  > Kowalskowa"}));
    // Fatal, since the next line uses the current item, which is null when nothing is selected.
    ASSERT_NE(okno->WybranyWariant(), 0);
    EXPECT_EQ(okno->LvWarianty->currentItem()->text(0), "Kowalskowa  (w raportach)");

    // The new form is already the report form, so the same button takes the mark away and leaves
    // the family without one.
    okno->BtnDoRaportowClick();
    EXPECT_EQ(Kolumna(okno->LvRody), QStringList({"Kowalski"})) << "the report form stops being it";
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM surname_variant WHERE is_display = 1"), 0);
}

TEST_F(KroSurnamesForm, EdycjaZPustymPolemNieZabieraFormyDoRaportow)
{
    const qint64 kowalska = Wariant("Kowalski", "Kowalska");
    const qint64 kowalskowna = Wariant("Kowalski", "Kowalskówna");
    UstawFormeDoRaportow(db_, kowalska, true);
    // Runs the query anew at each call. If two forms were marked at once, both names would appear,
    // so the comparison also checks that at most one is.
    const auto wRaportach
        = [this] { return Tekst("SELECT group_concat(variant) FROM surname_variant WHERE is_display = 1"); };
    // The steps build on each other and must keep this order. Kowalska starts with the mark and
    // keeps it through the first two saves, the third hands it to Kowalskówna, and the fourth
    // clears it, leaving none.
    struct {
        const char* nazwa;
        qint64 id;
        bool zaznacz;
        QString potem;
    } const kroki[] = {
        {"InnaFormaBezPola", kowalskowna, false, "Kowalska"},
        {"FormaRaportowaZostaje", kowalska, true, "Kowalska"},
        {"InnaFormaZaznaczona", kowalskowna, true, "Kowalskówna"},
        {"FormaRaportowaOdznaczona", kowalskowna, false, ""},
    };
    for (const auto& k : kroki) {
        SCOPED_TRACE(k.nazwa);
        TFormWariant okno(db_);
        // Pokaz loads the row into the fields, so it has to come before the changes made below.
        okno.Pokaz(WczytajWariant(&db_, k.id));
        // The note changes on each pass, so there is an edit to save even where the box keeps its
        // state.
        okno.MemNotatka->setPlainText("zmiana");
        okno.ChkDoRaportow->setChecked(k.zaznacz);
        okno.BtnZapiszClick();
        ASSERT_EQ(okno.result(), QDialog::Accepted);
        EXPECT_EQ(wRaportach(), k.potem);
    }
}

TEST_F(KroSurnamesForm, SprawdzeniaEdytora)
{
    // The existing form that the case JuzZapisana collides with.
    Wariant("Kowalski", "Kowalska");
    struct TPrzypadek {
        const char* nazwa;
        QString forma, jezyk, od, doRoku;
        QString komunikat; // empty: saved
    };
    const QString zlyRok = "Forma nazwiska|%1: podaj rok czterocyfrowy albo zostaw puste.";
    // The years are tried on both sides of the limits: 999 and 2201 are refused, 1000 and 2200
    // saved. The refused cases leave no row behind, so Kowalsky is still free when Granice saves
    // it.
    const TPrzypadek przypadki[] = {
        {"Rok999", "Kowalsky", "", "999", "", zlyRok.arg("Rok początkowy")},
        {"Rok2201", "Kowalsky", "", "", "2201", zlyRok.arg("Rok końcowy")},
        {"RokZLitera", "Kowalsky", "", "18a0", "", zlyRok.arg("Rok początkowy")},
        {"Odwrotnie", "Kowalsky", "", "1850", "1849", "Forma nazwiska|Rok końcowy jest wcześniejszy niż początkowy."},
        {"JezykZCyfra", "Kowalsky", "c5", "", "",
            "Forma nazwiska|Nie rozpoznaję języka „c5”. Wybierz go z listy albo wpisz dwu- lub trzyliterowy kod ISO, "
            "np. cs. Puste pole znaczy, że język nie jest podany."},
        {"JuzZapisana", "Kowalska", "", "", "",
            "Forma nazwiska|Forma \"Kowalska\" jest już zapisana przy nazwisku Kowalski."},
        {"Granice", "Kowalsky", "czeski", "1000", "2200", ""},
        {"KodJezyka", "Kowalskyj", "ua", "", "", ""},
        {"Etykieta", "Kowalskich", "niemiecki (de)", "", "", ""},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TFormWariant okno(db_);
        // Id 0 gives a record for a new form, which needs only its family name filled in.
        TWariantInfo w = WczytajWariant(&db_, 0);
        w.Kanoniczne = "Kowalski";
        okno.Pokaz(w);
        okno.show();
        okno.CbForma->setEditText(p.forma);
        okno.CbJezyk->setEditText(p.jezyk);
        okno.EdtRokOd->setText(p.od);
        okno.EdtRokDo->setText(p.doRoku);
        // An answer is queued only where a message is expected; in the other cases Opisy must stay
        // empty.
        TOknaModalne odp(Gdy(!p.komunikat.isEmpty(), {Przycisk(QMessageBox::Ok)}));
        okno.BtnZapiszClick();
        if (p.komunikat.isEmpty()) {
            EXPECT_EQ(okno.result(), QDialog::Accepted);
            // Saving writes the new row's id back into the editor's record.
            EXPECT_GT(okno.Wariant.Id, 0);
            EXPECT_TRUE(odp.Opisy.isEmpty());
        } else {
            ASSERT_EQ(odp.Opisy.size(), 1);
            EXPECT_EQ(odp.Opisy[0], p.komunikat);
            // A dialog that hasn't been finished has the result 0, so the refusal left the editor
            // open.
            EXPECT_EQ(okno.result(), 0);
            EXPECT_EQ(okno.CbForma->currentText(), p.forma) << "the input stays";
        }
    }
    // The label picked from the list is stored as its bare code.
    EXPECT_EQ(Tekst("SELECT lang FROM surname_variant WHERE variant = 'Kowalskich'"), "de");
    EXPECT_EQ(Tekst("SELECT year_from || '-' || year_to FROM surname_variant WHERE variant = 'Kowalsky'"), "1000-2200");
}

TEST_F(KroSurnamesForm, PodpowiedziPodobnychILacinki)
{
    // These two surnames resemble Kowalski and are the ones the form list should offer.
    Osoba("Jan", "Kowalczyk");
    Osoba("Ewa", "Kowalewska");
    TFormWariant okno(db_);
    TWariantInfo w = WczytajWariant(&db_, 0);
    w.Kanoniczne = "Kowalski";
    okno.Pokaz(w);
    EXPECT_EQ(okno.CbForma->count(), 2);
    EXPECT_EQ(okno.LblPodpowiedz->text(), "W bazie są 2 podobne nazwiska - rozwiń listę albo wpisz własne.");
    // For a form typed in Cyrillic, the hint switches from the similar surnames to a Latin
    // spelling.
    okno.CbForma->setEditText("Ковальский");
    EXPECT_TRUE(okno.LblPodpowiedz->text().startsWith("Łacinką: Kowalski")) << okno.LblPodpowiedz->text().toStdString();
    okno.CbForma->setEditText("Kowal");
    okno.CbKanoniczne->setEditText("Zzz");
    // Setting the text from code doesn't move the focus, so the exit handler is called by hand. It
    // looks up names similar to Zzz, finds none, and must not wipe the typed form while doing so.
    okno.CbKanoniczneExit();
    EXPECT_EQ(okno.CbForma->currentText(), "Kowal") << "the typed form stays";
    EXPECT_EQ(okno.LblPodpowiedz->text(), "W bazie nie ma podobnych nazwisk - wpisz formę z dokumentu.");
}

TEST_F(KroSurnamesForm, DodajWariantAnulowanyDajeZero)
{
    TOknaModalne odp({Anuluj()});
    // The family name alone must not create a row; cancelling leaves the table empty.
    EXPECT_EQ(DodajWariant(db_, "  Kowalski "), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM surname_variant"), 0);
}

} // namespace

namespace {

// For a look at the windows under a real display:
// kro_persons_ui_tests --gtest_also_run_disabled_tests --gtest_filter=KroSurnamesForm.DISABLED_Pokaz
TEST_F(KroSurnamesForm, DISABLED_Pokaz)
{
    Osoba("Jan", "Kowalczyk");
    const qint64 id = Wariant("Kowalski", "Kowalska", "zona");
    Wariant("Kowalski", "Ковальский", "obce");
    Wariant("Nowak", "Nowakowa", "zona");
    UstawFormeDoRaportow(db_, id, true);
    auto okno = Okno();
    // Declared after okno, so it is destroyed first. The other way round, the parent window would
    // try to delete a child that lives on the stack.
    TFormWariant edytor(db_, okno.get());
    edytor.Pokaz(WczytajWariant(&db_, id));
    edytor.move(okno->x() + 500, okno->y() + 300);
    edytor.show();
    // The wait keeps the event loop running, so both windows are painted and usable for eight
    // seconds before the test ends and closes them.
    QTest::qWait(8000);
}

} // namespace
