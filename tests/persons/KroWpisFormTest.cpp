// The entry editor driven as a user drives it: the kinds of each tab, the
// rows a kind shows, the dates with their checks, the assessment, the
// address panel with the division filled from the place's jurisdiction,
// and the dictionary panel.
#include "persons/KroWpisForm.h"

#include "app/KroJezyk.h"
#include "core/KroDb.h"
#include "core/KroQuery.h"
#include "places/KroArchiwum.h"
#include "places/KroPrzynaleznosc.h"
#include "places/KroSlownikForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <tuple>

namespace {

// Base for the cases below. It opens the editor on db_ for a person born 12 March 1850 with a
// death date of 2 November 1920, so the boxes that copy those dates give values known in advance.
class KroWpisForm : public TRodzinaTestu {
protected:
    // The entry is loaded before the window is shown, and the window has to be shown: Qt's
    // isVisible() is true only when the widget and its parents are on screen, so without show()
    // the visibility checks would see false everywhere. The death date is passed in either case;
    // zmarly alone says whether the person is dead. The caller owns the window.
    std::unique_ptr<TFormWpis> Edytor(int kategoria, const TWpisEdycja& wpis, bool zmarly = false)
    {
        auto okno = std::make_unique<TFormWpis>(&db_, kategoria, urodzenie_, smierc_, zmarly);
        okno->Wczytaj(wpis);
        okno->show();
        return okno;
    }
    // An entry with only its kind and, if wanted, a year. A rok of 0 means no year, and Id stays
    // unset, so the editor treats it as new.
    static TWpisEdycja WpisTypu(const QString& typ, int rok = 0)
    {
        TWpisEdycja w;
        w.Typ = typ;
        w.Data.Rok = rok;
        return w;
    }
    // Reads the items in list order, so one comparison checks their texts, number and order.
    static QStringList Pozycje(QComboBox* c)
    {
        QStringList w;
        for (int i = 0; i < c->count(); ++i)
            w << c->itemText(i);
        return w;
    }
    // Joins the two results of BiezacyKod, the code and the out flag, into one string: "Z:" marks
    // an event and "P:" an attribute. Kody uses the same letters but without the colon, as in
    // "Zbirth".
    static QString Rodzaj(const TFormWpis& o)
    {
        bool atrybut = false;
        const QString kod = o.BiezacyKod(atrybut);
        return (atrybut ? "P:" : "Z:") + kod;
    }
    // A place with a current jurisdiction period.
    qint64 MiejsceZOkresem(const QString& nazwa, const QString& panstwo, const QString& j1, const QString& j2,
        const QString& j3, int od = 0, int doRoku = 0)
    {
        // The place is looked up by name first, so a second call with the same name adds another
        // period to the same place. RokZmieniaPrzynaleznosc relies on this for its two periods of
        // Kalisz.
        qint64 id = Licz("SELECT id FROM place WHERE name = ?", {ParamTekst(nazwa)});
        if (id == 0)
            id = Miejsce(nazwa, "city");
        TOkresPrzynaleznosci o;
        // A 0 in doRoku leaves the period open at the end: Kalisz from 1999 to 0 still covers
        // 2005.
        o.RokOd = od;
        o.RokDo = doRoku;
        o.KodPanstwa = panstwo;
        o.Jednostka1 = j1;
        o.Jednostka2 = j2;
        o.Jednostka3 = j3;
        DodajOkres(db_, id, o);
        return id;
    }

    static TKroDate Data(int rok, int miesiac, int dzien)
    {
        TKroDate d;
        d.Rok = rok;
        d.Miesiac = miesiac;
        d.Dzien = dzien;
        return d;
    }
    // Given to each editor that Edytor builds. The residence case expects their parts back: 1850
    // and 12 from birth, 1920 and 2 from death.
    TKroDate urodzenie_ = Data(1850, 3, 12);
    TKroDate smierc_ = Data(1920, 11, 2);
};

TEST_F(KroWpisForm, RodzajeZakladek)
{
    auto ogolne = Edytor(0, TWpisEdycja());
    EXPECT_EQ(ogolne->windowTitle(), "Wpis - nowy");
    // Tab 0 is a closed list of events, while tab 5 lists attributes and also takes free text,
    // which is how a user can make a kind of their own.
    EXPECT_FALSE(ogolne->CbRodzaj->isEditable());
    for (const QString& k : ogolne->Kody)
        EXPECT_TRUE(k.startsWith('Z')) << k.toStdString();
    EXPECT_TRUE(ogolne->Kody.contains("Zbirth"));
    EXPECT_EQ(ogolne->CbRodzaj->currentIndex(), 0) << "the first kind of a new entry";

    auto inne = Edytor(5, TWpisEdycja());
    ASSERT_TRUE(inne->CbRodzaj->isEditable());
    for (const QString& k : inne->Kody)
        EXPECT_TRUE(k.startsWith('P')) << k.toStdString();
    // Typed text that equals a known label gives that kind's key, so "Wyznanie" becomes religion.
    // Other text becomes the key itself once the spaces around it are cut.
    struct {
        const char* nazwa;
        QString tekst, rodzaj;
    } const wpisane[] = {
        {"Etykieta", "Wyznanie", "P:religion"},
        {"WlasnaNazwa", "  Ulubiona potrawa ", "P:Ulubiona potrawa"},
    };
    for (const auto& p : wpisane) {
        SCOPED_TRACE(p.nazwa);
        // Both rows use the same editor, so the second also shows that the kind found for the
        // first does not stick.
        inne->CbRodzaj->setEditText(p.tekst);
        EXPECT_EQ(Rodzaj(*inne), p.rodzaj);
        EXPECT_EQ(inne->LblTresc->text(), "Wartość:");
        EXPECT_TRUE(inne->MemNotatka->isVisible());
        EXPECT_FALSE(inne->ChkPreferowany->isVisible());
    }

    // A set Id makes this a change of an existing entry, which the title shows. The key is in no
    // built-in list, so the editor has to show it as it stands and return it unaltered.
    TWpisEdycja wlasny;
    wlasny.Id = 7;
    wlasny.Atrybut = true;
    wlasny.Typ = "Ulubiona potrawa";
    wlasny.Opis = "pierogi";
    auto znow = Edytor(5, wlasny);
    EXPECT_EQ(znow->windowTitle(), "Wpis - zmiana");
    EXPECT_EQ(znow->CbRodzaj->currentText(), "Ulubiona potrawa") << "an own key is shown again by its text";
    EXPECT_EQ(Rodzaj(*znow), "P:Ulubiona potrawa");

    // An education entry opened on tab 0, whose own list lacks that kind. It is appended at the
    // end; otherwise opening the entry there and accepting it could turn it into another kind.
    auto obcy = Edytor(0, WpisTypu("education", 1900));
    EXPECT_EQ(obcy->CbRodzaj->currentText(), EtykietaZdarzenia("education"));
    EXPECT_EQ(obcy->Kody.last(), "Zeducation") << "a kind of another tab is added as itself";
    EXPECT_EQ(Rodzaj(*obcy), "Z:education");
}

TEST_F(KroWpisForm, ZamieszkanieOkresZPolamiIAdresem)
{
    // A residence is a period with no qualifier to choose. Its text field is read-only because the
    // text is put together from the address panel.
    auto o = Edytor(4, WpisTypu("residence"));
    EXPECT_EQ(o->LblOd->text(), "Data od:");
    EXPECT_EQ(o->LblDo->text(), "Data do:");
    EXPECT_TRUE(o->EdtRok2->isVisible());
    EXPECT_FALSE(o->CbKwalifikator->isVisible());
    EXPECT_TRUE(o->ChkOdUrodzenia->isVisible());
    EXPECT_TRUE(o->ChkDoSmierci->isVisible());
    EXPECT_EQ(o->ChkDoSmierci->text(), "adres aktualny");
    EXPECT_TRUE(o->PanelAdres->isVisible());
    EXPECT_TRUE(o->EdtTresc->isReadOnly());
    EXPECT_EQ(o->LblTresc->text(), "Adres:");
    EXPECT_EQ(o->LblMiejsce->text(), "Miejscowość:");

    // Ticking the box copies the birth date into the first date and locks the fields, so the shown
    // date cannot drift from the box.
    o->ChkOdUrodzenia->setChecked(true);
    EXPECT_EQ(o->EdtRok1->text(), "1850");
    EXPECT_EQ(o->EdtDzien1->text(), "12");
    EXPECT_FALSE(o->EdtRok1->isEnabled());
    // This editor was also given the 1920 death date, so getting today's date shows that the
    // zmarly flag decides and not the presence of a death date.
    o->ChkDoSmierci->setChecked(true);
    const QDate dzis = QDate::currentDate();
    EXPECT_EQ(o->EdtRok2->text(), QString::number(dzis.year())) << "a living person's address lasts until today";
    EXPECT_EQ(o->EdtMiesiac2->text(), QString::number(dzis.month()));
    EXPECT_FALSE(o->EdtDzien2->isEnabled());
    o->BtnOkClick();
    ASSERT_EQ(o->result(), QDialog::Accepted);
    EXPECT_TRUE(o->Wpis.OdUrodzenia);
    EXPECT_TRUE(o->Wpis.DoSmierci);
    // The qualifier box is hidden for a residence, so the form itself has to set the period
    // qualifier when it saves.
    EXPECT_EQ(o->Wpis.Data.Kwalifikator, gdqPeriod);

    // For a dead person the same box has another label and copies the death date instead: year
    // 1920, day 2.
    auto zmarly = Edytor(4, WpisTypu("residence"), true);
    EXPECT_EQ(zmarly->ChkDoSmierci->text(), "do śmierci");
    zmarly->ChkDoSmierci->setChecked(true);
    EXPECT_EQ(zmarly->EdtRok2->text(), "1920");
    EXPECT_EQ(zmarly->EdtDzien2->text(), "2");
}

TEST_F(KroWpisForm, MiedzyDwiemaDatami)
{
    auto o = Edytor(0, WpisTypu("birth", 1860));
    EXPECT_EQ(o->LblOd->text(), "Data:");
    EXPECT_FALSE(o->EdtRok2->isVisible());
    // Index 4 is the qualifier that takes two dates, so the second date appears. Index 1, chosen
    // further down, is "about" and takes one.
    o->CbKwalifikator->setCurrentIndex(4);
    EXPECT_TRUE(o->EdtRok2->isVisible());
    EXPECT_EQ(o->LblDo->text(), "do daty:");
    EXPECT_FALSE(o->ChkOdUrodzenia->isVisible()) << "only for a residence";
    o->EdtRok2->setText("1850");
    {
        // The answer has to be queued before the click, because the question is modal and
        // BtnOkClick does not return until it is answered. Opisy records each window as title,
        // bar, text. A result of 0 means the dialog was not accepted.
        TOknaModalne odp({Przycisk(QMessageBox::No)});
        o->BtnOkClick();
        EXPECT_EQ(odp.Opisy,
            QStringList({"Wpis|Druga data (1850) jest wcześniejsza niż pierwsza (1860).\nZapisać mimo to?"}));
        EXPECT_EQ(o->result(), 0);
    }
    o->CbKwalifikator->setCurrentIndex(1);
    EXPECT_FALSE(o->EdtRok2->isVisible());
    o->BtnOkClick();
    ASSERT_EQ(o->result(), QDialog::Accepted) << "a hidden second date is not compared";
    EXPECT_EQ(o->Wpis.Data.Kwalifikator, gdqAbout);
    EXPECT_EQ(o->Wpis.Data.Rok2, 0) << "and saved as 0";
}

TEST_F(KroWpisForm, KalendarzHebrajskiIDataTekstem)
{
    // The calendar has to survive a load and save with no edits; year 5620 read in another
    // calendar would be a different time altogether.
    TWpisEdycja w = WpisTypu("birth", 5620);
    w.Data.Kalendarz = kKalHebrajski;
    auto o = Edytor(0, w);
    ASSERT_EQ(o->CbKalendarz->count(), 3);
    EXPECT_EQ(o->CbKalendarz->currentText(), "hebrajski");
    EXPECT_FALSE(o->ChkPodwojna->isEnabled());
    o->BtnOkClick();
    ASSERT_EQ(o->result(), QDialog::Accepted);
    EXPECT_EQ(o->Wpis.Data.Kalendarz, kKalHebrajski);

    // A date held only as words has no day, month or year to show in the fields. It still has to
    // come back on saving, or accepting the window unchanged would erase it.
    TWpisEdycja t = WpisTypu("death");
    t.Data.Tekst = "w czasie zarazy";
    auto p = Edytor(0, t);
    EXPECT_EQ(p->LblPodglad->text(), TekstDatySlownie(t.Data));
    p->BtnOkClick();
    ASSERT_EQ(p->result(), QDialog::Accepted);
    EXPECT_EQ(p->Wpis.Data.Tekst, "w czasie zarazy");
}

TEST_F(KroWpisForm, OcenaOdrzuconaBezPreferencji)
{
    TWpisEdycja w = WpisTypu("birth", 1850);
    w.Ocena.Preferowany = true;
    auto o = Edytor(0, w);
    EXPECT_TRUE(o->ChkPreferowany->isChecked());
    // A rejected status and the preferred mark exclude each other, so index 4 both clears and
    // locks the box. Index 2, saved as "probable", unlocks it but does not restore the earlier
    // tick.
    o->CbStatus->setCurrentIndex(4);
    EXPECT_FALSE(o->ChkPreferowany->isChecked());
    EXPECT_FALSE(o->ChkPreferowany->isEnabled());
    o->CbStatus->setCurrentIndex(2);
    EXPECT_TRUE(o->ChkPreferowany->isEnabled());
    EXPECT_FALSE(o->ChkPreferowany->isChecked()) << "enabled again, not checked";
    // The spaces around the text are cut on saving.
    o->MemUzasadnienie->setPlainText("  dwa akty  ");
    o->BtnOkClick();
    ASSERT_EQ(o->result(), QDialog::Accepted);
    EXPECT_EQ(o->Wpis.Ocena.Status, "probable");
    EXPECT_EQ(o->Wpis.Ocena.Uzasadnienie, "dwa akty");
    EXPECT_TRUE(o->Wpis.Ocena.Wczytana);
}

TEST_F(KroWpisForm, PoleOpisoweWartoscAlboNotatka)
{
    // An attribute with neither value nor note says nothing, so it is refused. The two blocks use
    // separate editors: the first is left empty, the second gets only a note, which is enough.
    TWpisEdycja w;
    w.Atrybut = true;
    w.Typ = "religion";
    {
        auto o = Edytor(5, w);
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        o->BtnOkClick();
        EXPECT_EQ(odp.Opisy, QStringList({"Wpis|Pole opisowe musi mieć wartość albo notatkę."}));
        EXPECT_EQ(o->result(), 0);
    }
    auto o = Edytor(5, w);
    o->MemNotatka->setPlainText("według metryki");
    o->BtnOkClick();
    ASSERT_EQ(o->result(), QDialog::Accepted);
    EXPECT_EQ(o->Wpis.OpisAtrybutu, "według metryki");
    // The preferred box is hidden for attributes, so the mark has to stay off in what is saved.
    EXPECT_FALSE(o->Wpis.Ocena.Preferowany);
}

TEST_F(KroWpisForm, NiemozliweDatyOdrzucone)
{
    // Each row gives day, month and year as typed, the calendar's index and the message expected.
    // The two 1900 rows differ only in calendar: 1900 divides by 100 but not by 400, so it is no
    // leap year in the Gregorian calendar and 29 February is refused, while the Julian calendar
    // has a leap year every fourth year and accepts it. A year alone and an entirely empty date
    // are both valid.
    struct {
        const char* nazwa;
        QString dz, m, r;
        int kalendarz;
        QString komunikat; // empty: accepted
    } const przypadki[] = {
        {"Dzien45", "45", "1", "1850", 0, "Dzień musi mieścić się w zakresie 1-31."},
        {"Miesiac13", "", "13", "1850", 0, "Miesiąc musi mieścić się w zakresie 1-12."},
        {"DzienLitera", "x", "1", "1850", 0, "Dzień musi być liczbą."},
        {"RokZero", "", "", "0", 0, "Rok musi mieścić się w zakresie 1-9999."},
        {"DzienBezMiesiaca", "31", "", "1850", 0,
            "Sam dzień bez miesiąca nie jest datą. Podaj miesiąc albo wyczyść dzień."},
        {"MiesiacBezRoku", "", "5", "", 0, "Miesiąc bez roku nie jest datą. Podaj rok albo wyczyść miesiąc."},
        {"TrzydziestyLutego", "30", "2", "1850", 0,
            "Nie ma takiego dnia: 30 lutego 1850. Ten miesiąc ma wtedy tylko 28 dni."},
        {"Gregorianski1900", "29", "2", "1900", 0,
            "Nie ma takiego dnia: 29 lutego 1900. Ten miesiąc ma wtedy tylko 28 dni."},
        {"Julianski1900", "29", "2", "1900", 1, ""},
        {"SamRok", "", "", "1850", 0, ""},
        {"Puste", "", "", "", 0, ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // A new editor for each row, so no text or result carries over from the row before.
        auto o = Edytor(0, WpisTypu("birth"));
        o->CbKalendarz->setCurrentIndex(p.kalendarz);
        o->EdtDzien1->setText(p.dz);
        o->EdtMiesiac1->setText(p.m);
        o->EdtRok1->setText(p.r);
        // An OK is queued only for rows that expect a message. For accepted rows the queue is
        // empty and Opisy must stay empty too.
        TOknaModalne odp(Gdy(!p.komunikat.isEmpty(), {Przycisk(QMessageBox::Ok)}));
        o->BtnOkClick();
        if (p.komunikat.isEmpty()) {
            EXPECT_EQ(o->result(), QDialog::Accepted);
            EXPECT_TRUE(odp.Opisy.isEmpty());
        } else {
            EXPECT_EQ(odp.Opisy, QStringList({"Wpis|" + p.komunikat}));
            EXPECT_EQ(o->result(), 0);
            EXPECT_EQ(o->LblPodglad->text(), p.komunikat) << "the preview says it while typing";
        }
    }

    // The second date goes through the same checks, with "Druga data: " put before the message.
    // The first date is valid and 1910 is later than 1900, so the month 13 is the only thing to
    // complain about.
    auto okres = Edytor(2, WpisTypu("employment", 1900));
    okres->EdtMiesiac2->setText("13");
    okres->EdtRok2->setText("1910");
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    okres->BtnOkClick();
    EXPECT_EQ(odp.Opisy, QStringList({"Wpis|Druga data: Miesiąc musi mieścić się w zakresie 1-12."}));
    EXPECT_EQ(okres->result(), 0);
}

TEST_F(KroWpisForm, AnulowanieZmianPytaPrzedOdrzuceniem)
{
    // The same question is expected from all three ways out: the cancel button, Escape and closing
    // the window. The title says "nowy" because the entry has no Id.
    const QString pytanie = "Wpis - nowy|Zmiany w tym oknie nie są zapisane.\nZamknąć je i odrzucić zmiany?";
    {
        // Nothing typed: no question.
        auto o = Edytor(0, WpisTypu("birth", 1850));
        TOknaModalne odp;
        o->BtnAnuluj->click();
        EXPECT_FALSE(o->isVisible());
        EXPECT_TRUE(odp.Opisy.isEmpty());
    }
    auto o = Edytor(0, WpisTypu("birth", 1850));
    // Real key events, as from a user; this is the change that makes the window ask.
    QTest::keyClicks(o->EdtDzien1, "12");
    // The answers are used in order: No for the button, No for Escape, Yes for close(). After each
    // No the window must still be open, and after the first the typed 12 is checked to be in
    // place.
    TOknaModalne odp({Przycisk(QMessageBox::No), Przycisk(QMessageBox::No), Przycisk(QMessageBox::Yes)});
    o->BtnAnuluj->click();
    EXPECT_TRUE(o->isVisible());
    EXPECT_EQ(o->EdtDzien1->text(), "12");
    QTest::keyClick(o.get(), Qt::Key_Escape);
    EXPECT_TRUE(o->isVisible());
    o->close();
    EXPECT_FALSE(o->isVisible());
    EXPECT_EQ(odp.Opisy, QStringList({pytanie, pytanie, pytanie}));
    EXPECT_EQ(o->result(), QDialog::Rejected);
}

TEST_F(KroWpisForm, PodpowiedzDatyNiePrzesuwaPolPonizej)
{
    auto o = Edytor(0, WpisTypu("birth"));
    // The layout must have settled before the first measurement, or the positions kept for
    // comparison could be those of an unfinished window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(o.get()));
    QApplication::processEvents();
    // The window's height and the vertical positions of the place field and the OK button, taken
    // relative to the window so that its place on the screen does not matter.
    auto miejsca = [&] {
        return QList<int> {
            o->height(), o->CbMiejsce->mapTo(o.get(), QPoint()).y(), o->BtnOk->mapTo(o.get(), QPoint()).y()};
    };
    const QList<int> przed = miejsca();
    // The longest hints of the date checks, and back to a plain date.
    for (const auto& [dzien, miesiac, rok] : {std::tuple {"31", "", "1850"}, std::tuple {"30", "2", "1850"},
             std::tuple {"", "5", ""}, std::tuple {"", "", "1850"}}) {
        SCOPED_TRACE(std::string(dzien) + "." + miesiac + "." + rok);
        o->EdtDzien1->setText(dzien);
        o->EdtMiesiac1->setText(miesiac);
        o->EdtRok1->setText(rok);
        // Qt posts layout changes as events. Without handling them here the old positions would be
        // measured, and the comparison would pass even if a longer hint had pushed the fields
        // down.
        QApplication::processEvents();
        EXPECT_FALSE(o->LblPodglad->text().isEmpty());
        EXPECT_EQ(miejsca(), przed) << qPrintable(o->LblPodglad->text());
    }
}

TEST_F(KroWpisForm, StaryZapisAdresuRozlozony)
{
    // The address exists only as one line of text, with the separate address fields empty. Loading
    // splits it: "ul. Długa" goes to the street, "5" to the house number and "00-950" to the
    // postcode. The label quotes the source text so the user can compare.
    TWpisEdycja w = WpisTypu("residence", 1930);
    w.Id = 5;
    w.Adres.Id = 9;
    w.Opis = "ul. Długa 5, 00-950 Warszawa";
    auto o = Edytor(4, w);
    EXPECT_EQ(o->EdtUlica->text(), "ul. Długa");
    EXPECT_EQ(o->EdtNrDomu->text(), "5");
    EXPECT_EQ(o->EdtKodPocztowy->text(), "00-950");
    EXPECT_TRUE(o->LblRozbior->text().contains("„ul. Długa 5, 00-950 Warszawa\""))
        << o->LblRozbior->text().toStdString();
    o->BtnOkClick();
    ASSERT_EQ(o->result(), QDialog::Accepted);
    EXPECT_EQ(o->Wpis.Adres.Id, 9) << "the entry keeps its address row";
    // Accepting the window counts as the user's confirmation of the split, so the address is
    // marked as checked.
    EXPECT_EQ(o->Wpis.Adres.AutoRozbior, TAdres::arSprawdzony);
    EXPECT_TRUE(o->Wpis.Adres.Kraj.isEmpty()) << "the home country is kept by its code";
    EXPECT_EQ(o->Wpis.Adres.KodKraju, "PL");
    // The text is built again from the address fields, so the two forms of the address agree after
    // saving.
    EXPECT_EQ(o->Wpis.Opis, FormatujAdres(o->Wpis.Adres, true));
}

TEST_F(KroWpisForm, PodzialZPrzynaleznosciMiejsca)
{
    // Two places in different states, with undated periods that suit an entry without a year. The
    // case then tells apart what the form filled in, which changes with the place, from what the
    // user entered, which stays.
    MiejsceZOkresem("Grodzisk", "PL", "mazowieckie", "grodziski", "Grodzisk Mazowiecki");
    MiejsceZOkresem("Brody", "UA", "lwowska", "złoczowski", "Brody");
    auto o = Edytor(4, WpisTypu("residence"));
    o->EdtUlica->setText("Kolejowa");
    // Entering the name is enough to fill the division; nothing has to be picked from the list.
    o->CbMiejsce->setEditText("Grodzisk");
    EXPECT_EQ(o->EdtRegion->text(), "mazowieckie");
    EXPECT_EQ(o->EdtPodregion->text(), "grodziski");
    EXPECT_EQ(o->EdtGmina->text(), "Grodzisk Mazowiecki");
    EXPECT_EQ(o->LblRegion->text(), "Województwo:");
    EXPECT_TRUE(o->EdtTresc->text().contains("Kolejowa")) << o->EdtTresc->text().toStdString();

    o->CbMiejsce->setEditText("Brody");
    EXPECT_EQ(o->EdtRegion->text(), "lwowska") << "levels the rule wrote follow the place";
    EXPECT_NE(o->CbKraj->currentText(), "Polska") << "the home country gives way to the period's state";

    // Stands for the user's own typing. From here on the region is no longer the form's to
    // replace, while the country, not yet touched by the user, still changes with the place.
    o->EdtRegion->setText("tarnopolskie");
    o->CbMiejsce->setEditText("Grodzisk");
    EXPECT_EQ(o->EdtRegion->text(), "tarnopolskie") << "a level typed by the user stays";
    EXPECT_EQ(o->CbKraj->currentText(), "Polska") << "the country the rule wrote follows";

    o->CbKraj->setEditText("Niemcy");
    o->CbMiejsce->setEditText("Brody");
    EXPECT_EQ(o->CbKraj->currentText(), "Niemcy") << "a foreign country typed by the user stays";
    EXPECT_EQ(o->LblRegion->text(), "Kraj związkowy:");
    o->BtnOkClick();
    ASSERT_EQ(o->result(), QDialog::Accepted);
    // A foreign country is saved by name and code, unlike the home country, which
    // StaryZapisAdresuRozlozony shows saved with its code alone.
    EXPECT_EQ(o->Wpis.Adres.Kraj, "Niemcy");
    EXPECT_EQ(o->Wpis.Adres.KodKraju, "DE");
}

TEST_F(KroWpisForm, RokZmieniaPrzynaleznosc)
{
    // Two periods of one place, Russian from 1815 to 1918 and Polish from 1999 on. The year 1900
    // falls in the first and 2005 in the second.
    MiejsceZOkresem("Kalisz", "RU", "kaliska", "kaliski", "", 1815, 1918);
    MiejsceZOkresem("Kalisz", "PL", "wielkopolskie", "kaliski", "Kalisz", 1999, 0);
    auto o = Edytor(4, WpisTypu("residence"));
    o->EdtRok1->setText("1900");
    o->CbMiejsce->setEditText("Kalisz");
    EXPECT_EQ(o->EdtRegion->text(), "kaliska");
    // Only the year changes here and the place is left alone, so the date fields too must start a
    // new look at the jurisdiction.
    o->EdtRok1->setText("2005");
    EXPECT_EQ(o->EdtRegion->text(), "wielkopolskie") << "the jurisdiction follows the year";
}

TEST_F(KroWpisForm, EtykietyPoziomowKraju)
{
    auto o = Edytor(4, WpisTypu("residence"));
    // The level labels depend on the country. For the USA only two levels are used, so the third
    // is hidden while it is empty.
    o->CbKraj->setEditText("USA");
    EXPECT_EQ(o->LblRegion->text(), "Stan:");
    EXPECT_EQ(o->LblPodregion->text(), "Hrabstwo:");
    EXPECT_FALSE(o->LblGmina->isVisible());
    EXPECT_FALSE(o->EdtGmina->isVisible());
    // The third level is given its value while no country is set. Choosing the United States
    // afterwards must not hide it, or the user would save a value they cannot see.
    o->CbKraj->setEditText("");
    o->EdtGmina->setText("Kowale");
    o->CbKraj->setEditText("Stany Zjednoczone");
    EXPECT_TRUE(o->EdtGmina->isVisible()) << "a value already typed is never hidden";
}

TEST_F(KroWpisForm, AdresZListyZachowujeWlasnyWiersz)
{
    const qint64 osoba = Osoba("Jan", "Kowalski", "M");
    // An address row used by a residence event, which is what puts it on the list of addresses to
    // choose from.
    TAdres a;
    a.Ulica = "ul. Lipowa";
    a.NrDomu = "7";
    a.Miejscowosc = "Lublin";
    const qint64 idAdresu = ZapiszAdres(db_, a);
    const qint64 zd = Zdarzenie(osoba, "residence", 1950);
    db_.WykonajZ("UPDATE event SET address_id = ? WHERE id = ?", {ParamLiczba(idAdresu), ParamLiczba(zd)});

    TWpisEdycja w = WpisTypu("residence");
    // The entry has an address row of its own, 44. Choosing from the list copies the fields but
    // keeps this Id; taking over the chosen row's Id would leave two entries sharing one row, and
    // a change to one would alter the other.
    w.Adres.Id = 44;
    auto o = Edytor(4, w);
    o->WczytajListeAdresow();
    ASSERT_EQ(o->CbAdresy->count(), 1);
    EXPECT_TRUE(o->CbAdresy->itemText(0).contains("ul. Lipowa 7")) << o->CbAdresy->itemText(0).toStdString();
    o->WybierzAdres(0);
    EXPECT_EQ(o->EdtUlica->text(), "ul. Lipowa");
    EXPECT_EQ(o->CbMiejsce->currentText(), "Lublin");
    o->BtnOkClick();
    ASSERT_EQ(o->result(), QDialog::Accepted);
    EXPECT_EQ(o->Wpis.Adres.Id, 44);
    EXPECT_EQ(o->Wpis.Adres.Ulica, "ul. Lipowa");

    // With no events left the list has no addresses, only a line saying so. That line sits at
    // index 0 like a real address would, so choosing it must leave the fields empty.
    db_.WykonajZ("DELETE FROM event", {});
    auto puste = Edytor(4, w);
    puste->WczytajListeAdresow();
    EXPECT_EQ(Pozycje(puste->CbAdresy), QStringList({"(na liście adresów nie ma jeszcze żadnego adresu)"}));
    puste->WybierzAdres(0);
    EXPECT_TRUE(puste->EdtUlica->text().isEmpty());
}

TEST_F(KroWpisForm, PanelSlownikaWgRodzaju)
{
    // A school in the dictionary, which the end of this case expects as the only item offered for
    // an education entry.
    TPozycjaArchiwum szkola;
    szkola.Rodzaj = "school";
    szkola.Nazwa = "Gimnazjum św. Anny";
    ZapiszPozycjeArchiwum(db_, szkola);
    // The instytucja and zawod columns say which of the two fields a kind shows. Employment shows
    // both, education and military only the institution, and occupation neither, whether it is an
    // event or an attribute.
    struct {
        const char* nazwa;
        int kategoria;
        QString typ;
        bool atrybut, instytucja, zawod;
        QString etykieta;
    } const przypadki[] = {
        {"Zatrudnienie", 2, "employment", false, true, true, "Zakład pracy:"},
        {"Edukacja", 1, "education", false, true, false, "Szkoła:"},
        {"Wojsko", 3, "military", false, true, false, "Jednostka:"},
        {"ZawodZdarzenie", 2, "occupation", false, false, false, ""},
        {"ZawodAtrybut", 2, "occupation", true, false, false, ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TWpisEdycja w;
        w.Typ = p.typ;
        w.Atrybut = p.atrybut;
        w.Opis = "x";
        auto o = Edytor(p.kategoria, w);
        // The panel is shown when at least one of its fields is, so no empty frame is left for an
        // occupation.
        EXPECT_EQ(o->PanelSlownik->isVisible(), p.instytucja || p.zawod);
        EXPECT_EQ(o->CbInstytucja->isVisible(), p.instytucja);
        EXPECT_EQ(o->CbZawod->isVisible(), p.zawod);
        if (p.instytucja) {
            EXPECT_EQ(o->LblInstytucja->text(), p.etykieta);
        }
    }
    auto o = Edytor(1, WpisTypu("education"));
    EXPECT_EQ(Pozycje(o->CbInstytucja), QStringList({"Gimnazjum św. Anny"}));
}

TEST_F(KroWpisForm, KartaPozycjiZeSlownika)
{
    auto o = Edytor(2, WpisTypu("employment", 1920));
    // The spaces around the name are cut before it reaches the card, which opens with "Huta
    // Pokój".
    o->CbInstytucja->setEditText("  Huta Pokój ");
    o->CbZawod->setEditText("hutnik");
    // The function runs while the card is open and BtnKartaClick is still waiting for it, so it
    // has to be queued before that call. It renames the item before saving, to tell the saved name
    // from the one typed in the editor.
    TOknaModalne odp({::Okno<TFormPozycjaSlownika>([](TFormPozycjaSlownika* k) {
        EXPECT_EQ(k->EdtNazwa->text(), "Huta Pokój") << "a new item prefilled with the name";
        k->EdtNazwa->setText("Huta „Pokój\"");
        QTest::mouseClick(k->BtnZapisz, Qt::LeftButton);
    })});
    o->BtnKartaClick();
    EXPECT_EQ(o->CbInstytucja->currentText(), "Huta „Pokój\"") << "the saved item's name";
    EXPECT_EQ(Pozycje(o->CbInstytucja), QStringList({"Huta „Pokój\""}));
    o->BtnOkClick();
    ASSERT_EQ(o->result(), QDialog::Accepted);
    // The entry takes the name as saved on the card, and the occupation typed earlier is not lost
    // when the institution list changes.
    EXPECT_EQ(o->Wpis.Instytucja, "Huta „Pokój\"");
    EXPECT_EQ(o->Wpis.Zawod, "hutnik");
}

// For a look at the window under a real display:
// kro_persons_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Pokaz*'
TEST_F(KroWpisForm, DISABLED_Pokaz)
{
    // Checks nothing. It fills a residence and an employment editor and sets them side by side.
    MiejsceZOkresem("Grodzisk", "PL", "mazowieckie", "grodziski", "Grodzisk Mazowiecki");
    auto o = Edytor(4, WpisTypu("residence", 1930));
    o->EdtUlica->setText("Kolejowa");
    o->EdtNrDomu->setText("12");
    o->CbMiejsce->setEditText("Grodzisk");
    auto p = Edytor(2, WpisTypu("employment", 1920));
    p->move(o->x() + 660, o->y());
    // qWait keeps handling events for eight seconds, so the windows are drawn and respond; a plain
    // sleep would leave them frozen.
    QTest::qWait(8000);
}

// A look at the window: KRO_JEZYK=en shows it in English.
void JezykPokazu()
{
    // With the variable unset, or set to anything but "en", the language stays as it is. Only the
    // disabled case below calls this, so the variable cannot upset the Polish texts the other
    // cases expect.
    if (qEnvironmentVariable("KRO_JEZYK") == QLatin1String("en"))
        UstawJezykProgramu(QStringLiteral("en"), SciezkaZrodel(QStringLiteral("data/jezyki")));
}

// Two editors side by side: a plain date, and a date with its hint.
TEST_F(KroWpisForm, DISABLED_PokazPodpowiedz)
{
    // Called before the editors are built.
    JezykPokazu();
    auto o = Edytor(0, WpisTypu("birth", 1850));
    auto p = Edytor(0, WpisTypu("birth"));
    // A day and a year without a month bring up the hint about a day that is no date by itself, to
    // be compared with the plain date in the other window.
    p->EdtDzien1->setText("31");
    p->EdtRok1->setText("1850");
    p->move(o->x() + 660, o->y());
    QTest::qWait(8000);
}

} // namespace
