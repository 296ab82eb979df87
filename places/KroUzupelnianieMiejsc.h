// Family places completed from the place index: an index entry fills what a
// place lacks (coordinates, type, country, source identifier, today's
// division as a jurisdiction period, other names, the parent locality) and
// never overwrites what the user entered; the candidates of one place are
// found under the variants of its name; the batch goes through the places
// not yet matched, applies the sure ones and asks a chooser about the rest.
// Every statement commits by itself unless the caller holds a block.
//
// Writes: place (coordinates, type, codes), place_name and place_jurisdiction
// from an index entry. No block of its own (its callers open one). No refusals
// of its own; database errors pass on unchanged.
#pragma once

#include "places/KroMiejsca.h"
#include "places/KroPrzynaleznosc.h"
#include "places/KroSpisyMiejsc.h"

#include <QStringList>

#include <functional>

class TKroDb;

// What one application changed.
struct TWynikZastosowania {
    bool ZmienioneWspolrzedne = false;
    bool ZmienionyRodzaj = false;
    bool ZmienionyPodzial = false;
    qint32 DodaneNazwy = 0;
    bool ZmienioneNadrzedne = false;
    // Country, TERYT and GeoNames writes are not reported.
    bool Zmienione() const
    {
        return ZmienioneWspolrzedne || ZmienionyRodzaj || ZmienionyPodzial || DodaneNazwy > 0 || ZmienioneNadrzedne;
    }
};

// The counts of a batch.
struct TUzupelnienieArchiwum {
    qint32 Sprawdzone = 0; // places checked
    qint32 Uzupelnione = 0; // places the application changed
    qint32 Samodzielnie = 0; // one sure candidate, applied without asking
    qint32 Wskazane = 0; // the user chose the entry
    qint32 Pominiete = 0; // skipped by the user, or ambiguous without a chooser
    qint32 BezTrafienia = 0; // no candidate at all
    bool Przerwane = false; // the user quit the batch
    QStringList Nieznalezione; // names of the places without a candidate, in order
};

// The chooser of a batch: the place, its candidates in ranked order, the
// places still to check after it and the chosen entry out; 0 = apply it,
// 1 = skip the place, 2 = quit the batch.
using TWyborZeSpisu = std::function<qint32(
    const TMiejsceSlownika& miejsce, const TPozycjeSpisu& kandydaci, qint32 pozostalo, TPozycjaSpisu& wybrana)>;

// ---------------------------------------------------------------- one place

// The first year of today's division of a country (1999 for Poland, else
// the start of the state's last period); 0 when unknown.
qint32 RokPodzialuDzis(TKroDb& db, const QString& kraj);
// Today's division of the entry as an open period, its note naming the
// source and its date.
TOkresPrzynaleznosci OkresZPozycji(TKroDb& db, const TPozycjaSpisu& pozycja);
// Fills what the place lacks from the entry. A parent found by name that
// lies in the place's own subtree is passed over (it would close a loop).
TWynikZastosowania ZastosujPozycje(TKroDb& db, qint64 idMiejsca, const TPozycjaSpisu& pozycja);

// ---------------------------------------------------------------- candidates and the batch

// The variants of a place name (split at "/", after cutting a "," detail
// and a note in parentheses, which comes out in wNawiasie).
QStringList RozbierzNazweMiejsca(const QString& nazwa, QString& wNawiasie);
// The three units of the period agree with the entry's.
bool PodzialZgodny(const TPozycjaSpisu& pozycja, const TOkresPrzynaleznosci& okres);
// Appends the hits not yet in the list (by index code and id).
void DodajBezPowtorzen(TPozycjeSpisu& lista, const TPozycjeSpisu& wiecej);
// The hits that do not come from the camps index.
TPozycjeSpisu BezObozow(const TPozycjeSpisu& pozycje);
// The index entries that fit a family place; pewny when one of them is sure.
TPozycjeSpisu KandydaciDlaMiejsca(TKroDb& db, qint64 idMiejsca, bool& pewny);
// Goes through the places not yet matched with the index, by name.
TUzupelnienieArchiwum UzupelnijZeSpisow(TKroDb& db, const TWyborZeSpisu& wybor);
