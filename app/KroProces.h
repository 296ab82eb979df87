// The process around the main window: one running instance at a time, the
// running one brought forward by a second start, and the restart after a
// language change.
#pragma once

#include <QString>
#include <QStringList>

// The start of the name under which the running instance holds its lock
// and listens; the name of a program folder adds a hash of its path.
inline constexpr const char* NazwaMutexu = "Kronikarium.Tolvi.JedynaInstancja";

enum class TStanInstancji {
    Jedyna, // this process holds the lock
    Druga, // another live process holds it; it was asked to come forward
    BezBlokady, // the lock could not be made (no writable folder, ...): the
                // program runs without it, Blad says why
    NieOdpowiada, // another live process holds it but did not answer: the
                  // user decides (ZapytajOUruchomienie)
};

// The lock's name for a program folder: NazwaMutexu, a dot and the first 16
// hexadecimal digits of the SHA-256 of the folder's canonical path, so that
// copies of the program in other folders run side by side while one folder
// runs once.
QString NazwaBlokady(const QString& katalogProgramu);
// NazwaBlokady of the running program's folder.
QString DomyslnaNazwaBlokady();

// Takes the single-instance lock: a lock file "<name>.lock" in KatalogBlokady
// that names the live process holding it, and beside it the local socket
// "<name>.sock" on which the running instance hears a second start. A lock
// left by a process that ended is taken over. With Druga,
// PokazDzialajacaInstancje has already run; with NieOdpowiada it ran and got
// no answer, and pid (when given) is the holder's process id. An empty name
// is DomyslnaNazwaBlokady().
TStanInstancji JedynaInstancjaMutex(QString* blad = nullptr, const QString& nazwa = QString(), qint64* pid = nullptr);
// Asks the running instance to restore and raise its main window (the
// top-level window captioned TytulGlowny()); true when it answered that it
// found one.
bool PokazDzialajacaInstancje(const QString& nazwa = QString());
// The instance holding the lock did not answer: asks whether to start
// anyway (default No). True for Yes.
bool ZapytajOUruchomienie(qint64 pid);
// The local socket of the name: a path in KatalogBlokady.
QString SciezkaGniazda(const QString& nazwa);
// Gives the lock and the socket back (after the event loop, before a restart).
void ZwolnijMutex();
// The folder of the lock file and the socket.
QString KatalogBlokady();

// Set by the language command when the user accepts a restart; read once
// after the event loop.
extern bool PonownyStart;
// The arguments of the restarted process: every argument after the first,
// in order, but those that begin with "--jezyk=" in any letter case.
QStringList ArgumentyPonownegoStartu(const QStringList& argumenty);
// Starts the program again from its own file, in its own folder, with
// ArgumentyPonownegoStartu; a failure to start is ignored. False when the
// process did not start.
bool UruchomPonownie(const QStringList& argumenty);
