// Person matching: how much two descriptions of a person agree. The
// features of a person (TCechyOsoby), read from a family or a scratch
// database or from a GEDCOM file, are compared on eight weighted features
// (given name, surname, father's, mother's and spouse's given names, birth
// and death dates, sex) in four states (no data, agree, similar, differ);
// at most 120 points. A first name that plainly differs, or two different
// known sexes, veto the pair. Callers decide on the points of the best
// candidate without a veto: 70 or more counts as the same person, 35 or
// more as worth a look.
//
// The comparison reads only the surname variants of the database and writes
// nothing; the loaders only read. TIndeksKandydatow reads a whole family
// once for the comparison of many persons (a file) against it.
//
// Writes: nothing. Refusals are EKroMatch (CechyWieluOsob with ids that do
// not rise); database errors pass on unchanged.
#pragma once

#include "core/KroBlad.h"
#include "core/KroDate.h"
#include "core/KroLitery.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class TKroDb;

KRO_WYJATEK(EKroMatch, EKro);

using TTekstyLista = QStringList;

// The features of one person.
struct TCechyOsoby {
    qint64 Id = 0; // the person's id in the database; 0 for features from elsewhere
    QString Skad; // where the features come from (a cross-reference, "plik"); never compared
    QString Imie1;
    QString Imie2;
    QString Nazwisko;
    QString Rodowe;
    QString Plec; // "M", "F" or "U"
    QString ImieOjca;
    QString ImieMatki;
    TTekstyLista Malzonkowie; // first given names of the spouses, each non-blank
    TKroDate Urodzenie;
    TKroDate Zgon;
    bool Zmarly = false;
    QString Opis; // the person's display text
};
using TCechyOsobLista = QList<TCechyOsoby>;

// An empty record with both dates cleared.
TCechyOsoby PusteCechy();
// The display text: first and second given name and surname, trimmed (an
// empty second name leaves two spaces inside), then "z d." and the maiden
// name when there is one.
QString OpisOsoby(const TCechyOsoby& c);

// The keys of a given-names text.
struct TKluczeImienia {
    bool Pusty = true;
    QByteArray Klucz; // sound key of all the normalised given names
    QByteArray KluczPierwszego; // sound key of the first of them
};

// One compared feature.
struct TOcenaCechy {
    qint32 Cecha = 0; // 0..7
    qint32 Stan = 0; // 0..3
    QString WartoscA; // the first person's value as shown
    QString WartoscB;
    qint32 Punkty = 0;
    qint32 Waga = 0;
};
using TOcenyCech = QList<TOcenaCechy>;

// The result of one comparison.
struct TDopasowanie {
    TCechyOsoby Osoba; // the second person compared (the candidate)
    TOcenyCech Oceny; // one row per feature, 0..7
    qint32 Punkty = 0;
    qint32 SumaWag = 0; // weights of the features with data on both sides
    qint32 Zgodnych = 0; // features that agree or are similar
    qint32 Porownanych = 0; // features with data on both sides
    qint32 Procent = 0;
    bool Weto = false;
    QString PowodWeta; // the captions of the vetoing features, joined by " i "
};
using TDopasowania = QList<TDopasowanie>;

// The features and states.
enum : qint32 { kcImie = 0, kcNazwisko, kcOjciec, kcMatka, kcMalzonek, kcUrodzenie, kcZgon, kcPlec, kLiczbaCech };
enum : qint32 { ksBrakDanych = 0, ksZgodne = 1, ksPodobne = 2, ksRozne = 3 };
// The weight of a feature (20, 20, 15, 15, 15, 25, 10, 0); 0 outside 0..7.
qint32 WagaCechy(qint32 cecha);
// The points of a state: the whole weight, half of it (rounded down) or none.
qint32 PunktyCechy(qint32 stan, qint32 waga);
// Points as a percentage of the weights compared, rounded to the nearest
// integer with halves to the even neighbour; 0 when no weight was compared.
qint32 ProcentPunktow(qint32 punkty, qint32 sumaWag);

// Points to count as the same person and as worth a look.
constexpr qint32 kPunktyTaSama = 70;
constexpr qint32 kPunktyDoObejrzenia = 35;

// --- Names ---

// The sound key: the folded text (NormalizujNazwe) with 'y' as 'i' and a
// byte equal to the one before it dropped.
QByteArray KluczBrzmienia(const QString& tekst);
// The trimmed text up to its first space.
QString PierwszeSlowo(const QString& tekst);
// The keys of given names, each word through the given-names dictionary.
TKluczeImienia KluczeImienia(const QString& imiona);
// The sound key of the first word, without the dictionary.
QByteArray KluczPierwszegoImienia(const QString& imiona);
// Two sound keys one byte apart (substituted, or one byte more in the
// longer) with the same first byte, the longer of at least 6 bytes.
bool PodobneSlowa(const QByteArray& x, const QByteArray& y);
qint32 PorownajImiona(const TKluczeImienia& a, const TKluczeImienia& b);
qint32 PorownajDaty(const TKroDate& a, const TKroDate& b);
// Both sexes known and different, or the given names plainly different.
bool WyraznieRozne(
    const QString& plecA, const TKluczeImienia& imieA, const QString& plecB, const TKluczeImienia& imieB);
QString NazwaCechy(qint32 cecha);
QString NazwaStanu(qint32 stan);

// Compares a (the person being placed) with b (the candidate); db serves
// only the surname variants (none when not open).
TDopasowanie Porownaj(TKroDb& db, const TCechyOsoby& a, const TCechyOsoby& b);

// --- Loading and candidates ---

// The features of one person; an id that is no person gives PusteCechy().
TCechyOsoby CechyOsoby(TKroDb& db, qint64 id);
// The features of many persons in four scans of the database, in the order
// of ids, which must rise strictly (EKroMatch otherwise); ids that are no
// persons give empty records.
TCechyOsobLista CechyWieluOsob(TKroDb& db, const QVector<qint64>& ids);
// The ids (decimal texts) of the persons worth comparing with a: any name
// row with one of a's surnames (and their variants) as surname or maiden
// name, or with a's first given name; a's own Id left out.
QStringList SzukajKandydatow(TKroDb& db, const TCechyOsoby& a);
// The candidates compared with a, best first (no veto before a veto, then
// more points, a higher percentage, the lower id); at most limit when
// limit > 0.
TDopasowania ZnajdzKandydatow(TKroDb& db, const TCechyOsoby& a, qint32 limit);

// The candidates of many persons against one family: its persons' features
// and name rows are read once and their keys made once, so each search is
// in memory. ZnajdzKandydatow gives what the free function of that name
// gives on the family as it was read.
class TIndeksKandydatow {
public:
    explicit TIndeksKandydatow(TKroDb& db);
    ~TIndeksKandydatow();
    TIndeksKandydatow(const TIndeksKandydatow&) = delete;
    TIndeksKandydatow& operator=(const TIndeksKandydatow&) = delete;

    qint32 LiczbaOsob() const;
    // The features as read; PusteCechy() for an id that is no person.
    TCechyOsoby Cechy(qint64 id) const;
    TDopasowania ZnajdzKandydatow(const TCechyOsoby& a, qint32 limit);

private:
    struct TDane;
    TDane* d_;
};
