// The family file commands of the main window, driven through its menu:
// a new family (also over an existing file, which is copied to Backup/
// first), opening, renaming (letter case, namesakes, the default family),
// saving a copy, opening a copy, and the biography's question before each.
#include "app/KroPoleceniaRodziny.h"

#include "app/KroMainForm.h"
#include "app/KroProgram.h"
#include "app/KroUstawienia.h"
#include "core/KroMigrate.h"
#include "core/KroUstawieniaRodziny.h"
#include "tests/OknaModalne.h"
#include "tests/RodzinaTestowa.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeView>

namespace {

// Checks the family commands by what they leave on disk: the file the window holds, its number of
// persons, the copies in Backup/ and the bytes of neighbouring files. Otworz puts one person into
// Moja.db, so a count of 1 means the old family and 0 a newly made one. Polecenie runs a menu
// action with the dialog answers in their expected order. Tresc gives an empty array for a file
// that cannot be read, so an equality check against expected bytes fails when the file is missing.
QByteArray Tresc(const QString& plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the folder if needed and replaces any earlier content. ASSERT_TRUE needs a void function
// and leaves only this helper, so the calling test runs on after a failure here.
void Zapisz(const QString& plik, const QByteArray& tresc)
{
    QDir().mkpath(QFileInfo(plik).absolutePath());
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(tresc);
}

// The base is built with TWersja::Zadna; a test that needs a second family, Test.db, makes it with
// NowaAktualna and closes db_ before the window uses the file.
class KroPoleceniaRodzinyTest : public TRodzinaTestu {
protected:
    KroPoleceniaRodzinyTest()
        : TRodzinaTestu(TWersja::Zadna)
    {
        ZapiszUstawienie(QString::fromLatin1(UstPominPowitanie), QStringLiteral("1"));
    }
    // Some tests install callbacks that capture their local variables by reference. Clearing them
    // here keeps a later test's window from calling into variables that are gone.
    ~KroPoleceniaRodzinyTest() override { UstawOknaGlowne({}); }

    // The extension is not added: the caller gives the name exactly as it should reach the dialog
    // or the disk.
    QString Db(const QString& nazwa) const { return SciezkaProgramu(QStringLiteral("db/") + nazwa); }
    // The window on the default family Moja, with one person in it.
    void Otworz(TFormGlowne& okno)
    {
        // The default family is opened only once the window is shown and its events have run. A
        // window that was merely constructed has no family, which PoleceniaBezRodzinyOdmawiaja
        // relies on.
        okno.show();
        QApplication::processEvents();
        ASSERT_TRUE(okno.Db.Otwarta());
        ASSERT_EQ(okno.Db.NazwaPliku(), Db("Moja.db"));
        okno.Db.WykonajZ("INSERT INTO person(uuid, sex) VALUES (?, ?)",
            {ParamTekst(QStringLiteral("u-jan")), ParamTekst(QStringLiteral("M"))});
    }
    static qint64 Osoby(TKroDb& db) { return db.Liczba("SELECT COUNT(*) FROM person"); }
    // Counts through a connection of its own, so a copy or another family can be inspected while
    // the window stays on its file.
    static qint64 OsobyW(const QString& plik)
    {
        TKroDb db;
        db.Otworz(plik);
        return Osoby(db);
    }
    // Sorted by name, so tests can rely on positions. The list is empty when Backup/ is missing.
    QStringList Kopie() const
    {
        return QDir(SciezkaProgramu(QStringLiteral("Backup"))).entryList(QDir::Files, QDir::Name);
    }
};

// Sameness is a matter of the file, not of the path's text.
TEST(KroPoleceniaRodziny, TenSamPlik)
{
    TKatalogTestowy program;
    Zapisz(program.Sciezka("Moja.db"), "a");
    // Needs a file system that tells letter case apart; otherwise this would overwrite Moja.db and
    // the second case below would fail.
    Zapisz(program.Sciezka("moja.db"), "b");
    ASSERT_TRUE(QFile::link(program.Sciezka("Moja.db"), program.Sciezka("dowiazanie.db")));
    struct TPrzypadek {
        const char* Nazwa;
        QString A;
        QString B;
        bool Ten;
    };
    // The link and the path through "./" lead to one file and count as the same. A missing file is
    // not the same even as itself: two equal paths to Brak.db give false.
    const QList<TPrzypadek> przypadki = {
        {"ta sama sciezka", program.Sciezka("Moja.db"), program.Sciezka("Moja.db"), true},
        {"inna wielkosc liter", program.Sciezka("Moja.db"), program.Sciezka("moja.db"), false},
        {"dowiazanie", program.Sciezka("dowiazanie.db"), program.Sciezka("Moja.db"), true},
        {"przez kropke", program.Sciezka("./Moja.db"), program.Sciezka("Moja.db"), true},
        {"brak pliku", program.Sciezka("Brak.db"), program.Sciezka("Brak.db"), false},
    };
    for (const TPrzypadek& p : przypadki)
        EXPECT_EQ(TenSamPlik(p.A, p.B), p.Ten) << p.Nazwa;
}

// The chosen names are free here, so no question about deleting is expected and only the closing
// message is answered.
TEST_F(KroPoleceniaRodzinyTest, NowaRodzinaZakladanaIOtwierana)
{
    TFormGlowne okno;
    Otworz(okno);
    QString folder, nazwa;
    QStringList teksty, tytuly;
    // A name typed without an extension gets ".db".
    Polecenie(okno, "MnuNowaBaza", {WybierzPlik(Db("Kowalscy"), &folder, &nazwa), Przycisk(QMessageBox::Ok, &teksty)},
        &tytuly);
    // WybierzPlik hands back what the dialog offered before the choice was made: its folder and
    // the proposed name.
    EXPECT_EQ(folder, SciezkaProgramu(QStringLiteral("db")));
    EXPECT_EQ(QFileInfo(nazwa).fileName(), QStringLiteral("genealogia_nowa.db"));
    EXPECT_EQ(tytuly, (QStringList {QStringLiteral("Nowa rodzina"), QStringLiteral("Kronikarium")}));
    ASSERT_TRUE(okno.Db.Otwarta());
    EXPECT_EQ(okno.Db.NazwaPliku(), Db("Kowalscy.db"));
    // The schema version together with a count of zero shows a complete, empty family and not just
    // an empty file.
    EXPECT_EQ(WersjaSchematu(okno.Db), kWersjaSchematu);
    EXPECT_EQ(Osoby(okno.Db), 0);
    EXPECT_EQ(teksty,
        QStringList {QStringLiteral("Utworzono pustą rodzinę:\n") + QDir::toNativeSeparators(Db("Kowalscy.db"))
            + QStringLiteral("\n\nWczytaj dane poleceniem Plik > Importuj.")});
    // The default family stays what it was.
    EXPECT_EQ(CzytajUstawienie(QString::fromLatin1(UstRodzina)), QStringLiteral("Moja"));
    // The family left behind keeps its person: moving to a new one does not touch it.
    EXPECT_EQ(OsobyW(Db("Moja.db")), 1);

    // Another extension is kept as typed; Cancel ends the command.
    Polecenie(okno, "MnuNowaBaza", {WybierzPlik(Db("Nowak.txt")), Przycisk(QMessageBox::Ok)});
    EXPECT_EQ(okno.Db.NazwaPliku(), Db("Nowak.txt"));
    Polecenie(okno, "MnuNowaBaza", {Anuluj()});
    EXPECT_EQ(okno.Db.NazwaPliku(), Db("Nowak.txt"));
    // No existing file was replaced by these commands, so there was nothing to put aside.
    EXPECT_TRUE(Kopie().isEmpty());
}

// The hardest target is the file the window itself has open: it must be copied, removed and
// created again, and the window must end up on the new one.
TEST_F(KroPoleceniaRodzinyTest, NowaRodzinaNaOtwartejOdkladaSprawdzonaKopie)
{
    TFormGlowne okno;
    Otworz(okno);
    QStringList teksty;
    // The order of answers is the order of the command: the file, consent to delete, the closing
    // message. Both messages go into one list, so teksty[0] is the question and teksty[1] the
    // result.
    Polecenie(okno, "MnuNowaBaza",
        {WybierzPlik(Db("Moja.db")), Przycisk(QMessageBox::Yes, &teksty), Przycisk(QMessageBox::Ok, &teksty)});
    ASSERT_EQ(teksty.size(), 2);
    EXPECT_EQ(teksty[0], QStringLiteral("Plik Moja.db już istnieje.\n\nUsunąć go i założyć pustą rodzinę?"));
    ASSERT_TRUE(okno.Db.Otwarta());
    EXPECT_EQ(okno.Db.NazwaPliku(), Db("Moja.db"));
    EXPECT_EQ(Osoby(okno.Db), 0);
    // The family it replaced: a verified copy in Backup/ with its person.
    const QStringList kopie = Kopie();
    // Stops here on a wrong count, since the lines below index the list.
    ASSERT_EQ(kopie.size(), 1);
    EXPECT_TRUE(kopie[0].startsWith(QStringLiteral("Moja_przed_nowa_rodzina_"))) << kopie[0].toStdString();
    EXPECT_TRUE(kopie[0].endsWith(QStringLiteral(".bdb")));
    const QString kopia = SciezkaProgramu(QStringLiteral("Backup/") + kopie[0]);
    // The person was added through the window's open connection, so a count of 1 shows that the
    // copy holds the latest data, while the window already shows 0.
    EXPECT_EQ(OsobyW(kopia), 1);
    EXPECT_TRUE(teksty[1].endsWith(
        QStringLiteral("Poprzedni plik o tej nazwie odłożono jako kopię:\n") + QDir::toNativeSeparators(kopia)))
        << teksty[1].toStdString();
}

// The kind of file decides how it is put aside: a family gets the extension .bdb, and any other
// file is copied raw under its own extension.
TEST_F(KroPoleceniaRodzinyTest, NowaRodzinaNaObcymPlikuOdkladaGoBajtPoBajcie)
{
    TFormGlowne okno;
    Otworz(okno);
    const QByteArray notatki = "notatki, nie rodzina\n";
    Zapisz(Db("notatki.txt"), notatki);
    // Another family that is not open: copied as a family.
    NowaAktualna();
    Osoba(QStringLiteral("Anna"), QStringLiteral("Nowak"));
    // The window is about to replace this file, so the fixture must not keep it open.
    db_.Zamknij();
    // The order matters for the checks below: notatki.txt is turned into a family first, then the
    // window moves on to Test.db and stays there.
    for (const QString& nazwa : {QStringLiteral("notatki.txt"), QStringLiteral("Test.db")})
        Polecenie(okno, "MnuNowaBaza", {WybierzPlik(Db(nazwa)), Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok)});
    const QStringList kopie = Kopie();
    // Two copies in a known order: the sort is by character code, so the capital T of Test comes
    // before the small n of notatki.
    ASSERT_EQ(kopie.size(), 2) << kopie.join(u' ').toStdString();
    EXPECT_TRUE(kopie[0].startsWith(QStringLiteral("Test_przed_nowa_rodzina_")));
    EXPECT_TRUE(kopie[0].endsWith(QStringLiteral(".bdb")));
    EXPECT_EQ(OsobyW(SciezkaProgramu(QStringLiteral("Backup/") + kopie[0])), 1);
    EXPECT_TRUE(kopie[1].startsWith(QStringLiteral("notatki_przed_nowa_rodzina_")));
    EXPECT_TRUE(kopie[1].endsWith(QStringLiteral(".txt")));
    EXPECT_EQ(Tresc(SciezkaProgramu(QStringLiteral("Backup/") + kopie[1])), notatki);
    // The text file has become an empty family under its old name; its notes live on only in the
    // copy checked above.
    EXPECT_EQ(OsobyW(Db("notatki.txt")), 0);
    EXPECT_EQ(okno.Db.NazwaPliku(), Db("Test.db"));
    EXPECT_EQ(Osoby(okno.Db), 0);
}

// Nothing may be deleted before a copy exists, so both a refusal and a failed copy must leave the
// family as it was.
TEST_F(KroPoleceniaRodzinyTest, NowaRodzinaBezKopiiNieUsuwaPliku)
{
    TFormGlowne okno;
    Otworz(okno);
    const QByteArray przed = Tresc(Db("Moja.db"));
    // No, and then a Backup/ that cannot hold a copy: the file stays.
    Polecenie(okno, "MnuNowaBaza", {WybierzPlik(Db("Moja.db")), Przycisk(QMessageBox::No)});
    EXPECT_EQ(Osoby(okno.Db), 1);
    // The folder has to go first, because a file cannot take the name of an existing folder.
    QDir(SciezkaProgramu(QStringLiteral("Backup"))).removeRecursively();
    // With a plain file called Backup no folder of that name can be created, so the copy is bound
    // to fail.
    Zapisz(SciezkaProgramu(QStringLiteral("Backup")), "plik w miejscu folderu");
    QStringList teksty;
    // Consent is given this time, so only the failed copy can stop the deletion. The last answer
    // closes the error message.
    Polecenie(okno, "MnuNowaBaza",
        {WybierzPlik(Db("Moja.db")), Przycisk(QMessageBox::Yes), Przycisk(QMessageBox::Ok, &teksty)});
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith(
        QStringLiteral("Nie udało się odłożyć kopii istniejącego pliku, więc pozostał nietknięty:\n")))
        << teksty[0].toStdString();
    // The window must still hold the family after the failure, not merely leave its file on disk.
    ASSERT_TRUE(okno.Db.Otwarta());
    EXPECT_EQ(okno.Db.NazwaPliku(), Db("Moja.db"));
    EXPECT_EQ(Osoby(okno.Db), 1);
}

// A successful opening is followed by a failed one in the same window, to show what becomes of the
// family that was open before.
TEST_F(KroPoleceniaRodzinyTest, OtwarcieRodzinyIPlikuKtoryNiaNieJest)
{
    NowaAktualna();
    Osoba(QStringLiteral("Anna"), QStringLiteral("Nowak"));
    db_.Zamknij();
    TFormGlowne okno;
    Otworz(okno);
    QString folder;
    Polecenie(okno, "MnuOtworz", {WybierzPlik(Plik(), &folder)});
    EXPECT_EQ(folder, SciezkaProgramu(QStringLiteral("db")));
    ASSERT_TRUE(okno.Db.Otwarta());
    EXPECT_EQ(okno.Db.NazwaPliku(), Plik());
    EXPECT_EQ(Osoby(okno.Db), 1);
    // Opening another family does not make it the default one.
    EXPECT_EQ(CzytajUstawienie(QString::fromLatin1(UstRodzina)), QStringLiteral("Moja"));

    // The extension is right and the content is not, so the refusal has to come from reading the
    // file.
    Zapisz(Db("tekst.db"), "to nie jest rodzina\n");
    QStringList teksty;
    Polecenie(okno, "MnuOtworz", {WybierzPlik(Db("tekst.db")), Przycisk(QMessageBox::Ok, &teksty)});
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Nie udało się otworzyć rodziny:\n"))) << teksty[0].toStdString();
    // A failed opening leaves the window without a family; it does not return to Test.db.
    EXPECT_FALSE(okno.Db.Otwarta());
    // The refused file keeps its bytes: nothing was written into it while it was tried.
    EXPECT_EQ(Tresc(Db("tekst.db")), QByteArray("to nie jest rodzina\n"));
}

// The name passes through the file, its journal, the open connection and the setting, and these
// have to agree afterwards.
TEST_F(KroPoleceniaRodzinyTest, ZmianaNazwyDomyslnejRodziny)
{
    TFormGlowne okno;
    Otworz(okno);
    QString poczatek;
    QStringList teksty, tytuly;
    // Blanks around the name are trimmed.
    Polecenie(okno, "MnuZmienNazwe",
        {Wpisz(QStringLiteral("  Kowalscy z Łodzi "), &poczatek), Przycisk(QMessageBox::Ok, &teksty)}, &tytuly);
    // The input starts with the family's name without the extension.
    EXPECT_EQ(poczatek, QStringLiteral("Moja"));
    EXPECT_EQ(tytuly, (QStringList {QStringLiteral("Zmień nazwę rodziny"), QStringLiteral("Zmień nazwę rodziny")}));
    const QString nowa = Db(QStringLiteral("Kowalscy z Łodzi.db"));
    ASSERT_TRUE(okno.Db.Otwarta());
    EXPECT_EQ(okno.Db.NazwaPliku(), nowa);
    // The person is still there, so the window reopened the same data and did not start a new
    // file.
    EXPECT_EQ(Osoby(okno.Db), 1);
    EXPECT_FALSE(QFileInfo::exists(Db("Moja.db")));
    // The journal's side file went with the family.
    EXPECT_FALSE(QFileInfo::exists(Db("Moja.db-journal")));
    EXPECT_TRUE(QFileInfo::exists(nowa + QStringLiteral("-journal")));
    // The setting named this family, so it must follow the rename; otherwise it would point to a
    // file that no longer exists.
    EXPECT_EQ(CzytajUstawienie(QString::fromLatin1(UstRodzina)), QStringLiteral("Kowalscy z Łodzi"));
    EXPECT_EQ(teksty,
        QStringList {QStringLiteral("Rodzina nazywa się teraz „Kowalscy z Łodzi\". Kopie zapisane wcześniej zostają "
                                    "w katalogu Backup/ pod dawną nazwą.")});
}

// The counterpart of the test above: the renamed family is not the one the setting names, so the
// setting must stay.
TEST_F(KroPoleceniaRodzinyTest, ZmianaNazwyInnejRodzinyZostawiaUstawienie)
{
    NowaAktualna();
    db_.Zamknij();
    // A journal left behind by a gone family of the new name is not rolled
    // into the renamed one.
    Zapisz(Db("Nowak.db-journal"), "stary dziennik");
    TFormGlowne okno;
    Otworz(okno);
    // Otworz leaves the window on Moja.db; this moves it to Test.db, the family to be renamed.
    okno.OtworzRodzine(Plik());
    Polecenie(okno, "MnuZmienNazwe", {Wpisz(QStringLiteral("Nowak")), Przycisk(QMessageBox::Ok)});
    EXPECT_EQ(okno.Db.NazwaPliku(), Db("Nowak.db"));
    // Only the old content is ruled out. The check passes both when a new journal stands there and
    // when there is none, as Tresc then returns an empty array.
    EXPECT_NE(Tresc(Db("Nowak.db-journal")), QByteArray("stary dziennik"));
    EXPECT_EQ(CzytajUstawienie(QString::fromLatin1(UstRodzina)), QStringLiteral("Moja"));
    EXPECT_TRUE(QFileInfo::exists(Db("Moja.db")));
}

// After each refusal the window must hold the same file, and the neighbouring files must keep
// their content.
TEST_F(KroPoleceniaRodzinyTest, ZmianaNazwyOdmawia)
{
    TFormGlowne okno;
    Otworz(okno);
    // Not a real family, only a taken name: the refusal depends on the file being there and not on
    // what is in it.
    Zapisz(Db("Zajeta.db"), "inna rodzina");
    // Another family whose name differs from the new one only in letter case
    // is another file here: renaming over it would destroy it.
    Zapisz(Db("moja2.db"), "imienniczka");
    // The file is renamed outside the program, so the connection is closed first and opened again
    // under the new name.
    okno.Db.Zamknij();
    ASSERT_TRUE(QFile::rename(Db("Moja.db"), Db("Moja2.db")));
    // The result is not checked: there may be no journal to move, but one that exists has to stay
    // with its family.
    QFile::rename(Db("Moja.db-journal"), Db("Moja2.db-journal"));
    okno.OtworzRodzine(Db("Moja2.db"));
    const QString zla = QStringLiteral("Tej nazwy nie da się użyć jako nazwy pliku. Nie może być pusta, kończyć się "
                                       "kropką ani zawierać znaków \\ / : * ? \" < > |.");
    struct TPrzypadek {
        const char* Nazwa;
        QString Wpis;
        QString Komunikat;
    };
    // Length is counted in bytes: fifty letters ą take two bytes each in UTF-8, and the added a
    // makes 101, one too many, though there are only 51 letters. The entry of three blanks is
    // trimmed to nothing and refused as empty.
    const QList<TPrzypadek> przypadki = {
        {"kropka na koncu", QStringLiteral("Nowak."), zla},
        {"dwukropek", QStringLiteral("a:b"), zla},
        {"pusta", QStringLiteral("   "), zla},
        {"sto jeden bajtow", QString(50, u'ą') + u'a', zla},
        {"zajeta", QStringLiteral("Zajeta"), QStringLiteral("Rodzina o nazwie „Zajeta\" już jest w tym katalogu.")},
        {"imienniczka innej wielkosci liter", QStringLiteral("moja2"),
            QStringLiteral("Rodzina o nazwie „moja2\" już jest w tym katalogu.")},
    };
    for (const TPrzypadek& p : przypadki) {
        QStringList teksty;
        Polecenie(okno, "MnuZmienNazwe", {Wpisz(p.Wpis), Przycisk(QMessageBox::Ok, &teksty)});
        EXPECT_EQ(teksty, QStringList {p.Komunikat}) << p.Nazwa;
        EXPECT_EQ(okno.Db.NazwaPliku(), Db("Moja2.db")) << p.Nazwa;
    }
    // The bytes prove that neither namesake was overwritten on the way to a refusal.
    EXPECT_EQ(Tresc(Db("moja2.db")), QByteArray("imienniczka"));
    EXPECT_EQ(Tresc(Db("Zajeta.db")), QByteArray("inna rodzina"));
    // The same name, and Cancel: nothing at all.
    Polecenie(okno, "MnuZmienNazwe", {Wpisz(QStringLiteral("Moja2"))});
    // No message box is listed here or for the unchanged name above, so both must end in silence.
    Polecenie(okno, "MnuZmienNazwe", {Anuluj()});
    EXPECT_EQ(okno.Db.NazwaPliku(), Db("Moja2.db"));
    // One of 100 bytes is a good name.
    Polecenie(okno, "MnuZmienNazwe", {Wpisz(QString(50, u'ą')), Przycisk(QMessageBox::Ok)});
    // Fifty letters of two bytes make exactly 100, which is accepted; the extension .db does not
    // count towards the limit.
    EXPECT_EQ(okno.Db.NazwaPliku(), Db(QString(50, u'ą') + QStringLiteral(".db")));
}

// A change of letter case alone is allowed when no other file has that name, unlike moja2 in the
// test above.
TEST_F(KroPoleceniaRodzinyTest, ZmianaSamejWielkosciLiterBezImienniczki)
{
    TFormGlowne okno;
    Otworz(okno);
    Polecenie(okno, "MnuZmienNazwe", {Wpisz(QStringLiteral("moja")), Przycisk(QMessageBox::Ok)});
    EXPECT_EQ(okno.Db.NazwaPliku(), Db("moja.db"));
    EXPECT_EQ(Osoby(okno.Db), 1);
    EXPECT_EQ(CzytajUstawienie(QString::fromLatin1(UstRodzina)), QStringLiteral("moja"));
    // One entry in the whole listing shows that the file was renamed and not copied beside the old
    // one.
    EXPECT_EQ(QDir(SciezkaProgramu(QStringLiteral("db"))).entryList({QStringLiteral("*.db")}, QDir::Files),
        QStringList {QStringLiteral("moja.db")});
}

// Copies of a family differ only at the end of their names: the dialog
// shows every name whole with its size and date, the newest first.
TEST_F(KroPoleceniaRodzinyTest, DialogKopiiPokazujeCaleNazwyIDaty)
{
    TFormGlowne okno;
    Otworz(okno);
    const QStringList nazwy = {QStringLiteral("Moja_rodzina_z_Podkarpacia_2026-12-01_101500.bdb"),
        QStringLiteral("Moja_rodzina_z_Podkarpacia_2026-12-18_174512.bdb")};
    // The dates are set apart on purpose: index 0 gets ten days ago and index 1 nine, so the
    // second copy is the newer one.
    for (int i = 0; i < nazwy.size(); ++i) {
        const QString plik = SciezkaProgramu(QStringLiteral("Backup/") + nazwy[i]);
        Zapisz(plik, "kopia");
        // The time can be set only on an open file, and it is set after the content is written so
        // that writing does not change it again.
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(i - 10), QFileDevice::FileModificationTime));
    }
    // The checks run inside the handler, because the dialog's columns and sizes can be measured
    // only while it is open.
    Polecenie(okno, "MnuOtworzKopie", {Dowolne([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->viewMode(), QFileDialog::Detail);
        // The tree is found by the name it has in Qt's own dialog; a native system dialog would
        // have no such child.
        auto* widok = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(widok, nullptr);
        QHeaderView* naglowek = widok->header();
        const QFontMetrics miara(widok->font());
        // The needed width is measured with the view's own font, so the check does not depend on
        // the fonts of the machine.
        int najdluzsza = 0;
        for (const QString& n : nazwy)
            najdluzsza = std::max(najdluzsza, miara.horizontalAdvance(n));
        EXPECT_GE(naglowek->sectionSize(0), najdluzsza + 24) << "whole names";
        EXPECT_FALSE(naglowek->isSectionHidden(1)) << "the size";
        EXPECT_FALSE(naglowek->isSectionHidden(3)) << "the date";
        // The visible columns are added up to show that they fit into the dialog; otherwise a wide
        // name column could push the date out of sight.
        int kolumny = 0;
        for (int i = 0; i < naglowek->count(); ++i)
            if (!naglowek->isSectionHidden(i))
                kolumny += naglowek->sectionSize(i);
        EXPECT_LE(kolumny, d->width());
        // Column 3 is the date of modification, and descending order puts the latest on top.
        EXPECT_EQ(naglowek->sortIndicatorSection(), 3);
        EXPECT_EQ(naglowek->sortIndicatorOrder(), Qt::DescendingOrder) << "the newest first";
        d->reject();
    })});
}

// Goes through the life of a copy: none yet, one saved, one offered and declined, one opened. The
// list of texts is cleared between the steps because the answers append to it.
TEST_F(KroPoleceniaRodzinyTest, KopiaRodzinyIJejOtwarcie)
{
    TFormGlowne okno;
    Otworz(okno);
    // Before any copy: where they would be, and no dialog.
    QDir(SciezkaProgramu(QStringLiteral("Backup"))).removeRecursively();
    QStringList teksty;
    // A message box is the only answer listed, so a file dialog appearing here would fail the
    // test.
    Polecenie(okno, "MnuOtworzKopie", {Przycisk(QMessageBox::Ok, &teksty)});
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Nie ma jeszcze żadnej kopii rodziny.\n\n")));
    EXPECT_TRUE(teksty[0].endsWith(QStringLiteral("Program odkłada je tutaj:\n")
        + QDir::toNativeSeparators(SciezkaProgramu(QStringLiteral("Backup")))))
        << teksty[0].toStdString();

    teksty.clear();
    Polecenie(okno, "MnuZapiszKopie", {Przycisk(QMessageBox::Ok, &teksty)});
    const QStringList kopie = Kopie();
    ASSERT_EQ(kopie.size(), 1);
    const QString kopia = SciezkaProgramu(QStringLiteral("Backup/") + kopie[0]);
    EXPECT_TRUE(kopie[0].startsWith(QStringLiteral("Moja_")));
    EXPECT_EQ(teksty, QStringList {QStringLiteral("Zapisano kopię rodziny:\n") + QDir::toNativeSeparators(kopia)});
    // A copy that succeeded stores today's date in the family;
    // NieudanaKopiaNiePrzesuwaPrzypomnienia checks the opposite case.
    EXPECT_EQ(CzytajUstawienieRodziny(&okno.Db, KluczeRodziny::NastepnyKrokKopia),
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(OsobyW(kopia), 1);

    // No at the question leaves the family; Yes works on the copy itself.
    QString folder;
    // The file is picked first and the question comes after it, so No must still be able to keep
    // the window on Moja.db.
    Polecenie(okno, "MnuOtworzKopie", {WybierzPlik(kopia, &folder), Przycisk(QMessageBox::No)});
    EXPECT_EQ(folder, SciezkaProgramu(QStringLiteral("Backup")));
    EXPECT_EQ(okno.Db.NazwaPliku(), Db("Moja.db"));
    teksty.clear();
    QStringList tytuly;
    Polecenie(okno, "MnuOtworzKopie", {WybierzPlik(kopia), Przycisk(QMessageBox::Yes, &teksty)}, &tytuly);
    EXPECT_EQ(tytuly, (QStringList {QStringLiteral("Wybierz kopię rodziny"), QStringLiteral("Otwórz kopię rodziny")}));
    EXPECT_EQ(teksty,
        QStringList {QStringLiteral("Program przejdzie na plik kopii:\n") + kopie[0]
            + QStringLiteral("\n\nOd tej chwili zmiany będą zapisywane w kopii, a nie w rodzinie otwartej do tej pory. "
                             "Otworzyć kopię?")});
    // The window works on the file in Backup/ directly: nothing is copied back into db/.
    EXPECT_EQ(okno.Db.NazwaPliku(), kopia);
}

// The date may move only after a copy was really written; otherwise a failure would pass for a
// fresh copy.
TEST_F(KroPoleceniaRodzinyTest, NieudanaKopiaNiePrzesuwaPrzypomnienia)
{
    TFormGlowne okno;
    Otworz(okno);
    // An old date is put in first, so that an unwanted change to today's date would be seen.
    ZapiszUstawienieRodziny(&okno.Db, KluczeRodziny::NastepnyKrokKopia, QStringLiteral("2020-01-01"));
    QDir(SciezkaProgramu(QStringLiteral("Backup"))).removeRecursively();
    Zapisz(SciezkaProgramu(QStringLiteral("Backup")), "plik w miejscu folderu");
    QStringList teksty;
    Polecenie(okno, "MnuZapiszKopie", {Przycisk(QMessageBox::Ok, &teksty)});
    ASSERT_EQ(teksty.size(), 1);
    EXPECT_TRUE(teksty[0].startsWith(QStringLiteral("Nie udało się zapisać kopii rodziny:\n")))
        << teksty[0].toStdString();
    EXPECT_EQ(CzytajUstawienieRodziny(&okno.Db, KluczeRodziny::NastepnyKrokKopia), QStringLiteral("2020-01-01"));
}

TEST_F(KroPoleceniaRodzinyTest, PoleceniaBezRodzinyOdmawiaja)
{
    // The window is never shown, so no default family is opened and the commands must refuse.
    TFormGlowne okno;
    for (const char* nazwa : {"MnuZmienNazwe", "MnuZapiszKopie"}) {
        QStringList teksty;
        Polecenie(okno, nazwa, {Przycisk(QMessageBox::Ok, &teksty)});
        EXPECT_EQ(teksty, QStringList {QStringLiteral("Najpierw otwórz rodzinę.")}) << nazwa;
    }
}

// The callback stands in for the question about an unsaved biography. While it refuses, the file
// commands must change nothing, however their dialogs were answered.
TEST_F(KroPoleceniaRodzinyTest, PytanieOBiografiePrzedZmianaRodziny)
{
    NowaAktualna();
    db_.Zamknij();
    TFormGlowne okno;
    Otworz(okno);
    // Made directly and not through the menu, so there is a copy to choose and the count in
    // Backup/ starts at 1.
    ZrobKopie(okno.Db, okno.KatalogKopii(), QString());
    const QString kopia = SciezkaProgramu(QStringLiteral("Backup/") + Kopie().value(0));
    int pytania = 0;
    bool zostan = true;
    TOknaGlowne okna;
    // Returning false stops the command. The variable zostan is captured by reference, so changing
    // it later changes the answer without installing the callback again.
    okna.PytanieOBiografie = [&](TFormGlowne& pytajace) {
        EXPECT_EQ(&pytajace, &okno);
        ++pytania;
        return !zostan;
    };
    UstawOknaGlowne(okna);
    // The user stays with the unsaved biography: nothing changes.
    Polecenie(okno, "MnuNowaBaza", {WybierzPlik(Db("Nowa.db"))});
    // Even with consent to delete the existing file, the refusal has to win: Moja.db keeps its
    // person.
    Polecenie(okno, "MnuNowaBaza", {WybierzPlik(Db("Moja.db")), Przycisk(QMessageBox::Yes)});
    Polecenie(okno, "MnuOtworz", {WybierzPlik(Plik())});
    Polecenie(okno, "MnuZmienNazwe", {Wpisz(QStringLiteral("Inna"))});
    Polecenie(okno, "MnuOtworzKopie", {WybierzPlik(kopia), Przycisk(QMessageBox::Yes)});
    Polecenie(okno, "MnuZapiszKopie", {});
    // Six commands, one question each: two new families, opening, renaming, opening a copy and
    // saving one.
    EXPECT_EQ(pytania, 6);
    EXPECT_EQ(okno.Db.NazwaPliku(), Db("Moja.db"));
    EXPECT_EQ(Osoby(okno.Db), 1);
    EXPECT_FALSE(QFileInfo::exists(Db("Nowa.db")));
    // Still only the copy made at the start: neither the replacement of Moja.db nor the save
    // command added another.
    EXPECT_EQ(Kopie().size(), 1);
    // Closing the window is refused too.
    okno.close();
    // Closing asks through the same callback, which brings the count to 7.
    EXPECT_TRUE(okno.isVisible());
    EXPECT_EQ(pytania, 7);

    // Saved or dropped: the command goes on.
    zostan = false;
    Polecenie(okno, "MnuOtworz", {WybierzPlik(Plik())});
    // The eighth question is the first one answered with consent, and the same opening that was
    // stopped before now goes through.
    EXPECT_EQ(pytania, 8);
    EXPECT_EQ(okno.Db.NazwaPliku(), Plik());
}

// The command only gathers its arguments and hands them to the ZapisRodziny callback, so the test
// records the call and compares what was passed.
TEST_F(KroPoleceniaRodzinyTest, ZapisCzesciRodzinyPrzezOknoImportow)
{
    {
        // Without the callback the action is disabled. The block destroys this window before the
        // callback is installed for the next one.
        TFormGlowne okno;
        EXPECT_FALSE(okno.Akcja(QStringLiteral("MnuZapiszRodzine"))->isEnabled());
    }
    // Holds the arguments of one call; the pointers are kept only to be compared with the window's
    // own objects.
    struct TWywolanie {
        TKroDb* Db;
        QString Katalog;
        QString Skrypt;
        qint64 Osoba;
        QWidget* Wlasciciel;
    };
    QList<TWywolanie> wywolania;
    TOknaGlowne okna;
    okna.ZapisRodziny = [&](TKroDb& db, const QString& katalog, const QString& skrypt, qint64 osoba, QWidget* w) {
        wywolania.append({&db, katalog, skrypt, osoba, w});
    };
    // Installed before the second window is built, so that its action starts enabled.
    UstawOknaGlowne(okna);
    TFormGlowne okno;
    QStringList teksty;
    // The action can be triggered now, but with no family open it must stop at the message and
    // never reach the callback.
    Polecenie(okno, "MnuZapiszRodzine", {Przycisk(QMessageBox::Ok, &teksty)});
    EXPECT_EQ(teksty, QStringList {QStringLiteral("Najpierw otwórz rodzinę.")});
    EXPECT_TRUE(wywolania.isEmpty());
    Otworz(okno);
    // Set directly, without choosing anyone on the list: only the passing on of the number is
    // checked here.
    okno.FOsobaId = 7;
    Polecenie(okno, "MnuZapiszRodzine", {});
    ASSERT_EQ(wywolania.size(), 1);
    // The address is compared, so the callback must get the window's own open database and not a
    // second connection to the file.
    EXPECT_EQ(wywolania[0].Db, &okno.Db);
    EXPECT_EQ(wywolania[0].Katalog, KatalogProgramu());
    EXPECT_EQ(wywolania[0].Skrypt, SciezkaProgramu(QStringLiteral("db/schema.sql")));
    EXPECT_EQ(wywolania[0].Osoba, 7);
    EXPECT_EQ(wywolania[0].Wlasciciel, &okno);
}

} // namespace
