// The wrapper against foreign content and faults: what schema code of a
// received file may run, the one wait for a lock, reads that leave no
// transaction behind, commits that always pass the hook, and readers of
// outside files that must not drop the family's lock.
#include "core/KroDb.h"
#include "core/KroPlikObcy.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class KroDbOchrona : public ::testing::Test {
protected:
    void SetUp() override
    {
        plik = katalog.Sciezka(QStringLiteral("rodzina.db"));
        db.Otworz(plik);
        db.Wykonaj(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT)"));
    }
    // The rows of t as another connection sees them (committed rows only).
    int WierszyZZewnatrz()
    {
        sqlite3* h = nullptr;
        sqlite3_open_v2(plik.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_busy_timeout(h, 2000);
        sqlite3_stmt* s = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM t", -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(h);
        return n;
    }
    void Surowo(const char* sql)
    {
        ASSERT_EQ(sqlite3_exec(db.Uchwyt(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    TKatalogTestowy katalog;
    QString plik;
    TKroDb db;
};

// ---------------------------------------------------------------- schema code of the file

TEST_F(KroDbOchrona, KodSchematuNieWolaFunkcjiProgramu)
{
    EXPECT_EQ(db.Liczba(QStringLiteral("PRAGMA trusted_schema")), 0);
    int obrona = -1;
    sqlite3_db_config(db.Uchwyt(), SQLITE_DBCONFIG_DEFENSIVE, -1, &obrona);
    EXPECT_EQ(obrona, 1);

    // Code written into the file by another program (SQLite's own like there).
    db.Zamknij();
    sqlite3* obcy = nullptr;
    ASSERT_EQ(sqlite3_open(plik.toUtf8().constData(), &obcy), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(obcy,
                  "CREATE VIEW obcy AS SELECT a LIKE 'x%' AS l FROM t; CREATE TABLE g (a TEXT, l AS (a LIKE 'x%'));"
                  "INSERT INTO t (a) VALUES ('xa');",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(obcy);
    db.Otworz(plik);
    // A statement of the program may use its like; code stored in the file may not.
    EXPECT_EQ(db.Liczba(QStringLiteral("SELECT 'Łódź' LIKE 'łÓDŹ'")), 1);
    for (const char* sql : {"SELECT l FROM obcy", "INSERT INTO g (a) VALUES ('x')"}) {
        try {
            db.Wykonaj(QString::fromLatin1(sql));
            ADD_FAILURE() << sql << ": ran";
        } catch (const EKroDb& e) {
            EXPECT_TRUE(e.Komunikat().contains(QStringLiteral("unsafe use of"), Qt::CaseInsensitive))
                << sql << ": " << e.what();
        }
        db.WycofajBlok();
    }
    // Every connection, also a second one and one reopened.
    TKroDb drugi;
    drugi.Otworz(plik);
    EXPECT_EQ(drugi.Liczba(QStringLiteral("PRAGMA trusted_schema")), 0);
    EXPECT_THROW(drugi.Liczba(QStringLiteral("SELECT COUNT(l) FROM obcy")), EKroDb);
}

TEST_F(KroDbOchrona, TekstSchematuZmieniaTylkoZakresEdycji)
{
    const QString zmiana = QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE TABLE t (id INTEGER PRIMARY KEY, a "
                                          "TEXT, b TEXT)' WHERE name = 't'");
    db.Wykonaj(QStringLiteral("PRAGMA writable_schema = ON"));
    EXPECT_THROW(db.Wykonaj(zmiana), EKroDb);
    db.WycofajBlok();
    db.Wykonaj(QStringLiteral("PRAGMA writable_schema = OFF"));
    WBloku(db, [&] {
        const TKroEdycjaSchematu edycja(db);
        db.Wykonaj(zmiana);
        db.Wykonaj(QStringLiteral("PRAGMA schema_version = 100"));
    });
    EXPECT_EQ(db.Liczba(QStringLiteral("PRAGMA writable_schema")), 0);
    int obrona = -1;
    sqlite3_db_config(db.Uchwyt(), SQLITE_DBCONFIG_DEFENSIVE, -1, &obrona);
    EXPECT_EQ(obrona, 1);
    db.Zamknij();
    db.Otworz(plik);
    EXPECT_TRUE(db.KolumnaIstnieje(QStringLiteral("t"), QStringLiteral("b")));
    EXPECT_EQ(db.Tekst(QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
}

// ---------------------------------------------------------------- reads and commits

TEST_F(KroDbOchrona, OdczytNieZostawiaWlasnejTransakcjiAZapisPrzechodziPrzezHak)
{
    int wywolan = 0;
    db.PrzedZatwierdzeniem = [&](TKroDb&) { ++wywolan; };
    struct {
        const char* nazwa;
        std::function<void(TKroDb&, const QString&)> odczyt;
    } drogi[] = {
        {"Liczba", [](TKroDb& d, const QString& sql) { d.Liczba(sql); }},
        {"Tekst", [](TKroDb& d, const QString& sql) { d.Tekst(sql); }},
        {"Zapytanie",
            [](TKroDb& d, const QString& sql) {
                for (auto z = d.Zapytanie(sql); !z->KoniecWierszy; z->Dalej()) { }
            }},
        {"Zapytanie left early", [](TKroDb& d, const QString& sql) { d.Zapytanie(sql); }},
    };
    int wiersze = 0;
    for (const auto& d : drogi) {
        wywolan = 0;
        d.odczyt(db, QStringLiteral("SELECT COUNT(*) FROM t"));
        EXPECT_FALSE(db.WTransakcji()) << d.nazwa;
        EXPECT_EQ(wywolan, 0) << d.nazwa;

        d.odczyt(db, QStringLiteral("INSERT INTO t (a) VALUES ('x') RETURNING id"));
        ++wiersze;
        EXPECT_FALSE(db.WTransakcji()) << d.nazwa;
        EXPECT_EQ(wywolan, 1) << d.nazwa;
        EXPECT_EQ(WierszyZZewnatrz(), wiersze) << d.nazwa;
    }

    // A raising hook takes the write back and reaches the caller.
    db.PrzedZatwierdzeniem = [](TKroDb&) { throw EKro(QStringLiteral("nie")); };
    EXPECT_THROW(db.Liczba(QStringLiteral("INSERT INTO t (a) VALUES ('y') RETURNING id")), EKro);
    EXPECT_FALSE(db.WTransakcji());
    db.PrzedZatwierdzeniem = nullptr;
    EXPECT_EQ(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM t")), wiersze);

    // Inside a block the read belongs to the block.
    db.ZacznijBlok();
    db.Liczba(QStringLiteral("INSERT INTO t (a) VALUES ('z') RETURNING id"));
    EXPECT_TRUE(db.WTransakcji());
    db.WycofajBlok();
    EXPECT_EQ(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM t")), wiersze);
}

TEST_F(KroDbOchrona, ZbiorKonczyTransakcjePoOstatnimWierszu)
{
    db.Wykonaj(QStringLiteral("INSERT INTO t (a) VALUES ('1'), ('2')"));
    auto z = db.Zapytanie(QStringLiteral("SELECT a FROM t ORDER BY id"));
    EXPECT_TRUE(db.WTransakcji());
    // A read inside the walk leaves the dataset's transaction alone.
    EXPECT_EQ(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM t")), 2);
    EXPECT_TRUE(db.WTransakcji());
    EXPECT_EQ(z->PoleNr(0).JakoTekst(), QStringLiteral("1"));
    z->Dalej();
    EXPECT_EQ(z->PoleNr(0).JakoTekst(), QStringLiteral("2"));
    z->Dalej();
    EXPECT_TRUE(z->KoniecWierszy);
    EXPECT_FALSE(db.WTransakcji());
}

TEST_F(KroDbOchrona, KopieZatwierdzajaOtwartaTransakcjePrzezHak)
{
    struct {
        const char* nazwa;
        std::function<void(TKroDb&, const QString&)> kopiuj;
    } drogi[] = {
        {"KopiujDo", [](TKroDb& d, const QString& cel) { EXPECT_TRUE(d.KopiujDo(cel)); }},
        {"WykonajPozaBlokiem",
            [](TKroDb& d, const QString& cel) {
                d.WykonajPozaBlokiem(QStringLiteral("VACUUM INTO ?"), {ParamTekst(cel)});
            }},
    };
    for (const auto& d : drogi) {
        // A transaction the wrapper did not begin: written around it.
        db.Wykonaj(QStringLiteral("DELETE FROM t"));
        int wywolan = 0;
        db.PrzedZatwierdzeniem = [&](TKroDb& w) {
            ++wywolan;
            w.WykonajZ(QStringLiteral("INSERT INTO t (a) VALUES (?)"), {ParamTekst(QStringLiteral("hak"))});
        };
        Surowo("BEGIN; INSERT INTO t (a) VALUES ('otwarta');");
        const QString cel = katalog.Sciezka(QStringLiteral("kopia_%1.db").arg(QLatin1String(d.nazwa)));
        d.kopiuj(db, cel);
        EXPECT_EQ(wywolan, 1) << d.nazwa;
        EXPECT_FALSE(db.WTransakcji()) << d.nazwa;
        TKroDb kopia;
        kopia.Otworz(cel);
        EXPECT_EQ(kopia.Tekst(QStringLiteral("SELECT group_concat(a, ' ') FROM (SELECT a FROM t ORDER BY id)")),
            QStringLiteral("otwarta hak"))
            << d.nazwa;
        kopia.Zamknij();

        // A hook that refuses: nothing committed, no copy made.
        db.PrzedZatwierdzeniem = [](TKroDb&) { throw EKro(QStringLiteral("nie teraz")); };
        Surowo("BEGIN; INSERT INTO t (a) VALUES ('odrzucona');");
        const QString drugi = cel + QStringLiteral(".2");
        EXPECT_THROW(d.kopiuj(db, drugi), EKro) << d.nazwa;
        EXPECT_FALSE(QFile::exists(drugi)) << d.nazwa;
        EXPECT_FALSE(db.WTransakcji()) << d.nazwa;
        db.PrzedZatwierdzeniem = nullptr;
        EXPECT_EQ(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM t WHERE a = 'odrzucona'")), 0) << d.nazwa;
    }
}

// ---------------------------------------------------------------- locks

// A second process holding the family open in exclusive mode while the
// wrapper tries to open it; the time the refusal took.
qint64 CzasOdmowy(const QString& plik)
{
    const QByteArray p = plik.toUtf8();
    int potok[2];
    if (pipe(potok) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        sqlite3* h = nullptr;
        sqlite3_open(p.constData(), &h);
        sqlite3_exec(h, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr);
        char c = 1;
        (void)!write(potok[1], &c, 1);
        sleep(30);
        _exit(0);
    }
    char c = 0;
    (void)!read(potok[0], &c, 1);
    TKroDb drugi;
    drugi.Wylaczny = true;
    QElapsedTimer zegar;
    zegar.start();
    qint64 czas = -1;
    try {
        drugi.Otworz(plik);
    } catch (const EKroDbZajeta&) {
        czas = zegar.elapsed();
    }
    kill(pid, SIGKILL);
    int stan = 0;
    waitpid(pid, &stan, 0);
    close(potok[0]);
    close(potok[1]);
    return czas;
}

TEST_F(KroDbOchrona, ZajetaRodzinaPoJednymCzekaniuPieciuSekund)
{
    db.Zamknij();
    const qint64 czas = CzasOdmowy(plik);
    ASSERT_GE(czas, 0) << "the locked family opened";
    EXPECT_GE(czas, 4000);
    // Not once per statement of the connect step.
    EXPECT_LT(czas, 7500);
}

// Whether another process can read the family now (its lock is gone).
bool InnyProcesCzyta(const QString& plik)
{
    const QByteArray p = plik.toUtf8();
    const pid_t pid = fork();
    if (pid == 0) {
        sqlite3* h = nullptr;
        sqlite3_open_v2(p.constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        const int rc = sqlite3_exec(h, "SELECT COUNT(*) FROM t", nullptr, nullptr, nullptr);
        _exit(rc == SQLITE_OK ? 0 : 1);
    }
    int stan = 0;
    waitpid(pid, &stan, 0);
    return WIFEXITED(stan) && WEXITSTATUS(stan) == 0;
}

TEST_F(KroDbOchrona, CzytnikPlikowObcychOdmawiaPlikuOtwartejRodziny)
{
    db.Zamknij();
    db.Wylaczny = true;
    db.Otworz(plik);
    ASSERT_FALSE(InnyProcesCzyta(plik));
    const QString dowiazanie = katalog.Sciezka(QStringLiteral("inna_nazwa.ged"));
    ASSERT_TRUE(QFile::link(plik, dowiazanie));
    const QString twarde = katalog.Sciezka(QStringLiteral("twarde.ged"));
    ASSERT_EQ(::link(plik.toUtf8().constData(), twarde.toUtf8().constData()), 0);
    for (const QString& sciezka : {plik, dowiazanie, twarde}) {
        QFile f;
        try {
            OtworzPlikObcy(f, sciezka);
            ADD_FAILURE() << sciezka.toStdString() << ": opened";
        } catch (const EKroPlikObcy& e) {
            EXPECT_TRUE(e.Komunikat().contains(sciezka)) << e.what();
            EXPECT_TRUE(e.Komunikat().contains(QStringLiteral("jest plikiem otwartej rodziny"))) << e.what();
        }
        EXPECT_FALSE(f.isOpen());
        EXPECT_FALSE(InnyProcesCzyta(plik)) << sciezka.toStdString();
    }
    // Scripts are outside files too.
    EXPECT_THROW(db.WykonajSkrypt(dowiazanie), EKroDb);
    EXPECT_FALSE(InnyProcesCzyta(plik));

    // Other files open as before, and the family's file once it is closed.
    const QString inny = katalog.Sciezka(QStringLiteral("inny.txt"));
    {
        QFile z(inny);
        ASSERT_TRUE(z.open(QIODevice::WriteOnly));
        z.write("abc");
    }
    QFile f;
    OtworzPlikObcy(f, inny);
    EXPECT_EQ(f.readAll(), QByteArray("abc"));
    f.close();
    try {
        OtworzPlikObcy(f, katalog.Sciezka(QStringLiteral("brak.txt")));
        ADD_FAILURE() << "a missing file opened";
    } catch (const EKroPlikObcy& e) {
        EXPECT_TRUE(e.Komunikat().startsWith(QStringLiteral("Nie udało się otworzyć pliku "))) << e.what();
    }
    db.Zamknij();
    OtworzPlikObcy(f, plik);
    EXPECT_TRUE(f.isOpen());
}

} // namespace

namespace {

// A family wrapper with static lifetime, opened in a process where nothing
// had opened a family before, closes at the program's end after the
// register of open family files was made: it must still find the register.
TEST(KroDbOchronaKoniecProgramu, RodzinaStatycznaZamykaSiePoRejestrze)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TKatalogTestowy katalog;
    const QString plik = katalog.Sciezka(QStringLiteral("rodzina.db"));
    EXPECT_EXIT(
        {
            static TKroDb db;
            db.Otworz(plik);
            db.Wykonaj(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
