// A part of the open family chosen around one person (the proband), and
// saving it into a new family file.
//
// The selection lives in temporary tables and views of the family's own
// connection (temp.z_wybor, temp.z_rodziny, ...), filled by recursive SQL
// from the proband; the preview counts them. The save makes a new family
// from the schema script, attaches it as "cel", copies the selected rows
// table by table in one transaction, records how they were chosen (table
// selection), checks the new file's references and, on request, copies the
// selected files beside it.
//
// Writes: nothing in the family's own tables (temporary objects only); the
// new family file, and the copied files in its folder (never outside it,
// never over an existing file). Refusals are EKroPodzbior, raised before
// the new file is made; database and file errors pass on.
#pragma once

#include "core/KroBlad.h"

#include <QString>
#include <QStringList>

class TKroDb;

KRO_WYJATEK(EKroPodzbior, EKro);

struct TOpcjePodzbioru {
    qint64 Probant = 0;
    qint32 Zakres = 0; // 0 the full family, 1 the father's, 2 the mother's
    bool TylkoZmarli = false;
    bool BezRodzinRodzenstwa = false;
    bool ZeSkanami = false;
};

struct TLicznikiPodzbioru {
    qint64 Osoby = 0;
    qint64 Zwiazki = 0;
    qint64 Zdarzenia = 0;
    qint64 Zrodla = 0;
    qint64 Dokumenty = 0;
    qint64 Rozmiar = 0; // estimated bytes of the new file
};

TOpcjePodzbioru OpcjePodzbioru(qint64 probant);
QString NazwaZakresu(qint32 zakres);
// The words of the options, kept as the note of the saved selection.
QString OpisZakresu(const TOpcjePodzbioru& o);

void WybierzPodzbior(TKroDb& db, const TOpcjePodzbioru& o);
TLicznikiPodzbioru PoliczPodzbior(TKroDb& db, const TOpcjePodzbioru& o);
void UsunTabelePodzbioru(TKroDb& db);

// The condition that picks a table's rows, "" for all, "<pomin>" for a
// table that is not copied.
QString FiltrTabeliPodzbioru(const QString& tabela, bool zeSkanami);

// Writes the subset into the new file nowy (which must not exist); the
// number of persons in it. With a log, progress lines are appended.
qint64 ZapiszRodzine(TKroDb& db, const TOpcjePodzbioru& o, const QString& schemat, const QString& katalogProgramu,
    const QString& nowy, QStringList* log);

// As the save-family window saves: into a temporary file in the target's
// folder, which takes the target's name only when complete (replacing an
// existing file at that moment, when zastap); a failure removes the
// temporary file and leaves an existing target as it was. EKroPodzbior
// "busy" when an existing target is held open by another program.
qint64 ZapiszRodzineJako(TKroDb& db, const TOpcjePodzbioru& o, const QString& schemat, const QString& katalogProgramu,
    const QString& sciezka, bool zastap, QStringList* log);

// Copies the selected files beside the new file: each stored path taken
// relative to the program folder and to the new file's folder; a path that
// would leave either folder and a destination that exists are passed over
// with a log line. The number copied.
int KopiujSkanyPodzbioru(TKroDb& db, const QString& katalogProgramu, const QString& nowy, QStringList* log);
// Copies one file, its folder made first; never over an existing file.
bool KopiujPlikSkanu(const QString& zrodlo, const QString& cel);
