// The validator window driven as a user does: the summary with the real
// counts, the filters, the details of a row, the decisions kept in the
// family across reopening, and the jump to the person or union editor with
// the run repeated after a save.
#include "analysis/KroValidatorRodzinyForm.h"

#include "persons/KroPersonForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class KroValidatorRodzinyForm : public TRodzinaTestu {
protected:
    KroValidatorRodzinyForm() { poprzednie_ = OknaOsoby(); }
    ~KroValidatorRodzinyForm() override { UstawOknaOsoby(poprzednie_); }

    // A person who died before being born: an error of KRO-CHR-001, a
    // warning of KRO-CHR-010 (the birth after the death) and two notes of
    // events without citations.
    qint64 ZmarlyPrzedUrodzeniem(const QString& nazwisko = QStringLiteral("Kowal"))
    {
        const qint64 o = Osoba(QStringLiteral("Jan"), nazwisko, "M");
        Zdarzenie(o, "birth", 1900);
        Zdarzenie(o, "death", 1850);
        return o;
    }
    // A union of three partners: a warning about the union alone. The
    // partner first in order goes to pierwszy.
    qint64 ZwiazekTrojga(qint64* pierwszy = nullptr)
    {
        const qint64 u
            = Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES (?, 'informal')", {ParamTekst(NowyId())});
        int seq = 3;
        for (const char* imie : {"Adam", "Ewa", "Ola"}) {
            const qint64 o = Osoba(imie, "Nowak");
            Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'partner', ?)",
                {ParamLiczba(u), ParamLiczba(o), ParamLiczba(seq--)});
            if (pierwszy)
                *pierwszy = o;
        }
        return u;
    }
    // Editors that record what they were opened for; when zapisz, the
    // person editor moves the death after the birth and saves.
    void Edytory(bool zapisz)
    {
        TOknaOsoby o;
        o.EdytujOsobe
            = [this, zapisz](TKroDb& db, qint64 id, const QString&, const QString&, const QString&, QWidget*) {
                  osoby_ << id;
                  db.WykonajZ(
                      "UPDATE event SET date_y = 1950 WHERE person_id = ? AND event_type = 'death'", {ParamLiczba(id)});
                  return zapisz ? id : qint64(0);
              };
        o.EdytujZwiazek = [this, zapisz](TKroDb&, qint64 zwiazek, qint64 osoba, QWidget*) {
            zwiazki_ << qMakePair(zwiazek, osoba);
            return zapisz ? zwiazek : qint64(0);
        };
        UstawOknaOsoby(o);
    }
    static QStringList Kolumna(const TFormWalidator& okno, int kolumna)
    {
        QStringList w;
        for (int i = 0; i < okno.LvWyniki->topLevelItemCount(); ++i)
            w << okno.LvWyniki->topLevelItem(i)->text(kolumna);
        return w;
    }
    static void Wybierz(TFormWalidator& okno, int wiersz)
    {
        okno.LvWyniki->setCurrentItem(okno.LvWyniki->topLevelItem(wiersz));
    }
    TOknaOsoby poprzednie_;
    QList<qint64> osoby_;
    QList<QPair<qint64, qint64>> zwiazki_;
};

TEST_F(KroValidatorRodzinyForm, PustaRodzina)
{
    TFormWalidator okno(db_);
    okno.FormShow();
    EXPECT_EQ(okno.windowTitle(), "Walidator rodziny");
    EXPECT_EQ(okno.LblPodsumowanie->text(), "Nic do zgłoszenia - rodzina jest spójna.");
    EXPECT_EQ(okno.LvWyniki->topLevelItemCount(), 0);
    EXPECT_EQ(okno.LvWyniki->headerItem()->text(2), "Co nie pasuje");
    for (QPushButton* b : {okno.BtnOtworz, okno.BtnSprawdzone, okno.BtnPrzywroc})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(okno.ChkBledy->isChecked() && okno.ChkOstrzezenia->isChecked());
    EXPECT_FALSE(okno.ChkUwagi->isChecked() || okno.ChkPotwierdzone->isChecked());
}

// The summary and the detail count every finding of the run, not the 100
// of each rule that are stored and listed.
TEST_F(KroValidatorRodzinyForm, PodsumowanieLiczyPrawdziweLiczby)
{
    for (int i = 0; i < 250; ++i)
        ZmarlyPrzedUrodzeniem(QStringLiteral("Kowal%1").arg(i));
    TFormWalidator okno(db_);
    okno.FormShow();
    EXPECT_EQ(okno.LblPodsumowanie->text(), "W rodzinie: 250 błędów, 250 ostrzeżeń, 500 uwag. Na liście: 200.");
    Wybierz(okno, 0);
    EXPECT_EQ(okno.MemoSzczegol->toPlainText().section(u'\n', -1), "Ta reguła odezwała się w rodzinie 250 razy.");
    // Notes only when asked for; the counts stay those of the whole run.
    okno.ChkBledy->click();
    okno.ChkOstrzezenia->click();
    EXPECT_EQ(okno.LvWyniki->topLevelItemCount(), 0);
    EXPECT_EQ(okno.LblPodsumowanie->text(), "W rodzinie: 250 błędów, 250 ostrzeżeń, 500 uwag. Na liście: 0.");
    okno.ChkUwagi->click();
    EXPECT_EQ(okno.LvWyniki->topLevelItemCount(), 100);
    EXPECT_EQ(Kolumna(okno, 0).value(0), "uwaga");
}

TEST_F(KroValidatorRodzinyForm, SzczegolyIPotwierdzenie)
{
    const qint64 jan = ZmarlyPrzedUrodzeniem();
    {
        TFormWalidator okno(db_);
        okno.FormShow();
        ASSERT_EQ(okno.LvWyniki->topLevelItemCount(), 2);
        EXPECT_EQ(Kolumna(okno, 0), (QStringList {"błąd", "ostrzeżenie"}));
        EXPECT_EQ(Kolumna(okno, 1), (QStringList {"KRO-CHR-001", "KRO-CHR-010"}));
        EXPECT_EQ(Kolumna(okno, 2).value(0), "Zgon przed urodzeniem");
        EXPECT_EQ(Kolumna(okno, 3).value(0), "Kowal Jan");
        Wybierz(okno, 0);
        EXPECT_TRUE(okno.MemoSzczegol->toPlainText().startsWith("[błąd] KRO-CHR-001 - Zgon przed urodzeniem\nZgon ("))
            << okno.MemoSzczegol->toPlainText().toStdString();
        EXPECT_TRUE(okno.MemoSzczegol->toPlainText().endsWith("\nTa reguła odezwała się w rodzinie 1 raz."));
        EXPECT_TRUE(okno.BtnOtworz->isEnabled());
        EXPECT_TRUE(okno.BtnSprawdzone->isEnabled());
        EXPECT_FALSE(okno.BtnPrzywroc->isEnabled());

        // Cancelling the reason box confirms nothing.
        QString poczatek = "x";
        {
            TOknaModalne m({Anuluj().Tytul("Sprawdzone, tak jest")});
            okno.BtnSprawdzone->click();
        }
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM validator_decision"), 0);
        EXPECT_EQ(okno.LvWyniki->topLevelItemCount(), 2);
        // Confirmed with a reason: the row leaves the list.
        {
            TOknaModalne m({Wpisz("Akt poprawiony w księdze", &poczatek)});
            okno.BtnSprawdzone->click();
        }
        EXPECT_EQ(poczatek, "");
        EXPECT_EQ(Tekst("SELECT reason FROM validator_decision WHERE person_id = ?", {ParamLiczba(jan)}),
            "Akt poprawiony w księdze");
        EXPECT_EQ(Kolumna(okno, 1), QStringList {"KRO-CHR-010"});
        EXPECT_EQ(okno.LblPodsumowanie->text(), "W rodzinie: 1 błędów, 1 ostrzeżeń, 2 uwag. Na liście: 1.");
        EXPECT_FALSE(okno.BtnSprawdzone->isEnabled()); // the selection is lost
    }
    // Reopened: the decision is remembered in the family.
    TFormWalidator okno(db_);
    okno.FormShow();
    EXPECT_EQ(Kolumna(okno, 1), QStringList {"KRO-CHR-010"});
    okno.ChkPotwierdzone->click();
    ASSERT_EQ(okno.LvWyniki->topLevelItemCount(), 2);
    EXPECT_EQ(Kolumna(okno, 0), (QStringList {"błąd (sprawdzone)", "ostrzeżenie"}));
    Wybierz(okno, 0);
    EXPECT_FALSE(okno.BtnSprawdzone->isEnabled());
    EXPECT_TRUE(okno.BtnPrzywroc->isEnabled());
    okno.BtnPrzywroc->click();
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM validator_decision"), 0);
    EXPECT_EQ(Kolumna(okno, 0), (QStringList {"błąd", "ostrzeżenie"}));
    // An empty reason confirms with none.
    Wybierz(okno, 0);
    {
        TOknaModalne m({Wpisz("")});
        okno.BtnSprawdzone->click();
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM validator_decision WHERE reason IS NULL"), 1);
}

TEST_F(KroValidatorRodzinyForm, OtwarcieEdytora)
{
    const qint64 jan = ZmarlyPrzedUrodzeniem();
    qint64 ola = 0;
    const qint64 u = ZwiazekTrojga(&ola);
    Edytory(false);
    TFormWalidator okno(db_);
    okno.FormShow();
    ASSERT_EQ(Kolumna(okno, 1), (QStringList {"KRO-CHR-001", "KRO-STR-003", "KRO-CHR-010"}));
    EXPECT_EQ(Kolumna(okno, 3).value(1), ""); // the union alone shows no person

    // The union's row opens the union editor as seen from its first
    // partner (it saves a union only so); cancelled, nothing is run again.
    Wybierz(okno, 1);
    emit okno.LvWyniki->itemDoubleClicked(okno.LvWyniki->topLevelItem(1), 0);
    EXPECT_EQ(zwiazki_, (QList<QPair<qint64, qint64>> {{u, ola}}));
    // Enter on the person's row: the editor changes the death but does not
    // save, so the list still holds the old finding.
    Wybierz(okno, 0);
    okno.LvWyniki->setFocus();
    QTest::keyClick(okno.LvWyniki, Qt::Key_Return);
    EXPECT_EQ(osoby_, QList<qint64> {jan});
    EXPECT_FALSE(okno.Zmieniono);
    EXPECT_EQ(Kolumna(okno, 1), (QStringList {"KRO-CHR-001", "KRO-STR-003", "KRO-CHR-010"}));
    // Saved: the run is repeated and the fixed finding is gone.
    Edytory(true);
    Wybierz(okno, 0);
    okno.BtnOtworz->click();
    EXPECT_TRUE(okno.Zmieniono);
    EXPECT_EQ(Kolumna(okno, 1), QStringList {"KRO-STR-003"});

    // Without a selection: Enter does nothing, the button says so.
    okno.LvWyniki->clearSelection();
    QTest::keyClick(okno.LvWyniki, Qt::Key_Return);
    EXPECT_EQ(osoby_.size(), 2);
    EXPECT_EQ(zwiazki_.size(), 1);
    QStringList teksty;
    {
        TOknaModalne m({Przycisk(QMessageBox::Ok, &teksty)});
        okno.OtworzWybrana();
    }
    EXPECT_EQ(teksty, QStringList {"Wskaż pozycję na liście."});
}

TEST_F(KroValidatorRodzinyForm, ZnaleziskoBezOsobyIZwiazku)
{
    const qint64 m = Miejsce("Kraków");
    Wstaw("INSERT INTO citation(uuid, target_type, target_id, confidence) VALUES (?, 'place', ?, 0)",
        {ParamTekst(NowyId()), ParamLiczba(m)});
    TFormWalidator okno(db_);
    okno.FormShow();
    okno.ChkUwagi->click();
    ASSERT_EQ(Kolumna(okno, 1), (QStringList {"KRO-ZRD-002", "KRO-ZRD-003"}));
    Wybierz(okno, 0);
    EXPECT_FALSE(okno.BtnOtworz->isEnabled());
    EXPECT_TRUE(okno.BtnSprawdzone->isEnabled());
}

TEST_F(KroValidatorRodzinyForm, PokazWalidatorZwracaZmiane)
{
    for (const bool zapisz : {false, true}) {
        ZmarlyPrzedUrodzeniem(zapisz ? "Nowak" : "Kowal");
        Edytory(zapisz);
        TOknaModalne m({Okno<TFormWalidator>([](TFormWalidator* o) {
            o->LvWyniki->setCurrentItem(o->LvWyniki->topLevelItem(0));
            o->BtnOtworz->click();
            o->BtnZamknij->click();
        })});
        EXPECT_EQ(PokazWalidator(db_), zapisz);
    }
}

TEST_F(KroValidatorRodzinyForm, DISABLED_PokazWalidator)
{
    for (int i = 0; i < 30; ++i) {
        const qint64 o = Osoba(QStringLiteral("Imię%1").arg(i), QStringLiteral("Nazwisko%1").arg(i % 7), "F");
        Zdarzenie(o, "birth", 1800 + i);
        Zdarzenie(o, "death", i % 3 ? 1790 + i : 1920 + i);
        if (i % 4 == 0)
            Zdarzenie(o, "death", 1860 + i);
    }
    ZwiazekTrojga();
    TFormWalidator okno(db_);
    okno.ChkUwagi->setChecked(true);
    okno.show();
    okno.LvWyniki->setCurrentItem(okno.LvWyniki->topLevelItem(2));
    QTest::qWait(6000);
}

} // namespace
