// The next-step panel in the main window, driven with clicks: shown with an
// open family, hidden and brought back by its switch (kept across starts),
// "To ja", every action button doing its command, skipping, postponing and
// restoring, and the refresh after each change of persons.
#include "app/KroPoleceniaKroku.h"

#include "analysis/KroNastepnyKrokPanel.h"
#include "app/KroHelpForm.h"
#include "app/KroMainForm.h"
#include "app/KroProgram.h"
#include "app/KroUstawienia.h"
#include "core/KroDb.h"
#include "core/KroUstawieniaRodziny.h"
#include "persons/KroPersonForm.h"
#include "places/KroAdresyForm.h"
#include "places/KroMiejscaForm.h"
#include "sources/KroSourcesForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <functional>

namespace {

// Drives the panel inside a real TFormGlowne and checks it through the list of hint keys, the
// stored settings and the modal windows that clicks raise. Tests that need rows reopen db_,
// insert, close it, and only then let Otworz() open the same file in the window. Later changes go
// through okno.Db; direct SQL passes by the window's own commands, so the test then asks for a
// refresh before it reads the hints. Answers to modal windows are queued before the click that
// raises them.
class KroPoleceniaKrokuTest : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        // A click that would open a link only reports success here, so a test run starts no
        // browser.
        UstawOtwarcieAdresu([](const QUrl&) { return true; });
        PolaczOkna();
        // Each test starts with db_ closed, so one that inserts rows must call db_.Otworz(Plik())
        // first.
        db_.Zamknij();
    }
    void TearDown() override
    {
        // The hook is set outside the fixture and would outlive it, so it is emptied for the tests
        // that follow.
        UstawOtwarcieAdresu({});
        UstawOknaGlowne({});
    }
    static TPanelNastepnyKrok* Panel(TFormGlowne& okno) { return okno.FKroki->Panel(); }
    // isVisibleTo() tells whether the panel would show once the window is shown, so the result
    // does not depend on the window itself being on screen.
    static bool Widoczny(TFormGlowne& okno) { return Panel(okno)->isVisibleTo(&okno); }
    // The keys keep the panel's order, so comparisons check the order too. An empty family gives
    // one hint with an empty key, which differs from an empty list: that one means no hint is
    // left.
    static QStringList Klucze(TFormGlowne& okno)
    {
        QStringList k;
        for (const TKrok& krok : Panel(okno)->Kroki())
            k << krok.Klucz;
        return k;
    }
    // Browses with "Dalej »" to the hint of the key.
    static void Pokaz(TFormGlowne& okno, const QString& klucz)
    {
        TPanelNastepnyKrok* p = Panel(okno);
        // Without this check a missing key would keep the loop below clicking for ever. The
        // assertion leaves only this helper; the calling test goes on with whichever hint is
        // current.
        ASSERT_TRUE(Klucze(okno).contains(klucz))
            << klucz.toStdString() << " in " << Klucze(okno).join(u',').toStdString();
        while (p->Kroki().at(p->Indeks()).Klucz != klucz)
            p->BtnDalej->click();
    }
    static QString Ustawienie(TFormGlowne& okno, const QString& klucz)
    {
        return CzytajUstawienieRodziny(&okno.Db, klucz);
    }
    // The test's family, not the default one a first showing opens.
    void Otworz(TFormGlowne& okno)
    {
        okno.FPierwszePokazanie = false;
        okno.OtworzRodzine(Plik());
        okno.show();
        // Lets the pending show and layout events run, so that positions are settled before a test
        // compares them.
        QApplication::processEvents();
    }
    static QString Dzis() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
};

// The first window is destroyed at the end of the inner block, so the second one has to learn from
// the stored setting that the panel was closed, as after a real restart.
TEST_F(KroPoleceniaKrokuTest, PanelZRodzinaIPrzelacznik)
{
    {
        TFormGlowne okno;
        QAction* przelacznik = okno.Akcja(QStringLiteral("MnuPanelKroku"));
        EXPECT_TRUE(przelacznik->isEnabled());
        EXPECT_TRUE(przelacznik->isChecked()) << "no setting: the panel is wanted";
        EXPECT_TRUE(okno.Akcja(QStringLiteral("MnuToJa"))->isEnabled());
        okno.show();
        EXPECT_FALSE(Widoczny(okno)) << "no family yet";
        Otworz(okno);
        EXPECT_TRUE(Widoczny(okno));
        EXPECT_EQ(Panel(okno)->parentWidget(), okno.PanelLewy);
        // Both values are in parent coordinates, so this means "under" only while the list and the
        // panel share a parent. QRect::bottom() is top + height - 1: a list at 0 with height 300
        // gives 299, and a panel touching it starts at 300.
        EXPECT_GE(Panel(okno)->y(), okno.LvOsoby->geometry().bottom()) << "under the person list";
        EXPECT_EQ(Klucze(okno), QStringList({""}));

        QTest::mouseClick(Panel(okno)->BtnZamknij, Qt::LeftButton);
        EXPECT_FALSE(Widoczny(okno));
        EXPECT_FALSE(przelacznik->isChecked());
        EXPECT_EQ(CzytajUstawienie(QString::fromLatin1(UstPanelNastepnyKrok)), QStringLiteral("0"));
    }
    TFormGlowne okno;
    Otworz(okno);
    EXPECT_FALSE(okno.Akcja(QStringLiteral("MnuPanelKroku"))->isChecked()) << "hidden at the next start";
    EXPECT_FALSE(Widoczny(okno));
    // The empty list says that the switch is expected to raise no modal window.
    Polecenie(okno, "MnuPanelKroku", {});
    EXPECT_TRUE(Widoczny(okno));
    EXPECT_EQ(CzytajUstawienie(QString::fromLatin1(UstPanelNastepnyKrok)), QStringLiteral("1"));
    // Closing the family hides it.
    okno.Db.Zamknij();
    // The database is closed directly, so the refresh must be asked for. The setting is still "1"
    // here, so the closed family alone accounts for the hiding.
    okno.OdswiezPanelKroku();
    EXPECT_FALSE(Widoczny(okno));
}

// Walks through the command's outcomes in turn: no family, nobody selected, the question refused,
// the question accepted. Only the last one may store RodzinaJa.
TEST_F(KroPoleceniaKrokuTest, ToJa)
{
    TFormGlowne okno;
    QStringList teksty, tytuly;
    Polecenie(okno, "MnuToJa", {Przycisk(QMessageBox::Ok, &teksty)});
    EXPECT_EQ(teksty, QStringList({"Najpierw otwórz rodzinę."}));

    db_.Otworz(Plik());
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    db_.Zamknij();
    Otworz(okno);
    // The button answer appends to this list, so it is emptied before each use. The titles are not
    // cleared between calls, yet one is expected each time.
    teksty.clear();
    Polecenie(okno, "MnuToJa", {Przycisk(QMessageBox::Ok, &teksty)}, &tytuly);
    EXPECT_EQ(tytuly, QStringList({"To ja"}));
    EXPECT_EQ(teksty, QStringList({"Zaznacz siebie na liście osób, a potem kliknij „To ja” jeszcze raz."}));

    okno.PrzejdzDoOsoby(jan);
    teksty.clear();
    Polecenie(okno, "MnuToJa", {Przycisk(QMessageBox::No, &teksty)}, &tytuly);
    EXPECT_EQ(tytuly, QStringList({"To ja"}));
    EXPECT_EQ(teksty,
        QStringList({"Czy to Ty: " + okno.LblOsoba->text()
            + "?\n\nOd tej osoby program będzie liczył podpowiedzi o rodzicach i dziadkach. Zmienisz to w każdej "
              "chwili w menu Osoby."}));
    EXPECT_TRUE(Ustawienie(okno, KluczeRodziny::RodzinaJa).isEmpty());
    EXPECT_EQ(Klucze(okno).value(0), QStringLiteral("ja"));

    // The panel's own button asks the same; Yes stores the person.
    {
        // Must exist before the click: mouseClick() returns only after the handler has finished,
        // and the handler waits for the modal window to be answered.
        TOknaModalne odp({Przycisk(QMessageBox::Yes)});
        Pokaz(okno, QStringLiteral("ja"));
        QTest::mouseClick(Panel(okno)->BtnAkcja, Qt::LeftButton);
        EXPECT_TRUE(odp.Wszystkie());
    }
    EXPECT_EQ(Ustawienie(okno, KluczeRodziny::RodzinaJa), QString::number(jan));
    // With the own person stored, "ja" gives way to hints about what Jan lacks. Only the first two
    // keys are compared, so later hints may change freely.
    EXPECT_EQ(Klucze(okno).mid(0, 2), QStringList({"rodzice", "urodzenie"}));
}

// One family that grows from row to row: each row readies it, shows its
// hint, clicks the action and checks what the window did.
TEST_F(KroPoleceniaKrokuTest, AkcjeRobiaSwojePolecenia)
{
    db_.Otworz(Plik());
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    // The own person is set beforehand, so the hints about his parents and birth are there from
    // the start. The place and the auto-parsed address below likewise serve "miejsca" and
    // "adresy", which need no preparation of their own.
    UstawOsobeJa(db_, jan);
    Miejsce("Kraków");
    Wstaw("INSERT INTO address(uuid, street, auto_parsed) VALUES (?, 'Długa', 1)", {ParamTekst(NowyId())});
    db_.Zamknij();
    TFormGlowne okno;
    Otworz(okno);

    // Przygotuj runs before the hint is looked up, Okna holds the answers for the windows the
    // action opens, and Sprawdz runs after the click. Both functions may be empty and are then
    // skipped, as calling an empty std::function throws.
    struct TAkcja {
        const char* Klucz;
        std::function<void()> Przygotuj;
        std::deque<TOknaModalne::TOkno> Okna;
        std::function<void()> Sprawdz;
    };
    // Builds a check that the action went to Jan, chose the given tab and left the search empty.
    // The tab is captured by value because the parameter is gone by the time the returned lambda
    // runs.
    auto karta = [&](QWidget* zakladka) {
        return [&okno, zakladka, jan] {
            EXPECT_EQ(okno.FOsobaId, jan);
            EXPECT_EQ(okno.PcKarta->currentWidget(), zakladka);
            EXPECT_TRUE(okno.EdtSzukaj->text().isEmpty());
        };
    };
    // The order of rows matters, since they share one database and nothing is undone between them.
    // "zrodlo", the hint to add the first source, has to come before "cytowania", whose
    // preparation inserts one.
    const QList<TAkcja> akcje = {
        // The search hides the person: it is emptied to find the person.
        {"rodzice", [&] { okno.EdtSzukaj->setText(QStringLiteral("Zzz")); }, {}, karta(okno.TabRodzina)},
        {"urodzenie", [&] { okno.PcKarta->setCurrentIndex(0); }, {Okno<TFormOsoba>([](TFormOsoba* f) { f->reject(); })},
            [&] { EXPECT_EQ(okno.FOsobaId, jan); }},
        {"zrodlo", {}, {Okno<TFormZrodla>([](TFormZrodla* f) { f->reject(); })}, {}},
        {"adresy", {}, {Okno<TFormAdresy>([](TFormAdresy* f) { f->reject(); })}, {}},
        {"miejsca", {}, {Okno<TFormSlownikMiejsc>([](TFormSlownikMiejsc* f) {
             EXPECT_TRUE(f->CbBezWsp->isChecked()) << "only the places without coordinates";
             f->reject();
         })},
            {}},
        {"cytowania",
            [&] {
                okno.Db.WykonajZ(
                    QStringLiteral("INSERT INTO source(uuid, title) VALUES (?, 'Księga')"), {ParamTekst(NowyId())});
                // A birth event with no citation, next to an existing source, gives "cytowania"
                // something to ask for.
                okno.Db.WykonajZ(QStringLiteral("INSERT INTO event(uuid, event_type, person_id, date_y) VALUES (?, "
                                                "'birth', ?, 1950)"),
                    {ParamTekst(NowyId()), ParamLiczba(jan)});
                okno.OdswiezPanelKroku();
            },
            {}, karta(okno.TabZdarzenia)},
        {"pliki_bez_zrodla",
            [&] {
                okno.Db.WykonajZ(QStringLiteral("INSERT INTO media(uuid, media_kind) VALUES (?, 'document')"),
                    {ParamTekst(NowyId())});
                // MAX(id) picks the media row inserted just above, so the link ties that document
                // to Jan.
                okno.Db.WykonajZ(QStringLiteral("INSERT INTO media_link(media_id, target_type, target_id) VALUES "
                                                "((SELECT MAX(id) FROM media), 'person', ?)"),
                    {ParamLiczba(jan)});
                okno.OdswiezPanelKroku();
            },
            {}, karta(okno.TabDokumenty)},
        {"kopia",
            [&] {
                // Nine more persons and Jan make ten; with one person the backup hint is not
                // offered.
                for (int i = 0; i < 9; ++i)
                    okno.Db.WykonajZ(
                        QStringLiteral("INSERT INTO person(uuid, sex) VALUES (?, 'M')"), {ParamTekst(NowyId())});
                okno.OdswiezPanelKroku();
            },
            {Przycisk(QMessageBox::Ok)},
            [&] {
                EXPECT_EQ(Ustawienie(okno, KluczeRodziny::NastepnyKrokKopia), Dzis());
                EXPECT_FALSE(Klucze(okno).contains(QStringLiteral("kopia"))) << "the backup stamped the day";
            }},
    };
    for (const TAkcja& a : akcje) {
        SCOPED_TRACE(a.Klucz);
        if (a.Przygotuj)
            a.Przygotuj();
        Pokaz(okno, QString::fromUtf8(a.Klucz));
        // Built anew for every row from its own answers, so an answer left unused by one action
        // cannot serve the next.
        TOknaModalne odp(a.Okna);
        QTest::mouseClick(Panel(okno)->BtnAkcja, Qt::LeftButton);
        EXPECT_TRUE(odp.Wszystkie());
        if (a.Sprawdz)
            a.Sprawdz();
    }

    // An empty family: the first hint opens the new-person editor.
    okno.Db.Wykonaj(QStringLiteral("DELETE FROM person"));
    // Places, the address and the source are still in the database, yet the hint for an empty
    // family must stand alone.
    okno.OdswiezPanelKroku();
    ASSERT_EQ(Klucze(okno), QStringList({""}));
    TOknaModalne odp({Okno<TFormOsoba>([](TFormOsoba* f) { f->reject(); })});
    QTest::mouseClick(Panel(okno)->BtnAkcja, Qt::LeftButton);
    EXPECT_TRUE(odp.Wszystkie());
}

// One button has three roles here: it skips a hint, restores the skipped ones when none is left,
// and postpones the backup hint. Skipped keys are stored as a comma-separated list in the order of
// skipping.
TEST_F(KroPoleceniaKrokuTest, PominieteWracajaPrzezPrzywrocenie)
{
    db_.Otworz(Plik());
    Osoba("Jan", "Kowalski", "M");
    db_.Zamknij();
    TFormGlowne okno;
    Otworz(okno);
    TPanelNastepnyKrok* p = Panel(okno);
    ASSERT_EQ(Klucze(okno), QStringList({"ja", "zrodlo"}));
    QTest::mouseClick(p->BtnPomin, Qt::LeftButton);
    EXPECT_EQ(Klucze(okno), QStringList({"zrodlo"}));
    EXPECT_EQ(p->LblTytul->text(), QStringLiteral("Dodaj pierwsze źródło"));
    QTest::mouseClick(p->BtnPomin, Qt::LeftButton);
    EXPECT_EQ(Ustawienie(okno, KluczeRodziny::NastepnyKrokPominiete), QStringLiteral("ja,zrodlo"));
    EXPECT_TRUE(Klucze(okno).isEmpty());
    EXPECT_EQ(p->LblTytul->text(), QStringLiteral("Na dziś to wszystko"));
    // Asserted because the next click relies on the button having changed its role; the 2 counts
    // the stored keys "ja" and "zrodlo".
    ASSERT_EQ(p->BtnPomin->text(), QStringLiteral("Przywróć pominięte (2)"));
    QTest::mouseClick(p->BtnPomin, Qt::LeftButton);
    EXPECT_EQ(Klucze(okno), QStringList({"ja", "zrodlo"}));
    EXPECT_TRUE(Ustawienie(okno, KluczeRodziny::NastepnyKrokPominiete).isEmpty());

    // The backup hint is postponed, not skipped, and restoring skipped
    // hints does not bring it back before its day.
    for (int i = 0; i < 9; ++i)
        okno.Db.WykonajZ(QStringLiteral("INSERT INTO person(uuid, sex) VALUES (?, 'M')"), {ParamTekst(NowyId())});
    okno.OdswiezPanelKroku();
    Pokaz(okno, QStringLiteral("kopia"));
    EXPECT_EQ(p->BtnPomin->toolTip(), QStringLiteral("Przypomnij za 30 dni"));
    QTest::mouseClick(p->BtnPomin, Qt::LeftButton);
    // Postponing writes today's date to the same setting that a made backup stamps, and leaves the
    // skipped list alone.
    EXPECT_EQ(Ustawienie(okno, KluczeRodziny::NastepnyKrokKopia), Dzis());
    EXPECT_TRUE(Ustawienie(okno, KluczeRodziny::NastepnyKrokPominiete).isEmpty());
    EXPECT_FALSE(Klucze(okno).contains(QStringLiteral("kopia")));
    // Called on the database instead of through the button, so the panel has to be refreshed by
    // hand.
    PrzywrocPominiete(okno.Db);
    okno.OdswiezPanelKroku();
    EXPECT_FALSE(Klucze(okno).contains(QStringLiteral("kopia")));
}

TEST_F(KroPoleceniaKrokuTest, ZmianyOsobOdswiezajaPanel)
{
    db_.Otworz(Plik());
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    UstawOsobeJa(db_, jan);
    db_.Zamknij();
    TFormGlowne okno;
    Otworz(okno);
    ASSERT_EQ(Klucze(okno).value(0), QStringLiteral("rodzice"));
    // Deleting the only person leaves an empty family.
    okno.PrzejdzDoOsoby(jan);
    // No refresh is called after this command or after "MnuNowa" below: the commands themselves
    // must bring the panel up to date.
    Polecenie(okno, "MnuUsun", {Przycisk(QMessageBox::Yes)});
    ASSERT_EQ(okno.Db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person")), 0);
    EXPECT_EQ(Klucze(okno), QStringList({""}));
    EXPECT_EQ(Panel(okno)->LblTytul->text(), QStringLiteral("Wpisz siebie"));

    // A new person from the editor: the hints follow.
    Polecenie(okno, "MnuNowa", {Okno<TFormOsoba>([](TFormOsoba* f) {
        f->EdtNazwisko->setText(QStringLiteral("Nowak"));
        f->BtnZapisz->click();
    })});
    EXPECT_EQ(okno.Db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person")), 1);
    EXPECT_NE(Klucze(okno), QStringList({""})) << "the family is not empty any more";

    // Undoing it in the journal's way (a reload after an outside change).
    okno.Db.Wykonaj(QStringLiteral("DELETE FROM person"));
    // The reload is expected to refresh the hints too, so the panel's own refresh is not called.
    okno.OdswiezPoImporcie();
    EXPECT_EQ(Klucze(okno), QStringList({""}));
}

// For a look under a real display: the main window with a family whose
// own person lacks parents, the panel under the list, for eight seconds.
TEST_F(KroPoleceniaKrokuTest, DISABLED_PokazPanelKroku)
{
    db_.Otworz(Plik());
    const qint64 ja = Osoba("Ewa", "Wierzbowa", "F");
    const qint64 ojciec = Osoba("Tadeusz", "Wierzba", "M");
    const qint64 krakow = Miejsce("Kraków");
    Zdarzenie(ja, "birth", 1985, krakow);
    Zdarzenie(ojciec, "birth", 1952, krakow);
    Zdarzenie(ojciec, "death", 2019, Miejsce("Tarnów"));
    for (const char* imie : {"Anna", "Piotr", "Zofia", "Marian", "Helena", "Józef", "Teresa", "Adam"})
        Zdarzenie(Osoba(imie, "Wierzba", "U"), "birth", 1930);
    const qint64 u = Wstaw("INSERT INTO union_rec(uuid, union_kind) VALUES (?, 'marriage')", {ParamTekst(NowyId())});
    // The father is the union's only partner, so Ewa still lacks a mother and the parents hint has
    // something to ask.
    Wstaw("INSERT INTO union_partner(union_id, person_id, role, seq) VALUES (?, ?, 'husband', 1)",
        {ParamLiczba(u), ParamLiczba(ojciec)});
    Wstaw("INSERT INTO child_link(union_id, person_id, rel_father, rel_mother) VALUES (?, ?, 'birth', 'birth')",
        {ParamLiczba(u), ParamLiczba(ja)});
    UstawOsobeJa(db_, ja);
    db_.Zamknij();
    TFormGlowne okno;
    Otworz(okno);
    okno.PrzejdzDoOsoby(ja);
    // The recipe unfolded, as a user reading it sees it.
    QTest::mouseClick(Panel(okno)->LblSzczegoly, Qt::LeftButton);
    // Started before the loop, which ends only when the window is no longer visible; closing it by
    // hand ends the test sooner.
    QTimer::singleShot(8000, &okno, &QWidget::close);
    while (okno.isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace
