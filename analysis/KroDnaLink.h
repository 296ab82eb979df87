// The read-only link to the database of the separate DNA program: finding
// and checking that database, the family's cache table dna_link of which
// family person is which DNA person, and one person's DNA data as the text
// the DNA window shows. The DNA database is opened read-only and immutable
// and is never written.
//
// Writes: dna_link (emptied and written anew by a refresh) and the
// schema_meta key "dna_db_path", in one block. Refusals: EKroDnaLink while
// opening a DNA database (missing, not read-only, not a DNA database, too
// old). Database errors of either file pass on; a failed refresh leaves the
// family as it was.
#pragma once

#include "core/KroBlad.h"
#include "core/KroDb.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

KRO_WYJATEK(EKroDnaLink, EKro);

// The oldest version of the DNA database this reader understands.
inline constexpr int WersjaBazyDna = 2;

struct TWynikDna {
    QString Sciezka;
    qint32 Powiazanych = 0; // family persons linked
    qint32 ZProbka = 0; // of those, with a DNA person that has a sample
    qint32 ZPorownaniem = 0; // of those, with a DNA person that has a comparison
    QString Komunikat;
};

struct TPorownanieDna {
    QString Kto;
    double SumaCm = 0;
    qint32 Odcinkow = 0;
};
using TPorownaniaDna = QVector<TPorownanieDna>;

struct TOsobaDna {
    bool Znana = false;
    qint64 DnaId = 0;
    bool MaProbke = false;
    QString Firma;
    qint64 LiczbaSnp = 0;
    QString DataTestu;
    qint32 Fragmentow = 0;
    double PewneCm = 0;
    TPorownaniaDna Porownania; // the largest SumaCm first
};

// The path stored in the family ("dna_db_path"), trimmed; empty when none.
QString SciezkaDnaRodziny(TKroDb& db);
// Finds the DNA database: the path stored in the family, then db/dna.db in
// the folder DNA beside the program folder, then dna.db in the program
// folder; the first existing file wins. The stored path is a candidate
// only when uzycRodziny is not set or agrees to it (the path came with the
// family file and may come from another computer). False and an empty
// path when none is found.
bool ZnajdzBazeDna(TKroDb& db, QString& sciezka, const std::function<bool(const QString&)>& uzycRodziny = {});
void ZapiszSciezkeDna(TKroDb& db, const QString& sciezka);
// Opens the DNA database read-only after checking it.
std::unique_ptr<TKroDb> OtworzBazeDna(const QString& sciezka);
TWynikDna OdswiezPowiazaniaDna(TKroDb& db, TKroDb& dna, const QString& sciezka);
// Whether dna_link gives the person a sample or a comparison.
bool OsobaMaDna(TKroDb& db, qint64 osobaId);
TOsobaDna DaneDnaOsoby(TKroDb& db, TKroDb& dna, qint64 osobaId);
QString TekstDna(const TOsobaDna& o);
QString NazwaOsobyDna(TKroDb& dna, qint64 dnaId);
// The value rounded to 2 decimals as a real parameter.
TKroParam ParamCm(double x);
