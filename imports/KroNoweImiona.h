// Given names that came in with an import and that the given-names
// dictionary does not know: found among the persons an import created or
// wrote to, shown as one question, and added to the family's dictionary as
// new names noting the file they came from.
//
// Writes: given_name_variant (DopiszNoweImiona, all names in one block, none
// on an error), then the dictionary is reloaded, also after an error. No
// refusals of its own; errors of the dictionary and the wrapper pass on.
#pragma once

#include <QList>
#include <QString>
#include <QVector>

class TKroDb;

struct TNoweImie {
    QString Imie;
    QString Plec;
};
using TNoweImiona = QList<TNoweImie>;

// The primary first given names, unknown to the dictionary, of the persons
// above najwyzszyPrzed (created by the import) and of the given persons;
// each name once (letter case ignored), with the first sex met.
TNoweImiona NoweImionaPoImporcie(TKroDb& db, qint64 najwyzszyPrzed, const QVector<qint64>& osoby);
// The names joined by ", "; over 20 the first 20 and "i %d innych".
QString TekstNowychImion(const TNoweImiona& imiona);
// The question to ask, and its title.
QString PytanieONoweImiona(const TNoweImiona& imiona);
QString TytulNowychImion();
// Adds the names with the note "z importu pliku <file name>"; the number added.
qint32 DopiszNoweImiona(TKroDb& db, const TNoweImiona& imiona, const QString& plikGed);
