// The parish windows driven as a user drives them: the extent grid's rows
// and their refusals, a save refused and tried again, the map of the saved
// extent, and the list with its search and a deletion the journal undoes.
#include "places/KroParafieForm.h"

#include "app/KroHelpForm.h"
#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Parafia and Zasieg write straight to the database to prepare data, while Wiersz goes through the
// window's own handler, so what the tests check in the grid is what a user would have entered.
class KroParafieForm : public TRodzinaTestu {
protected:
    // A window a test does not expect fails it instead of hanging it.
    TOknaModalne straz_;
    // The opener is set outside the fixture, and the one in MapaZasiegu refers to a local list of
    // that test, so it must not stay in place once the test is over.
    void TearDown() override { UstawOtwarcieAdresu({}); }

    // A seat of 0 means no seat. The kind is written as given, which lets a test store one that
    // the window does not offer.
    qint64 Parafia(const QString& nazwa, qint64 siedziba = 0, const QString& rodzaj = QStringLiteral("parafia"))
    {
        TParafia p;
        p.Nazwa = nazwa;
        p.Rodzaj = rodzaj;
        p.IdSiedziby = siedziba;
        return ZapiszParafie(db_, p);
    }
    // A year of 0 leaves that end of the period open.
    void Zasieg(qint64 parafia, qint64 miejsce, int od = 0, int doRoku = 0)
    {
        TZasieg z;
        z.RokOd = od;
        z.RokDo = doRoku;
        DodajZasieg(db_, parafia, miejsce, z);
    }
    // Fills a new row of the grid with raw text, so that the window itself has to trim it, read
    // the years and find the place when it saves.
    static void Wiersz(TFormParafia& okno, const QString& od, const QString& doRoku, const QString& miejsce,
        const QString& notatka = QString())
    {
        okno.BtnDodajWierszClick();
        // The handler adds the row at the end, hence the last index.
        const int w = okno.SgZasieg->rowCount() - 1;
        const QString komorki[] = {od, doRoku, miejsce, notatka};
        // The table takes ownership of each item and deletes the one it replaces, so nothing is
        // freed here. The texts must stand in the order of the grid's columns.
        for (int k = 0; k < 4; ++k)
            okno.SgZasieg->setItem(w, k, new QTableWidgetItem(komorki[k]));
    }
};

// The extent grid: names in any case and alternate names are found; a row
// that cannot be saved stops the save with the cursor on it.
TEST_F(KroParafieForm, WierszeZasiegu)
{
    const qint64 wola = Miejsce(QStringLiteral("Wola Gułowska"));
    const qint64 adamow = Miejsce(QStringLiteral("Adamów"));
    // An alternate name of Adamów: a row that says Adamowo has to end up with the same place id.
    Wstaw("INSERT INTO place_name(place_id, name, is_primary) VALUES (?, 'Adamowo', 0)", {ParamLiczba(adamow)});
    struct {
        const char* nazwa;
        QString od, doRoku, miejsce, notatka;
        QString odmowa; // empty: saved
        int kolumna; // of the cell the cursor goes to
    } const przypadki[] = {
        {"LataBezMiejsca", QStringLiteral("1900"), QStringLiteral("1950"), QStringLiteral("  "), QString(),
            QStringLiteral("W wierszu zasięgu są lata albo notatka, ale nie ma miejscowości. Wpisz miejscowość albo "
                           "usuń wiersz."),
            TFormParafia::kMiejscowosc},
        {"NotatkaBezMiejsca", QString(), QString(), QString(), QStringLiteral("część wsi"),
            QStringLiteral("W wierszu zasięgu są lata albo notatka, ale nie ma miejscowości. Wpisz miejscowość albo "
                           "usuń wiersz."),
            TFormParafia::kMiejscowosc},
        {"NieznanaMiejscowosc", QString(), QString(), QStringLiteral("Atlantyda"), QString(),
            QStringLiteral("Nie znam miejscowości „Atlantyda\". Wybierz ją z listy albo dopisz w Archiwum -> "
                           "Miejsca..."),
            TFormParafia::kMiejscowosc},
        {"LataOdwrotnie", QStringLiteral("1900"), QStringLiteral("1850"), QStringLiteral("Adamów"), QString(),
            QStringLiteral("W wierszu zasięgu rok początku jest późniejszy niż rok końca (1900-1850)."),
            TFormParafia::kOd},
    };
    // Each bad row comes after a good one. The cursor on row 1, counted from 0, then shows that
    // the right row was found, and the empty parish table shows that the good part was not saved
    // by itself.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TFormParafia okno(db_);
        okno.Wypelnij(0);
        okno.EdtNazwa->setText(QStringLiteral("Wola Gułowska"));
        Wiersz(okno, QStringLiteral("1800"), QString(), QStringLiteral("wola gułowska"));
        Wiersz(okno, p.od, p.doRoku, p.miejsce, p.notatka);
        QStringList teksty;
        {
            // The answer has to be ready before the click, because a modal message box keeps
            // BtnZapiszClick from returning until it is closed. The text of the box lands in
            // teksty.
            TOknaModalne okna({Przycisk(QMessageBox::Ok, &teksty)});
            okno.BtnZapiszClick();
        }
        EXPECT_EQ(teksty, QStringList {p.odmowa});
        EXPECT_EQ(okno.SgZasieg->currentRow(), 1);
        EXPECT_EQ(okno.SgZasieg->currentColumn(), p.kolumna);
        // A dialog that nobody has accepted reports Rejected, so this says that the refusal left
        // the window unaccepted.
        EXPECT_EQ(okno.result(), QDialog::Rejected);
        EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish"), 0) << "nothing written";
    }

    // The same kind of card with rows that can all be saved, or left out without a word.
    TFormParafia okno(db_);
    okno.Wypelnij(0);
    okno.EdtNazwa->setText(QStringLiteral("Wola Gułowska"));
    Wiersz(okno, QStringLiteral("1800"), QString(), QStringLiteral("wola gułowska"), QStringLiteral(" dwór "));
    // Text that is not a usable year does not stop the save: both ends of this row are stored as
    // open, unlike the reversed years above, which are refused.
    Wiersz(okno, QStringLiteral("abc"), QStringLiteral("4000"), QStringLiteral("Adamowo"));
    Wiersz(okno, QString(), QStringLiteral("1939"), QStringLiteral("Adamów"));
    Wiersz(okno, QString(), QString(), QString()); // an empty row is nothing to save
    okno.BtnZapiszClick();
    // Without a saved card there is no id to read the extent by, so the test ends here if the save
    // failed.
    ASSERT_EQ(okno.result(), QDialog::Accepted);
    ASSERT_GT(okno.Id, 0);
    const TZasiegi z = ZasiegiParafii(db_, okno.Id);
    // Four rows were added and the empty one was dropped. Adamów is there twice, once through its
    // alternate name, since one place may have several periods in an extent.
    ASSERT_EQ(z.size(), 3);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish_extent WHERE place_id = ? AND year_from = 1800 AND year_to IS NULL "
                   "AND note = 'dwór'",
                  {ParamLiczba(wola)}),
        1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish_extent WHERE place_id = ? AND year_from IS NULL AND year_to IS NULL",
                  {ParamLiczba(adamow)}),
        1)
        << "letters and 4000 are no year";
    EXPECT_EQ(
        Licz("SELECT COUNT(*) FROM parish_extent WHERE place_id = ? AND year_to = 1939", {ParamLiczba(adamow)}), 1);
}

TEST_F(KroParafieForm, OdmowaZapisuIPonownaProba)
{
    // Takes the name that the first save below will try to use again.
    Parafia(QStringLiteral("Parafia św. Anny"));
    const qint64 sobotka = Miejsce(QStringLiteral("Sobótka"));
    TFormParafia okno(db_);
    okno.Wypelnij(0);
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Nowa parafia"));
    okno.EdtNazwa->setText(QStringLiteral("Parafia św. Anny"));
    okno.CbSiedziba->setCurrentIndex(okno.CbSiedziba->findText(QStringLiteral("Sobótka")));
    // Found by the stored code and not by the label, because the two can differ: prawoslawne is
    // shown as prawosławne.
    okno.CbWyznanie->setCurrentIndex(okno.CbWyznanie->findData(QStringLiteral("greckokatolickie")));
    QStringList tytuly;
    {
        TOknaModalne okna({Przycisk(QMessageBox::Ok)});
        okno.BtnZapiszClick();
        // Copied out here because okna ends with this block.
        tytuly = okna.Tytuly;
    }
    EXPECT_EQ(tytuly, QStringList {QStringLiteral("Parafia")});
    EXPECT_EQ(okno.Id, 0) << "still a new card";
    // Only the name is changed in the same window. The seat and the denomination picked before the
    // refusal have to survive it and be saved by the second try.
    okno.EdtNazwa->setText(QStringLiteral("Parafia św. Jakuba"));
    okno.BtnZapiszClick();
    ASSERT_EQ(okno.result(), QDialog::Accepted);
    // The parish made at the start and the one just saved; the refused try left no row behind.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish"), 2);
    const TParafia p = CzytajParafie(db_, okno.Id);
    EXPECT_EQ(p.Nazwa, QStringLiteral("Parafia św. Jakuba"));
    EXPECT_EQ(p.IdSiedziby, sobotka);
    EXPECT_EQ(p.Wyznanie, QStringLiteral("greckokatolickie"));
}

TEST_F(KroParafieForm, NieznanyRodzajOtwieraSieJakoParafia)
{
    // The window's list of kinds has no entry for kahal.
    const qint64 id = Parafia(QStringLiteral("Kahał"), 0, QStringLiteral("kahal"));
    TFormParafia okno(db_);
    okno.Wypelnij(id);
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Parafia - Kahał"));
    EXPECT_EQ(okno.CbRodzaj->currentData().toString(), QStringLiteral("parafia"));
    // Entry 0 stands for no seat, in step with IdSiedziby being 0.
    EXPECT_EQ(okno.CbSiedziba->currentIndex(), 0);
    EXPECT_EQ(okno.CbSiedziba->currentText(), QStringLiteral("(nie wybrano)"));
    // Saving an untouched card writes what the window shows, so the stored kind changes from kahal
    // to parafia.
    okno.BtnZapiszClick();
    EXPECT_EQ(CzytajParafie(db_, id).Rodzaj, QStringLiteral("parafia"));
}

// The map shows the saved extent: a new card asks to be saved first; an
// extent without coordinates is written only when the user goes on, and the
// page just written is what opens.
TEST_F(KroParafieForm, MapaZasiegu)
{
    QList<QUrl> otwarte;
    // Stands in for the opening of an address: it notes the URL and returns true as if the page
    // had opened, so no browser starts.
    UstawOtwarcieAdresu([&](const QUrl& u) {
        otwarte << u;
        return true;
    });
    const QString strona = katalog_.Sciezka("export/mapy/mapa_zasiegu_parafii.html");
    {
        // Id 0 is a card that has no saved extent yet, so the button can only answer with the
        // request to save.
        TFormParafia okno(db_);
        okno.Wypelnij(0);
        QStringList teksty;
        TOknaModalne okna({Przycisk(QMessageBox::Ok, &teksty)});
        QTest::mouseClick(okno.BtnMapa, Qt::LeftButton);
        EXPECT_EQ(teksty, QStringList {QStringLiteral("Mapa pokazuje zapisany zasięg - najpierw zapisz parafię.")});
    }
    const qint64 id = Parafia(QStringLiteral("Parafia w Gułowie"));
    // The place is made without coordinates, which is what brings up the warning in both blocks
    // below.
    Zasieg(id, Miejsce(QStringLiteral("Gułów")));
    TFormParafia okno(db_);
    okno.Wypelnij(id);
    {
        // Cancel has to stop the work before the page is written, not just before it is opened.
        TOknaModalne okna({Przycisk(QMessageBox::Cancel)});
        QTest::mouseClick(okno.BtnMapa, Qt::LeftButton);
    }
    EXPECT_TRUE(otwarte.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(strona));
    {
        QStringList teksty;
        TOknaModalne okna({Przycisk(QMessageBox::Ok, &teksty)});
        QTest::mouseClick(okno.BtnMapa, Qt::LeftButton);
        EXPECT_EQ(teksty,
            QStringList {QStringLiteral("Żadna miejscowość tej parafii nie ma współrzędnych - mapa "
                                        "będzie pusta. Współrzędne uzupełnisz w Archiwum -> Miejsca.")});
    }
    ASSERT_TRUE(QFileInfo::exists(strona));
    // The single entry also shows that neither the new card nor the cancelled try opened anything.
    EXPECT_EQ(otwarte, QList<QUrl> {QUrl::fromLocalFile(QFileInfo(strona).absoluteFilePath())});
}

TEST_F(KroParafieForm, ListaSzukanieIUsuniecieCofniete)
{
    // The journal has to be in place before the deletion, as the undo at the end can bring back
    // only what was recorded.
    ZalozDziennik(db_);
    const qint64 gulow = Miejsce(QStringLiteral("Gułów"));
    const qint64 anna = Parafia(QStringLiteral("Parafia św. Anny"), gulow);
    Parafia(QStringLiteral("Urząd Stanu Cywilnego Adamów"), 0, QStringLiteral("usc"));
    QVector<qint64> miejsca;
    for (int i = 1; i <= 5; ++i) {
        miejsca << Miejsce(QStringLiteral("Wieś %1").arg(i));
        // Five different places, with years from 1801 to 1805, make up the 5 that the list and the
        // question show later.
        Zasieg(anna, miejsca.last(), 1800 + i);
    }

    TFormParafie okno(db_);
    okno.Wczytaj();
    EXPECT_EQ(okno.LvParafie->topLevelItemCount(), 2);
    EXPECT_EQ(okno.LblStan->text(), QStringLiteral("Na liście: 2 parafie."));
    // The search goes through the seat's name too.
    okno.EdtSzukaj->setText(QStringLiteral("gułów"));
    // The change of the text has already refilled the list, with no button pressed. Neither parish
    // has gułów in its name; the first is found through its seat, in another letter case.
    ASSERT_EQ(okno.LvParafie->topLevelItemCount(), 1);
    // The item belongs to the tree and goes away when the list is refilled, so it must not be used
    // after the deletion.
    QTreeWidgetItem* e = okno.LvParafie->topLevelItem(0);
    EXPECT_EQ(e->text(0), QStringLiteral("Parafia św. Anny"));
    EXPECT_EQ(e->text(3), QStringLiteral("Gułów"));
    EXPECT_EQ(e->text(4), QStringLiteral("5"));
    // The noun follows the number: 2 parafie, but 1 parafia.
    EXPECT_EQ(okno.LblStan->text(), QStringLiteral("Na liście: 1 parafia."));

    // Marks the end of the journal before the deletion, so that entries left by the preparation
    // are not counted. COALESCE turns the NULL of an empty journal into 0.
    const qint64 przed = Licz("SELECT COALESCE(MAX(id), 0) FROM undo_batch");
    okno.LvParafie->setCurrentItem(e);
    QStringList teksty;
    {
        TOknaModalne okna({Przycisk(QMessageBox::Yes, &teksty)});
        QTest::mouseClick(okno.BtnUsun, Qt::LeftButton);
    }
    EXPECT_EQ(teksty,
        QStringList {QStringLiteral("Usunąć „Parafia św. Anny\" ze spisu razem z jej zasięgiem (5 "
                                    "miejscowości)? Miejscowości zostają w archiwum.")});
    // The search text is still in force after the refill, so the registry office, which does not
    // match it, stays hidden and the list is empty.
    EXPECT_EQ(okno.LvParafie->topLevelItemCount(), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish_extent"), 0);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM place"), 6) << "the places stay";

    // One entry in the journal, and its undo brings the card with its extent.
    ASSERT_EQ(Licz("SELECT COUNT(*) FROM undo_batch WHERE id > ?", {ParamLiczba(przed)}), 1);
    // The check above found exactly one entry since the mark, so the highest id is that of the
    // deletion.
    CofnijWpis(db_, Licz("SELECT MAX(id) FROM undo_batch"));
    EXPECT_EQ(CzytajParafie(db_, anna).Nazwa, QStringLiteral("Parafia św. Anny"));
    EXPECT_EQ(ZasiegiParafii(db_, anna).size(), 5);
}

// A deletion that fails midway is rolled back whole.
TEST_F(KroParafieForm, NieudaneUsuniecieWycofane)
{
    const qint64 anna = Parafia(QStringLiteral("Parafia św. Anny"));
    Zasieg(anna, Miejsce(QStringLiteral("Gułów")));
    // Makes the database itself refuse to delete the parish. The trigger is temporary, so it
    // exists for this connection alone and is not stored in the family file.
    Skrypt("CREATE TEMP TRIGGER nie_usuwaj BEFORE DELETE ON parish BEGIN SELECT RAISE(ABORT, 'nie wolno'); END");
    TFormParafie okno(db_);
    okno.Wczytaj();
    okno.LvParafie->setCurrentItem(okno.LvParafie->topLevelItem(0));
    {
        // The answers are used in order: Yes to the question, then Ok to the message that the
        // deletion failed.
        TOknaModalne okna({Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)});
        QTest::mouseClick(okno.BtnUsun, Qt::LeftButton);
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish"), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM parish_extent"), 1) << "the extent went with a failed deletion";
}

TEST_F(KroParafieForm, BezZaznaczeniaPodpowiedz)
{
    Parafia(QStringLiteral("Parafia św. Anny"));
    TFormParafie okno(db_);
    // Loading the list makes no parish current, so both buttons below have nothing to work on even
    // though the list is not empty.
    okno.Wczytaj();
    QStringList teksty;
    {
        TOknaModalne okna({Przycisk(QMessageBox::Ok, &teksty), Przycisk(QMessageBox::Ok, &teksty)});
        QTest::mouseClick(okno.BtnEdytuj, Qt::LeftButton);
        QTest::mouseClick(okno.BtnUsun, Qt::LeftButton);
    }
    // The text is expected twice, once for each button, with no question about deleting in
    // between.
    EXPECT_EQ(teksty, QStringList(2, QStringLiteral("Wskaż parafię na liście.")));
}

// The name prefix keeps it out of normal runs; googletest runs it only when disabled tests are
// asked for. It checks nothing and just shows both windows for a person to look at.
TEST_F(KroParafieForm, DISABLED_PokazParafie)
{
    const qint64 gulow = Miejsce(QStringLiteral("Gułów"));
    const qint64 anna = Parafia(QStringLiteral("Parafia rzymskokatolicka św. Anny w Gułowie"), gulow);
    Parafia(QStringLiteral("Urząd Stanu Cywilnego Adamów"), 0, QStringLiteral("usc"));
    // The starts are 1810, 1820, 1830 and 1840. Odd rows stay open and even ones end in 1939, so
    // both forms of a period can be seen.
    for (int i = 1; i <= 4; ++i)
        Zasieg(anna, Miejsce(QStringLiteral("Wola %1").arg(i)), 1800 + 10 * i, i % 2 ? 0 : 1939);
    TFormParafie okno(db_);
    okno.Wczytaj();
    okno.show();
    // Waits with the event loop running, as the window would not be painted otherwise.
    QTest::qWait(1500);
    TFormParafia edytor(db_, &okno);
    edytor.Wypelnij(anna);
    edytor.show();
    edytor.move(okno.x() + 120, okno.y() + 60);
    QTest::qWait(6000);
}

} // namespace
