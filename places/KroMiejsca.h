// The place dictionary of a family: labels of the place types, reading,
// listing and saving places with the loop test of the parent chain, the
// alternate names, finding a place by a name, the cemeteries, how often a
// place is used, deleting and merging places, and the coordinate texts with
// the web map link. Errors are the general class EKro with this unit's texts.
//
// Writes: place, place_name, place_admin, place_jurisdiction, and on a merge
// the place references of every table and of parish. ScalMiejsca and
// ZapiszNazwyMiejsca run in one block each; the other writes open none.
// Refusals are EKro, raised before anything is written; database errors pass
// on unchanged.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TKroDb;

// One place as the windows show and edit it.
struct TMiejsceSlownika {
    qint64 Id = 0; // 0 = not stored yet / not found
    QString Nazwa;
    QString Rodzaj; // type code, "unknown" when the row has none
    qint64 NadrzedneId = 0; // 0 = no parent
    QString Nadrzedne; // the parent's name
    bool MaWspolrzedne = false; // both lat and lon are set
    double Lat = 0.0;
    double Lon = 0.0;
    QString ZrodloWspolrzednych;
    QString KodKraju;
    QString Teryt;
    qint64 GeonamesId = 0; // 0 = none
    QString Notatka;
    qint32 Uzyc = 0;
    QString Przynaleznosc; // the current jurisdiction in one line (place list only)
    QString Wyznanie; // '' when the file has no denomination column
    qint32 Pochowkow = 0; // burials and cremations (cemetery list only)
};
using TMiejscaSlownika = QVector<TMiejsceSlownika>;

// One alternate name of a place; years 0 are open.
struct TNazwaMiejsca {
    QString Nazwa;
    QString Jezyk;
    qint32 RokOd = 0;
    qint32 RokDo = 0;
    QString Notatka;
};
using TNazwyMiejsca = QVector<TNazwaMiejsca>;

// ---------------------------------------------------------------- dictionary

// The label of a place type code; any other code is returned unchanged.
QString EtykietaRodzajuMiejsca(const QString& kod);
// The tables with a place_id column in the file's schema, other than
// place_name, place_admin and place_jurisdiction.
QStringList TabeleZMiejscem(TKroDb& db);
// The uses of a place: child places, parish seats and rows of TabeleZMiejscem.
qint32 LiczbaUzycMiejsca(TKroDb& db, qint64 id);
// LiczbaUzycMiejsca under the name the jurisdiction code uses.
qint32 UzyciaMiejsca(TKroDb& db, qint64 id);
// The same count as an SQL expression for a query over place aliased p.
QString WyrazenieUzyc(TKroDb& db);
// Places whose name or an alternate name holds the filter (ASCII case
// ignored), by name; administrative places only when asked for.
TMiejscaSlownika ListaMiejsc(TKroDb& db, const QString& filtr, bool tylkoBezWspolrzednych, bool teAdministracyjne);
// Cemeteries whose name or parent's name holds the filter, by the parent's
// name (none first) and name, with their burials counted.
TMiejscaSlownika ListaCmentarzy(TKroDb& db, const QString& filtr);
// One place with its uses; Id 0 when there is no such row.
TMiejsceSlownika WczytajMiejsce(TKroDb& db, qint64 id);
// The place is the root or lies anywhere below it.
bool MiejsceWPoddrzewie(TKroDb& db, qint64 korzen, qint64 id);
// Inserts or updates the place; refuses an empty name, a name another place
// has and a parent inside the place's own subtree. The statements are
// separate: each commits unless the caller holds a block.
qint64 ZapiszMiejsce(TKroDb& db, const TMiejsceSlownika& miejsce);
// The alternate names (not primary) by start year, then name.
TNazwyMiejsca WczytajNazwyMiejsca(TKroDb& db, qint64 id);
// Replaces the alternate names in one block; the primary row stays.
void ZapiszNazwyMiejsca(TKroDb& db, qint64 id, const TNazwyMiejsca& nazwy);
// The place of exactly that name (trimmed), else the place of an alternate
// name of exactly that text (primary rows first); 0 when none.
qint64 IdMiejscaPoNazwie(TKroDb& db, const QString& nazwa);

// ---------------------------------------------------------------- deleting and merging

// Deletes a place nothing uses; a used place is refused with the count.
void UsunMiejsce(TKroDb& db, qint64 id);
// Merges place z into place doId: every reference moves, z's names become
// alternate names of doId and z is deleted, all in one block that is rolled
// back (and the error passed on) when a statement fails. The number of
// references moved: rows with place_id, child places and parish seats.
qint32 ScalMiejsca(TKroDb& db, qint64 z, qint64 doId);

// ---------------------------------------------------------------- coordinates

// A pair of coordinates in any usual written form (decimal degrees with a
// point or comma, degrees minutes seconds, hemisphere letters before or
// after, either order). The outputs are 0 until both parts are read, and
// hold them also when the range check fails.
bool ParsujWspolrzedne(const QString& tekst, double& lat, double& lon);
// One coordinate; the hemisphere letter is a space when none was given.
bool ParsujCzescWspolrzednej(const QString& tekst, double& wartosc, QChar& polkula);
// "50.061400, 19.936600" whatever the locale.
QString TekstWspolrzednych(double lat, double lon);
// The point on the OpenStreetMap web map.
QString LinkDoMapy(double lat, double lon);

// ---------------------------------------------------------------- upgrade steps

// The indexes the usage counts look places up by: child places, parish
// seats, and the place columns of events, attributes and historical events
// (the tables present). Run at the end of every upgrade.
void ZalozIndeksyMiejsc(TKroDb& db);
// Version 35, before parish cards exist: child places and rows of the tables
// given (TabeleZMiejscem read once by the caller).
qint32 UzyciaMiejscaPrzedParafiami(TKroDb& db, qint64 id, const QStringList& tabele);
