// The missing-information window driven as a user does: captions and
// counts, fixing a row through the editors, Enter and double click, no
// selection.
#include "analysis/KroBrakiForm.h"

#include "persons/KroPersonForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Drives TFormBraki over the family database of the base fixture, with the person and union
// editors replaced by recorders so that no real editor opens. A test inserts its records, picks
// cancelling or saving editors through Edytory, fills the window with Wypelnij, then acts on it
// and compares captions, rows and the recorded ids. The editor table is set outside the fixture
// object, so the constructor keeps the previous one and the destructor puts it back.
class KroBrakiForm : public TRodzinaTestu {
protected:
    KroBrakiForm() { poprzednie_ = OknaOsoby(); }
    ~KroBrakiForm() override { UstawOknaOsoby(poprzednie_); }
    // Editors that record what they were opened for and, when zapisz, save
    // a dated birth (the person) or a married surname (the union).
    void Edytory(bool zapisz)
    {
        // The lambdas capture this. They stay installed until the destructor body swaps them out,
        // which happens before the recorded lists are destroyed.
        TOknaOsoby o;
        o.EdytujOsobe = [this, zapisz](TKroDb&, qint64 id, const QString&, const QString&, const QString&,
                            QWidget*) {
            osoby_ << id;
            // Zero stands for a cancelled editor and a record id for a saved one; the window must
            // report a change only for the latter.
            if (!zapisz)
                return qint64(0);
            Zdarzenie(id, "birth", 1900);
            return id;
        };
        o.EdytujZwiazek = [this, zapisz](TKroDb& db, qint64 zwiazek, qint64 osoba, QWidget*) {
            zwiazki_ << qMakePair(zwiazek, osoba);
            if (!zapisz)
                return qint64(0);
            // Filling surname_after is what takes the row off the NazwiskoPoSlubie list when the
            // window reloads.
            db.WykonajZ("UPDATE union_partner SET surname_after = 'Nowa' WHERE union_id = ?", {ParamLiczba(zwiazek)});
            return zwiazek;
        };
        UstawOknaOsoby(o);
    }
    TOknaOsoby poprzednie_;
    QList<qint64> osoby_;
    QList<QPair<qint64, qint64>> zwiazki_;
};

TEST_F(KroBrakiForm, PustaKategoria)
{
    // One category of missing data and one of inconsistencies, because the two kinds word the
    // empty state differently.
    for (auto [k, tytul, ile] : {std::tuple{TKategoriaBraku::DataSlubu, "Brakujące informacje - data ślubu",
                                     "Nic nie brakuje - tu jest komplet."},
             std::tuple{TKategoriaBraku::RolePartnerow, "Niespójności - role partnerów a rodzaj związku",
                 "Nic do rozstrzygnięcia."}}) {
        TFormBraki okno(db_, k);
        okno.Wypelnij();
        EXPECT_EQ(okno.windowTitle(), tytul);
        EXPECT_EQ(okno.LblIle->text(), ile);
        EXPECT_FALSE(okno.BtnPopraw->isEnabled());
        EXPECT_EQ(okno.LvBraki->headerItem()->text(0), "Para");
    }
}

TEST_F(KroBrakiForm, PoprawienieUsuwaWiersz)
{
    const qint64 a = Osoba("Jan", "Kowal", "M");
    const qint64 b = Osoba("Adam", "Nowak", "M");
    // Adam gets a birth year, so Jan alone is left on the list and the count is 1.
    Zdarzenie(b, "birth", 1800);
    Edytory(false);
    TFormBraki okno(db_, TKategoriaBraku::DataUrodzenia);
    okno.Wypelnij();
    EXPECT_EQ(okno.LblRodzaj->text(), "Brak: data urodzenia");
    EXPECT_EQ(okno.LvBraki->headerItem()->text(0), "Osoba");
    ASSERT_EQ(okno.LvBraki->topLevelItemCount(), 1);
    EXPECT_EQ(okno.LblIle->text(), "Rekordów do uzupełnienia: 1");
    // Cancelled: nothing changes.
    okno.BtnPopraw->click();
    EXPECT_EQ(osoby_, QList<qint64>{a});
    EXPECT_FALSE(okno.Zmieniono);
    EXPECT_EQ(okno.LvBraki->topLevelItemCount(), 1);
    // Enter on the list saves through the editor: the row drops out.
    Edytory(true);
    okno.LvBraki->setFocus();
    // The editors were swapped while the window was open, so this passes only if the window looks
    // them up at the moment of use.
    QTest::keyClick(okno.LvBraki, Qt::Key_Return);
    EXPECT_TRUE(okno.Zmieniono);
    EXPECT_EQ(okno.LvBraki->topLevelItemCount(), 0);
    EXPECT_EQ(okno.LblIle->text(), "Nic nie brakuje - tu jest komplet.");
    EXPECT_FALSE(okno.BtnPopraw->isEnabled());
}

TEST_F(KroBrakiForm, WierszZwiazkuOtwieraEdytorZwiazku)
{
    const qint64 k = Osoba("Anna", "Kowal", "F");
    const qint64 u = Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES (?, 'marriage')", {ParamTekst(NowyId())});
    // One wife without surname_after is enough for a row; the union needs no second partner.
    Wstaw("INSERT INTO union_partner(union_id, person_id, role) VALUES (?, ?, 'wife')", {ParamLiczba(u), ParamLiczba(k)});
    Edytory(true);
    TFormBraki okno(db_, TKategoriaBraku::NazwiskoPoSlubie);
    okno.Wypelnij();
    ASSERT_EQ(okno.LvBraki->topLevelItemCount(), 1);
    const QTreeWidgetItem* w = okno.LvBraki->topLevelItem(0);
    // The signal is raised directly, which spares showing the window and finding the row's pixels.
    emit okno.LvBraki->itemDoubleClicked(okno.LvBraki->topLevelItem(0), 0);
    Q_UNUSED(w);
    EXPECT_EQ(zwiazki_, (QList<QPair<qint64, qint64>>{{u, k}}));
    EXPECT_TRUE(osoby_.isEmpty());
    EXPECT_EQ(okno.LvBraki->topLevelItemCount(), 0);
}

TEST_F(KroBrakiForm, BezWyboruKomunikat)
{
    Osoba("Jan", "Kowal", "U");
    Edytory(true);
    TFormBraki okno(db_, TKategoriaBraku::Plec);
    okno.Wypelnij();
    // Qt keeps the selection and the current item apart, so both are cleared to leave no row
    // pointed at.
    okno.LvBraki->clearSelection();
    okno.LvBraki->setCurrentItem(nullptr);
    QStringList teksty;
    {
        TOknaModalne m({Przycisk(QMessageBox::Ok, &teksty)});
        okno.BtnPopraw->click();
    }
    EXPECT_EQ(teksty, QStringList{"Wskaż pozycję na liście."});
    EXPECT_TRUE(osoby_.isEmpty());
}

TEST_F(KroBrakiForm, PokazBrakiZwracaZmiane)
{
    const qint64 a = Osoba("Jan", "Kowal", "U");
    Edytory(false);
    // PokazBraki runs its own window, so the clicks are scripted before the call. The editor opens
    // once and cancels, hence the false result next to one recorded id.
    TOknaModalne m({Okno<TFormBraki>([](TFormBraki* o) {
        o->BtnPopraw->click();
        o->BtnZamknij->click();
    })});
    EXPECT_FALSE(PokazBraki(db_, TKategoriaBraku::Plec));
    EXPECT_EQ(osoby_, QList<qint64>{a});
}

// GoogleTest skips names starting with DISABLED_ unless asked to run them; this one holds the
// window on screen for six seconds to be looked at.
TEST_F(KroBrakiForm, DISABLED_PokazBraki)
{
    for (int i = 0; i < 40; ++i) {
        // Every third person (i = 0, 3, ... 39, so 14 of 40) has no surname, and the odd ones get
        // a birth, which mixes the captions and details.
        const qint64 o = Osoba(QString("Imię%1").arg(i), i % 3 ? QString("Nazwisko%1").arg(i) : QString(), "F");
        if (i % 2)
            Zdarzenie(o, "birth", 1800 + i);
        Zdarzenie(o, "death", 1880 + i);
    }
    TFormBraki okno(db_, TKategoriaBraku::MiejsceUrodzenia);
    okno.Wypelnij();
    okno.show();
    QTest::qWait(6000);
}

} // namespace
