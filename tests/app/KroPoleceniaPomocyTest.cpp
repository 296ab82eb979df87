// The Help menu of the main window: the manual on F1, the About box, and a
// language choice that the settings file did not take.
#include "app/KroPoleceniaPomocy.h"

#include "app/KroHelpForm.h"
#include "app/KroJezyk.h"
#include "app/KroMainForm.h"
#include "app/KroProces.h"
#include "app/KroProgram.h"
#include "app/KroUstawienia.h"
#include "tests/OknaModalne.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTest>

namespace {

// Runs the main window in a temporary program folder and answers its modal windows through
// TOknaModalne. Those answers have to be set up before the key or action that opens a window,
// because control comes back only after it is closed. No family is needed. The program member is
// initialised before the constructor's body runs, so the folder exists by the time the setting is
// written.
class KroPoleceniaPomocyTest : public ::testing::Test {
protected:
    TKatalogTestowy program {{QStringLiteral("db"), QStringLiteral("docs")}};
    KroPoleceniaPomocyTest() { ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1")); }
};

TEST_F(KroPoleceniaPomocyTest, InstrukcjaPodF1)
{
    TFormGlowne okno;
    okno.show();
    // A shortcut reaches only an active window, so the window is shown, waited for and activated
    // before the key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    QApplication::setActiveWindow(&okno);
    QAction* instrukcja = okno.Akcja(QStringLiteral("MnuInstrukcja"));
    ASSERT_NE(instrukcja, nullptr);
    EXPECT_TRUE(instrukcja->isEnabled());
    EXPECT_EQ(instrukcja->shortcut(), QKeySequence(Qt::Key_F1));
    // Counted inside the handler, while the manual is still open, and checked after it has closed.
    int rozdzialy = 0;
    TOknaModalne okna({Okno<TFormPomoc>([&](TFormPomoc* pomoc) {
        rozdzialy = pomoc->LbRozdzialy->count();
        QTest::mouseClick(pomoc->BtnZamknij, Qt::LeftButton);
    })});
    QTest::keyClick(&okno, Qt::Key_F1);
    EXPECT_TRUE(okna.Wszystkie());
    EXPECT_EQ(okna.Tytuly, QStringList {QStringLiteral("Instrukcja programu Kronikarium")});
    // The manual the program ships.
    EXPECT_GT(rozdzialy, 0);
}

// The text is pinned once as a literal; the box is then compared with the function, so a change of
// wording fails in one place.
TEST_F(KroPoleceniaPomocyTest, OProgramie)
{
    EXPECT_EQ(TekstOProgramie(),
        QStringLiteral("Kronikarium 2027\n\nProgram do prowadzenia bazy genealogicznej.\nUłatwia uporządkowanie "
                       "oraz archiwizację posiadanych\ninformacji, dokumentów oraz fotografii.\nBrak instalacji "
                       "pozwala na pracę z pomocą dowolnego\nkomputera PC."));
    TFormGlowne okno;
    QStringList przyciski;
    TOknaModalne okna({Okno<QMessageBox>([&](QMessageBox* m) {
        EXPECT_EQ(m->text(), TekstOProgramie());
        EXPECT_EQ(m->icon(), QMessageBox::Information);
        for (QAbstractButton* b : m->buttons())
            przyciski << b->objectName();
        EXPECT_EQ(m->defaultButton(), m->button(QMessageBox::Ok));
        m->button(QMessageBox::Ok)->click();
    })});
    okno.Akcja(QStringLiteral("MnuOProgramie"))->trigger();
    EXPECT_TRUE(okna.Wszystkie());
    EXPECT_EQ(okna.Tytuly, QStringList {QStringLiteral("O programie")});
    // Built without a support page: no button to open one.
    EXPECT_EQ(przyciski, QStringList {QStringLiteral("BtnOk")});
}

TEST_F(KroPoleceniaPomocyTest, JezykNiezapisanyWPlikuUstawien)
{
    // An empty file is enough for the window to offer MnuJezyk_en, but it must be there before the
    // window is built.
    QDir().mkpath(KatalogJezykow());
    QFile en(SciezkaKatalogu(KatalogJezykow(), QStringLiteral("en")));
    ASSERT_TRUE(en.open(QIODevice::WriteOnly));
    en.close();
    // A folder in the place of ustawienia.cfg: nothing can be written there,
    // and the default file alone holds the language.
    {
        // The inner block closes the file, so its content is on disk before the window reads it.
        QFile startowe(program.Sciezka(QString::fromLatin1(PlikUstawienStartowych)));
        ASSERT_TRUE(startowe.open(QIODevice::WriteOnly));
        startowe.write("jezyk=pl\r\n");
    }
    // The fixture's constructor already wrote this file; a folder cannot take its name until the
    // file is gone.
    QFile::remove(program.Sciezka(QString::fromLatin1(PlikUstawien)));
    ASSERT_TRUE(QDir().mkpath(program.Sciezka(QString::fromLatin1(PlikUstawien))));
    TFormGlowne okno;
    QAction* angielski = okno.Akcja(QStringLiteral("MnuJezyk_en"));
    QAction* polski = okno.Akcja(QStringLiteral("MnuJezyk_pl"));
    ASSERT_TRUE(angielski && polski);
    ASSERT_TRUE(polski->isChecked());
    // No answers are listed: the message is answered by default and only its text is kept.
    TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
    angielski->trigger();
    EXPECT_EQ(odpowiedzi.Teksty,
        QStringList {QStringLiteral("Nie udało się zapisać wyboru języka w pliku ustawień programu (ustawienia.cfg). "
                                    "Sprawdź, czy katalog programu nie jest tylko do odczytu.")});
    // Triggering the English action moves the mark to it, so a failed save has to move the mark
    // back to Polish.
    EXPECT_TRUE(polski->isChecked());
    EXPECT_FALSE(angielski->isChecked());
    // The language did not change, so no restart may be requested.
    EXPECT_FALSE(PonownyStart);
}

} // namespace
