// The person list and its search kept in memory: every person with the name
// texts the list shows and the search looks into (the shown row, the primary
// row and the rows in a language), each distinct text kept once with its
// folded form and its rank in the list's order, the persons in the list's
// order, and for every text the persons that hold it. The whole list is the
// order read off; a search matches its patterns against the distinct texts
// and then looks only at the persons that hold a matching one, so it costs
// what it finds rather than what the family holds. The rows and their order
// are those of SzukajOsobBezDat (core/KroQuery.h).
//
// Writes: nothing (reads in one snapshot). Errors of the reads pass on; the
// index is then left empty.
#pragma once

#include "core/KroQuery.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TKroDb;

class TIndeksOsob {
public:
    // Reads the family anew.
    void Zbuduj(TKroDb& db);
    // Empty again.
    void Wyczysc();
    // Built from db's family as it is now: the same connection, no person
    // or name row changed since, no other program's commit, the same
    // language of names.
    bool Aktualny(TKroDb& db) const;
    // Builds it when it is not current.
    void Odswiez(TKroDb& db);

    qsizetype Osob() const { return qsizetype(osoby_.size()); }
    // The whole list, without dates; a list of ProgWatkow rows or more is
    // filled by a few threads.
    TOsobyLista Cala() const;
    static qsizetype ProgWatkow;
    // The rows of SzukajOsobBezDat(db, filtr), in its order.
    TOsobyLista Szukaj(TKroDb& db, const QString& filtr) const;

private:
    struct TOsoba {
        qint64 Id = 0;
        qint32 Plec = 0;
        // The shown row: its list surname, its maiden name ("" when none)
        // and its given names.
        qint32 Nazwisko = 0, Rodowe = 0, Imiona = 0;
        // The primary row, the same texts.
        qint32 GNazwisko = 0, GRodowe = 0, GImiona = 0;
        // The rows in a language: formy_[Formy .. Formy + IleForm).
        qint32 Formy = 0, IleForm = 0;
    };
    // One row in a language: surname, maiden name, given1, given2 (-1 NULL).
    struct TForma {
        qint32 Pola[4] = {-1, -1, -1, -1};
    };
    struct TStan {
        quint64 Polaczenie = 0;
        quint64 Zmiany = 0;
        qint64 Wersja = -1;
        QString Jezyk;
        bool operator==(const TStan&) const = default;
    };
    static TStan StanRodziny(TKroDb& db);
    TOsobaWiersz Wiersz(qint32 osoba) const;

    TStan stan_;
    bool zbudowany_ = false;
    // Some row is in a language: the search also looks at the primary row and
    // those rows.
    bool formy_ = false;
    std::vector<TOsoba> osoby_; // by id
    std::vector<TForma> formyOsob_;
    // Every surname and maiden name of the name rows that begins with a
    // Cyrillic letter, trimmed, once each.
    QStringList cyrylica_;
    std::vector<QString> teksty_;
    std::vector<QString> klucze_; // folded
    std::vector<qint32> rangi_; // rank of each text in the list's order
    std::vector<qint32> porzadek_; // the persons in the list's order
    std::vector<qint32> pozycja_; // each person's place in it
    // The persons that hold text t: wpisy_[wpisyOd_[t] .. wpisyOd_[t + 1]).
    std::vector<qint32> wpisyOd_;
    std::vector<qint32> wpisy_;
};
