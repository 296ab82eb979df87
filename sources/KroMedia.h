// The media store: the family's files (scans, photos, documents, recordings,
// films) under media/ of the program folder, one row of "media" per distinct
// content (by SHA-256). Kinds and MIME types of extensions, stored paths, and
// adding one file or a whole folder.
//
// Stored paths (media.rel_path) are relative to the store folder and keep
// their stored form with backslashes ("media\skany\akt.jpg"), so that a
// family file and its store stay portable; SciezkaNaDysku is the one place
// where they become paths of this file system. A stored path that is
// absolute, names a drive or climbs out with ".." names no file.
//
// Failures raise the general exception class EKro with the unit's messages.
//
// Writes: media and media_link, and files in the family's media folder. No
// block of its own (its callers open one). Refusals and file errors are EKro,
// raised before the row is written; database errors pass on unchanged.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TKroDb;

// One stored file (a row of "media"). The empty record has Id 0 and the kind "scan".
struct TMediaInfo {
    qint64 Id = 0;
    QString Sha256;
    QString Rozszerzenie, Mime;
    qint64 Bajty = 0;
    QString Rodzaj = QStringLiteral("scan");
    QString RodzajOpis; // label of Rodzaj
    QString Nazwa, Tytul, Notatka;
    QString SciezkaMagazynu; // rel_path, stored form
    QString SciezkaOryginalu; // where it was added from
    QString DataWykonania, DataDodania;
    qint32 Powiazan = 0; // links of the file
    bool PlikIstnieje = false; // the stored file was there when the row was read
    qint64 ZrodloId = 0;
    QString ZrodloTytul;
};

// The six kind codes in the order scan, photo, document, audio, video, other.
extern const QStringList RodzajePlikow;

// Kind code and MIME type of an extension given without its dot, in any
// letter case ("other" and "" for anything unknown, a dot included).
QString RodzajPliku(const QString& rozszerzenie);
QString TypMime(const QString& rozszerzenie);
// Label of a kind code ("inne" for any other code).
QString EtykietaRodzajuPliku(const QString& rodzaj);
// The extension of a path, lower-cased, without its dot.
QString RozszerzeniePliku(const QString& sciezka);
// The extensions a folder import takes; false for an empty one.
bool ObslugiwaneRozszerzenie(const QString& rozszerzenie);

// The file system path of a stored path under the store folder; empty when
// the stored path is blank or would leave the store folder.
QString SciezkaNaDysku(const QString& katalogMagazynu, const QString& sciezkaMagazynu);
// A relative path of this file system in its stored form (backslashes).
QString SciezkaMagazynuZWzglednej(const QString& wzgledna);
// Absolute path of a stored file (SciezkaNaDysku of its rel_path).
QString SciezkaPliku(const QString& katalogMagazynu, const TMediaInfo& m);

// The path lies inside the folder (the folder itself is not inside it).
// Letter case counts: this file system tells names apart by it.
bool WKatalogu(const QString& katalog, const QString& sciezka);
// The path relative to the folder, with "/"; only for paths inside it.
QString SciezkaWzgledna(const QString& katalog, const QString& sciezka);
// A name that can be created on disk ("bez_nazwy" when nothing is left).
QString BezpiecznaNazwaPliku(const QString& nazwa);
// The name, or name-2, name-3, ... before the extension: the first not
// taken by a file in the folder.
QString WolnaNazwaPliku(const QString& katalog, const QString& nazwa);
// Copies a file's bytes stream to stream (an existing target is overwritten).
void KopiujPlik(const QString& zrodlo, const QString& cel);
qint64 RozmiarPliku(const QString& sciezka);
// A new record identifier with the prefix ("med").
QString NowyUuidMedium(const QString& przedrostek);

// The counters of a folder import.
struct TWynikKatalogu {
    qint32 Dodane = 0; // new rows
    qint32 JuzByly = 0; // content already stored
    qint32 Pominiete = 0; // unsupported extension
    qint32 Bledy = 0; // adding raised an error
};

// Adds one file and gives the id of its row. Content already stored gives
// the existing row (juz true) and changes nothing. A file inside the store
// folder is registered where it lies; any other is copied into
// media/<podkatalog>/ under a safe free name. A podkatalog that is absolute,
// names a drive or holds ".." is refused. When the row cannot be written
// the copy is removed again. Opens no block of its own.
qint64 DodajPlik(TKroDb& db, const QString& katalogMagazynu, const QString& plik, const QString& podkatalog, bool& juz);
// Adds every supported file of a folder into media/<safe folder name>/ with
// its sub-folders; one file's error is counted and logged (log may be null)
// and the next file follows.
TWynikKatalogu DodajKatalog(
    TKroDb& db, const QString& katalogMagazynu, const QString& katalog, bool rekurencyjnie, QStringList* log);
// Appends the paths of the files under the folder (hidden ones too), in the
// file system's order; sub-folders only when rekurencyjnie (symbolic links
// to folders are not followed).
void ZbierzPliki(const QString& katalog, bool rekurencyjnie, QStringList& lista);

// Records, listings and links. A link (media_link) ties a file to a person,
// union, event or citation, at most once per target through DodajPowiazanie;
// a person link with the role "portrait" marks the person on a photo, and one
// person link of a person may be the profile photo (is_primary 1). None of
// these opens a block of its own; ids that do not exist give empty lists or
// the empty record.

class TKroWiersze;

// A file as seen through one of its links.
struct TMediumOsoby {
    TMediaInfo Medium;
    qint64 LinkId = 0;
    QString LinkTyp;
    qint64 LinkCel = 0;
    QString Podpis; // caption
    QString Kadr; // region, empty for the whole image
    bool Glowne = false; // profile photo
};

// One link with a readable target.
struct TPowiazanieInfo {
    qint64 Id = 0, MediumId = 0;
    QString CelTyp;
    qint64 CelId = 0;
    QString CelOpis; // the person's name, the event's type and year, or the type
    QString Rola, Kadr, Podpis;
    bool Glowne = false;
};

// A region of an image as fractions: {"x":0.1250,"y":0.0400,"w":0.5000,"h":0.3333}.
struct TKadr {
    double X = 0, Y = 0, W = 0, H = 0;
};

using TMediaLista = QVector<TMediaInfo>;
using TMediaOsobyLista = QVector<TMediumOsoby>;
using TPowiazaniaLista = QVector<TPowiazanieInfo>;

// filtr everywhere: 1 photos only, 2 all but photos, anything else all.
void MediumZWiersza(TMediaInfo& m, const TKroWiersze& wiersz, const QString& katalogMagazynu);
TMediaInfo CzytajMedium(TKroDb& db, const QString& katalogMagazynu, qint64 id);
// The whole store; szukaj matches name, title, note or stored path (LIKE),
// rodzaj a kind code or "!photo" for every other kind.
TMediaLista ListaMediow(TKroDb& db, const QString& katalogMagazynu, const QString& szukaj, const QString& rodzaj);
TMediaLista MediaObiektu(TKroDb& db, const QString& katalogMagazynu, const QString& typCelu, qint64 idCelu, int filtr);
// The files of the person, of the person's unions, of their events and of
// citations on any of these; each file once, through its person link first.
TMediaOsobyLista MediaOsoby(TKroDb& db, const QString& katalogMagazynu, qint64 idOsoby, int filtr);
// The source's own files and the files of its citations.
TMediaLista MediaZrodla(TKroDb& db, const QString& katalogMagazynu, qint64 idZrodla, int filtr);
TMediaLista MediaWlasneZrodla(TKroDb& db, const QString& katalogMagazynu, qint64 idZrodla);
TPowiazaniaLista PowiazaniaMedium(TKroDb& db, qint64 idMedium);
// The person's profile photo; Medium.Id 0 when there is none.
TMediumOsoby ZdjecieProfilowe(TKroDb& db, const QString& katalogMagazynu, qint64 idOsoby);

// Saves display name, title, note, kind and date taken.
void ZapiszMedium(TKroDb& db, const TMediaInfo& m);
void UstawRodzajMedium(TKroDb& db, qint64 idMedium, const QString& rodzaj);
// The file's own source; an id not above 0 clears it.
void UstawZrodloMedium(TKroDb& db, qint64 idMedium, qint64 idZrodla);
// Deletes the row and its links. With usunPlik a file that lies in media/ is
// moved into the trash of the journal batch that recorded the deletion
// (KoszWpisu, same path below media/), not deleted, so that the file
// outlives a deletion that is undone; a file registered in place elsewhere
// is never touched.
void UsunMedium(TKroDb& db, const QString& katalogMagazynu, qint64 idMedium, bool usunPlik);
// The store's trash folder (media/kosz); files are never added inside it.
QString KatalogKosza(const QString& katalogMagazynu);
// The trash of one journal batch of the open family:
// media/kosz/<family's identity>/<batch id> (0 when the journal recorded the
// deletion in no batch); empty when the family has no identity
// (core/KroIdRodziny), and then deleted files stay where they are.
QString KoszWpisu(TKroDb& db, const QString& katalogMagazynu, qint64 wpisId);
// Files in the trash of the batch whose content a media row holds again
// (found by digest) go back to the row's place; when another file took that
// name meanwhile, beside it under a free name, and the row follows. The
// rest stay. The number of files put back. Called after an undo.
int PrzywrocZKosza(TKroDb& db, const QString& katalogMagazynu, qint64 wpisId);
// Empties the trash of every batch of the family that the journal no
// longer holds (purged, or rolled back before it was kept), after putting
// back the files whose rows are there again. Called after a purge.
void OproznijKosz(TKroDb& db, const QString& katalogMagazynu);
// The stored paths of the files that the undo of the batch would need back
// and cannot have: rows of the store it deleted whose file is neither in its
// place nor (by digest) in the batch's trash. An undo with any is refused.
QStringList PlikiBezPowrotu(TKroDb& db, const QString& katalogMagazynu, qint64 wpisId);

qint64 DodajPowiazanie(
    TKroDb& db, qint64 idMedium, const QString& typCelu, qint64 idCelu, const QString& rola, const QString& podpis);
qint64 ZnajdzPowiazanie(TKroDb& db, qint64 idMedium, const QString& typCelu, qint64 idCelu);
void UsunPowiazanie(TKroDb& db, qint64 idPowiazania);
// Moves a link to another target; onto a target the file is already linked
// to, the other link inherits the caption and region it lacks and the moved
// one goes. The profile flag survives a move to a person who has no profile
// photo yet. The link that now ties the file to the target, 0 when nothing was done.
qint64 PrzepnijPowiazanie(TKroDb& db, qint64 idPowiazania, const QString& typCelu, qint64 idCelu);
void UstawKadr(TKroDb& db, qint64 idPowiazania, const QString& kadr);
double WartoscKadru(const QString& tekst, const QString& klucz, double domyslna);
// True when the region has a width and a height.
bool CzytajKadr(const QString& tekst, TKadr& k);

qint64 ZnajdzOznaczenie(TKroDb& db, qint64 idMedium, qint64 idOsoby);
qint64 OznaczOsobe(TKroDb& db, qint64 idMedium, qint64 idOsoby, const QString& kadr, const QString& podpis);
void UsunOznaczenie(TKroDb& db, qint64 idPowiazania);
void UstawZdjecieProfilowe(TKroDb& db, qint64 idOsoby, qint64 idPowiazania);
void UsunZdjecieProfilowe(TKroDb& db, qint64 idOsoby);

// Store maintenance.
//
// Writes: ZamienPlik the row of the file (and a copy of the new file in
// media/); SprawdzMagazyn the verification stamps. Each does its whole job
// in one block. Refusals are EKro, raised before anything is written; the
// errors of DodajPlik and of the database pass on.
//
// Puts a new version of a stored file in place of the old one: the row keeps
// its id, links, regions, kind and description; the new file lands beside
// the old one (its sub-folder below media/), the old file stays on disk and
// the note names it with its digest.
void ZamienPlik(TKroDb& db, const QString& katalogMagazynu, qint64 idMedium, const QString& nowyPlik);
// Checks every row against the disk: a missing file, a file that cannot be
// read and a file whose content changed are problems (a line each in log,
// which may be null); files under media/ that no row names (the trash
// aside) are problems too. Intact files get their stamp. The digests are
// computed on every core. The number of problems.
int SprawdzMagazyn(TKroDb& db, const QString& katalogMagazynu, QStringList* log);

// Image sizes from file headers (PNG, JPEG, GIF, BMP, TIFF), told by the
// first bytes, never by the extension. Nothing is decoded.
//
// Width and height of the image; false with 0 x 0 when the header cannot be
// read. Never raises.
bool RozmiarObrazu(const QString& sciezka, qint64& szer, qint64& wys);
// The most pixels the program decodes.
constexpr qint64 kGranicaPikseli = 150000000;
// True, with the user's message, when the image is known to be larger than
// the limit; a product that overflows 64 bits counts as too large. A file
// whose size cannot be read is not too large.
bool ObrazZaDuzy(const QString& sciezka, QString& komunikat);
// The allocation limit (in MiB) every decoder of a stored picture sets: a
// picture of the pixel limit at 4 bytes a pixel, and a little more.
constexpr int kLimitDekodowaniaMiB = 600;

// Opening a stored file with the system's program. Only the kinds the
// store's MIME table names are handed over as they are; a file of any other
// kind is handed over only after the user agreed; a file that could run (an
// execute bit, a script's "#!", an executable's header, a desktop entry) is
// never handed over, whatever its name says.
enum class TOtwarciePliku {
    Otworz, // a known kind
    Zapytaj, // kind "other": ask first
    Odmow, // missing, or a file that could run
};
TOtwarciePliku JakOtworzycPlik(const QString& sciezka);
