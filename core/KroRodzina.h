// The life cycle of a family file in the program: opening it for work (every
// step an opening runs, in its order, for the main window, the tests and the
// benchmarks alike) and putting a complete new family file in place of the
// family in one rename. No windows here: what a step asks the user comes in
// as a callback, and without one the step takes its safe answer.
//
// Writes: the family file (an upgrade, the journal, the family settings),
// the verified copies of an upgrade in the copies folder, and the family's
// folder when a file is swapped in. Refusals are EKroRodzina; the errors of
// the steps pass on unchanged.
#pragma once

#include "core/KroBlad.h"
#include "core/KroMigrate.h"
#include "core/KroQuery.h"
#include "persons/KroIndeksOsob.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

#include <functional>

class TKroDb;

KRO_WYJATEK(EKroRodzina, EKro);

// The steps of opening a family, in their order.
enum TEtapOtwarcia : int {
    eoZamkniecie = 0, // the family open before is closed
    eoOtwarcie, // the file opened with its lock
    eoKontrola, // the file check, the person list read meanwhile
    eoSchemat, // the schema state, and the upgrade of an older file
    eoPrzerwane, // interrupted journal runs marked, a half import beside the file removed
    eoChmura, // the cloud-folder warning
    eoOkresy, // open-ended periods extended to today
    eoImiona, // the given-names dictionary of the family
    eoDziennik, // old journal entries purged, the journal's triggers installed
    eoLista, // the person list (read here when the check could not read it)
};
constexpr int kEtapowOtwarcia = eoLista + 1;
// A short name of the step for notes and progress lines ("file check").
QString NazwaEtapuOtwarcia(TEtapOtwarcia etap);

// What opening asks and tells.
struct TPytaniaOtwarcia {
    // The consent to upgrade a file of an older schema version (the file's
    // version, the program's); unset or false refuses, and the file is left
    // as it was.
    std::function<bool(int wersja, int wymagana)> ZgodaNaPodniesienie;
    // Runs a long piece of work (the upgrade), e.g. under the busy cursor;
    // unset runs it plainly.
    std::function<void(const std::function<void()>& praca)> WCzekaniu;
    // The upgrade succeeded; what it did, to be told.
    std::function<void(const TAktualizacja& wynik)> PoPodniesieniu;
    // The family lies in a folder that a cloud service synchronises (the
    // service, the file's full path): true when the user wants no reminder
    // for this family at this place again. Unset: nothing is said.
    std::function<bool(const QString& usluga, const QString& pelnaSciezka)> OstrzezenieChmury;
    // After every step, with its time in seconds (for a progress line or a
    // benchmark).
    std::function<void(TEtapOtwarcia etap, double sekundy)> PoEtapie;
    // Where an upgrade keeps its trial and its verified copy.
    QString KatalogKopii;
};

struct TOtwarcieRodziny {
    // The whole person list, without dates (no search text); a large
    // family's without its texts (TIndeksOsob::CzytajPorzadek).
    TOsobyLista Osoby;
    // The list's index it was read from (empty when it was not read
    // through one).
    TIndeksOsob Indeks;
    // The file was upgraded on opening.
    bool Podniesiona = false;
};

// Opens the family file at path in db for work: closes the family open
// before, opens the file with db's lock and checks it (a file that is no
// family or fails its check is refused), checks and upgrades its schema,
// marks interrupted journal runs, warns about a cloud folder, extends open
// periods, reloads the given-names dictionary, purges the journal and
// installs its triggers, and reads the person list. Any error closes db
// again (never a half-open family) and passes on.
TOtwarcieRodziny OtworzRodzineDoPracy(TKroDb& db, const QString& sciezka, const TPytaniaOtwarcia& pytania);

class TKontrolaPliku;

// The same opening in two halves, for a window that lets the family be
// browsed while the file check reads the whole file. The first half (the
// constructor) closes the family open before, opens the file with its lock,
// begins the check and, in a current family, reads the person list through
// its index (a large family's off its stored order alone) meanwhile; it
// writes nothing. Dokoncz waits for the check,
// refuses the file when it fails and runs every other step. Until Dokoncz
// has passed nothing may be written through db: the caller holds the writes
// (TKroDb::WstrzymajZapis) and makes a write wait for Dokoncz
// (TKroDb::PrzedZapisem). Any error of either half closes db and passes on;
// an opening dropped before Dokoncz waits for the check's thread.
class TOtwieranieRodziny {
public:
    TOtwieranieRodziny(TKroDb& db, const QString& sciezka, const TPytaniaOtwarcia& pytania);
    ~TOtwieranieRodziny();
    TOtwieranieRodziny(const TOtwieranieRodziny&) = delete;
    TOtwieranieRodziny& operator=(const TOtwieranieRodziny&) = delete;

    // The list was read in the first half.
    bool ListaGotowa() const { return wczytana_; }
    // The check's reading of the whole file still runs in its thread.
    bool KontrolaTrwa() const;
    // Once; later calls do nothing.
    void Dokoncz();
    bool Dokonczone() const { return dokonczone_; }
    TOtwarcieRodziny& Wynik() { return wynik_; }

private:
    void CzytajListe();

    TKroDb& db_;
    QString sciezka_;
    TPytaniaOtwarcia pytania_;
    TOtwarcieRodziny wynik_;
    std::unique_ptr<TKontrolaPliku> kontrola_;
    bool wczytana_ = false;
    bool dokonczone_ = false;
    QElapsedTimer zegar_;
};

// The file beside a family (path + ".import") that an import which replaces
// the family writes into before it is swapped in.
QString PlikObokRodziny(const QString& sciezka);
// Removes such a file with its journal; a run killed before its swap leaves
// one, which belongs to no family.
void UsunPlikObokRodziny(const QString& sciezka);
// Puts the closed family file nowy in place of the closed family file at
// sciezka: the old family's journal is removed, then one rename replaces the
// file, and the folder is written through. At every moment the path names
// either the old family whole or the new one whole. EKroRodzina when the
// rename fails (the old family then stays in place).
void PodmienPlikRodziny(const QString& nowy, const QString& sciezka);
