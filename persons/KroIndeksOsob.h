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

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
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
    // Brings it up to date when it is not current: in place from the rows
    // this connection changed since (TKroDb::ZmianyOsobOd), reading only the
    // persons they belong to, when it can be (the same connection, no other
    // program's commit, the same language of names, no name row in a
    // language, at most a few thousand rows); else built anew.
    void Odswiez(TKroDb& db);
    // Current after it, when it was current or could be brought up to date
    // in place; else false and left empty (Odswiez builds it then).
    bool OdswiezWMiejscu(TKroDb& db);
    // The last Odswiez that had work to do did it in place.
    bool PoprawionyWMiejscu() const { return wMiejscu_; }

    qsizetype Osob() const { return qsizetype(porzadek_.size()); }
    // The whole list, without dates; a list of ProgWatkow rows or more is
    // filled by a few threads.
    TOsobyLista Cala() const;
    static qsizetype ProgWatkow;
    // The rows of SzukajOsobBezDat(db, filtr), in its order.
    TOsobyLista Szukaj(TKroDb& db, const QString& filtr) const;

    // The whole list of a large family read without its texts, in its
    // order, off the stored index of the primary name rows: no sort and no
    // name text, only the ids (the persons without a primary row, "?", among
    // them by id). The rows' texts are read when they are shown
    // (UzupelnijNazwyOsob). False, and lista left as it was, for a family
    // whose highest person id is below ProgListyBezTekstow or that has a
    // name row in a language (its shown rows are chosen by the display-name
    // rule): the whole list is then read through the index in memory.
    static bool CzytajPorzadek(TKroDb& db, TOsobyLista& lista);
    static qint64 ProgListyBezTekstow;
    // The statements of that read, for a look at their plans.
    static QStringList ZapytaniaPorzadku();
    // The surname, given names and sex of the rows od..doWiersza not read
    // yet, as the list shows them, in one statement.
    static void UzupelnijNazwyOsob(TKroDb& db, TOsobyLista& osoby, qsizetype od, qsizetype doWiersza);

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
        // Deleted since the index was built (kept for the order by id).
        bool Usunieta = false;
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
    // The place of the person with that id in osoby_, -1 when none.
    qint32 OsobaO(qint64 id) const;
    // The list's order of two persons: surname, given names, id.
    bool Przed(qint32 a, qint32 b) const;
    qint32 NumerTekstu(const QString& t);
    // The update in place; false when the index must be built anew.
    bool Popraw(TKroDb& db);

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
    // The persons that hold text t: wpisy_[wpisyOd_[t] .. wpisyOd_[t + 1]),
    // as built; a person changed in place since may be listed under texts
    // it no longer holds, and is looked at by every search instead.
    std::vector<qint32> wpisyOd_;
    std::vector<qint32> wpisy_;
    std::vector<qint32> zmienione_; // the persons changed in place
    std::vector<bool> zmieniona_;
    // Each name row's person (by the row's id, as built; rows changed in
    // place since in nowe), for the rows a change deleted.
    std::vector<std::pair<qint64, qint32>> osobaWiersza_;
    QHash<qint64, qint32> osobaWierszaNowe_;
    // The Cyrillic texts of each name row that has one, and how many rows
    // hold each text: cyrylica_ follows a change in place.
    QHash<qint64, QStringList> cyrylicaWiersza_;
    QHash<QString, qint32> ileCyrylicy_;
    // Each text's number, made on the first change in place.
    QHash<QString, qint32> numery_;
    bool wMiejscu_ = false;
};
