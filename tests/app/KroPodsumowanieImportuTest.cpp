// The summary of a finished import: the counts in a table, every remark kept
// in a list and the count of those left out, the window within the screen,
// and the remarks saved as a text file through the window's button.
#include "app/KroPodsumowanieImportu.h"

#include "app/KroJezyk.h"
#include "tests/TestUtil.h"
#include "tests/OknaModalne.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An import of 3 persons of 4 in the file with 25 remarks kept and 999,905
// only counted, as a hostile file gave.
TWynikImportuGed Wynik()
{
    TWynikImportuGed w;
    w.Zaimportowano = true;
    // The report text has a row for persons only, so the four rows the table test expects can't
    // all be read out of it. The save test looks for its first line at the start of the written
    // file.
    w.Raport = QStringLiteral("                  w pliku   w bazie   ocena\n  osoby           4   3   RÓŻNICA -1\n");
    // The 3 in the database against 4 in the file give 3 - 4 = -1, the "RÓŻNICA -1" of the table's
    // first row; the families below, 1 and 1, give "zgodne".
    w.Liczniki.OsobWPliku = 4;
    w.Liczniki.OsobWBazie = 3;
    w.Liczniki.RodzinWPliku = w.Liczniki.ZwiazkowWBazie = 1;
    w.Liczniki.Zdarzen = 12;
    for (int i = 1; i <= 25; ++i)
        w.Uwagi << QStringLiteral("uwaga %1").arg(i);
    w.UwagiPominiete = 999905;
    return w;
}

// Header texts from left to right. Each column must have a header item set, as Qt returns null for
// one without.
QStringList Kolumny(const QTableWidget* t)
{
    QStringList w;
    for (int k = 0; k < t->columnCount(); ++k)
        w << t->horizontalHeaderItem(k)->text();
    return w;
}

// A cell without an item reads as an empty text, so the list always has one entry per column and a
// missing cell shows up as a mismatch in the comparison.
QStringList Wiersz(const QTableWidget* t, int r)
{
    QStringList w;
    for (int k = 0; k < t->columnCount(); ++k)
        w << (t->item(r, k) ? t->item(r, k)->text() : QString());
    return w;
}

TEST(KroPodsumowanieImportu, LiczbyWTabeliIWszystkieUwagiWLiscie)
{
    TFormPodsumowanieImportu okno(Wynik());
    okno.show();
    // The visibility and geometry checks below need a window really on screen: a child's
    // isVisible() stays false until its parent is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Import zakończony"));

    EXPECT_EQ(Kolumny(okno.TabLiczby),
        (QStringList {
            QStringLiteral("rekordy"), QStringLiteral("w pliku"), QStringLiteral("w bazie"), QStringLiteral("ocena")}));
    ASSERT_EQ(okno.TabLiczby->rowCount(), 4);
    EXPECT_EQ(Wiersz(okno.TabLiczby, 0),
        (QStringList {
            QStringLiteral("osoby"), QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("RÓŻNICA -1")}));
    EXPECT_EQ(Wiersz(okno.TabLiczby, 1),
        (QStringList {QStringLiteral("rodziny"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("zgodne")}));
    // The detail counters as label and number.
    ASSERT_GE(okno.TabSzczegoly->rowCount(), 2);
    EXPECT_EQ(Wiersz(okno.TabSzczegoly, 1), (QStringList {QStringLiteral("zdarzenia"), QStringLiteral("12")}));

    // Every remark kept, not the first 20, and the count of the rest.
    ASSERT_EQ(okno.LstUwagi->count(), 25);
    EXPECT_EQ(okno.LstUwagi->item(24)->text(), QStringLiteral("uwaga 25"));
    // The label counts kept and left-out remarks together: 25 + 999905 = 999930.
    EXPECT_EQ(okno.LblUwagi->text(), QStringLiteral("Uwagi importu: 999930"));
    EXPECT_TRUE(okno.LblPominiete->isVisible());
    EXPECT_EQ(okno.LblPominiete->text(),
        QStringLiteral("Program zachował pierwsze 25 uwag; kolejne (999905) tylko policzył."));

    // Within the screen, OK inside the window; the window can be resized.
    const QRect ekran = okno.screen()->availableGeometry();
    // The frame geometry takes in the title bar and borders, which the window's own rectangle
    // leaves out.
    EXPECT_LE(okno.frameGeometry().height(), ekran.height());
    EXPECT_LE(okno.frameGeometry().width(), ekran.width());
    // The button's corner is mapped to the window's coordinates first, since its own position is
    // relative to its direct parent.
    EXPECT_TRUE(okno.rect().contains(QRect(okno.BtnOk->mapTo(&okno, QPoint()), okno.BtnOk->size())));
    EXPECT_LT(okno.minimumHeight(), okno.maximumHeight());
    okno.resize(okno.width() + 100, okno.height() + 100);
    // Lets pending layout work finish before the button's place is read again.
    QApplication::processEvents();
    EXPECT_TRUE(okno.rect().contains(QRect(okno.BtnOk->mapTo(&okno, QPoint()), okno.BtnOk->size())));
}

TEST(KroPodsumowanieImportu, BezPominietychNicOPominieciu)
{
    TWynikImportuGed w = Wynik();
    w.UwagiPominiete = 0;
    TFormPodsumowanieImportu okno(w);
    okno.show();
    // The window is shown by now, so a false here means the label itself is hidden.
    EXPECT_FALSE(okno.LblPominiete->isVisible());
    EXPECT_EQ(okno.LblUwagi->text(), QStringLiteral("Uwagi importu: 25"));
    EXPECT_FALSE(okno.Tekst().contains(QStringLiteral("policzył")));
}

TEST(KroPodsumowanieImportu, PrzyciskZapisujeUwagiDoPliku)
{
    QTemporaryDir katalog;
    ASSERT_TRUE(katalog.isValid());
    const QString plik = katalog.filePath(QStringLiteral("uwagi.txt"));
    TFormPodsumowanieImportu okno(Wynik());
    okno.show();
    // The answers must be in place before the click, because click() returns only after the slot
    // has run, with its modal windows. They go in the order expected: the file dialog, then the
    // message box.
    TOknaModalne okna({WybierzPlik(plik), Przycisk(QMessageBox::Ok)});
    okno.BtnZapiszUwagi->click();
    EXPECT_TRUE(okna.Wszystkie());
    EXPECT_EQ(
        okna.Tytuly, (QStringList {QStringLiteral("Zapisz uwagi importu"), QStringLiteral("Zapisz uwagi importu")}));
    QFile f(plik);
    // Opened without the Text flag, so the CR LF breaks are read as stored.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString tekst = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(tekst.startsWith(QStringLiteral("                  w pliku   w bazie   ocena\r\n")));
    EXPECT_TRUE(tekst.contains(QStringLiteral("\r\nUwagi importu:\r\nuwaga 1\r\n")));
    EXPECT_TRUE(tekst.contains(QStringLiteral("\r\nuwaga 25\r\n")));
    EXPECT_TRUE(tekst.endsWith(QStringLiteral("kolejne (999905) tylko policzył.\r\n")));
    // An empty line written with CR LF reads "\r\n\r\n" and passes; two LFs in a row would mean a
    // bare LF got through.
    EXPECT_FALSE(tekst.contains(QStringLiteral("\n\n")));
}

TEST(KroPodsumowanieImportu, PlikNieDoZapisaniaPodajePowod)
{
    QTemporaryDir katalog;
    ASSERT_TRUE(katalog.isValid());
    TFormPodsumowanieImportu okno(Wynik());
    QString powod;
    // A folder that does not exist.
    EXPECT_FALSE(okno.ZapiszUwagi(katalog.filePath(QStringLiteral("brak/uwagi.txt")), powod));
    EXPECT_FALSE(powod.isEmpty());
    // "Unknown error" is Qt's text for a device with no error set, so it would tell the user
    // nothing about the failure.
    EXPECT_FALSE(powod.contains(QStringLiteral("Unknown error"))) << qPrintable(powod);
}

// A look at the window: KRO_JEZYK=en shows it in English.
void JezykPokazu()
{
    if (qEnvironmentVariable("KRO_JEZYK") == QLatin1String("en"))
        UstawJezykProgramu(QStringLiteral("en"), SciezkaZrodel(QStringLiteral("data/jezyki")));
}

// kro_app_ui_tests --gtest_also_run_disabled_tests --gtest_filter=KroPodsumowanieImportu.DISABLED_Pokaz
TEST(KroPodsumowanieImportu, DISABLED_Pokaz)
{
    // The language is set before the window is built, so that its texts can be made in it.
    JezykPokazu();
    TWynikImportuGed w = Wynik();
    w.Uwagi.clear();
    w.Uwagi << QStringLiteral("Plik      : wrogi.ged") << QStringLiteral("Wersja    : 5.5.1")
            << QStringLiteral("Kodowanie : UTF-8") << QStringLiteral("Program   : TEST");
    // Long lines to fill the list: the first names row 7 and the year 1801, the last row 2800 and
    // 2200. The count left out stays at 999905 from the shared result.
    for (int i = 1; i <= 400; ++i)
        w.Uwagi << QStringLiteral("UWAGA: wiersz %1: nierozpoznana data \"31 FEB %2\"").arg(i * 7).arg(1800 + i);
    w.Liczniki.ZrodelWPliku = w.Liczniki.ZrodelWBazie = 12;
    w.Liczniki.DokumentowWPliku = 3;
    w.Liczniki.DokumentowWBazie = 2;
    TFormPodsumowanieImportu okno(w);
    okno.show();
    // Keeps the event loop running for eight seconds, so the window can be used by hand; nothing
    // is checked.
    QTest::qWait(8000);
}

} // namespace
