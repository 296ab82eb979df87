// Evaluation of facts (events and person attributes): the fact-status list,
// the three evidence-class lists every citation carries (source,
// information, evidence), their labels, helpers over code lists, and the
// reading and writing of one fact's evaluation.
//
// Writes: the evaluation columns of event and person_attr (fact status,
// preferred mark, proof note). No block of its own. Refusals are EKroFakt,
// raised before anything is written; database errors pass on unchanged.
#pragma once

#include "core/KroAscii.h"
#include "core/KroBlad.h"

#include <QString>
#include <QStringList>

class TKroDb;

KRO_WYJATEK(EKroFakt, EKro);

// Code lists: the codes are what the database stores, the position is the
// row of a combo box. The empty code (not evaluated) is first in the status
// list and last in the class lists.
extern const QStringList StatusyFaktu; // "", confirmed, probable, to_check, rejected
extern const QStringList KlasyZrodla; // original, derivative, authored, ""
extern const QStringList KlasyInformacji; // primary, secondary, indeterminate, ""
extern const QStringList KlasyDowodu; // direct, indirect, negative, ""

// The evaluation of one fact.
struct TOcenaFaktu {
    QString Status; // a code of StatusyFaktu
    bool Preferowany = false; // the preferred record of its kind (events only)
    QString Uzasadnienie; // the proof note
    bool Wczytana = false; // present: read from a row or given by an import; never written when unset
};

// The label of a status; an unknown or empty one reads "nieoceniony".
QString EtykietaStatusuFaktu(const QString& status);
// Index 0..4 of the exact status in StatusyFaktu; 0 when not there.
int IndeksStatusuFaktu(const QString& status);
// The labels of the class codes; an unknown or empty one reads "nie oceniono".
QString EtykietaKlasyZrodla(const QString& kod);
QString EtykietaKlasyInformacji(const QString& kod);
QString EtykietaKlasyDowodu(const QString& kod);

// Stored code to row: the first exact match, else the list's empty entry, else 0.
int IndeksKodu(const QStringList& kody, const QString& kod);
// Row to stored code; empty outside the list.
QString KodWgIndeksu(const QStringList& kody, int indeks);
// Outside text to stored code: trimmed and lower-cased, kept when it is one
// of the codes, else the empty code.
QString NormalizujKod(const QStringList& kody, const QString& tekst);
// The codes as SQL literals joined by ", " for an IN (...) list.
QString ListaKodowSql(const QStringList& kody);

// The evaluation from the program's own GEDCOM tags _FSTATUS, _FPREF, _PROOF.
TOcenaFaktu OcenaFaktuZGedcom(const QString& status, const QString& preferowany, const QString& uzasadnienie);
// tabela: "event" or "person_attr"; any other name raises EKroFakt.
TOcenaFaktu CzytajOceneFaktu(TKroDb& db, const QString& tabela, qint64 id);
// Writes only when the row exists, Wczytana is set and a value changes.
void ZapiszOceneFaktu(TKroDb& db, const QString& tabela, qint64 id, const TOcenaFaktu& ocena);
