// The parents editor driven as a user drives it: choosing a father and a
// mother through the picker, their relations, clearing, the checks that
// keep the window open, and what the union store then holds.
#include "persons/KroParentsForm.h"

#include "persons/KroPersonPickForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Chooses the person in the picker, after checking its title, role and preset.
TOknaModalne::TOkno Wybierz(qint64 id, int rola, const QString& nazwisko)
{
    // The lambda runs later, when the picker opens, so it copies its arguments. Rows are matched
    // by the person id kept under Qt::UserRole, not by their text, and OK is clicked even when no
    // row matched.
    return ::Okno<TFormWybierzOsobe>([=](TFormWybierzOsobe* w) {
        EXPECT_EQ(w->Rola, rola);
        EXPECT_EQ(w->Nazwisko, nazwisko);
        for (int i = 0; i < w->LbOsoby->count(); ++i)
            if (w->LbOsoby->item(i)->data(Qt::UserRole).toLongLong() == id)
                w->LbOsoby->setCurrentRow(i);
        w->BtnOk->click();
    });
}

// Gives each test a child born in 1880 and two possible parents, with no family links between them
// yet. Okno opens the editor for whoever dziecko holds at that moment.
class KroParentsForm : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        dziecko = Osoba("Jan", "Olszewicki", "M");
        Zdarzenie(dziecko, "birth", 1880);
        ojciec = Osoba("Piotr", "Olszewicki", "M");
        matka = Osoba("Maria", "Olszewicka", "F");
    }
    // The window is shown but not run as a modal loop, so a test can call its slots one by one and
    // read result() afterwards.
    std::unique_ptr<TFormRodzice> Okno()
    {
        auto okno = std::make_unique<TFormRodzice>(db_, dziecko);
        okno->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
        return okno;
    }
    qint64 dziecko = 0, ojciec = 0, matka = 0;
};

TEST_F(KroParentsForm, OjciecIMatkaZPochodzeniem)
{
    auto okno = Okno();
    EXPECT_EQ(okno->LblDziecko->text(), "Rodzice osoby: Jan Olszewicki (ur. 1880)");
    EXPECT_EQ(okno->EdtOjciec->text(), "nieznany");
    EXPECT_EQ(okno->EdtMatka->text(), "nieznana");
    EXPECT_FALSE(okno->CbPochOjciec->isEnabled());
    EXPECT_EQ(okno->CbPochOjciec->currentText(), "biologiczne");
    {
        // Answers are used in the order the windows open, so the father comes first here as in the
        // two clicks below. Both pickers are preset with the child's surname as it stands, the
        // mother's too.
        TOknaModalne odp({Wybierz(ojciec, rwOjciec, "Olszewicki"), Wybierz(matka, rwMatka, "Olszewicki")});
        okno->BtnOjciecClick();
        okno->BtnMatkaClick();
        EXPECT_EQ(odp.Opisy, QStringList({"Ojciec - wskaż osobę", "Matka - wskaż osobę"}));
    }
    EXPECT_EQ(okno->EdtOjciec->text(), "Piotr Olszewicki");
    EXPECT_EQ(okno->EdtMatka->text(), "Maria Olszewicka");
    EXPECT_TRUE(okno->CbPochOjciec->isEnabled());
    // Index 3 is stored as "step". The father's list is left at "biologiczne", which is stored as
    // "birth".
    okno->CbPochMatka->setCurrentIndex(3);
    okno->BtnOkClick();
    ASSERT_EQ(okno->result(), QDialog::Accepted);
    EXPECT_GT(okno->ZwiazekId, 0);
    EXPECT_EQ(Tekst("SELECT rel_father || '|' || rel_mother FROM child_link WHERE person_id = ? AND union_id = ?",
                  {ParamLiczba(dziecko), ParamLiczba(okno->ZwiazekId)}),
        "birth|step");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_partner WHERE union_id = ? AND person_id IN (?, ?)",
                  {ParamLiczba(okno->ZwiazekId), ParamLiczba(ojciec), ParamLiczba(matka)}),
        2);
}

TEST_F(KroParentsForm, SamaMatkaDwaRazyTaSamaRodzina)
{
    // Two separate windows save the same mother; the second must find the union the first one made
    // and return its id.
    qint64 zwiazki[2] = {};
    for (qint64& zwiazek : zwiazki) {
        auto okno = Okno();
        TOknaModalne odp({Wybierz(matka, rwMatka, "Olszewicki")});
        okno->BtnMatkaClick();
        okno->CbPochMatka->setCurrentIndex(1);
        okno->BtnOkClick();
        ASSERT_EQ(okno->result(), QDialog::Accepted);
        zwiazek = okno->ZwiazekId;
    }
    EXPECT_EQ(zwiazki[0], zwiazki[1]) << "the same mother again makes no second union";
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_rec"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM child_link WHERE person_id = ?", {ParamLiczba(dziecko)}), 1);
    EXPECT_EQ(Tekst("SELECT rel_father || '|' || rel_mother FROM child_link"), "birth|adopted")
        << "no father: his relation is birth";
}

TEST_F(KroParentsForm, TaSamaOsobaOjcemIMatka)
{
    auto okno = Okno();
    // The second pick offers the mother as father, and the third answer closes the message this
    // brings up. The refused pick leaves OjciecId at 0 and the mother as she was chosen.
    TOknaModalne odp(
        {Wybierz(matka, rwMatka, "Olszewicki"), Wybierz(matka, rwOjciec, "Olszewicki"), Przycisk(QMessageBox::Ok)});
    okno->BtnMatkaClick();
    okno->BtnOjciecClick();
    EXPECT_EQ(odp.Opisy.value(2), "Rodzice|Ta sama osoba nie może być ojcem i matką.");
    EXPECT_EQ(okno->OjciecId, 0);
    EXPECT_EQ(okno->MatkaId, matka);
}

TEST_F(KroParentsForm, WyczyszczonyOjciecNieDoZapisu)
{
    auto okno = Okno();
    {
        TOknaModalne odp({Wybierz(ojciec, rwOjciec, "Olszewicki")});
        okno->BtnOjciecClick();
    }
    okno->CbPochOjciec->setCurrentIndex(2);
    QTest::mouseClick(okno->BtnOjciecCzysc, Qt::LeftButton);
    EXPECT_EQ(okno->EdtOjciec->text(), "nieznany");
    EXPECT_FALSE(okno->CbPochOjciec->isEnabled());
    EXPECT_EQ(okno->CbPochOjciec->currentIndex(), 2) << "the relation keeps its selection";
    // With both parents unknown the save stops at a message. The answer has to be queued before
    // BtnOkClick, which cannot return until the box is closed.
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    okno->BtnOkClick();
    EXPECT_EQ(odp.Opisy, QStringList({"Rodzice|Wskaż ojca, matkę albo oboje - inaczej nie ma czego zapisać."}));
    EXPECT_NE(okno->result(), QDialog::Accepted);
}

TEST_F(KroParentsForm, BladMagazynuZostawiaOkno)
{
    auto okno = Okno();
    // Set directly, past the picker, so that the child gets as far as the save as its own father.
    okno->OjciecId = dziecko;
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    okno->BtnOkClick();
    EXPECT_EQ(odp.Opisy, QStringList({"Rodzice|Nikt nie jest własnym rodzicem."}));
    EXPECT_NE(okno->result(), QDialog::Accepted);
    EXPECT_EQ(okno->OjciecId, dziecko) << "the choices stay";
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM union_rec"), 0);
}

TEST_F(KroParentsForm, WejscieIPustePresety)
{
    EXPECT_EQ(EdytujRodzicow(db_, 0), 0) << "no window for no person";
    const qint64 bezNazwiska = Osoba("Zofia", "", "F");
    // These windows nest: the click in the parents window opens the picker, and once the picker is
    // rejected the parents window is still up. The last answer cancels it; without that
    // EdytujRodzicow would not return.
    TOknaModalne odp({::Okno<TFormRodzice>([](TFormRodzice* o) { o->BtnMatka->click(); }),
        ::Okno<TFormWybierzOsobe>([](TFormWybierzOsobe* w) {
            EXPECT_EQ(w->Nazwisko, "") << "a child without a surname gives an empty preset";
            w->reject();
        }),
        Znowu(Anuluj())});
    dziecko = bezNazwiska;
    EXPECT_EQ(EdytujRodzicow(db_, bezNazwiska), 0);
    EXPECT_TRUE(odp.Wszystkie());
}

TEST_F(KroParentsForm, DISABLED_Pokaz)
{
    // Waits for somebody to close the window, so an unattended run would hang here.
    EdytujRodzicow(db_, dziecko);
}

} // namespace
