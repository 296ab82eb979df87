// The name forms windows driven as a user drives them: adding, changing and
// deleting forms, the checks of a form applied to the list, the language
// box, and OK and Cancel of the list.
#include "persons/KroFormyOsobyForm.h"

#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// The primary name Jan Kowalski goes to each window as an argument of its own and is not put into
// Formy, so the sizes and indexes checked below count language forms alone.
class KroFormyOsobyForm : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        glowna.Imie1 = "Jan";
        glowna.Nazwisko = "Kowalski";
    }

    static TFormaOsoby Forma(const QString& jezyk, const QString& imie, const QString& nazwisko, bool zawsze = false)
    {
        TFormaOsoby f;
        f.Jezyk = jezyk;
        f.Imie1 = imie;
        f.Nazwisko = nazwisko;
        f.Wymuszona = zawsze;
        return f;
    }

    // Fills the one-form dialog and confirms it.
    static TOknaModalne::TOkno Wpisz(
        const QString& jezyk, const QString& imie, const QString& nazwisko, bool zawsze = false)
    {
        // The handler runs later, when the dialog opens inside a click, and by then the references
        // passed to Wpisz may be dead. Capturing by value copies the strings and keeps the handler
        // valid.
        return Okno<TFormFormaOsoby>([=](TFormFormaOsoby* o) {
            // Sets free text instead of picking a list item, so the language has to be recognised
            // just as if the user had typed it.
            o->CbJezyk->setEditText(jezyk);
            o->EdtImie1->setText(imie);
            o->EdtNazwisko->setText(nazwisko);
            o->ChkZawsze->setChecked(zawsze);
            QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
        });
    }

    // Shows the list without exec(), so control returns to the test, which can call the button
    // methods directly and read Formy between the steps. The caller owns the window.
    std::unique_ptr<TFormFormyOsoby> Lista(const TFormyOsoby& formy)
    {
        auto okno = std::make_unique<TFormFormyOsoby>(&db_, glowna, "M");
        okno->Formy = formy;
        // The argument is the row to select, with -1 for none. The call comes after Formy is set,
        // because the rows are shown from that list.
        okno->Odswiez(0);
        okno->show();
        // An ASSERT macro would not compile here, since it returns void and this method returns
        // the window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
        return okno;
    }

    // Reads one row as text, column by column. The row must exist: topLevelItem() gives a null
    // pointer for an index outside the list.
    static QStringList Wiersz(const TFormFormyOsoby& okno, int nr)
    {
        QStringList w;
        for (int k = 0; k < okno.LvFormy->columnCount(); ++k)
            w << okno.LvFormy->topLevelItem(nr)->text(k);
        return w;
    }

    TFormaOsoby glowna;
};

TEST_F(KroFormyOsobyForm, DodanaFormaStajeNaKoncuIZostajeZaznaczona)
{
    auto okno = Lista({Forma("de", "Johann", "Kowalski")});
    // Answers for three windows in order: the dialog, the message about the duplicate, and the
    // dialog again, now cancelled. The typed "niemiecki" collides with the stored "de", so the
    // duplicate check works on recognised codes and not on the typed text.
    TOknaModalne odp({Wpisz("niemiecki", "x", "y"), Przycisk(QMessageBox::Ok), Znowu(Anuluj())});
    okno->BtnDodajClick();
    EXPECT_TRUE(odp.Wszystkie());
    ASSERT_EQ(odp.Opisy.size(), 3);
    // A message is recorded as its window title, a bar and its text. This title belongs to the
    // list window; the one-form dialog has another, seen in JezykZPolaJakoKod.
    EXPECT_EQ(odp.Opisy[1],
        "Imię i nazwisko w innych językach|Język „niemiecki” ma już formę - osoba może mieć jedną formę w każdym "
        "języku.")
        << "a second form in a language already present";
    EXPECT_EQ(okno->Formy.size(), 1) << "cancelling after the message leaves the list unchanged";

    // The refused attempt left one form at index 0, so this one must land at index 1. The form
    // keeps the bare code "en", while its row shows the label "angielski (en)".
    TOknaModalne odp2({Wpisz("en", "John", "Smith", true)});
    okno->BtnDodajClick();
    ASSERT_EQ(okno->Formy.size(), 2);
    EXPECT_EQ(okno->Formy[1].Jezyk, "en");
    EXPECT_EQ(Wiersz(*okno, 1), QStringList({"angielski (en)", "John", "Smith", "", "tak"}));
    EXPECT_EQ(okno->Wybrany(), 1);
}

TEST_F(KroFormyOsobyForm, BledneWpisyOtwierajaFormeOdNowaZWpisami)
{
    // With an empty list the rejected entry would be the first form, which is why the message
    // speaks of number 1.
    auto okno = Lista({});
    // Written by the handler through a reference, so it is declared before the answers and
    // outlives them.
    QString drugiJezyk;
    TOknaModalne odp({Wpisz("ru", "", ""), Przycisk(QMessageBox::Ok), Okno<TFormFormaOsoby>([&](TFormFormaOsoby* o) {
                          drugiJezyk = o->CbJezyk->currentText();
                          // Only the surname is typed here. The language comes from the reopened
                          // dialog, and a surname without a given name is enough for the form to
                          // be accepted.
                          o->EdtNazwisko->setText("Иванов");
                          QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
                      })});
    okno->BtnDodajClick();
    EXPECT_TRUE(odp.Wszystkie());
    ASSERT_EQ(odp.Opisy.size(), 3);
    EXPECT_EQ(odp.Opisy[1], "Imię i nazwisko w innych językach|Forma nr 1 nie ma ani imienia, ani nazwiska.");
    EXPECT_EQ(drugiJezyk, "rosyjski (ru)") << "the dialog reopens with the user's entries";
    ASSERT_EQ(okno->Formy.size(), 1);
    EXPECT_EQ(okno->Formy[0].Nazwisko, "Иванов");
}

TEST_F(KroFormyOsobyForm, DrugaFormaZawszeZabieraZnakPierwszej)
{
    auto okno = Lista({Forma("de", "Johann", "", true), Forma("en", "John", "")});
    // Lista selected row 0, so the selection moves to the English form before it is edited.
    okno->Odswiez(1);
    TOknaModalne odp({Okno<TFormFormaOsoby>([](TFormFormaOsoby* o) {
        EXPECT_EQ(o->EdtImie1->text(), "John") << "Zmień opens the selected form";
        o->ChkZawsze->setChecked(true);
        QTest::mouseClick(o->BtnZapisz, Qt::LeftButton);
    })});
    okno->BtnZmienClick();
    // One recorded window means that only the dialog opened. SprawdzFormyOsoby refuses a list with
    // two forced forms, so the mark has to leave form 0 without the user being asked.
    EXPECT_EQ(odp.Opisy.size(), 1) << "no message";
    EXPECT_FALSE(okno->Formy[0].Wymuszona);
    EXPECT_TRUE(okno->Formy[1].Wymuszona);
    EXPECT_EQ(okno->Wybrany(), 1);
}

TEST_F(KroFormyOsobyForm, JezykZPolaJakoKod)
{
    // An empty kod drives the whole case: it decides whether a message is awaited and which branch
    // of checks runs.
    struct TPrzypadek {
        const char* nazwa;
        QString tekst;
        QString kod; // empty: refused
        QString komunikat;
    };
    const QString nieznany = "Imię i nazwisko w języku|Nie rozpoznaję języka „%1”. Wybierz go z listy albo wpisz dwu- "
                             "lub trzyliterowy kod ISO, np. cs.";
    // Recognition ignores case and outer spaces, drops the region (" de-AT " gives "de") and
    // accepts a list label ("czeski (cs)" gives "cs"). Blank text has its own message, apart from
    // the one for an unknown word.
    const TPrzypadek przypadki[] = {
        {"NazwaWielkimiLiterami", "NIEMIECKI", "de", ""},
        {"KodRegionalny", " de-AT ", "de", ""},
        {"Etykieta", "czeski (cs)", "cs", ""},
        {"ZwyklySlowo", "kartofel", "", nieznany.arg("kartofel")},
        {"Puste", "  ", "", "Imię i nazwisko w języku|Wybierz najpierw język formy."},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // A new dialog for each case keeps the result and the text of the previous one out of the
        // checks.
        TFormFormaOsoby okno(&db_, glowna, "M");
        okno.Wypelnij(Forma("", "Jan", ""));
        okno.show();
        // The answer must be in place before the click, because the message is modal and the click
        // does not return until it is closed.
        TOknaModalne odp(Gdy(p.kod.isEmpty(), {Przycisk(QMessageBox::Ok)}));
        okno.CbJezyk->setEditText(p.tekst);
        okno.BtnZapiszClick();
        if (p.kod.isEmpty()) {
            QTest::qWait(100);
            // A failure here ends the whole test, so the remaining cases are not run; the trace
            // above names the case that failed.
            ASSERT_EQ(odp.Opisy.size(), 1);
            EXPECT_EQ(odp.Opisy[0], p.komunikat);
            EXPECT_EQ(okno.result(), 0) << "the dialog stays open";
        } else {
            EXPECT_EQ(okno.result(), QDialog::Accepted);
            EXPECT_EQ(okno.Forma.Jezyk, p.kod);
        }
    }
}

TEST_F(KroFormyOsobyForm, UsunJedynaFormeIOk)
{
    TFormyOsoby formy {Forma("de", "Johann", "Kowalski")};
    bool wynik = false;
    // The question opens while this handler is still inside BtnUsunClick. The second answer closes
    // it, and only then does the third one act on the list.
    TOknaModalne odp({Okno<TFormFormyOsoby>([](TFormFormyOsoby* o) {
                          EXPECT_EQ(o->Wybrany(), 0) << "the first row is selected";
                          o->BtnUsunClick();
                      }),
        Przycisk(QMessageBox::Yes), Znowu(Okno<TFormFormyOsoby>([](TFormFormyOsoby* o) {
            EXPECT_EQ(o->LvFormy->topLevelItemCount(), 0);
            EXPECT_EQ(o->Wybrany(), -1);
            QTest::mouseClick(o->BtnOk, Qt::LeftButton);
        }))});
    // Returns after the list window closes. OK gives true and writes the edited list back into
    // formy, even when it is now empty.
    wynik = EdytujFormyOsoby(&db_, glowna, "M", formy);
    EXPECT_TRUE(wynik);
    EXPECT_TRUE(formy.isEmpty());
    ASSERT_EQ(odp.Opisy.size(), 3);
    EXPECT_EQ(odp.Opisy[1], "Imię i nazwisko w innych językach|Usunąć formę „Johann Kowalski”?");
}

TEST_F(KroFormyOsobyForm, AnulujOdrzucaWszystkieZmiany)
{
    TFormyOsoby formy {Forma("de", "Johann", "Kowalski"), Forma("en", "John", "")};
    TOknaModalne odp({Okno<TFormFormyOsoby>([](TFormFormyOsoby* o) {
                          // Deletes the selected first row, Johann, and then adds a French form,
                          // each step with its own window answered below.
                          o->BtnUsunClick();
                          o->BtnDodajClick();
                      }),
        Przycisk(QMessageBox::Yes), Wpisz("fr", "Jean", ""), Znowu(Okno<TFormFormyOsoby>([](TFormFormyOsoby* o) {
            EXPECT_EQ(o->Formy.size(), 2) << "one deleted, one added";
            QTest::mouseClick(o->BtnAnuluj, Qt::LeftButton);
        }))});
    EXPECT_FALSE(EdytujFormyOsoby(&db_, glowna, "M", formy));
    EXPECT_EQ(formy.size(), 2);
    // The size proves little here, since the edited list also held two forms. Johann in first
    // place shows that the caller's list was not touched.
    EXPECT_EQ(formy[0].Imie1, "Johann");
}

TEST_F(KroFormyOsobyForm, ZmienIUsunBezZaznaczenia)
{
    auto okno = Lista({Forma("de", "Johann", "")});
    okno->Odswiez(-1);
    TOknaModalne odp({Przycisk(QMessageBox::Ok), Przycisk(QMessageBox::Ok)});
    okno->BtnZmienClick();
    okno->BtnUsunClick();
    // Comparing the whole list also proves that no question and no dialog opened besides the two
    // messages.
    EXPECT_EQ(odp.Opisy,
        QStringList({"Imię i nazwisko w innych językach|Zaznacz formę na liście.",
            "Imię i nazwisko w innych językach|Zaznacz formę na liście."}));
}

} // namespace

namespace {

// For a look at the windows under a real display:
// kro_persons_ui_tests --gtest_also_run_disabled_tests --gtest_filter=KroFormyOsobyForm.DISABLED_Pokaz
TEST_F(KroFormyOsobyForm, DISABLED_Pokaz)
{
    auto okno = Lista({Forma("de", "Johann", "Kowalski", true), Forma("ru", "Иван", "Ковальский")});
    // The dialog is on the stack but has the list as its parent. Being declared after okno it is
    // destroyed first and leaves the parent's children; in the opposite order the parent would
    // delete a stack object.
    TFormFormaOsoby forma(&db_, glowna, "M", okno.get());
    forma.Wypelnij(Forma("ru", "Иван", "Ковальский"));
    forma.move(okno->x() + 40, okno->y() + 200);
    forma.show();
    // Keeps the event loop running for eight seconds, so both windows paint and respond before the
    // test ends and closes them.
    QTest::qWait(8000);
}

} // namespace
