// Jurisdiction periods of places: which state, partition and units a place
// belonged to in which years, and the one rule for a place's jurisdiction
// in a year (year 0 = today), with inheritance from the parent place.
//
// Writes: place_jurisdiction, parent_id of place, and the administrative rows
// of place_admin it replaces. No block of its own (its callers open one). No
// refusals of its own; database errors pass on unchanged.
#pragma once

#include <QHash>
#include <QString>
#include <QVector>

class TKroDb;

// One period of a place (table "place_jurisdiction"); years 0 are open sides.
struct TOkresPrzynaleznosci {
    qint64 Id = 0;
    qint32 RokOd = 0;
    qint32 RokDo = 0;
    QString KodPanstwa; // a state code (KroPanstwa)
    QString Zabor; // a partition code, or blank
    QString Jednostka1; // the units by level: województwo, powiat, gmina in Poland
    QString Jednostka2;
    QString Jednostka3;
    QString Notatka;
};
using TOkresyPrzynaleznosci = QVector<TOkresPrzynaleznosci>;

// The counters of the move of the old jurisdiction rows (version 35).
struct TPrzeniesieniePrzynaleznosci {
    qint32 Okresy = 0; // periods made from old rows
    qint32 Dziedziczone = 0; // localities given a period from their parent places
    qint32 Usuniete = 0; // administrative places deleted
    qint32 Zachowane = 0; // administrative places kept because something uses them
    qint32 NowePanstwa = 0; // own states made from unknown names
};

// ---------------------------------------------------------------- interface

// The place's own periods by start year, then end year.
TOkresyPrzynaleznosci WczytajPrzynaleznosc(TKroDb& db, qint64 idMiejsca);
// Replaces the place's periods; empty ones are dropped.
void ZapiszPrzynaleznosc(TKroDb& db, qint64 idMiejsca, const TOkresyPrzynaleznosci& okresy);
// One more period of the place.
void DodajOkres(TKroDb& db, qint64 idMiejsca, const TOkresPrzynaleznosci& okres);
// No state, partition or unit (years and note do not count).
bool OkresPusty(const TOkresPrzynaleznosci& okres);
// The period holds the year; year 0 (today) only a period without an end.
bool OkresObejmuje(const TOkresPrzynaleznosci& okres, qint32 rok);
// The place's period of the year (the last one holding it); a place without
// periods of its own takes its parent's, up to 20 levels. An empty record for none.
TOkresPrzynaleznosci PrzynaleznoscWRoku(TKroDb& db, qint64 idMiejsca, qint32 rok);
// PrzynaleznoscWRoku of many places at once, from two reads of the whole
// tables (for lists of every place).
QHash<qint64, TOkresPrzynaleznosci> PrzynaleznosciWRoku(TKroDb& db, const QVector<qint64>& idMiejsc, qint32 rok);
// Adds the period as the place's current one (no end) unless it has one or
// the period is empty; true when added.
bool ZapewnijOkresBiezacy(TKroDb& db, qint64 idMiejsca, const TOkresPrzynaleznosci& okres);
// "State, partition, unit 1, pow. unit 2, gm. unit 3", the blank parts left out.
QString OpisPrzynaleznosci(TKroDb& db, const TOkresPrzynaleznosci& okres);
// The years of the period in words.
QString OpisLatOkresu(const TOkresPrzynaleznosci& okres);
// The caption of a partition code (rosyjski, pruski, austriacki); any other as given.
QString EtykietaZaboru(const QString& kod);
// The partition code a text names; empty for none.
QString KodZaboru(const QString& tekst);
// The captions of the three unit levels under a state (województwo, gubernia, Land, ...).
void NazwyJednostek(const QString& kodPanstwa, QString& poziom1, QString& poziom2, QString& poziom3);
// A place type that is a unit, not a locality: country, region, county, commune.
bool CzyTypAdministracyjny(const QString& typ);
// The state that held a partition in the year (the Austrian one before and
// after 1867, the Prussian one before and after 1871); empty for no partition.
QString PanstwoZaboru(const QString& zabor, qint32 rok);

// ---------------------------------------------------------------- upgrade steps

// Version 35: table "place_jurisdiction".
void ZalozTabelePrzynaleznosci(TKroDb& db);
// Version 35: the code of a state name; an unknown name becomes an own
// state and the counter of new states grows.
QString KodPanstwaLubNowy(TKroDb& db, const QString& nazwa, TPrzeniesieniePrzynaleznosci& liczniki);
// Version 35: turns the old jurisdiction rows and the administrative parent
// places into periods, gives localities their nearest non-administrative
// parent and deletes the administrative places nothing uses.
TPrzeniesieniePrzynaleznosci PrzeniesPrzynaleznosci(TKroDb& db);
