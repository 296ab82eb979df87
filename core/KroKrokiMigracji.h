// The upgrade steps of a family file as one table: step N turns version
// N - 1 into version N. The runner (core/KroMigrate) writes a step's heading
// to the log, runs the step in a transaction of its own and stamps the new
// version; a step adds its further lines to the log itself.
//
// Writes: each step its own tables and columns (event, person, person_attr,
// place, repository, union_rec, union_partner, lookup, undo_row, the place
// text in sqlite_master at step 38) and the program's views. The steps open no
// block: the runner runs each in one. A step that cannot do its work raises
// EKroMigrate; database errors pass on unchanged.
#pragma once

#include <QPair>
#include <QStringList>
#include <QVector>

#include <span>

class TKroDb;
class TNapis;

struct TKrokMigracji {
    int Wersja; // the version the step makes
    const TNapis* Naglowek; // the step's first log line
    void (*Wykonaj)(TKroDb& db, QStringList* dziennik);
};

// Every step in order of version, from 2 to kWersjaSchematu.
std::span<const TKrokMigracji> KrokiMigracji();

// The preparation block run once before the steps of a file at version
// wersja: the event columns and views that several steps read.
void PrzygotujMigracje(TKroDb& db, QStringList* dziennik, int wersja);

// The program's views in their current form, in the order they are made:
// name and SQL text.
QVector<QPair<QString, QString>> TekstyWidokow();
// Drops the program's views and makes them again in their current form; the
// runner calls it with the last step, so no view of a file from elsewhere
// keeps one of the program's names.
void OdtworzWidoki(TKroDb& db);
