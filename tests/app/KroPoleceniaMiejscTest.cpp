// The place and map commands of the main window, driven through its menu:
// the family guard, the places and cemeteries windows, the maps written into
// export/mapy/ and opened only when just written, and the base layer kept
// per family and mirrored by the Mapy menu.
#include "app/KroPoleceniaMiejsc.h"

#include "app/KroHelpForm.h"
#include "app/KroMainForm.h"
#include "app/KroProgram.h"
#include "app/KroUstawienia.h"
#include "core/KroDb.h"
#include "core/KroUstawieniaRodziny.h"
#include "places/KroCmentarzeForm.h"
#include "places/KroMiejscaForm.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QUrl>

namespace {

// Runs menu commands of a TFormGlowne against a family file prepared through db_ and checks
// titles, messages and files written. Polecenie gets the answers to the modal windows in the order
// they appear, so a missing or extra window shows up as a failure. Addresses the program wants
// opened land in otwarte_, which lets a test tell a page that was written from one that was also
// opened. The window and db_ use the same file: SetUp closes db_, and a test that needs more rows
// opens it again and closes it before building the window.
class KroPoleceniaMiejscTest : public TRodzinaTestu {
protected:
    void SetUp() override
    {
        // Stored before a test body builds its window, so the setting already holds when that
        // window starts.
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
        // Returning true reports the address as opened, so the program goes on as it would after a
        // real browser start.
        UstawOtwarcieAdresu([this](const QUrl& u) {
            otwarte_ << u;
            return true;
        });
        db_.Zamknij();
    }
    // The handler captures this fixture; left installed, a later call would write into a destroyed
    // otwarte_.
    void TearDown() override { UstawOtwarcieAdresu({}); }
    static bool Zaznaczona(TFormGlowne& okno, const char* nazwa)
    {
        return okno.Akcja(QString::fromLatin1(nazwa))->isChecked();
    }
    QString Mapa(const QString& nazwa) const { return katalog_.Sciezka("export/mapy/" + nazwa + ".html"); }
    QList<QUrl> otwarte_;
};

// The window is never given a file, so the commands must stop at the same message and open nothing
// else.
TEST_F(KroPoleceniaMiejscTest, BezRodziny)
{
    TFormGlowne okno;
    ASSERT_FALSE(okno.Db.Otwarta());
    for (const char* polecenie : {"MnuSlownikMiejsc", "MnuCmentarze", "MnuMapaUrodzen", "MnuMapaWedrowek",
             "MnuMapaParafii", "MnuPodkladKontur"}) {
        SCOPED_TRACE(polecenie);
        // A fresh list on each pass makes the comparison demand exactly one message per command.
        QStringList teksty;
        Polecenie(okno, polecenie, {Przycisk(QMessageBox::Ok, &teksty)});
        EXPECT_EQ(teksty, QStringList({"Najpierw otwórz rodzinę."}));
    }
    // The menu is not really shown here, so its signal is emitted by hand. MnuPodkladKontur was
    // refused in the loop, and the mark must stand at MnuPodkladOsm.
    emit okno.MnuMapy->aboutToShow();
    EXPECT_TRUE(Zaznaczona(okno, "MnuPodkladOsm"));
}

// One window class is reached in two ways, told apart by its title and by the state of CbBezWsp.
TEST_F(KroPoleceniaMiejscTest, OknaMiejscICmentarzy)
{
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    QStringList tytuly;
    Polecenie(okno, "MnuSlownikMiejsc", {Okno<TFormSlownikMiejsc>([](TFormSlownikMiejsc* w) {
        EXPECT_FALSE(w->CbBezWsp->isChecked());
        w->reject();
    })},
        &tytuly);
    EXPECT_EQ(tytuly, QStringList({"Archiwum - miejsca"}));
    {
        TOknaModalne odp({Okno<TFormSlownikMiejsc>([](TFormSlownikMiejsc* w) {
            EXPECT_TRUE(w->CbBezWsp->isChecked());
            w->reject();
        })});
        // This way in has no menu action in the test, so the command object is found among the
        // window's children and called directly. The answers in odp have to exist before the call,
        // which returns only after the window is closed.
        auto* polecenia = okno.findChild<TPoleceniaMiejsc*>();
        ASSERT_TRUE(polecenia);
        polecenia->PokazMiejscaBezWspolrzednych();
        EXPECT_EQ(odp.Tytuly, QStringList({"Miejsca bez współrzędnych - do uzupełnienia"}));
    }
    Polecenie(okno, "MnuCmentarze", {Okno<TFormCmentarze>([](TFormCmentarze* w) { w->reject(); })}, &tytuly);
    // One title is expected although the list was used before: Polecenie replaces its content.
    EXPECT_EQ(tytuly, QStringList({"Archiwum - cmentarze"}));
}

TEST_F(KroPoleceniaMiejscTest, PodkladNaRodzine)
{
    // Another family like this one, on on-line tiles.
    const QString druga = katalog_.Sciezka("db/Druga.db");
    // Copied before the base layer is changed, so the second family does not carry "kontur".
    ASSERT_TRUE(QFile::copy(Plik(), druga));
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    Polecenie(okno, "MnuPodkladKontur", {});
    EXPECT_EQ(CzytajUstawienieRodziny(&okno.Db, KluczeRodziny::MapyPodklad), "kontur");
    EXPECT_TRUE(Zaznaczona(okno, "MnuPodkladKontur"));
    // setChecked emits toggled but not triggered, so the command does not run. The menu now shows
    // the wrong entry while the family still holds "kontur", and aboutToShow has to put it right.
    okno.Akcja("MnuPodkladOsm")->setChecked(true);
    emit okno.MnuMapy->aboutToShow();
    EXPECT_TRUE(Zaznaczona(okno, "MnuPodkladKontur")) << "the menu shows the family's setting";
    okno.OtworzRodzine(druga);
    emit okno.MnuMapy->aboutToShow();
    EXPECT_TRUE(Zaznaczona(okno, "MnuPodkladOsm"));
}

// The number of opened pages is followed through the whole test: 0 while the answer is No or
// Cancel, then 1 for births, 2 for parishes and 3 for the route.
TEST_F(KroPoleceniaMiejscTest, MapyZapisaneIOtwarte)
{
    db_.Otworz(Plik());
    // The id is fixed, so the route's page name, mapa_wedrowek_42, is known in advance.
    Wstaw("INSERT INTO person(id, uuid, sex) VALUES (42, 'u-42', 'M')");
    Nazwa(42, "Jan", "Kowalski", true);
    const qint64 krakow = Miejsce("Kraków", "city");
    Zdarzenie(42, "birth", 1901, krakow);
    db_.Zamknij();
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());

    // The route of no one: the user is told to choose a person first.
    QStringList teksty;
    Polecenie(okno, "MnuMapaWedrowek", {Przycisk(QMessageBox::Ok, &teksty)});
    EXPECT_EQ(teksty, QStringList({"Najpierw wskaż osobę na liście - mapa pokazuje drogę życia jednej osoby."}));

    // Without coordinates: written, asked, and No leaves it unopened.
    okno.PrzejdzDoOsoby(42);
    ASSERT_EQ(okno.FOsobaId, 42);
    Polecenie(okno, "MnuMapaWedrowek", {Przycisk(QMessageBox::No)});
    EXPECT_TRUE(QFile::exists(Mapa("mapa_wedrowek_42")));
    Polecenie(okno, "MnuMapaUrodzen", {Wpisz(""), Przycisk("BtnPokazWszystkich"), Przycisk(QMessageBox::No)});
    EXPECT_TRUE(QFile::exists(Mapa("mapa_urodzen")));
    EXPECT_TRUE(otwarte_.isEmpty());
    // Cancelled at the second window and then at the first: no question follows either time, and
    // nothing more is opened.
    Polecenie(okno, "MnuMapaUrodzen", {Wpisz(""), Przycisk("BtnAnuluj")});
    Polecenie(okno, "MnuMapaUrodzen", {Anuluj()});

    // With coordinates on the place, the births map below opens without a question, so its answer
    // list ends at BtnUkryjZyjacych.
    okno.Db.WykonajZ("UPDATE place SET lat = 50.06, lon = 19.94 WHERE id = ?", {ParamLiczba(krakow)});
    Polecenie(okno, "MnuMapaUrodzen", {Wpisz("Kowalski"), Przycisk("BtnUkryjZyjacych")});
    // Stops the test on a wrong count, as the next line reads the first element.
    ASSERT_EQ(otwarte_.size(), 1);
    EXPECT_EQ(otwarte_[0], QUrl::fromLocalFile(Mapa("mapa_urodzen")));
    QFile strona(Mapa("mapa_urodzen"));
    ASSERT_TRUE(strona.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(strona.readAll()).contains("Kraków"));
    // This map still asks, although Kraków has coordinates by now; Yes opens it.
    Polecenie(okno, "MnuMapaParafii", {Przycisk(QMessageBox::Yes)});
    EXPECT_TRUE(QFile::exists(Mapa("mapa_parafii")));
    EXPECT_EQ(otwarte_.size(), 2);
    Polecenie(okno, "MnuPodkladKontur", {});
    // An empty answer list: on the contour layer the route page is opened with no question.
    Polecenie(okno, "MnuMapaWedrowek", {});
    EXPECT_EQ(otwarte_.size(), 3) << "the contour page";
}

} // namespace
