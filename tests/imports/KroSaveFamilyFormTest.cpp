// The save-family window driven as a user drives it: it opens on the card's
// person with the dead-only option and the counts, the scope buttons set
// the description and the siblings' option, the save writes a new family
// and reports it, a failed save is shown with the log, and nothing is
// saved without a proband.
#include "imports/KroSaveFamilyForm.h"

#include "app/KroProgram.h"
#include "core/KroRodzina.h"
#include "imports/KroLtImport.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Exercises the save-family dialog on a small database of four people and two marriages. The
// constructor fills the database, and each test then queues its answers to the coming dialogs in a
// TOknaModalne before it calls Pokaz, because the dialogs are answered while that call runs.
// Wszystkie is checked after Pokaz returns, to catch a queued answer that was not used. The
// expected counts and texts follow from the rows inserted here, so changing a person, event or
// marriage changes them too.
class KroSaveFamilyForm : public TRodzinaTestu {
protected:
    KroSaveFamilyForm()
    {
        ojciec_ = Osoba("Adam", "Nowak", "M");
        matka_ = Osoba("Ewa", "Nowak", "F");
        syn_ = Osoba("Jan", "Nowak", "M");
        // The only event in the family: it gives the ", ur. 1950" in the proband's label and the
        // event count of 1.
        Zdarzenie(syn_, "birth", 1950);
        // The dead-only option depends on these states: one dead parent, one living parent and a
        // living proband.
        Wstaw("UPDATE person SET life_status = 'deceased' WHERE id = ?", {ParamLiczba(ojciec_)});
        Wstaw("UPDATE person SET life_status = 'living' WHERE id IN (?, ?)", {ParamLiczba(matka_), ParamLiczba(syn_)});
        const qint64 u = Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES ('u', 'marriage')");
        Wstaw(
            "INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1), (?, ?, 'wife', 1)",
            {ParamLiczba(u), ParamLiczba(ojciec_), ParamLiczba(u), ParamLiczba(matka_)});
        Wstaw("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother) VALUES (?, ?, 'birth', 'birth')",
            {ParamLiczba(u), ParamLiczba(syn_)});
        const qint64 zona = Osoba("Anna", "Nowak", "F");
        Wstaw("UPDATE person SET life_status = 'living' WHERE id = ?", {ParamLiczba(zona)});
        // The son's own marriage is a second union, so leaving out his living wife lowers the
        // family count from 2 to 1 as well as the person count from 4 to 3.
        const qint64 u2 = Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES ('u2', 'marriage')");
        Wstaw(
            "INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1), (?, ?, 'wife', 1)",
            {ParamLiczba(u2), ParamLiczba(syn_), ParamLiczba(u2), ParamLiczba(zona)});
    }
    void Pokaz(qint64 osoba) { PokazZapisRodziny(db_, KatalogProgramu(), Schemat(), osoba); }
    QString Schemat() const { return SciezkaProgramu(QStringLiteral("db/schema.sql")); }
    qint64 ojciec_ = 0, matka_ = 0, syn_ = 0;
};

TEST_F(KroSaveFamilyForm, OtwieraSieZLiczbamiAZakresyUstawiajaOpcje)
{
    TOknaModalne odp({Okno<TFormZapisRodziny>([&](TFormZapisRodziny* w) {
        EXPECT_EQ(w->windowTitle(), "Zapisz rodzinę");
        EXPECT_TRUE(w->LblProbant->text().endsWith(", ur. 1950")) << w->LblProbant->text().toStdString();
        EXPECT_TRUE(w->LblProbant->text().contains("Jan"));
        EXPECT_TRUE(w->RbPelna->isChecked());
        EXPECT_TRUE(w->ChkTylkoZmarli->isChecked());
        EXPECT_FALSE(w->ChkBezRodzin->isEnabled());
        // The living wife goes; the living proband keeps his parents.
        EXPECT_EQ(w->LblWejdzie->text(), "Wejdzie: osób 3, rodzin 1, zdarzeń 1, źródeł 0, dokumentów 0");
        // Only the start is compared, so the test does not depend on the size of the file.
        EXPECT_TRUE(w->LblRozmiar->text().startsWith("Plik: około ")) << w->LblRozmiar->text().toStdString();
        EXPECT_TRUE(w->BtnZapisz->isEnabled());

        // The box opened ticked, so this click clears it. The wife and her marriage come in: 3 + 1
        // = 4 people and 1 + 1 = 2 families, while the single birth stays the only event.
        w->ChkTylkoZmarli->click();
        EXPECT_EQ(w->LblWejdzie->text(), "Wejdzie: osób 4, rodzin 2, zdarzeń 1, źródeł 0, dokumentów 0");
        w->RbOjca->click();
        EXPECT_TRUE(w->LblZakresOpis->text().startsWith("Strona ojca:"));
        EXPECT_TRUE(w->ChkBezRodzin->isEnabled());
        // Ticked while the father's side is chosen, since a click on a disabled box would do
        // nothing; the full scope chosen next disables it again.
        w->ChkBezRodzin->click();
        w->RbPelna->click();
        EXPECT_TRUE(w->LblZakresOpis->text().startsWith("Wszyscy, do których"));
        // Disabled, the tick stays and still reaches the options.
        EXPECT_FALSE(w->ChkBezRodzin->isEnabled());
        EXPECT_TRUE(w->ChkBezRodzin->isChecked());
        EXPECT_TRUE(w->Opcje().BezRodzinRodzenstwa);
        EXPECT_EQ(w->Opcje().Zakres, 0);
        w->RbMatki->click();
        EXPECT_EQ(w->Opcje().Zakres, 2);
        w->BtnZamknij->click();
    })});
    Pokaz(syn_);
    EXPECT_TRUE(odp.Wszystkie());
}

TEST_F(KroSaveFamilyForm, ZapisDoNowegoPliku)
{
    // Given without an extension; the checks below expect the save to add ".db".
    const QString plik = katalog_.Sciezka("db/czesc");
    QStringList teksty;
    QString folder;
    // The answers stand in the order of the dialogs: save, choose the file, accept the report,
    // then the same form again, now with its log filled.
    TOknaModalne odp(
        {Okno<TFormZapisRodziny>([](TFormZapisRodziny* w) { w->BtnZapisz->click(); }), WybierzPlik(plik, &folder),
            Przycisk(QMessageBox::Ok, &teksty), Znowu(Okno<TFormZapisRodziny>([](TFormZapisRodziny* w) {
                EXPECT_TRUE(w->MemDziennik->toPlainText().contains("zapisano osób: 3"))
                    << w->MemDziennik->toPlainText().toStdString();
                EXPECT_TRUE(w->MemDziennik->toPlainText().contains("nie jedzie: undo_batch"));
                w->BtnZamknij->click();
            }))});
    Pokaz(syn_);
    EXPECT_TRUE(odp.Wszystkie());
    // The file dialog has to start in the folder of the open family.
    EXPECT_EQ(QDir(folder).absolutePath(), QFileInfo(Plik()).absolutePath());
    // Stops the test here if no report came, since teksty[0] below would be out of range.
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith("Zapisano 3 osoby do pliku:\n" + QDir::toNativeSeparators(plik + ".db")))
        << teksty[0].toStdString();
    EXPECT_TRUE(teksty[0].endsWith("Pracujesz dalej w swojej rodzinie - program nie przeszedł na zapisany plik."));
    TKroDb nowa;
    nowa.Otworz(plik + ".db");
    // Counted in the written file through a connection of its own, so the result does not rest on
    // what the window reported: the son and his parents, without the wife.
    EXPECT_EQ(nowa.Liczba("SELECT COUNT(*) FROM person"), 3);
    // The family open in the window is still the old one.
    EXPECT_EQ(db_.NazwaPliku(), Plik());
}

TEST_F(KroSaveFamilyForm, BladZapisuWDziennikuIBezProbanta)
{
    QStringList teksty;
    // Choosing the open family's own file makes the save fail.
    TOknaModalne odp({Okno<TFormZapisRodziny>([](TFormZapisRodziny* w) { w->BtnZapisz->click(); }), WybierzPlik(Plik()),
        Przycisk(QMessageBox::Ok, &teksty), Znowu(Okno<TFormZapisRodziny>([](TFormZapisRodziny* w) {
            // The whole log is compared, so a refused save may leave nothing there but this one
            // error line.
            EXPECT_EQ(w->MemDziennik->toPlainText(), "BŁĄD: To jest plik bieżącej rodziny - wskaż inną nazwę.");
            w->BtnZamknij->click();
        }))});
    Pokaz(syn_);
    EXPECT_TRUE(odp.Wszystkie());
    EXPECT_EQ(
        teksty, QStringList {"Nie udało się zapisać rodziny:\nTo jest plik bieżącej rodziny - wskaż inną nazwę."});

    TOknaModalne bez({Okno<TFormZapisRodziny>([](TFormZapisRodziny* w) {
                          EXPECT_EQ(w->LblProbant->text(), "nie wskazano");
                          EXPECT_EQ(w->LblWejdzie->text(), "Wejdzie: najpierw wskaż probanta");
                          EXPECT_FALSE(w->BtnZapisz->isEnabled());
                          // Calling click() on a disabled button does nothing, so the handler is
                          // called directly to reach its own check for a missing proband.
                          w->BtnZapiszClick();
                      }),
        Przycisk(QMessageBox::Ok, &teksty),
        Znowu(Okno<TFormZapisRodziny>([](TFormZapisRodziny* w) { w->BtnZamknij->click(); }))});
    // No person has the id 0, so the window opens without a proband.
    Pokaz(0);
    EXPECT_TRUE(bez.Wszystkie());
    // The list still holds the message of the failed save at index 0, so this one is at index 1.
    // With value(), a missing message gives an empty string and a failed check instead of an
    // out-of-range access.
    EXPECT_EQ(teksty.value(1), "Najpierw wskaż probanta.");
}

// Looked at under Xvfb on the fixture export of a Lintar family:
// kro_imports_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Pokaz*'
TEST_F(KroSaveFamilyForm, DISABLED_Pokaz)
{
    TLtImporter imp(db_);
    imp.LoadFile(SciezkaZrodel("tests/fixtures/lintar/rodzina.lt"));
    imp.Importuj();
    // The import goes into the database that already holds the fixture's people, so the proband is
    // found by his source system and source id, not by a fixed row id.
    Pokaz(Licz("SELECT id FROM person WHERE src_system = 'LT' AND src_id = '12'"));
}

} // namespace
