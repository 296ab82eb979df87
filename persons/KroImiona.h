// The given-names dictionary: every known form of a given name (Johann,
// Иван, Ioannes) mapped to its canonical Polish name (Jan). Two layers: the
// program's read-only file slowniki/imiona.txt and the family's own rows of
// given_name_variant. Both are loaded into one list with a lookup index,
// once per opened family and again after every change (the writers do not
// reload: their callers call WczytajSlownikImion when done). Main thread
// only.
//
// Writes: given_name_variant. No block of its own. Refusals are EKroImiona,
// raised before anything is written; database errors pass on unchanged.
#pragma once

#include "core/KroBlad.h"

#include <QList>
#include <QString>
#include <QStringList>

class TKroDb;

KRO_WYJATEK(EKroImiona, EKro);

// One form of a given name.
struct TFormaImienia {
    qint64 Id = 0; // given_name_variant row; 0 for the program's file and new rows
    QString Imie; // canonical name
    QString Plec; // "M", "F" or empty
    QString Forma; // equal to Imie for the canonical entry itself
    QString Jezyk; // record-language code, may be empty
    QString Notatka;
    bool Bazowa = false; // from the program's file: read-only
};
using TFormyImienia = QList<TFormaImienia>;

// One row of the dictionary window's name list.
struct TImieSlownika {
    QString Imie;
    QString Plec;
    qint32 LiczbaForm = 0; // entries under the name other than the name itself
    bool Dopisane = false; // not a canonical name of the program's file
};
using TImionaSlownika = QList<TImieSlownika>;

// One Latin-script rendering of a person's names.
struct TZapisOsobyLacinka {
    qint32 System = 0; // transliteration system 0..4
    QString Tekst;
};
using TZapisyOsobyLacinka = QList<TZapisOsobyLacinka>;

// Reloads the dictionary: the family's rows (when a family is open), then the
// program's file; rebuilds the index.
void WczytajSlownikImion(TKroDb* db);
// The canonical name of any known form, an entry of the sex preferred (never
// required); empty when unknown.
QString ImieGlowne(const QString& imie, const QString& plec);
// The canonical name and every form filed under it, no two with one key;
// empty when unknown.
QStringList WariantyImienia(const QString& imie, const QString& plec);
// The entries filed under exactly this canonical name, the name itself left
// out, in dictionary order (the family's rows first).
TFormyImienia FormyImienia(const QString& imie);
// The canonical names having a form that holds the filter (by fold key), in
// the locale's order.
TImionaSlownika ListaImionSlownika(const QString& filtr);
// Inserts (Id below 1) or updates a family row; its id. Raises EKroImiona
// when the name or the form is empty or the form is already filed under the
// name.
qint64 ZapiszFormeImienia(TKroDb& db, const TFormaImienia& forma);
// A new canonical name of the family; 0 (nothing written) when the name is
// blank or already known in either sex.
qint64 DopiszImie(TKroDb& db, const QString& imie, const QString& plec, const QString& notatka);
void UsunFormeImienia(TKroDb& db, qint64 id);
// Deletes every family row of the canonical name; persons stay untouched.
void UsunImie(TKroDb& db, const QString& imie);

// Given names in Latin script: Cyrillic words transliterated; in system 0 a
// word the dictionary knows becomes its (Latin) canonical name.
QString ImionaLacinka(const QString& imiona, int system, const QString& odmiana, const QString& plec);
// The person's names in the five systems; empty when none is Cyrillic.
TZapisyOsobyLacinka ZapisyOsobyLacinka(
    const QString& imie1, const QString& imie2, const QString& nazwisko, const QString& rodowe, const QString& plec);

// The fold key of the dictionary: letter case, Latin diacritics and a few
// Cyrillic letters folded, apostrophes and hard signs dropped.
QString KluczSlownikaImion(const QString& tekst);

namespace KroImiona {
// "M", "F" or empty: the first character of the trimmed text, upper-cased.
QString NormalizujPlec(const QString& tekst);
} // namespace KroImiona
