// The couple event editor driven as a user drives it: loading a stored
// event, the date fields with their checks and preview, the type and the
// assessment read back, and stored ranges and periods that survive a save
// of another field.
#include "persons/KroEventForm.h"

#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Loads an event record into the editor, changes fields as a user would, and checks the preview,
// the messages and the record held by the window after OK. Helpers build a marriage record and
// fill the three date fields. Most checks need no stored event, since the window works on its own
// copy of the record; only the tests of EdytujZdarzenie look at what the caller gets back. The
// tests of ranges and foreign calendars guard against losing date details that the plain fields
// cannot show.
class KroEventForm : public TRodzinaTestu {
protected:
    std::unique_ptr<TFormZdarzenie> Okno(const TZdarzenieEdycja& z)
    {
        auto okno = std::make_unique<TFormZdarzenie>(db_);
        okno->Wczytaj(z);
        return okno;
    }
    // The date is cleared before its parts are set. It is marked exact only when there is a year,
    // so Slub() stands for an event with no date at all.
    static TZdarzenieEdycja Slub(int rok = 0, int miesiac = 0, int dzien = 0)
    {
        TZdarzenieEdycja z;
        z.Typ = "marriage";
        z.ZwiazekId = 1;
        WyczyscDate(z.Data);
        z.Data.Rok = rok;
        z.Data.Miesiac = miesiac;
        z.Data.Dzien = dzien;
        if (rok > 0)
            z.Data.Kwalifikator = gdqExact;
        return z;
    }
    static void Pola(TFormZdarzenie& o, const QString& d, const QString& m, const QString& r)
    {
        o.EdtDzien->setText(d);
        o.EdtMiesiac->setText(m);
        o.EdtRok->setText(r);
    }
};

TEST_F(KroEventForm, Tytuly)
{
    // Three things shape the title: an id turns a new event into a changed one, a union id makes
    // it shared, and a partner's name is added unless it is blank.
    TZdarzenieEdycja z;
    EXPECT_EQ(Okno(z)->windowTitle(), "Zdarzenie - nowe");
    z.Id = 5;
    EXPECT_EQ(Okno(z)->windowTitle(), "Zdarzenie - zmiana");
    z.ZwiazekId = 2;
    z.Partner = "  ";
    EXPECT_EQ(Okno(z)->windowTitle(), "Zdarzenie wspólne - zmiana") << "a partner without a name";
    z.Partner = "Anna Nowak";
    EXPECT_EQ(Okno(z)->windowTitle(), "Zdarzenie wspólne - zmiana (dotyczy też: Anna Nowak)");
}

TEST_F(KroEventForm, BledyPolDatyWPodgladzieIPrzyZapisie)
{
    struct TPrzypadek {
        const char* nazwa;
        QString d, m, r;
        QString blad; // empty: accepted
        // A pointer to a member of the window, so that each row can name the field expected to get
        // the focus. Accepted rows have nullptr and never use it.
        QLineEdit* TFormZdarzenie::*pole;
    };
    const TPrzypadek przypadki[] = {
        {"DzienBezMiesiaca", "31", "", "1850",
            "Sam dzień bez miesiąca nie jest datą. Podaj miesiąc albo wyczyść dzień.", &TFormZdarzenie::EdtMiesiac},
        {"Miesiac13", "", "13", "1850", "Miesiąc musi mieścić się w zakresie 1-12.", &TFormZdarzenie::EdtMiesiac},
        {"DzienLitera", "x", "", "", "Dzień musi być liczbą.", &TFormZdarzenie::EdtDzien},
        {"TrzydziestyPierwszyLutego", "31", "2", "1850",
            "Nie ma takiego dnia: 31 lutego 1850. Ten miesiąc ma wtedy tylko 28 dni.", &TFormZdarzenie::EdtDzien},
        {"TrzydziestyPierwszyKwietnia", "31", "4", "1851",
            "Nie ma takiego dnia: 31 kwietnia 1851. Ten miesiąc ma wtedy tylko 30 dni.", &TFormZdarzenie::EdtDzien},
        {"SamRok", "", "", "1850", "", nullptr},
        {"Puste", "", "", "", "", nullptr},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        auto okno = Okno(Slub());
        okno->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
        Pola(*okno, p.d, p.m, p.r);
        // An accepted date, even an empty one, must leave some text in the preview, as an undated
        // event is shown as "data nieznana".
        if (p.blad.isEmpty()) {
            EXPECT_NE(okno->LblPodglad->text(), "") << "a preview, not an error";
            okno->BtnOkClick();
            EXPECT_EQ(okno->result(), QDialog::Accepted);
            continue;
        }
        // The preview shows the error as soon as the fields are filled, and OK then repeats the
        // same words in a message box.
        EXPECT_EQ(okno->LblPodglad->text(), p.blad);
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno->BtnOkClick();
        EXPECT_EQ(odp.Opisy, QStringList({"Data zdarzenia|" + p.blad}));
        EXPECT_NE(okno->result(), QDialog::Accepted) << "the window stays open";
        EXPECT_EQ(okno->focusWidget(), (*okno).*p.pole) << "the field to mend has the focus";
    }
}

TEST_F(KroEventForm, PodgladDaty)
{
    auto okno = Okno(Slub());
    EXPECT_EQ(okno->LblPodglad->text(), "data nieznana");
    // The fields hold the Julian date. In the nineteenth century that calendar ran 12 days behind
    // the Gregorian one, so 4 January 1874 becomes 16 January in the double date and in the GEDCOM
    // form.
    Pola(*okno, "4", "1", "1874");
    okno->CbKalendarz->setCurrentIndex(1);
    okno->ChkPodwojna->setChecked(true);
    EXPECT_EQ(okno->LblPodglad->text(), "zapis: 4/16 stycznia 1874     GEDCOM: 16 JAN 1874")
        << "a double date is written in its Gregorian form";
    // Without a day there is nothing to convert, so the ticked double date only adds a note saying
    // what it needs.
    okno->EdtDzien->clear();
    EXPECT_TRUE(okno->LblPodglad->text().endsWith("     (data podwójna wymaga dnia, miesiąca i roku)"))
        << okno->LblPodglad->text().toStdString();
}

TEST_F(KroEventForm, OdczytPoZapisie)
{
    TZdarzenieEdycja z = Slub(1850, 6, 3);
    z.Ocena.Status = "confirmed";
    z.Ocena.Preferowany = true;
    // The window has no field for this flag. It is set here to show that a save carries it through
    // untouched.
    z.OdUrodzenia = true;
    auto okno = Okno(z);
    EXPECT_EQ(okno->CbTyp->currentText(), "ślub");
    EXPECT_EQ(okno->EdtDzien->text(), "3");
    EXPECT_EQ(okno->CbStatus->currentIndex(), 1);
    EXPECT_TRUE(okno->ChkPreferowany->isChecked());

    okno->CbKwalifikator->setCurrentIndex(1);
    // The spaces around the place, the description and the reasoning must be gone in the saved
    // record.
    okno->CbMiejsce->setEditText(" Kraków ");
    okno->EdtOpis->setText(" w kościele ");
    okno->MemUzasadnienie->setPlainText(" akt 12 ");
    // Index 4 is the rejected status, which unticks and locks the preferred flag. Going on to
    // index 2, probable, unlocks it but does not bring back the tick that was loaded.
    okno->CbStatus->setCurrentIndex(4);
    EXPECT_FALSE(okno->ChkPreferowany->isChecked()) << "rejected clears the preferred flag";
    EXPECT_FALSE(okno->ChkPreferowany->isEnabled());
    okno->CbStatus->setCurrentIndex(2);
    EXPECT_TRUE(okno->ChkPreferowany->isEnabled());
    EXPECT_FALSE(okno->ChkPreferowany->isChecked()) << "enabled again without being ticked";
    okno->CbTyp->setEditText("zaślubiny w plenerze");
    okno->BtnOkClick();
    ASSERT_EQ(okno->result(), QDialog::Accepted);
    const TZdarzenieEdycja& w = okno->Zdarzenie;
    EXPECT_EQ(w.Typ, "zaślubiny w plenerze") << "a typed type that is no label is the code";
    EXPECT_EQ(w.Data.Kwalifikator, gdqAbout);
    EXPECT_EQ(w.Data.Rok, 1850);
    EXPECT_EQ(w.Miejsce, "Kraków");
    EXPECT_EQ(w.Opis, "w kościele");
    EXPECT_EQ(w.Ocena.Status, "probable");
    EXPECT_FALSE(w.Ocena.Preferowany);
    EXPECT_EQ(w.Ocena.Uzasadnienie, "akt 12");
    EXPECT_TRUE(w.Ocena.Wczytana);
    EXPECT_TRUE(w.OdUrodzenia) << "passed through";

    // A blank type is refused and the window can still be used: the same one then takes the label
    // "rozwód" and saves its code.
    auto drugie = Okno(Slub());
    drugie->CbTyp->setEditText("  ");
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    drugie->BtnOkClick();
    EXPECT_EQ(odp.Opisy, QStringList({"Zdarzenie|Wybierz rodzaj zdarzenia."}));
    drugie->CbTyp->setEditText("rozwód");
    drugie->BtnOkClick();
    EXPECT_EQ(drugie->Zdarzenie.Typ, "divorce") << "a label gives its code";
}

TEST_F(KroEventForm, ZakresIOkresZostajaPrzyZmianieMiejsca)
{
    // Ranges and periods both carry a second year, so the same four edits are tried on each of
    // them, each edit in a fresh window.
    for (TKroDateQual q : {gdqBetween, gdqPeriod}) {
        SCOPED_TRACE(int(q));
        TZdarzenieEdycja z = Slub(1850, 5, 0);
        z.Data.Kwalifikator = q;
        z.Data.Rok2 = 1852;
        z.Data.Kalendarz = kKalJulianski;
        z.Data.Tekst = "BET MAY 1850 AND 1852";
        auto okno = Okno(z);
        EXPECT_NE(okno->CbKwalifikator->currentText(), "data pewna") << "the range has an item of its own";
        EXPECT_TRUE(okno->LblPodglad->text().contains("1852")) << okno->LblPodglad->text().toStdString();
        // Only the place changes, so the qualifier, the second year, the calendar and the original
        // text must all come back as they were loaded.
        okno->CbMiejsce->setEditText("Dębica");
        okno->BtnOkClick();
        ASSERT_EQ(okno->result(), QDialog::Accepted);
        EXPECT_EQ(okno->Zdarzenie.Data.Kwalifikator, q);
        EXPECT_EQ(okno->Zdarzenie.Data.Rok2, 1852);
        EXPECT_EQ(okno->Zdarzenie.Data.Kalendarz, kKalJulianski);
        EXPECT_EQ(okno->Zdarzenie.Data.Tekst, z.Data.Tekst);

        // Here the first year changes from 1850 to 1849 while the second stays, giving a range
        // from 1849 to 1852.
        auto rok = Okno(z);
        rok->EdtRok->setText("1849");
        rok->BtnOkClick();
        EXPECT_EQ(rok->Zdarzenie.Data.Kwalifikator, q) << "a new first year keeps the range";
        EXPECT_EQ(rok->Zdarzenie.Data.Rok, 1849);
        EXPECT_EQ(rok->Zdarzenie.Data.Rok2, 1852);

        // The original text is cleared as well, so nothing is left to describe the date once the
        // three fields are empty.
        TZdarzenieEdycja bezTekstu = z;
        bezTekstu.Data.Tekst.clear();
        auto pusta = Okno(bezTekstu);
        Pola(*pusta, "", "", "");
        EXPECT_EQ(pusta->LblPodglad->text(), "data nieznana");
        pusta->BtnOkClick();
        EXPECT_EQ(pusta->Zdarzenie.Data.Rok2, 0) << "no second date without a first one";
        EXPECT_NE(pusta->Zdarzenie.Data.Kwalifikator, q);

        auto pojedyncza = Okno(z);
        // Index 2 is "before", a qualifier with one date, so the second year has to drop to 0.
        pojedyncza->CbKwalifikator->setCurrentIndex(2);
        pojedyncza->BtnOkClick();
        EXPECT_EQ(pojedyncza->Zdarzenie.Data.Kwalifikator, gdqBefore) << "another qualifier makes a single date";
        EXPECT_EQ(pojedyncza->Zdarzenie.Data.Rok2, 0);
    }
}

TEST_F(KroEventForm, InnyKalendarzZostaje)
{
    TZdarzenieEdycja z = Slub(5600, 3, 10);
    z.Data.Kalendarz = kKalHebrajski;
    auto okno = Okno(z);
    // The Hebrew calendar is kept as an entry of the list and is the current one, so changing the
    // day does not turn the date into another calendar.
    ASSERT_EQ(okno->CbKalendarz->count(), 3);
    EXPECT_EQ(okno->CbKalendarz->currentText(), "hebrajski");
    EXPECT_FALSE(okno->ChkPodwojna->isEnabled());
    okno->EdtDzien->setText("11");
    okno->BtnOkClick();
    EXPECT_EQ(okno->Zdarzenie.Data.Kalendarz, kKalHebrajski);
    EXPECT_EQ(okno->Zdarzenie.Data.Dzien, 11);
}

TEST_F(KroEventForm, EdycjaZMiejscamiRodziny)
{
    // The place is stored before the window opens and is the only one there, hence index 0 in the
    // list.
    Wstaw("INSERT INTO place(name) VALUES ('Tarnów')");
    TZdarzenieEdycja z = Slub(1850);
    TOknaModalne odp({::Okno<TFormZdarzenie>([](TFormZdarzenie* o) {
        EXPECT_EQ(o->CbMiejsce->findText("Tarnów"), 0);
        o->CbMiejsce->setEditText("Tarnów");
        o->BtnOk->click();
    })});
    ASSERT_TRUE(EdytujZdarzenie(db_, z));
    EXPECT_EQ(z.Miejsce, "Tarnów");
    // After a cancel the function returns false and leaves the caller's record as it was,
    // including the place changed in between.
    TOknaModalne anuluj({Anuluj()});
    z.Miejsce = "bez zmian";
    EXPECT_FALSE(EdytujZdarzenie(db_, z));
    EXPECT_EQ(z.Miejsce, "bez zmian");
}

TEST_F(KroEventForm, DISABLED_Pokaz)
{
    // Shows the Julian double date together with a partner in the title. With no queued answer the
    // window stays open until someone closes it.
    TZdarzenieEdycja z = Slub(1874, 1, 4);
    z.Data.Kalendarz = kKalJulianski;
    z.Data.Podwojna = true;
    z.Partner = "Anna Nowak (1850-1910)";
    z.Miejsce = "Kraków";
    EdytujZdarzenie(db_, z);
}

} // namespace
