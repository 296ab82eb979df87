// Family files against foreign content and faults: version texts that are no
// version, files without the family's tables, triggers and views of another
// program, a trial whose rows changed behind the steps, side files of a
// missing family, and backup copies cut off in the middle.
#include "core/KroMigrate.h"
#include "app/KroProgram.h"
#include "core/KroSpojnosc.h"
#include "tests/RodzinaTestowa.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Zawartosc(const QString& plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

class KroMigrateObce : public TRodzinaTestu {
protected:
    KroMigrateObce()
        : TRodzinaTestu(TWersja::Zadna)
    {
    }
    QString Backup() const { return katalog_.Sciezka("Backup"); }
    // The refusal of AktualizujRodzine on the file as it is now; checks that
    // the file did not change and that no copy was made.
    QString OdmowaAktualizacji()
    {
        db_.Zamknij();
        const QByteArray przed = Zawartosc(Plik());
        QString komunikat;
        TKroDb db;
        try {
            db.Otworz(Plik());
            AktualizujRodzine(db, Backup());
            ADD_FAILURE() << "the upgrade ran";
        } catch (const EKroMigrate& e) {
            komunikat = e.Komunikat();
        }
        db.Zamknij();
        EXPECT_EQ(Zawartosc(Plik()), przed);
        EXPECT_TRUE(QDir(Backup()).entryList(QDir::Files).isEmpty());
        return komunikat;
    }
    // A version-1 family with a few names.
    void ZImionami()
    {
        NowaStara();
        Skrypt("INSERT INTO person (id, uuid) VALUES (1, 'a'), (2, 'b');"
               "INSERT INTO person_name (person_id, given1, surname, is_primary) VALUES (1, 'Anna', 'Nowak', 1),"
               "(2, 'Jan', 'Nowak', 1);");
    }
};

// ---------------------------------------------------------------- version texts

TEST_F(KroMigrateObce, NieznanyNumerWersjiOdrzuconyJakNowszy)
{
    for (const char* tekst : {"40.1", "99999999999", "-3", "0", "abc", "38 a"}) {
        NowaStara();
        db_.WykonajZ("INSERT OR REPLACE INTO schema_meta(key, value) VALUES ('schema_version', ?)",
            {ParamTekst(QString::fromLatin1(tekst))});
        EXPECT_EQ(StanSchematu(db_), 2) << tekst;
        const QString oczekiwany = QStringLiteral("Baza ma numer wersji „%1”, którego ten program nie rozumie (rozumie "
                                                  "wersje od 1 do 40). Zaktualizuj program.")
                                       .arg(QString::fromLatin1(tekst));
        try {
            Migruj(db_);
            ADD_FAILURE() << tekst << ": upgraded";
        } catch (const EKroMigrate& e) {
            EXPECT_EQ(e.Komunikat(), oczekiwany) << tekst;
        }
        EXPECT_FALSE(db_.KolumnaIstnieje("event", "fact_status")) << tekst;
        EXPECT_EQ(OdmowaAktualizacji(), oczekiwany) << tekst;
        db_.Zamknij();
        UsunPlikRodziny(Plik());
    }
    // A number above the current version keeps its own message.
    NowaStara();
    db_.Wykonaj("INSERT INTO schema_meta(key, value) VALUES ('schema_version', '041')");
    EXPECT_EQ(OdmowaAktualizacji(), "Baza jest w wersji 41, a ten program rozumie wersję 40. Zaktualizuj program.");
}

TEST_F(KroMigrateObce, TylkoBrakWierszaLubPustaWartoscToWersjaPierwsza)
{
    NowaStara();
    EXPECT_EQ(WersjaSchematu(db_), 1);
    db_.Wykonaj("INSERT INTO schema_meta(key, value) VALUES ('schema_version', NULL)");
    EXPECT_EQ(WersjaSchematu(db_), 1);
    db_.Wykonaj("UPDATE schema_meta SET value = ' '");
    EXPECT_EQ(StanSchematu(db_), 1);
    EXPECT_EQ(Migruj(db_), 39);
}

// ---------------------------------------------------------------- files without a family

TEST_F(KroMigrateObce, PlikBezTabelRodzinyOdrzucony)
{
    struct {
        const char* nazwa;
        const char* sql;
    } przypadki[] = {{"zero bytes", nullptr}, {"another program's database", "CREATE TABLE notes (x TEXT)"}};
    for (const auto& p : przypadki) {
        db_.Zamknij();
        {
            QFile f(Plik());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        if (p.sql) {
            db_.Otworz(Plik());
            db_.Wykonaj(QString::fromLatin1(p.sql));
        }
        const QString komunikat = OdmowaAktualizacji();
        EXPECT_EQ(komunikat,
            "Plik " + Plik()
                + " nie jest poprawnym plikiem rodziny i nie zostanie otwarty ani zmieniony: nie ma w nim "
                  "żadnej z tabel rodziny")
            << p.nazwa;
        // Opening as the program does refuses it too and leaves nothing open.
        TKroDb db;
        EXPECT_THROW(OtworzRodzine(db, Plik(), SciezkaProgramu("db/schema.sql")), EKroMigrate) << p.nazwa;
        EXPECT_FALSE(db.Otwarta()) << p.nazwa;
        if (!p.sql) {
            EXPECT_EQ(QFileInfo(Plik()).size(), 0);
        }
    }
    // A missing file is still made.
    UsunPlikRodziny(Plik());
    TKroDb db;
    OtworzRodzine(db, Plik(), SciezkaProgramu("db/schema.sql"));
    EXPECT_TRUE(db.Otwarta());
    EXPECT_EQ(WersjaSchematu(db), 40);
}

// ---------------------------------------------------------------- triggers and views of another program

TEST_F(KroMigrateObce, ObceWyzwalaczeIWidokiOdrzuconePoNazwie)
{
    ZImionami();
    // Beside the program's own (and an old view of earlier versions), which pass.
    Skrypt("CREATE VIEW v_person_life AS SELECT id FROM person;"
           "CREATE TRIGGER usun_imiona AFTER UPDATE ON repository BEGIN DELETE FROM person_name; END;"
           "CREATE TRIGGER spr1x AFTER INSERT ON tag BEGIN SELECT 1; END;"
           "CREATE TRIGGER SPR_EVENT_DATA_I BEFORE INSERT ON event BEGIN SELECT 1; END;"
           "CREATE VIEW v_zdarzenie_2 AS SELECT 1;");
    const QString lista = "wyzwalacz SPR_EVENT_DATA_I\nwyzwalacz spr1x\nwyzwalacz usun_imiona\nwidok v_zdarzenie_2";
    EXPECT_EQ(ObceObiektySchematu(db_).join("\n"), lista);
    const QString oczekiwany = "Plik rodziny " + Plik()
        + " zawiera wyzwalacze albo widoki, których nie tworzy żadna wersja programu Kronikarium, i nie zostanie "
          "otwarty ani zmieniony:\n"
        + lista;
    try {
        Migruj(db_);
        ADD_FAILURE() << "upgraded";
    } catch (const EKroMigrate& e) {
        EXPECT_EQ(e.Komunikat(), oczekiwany);
    }
    EXPECT_EQ(WersjaSchematu(db_), 1);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_name"), 2);
    try {
        SprawdzPlikRodziny(db_);
        ADD_FAILURE() << "opened";
    } catch (const EKroMigrate& e) {
        EXPECT_EQ(e.Komunikat(), oczekiwany);
    }
    EXPECT_EQ(OdmowaAktualizacji(), oczekiwany);

    // Without them the file opens and upgrades.
    db_.Otworz(Plik());
    Skrypt("DROP TRIGGER usun_imiona; DROP TRIGGER spr1x; DROP TRIGGER SPR_EVENT_DATA_I; DROP VIEW v_zdarzenie_2;");
    EXPECT_NO_THROW(SprawdzPlikRodziny(db_));
    EXPECT_EQ(Migruj(db_), 39);
    EXPECT_TRUE(ObceObiektySchematu(db_).isEmpty());
    EXPECT_NO_THROW(SprawdzPlikRodziny(db_));
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_name"), 2);
}

TEST_F(KroMigrateObce, KazdyWyzwalaczProgramuZnanyPoDokladnejNazwie)
{
    NowaAktualna();
    QStringList nazwy;
    for (auto z = db_.Zapytanie("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name");
         !z->KoniecWierszy; z->Dalej())
        nazwy.append(z->PoleNr(0).JakoTekst());
    QStringList znane = NazwyStraznikow();
    znane.sort();
    EXPECT_EQ(nazwy, znane);
    // Re-making the guards leaves a trigger that only looks like one of them.
    Skrypt("CREATE TRIGGER sprawdz_tag AFTER INSERT ON tag BEGIN SELECT 1; END;");
    ZalozStraznikow(db_);
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sprawdz_tag'"), 1);
}

TEST_F(KroMigrateObce, ProbaZeZmienionymiWierszamiNieUdajeSie)
{
    ZImionami();
    // A trigger under the name of one of the program's guards, on a table
    // that step 2 writes (a repository table without its creation time).
    Skrypt("DROP TABLE repository;"
           "CREATE TABLE repository (id INTEGER PRIMARY KEY, uuid TEXT, name TEXT, address TEXT, www TEXT, note TEXT);"
           "INSERT INTO repository (uuid, name) VALUES ('r', 'Archiwum');"
           "CREATE TRIGGER spr_person_zycie_u AFTER UPDATE ON repository BEGIN DELETE FROM person_name; END;");
    const TProbaMigracji p = ProbaNaKopii(db_, katalog_.Sciezka("proba"));
    EXPECT_FALSE(p.Udana);
    EXPECT_EQ(
        p.Blad, "po próbie zmieniła się liczba wierszy tabel, których podniesienie nie zmienia: person_name: 2 -> 0");
    EXPECT_TRUE(p.ZmianyWierszy.contains("person_name: 2 -> 0")) << p.ZmianyWierszy.toStdString();
    // The opening check refuses the file before the trial: the trigger's
    // text is not the program's.
    EXPECT_TRUE(OdmowaAktualizacji().endsWith("ani zmieniony:\nwyzwalacz spr_person_zycie_u"));
    db_.Otworz(Plik());
    EXPECT_EQ(Licz("SELECT COUNT(*) FROM person_name"), 2);
}

// ---------------------------------------------------------------- side files and copies

TEST_F(KroMigrateObce, DziennikBrakujacejRodzinyNieTrafiaDoNowej)
{
    // A family whose writer died in the middle of a transaction, then deleted.
    const QString stara = katalog_.Sciezka("db/Stara.db");
    const pid_t pid = fork();
    if (pid == 0) {
        TKroDb db;
        db.Otworz(stara);
        db.Wykonaj("PRAGMA cache_size = 2");
        db.Wykonaj("CREATE TABLE x (a TEXT)");
        db.ZacznijBlok();
        for (int i = 0; i < 500; ++i)
            db.WykonajZ("INSERT INTO x (a) VALUES (?)", {ParamTekst(QString(300, QLatin1Char('a' + i % 26)))});
        db.ZakonczBlok();
        db.ZacznijBlok();
        db.Wykonaj("UPDATE x SET a = upper(a)");
        db.Wykonaj("DELETE FROM x WHERE rowid % 3 = 0");
        _exit(0);
    }
    int stan = 0;
    waitpid(pid, &stan, 0);
    ASSERT_GT(QFileInfo(stara + "-journal").size(), 512) << "no hot journal";
    const QString nowa = katalog_.Sciezka("db/Nowa.db");
    ASSERT_TRUE(QFile::rename(stara + "-journal", nowa + "-journal"));
    for (const char* boczny : {"-wal", "-shm"}) {
        QFile f(nowa + boczny);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x5A'));
    }

    UtworzRodzine(nowa, SciezkaProgramu("db/schema.sql"));
    for (const char* boczny : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(nowa + boczny)) << boczny;
    TKroDb db;
    db.Otworz(nowa);
    EXPECT_EQ(KontrolaSpojnosci(db, true), "");
    EXPECT_EQ(WersjaSchematu(db), 40);
    db.Zamknij();

    // The side files of an existing family are its own: left alone.
    QFile dziennik(nowa + "-journal");
    ASSERT_TRUE(dziennik.open(QIODevice::WriteOnly));
    dziennik.write("x");
    dziennik.close();
    EXPECT_THROW(UtworzRodzine(nowa, SciezkaProgramu("db/schema.sql")), EKroMigrate);
    EXPECT_EQ(Zawartosc(nowa + "-journal"), "x");
}

TEST_F(KroMigrateObce, RodzinaZNieudanaKontrolaNieZostajeOtwarta)
{
    db_.Zamknij();
    {
        QFile f(Plik());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("To nie jest baza danych.\n").repeated(200));
    }
    TKroDb db;
    EXPECT_THROW(OtworzRodzine(db, Plik(), SciezkaProgramu("db/schema.sql")), EKroMigrate);
    EXPECT_FALSE(db.Otwarta());
}

TEST_F(KroMigrateObce, PrzerwanaKopiaNieZostawiaPlikuJakSprawdzony)
{
    NowaAktualna();
    for (int i = 0; i < 400; ++i)
        db_.WykonajZ(
            "INSERT INTO person (uuid, note) VALUES (?, ?)", {ParamTekst(NowyId()), ParamTekst(QString(500, 'x'))});
    db_.Zamknij();
    ASSERT_GT(QFileInfo(Plik()).size(), 200000);
    QDir().mkpath(Backup());
    // The process may write only 64 KiB per file: it dies inside the copy.
    const pid_t pid = fork();
    if (pid == 0) {
        TKroDb db;
        db.Otworz(Plik());
        const rlimit granica {65536, 65536};
        setrlimit(RLIMIT_FSIZE, &granica);
        ZrobKopie(db, Backup(), "przed_aktualizacja");
        _exit(0);
    }
    int stan = 0;
    waitpid(pid, &stan, 0);
    ASSERT_TRUE(WIFSIGNALED(stan)) << "the copy was not cut off";
    EXPECT_TRUE(QDir(Backup()).entryList({"*.bdb"}, QDir::Files).isEmpty())
        << QDir(Backup()).entryList().join(' ').toStdString();

    // The next copy is whole and verified.
    db_.Otworz(Plik());
    const QString kopia = ZrobKopie(db_, Backup(), "przed_aktualizacja");
    EXPECT_TRUE(kopia.endsWith(".bdb"));
    EXPECT_EQ(QFileInfo(kopia).size(), QFileInfo(Plik()).size());
    EXPECT_EQ(QDir(Backup()).entryList({"*.bdb"}, QDir::Files).size(), 1);
}

TEST_F(KroMigrateObce, NieudanaSynchronizacjaZPowodemSystemu)
{
    // A pipe cannot be synced (EINVAL).
    const QString potok = katalog_.Sciezka("potok");
    ASSERT_EQ(mkfifo(QFile::encodeName(potok).constData(), 0600), 0);
    try {
        SynchronizujPlik(potok);
        ADD_FAILURE() << "synced";
    } catch (const EKroDb& e) {
        EXPECT_EQ(e.Komunikat(),
            "Nie udało się zapisać na dysku pliku " + potok + ": " + QString::fromLocal8Bit(std::strerror(EINVAL)));
        EXPECT_FALSE(e.Komunikat().contains("Unknown error"));
    }
    EXPECT_NO_THROW(SynchronizujPlik(katalog_.Sciezka("db")));
}

} // namespace
