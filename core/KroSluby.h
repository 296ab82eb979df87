// Marriage kinds: the seven detailed wedding events, their recognition from
// a description, and the one general "marriage" event the program derives
// for every union that has detailed ones.
//
// Writes: event (the derived wedding event of a union) and event_role.
// UporzadkujSluby runs in one block. No refusals of its own; database errors
// pass on unchanged.
#pragma once

#include <QString>
#include <QVector>

class TKroDb;

// One detailed marriage kind: its event type code and the lower-case words
// that name it, separated by "|".
struct TRodzajSlubu {
    QString Kod;
    QString Synonimy;
};

// The seven kinds in their fixed order.
const QVector<TRodzajSlubu>& RodzajeSlubow();

// The code is one of the seven detailed kinds (exact comparison).
bool CzySlubSzczegolowy(const QString& kod);
// The code is "marriage" or one of the seven kinds.
bool CzySlub(const QString& kod);
// The seven codes quoted and joined with ", " for SQL IN lists.
QString ListaKodowSlubowSzczegolowych();
// "'marriage'" followed by the seven codes.
QString ListaKodowSlubow();
// The kind code that a description names, or an empty text.
QString RodzajSlubuZOpisu(const QString& opis);
// Puts the marriage events of one union (id above 0) or of every union (0)
// in order; the number of changes.
qint32 UporzadkujSluby(TKroDb& db, qint64 zwiazekId);
// UporzadkujSluby for every union of the person; 0 for an id below 1.
qint32 UporzadkujSlubyOsoby(TKroDb& db, qint64 osobaId);
