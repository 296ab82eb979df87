// The archive dictionary windows driven as a user drives them: the item
// card with its checks, years and locality-only address, and the list with
// search, add, edit, merge and delete.
#include "places/KroSlownikForm.h"

#include "core/KroDb.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// Drives the archive dictionary windows over the fixture's database: a test stores items, opens
// the list or the card on the same db_, presses buttons, then checks both the widgets and the rows
// left by SQL. A modal window holds up the call that opens it, so the answers must be queued in a
// TOknaModalne before that call. Its Opisy then gives what was shown, a message box as
// "title|text". Persons linked through Wskazanie feed the link counts, the merge and the delete
// question.
class KroSlownikForm : public TRodzinaTestu {
protected:
    // Saves through ZapiszPozycjeArchiwum, the program's own writer, and returns the new id. The
    // other forms go in as one text with a line break between them, and a year of 0 means no year.
    qint64 Pozycja(
        const QString& rodzaj, const QString& nazwa, const QString& warianty = QString(), int od = 0, int doRoku = 0)
    {
        TPozycjaArchiwum p;
        p.Rodzaj = rodzaj;
        p.Nazwa = nazwa;
        p.Warianty = warianty;
        p.RokOd = od;
        p.RokDo = doRoku;
        return ZapiszPozycjeArchiwum(db_, p);
    }
    // An occupation attribute of a new person linked to the item.
    void Wskazanie(qint64 pozycja)
    {
        // A new person per call, so two calls give an item two links from two people. The
        // attribute text is "kowal" whatever item is passed; the merge test relies on this when it
        // links such an entry to "kowol".
        const qint64 osoba = Osoba("Jan", "Kowalski", "M");
        const qint64 atrybut = Atrybut(osoba, "occupation", "kowal");
        db_.WykonajZ("UPDATE person_attr SET item_id = ? WHERE id = ?", {ParamLiczba(pozycja), ParamLiczba(atrybut)});
    }
    // Texts come in display order from the top, so comparing the result with a list checks the
    // sorting as well as the content.
    static QStringList Kolumna(QTreeWidget* lista, int k = 0)
    {
        QStringList w;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            w << lista->topLevelItem(i)->text(k);
        return w;
    }
    static void Zaznacz(TFormSlownik& okno, const QString& nazwa)
    {
        // The exact match on the first column matters in the merge test, where "kowal" must not
        // also pick up "kowalski".
        const auto e = okno.LvPozycje->findItems(nazwa, Qt::MatchExactly);
        // Stops before first() is called on an empty list. An ASSERT leaves just this helper, so
        // after a failure the calling test runs on with the old selection.
        ASSERT_EQ(e.size(), 1) << nazwa.toStdString();
        okno.LvPozycje->setCurrentItem(e.first());
    }
    static TOknaModalne::TOkno Karta(std::function<void(TFormPozycjaSlownika*)> akcja)
    {
        return Okno<TFormPozycjaSlownika>(std::move(akcja));
    }
};

TEST_F(KroSlownikForm, LataDzialania)
{
    // Either year can be missing on its own: a start alone gets the word "od", an end alone keeps
    // its leading dash, and two zeros give an empty text.
    struct {
        const char* nazwa;
        int od, doRoku;
        const char* tekst;
    } const przypadki[] = {
        {"Brak", 0, 0, ""},
        {"TylkoPoczatek", 1920, 0, "od 1920"},
        {"TylkoKoniec", 0, 1939, "-1939"},
        {"Oba", 1920, 1939, "1920-1939"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TPozycjaArchiwum poz;
        poz.RokOd = p.od;
        poz.RokDo = p.doRoku;
        EXPECT_EQ(LataDzialania(poz), p.tekst);
    }
}

TEST_F(KroSlownikForm, ListaSzukanieIStan)
{
    const qint64 kowal = Pozycja("occupation", "kowal", "kowalka\nkowalczyk");
    Pozycja("occupation", "młynarz");
    Wskazanie(kowal);
    Wskazanie(kowal);
    TFormSlownik okno(db_, "occupation", false, 0);
    okno.Wczytaj();
    EXPECT_EQ(okno.windowTitle(), "Archiwum - zawody");
    EXPECT_EQ(Kolumna(okno.LvPozycje), QStringList({"kowal", "młynarz"}));
    // Stored with a line break between the forms, shown on one line with commas.
    EXPECT_EQ(okno.LvPozycje->topLevelItem(0)->text(2), "kowalka, kowalczyk");
    EXPECT_EQ(okno.LvPozycje->topLevelItem(0)->text(3), "2");
    EXPECT_EQ(okno.LblStan->text(), "Na liście: 2, powiązań z osobami: 2.");

    // Setting the text reloads the list at once, with no timer to wait for. "CZYK" is found in the
    // form "kowalczyk" regardless of case, although the name "kowal" does not contain it.
    okno.EdtSzukaj->setText("CZYK");
    EXPECT_EQ(Kolumna(okno.LvPozycje), QStringList({"kowal"})) << "a form finds its item";
    // This matches "młynarz", which nobody is linked to, so the sum falls from 2 to 0.
    okno.EdtSzukaj->setText("ynar");
    EXPECT_EQ(okno.LblStan->text(), "Na liście: 1, powiązań z osobami: 0.") << "only the rows shown count";
    okno.EdtSzukaj->setText("   ");
    EXPECT_EQ(okno.LvPozycje->topLevelItemCount(), 2) << "a blank search lists everything";

    Zaznacz(okno, "młynarz");
    // "młynarz" moves from the second row to the first here, so the selection has to be restored
    // by id; a remembered row number would miss it.
    okno.EdtSzukaj->setText("m");
    EXPECT_EQ(okno.WybranyId(), Licz("SELECT id FROM archive_item WHERE name = 'młynarz'"))
        << "the selection survives a reload";
}

TEST_F(KroSlownikForm, KolumnyZakladu)
{
    Pozycja("employer", "Huta Bankowa", QString(), 1920, 1939);
    TFormSlownik okno(db_, "employer", false, 0);
    okno.Wczytaj();
    EXPECT_EQ(okno.windowTitle(), "Archiwum - zakłady pracy") << "only ASCII letters are lowered";
    // The years take column 3 here, while for occupations the same column holds the link count.
    // Code that reads columns by number has to allow for the kind.
    ASSERT_EQ(okno.LvPozycje->columnCount(), 5);
    EXPECT_EQ(okno.LvPozycje->headerItem()->text(3), "Lata");
    EXPECT_EQ(okno.LvPozycje->topLevelItem(0)->text(3), "1920-1939");
}

TEST_F(KroSlownikForm, DodanieProponujeSzukanyTekst)
{
    TFormSlownik okno(db_, "school", false, 0);
    okno.Wczytaj();
    okno.EdtSzukaj->setText("  Gimnazjum im. Kopernika  ");
    // The lambda runs inside BtnDodajClick, while the card is open. The search text arrives as the
    // proposed name with its outer spaces cut off.
    TOknaModalne odp({Karta([](TFormPozycjaSlownika* k) {
        EXPECT_EQ(k->windowTitle(), "Szkoły i uczelnie - nowa pozycja");
        EXPECT_EQ(k->EdtNazwa->text(), "Gimnazjum im. Kopernika");
        EXPECT_TRUE(k->PanelAdres->isVisible());
        k->CbKategoria->setEditText("gimnazjum");
        k->EdtRokOd->setText("1905");
        k->EdtRokDo->setText("rok");
        QTest::mouseClick(k->BtnZapisz, Qt::LeftButton);
    })});
    okno.BtnDodajClick();
    // COALESCE is needed because in SQL joining a NULL with || makes the whole result NULL, and
    // the empty end year would then hide the other three values.
    EXPECT_EQ(Tekst("SELECT name || '|' || category || '|' || year_from || '|' || COALESCE(year_to, 'NULL') "
                    "FROM archive_item"),
        "Gimnazjum im. Kopernika|gimnazjum|1905|NULL")
        << "a year that is no number counts as none";
    EXPECT_EQ(okno.WybranyId(), Licz("SELECT id FROM archive_item")) << "the new item is selected";
}

TEST_F(KroSlownikForm, KartaOdmawiaPustejIPowtorzonejNazwy)
{
    Pozycja("occupation", "kowal");
    struct {
        const char* nazwa;
        // Names are trimmed before both checks: three spaces count as empty, and " KOWAL " clashes
        // with the stored "kowal" because case is ignored. The message quotes the name as typed,
        // less the spaces.
        QString wpis, komunikat;
    } const przypadki[] = {
        {"Pusta", "   ", "Zawody - nowa pozycja|Podaj nazwę."},
        {"Powtorzona", " KOWAL ",
            "Zawody - nowa pozycja|„KOWAL\" już jest w słowniku. Jeśli to ta sama pozycja, scal oba wpisy "
            "przyciskiem „Scal z...\""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TFormPozycjaSlownika karta(db_, "occupation");
        // Id 0 opens the card for a new item, hence "nowa pozycja" in the titles of the messages.
        karta.Wypelnij(0, QString());
        karta.show();
        karta.EdtNazwa->setText(p.wpis);
        karta.MemNotatka->setPlainText("notatka");
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        karta.BtnZapiszClick();
        ASSERT_EQ(odp.Opisy.size(), 1);
        EXPECT_EQ(odp.Opisy[0], p.komunikat);
        EXPECT_EQ(karta.result(), 0) << "the card stays open";
        EXPECT_EQ(karta.MemNotatka->toPlainText(), "notatka") << "with the user's input";
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM archive_item"), 1);
}

TEST_F(KroSlownikForm, AdresSamejMiejscowosci)
{
    const qint64 id = Pozycja("employer", "Huta Bankowa");
    TFormPozycjaSlownika karta(db_, "employer");
    karta.Wypelnij(id, QString());
    EXPECT_EQ(karta.windowTitle(), "Zakłady pracy - Huta Bankowa");
    karta.CbMiejscowosc->setEditText("Dąbrowa Górnicza");
    karta.BtnZapiszClick();
    ASSERT_EQ(karta.result(), QDialog::Accepted);
    EXPECT_EQ(Tekst("SELECT a.locality FROM archive_item i JOIN address a ON a.id = i.address_id"), "Dąbrowa Górnicza");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE name = 'Dąbrowa Górnicza'"), 1) << "the place is made";

    // A second card on the same id, so the locality it shows has come from the database and not
    // from widgets filled earlier.
    TFormPozycjaSlownika druga(db_, "employer");
    druga.Wypelnij(id, QString());
    EXPECT_EQ(druga.CbMiejscowosc->currentText(), "Dąbrowa Górnicza");
    // Clearing the locality has to do two things on save: take the link off the item and remove
    // the address row that is left without a user.
    druga.CbMiejscowosc->setEditText("");
    druga.BtnZapiszClick();
    ASSERT_EQ(druga.result(), QDialog::Accepted);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM archive_item WHERE address_id IS NOT NULL"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM address"), 0) << "the address nothing uses is gone";
}

TEST_F(KroSlownikForm, ZawodBezLatIAdresu)
{
    // An occupation can carry years although its card hides them. Saving must write them back
    // unchanged, which the last check of this test confirms with 1900 and 1950.
    const qint64 id = Pozycja("occupation", "kowal", QString(), 1900, 1950);
    TFormPozycjaSlownika karta(db_, "occupation");
    karta.Wypelnij(id, QString());
    // A child of a window not yet shown reports isVisible() as false, so without this call the two
    // panel checks would pass whatever the card did.
    karta.show();
    EXPECT_FALSE(karta.PanelAdres->isVisible());
    EXPECT_FALSE(karta.PanelLata->isVisible());
    EXPECT_EQ(karta.LblKategoria->text(), "Grupa zawodów:");
    EXPECT_EQ(karta.CbKategoria->count(), 14);
    // The new name differs from the stored one in case alone. The duplicate check ignores case, so
    // it has to leave out the item being edited or this save would be refused.
    karta.EdtNazwa->setText("Kowal");
    karta.BtnZapiszClick();
    ASSERT_EQ(karta.result(), QDialog::Accepted);
    EXPECT_EQ(Tekst("SELECT name || '|' || year_from || '|' || year_to FROM archive_item"), "Kowal|1900|1950");
}

TEST_F(KroSlownikForm, ScalanieZWyboremCelu)
{
    const qint64 kowal = Pozycja("occupation", "kowal");
    Pozycja("occupation", "kowalski");
    const qint64 dup = Pozycja("occupation", "kowol");
    Wskazanie(dup);
    TFormSlownik okno(db_, "occupation", false, 0);
    okno.Wczytaj();
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno.BtnScalClick();
        EXPECT_EQ(
            odp.Opisy, QStringList({"Scalanie|Wskaż na liście pozycję, która jest duplikatem - to ona zniknie."}));
    }
    Zaznacz(okno, "kowol");
    // "No" has to come first, since "Yes" removes "kowol". The second round also relies on the
    // refusal leaving "kowol" selected in the list.
    for (bool nie : {true, false}) {
        SCOPED_TRACE(nie ? "Nie" : "Tak");
        // The target picker is the list window itself in its choosing mode, where the add button
        // is not created and its pointer is null.
        std::deque<TOknaModalne::TOkno> akcje = {Okno<TFormSlownik>([](TFormSlownik* w) {
            EXPECT_EQ(w->windowTitle(), "Z czym scalić „kowol\"?");
            EXPECT_FALSE(Kolumna(w->LvPozycje).contains("kowol")) << "the duplicate is left out";
            EXPECT_EQ(w->BtnDodaj, nullptr);
            Zaznacz(*w, "kowal");
            QTest::mouseClick(w->BtnWybierz, Qt::LeftButton);
        })};
        akcje.push_back(Przycisk(nie ? QMessageBox::No : QMessageBox::Yes));
        // The windows come in a fixed order: picker, question and, after "Yes", the summary. The
        // summary needs an Ok of its own in the queue.
        if (!nie)
            akcje.push_back(Przycisk(QMessageBox::Ok));
        TOknaModalne odp(akcje);
        okno.BtnScalClick();
        // Checked before Opisy is indexed: entry 0 belongs to the picker, 1 to the question and 2
        // to the summary, which exists in the "Yes" round alone.
        ASSERT_TRUE(odp.Wszystkie());
        EXPECT_EQ(odp.Opisy[1],
            "Scalanie|„kowol\" zniknie ze słownika, a osoby przejdą do „kowal\". Nazwa „kowol\" zostanie jego inną "
            "formą, a teksty we wpisach osób zostaną takie, jakie są.\n\nScalić?");
        if (nie) {
            EXPECT_EQ(Licz("SELECT COUNT(*) FROM archive_item"), 3) << "No changes nothing";
        } else {
            EXPECT_EQ(odp.Opisy[2], "Scalanie|Scalone. Przepiętych powiązań: 1.");
            EXPECT_EQ(Licz("SELECT item_id FROM person_attr"), kowal);
            EXPECT_EQ(okno.WybranyId(), kowal) << "the target is selected";
        }
    }
    // The merge left "kowal" selected, so the button goes straight to the picker. Of the three
    // items two remain, and cancelling keeps them.
    TOknaModalne anuluj({Anuluj()});
    okno.BtnScalClick();
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM archive_item"), 2) << "a cancelled picker merges nothing";
}

TEST_F(KroSlownikForm, UsuwaniePytaOWskazania)
{
    const qint64 kowal = Pozycja("occupation", "kowal");
    Pozycja("occupation", "młynarz");
    // Three links bring out the longer question with its count and the plural "osoby"; "młynarz",
    // with none, gets the short one.
    for (int i = 0; i < 3; ++i)
        Wskazanie(kowal);
    TFormSlownik okno(db_, "occupation", false, 0);
    okno.Wczytaj();
    {
        // An empty queue: the handler has to return without opening a window.
        TOknaModalne odp;
        okno.BtnUsunClick();
        EXPECT_TRUE(odp.Opisy.isEmpty()) << "nothing selected: no question";
    }
    Zaznacz(okno, "młynarz");
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes)});
        okno.BtnUsunClick();
        EXPECT_EQ(odp.Opisy, QStringList({"Archiwum - zawody|Usunąć „młynarz\" ze słownika?"}));
    }
    Zaznacz(okno, "kowal");
    TOknaModalne odp({Przycisk(QMessageBox::Yes)});
    okno.BtnUsunClick();
    EXPECT_EQ(odp.Opisy,
        QStringList({"Archiwum - zawody|Usunąć „kowal\" ze słownika?\nWskazują na nią 3 osoby - "
                     "wpisy zostaną, ale stracą powiązanie ze słownikiem. Jeśli to duplikat, lepiej "
                     "go scalić."}));
    EXPECT_EQ(okno.LvPozycje->topLevelItemCount(), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_attr WHERE attr_value = 'kowal' AND item_id IS NULL"), 3)
        << "the entries keep their texts";
}

TEST_F(KroSlownikForm, EdycjaIWyborBezZaznaczenia)
{
    Pozycja("military_unit", "1 Pułk Ułanów");
    // Editing in the list and choosing in the picker refuse a missing selection with the same
    // message, under the same title.
    for (bool wybor : {false, true}) {
        SCOPED_TRACE(wybor ? "Wybor" : "Lista");
        TFormSlownik okno(db_, "military_unit", wybor, 0);
        okno.Wczytaj();
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        if (wybor)
            okno.BtnWybierzClick();
        else
            okno.BtnEdytujClick();
        EXPECT_EQ(odp.Opisy, QStringList({"Archiwum - jednostki wojskowe|Wskaż pozycję na liście."}));
    }
}

// For a look at the windows under a real display:
// kro_places_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Pokaz*'
TEST_F(KroSlownikForm, DISABLED_Pokaz)
{
    Pozycja("employer", "Huta Bankowa", "Bankowa\nHuta Bankowa S.A.", 1834, 1990);
    // With no end year this row shows "od 1920" beside the full range of the other one.
    Pozycja("employer", "Zakłady Zieleniewskiego", QString(), 1920);
    TFormSlownik okno(db_, "employer", false, 0);
    okno.Wczytaj();
    okno.show();
    TFormPozycjaSlownika karta(db_, "employer", &okno);
    karta.Wypelnij(Licz("SELECT id FROM archive_item WHERE name = 'Huta Bankowa'"), QString());
    karta.move(okno.x() + 320, okno.y() + 120);
    karta.show();
    // Keeps the event loop running for eight seconds, so both windows are painted and can be used;
    // a plain sleep would freeze them.
    QTest::qWait(8000);
}

} // namespace
