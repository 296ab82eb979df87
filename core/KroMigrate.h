// Schema versions of a family file: the version number, the step-by-step
// upgrade to the current version, the trial on a throw-away copy, verified
// backup copies and the integrity check.
//
// Writes: the whole schema of an older family (through the steps of
// KroKrokiMigracji), schema_meta's version, the family indexes, and at opening
// the program's triggers and views of a current family whose texts were
// changed. Each step runs in a block of its own; AktualizujRodzine wraps them
// all in one, so a failure leaves the file as it was. Refusals are
// EKroMigrate, raised before anything is written; errors of a step are passed
// on as EKroMigrate naming the version.
#pragma once

#include "core/KroBlad.h"

#include <QString>
#include <QStringList>

#include <memory>

class TKroDb;

KRO_WYJATEK(EKroMigrate, EKro);

// The schema version this program writes.
constexpr int kWersjaSchematu = 40;

// The time one part of the upgrade took: a step by the version it makes,
// the preparation block before the steps as version 0.
struct TCzasKroku {
    qint32 Wersja = 0;
    double Sek = 0.0;
};

// The result of the trial upgrade on a copy.
struct TProbaMigracji {
    bool Udana = false;
    qint32 WersjaPrzed = 0;
    qint32 WersjaPo = 0;
    qint32 Krokow = 0;
    double CzasSek = 0.0;
    QString Blad;
    QString ZmianyWierszy;
    QString Dziennik;
    QList<TCzasKroku> CzasyKrokow;
};

// WersjaSchematu of a version text that is not a plain whole number.
constexpr int kWersjaNieczytelna = -1;

// The family's schema version: 1 when the table, the row or the value is
// missing (or the value blank), the number of a plain whole number (blanks
// around it allowed), else kWersjaNieczytelna.
int WersjaSchematu(TKroDb& db);
// The family's schema against the version this program writes; a version
// it does not know (anything outside 1 to kWersjaSchematu) counts as newer
// and is refused like one.
enum TStanSchematu : int { ssBiezacy = 0, ssStarszy = 1, ssNowszy = 2 };
TStanSchematu StanSchematu(TKroDb& db);
// Brings the file to the current version; the number of steps run; every
// statement under a TKroLimitKrokow. With a
// log list, the preparation block and every step add their lines; with a
// time list, each adds its time.
int Migruj(TKroDb& db, QStringList* dziennik = nullptr, QList<TCzasKroku>* czasy = nullptr);
// The problems found, one per line; empty when none.
QString KontrolaSpojnosci(TKroDb& db, bool zKluczami);
// Makes a verified copy of the open family in folder (the family's own
// folder when empty) and returns its path.
QString ZrobKopie(TKroDb& db, const QString& folder, const QString& przyrostek);
// Runs the whole upgrade on a throw-away copy in folder and reports.
TProbaMigracji ProbaNaKopii(TKroDb& db, const QString& folder);
// Adds a column only when the table has none of that name.
void DodajKolumne(
    TKroDb& db, const QString& tabela, const QString& kolumna, const QString& deklaracja, QStringList* dziennik);
// The name of a backup copy: folder, the family's name, the suffix, the time
// stamp and the extension, with "_2", "_3", ... when the name is taken.
QString NazwaKopii(
    const QString& plikRodziny, const QString& folder, const QString& przyrostek, const QString& rozszerzenie);

// Refuses a family file that is not a database, fails SQLite's quick check,
// holds none of the family's tables (an empty file among them), holds
// triggers or views of names that no version of the program makes, or, at an
// older version, a trigger under one of the program's names whose text is not
// the program's (EKroMigrate with the reason). It reads only, except in a
// current family whose triggers or views under the program's names were
// changed: those are dropped and made again in one block (a failure refuses
// the file). Its statements run under a TKroLimitKrokow.
void SprawdzPlikRodziny(TKroDb& db);
// The same check begun on a family just opened, so that the caller can read
// meanwhile: on a connection with the exclusive lock, SQLite's quick check
// (the part that reads the whole file) runs in another thread on a
// read-only connection of its own, which takes no lock beside the
// exclusive one of db; Zakoncz waits for it and refuses the file exactly as
// SprawdzPlikRodziny does (when the other connection finds anything, the
// check runs again on db and words the refusal). Until Zakoncz, nothing may
// be written through db. Without the exclusive lock all of it runs in
// Zakoncz. The destructor waits for the thread too.
class TKontrolaPliku {
public:
    explicit TKontrolaPliku(TKroDb& db);
    ~TKontrolaPliku();
    TKontrolaPliku(const TKontrolaPliku&) = delete;
    TKontrolaPliku& operator=(const TKontrolaPliku&) = delete;
    // The other connection's part still runs (Zakoncz would wait for it).
    bool Trwa() const;
    void Zakoncz();

private:
    struct TWatek;
    TKroDb& db_;
    std::unique_ptr<TWatek> watek_;
    bool zakonczona_ = false;
};
// The triggers and views of the file that neither this version nor an
// earlier one of the program makes, as "kind name" lines; empty when none.
QStringList ObceObiektySchematu(TKroDb& db);
// The triggers and views under the program's names whose SQL is not the
// program's text for that name (compared by TenSamSql), as "kind name"
// lines: in a current family against what the program makes now, in an
// older one against the triggers any version made (views against the
// current ones; the old v_person_life is not compared).
QStringList ObceTresciSchematu(TKroDb& db);

// The indexes that the program's lookups of a person's unions, child links
// and attributes and of a place's uses need, made when missing (with the
// place indexes of ZalozIndeksyMiejsc); the last upgrade step makes them, and
// the opening of a current family makes them for files written before they
// were added.
void ZalozIndeksyRodziny(TKroDb& db);

// The whole upgrade of an open family as the program runs it on opening.
struct TAktualizacja {
    qint32 Krokow = 0;
    QString Kopia;
    TProbaMigracji Proba;
    QString Dziennik;
    // Seconds of each part: the file check, the trial on a copy, the
    // verified copy, the steps and the integrity check; and of each step of
    // the real run.
    double CzasSprawdzenia = 0.0;
    double CzasProby = 0.0;
    double CzasKopii = 0.0;
    double CzasKrokow = 0.0;
    double CzasKontroli = 0.0;
    QList<TCzasKroku> CzasyKrokow;
};
// Checks the file, refuses a newer one, and upgrades an older one: a trial
// on a copy in folder, a verified copy kept there, all steps, then the
// integrity and foreign-key check. The steps and the check run in one
// transaction, so any failure (also a killed process) leaves the file as it
// was. A current file only gets the indexes of ZalozIndeksyRodziny it
// lacks.
TAktualizacja AktualizujRodzine(TKroDb& db, const QString& folder);

// Makes a new family file at path from the schema script and brings it to
// the current version. The file appears only when complete. The side files
// of a missing family ("-journal", "-wal", "-shm") are removed first: they
// cannot belong to a file that does not exist, and SQLite would roll them
// into the new one.
void UtworzRodzine(const QString& sciezka, const QString& skrypt);
// Opens the family at path in db, made first from the script when the file
// is missing, and checks it (SprawdzPlikRodziny). On any failure db is
// closed again, so a family that fails its check is never left open.
void OtworzRodzine(TKroDb& db, const QString& sciezka, const QString& skrypt);
