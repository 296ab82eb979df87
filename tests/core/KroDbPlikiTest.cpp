// Family files on the wrapper: copies, deletion with the journal file,
// scripts and cloud folders.
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "tests/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Runs praca and returns the message of the EKro it throws. The marker text for "no error" is a
// real value, so an equality check on an expected message also fails when nothing was thrown. An
// exception of another type passes through and fails the test.
QString Komunikat(const std::function<void()>& praca)
{
    try {
        praca();
    } catch (const EKro& e) {
        return e.Komunikat();
    }
    return QStringLiteral("(bez błędu)");
}

// The statement that the wrapper's error names for the code (never in its message).
QString Polecenie(const std::function<void()>& praca)
{
    try {
        praca();
    } catch (const EKroDb& e) {
        // Caught as EKroDb, because Polecenie() is read from that type; Komunikat above catches
        // the same errors through the wider EKro.
        return e.Polecenie();
    }
    return QStringLiteral("(bez błędu)");
}

// A file that cannot be opened reads as empty, the same as a file of no bytes. Call it on a family
// file only after the wrapper has closed it: on POSIX, closing any descriptor of a file drops the
// locks the process holds on it.
QByteArray Zawartosc(const QString& plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every person row as one line of text.
QString Osoby(const QString& plik)
{
    // Opens the file through a wrapper of its own, so it works on copies as well as on the family.
    // Rows are joined without a trailing newline: two persons give exactly one '\n'.
    TKroDb db;
    db.Otworz(plik);
    QStringList w;
    for (auto z = db.Zapytanie("SELECT id, uuid, sex, note FROM person ORDER BY id"); !z->KoniecWierszy; z->Dalej())
        w.append(z->PoleNr(0).JakoTekst() + "|" + z->PoleNr(1).JakoTekst() + "|" + z->PoleNr(2).JakoTekst() + "|"
            + z->PoleNr(3).JakoTekst());
    return w.join("\n");
}

// Whether another connection can read the family now.
bool InnyCzyta(const QString& plik)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(plik.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    // Opening alone does not touch the file; SQLite first needs a shared lock when a statement
    // reads the schema. With another connection's exclusive lock in place this returns
    // SQLITE_BUSY, at once, since no busy timeout is set on this handle.
    const int rc = sqlite3_exec(h, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return rc == SQLITE_OK;
}

// Each test starts with an open family of two persons. Members are destroyed in reverse order, so
// db closes before katalog goes.
class KroDbPlikiRodziny : public ::testing::Test {
protected:
    void SetUp() override
    {
        plik = katalog.Sciezka("db/Moja.db");
        db.Otworz(plik);
        // The number of statements run from the schema script. The first copy test expects 22
        // tables as well, so a change to the schema has to be followed in both places. A fatal
        // failure here keeps the test body from running.
        ASSERT_EQ(db.WykonajSkrypt(SciezkaProgramu("db/schema.sql")), 22);
        // The note holds a semicolon, apostrophes and Polish letters, so a copy that garbled any
        // of them would show in Osoby.
        db.WykonajZ("INSERT INTO person(uuid, sex, note) VALUES (?, ?, ?)",
            {ParamTekst(NowyId()), ParamTekst("F"), ParamTekst("zażółć; 'gęślą'")});
        db.WykonajZ("INSERT INTO person(uuid, sex) VALUES (?, ?)", {ParamTekst(NowyId()), ParamTekst("M")});
    }

    TKatalogTestowy katalog {{QStringLiteral("db")}};
    QString plik;
    TKroDb db;
};

} // namespace

// ---------------------------------------------------------------- scripts

TEST(KroDbPlikiPodzielSkrypt, DzieliNaSrednikachPozaApostrofamiIKomentarzami)
{
    const QList<QPair<QString, QStringList>> przypadki = {
        {"CREATE TABLE a(x);CREATE TABLE b(y)", {"CREATE TABLE a(x)", "CREATE TABLE b(y)"}},
        {"a;; \r\n ;b;", {"a", "b"}},
        {"-- tylko komentarz\n/* i jeszcze; jeden */", {}},
        {"", {}},
        {"SELECT 1 -- na końcu bez złamania", {"SELECT 1"}},
        {"SELECT 'a;b'", {"SELECT 'a;b'"}},
        {"SELECT 'it''s; ok'; SELECT 2", {"SELECT 'it''s; ok'", "SELECT 2"}},
        {"SELECT \"a;b\"", {"SELECT \"a", "b\""}},
        {"SELECT [a;b]", {"SELECT [a", "b]"}},
        {"a/* x */b", {"ab"}},
        {"a-- x\r\nb", {"a \nb"}},
        {"a--x\nb", {"a b"}},
        {"SELECT '--nie komentarz'", {"SELECT '--nie komentarz'"}},
        {"SELECT 1 - -2", {"SELECT 1 - -2"}},
        {"SELECT 2 /2", {"SELECT 2 /2"}},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(PodzielSkrypt(p.first), p.second) << p.first.toStdString();
}

TEST(KroDbPlikiWykonajSkrypt, LiczyPoleceniaIZatwierdzaPozaBlokami)
{
    TKatalogTestowy katalog;
    TKroDb db;
    db.Otworz(katalog.Sciezka("a.db"));
    EXPECT_EQ(db.WykonajTekstSkryptu("-- nic\n/* nic; */"), 0);
    // One CREATE and two INSERTs make 3; the empty piece between the doubled semicolons is not
    // counted.
    EXPECT_EQ(db.WykonajTekstSkryptu("CREATE TABLE t(x);;\nINSERT INTO t VALUES ('a;b');INSERT INTO t VALUES (2)"), 3);
    EXPECT_FALSE(db.WTransakcji());
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM t"), 2);
    EXPECT_EQ(db.Tekst("SELECT x FROM t ORDER BY rowid"), "a;b");

    // Inside a block the statements wait for the block's end.
    db.ZacznijBlok();
    EXPECT_EQ(db.WykonajTekstSkryptu("INSERT INTO t VALUES (3)"), 1);
    EXPECT_TRUE(db.WTransakcji());
    db.WycofajBlok();
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM t"), 2);
}

TEST(KroDbPlikiWykonajSkrypt, BlednePolecenieNazwaneNumeremResztaNiezatwierdzona)
{
    TKatalogTestowy katalog;
    TKroDb db;
    db.Otworz(katalog.Sciezka("a.db"));
    // A statement of over 300 characters, to show that Polecenie() returns it uncut.
    const QString zla = "INSERT INTO brak VALUES ('" + QString(300, 'x') + "')";
    // Numbering starts at 1 and runs over the split pieces: CREATE is 1, the good INSERT is 2, the
    // failing one is 3.
    const QString k
        = Komunikat([&] { db.WykonajTekstSkryptu("CREATE TABLE t(x); INSERT INTO t VALUES (1);\n" + zla); });
    EXPECT_TRUE(k.startsWith("Błąd wykonania instrukcji nr 3: ")) << k.toStdString();
    EXPECT_TRUE(k.contains("no such table: brak")) << k.toStdString();
    // The statement stays out of the message; the code gets it whole.
    EXPECT_FALSE(k.contains("INSERT")) << k.toStdString();
    // The failed script left its transaction open with table t in it. Without this rollback the
    // second run would already stop at its CREATE TABLE, and Polecenie would return that statement
    // instead of zla.
    db.WycofajBlok();
    EXPECT_EQ(Polecenie([&] { db.WykonajTekstSkryptu("CREATE TABLE t(x); INSERT INTO t VALUES (1);\n" + zla); }),
        zla);
    // The first two statements stand in the open transaction until the
    // caller decides; a rollback takes them away.
    EXPECT_TRUE(db.WTransakcji());
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM t"), 1);
    db.WycofajBlok();
    EXPECT_FALSE(db.TabelaIstnieje("t"));
}

TEST(KroDbPlikiWykonajSkrypt, BrakujacyPlikJestNazwany)
{
    TKatalogTestowy katalog;
    TKroDb db;
    db.Otworz(katalog.Sciezka("a.db"));
    const QString brak = katalog.Sciezka("db/nie_ma.sql");
    EXPECT_EQ(Komunikat([&] { db.WykonajSkrypt(brak); }), "Nie znaleziono pliku skryptu: " + brak);
    // A folder at the given path counts as a missing script too.
    EXPECT_EQ(
        Komunikat([&] { db.WykonajSkrypt(katalog.Sciezka()); }), "Nie znaleziono pliku skryptu: " + katalog.Sciezka());
}

TEST(KroDbPlikiWykonajSkrypt, CzytaPlikZDowolnymiKoncamiWierszy)
{
    TKatalogTestowy katalog;
    QFile f(katalog.Sciezka("s.sql"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Covers a byte order mark, both kinds of line end in one file, and a closing comment with no
    // line end. The hyphen after \xBF is no hex digit, so the escape stops where it should.
    f.write("\xEF\xBB\xBF-- z BOM\r\nCREATE TABLE t(x);\nINSERT INTO t VALUES ('ą'); -- koniec");
    f.close();
    TKroDb db;
    db.Otworz(katalog.Sciezka("a.db"));
    EXPECT_EQ(db.WykonajSkrypt(katalog.Sciezka("s.sql")), 2);
    EXPECT_EQ(db.Tekst("SELECT x FROM t"), "ą");
}

// ---------------------------------------------------------------- copies

TEST_F(KroDbPlikiRodziny, NowaRodzinaZeSkryptuSchematuSieOtwiera)
{
    // The fixture's connection is closed first, so that the exclusive one has the file to itself.
    db.Zamknij();
    TKroDb druga;
    druga.Wylaczny = true;
    druga.Otworz(plik);
    EXPECT_EQ(druga.Tabele().size(), 22);
    EXPECT_EQ(druga.Liczba("SELECT COUNT(*) FROM person"), 2);
}

TEST_F(KroDbPlikiRodziny, KopiaBajtowIKopiaVacuumMajaTeSameWiersze)
{
    const QString bajty = katalog.Sciezka("Backup/bajty.bdb");
    const QString vacuum = katalog.Sciezka("Backup/vacuum.bdb");
    // KopiujDo does not create the target's folder; a missing one makes it throw, as a later test
    // shows.
    QDir().mkpath(katalog.Sciezka("Backup"));
    db.Zamknij();
    // Set while the family is closed, so that the next Otworz applies it.
    db.Wylaczny = true;
    db.Otworz(plik);
    db.Liczba("SELECT COUNT(*) FROM person"); // a read leaves the transaction open
    ASSERT_FALSE(InnyCzyta(plik));
    EXPECT_TRUE(db.KopiujDo(bajty));
    EXPECT_FALSE(db.WTransakcji());
    // The family's exclusive lock survives the copy (reading the file here
    // through a descriptor of its own would drop it).
    EXPECT_FALSE(InnyCzyta(plik));
    // SQLite refuses VACUUM inside a transaction, so it goes through the call meant for statements
    // outside blocks.
    db.WykonajPozaBlokiem("VACUUM INTO ?", {ParamTekst(vacuum)});
    EXPECT_FALSE(db.WTransakcji());
    db.Zamknij();
    // The byte copy must match exactly. The VACUUM copy is rebuilt by SQLite and may lay out its
    // pages differently, so it is compared only by rows below.
    EXPECT_EQ(Zawartosc(bajty), Zawartosc(plik));
    const QString wzor = Osoby(plik);
    EXPECT_TRUE(wzor.contains("zażółć; 'gęślą'"));
    EXPECT_EQ(Osoby(bajty), wzor);
    EXPECT_EQ(Osoby(vacuum), wzor);
}

TEST_F(KroDbPlikiRodziny, KopiaOdmowionaWBlokuLubNaIstniejacyPlik)
{
    const QString cel = katalog.Sciezka("db/kopia.bdb");
    db.ZacznijBlok();
    EXPECT_EQ(Komunikat([&] { db.KopiujDo(cel); }), "Kopii rodziny nie wolno robić w środku bloku transakcji.");
    // The trailing comment makes the statement long, to check that the error carries all of it.
    const QString sql = "VACUUM INTO ? -- " + QString(100, 'x');
    EXPECT_EQ(Komunikat([&] { db.WykonajPozaBlokiem(sql, {ParamTekst(cel)}); }),
        "Tego polecenia nie wolno wykonać w środku bloku transakcji.");
    EXPECT_EQ(Polecenie([&] { db.WykonajPozaBlokiem(sql, {ParamTekst(cel)}); }), sql);
    // The refusals leave the block as it was: still one level deep, for its owner to end.
    EXPECT_EQ(db.Glebokosc(), 1);
    db.ZakonczBlok();
    EXPECT_FALSE(QFileInfo::exists(cel));

    QFile f(cel);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("stare");
    f.close();
    // An existing target is refused, not overwritten; the old content is checked right after.
    EXPECT_EQ(Komunikat([&] { db.KopiujDo(cel); }), "Plik kopii już istnieje: " + cel);
    EXPECT_EQ(Zawartosc(cel), "stare");
    EXPECT_EQ(Osoby(plik).count('\n'), 1);
}

TEST_F(KroDbPlikiRodziny, PolecenieSpozaBlokowZglaszaBledy)
{
    EXPECT_EQ(Komunikat([&] { db.WykonajPozaBlokiem("VACUUM INTO ?", {}); }),
        "Zapytanie ma 1 znaków zapytania, a podano 0 parametrów.");
    EXPECT_EQ(Polecenie([&] { db.WykonajPozaBlokiem("VACUUM INTO ?", {}); }), "VACUUM INTO ?");
    // The target is the family file itself. VACUUM INTO fails when its output file exists and is
    // not empty, so the family survives, as the row count at the end confirms.
    const QString k = Komunikat([&] { db.WykonajPozaBlokiem("VACUUM INTO ?", {ParamTekst(plik)}); });
    EXPECT_TRUE(k.startsWith("Błąd polecenia (kod 1): ")) << k.toStdString();
    EXPECT_TRUE(Komunikat([&] { db.WykonajPozaBlokiem("SELEKT 1", {}); }).startsWith("Błąd polecenia (kod 1): "));
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM person"), 2);
}

TEST_F(KroDbPlikiRodziny, NieudanaKopiaNieZostawiaPlikuIKonczyOdczyt)
{
    const QString cel = katalog.Sciezka("nie_ma_folderu/kopia.bdb");
    // A write failure throws, unlike WAL mode, a foreign lock or a file that is too large, where
    // KopiujDo returns false and leaves no file.
    EXPECT_TRUE(Komunikat([&] { db.KopiujDo(cel); }).startsWith("Nie udało się zapisać kopii rodziny " + cel));
    EXPECT_FALSE(QFileInfo::exists(cel));
    EXPECT_FALSE(db.WTransakcji());
    // A write straight after the failed copy shows that the connection is still usable.
    db.Wykonaj("DELETE FROM person");
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM person"), 0);
}

TEST_F(KroDbPlikiRodziny, TrybWalBezKopiiBajtow)
{
    db.Zamknij();
    {
        sqlite3* s = nullptr;
        ASSERT_EQ(sqlite3_open(plik.toUtf8().constData(), &s), SQLITE_OK);
        // WAL mode is stored in the database file, so it outlasts this connection and is what
        // Otworz meets next.
        sqlite3_exec(s, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_close(s);
    }
    // Opening switches the mode back; the raw handle sets WAL again.
    db.Otworz(plik);
    sqlite3_exec(db.Uchwyt(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    ASSERT_EQ(db.Tekst("PRAGMA journal_mode"), "wal");
    const QString cel = katalog.Sciezka("db/kopia.bdb");
    // In WAL mode committed rows may still sit in the separate -wal file, so the bytes of the main
    // file alone need not be the whole family.
    EXPECT_FALSE(db.KopiujDo(cel));
    EXPECT_FALSE(QFileInfo::exists(cel));
}

TEST_F(KroDbPlikiRodziny, RodzinaZablokowanaPrzezInnePolaczenieBezKopiiBajtow)
{
    sqlite3* inna = nullptr;
    ASSERT_EQ(sqlite3_open(plik.toUtf8().constData(), &inna), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(inna, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Makes db report the lock at once instead of waiting for the other connection, which cannot
    // let go while this thread waits.
    sqlite3_busy_timeout(db.Uchwyt(), 0);
    const QString cel = katalog.Sciezka("db/kopia.bdb");
    EXPECT_FALSE(db.KopiujDo(cel));
    EXPECT_FALSE(QFileInfo::exists(cel));
    EXPECT_FALSE(db.WTransakcji());
    sqlite3_exec(inna, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(inna);
    // The same call succeeds once the lock is gone: the earlier false left nothing behind that
    // blocks a retry.
    EXPECT_TRUE(db.KopiujDo(cel));
}

TEST_F(KroDbPlikiRodziny, KopiaBajtowPelnychINieparzystychRozmiarow)
{
    db.Zamknij();
    // Sizes around whole multiples of 0x100000 bytes: 2097152 is exactly two, 2097153 leaves a
    // tail of one byte, and 1048575 falls one short of one. The odd sizes are not whole numbers of
    // pages either, so the copy must follow the file's length.
    for (qint64 rozmiar : {qint64(2 * 0x100000), qint64(2 * 0x100000 + 1), qint64(0x100000 - 1)}) {
        // Resized only while closed; when the file grows, the added bytes are zeros.
        ASSERT_TRUE(QFile::resize(plik, rozmiar));
        db.Otworz(plik);
        const QString cel = katalog.Sciezka(QStringLiteral("db/kopia_%1.bdb").arg(rozmiar));
        EXPECT_TRUE(db.KopiujDo(cel)) << rozmiar;
        db.Zamknij();
        EXPECT_EQ(QFileInfo(cel).size(), rozmiar);
        EXPECT_EQ(Zawartosc(cel), Zawartosc(plik)) << rozmiar;
    }
}

TEST_F(KroDbPlikiRodziny, PlikJednegoGibibajtaBezKopiiBajtow)
{
    db.Zamknij();
    ASSERT_TRUE(QFile::resize(plik, 0x40000000)); // sparse: no space taken
    db.Otworz(plik);
    const QString cel = katalog.Sciezka("db/kopia.bdb");
    // At 1073741824 bytes the copy is declined with false, and the family stays readable with no
    // transaction left open.
    EXPECT_FALSE(db.KopiujDo(cel));
    EXPECT_FALSE(QFileInfo::exists(cel));
    EXPECT_FALSE(db.WTransakcji());
    EXPECT_EQ(db.Liczba("SELECT COUNT(*) FROM person"), 2);
}

// ---------------------------------------------------------------- deletion

TEST_F(KroDbPlikiRodziny, UsuniecieRodzinyZabieraPlikDziennika)
{
    db.Zamknij();
    // Checked as a precondition: without a journal on disk, its absence at the end would prove
    // nothing.
    ASSERT_TRUE(QFileInfo::exists(plik + "-journal")); // PERSIST keeps it between transactions
    EXPECT_TRUE(UsunPlikRodziny(plik));
    EXPECT_FALSE(QFileInfo::exists(plik));
    EXPECT_FALSE(QFileInfo::exists(plik + "-journal"));
}

TEST_F(KroDbPlikiRodziny, UsuniecieBrakujacejRodzinyZostawiaOsieroconyDziennik)
{
    db.Zamknij();
    const QString inny = katalog.Sciezka("db/Inna.db");
    // Builds a journal whose family file does not exist. UsunPlikRodziny then returns false and
    // leaves that journal in place.
    ASSERT_TRUE(QFile::copy(plik + "-journal", inny + "-journal"));
    EXPECT_FALSE(UsunPlikRodziny(inny));
    EXPECT_TRUE(QFileInfo::exists(inny + "-journal"));
    // A family without a journal file is deleted all the same.
    ASSERT_TRUE(QFile::remove(plik + "-journal"));
    EXPECT_TRUE(UsunPlikRodziny(plik));
}

// ---------------------------------------------------------------- cloud folders

TEST(KroDbPlikiFolderChmury, NazywaUslugeSkladnikaSciezki)
{
    // FolderChmury also looks at these variables, so values from the machine running the tests
    // could change the results.
    for (const char* z : {"OneDrive", "OneDriveConsumer", "OneDriveCommercial"})
        qunsetenv(z);
    // A whole path component has to match, ignoring case, also for Polish letters. A suffix counts
    // only in set forms: "OneDrive - Firma" and "Dropbox (Zespół…)" match, while "OneDrive-Firma",
    // "onedrivex" and "Dropboxy" do not. With two services in one path the outer folder is named,
    // and backslashes separate components as well.
    const QList<QPair<QString, QString>> przypadki = {
        {"/home/ala/OneDrive/rodzina/Moja.db", "OneDrive"},
        {"/home/ala/OneDrive - Firma Sp. z o.o./Moja.db", "OneDrive"},
        {"/home/ala/onedrivex/Moja.db", ""},
        {"/home/ala/OneDrive-Firma/Moja.db", ""},
        {"/home/ala/Dropbox/Moja.db", "Dropbox"},
        {"/home/ala/Dropbox (Zespół Kowalskich)/Moja.db", "Dropbox"},
        {"/home/ala/Dropboxy/Moja.db", ""},
        {"/home/ala/MÓJ DYSK/Moja.db", "Dysk Google"},
        {"/home/ala/Google Drive/Moja.db", "Dysk Google"},
        {"/home/ala/GoogleDrive/Moja.db", "Dysk Google"},
        {"/home/ala/My Drive/Moja.db", "Dysk Google"},
        {"/home/ala/iCloudDrive/Moja.db", "iCloud"},
        {"/home/ala/iCloud Drive/Moja.db", "iCloud"},
        {"/home/ala/Dokumenty/Moja.db", ""},
        {"/home/ala/Dropbox/OneDrive/Moja.db", "Dropbox"},
        {"C:\\Users\\ala\\OneDrive\\Moja.db", "OneDrive"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(FolderChmury(p.first), p.second) << p.first.toStdString();
}

TEST(KroDbPlikiFolderChmury, ZmienneOneDriveWskazujaFolder)
{
    for (const char* z : {"OneDrive", "OneDriveConsumer", "OneDriveCommercial"})
        qunsetenv(z);
    qputenv("OneDriveCommercial", "/srv/Chmura Firmy");
    // The variable's folder is compared without regard to case, but up to a component's end, so
    // "Chmura Firmy2" below is a different folder.
    EXPECT_EQ(FolderChmury("/srv/chmura firmy/rodzina/Moja.db"), "OneDrive");
    EXPECT_EQ(FolderChmury("/srv/Chmura Firmy2/Moja.db"), "");
    // A trailing slash in the value makes no difference.
    qputenv("OneDriveCommercial", "/srv/Chmura Firmy/");
    EXPECT_EQ(FolderChmury("/srv/Chmura Firmy/Moja.db"), "OneDrive");
    // An empty value has to count as unset; taken as a prefix, it would match every path.
    qputenv("OneDriveCommercial", "");
    EXPECT_EQ(FolderChmury("/srv/Chmura Firmy/Moja.db"), "");
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    qunsetenv("OneDriveCommercial");
    // A relative path is taken from the current folder.
    EXPECT_EQ(
        FolderChmury("Dropbox/Moja.db").isEmpty(), FolderChmury(QDir::currentPath() + "/Dropbox/Moja.db").isEmpty());
}
