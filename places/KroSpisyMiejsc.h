// The place index: read-only SQLite files in slowniki/miejscowosci of the
// program folder, one per country and one of camps, that list localities
// with their kinds, today's units, coordinates, source identifiers and other
// names. They are found and opened once per run, read-only and checked for
// the expected columns; a file that fails the check is refused with a
// message and the others are used. Searches go by the folded keys of
// KroSpisMiejsc (exact or by prefix), hits are ranked, and the texts that
// describe sources, camp kinds and names taken over come from here.
//
// Index file format (what every index file must hold):
//   place(id, name, kind, kind_src, parent_name, parent_ext, lat, lon,
//         unit1, unit2, unit3, ext_id, population[, country])
//   name(place_id, name, key, lang, kind)   kind: main, hist, alt, foreign,
//         translit, core (the last two searched, never shown)
//   meta(key, value)   country, source, source_date, places, kind ("camps")
// with indexes on name(key) and name(place_id), which every search uses.
#pragma once

#include <QString>
#include <QVector>

class TKroDb;

// The description of one index file.
struct TSpis {
    QString Kraj {}; // country code, upper case ("OBOZY" for the camps index)
    QString Plik {}; // full path
    QString Zrodlo {}; // meta source: prng, geonames, wikidata
    QString DataZrodla {}; // meta source_date
    qint32 Miejsc = 0; // meta places
    bool Obozy = false; // meta kind is "camps"
};
using TSpisy = QVector<TSpis>;

// A file of the index folder that was not taken, with the reason.
struct TSpisOdrzucony {
    QString Plik;
    QString Powod;
};
using TSpisyOdrzucone = QVector<TSpisOdrzucony>;

// One hit of a search.
struct TPozycjaSpisu {
    QString Kraj; // the index's code, or for a camp the camp's own country
    QString Spis; // the code of the index it came from
    qint64 Id = 0; // the entry's id in that index
    QString Nazwa;
    QString Trafienie; // the other name that matched; '' for its own name
    QString Rodzaj; // a place type code of the family dictionary
    QString RodzajZrodlowy; // kind_src
    QString Nadrzedne; // the locality it belongs to
    QString NadrzedneZewn;
    bool MaWspolrzedne = false;
    double Lat = 0.0; // rounded to 7 decimal places
    double Lon = 0.0;
    QString Jednostka1;
    QString Jednostka2;
    QString Jednostka3;
    QString IdZewnetrzne; // TERYT in a PRNG index, else a GeoNames id when numeric
    QString Zrodlo; // the index's source
    qint64 Ludnosc = 0;
};
using TPozycjeSpisu = QVector<TPozycjaSpisu>;

// One other name of an entry.
struct TNazwaSpisu {
    QString Nazwa;
    QString Jezyk;
    QString Rodzaj; // hist, alt, foreign, ...
};
using TNazwySpisu = QVector<TNazwaSpisu>;

// ---------------------------------------------------------------- index files

// slowniki/miejscowosci of the program folder, with a trailing "/".
QString KatalogSpisow();
// Opens the index files into the run's cache while it is empty: the index of
// the user's country first, the others by code.
void OtworzSpisy();
// The open indexes, in cache order (opens them when needed).
TSpisy ListaSpisow();
// The files refused at the last opening, with their reasons.
TSpisyOdrzucone OdrzuconeSpisy();
// One message naming every refused file and why; '' when none was refused.
QString KomunikatOdrzuconychSpisow();
// Closes every index and empties the cache (at the end of the run, and for
// tests that lay out other files).
void ZamknijSpisy();

// ---------------------------------------------------------------- search

// The hits of a name over the indexes (one index when the country code is
// given), exact or by prefix of the search key, ranked and cut to the limit.
TPozycjeSpisu SzukajWSpisach(const QString& nazwa, const QString& kraj, qint32 limit, bool dokladnie);
TPozycjeSpisu SzukajMiejscowosci(const QString& nazwa, const QString& kraj, qint32 limit);
// The exact search with the limit 500.
TPozycjeSpisu SzukajDokladnie(const QString& nazwa, const QString& kraj);
// Ranks hits: own name equal to the key first, then city, town, village,
// then by population, then by name; equal hits keep their order.
void SortujPozycje(TPozycjeSpisu& pozycje, const QString& klucz);

// ---------------------------------------------------------------- one hit

// The index code of the hit: Spis, or Kraj when Spis is empty.
QString KrajPozycji(const TPozycjaSpisu& p);
// The open database of the hit's index; nullptr when it is not open.
TKroDb* BazaPozycji(const TPozycjaSpisu& p);
// The other names of the entry, without its own name and the hidden kinds.
TNazwySpisu NazwyPozycji(const TPozycjaSpisu& p);
// The non-blank units 1 to 3 joined by ", ".
QString PodzialDzis(const TPozycjaSpisu& p);
// city 0, town 1, village 2, anything else 3.
qint32 RangaRodzaju(const QString& rodzaj);

// ---------------------------------------------------------------- texts

// The source of an index in words, with its date.
QString OpisZrodlaSpisu(const TSpis& s);
// The camp description of a kind_src of the camps index.
QString OpisObozu(const QString& rodzajZrodlowy);
// The note written with a name taken over from the index.
QString UwagaNazwySpisu(const QString& rodzaj);
