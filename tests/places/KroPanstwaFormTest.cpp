// The state windows driven as a user drives them: the search that waits for
// a pause in typing, the former states, the editor's refusals and its save,
// and a deletion that the journal undoes.
#include "places/KroPanstwaForm.h"

#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Two windows are under test: TFormPanstwa, the list of states with its search, filter and
// deletion, and TFormPanstwo, the editor of a single state. Both work on the fixture's db_, so a
// test can prepare rows with SQL, act through a window and read the result back with SQL.
class KroPanstwaForm : public TRodzinaTestu {
protected:
    // A window a test does not expect fails it instead of hanging it.
    TOknaModalne straz_;
    // Gives the texts of one column in row order, so an index in the result is also the row number
    // in the tree. Column 0 holds the name, 1 the code, 3 the origin and 4 the number of uses.
    static QStringList Kolumna(QTreeWidget* lista, int k)
    {
        QStringList w;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            w << lista->topLevelItem(i)->text(k);
        return w;
    }
    static void Zaznacz(TFormPanstwa& okno, const QString& kod)
    {
        // The code has to match exactly and be on the list at that moment, so a filter that hides
        // the state makes this fail. The ASSERT leaves only this helper; the calling test goes on.
        const auto e = okno.LvPanstwa->findItems(kod, Qt::MatchExactly, 1);
        ASSERT_EQ(e.size(), 1) << kod.toStdString();
        okno.LvPanstwa->setCurrentItem(e.first());
    }
    QString Wlasne(const QString& nazwa, const QString& okresy)
    {
        // The empty first argument asks for a new state, and the code it was given is returned.
        return ZapiszPanstwo(db_, QString(), nazwa, okresy, QString());
    }
};

TEST_F(KroPanstwaForm, SzukanieCzekaNaPrzerweWPisaniu)
{
    TFormPanstwa okno(db_);
    okno.Wczytaj();
    const int wszystkie = okno.LvPanstwa->topLevelItemCount();
    // A family with no states of its own still lists more than 30, which come from the built-in
    // dictionary.
    ASSERT_GT(wszystkie, 30);
    EXPECT_EQ(okno.LblStan->text(), QStringLiteral("Na liście: %1 państw.").arg(wszystkie));

    // Each keystroke starts the pause again; the list is not read meanwhile.
    QTest::keyClicks(okno.EdtSzukaj, QStringLiteral("de"));
    EXPECT_TRUE(okno.TmrSzukaj->isActive());
    EXPECT_EQ(okno.LvPanstwa->topLevelItemCount(), wszystkie) << "read at once, not after the pause";
    // Runs the event loop until the timer has fired; without that the pause would never end and
    // the list would stay unfiltered.
    QTRY_VERIFY(!okno.TmrSzukaj->isActive());
    // The code finds Germany although its name holds no "de".
    EXPECT_TRUE(Kolumna(okno.LvPanstwa, 1).contains(QStringLiteral("DE")));
    EXPECT_FALSE(Kolumna(okno.LvPanstwa, 1).contains(QStringLiteral("PL")));

    // Names are searched in any letter case, with Polish letters.
    okno.EdtSzukaj->setText(QStringLiteral("ŁOT"));
    // The search again waits for its pause, so the comparison is repeated until it holds or times
    // out. setText sends no key events, so the search has to follow the change of text itself.
    QTRY_COMPARE(Kolumna(okno.LvPanstwa, 0), QStringList {QStringLiteral("Łotwa")});
    EXPECT_EQ(okno.LblStan->text(), QStringLiteral("Na liście: 1 państwo."));
}

TEST_F(KroPanstwaForm, BezDawnychZostajaWlasne)
{
    Wlasne(QStringLiteral("Wolne Miasto Gdańsk"), QStringLiteral("1920-1939"));
    TFormPanstwa okno(db_);
    okno.Wczytaj();
    EXPECT_TRUE(Kolumna(okno.LvPanstwa, 0).contains(QStringLiteral("Austro-Węgry")));
    // A check box reacts only over its indicator and label, so the click goes near the left edge;
    // the centre of a wide widget could miss. The ASSERT below confirms that the box did change.
    QTest::mouseClick(okno.CbDawne, Qt::LeftButton, {}, QPoint(5, okno.CbDawne->height() / 2));
    ASSERT_FALSE(okno.CbDawne->isChecked());
    const QStringList nazwy = Kolumna(okno.LvPanstwa, 0);
    EXPECT_FALSE(nazwy.contains(QStringLiteral("Austro-Węgry")));
    EXPECT_FALSE(nazwy.contains(QStringLiteral("Czechosłowacja")));
    EXPECT_TRUE(nazwy.contains(QStringLiteral("Polska")));
    const int i = nazwy.indexOf(QStringLiteral("Wolne Miasto Gdańsk"));
    // Stops the test here when the name is missing, since topLevelItem(-1) would return null on
    // the next line.
    ASSERT_GE(i, 0) << "an own state stays even when it is gone";
    EXPECT_EQ(okno.LvPanstwa->topLevelItem(i)->text(3), QStringLiteral("własne"));
}

TEST_F(KroPanstwaForm, WbudowanegoNieZmienia)
{
    TFormPanstwa okno(db_);
    okno.Wczytaj();
    QStringList teksty;
    {
        // A modal box blocks the click that opens it, so the answers are lined up beforehand. The
        // first is for editing with nothing selected, the second for deleting a built-in state.
        TOknaModalne okna({Przycisk(QMessageBox::Ok, &teksty), Przycisk(QMessageBox::Ok, &teksty)});
        QTest::mouseClick(okno.BtnEdytuj, Qt::LeftButton);
        Zaznacz(okno, QStringLiteral("PL"));
        QTest::mouseClick(okno.BtnUsun, Qt::LeftButton);
    }
    ASSERT_EQ(teksty.size(), 2);
    EXPECT_EQ(teksty.at(0), QStringLiteral("Wskaż państwo na liście."));
    EXPECT_TRUE(teksty.at(1).startsWith(QStringLiteral("„Polska\" pochodzi ze słownika bazowego programu")));
}

TEST_F(KroPanstwaForm, EdytorOdmawiaIZapisuje)
{
    const QString gdansk = Wlasne(QStringLiteral("Wolne Miasto Gdańsk"), QStringLiteral("1920-1939"));
    // The cases run in order on one database, and only the last two save. A name of spaces counts
    // as empty, "polska" clashes with a built-in name in any letter case, and "de" clashes with a
    // built-in code. A state may keep its own name in another letter case, because it is not
    // compared with itself.
    struct {
        const char* nazwa;
        QString kod; // the state edited; empty: a new one
        QString wpisana, lata;
        QString odmowa; // empty: saved
    } const przypadki[] = {
        {"BezNazwy", QString(), QStringLiteral("  "), QString(), QStringLiteral("Podaj nazwę państwa.")},
        {"ZleLata", QString(), QStringLiteral("Prusy Książęce"), QStringLiteral("1525-x"),
            QStringLiteral("Nie rozumiem zapisu lat. Wpisz okresy po przecinku, np. 1918-1939,1945-1992, a dla "
                           "państwa istniejącego dziś: 1991-.")},
        {"NazwaWbudowanego", gdansk, QStringLiteral("polska"), QString(),
            QStringLiteral("Państwo o nazwie „polska\" jest już w słowniku.")},
        {"KodWbudowanego", QString(), QStringLiteral("de"), QString(),
            QStringLiteral("Państwo o nazwie „de\" jest już w słowniku.")},
        {"SwojaNazwaInnaWielkosc", gdansk, QStringLiteral("wolne miasto gdańsk"), QStringLiteral("1920-1939"),
            QString()},
        {"NowePusteLata", QString(), QStringLiteral("Prusy Książęce"), QString(), QString()},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TFormPanstwo okno(db_);
        okno.Wypelnij(p.kod);
        okno.EdtNazwa->setText(p.wpisana);
        okno.EdtLata->setText(p.lata);
        QStringList teksty;
        {
            // A message box is expected only for a refusal; a case that should save has to get
            // through without one.
            TOknaModalne okna(Gdy(!p.odmowa.isEmpty(), {Przycisk(QMessageBox::Ok, &teksty)}));
            okno.BtnZapiszClick();
        }
        if (p.odmowa.isEmpty()) {
            EXPECT_EQ(okno.result(), QDialog::Accepted);
            EXPECT_FALSE(okno.Kod.isEmpty());
        } else {
            EXPECT_EQ(teksty, QStringList {p.odmowa});
            // A QDialog's result starts at 0, which is the value of Rejected, so this shows that
            // the dialog was not accepted.
            EXPECT_EQ(okno.result(), QDialog::Rejected) << "the editor stays open";
        }
    }
    // The name is stored as typed, in lower case, not in the spelling it had before.
    EXPECT_EQ(
        Tekst("SELECT name FROM state WHERE code = ?", {ParamTekst(gdansk)}), QStringLiteral("wolne miasto gdańsk"));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM state WHERE name = 'Prusy Książęce' AND COALESCE(periods, '') = ''"), 1);

    // The years are stored in their one written form.
    TFormPanstwo okno(db_);
    okno.Wypelnij(gdansk);
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Państwo - wolne miasto gdańsk"));
    // The spaces around the comma and the dash are dropped: "1918-1939, 1945 - 1992" is stored as
    // "1918-1939,1945-1992".
    okno.EdtLata->setText(QStringLiteral("1918-1939, 1945 - 1992"));
    okno.BtnZapiszClick();
    EXPECT_EQ(
        Tekst("SELECT periods FROM state WHERE code = ?", {ParamTekst(gdansk)}), QStringLiteral("1918-1939,1945-1992"));
}

// A deletion is one journal entry, and undoing it brings the state back.
TEST_F(KroPanstwaForm, UsuniecieZUzyciamiICofniecie)
{
    // The journal is set up before any data, so the rows prepared below may add entries of their
    // own; przed marks where those end, and only later ones are counted.
    ZalozDziennik(db_);
    const QString kod = Wlasne(QStringLiteral("Wolne Miasto Gdańsk"), QStringLiteral("1920-1939"));
    const qint64 miejsce = Miejsce(QStringLiteral("Sopot"));
    // This single row is the one use that column 4 and the confirmation text report.
    Wstaw("INSERT INTO place_jurisdiction(place_id, state_code, year_from, year_to) VALUES (?, ?, 1920, 1939)",
        {ParamLiczba(miejsce), ParamTekst(kod)});
    const qint64 przed = Licz("SELECT COALESCE(MAX(id), 0) FROM undo_batch");

    TFormPanstwa okno(db_);
    okno.Wczytaj();
    Zaznacz(okno, kod);
    EXPECT_EQ(okno.LvPanstwa->currentItem()->text(4), QStringLiteral("1"));
    QStringList teksty;
    {
        TOknaModalne okna({Przycisk(QMessageBox::Yes, &teksty)});
        QTest::mouseClick(okno.BtnUsun, Qt::LeftButton);
    }
    EXPECT_EQ(teksty,
        QStringList {QStringLiteral("„Wolne Miasto Gdańsk\" wskazują 1 wpisy w przynależności miejsc i "
                                    "w adresach. Po usunięciu pokażą sam kod %1. Usunąć mimo to?")
                         .arg(kod)});
    // Only the family's own states are rows of this table, so it is empty now although the window
    // still lists the built-in ones.
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM state"), 0);
    EXPECT_FALSE(Kolumna(okno.LvPanstwa, 1).contains(kod));
    EXPECT_EQ(NazwaPanstwa(&db_, kod), kod) << "the jurisdiction shows the bare code";

    // Exactly one new entry also means that the highest id, undone on the next line, belongs to
    // this deletion.
    ASSERT_EQ(Licz("SELECT COUNT(*) FROM undo_batch WHERE id > ?", {ParamLiczba(przed)}), 1);
    CofnijWpis(db_, Licz("SELECT MAX(id) FROM undo_batch"));
    EXPECT_EQ(Tekst("SELECT name FROM state WHERE code = ?", {ParamTekst(kod)}), QStringLiteral("Wolne Miasto Gdańsk"));
}

// A deletion that fails midway leaves the dictionary whole and says why.
TEST_F(KroPanstwaForm, NieudaneUsuniecieNicNieZmienia)
{
    const QString kod = Wlasne(QStringLiteral("Wolne Miasto Gdańsk"), QString());
    // The trigger makes the DELETE itself fail, after the user has already confirmed. As a TEMP
    // trigger it exists only on this connection, which the window shares through db_.
    Skrypt("CREATE TEMP TRIGGER nie_usuwaj BEFORE DELETE ON state BEGIN SELECT RAISE(ABORT, 'nie wolno'); END");
    TFormPanstwa okno(db_);
    okno.Wczytaj();
    Zaznacz(okno, kod);
    QStringList tytuly;
    {
        // Yes answers the question and Ok closes the error message. The titles are copied inside
        // the block because okna is gone after it; two of them prove that the second box appeared.
        TOknaModalne okna({Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)});
        QTest::mouseClick(okno.BtnUsun, Qt::LeftButton);
        tytuly = okna.Tytuly;
    }
    EXPECT_EQ(tytuly, (QStringList {QStringLiteral("Archiwum - państwa"), QStringLiteral("Archiwum - państwa")}));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM state"), 1);
    EXPECT_TRUE(Kolumna(okno.LvPanstwa, 1).contains(kod));
}

// GoogleTest skips names starting with DISABLED_ unless told to run them. It checks nothing: it
// shows the list and, beside it, the editor for a new state, and qWait keeps the event loop
// running so that both are painted and stay up long enough to be looked at.
TEST_F(KroPanstwaForm, DISABLED_PokazPanstwa)
{
    Wlasne(QStringLiteral("Wolne Miasto Gdańsk"), QStringLiteral("1920-1939"));
    TFormPanstwa okno(db_);
    okno.Wczytaj();
    okno.show();
    QTest::qWait(1500);
    TFormPanstwo edytor(db_, &okno);
    edytor.Wypelnij(QString());
    edytor.show();
    edytor.move(okno.x() + 200, okno.y() + 200);
    QTest::qWait(6000);
}

} // namespace
