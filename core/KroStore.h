// The store of a person's events and attributes: loading them into edit
// records, writing single rows back, deleting them, places found or created
// by name, the dates of events that start at birth or last until death, and
// the person editor's entry list (an event or an attribute with its postal
// address and its dictionary items).
//
// Writes: event (person and couple events), person_attr, place (new places
// by name), and through the places units address and the archive item links.
// The save operations open no block of their own: their callers do. The two
// deletions run in a block each. Refusals are EKroStore, raised before
// anything is written; database errors pass on unchanged.
#pragma once

#include "core/KroBlad.h"
#include "core/KroDate.h"
#include "persons/KroFormyOsoby.h"
#include "places/KroAdresy.h"
#include "sources/KroFakt.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TKroDb;
class TKroWiersze;

KRO_WYJATEK(EKroStore, EKro);

// One event being edited: an event of the person or a couple event.
struct TZdarzenieEdycja {
    qint64 Id = 0; // 0 or less: a new event
    QString Typ;
    TKroDate Data; // Tekst is date_text, Znacznik src_flag
    QString Miejsce;
    QString Opis;
    qint64 ZwiazekId = 0; // the union of a couple event
    QString Partner; // display name of the other partner of a couple event
    bool OdUrodzenia = false; // the first date is the person's birth date
    bool DoSmierci = false; // the second date is the death date, or today while not marked dead
    TOcenaFaktu Ocena;
};
using TZdarzeniaEdycja = QVector<TZdarzenieEdycja>;

// One descriptive attribute being edited.
struct TAtrybutEdycja {
    qint64 Id = 0; // 0 or less: a new attribute
    QString Klucz;
    QString Wartosc;
    TKroDate Data; // first date only
    QString Miejsce;
    QString Notatka;
    qint32 Kolejnosc = 0; // sort_order
    TOcenaFaktu Ocena; // Preferowany stays off
};
using TAtrybutyEdycji = QVector<TAtrybutEdycja>;

// One entry of the person editor: an event or an attribute.
struct TWpisEdycja {
    qint64 Id = 0;
    bool Atrybut = false;
    QString Typ; // event_type or attr_key
    QString Opis; // description or attr_value
    TKroDate Data;
    QString Miejsce;
    QString OpisAtrybutu; // note of an attribute
    qint64 ZwiazekId = 0;
    QString Partner;
    bool OdUrodzenia = false;
    bool DoSmierci = false;
    TOcenaFaktu Ocena;
    TAdres Adres; // of a residence event or a mail-address attribute
    QString Zawod; // the linked occupation item
    QString Instytucja; // the linked employer, school or military unit
    // sort_order of an attribute, carried so that a save keeps the stored order.
    qint32 Kolejnosc = 0;
};
using TWpisyEdycji = QVector<TWpisEdycja>;

// --- Events and attributes ---

// The person's own events and the couple events of the person's unions
// (derived ones left out), by date key and id; the events that last until
// death get their end date.
void ZdarzeniaOsobyDoEdycji(TZdarzeniaEdycja& lista, TKroDb& db, qint64 osobaId);
// The person's attributes by sort order and id.
void AtrybutyOsobyDoEdycji(TAtrybutyEdycji& lista, TKroDb& db, qint64 osobaId);

// Saves one event of the person; a new couple event is refused here (it is
// made at its union). An existing couple event stays the union's.
qint64 ZapiszZdarzenieOsoby(TKroDb& db, qint64 osobaId, const TZdarzenieEdycja& z);
qint64 ZapiszZdarzeniePary(TKroDb& db, qint64 zwiazekId, const TZdarzenieEdycja& z);
// The common writer: scope "union" writes union_id, any other scope
// person_id. An existing row is rewritten only when its visible content
// changed, and only then gets updated_at.
qint64 ZapiszZdarzenie(TKroDb& db, const QString& zakres, qint64 wlascicielId, const TZdarzenieEdycja& z);
qint64 ZapiszAtrybut(TKroDb& db, qint64 osobaId, const TAtrybutEdycja& a);
// Each in its own block; nothing for an id of 0 or less. Deleting a couple
// event puts its union's marriage events in order again.
void UsunZdarzenie(TKroDb& db, qint64 id);
void UsunAtrybut(TKroDb& db, qint64 id);

// The columns of an event row aliased e (its place joined as pl) that
// ZdarzenieEdycjiZWiersza reads, in its order; the union loader of couple
// events reads them too.
QString KolumnyZdarzeniaEdycji();
// The record of the current row: date, place, description, flags and
// evaluation (Wczytana on); no union and no partner.
TZdarzenieEdycja ZdarzenieEdycjiZWiersza(const TKroWiersze& w);

// --- Places ---

// The place of that (trimmed) name, else the place of a name row of that
// text (primary rows first), else a new place; among several the lowest id.
// 0 for a blank name.
qint64 ZnajdzLubDodajMiejsce(TKroDb& db, const QString& nazwa);
// The place to store for a row whose place is now obecne (0: none): kept
// while its name or one of its name rows still reads nazwa, otherwise
// ZnajdzLubDodajMiejsce. So re-saving a row never moves it to a namesake.
qint64 MiejsceDlaNazwy(TKroDb& db, qint64 obecne, const QString& nazwa);
// Replaces the list by every place name, duplicates and blanks included.
void NazwyMiejsc(TKroDb& db, QStringList& lista);

// --- Dates that follow birth and death ---

// The death date of a person marked dead (empty without a dated death),
// today's date otherwise.
void DataSmierciLubDzis(TKroDate& data, TKroDb& db, qint64 osobaId);
// Re-derives the flagged dates of one person's events.
void PrzeliczDatyWzgledne(TKroDb& db, qint64 osobaId);

// --- The person editor's entry list ---

// The person's events, then its attributes, with dictionary items and addresses.
void WpisyOsoby(TWpisyEdycji& lista, TKroDb& db, qint64 osobaId);
// A residence event or a mail-address attribute.
bool WpisZAdresem(const TWpisEdycja& w);
TWpisEdycja WpisZZdarzenia(const TZdarzenieEdycja& z);
TZdarzenieEdycja ZdarzenieZWpisu(const TWpisEdycja& w);
TWpisEdycja WpisZAtrybutu(const TAtrybutEdycja& a);
TAtrybutEdycja AtrybutZWpisu(const TWpisEdycja& w);
// Deletes the row behind an entry; nothing for an Id of 0 or less.
void UsunWpisOsoby(TKroDb& db, const TWpisEdycja& w);
// Stores or clears the address link of a saved entry (row id above 0). An
// unchanged address and link are not written. An address left without any
// reference stays until UsunOsieroconeAdresy.
void ZapiszAdresWpisu(TKroDb& db, const TWpisEdycja& w, qint64 idWiersza);
// Links a saved entry to the occupation and institution items.
void ZapiszSlownikiWpisu(TKroDb& db, const TWpisEdycja& w, qint64 idWiersza);

// --- Persons ---

// One person being edited: the person row and its primary name row.
struct TOsobaEdycja {
    qint64 Id = 0; // 0 or less: a person not yet stored
    QString Imie1;
    QString Imie2;
    QString Nazwisko;
    QString Rodowe;
    QString Plec = QStringLiteral("U");
    bool Zmarly = false; // decides the stored life status on save
    QString StanZycia; // life_status as loaded
    QString Notatka;
    TFormyOsoby Formy; // name forms in other languages
    bool Wczytana = false; // Formy are authoritative and written on save
};

// Fills the record; an id of 0 or less gives a new person (sex "U").
void WczytajOsobe(TOsobaEdycja& o, TKroDb& db, qint64 osobaId);
// Inserts or updates the person and its primary name row (and with
// Wczytana its name forms); the person id. Opens no block of its own.
qint64 ZapiszOsobe(TKroDb& db, const TOsobaEdycja& o);
// The person, its entries and the removed entries in one block; the person id.
qint64 ZapiszOsobeZWpisami(TKroDb& db, const TOsobaEdycja& o, const TWpisyEdycji& wpisy, const TWpisyEdycji& usuniete);
// Deletes the person in one block, with the person's own unions that are
// left without any partner. Nothing for an id of 0 or less.
void UsunOsobe(TKroDb& db, qint64 osobaId);
// The person whose uuid (or old identifier) is the text, letter case and
// surrounding blanks ignored; 0 when none.
qint64 OsobaPoIdentyfikatorze(TKroDb* db, const QString& identyfikator);
// Lets the periods that last until death of persons not marked dead end
// today; once per family file and day, and never raises.
void PrzedluzOkresyDoDzis(TKroDb* db);
