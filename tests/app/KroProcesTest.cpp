// The process around the main window: the single-instance lock, a second
// start handing over to the running instance, and the restart's arguments.
#include "app/KroProces.h"

#include "app/KroMainForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>
#include <QWidget>

#include <cstdio>

namespace {

const char* const kZmiennaPomocnika = "KRO_TEST_DRUGA_INSTANCJA";

QString NazwaTestowa()
{
    return QStringLiteral("Kronikarium.Test.") + QUuid::createUuid().toString(QUuid::Id128);
}

QString PlikBlokady(const QString& nazwa)
{
    return QDir(KatalogBlokady()).filePath(nazwa + QStringLiteral(".lock"));
}

class KroProcesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ZwolnijMutex();
        QFile::remove(PlikBlokady(nazwa_));
    }
    QString nazwa_ = NazwaTestowa();
};

// Run by the test below as a second process: takes the lock of the name in
// the environment and prints what came of it.
TEST(KroProcesPomocnik, DrugaInstancja)
{
    const QString nazwa = qEnvironmentVariable(kZmiennaPomocnika);
    if (nazwa.isEmpty())
        GTEST_SKIP() << "run by KroProcesTest.DrugiStartPodnosiPierwszeOkno as a second process";
    const TStanInstancji stan = JedynaInstancjaMutex(nullptr, nazwa);
    std::printf("stan=%d\n", int(stan));
    std::fflush(stdout);
}

TEST_F(KroProcesTest, DrugiStartPodnosiPierwszeOkno)
{
    ASSERT_EQ(JedynaInstancjaMutex(nullptr, nazwa_), TStanInstancji::Jedyna);
    QWidget okno;
    okno.setWindowTitle(TytulGlowny());
    okno.show();
    okno.showMinimized();
    ASSERT_TRUE(okno.isMinimized());

    QProcess druga;
    QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
    srodowisko.insert(QString::fromLatin1(kZmiennaPomocnika), nazwa_);
    druga.setProcessEnvironment(srodowisko);
    druga.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KroProcesPomocnik.*")});
    ASSERT_TRUE(druga.waitForStarted(10000));
    // The first instance answers from its event loop while the second waits.
    while (!druga.waitForFinished(10))
        QApplication::processEvents();
    EXPECT_EQ(druga.exitCode(), 0);
    EXPECT_TRUE(druga.readAllStandardOutput().contains("stan=" + QByteArray::number(int(TStanInstancji::Druga))));
    EXPECT_FALSE(okno.isMinimized());
}

TEST_F(KroProcesTest, BlokadaZwolnionaDajeSiePonownieWziac)
{
    ASSERT_EQ(JedynaInstancjaMutex(nullptr, nazwa_), TStanInstancji::Jedyna);
    ZwolnijMutex();
    EXPECT_FALSE(QFile::exists(PlikBlokady(nazwa_)));
    EXPECT_EQ(JedynaInstancjaMutex(nullptr, nazwa_), TStanInstancji::Jedyna);
}

TEST_F(KroProcesTest, PozostalaBlokadaNieBlokuje)
{
    struct TPrzypadek {
        const char* Nazwa;
        QByteArray Tresc;
    };
    // A lock left by a process that ended, and lock files that name no
    // process at all: none of them is held by a live instance.
    const QList<TPrzypadek> przypadki = {
        {"proces zakonczony", QByteArray("2147483646\nkronikarium\n") + QSysInfo::machineHostName().toUtf8() + '\n'},
        {"pusty plik", QByteArray()},
        {"smieci", QByteArray("nie blokada\n\x01\x02")},
    };
    for (const TPrzypadek& p : przypadki) {
        ZwolnijMutex();
        QFile plik(PlikBlokady(nazwa_));
        ASSERT_TRUE(plik.open(QIODevice::WriteOnly | QIODevice::Truncate)) << p.Nazwa;
        plik.write(p.Tresc);
        plik.close();
        QString blad;
        EXPECT_EQ(JedynaInstancjaMutex(&blad, nazwa_), TStanInstancji::Jedyna) << p.Nazwa << ' ' << qPrintable(blad);
    }
}

TEST_F(KroProcesTest, BladBlokadyPozwalaRuszycIMowiDlaczego)
{
    // A lock path that cannot be a file: the lock cannot be made, the program
    // runs without it and says why, instead of ending as if another ran.
    ASSERT_TRUE(QDir().mkpath(PlikBlokady(nazwa_)));
    QFile(PlikBlokady(nazwa_) + QStringLiteral("/x")).open(QIODevice::WriteOnly);
    QString blad;
    EXPECT_EQ(JedynaInstancjaMutex(&blad, nazwa_), TStanInstancji::BezBlokady);
    EXPECT_TRUE(blad.contains(nazwa_)) << qPrintable(blad);
    QDir(PlikBlokady(nazwa_)).removeRecursively();
}

TEST(KroProces, ArgumentyPonownegoStartu)
{
    struct TPrzypadek {
        const char* Nazwa;
        QStringList Argumenty;
        QStringList Wynik;
    };
    const QList<TPrzypadek> przypadki = {
        {"bez argumentow", {QStringLiteral("/opt/k/kronikarium")}, {}},
        {"jezyk i plik", {QStringLiteral("kronikarium"), QStringLiteral("--jezyk=ru"), QStringLiteral("rodzina.db")},
            {QStringLiteral("rodzina.db")}},
        {"wielkie litery przelacznika",
            {QStringLiteral("k"), QStringLiteral("--JEZYK=de"), QStringLiteral("-x"), QStringLiteral("--Jezyk=")},
            {QStringLiteral("-x")}},
        {"podobne zostaja",
            {QStringLiteral("k"), QStringLiteral("--jezyk"), QStringLiteral("-jezyk=pl"), QStringLiteral("a b")},
            {QStringLiteral("--jezyk"), QStringLiteral("-jezyk=pl"), QStringLiteral("a b")}},
    };
    for (const TPrzypadek& p : przypadki)
        EXPECT_EQ(ArgumentyPonownegoStartu(p.Argumenty), p.Wynik) << p.Nazwa;
}

} // namespace
