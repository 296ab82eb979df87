// A GEDCOM file read into memory for comparison with a family, without any
// database: every individual record becomes the features of person
// matching (imports/KroMatch.h), with its cross-reference and identifier,
// in file order, and the families give the parents' and spouses' names.
//
// Writes: nothing. Refusals are EKroImportBuf (a missing file); the
// reader's errors (EKroGedRead) pass on, and the buffer is then not to be
// used.
#pragma once

#include "core/KroBlad.h"
#include "gedcom/KroGedRead.h"
#include "imports/KroMatch.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

KRO_WYJATEK(EKroImportBuf, EKro);

// One individual of the file: its features (Id 0, Skad the cross-reference),
// the cross-reference as written, its identifier in lower case ('' when it
// has none) and its record, which lives as long as the buffer's file.
struct TOsobaZPliku : TCechyOsoby {
    QString Xref;
    QString Uid;
    const TGedNode* Wezel = nullptr;
};
using TOsobyZPliku = QList<TOsobaZPliku>;

class TBuforImportu {
public:
    TBuforImportu();
    ~TBuforImportu();
    TBuforImportu(const TBuforImportu&) = delete;
    TBuforImportu& operator=(const TBuforImportu&) = delete;

    // Reads the file and fills the persons.
    void WczytajPlik(const QString& nazwaPliku);
    qint32 Liczba() const { return qint32(Osoby.size()); }
    // The position of the person with the cross-reference (the later one of
    // two with the same); -1 when none.
    qint32 IndeksXref(const QString& xref) const;
    QString ImiePoXref(const QString& xref) const;
    // Adds a spouse's given name unless the position is negative, the name
    // blank or already listed.
    void DodajMalzonka(qint32 pozycja, const QString& imie);

    std::unique_ptr<TGedFile> Ged;
    TOsobyZPliku Osoby;
    QMap<QString, qint32> Indeks;

private:
    void WczytajOsoby();
    void WczytajRodziny();
};
