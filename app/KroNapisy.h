// Resource strings: every user-visible text is registered under a name
// ("unit.identifier", lower case) with its Polish default. Code reads the
// current text by name; catalogues replace texts at start and the defaults
// can be brought back at any time.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// One resource string defined by a unit. Define it at namespace scope in the
// unit's source; it registers itself before main() runs.
class TNapis {
public:
    TNapis(const char* nazwa, const char* domyslny);
    QString Tekst() const;
    operator QString() const { return Tekst(); }
    const char* Nazwa() const { return nazwa_; }

private:
    const char* nazwa_;
};

// The current text of a resource string; the name itself when it is unknown.
QString Napis(const QString& nazwa);
// The Polish default of a resource string; empty when unknown.
QString DomyslnyNapis(const QString& nazwa);
bool NapisIstnieje(const QString& nazwa);
// Replaces the current text (a catalogue's translation).
void UstawNapis(const QString& nazwa, const QString& tekst);
// Every resource string back to its Polish default.
void PrzywrocDomyslneNapisy();
// Names of every registered resource string, sorted.
QStringList NazwyNapisow();

// The one formatter of resource strings. Directives: %s, %d, %u, %x, %f,
// %e, %g, %n, %m with an optional index ("%1:s"), left alignment ("-"),
// width and precision, and "%%" for a percent sign. A missing argument
// leaves its directive as written.
QString Formatuj(const QString& wzor, const QVariantList& argumenty);
