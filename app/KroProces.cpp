#include "app/KroProces.h"

#include "app/KroMainForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

bool PonownyStart = false;

namespace {
const QByteArray kPokaz = QByteArrayLiteral("pokaz\n");
const QByteArray kZnaleziono = QByteArrayLiteral("1\n");
const QByteArray kNieZnaleziono = QByteArrayLiteral("0\n");
constexpr int kCzasOdpowiedziMs = 3000;

std::unique_ptr<QLockFile> blokada;
QLocalServer* serwer = nullptr;

// Restores and raises the main window; false when there is none yet.
bool PodniesOknoGlowne()
{
    for (QWidget* okno : QApplication::topLevelWidgets()) {
        if (okno->windowTitle() != TytulGlowny() || !okno->isVisible())
            continue;
        if (okno->isMinimized())
            okno->setWindowState((okno->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        okno->show();
        okno->raise();
        okno->activateWindow();
        return true;
    }
    return false;
}

void Sluchaj(const QString& nazwa)
{
    serwer = new QLocalServer(qApp);
    serwer->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket of that name was left by a process that ended.
    QLocalServer::removeServer(nazwa);
    if (!serwer->listen(nazwa))
        return;
    QObject::connect(serwer, &QLocalServer::newConnection, serwer, [] {
        while (QLocalSocket* gniazdo = serwer->nextPendingConnection()) {
            QObject::connect(gniazdo, &QLocalSocket::disconnected, gniazdo, &QObject::deleteLater);
            QObject::connect(gniazdo, &QLocalSocket::readyRead, gniazdo, [gniazdo] {
                if (!gniazdo->canReadLine())
                    return;
                const QByteArray prosba = gniazdo->readLine();
                gniazdo->write(prosba == kPokaz && PodniesOknoGlowne() ? kZnaleziono : kNieZnaleziono);
                gniazdo->flush();
            });
        }
    });
}
} // namespace

QString KatalogBlokady()
{
    // The user's runtime folder when the session names one, else the
    // temporary folder (Qt would make one there and warn about it).
    QString katalog;
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        katalog = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (katalog.isEmpty() || !QFileInfo(katalog).isDir())
        katalog = QDir::tempPath();
    return katalog;
}

TStanInstancji JedynaInstancjaMutex(QString* blad, const QString& nazwa)
{
    ZwolnijMutex();
    const QString plik = QDir(KatalogBlokady()).filePath(nazwa + QStringLiteral(".lock"));
    auto lock = std::make_unique<QLockFile>(plik);
    // Only a live holder counts: no age makes a held lock stale.
    lock->setStaleLockTime(0);
    for (int proba = 0; proba < 2; ++proba) {
        if (lock->tryLock(0)) {
            blokada = std::move(lock);
            Sluchaj(nazwa);
            return TStanInstancji::Jedyna;
        }
        if (lock->error() != QLockFile::LockFailedError)
            break;
        qint64 pid = 0;
        QString host;
        QString aplikacja;
        if (lock->getLockInfo(&pid, &host, &aplikacja) && pid > 0) {
            // A live process holds it (a dead holder's lock is taken over by
            // tryLock itself).
            PokazDzialajacaInstancje(nazwa);
            return TStanInstancji::Druga;
        }
        // A lock file that names no process holds nothing: remove it and try
        // once more.
        if (!QFile::remove(plik))
            break;
    }
    if (blad)
        *blad = lock->error() == QLockFile::PermissionError ? QStringLiteral("no permission to write %1").arg(plik)
                                                            : QStringLiteral("cannot make %1").arg(plik);
    return TStanInstancji::BezBlokady;
}

bool PokazDzialajacaInstancje(const QString& nazwa)
{
    QLocalSocket gniazdo;
    gniazdo.connectToServer(nazwa);
    if (!gniazdo.waitForConnected(kCzasOdpowiedziMs))
        return false;
    gniazdo.write(kPokaz);
    if (!gniazdo.waitForBytesWritten(kCzasOdpowiedziMs))
        return false;
    while (!gniazdo.canReadLine())
        if (!gniazdo.waitForReadyRead(kCzasOdpowiedziMs))
            return false;
    return gniazdo.readLine() == kZnaleziono;
}

void ZwolnijMutex()
{
    if (serwer) {
        serwer->close();
        delete serwer;
        serwer = nullptr;
    }
    blokada.reset();
}

QStringList ArgumentyPonownegoStartu(const QStringList& argumenty)
{
    QStringList wynik;
    for (qsizetype i = 1; i < argumenty.size(); ++i)
        if (!argumenty[i].left(8).startsWith(QLatin1String("--jezyk="), Qt::CaseInsensitive))
            wynik << argumenty[i];
    return wynik;
}

bool UruchomPonownie(const QStringList& argumenty)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
    return QProcess::startDetached(
        program, ArgumentyPonownegoStartu(argumenty), QFileInfo(program).absolutePath() + QLatin1Char('/'));
}
