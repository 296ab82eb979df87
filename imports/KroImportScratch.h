// The scratch database of an import: a throw-away family file of the full
// schema in the scratch folder ("brudnopis_importu_yyyymmdd_hhnnsszzz.db"),
// filled from a GEDCOM file by the ordinary importer, so that every reader
// of a family works on it unchanged. It lives until the next file is read
// into it or the object goes; making the object clears the scratch files of
// earlier runs from the folder. WpuscCalyPlik copies the whole scratch
// database, table by table and with its identifiers, into an empty family.
//
// Writes: the scratch folder and its scratch files; WpuscCalyPlik writes
// every table of the family it copies, in one block of the family, and
// nothing when it refuses. Refusals are EKroImportScratch, raised before
// anything is written; errors of the wrapper, the upgrade and the importer
// pass on unchanged (a failed copy is rolled back whole).
#pragma once

#include "core/KroBlad.h"

#include <QString>
#include <QStringList>

#include <memory>

class TKroDb;

KRO_WYJATEK(EKroImportScratch, EKro);

// Whether a table or column name may be put into the SQL text of a copy:
// a letter or '_', then letters, digits and '_' (ASCII).
bool NazwaDoKopii(const QString& nazwa);

class TBrudnopisImportu {
public:
    // The schema script of a new family and the scratch folder (made when
    // missing). A missing script is refused.
    TBrudnopisImportu(const QString& schemat, const QString& katalog);
    ~TBrudnopisImportu();
    TBrudnopisImportu(const TBrudnopisImportu&) = delete;
    TBrudnopisImportu& operator=(const TBrudnopisImportu&) = delete;

    // A new scratch database with the whole file imported into it.
    void WczytajGedcom(const QString& plikGed);
    bool Otwarta() const;
    // The open scratch database; nullptr while there is none.
    TKroDb* Db() const { return db_.get(); }
    const QString& Plik() const { return plik_; }
    const QString& Katalog() const { return katalog_; }
    // The character set of the last GEDCOM file read.
    const QString& Kodowanie() const { return kodowanie_; }

    qint64 LiczbaOsob();
    qint64 LiczbaZwiazkow();
    qint64 LiczbaZdarzen();
    qint64 LiczbaZrodel();
    // "first-last" year of the events; empty when there is none.
    QString ZakresLat();
    // The most frequent primary surnames as "name (count)", joined by ", ".
    QString NazwiskaCzeste(qint32 limit);

    // Copies the whole scratch database into the family, which must hold no
    // data (tables of values apart); the family's person count afterwards.
    // What could not be copied is noted in log.
    qint64 WpuscCalyPlik(TKroDb& rodzina, QStringList* log);

    // Closes and deletes the scratch file.
    void Zamknij();

private:
    void Utworz();
    qint64 Licz(const char* tabela);

    std::unique_ptr<TKroDb> db_;
    QString schemat_;
    QString katalog_;
    QString plik_;
    QString kodowanie_;
};
