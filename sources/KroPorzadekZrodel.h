// The order of files, sources and citations: every file of the media store
// belongs to a source, and a fact is proved by a citation to which its scans
// are linked, not by a direct link of a file to the fact. The whole pass
// converts an older family once (upgrade to version 26); smaller passes run
// whenever new files may have come in without a source. None of them opens a
// transaction block: they run inside the caller's.
//
// Writes: source, citation, media and media_link (levels, order and their
// columns). No block of its own (its callers open one). No refusals of its
// own; database errors pass on unchanged.
#pragma once

#include <QString>

class TKroDb;

// The counters of the whole pass.
struct TWynikPorzadkowania {
    qint32 PojedynczeAkty = 0; // sources titled like a single act, made documents with a review note
    qint32 PodwojnePowiazania = 0; // direct file links covered by a citation link of the same file, removed
    qint32 PlikiZeZrodlem = 0; // files without a source given one from a citation or source link
    qint32 PrzeniesionePowiazania = 0; // direct file links turned into citation links or merged into one
    qint32 NoweZrodla = 0; // automatic sources and collections created
    qint32 NoweCytowania = 0; // automatic citations created
    qint32 PlikiWZbiorach = 0; // files placed into collections
};

// ---------------------------------------------------------------- interface

// After a GEDCOM import that brought files: each file without a source takes
// that of its first citation link, else of its first source link (that link
// then goes); the number of files given a source.
int UstalZrodlaPlikowPoImporcie(TKroDb& db);
// Places the files still without a source into collections.
void ZalozZbioryDlaPlikowBezZrodla(TKroDb& db);
// A file attached to a citation takes the citation's source, unless the user
// already chose its source.
void PrzypiszPlikDoZrodla(TKroDb& db, qint64 idPliku, qint64 idZrodla);
// The review note marks an automatic source or collection.
bool JestZrodlemAuto(const QString& uwaga);
// Deletes the automatic sources no file and no citation uses; returns how many.
int UsunPusteZrodlaAuto(TKroDb& db);

// ---------------------------------------------------------------- steps (for tests)

// The title of an automatic source made for one file: its title, else its
// display name, else its file name, without extension; a caption of its own
// when all are blank.
QString NazwaPlikuDlaZrodla(const QString& tytul, const QString& nazwaWyswietlana, const QString& sciezkaWzgledna);
// The name of the folder that directly holds the file; empty for none and for "media".
QString KatalogPliku(const QString& sciezkaWzgledna);

// ---------------------------------------------------------------- upgrade steps

// The preparation block and version 26: source.source_level,
// source.review_note and media.source_id where missing, and the index ix_media_source.
void DodajKolumnyPorzadkuZrodel(TKroDb& db);
// Version 26: the whole pass; zPoziomami also levels every source again from its type.
TWynikPorzadkowania UporzadkujDokumenty(TKroDb& db, bool zPoziomami);
// The parts of the pass in their order, each with its counter of TWynikPorzadkowania.
int UstalPoziomyZrodel(TKroDb& db);
int UsunPodwojnePowiazania(TKroDb& db);
// Also after an import; usunLinkiZrodel deletes every direct link of a file to a source.
int UstalZrodlaPlikowZPowiazan(TKroDb& db, bool usunLinkiZrodel);
void PrzeniesPowiazaniaNaCytowania(TKroDb& db, TWynikPorzadkowania& w);
// Also for the files still without a source: a collection per folder and kind.
int ZalozZbioryDlaPlikow(TKroDb& db, TWynikPorzadkowania& w);
