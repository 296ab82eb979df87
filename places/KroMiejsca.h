// The place dictionary as far as the other places units need it: how often
// a place is used.
#pragma once

#include <QStringList>

class TKroDb;

// ---------------------------------------------------------------- interface

// The tables with a place_id column in the file's schema, other than
// place_name, place_admin and place_jurisdiction.
QStringList TabeleZMiejscem(TKroDb& db);
// The uses of a place: child places, parish seats and rows of TabeleZMiejscem.
qint32 LiczbaUzycMiejsca(TKroDb& db, qint64 id);
// LiczbaUzycMiejsca under the name the jurisdiction code uses.
qint32 UzyciaMiejsca(TKroDb& db, qint64 id);

// ---------------------------------------------------------------- upgrade steps

// Version 35, before parish cards exist: child places and rows of the tables
// given (TabeleZMiejscem read once by the caller).
qint32 UzyciaMiejscaPrzedParafiami(TKroDb& db, qint64 id, const QStringList& tabele);
