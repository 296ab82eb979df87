// Record identifiers of sources, citations, media and plans: a prefix, the
// local time stamp "yyyymmddhhnnsszzz" and a random number below 1000000,
// joined by hyphens ("src-20240131120000123-482913"). Every identifier made
// in one run of the program is different from every other one, however many
// are made in one millisecond.
#pragma once

#include <QDateTime>
#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>

class TKroDb;

// The local wall-clock time now (the time of the identifiers' stamps).
QDateTime CzasLokalnyTeraz();

// The maker behind NowyIdentyfikator. The time stamp never goes back (a clock
// set back, or an autumn hour repeated, keeps the last stamp used); within
// one stamp every number is issued once, a drawn number already used is
// stepped on to the next free one, and when a stamp has no number left the
// stamp moves on by one millisecond.
class TGeneratorIdentyfikatorow {
public:
    using TLosowanie = std::function<quint32(quint32 zakres)>;

    // zakres: numbers drawn from 0 to zakres - 1; losowanie: the random
    // source (the system's when empty).
    explicit TGeneratorIdentyfikatorow(quint32 zakres = 1000000, TLosowanie losowanie = {});

    // A new identifier for the given wall-clock time.
    QString Nastepny(const QString& prefiks, const QDateTime& czasLokalny);
    // A new identifier for the current local time.
    QString Nastepny(const QString& prefiks);

private:
    // The identifier for the wall-clock time held as UTC.
    QString NaScianie(const QString& prefiks, const QDateTime& sciana);

    QMutex blokada_;
    quint32 zakres_;
    TLosowanie losowanie_;
    QDateTime ostatni_; // wall-clock time of the last stamp, held as UTC so arithmetic ignores DST
    QSet<quint32> wydane_; // numbers issued under the last stamp
    QDateTime stempelCzasu_; // the time stempel_ was written for
    QString stempel_; // ostatni_ as "yyyyMMddhhmmsszzz"
};

// A new identifier with the prefix ("src", "cit", "med", ...), unique within
// this run of the program.
QString NowyIdentyfikator(const QString& prefiks);
// The program's one maker behind NowyIdentyfikator.
TGeneratorIdentyfikatorow& GeneratorIdentyfikatorow();

// A new identifier that, in addition, is not yet the uuid of any row of the
// table (the name is one of the program's own tables).
// generator: the maker to use (the program's own when none).
QString NowyIdentyfikatorWTabeli(
    TKroDb& db, const QString& tabela, const QString& prefiks, TGeneratorIdentyfikatorow* generator = nullptr);

// New identifiers for many inserts into one table: the table's identifiers
// with the prefix are read once, and each new one is checked against them.
class TIdentyfikatoryTabeli {
public:
    TIdentyfikatoryTabeli(
        TKroDb& db, const QString& tabela, const QString& prefiks, TGeneratorIdentyfikatorow* generator = nullptr);
    QString Nowy();

private:
    QString prefiks_;
    TGeneratorIdentyfikatorow* generator_;
    QSet<QString> zajete_;
};
