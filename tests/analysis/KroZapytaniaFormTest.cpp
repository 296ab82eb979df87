// The query window driven as a user does: the wizard's lists, composing,
// the value checks, refused and failing statements, the row cap, copying
// and a runaway statement stopped with Cancel while the window responds.
#include "analysis/KroZapytaniaForm.h"

#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// Drives the query window through its public widgets and checks what reaches the grid, the result
// label, the message boxes and the clipboard. Tests that need people add them to the shared
// database first, then open the form on the same connection. Statements go in by one of two paths:
// the wizard's lists and its search button, or the fixture's helper, which fills the memo, clicks
// the run button and hands back the box texts. An empty list from that helper means the statement
// ran without a message.
class KroZapytaniaForm : public TRodzinaTestu {
protected:
    // Runs the memo's text; the message box texts, if any.
    QStringList Sql(TFormZapytania& o, const QString& sql)
    {
        QStringList teksty;
        // The answering object has to exist before the click, because a message box holds up the
        // click until it is closed. Accepting the box is what lets the click return.
        TOknaModalne m({}, [&](QWidget* w) {
            if (auto* b = qobject_cast<QMessageBox*>(w)) {
                teksty << b->text();
                b->accept();
            }
        });
        o.MemSql->setPlainText(sql);
        o.BtnSqlWykonaj->click();
        return teksty;
    }
};

TEST_F(KroZapytaniaForm, KreatorListyIPonowneUstawienie)
{
    TFormZapytania o(db_);
    EXPECT_EQ(o.CbKogo->count(), 5);
    EXPECT_EQ(o.LbGotowce->count(), 6);
    EXPECT_FALSE(o.MemSql->toPlainText().isEmpty());
    EXPECT_EQ(o.CbWarunek->currentText(), "wszystkie");
    EXPECT_FALSE(o.EdtWartosc->isEnabled());
    // The index is looked up by text, so the test doesn't depend on the order of conditions.
    // findText gives -1 for a missing label, which would leave no condition chosen.
    o.CbWarunek->setCurrentIndex(o.CbWarunek->findText("urodzeni po roku"));
    EXPECT_TRUE(o.EdtWartosc->isEnabled());
    EXPECT_EQ(o.LblWartoscOpis->text(), "rok, np. 1850");
    // Any index but 0 will do here: the reset expected further down ends at 0, so starting from 0
    // would prove nothing.
    o.CbSortowanie->setCurrentIndex(2);
    o.CbWarunek->setCurrentIndex(o.CbWarunek->findText("bez daty urodzenia"));
    EXPECT_EQ(o.CbSortowanie->currentIndex(), 2); // a condition keeps the sort
    EXPECT_FALSE(o.EdtWartosc->isEnabled());
    o.CbKogo->setCurrentIndex(2);
    EXPECT_EQ(o.CbWarunek->currentText(), "wszystkie"); // a subject resets both
    EXPECT_EQ(o.CbSortowanie->currentIndex(), 0);
    EXPECT_EQ(o.CbSortowanie->currentText(), "kolejności w bazie");
}

TEST_F(KroZapytaniaForm, KreatorWartosciIPrzeniesienie)
{
    const qint64 a = Osoba("Jan", "O'Brien", "M");
    Zdarzenie(a, "birth", 1860);
    // Ewa, born in 1840, falls outside "after 1850", so the single row expected below shows that
    // the condition really filters.
    Zdarzenie(Osoba("Ewa", "Nowak", "F"), "birth", 1840);
    TFormZapytania o(db_);
    o.CbWarunek->setCurrentIndex(o.CbWarunek->findText("urodzeni po roku"));
    // Both values must be refused with exactly one box and an empty grid. Were the second pasted
    // into the statement as it stands, 1=1 would match both people and the grid would get rows.
    for (const char* zla : {"", "1850 OR 1=1"}) {
        QStringList teksty;
        TOknaModalne m({Przycisk(QMessageBox::Ok, &teksty)});
        o.EdtWartosc->setText(zla);
        o.BtnKreatorSzukaj->click();
        ASSERT_EQ(teksty.size(), 1) << zla;
        EXPECT_EQ(o.SgWynik->rowCount(), 0);
    }
    o.EdtWartosc->setText("1850");
    o.BtnKreatorSzukaj->click();
    EXPECT_EQ(o.SgWynik->rowCount(), 1);
    EXPECT_EQ(o.LblWynikOpis->text(), "Wierszy: 1");

    o.CbWarunek->setCurrentIndex(o.CbWarunek->findText("nazwisko zawiera"));
    // Lower case and the apostrophe are both deliberate: the search has to find O'Brien regardless
    // of case, and the quote has to be doubled inside the SQL literal, giving 'o''bri'.
    o.EdtWartosc->setText("o'bri");
    o.BtnKreatorSzukaj->click();
    ASSERT_EQ(o.SgWynik->rowCount(), 1);
    o.BtnDoSql->click();
    EXPECT_EQ(o.PcTryb->currentWidget(), o.TabSql);
    EXPECT_TRUE(o.MemSql->toPlainText().contains("LIKE '%o''bri%' ESCAPE")) << o.MemSql->toPlainText().toStdString();
    // Running the transferred text unchanged gives the same single row, so the text carries its
    // value in itself and needs no bound parameter.
    EXPECT_TRUE(Sql(o, o.MemSql->toPlainText()).isEmpty());
    EXPECT_EQ(o.SgWynik->rowCount(), 1);
}

TEST_F(KroZapytaniaForm, OdmowyIBledyZostawiajaSiatke)
{
    Osoba("Jan", "Kowal", "M");
    TFormZapytania o(db_);
    // Trailing semicolons don't count as further statements. The one row this leaves in the grid
    // is the baseline for the loop below.
    EXPECT_TRUE(Sql(o, "select id from person;;;").isEmpty());
    ASSERT_EQ(o.SgWynik->rowCount(), 1);
    for (const char* zle : {"DELETE FROM person", "PRAGMA writable_schema = 1", "SELECT 1; SELECT 2",
             "WITH x AS (SELECT 1) DELETE FROM person", "SELECT load_extension('x')", "SELECT * FROM nie_ma",
             "SELECT ?"}) {
        const QStringList t = Sql(o, zle);
        EXPECT_EQ(t.size(), 1) << zle;
        EXPECT_EQ(o.LblWynikOpis->text(), "Zapytanie się nie wykonało.") << zle;
        // The row still comes from the earlier successful query: a refused or failing statement
        // doesn't clear the grid.
        EXPECT_EQ(o.SgWynik->rowCount(), 1) << zle;
    }
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person"), 1);
    EXPECT_TRUE(Sql(o, "SELECT\r\n* FROM person").isEmpty()); // a line break ends the first word
}

TEST_F(KroZapytaniaForm, LimitIKopiowanie)
{
    TFormZapytania o(db_);
    // The recursive query makes rows without filling any table. Exactly 5000 rows is still a
    // complete result, so the label has no note; 5001 below is the first count that gets cut to
    // 5000 and marked as only the beginning.
    Sql(o, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) SELECT i FROM n");
    EXPECT_EQ(o.LblWynikOpis->text(), "Wierszy: 5000");
    Sql(o, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5001) SELECT i FROM n");
    EXPECT_EQ(o.SgWynik->rowCount(), 5000);
    EXPECT_TRUE(o.LblWynikOpis->text().startsWith("Wierszy: 5000 - to tylko początek"));
    // The copy has a header line, tabs between cells and CR LF after each line, the last included.
    // NULL becomes an empty cell, so the first row ends in a tab: "a\t".
    Sql(o, "SELECT 'a' AS x, NULL AS y UNION ALL SELECT 'b', 2");
    o.BtnKopiuj->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "x\ty\r\na\t\r\nb\t2\r\n");
    // With nobody in the table the result has no rows, yet the header is still copied.
    Sql(o, "SELECT id AS nr FROM person");
    o.BtnKopiuj->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "nr\r\n");
}

TEST_F(KroZapytaniaForm, PrzerwijZatrzymujeBezkoncowe)
{
    TFormZapytania o(db_);
    int wywolan = 0;
    QElapsedTimer zegar;
    // The hook must be set before the statement starts, because the click on the run button
    // returns only once the statement has ended.
    o.PodczasZapytania = [&] {
        ++wywolan;
        // The window answers while the statement runs: Cancel is a real click.
        if (zegar.elapsed() > 150)
            QTest::mouseClick(o.BtnPrzerwij, Qt::LeftButton);
    };
    o.show();
    zegar.start();
    // Without a WHERE the recursion has no end, and COUNT(*) gives no row before that end. A check
    // made only between fetched rows would never get its turn, so the stop has to work inside the
    // first step.
    const QStringList t = Sql(o, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT "
                                 "COUNT(*) FROM n");
    EXPECT_EQ(t, QStringList{"Zapytanie przerwano."});
    EXPECT_GT(wywolan, 1);
    EXPECT_FALSE(o.Trwa());
    EXPECT_FALSE(o.BtnPrzerwij->isEnabled());
    // The connection writes again after the read-only run.
    EXPECT_NO_THROW(Osoba("Jan", "Kowal", "M"));
}

TEST_F(KroZapytaniaForm, DISABLED_PokazZapytania)
{
    // Thirty people with seven repeating surnames, born from 1800 to 1887, give the wizard
    // something to show on a real screen.
    for (int i = 0; i < 30; ++i)
        Zdarzenie(Osoba(QString("Imię%1").arg(i), QString("Nazwisko%1").arg(i % 7), i % 2 ? "M" : "F"), "birth",
            1800 + 3 * i);
    TFormZapytania o(db_);
    o.show();
    o.BtnKreatorSzukaj->click();
    QTest::qWait(6000);
}

} // namespace
