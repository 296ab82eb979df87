/*
 * Keeps one running instance per program folder and can start the program anew. A lock file holds
 * the claim, and a local socket of the same base name carries requests: the holder listens, and a
 * later start asks it to raise its window and reads the answer. JedynaInstancjaMutex sets the
 * shared lock and server, ZwolnijMutex clears them, and the socket is opened only while the lock
 * is held.
 */
#include "app/KroProces.h"

#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroProgram.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

bool PonownyStart = false;

namespace {
const TNapis rsNieOdpowiada("kroproces.rsnieodpowiada",
    "Kronikarium z tego folderu jest już uruchomione (proces %d), ale nie odpowiada: jego okno się nie pokazało. "
    "Może kończy długą pracę albo się zawiesiło.%sUruchomić program mimo to? Rodzina otwarta w tamtym oknie będzie "
    "tutaj zajęta, dopóki tamto okno jej nie zamknie.");
const TNapis rsProgramTytul("kroproces.rsprogramtytul", "Kronikarium");
// Request and answers each end with a line break, because both sides wait for a whole line before
// reading.
const QByteArray kPokaz = QByteArrayLiteral("pokaz\n");
const QByteArray kZnaleziono = QByteArrayLiteral("1\n");
const QByteArray kNieZnaleziono = QByteArrayLiteral("0\n");
// Applies to each wait separately, so connecting, sending and reading together may take longer
// than 3 seconds.
constexpr int kCzasOdpowiedziMs = 3000;

// Destroying the QLockFile releases the lock, so this pointer has to live as long as the claim.
std::unique_ptr<QLockFile> blokada;
QLocalServer* serwer = nullptr;

// Restores and raises the main window; false when there is none yet.
bool PodniesOknoGlowne()
{
    for (QWidget* okno : QApplication::topLevelWidgets()) {
        if (okno->windowTitle() != TytulGlowny() || !okno->isVisible())
            continue;
        // Clears only the minimized bit, so a window that was also maximized comes back maximized.
        if (okno->isMinimized())
            okno->setWindowState((okno->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        okno->show();
        okno->raise();
        okno->activateWindow();
        return true;
    }
    return false;
}

// Call only with the lock held, since it removes an existing socket of that name. If listening
// fails, the lock still stands, and a later start gets no answer and reports NieOdpowiada.
void Sluchaj(const QString& nazwa)
{
    serwer = new QLocalServer(qApp);
    serwer->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket of that name was left by a process that ended.
    const QString gniazdo = SciezkaGniazda(nazwa);
    QLocalServer::removeServer(gniazdo);
    if (!serwer->listen(gniazdo))
        return;
    QObject::connect(serwer, &QLocalServer::newConnection, serwer, [] {
        while (QLocalSocket* gniazdo = serwer->nextPendingConnection()) {
            QObject::connect(gniazdo, &QLocalSocket::disconnected, gniazdo, &QObject::deleteLater);
            QObject::connect(gniazdo, &QLocalSocket::readyRead, gniazdo, [gniazdo] {
                // A request may arrive in pieces; an unfinished line stays buffered until the next
                // readyRead.
                if (!gniazdo->canReadLine())
                    return;
                const QByteArray prosba = gniazdo->readLine();
                // The window is raised only for the exact request; any other line is answered with
                // "0".
                gniazdo->write(prosba == kPokaz && PodniesOknoGlowne() ? kZnaleziono : kNieZnaleziono);
                gniazdo->flush();
            });
        }
    });
}
// NieZnalazla means the instance answered but had no window to raise; Brak means no answer came in
// time.
enum class TOdpowiedz { Znalazla, NieZnalazla, Brak };

// Asks the instance listening under the name to raise its window.
TOdpowiedz ZapytajInstancje(const QString& nazwa)
{
    QLocalSocket gniazdo;
    gniazdo.connectToServer(SciezkaGniazda(nazwa));
    if (!gniazdo.waitForConnected(kCzasOdpowiedziMs))
        return TOdpowiedz::Brak;
    gniazdo.write(kPokaz);
    if (!gniazdo.waitForBytesWritten(kCzasOdpowiedziMs))
        return TOdpowiedz::Brak;
    while (!gniazdo.canReadLine())
        if (!gniazdo.waitForReadyRead(kCzasOdpowiedziMs))
            return TOdpowiedz::Brak;
    return gniazdo.readLine() == kZnaleziono ? TOdpowiedz::Znalazla : TOdpowiedz::NieZnalazla;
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

// The canonical path gives one name to a folder reached directly or through a link. It is empty
// for a folder that does not exist, hence the fallback. Of the 64 hex digits of the hash 16 are
// kept, which makes a short name without separators.
QString NazwaBlokady(const QString& katalogProgramu)
{
    const QFileInfo info(katalogProgramu);
    QString sciezka = info.canonicalFilePath();
    if (sciezka.isEmpty())
        sciezka = QDir::cleanPath(info.absoluteFilePath());
    const QByteArray skrot = QCryptographicHash::hash(sciezka.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QString::fromLatin1(NazwaMutexu) + QLatin1Char('.') + QString::fromLatin1(skrot);
}

QString DomyslnaNazwaBlokady()
{
    return NazwaBlokady(KatalogProgramu());
}

// The listener and the asker both take the path from here, so they meet at the same socket.
QString SciezkaGniazda(const QString& nazwa)
{
    return QDir(KatalogBlokady()).filePath(nazwa + QStringLiteral(".sock"));
}

// Jedyna means the lock is now held here; Druga, that a live instance answered, even if it had no
// window yet; NieOdpowiada, that it stayed silent; BezBlokady, that no lock could be made. Only
// the last fills blad, and only a live holder fills pidDzialajacej.
TStanInstancji JedynaInstancjaMutex(QString* blad, const QString& nazwaBlokady, qint64* pidDzialajacej)
{
    // A lock still held by this process would make the new attempt fail against itself.
    ZwolnijMutex();
    const QString nazwa = nazwaBlokady.isEmpty() ? DomyslnaNazwaBlokady() : nazwaBlokady;
    const QString plik = QDir(KatalogBlokady()).filePath(nazwa + QStringLiteral(".lock"));
    auto lock = std::make_unique<QLockFile>(plik);
    // Only a live holder counts: no age makes a held lock stale.
    lock->setStaleLockTime(0);
    // The second round is reached only after a lock file naming no process has been removed.
    for (int proba = 0; proba < 2; ++proba) {
        if (lock->tryLock(0)) {
            blokada = std::move(lock);
            Sluchaj(nazwa);
            return TStanInstancji::Jedyna;
        }
        // Other errors, such as missing write permission, would not change on a second try.
        if (lock->error() != QLockFile::LockFailedError)
            break;
        qint64 pid = 0;
        QString host;
        QString aplikacja;
        if (lock->getLockInfo(&pid, &host, &aplikacja) && pid > 0) {
            // A live process holds it (a dead holder's lock is taken over by
            // tryLock itself). One that does not answer is no reason to end
            // without a word.
            if (pidDzialajacej)
                *pidDzialajacej = pid;
            return ZapytajInstancje(nazwa) == TOdpowiedz::Brak ? TStanInstancji::NieOdpowiada : TStanInstancji::Druga;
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

bool PokazDzialajacaInstancje(const QString& nazwaBlokady)
{
    return ZapytajInstancje(nazwaBlokady.isEmpty() ? DomyslnaNazwaBlokady() : nazwaBlokady) == TOdpowiedz::Znalazla;
}

bool ZapytajOUruchomienie(qint64 pid)
{
    QMessageBox okno(QMessageBox::Warning, rsProgramTytul, Formatuj(rsNieOdpowiada, {pid, QStringLiteral("\n\n")}),
        QMessageBox::Yes | QMessageBox::No);
    // Enter alone must not start a second instance, so No is the default.
    okno.setDefaultButton(QMessageBox::No);
    return okno.exec() == QMessageBox::Yes;
}

// The server closes before the lock goes: closing removes the socket file, which after the release
// could already belong to the next holder. A repeated call does nothing.
void ZwolnijMutex()
{
    if (serwer) {
        serwer->close();
        delete serwer;
        serwer = nullptr;
    }
    blokada.reset();
}

// Skips the program's own name at index 0 and drops language switches in any letter case: "app",
// "--JEZYK=en", "plik" leaves only "plik".
QStringList ArgumentyPonownegoStartu(const QStringList& argumenty)
{
    QStringList wynik;
    for (qsizetype i = 1; i < argumenty.size(); ++i)
        if (!argumenty[i].left(8).startsWith(QLatin1String("--jezyk="), Qt::CaseInsensitive))
            wynik << argumenty[i];
    return wynik;
}

// Only starts the new process: it neither ends this one nor releases the lock. The result tells
// whether the start succeeded.
bool UruchomPonownie(const QStringList& argumenty)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
    return QProcess::startDetached(
        program, ArgumentyPonownegoStartu(argumenty), QFileInfo(program).absolutePath() + QLatin1Char('/'));
}
