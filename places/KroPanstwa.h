// The states dictionary: the built-in list of slowniki/panstwa.txt (read
// once per run) merged with the family's own states of table "state".
#pragma once

#include "core/KroDb.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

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
    bool Dawne = false;
    bool Wlasne = false;
    QString Notatka;
};
using TPanstwa = QVector<TPanstwo>;

// slowniki/panstwa.txt in the program folder.
QString SciezkaPanstw();
// Fills the cache on its first call in the run.
void WczytajPanstwaBazowe();
// Empties the cache; the next use reads the file again.
void ZwolnijPanstwaBazowe();
// The cached built-in lines in file order.
const QVector<TBazowe>& PanstwaBazowe();
// The name for the interface language, else "en", else "pl", else the code.
QString NazwaBazowa(const TBazowe& b);
bool ParsujOkresy(const QString& tekst, TOkresy& okresy);
QString FormatujOkresy(const TOkresy& okresy);
QString OpisOkresow(const TPanstwo& p);
bool CzyDawne(const TOkresy& okresy);
// All states, built-in and own, sorted by name. The database may be null.
TPanstwa ListaPanstw(TKroDb* db);
void SortujPanstwa(TPanstwa& lista);
// The display name of a code; the database may be null.
QString NazwaPanstwa(TKroDb* db, const QString& kod);
// The code of a state given its name in any language or its code.
QString KodPanstwaZNazwy(TKroDb* db, const QString& tekst);
// Writes an own state; a blank code makes a new "U-" code. Returns the code.
QString ZapiszPanstwo(
    TKroDb& db, const QString& kod, const QString& nazwa, const QString& okresy, const QString& notatka);
// How many stored rows name the code.
qint32 UzyciaPanstwa(TKroDb& db, const QString& kod);
void UsunPanstwo(TKroDb& db, const QString& kod);
// Creates table "state" and the state column of the old jurisdiction rows.
void ZalozTabelePanstw(TKroDb& db);
