// What a fact rests on: the strength of the evidence of each citation and of
// an event, the scans behind an event and how well a person's life is
// documented. (The evidence of one event with its scans, for the evidence
// window, joins here with the media listings.)
#pragma once

#include <QString>

class TKroDb;
struct TCytowanieInfo;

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
// Distinct files linked to the event's citations or belonging to single-document sources it cites.
int LiczbaSkanowFaktu(TKroDb& db, qint64 idZdarzenia);
// The strongest evidence of the event; 0 without citations.
int SilaDowoduFaktu(TKroDb& db, qint64 idZdarzenia);
// Over the person's events and the non-derived events of its unions, rejected ones left out.
TUdokumentowanie PoliczUdokumentowanie(TKroDb& db, qint64 idOsoby);
// The summary line; empty when there are no facts.
QString OpisUdokumentowania(const TUdokumentowanie& u);
