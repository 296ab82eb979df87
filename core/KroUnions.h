// The union store: a union (two partners, their couple events, their
// children) loaded into edit records as seen from one partner and written
// back in one transaction; the order of each person's unions; the ending of
// ongoing unions of dead persons; deleting a union; the short label of a
// person; and the child links outside the union editor (setting a child's
// parents, adding and detaching a child, the surname of a new child).
//
// Writes: union_rec, union_partner (roles, seq, surname_after), child_link,
// and couple events through the event store. ZapiszZwiazek, UstawRodzicow
// and DodajDziecko open no block; their ...WTransakcji forms, UsunZwiazek
// and OdlaczDziecko run in one block each and leave nothing behind on any
// error. Refusals are EKroUnions, raised before anything is written. Codes
// outside their lists are stored as "unknown", not refused.
#pragma once

#include "core/KroBlad.h"
#include "core/KroStore.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

class TKroDb;

KRO_WYJATEK(EKroUnions, EKro);

// One union seen from one of its partners.
struct TZwiazekEdycja {
    qint64 Id = 0; // 0 or less: a new union
    QString Rodzaj = QStringLiteral("marriage");
    QString Status = QStringLiteral("unknown");
    QString Notatka;
    qint64 OsobaId = 0; // the partner the union is seen from
    qint64 PartnerId = 0; // 0: no other partner
    QString PartnerNazwa;
    QString NazwiskoPrzed;
    QString NazwiskoPo;
    QString PartnerNazwiskoPrzed;
    QString PartnerNazwiskoPo;
};

// One child of the union being edited.
struct TDzieckoEdycja {
    qint64 LinkId = 0; // 0 or less: a new link
    qint64 OsobaId = 0; // below 1: skipped on save
    QString Nazwa;
    QString Plec;
    QString Ojciec; // rel_father
    QString Matka; // rel_mother
    qint32 Kolejnosc = 0;
};
using TDzieciEdycja = QVector<TDzieckoEdycja>;

// --- Loading ---

void WczytajZwiazek(TZwiazekEdycja& z, TKroDb& db, qint64 zwiazekId, qint64 osobaId);
// The union's couple events, derived ones left out.
void ZdarzeniaZwiazku(TZdarzeniaEdycja& lista, TKroDb& db, qint64 zwiazekId);
void DzieciZwiazkuDoEdycji(TDzieciEdycja& lista, TKroDb& db, qint64 zwiazekId);

// --- Saving and deleting ---

// Returns the union id; the record itself is not changed.
qint64 ZapiszZwiazek(TKroDb& db, const TZwiazekEdycja& z, const TZdarzeniaEdycja& zdarzenia,
    const QVector<qint64>& usunieteZdarzenia, const TDzieciEdycja& dzieci, const QVector<qint64>& usunieteDzieci);
qint64 ZapiszZwiazekWTransakcji(TKroDb& db, const TZwiazekEdycja& z, const TZdarzeniaEdycja& zdarzenia,
    const QVector<qint64>& usunieteZdarzenia, const TDzieciEdycja& dzieci, const QVector<qint64>& usunieteDzieci);
// Numbers the person's unions (seq) by their earliest dated marriage or
// engagement, undated last, ties by union id.
void UporzadkujZwiazkiOsoby(TKroDb& db, qint64 osobaId);
// Inserts or updates one partner row with the role the sex and kind give.
void UstawPartnera(TKroDb& db, qint64 zwiazekId, qint64 osobaId, const QString& rodzaj, const QString& nazwiskoPo);
// Ongoing unions with a partner marked dead become "ended_death"; for a
// person id below 1 in the whole family. The number of unions changed.
qint32 ZakonczZwiazkiZmarlych(TKroDb& db, qint64 osobaId);
// What deleting the union takes along, for the confirmation.
QString OpisUsuwanegoZwiazku(TKroDb& db, qint64 zwiazekId);
// The union with its events, child links and partner rows; the children stay.
void UsunZwiazek(TKroDb& db, qint64 zwiazekId);

// --- Labels ---

// The person's display name (or "osoba #N") with its life years.
QString EtykietaOsoby(TKroDb& db, qint64 osobaId);
QString NazwiskoPrzedZwiazkiem(TKroDb& db, qint64 osobaId, qint64 zwiazekId);
QString NazwiskoPoZwiazku(TKroDb& db, qint64 osobaId, qint64 zwiazekId);
// By the index in the kind and status lists; "nieznany" outside them.
QString EtykietaRodzajuZwiazkuNr(int indeks);
QString EtykietaStatusuZwiazkuNr(int indeks);
QString EtykietaStatusuZwiazku(const QString& kod);

// --- Child links ---

// A union in which both are partners; 0 when none or either id is below 1.
qint64 ZwiazekPary(TKroDb& db, qint64 osobaA, qint64 osobaB);
// Puts the child into the parents' union (made when missing) and returns
// it. A parent id of 0 means that parent is not given; a single parent
// reuses his one-parent union that already holds the child.
qint64 UstawRodzicow(
    TKroDb& db, qint64 dzieckoId, qint64 ojciecId, qint64 matkaId, const QString& relOjca, const QString& relMatki);
qint64 UstawRodzicowWTransakcji(
    TKroDb& db, qint64 dzieckoId, qint64 ojciecId, qint64 matkaId, const QString& relOjca, const QString& relMatki);
// Appends the child to the union with "birth" relations; nothing else of
// the union changes.
void DodajDziecko(TKroDb& db, qint64 zwiazekId, qint64 dzieckoId);
void DodajDzieckoWTransakcji(TKroDb& db, qint64 zwiazekId, qint64 dzieckoId);
void OdlaczDziecko(TKroDb& db, qint64 zwiazekId, qint64 dzieckoId);
// The persons who cannot be a child of these parents (ids of 0 and less are
// skipped): the parents themselves and every ancestor of each in the
// family's tree.
QSet<qint64> NieMogaBycDziecmi(TKroDb& db, const QList<qint64>& rodzice);
// The surname a new child of the two persons gets: the man's first.
QString NazwiskoDlaDziecka(TKroDb& db, qint64 osobaA, qint64 osobaB);
// "syn", "córka" or "dziecko".
QString EtykietaDziecka(const QString& plec);
