// The GEDCOM reader given the open family's own file: it refuses the file
// and the family keeps its exclusive lock.
#include "core/KroDb.h"
#include "gedcom/KroGedRead.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether another process can read the family now (its lock is gone).
bool InnyProcesCzyta(const QString& plik)
{
    const QByteArray p = plik.toUtf8();
    const pid_t pid = fork();
    if (pid == 0) {
        sqlite3* h = nullptr;
        sqlite3_open_v2(p.constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        const int rc = sqlite3_exec(h, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        _exit(rc == SQLITE_OK ? 0 : 1);
    }
    int stan = 0;
    waitpid(pid, &stan, 0);
    return WIFEXITED(stan) && WEXITSTATUS(stan) == 0;
}

TEST(KroGedReadRodzina, PlikOtwartejRodzinyOdrzuconyABlokadaZostaje)
{
    TKatalogTestowy katalog;
    const QString plik = katalog.Sciezka(QStringLiteral("Moja.db"));
    TKroDb db;
    db.Wylaczny = true;
    db.Otworz(plik);
    db.Wykonaj(QStringLiteral("CREATE TABLE person (id INTEGER PRIMARY KEY)"));
    ASSERT_FALSE(InnyProcesCzyta(plik));

    const QString dowiazanie = katalog.Sciezka(QStringLiteral("rodzina.ged"));
    ASSERT_TRUE(QFile::link(plik, dowiazanie));
    for (const QString& sciezka : {plik, dowiazanie}) {
        TGedFile ged;
        try {
            ged.Wczytaj(sciezka);
            ADD_FAILURE() << sciezka.toStdString() << ": read";
        } catch (const EKroGedRead& e) {
            EXPECT_EQ(e.Komunikat(),
                QStringLiteral("Plik %1 jest plikiem otwartej rodziny. Program nie czyta go jako pliku z zewnątrz - "
                               "wybierz inny plik albo najpierw zamknij rodzinę.")
                    .arg(sciezka));
        }
        EXPECT_FALSE(InnyProcesCzyta(plik)) << sciezka.toStdString() << ": the family's lock was dropped";
    }
    db.Wykonaj(QStringLiteral("INSERT INTO person DEFAULT VALUES"));
    EXPECT_EQ(db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person")), 1);

    // Once the family is closed the reader reads the file (and finds no GEDCOM in it).
    db.Zamknij();
    TGedFile ged;
    try {
        ged.Wczytaj(plik);
        ADD_FAILURE() << "a database read as GEDCOM";
    } catch (const EKroGedRead& e) {
        EXPECT_FALSE(e.Komunikat().contains(QStringLiteral("otwartej rodziny"))) << e.what();
    }
}

} // namespace
