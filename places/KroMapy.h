// Maps of the family: the map model (points with counts and detail lines,
// and the places that cannot be drawn for want of coordinates), the queries
// that build it (births, one person's route, places of record citations,
// the extent of a parish) and the pages that show it: an interactive page
// over Leaflet and on-line tiles, or an SVG contour page that needs nothing
// outside the file. The model holds plain text; only the page writer
// escapes it.
#pragma once

#include "app/KroTekstStrony.h" // TekstJs, which the pages use
#include "core/KroBlad.h"

#include <QHash>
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

private:
    // Where each place's point and each name without coordinates stands in
    // the lists, so that a map of a whole family adds its rows in constant
    // time. Made again from the lists when they changed from outside.
    QHash<qint64, int> indeksPunktow_;
    QHash<QString, int> indeksBezWspolrzednych_;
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

// ---------------------------------------------------------------- pages

// Writes the page of the map into export/mapy/ of the program folder as
// "<nazwa>.html" (UTF-8, CR LF line ends), replacing an earlier one through
// a save file, and returns its path. The name is one file name. Raises
// EKroMapy when the page cannot be written or the country outlines cannot
// be read.
QString ZapiszMape(const TMapa& mapa, const QString& katalogProgramu, const QString& nazwa, bool kontur);
// The page text: the contour page, or the interactive page over Leaflet
// read from modules/mapy/leaflet/ of the program folder.
QString StronaMapy(const TMapa& mapa, const QString& katalogProgramu, bool kontur);
QString StronaLeaflet(const TMapa& mapa, const QString& katalogProgramu);
QString StronaKonturowa(const TMapa& mapa, const QString& katalogProgramu);
// Whether the family's setting "mapy.podklad" asks for contour pages.
bool MapaKonturowa(TKroDb& db);

// ---------------------------------------------------------------- steps (for tests)

// Text for HTML: "&", "<", ">" and the double quote as entities.
QString TekstHtml(const QString& s);
// A number with at most six decimals and "." whatever the locale.
QString LiczbaDoStrony(double x);
// The part of a place name before its first comma (not a leading one).
QString KrotkaNazwaMiejsca(const QString& nazwa);
int NajwiekszaLiczba(const TMapa& mapa);
// The marker radius: 5 to 18 pixels, its area growing with the count.
double PromienPunktu(const TPunktMapy& punkt, int najwieksza);
// The estimated width of a text at the font size.
double SzerokoscTekstu(const QString& tekst, double rozmiar);

// The geographic window of the contour page (1100 by 760 pixels).
struct TWidokMapy {
    double Pld = 0; // southern latitude
    double Pln = 0; // northern latitude
    double Zach = 0; // western longitude
    double Wsch = 0; // eastern longitude
    double Skala = 0; // pixels per degree of longitude
    double Cos = 1; // cosine of the middle latitude, at least 0.2
};
TWidokMapy UstawWidok(const TMapa& mapa);
// The property with the country's name in the language of the texts.
QString KluczNazwyKraju();
// The graticule of the window.
QString SiatkaWspolrzednych(const TWidokMapy& w);
// The outlines and labels of the countries of the GeoJSON file within the
// window; empty when the file is missing.
QString KonturyPanstw(const TWidokMapy& w, const QString& plik);
