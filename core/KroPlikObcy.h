// Reading files from outside the family (GEDCOM files, scripts, and later
// media, copies and imports) without touching an open family's lock.
// Closing any descriptor of a file drops every POSIX lock the process holds
// on it, so the family's exclusive lock would be gone after a reader opened
// and closed the family's own file. Every reader of outside files opens them
// here; each open family wrapper registers its file while it is open.
#pragma once

#include "core/KroBlad.h"

#include <QString>

class QFile;

KRO_WYJATEK(EKroPlikObcy, EKro);

// Opens the file read-only into f (closed on return). Refuses, with a
// message that names the file, a file that is one an open wrapper of this
// process holds (the same device and inode, whatever the path), and a file
// that cannot be opened.
void OtworzPlikObcy(QFile& f, const QString& sciezka);

// The wrapper wlasciciel holds the file at sciezka open from now on, until
// WyrejestrujPlikRodziny. A second registration of the same owner replaces
// the first.
void ZarejestrujPlikRodziny(const void* wlasciciel, const QString& sciezka);
// Called after the owner's connection is closed: closes the descriptors of
// the file that refused opens had to keep once no wrapper holds it.
void WyrejestrujPlikRodziny(const void* wlasciciel);
