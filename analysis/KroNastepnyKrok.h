// Next-step hints: what the user could do next in the open family, as an
// ordered list (enter yourself, point out which person you are, add
// parents and grandparents, a birth date, a first source, citations,
// files without a source, sources and addresses to review, the import
// queue, coordinates of places, the validator and a backup). The main
// window's panel shows them one at a time and carries out their actions.
//
// A skipped hint stays away until the skipped hints are restored; the
// validator and backup hints are postponed instead: skipping stamps today,
// and they come back 30 days later. The user's own person is the starting
// point of the hints about parents, grandparents and citations.
//
// Every query is bounded (persons counted to ten, one source row, the
// family's first 5000 births and deaths), so the list can be rebuilt after
// every change; citations are looked up by their target.
//
// Writes: only the family settings "rodzina.ja", "nastepny_krok.pominiete",
// "nastepny_krok.walidator" and "nastepny_krok.kopia" (no block of their
// own). Refusals: none; database errors pass on unchanged.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TKroDb;

// What the main window does for a hint's action button.
enum : qint32 {
    kaNowaOsoba = 0, // create a new person
    kaToJa = 1, // mark the person chosen in the list as the own person
    kaRodzina = 2, // go to the hint's person, the card's family tab
    kaEdytujOsobe = 3, // go to the hint's person and open the person editor
    kaZrodla = 4, // the sources window
    kaZdarzenia = 5, // go to the hint's person, the events tab
    kaKolejka = 6, // the import queue
    kaAdresy = 7, // the addresses window
    kaMiejsca = 8, // the places without coordinates
    kaWalidator = 9, // the validator
    kaKopia = 10, // a backup of the family
    kaDokumenty = 11, // go to the hint's person, the documents tab
};

// One hint.
struct TKrok {
    QString Klucz; // empty only for the first-person hint of an empty family
    QString Tytul;
    QString Opis;
    QString Instrukcja; // the step-by-step recipe, lines joined by CR LF
    QString Przycisk; // the caption of the action button
    qint32 Akcja = kaNowaOsoba;
    qint64 OsobaId = 0; // the person the hint is about, 0: none
    bool Przypomnij = false; // skipping postpones (actions 9 and 10)
};
using TKroki = QList<TKrok>;
// The user's line for the citation hint: the own person, then each parent
// followed by that parent's parents.
using TIdy = QList<qint64>;

// The hints as of the day dzis, skipped ones left out; empty when the
// database is not open.
TKroki ZbudujPodpowiedzi(TKroDb& db, const QDate& dzis);
// The number of skipped keys (also those whose condition has gone).
qint32 IlePominietych(TKroDb& db);
// Skips the hint (nothing for an empty key); the validator and backup
// hints are postponed: their date becomes dzis.
void PominPodpowiedz(TKroDb& db, const TKrok& krok, const QDate& dzis);
// Every skipped hint may come back.
void PrzywrocPominiete(TKroDb& db);
void UstawOsobeJa(TKroDb& db, qint64 osoba);
// The own person: 0 when unset, unreadable or no longer in the family.
qint64 OsobaJa(TKroDb& db);
// The day the validator was last opened (or its hint postponed), and the
// day of the last backup (or postponement).
void ZapiszDateWalidatora(TKroDb& db, const QDate& data);
void ZapiszDateKopii(TKroDb& db, const QDate& data);

// For tests: whole days from the date stored under klucz to dzis;
// 2147483647 when it is absent or not a valid "yyyy-mm-dd" date.
qint32 DniOdDaty(TKroDb& db, const QString& klucz, const QDate& dzis);
