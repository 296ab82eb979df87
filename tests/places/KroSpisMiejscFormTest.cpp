// The search window over the place index: the delayed search with its
// limits, the country list, the kind texts, and the pick and batch modes
// with their buttons and keys.
#include "places/KroSpisMiejscForm.h"

#include "app/KroHelpForm.h"
#include "app/KroJezyk.h"
#include "places/KroPanstwa.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"
#include "tests/places/SpisyTestowe.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Drives the place search window over small index files written to the fixture's directory.
// Spisy() builds them, and it has to run before the window or WybierzZeSpisu looks for indexes.
// Open indexes, the user's country and the handler that opens addresses are shared by the whole
// program, so SetUp puts them in a known state and TearDown puts them back. Searches are started
// directly with Szukaj() or by waiting for the window's timer.
class KroSpisMiejscForm : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        ZamknijSpisy();
        krajPrzed_ = KrajUzytkownika();
        UstawKrajUzytkownika(QStringLiteral("PL"));
        // Records the addresses in place of starting a browser. The lambda holds this, so TearDown
        // must remove it before the fixture goes away.
        UstawOtwarcieAdresu([this](const QUrl& u) {
            otwarte_ << u.toString();
            return true;
        });
    }
    void TearDown() override
    {
        UstawOtwarcieAdresu({});
        ZamknijSpisy();
        UstawKrajUzytkownika(krajPrzed_);
    }
    // A Polish index and a German one.
    void Spisy()
    {
        TSpisTestowy pl(katalog_.Sciezka(), "pl.db", "PL", "prng", "2024-01-01");
        TWpisSpisu w;
        w.Nazwa = "Łódź";
        w.Rodzaj = "city";
        w.RodzajZrodlowy = "miasto";
        w.MaWspolrzedne = true;
        w.Lat = 51.7592;
        w.Lon = 19.456;
        w.Jednostka1 = "łódzkie";
        const qint64 lodz = pl.Wpis(w);
        // A second, historical name of the same place: typing "litz" must find Łódź through it.
        pl.Nazwa(lodz, "Litzmannstadt", "hist", "de");
        // Starts from an empty entry, so that Łódka does not inherit the kind, coordinates and
        // region of Łódź.
        w = TWpisSpisu();
        w.Nazwa = "Łódka";
        pl.Wpis(w);
        // 310 rows with a common prefix, ten more than the window shows, to reach the limit.
        for (int i = 0; i < 310; ++i) {
            w.Nazwa = QStringLiteral("Zawady %1").arg(i);
            pl.Wpis(w);
        }
        pl.Zamknij();
        TSpisTestowy de(katalog_.Sciezka(), "de.db", "DE", "geonames", "2024-02-01");
        w = TWpisSpisu();
        w.Nazwa = "Lodenau";
        w.RodzajZrodlowy = "PPLA3";
        de.Wpis(w);
        de.Zamknij();
    }
    static QStringList Kolumna(const TFormSpisMiejsc& okno, int k)
    {
        QStringList l;
        for (int i = 0; i < okno.LvWyniki->topLevelItemCount(); ++i)
            l << okno.LvWyniki->topLevelItem(i)->text(k);
        return l;
    }
    QString krajPrzed_;
    QStringList otwarte_;
};

TEST_F(KroSpisMiejscForm, BezSpisowKomunikat)
{
    // Spisy() is not called here, so the message replaces the search window and the call returns
    // false.
    TOknaModalne odp({Przycisk(QMessageBox::Ok)});
    TPozycjaSpisu p;
    EXPECT_FALSE(WybierzZeSpisu("Łódź", p));
    EXPECT_EQ(odp.Opisy,
        QStringList({"Spis miejscowości|W katalogu programu nie ma spisów miejscowości (slowniki\\miejscowosci). Spisy "
                     "państw są do pobrania ze strony programu: każdy osobno albo cały komplet. Rozpakuj je do "
                     "katalogu programu."}));
    EXPECT_FALSE(SaSpisy(false));
}

TEST_F(KroSpisMiejscForm, SzukanieZOpoznieniem)
{
    Spisy();
    TFormSpisMiejsc okno(false);
    // The entry for all indexes plus Poland and Germany.
    EXPECT_EQ(okno.CbPanstwo->count(), 3);
    EXPECT_EQ(okno.CbPanstwo->itemText(0), "(wszystkie spisy)");
    EXPECT_TRUE(okno.LblZrodla->text().startsWith("Źródła: ")) << okno.LblZrodla->text().toStdString();

    // One letter, also with spaces: the two-letter message; a Cyrillic
    // letter is two bytes and searches.
    for (const char* jedna : {"Ł", "l  "}) {
        okno.UstawNazwe(QString::fromUtf8(jedna));
        okno.Szukaj();
        EXPECT_EQ(okno.LblStan->text(), "Wpisz co najmniej dwie litery nazwy.");
        EXPECT_EQ(okno.LvWyniki->topLevelItemCount(), 0);
    }
    // "Ł" takes two bytes in UTF-8 as well, yet it was refused above, so the limit is not measured
    // on the raw text.
    okno.UstawNazwe("Ж");
    okno.Szukaj();
    EXPECT_EQ(okno.LblStan->text(), "Znaleziono: 0.");

    okno.UstawNazwe(QString());
    QTest::keyClicks(okno.EdtNazwa, "litz");
    EXPECT_TRUE(okno.TmrSzukaj->isActive());
    EXPECT_EQ(okno.LvWyniki->topLevelItemCount(), 0) << "no search per key";
    // qWait runs the event loop, without which the timer could not fire; the extra 100 ms is a
    // margin for a late one.
    QTest::qWait(okno.TmrSzukaj->interval() + 100);
    EXPECT_EQ(Kolumna(okno, 0), QStringList({"Łódź (Litzmannstadt)"})) << "both names";
    EXPECT_EQ(Kolumna(okno, 1), QStringList({"miasto"}));
    EXPECT_EQ(Kolumna(okno, 3), QStringList({"łódzkie"}));
    EXPECT_EQ(Kolumna(okno, 5), QStringList({"51.759200, 19.456000"}));
    EXPECT_EQ(okno.LblStan->text(), "Znaleziono: 1.");

    // Letters are compared without their marks: "Lod" finds Łódź, Łódka and Lodenau, so both
    // indexes answer.
    okno.UstawNazwe("Lod");
    okno.Szukaj();
    EXPECT_EQ(okno.LvWyniki->topLevelItemCount(), 3);
    // The row is looked up by the country's name, so the test does not depend on the order of the
    // list. A change of country goes through the same delay as typing.
    okno.CbPanstwo->setCurrentIndex(okno.CbPanstwo->findText(NazwaPanstwa(nullptr, "DE")));
    QTest::qWait(okno.TmrSzukaj->interval() + 100);
    EXPECT_EQ(Kolumna(okno, 0), QStringList({"Lodenau"})) << "one country's index";
    EXPECT_EQ(Kolumna(okno, 1), QStringList({"wieś, siedziba jednostki"}));

    okno.CbPanstwo->setCurrentIndex(0);
    okno.UstawNazwe("Zawady");
    okno.Szukaj();
    EXPECT_EQ(okno.LvWyniki->topLevelItemCount(), 300);
    EXPECT_EQ(okno.LblStan->text(), "Pokazuję pierwsze 300 - wpisz dłuższą nazwę albo wybierz państwo.");
}

TEST_F(KroSpisMiejscForm, OpisRodzaju)
{
    // The source's own kind decides first and Rodzaj fills the gaps. "kolonia" is shown as it
    // stands, PPLX replaces the word for the size, PPLA2 adds to it, and the unknown XYZ leaves
    // plain "miasteczko".
    struct {
        const char* zrodlo;
        const char* kod;
        const char* rodzaj;
        QString tekst;
    } const przypadki[] = {
        {"prng", "", "village", "wieś"},
        {"prng", "kolonia", "village", "kolonia"},
        {"geonames", "PPLX", "village", "część miejscowości"},
        {"geonames", "PPLCH", "village", "miejscowość historyczna"},
        {"geonames", "PPLG", "city", "stolica"},
        {"geonames", "PPLA2", "town", "miasteczko, siedziba jednostki"},
        {"geonames", "PPLF", "village", "gospodarstwa (farmy)"},
        {"geonames", "XYZ", "town", "miasteczko"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.kod);
        TPozycjaSpisu poz;
        poz.Zrodlo = p.zrodlo;
        poz.RodzajZrodlowy = p.kod;
        poz.Rodzaj = p.rodzaj;
        EXPECT_EQ(OpisRodzajuPozycji(poz), p.tekst);
    }
}

TEST_F(KroSpisMiejscForm, WyborIMapa)
{
    Spisy();
    TOknaModalne odp({Okno<TFormSpisMiejsc>([this](TFormSpisMiejsc* s) {
        EXPECT_EQ(s->EdtNazwa->text(), "Łódź");
        EXPECT_FALSE(s->TmrSzukaj->isActive()) << "the program's write starts no timer";
        ASSERT_EQ(s->LvWyniki->topLevelItemCount(), 1) << "searched at once";
        s->BtnMapaClick();
        // value(0) gives an empty text when nothing was opened, so the check fails instead of
        // reading past the end of the list.
        EXPECT_EQ(otwarte_.value(0).left(8), "https://");
        s->LvWyniki->clearSelection();
        // A second queue inside the first one's action, because the message opens on top of the
        // search window. Return acts as the choose button and, with no row selected, must not
        // close the window.
        TOknaModalne wskaz({Przycisk(QMessageBox::Ok)});
        QTest::keyClick(s, Qt::Key_Return);
        EXPECT_EQ(wskaz.Opisy, QStringList({"Spis miejscowości|Wskaż miejscowość na liście."}));
        s->LvWyniki->setCurrentItem(s->LvWyniki->topLevelItem(0));
        s->BtnWybierzClick();
    })});
    TPozycjaSpisu p;
    ASSERT_TRUE(WybierzZeSpisu("Łódź", p));
    EXPECT_EQ(p.Nazwa, "Łódź");
    TOknaModalne esc({Okno<TFormSpisMiejsc>([](TFormSpisMiejsc* s) { QTest::keyClick(s, Qt::Key_Escape); })});
    EXPECT_FALSE(WybierzZeSpisu("Łódź", p)) << "Esc cancels";
}

TEST_F(KroSpisMiejscForm, TrybWsadowy)
{
    Spisy();
    TMiejsceSlownika m;
    m.Nazwa = "Zawady";
    // The candidates share a name, so the id alone tells which one came back.
    TPozycjaSpisu a, b;
    a.Nazwa = "Zawady";
    a.Id = 1;
    b.Nazwa = "Zawady";
    b.Id = 2;
    struct {
        const char* nazwa;
        std::function<void(TFormSpisMiejsc*)> akcja;
        // 0 means a candidate was chosen, 1 that the place was skipped, 2 that the user left the
        // batch. Esc skips one place, while closing the window by its frame ends the whole run.
        qint32 wynik;
        qint64 id;
    } const przypadki[] = {
        {"Zapisz",
            [](TFormSpisMiejsc* s) {
                EXPECT_EQ(s->windowTitle(), "Które to „Zawady”? Do sprawdzenia zostało jeszcze: 7.");
                EXPECT_EQ(s->LvWyniki->topLevelItemCount(), 2) << "the candidates, not a search";
                EXPECT_EQ(s->BtnWybierz, nullptr);
                // The second row is taken on purpose: a window that returned its first candidate
                // regardless would give id 1 and fail.
                s->LvWyniki->setCurrentItem(s->LvWyniki->topLevelItem(1));
                s->BtnWybierzClick();
            },
            0, 2},
        {"Pomin", [](TFormSpisMiejsc* s) { s->BtnPomin->click(); }, 1, 0},
        {"Esc", [](TFormSpisMiejsc* s) { QTest::keyClick(s, Qt::Key_Escape); }, 1, 0},
        {"Wyjdz", [](TFormSpisMiejsc* s) { s->BtnWyjdz->click(); }, 2, 0},
        {"Ramka", [](TFormSpisMiejsc* s) { s->close(); }, 2, 0},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TOknaModalne odp({Okno<TFormSpisMiejsc>(p.akcja)});
        // Fresh for each case, so an id of 0 shows that skipping or leaving wrote nothing into it.
        TPozycjaSpisu wybrana;
        EXPECT_EQ(KtoreTo(m, {a, b}, 7, wybrana), p.wynik);
        EXPECT_EQ(wybrana.Id, p.id);
    }
}

// For a look at the window under a real display:
// kro_places_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Pokaz*'
TEST_F(KroSpisMiejscForm, DISABLED_PokazSpis)
{
    Spisy();
    // The window is modal, so the wait has to happen inside the action; reject() then closes it
    // and lets WybierzZeSpisu return.
    TOknaModalne odp({Okno<TFormSpisMiejsc>([](TFormSpisMiejsc* s) {
        QTest::qWait(8000);
        s->reject();
    })});
    TPozycjaSpisu p;
    WybierzZeSpisu("Łód", p);
}

} // namespace
