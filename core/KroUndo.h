// Import batches: an import puts everything it writes into one explicit
// journal batch, so that it shows as one entry and can be taken back whole.
// Calling order: ZacznijImport, the writes (any number of transactions),
// then ZakonczImport, or PorzucImport when the import gave up (the guard
// TPartiaImportu keeps that order for an importer). The undo of
// the last import: OstatniImportDoCofniecia, OpiszImport, CofnijImport.
#pragma once

#include "core/KroBlad.h"

#include <QString>
#include <QStringList>

class TKroDb;

KRO_WYJATEK(EKroUndo, EKro);

// The kinds of import, as passed to ZacznijImport.
enum TRodzajImportu : qint32 { riGedcom = 0, riLintar = 1, riOsoba = 2, riPlikCaly = 3 };

// What an import batch holds.
struct TOpisImportu {
    qint64 Id = 0;
    QString Rodzaj;
    QString Etykieta;
    QString PlikZrodlowy;
    QString Rozpoczeto; // local time, "yyyy-mm-dd hh:mm:ss"
    qint64 NoweOsoby = 0;
    qint64 NoweZdarzenia = 0;
    qint64 NoweZwiazki = 0;
    qint64 Wstawione = 0;
    qint64 Zmienione = 0; // distinct rows
    qint64 Usuniete = 0;
};

// The stored kind of an import kind ("gedcom", "lintar", "osoba", "plik_caly").
QString KodRodzajuImportu(qint32 rodzaj);

qint64 ZacznijImport(TKroDb& db, qint32 rodzaj, const QString& etykieta, const QString& plik);
void ZakonczImport(TKroDb& db, qint64 wpisId, const QString& podsumowanie);
void PorzucImport(TKroDb& db, qint64 wpisId);

// One import batch as an object, for every importer: the constructor begins
// the batch (ZacznijImport), the importer writes, then Zakoncz closes it
// with its summary or Porzuc drops it. A batch neither finished nor
// abandoned when the guard goes (an exception on the way) is abandoned then,
// quietly: the error on its way is the one to tell. The guard holds the
// wrapper, which must stay open on the same family until it ends.
class TPartiaImportu {
public:
    TPartiaImportu(TKroDb& db, qint32 rodzaj, const QString& etykieta, const QString& plik);
    ~TPartiaImportu();
    TPartiaImportu(const TPartiaImportu&) = delete;
    TPartiaImportu& operator=(const TPartiaImportu&) = delete;

    qint64 Id() const { return wpis_; }
    // True until Zakoncz or Porzuc.
    bool Otwarta() const { return wpis_ > 0; }
    // Closes the batch with the summary; its errors pass on (the batch then
    // stays open, and is abandoned with the guard).
    void Zakoncz(const QString& podsumowanie);
    // Drops the batch with its rows; its errors pass on.
    void Porzuc();

private:
    TKroDb& db_;
    qint64 wpis_ = 0;
};
// The newest import batch that can be undone; 0 when none.
qint64 OstatniImportDoCofniecia(TKroDb& db);
TOpisImportu OpiszImport(TKroDb& db, qint64 wpisId);
// The undo of one import; the journal's refusals pass on as EKroDziennik.
void CofnijImport(TKroDb& db, qint64 wpisId, QStringList* log = nullptr);
