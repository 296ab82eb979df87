// Historical events (table "hist_event"): storing them, who of the family
// lived during one, and which events touched one person's life.
//
// Writes: hist_event. No block of its own (its callers open one). Refusals are
// EKroHistoria, raised before anything is written; database errors pass on
// unchanged.
#pragma once

#include "core/KroBlad.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TKroDb;

KRO_WYJATEK(EKroHistoria, EKro);

struct TWydarzenieHist {
    qint64 Id = 0;
    QString Nazwa;
    qint32 Rok = 0;
    qint32 Miesiac = 0;
    qint32 Dzien = 0;
    qint32 RokDo = 0; // the end, 0 when not given
    qint32 MiesiacDo = 0;
    qint32 DzienDo = 0;
    QString Zasieg; // a scope code (KodyZasiegow) or free text
    qint64 MiejsceId = 0; // a place narrows the event to it and the places below it
    QString Miejsce;
    QString Opis;
};
using TWydarzeniaHist = QVector<TWydarzenieHist>;

struct TWydarzenieWZyciu {
    TWydarzenieHist Wydarzenie;
    qint32 Wiek = 0; // the person's age in the event's start year
    QString MiejscePobytu; // where the person was; empty for world and European events
};
using TWydarzeniaWZyciu = QVector<TWydarzenieWZyciu>;

struct TOsobaWHistorii {
    qint64 OsobaId = 0;
    QString Osoba;
    qint32 RokUr = 0;
    qint32 RokZm = 0;
    qint32 Wiek = 0; // in the event's start year
};
using TOsobyWHistorii = QVector<TOsobaWHistorii>;

// One dated, placed fact of a person.
struct TPobyt {
    qint32 RokOd = 0;
    qint32 RokDo = 0;
    QString Typ;
    bool Okres = false; // a period: without an end it lasts to the next fact of its type
    qint64 MiejsceId = 0;
    QString Miejsce;
};
using TPobyty = QVector<TPobyt>;

// ---------------------------------------------------------------- interface

// The sixteen scope codes in list order ("świat" ... "kraj:GB" ... "parafia").
const QStringList& KodyZasiegow();
// Every event by date, then name.
TWydarzeniaHist WczytajWydarzeniaHist(TKroDb& db);
// The event of id; an empty record when there is none.
TWydarzenieHist CzytajWydarzenieHist(TKroDb& db, qint64 id);
// Inserts (Id 0) or updates an event and returns its id. Refuses a blank
// name, no start year, an end before the start and a day the month lacks.
qint64 ZapiszWydarzenieHist(TKroDb& db, const TWydarzenieHist& w);
void UsunWydarzenieHist(TKroDb& db, qint64 id);
// The year, month and year, or whole date in words; empty without a year.
QString TekstDatyHist(qint32 rok, qint32 miesiac, qint32 dzien);
// The start date, and " - " the end date when it differs.
QString OkresWydarzeniaHist(const TWydarzenieHist& w);
// The caption of a scope code ("kraj:XX" the country's name); any other text as given.
QString EtykietaZasiegu(const QString& kod);
// The scope code of a code or caption (program's case folding); else the text trimmed.
QString ZasiegZEtykiety(const QString& tekst);
// The persons born by the event's end and not dead (or 100 years old) before
// its start, with an event at its place or below when it has one; by birth year.
TOsobyWHistorii OsobyZyjaceWtedy(TKroDb& db, qint64 idWydarzenia);
// The events of a person's lifetime (birth to death, else 100 years) that
// touched the person: world and European ones, and those whose place or
// scope covers where the person was at the time; in date order.
TWydarzeniaWZyciu OsCzasuOsoby(TKroDb& db, qint64 idOsoby);

// ---------------------------------------------------------------- steps (for tests)

// The place is the area or lies below it (at most 50 levels up).
bool MiejsceLezyW(TKroDb& db, qint64 idMiejsca, qint64 idObszaru);
// The place belonged in the year to a partition (rodzaj "zabór") or state
// ("państwo") matching the LIKE pattern: by its jurisdiction period, else by
// the old jurisdiction rows of it and its parents.
bool PrzynaleznoscPasuje(TKroDb& db, qint64 idMiejsca, qint32 rok, const QString& rodzaj, const QString& wzorzec);
// The place lay in the country in the year: by its jurisdiction period, the
// country code of it or a parent, or an old jurisdiction row.
bool MiejsceWKraju(TKroDb& db, qint64 idMiejsca, qint32 rok, const QString& kodKraju);
// The event's place or scope covers the stay (OsCzasuOsoby's test).
bool WydarzenieDotyczy(TKroDb& db, const TWydarzenieHist& w, const TPobyt& pobyt);

// ---------------------------------------------------------------- upgrade steps

// Version 25: table "hist_event".
void ZalozTabeleHistorii(TKroDb& db);
