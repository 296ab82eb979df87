// Statistics and anniversaries of the family: the anniversary record and
// its line text, which the main window's anniversary bar shows; and the
// read-only runner of the user's own queries with the query wizard's
// subjects, conditions and ready-made statements.
//
// Writes: nothing. The runner refuses what is not one SELECT or WITH
// statement (EKroZapytanie) and runs the rest in a read-only scope of the
// connection (core/KroDb TKroTylkoOdczyt), so no statement can change the
// family; database errors pass on.
#pragma once

#include "core/KroBlad.h"
#include "core/KroDb.h"

#include <QList>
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
