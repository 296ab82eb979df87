// The person picker driven as a user drives it: the list with its dates
// and its search, the excluded person, choosing, and the new-person
// buttons of each role with the presets they hand to the person editor.
#include "persons/KroPersonPickForm.h"

#include "persons/KroPersonForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// What the person editor was asked for.
struct TWywolanie {
    // A new person reaches the editor with id 0, so the default -1 can't be mistaken for a
    // recorded call.
    qint64 Id = -1;
    QString Nazwisko, Rodowe, Plec;
};

// The tests build people in db_, open the picker on them and read its widgets back. The real
// person editor is replaced through UstawOknaOsoby by one that only notes its arguments in
// wywolania, so nothing here opens a second window.
class KroPersonPickForm : public TRodzinaTestu {
protected:
    // The hook set by Edytor holds a pointer to this fixture, so it must be gone before the
    // fixture is destroyed. BezEdytoraNowaOsobaWylaczona also relies on starting with no editor
    // set.
    void TearDown() override { UstawOknaOsoby({}); }

    // A person editor that records its call and returns wynik (0: cancelled).
    void Edytor(qint64 wynik)
    {
        TOknaOsoby okna;
        okna.EdytujOsobe = [this, wynik](TKroDb&, qint64 id, const QString& nazwisko, const QString& rodowe,
                               const QString& plec, QWidget*) {
            // The values go in by position, so their order must match the fields of TWywolanie.
            wywolania.append({id, nazwisko, rodowe, plec});
            return wynik;
        };
        UstawOknaOsoby(okna);
    }

    // Wypelnij is called here directly, so a test can read the list of a window it never shows.
    // Inside the tests this name hides the global Okno template, which must then be written
    // ::Okno.
    std::unique_ptr<TFormWybierzOsobe> Okno(qint64 wykluczona = 0, const QString& nazwisko = {}, int rola = 0)
    {
        auto okno = std::make_unique<TFormWybierzOsobe>(db_, wykluczona, nazwisko, rola);
        okno->Wypelnij();
        return okno;
    }

    // The lines keep the order of the list, so comparing them checks the sorting as well as the
    // texts.
    static QStringList Linie(const TFormWybierzOsobe& okno)
    {
        QStringList w;
        for (int i = 0; i < okno.LbOsoby->count(); ++i)
            w << okno.LbOsoby->item(i)->text();
        return w;
    }

    // Filled by the lambda from Edytor. It lasts for the whole test, so a test that loops over
    // cases has to clear it on each pass.
    QVector<TWywolanie> wywolania;
};

TEST_F(KroPersonPickForm, LinieZDatamiIWykluczona)
{
    // Jan has both dates, Anna only a death and Ewa none, which covers three shapes of the date
    // suffix.
    const qint64 jan = Osoba("Jan", "Nowak", "M");
    Zdarzenie(jan, "birth", 1850);
    Zdarzenie(jan, "death", 1910);
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    Zdarzenie(anna, "death", 1899);
    const qint64 piotr = Osoba("Piotr", "Zieliński", "M");
    Osoba("Ewa", "Adamska", "F");

    auto okno = Okno(piotr);
    EXPECT_EQ(
        Linie(*okno), QStringList({"Adamska Ewa", "Nowak Anna   (zm. 1899)", "Nowak Jan   (ur. 1850, zm. 1910)"}));
    EXPECT_EQ(okno->LblIle->text(), "Znaleziono: 3") << "the excluded person is not counted";
    EXPECT_EQ(okno->LbOsoby->currentRow(), 0) << "the first line is selected";
    // Jan was added first but is listed third, so the id must come from the line itself and not
    // from the order of insertion.
    EXPECT_EQ(okno->LbOsoby->item(2)->data(Qt::UserRole).toLongLong(), jan);

    TOsobaWiersz w;
    w.Id = 7;
    EXPECT_EQ(TFormWybierzOsobe::TekstWiersza(w), "osoba #7") << "no name at all";
    w.Nazwisko = "Kos";
    w.DataZgonu = "1900";
    EXPECT_EQ(TFormWybierzOsobe::TekstWiersza(w), "Kos   (zm. 1900)");
    w.DataZgonu.clear();
    EXPECT_EQ(TFormWybierzOsobe::TekstWiersza(w), "Kos");
}

TEST_F(KroPersonPickForm, SzukanieOdswiezaPoKazdymZnaku)
{
    Osoba("Jan", "Nowak", "M");
    Osoba("Anna", "Nowicka", "F");
    const qint64 kos = Osoba("Ewa", "Kos", "F");
    auto okno = Okno();
    okno->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
    QTest::keyClicks(okno->EdtSzukaj, "Now");
    EXPECT_EQ(Linie(*okno), QStringList({"Nowak Jan", "Nowicka Anna"}));
    EXPECT_EQ(okno->LblIle->text(), "Znaleziono: 2");
    // The search text is now "Nowi", which drops Nowak and keeps Nowicka.
    QTest::keyClicks(okno->EdtSzukaj, "i");
    EXPECT_EQ(Linie(*okno), QStringList({"Nowicka Anna"}));
    EXPECT_EQ(okno->LbOsoby->currentRow(), 0) << "the first line is selected again";
    // The digits occur in none of the names, so a single hit can only come from matching the id.
    okno->EdtSzukaj->setText(QString::number(kos));
    EXPECT_EQ(Linie(*okno), QStringList({"Kos Ewa"})) << "the id finds the person";
    QTest::mouseClick(okno->BtnOk, Qt::LeftButton);
    EXPECT_EQ(okno->result(), QDialog::Accepted);
    EXPECT_EQ(okno->Wybrana, kos);
}

TEST_F(KroPersonPickForm, JedynaOsobaWykluczonaNieDajeWyboru)
{
    const qint64 jan = Osoba("Jan", "Nowak", "M");
    auto okno = Okno(jan);
    EXPECT_TRUE(Linie(*okno).isEmpty());
    EXPECT_EQ(okno->LblIle->text(), "Znaleziono: 0");
    // The answer has to be queued before the click, because the message box blocks inside
    // BtnOkClick until it is closed. Opisy then holds its title and text joined by "|".
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    okno->BtnOkClick();
    EXPECT_EQ(odp.Opisy, QStringList({"Osoby|Wskaż osobę na liście albo załóż nową."}));
    EXPECT_EQ(okno->Wybrana, 0);
    EXPECT_NE(okno->result(), QDialog::Accepted);
}

TEST_F(KroPersonPickForm, PrzyciskiRoli)
{
    // Without an editor the new-person buttons are disabled, and the isEnabled check in the loop
    // would fail.
    Edytor(0);
    struct TPrzypadek {
        const char* nazwa;
        int rola;
        QString napis; // empty: hidden
        bool corka;
    };
    // Role 6 only picks, so it hides the button. Role 17 is unknown and gets the same plain label
    // as role 0.
    const TPrzypadek przypadki[] = {
        {"Zwykla", 0, "&Nowa osoba...", false},
        {"Dziecko", 1, "Nowa osoba - &syn...", true},
        {"Ojciec", 2, "&Nowa osoba - ojciec...", false},
        {"Matka", 3, "&Nowa osoba - matka...", false},
        {"Partner", 4, "&Nowa osoba - partner...", false},
        {"Partnerka", 5, "&Nowa osoba - partnerka...", false},
        {"TylkoWybor", 6, "", false},
        {"NieznanaRola", 17, "&Nowa osoba...", false},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        auto okno = Okno(0, {}, p.rola);
        // The window is never shown, so isVisible would be false for each button; isVisibleTo
        // tells whether the button would appear along with its window.
        EXPECT_EQ(okno->BtnNowa->isVisibleTo(okno.get()), !p.napis.isEmpty());
        if (!p.napis.isEmpty()) {
            EXPECT_EQ(okno->BtnNowa->text(), p.napis);
        }
        EXPECT_EQ(okno->BtnNowaCorka->isVisibleTo(okno.get()), p.corka);
        EXPECT_EQ(okno->BtnNowaCorka->text(), "Nowa osoba - &córka...");
        EXPECT_TRUE(okno->BtnNowa->isEnabled());
    }
}

TEST_F(KroPersonPickForm, NowaOsobaZPresetamiRoli)
{
    struct TPrzypadek {
        const char* nazwa;
        int rola;
        bool corka;
        TWywolanie oczekiwane;
    };
    // The surname is passed as " Olszewicki " and must arrive trimmed, and in its feminine form
    // for the female roles. Only the daughter also gets it as her maiden name; roles 0 and 9 leave
    // the sex empty.
    const TPrzypadek przypadki[] = {
        {"Syn", 1, false, {0, "Olszewicki", "", "M"}},
        {"Corka", 1, true, {0, "Olszewicka", "Olszewicka", "F"}},
        {"Ojciec", 2, false, {0, "Olszewicki", "", "M"}},
        {"Matka", 3, false, {0, "Olszewicka", "", "F"}},
        {"Partnerka", 5, false, {0, "Olszewicka", "", "F"}},
        {"Zwykla", 0, false, {0, "Olszewicki", "", ""}},
        {"NieznanaRola", 9, false, {0, "Olszewicki", "", ""}},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        wywolania.clear();
        Edytor(0);
        auto okno = Okno(0, " Olszewicki ", p.rola);
        // The presets must come from the surname given to the constructor and not from this search
        // text, which also has to survive a cancelled editor.
        okno->EdtSzukaj->setText("xyz");
        (p.corka ? okno->BtnNowaCorka : okno->BtnNowa)->click();
        // A fatal check, since the next line reads element 0.
        ASSERT_EQ(wywolania.size(), 1);
        const TWywolanie& w = wywolania[0];
        EXPECT_EQ(w.Id, p.oczekiwane.Id);
        EXPECT_EQ(w.Nazwisko, p.oczekiwane.Nazwisko);
        EXPECT_EQ(w.Rodowe, p.oczekiwane.Rodowe);
        EXPECT_EQ(w.Plec, p.oczekiwane.Plec);
        EXPECT_NE(okno->result(), QDialog::Accepted) << "a cancelled editor leaves the picker open";
        EXPECT_EQ(okno->EdtSzukaj->text(), "xyz");
    }
}

TEST_F(KroPersonPickForm, NowaOsobaZapisanaZamykaWybor)
{
    Osoba("Jan", "Nowak", "M");
    Edytor(42);
    // WybierzOsobe runs the picker modally, so the click is queued beforehand. The editor's 42
    // becomes the result although no such person is in the list.
    TOknaModalne odp({::Okno<TFormWybierzOsobe>([](TFormWybierzOsobe* o) { o->BtnNowa->click(); })});
    EXPECT_EQ(WybierzOsobe(db_, "Dziecko - wskaż osobę", 0, "Nowak", rwDziecko), 42);
    EXPECT_EQ(odp.Opisy, QStringList({"Dziecko - wskaż osobę"}));
}

TEST_F(KroPersonPickForm, BezEdytoraNowaOsobaWylaczona)
{
    auto okno = Okno(0, {}, rwDziecko);
    EXPECT_FALSE(okno->BtnNowa->isEnabled());
    EXPECT_FALSE(okno->BtnNowaCorka->isEnabled());
    // A direct call gets past the disabled button, so the handler itself must cope with having no
    // editor.
    okno->BtnNowaClick();
    EXPECT_NE(okno->result(), QDialog::Accepted);
}

TEST_F(KroPersonPickForm, AnulowanieDajeZero)
{
    Osoba("Jan", "Nowak", "M");
    // Jan is on the list, so the 0 comes from cancelling and not from an empty list.
    TOknaModalne odp({Anuluj()});
    EXPECT_EQ(WybierzOsobe(db_, "Probant diagramu", 0, {}, rwTylkoWybor), 0);
}

// Google Test skips names starting with DISABLED_ unless told otherwise. No answer is queued here,
// so the picker stays open until someone closes it.
TEST_F(KroPersonPickForm, DISABLED_Pokaz)
{
    for (int i = 0; i < 30; ++i)
        Zdarzenie(Osoba(QString("Jan%1").arg(i), "Nowak", "M"), "birth", 1850 + i);
    Edytor(0);
    WybierzOsobe(db_, "Dziecko - wskaż osobę", 0, "Nowak", rwDziecko);
}

} // namespace
