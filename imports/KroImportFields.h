// A file person (a person of an import's scratch database) against the
// family: its counterpart (the family person that is the same person, by a
// remembered decision, the uid or the comparison), its anchor (the relative
// through whom the family knows it), and the field rows that lay the file
// person beside its counterpart, one row per item of information, each with
// the two texts, a state and what the transfer needs to write it. Also the
// relatives lists (children, spouses, siblings) of either database and the
// persons of a database ordered by how much is known of them.
//
// Writes: nothing; every function reads both databases. Errors of the
// wrapper and of the store's list functions pass on.
#pragma once

#include "core/KroDate.h"
#include "core/KroQuery.h"
#include "core/KroStore.h"

#include <QList>
#include <QString>
#include <QVector>

class TKroDb;

// The anchor of a file person.
struct TZaczepienie {
    bool Znaleziona = false;
    qint64 OsobaId = 0; // the person's own counterpart; 0 when the anchor is a relative
    qint64 KrewnyId = 0; // the anchoring relative's family person
    QString Relacja; // the relative's kinship word or role label
    QString Opis; // the line shown to the user
};

// Points of a direct counterpart, and of the best among a relative's relatives.
constexpr qint32 kProgOdpowiednika = 70;
constexpr qint32 kProgKrewnego = 35;

// Kinds of field row.
enum : qint32 {
    kpImiona = 0,
    kpNazwisko = 1,
    kpRodowe = 2,
    kpPlec = 3,
    kpUwagi = 4,
    kpData = 5,
    kpMiejsce = 6,
    kpOpis = 7, // also the description of a marriage (the row then carries its unions)
    kpAtrybut = 8,
    kpOjciec = 9,
    kpMatka = 10,
    kpRodzenstwo = 11,
    kpMalzonek = 12,
    kpDataSlubu = 13,
    kpMiejsceSlubu = 14,
    kpDziecko = 15,
};

// One field row.
struct TPoleImportu {
    qint32 Rodzaj = 0;
    QString Etykieta;
    QString WRodzinie;
    QString WPliku;
    qint32 Stan = 0; // 0 nothing to bring over, 1 the family lacks it, 2 the two differ
    bool Zaznaczone = false;
    qint64 OsobaRodzinyId = 0;
    qint64 OsobaPlikuId = 0;
    qint64 ZdarzenieRodzinyId = 0;
    qint64 ZwiazekRodzinyId = 0;
    qint64 ZwiazekPlikuId = 0;
    QString TypZdarzenia;
    QString KluczAtrybutu;
    TKroDate Data;
    QString Miejsce;
    QString Wartosc;
    // The file event of an event part row, so that the parts of one file
    // event are written into one family event.
    qint64 ZdarzeniePlikuId = 0;
};
using TPolaImportu = QVector<TPoleImportu>;
using TNumeryOsob = QVector<qint64>;

// --- Relatives ---

TKrewniLista DzieciOsoby(TKroDb& db, qint64 osobaId);
TKrewniLista MalzonkowieOsoby(TKroDb& db, qint64 osobaId);
TKrewniLista RodzenstwoOsoby(TKroDb& db, qint64 osobaId);

// --- Counterpart and anchor ---

qint64 OdpowiednikWRodzinie(TKroDb& db, TKroDb& brudnopis, qint64 osobaId, qint32 prog);
qint64 OdpowiednikPrzezKrewnych(TKroDb& db, TKroDb& brudnopis, qint64 osobaId);
qint64 OdpowiednikLubPrzezKrewnych(TKroDb& db, TKroDb& brudnopis, qint64 osobaId, qint32 prog);
// The best family person of the rows for the file person (35 points or
// more, no veto, the earlier row on equal points); 0, empty and -1 when none.
qint64 NajlepszyWsrodKrewnych(
    TKroDb& db, TKroDb& brudnopis, qint64 osobaId, const TKrewniLista& kandydaci, QString& nazwa, qint32& indeks);
TZaczepienie ZnajdzZaczepienie(TKroDb& db, TKroDb& brudnopis, qint64 osobaId);
QString OpisZaczepienia(const QString& slowo, const QString& nazwa);

// --- Field rows ---

// 1 when the family text is blank, 0 when both fold to the same, else 2.
qint32 StanWartosci(const QString& wRodzinie, const QString& wPliku);
// The rows of one pair; a family id below 1: the family lacks the person.
TPolaImportu PolaImportu(TKroDb& db, TKroDb& brudnopis, qint64 osobaRodzinyId, qint64 osobaPlikuId);
// Person ids, heaviest first (events + 2 x child links + 2 x partner rows),
// ties by id; at most limit when limit > 0.
TNumeryOsob OsobyWgWagi(TKroDb& db, qint32 limit);
qint32 IlePolNowych(const TPolaImportu& pola);
qint32 IlePolRoznych(const TPolaImportu& pola);
// The group of an event type: 0 birth and the like, 1 death and the like, 2 others.
qint32 GrupaZdarzenia(const QString& typ);
// The first event of the union of the type (a marriage also by its specific
// kinds); the empty event when none.
TZdarzenieEdycja ZdarzenieZwiazkuTypu(TKroDb& db, qint64 zwiazekId, const QString& typ);
