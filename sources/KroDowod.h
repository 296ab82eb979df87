// What a fact rests on: the strength of the evidence of each citation and of
// an event, the evidence of one event with the scans of each citation (for
// the evidence window), the scans behind an event and how well a person's
// life is documented.
#pragma once

#include "sources/KroFakt.h"
#include "sources/KroMedia.h"
#include "sources/KroSources.h"

#include <QString>
#include <QVector>

class TKroDb;

// One citation as evidence.
struct TAktDowodu {
    TCytowanieInfo Cytowanie;
    TMediaLista Skany; // the files shown as its scans
    // Set when the citation has no files of its own and Skany are the files
    // of the cited single-document source instead.
    bool SkanyDokumentu = false;
    int Sila = 0;
};
using TAktyDowodu = QVector<TAktDowodu>;

// The evidence of one event.
struct TDowodFaktu {
    qint64 IdZdarzenia = 0;
    TOcenaFaktu Ocena;
    TAktyDowodu Akty; // in the order of the event's citations
    int NajwyzszaSila = 0; // 0 without citations
};

// The documentation of a person.
struct TUdokumentowanie {
    qint32 Faktow = 0; // facts counted
    qint32 ZeZrodlem = 0; // facts with a source (strength above 0)
    qint32 ZOryginalu = 0; // facts from an original (strength above 2)
};

// 0..4: from the evidence classes, or from the confidence when the citation is not classified.
int SilaDowodu(const TCytowanieInfo& c);
// "oryginał, wprost", "oryginał", "odpis", "słaby", else "brak źródła".
QString OpisSilyDowodu(int sila);
// The evidence classes of a citation in words.
QString OpisMillsa(const TCytowanieInfo& c);
// The evaluation of the event and each citation with its scans (the files
// linked to it by display name, else those of a cited single-document
// source by stored path and name; a book's files never stand in). The
// store folder gives each file its path and whether it is there.
TDowodFaktu CzytajDowodFaktu(TKroDb& db, const QString& katalogMagazynu, qint64 idZdarzenia);
// Distinct files linked to the event's citations or belonging to single-document sources it cites.
int LiczbaSkanowFaktu(TKroDb& db, qint64 idZdarzenia);
// The strongest evidence of the event; 0 without citations.
int SilaDowoduFaktu(TKroDb& db, qint64 idZdarzenia);
// Over the person's events and the non-derived events of its unions, rejected ones left out.
TUdokumentowanie PoliczUdokumentowanie(TKroDb& db, qint64 idOsoby);
// The summary line; empty when there are no facts.
QString OpisUdokumentowania(const TUdokumentowanie& u);
