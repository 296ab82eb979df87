// The states dictionary: the built-in list of slowniki/panstwa.txt (read
// once per run) merged with the family's own states of table "state".
//
// Writes: state (the family's own states; ZalozTabelePanstw makes the table).
// No block of its own. No refusals of its own; database errors pass on
// unchanged.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

class TKroDb;

// One period of existence; 0 is an open side.
struct TOkres {
    qint32 RokOd = 0;
    qint32 RokDo = 0;
    bool operator==(const TOkres& o) const { return RokOd == o.RokOd && RokDo == o.RokDo; }
};
using TOkresy = QVector<TOkres>;

// One line of the built-in file.
struct TBazowe {
    QString Kod;
    TOkresy Okresy;
    // Language code (lower case) to name, one per language.
    QMap<QString, QString> Nazwy;
};

// One state as the program sees it.
struct TPanstwo {
    QString Kod;
    QString Nazwa;
    TOkresy Okresy;
    bool Dawne = false; // CzyDawne of its periods
    bool Wlasne = false; // the family's own (table "state"), not built in
    QString Notatka;
};
using TPanstwa = QVector<TPanstwo>;

// ---------------------------------------------------------------- interface

// slowniki/panstwa.txt in the program folder.
QString SciezkaPanstw();
// Reads the built-in file into the cache on its first call in the run.
void WczytajPanstwaBazowe();
// Empties the cache; the next use reads the file again.
void ZwolnijPanstwaBazowe();
// The cached built-in lines in file order.
const QVector<TBazowe>& PanstwaBazowe();
// The name for the interface language, else "en", else "pl", else the code.
QString NazwaBazowa(const TBazowe& b);
// Reads "1918-1939,1991-" (blank or "*": no periods); false, with no
// periods, for a part without "-", a side that is no number or a start after the end.
bool ParsujOkresy(const QString& tekst, TOkresy& okresy);
// The periods as ParsujOkresy reads them.
QString FormatujOkresy(const TOkresy& okresy);
// The periods in words, joined by ", ".
QString OpisOkresow(const TPanstwo& p);
// The state is gone: its last period has an end.
bool CzyDawne(const TOkresy& okresy);
// All states, built-in and own, sorted by name. The database may be null or closed.
TPanstwa ListaPanstw(TKroDb* db);
// By name, ignoring case, stable.
void SortujPanstwa(TPanstwa& lista);
// The display name of a code: built-in (code in any case), else own (exact
// code), else the code; the database may be null or closed.
QString NazwaPanstwa(TKroDb* db, const QString& kod);
// The code of a state given its name in any language or its code (program's
// case folding), built-in ones first; empty when none.
QString KodPanstwaZNazwy(TKroDb* db, const QString& tekst);
// Writes an own state; a blank code makes a new "U-" code. Returns the code.
QString ZapiszPanstwo(
    TKroDb& db, const QString& kod, const QString& nazwa, const QString& okresy, const QString& notatka);
// The jurisdiction periods and addresses that name the code.
qint32 UzyciaPanstwa(TKroDb& db, const QString& kod);
void UsunPanstwo(TKroDb& db, const QString& kod);

// ---------------------------------------------------------------- upgrade steps

// Version 34: table "state" and the state column of the old jurisdiction rows.
void ZalozTabelePanstw(TKroDb& db);
