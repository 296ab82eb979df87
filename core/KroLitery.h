// Letter case for Latin-1, Latin Extended-A, Greek and Cyrillic, and the
// program's own SQL "like" that folds those letters (SQLite's own folds
// ASCII only). Codes above U+052F are never changed.
#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3_context;
struct sqlite3_value;

char16_t WielkaLitera(char16_t k);
char16_t MalaLitera(char16_t k);
bool MaWielkoscLiter(char16_t k);
// Folded form for comparisons: the lower case, final sigma as plain sigma.
char16_t LiteraPorownawcza(char16_t k);

QString WielkieLitery(const QString& s);
QString MaleLitery(const QString& s);
// The first letter that has a case in upper case, everything else unchanged.
QString WielkieInicjaly(const QString& s);

// The text with every code unit folded by LiteraPorownawcza.
QString KluczPorownawczy(const QString& s);
// Code units of the character at position i (from 1): 1 or 2.
int DlugoscZnaku(const QString& t, int i);

// The fold of names that person matching and the searches of names share:
// codes below 33 trimmed at both ends, the Polish letters (either case)
// without their marks (ą ć ę ł ń ó ś ź ż: a c e l n o s z), ASCII letters
// in lower case, everything else unchanged (other accented letters keep
// their case). The UTF-8 form is what the matching keys are built from.
QByteArray NormalizujNazweUtf8(const QString& nazwa);
QString NormalizujNazwe(const QString& nazwa);

// Tekst LIKE Wzorzec [ESCAPE Ucieczka] with the program's folding.
bool PasujeLike(const QString& tekst, const QString& wzorzec, const QString& ucieczka = QString());
// The same without an escape character, over texts already folded by
// KluczPorownawczy (wzorzec is the pattern as written): for matching one
// pattern against many texts folded once.
bool PasujeLikeKlucze(const QString& kluczTekstu, const QString& kluczWzorca, const QString& wzorzec);

// The body of SQL like(Y, X) and like(Y, X, Z): reads the UTF-8 of the
// text in place, the pattern compiled once per statement.
void FunkcjaLike(sqlite3_context* kontekst, int argc, sqlite3_value** argv);
