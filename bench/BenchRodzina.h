// A benchmark's family file, made the way the program makes a new family
// (the schema script and the whole upgrade), with syncing off: the file is
// thrown away or kept only to spare the generation of the next run.
#pragma once

#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"

#include <sqlite3.h>

inline void ZalozRodzineBench(TKroDb& db, const QString& plik)
{
    db.Otworz(plik);
    sqlite3_exec(db.Uchwyt(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    db.WykonajSkrypt(SciezkaProgramu(QStringLiteral("db/schema.sql")));
    Migruj(db);
}
