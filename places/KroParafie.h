// Parishes, civil registry offices and Jewish communities (table "parish")
// with the places they covered in which years (table "parish_extent").
//
// Writes: parish, parish_extent, the note of place and the rows of place_admin
// it takes over. No block of its own (its callers open one). Refusals are
// EKroParafie, raised before anything is written; database errors pass on
// unchanged.
#pragma once

#include "core/KroBlad.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TKroDb;

KRO_WYJATEK(EKroParafie, EKro);

struct TParafia {
    qint64 Id = 0;
    QString Nazwa;
    QString Rodzaj = QStringLiteral("parafia"); // KodyRodzajowParafii
    QString Wyznanie; // KodyWyznan, or blank
    qint64 IdSiedziby = 0;
    QString NazwaSiedziby;
    QString Dekanat;
    QString Diecezja;
    qint64 IdRepozytorium = 0;
    QString NazwaRepozytorium;
    QString Notatka;
    qint32 LiczbaMiejsc = 0; // distinct places of its extent rows
};
using TParafie = QVector<TParafia>;

// One extent row: a card covered a place in the years (0: open).
struct TZasieg {
    qint64 Id = 0;
    qint64 IdParafii = 0;
    QString NazwaParafii;
    QString Wyznanie;
    qint64 IdMiejsca = 0;
    QString NazwaMiejsca;
    qint32 RokOd = 0;
    qint32 RokDo = 0;
    QString Notatka;
};
using TZasiegi = QVector<TZasieg>;

// The counters of the move of parish data into cards, and the source rows
// left out because they had no name (one text line each).
struct TPrzeniesienieParafii {
    qint32 ZRepozytoriow = 0;
    qint32 ZMiejsc = 0;
    qint32 Zasiegi = 0;
    qint32 DoNotatek = 0;
    QStringList Pominiete;
};

// ---------------------------------------------------------------- interface

// The kind codes (parafia, usc, gmina_zyd) and denomination codes in list order.
const QStringList& KodyRodzajowParafii();
const QStringList& KodyWyznan();
// The cards whose name or seat's name holds the filter (ASCII case ignored), by name.
TParafie ListaParafii(TKroDb& db, const QString& filtr);
// The card of id; an empty record when there is none.
TParafia CzytajParafie(TKroDb& db, qint64 id);
// The card of that name (program's case folding, trimmed); 0 when none.
qint64 IdParafiiPoNazwie(TKroDb& db, const QString& nazwa);
// Inserts (Id 0) or updates a card and returns its id; a blank kind is
// "parafia". Refuses a blank name and a name another card has.
qint64 ZapiszParafie(TKroDb& db, const TParafia& parafia);
// Deletes the card and its extent rows.
void UsunParafie(TKroDb& db, qint64 id);
// The extent rows of a card by place, and of a place by year.
TZasiegi ZasiegiParafii(TKroDb& db, qint64 idParafii);
TZasiegi ZasiegiMiejsca(TKroDb& db, qint64 idMiejsca);
// Replaces the extent rows of a card (rows without a place are dropped) or
// of a place (rows without a card are dropped).
void ZapiszZasiegiParafii(TKroDb& db, qint64 idParafii, const TZasiegi& zasiegi);
void ZapiszZasiegiMiejsca(TKroDb& db, qint64 idMiejsca, const TZasiegi& zasiegi);
// One extent row with the years and note of zasieg.
void DodajZasieg(TKroDb& db, qint64 idParafii, qint64 idMiejsca, const TZasieg& zasieg);
// The years of the row in words.
QString OpisLatZasiegu(const TZasieg& zasieg);
// The caption of a kind or denomination code; an unknown code as given.
QString EtykietaRodzajuParafii(const QString& kod);
QString EtykietaWyznania(const QString& kod);
// "Name (denomination)", or the kind without a denomination: a line of a choice list.
QString OpisParafiiDoWyboru(const TParafia& parafia);

// ---------------------------------------------------------------- upgrade steps

// Version 36: tables "parish" and "parish_extent".
void ZalozTabeleParafii(TKroDb& db);
// Version 36: the card of the name, else a new one with the seat and
// repository given (licznik counts it).
qint64 ParafiaZNazwy(TKroDb& db, const QString& nazwa, qint64 idSiedziby, qint64 idRepozytorium, qint32& licznik);
// Version 36: cards from the parish repositories and the places of type
// parish, extent rows from the old parish jurisdiction rows; the other old
// rows go to their place's note, and the old rows are deleted.
TPrzeniesienieParafii PrzeniesParafie(TKroDb& db);
