// The order of files, sources and citations: every file of the media store
// belongs to a source, and a fact is proved by a citation to which its scans
// are linked, not by a direct link of a file to the fact. The whole pass
// converts an older family once (upgrade to version 26); smaller passes run
// whenever new files may have come in without a source. None of them opens a
// transaction block: they run inside the caller's.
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

// Adds source.source_level, source.review_note and media.source_id when
// missing, and the index ix_media_source.
void DodajKolumnyPorzadkuZrodel(TKroDb& db);
// The whole pass; zPoziomami also levels every source again from its type.
TWynikPorzadkowania UporzadkujDokumenty(TKroDb& db, bool zPoziomami);
// After a GEDCOM import that brought files: sources from their links.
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

// The steps of the pass.
int UstalPoziomyZrodel(TKroDb& db);
int UsunPodwojnePowiazania(TKroDb& db);
int UstalZrodlaPlikowZPowiazan(TKroDb& db, bool usunLinkiZrodel);
void PrzeniesPowiazaniaNaCytowania(TKroDb& db, TWynikPorzadkowania& w);
int ZalozZbioryDlaPlikow(TKroDb& db, TWynikPorzadkowania& w);
// The title of an automatic source made for one file.
QString NazwaPlikuDlaZrodla(const QString& tytul, const QString& nazwaWyswietlana, const QString& sciezkaWzgledna);
// The name of the folder that directly holds the file; empty for none.
QString KatalogPliku(const QString& sciezkaWzgledna);
