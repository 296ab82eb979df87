// The whole-file GEDCOM import into the open family, as every caller runs it
// (the File menu, the tests, the benchmark): the file is read before
// anything is asked or changed; the user may append to the family, empty it
// first or cancel; everything the import writes is one journal batch
// labelled "Import z pliku %s"; then the inventory of the file's tags
// records what had no place in the family.
//
// Emptying the family and the import are one unit of work: the import goes
// into a new family file beside the family (PlikObokRodziny), which takes
// the family's place in one rename only after the import has committed and
// its batch is closed. A failure, a killed process or a power loss at any
// moment leaves the old family whole or the new one whole. A verified copy
// of the old family is put into the copies folder first.
//
// Writes: the family (or the new file beside it), the copies folder, the
// family's folder. Failures are EKroGedDoRodziny with the phase they came
// from.
#pragma once

#include "core/KroBlad.h"
#include "gedcom/KroGedImport.h"
#include "gedcom/KroGedValidate.h"

#include <QString>
#include <QStringList>

#include <functional>

class TKroDb;

// The answer to the question of a family that holds persons.
enum TWyborImportu : int {
    wiDopisz = 0, // the file's records go in beside the family's
    wiWyczysc = 1, // the family is emptied first
    wiAnuluj = 2, // nothing is imported
};

// Where a failed import stopped.
enum TFazaImportu : int {
    fiWczytanie = 0, // the file could not be read; nothing changed
    fiKopia, // the copy of the family could not be made; nothing changed
    fiImport, // the import failed; the family is as it was
    fiPodmiana, // the new family could not take the old one's place; the old one stays
    fiOtwarcie, // the new family is in place but could not be opened
};

class EKroGedDoRodziny : public EKro {
public:
    EKroGedDoRodziny(TFazaImportu faza, const QString& komunikat)
        : EKro(komunikat)
        , faza_(faza)
    {
    }
    TFazaImportu Faza() const { return faza_; }
    // The family is the one of before the command.
    bool RodzinaNietknieta() const { return faza_ != fiOtwarcie; }

private:
    TFazaImportu faza_;
};

// The message of an error of ours, or the text of a standard one.
QString KomunikatImportu(const std::exception& e);

// Runs the work as the phase: its errors become EKroGedDoRodziny.
template <class F> void WFazieImportu(TFazaImportu faza, F&& praca)
{
    try {
        praca();
    } catch (const EKroGedDoRodziny&) {
        throw;
    } catch (const std::exception& e) {
        throw EKroGedDoRodziny(faza, KomunikatImportu(e));
    }
}

// The second half of "empty the family and import", shared by the
// importers: importuj fills the new family file obok through db while the
// old family at sciezka stays locked on a connection of its own; then the
// new file takes the old one's place in one rename. On a failure the new
// file is deleted, the old family opened again through otworz, and the error
// raised as EKroGedDoRodziny of fiImport (the import) or fiPodmiana (the
// rename).
void ImportujObokRodziny(TKroDb& db, const QString& sciezka, const QString& obok, const std::function<void()>& importuj,
    const std::function<void(const QString&)>& otworz);

// The steps of the import, told as they end.
enum TEtapImportuGed : int {
    egWczytany = 0, // the file read and parsed
    egKopia, // the verified copy of the family made (emptying only)
    egNowyPlik, // the empty family beside the old one made (emptying only)
    egZaimportowany, // the import's transaction committed
    egPartia, // the journal batch closed
    egPodmieniony, // the new family in the old one's place (emptying only)
    egOtwarty, // the new family open (emptying only)
    egSpis, // the tag inventory stored
};

struct TPytaniaImportuGed {
    // Asked once the file is read, before anything changes (an unsaved
    // biography): false ends the command with nothing done. Unset: go on.
    std::function<bool()> PrzedZmiana;
    // The family holds persons (their number): append, empty or cancel.
    // Unset: append.
    std::function<TWyborImportu(qint64 osob)> Wybor;
    // Runs a long piece of work (reading, copying, importing), e.g. under
    // the busy cursor. Unset: runs it plainly.
    std::function<void(const std::function<void()>& praca)> WCzekaniu;
    // Opens the family at the path in the same wrapper again, after it was
    // replaced or after a failed emptying (the window's own opening). Unset:
    // OtworzRodzineDoPracy without questions.
    std::function<void(const QString& sciezka)> OtworzRodzine;
    // The file names media outside its own folder (how many): whether to
    // read them for their size and digest. Unset: only their references.
    std::function<bool(int ile)> PlikiPozaFolderem;
    // Told after each step, and after each stage of the importer (its name).
    std::function<void(TEtapImportuGed etap)> PoEtapie;
    std::function<void(const QString& etap)> PoEtapieImportera;
    // The copies folder (Backup/) and the schema script of a new family.
    QString KatalogKopii;
    QString Skrypt;
};

struct TWynikImportuGed {
    // False: cancelled (by PrzedZmiana or Wybor), nothing changed.
    bool Zaimportowano = false;
    // The family was emptied first; Kopia is its verified copy.
    bool Wyczyszczono = false;
    QString Kopia;
    QString Raport;
    // The importer's warning lines as it kept them, and the count of those
    // beyond its limit, left out.
    QStringList Uwagi;
    qint64 UwagiPominiete = 0;
    TLicznikiImportu Liczniki;
    // The file's tags with the user's mappings, and their summary; empty
    // when the inventory could not be made (the import stands).
    TZnacznikiPliku Spis;
    TPodsumowanieZnacznikow Podsumowanie;
};

// The copies of families emptied for an import carry this suffix.
extern const char* const kPrzyrostekKopiiImportu; // "przed_importem"

// Imports the GEDCOM file into the family open in db (see above). db stays
// open on the family (the new one after emptying) unless the phase
// fiOtwarcie is raised.
TWynikImportuGed ImportujGedDoRodziny(TKroDb& db, const QString& plik, const TPytaniaImportuGed& pytania);
