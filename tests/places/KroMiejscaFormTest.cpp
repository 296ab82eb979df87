// The place windows driven as a user drives them: the place editor with its
// type-dependent rows, coordinates, names, parishes and jurisdiction
// periods; the places dictionary with its search, merge, delete (and their
// undo in the journal) and the bulk fill; the inhabitants of a place.
#include "places/KroMiejscaForm.h"

#include "app/KroHelpForm.h"
#include "app/KroJezyk.h"
#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "places/KroPanstwa.h"
#include "places/KroParafie.h"
#include "places/KroPrzynaleznosc.h"
#include "places/KroSpisMiejscForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"
#include "tests/places/SpisyTestowe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Shared base of the window tests. Windows are driven by setting their fields and calling their
// click handlers directly; dialogs they open are answered by a TOknaModalne prepared beforehand.
class KroMiejscaForm : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        ZamknijSpisy();
        // Addresses that would go to the browser are recorded in otwarte_ instead, and true
        // reports each of them as opened.
        UstawOtwarcieAdresu([this](const QUrl& u) {
            otwarte_ << u.toString();
            return true;
        });
    }
    void TearDown() override
    {
        // The handler set in SetUp captures this, and the hooks set in Mieszkancy refer to local
        // variables of that test. Both outlive the test unless they are cleared here, and a later
        // call would then reach destroyed objects.
        UstawOtwarcieAdresu({});
        UstawOknaMiejsc({});
        ZamknijSpisy();
    }
    static void Komorka(QTableWidget* s, int w, int k, const QString& tekst)
    {
        // QTableWidget gives a null item for a cell that was never filled, so one is created
        // first. The table takes ownership of it.
        if (!s->item(w, k))
            s->setItem(w, k, new QTableWidgetItem());
        s->item(w, k)->setText(tekst);
    }
    // Adds a row at the end and fills only as many cells as there are texts. The remaining cells
    // have no item at all, so tests with short rows also check that the editor copes with null
    // items when it reads a grid.
    static int NowyWiersz(QTableWidget* s, const QStringList& teksty)
    {
        const int w = s->rowCount();
        s->insertRow(w);
        for (int k = 0; k < teksty.size(); ++k)
            Komorka(s, w, k, teksty[k]);
        return w;
    }
    // Reads the model and not the view, in the order in which the places are listed.
    static QStringList Nazwy(const TFormSlownikMiejsc& okno)
    {
        QStringList l;
        for (const TMiejsceSlownika& m : okno.Model->Miejsca())
            l << m.Nazwa;
        return l;
    }
    // Saves the editor that expects one warning and gives its text.
    static QString OdmowaZapisu(TFormMiejsceSlownika& okno)
    {
        // The answer has to be queued before the click, because the message box blocks inside
        // BtnZapiszClick until it is closed. Each box is recorded as "title|text". If none
        // appeared, value(0) gives an empty text and the caller's comparison fails.
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno.BtnZapiszClick();
        EXPECT_EQ(okno.result(), 0) << "the editor stays open";
        return odp.Opisy.value(0);
    }
    // Addresses passed to the opening hook, in order of opening.
    QStringList otwarte_;
};

TEST_F(KroMiejscaForm, WidocznoscPolWedlugRodzaju)
{
    // For each type, whether the part-of box and the denomination box are offered: a cemetery has
    // both, towns and villages neither, and the remaining types listed here only the part-of box.
    struct {
        const char* rodzaj;
        bool lezy, wyznanie;
    } const przypadki[] = {
        {"cemetery", true, true},
        {"city", false, false},
        {"village", false, false},
        {"building", true, false},
        {"unknown", true, false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.rodzaj);
        TFormMiejsceSlownika okno(db_);
        // Id 0 prepares the window for a new place.
        okno.WczytajMiejsceDoOkna(0);
        // KodyRodzajow runs parallel to the entries of CbRodzaj, so the position of a code is also
        // the index to select.
        okno.CbRodzaj->setCurrentIndex(int(okno.KodyRodzajow.indexOf(p.rodzaj)));
        // The window is never shown, so isVisible would be false for every field. isVisibleTo
        // tells whether the field would be seen if the window were open.
        EXPECT_EQ(okno.CbLezyW->isVisibleTo(&okno), p.lezy);
        EXPECT_EQ(okno.CbWyznanie->isVisibleTo(&okno), p.wyznanie);
    }
    // A region is an administrative unit, but it needs its own entry in the type box as well. The
    // place is saved without any change here, and its type must come out of that as it went in.
    const qint64 region = Miejsce("Mazowsze", "region");
    TFormMiejsceSlownika okno(db_);
    okno.WczytajMiejsceDoOkna(region);
    EXPECT_EQ(okno.windowTitle(), "Miejsce - Mazowsze");
    ASSERT_EQ(okno.CbRodzaj->count(), 11);
    EXPECT_EQ(okno.CbRodzaj->currentText(), "województwo / region / gubernia");
    okno.BtnZapiszClick();
    EXPECT_EQ(okno.result(), QDialog::Accepted);
    EXPECT_EQ(Tekst("SELECT place_type FROM place WHERE id = ?", {ParamLiczba(region)}), "region");
}

// A parent of a type the part-of box does not offer (a parish, a county, a
// cemetery) is listed all the same, so a save keeps it.
TEST_F(KroMiejscaForm, ZapisZachowujeNadrzedneKazdegoRodzaju)
{
    for (const char* rodzaj : {"parish", "county", "cemetery", "building"}) {
        SCOPED_TRACE(rodzaj);
        const qint64 rodzic = Miejsce(QStringLiteral("Rodzic %1").arg(rodzaj), rodzaj);
        const qint64 id = Miejsce(QStringLiteral("Kaplica %1").arg(rodzaj), "building", rodzic);
        TFormMiejsceSlownika okno(db_);
        okno.WczytajMiejsceDoOkna(id);
        // IdNadrzednych is parallel to the entries of CbLezyW. If the parent were not listed, the
        // lookup would give another id or 0, and saving would move the place or detach it.
        EXPECT_EQ(okno.IdNadrzednych.value(okno.CbLezyW->currentIndex()), rodzic);
        okno.BtnZapiszClick();
        ASSERT_EQ(okno.result(), QDialog::Accepted);
        EXPECT_EQ(Licz("SELECT parent_id FROM place WHERE id = ?", {ParamLiczba(id)}), rodzic);
    }
}

TEST_F(KroMiejscaForm, ListaCzesciBezSiebieZKazdaWsia)
{
    const qint64 wies = Miejsce("Zawady", "village");
    Miejsce("Borki", "village");
    Miejsce("Cmentarz", "cemetery");
    TFormMiejsceSlownika okno(db_);
    okno.WczytajMiejsceDoOkna(wies);
    // A place must not be offered as its own parent, since that would close the hierarchy into a
    // loop. The cemetery is missing from the entries checked below because the box does not offer
    // that type by itself.
    EXPECT_FALSE(okno.IdNadrzednych.contains(wies));
    QStringList pozycje;
    for (int i = 0; i < okno.CbLezyW->count(); ++i)
        pozycje << okno.CbLezyW->itemText(i);
    EXPECT_EQ(pozycje, QStringList({"(samodzielna - nie jest częścią innej miejscowości)", "Borki  (wieś)"}));
}

TEST_F(KroMiejscaForm, ZrodloWspolrzednych)
{
    const qint64 id = Miejsce("Mława", "town");
    db_.WykonajZ("UPDATE place SET lat = 53.1, lon = 20.38, coord_src = 'geonames' WHERE id = ?", {ParamLiczba(id)});
    // A null text means that the field is not touched and the stored source stays. Typed
    // coordinates change the source to "UI", and a blank field clears the source together with the
    // coordinates.
    struct {
        const char* nazwa;
        QString tekst;
        QString zrodlo;
    } const przypadki[] = {
        {"Bez zmian", QString(), "geonames"},
        {"Inny zapis", "53,1 20,38", "UI"},
        {"Wyczyszczone", " ", "NULL"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Every pass saves, so the starting values are put back first; otherwise the second and
        // third case would depend on what the one before them wrote.
        db_.WykonajZ(
            "UPDATE place SET lat = 53.1, lon = 20.38, coord_src = 'geonames' WHERE id = ?", {ParamLiczba(id)});
        TFormMiejsceSlownika okno(db_);
        okno.WczytajMiejsceDoOkna(id);
        EXPECT_EQ(okno.EdtWspolrzedne->text(), "53.100000, 20.380000");
        if (!p.tekst.isNull())
            okno.EdtWspolrzedne->setText(p.tekst);
        okno.BtnZapiszClick();
        ASSERT_EQ(okno.result(), QDialog::Accepted);
        EXPECT_EQ(Tekst("SELECT COALESCE(coord_src, 'NULL') FROM place WHERE id = ?", {ParamLiczba(id)}), p.zrodlo);
    }
    // The last case of the table left the place without coordinates, and this part starts from
    // that state. Reordering the table would break it.
    TFormMiejsceSlownika okno(db_);
    okno.WczytajMiejsceDoOkna(id);
    EXPECT_EQ(okno.LblStanWsp->text(), "brak współrzędnych - miejsca nie będzie na mapach");
    EXPECT_FALSE(okno.BtnMapa->isEnabled());
    // Degrees, minutes and seconds are understood too: 52 + 35/60 + 27/3600 = 52.590833 and 20 +
    // 11/60 + 38/3600 = 20.193889. The map button follows the text while it is being edited,
    // before any save.
    okno.EdtWspolrzedne->setText("52°35'27\"N 20°11'38\"E");
    EXPECT_TRUE(okno.BtnMapa->isEnabled());
    okno.BtnMapaClick();
    ASSERT_EQ(otwarte_.size(), 1);
    EXPECT_TRUE(otwarte_[0].startsWith("https://")) << otwarte_[0].toStdString();
    // Text that cannot be read is reported beside the field at once, but only the save refuses it.
    okno.EdtWspolrzedne->setText("gdzieś");
    EXPECT_EQ(okno.LblStanWsp->text(), "nie rozumiem tego zapisu współrzędnych");
    EXPECT_EQ(OdmowaZapisu(okno),
        "Miejsce|Nie rozumiem zapisu współrzędnych. Wklej je w postaci 52.590833, 20.193889 albo zostaw pole puste.");
}

// Rows of the names and parish grids that would lose what the user typed
// are refused, with the row named; only wholly empty rows are left out.
TEST_F(KroMiejscaForm, WierszeNazwIParafiiOdrzucane)
{
    const qint64 id = Miejsce("Łódź", "city");
    TParafia par;
    par.Nazwa = "Św. Stanisława";
    par.Wyznanie = "rzymskokatolickie";
    ZapiszParafie(db_, par);
    // Each case fills one grid with one faulty row. The columns of the names grid are name,
    // language, first year, last year and note; those of the parish grid are first year, last
    // year, parish and note.
    struct {
        const char* nazwa;
        QStringList nazwy, parafie;
        QString komunikat;
    } const przypadki[] = {
        {"NazwaBezNazwy", {"", "de", "1940", "1945", "okupacja"}, {},
            "Miejsce|W wierszu 1 dawnych i obcych nazw brakuje nazwy. Wpisz ją albo usuń wiersz."},
        {"NazwaZleLata", {"Litzmannstadt", "de", "1950", "1900"}, {},
            "Miejsce|Przy nazwie „Litzmannstadt” rok początku jest późniejszy niż rok końca (1950-1900)."},
        {"NieznanyJezyk", {"Lodsch", "klingoński"}, {},
            "Miejsce|Nie rozpoznaję języka „klingoński” przy nazwie „Lodsch”. Wybierz język z listy albo wpisz jego "
            "dwu- lub trzyliterowy kod ISO, np. cs."},
        {"ParafiaBezParafii", {}, {"1900", "1950", "", ""},
            "Miejsce|W wierszu 1 parafii i urzędów brakuje parafii lub urzędu. Wybierz ją z listy albo usuń wiersz."},
        {"NieznanaParafia", {}, {"", "", "Św. Nikogo"},
            "Miejsce|Nie ma w spisie parafii „Św. Nikogo”. Wybierz ją z listy albo dopisz w Archiwum -> Parafie i "
            "urzędy stanu cywilnego..."},
        {"ParafiaZleLata", {}, {"1900", "1850", "Św. Stanisława"},
            "Miejsce|W okresie przynależności rok początku jest późniejszy niż rok końca (1900-1850)."},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TFormMiejsceSlownika okno(db_);
        okno.WczytajMiejsceDoOkna(id);
        // The note serves as a marker: it must still be in the window after the refusal and must
        // not have reached the database. That shows that the checks run before the first write.
        okno.MemNotatka->setPlainText("notatka");
        if (!p.nazwy.isEmpty())
            NowyWiersz(okno.SgNazwy, p.nazwy);
        if (!p.parafie.isEmpty())
            NowyWiersz(okno.SgParafie, p.parafie);
        EXPECT_EQ(OdmowaZapisu(okno), p.komunikat);
        EXPECT_EQ(okno.MemNotatka->toPlainText(), "notatka");
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE note IS NOT NULL"), 0) << "nothing written";
    }
    // Empty rows go; the rest is written with its language and parish.
    TFormMiejsceSlownika okno(db_);
    okno.WczytajMiejsceDoOkna(id);
    NowyWiersz(okno.SgNazwy, {"", "", "", "", ""});
    // The language can be given as the list shows it, with the code in brackets; only "de" is
    // stored. The next row has an empty language, which is accepted, unlike an unknown one.
    NowyWiersz(okno.SgNazwy, {"Litzmannstadt", "niemiecki (de)", "1940", "1945"});
    NowyWiersz(okno.SgNazwy, {"Lodz", ""});
    NowyWiersz(okno.SgParafie, {"", "", "", ""});
    // The parish is matched by name without regard to case, so this finds "Św. Stanisława". The
    // last year is left empty, which keeps the period open.
    NowyWiersz(okno.SgParafie, {"1900", "", "ŚW. STANISŁAWA"});
    okno.BtnZapiszClick();
    ASSERT_EQ(okno.result(), QDialog::Accepted);
    // The main name is also a row of place_name, so is_primary = 0 keeps it out. Missing values
    // become empty texts, which is why Lodz, with neither language nor year, reads "Lodz::".
    EXPECT_EQ(Tekst("SELECT group_concat(name || ':' || COALESCE(lang, '') || ':' || COALESCE(year_from, ''), ',') "
                    "FROM (SELECT * FROM place_name WHERE place_id = ? AND is_primary = 0 ORDER BY name)",
                  {ParamLiczba(id)}),
        "Litzmannstadt:de:1940,Lodz::");
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish_extent WHERE place_id = ? AND year_from = 1900", {ParamLiczba(id)}), 1);
}

TEST_F(KroMiejscaForm, OdmowaMagazynuNicNieZapisuje)
{
    Miejsce("Borki", "village");
    TFormMiejsceSlownika okno(db_);
    okno.WczytajMiejsceDoOkna(0);
    okno.EdtNazwa->setText("Borki");
    NowyWiersz(okno.SgNazwy, {"Borken", "de"});
    EXPECT_TRUE(OdmowaZapisu(okno).startsWith("Miejsce|Miejsce o nazwie „Borki\" już jest w słowniku."));
    // If the refused save had left an id behind, the second save would try to update a place that
    // does not exist instead of adding one.
    EXPECT_EQ(okno.Id, 0) << "a new place stays new";
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_name WHERE name = 'Borken'"), 0) << "not even the names";
    // The same window is corrected and saved again. The alternate name is still in its grid and is
    // written together with the place this time.
    okno.EdtNazwa->setText("Borki Nowe");
    okno.BtnZapiszClick();
    ASSERT_EQ(okno.result(), QDialog::Accepted);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE name = 'Borki Nowe'"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_name WHERE name = 'Borken'"), 1);
}

TEST_F(KroMiejscaForm, WyznanieCmentarza)
{
    const qint64 id = Miejsce("Cmentarz Stary", "cemetery");
    db_.WykonajZ("UPDATE place SET denomination = 'prawoslawne' WHERE id = ?", {ParamLiczba(id)});
    {
        TFormMiejsceSlownika okno(db_);
        okno.WczytajMiejsceDoOkna(id);
        EXPECT_EQ(okno.CbWyznanie->currentIndex(), 3);
        // Changing to a village hides the denomination box. Saving must then leave the stored
        // value alone and not take it from a field the user cannot see.
        okno.CbRodzaj->setCurrentIndex(int(okno.KodyRodzajow.indexOf("village")));
        okno.BtnZapiszClick();
        EXPECT_EQ(Tekst("SELECT denomination FROM place WHERE id = ?", {ParamLiczba(id)}), "prawoslawne")
            << "a village keeps the stored denomination";
    }
    // The save above turned the place into a village, so its type is set back to make the
    // denomination box take part again.
    db_.WykonajZ("UPDATE place SET place_type = 'cemetery' WHERE id = ?", {ParamLiczba(id)});
    TFormMiejsceSlownika okno(db_);
    okno.WczytajMiejsceDoOkna(id);
    // The first entry means no denomination. With the box on view, choosing it clears the stored
    // value to NULL.
    okno.CbWyznanie->setCurrentIndex(0);
    okno.BtnZapiszClick();
    EXPECT_EQ(Tekst("SELECT COALESCE(denomination, 'NULL') FROM place WHERE id = ?", {ParamLiczba(id)}), "NULL");
}

TEST_F(KroMiejscaForm, PanelOkresow)
{
    // The place carries the country DE but has no jurisdiction period. The panel goes by periods
    // alone, so it starts empty and today's state is unknown.
    const qint64 id = Miejsce("Kalisz", "city", 0, "DE");
    TFormMiejsceSlownika okno(db_);
    okno.WczytajMiejsceDoOkna(id);
    EXPECT_EQ(okno.SgOkresy->rowCount(), 0);
    EXPECT_FALSE(okno.EdtOkresOd->isEnabled());
    EXPECT_FALSE(okno.CbOkresZabor->isVisibleTo(&okno));
    EXPECT_EQ(okno.LblDzis->text(), "Dziś: przynależność nieznana - wpisz okres bez roku końca");

    // The added period becomes the current one, and the fields below write straight into it,
    // without a separate step to confirm.
    okno.BtnOkresDodajClick();
    okno.EdtOkresOd->setText("1795");
    okno.EdtOkresDo->setText("1807");
    // The name comes from the state's code, so the test does not repeat the wording. The panel
    // turns it back into the code as soon as the text changes, which the next check reads from
    // Okresy.
    okno.CbOkresPanstwo->setEditText(NazwaPanstwa(&db_, "X-PRU"));
    EXPECT_EQ(okno.Okresy[0].KodPanstwa, "X-PRU");
    EXPECT_TRUE(okno.CbOkresZabor->isVisibleTo(&okno)) << "Prussia before 1918";
    okno.BtnOkresDodajClick();
    // A new period is proposed to start in the year after the previous one ends: 1807 gives 1808,
    // and further down 1939 gives 1940.
    EXPECT_EQ(okno.EdtOkresOd->text(), "1808");
    okno.EdtOkresOd->setText("1920");
    okno.EdtOkresDo->setText("1939");
    okno.CbOkresPanstwo->setEditText(NazwaPanstwa(&db_, "X-PRU"));
    EXPECT_FALSE(okno.CbOkresZabor->isVisibleTo(&okno)) << "after 1918";
    okno.CbOkresPanstwo->setEditText("Polska");
    EXPECT_FALSE(okno.CbOkresZabor->isVisibleTo(&okno));

    // Two open periods: the later one is today's.
    okno.BtnOkresDodajClick();
    EXPECT_EQ(okno.EdtOkresOd->text(), "1940");
    // With the first year cleared and no last year, this period is open at both ends. The one
    // added after it therefore has no year to start from.
    okno.EdtOkresOd->clear();
    okno.CbOkresPanstwo->setEditText("Polska");
    okno.EdtJednostka[0]->setText("wielkopolskie");
    okno.BtnOkresDodajClick();
    EXPECT_EQ(okno.EdtOkresOd->text(), "") << "after an open period";
    okno.CbOkresPanstwo->setEditText("Polska");
    okno.EdtJednostka[0]->setText("łódzkie");
    EXPECT_TRUE(okno.LblDzis->text().contains("łódzkie")) << okno.LblDzis->text().toStdString();

    // An unknown state stays visible and stops the save.
    okno.CbOkresPanstwo->setEditText("Księstwo Nibylandii");
    // The text is kept in the grid even though no code belongs to it, so the user can see what has
    // to be corrected.
    EXPECT_EQ(okno.SgOkresy->item(3, 1)->text(), "Księstwo Nibylandii");
    EXPECT_EQ(OdmowaZapisu(okno),
        "Miejsce|Nie znam państwa „Księstwo Nibylandii”. Wybierz je z listy albo dopisz w Archiwum -> Państwa...");
    // Removes the current period, which is the fourth one with the unknown state. Three remain,
    // and the next refusal is then about the years alone.
    okno.BtnOkresUsunClick();
    EXPECT_EQ(okno.SgOkresy->rowCount(), 3);
    // Selecting a row loads that period into the fields, so the years typed next change the second
    // period, the one entered as 1920-1939.
    okno.SgOkresy->setCurrentCell(1, 0);
    okno.EdtOkresOd->setText("1939");
    okno.EdtOkresDo->setText("1918");
    EXPECT_EQ(
        OdmowaZapisu(okno), "Miejsce|W okresie przynależności rok początku jest późniejszy niż rok końca (1939-1918).");
    EXPECT_EQ(okno.BiezacyOkres(), 1) << "the failing period is selected";
    // The period is now 1918-1918. Equal years are accepted as a period of a single year; only a
    // start later than the end is refused.
    okno.EdtOkresOd->setText("1918");
    okno.BtnZapiszClick();
    ASSERT_EQ(okno.result(), QDialog::Accepted);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_jurisdiction WHERE place_id = ?", {ParamLiczba(id)}), 3);
    // The country of the place is taken from its open period when it is saved, so PL replaces the
    // DE it was created with.
    EXPECT_EQ(Tekst("SELECT country_iso FROM place WHERE id = ?", {ParamLiczba(id)}), "PL")
        << "the open period's state";
}

TEST_F(KroMiejscaForm, PozycjaSpisuWOknie)
{
    // The source decides where the outer id goes. An id from "prng" is kept as text in Teryt, so
    // its leading zero survives; one from "geonames" becomes a number in GeonamesId. The other
    // field stays empty or 0.
    struct {
        const char* zrodlo;
        QString teryt;
        qint64 geonames;
    } const przypadki[] = {{"prng", "0123456", 0}, {"geonames", "", 123456}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.zrodlo);
        const qint64 id = Miejsce(QStringLiteral("Mława %1").arg(p.zrodlo), "unknown");
        // The place starts with an open period of the same state as the index entry, with a first
        // year and a note of its own, so there is something to merge into and something that could
        // be lost.
        DodajOkres(db_, id, [] {
            TOkresPrzynaleznosci o;
            o.RokOd = 1945;
            o.KodPanstwa = "PL";
            o.Notatka = "moja";
            return o;
        }());
        TFormMiejsceSlownika okno(db_);
        okno.WczytajMiejsceDoOkna(id);
        TPozycjaSpisu poz;
        poz.Nazwa = "Mława";
        poz.Rodzaj = "town";
        poz.Zrodlo = p.zrodlo;
        // Comparing with a QLatin1String compares the characters. Two plain const char pointers
        // would be compared by address.
        poz.IdZewnetrzne = p.zrodlo == QLatin1String("prng") ? "0123456" : "123456";
        poz.MaWspolrzedne = true;
        poz.Lat = 53.11;
        poz.Lon = 20.38;
        poz.Kraj = "PL";
        poz.Jednostka1 = "mazowieckie";
        // Fills the fields of the window and writes nothing yet. The open period keeps its first
        // year and note and gains only the unit it lacked; a second period would split one state
        // into two.
        okno.ZastosujPozycjeSpisuWOknie(poz);
        EXPECT_EQ(okno.BiezacyRodzaj(), "town");
        EXPECT_EQ(okno.Teryt, p.teryt);
        EXPECT_EQ(okno.GeonamesId, p.geonames);
        ASSERT_EQ(okno.Okresy.size(), 1) << "merged into the open period";
        EXPECT_EQ(okno.Okresy[0].RokOd, 1945);
        EXPECT_EQ(okno.Okresy[0].Notatka, "moja");
        EXPECT_EQ(okno.Okresy[0].Jednostka1, "mazowieckie");
        okno.BtnZapiszClick();
        ASSERT_EQ(okno.result(), QDialog::Accepted);
        // Coordinates taken over from an index keep the index as their source, whereas typed ones
        // are stored as "UI", as ZrodloWspolrzednych shows.
        EXPECT_EQ(Tekst("SELECT coord_src FROM place WHERE id = ?", {ParamLiczba(id)}), p.zrodlo)
            << "the index's source is saved with its coordinates";
    }
}

// ---------------------------------------------------------------- the dictionary

TEST_F(KroMiejscaForm, SlownikListaILicznik)
{
    const qint64 lodz = Miejsce("Łódź", "city");
    db_.WykonajZ("UPDATE place SET lat = 51.77, lon = 19.46 WHERE id = ?", {ParamLiczba(lodz)});
    db_.WykonajZ(
        "INSERT INTO place_name(place_id, name, is_primary) VALUES (?, 'Litzmannstadt', 0)", {ParamLiczba(lodz)});
    Miejsce("Bałuty", "village", lodz);
    Miejsce("Mazowsze", "region");
    Miejsce("Cmentarz Stary", "cemetery");
    TFormSlownikMiejsc okno(db_, false, 0);
    okno.WypelnijListeMiejsc();
    // The region and the cemetery are held back until CbJednostki is checked, which raises the
    // list from 2 to 4 rows. The order is alphabetical, not that of insertion.
    EXPECT_EQ(Nazwy(okno), QStringList({"Bałuty", "Łódź"}));
    EXPECT_EQ(okno.LblStan->text(), "Na liście: 2 miejsca, w tym 1 bez współrzędnych.");
    EXPECT_EQ(okno.Model->index(0, 2).data().toString(), "Łódź") << "the parent when no jurisdiction";
    EXPECT_EQ(okno.Model->index(0, 3).data().toString(), "-");
    EXPECT_EQ(okno.Model->index(1, 4).data().toString(), "1");
    okno.CbJednostki->setChecked(true);
    EXPECT_EQ(okno.Model->rowCount(), 4);
    okno.CbBezWsp->setChecked(true);
    // Both filters work together: of the four places only Łódź has coordinates, so three remain.
    EXPECT_EQ(okno.LblStan->text(), "Na liście: 3 miejsca, w tym 3 bez współrzędnych.");
    okno.CbBezWsp->setChecked(false);
    okno.CbJednostki->setChecked(false);

    // The search waits for a pause in typing; the selection survives it.
    okno.ZaznaczMiejsce(lodz);
    // Real key events go through the field as typing does and start the timer. The list must not
    // change until the timer has run out.
    QTest::keyClicks(okno.EdtSzukaj, "litz");
    EXPECT_TRUE(okno.TmrSzukaj->isActive());
    EXPECT_EQ(okno.Model->rowCount(), 2) << "not reloaded on every key";
    // qWait keeps the event loop running, without which the timer would never fire. The extra 100
    // ms allow for a late timer.
    QTest::qWait(okno.TmrSzukaj->interval() + 100);
    EXPECT_EQ(Nazwy(okno), QStringList({"Łódź"})) << "alternate names match";
    EXPECT_EQ(okno.WybraneMiejsce(), lodz);
    okno.EdtSzukaj->setText("xyz");
    QTest::qWait(okno.TmrSzukaj->interval() + 100);
    EXPECT_EQ(okno.LblStan->text(), "Na liście: 0 miejsc, w tym 0 bez współrzędnych.");
    // The selected place is no longer in the list, so the selection has to become 0 and not keep
    // an id that the user cannot see.
    EXPECT_EQ(okno.WybraneMiejsce(), 0);
}

TEST_F(KroMiejscaForm, SlownikDodajZSzukanymTekstem)
{
    TFormSlownikMiejsc okno(db_, false, 0);
    okno.WypelnijListeMiejsc();
    // The trimmed search text becomes the name in the editor of a new place, so a name that was
    // searched for in vain need not be typed again.
    okno.EdtSzukaj->setText("  Zawady  ");
    {
        TOknaModalne odp({Anuluj()});
        okno.BtnDodajClick();
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM place"), 0) << "cancel changes nothing";
    }
    // Okno answers with a function that receives the open window. It has to close that window
    // itself, here by saving, because BtnDodajClick waits for it.
    TOknaModalne odp({Okno<TFormMiejsceSlownika>([](TFormMiejsceSlownika* e) {
        EXPECT_EQ(e->windowTitle(), "Nowe miejsce");
        EXPECT_EQ(e->EdtNazwa->text(), "Zawady");
        e->BtnZapiszClick();
    })});
    okno.BtnDodajClick();
    // The list is read again after the save and the new place is selected.
    EXPECT_EQ(okno.WybraneMiejsce(), Licz("SELECT id FROM place WHERE name = 'Zawady'"));
}

// The merge and the delete run in one block each: the journal shows each as
// one entry and its undo brings everything back.
TEST_F(KroMiejscaForm, ScalanieIUsuwanieCofaDziennik)
{
    const qint64 lodz = Miejsce("Łódź", "city");
    const qint64 dup = Miejsce("Lodz", "city");
    // Two rows point to the duplicate: this village through its parent and Jan's birth through its
    // place. They are the 2 references reported by the merge and, after the undo, the 2 uses that
    // stop the delete.
    const qint64 baluty = Miejsce("Bałuty", "village", dup);
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    Zdarzenie(jan, "birth", 1900, dup);
    ZalozDziennik(db_);
    TFormSlownikMiejsc okno(db_, false, 0);
    okno.WypelnijListeMiejsc();
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno.BtnScalClick();
        EXPECT_EQ(odp.Opisy,
            QStringList({"Scalanie miejsc|Wskaż na liście miejsce, które jest duplikatem - to ono zniknie."}));
    }
    // Into a place that lies inside it: refused, both stay.
    okno.ZaznaczMiejsce(dup);
    {
        // Three windows open in turn: the picker, the question and the result. Each takes one
        // position in Opisy, so the final message is at index 2.
        TOknaModalne odp({Okno<TFormSlownikMiejsc>([&](TFormSlownikMiejsc* w) {
                              EXPECT_EQ(w->windowTitle(), "Z którym miejscem scalić „Lodz\"?");
                              EXPECT_FALSE(Nazwy(*w).contains("Lodz")) << "the duplicate is left out";
                              EXPECT_EQ(w->BtnDodaj, nullptr);
                              w->ZaznaczMiejsce(baluty);
                              w->BtnWybierzClick();
                          }),
            Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)});
        // The target lies inside the duplicate. Moving everything that points to the duplicate
        // over to the target would make the target its own parent.
        okno.BtnScalClick();
        EXPECT_EQ(odp.Opisy.value(2),
            "Scalanie miejsc|Miejsce docelowe leży w scalanym miejscu - najpierw przepnij je wyżej.");
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM place"), 3);
    }
    // Counted just before the merge, so the check holds whatever the journal contains by then.
    const qint64 przed = Licz("SELECT COUNT(*) FROM undo_batch");
    {
        TOknaModalne odp({Okno<TFormSlownikMiejsc>([&](TFormSlownikMiejsc* w) {
                              w->ZaznaczMiejsce(lodz);
                              w->BtnWybierzClick();
                          }),
            Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)});
        okno.BtnScalClick();
        EXPECT_EQ(odp.Opisy.value(2), "Scalanie miejsc|Scalone. Przepiętych odwołań: 2.");
    }
    EXPECT_EQ(okno.WybraneMiejsce(), lodz);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM undo_batch"), przed + 1) << "one journal entry";
    // The highest id is the latest entry, which is the merge.
    CofnijWpis(db_, Licz("SELECT MAX(id) FROM undo_batch"));
    // The family has just one event, so no condition is needed. Its place and the parent of Bałuty
    // must both point to the duplicate again.
    EXPECT_EQ(Licz("SELECT place_id FROM event"), dup) << "the merge undone";
    EXPECT_EQ(Licz("SELECT parent_id FROM place WHERE id = ?", {ParamLiczba(baluty)}), dup);

    // A place in use is refused with the dictionary's message.
    okno.WypelnijListeMiejsc();
    okno.ZaznaczMiejsce(dup);
    {
        // The question comes first and the refusal only after Yes, so two answers are needed. The
        // place that can be deleted further down needs one.
        TOknaModalne odp({Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)});
        okno.BtnUsunClick();
        EXPECT_EQ(odp.Opisy.value(0), "Miejsca|Usunąć „Lodz\" ze słownika?");
        EXPECT_TRUE(odp.Opisy.value(1).startsWith("Miejsca|To miejsce jest użyte 2 razy."))
            << odp.Opisy.value(1).toStdString();
    }
    // After the undo nothing refers to Łódź, so it may be deleted. The extra name checks that the
    // undo also restores rows that belong to the place.
    db_.WykonajZ("INSERT INTO place_name(place_id, name, is_primary) VALUES (?, 'Lodsch', 0)", {ParamLiczba(lodz)});
    okno.ZaznaczMiejsce(lodz);
    {
        TOknaModalne odp({Przycisk(QMessageBox::Yes)});
        okno.BtnUsunClick();
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE id = ?", {ParamLiczba(lodz)}), 0);
    CofnijWpis(db_, Licz("SELECT MAX(id) FROM undo_batch"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place WHERE id = ?", {ParamLiczba(lodz)}), 1) << "the delete undone";
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place_name WHERE place_id = ? AND name = 'Lodsch'", {ParamLiczba(lodz)}), 1)
        << "with its names";
}

TEST_F(KroMiejscaForm, SlownikBezZaznaczeniaIMapa)
{
    const qint64 id = Miejsce("Borki", "village");
    TFormSlownikMiejsc okno(db_, false, 0);
    okno.WypelnijListeMiejsc();
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok), Przycisk(QMessageBox::Ok)});
        okno.BtnEdytujClick();
        okno.BtnMieszkancyClick();
        EXPECT_EQ(odp.Opisy, QStringList({"Miejsca|Wskaż miejsce na liście.", "Miejsca|Wskaż miejsce na liście."}));
        // Deleting and opening the map do nothing when no place is selected; unlike the two
        // buttons above, they have no answer prepared for a message.
        okno.BtnUsunClick();
        okno.BtnMapaClick();
    }
    okno.ZaznaczMiejsce(id);
    {
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno.BtnMapaClick();
        EXPECT_TRUE(odp.Opisy.value(0).startsWith("Miejsca|To miejsce nie ma jeszcze współrzędnych."));
    }
    db_.WykonajZ("UPDATE place SET lat = 52.5, lon = 21 WHERE id = ?", {ParamLiczba(id)});
    // The list has not been read again since the UPDATE, so the button must take the coordinates
    // from the database and not from the row on display.
    okno.BtnMapaClick();
    // The address holds the coordinates twice: mlat and mlon place the marker, and the part after
    // # sets the zoom, 13, and the centre. Both need six decimals and a decimal point, whatever
    // the regional settings.
    EXPECT_EQ(otwarte_,
        QStringList({"https://www.openstreetmap.org/?mlat=52.500000&mlon=21.000000#map=13/52.500000/21.000000"}));
    // Anything but https is turned down before the hook is called: the function returns false and
    // the record does not grow.
    EXPECT_FALSE(OtworzMapeWWW("file:///etc/passwd"));
    EXPECT_FALSE(OtworzMapeWWW("http://example.org/"));
    EXPECT_EQ(otwarte_.size(), 1) << "only https addresses are opened";
}

TEST_F(KroMiejscaForm, UzupelnienieZeSpisu)
{
    {
        TFormSlownikMiejsc okno(db_, false, 0);
        TOknaModalne odp({Przycisk(QMessageBox::Ok)});
        okno.UzupelnijZeSpisuClick();
        EXPECT_TRUE(odp.Opisy.value(0).startsWith("Spis miejscowości|W katalogu programu nie ma spisów"));
    }
    // The user's country is a setting shared by the whole program, so the old value is kept and
    // put back at the end.
    const QString krajPrzed = KrajUzytkownika();
    UstawKrajUzytkownika("PL");
    TSpisTestowy pl(katalog_.Sciezka(), "pl.db", "PL", "prng", "2024-01-01");
    TWpisSpisu w;
    w.Nazwa = "Zawady";
    w.MaWspolrzedne = true;
    w.Lat = 52.1;
    w.Lon = 20.1;
    w.Jednostka1 = "mazowieckie";
    w.IdZewnetrzne = "0000001";
    pl.Wpis(w);
    // The same object is reused, so the second entry keeps the name and longitude and differs in
    // unit, id and latitude. Two villages with one name cannot be told apart automatically, which
    // is what brings up the question to the user.
    w.Jednostka1 = "łódzkie";
    w.IdZewnetrzne = "0000002";
    w.Lat = 51.5;
    pl.Wpis(w);
    // The index file is finished and closed before the window looks for it.
    pl.Zamknij();
    Miejsce("Zawady", "village");
    // Names that no index contains. There are 25 of them because the summary names only the first
    // 20 and counts the rest, "i 5 innych". The two-digit numbers make alphabetical order agree
    // with numerical order.
    for (int i = 0; i < 25; ++i)
        Miejsce(QStringLiteral("Nibywieś %1").arg(i, 2, 10, QLatin1Char('0')), "village");
    TFormSlownikMiejsc okno(db_, false, 0);
    okno.WypelnijListeMiejsc();
    // The answers follow the order of the run: consent to start, the choice for Zawady, and the
    // summary. The made-up names have no hits and so open no window.
    TOknaModalne odp({Przycisk(QMessageBox::Yes), Okno<TFormSpisMiejsc>([](TFormSpisMiejsc* s) {
                          EXPECT_TRUE(s->windowTitle().startsWith("Które to „Zawady”?"));
                          EXPECT_EQ(s->LvWyniki->topLevelItemCount(), 2);
                          s->LvWyniki->setCurrentItem(s->LvWyniki->topLevelItem(1));
                          s->BtnWybierzClick();
                      }),
        Przycisk(QMessageBox::Ok)});
    okno.UzupelnijZeSpisuClick();
    ASSERT_EQ(odp.Opisy.size(), 3);
    // The numbers add up: 26 places checked are 1 filled in by choice and 25 without a hit.
    EXPECT_EQ(odp.Opisy[2],
        "Miejsca|Sprawdzonych miejsc: 26.\nUzupełnionych: 1 (samodzielnie: 0, wskazanych przez Ciebie: 1).\n"
        "Pominiętych: 0. Bez trafienia w spisach: 25.\n\nNie ma w spisach: Nibywieś 00, Nibywieś 01, Nibywieś 02, "
        "Nibywieś 03, Nibywieś 04, Nibywieś 05, Nibywieś 06, Nibywieś 07, Nibywieś 08, Nibywieś 09, Nibywieś 10, "
        "Nibywieś 11, Nibywieś 12, Nibywieś 13, Nibywieś 14, Nibywieś 15, Nibywieś 16, Nibywieś 17, Nibywieś 18, "
        "Nibywieś 19 i 5 innych");
    // Only checks that an id was taken over; which of the two entries stands second in the list is
    // left open.
    EXPECT_FALSE(Tekst("SELECT COALESCE(teryt, '') FROM place WHERE name = 'Zawady'").isEmpty());
    UstawKrajUzytkownika(krajPrzed);
}

// ---------------------------------------------------------------- the inhabitants

TEST_F(KroMiejscaForm, Mieszkancy)
{
    const qint64 wies = Miejsce("Zawady", "village");
    const qint64 czesc = Miejsce("Zawady Górne", "settlement", wies);
    const qint64 pusta = Miejsce("Borki", "village");
    const qint64 jan = Osoba("Jan", "Kowalski", "M");
    Zdarzenie(jan, "birth", 1900, wies);
    Zdarzenie(jan, "death", 1950, czesc);
    const qint64 anna = Osoba("Anna", "Nowak", "F");
    // Anna is linked only to the settlement inside the village. She must still be listed, because
    // the inhabitants of a place include those of its parts. Jan has events in both places and
    // must appear once.
    Zdarzenie(anna, "residence", 1920, czesc);
    {
        TFormMieszkancy okno(db_, pusta, "Borki");
        okno.WypelnijMieszkancow();
        EXPECT_EQ(okno.LvOsoby->topLevelItemCount(), 0);
        EXPECT_EQ(okno.LblStan->text(), "Żadne zdarzenie w rodzinie nie wskazuje tego miejsca.");
    }
    TFormMieszkancy okno(db_, wies, "Zawady");
    okno.WypelnijMieszkancow();
    EXPECT_EQ(okno.windowTitle(), "Mieszkańcy - Zawady");
    ASSERT_EQ(okno.LvOsoby->topLevelItemCount(), 2) << "one row per person";
    EXPECT_EQ(okno.LblStan->text(), "Osób: 2. Dwuklik otwiera kartę osoby.");

    QList<qint64> otwarte;
    // What the hook below returns: 0 stands for a cancelled person card, an id for a saved one.
    // The hook captures it by reference, so changing it later changes the next answer.
    qint64 zwrot = 0;
    TOknaMiejsc okna;
    okna.EdytujOsobe = [&](TKroDb&, qint64 id, QWidget*) {
        otwarte << id;
        // Imitates an edit that moves Anna's event to another place. Only a list that is read
        // again after the save can lose her row.
        if (zwrot > 0)
            db_.WykonajZ("UPDATE event SET place_id = ? WHERE person_id = ?", {ParamLiczba(pusta), ParamLiczba(anna)});
        return zwrot;
    };
    UstawOknaMiejsc(okna);
    okno.LvOsobyDblClick();
    EXPECT_TRUE(otwarte.isEmpty()) << "nothing selected";
    // findItems gives an empty list when nothing matches, and value(0) turns that into a null
    // pointer, which the ASSERT catches before it is used.
    QTreeWidgetItem* e = okno.LvOsoby->findItems("Anna", Qt::MatchContains).value(0);
    ASSERT_TRUE(e);
    okno.LvOsoby->setCurrentItem(e);
    okno.LvOsobyDblClick();
    EXPECT_EQ(okno.LvOsoby->topLevelItemCount(), 2) << "cancelled: the list stays";
    zwrot = anna;
    okno.LvOsobyDblClick();
    // The card was opened twice for the same person, once cancelled and once saved. The first
    // double click, with nothing selected, added nothing.
    EXPECT_EQ(otwarte, QList<qint64>({anna, anna}));
    EXPECT_EQ(okno.LvOsoby->topLevelItemCount(), 1) << "saved: the list is read again";
}

// For a look at the windows under a real display, one at a time:
// kro_places_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Pokaz*'
class KroMiejscaFormPokaz : public KroMiejscaForm {
protected:
    void SetUp() override
    {
        // The base has to run first, because it closes the indexes and diverts web addresses.
        // Everything after it is sample data for the windows shown below.
        KroMiejscaForm::SetUp();
        lodz_ = Miejsce("Łódź", "city", 0, "PL");
        db_.WykonajZ("UPDATE place SET lat = 51.7592, lon = 19.4560, note = 'Miasto włókniarzy.' WHERE id = ?",
            {ParamLiczba(lodz_)});
        db_.WykonajZ("INSERT INTO place_name(place_id, name, lang, year_from, year_to, is_primary) "
                     "VALUES (?, 'Litzmannstadt', 'de', 1940, 1945, 0)",
            {ParamLiczba(lodz_)});
        TOkresPrzynaleznosci o;
        o.RokOd = 1815;
        o.RokDo = 1915;
        o.KodPanstwa = "X-RUI";
        o.Zabor = "rosyjski";
        o.Jednostka1 = "piotrkowska";
        DodajOkres(db_, lodz_, o);
        // Starts again from an empty period. Otherwise the last year 1915 and the partition of the
        // first one would carry over, and the second period would not be open.
        o = TOkresPrzynaleznosci();
        o.RokOd = 1999;
        o.KodPanstwa = "PL";
        o.Jednostka1 = "łódzkie";
        o.Jednostka2 = "Łódź";
        DodajOkres(db_, lodz_, o);
        TParafia par;
        par.Nazwa = "Wniebowzięcia NMP";
        par.Wyznanie = "rzymskokatolickie";
        TZasieg z;
        z.RokOd = 1900;
        z.Notatka = "księgi od 1900";
        // The parish has to be saved first, because its extent row refers to the id that
        // ZapiszParafie returns.
        DodajZasieg(db_, ZapiszParafie(db_, par), lodz_, z);
        Miejsce("Bałuty", "village", lodz_);
        const qint64 zawady = Miejsce("Zawady", "village");
        db_.WykonajZ("UPDATE place SET lat = 52.1, lon = 20.2 WHERE id = ?", {ParamLiczba(zawady)});
        // Thirty people make the list of inhabitants long. Births run from 1850 to 1879 and deaths
        // from 1910 to 1939, so each person lives 60 years, and the two surnames alternate.
        for (int i = 0; i < 30; ++i) {
            const qint64 o = Osoba(QStringLiteral("Jan %1").arg(i), i % 2 ? "Kowalski" : "Nowak", "M");
            Zdarzenie(o, "birth", 1850 + i, lodz_);
            Zdarzenie(o, "death", 1910 + i, lodz_);
        }
    }
    qint64 lodz_ = 0;
};

TEST_F(KroMiejscaFormPokaz, DISABLED_PokazSlownik)
{
    TFormSlownikMiejsc okno(db_, false, 0);
    okno.WypelnijListeMiejsc();
    okno.ZaznaczMiejsce(lodz_);
    okno.show();
    // show returns at once, so the wait is what keeps the window open. It runs the event loop, and
    // the window can be used for these 8 seconds before the test ends and destroys it.
    QTest::qWait(8000);
}

TEST_F(KroMiejscaFormPokaz, DISABLED_PokazEdytor)
{
    TFormMiejsceSlownika edytor(db_);
    edytor.WczytajMiejsceDoOkna(lodz_);
    edytor.show();
    QTest::qWait(8000);
}

TEST_F(KroMiejscaFormPokaz, DISABLED_PokazMieszkancow)
{
    TFormMieszkancy mieszkancy(db_, lodz_, "Łódź");
    mieszkancy.WypelnijMieszkancow();
    mieszkancy.show();
    QTest::qWait(8000);
}

} // namespace
