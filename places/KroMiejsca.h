// The place dictionary as far as the other places units need it: how often
// a place is used.
#pragma once

#include "core/KroDb.h"

#include <QStringList>

// The tables with a place_id column, other than place_name, place_admin
// and place_jurisdiction, found in the file's schema.
QStringList TabeleZMiejscem(TKroDb& db);
// The number of uses of a place: child places, parish seats and rows of the
// tables with a place_id column.
qint32 LiczbaUzycMiejsca(TKroDb& db, qint64 id);
// The same with the tables of TabeleZMiejscem read once by the caller.
qint32 LiczbaUzycMiejsca(TKroDb& db, qint64 id, const QStringList& tabele);
// The same count under the name the jurisdiction code uses.
inline qint32 UzyciaMiejsca(TKroDb& db, qint64 id)
{
    return LiczbaUzycMiejsca(db, id);
}
