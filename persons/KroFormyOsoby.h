// Name forms of a person in other languages and the display name. A person
// has at most one form per record language, stored as a non-primary
// person_name row with that language; other non-primary rows (alternative
// names without a language) are never touched here. The display-name rule
// chooses among the primary row, forced rows and rows of the current
// person-name language; outputs in another language bracket their work with
// ZacznijJezykNapisow and ZakonczJezykNapisow.
//
// Writes: person_name (the forms of other languages). No block of its own (its
// callers open one). Refusals are EKroFormyOsoby, raised before anything is
// written; database errors pass on unchanged.
#pragma once

#include "core/KroBlad.h"

#include <QList>
#include <QString>
#include <QStringList>

class TKroDb;

KRO_WYJATEK(EKroFormyOsoby, EKro);

// One name form of a person.
struct TFormaOsoby {
    qint64 Id = 0; // person_name row; 0 when not stored
    QString Jezyk; // as typed: a code, a name or a label; normalised on saving
    QString Imie1;
    QString Imie2;
    QString Nazwisko;
    QString Rodowe;
    bool Wymuszona = false; // shown in every language (is_forced)
    QString Notatka;
};
using TFormyOsoby = QList<TFormaOsoby>;

// --- The forms of one person ---

// The stored forms in display order; empty without a family or for an id
// below 1. Jezyk as stored.
TFormyOsoby WczytajFormyOsoby(TKroDb* db, qint64 osobaId);
// False at the first form that has no name, no language, a language that is
// not recognised or already used, or is a second form shown always: indeks
// is that form's (0-based) position and komunikat says why. True (indeks -1,
// komunikat empty) when all pass.
bool SprawdzFormyOsoby(const TFormyOsoby& formy, int& indeks, QString& komunikat);
// Replaces the person's forms inside the caller's transaction; raises
// EKroFormyOsoby with the check's message before writing anything. Nothing
// for an id below 1.
void ZapiszFormyOsoby(TKroDb& db, qint64 osobaId, const TFormyOsoby& formy);

// --- Suggested form in a language ---

// A form in the target language built from the primary names: given names
// through the given-names dictionary, surnames through the family's surname
// variants, Cyrillic names that neither knows transliterated.
TFormaOsoby PodpowiedzFormyOsoby(TKroDb* db, const TFormaOsoby& glowna, const QString& jezyk, const QString& plec);
// Each word of the given names through ImieWJezyku, joined by one space.
QString ImionaWJezyku(const QString& imiona, const QString& jezyk, const QString& plec);
QString ImieWJezyku(const QString& imie, const QString& jezyk, const QString& plec);
QString NazwiskoWJezyku(TKroDb* db, const QString& nazwisko, const QString& jezyk);
// The transliteration system a target language takes; false for the
// Cyrillic languages ru, ua and be (Cyrillic stays Cyrillic).
bool SystemLacinkiDlaJezyka(const QString& jezyk, int& system);

// --- Display names ---

// Given names, then the surname (the maiden name for an empty surname), of
// the row shown for the person; empty when there is none.
QString ImionaNazwisko(TKroDb& db, qint64 osobaId);
// Surname, then given names, with "z d." and the maiden name when it differs
// from the surname.
QString NazwiskoImiona(TKroDb& db, qint64 osobaId);
// The same text from the parts of the name row (for lists that read many
// persons' names in one query).
QString NazwiskoImionaZCzesci(
    const QString& nazwisko, const QString& imie1, const QString& imie2, const QString& rodowe);

// The interface language first, then the other five sorted by their native
// names (letter case ignored). Always six codes.
QStringList JezykiNapisow();
// The native name of the language for an output-language list; when its
// catalogue is missing from the folder (empty: the program's jezyki/), the
// name marked "only names" (the texts stay in the interface language).
QString EtykietaJezykaNapisow(const QString& kod, const QString& katalog = QString());
// Begins an output in the language: switches the resource strings and makes
// it the language of displayed person names. Nothing for an empty code or
// the interface language. Always paired with ZakonczJezykNapisow.
void ZacznijJezykNapisow(const QString& kod, const QString& katalog = QString());
// Ends an output begun with ZacznijJezykNapisow, also when that did nothing.
void ZakonczJezykNapisow();
// The record-language code in which person names are chosen for display:
// the output's language inside the bracket, else the language of the
// resource strings in force ("uk" is stored as "ua").
QString JezykNazwOsob();

// The SQL scalar subquery that yields the id of the person_name row to show
// for the person given by the SQL expression (a column such as "p.id", or
// "?"): among the person's primary row, forced rows and rows of the language
// (empty: JezykNazwOsob), forced first, then the language, then the primary
// row, then the lowest id. An unusable language code counts as empty, that
// is JezykNazwOsob.
QString SqlNazwyDoPokazania(const QString& wyrazenieOsoby, const QString& jezyk = QString());
// Whether any person_name row of the family carries a language; false
// without an open family.
bool SaFormyWJezykach(TKroDb* db);
// The join condition of a person_name alias for the person expression: the
// display-name rule when the family has rows with languages, else the
// primary row.
QString WarunekNazwyDoPokazania(TKroDb* db, const QString& alias, const QString& wyrazenieOsoby);
