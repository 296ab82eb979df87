// The main window: its layout and menus, the start on the default family,
// and the opening of a family with its refusals (busy, newer, an upgrade
// declined or accepted, no schema script) and the cloud-folder warning.
#include "app/KroMainForm.h"

#include "app/KroJezyk.h"
#include "app/KroKlawiaturaForm.h"
#include "app/KroProces.h"
#include "app/KroProgram.h"
#include "app/KroUstawienia.h"
#include "core/KroDziennik.h"
#include "core/KroDziennikForm.h"
#include "core/KroIdRodziny.h"
#include "core/KroMigrate.h"
#include "core/KroUstawieniaRodziny.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <QMenu>
#include <QMenuBar>

#include <cstdio>
#include <deque>
#include <functional>

namespace {

// Runs the real main window against family files and reads the outcome from its status label, its
// database, the settings and the boxes it raised. The fixture starts with no family: a test builds
// a current or an old one, fills it, gives up its own connection with Oddaj, and only then lets
// the window open the file. A TOknaModalne object must exist before the call that raises a box,
// since it supplies the answer and records the texts. The window hooks are global and are cleared
// after each test. One test starts this same executable again to hold a family locked.
const char* const kZmiennaPomocnika = "KRO_TEST_RODZINA_ZAJETA";

// Hashes the whole file, so that equal results before and after a refused opening show that not a
// byte changed. A file that cannot be opened gives an empty array.
QByteArray Skrot(const QString& plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class KroMainFormTest : public TRodzinaTestu {
protected:
    // No family is built up front, because the tests differ in what they need: a current one, an
    // old one, a file that is no family, or none at all.
    KroMainFormTest()
        : TRodzinaTestu(TWersja::Zadna)
    {
    }
    // Written before a test makes its window, because tests that show it go on to count the boxes
    // raised.
    void SetUp() override { ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1")); }
    // The hooks outlive the test that set them, and some hold references to its local variables
    // (see the two lists in PasekRocznic). Left in place, they would be called by a later window
    // after those locals are gone.
    void TearDown() override
    {
        UstawOknaGlowne({});
        UstawOknaOsoby({});
        UstawOknaRdzenia({});
    }

    // Closes the builder's own connection so that the window may lock the file.
    void Oddaj() { db_.Zamknij(); }
    QString Pasek(TFormGlowne& okno) const { return okno.LblPasekStanu->text(); }
    // The default family's file, which the window itself is to create; the builder's own family is
    // at Plik().
    QString Moja() const { return SciezkaProgramu(QStringLiteral("db/Moja.db")); }
};

TEST_F(KroMainFormTest, PierwszePokazanieZakladaIOtwieraDomyslnaRodzine)
{
    {
        // The inner block ends the window's life before the file is opened again below.
        TFormGlowne okno;
        EXPECT_EQ(okno.windowTitle(), QStringLiteral("Kronikarium (wersja beta)"));
        // Making the window opens nothing; the family is opened as a result of the first show.
        EXPECT_EQ(Pasek(okno), QStringLiteral("Baza nie jest otwarta"));
        EXPECT_FALSE(okno.Db.Otwarta());
        // No answers are prepared, so a box that does come up ends in Teksty and fails the check
        // below with its own words.
        TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
        okno.show();
        QApplication::processEvents();
        EXPECT_TRUE(odpowiedzi.Teksty.isEmpty()) << qPrintable(odpowiedzi.Teksty.join(u'\n'));
        ASSERT_TRUE(okno.Db.Otwarta());
        EXPECT_TRUE(QFileInfo::exists(Moja()));
        EXPECT_EQ(WersjaSchematu(okno.Db), kWersjaSchematu);
        EXPECT_TRUE(DziennikZalozony(okno.Db));
        EXPECT_EQ(Pasek(okno), QStringLiteral("Rodzina: Moja     osób na liście: 0"));
        EXPECT_EQ(okno.LblPasekStanu->toolTip(), QStringLiteral("Plik rodziny: ") + QDir::toNativeSeparators(Moja()));
        EXPECT_EQ(CzytajUstawienie(QString::fromLatin1(UstRodzina)), QStringLiteral("Moja"));
        // A second show does not open the family again.
        okno.FormShow();
        EXPECT_TRUE(okno.Db.Otwarta());
    }
    // The window closed the file with its wrapper: another may lock it now.
    TKroDb inny;
    // Has to be set before Otworz. An exclusive opening succeeds only when no other connection
    // holds the file, so it proves that the window let go.
    inny.Wylaczny = true;
    EXPECT_NO_THROW(inny.Otworz(Moja()));
}

TEST_F(KroMainFormTest, NazwaRodzinyZUstawienia)
{
    struct TPrzypadek {
        const char* Nazwa;
        QString Ustawienie;
        QString Rodzina;
    };
    const QString dluga = QString(101, u'a');
    // The length limit counts UTF-8 bytes, not characters: fifty "ą" take 2 bytes each, 100 in
    // all, and pass, while one more "a" makes 101 and falls back to Moja. Outer spaces are trimmed
    // instead of refused.
    const QList<TPrzypadek> przypadki = {
        {.Nazwa = "pusta", .Ustawienie = QString(), .Rodzina = QStringLiteral("Moja")},
        {.Nazwa = "kropkaNaKoncu", .Ustawienie = QStringLiteral("a."), .Rodzina = QStringLiteral("Moja")},
        {.Nazwa = "kreska", .Ustawienie = QStringLiteral("a|b"), .Rodzina = QStringLiteral("Moja")},
        {.Nazwa = "ukosnik", .Ustawienie = QStringLiteral("a/b"), .Rodzina = QStringLiteral("Moja")},
        {.Nazwa = "cudzyslow", .Ustawienie = QStringLiteral("a\"b"), .Rodzina = QStringLiteral("Moja")},
        {.Nazwa = "sto jeden znakow", .Ustawienie = dluga, .Rodzina = QStringLiteral("Moja")},
        {.Nazwa = "sto bajtow", .Ustawienie = QString(50, u'ą'), .Rodzina = QString(50, u'ą')},
        {.Nazwa = "sto jeden bajtow", .Ustawienie = QString(50, u'ą') + u'a', .Rodzina = QStringLiteral("Moja")},
        {.Nazwa = "odstepy wokol", .Ustawienie = QStringLiteral("  Kowalscy "), .Rodzina = QStringLiteral("Kowalscy")},
    };
    TFormGlowne okno;
    for (const TPrzypadek& p : przypadki) {
        ZapiszUstawienie(QString::fromLatin1(UstRodzina), p.Ustawienie);
        // With true, the name actually used is also written back to the setting, so a bad value
        // such as "a|b" is replaced by Moja there too.
        EXPECT_EQ(okno.SciezkaRodziny(true), SciezkaProgramu(QStringLiteral("db/%1.db").arg(p.Rodzina))) << p.Nazwa;
        EXPECT_EQ(CzytajUstawienie(QString::fromLatin1(UstRodzina)), p.Rodzina) << p.Nazwa;
    }
    // Without writing back, the setting stays as it is.
    ZapiszUstawienie(QString::fromLatin1(UstRodzina), QStringLiteral("a."));
    okno.SciezkaRodziny(false);
    EXPECT_EQ(CzytajUstawienie(QString::fromLatin1(UstRodzina)), QStringLiteral("a."));
}

TEST_F(KroMainFormTest, StaraRodzinaGenealogiaZamiastBrakujacej)
{
    // An empty file is enough, since only its existence counts here. The temporary QFile closes it
    // at the end of the statement.
    QFile(SciezkaProgramu(QStringLiteral("db/genealogia.db"))).open(QIODevice::WriteOnly);
    ZapiszUstawienie(QString::fromLatin1(UstRodzina), QStringLiteral("Nowak"));
    TFormGlowne okno;
    // No file exists for Nowak while genealogia.db does, so the latter is taken and its name
    // stored. In the test above neither file exists, and the name Kowalscy is kept.
    EXPECT_EQ(okno.SciezkaRodziny(true), SciezkaProgramu(QStringLiteral("db/genealogia.db")));
    EXPECT_EQ(CzytajUstawienie(QString::fromLatin1(UstRodzina)), QStringLiteral("genealogia"));
}

TEST_F(KroMainFormTest, BrakSkryptuSchematuZostawiaOknoBezRodziny)
{
    // The default family does not exist yet, so opening it means building it from this script.
    QFile::remove(SciezkaProgramu(QStringLiteral("db/schema.sql")));
    TFormGlowne okno;
    TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
    okno.show();
    QApplication::processEvents();
    ASSERT_EQ(odpowiedzi.Teksty.size(), 1);
    EXPECT_EQ(odpowiedzi.Tytuly[0], QStringLiteral("Kronikarium"));
    EXPECT_EQ(odpowiedzi.Teksty[0],
        QStringLiteral("Nie udało się otworzyć bazy:\nBrak pliku schematu: ")
            + QDir::toNativeSeparators(SciezkaProgramu(QStringLiteral("db/schema.sql"))));
    EXPECT_FALSE(okno.Db.Otwarta());
    // The failed attempt must not leave a partly made family behind, which the next start would
    // find and try to open.
    EXPECT_FALSE(QFileInfo::exists(Moja()));
    EXPECT_EQ(Pasek(okno), QStringLiteral("Baza nie jest otwarta"));
}

// Run by the test below as a second process: holds the family of the
// environment locked until its standard input closes.
TEST(KroMainFormPomocnik, TrzymaRodzine)
{
    // In an ordinary run of the tests the variable is not set and this one is skipped; it does its
    // work only when the test below starts it.
    const QString plik = qEnvironmentVariable(kZmiennaPomocnika);
    if (plik.isEmpty())
        GTEST_SKIP() << "run by KroMainFormTest.RodzinaZajetaPrzezInnyProces as a second process";
    TKroDb db;
    db.Wylaczny = true;
    db.Otworz(plik);
    std::printf("gotowe\n");
    // Standard output to a pipe is buffered, so without the flush the word would stay here while
    // the parent waits for it.
    std::fflush(stdout);
    char znak = 0;
    // Blocks until the parent closes its end of the pipe. Only then does db go out of scope and
    // release the family.
    while (std::fread(&znak, 1, 1, stdin) == 1) { }
}

TEST_F(KroMainFormTest, RodzinaZajetaPrzezInnyProces)
{
    NowaAktualna();
    // The builder's connection has to go first, or the second process could not take the exclusive
    // lock.
    Oddaj();
    QProcess inny;
    // setProcessEnvironment replaces the whole environment, so the copy of the current one keeps
    // what the executable needs to start, and the variable is added to it.
    QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
    srodowisko.insert(QString::fromLatin1(kZmiennaPomocnika), Plik());
    inny.setProcessEnvironment(srodowisko);
    // The filter makes the second process run the helper test alone, not this one again.
    inny.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KroMainFormPomocnik.*")});
    ASSERT_TRUE(inny.waitForStarted(10000));
    // The test framework prints lines of its own before the word, so reading goes on until it
    // turns up. A silence of ten seconds fails the test instead of hanging it.
    while (!inny.readAllStandardOutput().contains("gotowe"))
        ASSERT_TRUE(inny.waitForReadyRead(10000)) << "the second process did not lock the family";

    TFormGlowne okno;
    // Caught by hand because the message is checked too: it has to name the busy file. An
    // exception of an unrelated type fails the test.
    try {
        okno.OtworzRodzine(Plik());
        FAIL() << "a busy family was opened";
    } catch (const EKroDbZajeta& e) {
        EXPECT_TRUE(e.Komunikat().contains(Plik())) << qPrintable(e.Komunikat());
    }
    EXPECT_FALSE(okno.Db.Otwarta());
    // Differs from the text of a window that has not tried yet, "Baza nie jest otwarta".
    EXPECT_EQ(Pasek(okno), QStringLiteral("Rodzina nie jest otwarta"));
    // Ends the helper's read loop. Waiting for the process to finish makes sure that the lock is
    // gone before the second attempt.
    inny.closeWriteChannel();
    ASSERT_TRUE(inny.waitForFinished(10000));
    // Once the other program let go, the family opens.
    okno.OtworzRodzine(Plik());
    EXPECT_TRUE(okno.Db.Otwarta());
}

TEST_F(KroMainFormTest, PlikKtoryNieJestRodzinaNieZostajeOtwarty)
{
    struct TPrzypadek {
        const char* Nazwa;
        QByteArray Tresc;
    };
    // SQLite takes an empty file for a valid, empty database, so that case is not refused by the
    // library and needs a check of the program's own. The text is not a database at all.
    const QList<TPrzypadek> przypadki = {
        {"pusty plik", QByteArray()},
        {"tekst", QByteArray("to nie jest baza rodziny\n")},
    };
    TFormGlowne okno;
    for (const TPrzypadek& p : przypadki) {
        QFile plik(Plik());
        ASSERT_TRUE(plik.open(QIODevice::WriteOnly | QIODevice::Truncate));
        plik.write(p.Tresc);
        plik.close();
        EXPECT_THROW(okno.OtworzRodzine(Plik()), EKro) << p.Nazwa;
        // One window serves both cases, so a refused opening must leave it closed and ready for
        // the next try.
        EXPECT_FALSE(okno.Db.Otwarta()) << p.Nazwa;
        EXPECT_EQ(Pasek(okno), QStringLiteral("Rodzina nie jest otwarta")) << p.Nazwa;
        // The file stays as it was, an empty one too, and gets no journal.
        QFile wynik(Plik());
        ASSERT_TRUE(wynik.open(QIODevice::ReadOnly));
        EXPECT_EQ(wynik.readAll(), p.Tresc) << p.Nazwa;
        EXPECT_FALSE(QFileInfo::exists(Plik() + "-journal")) << p.Nazwa;
    }
}

TEST_F(KroMainFormTest, RodzinaBezTozsamosciDostajeJaPrzyOtwarciu)
{
    NowaAktualna();
    const QString stara = IdRodziny(db_);
    EXPECT_FALSE(stara.isEmpty()) << "a new family is made with its identity";
    // Turns the family into one that was made without an identity.
    Skrypt("DELETE FROM schema_meta WHERE key = 'family_uuid'");
    Oddaj();
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    const QString nowa = IdRodziny(okno.Db);
    EXPECT_FALSE(nowa.isEmpty());
    // The identity is made anew, not worked out from the file's contents, so the old one does not
    // come back.
    EXPECT_NE(nowa, stara);
    // Opening the same file again, with the window still holding it, also shows that the identity
    // was stored in the file and not only kept in memory.
    okno.OtworzRodzine(Plik());
    EXPECT_EQ(IdRodziny(okno.Db), nowa) << "kept from then on";
}

TEST_F(KroMainFormTest, NowszySchematOdmowiony)
{
    NowaAktualna();
    // One above the 40 this program understands. When kWersjaSchematu grows, this number and the
    // two in the message below have to grow with it.
    Skrypt("UPDATE schema_meta SET value = '41' WHERE key = 'schema_version'");
    Oddaj();
    // Taken after Oddaj, so that the builder's connection can no longer change the file between
    // the two hashes.
    const QByteArray przed = Skrot(Plik());
    TFormGlowne okno;
    try {
        okno.OtworzRodzine(Plik());
        FAIL() << "a newer family was opened";
    } catch (const EKroMainForm& e) {
        EXPECT_EQ(e.Komunikat(),
            QStringLiteral("Baza pochodzi z nowszej wersji programu (schemat 41, ten program rozumie 40).\n"
                           "Zaktualizuj program - starsza wersja mogłaby uszkodzić dane."));
    }
    EXPECT_FALSE(okno.Db.Otwarta());
    EXPECT_EQ(Skrot(Plik()), przed);
}

TEST_F(KroMainFormTest, OdmowaPodniesieniaZostawiaPlikNietkniety)
{
    // An old family has schema 1, the number the question quotes.
    NowaStara();
    Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalski"));
    Oddaj();
    const QByteArray przed = Skrot(Plik());
    TFormGlowne okno;
    TOknaModalne odpowiedzi({Przycisk(QStringLiteral("No"))}, TOknaModalne::Domyslnie);
    // A declined upgrade reaches the caller as an exception of the same type as the refusal of a
    // newer schema, not as a quiet return.
    EXPECT_THROW(okno.OtworzRodzine(Plik()), EKroMainForm);
    ASSERT_EQ(odpowiedzi.Teksty.size(), 1);
    EXPECT_TRUE(odpowiedzi.Teksty[0].startsWith(
        QStringLiteral("Ta baza pochodzi ze starszej wersji programu (schemat 1, wymagany 40).")))
        << qPrintable(odpowiedzi.Teksty[0]);
    EXPECT_FALSE(okno.Db.Otwarta());
    EXPECT_EQ(Skrot(Plik()), przed);
    // The copy belongs to the upgrade: it is made after the consent, so a refusal leaves no copy
    // either.
    EXPECT_TRUE(QDir(okno.KatalogKopii()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(Pasek(okno), QStringLiteral("Rodzina nie jest otwarta"));
}

TEST_F(KroMainFormTest, ZgodaNaPodniesienieKopiaIPodsumowanie)
{
    NowaStara();
    Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalski"));
    Oddaj();
    TFormGlowne okno;
    // Yes answers the question about the upgrade. The second box, the summary, has no answer
    // prepared and is left to the default.
    TOknaModalne odpowiedzi({Przycisk(QStringLiteral("Yes"))}, TOknaModalne::Domyslnie);
    okno.OtworzRodzine(Plik());
    ASSERT_TRUE(okno.Db.Otwarta());
    EXPECT_EQ(WersjaSchematu(okno.Db), kWersjaSchematu);
    EXPECT_TRUE(DziennikZalozony(okno.Db));
    ASSERT_EQ(odpowiedzi.Teksty.size(), 2);
    EXPECT_TRUE(odpowiedzi.Teksty[1].startsWith(QStringLiteral("Baza podniesiona do schematu 40 (kroków: ")))
        << qPrintable(odpowiedzi.Teksty[1]);
    const QStringList kopie = QDir(okno.KatalogKopii()).entryList({QStringLiteral("*.bdb")}, QDir::Files);
    // Exactly one copy is made for the whole upgrade from 1 to 40, however many steps it takes,
    // and the summary names that file.
    ASSERT_EQ(kopie.size(), 1);
    EXPECT_TRUE(odpowiedzi.Teksty[1].contains(kopie[0]));
    // The person entered under schema 1 is still there after the upgrade.
    EXPECT_EQ(Pasek(okno), QStringLiteral("Rodzina: Test     osób na liście: 1"));
}

TEST_F(KroMainFormTest, OstrzezenieChmuryIJegoWyciszenie)
{
    NowaAktualna();
    Oddaj();
    // The folder is recognised by its path alone: a directory of this name is enough, with no
    // synchronising program about.
    const QString dropbox = SciezkaProgramu(QStringLiteral("Dropbox/Test.db"));
    // QFile::copy does not create missing directories.
    QDir().mkpath(QFileInfo(dropbox).absolutePath());
    ASSERT_TRUE(QFile::copy(Plik(), dropbox));
    TFormGlowne okno;
    {
        TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie); // "Rozumiem": the warning comes back next time
        okno.OtworzRodzine(dropbox);
        ASSERT_EQ(odpowiedzi.Tytuly, QStringList {QStringLiteral("Rodzina w folderze Dropbox")});
        EXPECT_TRUE(odpowiedzi.Teksty[0].startsWith(
            QStringLiteral("Plik rodziny leży w folderze, który synchronizuje Dropbox:\n")
            + QDir::toNativeSeparators(dropbox)))
            << qPrintable(odpowiedzi.Teksty[0]);
    }
    {
        // The button is picked by its object name, so a change of its caption does not break the
        // test.
        TOknaModalne odpowiedzi({Przycisk(QStringLiteral("BtnNiePrzypominaj"))}, TOknaModalne::Domyslnie);
        okno.OtworzRodzine(dropbox);
        EXPECT_EQ(odpowiedzi.Teksty.size(), 1);
        // The silence is kept in the family's own file and holds the file's path, not a plain yes.
        // It therefore travels with the file but stops matching once the file is moved.
        EXPECT_EQ(CzytajUstawienieRodziny(&okno.Db, KluczeRodziny::OstrzezenieChmuryPominiete),
            QFileInfo(dropbox).absoluteFilePath());
    }
    {
        TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
        okno.OtworzRodzine(dropbox);
        EXPECT_TRUE(odpowiedzi.Teksty.isEmpty());
    }
    // The same family moved to another cloud folder is warned about again.
    okno.Db.Zamknij();
    const QString onedrive = SciezkaProgramu(QStringLiteral("OneDrive/Test.db"));
    QDir().mkpath(QFileInfo(onedrive).absolutePath());
    // The stored path still says Dropbox while the file now lies under OneDrive, so the two differ
    // and the warning returns.
    ASSERT_TRUE(QFile::rename(dropbox, onedrive));
    TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
    okno.OtworzRodzine(onedrive);
    EXPECT_EQ(odpowiedzi.Tytuly, QStringList {QStringLiteral("Rodzina w folderze OneDrive")});
    // Outside a cloud folder there is no warning.
    TOknaModalne cisza({}, TOknaModalne::Domyslnie);
    // This file was copied from before the warning was silenced and has no stored path in it. The
    // quiet here comes from its folder alone.
    okno.OtworzRodzine(Plik());
    EXPECT_TRUE(cisza.Teksty.isEmpty());
}

// The items of a menu as "caption [shortcut]" lines, separators as "-".
QStringList Pozycje(const QMenu* menu)
{
    QStringList wynik;
    // Captions keep their "&", so the expected lists also fix the underlined access keys. A
    // submenu gives one line and is not entered. Shortcuts are written in Qt's portable form, such
    // as Ins or Del, whatever the language.
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            wynik << QStringLiteral("-");
        else if (a->shortcut().isEmpty())
            wynik << a->text();
        else
            wynik << a->text() + QStringLiteral(" [") + a->shortcut().toString() + u']';
    }
    return wynik;
}

TEST_F(KroMainFormTest, DrzewoMenuWKolejnosciZeSkrotami)
{
    TFormGlowne okno;
    QStringList glowne;
    for (const QMenu* m :
        {okno.MnuPlik, okno.MnuOsoba, okno.MnuDiagramy, okno.MnuMapy, okno.MnuArchiwum, okno.MnuPomoc})
        glowne << m->title();
    EXPECT_EQ(glowne,
        (QStringList {QStringLiteral("&Plik"), QStringLiteral("&Osoby"), QStringLiteral("&Diagramy"),
            QStringLiteral("&Mapy"), QStringLiteral("&Archiwum"), QStringLiteral("Pomo&c")}));
    // The whole list is compared, separators and order included, so a command added, moved or
    // renamed in the menu has to be changed here as well.
    EXPECT_EQ(Pozycje(okno.MnuPlik),
        (QStringList {QStringLiteral("&Nowa rodzina..."), QStringLiteral("&Otwórz rodzinę..."),
            QStringLiteral("Zmień nazwę rodziny..."), QStringLiteral("Zapisz &rodzinę..."),
            QStringLiteral("&Zapisz kopię rodziny"), QStringLiteral("Ot&wórz kopię rodziny..."), QStringLiteral("-"),
            QStringLiteral("&Importuj z Lintar..."), QStringLiteral("Importuj z pliku &GEDCOM..."),
            QStringLiteral("Spraw&dź plik GEDCOM (bez importu)..."),
            QStringLiteral("Impor&tuj osobę z pliku GEDCOM..."), QStringLiteral("Ko&lejka importu (do sprawdzenia)..."),
            QStringLiteral("Zestaw plik GEDCOM z &rodziną (przed importem)..."),
            QStringLiteral("Z&godność ostatniego sprawdzenia..."), QStringLiteral("&Cofnij ostatni import..."),
            QStringLiteral("Dziennik z&mian..."), QStringLiteral("-"), QStringLiteral("&Eksportuj do pliku GEDCOM..."),
            QStringLiteral("-"), QStringLiteral("Pl&any poszukiwań..."), QStringLiteral("&Statystyki..."),
            QStringLiteral("Sprawdź spójność rodzin&y..."), QStringLiteral("Własne za&pytania..."), QStringLiteral("-"),
            QStringLiteral("&Koniec")}));
    EXPECT_EQ(Pozycje(okno.MnuOsoba),
        (QStringList {QStringLiteral("&Nowa osoba... [Ins]"), QStringLiteral("&Edytuj... [F2]"),
            QStringLiteral("&Usuń [Del]"), QStringLiteral("To &ja (od tej osoby liczą się podpowiedzi)"),
            QStringLiteral("-"), QStringLiteral("&Warianty nazwisk..."), QStringLiteral("Słownik &imion..."),
            QStringLiteral("-"), QStringLiteral("Drzewo &potomków..."), QStringLiteral("Drzewo p&rzodków..."),
            QStringLiteral("W&achlarz przodków...")}));
    // With no saved diagram to list, the menu has a caption in their place, which is disabled
    // (checked below).
    EXPECT_EQ(Pozycje(okno.MnuDiagramy),
        (QStringList {
            QStringLiteral("&Nowy diagram..."), QStringLiteral("-"), QStringLiteral("Zapisane diagramy: brak")}));
    EXPECT_EQ(Pozycje(okno.MnuMapy),
        (QStringList {QStringLiteral("Mapa miejsc &urodzenia..."), QStringLiteral("Mapa &wędrówek..."),
            QStringLiteral("Mapa &parafii i urzędów..."), QStringLiteral("-"),
            QStringLiteral("Podkład: &OpenStreetMap (internet)"),
            QStringLiteral("Podkład: mapa &konturowa (bez internetu)")}));
    EXPECT_EQ(Pozycje(okno.MnuArchiwum),
        (QStringList {QStringLiteral("&Fotografie..."), QStringLiteral("&Dokumenty..."), QStringLiteral("Ź&ródła..."),
            QStringLiteral("&Archiwa i zbiory..."), QStringLiteral("Parafie &i urzędy stanu cywilnego..."),
            QStringLiteral("&Cmentarze..."), QStringLiteral("-"), QStringLiteral("&Miejsca..."),
            QStringLiteral("Pańs&twa..."), QStringLiteral("Adres&y osób..."), QStringLiteral("-"),
            QStringLiteral("&Zawody..."), QStringLiteral("Zakłady &pracy..."), QStringLiteral("&Szkoły i uczelnie..."),
            QStringLiteral("&Jednostki wojskowe..."), QStringLiteral("-"),
            QStringLiteral("&Wydarzenia historyczne...")}));
    EXPECT_EQ(Pozycje(okno.MnuPomoc),
        (QStringList {QStringLiteral("&Instrukcja programu [F1]"), QStringLiteral("&Ekran powitalny..."),
            QStringLiteral("Panel „Następny krok”"), QStringLiteral("&Język programu (Language)"),
            QStringLiteral("&Klawiatury obcych języków..."), QStringLiteral("-"), QStringLiteral("&O programie...")}));
    // Separators count among the 8, because Pozycje gives a line for each.
    EXPECT_EQ(Pozycje(okno.PopupZdjecia).size(), 8);
    // The map backgrounds are one radio group with OpenStreetMap ticked.
    EXPECT_TRUE(okno.Akcja(QStringLiteral("MnuPodkladOsm"))->isChecked());
    EXPECT_FALSE(okno.Akcja(QStringLiteral("MnuPodkladKontur"))->isChecked());
    EXPECT_TRUE(okno.Akcja(QStringLiteral("MnuPanelKroku"))->isCheckable());
    EXPECT_FALSE(okno.Akcja(QStringLiteral("MnuDiagramyZapisane"))->isEnabled());
    EXPECT_TRUE(okno.Akcja(QStringLiteral("MnuKoniec"))->isEnabled());
}

// Every command of the menus has its window: with a family open only the
// heading of the saved diagrams (a caption, not a command) and the commands
// that need a person on the card stay disabled.
TEST_F(KroMainFormTest, KazdePolecenieMenuWlaczone)
{
    // Called before the window is made, so that the window finds the hooks its commands depend on.
    // Without an editor hook, for one, the commands for persons are disabled.
    PolaczOkna();
    TFormGlowne okno;
    TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
    okno.show();
    QApplication::processEvents();
    ASSERT_TRUE(okno.Db.Otwarta());
    QStringList wylaczone;
    // A std::function and not auto, because the lambda calls itself to go down into submenus. Only
    // commands are judged: separators are passed over, and a submenu is judged by what it holds.
    std::function<void(QMenu*)> przejdz = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu())
                przejdz(a->menu());
            else if (!a->isSeparator() && !a->isEnabled())
                wylaczone.append(a->objectName());
        }
    };
    for (QAction* a : okno.menuBar()->actions())
        if (a->menu())
            przejdz(a->menu());
    // Sorted, so the expected names are in alphabetical order and a move within the menus does not
    // matter here.
    wylaczone.sort();
    EXPECT_EQ(wylaczone, (QStringList {QStringLiteral("MnuDiagramyZapisane"), QStringLiteral("MnuEdytuj"),
                             QStringLiteral("MnuUsun")}));
}

TEST_F(KroMainFormTest, KolumnyListyISiatek)
{
    TFormGlowne okno;
    auto tytuly = [](const QAbstractItemModel* m) {
        QStringList w;
        for (int i = 0; i < m->columnCount(); ++i)
            w << m->headerData(i, Qt::Horizontal).toString();
        return w;
    };
    EXPECT_EQ(tytuly(okno.LvOsoby->model()),
        (QStringList {
            QStringLiteral("Nazwisko"), QStringLiteral("Imiona"), QStringLiteral("Ur."), QStringLiteral("Zm.")}));
    EXPECT_EQ(tytuly(okno.SgZdarzenia->model()),
        (QStringList {QStringLiteral("Zdarzenie"), QStringLiteral("Data"), QStringLiteral("Miejsce"),
            QStringLiteral("Opis"), QStringLiteral("Skan"), QStringLiteral("Źr."), QStringLiteral("Dowód")}));
    EXPECT_EQ(tytuly(okno.SgAtrybuty->model()), (QStringList {QStringLiteral("Pole"), QStringLiteral("Wartość")}));
    EXPECT_EQ(okno.PcKarta->count(), 7);
    EXPECT_EQ(okno.PcKarta->currentIndex(), 0);
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Nie wybrano osoby"));
    // The window is not shown in this test, so isVisible would be false for everything.
    // isVisibleTo tells whether the panel would be seen if the window were.
    EXPECT_FALSE(okno.PanelRocznice->isVisibleTo(&okno));
}

TEST_F(KroMainFormTest, KoniecZamykaOkno)
{
    TFormGlowne okno;
    // Shown first, since a window that was never shown would pass the last check without being
    // closed.
    okno.show();
    QApplication::processEvents();
    okno.Akcja(QStringLiteral("MnuKoniec"))->trigger();
    EXPECT_FALSE(okno.isVisible());
}

TEST_F(KroMainFormTest, WymagajRodzinyBezRodziny)
{
    TFormGlowne okno;
    TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
    // Does two things when no family is open: tells the user and returns false, so that the caller
    // can stop.
    EXPECT_FALSE(okno.WymagajRodziny());
    EXPECT_EQ(odpowiedzi.Teksty, QStringList {QStringLiteral("Najpierw otwórz rodzinę.")});
}

// In the bar's text kind 0 reads as a birth, 1 as a wedding and 2 as a death. The ordinal is
// passed in and not worked out from the year. dniDo stays 0 for today's and is the number of days
// left for coming ones.
TRocznica Rocznica(qint32 rodzaj, const QString& opis, qint32 rok, qint32 ktora, qint32 dniDo = 0)
{
    TRocznica r;
    r.Rodzaj = rodzaj;
    r.Opis = opis;
    r.Rok = rok;
    r.Ktora = ktora;
    r.DniDo = dniDo;
    return r;
}

TEST_F(KroMainFormTest, PasekRocznic)
{
    NowaAktualna();
    Oddaj();
    // The hooks below capture both lists by reference, so a change made here is seen at the next
    // PokazRocznice without setting the hooks again.
    TRoczniceLista dzis;
    TRoczniceLista dalej;
    TOknaGlowne okna;
    okna.Rocznice = {[&](TKroDb&) { return dzis; },
        [&](TKroDb&, qint32 dni, qint32 limit) {
            // The bar asks for coming anniversaries at most 7 days ahead and wants just one of
            // them.
            EXPECT_EQ(dni, 7);
            EXPECT_EQ(limit, 1);
            return dalej;
        }};
    UstawOknaGlowne(okna);
    TFormGlowne okno;
    okno.OtworzRodzine(Plik());
    // Both lists are still empty, so opening the family leaves the bar hidden.
    EXPECT_FALSE(okno.PanelRocznice->isVisibleTo(&okno));

    dzis = {Rocznica(0, QStringLiteral("Jan"), 1900, 126), Rocznica(1, QStringLiteral("Jan i Anna"), 1925, 101),
        Rocznica(2, QStringLiteral("Anna"), 1980, 46), Rocznica(0, QStringLiteral("Piotr"), 1990, 36),
        Rocznica(0, QStringLiteral("Ewa"), 2000, 26)};
    okno.PokazRocznice();
    EXPECT_TRUE(okno.PanelRocznice->isVisibleTo(&okno));
    // Three of the five are written out and the rest are only counted: 5 - 3 = 2.
    EXPECT_EQ(okno.LblRocznice->text(),
        QStringLiteral("Dziś: 126. rocznica urodzin: Jan (1900)     101. rocznica ślubu: Jan i Anna (1925)     "
                       "46. rocznica śmierci: Anna (1980)   (i jeszcze 2)"));

    // With nothing today the bar falls back on the nearest coming one.
    dzis.clear();
    dalej = {Rocznica(0, QStringLiteral("Ewa"), 2000, 26, 3)};
    okno.PokazRocznice();
    EXPECT_EQ(okno.LblRocznice->text(), QStringLiteral("Za 3 dni: 26. rocznica urodzin: Ewa (2000)"));
    // One day needs the singular "dzień", where three took "dni".
    dalej = {Rocznica(0, QStringLiteral("Ewa"), 2000, 26, 1)};
    okno.PokazRocznice();
    EXPECT_EQ(okno.LblRocznice->text(), QStringLiteral("Za 1 dzień: 26. rocznica urodzin: Ewa (2000)"));

    // Nothing ahead, or no family: the bar is hidden.
    dalej.clear();
    okno.PokazRocznice();
    EXPECT_FALSE(okno.PanelRocznice->isVisibleTo(&okno));
    // There is something for today again, so only the closed family can be the reason for hiding
    // the bar.
    dzis = {Rocznica(0, QStringLiteral("Jan"), 1900, 126)};
    okno.Db.Zamknij();
    okno.PokazRocznice();
    EXPECT_FALSE(okno.PanelRocznice->isVisibleTo(&okno));
}

TEST_F(KroMainFormTest, PolaczeneOknaIPytanieOPowodISkrotKlawiatury)
{
    // The program's entry points: the journal's reason question and the
    // windows each library opens.
    PolaczOkna();
    using TPytanie = bool (*)(const QString&, QString&);
    // target gives a pointer only if the hook holds a callable of exactly this type, here a plain
    // function pointer; a lambda around the same function would give null. The check comes first
    // because the next line dereferences it.
    ASSERT_NE(OknaRdzenia().ZapytanieOPowod.target<TPytanie>(), nullptr);
    EXPECT_EQ(*OknaRdzenia().ZapytanieOPowod.target<TPytanie>(), &ZapytajOPowodZmiany);
    EXPECT_TRUE(OknaOsoby().EdytujOsobe && OknaOsoby().EdytujZwiazek);
    const TOknaGlowne& glowne = OknaGlowne();
    EXPECT_TRUE(glowne.EdytujOsobe && glowne.Rodzice && glowne.Zwiazek && glowne.WybierzOsobe && glowne.ZapisRodziny);
    EXPECT_TRUE(glowne.Rocznice.Dzis && glowne.Rocznice.Nadchodzace);
    // The biography tab's question, and the couple's description behind
    // the union editor's button.
    EXPECT_TRUE(glowne.PytanieOBiografie);
    EXPECT_TRUE(OknaOsoby().OpisZwiazku.Wczytaj && OknaOsoby().OpisZwiazku.Edytuj && OknaOsoby().OpisZwiazku.Zapisz);
    EXPECT_TRUE(glowne.Cytowania && glowne.Dowod && glowne.DokumentyObiektu);
    TFormGlowne okno;
    EXPECT_TRUE(okno.Akcja(QStringLiteral("MnuNowa"))->isEnabled());
    EXPECT_FALSE(okno.BtnZwiazekDodaj->isEnabled()) << "nobody is chosen yet";
    // This command can be chosen with nobody on the card, unlike the button for adding a union.
    EXPECT_TRUE(okno.BtnZrodlaZdarzenia->isEnabled());
    EXPECT_TRUE(okno.Akcja(QStringLiteral("MnuZapiszRodzine"))->isEnabled());

    // Ctrl+Shift+K in the main window opens the on-screen keyboard for it,
    // a second press closes it.
    okno.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    QApplication::setActiveWindow(&okno);
    EXPECT_EQ(OtwartaKlawiatura(), nullptr);
    // The key goes to the search edit, yet the keyboard has to attach itself to the top-level
    // window that contains it.
    QTest::keyClick(okno.EdtSzukaj, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(OtwartaKlawiatura(), nullptr);
    EXPECT_EQ(OtwartaKlawiatura()->Formularz, &okno);
    // This fixture's TearDown does not close the keyboard, so the test does it while the window
    // still exists.
    ZamknijKlawiature();
}

TEST_F(KroMainFormTest, DziennikZmianBezRodzinyOdmawia)
{
    TFormGlowne okno;
    QAction* dziennik = okno.Akcja(QStringLiteral("MnuDziennik"));
    ASSERT_NE(dziennik, nullptr);
    // The command stays enabled with no family open and refuses by a message, unlike the commands
    // for a person, which are disabled.
    EXPECT_TRUE(dziennik->isEnabled());
    TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
    dziennik->trigger();
    EXPECT_EQ(odpowiedzi.Tytuly, QStringList {QStringLiteral("Dziennik zmian")});
    EXPECT_EQ(odpowiedzi.Teksty, QStringList {QStringLiteral("Najpierw otwórz rodzinę.")});
}

TEST_F(KroMainFormTest, DziennikZmianDlaOsobyNaKarcieICofniecie)
{
    TFormGlowne okno;
    okno.show();
    QApplication::processEvents();
    ASSERT_TRUE(okno.Db.Otwarta());
    // A person and one journalled change to her name, made through the
    // window's own connection.
    okno.Db.WykonajZ("INSERT INTO person(uuid, sex) VALUES (?, ?)",
        {ParamTekst(QStringLiteral("u-jan")), ParamTekst(QStringLiteral("M"))});
    // The family was created a moment ago and holds no one else, so the highest id is the person
    // just inserted.
    const qint64 jan = okno.Db.Liczba("SELECT MAX(id) FROM person");
    okno.Db.WykonajZ("INSERT INTO person_name(person_id, given1, surname, is_primary) VALUES (?, ?, ?, 1)",
        {ParamLiczba(jan), ParamTekst(QStringLiteral("Jan")), ParamTekst(QStringLiteral("Kowal"))});
    // The last write before the journal is opened, and so its newest entry: undoing it must turn
    // Kowalski back into Kowal.
    okno.Db.WykonajZ("UPDATE person_name SET surname = ? WHERE person_id = ?",
        {ParamTekst(QStringLiteral("Kowalski")), ParamLiczba(jan)});
    // Reads the database anew at each call, so it shows the surname as it is after the undo.
    auto nazwisko
        = [&] { return okno.Db.TekstZ("SELECT surname FROM person_name WHERE person_id = ?", {ParamLiczba(jan)}); };

    // Closed without an undo: the window is narrowed to the person on the
    // card and the main window keeps its state.
    okno.FOsobaId = jan;
    okno.LblOsoba->setText(QStringLiteral("Jan Kowalski"));
    // Neither a person's id nor 0, which stands for nobody, so a handler that did not run would be
    // noticed.
    qint64 osobaOkna = -1;
    QString opisOkna;
    {
        TOknaModalne okna({Okno<TFormDziennik>([&](TFormDziennik* d) {
            osobaOkna = d->OsobaId;
            opisOkna = d->OsobaOpis;
            QTest::mouseClick(d->BtnZamknij, Qt::LeftButton);
        })});
        okno.Akcja(QStringLiteral("MnuDziennik"))->trigger();
        EXPECT_TRUE(okna.Wszystkie());
        EXPECT_EQ(okna.Tytuly, QStringList {QStringLiteral("Dziennik zmian")});
    }
    EXPECT_EQ(osobaOkna, jan);
    EXPECT_EQ(opisOkna, QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(okno.FOsobaId, jan);

    // The newest entry undone there: the search is emptied, the list
    // reloaded and the card cleared.
    okno.EdtSzukaj->setText(QStringLiteral("xyz"));
    // The list is emptied and the search text matches nobody, so the single row found at the end
    // can only come from a search that was cleared and a list that was read again.
    okno.FOsoby.clear();
    {
        // Undone in the journal, which then closes.
        TOknaModalne okna({Okno<TFormDziennik>([](TFormDziennik* d) {
                               // The newest entry is on top. The click raises the confirming box,
                               // answered Yes next; after that the journal window is still open
                               // and has to be closed by the last answer.
                               d->LvWpisy->setCurrentItem(d->LvWpisy->topLevelItem(0));
                               QTest::mouseClick(d->BtnCofnij, Qt::LeftButton);
                           }),
            Przycisk(QMessageBox::Yes), Znowu(Anuluj())});
        okno.Akcja(QStringLiteral("MnuDziennik"))->trigger();
        EXPECT_TRUE(okna.Wszystkie());
    }
    EXPECT_EQ(nazwisko(), QStringLiteral("Kowal"));
    EXPECT_TRUE(okno.EdtSzukaj->text().isEmpty());
    EXPECT_EQ(okno.FOsobaId, 0);
    EXPECT_EQ(okno.LblOsoba->text(), QStringLiteral("Nie wybrano osoby"));
    // Asserted, not just expected, because first() on an empty list is not allowed.
    ASSERT_EQ(okno.FOsoby.size(), 1);
    EXPECT_EQ(okno.FOsoby.first().Nazwisko, QStringLiteral("Kowal"));
    EXPECT_EQ(Pasek(okno), QStringLiteral("Rodzina: Moja     osób na liście: 1"));
}

TEST_F(KroMainFormTest, KlawiaturyOtwierajaWyborAlfabetow)
{
    TFormGlowne okno;
    QAction* klawiatury = okno.Akcja(QStringLiteral("MnuKlawiatury"));
    ASSERT_NE(klawiatury, nullptr);
    EXPECT_TRUE(klawiatury->isEnabled());
    TOknaModalne okna({Anuluj().Tytul(QStringLiteral("Klawiatury obcych języków"))});
    klawiatury->trigger();
    EXPECT_TRUE(okna.Wszystkie());
    EXPECT_EQ(okna.Tytuly, QStringList {QStringLiteral("Klawiatury obcych języków")});
}

TEST_F(KroMainFormTest, MenuJezykowIPytanieORestart)
{
    QDir().mkpath(KatalogJezykow());
    // An empty catalogue is enough for the menu to offer English: the file only has to be there.
    QFile en(SciezkaKatalogu(KatalogJezykow(), QStringLiteral("en")));
    ASSERT_TRUE(en.open(QIODevice::WriteOnly));
    en.close();
    auto jezyki = [](const TFormGlowne& okno) {
        QStringList w;
        for (const QAction* a : okno.FMnuJezyk->actions())
            w << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        return w;
    };
    const QString jezyk = QString::fromLatin1(UstJezyk);

    // A setting naming a language without its catalogue ticks Polish.
    ZapiszUstawienie(jezyk, QStringLiteral("de"));
    {
        TFormGlowne okno;
        // The menu offers Polish though no catalogue was made for it. German has none either, so
        // it is not offered and the tick falls on Polish.
        EXPECT_EQ(jezyki(okno), (QStringList {QStringLiteral("English"), QStringLiteral("Polski *")}));
    }

    ZapiszUstawienie(jezyk, QStringLiteral("pl"));
    TFormGlowne okno;
    EXPECT_TRUE(okno.FMnuJezyk->menuAction()->isEnabled());
    EXPECT_EQ(jezyki(okno), (QStringList {QStringLiteral("English"), QStringLiteral("Polski *")}));
    okno.show();
    QApplication::processEvents();
    QAction* angielski = okno.Akcja(QStringLiteral("MnuJezyk_en"));
    QAction* polski = okno.Akcja(QStringLiteral("MnuJezyk_pl"));
    ASSERT_TRUE(angielski && polski);

    // Another language: stored, ticked, a restart offered and put off.
    {
        TOknaModalne odpowiedzi({Przycisk(QStringLiteral("BtnPozniej"))}, TOknaModalne::Domyslnie);
        angielski->trigger();
        EXPECT_EQ(odpowiedzi.Teksty,
            QStringList {
                QStringLiteral("Wybrany język: English.\n\nProgram przełączy się na niego po ponownym uruchomieniu.")});
    }
    EXPECT_EQ(CzytajUstawienie(jezyk), QStringLiteral("en"));
    // The tick follows the stored setting, not the language the texts are shown in, which is still
    // Polish.
    EXPECT_EQ(jezyki(okno), (QStringList {QStringLiteral("English *"), QStringLiteral("Polski")}));
    EXPECT_FALSE(PonownyStart);
    EXPECT_TRUE(okno.isVisible());

    // Back to the language the texts are in: stored without a question; the
    // language of the setting again: nothing at all.
    for (int i = 0; i < 2; ++i) {
        // The first pass changes the setting from en back to pl, the second finds it at pl
        // already. Neither needs a restart, as the texts are in Polish all along.
        TOknaModalne odpowiedzi({}, TOknaModalne::Domyslnie);
        polski->trigger();
        EXPECT_TRUE(odpowiedzi.Teksty.isEmpty()) << i;
        EXPECT_EQ(CzytajUstawienie(jezyk), QStringLiteral("pl"));
        EXPECT_EQ(jezyki(okno), (QStringList {QStringLiteral("English"), QStringLiteral("Polski *")}));
    }

    // A restart accepted: asked for and the window closed.
    {
        TOknaModalne odpowiedzi({Przycisk(QStringLiteral("BtnUruchomPonownie"))}, TOknaModalne::Domyslnie);
        // The loop above put the setting back to pl, so choosing English is a change again and the
        // question returns.
        angielski->trigger();
        EXPECT_EQ(odpowiedzi.Teksty.size(), 1);
    }
    EXPECT_TRUE(PonownyStart);
    EXPECT_FALSE(okno.isVisible());
    // A global flag that outlives this test; the next one to check it expects false.
    PonownyStart = false;
}

// Whoever picks English may not read Polish: the question and its buttons
// come in both languages, the language of the texts now first.
TEST_F(KroMainFormTest, PytanieORestartWObuJezykach)
{
    QDir().mkpath(KatalogJezykow());
    // The real catalogue and not an empty file, because the English half of the question is read
    // from it. With the empty one, in the test above, the question comes in Polish only.
    ASSERT_TRUE(QFile::copy(
        SciezkaZrodel("data/jezyki/Kronikarium.en.po"), SciezkaKatalogu(KatalogJezykow(), QStringLiteral("en"))));
    ZapiszUstawienie(QString::fromLatin1(UstJezyk), QStringLiteral("pl"));
    TFormGlowne okno;
    okno.show();
    QApplication::processEvents();
    QAction* angielski = okno.Akcja(QStringLiteral("MnuJezyk_en"));
    ASSERT_NE(angielski, nullptr);
    // Declared outside the handler, because the box and its buttons are gone by the time the texts
    // are compared.
    QString tekst, teraz, pozniej;
    TOknaModalne okna({Dowolne([&](QWidget* w) {
        auto* pytanie = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(pytanie, nullptr);
        tekst = pytanie->text();
        // The buttons are found by object name, since their captions are what is being tested.
        teraz = pytanie->findChild<QAbstractButton*>(QStringLiteral("BtnUruchomPonownie"))->text();
        auto* p = pytanie->findChild<QAbstractButton*>(QStringLiteral("BtnPozniej"));
        pozniej = p->text();
        // Comes last, after all texts are read, because the click closes the box.
        p->click();
    })});
    angielski->trigger();
    EXPECT_TRUE(okna.Wszystkie());
    EXPECT_EQ(tekst,
        QStringLiteral("Wybrany język: English.\n\nProgram przełączy się na niego po ponownym uruchomieniu.\n\n"
                       "Chosen language: English.\n\nThe program will switch to it after a restart."));
    EXPECT_EQ(teraz, QStringLiteral("&Uruchom ponownie / Restart now"));
    EXPECT_EQ(pozniej, QStringLiteral("&Później / Later"));
    EXPECT_EQ(JezykNapisow(), QStringLiteral("pl")) << "the texts stay in the language they were in";
    EXPECT_FALSE(PonownyStart);
}

// For a look under a real display: the main window with the journal open
// over it for eight seconds.
TEST_F(KroMainFormTest, DISABLED_PokazZDziennikiem)
{
    TFormGlowne okno;
    okno.show();
    QApplication::processEvents();
    ASSERT_TRUE(okno.Db.Otwarta());
    okno.Db.WykonajZ("INSERT INTO person(uuid, sex) VALUES (?, ?)",
        {ParamTekst(QStringLiteral("u-jan")), ParamTekst(QStringLiteral("M"))});
    const qint64 jan = okno.Db.Liczba("SELECT MAX(id) FROM person");
    okno.Db.WykonajZ("INSERT INTO person_name(person_id, given1, surname, is_primary) VALUES (?, ?, ?, 1)",
        {ParamLiczba(jan), ParamTekst(QStringLiteral("Jan")), ParamTekst(QStringLiteral("Kowal"))});
    okno.Db.WykonajZ("UPDATE person_name SET surname = ? WHERE person_id = ?",
        {ParamTekst(QStringLiteral("Kowalski")), ParamLiczba(jan)});
    // The rows were written straight to the database, so the window has to read its list again to
    // show them.
    okno.OdswiezPoImporcie();
    okno.FOsobaId = jan;
    okno.LblOsoba->setText(QStringLiteral("Jan Kowalski"));
    // Started before the command, whose trigger does not return while the journal is open. The
    // timer fires inside that window's event loop and closes it.
    QTimer::singleShot(8000, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    okno.Akcja(QStringLiteral("MnuDziennik"))->trigger();
}

TEST(KroMainForm, PoprawnaNazwaRodziny)
{
    struct TPrzypadek {
        QString Nazwa;
        bool Poprawna;
    };
    // Stricter than the reading of the setting: outer spaces are refused here and not trimmed. A
    // hundred characters pass, one more does not, and a control character such as a tab is refused
    // even in the middle.
    const QList<TPrzypadek> przypadki = {
        {QStringLiteral("Moja"), true},
        {QStringLiteral("Kowalscy z Łodzi"), true},
        {QString(100, u'x'), true},
        {QString(), false},
        {QStringLiteral(" Moja"), false},
        {QStringLiteral("Moja "), false},
        {QStringLiteral("a."), false},
        {QString(101, u'x'), false},
        {QStringLiteral("a\tb"), false},
    };
    for (const TPrzypadek& p : przypadki)
        EXPECT_EQ(PoprawnaNazwaRodziny(p.Nazwa), p.Poprawna) << p.Nazwa.toStdString();
    // The name becomes a file name, db/<name>.db, and these are characters that Windows does not
    // allow in one. Each stands between two good letters, as in "a*b", so it alone can be the
    // cause of the refusal.
    for (const QChar z : QStringLiteral("\"*/:<>?\\|"))
        EXPECT_FALSE(PoprawnaNazwaRodziny(QStringLiteral("a") + z + u'b')) << QString(z).toStdString();
}

} // namespace
