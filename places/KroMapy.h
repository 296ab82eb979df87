// Maps of the family: the map model (points with counts and detail lines,
// and the places that cannot be drawn for want of coordinates), the queries
// that build it (births, one person's route, places of record citations,
// the extent of a parish) and the pages that show it: an interactive page
// over Leaflet and on-line tiles, or an SVG contour page that needs nothing
// outside the file. The model holds plain text; only the page writer
// escapes it.
#pragma once

#include "core/KroBlad.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class TKroDb;

KRO_WYJATEK(EKroMapy, EKro);

// One place on a map.
struct TPunktMapy {
    qint64 IdMiejsca = 0; // place.id: points merge by it
    QString Nazwa;
    double Szer = 0.0; // latitude, north positive
    double Dl = 0.0; // longitude, east positive
    qint32 Liczba = 0; // persons, events or records counted here
    QStringList Wiersze; // detail lines in the order added
};
using TPunktyMapy = QVector<TPunktMapy>;

// A place met without coordinates and how many rows named it.
struct TMiejsceBezWspolrzednych {
    QString Nazwa;
    qint32 Liczba = 0;
};

class TMapa {
public:
    QString Tytul;
    QString Podtytul;
    bool Trasa = false; // a numbered route: only MapaWedrowek
    TPunktyMapy Punkty; // in the order first added
    QList<TMiejsceBezWspolrzednych> BezWspolrzednych;

    // The index of the place's point, made when needed. On a route only the
    // last point is looked at, so a place visited again later is a new stop.
    // The count is the caller's to raise.
    int DodajPunkt(qint64 idMiejsca, const QString& nazwa, double szer, double dl);
    // One more row naming a place without coordinates (names compared
    // without regard to letter case; a blank name is ignored).
    void DodajBezWspolrzednych(const QString& nazwa);
};

// ---------------------------------------------------------------- queries

// The SQL expression of the display name of the person given by the SQL
// expression ("e.person_id", "?"), "(bez nazwiska)" when there is none.
QString SqlNazwyOsoby(const QString& wyrazenieOsoby);
// Birth places of the family, or of the persons with the surname (or maiden
// name) equal to the trimmed text; with ukryjZyjacych the living are
// counted but their names and years are replaced.
TMapa MapaUrodzen(TKroDb& db, const QString& nazwisko, bool ukryjZyjacych);
// The numbered route of one person's life: the places of the person's
// events and of the unions' events, in date order, undated ones last.
TMapa MapaWedrowek(TKroDb& db, qint64 idOsoby);
// The places whose events carry citations of records, counted by citation.
TMapa MapaParafii(TKroDb& db);
// The seat and the extent of a parish or registry office; a year of 1 or
// more keeps only the extent rows of that year.
TMapa MapaZasieguParafii(TKroDb& db, qint64 idParafii, qint32 rok);
