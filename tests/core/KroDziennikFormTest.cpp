// The journal window driven as a user drives it: listing, the person and
// text filters, the details, undo, reason, clearing and export, and the
// reason dialog of source-backed facts.
#include "core/KroDziennikForm.h"

#include "app/KroJezyk.h"
#include "core/KroDziennik.h"
#include "core/KroStore.h"
#include "core/KroUndo.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <functional>

namespace {

// Two people, and a journal with one surname change for each, Jan's older than Anna's. Tests drive
// the real window, and modal dialogs are answered by TOknaModalne objects prepared beforehand.
class KroDziennikForm : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        // Both people are added before the journal is set up, so their creation is not recorded
        // and the tests start with exactly two entries.
        jan = Osoba("Jan", "Kowal", "M");
        anna = Osoba("Anna", "Łódzka", "F");
        ZalozDziennik(db_);
        db_.WykonajZ("UPDATE person_name SET surname = 'Kowalski' WHERE person_id = ?", {ParamLiczba(jan)});
        // The highest batch id right after an update is the entry that update made. It has to be
        // read before the next change.
        wpisJana = Licz("SELECT MAX(id) FROM undo_batch");
        db_.WykonajZ("UPDATE person_name SET surname = 'ŁÓDZKA-NOWAK' WHERE person_id = ?", {ParamLiczba(anna)});
        wpisAnny = Licz("SELECT MAX(id) FROM undo_batch");
    }

    // The window shown as PokazDziennik shows it, but without its own loop.
    std::unique_ptr<TFormDziennik> Okno(qint64 osoba = 0, const QString& opis = QString())
    {
        // The person is set before the window is shown, as the person filter takes its label and
        // enabled state from these fields. With the default id 0 the filter is disabled.
        auto okno = std::make_unique<TFormDziennik>(db_);
        okno->OsobaId = osoba;
        okno->OsobaOpis = opis;
        okno->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
        return okno;
    }

    // Gives the texts of one row, column by column. For a row that does not exist the item is null
    // and the list comes back empty.
    static QStringList Wiersz(const TFormDziennik& okno, int nr)
    {
        QStringList w;
        const QTreeWidgetItem* e = okno.LvWpisy->topLevelItem(nr);
        for (int k = 0; e && k < e->columnCount(); ++k)
            w.append(e->text(k));
        return w;
    }

    // Processes events for up to 5 seconds until the prepared answers report that they are done,
    // so a dialog that never appeared fails the test.
    static void Czekaj(const TOknaModalne& odp)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return odp.Wszystkie(); }, 5000));
    }

    // Reads the surname from the database rather than the window, so the undo tests check the
    // stored data and not just what is shown.
    QString Nazwisko(qint64 osoba)
    {
        return Tekst("SELECT surname FROM person_name WHERE person_id = ?", {ParamLiczba(osoba)});
    }

    qint64 jan = 0, anna = 0, wpisJana = 0, wpisAnny = 0;
};

TEST_F(KroDziennikForm, ListujeNajnowszeNajpierwZKolumnamiILicznikiem)
{
    auto okno = Okno();
    EXPECT_EQ(okno->windowTitle(), "Dziennik zmian");
    ASSERT_EQ(okno->LvWpisy->topLevelItemCount(), 2);
    const QStringList naglowki {"Kiedy", "Rodzaj", "Co się zmieniło", "Powód", "Stan"};
    for (int k = 0; k < naglowki.size(); ++k)
        EXPECT_EQ(okno->LvWpisy->headerItem()->text(k), naglowki.at(k));
    EXPECT_EQ(okno->LvWpisy->columnWidth(2), 400);
    const QStringList pierwszy = Wiersz(*okno, 0);
    EXPECT_EQ(pierwszy.at(1), "edycja");
    // The entry names the person as she is after the change and then gives the old and the new
    // surname. Anna's change was made last, so it is in row 0.
    EXPECT_EQ(pierwszy.at(2), "zmieniono: imię i nazwisko „Anna ŁÓDZKA-NOWAK\" (nazwisko: Łódzka -> ŁÓDZKA-NOWAK)");
    EXPECT_EQ(pierwszy.at(4), "");
    EXPECT_TRUE(QDateTime::fromString(pierwszy.at(0), "yyyy-MM-dd HH:mm:ss").isValid()) << pierwszy.at(0).toStdString();
    EXPECT_EQ(okno->LblIle->text(), "Wpisów: 2     Czyszczenie: tylko ręczne.");
    // The newest entry is selected and detailed.
    EXPECT_TRUE(okno->BtnCofnij->isEnabled());
    EXPECT_TRUE(okno->MemoSzczegoly->toPlainText().startsWith(QString("Wpis nr %1, ").arg(wpisAnny)));
    EXPECT_FALSE(okno->ChkOsoba->isEnabled()) << "no person in the main window";

    // Saving the setting does not touch an open window. The label shows the 30 days after
    // WczytajWpisy has read the data again.
    ZapiszDniAuto(db_, 30);
    okno->WczytajWpisy();
    EXPECT_EQ(okno->LblIle->text(), "Wpisów: 2     Czyszczenie automatyczne: wpisy starsze niż 30 dni.");
}

TEST_F(KroDziennikForm, FiltrujeOsobaITekstemBezWielkosciLiter)
{
    auto okno = Okno(jan, "Jan Kowalski");
    EXPECT_EQ(okno->ChkOsoba->text(), "tylko: Jan Kowalski");
    // The click goes near the left edge, where the box itself is. The default click in the middle
    // could miss, because a check box wider than its text does not react to the empty part.
    QTest::mouseClick(okno->ChkOsoba, Qt::LeftButton, {}, QPoint(4, okno->ChkOsoba->height() / 2));
    ASSERT_TRUE(okno->ChkOsoba->isChecked());
    ASSERT_EQ(okno->LvWpisy->topLevelItemCount(), 1);
    EXPECT_TRUE(Wiersz(*okno, 0).at(2).contains("Jan Kowalski"));
    QTest::mouseClick(okno->ChkOsoba, Qt::LeftButton, {}, QPoint(4, okno->ChkOsoba->height() / 2));
    EXPECT_EQ(okno->LvWpisy->topLevelItemCount(), 2);

    // Typed keys and setText both have to refresh the list at once, without a separate search
    // command.
    QTest::keyClicks(okno->EdtFiltr, "NOWAK");
    ASSERT_EQ(okno->LvWpisy->topLevelItemCount(), 1);
    // Polish capitals found by small letters.
    okno->EdtFiltr->setText("łódzka-nowak");
    ASSERT_EQ(okno->LvWpisy->topLevelItemCount(), 1);
    EXPECT_TRUE(Wiersz(*okno, 0).at(2).contains("ŁÓDZKA-NOWAK"));
    // The counter shows the number of entries that passed the filter, not the size of the journal.
    EXPECT_EQ(okno->LblIle->text(), "Wpisów: 1     Czyszczenie: tylko ręczne.");
    // With no match there is no selected entry, so the commands acting on one are disabled and the
    // details are cleared, with nothing left from the previous selection.
    okno->EdtFiltr->setText("nic takiego");
    EXPECT_EQ(okno->LvWpisy->topLevelItemCount(), 0);
    EXPECT_FALSE(okno->BtnCofnij->isEnabled());
    EXPECT_FALSE(okno->BtnPowod->isEnabled());
    EXPECT_TRUE(okno->MemoSzczegoly->toPlainText().isEmpty());
}

TEST_F(KroDziennikForm, CofniecieWybranegoWpisuPoPotwierdzeniu)
{
    auto okno = Okno();
    // The older entry, Jan's, is the second row.
    QTreeWidgetItem* e = okno->LvWpisy->topLevelItem(1);
    // visualItemRect gives viewport coordinates, so the click has to be sent to the viewport and
    // not to the tree widget.
    QTest::mouseClick(okno->LvWpisy->viewport(), Qt::LeftButton, {}, okno->LvWpisy->visualItemRect(e).center());
    ASSERT_EQ(okno->Wybrany()->Id, wpisJana);
    EXPECT_TRUE(okno->MemoSzczegoly->toPlainText().contains("Kowal -> Kowalski"));

    {
        // No first: nothing changes.
        TOknaModalne odp({Przycisk(QMessageBox::No)});
        // The click does not return until the confirmation closes, which is why the answer was
        // prepared before it.
        QTest::mouseClick(okno->BtnCofnij, Qt::LeftButton);
        Czekaj(odp);
        EXPECT_EQ(Nazwisko(jan), "Kowalski");
        EXPECT_FALSE(okno->Cofnieto);
    }
    TOknaModalne odp({Przycisk(QMessageBox::Yes)});
    QTest::mouseClick(okno->BtnCofnij, Qt::LeftButton);
    Czekaj(odp);
    // A successful undo asks one question and shows no further message.
    ASSERT_EQ(odp.Opisy.size(), 1);
    EXPECT_TRUE(odp.Opisy.at(0).startsWith("Cofnij wpis|Cofnąć ten wpis? Rodzina wróci do stanu sprzed niego:\n\n"))
        << odp.Opisy.at(0).toStdString();
    EXPECT_TRUE(odp.Opisy.at(0).endsWith(
        "\n\nPraca zapisana później zostaje. Pliki skanów skopiowane na dysk nie znikają."));
    // Jan's entry is older than Anna's, so this undoes it out of order: his surname goes back to
    // Kowal while her later change is kept.
    EXPECT_EQ(Nazwisko(jan), "Kowal");
    EXPECT_EQ(Nazwisko(anna), "ŁÓDZKA-NOWAK") << "later work stays";
    EXPECT_TRUE(okno->Cofnieto);
    // The entry stays selected and shows its new status.
    ASSERT_EQ(okno->Wybrany()->Id, wpisJana);
    // The list is refreshed but the undone entry is not removed. It keeps its place in row 1, and
    // the selection stays on it.
    EXPECT_EQ(Wiersz(*okno, 1).at(4), "cofnięty");
    EXPECT_TRUE(okno->MemoSzczegoly->toPlainText().contains("\nCofnięty: "))
        << okno->MemoSzczegoly->toPlainText().toStdString();

    // The undone entry has nothing left to undo: its command is disabled,
    // and enabled again on an entry still in force.
    EXPECT_FALSE(okno->BtnCofnij->isEnabled());
    // A click on a disabled button does nothing. No answer is prepared here, and none is needed as
    // long as no dialog opens.
    QTest::mouseClick(okno->BtnCofnij, Qt::LeftButton);
    EXPECT_EQ(Nazwisko(jan), "Kowal");
    okno->LvWpisy->setCurrentItem(okno->LvWpisy->topLevelItem(0));
    EXPECT_TRUE(okno->BtnCofnij->isEnabled());
}

TEST_F(KroDziennikForm, WlascicielOdswiezaPoKazdymCofnieciu)
{
    auto okno = Okno();
    int wywolan = 0;
    // PoCofnieciu lets the owner refresh after each undo without waiting for the window to close.
    // By the time it runs, the database must already hold the old surname.
    okno->PoCofnieciu = [&] {
        ++wywolan;
        // Called while the window is open, after the undo.
        EXPECT_TRUE(okno->isVisible());
        EXPECT_EQ(Nazwisko(anna), "Łódzka");
    };
    okno->LvWpisy->setCurrentItem(okno->LvWpisy->topLevelItem(0));
    {
        TOknaModalne odp({Przycisk(QMessageBox::No)});
        QTest::mouseClick(okno->BtnCofnij, Qt::LeftButton);
        Czekaj(odp);
    }
    // Answering No must not reach the callback. The Yes that follows brings the count to 1, one
    // call for one undo.
    EXPECT_EQ(wywolan, 0) << "nothing undone";
    TOknaModalne odp({Przycisk(QMessageBox::Yes)});
    QTest::mouseClick(okno->BtnCofnij, Qt::LeftButton);
    Czekaj(odp);
    EXPECT_EQ(wywolan, 1);
}

TEST_F(KroDziennikForm, PowodWpisuZostajeWLiscie)
{
    auto okno = Okno();
    // The spaces around the typed reason are trimmed before it is stored, so the list shows the
    // bare text.
    TOknaModalne odp({Wpisz("  akt ślubu z 1880  ")});
    QTest::mouseClick(okno->BtnPowod, Qt::LeftButton);
    Czekaj(odp);
    // A recorded description joins the dialog's title, its text and, for an input dialog, the
    // value offered at first. The trailing bar means that this field started empty.
    EXPECT_EQ(odp.Opisy.at(0), "Powód zmiany|Dlaczego ta zmiana? Powód zostaje w dzienniku przy tym wpisie.|");
    EXPECT_EQ(Wiersz(*okno, 0).at(3), "akt ślubu z 1880");
    EXPECT_TRUE(okno->MemoSzczegoly->toPlainText().contains("Powód: akt ślubu z 1880"));
    // The reason is searched too.
    okno->EdtFiltr->setText("ŚLUBU");
    EXPECT_EQ(okno->LvWpisy->topLevelItemCount(), 1);
}

TEST_F(KroDziennikForm, CzyszczenieSprawdzaLiczbeIPyta)
{
    auto okno = Okno();
    {
        // A word instead of a number brings up a message, and nothing is deleted. The default
        // offered is 90 days.
        TOknaModalne odp({Wpisz("sto"), Przycisk(QMessageBox::Ok)});
        QTest::mouseClick(okno->BtnWyczysc, Qt::LeftButton);
        Czekaj(odp);
        EXPECT_EQ(odp.Opisy.at(0), "Wyczyść dziennik|Usunąć wpisy starsze niż ile dni? (0 = wszystkie wpisy)|90");
        EXPECT_EQ(odp.Opisy.at(1), "Wyczyść dziennik|Podaj liczbę dni (0 albo więcej).");
        EXPECT_EQ(okno->LvWpisy->topLevelItemCount(), 2);
    }
    {
        // A valid number still has to be confirmed, and No leaves both entries in place.
        TOknaModalne odp({Wpisz("2"), Przycisk(QMessageBox::No)});
        QTest::mouseClick(okno->BtnWyczysc, Qt::LeftButton);
        Czekaj(odp);
        EXPECT_TRUE(odp.Opisy.at(1).startsWith("Wyczyść dziennik|Usunąć wpisy starsze niż 2 dni?"));
        EXPECT_EQ(okno->LvWpisy->topLevelItemCount(), 2);
    }
    // A running import is never listed and survives clearing everything.
    const qint64 import = ZacznijImport(db_, riGedcom, "Import z pliku a.ged", "a.ged");
    // Zero means the whole journal, and the question says so in its own words. The reported 2 does
    // not include the running import, whose batch must stay while its work is still being
    // recorded.
    TOknaModalne odp({Wpisz("0"), Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)});
    QTest::mouseClick(okno->BtnWyczysc, Qt::LeftButton);
    Czekaj(odp);
    EXPECT_TRUE(odp.Opisy.at(1).startsWith("Wyczyść dziennik|Usunąć CAŁY dziennik?"));
    EXPECT_EQ(odp.Opisy.at(2), "Wyczyść dziennik|Usunięto wpisów: 2.");
    EXPECT_EQ(okno->LvWpisy->topLevelItemCount(), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_batch"), 1);
    EXPECT_EQ(Licz("SELECT id FROM undo_batch"), import);
}

TEST_F(KroDziennikForm, CzyszczenieAutomatyczneZapisujeDni)
{
    auto okno = Okno();
    {
        // A negative number is refused with a message and the setting stays at 0, which is also
        // what the next dialog offers.
        TOknaModalne odp({Wpisz("-3"), Przycisk(QMessageBox::Ok)});
        QTest::mouseClick(okno->BtnAuto, Qt::LeftButton);
        Czekaj(odp);
        EXPECT_EQ(CzytajDniAuto(db_), 0);
    }
    TOknaModalne odp({Wpisz(" 1 ")});
    QTest::mouseClick(okno->BtnAuto, Qt::LeftButton);
    Czekaj(odp);
    EXPECT_TRUE(odp.Opisy.at(0).endsWith("|0"));
    EXPECT_EQ(CzytajDniAuto(db_), 1);
    // The label uses the singular form for 1 day, unlike the 30 days checked earlier. The spaces
    // typed around the 1 did no harm.
    EXPECT_EQ(okno->LblIle->text(), "Wpisów: 2     Czyszczenie automatyczne: wpisy starsze niż 1 dzień.");
}

TEST_F(KroDziennikForm, EksportTrzymaSieListy)
{
    // The reason goes to Jan's older entry before the window is opened, so the export has one
    // entry with a reason and one without.
    UstawPowod(db_, wpisJana, "akt");
    auto okno = Okno();
    const QString plik = katalog_.Sciezka("export/dziennik.txt");
    QDir().mkpath(katalog_.Sciezka("export"));
    ASSERT_TRUE(okno->ZapiszEksport(plik));
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString tekst = QString::fromUtf8(f.readAll());
    // Lines end in CR LF whatever the platform. The export has a title, the count and a blank
    // line, then the entries in list order with a blank line between them.
    const QStringList linie = tekst.split("\r\n");
    ASSERT_GE(linie.size(), 8) << tekst.toStdString();
    EXPECT_EQ(linie.at(0), "Kronikarium - dziennik zmian");
    EXPECT_EQ(linie.at(1), "Wpisów: 2");
    EXPECT_EQ(linie.at(2), "");
    EXPECT_TRUE(linie.at(3).startsWith(QString("Wpis nr %1, ").arg(wpisAnny)));
    // The header line ends with a space because the empty status label is still appended after the
    // kind.
    EXPECT_TRUE(linie.at(3).endsWith(" - edycja ")) << "no status label for a finished entry";
    EXPECT_TRUE(linie.at(4).startsWith("  zmieniono: imię i nazwisko „Anna"));
    EXPECT_EQ(linie.at(5), "");
    EXPECT_EQ(linie.at(7), "  Powód: akt");
    EXPECT_TRUE(tekst.endsWith("\r\n"));

    // The filters apply to the export.
    okno->EdtFiltr->setText("kowalski");
    // The export text is built from the filtered list: kowalski matches Jan's entry alone, so its
    // own count says 1.
    EXPECT_EQ(okno->TekstEksportu().at(1), "Wpisów: 1");
}

TEST_F(KroDziennikForm, OpisWpisuBezEtykiety)
{
    // An edit batch of several rows: its first line and the count of the rest.
    db_.ZacznijBlok();
    // Both updates fall in one block, so the journal records a single entry with two changes. Its
    // description shows the first and counts the other as one more.
    db_.WykonajZ("UPDATE person_name SET surname = 'Janek' WHERE person_id = ?", {ParamLiczba(jan)});
    db_.WykonajZ("UPDATE person_name SET surname = 'Ania' WHERE person_id = ?", {ParamLiczba(anna)});
    db_.ZakonczBlok();
    TWpisyDziennika wpisy = WpisyDziennika(db_, 0, QString(), 1000);
    ASSERT_EQ(wpisy.size(), 3);
    EXPECT_EQ(wpisy.at(0).IleZmian, 2);
    EXPECT_TRUE(wpisy.at(0).Opis.endsWith(" (i jeszcze 1)")) << wpisy.at(0).Opis.toStdString();
    // The limit counts before the text filter.
    EXPECT_EQ(WpisyDziennika(db_, 0, "kowal ->", 2).size(), 0);
    EXPECT_EQ(WpisyDziennika(db_, 0, "kowal ->", 3).size(), 1);
    // An import with its label shows the label.
    const qint64 w = ZacznijImport(db_, riGedcom, "Import z pliku a.ged", "a.ged");
    Osoba("Ewa", "Lis");
    ZakonczImport(db_, w, "1 osoba");
    wpisy = WpisyDziennika(db_, 0, "A.GED", 1000);
    ASSERT_EQ(wpisy.size(), 1);
    EXPECT_EQ(wpisy.at(0).Opis, "Import z pliku a.ged");
    EXPECT_EQ(EtykietaRodzajuWpisu(wpisy.at(0).Rodzaj), "import GEDCOM");
    EXPECT_EQ(wpisy.at(0).Podsumowanie, "1 osoba");
    // A family without the journal lists nothing.
    TRodzinaTestowa stara(TRodzinaTestowa::TWersja::Stara);
    EXPECT_TRUE(WpisyDziennika(stara.db_, 0, QString(), 1000).isEmpty());
}

TEST_F(KroDziennikForm, PokazDziennikMowiCzyCofnieto)
{
    // Closed without an undo.
    {
        TOknaModalne odp(
            {::Okno<TFormDziennik>([](TFormDziennik* d) { QTest::mouseClick(d->BtnZamknij, Qt::LeftButton); })});
        // PokazDziennik runs its own event loop and returns when the window closes, so the click
        // that closes it must come from a prepared answer. Such an answer needs ::Okno, as the
        // fixture has a method of the same name.
        EXPECT_FALSE(PokazDziennik(db_, jan, "Jan Kowalski"));
        Czekaj(odp);
    }
    // The newest entry undone, then closed.
    TOknaModalne odp({::Okno<TFormDziennik>([](TFormDziennik* d) { QTest::mouseClick(d->BtnCofnij, Qt::LeftButton); }),
        Przycisk(QMessageBox::Yes), Znowu(Anuluj())});
    // The answers undo the newest entry, confirm it, and then cancel the same window. The result
    // is still true, since it tells whether something was undone and not how the window was
    // closed.
    EXPECT_TRUE(PokazDziennik(db_, 0, QString()));
    Czekaj(odp);
    EXPECT_EQ(Nazwisko(anna), "Łódzka");
}

TEST(KroDziennikFormEtykiety, RodzajeIStany)
{
    // Each code is passed to both functions. A code that is not a known kind comes back unchanged
    // as the kind, while one without a status label gives an empty text, as gotowy does.
    const struct {
        const char* kod;
        const char* rodzaj;
        const char* stan;
    } przypadki[] = {
        {"edycja", "edycja", ""},
        {"gedcom", "import GEDCOM", ""},
        {"lintar", "import LT", ""},
        {"osoba", "import osoby", ""},
        {"plik_caly", "import pliku", ""},
        {"cofniety", "cofniety", "cofnięty"},
        {"pusty", "pusty", "bez zmian"},
        {"przedawniony", "przedawniony", "bez treści"},
        {"gotowy", "gotowy", ""},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(EtykietaRodzajuWpisu(p.kod), QString::fromUtf8(p.rodzaj)) << p.kod;
        EXPECT_EQ(EtykietaStanuWpisu(p.kod), QString::fromUtf8(p.stan)) << p.kod;
    }
}

TEST(KroDziennikFormPowod, PustyPowodNieWychodziZOkna)
{
    QString powod;
    {
        // Spaces alone count as an empty reason: a message is shown and the question is asked
        // again. The loop ends with a real reason, stored without its outer spaces, or with
        // Cancel.
        TOknaModalne odp({Wpisz("   "), Przycisk(QMessageBox::Ok), Wpisz("  odnaleziony akt  ")});
        EXPECT_TRUE(ZapytajOPowodZmiany("chrzest 1851", powod));
        EXPECT_EQ(powod, "odnaleziony akt");
        ASSERT_EQ(odp.Opisy.size(), 3);
        EXPECT_TRUE(
            odp.Opisy.at(0).startsWith("Powód zmiany|Zmieniasz fakt poparty źródłem:\n\nchrzest 1851\n\n"));
        EXPECT_EQ(odp.Opisy.at(1),
            "Powód zmiany|Powód nie może być pusty. Wpisz go albo zrezygnuj ze zmiany przyciskiem Anuluj.");
        EXPECT_TRUE(odp.Opisy.at(2).endsWith("zapisana.|")) << "offered again with the reason given first";
    }
    TOknaModalne odp({Anuluj()});
    EXPECT_FALSE(ZapytajOPowodZmiany("chrzest 1851", powod));
    // Cancelling returns false and leaves the caller's text as it was, here the reason from the
    // earlier call.
    EXPECT_EQ(powod, "odnaleziony akt");
}

} // namespace

namespace {

// For a look at the window under a real display:
// kro_core_ui_tests --gtest_also_run_disabled_tests --gtest_filter=*DISABLED_Pokaz
TEST_F(KroDziennikForm, DISABLED_Pokaz)
{
    const qint64 w = ZacznijImport(db_, riGedcom, "Import z pliku rodzina.ged", "rodzina.ged");
    Osoba("Ewa", "Lis");
    ZakonczImport(db_, w, "1 osoba");
    UstawPowod(db_, wpisJana, "odnaleziony akt ślubu");
    auto okno = Okno(jan, "Jan Kowalski");
    // Keeps the event loop running for 8 seconds so that the window can be looked at, then closes
    // by itself.
    QTest::qWait(8000);
}

// A look at the window: KRO_JEZYK=en shows it in English.
void JezykPokazu()
{
    // The language is changed before the window is created, so callers run this first. Any other
    // value of the variable leaves the language alone.
    if (qEnvironmentVariable("KRO_JEZYK") == QLatin1String("en"))
        UstawJezykProgramu(QStringLiteral("en"), SciezkaZrodel(QStringLiteral("data/jezyki")));
}

// An undone entry selected: its undo command is disabled.
TEST_F(KroDziennikForm, DISABLED_PokazCofniety)
{
    JezykPokazu();
    // Deleting Anna and undoing the newest batch brings her back and leaves an entry marked as
    // undone for the window to show.
    UsunOsobe(db_, anna);
    CofnijWpis(db_, Licz("SELECT MAX(id) FROM undo_batch"));
    auto okno = Okno();
    // An index in Wpisy is also the row number in the tree. There is no break, so with several
    // undone entries the last one, the oldest, would end up selected.
    for (int i = 0; i < okno->Wpisy.size(); ++i)
        if (okno->Wpisy.at(i).Stan == QLatin1String(kStatusCofniety))
            okno->LvWpisy->setCurrentItem(okno->LvWpisy->topLevelItem(i));
    QTest::qWait(8000);
}

} // namespace
