// The manual viewer: which file it shows (language variants, the working
// folder), chapter headings and their jumps, the message in place of a
// missing manual and the full manual's button.
#include "app/KroHelpForm.h"

#include "app/KroJezyk.h"
#include "app/KroProgram.h"
#include "tests/OknaModalne.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

namespace {

// Checks the manual viewer against files written into a temporary program folder. Each test puts
// its manual in place first, because the viewer reads it when opened, then compares the chapter
// list, the displayed text and the chapter starts with each other. The text language and the
// function that opens addresses are shared by the whole process, so the destructor puts both back.
// That matters for the opener, since a test's replacement refers to a local list that is gone by
// then.
class KroHelpFormTest : public ::testing::Test {
protected:
    TKatalogTestowy program;
    ~KroHelpFormTest() override
    {
        UstawOtwarcieAdresu({});
        if (JezykNapisow() != u"pl")
            PrzywrocJezykNapisow();
    }
    void Zapisz(const QString& wzgledna, const QByteArray& tresc)
    {
        const QString sciezka = program.Sciezka(wzgledna);
        // The test folder has no subfolders to begin with, and opening a file for writing doesn't
        // create them.
        QDir().mkpath(QFileInfo(sciezka).absolutePath());
        QFile f(sciezka);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes go in untouched, so a test decides the byte order mark and line ends itself.
        // The file is closed on return, before a window reads it.
        f.write(tresc);
    }
    // The English texts for the test: the shipped catalogue.
    void PoAngielsku()
    {
        ASSERT_TRUE(KopiujKatalog(SciezkaZrodel(QStringLiteral("data/jezyki")), program.Sciezka("jezyki")));
        // Checking the returned code stops the helper if the switch didn't take effect. The
        // catalogues have to be copied before this call.
        ASSERT_EQ(PrzelaczJezykNapisow(QStringLiteral("en"), KatalogJezykow()), QStringLiteral("en"));
    }
    // The lines come from the text as displayed, not from the file, so their indexes agree with
    // the viewer's chapter starts.
    static QStringList Linie(const TFormPomoc& okno) { return okno.MemoTresc->toPlainText().split(u'\n'); }
    static QStringList Rozdzialy(const TFormPomoc& okno)
    {
        QStringList w;
        for (int i = 0; i < okno.LbRozdzialy->count(); ++i)
            w << okno.LbRozdzialy->item(i)->text();
        return w;
    }
};

TEST(KroHelpForm, NaglowekRozdzialu)
{
    struct TPrzypadek {
        const char* Nazwa;
        QString Linia;
        bool Naglowek;
        QString Tytul;
    };
    // A heading needs at least one character between its two pairs of equals signs. Four signs
    // leave nothing between them and stay plain text, while five leave a single "=" as the title.
    // Spaces around the line and around the title are dropped.
    const QList<TPrzypadek> przypadki = {
        {"cztery znaki rownosci", QStringLiteral("===="), false, {}},
        {"jedna litera", QStringLiteral("== a =="), true, QStringLiteral("a")},
        {"bez odstepow", QStringLiteral("==ab=="), true, QStringLiteral("ab")},
        {"odstepy wokol", QStringLiteral("   == Rodziny ==  "), true, QStringLiteral("Rodziny")},
        {"piec znakow rownosci", QStringLiteral("====="), true, QStringLiteral("=")},
        {"tylko poczatek", QStringLiteral("== Rodziny"), false, {}},
        {"tylko koniec", QStringLiteral("Rodziny =="), false, {}},
        {"zwykly wiersz", QStringLiteral("Tekst"), false, {}},
    };
    for (const TPrzypadek& p : przypadki) {
        QString tytul;
        EXPECT_EQ(NaglowekRozdzialu(p.Linia, &tytul), p.Naglowek) << p.Nazwa;
        // For lines that aren't headings the title isn't compared, so callers shouldn't count on
        // its content then.
        if (p.Naglowek) {
            EXPECT_EQ(tytul, p.Tytul) << p.Nazwa;
        }
    }
}

TEST_F(KroHelpFormTest, RozdzialyITrescZNaglowkamiWielkimiLiterami)
{
    // Starts with a UTF-8 byte order mark and mixes CR LF with LF. Neither the mark nor a CR may
    // show up in the lines expected below.
    Zapisz("docs/instrukcja.txt",
        "\xEF\xBB\xBFWst\xC4\x99p\r\n== Wst\xC4\x99p ==\r\nTekst pierwszy.\r\n====\r\n== \xC5\xBC\xC3\xB3\xC5\x82w"
        "ie ==\nKoniec.\n");
    TFormPomoc okno;
    okno.show();
    // The list keeps the title as written, while the text shows it in capitals, Polish letters
    // included, over a row of dashes as long as the title: five for the first, six for the second.
    EXPECT_EQ(Rozdzialy(okno), (QStringList {QStringLiteral("Wstęp"), QStringLiteral("żółwie")}));
    EXPECT_EQ(Linie(okno),
        (QStringList {QStringLiteral("Wstęp"), QStringLiteral("WSTĘP"), QStringLiteral("-----"),
            QStringLiteral("Tekst pierwszy."), QStringLiteral("===="), QStringLiteral("ŻÓŁWIE"),
            QStringLiteral("------"), QStringLiteral("Koniec.")}));
    EXPECT_EQ(okno.PoczatkiRozdzialow, (QList<int> {1, 5}));
    EXPECT_EQ(okno.LbRozdzialy->currentRow(), 0);
    EXPECT_EQ(okno.MemoTresc->textCursor().position(), 0);
    EXPECT_TRUE(okno.MemoTresc->isReadOnly());
    // The label holds the short path relative to the program folder; the full one is in the
    // tooltip.
    EXPECT_EQ(okno.LblSkad->text(), QDir::toNativeSeparators(QStringLiteral("docs/instrukcja.txt")));
    EXPECT_EQ(okno.LblSkad->toolTip(), QDir::toNativeSeparators(program.Sciezka("docs/instrukcja.txt")));
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Instrukcja programu Kronikarium"));
    // Only the text manual was written, so there is no full manual for the button to open.
    EXPECT_FALSE(okno.BtnPelna->isEnabled());
}

TEST_F(KroHelpFormTest, WariantJezykowy)
{
    Zapisz("docs/instrukcja.txt", "== Polski ==\n");
    // Polish: the Polish file, whatever lies beside it.
    Zapisz("docs/instrukcja.en.txt", "== English ==\n");
    EXPECT_EQ(SciezkaInstrukcji(), program.Sciezka("docs/instrukcja.txt"));
    PoAngielsku();
    EXPECT_EQ(SciezkaInstrukcji(), program.Sciezka("docs/instrukcja.en.txt"));
    {
        // The block ends the window's life before the file it was opened on is removed.
        TFormPomoc okno;
        okno.show();
        EXPECT_EQ(Rozdzialy(okno), QStringList {QStringLiteral("English")});
        EXPECT_EQ(okno.windowTitle(), QStringLiteral("Kronikarium user manual"));
    }
    // Only the Polish file: that one.
    QFile::remove(program.Sciezka("docs/instrukcja.en.txt"));
    EXPECT_EQ(SciezkaInstrukcji(), program.Sciezka("docs/instrukcja.txt"));
    // The full manual lies in the program folder itself.
    Zapisz("instrukcja.en.html", "<html></html>");
    // The English file alone isn't enough: without instrukcja.html in the program folder, the
    // answer falls back to the working folder, whether or not that file exists. Once the base file
    // is there, the language variant beside it is chosen.
    EXPECT_EQ(SciezkaPelnejInstrukcji(), QDir::current().absoluteFilePath("instrukcja.html"));
    Zapisz("instrukcja.html", "<html></html>");
    EXPECT_EQ(SciezkaPelnejInstrukcji(), program.Sciezka("instrukcja.en.html"));
}

TEST_F(KroHelpFormTest, BrakInstrukcjiToKomunikatWOknie)
{
    const QString gdzie = QDir::current().absoluteFilePath("docs/instrukcja.txt");
    // The working folder is the last place searched, so a manual lying there would be found and
    // would spoil the test.
    ASSERT_FALSE(QFileInfo::exists(gdzie));
    TFormPomoc okno;
    okno.show();
    EXPECT_EQ(okno.LbRozdzialy->count(), 0);
    // The message stands in the text area itself and names the exact place searched, so opening
    // the window without a manual needs no message box.
    EXPECT_EQ(Linie(okno),
        (QStringList {QStringLiteral("Nie znaleziono pliku instrukcji."), QString(),
            QStringLiteral("Program szukał go tutaj:"), QStringLiteral("  ") + QDir::toNativeSeparators(gdzie),
            QString(),
            QStringLiteral("Instrukcja jest zwykłym plikiem tekstowym i leży w katalogu docs obok programu. Jeśli "
                           "została przeniesiona albo usunięta, wystarczy przywrócić ją w to miejsce - program nie "
                           "wymaga wtedy żadnych zmian.")}));
    EXPECT_EQ(okno.LblSkad->text(), QStringLiteral("brak pliku: ") + QDir::toNativeSeparators(gdzie));
}

TEST_F(KroHelpFormTest, OstatniRozdzialNaGorzeWidoku)
{
    // The first heading takes two displayed lines (title and dashes) and 200 lines follow, at 2 to
    // 201, so the second chapter starts at 202. The 100 lines after it leave enough text below for
    // that heading to scroll right to the top.
    QByteArray tekst = "== Pierwszy ==\n";
    for (int i = 0; i < 200; ++i)
        tekst += "Wiersz " + QByteArray::number(i) + "\n";
    tekst += "== Ostatni ==\n";
    for (int i = 0; i < 100; ++i)
        tekst += "Dalej " + QByteArray::number(i) + "\n";
    Zapisz("docs/instrukcja.txt", tekst);
    TFormPomoc okno;
    okno.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    ASSERT_EQ(okno.LbRozdzialy->count(), 2);
    // Takes the line lying under a point near the top left corner, which is the first line in
    // view.
    auto pierwszyWidoczny = [&] { return okno.MemoTresc->cursorForPosition(QPoint(4, 4)).blockNumber(); };
    EXPECT_EQ(pierwszyWidoczny(), 0);

    // An item view receives its mouse events in the viewport, and visualItemRect is given in the
    // viewport's coordinates.
    QTest::mouseClick(okno.LbRozdzialy->viewport(), Qt::LeftButton, {},
        okno.LbRozdzialy->visualItemRect(okno.LbRozdzialy->item(1)).center());
    EXPECT_EQ(okno.LbRozdzialy->currentRow(), 1);
    EXPECT_EQ(okno.MemoTresc->textCursor().blockNumber(), 202);
    EXPECT_EQ(okno.MemoTresc->textCursor().selectionEnd(), okno.MemoTresc->textCursor().position());
    EXPECT_EQ(pierwszyWidoczny(), 202);
    EXPECT_TRUE(okno.MemoTresc->hasFocus());
    // And back up to the first chapter.
    okno.LbRozdzialy->setCurrentRow(0);
    // Changing the row from code jumps as well, so the jump depends on the current row and not on
    // the click.
    EXPECT_EQ(pierwszyWidoczny(), 0);
}

TEST_F(KroHelpFormTest, PelnaInstrukcjaWPrzegladarce)
{
    Zapisz("docs/instrukcja.txt", "== Wstęp ==\n");
    Zapisz("instrukcja.html", "<html></html>");
    QList<QUrl> otwarte;
    // Takes the place of the real opening, so no browser starts. Returning true reports success.
    UstawOtwarcieAdresu([&](const QUrl& u) {
        otwarte << u;
        return true;
    });
    TFormPomoc okno;
    okno.show();
    ASSERT_TRUE(okno.BtnPelna->isEnabled());
    QTest::mouseClick(okno.BtnPelna, Qt::LeftButton);
    EXPECT_EQ(otwarte, QList<QUrl> {QUrl::fromLocalFile(program.Sciezka("instrukcja.html"))});

    // Gone while the window is open: a message instead.
    QFile::remove(program.Sciezka("instrukcja.html"));
    // Has to exist before the click, because the message box blocks until it is answered.
    TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
    QTest::mouseClick(okno.BtnPelna, Qt::LeftButton);
    // Still one address, from the first click: the button looks for the file again on each click
    // and doesn't rely on what it found when the window opened.
    EXPECT_EQ(otwarte.size(), 1);
    EXPECT_EQ(odpowiedzi.Tytuly, QStringList {QStringLiteral("Kronikarium")});
    // With the file gone, the path in the message is the one in the working folder, the same
    // fallback as for the path function.
    EXPECT_EQ(odpowiedzi.Teksty,
        QStringList {QStringLiteral("Nie znaleziono pełnej instrukcji:\n")
            + QDir::toNativeSeparators(QDir::current().absoluteFilePath("instrukcja.html"))});

    QTest::mouseClick(okno.BtnZamknij, Qt::LeftButton);
    EXPECT_FALSE(okno.isVisible());
}

// The shipped manual opens with chapters and without an empty title.
TEST_F(KroHelpFormTest, DostarczonaInstrukcja)
{
    // QFile::copy doesn't create folders. The function that gives the target path makes the docs
    // folder first, and arguments are evaluated before the call itself.
    ASSERT_TRUE(QFile::copy(SciezkaZrodel(QStringLiteral("data/docs/instrukcja.txt")), [&] {
        QDir().mkpath(program.Sciezka("docs"));
        return program.Sciezka("docs/instrukcja.txt");
    }()));
    TFormPomoc okno;
    okno.show();
    // A lower limit and not an exact count, so chapters can be added to the manual without
    // touching the test.
    EXPECT_GE(okno.LbRozdzialy->count(), 5);
    for (const QString& r : Rozdzialy(okno))
        EXPECT_FALSE(r.isEmpty());
}

// For a look under a real display: the shipped manual for eight seconds.
TEST_F(KroHelpFormTest, DISABLED_PokazInstrukcje)
{
    QDir().mkpath(program.Sciezka("docs"));
    QFile::copy(SciezkaZrodel(QStringLiteral("data/docs/instrukcja.txt")), program.Sciezka("docs/instrukcja.txt"));
    // The timer must be set before the window is shown, because that call doesn't return until the
    // dialog closes. It fires inside the dialog's own event loop, and the cast gives null if no
    // dialog is open by then.
    QTimer::singleShot(8000, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    PokazInstrukcje();
}

} // namespace
