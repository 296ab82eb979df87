// Writing the ticked field rows of file persons into the family: the family
// person found or created, the file's spelling of the names as an alias,
// sex, note, event parts (the parts of one file event into one family
// event), attributes, parents, siblings, spouses and children (relatives the
// family lacks created from the file), the marriage date, place and
// description in the couple's marriage event, and the file's uid when no
// family person has it yet. Rows of a person created in the same transfer
// are not written again: creating it copied them already.
//
// Writes: person, person_name, event, person_attr, union_rec,
// union_partner, child_link through the family store. ZastosujImport opens
// no block unless asked; ZastosujBloki runs all blocks in one block inside
// one journal import batch and gives the family ids back only after the
// commit. Refusals: EKroImportApply (the person cannot be created, no open
// database), raised before anything of the transfer stays written; items
// that cannot be written are skipped with a message and counted; errors of
// the store and the wrapper pass on (the transfer's block rolled back).
#pragma once

#include "core/KroBlad.h"
#include "imports/KroImportFields.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class TKroDb;

KRO_WYJATEK(EKroImportApply, EKro);

// The trace of one transfer: scratch ids and the family ids written for them.
class TSladImportu {
public:
    qint64 OsobaWRodzinie(qint64 osobaPliku) const;
    void ZapamietajOsobe(qint64 osobaPliku, qint64 osobaRodziny);
    qint64 ZwiazekWRodzinie(qint64 zwiazekPliku) const;
    void ZapamietajZwiazek(qint64 zwiazekPliku, qint64 zwiazekRodziny);
    // Family persons created from the file during this transfer.
    bool Utworzona(qint64 osobaRodziny) const { return utworzone_.contains(osobaRodziny); }
    void ZapamietajUtworzona(qint64 osobaRodziny) { utworzone_.insert(osobaRodziny); }

private:
    QVector<qint64> osobyPliku_;
    QVector<qint64> osobyRodziny_;
    QVector<qint64> zwiazkiPliku_;
    QVector<qint64> zwiazkiRodziny_;
    QSet<qint64> utworzone_;
};

struct TLicznikiImportu {
    qint32 Informacje = 0;
    qint32 NoweOsoby = 0;
    qint32 Zdarzenia = 0;
    qint32 Powiazania = 0;
    qint32 Pominiete = 0;
};

// Applies the ticked rows of one file person; familyId 0: the family lacks
// it. The family person used or created.
qint64 ZastosujImport(TKroDb& db, TKroDb& brudnopis, qint64 osobaRodzinyId, qint64 osobaPlikuId,
    const TPolaImportu& pola, QStringList* komunikaty, TLicznikiImportu& liczniki, bool wlasnaTransakcja,
    TSladImportu* slad = nullptr);
// A family person made from a file person with its personal events; 0 when none.
qint64 ZalozOsobeZPliku(TKroDb& db, TKroDb& brudnopis, qint64 osobaPlikuId);

// One comparison block of a transfer.
struct TBlokImportu {
    qint64 OsobaPliku = 0;
    qint64 OsobaRodziny = 0; // set to the person written to, after the commit
    TPolaImportu Pola;
};
using TBlokiImportu = QVector<TBlokImportu>;

// Every block with a ticked row, in one block of the family and one journal
// import batch labelled with the file's name; the blocks' family persons are
// set only once the whole transfer is committed. The totals of the blocks.
TLicznikiImportu ZastosujBloki(
    TKroDb& db, TKroDb& brudnopis, TBlokiImportu& bloki, const QString& plik, QStringList* komunikaty);
