// Sources and citations: their vocabularies and labels, the records the
// windows hold them in, listing, reading, saving, moving and deleting of
// sources, reading, saving, finding and deleting of citations, and the short
// texts by which the rest of the program names a citation.
//
// Writes: source, citation, media and media_link. No block of its own (its
// callers open one). Refusals are EKroSources, raised before anything is
// written; database errors pass on unchanged.
#pragma once

#include "core/KroBlad.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TKroDb;

KRO_WYJATEK(EKroSources, EKro);

// Codes for the windows' combo boxes, stored as they stand.
extern const QStringList RodzajeZrodel; // source types
extern const QStringList RodzajeAktow; // act types, the empty code (not given) last
extern const QStringList JezykiOryginalu; // languages of the original, the empty code last

// Labels. An unknown source type reads "inne", an unknown or empty act type
// and a blank language "(nie podano)"; a language code without a name stays as it is.
QString EtykietaRodzajuZrodla(const QString& rodzaj);
// "dokument" as a document, anything else as a collection.
QString EtykietaPoziomuZrodla(const QString& poziom);
QString EtykietaRodzajuAktu(const QString& rodzaj);
// Confidence 0..4 (niepewne ... oryginał); anything else as 0.
QString EtykietaPewnosci(int pewnosc);
QString EtykietaJezykaOryginalu(const QString& kod);
// "zbior" for register books, censuses and studies, "dokument" otherwise.
QString DomyslnyPoziomZrodla(const QString& rodzaj);
// The trimmed value when it is exactly one of the class codes, else "".
QString NormalizujKlaseZrodla(const QString& kod);
QString NormalizujKlaseInformacji(const QString& kod);
QString NormalizujKlaseDowodu(const QString& kod);

// One source (table "source").
struct TZrodloInfo {
    qint64 Id = 0; // 0 for a source not stored yet
    QString Tytul, Autor;
    QString Rodzaj, RodzajOpis; // source-type code and its label
    qint64 MiejsceId = 0; // the repository, 0 when none
    QString MiejsceNazwa;
    QString Sygnatura, Publikacja, Www, Notatka;
    qint32 Cytowan = 0; // citations of the source
    QString Poziom; // "zbior" or "dokument"
    QString UwagaPrzegladu; // review note, empty when nothing to review
    qint32 Plikow = 0; // files that belong to the source
};
using TZrodlaLista = QVector<TZrodloInfo>;

// One citation (table "citation"): where in a source one object is proved.
struct TCytowanieInfo {
    qint64 Id = 0, ZrodloId = 0;
    QString ZrodloTytul; // "(źródło usunięte)" when the source row is gone
    QString MiejsceNazwa;
    QString CelTyp; // "event", "person", "union", ...
    qint64 CelId = 0;
    QString Strona, NrAktu;
    QString RodzajAktu, RodzajAktuOpis;
    QString DataAktu; // as written in the document
    qint32 Pewnosc = 0;
    QString PewnoscOpis;
    QString KlasaZrodla, KlasaInformacji, KlasaDowodu; // as stored
    QString Transkrypcja, Tlumaczenie, JezykOryginalu, Notatka;
    qint32 Mediow = 0; // files linked to the citation
};
using TCytowaniaLista = QVector<TCytowanieInfo>;

// Sources.
// Every source, or those whose title, call number, note or repository is like the filter.
TZrodlaLista ListaZrodel(TKroDb& db, const QString& filtr);
// The source, or the defaults with Id 0 when there is none.
TZrodloInfo CzytajZrodlo(TKroDb& db, qint64 id);
// Inserts (Id below 1) or updates; returns the id.
qint64 ZapiszZrodlo(TKroDb& db, const TZrodloInfo& z);
// Moves a source's citations and files under a book and deletes the source;
// returns the number of citations moved.
int PrzeniesZrodlo(TKroDb& db, qint64 idZrodla, qint64 idKsiegi);
// Deletes the source and its citations; its files stay in the store without a source.
void UsunZrodlo(TKroDb& db, qint64 id);
// Sources whose review note is not empty.
int LiczbaZrodelDoPrzejrzenia(TKroDb& db);

// Citations.
// The citations of one object, the most trusted first, then by source title.
TCytowaniaLista CytowaniaObiektu(TKroDb& db, const QString& typCelu, qint64 idCelu);
// The citation, or the defaults with Id 0 when there is none.
TCytowanieInfo CzytajCytowanie(TKroDb& db, qint64 id);
// Inserts (Id below 1) or updates; returns the id. The target of a stored citation never changes.
qint64 ZapiszCytowanie(TKroDb& db, const TCytowanieInfo& c);
// The oldest citation of that act of that source for that object; 0 when none.
qint64 ZnajdzCytowanie(TKroDb& db, qint64 zrodloId, const QString& typCelu, qint64 idCelu, const QString& nrAktu);
// The citation ZnajdzCytowanie finds, else a new one with the act's type,
// date and confidence; its id.
qint64 ZnajdzLubDodajCytowanie(TKroDb& db, qint64 zrodloId, const QString& typCelu, qint64 idCelu,
    const QString& nrAktu, const QString& rodzajAktu, const QString& dataAktu, int pewnosc);
// Deletes the citation and the links of files to it; the files stay.
void UsunCytowanie(TKroDb& db, qint64 id);
// The citations of one object.
int LiczbaCytowan(TKroDb& db, const QString& typCelu, qint64 idCelu);
// The label of a citation in lists of links; empty when there is none.
QString TekstCytowania(TKroDb& db, qint64 id);
// The short text of a citation for captions and questions.
QString OpisCytowania(const TCytowanieInfo& c);
