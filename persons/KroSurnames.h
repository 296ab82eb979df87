// Surname variants: per family, surname families of one main (canonical)
// surname and the forms met in documents (daughter's and wife's forms,
// distortions, foreign forms), each with a kind, a language, the years it
// was seen and a note; at most one form per family is the form printed in
// reports. On top of the table surname_variant:
// - WariantyNazwiska: every form of the families of a name (search,
//   matching and statistics treat them as one surname);
// - RozwinNazwisko: the family's Cyrillic surnames that a Latin search name
//   transliterates to;
// - FormaZenskaNazwiska: the female form for a new woman;
// - TMapaNazwisk: the report form of every form, built once per output.
// The reading services give empty results without the table; the writers
// assume it. ZapiszWariant raises EKroSurnames.
//
// Writes: surname_variant; UstawFormeDoRaportow runs in one block. Refusals
// are EKroSurnames, raised before anything is written; database errors pass on
// unchanged.
#pragma once

#include "core/KroBlad.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TKroDb;

KRO_WYJATEK(EKroSurnames, EKro);

// Kind codes in list order: zapis, corka, zona, znieksztalcenie, obce, inne.
extern const QStringList RodzajeWariantow;

// One variant row as the windows see it.
struct TWariantInfo {
    qint64 Id = 0; // 0: not saved
    QString Kanoniczne;
    QString Wariant;
    QString Rodzaj = QStringLiteral("zapis");
    QString Jezyk;
    QString RodzajOpis;
    qint32 RokOd = 0; // 0: not given
    qint32 RokDo = 0;
    QString Notatka;
    bool DoRaportow = false; // is_display = 1
    qint32 Osob = 0; // persons carrying the form
};
using TWariantyLista = QList<TWariantInfo>;

// One surname family in the families list.
struct TRodInfo {
    QString Kanoniczne;
    qint32 Form = 0; // variant rows
    qint32 Osob = 0; // persons carrying any form
    QString Pokaz; // the report form, empty when none
};
using TRodyLista = QList<TRodInfo>;

using TNazwiskaLista = QStringList;

bool TabelaWariantowIstnieje(TKroDb* db);
// The label of a kind; "inne" for any code but the first five.
QString EtykietaRodzajuWariantu(const QString& kod);
// Distinct persons with a name row whose surname or maiden name is the name.
qint32 LiczbaOsobONazwisku(TKroDb* db, const QString& nazwisko);
// Every form of every family in which the name is the canonical form or a
// variant, in text order; empty when the name is in no family.
TNazwiskaLista WariantyNazwiska(TKroDb* db, const QString& nazwisko);
// The Cyrillic surnames of the family (names and variants) whose Latin
// renderings hold the key of the Latin name, each with all its forms;
// empty for a key shorter than three letters or a Cyrillic name.
TNazwiskaLista RozwinNazwisko(TKroDb* db, const QString& nazwisko);
// The same with the family's name rows already read: cyrylicaRodziny holds
// every distinct surname and maiden name of the rows that begins with a
// letter of the basic Cyrillic block, trimmed of spaces at both ends (the
// surname variants are still read).
TNazwiskaLista RozwinNazwisko(TKroDb* db, const QString& nazwisko, const QStringList& cyrylicaRodziny);
// The family's daughter's form ("corka") of the surname, else -ki/-gi as
// -ka/-ga, else the surname itself.
QString FormaZenskaNazwiska(TKroDb* db, const QString& nazwisko);
// The families whose canonical or a variant holds the filter (all for an
// empty one), by canonical.
TRodyLista ListaRodow(TKroDb* db, const QString& filtr);
TWariantyLista WariantyRodu(TKroDb* db, const QString& kanoniczne);
// The record of a new variant, or the stored row with that id.
TWariantInfo WczytajWariant(TKroDb* db, qint64 id);
// The family's surnames sharing the first five letters of the canonical
// that are not yet its variants.
TNazwiskaLista PodobneNazwiska(TKroDb* db, const QString& kanoniczne);
// Inserts (Id below 1) or updates a row; its id. is_display is left alone.
qint64 ZapiszWariant(TKroDb& db, const TWariantInfo& w);
void UsunWariant(TKroDb& db, qint64 id);
// Makes the row its family's only report form (on), or leaves the family
// without one (off).
void UstawFormeDoRaportow(TKroDb& db, qint64 id, bool wlacz);
// The row stops being a report form; the other forms of its family stay as they are.
void ZdejmijFormeDoRaportow(TKroDb& db, qint64 id);

// The report form of every form of the families that have one, read once;
// later changes of the table are not followed.
class TMapaNazwisk {
public:
    explicit TMapaNazwisk(TKroDb* db);
    // The family's report form of the (trimmed) surname; the surname as
    // given when it has none.
    QString FormaDoRaportow(const QString& nazwisko) const;

private:
    QHash<QString, QString> formy_; // lower-cased form -> report form; the first added wins
};
