// Statistics and anniversaries of the family: the rows of statistics
// tables and the SQL fragments they share, the database summary and the
// data completeness table; the anniversaries of today and of the coming
// days, which the main window's anniversary bar shows; and the read-only
// runner of the user's own queries with the query wizard's subjects,
// conditions and ready-made statements.
//
// Writes: nothing. The runner refuses what is not one SELECT or WITH
// statement (EKroZapytanie) and runs the rest in a read-only scope of the
// connection (core/KroDb TKroTylkoOdczyt), so no statement can change the
// family; database errors pass on.
#pragma once

#include "core/KroBlad.h"
#include "core/KroDb.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

KRO_WYJATEK(EKroZapytanie, EKro);

// One anniversary: a birth (0), marriage (1) or death (2) of a person or a
// union, which anniversary it is and how many days are left to it.
struct TRocznica {
    qint32 Rodzaj = 0;
    qint64 OsobaId = 0;
    qint64 ZwiazekId = 0;
    QString Opis;
    qint32 Rok = 0;
    qint32 Ktora = 0;
    qint32 Miesiac = 0;
    qint32 Dzien = 0;
    qint32 DniDo = 0;
    bool Aktualna = true;
};
using TRoczniceLista = QList<TRocznica>;

// The line the windows show: "12. rocznica urodzin: Jan Kowalski (2014)".
QString TekstRocznicy(const TRocznica& r);

// --- Rows of statistics tables and what the tables share.

struct TPozycjaStat {
    QString Nazwa;
    double Wartosc = 0;
    qint32 Razem = 0; // the base of a share, the row's own cases, or 1
    QString Opis;
    qint64 Id = 0; // the record behind the row, 0 when none
};
using TStatLista = QVector<TPozycjaStat>;

void DodajPozycje(TStatLista& lista, const QString& nazwa, double wartosc, qint32 razem, const QString& opis = QString(),
    qint64 id = 0);

namespace KroStats {

// " AND <alias>.sex = 'M'" for exactly "M" or "F", else empty.
QString WarunekPlci(const QString& plec, const QString& alias);
// " AND EXISTS (a birth of the person in the century)"; empty below 1.
QString WarunekStulecia(int stulecie, const QString& wyrazenieOsoby);
// "19. wiek".
QString NazwaStulecia(int stulecie);
// The display name of the person given by the SQL expression; NULL when the
// person has no name row. (The map pages have their own, hence the namespace.)
QString SqlNazwyOsoby(const QString& wyrazenieOsoby);
// True when the person is marked dead or has a death, burial or cremation.
QString WarunekZmarlej(const QString& wyrazenieOsoby);

} // namespace KroStats

// The fifteen counters of the statistics window, in this order.
struct TPodsumowanie {
    qint32 Osob = 0, Mezczyzn = 0, Kobiet = 0, PlecNieustalona = 0, Zmarlych = 0, Zdarzen = 0, Zwiazkow = 0,
           PowiazanRodzicow = 0, Miejsc = 0, Zrodel = 0, Cytowan = 0, Plikow = 0, Planow = 0, RokOd = 0, RokDo = 0;
};
void PodsumowanieBazy(TPodsumowanie& p, TKroDb& db);
// How many persons and events carry a kind of information: each row's count
// of its base, both counted over the same persons or events, so no share
// passes 100 %. Empty for a family without persons.
void KompletnoscDanych(TStatLista& lista, TKroDb& db);

// --- Anniversaries of facts dated to the day (preferred, not rejected).

// 0 birth, 1 marriage ("marriage"), 2 death ("death").
int RodzajRocznicy(const QString& typ);
// The person's display name, or for a marriage the partners' names; "(bez
// imienia)" when there is none.
QString OpisRocznicy(TKroDb& db, int rodzaj, qint64 osobaId, qint64 zwiazekId);
// A death; a marriage of which a partner is dead; a birth of a dead person.
bool RocznicaZmarlych(TKroDb& db, int rodzaj, qint64 osobaId, qint64 zwiazekId);
// Today's anniversaries, oldest events first, at most 200.
TRoczniceLista RoczniceDzis(TKroDb& db);
// The anniversaries of the next dni days (today's not among them), nearest
// first, at most limit; only the facts of those days are read.
TRoczniceLista RoczniceNadchodzace(TKroDb& db, qint32 dni, qint32 limit);
// The reader both stand on, for the given day as today: the facts whose
// month and day are among dniRoku ((month, day) pairs; empty: every day),
// of years before today's, ordered by month, day and year, at most limit.
TRoczniceLista Rocznice(TKroDb& db, const QDate& dzis, const QVector<QPair<int, int>>& dniRoku, int limit,
    bool wypelnij);

// --- The user's own queries.

struct TWynikZapytania {
    QStringList Kolumny;
    QVector<QStringList> Wiersze; // one text per column, NULL as the empty text
    bool Obciete = false; // the cap stopped the reading while more rows were there
};

// Empty when the statement may run, else why not: empty, more than one
// statement (a ";" inside, also in a literal or comment), or a first word
// (up to the first white space) other than SELECT or WITH.
QString SprawdzZapytanie(const QString& sql);
// Runs one checked statement read-only, reading at most limit rows.
// przerwij is asked while it runs; true stops it (EKroZapytanie "przerwane").
// A refused statement raises EKroZapytanie with the check's message.
void WykonajZapytanie(TWynikZapytania& wynik, TKroDb& db, const QString& sql, int limit,
    const TKroParamy& parametry = {}, const std::function<bool()>& przerwij = {});

// The query wizard: five subjects, each one SELECT; conditions of each
// subject; its sort columns; and six ready-made statements.
QStringList TematyKreatora();
struct TWarunekKreatora {
    qint32 Temat = 0;
    QString Napis; // the caption
    bool WymagaWartosci = false;
    QString Podpowiedz; // the hint beside the value, empty when none
};
// Every condition in table order; the wizard shows those of one subject.
QVector<TWarunekKreatora> WarunkiKreatora();
// "kolejności w bazie", then the subject's column aliases.
QStringList SortowaniaKreatora(int temat);
// The statement of the subject (out of range: 0) with the condition (its
// row in WarunkiKreatora, below 0 none; a row of another subject counts as
// none) and the sort (0 none); the value goes in as a bound parameter: a
// text inside a LIKE pattern (its % and _ taken literally), a year as a
// whole number. A condition that needs a value refuses an empty one, and a
// year condition one that is not a whole number.
QString ZapytanieKreatora(int temat, int warunek, const QString& wartosc, int sortowanie, TKroParamy& parametry);
QStringList GotoweZapytania(); // captions
QString GotoweZapytanie(int nr); // the statement; empty out of range

// --- Statistics tables. Each empties the list and fills it in its own
// order; the sex is "M", "F" or anything else for both, the century 0 for
// all; a limit below 1 gives no rows. They only read; database errors pass
// on. Occupations, their groups and the dictionary items of one kind stay
// empty for a family without the archive dictionaries.

void StatImiona(TStatLista& lista, TKroDb& db, const QString& plec, qint32 stulecie, qint32 limit);
void StatZawody(TStatLista& lista, TKroDb& db, const QString& plec, qint32 stulecie, qint32 limit);
void StatGrupyZawodow(TStatLista& lista, TKroDb& db, const QString& plec, qint32 stulecie);
void StatPozycjeSlownika(TStatLista& lista, TKroDb& db, const QString& rodzaj, qint32 limit);
void StatNazwiska(TStatLista& lista, TKroDb& db, qint32 limit);
void StatMiejscaUrodzenia(TStatLista& lista, TKroDb& db, const QString& nazwisko, qint32 limit);
void StatWiekSlubu(TStatLista& lista, TKroDb& db, const QString& plec);
void StatWiekSlubuWiekami(TStatLista& lista, TKroDb& db, const QString& plec);
void StatNajdluzszeZwiazki(TStatLista& lista, TKroDb& db, qint32 limit);
void StatDzieciWRodzinie(TStatLista& lista, TKroDb& db);
void StatSmiertelnoscDzieci(TStatLista& lista, TKroDb& db);
void StatNajstarsi(TStatLista& lista, TKroDb& db, qint32 limit);
void StatDlugoscZyciaWiekami(TStatLista& lista, TKroDb& db, const QString& plec);
