// The child editor driven as a user drives it: choosing the child through
// the picker while the link is new, the two relations read and written
// back, and the refusal of a child without a person.
#include "persons/KroChildForm.h"

#include "persons/KroPersonForm.h"
#include "persons/KroPersonPickForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Opens the child editor on a prepared link record and checks what it shows and what it hands
// back. Some tests hold the window themselves and call its click handlers, while others go through
// EdytujDziecko, which runs it as a modal dialog. Answers to modal windows have to be queued
// before the call that opens them, because that call returns only after the window is closed.
class KroChildForm : public TRodzinaTestu {
protected:
    void TearDown() override { UstawOknaOsoby({}); }

    // Within the fixture this name hides the global Okno template, so the tests write ::Okno when
    // they queue an answer.
    std::unique_ptr<TFormDziecko> Okno(const TDzieckoEdycja& d, const QString& nazwisko = {})
    {
        auto okno = std::make_unique<TFormDziecko>(db_, nazwisko);
        okno->Wypelnij(d);
        return okno;
    }
    static TDzieckoEdycja Nowe()
    {
        TDzieckoEdycja d;
        d.Ojciec = d.Matka = "birth";
        return d;
    }
};

TEST_F(KroChildForm, NoweBezOsobyNieDoZapisu)
{
    auto okno = Okno(Nowe());
    EXPECT_EQ(okno->windowTitle(), "Dziecko w rodzinie");
    EXPECT_EQ(okno->LblOsoba->text(), "nie wskazano osoby");
    EXPECT_TRUE(okno->BtnWskaz->isEnabled());
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    okno->BtnOkClick();
    EXPECT_EQ(odp.Opisy, QStringList({"Dziecko|Wskaż osobę, która ma być dzieckiem tej rodziny."}));
    EXPECT_NE(okno->result(), QDialog::Accepted);
}

TEST_F(KroChildForm, WyborCorkiPrzezWybieracz)
{
    const qint64 ewa = Osoba("Ewa", "Nowak", "F");
    Zdarzenie(ewa, "birth", 1880);
    auto okno = Okno(Nowe(), "Nowak");
    TOknaModalne odp({::Okno<TFormWybierzOsobe>([](TFormWybierzOsobe* w) {
        EXPECT_EQ(w->Rola, int(rwDziecko));
        EXPECT_EQ(w->Nazwisko, "Nowak");
        EXPECT_TRUE(w->BtnNowaCorka->isVisibleTo(w));
        // Ewa is the only person in the database, so the picker can be confirmed without choosing
        // a row.
        w->BtnOk->click();
    })});
    okno->BtnWskazClick();
    EXPECT_EQ(odp.Opisy, QStringList({"Dziecko - wskaż osobę"}));
    EXPECT_EQ(okno->Dziecko.OsobaId, ewa);
    EXPECT_EQ(okno->Dziecko.Plec, "F");
    EXPECT_EQ(okno->LblOsoba->text(), "córka: Ewa Nowak (ur. 1880)");
    // Only the mother's relation is changed; the father's has to come back as "birth", just as it
    // was loaded.
    okno->CbMatka->setCurrentIndex(1);
    okno->BtnOkClick();
    ASSERT_EQ(okno->result(), QDialog::Accepted);
    EXPECT_EQ(okno->Dziecko.Ojciec, "birth");
    EXPECT_EQ(okno->Dziecko.Matka, "adopted");
    EXPECT_EQ(okno->Dziecko.Nazwa, "Ewa Nowak (ur. 1880)");
}

TEST_F(KroChildForm, ZapisanePowiazanieZmieniaTylkoPochodzenie)
{
    const qint64 jan = Osoba("Jan", "Nowak", "M");
    TDzieckoEdycja d;
    // A nonzero link id marks a stored link. Its person can no longer be changed, but the two
    // relations can.
    d.LinkId = 3;
    d.OsobaId = jan;
    d.Plec = "M";
    d.Ojciec = "guardian";
    d.Matka = "cos-innego";
    d.Kolejnosc = 2;
    TOknaModalne odp({::Okno<TFormDziecko>([](TFormDziecko* o) {
        EXPECT_FALSE(o->BtnWskaz->isEnabled()) << "a stored link keeps its person";
        EXPECT_EQ(o->LblOsoba->text(), "syn: Jan Nowak");
        EXPECT_EQ(o->CbOjciec->currentText(), "opieka");
        EXPECT_EQ(o->CbMatka->currentText(), "biologiczne") << "an unknown code shows the first item";
        o->BtnOk->click();
    })});
    ASSERT_TRUE(EdytujDziecko(db_, d, {}));
    EXPECT_EQ(d.Ojciec, "guardian");
    EXPECT_EQ(d.Matka, "birth") << "and is saved as birth";
    EXPECT_EQ(d.Kolejnosc, 2);
    EXPECT_EQ(d.LinkId, 3);

    // Cancelling must leave the caller's record alone, so the value set just before the call is
    // still there after it.
    TOknaModalne anuluj({Anuluj()});
    d.Ojciec = "step";
    EXPECT_FALSE(EdytujDziecko(db_, d, {}));
    EXPECT_EQ(d.Ojciec, "step");
}

// GoogleTest skips names that begin with DISABLED_ unless told to run them. No answer is queued
// here, so the window waits for a person to close it.
TEST_F(KroChildForm, DISABLED_Pokaz)
{
    const qint64 ewa = Osoba("Ewa", "Nowak", "F");
    Zdarzenie(ewa, "birth", 1880);
    TDzieckoEdycja d = Nowe();
    d.OsobaId = ewa;
    d.Plec = "F";
    EdytujDziecko(db_, d, "Nowak");
}

} // namespace
