// The person editor driven as a user drives it: a new person with names, a
// Cyrillic form and entries read back from the family, an edit that
// touches only the rows it changed, the checks on saving, a save the store
// refuses, the tabs and the grid, deleting entries, the Latin line, the
// union window's entry point and the profile photo.
#include "persons/KroPersonForm.h"

#include "app/KroJezyk.h"
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "persons/KroFormyOsobyForm.h"
#include "persons/KroPersonPickForm.h"
#include "persons/KroUnionForm.h"
#include "persons/KroWpisForm.h"
#include "sources/KroMedia.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// Base of the person editor's tests: it opens the editor on a test database, builds unions with
// one event, and reads the grid and the tab captions as plain lists that can be compared in one
// step.
class KroPersonForm : public TRodzinaTestu {
protected:
    // The entry points are global, so an editor set by one test would still be there for the next.
    // The destructor clears them even when a failed ASSERT leaves the test body early.
    ~KroPersonForm() override { UstawOknaOsoby({}); }
    // Puts the union editor in the entry points, as the program does.
    static void UstawEdytorZwiazku(
        std::function<qint64(TKroDb& db, qint64 zwiazekId, qint64 osobaId, QWidget* wlasciciel)> edytor)
    {
        // Takes the present set, changes one entry and puts the whole set back, so the other entry
        // points stay as they were.
        TOknaOsoby okna = OknaOsoby();
        okna.EdytujZwiazek = std::move(edytor);
        UstawOknaOsoby(okna);
    }

    // Id 0 opens the editor for a new person. Wczytaj has to come before Wypelnij, which puts the
    // loaded data into the controls. The window is shown without a modal loop, so the tests call
    // its slots directly and result() stays 0 until it is accepted or rejected.
    std::unique_ptr<TFormOsoba> Okno(qint64 id)
    {
        auto o = std::make_unique<TFormOsoba>(db_);
        o->Wczytaj(id);
        o->Wypelnij();
        o->show();
        return o;
    }
    // A union of the two with one couple event of the type; the union's id.
    qint64 Zwiazek(qint64 a, qint64 b, const QString& typ, int rok, qint64* zdarzenie = nullptr)
    {
        // Rows are inserted directly, without the store's own save. The event carries a union_id
        // and the scope 'union' but no person_id, which is what makes it shared by both partners.
        const qint64 z
            = Wstaw("INSERT INTO union_rec(uuid, union_kind, union_status) VALUES (?, 'marriage', 'ongoing')",
                {ParamTekst(NowyId())});
        Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1)",
            {ParamLiczba(z), ParamLiczba(a)});
        Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'wife', 1)",
            {ParamLiczba(z), ParamLiczba(b)});
        const qint64 e
            = Wstaw("INSERT INTO event(uuid, event_type, scope, union_id, date_y) VALUES (?, ?, 'union', ?, ?)",
                {ParamTekst(NowyId()), ParamTekst(typ), ParamLiczba(z), ParamLiczba(rok)});
        if (zdarzenie)
            *zdarzenie = e;
        return z;
    }
    // Reads one column from top to bottom. Each cell must have an item, since item() gives null
    // for a cell that was never filled and the result is used unchecked.
    static QStringList Kolumna(QTableWidget* t, int k)
    {
        QStringList w;
        for (int r = 0; r < t->rowCount(); ++r)
            w << t->item(r, k)->text();
        return w;
    }
    static QStringList Zakladki(QTabWidget* t)
    {
        QStringList w;
        for (int i = 0; i < t->count(); ++i)
            w << t->tabText(i);
        return w;
    }
    // The leading colons matter: the fixture's own Okno hides the free template of the same name.
    static TOknaModalne::TOkno Wpis(std::function<void(TFormWpis*)> akcja)
    {
        return ::Okno<TFormWpis>(std::move(akcja));
    }
};

TEST_F(KroPersonForm, NowaOsobaZFormaIWpisami)
{
    auto o = Okno(0);
    EXPECT_EQ(o->windowTitle(), "Osoba - nowa");
    o->EdtNazwisko->setText("Kowalski");
    o->EdtImie1->setText("Jan");
    o->EdtImie2->setText("Józef");
    o->CbPlec->setCurrentIndex(0);
    o->MemNotatka->setPlainText("kowal z Wiślicy ");
    {
        // The name form is added straight to Formy and the window accepted, so this covers only
        // how the editor takes over the result, not the typing in that window.
        TOknaModalne odp({::Okno<TFormFormyOsoby>([](TFormFormyOsoby* f) {
            TFormaOsoby ru;
            ru.Jezyk = "ru";
            ru.Imie1 = "Иван";
            ru.Nazwisko = "Ковальский";
            f->Formy.append(ru);
            f->accept();
        })});
        o->BtnFormyClick();
    }
    EXPECT_EQ(o->BtnFormy->text(), "Języki (1)...");
    {
        TOknaModalne odp({Wpis([](TFormWpis* w) {
            // Kinds are looked up by code, not by caption. The first letter tells the two sorts
            // apart: "Zbirth" ends up as a row in event, "Poccupation" further down as a row in
            // person_attr.
            w->CbRodzaj->setCurrentIndex(w->Kody.indexOf("Zbirth"));
            w->EdtDzien1->setText("12");
            w->EdtMiesiac1->setText("3");
            w->EdtRok1->setText("1850");
            w->CbMiejsce->setEditText("Wiślica");
            w->BtnOkClick();
        })});
        o->BtnDodajClick();
    }
    // New entries are made for the tab that is open, so the tab is switched before each addition.
    // Index 2 is "Praca" and index 5 is "Inne".
    o->PageZakladki->setCurrentIndex(2);
    {
        TOknaModalne odp({Wpis([](TFormWpis* w) {
            w->CbRodzaj->setCurrentIndex(w->Kody.indexOf("Poccupation"));
            w->EdtTresc->setText("kowal");
            w->BtnOkClick();
        })});
        o->BtnDodajClick();
    }
    o->PageZakladki->setCurrentIndex(5);
    {
        TOknaModalne odp({Wpis([](TFormWpis* w) {
            // Here the kind is typed as a caption instead of picked from the list. It still has to
            // be recognised, because the row is expected under the key "religion" at the end.
            w->CbRodzaj->setEditText("Wyznanie");
            w->EdtTresc->setText("rzymskokatolickie");
            w->BtnOkClick();
        })});
        o->BtnDodajClick();
    }
    // Each entry is counted on its own tab, and a tab without entries shows no number at all.
    EXPECT_EQ(
        Zakladki(o->PageZakladki), QStringList({"Ogólne (1)", "Nauka", "Praca (1)", "Wojsko", "Adresy", "Inne (1)"}));
    o->BtnZapiszClick();
    ASSERT_EQ(o->result(), QDialog::Accepted);
    const qint64 id = o->Zapisana;
    ASSERT_GT(id, 0);
    const TKroParamy p = {ParamLiczba(id)};
    // The space at the end of the note is part of the check: the text is stored as typed, not
    // trimmed.
    EXPECT_EQ(
        Tekst("SELECT sex || '|' || note || '|' || src_system FROM person WHERE id = ?", p), "M|kowal z Wiślicy |UI");
    EXPECT_EQ(Tekst("SELECT given1 || ' ' || given2 || ' ' || surname FROM person_name WHERE person_id = ? AND "
                    "is_primary = 1",
                  p),
        "Jan Józef Kowalski");
    EXPECT_EQ(Tekst("SELECT given1 || ' ' || surname FROM person_name WHERE person_id = ? AND lang = 'ru'", p),
        "Иван Ковальский");
    EXPECT_EQ(Tekst("SELECT e.date_d || '.' || e.date_m || '.' || e.date_y || ' ' || pl.name FROM event e JOIN place "
                    "pl ON pl.id = e.place_id WHERE e.person_id = ? AND e.event_type = 'birth'",
                  p),
        "12.3.1850 Wiślica");
    // The sorted subquery feeds group_concat its rows by key, so that "occupation" is expected
    // before "religion" whatever the order of insertion.
    EXPECT_EQ(Tekst("SELECT group_concat(attr_key || '=' || attr_value, ';') FROM (SELECT * FROM person_attr WHERE "
                    "person_id = ? ORDER BY attr_key)",
                  p),
        "occupation=kowal;religion=rzymskokatolickie");
    EXPECT_EQ(
        Licz("SELECT COUNT(*) FROM person_attr a JOIN archive_item i ON i.id = a.item_id WHERE i.name = 'kowal'"), 1)
        << "the occupation is linked to its dictionary item";
}

TEST_F(KroPersonForm, ZmianaDotykaTylkoZmienionychWierszy)
{
    const qint64 id = Osoba("Jan", "Kowalski", "M");
    const qint64 ur = Zdarzenie(id, "birth", 1850);
    const qint64 zg = Zdarzenie(id, "death", 1920);
    const qint64 at = Atrybut(id, "religion", "prawosławne");
    {
        // Rows as the program writes them: saved once through the store.
        TOsobaEdycja osoba;
        TWpisyEdycji wpisy;
        WczytajOsobe(osoba, db_, id);
        WpisyOsoby(wpisy, db_, id);
        ZapiszOsobeZWpisami(db_, osoba, wpisy, {});
    }
    // Puts a marker date on the events after the preparatory save. An event whose updated_at still
    // holds it at the end was not written by the editor.
    Skrypt("UPDATE event SET updated_at = '2000-01-01 00:00:00'");
    auto o = Okno(id);
    EXPECT_EQ(o->windowTitle(), QString("Osoba - zmiana (rekord #%1)").arg(id));
    ASSERT_EQ(Kolumna(o->SgWpisy, 0).size(), 2);
    // Row 0 is the birth of 1850 and row 1 the death of 1920; the year checked in the entry window
    // confirms that the right row was opened.
    o->SgWpisy->selectRow(1);
    {
        TOknaModalne odp({Wpis([](TFormWpis* w) {
            EXPECT_EQ(w->EdtRok1->text(), "1920");
            w->EdtRok1->setText("1921");
            w->BtnOkClick();
        })});
        o->BtnZmienClick();
    }
    EXPECT_EQ(Kolumna(o->SgWpisy, 1).last(), "1921");
    o->BtnZapiszClick();
    ASSERT_EQ(o->result(), QDialog::Accepted);
    // The comparison in SQL yields 1 for a row written since the marker was set and 0 for an
    // untouched one. A table name cannot be a bound parameter, so it is put into the text; the
    // callers pass literals only.
    const auto zmieniony = [this](const char* tabela, qint64 w) {
        return Tekst(QString("SELECT updated_at <> '2000-01-01 00:00:00' FROM %1 WHERE id = ?").arg(tabela),
                   {ParamLiczba(w)})
            == "1";
    };
    EXPECT_FALSE(zmieniony("event", ur));
    EXPECT_TRUE(zmieniony("event", zg));
    EXPECT_EQ(Tekst("SELECT attr_value FROM person_attr WHERE person_id = ?", {ParamLiczba(id)}), "prawosławne");
    // Licz reads a single number, here the id itself and not a count. The same id as before shows
    // that the attribute was not deleted and inserted again.
    EXPECT_EQ(Licz("SELECT id FROM person_attr WHERE person_id = ?", {ParamLiczba(id)}), at) << "the row stays";
    EXPECT_EQ(Licz("SELECT date_y FROM event WHERE id = ?", {ParamLiczba(zg)}), 1921);
}

TEST_F(KroPersonForm, BezImieniaINazwiskaPyta)
{
    // The answer No comes first. It must leave the window unfinished with nothing written, so the
    // single person counted after the loop is the one saved by Yes.
    for (bool tak : {false, true}) {
        SCOPED_TRACE(tak ? "Tak" : "Nie");
        auto o = Okno(0);
        o->EdtImie2->setText("Maria") /* the second given name is not looked at */;
        TOknaModalne odp({Przycisk(tak ? QMessageBox::Yes : QMessageBox::No)});
        o->BtnZapiszClick();
        EXPECT_EQ(odp.Opisy, QStringList({"Osoba|Osoba nie ma ani imienia, ani nazwiska.\nZapisać mimo to?"}));
        EXPECT_EQ(o->result(), tak ? QDialog::Accepted : 0);
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 1);
}

TEST_F(KroPersonForm, OdmowaMagazynuZostawiaOknoOtwarte)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    const qint64 z = Zwiazek(jan, anna, "engagement", 1875);
    auto o = Okno(jan);
    o->EdtImie1->setText("Janusz");
    // A new entry of a couple's kind, tied to the union, which the store refuses on a person's
    // card. It is put straight into Wpisy, because the point is the refusal at saving and not the
    // entry window.
    TWpisEdycja wspolny;
    wspolny.Typ = "divorce";
    wspolny.ZwiazekId = z;
    o->Wpisy.append(wspolny);
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    o->BtnZapiszClick();
    ASSERT_EQ(odp.Opisy.size(), 1);
    // Only the end of the message is compared, as other text stands before the store's reason.
    EXPECT_TRUE(odp.Opisy[0].endsWith("Nowe zdarzenie wspólne zakłada się przy związku, nie na karcie osoby"))
        << odp.Opisy[0].toStdString();
    EXPECT_EQ(o->result(), 0) << "the window stays open";
    EXPECT_EQ(o->EdtImie1->text(), "Janusz") << "with the user's input";
    EXPECT_EQ(Tekst("SELECT given1 FROM person_name WHERE person_id = ?", {ParamLiczba(jan)}), "Jan")
        << "nothing was written";

    // Takes out the offending entry and saves again from the same window. This shows that a
    // refused save leaves the editor usable and the typed "Janusz" still waiting to be written.
    o->Wpisy.removeLast();
    o->BtnZapiszClick();
    EXPECT_EQ(o->result(), QDialog::Accepted) << "mended, it saves";
    EXPECT_EQ(Tekst("SELECT given1 FROM person_name WHERE person_id = ?", {ParamLiczba(jan)}), "Janusz");
}

TEST_F(KroPersonForm, PredefiniowaneWartosciNowejOsoby)
{
    const qint64 stara = Osoba("Jan", "Kowalski", "M");
    // Each row gives the presets passed in and the values the window must show. Presets fill in a
    // new person only: with id 0 the surname is "Nowak", but the saved Jan keeps "Kowalski", an
    // empty maiden name and his own sex.
    struct {
        const char* nazwa;
        qint64 id;
        QString nazwisko, rodowe, plec;
        QString widzianeNazwisko, widzianeRodowe, widzianaPlec;
    } const przypadki[] = {
        {"Nowa", 0, "Nowak", "Wiśniewska", "F", "Nowak", "Wiśniewska", "kobieta"},
        {"NowaBezPlci", 0, "Nowak", "", "", "Nowak", "", "nieznana"},
        {"Zapisana", stara, "Nowak", "Wiśniewska", "F", "Kowalski", "", "mężczyzna"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Catching p by reference is fine here: the window opens and closes inside the EdytujOsobe
        // call below, within the same turn of the loop.
        TOknaModalne odp({::Okno<TFormOsoba>([&p](TFormOsoba* o) {
            EXPECT_EQ(o->EdtNazwisko->text(), p.widzianeNazwisko);
            EXPECT_EQ(o->EdtRodowe->text(), p.widzianeRodowe);
            EXPECT_EQ(o->CbPlec->currentText(), p.widzianaPlec);
            o->reject();
        })});
        EXPECT_EQ(EdytujOsobe(db_, p.id, p.nazwisko, p.rodowe, p.plec), 0);
        EXPECT_TRUE(odp.Wszystkie());
    }
    // An id that is not in the database is reported by an exception, unlike a cancelled window,
    // which returns 0.
    EXPECT_THROW(EdytujOsobe(db_, 999), EKroStore);
}

TEST_F(KroPersonForm, AnulowanieZmianPytaPrzedOdrzuceniem)
{
    const qint64 jan = Osoba("Jan", "Nowak", "M");
    // The expected text is the window title and the message joined by a bar, the form in which
    // Opisy records a message box. The title holds the record number, so it has to be built from
    // the id.
    const QString pytanie = "Osoba - zmiana (rekord #" + QString::number(jan)
        + ")|Zmiany w tym oknie nie są zapisane.\nZamknąć je i odrzucić zmiany?";
    {
        // Nothing changed: Cancel closes without a question (any window
        // would fail the test).
        auto o = Okno(jan);
        TOknaModalne odp;
        o->BtnAnuluj->click();
        EXPECT_FALSE(o->isVisible());
        EXPECT_TRUE(odp.Opisy.isEmpty());
    }
    {
        // A name typed: Cancel asks; No keeps the window with the text,
        // the close button asks again, Esc and Yes throw the change away.
        auto o = Okno(jan);
        // Typed as key presses at the end of the loaded surname, so "Nowak" becomes "Nowakski".
        QTest::keyClicks(o->EdtNazwisko, "ski");
        // One answer for each way of leaving tried below, in this order: the Cancel button,
        // closing the window, the Escape key. All three must ask the same question, and only the
        // last answer lets the window go.
        TOknaModalne odp({Przycisk(QMessageBox::No), Przycisk(QMessageBox::No), Przycisk(QMessageBox::Yes)});
        o->BtnAnuluj->click();
        EXPECT_TRUE(o->isVisible());
        EXPECT_EQ(o->EdtNazwisko->text(), "Nowakski");
        o->close();
        EXPECT_TRUE(o->isVisible());
        QTest::keyClick(o.get(), Qt::Key_Escape);
        EXPECT_FALSE(o->isVisible());
        EXPECT_EQ(odp.Opisy, QStringList({pytanie, pytanie, pytanie}));
        EXPECT_EQ(o->result(), QDialog::Rejected);
        EXPECT_EQ(Tekst("SELECT surname FROM person_name WHERE person_id = ?", {ParamLiczba(jan)}), "Nowak");
    }
    {
        // An entry added and a field typed back to what it was: the entry
        // still counts.
        auto o = Okno(jan);
        TOknaModalne odp({Wpis([](TFormWpis* w) {
                             w->EdtRok1->setText("1900");
                             w->BtnOkClick();
                         }),
            Przycisk(QMessageBox::Yes)});
        o->BtnDodajClick();
        // The field ends with the value it was loaded with, so the question that follows can only
        // be due to the added entry.
        o->EdtImie1->setText("Janek");
        o->EdtImie1->setText("Jan");
        o->BtnAnuluj->click();
        EXPECT_FALSE(o->isVisible());
        // The entry window is recorded first and the question second, hence the index 1 below.
        ASSERT_EQ(odp.Opisy.size(), 2);
        EXPECT_EQ(odp.Opisy[1], pytanie);
    }
}

TEST_F(KroPersonForm, LiniaLacinki)
{
    auto o = Okno(0);
    o->EdtNazwisko->setText("Kowalski");
    EXPECT_TRUE(o->LblLacinka->isHidden());
    // The first letter is the Cyrillic К, which looks like the Latin K; the rest is Latin. One
    // such letter is enough to bring up the line, while the fully Latin spelling above keeps it
    // hidden.
    o->EdtNazwisko->setText("Кowalski");
    ASSERT_FALSE(o->LblLacinka->isHidden());
    EXPECT_TRUE(o->LblLacinka->text().startsWith("Łacinką: Kowalski")) << o->LblLacinka->text().toStdString();
    // The hint lists five transliterations, one to a line. Where several give the same text the
    // caption shows it once, so "Kowalski" must not be repeated there.
    EXPECT_EQ(o->LblLacinka->text().count("Kowalski"), 1) << "one text once in the caption";
    EXPECT_EQ(o->LblLacinka->toolTip().split('\n').size(), 5) << "every system in the hint";
    EXPECT_TRUE(o->LblLacinka->toolTip().startsWith("po polsku: ")) << o->LblLacinka->toolTip().toStdString();
}

TEST_F(KroPersonForm, SiatkaZakladkiICzyje)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    // Birth and engagement belong to the first tab. The residence, an event, and the email, an
    // attribute, share the address tab, so a tab can mix both sorts of entry and counts them
    // together.
    Zdarzenie(jan, "birth", 1850);
    Zwiazek(jan, anna, "engagement", 1875);
    Zdarzenie(jan, "residence", 1880, 0, "ul. Długa 5");
    Atrybut(jan, "email", "jan@example.com");
    auto o = Okno(jan);
    EXPECT_EQ(Zakladki(o->PageZakladki), QStringList({"Ogólne (2)", "Nauka", "Praca", "Wojsko", "Adresy (2)", "Inne"}));
    ASSERT_EQ(o->SgWpisy->columnCount(), 5);
    // The last column says whose an entry is. For a shared event it names the other partner, seen
    // from the person being edited.
    EXPECT_EQ(Kolumna(o->SgWpisy, 4), QStringList({"tylko tej osoby", "wspólne z: Anna Nowak"}));
    o->PageZakladki->setCurrentIndex(4);
    EXPECT_EQ(o->SgWpisy->columnCount(), 4) << "\"Czyje\" only on the first tab";
    EXPECT_EQ(o->SgWpisy->rowCount(), 2);
    // There is one list panel for all the tabs, and it moves to the page that is open. Code that
    // looks for the grid must not expect one on each page.
    EXPECT_EQ(o->PanelLista->parentWidget(), o->PageZakladki->currentWidget());

    // An entry made by hand, with a union id but no partner named. The wording then falls back to
    // the general one; Czyje is called directly, so no such union has to exist.
    TWpisEdycja para;
    para.Typ = "engagement";
    para.ZwiazekId = 5;
    EXPECT_EQ(o->Czyje(para), "wspólne (para)");
}

TEST_F(KroPersonForm, UsuwanieWpisow)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    const qint64 ur = Zdarzenie(jan, "birth", 1850);
    qint64 zareczyny = 0;
    Zwiazek(jan, anna, "engagement", 1875, &zareczyny);
    auto o = Okno(jan);
    {
        // No row is selected yet, so the button only shows a hint and removes nothing.
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        o->BtnUsunClick();
        EXPECT_EQ(odp.Opisy, QStringList({"Wpisy|Zaznacz wpis do usunięcia."}));
    }
    TWpisEdycja nowy;
    nowy.Typ = "baptism";
    // Wpisy is changed behind the grid's back, so the list has to be refreshed before a row can be
    // selected. The rows are then birth, engagement and the new baptism, at 0, 1 and 2.
    o->Wpisy.append(nowy);
    o->OdswiezListe();
    o->SgWpisy->selectRow(2);
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes)});
        o->BtnUsunClick();
        EXPECT_EQ(odp.Opisy, QStringList({"Wpisy|Usunąć wpis „" + EtykietaZdarzenia("baptism") + "\"?"}));
    }
    EXPECT_TRUE(o->Usuniete.isEmpty()) << "a never-saved entry is only dropped";
    // The baptism is gone, and row 1 is still the engagement. Being shared, it gets a longer
    // question that warns about the partner's card.
    o->SgWpisy->selectRow(1);
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes)});
        o->BtnUsunClick();
        EXPECT_EQ(odp.Opisy,
            QStringList({"Wpisy|Zdarzenie „zaręczyny\" jest wspólne dla obojga - wspólne z: Anna "
                         "Nowak.\n\nUsunięcie skasuje je także z karty drugiej osoby. Usunąć?"}));
    }
    // A saved entry that is removed is kept in Usuniete, so that the save knows which row to
    // delete. After saving, the engagement is gone and the birth remains.
    ASSERT_EQ(o->Usuniete.size(), 1);
    EXPECT_EQ(o->Usuniete[0].Id, zareczyny);
    o->BtnZapiszClick();
    ASSERT_EQ(o->result(), QDialog::Accepted);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE id = ?", {ParamLiczba(zareczyny)}), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE id = ?", {ParamLiczba(ur)}), 1);
}

// The life-status list speaks of a man as "zmarł", of a woman as "zmarła" and
// follows the sex chosen in the window; the choice itself stays.
TEST_F(KroPersonForm, StanZyciaWFormiePlci)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    auto o = Okno(jan);
    EXPECT_EQ(o->CbZycie->itemText(1), "zmarł");
    // The status is chosen before the sex changes, to show that the captions are replaced without
    // moving the selection. In the sex list 0 is a man, 1 a woman and 2 unknown, which gives the
    // neutral "nie żyje".
    o->CbZycie->setCurrentIndex(1);
    o->CbPlec->setCurrentIndex(1);
    EXPECT_EQ(o->CbZycie->itemText(1), "zmarła");
    o->CbPlec->setCurrentIndex(2);
    EXPECT_EQ(o->CbZycie->itemText(1), "nie żyje");
    EXPECT_EQ(o->CbZycie->currentIndex(), 1);
    EXPECT_EQ(o->CbZycie->itemText(0), "żyje");
    EXPECT_EQ(o->CbZycie->itemText(2), "nie wiadomo");
}

TEST_F(KroPersonForm, ZmarlaOsobaDlaEdytoraWpisu)
{
    auto o = Okno(0);
    // Marks the new person as dead before the entry window is opened, as that window words its
    // checkbox by the person's state. Tab 4 is the address tab, whose first proposed kind is the
    // residence.
    o->CbZycie->setCurrentIndex(1);
    o->PageZakladki->setCurrentIndex(4);
    TOknaModalne odp({Wpis([](TFormWpis* w) {
        EXPECT_EQ(w->CbRodzaj->currentText(), "zamieszkanie");
        EXPECT_EQ(w->ChkDoSmierci->text(), "do śmierci");
        w->reject();
    })});
    o->BtnDodajClick();
    EXPECT_TRUE(odp.Wszystkie());
    EXPECT_TRUE(o->Wpisy.isEmpty()) << "a cancelled entry is not added";
}

TEST_F(KroPersonForm, OknoZwiazkuZwiazkiIPonowneWczytanie)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    // The button depends on an entry point being set, and at this stage the test has set none.
    EXPECT_FALSE(Okno(jan)->BtnZwiazek->isEnabled()) << "no union window set";

    qint64 wywolany = 0;
    // Stands in for the union window and notes which union it was asked to open. It holds local
    // variables by reference, so it may be called only while this test body is running.
    UstawEdytorZwiazku([&](TKroDb&, qint64 zwiazek, qint64, QWidget*) {
        wywolany = zwiazek;
        return zwiazek;
    });
    {
        // Two cases that must stop at a message before any union window opens: a person not saved
        // yet and a saved person without a union. wywolany still being 0 proves that the editor
        // was not called in either.
        auto nowa = Okno(0);
        ASSERT_TRUE(nowa->BtnZwiazek->isEnabled());
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        nowa->BtnZwiazekClick();
        EXPECT_EQ(odp.Opisy,
            QStringList({"Związki|Tę osobę trzeba najpierw zapisać - związek przypisuje się do "
                         "osoby, która jest już w bazie."}));
        auto bez = Okno(jan);
        TOknaModalne odp2({Przycisk(QMessageBox::Ok)});
        bez->BtnZwiazekClick();
        ASSERT_EQ(odp2.Opisy.size(), 1);
        EXPECT_TRUE(odp2.Opisy[0].startsWith("Związki|Ta osoba nie ma zapisanego żadnego związku."));
        EXPECT_EQ(wywolany, 0);
    }

    const qint64 ur = Zdarzenie(jan, "birth", 1850);
    qint64 zareczyny = 0;
    const qint64 z = Zwiazek(jan, anna, "engagement", 1875, &zareczyny);
    auto o = Okno(jan);
    // The user changes the birth, then the union's window changes the
    // engagement and adds a divorce, all saved by that window.
    o->Wpisy[0].Miejsce = "Kraków";
    // The editor is replaced after the window was made, and the divorce it adds must still appear.
    // So the entry point has to be looked up at the click, not kept from the time the window was
    // built.
    UstawEdytorZwiazku([&](TKroDb& db, qint64 zwiazek, qint64, QWidget*) {
        wywolany = zwiazek;
        db.WykonajZ("UPDATE event SET date_y = 1876 WHERE id = ?", {ParamLiczba(zareczyny)});
        db.WykonajZ("INSERT INTO event(uuid, event_type, scope, union_id, date_y) VALUES (?, 'divorce', 'union', ?, "
                    "1890)",
            {ParamTekst(NowyId()), ParamLiczba(zwiazek)});
        return zwiazek;
    });
    o->BtnZwiazekClick();
    EXPECT_EQ(wywolany, z) << "one union opens directly";
    // On return the couple's events are read again, so the new divorce joins the list while the
    // unsaved place of the birth stays in memory.
    EXPECT_EQ(Kolumna(o->SgWpisy, 0),
        QStringList({EtykietaZdarzenia("birth"), EtykietaZdarzenia("engagement"), EtykietaZdarzenia("divorce")}));
    o->BtnZapiszClick();
    ASSERT_EQ(o->result(), QDialog::Accepted);
    // The window was loaded with 1875. Saving that old copy would undo the 1876 written by the
    // union editor, so the refreshed entry must replace it.
    EXPECT_EQ(Licz("SELECT date_y FROM event WHERE id = ?", {ParamLiczba(zareczyny)}), 1876)
        << "the union's change is not written back in its old form";
    EXPECT_EQ(
        Tekst("SELECT pl.name FROM event e JOIN place pl ON pl.id = e.place_id WHERE e.id = ?", {ParamLiczba(ur)}),
        "Kraków")
        << "the user's other edit survives";
    // The divorce read back from the database already has its row; saving the person must not
    // insert it a second time.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM event WHERE event_type = 'divorce'"), 1);
}

TEST_F(KroPersonForm, PolaczoneOknaOsob)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    const qint64 z = Zwiazek(jan, anna, "engagement", 1875);
    // The person windows as the program connects them.
    TOknaOsoby okna;
    okna.EdytujOsobe = [](TKroDb& db, qint64 id, const QString& nazwisko, const QString& rodowe, const QString& plec,
                           QWidget* w) { return EdytujOsobe(db, id, nazwisko, rodowe, plec, w); };
    okna.EdytujZwiazek
        = [](TKroDb& db, qint64 zwiazek, qint64 osoba, QWidget* w) { return EdytujZwiazek(db, zwiazek, osoba, w); };
    UstawOknaOsoby(okna);
    auto o = Okno(jan);
    ASSERT_TRUE(o->BtnZwiazek->isEnabled());
    TOknaModalne odp({::Okno<TFormZwiazek>([z](TFormZwiazek* w) {
        EXPECT_EQ(w->Zwiazek.Id, z);
        w->reject();
    })});
    o->BtnZwiazekClick();
    EXPECT_TRUE(odp.Wszystkie()) << "the person editor opens the union editor";
    TOknaModalne nowa({::Okno<TFormOsoba>([](TFormOsoba* w) {
        EXPECT_EQ(w->EdtNazwisko->text(), "Nowak");
        w->reject();
    })});
    // Calls the entry point the way another window would, with id 0 and presets. The rejected
    // editor returns 0, meaning that no person was saved.
    EXPECT_EQ(OknaOsoby().EdytujOsobe(db_, 0, "Nowak", "", "F", nullptr), 0) << "and the picker's buttons open it";
    EXPECT_TRUE(nowa.Wszystkie());
}

TEST_F(KroPersonForm, BladOknaZwiazkuPokazanyIWpisyWczytane)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    qint64 zareczyny = 0;
    Zwiazek(jan, anna, "engagement", 1875, &zareczyny);
    // The return type is written out because the body only throws; it would otherwise be deduced
    // as void, which does not fit the entry point. The update comes before the exception, as when
    // a window has saved something and then fails.
    UstawEdytorZwiazku([&](TKroDb& db, qint64, qint64, QWidget*) -> qint64 {
        db.WykonajZ("UPDATE event SET date_y = 1877 WHERE id = ?", {ParamLiczba(zareczyny)});
        throw EKroStore("Związek musi należeć do osoby");
    });
    auto o = Okno(jan);
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    o->BtnZwiazekClick();
    EXPECT_EQ(odp.Opisy, QStringList({"Związki|Związek musi należeć do osoby"}));
    ASSERT_EQ(o->Wpisy.size(), 1);
    // The entries must be read again on the error path too. Keeping 1875 in memory would let a
    // later save overwrite the 1877 already stored.
    EXPECT_EQ(o->Wpisy[0].Data.Rok, 1877) << "what the union's window saved is read again";
}

TEST_F(KroPersonForm, OdswiezenieZachowujeZmianeNietknietegoZdarzeniaPary)
{
    // The merge is tested on plain lists, without a window or stored rows. It compares three
    // states: the entries as loaded, as the user has them now, and as freshly read after the union
    // window closed.
    TWpisEdycja a;
    a.Id = 1;
    a.Typ = "engagement";
    a.ZwiazekId = 9;
    a.Data.Rok = 1875;
    TWpisEdycja b = a;
    b.Id = 2;
    b.Typ = "divorce";
    b.Data.Rok = 1890;
    TWpisEdycja wlasne;
    wlasne.Id = 3;
    wlasne.Typ = "birth";
    TWpisEdycja atrybut;
    atrybut.Id = 4;
    atrybut.Atrybut = true;
    atrybut.Typ = "religion";
    // Two couple events with a personal event before them and an attribute after them, so the test
    // can see that these neighbours keep their places.
    TWpisyEdycji zaladowane = {wlasne, a, b, atrybut};
    TWpisyEdycji wpisy = zaladowane;
    wpisy[1].Opis = "w kościele"; // the user's change of an event the union's window leaves alone
    wpisy[2].Opis = "zmiana użytkownika"; // changed by both: the stored form wins
    TWpisEdycja bSwieze = b;
    bSwieze.Data.Rok = 1891;
    TWpisEdycja nowe = a;
    nowe.Id = 5;
    nowe.Typ = "annulment";
    // Against the loaded list, the fresh one leaves a as it was, moves b from 1890 to 1891 and
    // adds the event with id 5. The user's text therefore survives on a and gives way on b.
    const TWpisyEdycji swieze = {wlasne, a, bSwieze, nowe, atrybut};
    OdswiezWpisyZwiazkow(wpisy, zaladowane, {}, swieze);
    ASSERT_EQ(wpisy.size(), 5);
    EXPECT_EQ(wpisy[1].Opis, "w kościele");
    EXPECT_EQ(wpisy[2].Data.Rok, 1891);
    EXPECT_EQ(wpisy[2].Opis, "");
    EXPECT_EQ(wpisy[3].Id, 5) << "a new couple event after the last event";
    EXPECT_TRUE(wpisy[4].Atrybut);

    TWpisyEdycji usuniete = {nowe};
    // b is missing from the current list but is not among the removed ones, so it is taken from
    // the fresh list. The event with id 5 is listed as removed and stays out: three entries plus b
    // make four.
    TWpisyEdycji bezNowego = {wlasne, a, atrybut};
    OdswiezWpisyZwiazkow(bezNowego, zaladowane, usuniete, swieze);
    EXPECT_EQ(bezNowego.size(), 4) << "a removed couple event stays removed; b comes back";
    for (const TWpisEdycja& w : bezNowego)
        EXPECT_NE(w.Id, 5);
}

TEST_F(KroPersonForm, ZdjecieProfilowe)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    const QString plik = katalog_.Sciezka("portret.png");
    QImage obraz(200, 100, QImage::Format_RGB32);
    obraz.fill(Qt::darkBlue);
    ASSERT_TRUE(obraz.save(plik));
    bool juz = false;
    const qint64 medium = DodajPlik(db_, KatalogProgramu(), plik, "portrety", juz);
    // The marked region is in fractions of the picture: half of 200 pixels wide and all of 100
    // high, so the crop is a square of 100 by 100.
    const qint64 link = OznaczOsobe(db_, medium, jan, R"({"x":0.0000,"y":0.0000,"w":0.5000,"h":1.0000})", "");
    UstawZdjecieProfilowe(db_, jan, link);
    {
        auto o = Okno(jan);
        EXPECT_FALSE(o->ImgZdjecie->isHidden());
        EXPECT_TRUE(o->LblBrakZdjecia->isHidden());
        EXPECT_EQ(o->ImgZdjecie->pixmap().width(), o->PanelZdjecie->width()) << "the square crop fills the width";
    }
    // Deletes the program's own copy of the photo while the database still points to it. The
    // editor must then open with the placeholder text and not fail.
    ASSERT_TRUE(QFile::remove(SciezkaPliku(KatalogProgramu(), CzytajMedium(db_, KatalogProgramu(), medium))));
    auto o = Okno(jan);
    EXPECT_TRUE(o->ImgZdjecie->isHidden());
    EXPECT_EQ(o->LblBrakZdjecia->text(), "bez zdjęcia profilowego");
}

// The editor takes the store's thumbnail: a photo whose header says it is
// beyond the pixel limit is never decoded, and one within it that is above
// the decoder's default allocation (42 million pixels at 4 bytes) is
// decoded under the store's own limit.
TEST_F(KroPersonForm, ZdjecieProfiloweZGranicamiMagazynu)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    // Adds the file to the media, tags Jan on it without a region and makes that link his profile
    // photo. A second call therefore replaces the photo set by the first.
    auto profilowe = [&](const QString& nazwa) {
        bool juz = false;
        const qint64 medium = DodajPlik(db_, KatalogProgramu(), katalog_.Sciezka(nazwa), "portrety", juz);
        UstawZdjecieProfilowe(db_, jan, OznaczOsobe(db_, medium, jan, QString(), QString()));
    };
    {
        // The inner block closes the file, and so writes it out, before profilowe reads it. The
        // length 29 is given because the data holds zero bytes, at which a plain string would end.
        QFile f(katalog_.Sciezka("ogromny.png"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // IHDR of 12000 x 12501 pixels and nothing after it.
        f.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x2e\xe0\0\0\x30\xd5\x08\x02\0\0\0", 29));
    }
    profilowe("ogromny.png");
    {
        // Opening the editor must not fail on such a photo; it shows the placeholder instead of
        // the picture.
        auto o = Okno(jan);
        EXPECT_TRUE(o->ImgZdjecie->isHidden());
        EXPECT_FALSE(o->LblBrakZdjecia->isHidden());
    }
    {
        // 7000 by 6000 is 42 million pixels, and at 4 bytes each 168 million bytes, or about 160
        // MiB. That is above the 128 MiB which the test sets as the reader's limit below.
        QImage obraz(7000, 6000, QImage::Format_RGB32);
        obraz.fill(Qt::darkGreen);
        ASSERT_TRUE(obraz.save(katalog_.Sciezka("duzy.png"), "PNG", 0));
    }
    profilowe("duzy.png");
    // The limit is the process's: back to Qt's default, which refuses it.
    QImageReader::setAllocationLimit(128);
    // The window is opened only after the limit was lowered, so the picture can appear only if the
    // thumbnail code sets its own limit for the decoding.
    auto o = Okno(jan);
    EXPECT_FALSE(o->ImgZdjecie->isHidden());
    EXPECT_EQ(o->ImgZdjecie->pixmap().width(), o->PanelZdjecie->width());
}

// For a look at the window under a real display:
// kro_persons_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Pokaz*'
TEST_F(KroPersonForm, DISABLED_Pokaz)
{
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    Zwiazek(jan, anna, "engagement", 1875);
    Zdarzenie(jan, "birth", 1850, Miejsce("Wiślica"));
    Zdarzenie(jan, "baptism", 1850, Miejsce("Busko"), "parafia św. Leonarda");
    Atrybut(jan, "religion", "rzymskokatolickie");
    auto o = Okno(jan);
    o->EdtImie2->setText("Иосиф");
    // Keeps the event loop running for eight seconds, so the window is painted and can be used,
    // and then the test ends by itself.
    QTest::qWait(8000);
}

// A look at the window: KRO_JEZYK=en shows it in English.
void JezykPokazu()
{
    // Any other value, or none, leaves the program's language as it is.
    if (qEnvironmentVariable("KRO_JEZYK") == QLatin1String("en"))
        UstawJezykProgramu(QStringLiteral("en"), SciezkaZrodel(QStringLiteral("data/jezyki")));
}

// The question before typed changes are thrown away, left open.
TEST_F(KroPersonForm, DISABLED_PokazPytanieOZmiany)
{
    JezykPokazu();
    auto o = Okno(Osoba("Jan", "Nowak", "M"));
    o->EdtNazwisko->setText("Nowakowski");
    // The timer has to be started before the click, because the click does not return while the
    // question is open. After eight seconds it quits the application and so ends the wait.
    QTimer::singleShot(8000, qApp, &QApplication::quit);
    o->BtnAnuluj->click();
}

} // namespace
