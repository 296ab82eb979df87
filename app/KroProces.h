// The process around the main window: one running instance at a time, the
// running one brought forward by a second start, and the restart after a
// language change.
#pragma once

#include <QString>
#include <QStringList>

// The name under which the running instance holds its lock and listens.
inline constexpr const char* NazwaMutexu = "Kronikarium.Tolvi.JedynaInstancja";

enum class TStanInstancji {
    Jedyna, // this process holds the lock
    Druga, // another live process holds it; it was asked to come forward
    BezBlokady, // the lock could not be made (no writable folder, ...): the
                // program runs without it, Blad says why
};

// Takes the single-instance lock: a lock file in the user's runtime folder
// (the temporary folder when there is none) that names the live process
// holding it, and a local socket of the same name on which the running
// instance hears a second start. A lock left by a process that ended is
// taken over. With Druga, PokazDzialajacaInstancje has already run.
TStanInstancji JedynaInstancjaMutex(QString* blad = nullptr, const QString& nazwa = QString::fromLatin1(NazwaMutexu));
// Asks the running instance to restore and raise its main window (the
// top-level window captioned TytulGlowny()); true when it answered that it
// found one.
bool PokazDzialajacaInstancje(const QString& nazwa = QString::fromLatin1(NazwaMutexu));
// Gives the lock and the socket back (after the event loop, before a restart).
void ZwolnijMutex();
// The folder of the lock file.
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
