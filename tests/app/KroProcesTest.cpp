// The process around the main window: the single-instance lock, a second
// start handing over to the running instance, and the restart's arguments.
#include "app/KroProces.h"

#include "app/KroMainForm.h"
#include "app/KroProgram.h"
#include "tests/OknaModalne.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

const char* const kZmiennaPomocnika = "KRO_TEST_DRUGA_INSTANCJA";
// For the helper: its program folder, whose lock it takes under the default name.
const char* const kZmiennaKatalogu = "KRO_TEST_KATALOG_PROGRAMU";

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
    const QString katalog = qEnvironmentVariable(kZmiennaKatalogu);
    if (nazwa.isEmpty() && katalog.isEmpty())
        GTEST_SKIP() << "run by the tests of KroProcesTest as a second process";
    if (!katalog.isEmpty())
        UstawKatalogProgramu(katalog);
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
    // waitForFinished is false once the process has ended and its end was
    // handled, so the loop asks the state; a minute is far more than enough.
    QElapsedTimer czas;
    czas.start();
    while (druga.state() != QProcess::NotRunning && !druga.waitForFinished(10) && czas.elapsed() < 60000)
        QApplication::processEvents();
    ASSERT_EQ(druga.state(), QProcess::NotRunning) << "the second instance did not end";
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

// Runs the helper as a second process with the variable set; what it printed.
QByteArray DrugiProces(const char* zmienna, const QString& wartosc, bool obslugujZdarzenia)
{
    QProcess druga;
    QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
    srodowisko.insert(QString::fromLatin1(zmienna), wartosc);
    druga.setProcessEnvironment(srodowisko);
    druga.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KroProcesPomocnik.*")});
    if (!druga.waitForStarted(10000))
        return "not started";
    if (obslugujZdarzenia) {
        QElapsedTimer czas;
        czas.start();
        while (druga.state() != QProcess::NotRunning && !druga.waitForFinished(10) && czas.elapsed() < 60000)
            QApplication::processEvents();
    } else {
        druga.waitForFinished(30000);
    }
    return druga.readAllStandardOutput();
}

QByteArray Stan(TStanInstancji s)
{
    return "stan=" + QByteArray::number(int(s)) + "\n";
}

TEST_F(KroProcesTest, NieodpowiadajacaInstancjaToNieCichyKoniec)
{
    ASSERT_EQ(JedynaInstancjaMutex(nullptr, nazwa_), TStanInstancji::Jedyna);
    // This process holds the lock and listens but runs no event loop while
    // the second start waits: it hears nothing back.
    EXPECT_TRUE(DrugiProces(kZmiennaPomocnika, nazwa_, false).contains(Stan(TStanInstancji::NieOdpowiada)));
    // A holder without a socket at all (it hangs before it listens, or lost it).
    ZwolnijMutex();
    QLockFile obca(PlikBlokady(nazwa_));
    ASSERT_TRUE(obca.tryLock(0));
    qint64 pid = 0;
    EXPECT_EQ(JedynaInstancjaMutex(nullptr, nazwa_, &pid), TStanInstancji::NieOdpowiada);
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
}

TEST(KroProces, PytanieONieodpowiadajacejInstancji)
{
    for (const char* odpowiedz : {"Yes", "No"}) {
        TOknaModalne odpowiedzi({Przycisk(QString::fromLatin1(odpowiedz))});
        EXPECT_EQ(ZapytajOUruchomienie(4242), QByteArray(odpowiedz) == "Yes") << odpowiedz;
        ASSERT_EQ(odpowiedzi.Teksty.size(), 1);
        EXPECT_TRUE(odpowiedzi.Teksty[0].contains("nie odpowiada")) << odpowiedzi.Teksty[0].toStdString();
        EXPECT_TRUE(odpowiedzi.Teksty[0].contains("4242"));
        EXPECT_TRUE(odpowiedzi.Teksty[0].contains("mimo to"));
    }
    // Enter alone keeps the other instance alone.
    TOknaModalne domyslna({}, TOknaModalne::Domyslnie);
    EXPECT_FALSE(ZapytajOUruchomienie(1));
}

TEST(KroProces, NazwaBlokadyOdFolderuProgramu)
{
    QTemporaryDir a, b;
    ASSERT_TRUE(QFile::link(a.path(), b.filePath("dowiazanie")));
    const QString nazwa = NazwaBlokady(a.path());
    EXPECT_TRUE(nazwa.startsWith(QString::fromLatin1(NazwaMutexu) + '.'));
    EXPECT_EQ(nazwa.size(), qsizetype(std::strlen(NazwaMutexu)) + 1 + 16);
    EXPECT_EQ(NazwaBlokady(a.path() + "/./"), nazwa);
    EXPECT_EQ(NazwaBlokady(b.filePath("dowiazanie")), nazwa) << "the same folder by another path";
    EXPECT_NE(NazwaBlokady(b.path()), nazwa);
}

TEST_F(KroProcesTest, BlokadaIGniazdoLezaRazem)
{
    ASSERT_EQ(JedynaInstancjaMutex(nullptr, nazwa_), TStanInstancji::Jedyna);
    EXPECT_TRUE(QFileInfo::exists(PlikBlokady(nazwa_)));
    EXPECT_EQ(QFileInfo(SciezkaGniazda(nazwa_)).absolutePath(), QFileInfo(PlikBlokady(nazwa_)).absolutePath());
    EXPECT_TRUE(QFileInfo::exists(SciezkaGniazda(nazwa_))) << "the socket is listening beside the lock";
    ZwolnijMutex();
    EXPECT_FALSE(QFileInfo::exists(SciezkaGniazda(nazwa_)));
}

TEST(KroProces, KopiaWInnymFolderzeRuszaObok)
{
    const QString poprzedni = KatalogProgramu();
    QTemporaryDir a, b;
    UstawKatalogProgramu(a.path());
    ASSERT_EQ(JedynaInstancjaMutex(), TStanInstancji::Jedyna);
    QWidget okno;
    okno.setWindowTitle(TytulGlowny());
    okno.show();
    EXPECT_TRUE(DrugiProces(kZmiennaKatalogu, b.path(), true).contains(Stan(TStanInstancji::Jedyna)))
        << "a copy of the program in another folder";
    EXPECT_TRUE(DrugiProces(kZmiennaKatalogu, a.path(), true).contains(Stan(TStanInstancji::Druga)))
        << "the same folder again";
    ZwolnijMutex();
    UstawKatalogProgramu(poprzedni);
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
