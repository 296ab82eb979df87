// The given-names dictionary windows driven as a user drives them over a
// small dictionary file: search and count, new names, forms of the
// family, the read-only entries of the program's file and the questions.
#include "persons/KroImionaForm.h"

#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// Scripted runs of two windows, TFormSlownikImion with its lists of names and forms and
// TFormFormaImienia, the entry dialog it opens. SetUp writes the three names below to a file, and
// Okno() then builds, reloads and shows the main window. Answers to modal windows are queued in a
// TOknaModalne before the click that brings them up, because the click handler returns only after
// they are closed. Opisy then holds one "title|text" entry per window met, and the rows the family
// added are checked in given_name_variant.
const char* kSlownik = "Jan\tM\tru=Иван\tde=Johann,Hans\n"
                       "Anna\tF\tde=Anne\n"
                       "Maria\tF\tde=Marie\n";

class KroImionaForm : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        QFile f(katalog_.Sciezka(QStringLiteral("slowniki/imiona.txt")));
        // A failed ASSERT in SetUp also keeps the test body from running, so no test goes on
        // without its dictionary.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(kSlownik);
        // Closing flushes the buffered text; the windows read the file later by its path.
        f.close();
    }

    std::unique_ptr<TFormSlownikImion> Okno()
    {
        auto okno = std::make_unique<TFormSlownikImion>(db_);
        // The tests that use this window do not load the dictionary themselves, so it must be in
        // place by the end of this call.
        okno->Przeladuj(QString());
        okno->show();
        // EXPECT and not ASSERT: the fatal macros return without a value, which a function
        // returning a pointer cannot do.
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

    // Compares the whole text of column 0. With no match the current row silently stays as it was,
    // and with several the last one wins.
    static void Zaznacz(QTreeWidget* lista, const QString& tekst)
    {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(0) == tekst)
                lista->setCurrentItem(lista->topLevelItem(i));
    }

    static TOknaModalne::TOkno Forma(const QString& forma, const QString& jezyk)
    {
        // The texts are captured by value because the step runs after Forma has returned. The
        // leading :: picks the free template over the fixture's own Okno().
        return ::Okno<TFormFormaImienia>([=](TFormFormaImienia* o) {
            o->EdtForma->setText(forma);
            o->CbJezyk->setEditText(jezyk);
            QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
        });
    }
};

TEST_F(KroImionaForm, SzukanieFormyIOpisIlosci)
{
    auto okno = Okno();
    EXPECT_EQ(okno->LvImiona->topLevelItemCount(), 3);
    EXPECT_TRUE(okno->LblInfo->text().startsWith("3 imiona w słowniku. Formy ze słownika programu"));
    // Filtering follows setText alone, with no key or button. JOHA matches Johann, a form of Jan,
    // in spite of the letter case.
    okno->EdtSzukaj->setText("JOHA");
    EXPECT_EQ(Kolumna(okno->LvImiona), QStringList({"Jan"}));
    EXPECT_EQ(okno->LvImiona->topLevelItem(0)->text(1), "mężczyzna");
    // The test selects nothing here: the forms shown are those of the only name left.
    EXPECT_EQ(Kolumna(okno->LvFormy), QStringList({"Иван", "Johann", "Hans"}));
    EXPECT_EQ(okno->LvFormy->topLevelItem(0)->text(1), "rosyjski");
    EXPECT_EQ(okno->LvFormy->topLevelItem(0)->text(2), "słownik programu");
    // The Polish noun follows the count: "imiona" for 3, "imię" for 1.
    EXPECT_TRUE(okno->LblInfo->text().startsWith("1 imię w słowniku."));
}

TEST_F(KroImionaForm, NoweImieZTekstuSzukania)
{
    auto okno = Okno();
    okno->EdtSzukaj->setText("Bożydar");
    TOknaModalne odp({::Okno<TFormFormaImienia>([](TFormFormaImienia* o) {
        EXPECT_EQ(o->windowTitle(), "Nowe imię");
        EXPECT_EQ(o->CbImie->currentText(), "Bożydar");
        EXPECT_TRUE(o->EdtForma->isHidden());
        o->CbPlec->setCurrentIndex(1);
        QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
    })});
    okno->BtnNoweImieClick();
    EXPECT_TRUE(odp.Wszystkie());
    EXPECT_EQ(okno->EdtSzukaj->text(), "") << "the search is cleared";
    EXPECT_TRUE(Kolumna(okno->LvImiona).contains("Bożydar"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM given_name_variant"), 1);

    // "johann" is already a form of Jan, so it is refused and the dialog stays open. That makes
    // three steps: the dialog, the message box, and the same dialog again, now cancelled.
    TOknaModalne odp2({::Okno<TFormFormaImienia>([](TFormFormaImienia* o) {
                           o->CbImie->setEditText("johann");
                           QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
                       }),
        Przycisk(QMessageBox::Ok), Znowu(Anuluj())});
    okno->BtnNoweImieClick();
    ASSERT_EQ(odp2.Opisy.size(), 3);
    EXPECT_EQ(odp2.Opisy[1], "Nowe imię|Imię „johann” jest już w słowniku (jako Jan).");
}

TEST_F(KroImionaForm, FormyProgramuTylkoDoOdczytu)
{
    auto okno = Okno();
    Zaznacz(okno->LvImiona, "Jan");
    Zaznacz(okno->LvFormy, "Johann");
    // Focus is put on the names although a form is selected. Both clicks below must still concern
    // the form, so the selection decides and not the focus.
    okno->LvImiona->setFocus();
    TOknaModalne odp({Przycisk(QMessageBox::Ok), Przycisk(QMessageBox::Ok), Przycisk(QMessageBox::Ok)});
    okno->BtnEdytujClick();
    okno->BtnUsunClick();
    // Clearing the selection leaves Qt's current item in place. Delete must now turn to the name
    // Jan, which gives the third message.
    okno->LvFormy->clearSelection();
    okno->BtnUsunClick();
    const QString bazowa = "Słownik imion|Ta forma pochodzi ze słownika programu i nie da się jej zmienić ani usunąć. "
                           "Możesz dopisać własną formę.";
    EXPECT_EQ(odp.Opisy,
        QStringList({bazowa, bazowa,
            "Słownik imion|To imię pochodzi ze słownika programu i nie da się go usunąć. Usunąć można tylko formy i "
            "imiona dopisane w tej rodzinie."}));
}

TEST_F(KroImionaForm, DodanieEdycjaIUsuniecieFormyRodziny)
{
    auto okno = Okno();
    Zaznacz(okno->LvImiona, "Maria");
    // Anne is a form of Anna in the file, so adding it to Maria raises a question. No leads back
    // to the dialog, which the last step cancels.
    TOknaModalne odp({Forma("Anne", "de"), Przycisk(QMessageBox::No), Znowu(Anuluj())});
    okno->BtnDodajFormeClick();
    ASSERT_GE(odp.Opisy.size(), 2);
    EXPECT_EQ(
        odp.Opisy[1], "Forma imienia|Forma „Anne” należy już do imienia Anna. Dopisać ją także do imienia Maria?");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM given_name_variant"), 0) << "No keeps the dialog open";

    // No name in the test file has this form, so a single step is enough: no question follows.
    TOknaModalne odp2({Forma("Мария", "ua")});
    okno->BtnDodajFormeClick();
    EXPECT_EQ(okno->WybraneImie()->Imie, "Maria");
    Zaznacz(okno->LvFormy, "Мария");
    // Fatal, because the next line dereferences the current item.
    ASSERT_NE(okno->WybranaForma(), nullptr);
    EXPECT_EQ(okno->LvFormy->currentItem()->text(2), "dopisane");

    TOknaModalne odp3({::Okno<TFormFormaImienia>([](TFormFormaImienia* o) {
        EXPECT_EQ(o->windowTitle(), "Forma imienia");
        EXPECT_TRUE(o->LblLacinka->text().startsWith("Łacinką: ")) << o->LblLacinka->text().toStdString();
        o->EdtForma->setText("Марія");
        QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
    })});
    okno->BtnEdytujClick();
    EXPECT_EQ(odp3.Opisy.size(), 1) << "editing never asks";
    EXPECT_EQ(Tekst("SELECT variant FROM given_name_variant"), "Марія");

    // The form has a new text after the edit, so its row is looked up again.
    Zaznacz(okno->LvFormy, "Марія");
    TOknaModalne odp4({Przycisk(QMessageBox::Yes)});
    okno->BtnUsunClick();
    ASSERT_EQ(odp4.Opisy.size(), 1);
    EXPECT_EQ(odp4.Opisy[0], "Słownik imion|Usunąć formę „Марія” imienia Maria?");
    // One deletion empties the table, so the edit before it changed the row and did not add a
    // second one.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM given_name_variant"), 0);
}

TEST_F(KroImionaForm, JezykFormySprawdzany)
{
    // No dictionary window is opened in this test, so the dictionary is loaded directly.
    WczytajSlownikImion(&db_);
    TFormaImienia f;
    f.Imie = "Jan";
    TFormFormaImienia okno(db_, false);
    okno.Wypelnij(f);
    okno.show();
    okno.EdtForma->setText("Jean");
    okno.CbJezyk->setEditText("kartofel");
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    okno.BtnZapiszClick();
    ASSERT_EQ(odp.Opisy.size(), 1);
    EXPECT_EQ(odp.Opisy[0],
        "Forma imienia|Nie rozpoznaję języka „kartofel”. Wybierz go z listy albo wpisz dwu- lub "
        "trzyliterowy kod ISO, np. cs.");
    // 0 is QDialog's result before it is accepted: the refused language did not close the dialog
    // as saved.
    EXPECT_EQ(okno.result(), 0);
    okno.CbJezyk->setEditText("");
    okno.BtnZapiszClick();
    EXPECT_EQ(okno.result(), QDialog::Accepted) << "a blank language is accepted";
    // COALESCE lets the check pass whether the blank language is stored as NULL or as an empty
    // text.
    EXPECT_EQ(Tekst("SELECT variant || '|' || COALESCE(lang, '') FROM given_name_variant"), "Jean|");
}

} // namespace

namespace {

// For a look at the windows under a real display:
// kro_persons_ui_tests --gtest_also_run_disabled_tests --gtest_filter=KroImionaForm.DISABLED_Pokaz
TEST_F(KroImionaForm, DISABLED_Pokaz)
{
    auto okno = Okno();
    // Declared after its parent, so it is destroyed first. In the other order the parent would try
    // to delete an object on the stack.
    TFormFormaImienia forma(db_, false, okno.get());
    TFormaImienia f;
    f.Imie = "Jan";
    f.Forma = "Іван";
    f.Jezyk = "ua";
    forma.Wypelnij(f);
    forma.move(okno->x() + 400, okno->y() + 300);
    forma.show();
    // Keeps the event loop running for 8 seconds, so both windows paint and respond.
    QTest::qWait(8000);
}

} // namespace
