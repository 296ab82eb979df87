// Skins: named sets of colours and measures that dress a family diagram, a
// tree page or a fan chart. A skin travels as a ".kskin" zip archive holding
// the text "skorka.txt" (key=value lines) and optionally a picture
// "miniatura.png"; the user's skins live in the program folder's skins/.
#pragma once

#include "diagram/KroDiagramPalety.h"
#include "outputs/KroHtmlExport.h"
#include "outputs/KroKolory.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class QImage;

enum TRodzajSkorki : int32_t {
    rsDiagram = 0,
    rsDrzewo = 1,
    rsWachlarz = 2,
};

// Only rkSzyna is drawn; the other two are accepted words of the file.
enum TRodzajKresek : int32_t {
    rkSzyna = 0,
    rkProsta = 1,
    rkLuk = 2,
};

struct TSkorka {
    TRodzajSkorki Rodzaj = rsDiagram;
    QString Nazwa;
    QString Autor;
    QString Wersja;
    QString Licencja;
    QString Opis;
    QString Plik; // full path of the archive; empty for the built-in skin
    bool Wbudowana = false;
    TPaletaDiagramu KoloryDiagramu;
    TPaletaDrzewa KoloryDrzewa;
    double SzerokoscRamkiMm = 40;
    double ZaokraglenieMm = 1.2;
    double GruboscKreskiMm = 0.35;
    double CzcionkaPt = 9;
    TRodzajKresek RodzajKresek = rkSzyna;
    bool PoLuku = false;
};

using TSkorkiLista = QList<TSkorka>;

// The translated word of the kind; anything but 1 and 2 gives the diagram word.
QString NazwaRodzajuSkorki(TRodzajSkorki rodzaj);
// The fixed file word: "diagram", "drzewo", "wachlarz".
QString KodRodzajuSkorki(TRodzajSkorki rodzaj);
// The kind whose file word equals the trimmed text (ASCII case ignored);
// false with rsDiagram when none does.
bool RodzajSkorkiZTekstu(const QString& tekst, TRodzajSkorki& rodzaj);
// The same for "szyna", "prosta", "luk"; false with rkSzyna.
bool RodzajKresekZTekstu(const QString& tekst, TRodzajKresek& styl);
QString KodRodzajuKresek(TRodzajKresek styl);
// The built-in skin of a kind, its texts in the interface language.
TSkorka SkorkaDomyslna(TRodzajSkorki rodzaj);

// --- skorka.txt ---

// The whole text of skorka.txt (UTF-8 when stored, CR LF after every line).
// A line break inside a text field is written as a blank, since the format
// has no escape for it and a break would start a line of its own.
QString ZapiszSkorkaTxt(const TSkorka& skorka);
// True when the text is a skin: the skin holds what was read and the
// remarks one line per problem (CR LF between them). False when refused:
// the remarks hold the one reason and the skin the defaults with no name.
bool CzytajSkorkaTxt(const QString& tekst, TSkorka& skorka, QString& uwagi);

// --- archives ---

// The most entries an archive may hold and the largest entry read from it,
// by its directory and by what decompressing actually gives.
inline constexpr int64_t kNajwiecejWpisowSkorki = 256;
inline constexpr int64_t kNajwiekszyWpisSkorki = 8 * 1024 * 1024;
// The largest miniature picture decoded, in megabytes of pixels.
inline constexpr int kGranicaMiniaturyMb = 64;

// The bytes of one entry (name compared without regard to letter case),
// read into memory only; false for a missing file, no zip, too many
// entries, an entry too big by its directory or while inflating, or no
// such entry.
bool WyjmijWpisZipa(const QString& archiwum, const QString& nazwa, QByteArray& cel);
bool WyjmijMiniature(const QString& archiwum, QByteArray& cel);
// The miniature decoded with the allocation limit above; false when there
// is none or it cannot be decoded.
bool WczytajMiniature(const QString& archiwum, QImage& obraz);

bool WczytajSkorke(const QString& plik, TSkorka& skorka, QString& uwagi);
// Writes the archive (replacing a file there) with skorka.txt and, when the
// picture is not empty, miniatura.png; missing folders are made. False on
// any failure, leaving an older file as it was.
bool ZapiszSkorke(const QString& plik, const TSkorka& skorka, const QByteArray& miniatura = QByteArray());

// The program folder's skins/ with a trailing "/"; the program never makes it.
QString KatalogSkorek();
// The built-in skin of the kind first, then the folder's readable skins of
// that kind sorted by name (letter case ignored, equal names kept in
// listing order).
void ListaSkorek(TSkorkiLista& lista, const QString& katalog, TRodzajSkorki rodzaj);
