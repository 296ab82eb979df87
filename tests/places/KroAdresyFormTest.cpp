// The address windows driven as a user drives them: the editor's division
// levels by country and its written form as one types, a save that makes
// the locality's place and marks the address checked, and the review list
// with its filter and buttons.
#include "places/KroAdresyForm.h"

#include "core/KroDb.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// Fixture for the address windows. It adds a residence helper and two ready addresses to the
// shared family. One address waits for review with a leftover note and the other was parsed in
// confidence, so the tests can tell the two states apart in the list.
class KroAdresyForm : public TRodzinaTestu {
protected:
    // A window a test does not expect fails it instead of hanging it.
    TOknaModalne straz_;
    // A residence of a new person at the address.
    qint64 Zamieszkanie(const QString& imie, TAdres a)
    {
        // The address is saved before the event is linked, because the link is made by a separate
        // UPDATE that needs both ids. The id handed back is the address's, not the event's or the
        // person's, so a test can read the address again after a save.
        const qint64 osoba = Osoba(imie, QStringLiteral("Kowalski"), "M");
        const qint64 adres = ZapiszAdres(db_, a);
        const qint64 zdarzenie = Zdarzenie(osoba, "residence", 1930);
        db_.WykonajZ("UPDATE event SET address_id = ? WHERE id = ?", {ParamLiczba(adres), ParamLiczba(zdarzenie)});
        return adres;
    }
    // An address in state arDoPrzejrzenia whose note holds the part of the original text that
    // found no field. The window test expects both the original text and this leftover in the
    // remark label.
    static TAdres Londyn()
    {
        TAdres a;
        a.Ulica = QStringLiteral("Baker Street");
        a.NrDomu = QStringLiteral("221B");
        a.Miejscowosc = QStringLiteral("London");
        a.Kraj = QStringLiteral("Wielka Brytania");
        a.KodKraju = QStringLiteral("GB");
        a.Region = QStringLiteral("Greater London");
        a.TekstOryginalny = QStringLiteral("221B Baker Street, London NW1, Wielka Brytania");
        a.Notatka = QStringLiteral("NW1");
        a.AutoRozbior = TAdres::arDoPrzejrzenia;
        return a;
    }
    // A parsed address with no country text and no country code. It has no original problem to
    // show and sits in state arRozlozony, which the list places behind arDoPrzejrzenia.
    static TAdres Krakow()
    {
        TAdres a;
        a.Ulica = QStringLiteral("ul. Długa");
        a.NrDomu = QStringLiteral("5");
        a.Miejscowosc = QStringLiteral("Kraków");
        a.TekstOryginalny = QStringLiteral("Kraków, ul. Długa 5");
        a.AutoRozbior = TAdres::arRozlozony;
        return a;
    }
    // Asks whether the widget would be seen if its window were shown. The editor is never shown in
    // the level test, so isVisible() would be false for every field and could not tell hidden
    // levels from visible ones.
    static bool Widoczne(const QWidget* w) { return w->isVisibleTo(w->window()); }
};

TEST_F(KroAdresyForm, StanyAdresu)
{
    EXPECT_EQ(OpisStanuAdresu(0), QStringLiteral("sprawdzony"));
    EXPECT_EQ(OpisStanuAdresu(1), QStringLiteral("rozłożony automatycznie"));
    EXPECT_EQ(OpisStanuAdresu(2), QStringLiteral("NIEPEWNY - do poprawy"));
    // A number outside the known states, here 7, is described like state 0 and gives neither an
    // empty text nor an error.
    EXPECT_EQ(OpisStanuAdresu(7), QStringLiteral("sprawdzony"));
}

TEST_F(KroAdresyForm, PoziomyPodzialuIZapisPodczasPisania)
{
    Zamieszkanie(QStringLiteral("Jan"), Londyn());
    // The flag true limits the list to addresses still to be reviewed. The London one qualifies
    // through its state, so exactly one entry comes back, and first() below relies on that.
    const TAdresyNaLiscie lista = AdresyDoPrzegladu(db_, true);
    ASSERT_EQ(lista.size(), 1);
    TFormAdres okno(db_);
    okno.Wypelnij(lista.first());
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Adres - %1 (%2)").arg(lista.first().Osoba, lista.first().Rodzaj));
    // Britain uses one division level, so the first caption reads as a county, and levels two and
    // three stay hidden while they hold no value.
    EXPECT_EQ(okno.LblPoziom1->text(), QStringLiteral("Hrabstwo:"));
    EXPECT_FALSE(Widoczne(okno.LblPoziom2));
    EXPECT_FALSE(Widoczne(okno.EdtPoziom2));
    EXPECT_FALSE(Widoczne(okno.EdtPoziom3));
    // The remark has two lines: the text as it stood before parsing, then the note with what was
    // left over, here NW1.
    EXPECT_EQ(okno.LblUwaga->text(),
        QStringLiteral("Zapis przed rozkładem: „221B Baker Street, London NW1, Wielka "
                       "Brytania\"\nBez przydziału zostało: „NW1\""));
    const QString przed = okno.LblPodglad->text();
    EXPECT_TRUE(przed.contains(QStringLiteral("221B Baker Street"))) << przed.toStdString();

    // The Polish country name: all three levels with the Polish captions at once.
    okno.CbKraj->setEditText(QStringLiteral("Polska"));
    EXPECT_EQ(okno.LblPoziom1->text(), QStringLiteral("Województwo:"));
    EXPECT_EQ(okno.LblPoziom2->text(), QStringLiteral("Powiat:"));
    EXPECT_EQ(okno.LblPoziom3->text(), QStringLiteral("Gmina:"));
    for (const QWidget* w :
        std::initializer_list<const QWidget*> {okno.LblPoziom2, okno.EdtPoziom2, okno.LblPoziom3, okno.EdtPoziom3})
        EXPECT_TRUE(Widoczne(w));
    // Back in Britain a level that holds a value stays visible.
    okno.EdtPoziom2->setText(QStringLiteral("Westminster"));
    okno.CbKraj->setEditText(QStringLiteral("Wielka Brytania"));
    EXPECT_FALSE(Widoczne(okno.LblPoziom2));
    // Only the field stays visible, because it holds Westminster; its caption is hidden, since
    // Britain has no name for that level. The third field is empty and disappears, so a value is
    // never hidden from the user but an empty level is.
    EXPECT_TRUE(Widoczne(okno.EdtPoziom2));
    EXPECT_FALSE(Widoczne(okno.EdtPoziom3));

    // The written form follows every keystroke.
    QTest::keyClicks(okno.EdtNrLokalu, QStringLiteral("3"));
    // Typing the flat number has to change the preview, and the preview has to equal the full form
    // of the address read back from the fields. The second check ties the label to what a save
    // would take from the window.
    EXPECT_NE(okno.LblPodglad->text(), przed);
    EXPECT_EQ(okno.LblPodglad->text(), FormatujAdres(okno.AdresZOkna(), true));
}

TEST_F(KroAdresyForm, ZapisTworzyMiejsceISprawdza)
{
    const qint64 adres = Zamieszkanie(QStringLiteral("Jan"), Krakow());
    TFormAdresy lista(db_);
    lista.Wczytaj();
    ASSERT_EQ(lista.LvAdresy->topLevelItemCount(), 1);
    EXPECT_EQ(lista.LblStan->text(), QStringLiteral("Na liście: 1 adres."));
    lista.LvAdresy->setCurrentItem(lista.LvAdresy->topLevelItem(0));
    {
        // The action is queued before the click, because the editor opens and closes within that
        // click. A locality that differs from the stored Kraków is typed, so a place called Nowa
        // Huta can only come from this save.
        TOknaModalne okna({Okno<TFormAdres>([](TFormAdres* f) {
            f->CbMiejscowosc->setEditText(QStringLiteral("Nowa Huta"));
            QTest::mouseClick(f->BtnZapisz, Qt::LeftButton);
        })});
        QTest::mouseClick(lista.BtnPopraw, Qt::LeftButton);
    }
    const qint64 miejsce = Licz("SELECT id FROM place WHERE name = 'Nowa Huta'");
    ASSERT_GT(miejsce, 0) << "the locality became a place";
    const TAdres a = CzytajAdres(db_, adres);
    // One save reaches two tables: the address gets the new place and the checked state, and the
    // event that uses it gets the same place and the full written form as its description.
    EXPECT_EQ(a.MiejsceId, miejsce);
    EXPECT_EQ(a.AutoRozbior, TAdres::arSprawdzony);
    EXPECT_TRUE(a.Notatka.isEmpty());
    EXPECT_EQ(Licz("SELECT place_id FROM event WHERE address_id = ?", {ParamLiczba(adres)}), miejsce);
    EXPECT_EQ(
        Tekst("SELECT description FROM event WHERE address_id = ?", {ParamLiczba(adres)}), FormatujAdres(a, true));
    // Checked: no longer to review, listed when the filter is cleared.
    EXPECT_EQ(lista.LvAdresy->topLevelItemCount(), 0);
    // The filter is on when the window opens, so this click turns it off and the checked address
    // comes back into view.
    lista.CbTylkoDoPrzejrzenia->click();
    ASSERT_EQ(lista.LvAdresy->topLevelItemCount(), 1);
    EXPECT_EQ(lista.LvAdresy->topLevelItem(0)->text(3), QStringLiteral("sprawdzony"));
}

TEST_F(KroAdresyForm, ListaFiltrIPrzyciski)
{
    // The three persons are named against the expected order. Cezary's uncertain address comes
    // first, then Adam's parsed one, then Bogdan's checked one, so the order has to come from the
    // state and not from the name.
    Zamieszkanie(QStringLiteral("Adam"), Krakow());
    TAdres sprawdzony = Krakow();
    sprawdzony.AutoRozbior = TAdres::arSprawdzony;
    Zamieszkanie(QStringLiteral("Bogdan"), sprawdzony);
    Zamieszkanie(QStringLiteral("Cezary"), Londyn());
    TFormAdresy lista(db_);
    lista.Wczytaj();
    ASSERT_EQ(lista.LvAdresy->topLevelItemCount(), 2);
    EXPECT_EQ(lista.LvAdresy->topLevelItem(0)->text(3), QStringLiteral("NIEPEWNY - do poprawy"));
    EXPECT_EQ(lista.LvAdresy->topLevelItem(1)->text(3), QStringLiteral("rozłożony automatycznie"));
    EXPECT_EQ(lista.LvAdresy->topLevelItem(1)->text(4), QStringLiteral("Kraków, ul. Długa 5"));
    lista.CbTylkoDoPrzejrzenia->click();
    ASSERT_EQ(lista.LvAdresy->topLevelItemCount(), 3);
    EXPECT_EQ(lista.LvAdresy->topLevelItem(2)->text(3), QStringLiteral("sprawdzony"));
    // The noun changes with the number: one entry gives "1 adres", three give "3 adresy".
    EXPECT_EQ(lista.LblStan->text(), QStringLiteral("Na liście: 3 adresy."));

    // Without a selection: a hint for correcting, nothing for accepting.
    QStringList teksty;
    {
        // One answer is queued for two clicks. The single collected text shows that only the
        // correcting button opened a box and that the accepting button stayed silent.
        TOknaModalne okna({Przycisk(QMessageBox::Ok, &teksty)});
        QTest::mouseClick(lista.BtnPopraw, Qt::LeftButton);
        QTest::mouseClick(lista.BtnRozkladDobry, Qt::LeftButton);
    }
    EXPECT_EQ(teksty, QStringList {QStringLiteral("Wskaż adres na liście.")});

    // Accepting the parse stores it unchanged as checked.
    lista.CbTylkoDoPrzejrzenia->click();
    // With the filter on again London is row 0 and Adam's Kraków is row 1. After accepting it only
    // London is left, and the count of 2 below is Adam's address plus Bogdan's, which was checked
    // from the start.
    lista.LvAdresy->setCurrentItem(lista.LvAdresy->topLevelItem(1));
    QTest::mouseClick(lista.BtnRozkladDobry, Qt::LeftButton);
    EXPECT_EQ(lista.LvAdresy->topLevelItemCount(), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM address WHERE auto_parsed = 0 AND street = 'ul. Długa'"), 2);
}

// The DISABLED_ prefix keeps this out of a normal run. It has no expectations; it puts both
// windows on the screen for a few seconds so that a person can look at them.
TEST_F(KroAdresyForm, DISABLED_PokazAdresy)
{
    Zamieszkanie(QStringLiteral("Adam"), Krakow());
    Zamieszkanie(QStringLiteral("Cezary"), Londyn());
    TFormAdresy lista(db_);
    lista.Wczytaj();
    lista.show();
    QTest::qWait(1500);
    TFormAdres okno(db_, &lista);
    okno.Wypelnij(lista.Adresy.first());
    okno.show();
    okno.move(lista.x() + 200, lista.y() + 80);
    QTest::qWait(6000);
}

} // namespace
