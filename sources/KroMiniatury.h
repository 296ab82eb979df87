// Thumbnails of stored files: a picture, or the region ("kadr") of it that a
// link keeps, fitted into a box, kept in one process-wide cache of at most
// 200 pictures (emptied whole when full, and by WyczyscMiniatury whenever
// files or links may have changed); and the placeholder page of a file that
// is no raster picture. Every decode of a stored picture goes through
// WczytajObrazMedium, which refuses what ObrazZaDuzy refuses and sets the
// decoder's allocation limit.
//
// Thread-safe: thumbnails may be made on any thread (MiniaturaWTle,
// PrzygotujMiniatury use the global thread pool); only QImage crosses
// threads. IkonaDokumentu draws text and belongs to the GUI thread.
#pragma once

#include <QFuture>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>

// The mode of a thumbnail: in a box with white margins, or just the fitted picture.
enum class TTrybMiniatury { Pole, Kadr };

// True for the raster extensions (jpg jpeg png bmp gif tif tiff ico xpm
// webp), trimmed, in any letter case, with or without the dot.
bool CzyObrazRastrowy(const QString& rozszerzenie);
// The pixel rectangle of a region within a w x h picture, clamped to it; the
// whole picture for an empty, unreadable or empty-after-clamping region.
QRect ProstokatKadru(const QString& kadr, int w, int h);
// Where a srcW x srcH picture lands fitted (and centred) into a boxW x boxH
// box; smaller pictures are enlarged; each side at least 1.
QRect ProstokatDopasowany(int srcW, int srcH, int boxW, int boxH);
QString KluczMiniatury(const QString& sciezka, const QString& kadr, int w, int h, TTrybMiniatury tryb);

// Decodes a stored picture upright (as its EXIF orientation says),
// optionally cut to the clip rectangle and scaled to the given size on the
// way (JPEG decodes smaller then, much faster); a clip and a size are of the
// picture as stored, so they are given only for one that ObrazObracany
// does not name. False with the user's message in blad (may be null): too
// large (the header), unreadable, or empty.
bool WczytajObrazMedium(const QString& sciezka, QImage& obraz, QString* blad = nullptr, const QRect& wycinek = QRect(),
    const QSize& skala = QSize());

// The picture's size as stored (from its header; invalid when unknown) and
// whether it is turned or mirrored to be shown upright.
QSize RozmiarDoDekodowania(const QString& sciezka, bool& obracany);

// The cached thumbnail, made when missing; a null image for an empty path, a
// missing file, a non-raster extension, a too large or unreadable picture.
// Callers get their own copy.
QImage Miniatura(const QString& sciezka, const QString& kadr, int w, int h, TTrybMiniatury tryb);
// A w x h picture with the thumbnail fitted and centred on white.
QImage MiniaturaWPolu(const QString& sciezka, const QString& kadr, int w, int h);
// Exactly as large as the fitted picture.
QImage MiniaturaDopasowana(const QString& sciezka, const QString& kadr, int w, int h);
// The thumbnail when the cache holds it; a null image otherwise (nothing is decoded).
QImage MiniaturaZPamieci(const QString& sciezka, const QString& kadr, int w, int h, TTrybMiniatury tryb);
// The same made on the global thread pool.
QFuture<QImage> MiniaturaWTle(const QString& sciezka, const QString& kadr, int w, int h, TTrybMiniatury tryb);

// One thumbnail to make.
struct TZamowienieMiniatury {
    QString Sciezka, Kadr;
    int W = 0, H = 0;
    TTrybMiniatury Tryb = TTrybMiniatury::Pole;
};
// Makes the thumbnails on every core and waits for them (the images in order).
QVector<QImage> PrzygotujMiniatury(const QVector<TZamowienieMiniatury>& zamowienia);

// A w x h placeholder page showing the extension (upper-cased, dots
// removed, "?" when nothing is left) with an optional caption below it.
QImage IkonaDokumentu(const QString& rozszerzenie, const QString& podpis, int w, int h);

// Empties the cache; thumbnails being made meanwhile are not kept.
void WyczyscMiniatury();
// The number of cached thumbnails.
int LiczbaMiniatur();
// The cache's bound.
constexpr int kMiniaturWPamieci = 200;
