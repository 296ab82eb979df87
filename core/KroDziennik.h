// The change journal of a family: temporary triggers record the old content
// of every changed row in the open batch (undo_batch with its rows in
// undo_row); the commit hook closes edit batches and asks for a reason when
// an event backed by a source changes; explicit batches belong to the
// imports. The descriptions of batches in words, and the undo of a batch.
//
// Writes: undo_batch, undo_row, config ("dziennik.auto_dni") and, by the
// undo, every journalled table. Refusals are EKroDziennik (EKroBrakPowodu for
// a missing reason); database errors pass on unchanged.
//
// Every table and column name that goes into SQL text is taken from the
// list of journalled tables of the open file and quoted; a name read from
// undo_row is only ever bound as a parameter or looked up in that list.
#pragma once

#include "core/KroBlad.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class TKroDb;

KRO_WYJATEK(EKroDziennik, EKro);
// A change of a source-backed fact without a reason: the transaction was
// rolled back.
KRO_WYJATEK(EKroBrakPowodu, EKroDziennik);

// --- Batches ---

// The kinds of batch and their statuses as stored.
extern const char* const kRodzajEdycja; // "edycja"
extern const char* const kStatusWToku; // "w toku"
extern const char* const kStatusGotowy; // "gotowy"
extern const char* const kStatusPusty; // "pusty"
extern const char* const kStatusCofniety; // "cofniety"
extern const char* const kStatusPrzedawniony; // "przedawniony"

// --- Windows the journal opens ---

// The reason question at commit time. ZalozDziennik puts ZamknijEdycje into
// the wrapper's hook TKroDb::PrzedZatwierdzeniem, so every outermost commit
// on a family with the journal (Zatwierdz, or a write at depth 0) first
// closes the open edit batch. When that batch changed or deleted an event
// that a citation backs and has no reason yet, ZamknijEdycje calls
// OknaRdzenia().ZapytanieOPowod with the changed facts as lines, while the
// transaction is still open. In the program the question is the journal
// window's dialog (ZapytajOPowodZmiany), shown modally from inside whatever
// command committed, so a window test of a command that changes such an
// event meets that dialog once it sets the question (PolaczOkna does). The
// question only asks: it must not write to the family. The answer, trimmed,
// becomes the batch's reason; no question set, Cancel or a blank answer
// raise EKroBrakPowodu from the commit, which rolls the whole transaction
// back. Explicit batches (imports) and batches that already have a reason
// are not asked.
//
// Asks the user why source-backed facts changed: the changed facts as
// lines, the reason (empty on entry) to fill; true when one was given.
using TZapytanieOPowod = std::function<bool(const QString& zmiany, QString& powod)>;
// The entry points the core library takes from the windows above it, set
// once at start by the program (PolaczOkna in app/KroMainForm.h); tests
// may set their own.
struct TOknaRdzenia {
    // The journal window's reason question (ZapytajOPowodZmiany); empty:
    // changes of source-backed facts are refused.
    TZapytanieOPowod ZapytanieOPowod;
};
void UstawOknaRdzenia(const TOknaRdzenia& okna);
const TOknaRdzenia& OknaRdzenia();

// Installs the triggers, the state table and the commit hook on the open
// family (once; a second call does nothing). Runs after any upgrade.
void ZalozDziennik(TKroDb& db);
void ZdejmijDziennik(TKroDb& db);
bool DziennikZalozony(TKroDb& db);
// The commit hook: closes the open edit batch, asking for a reason first.
void ZamknijEdycje(TKroDb& db);

// An explicit batch: everything written until it closes belongs to it.
qint64 ZacznijWpisImportu(TKroDb& db, const QString& rodzaj, const QString& etykieta, const QString& plik);
void ZakonczWpisImportu(TKroDb& db, qint64 wpisId, const QString& podsumowanie);
// Deletes a batch with its rows.
void UsunWpis(TKroDb& db, qint64 wpisId);
// Recording off (true) or on; used by the undo.
void WylaczDziennik(TKroDb& db, bool wylaczony);
void UstawPowod(TKroDb& db, qint64 wpisId, const QString& powod);

// The source-backed events that the batch changed, one line each (at most
// ten, then "... i jeszcze %d").
QString ZmianyFaktowZeZrodlem(TKroDb& db, qint64 wpisId);

// Purge of old batches by the family's age setting.
qint32 CzytajDniAuto(TKroDb& db);
void ZapiszDniAuto(TKroDb& db, qint32 dni);
qint32 WyczyscDziennik(TKroDb& db, qint32 dni);
qint32 WyczyscDziennikAuto(TKroDb& db);
// Marks the batches left "w toku" by a run that did not finish.
void ZamknijPrzerwanePrzebiegi(TKroDb& db);
// The journalled tables of the open file, by name.
QStringList TabeleDziennika(TKroDb& db);
// The tables the batch changed (as undo_row names them), in name order;
// each found by one step of the journal's index, whatever the batch's size.
QStringList TabeleWpisu(TKroDb& db, qint64 wpisId);

// --- Bulk insertion ---

// A span of bulk insertion into the open import batch, inside one
// transaction (core/KroWstawianieZbiorcze.h). From ZawiesZapisWstawien to
// OdnotujWstawione the insert triggers of the journalled tables record
// nothing for rows above the highest key each table had at the start (rows
// below it, should any go in, are recorded as always; a table empty at the
// start has no insert trigger for the span, all its rows being new); the update and
// delete triggers stay on. OdnotujWstawione then writes the rows the insert
// triggers would have written, one statement per table, each row's changes
// in their order: the undo of the batch is the same.
struct TWstawianieDziennika {
    struct TTabela {
        QString Nazwa;
        QString Klucz; // "id", or rowid
        bool Uuid = false;
        qint64 Granica = 0; // the highest key at the start; the lowest key there is for a table empty then
        QString Wyzwalacz; // the insert trigger's own text
    };
    qint64 Wpis = 0; // the batch; 0 when nothing was suspended
    qint64 OstatniWiersz = 0; // the highest undo_row id at the start
    QVector<TTabela> Tabele;
};
// Suspends the recording of inserts when an import batch records into the
// journal now; false (nothing changed) otherwise. Inside a transaction.
bool ZawiesZapisWstawien(TKroDb& db, TWstawianieDziennika& stan);
// Makes the insert triggers again from their texts and writes the journal's
// rows of the rows inserted since ZawiesZapisWstawien, in the same transaction.
void OdnotujWstawione(TKroDb& db, const TWstawianieDziennika& stan);

// --- Descriptions ---

// At most limit lines of what the batch did; ile gets the number of all.
QStringList OpiszWpis(TKroDb& db, qint64 wpisId, int limit, int& ile);
// A row by what it is; the snapshot may be empty (a missing object).
QString OpisObiektu(TKroDb& db, const QString& tabela, const QJsonObject& zdjecie, qint64 wierszId);
QString OpisOsoby(TKroDb& db, qint64 osobaId);
QString DataZeZdjecia(const QJsonObject& zdjecie);
QString EtykietaKolumny(const QString& kolumna);
QString WartoscDoPokazania(const QString& wartosc);
QString Skroc(const QString& tekst, int max);
// "label: old -> new" pairs of the members that differ, at most max, in the
// order of kolejnosc (the snapshot's own, KluczeZdjecia), then the rest.
QString RoznicePol(
    const QJsonObject& stare, const QJsonObject& nowe, int max, const QStringList& kolejnosc = QStringList());
// The member names of a snapshot text in their order.
QStringList KluczeZdjecia(const QString& tekst);
// The row's content after the batch: the next change's before-image, or the
// current row.
QString NastepnyStan(TKroDb& db, const QString& tabela, qint64 wierszId, qint64 poWpisie);
// The current row as JSON; empty when it is gone or the table is not journalled.
QString BiezacyWiersz(TKroDb& db, const QString& tabela, qint64 wierszId);
// A snapshot text as an object; empty for NULL, empty or non-object texts.
QJsonObject ObiektZdjecia(const QString& tekst);
// A member as text: empty when missing or null; integers in decimal.
QString PoleJson(const QJsonObject& o, const QString& nazwa);
qint64 LiczbaJson(const QJsonObject& o, const QString& nazwa);

// --- Undo ---

// True when the batch can be undone; else the reason in powod.
bool MoznaCofnac(TKroDb& db, qint64 wpisId, QString& powod);
// Later finished batches that changed the same rows, newest first, each line
// beginning with CR LF; empty when none.
QString PozniejszeWpisy(TKroDb& db, qint64 wpisId);
// How CofnijWpis goes about a batch. Sam: a batch that only inserted rows,
// each table's rows one run of keys all still there as inserted, that no row
// outside the runs refers to (by a foreign key or a link a clean-up trigger
// follows) and whose tables have no delete triggers but the journal's and
// the program's clean-up ones, goes set-wise: each run is deleted whole with
// those triggers and the foreign keys lifted for it, their work being nil by
// those conditions; every other batch goes row by row. Both ways leave the
// same family, journal and lines in the log. WierszPoWierszu: row by row
// whatever the batch (for comparing).
enum class TSposobCofniecia { Sam, WierszPoWierszu };
// Takes the family back to its state before the batch, in one transaction:
// every row the batch changed or deleted gets the content it had before the
// batch's first change of it, every row it added goes. Refuses (with the
// family untouched) when that would take away or break later work or when a
// deleted row's number is taken now. Lines of what was done go to log.
void CofnijWpis(TKroDb& db, qint64 wpisId, QStringList* log = nullptr, TSposobCofniecia sposob = TSposobCofniecia::Sam);
// Whether CofnijWpis would take the batch back set-wise now (it must also
// be one that can be undone at all, MoznaCofnac).
bool CofniecieZakresami(TKroDb& db, qint64 wpisId);
