// The interface language: the six languages of the program, the catalogues
// that translate the resource strings and Qt's own texts, the user's country,
// plural and ordinal forms of counts, a temporary switch of the resource
// strings while one output is written, and the reverse lookup from a
// translated label to its Polish source texts.
//
// The language is chosen once at start-up (UstawJezyk). Nothing here reports
// an error to the user: a missing or broken catalogue leaves Polish.
#pragma once

#include "core/KroBlad.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

KRO_WYJATEK(EKroJezyk, EKro);

// One interface language: its code and its name in that language.
struct TJezykProgramu {
    QString Kod;
    QString Nazwa;
};

// The six interface languages in menu order: pl, en, de, ru, be, uk.
const QList<TJezykProgramu>& JezykiProgramu();

// --- Language and catalogues ---

// Start-up: the --jezyk= switch wins over the setting; loads the catalogues
// of the language and Qt's own translations. Returns the language in force.
QString UstawJezyk(const QString& jezykZUstawien);
// Makes the language the interface language when its catalogue exists in the
// folder; otherwise (or when the catalogue is broken) Polish.
QString UstawJezykProgramu(const QString& jezyk, const QString& katalog);
QString JezykProgramu();
// The language of the resource strings now in force; differs from
// JezykProgramu only between PrzelaczJezykNapisow and PrzywrocJezykNapisow.
QString JezykNapisow();

// The catalogue folder: "jezyki/" in the program folder.
QString KatalogJezykow();
// "Kronikarium.<kod>.po" in the folder.
QString SciezkaKatalogu(const QString& katalog, const QString& kod);
bool JezykZnany(const QString& kod);
// The native name, or the code itself when it is unknown.
QString NazwaJezykaProgramu(const QString& kod);
// Codes in table order whose catalogue exists in the folder; "pl" always.
QStringList ZainstalowaneJezyki(const QString& katalog);
bool JezykDostepny(const QString& katalog, const QString& kod);

// The value of the last --jezyk= argument (trimmed, lower case) or empty.
// The first element of the list is the program itself and is skipped.
QString JezykZWierszaPolecen(const QStringList& argumenty);
// The same over the arguments of the running program.
QString JezykZWierszaPolecen();

// One entry of a PO catalogue: its identifiers (the "unit.identifier" of a
// resource string, from the entry's context and its "#:" references, lower
// case), the Polish source text and the translation.
struct TWpisKatalogu {
    QStringList Identyfikatory;
    QString Zrodlo;
    QString Tlumaczenie;
};

// A catalogue read into memory: the entries that carry a translation.
class TKatalog {
public:
    void Dodaj(const TWpisKatalogu& wpis);
    const QList<TWpisKatalogu>& Wpisy() const { return wpisy_; }
    // The entry of a resource string: by its identifier, else by its Polish
    // text; null when the catalogue has neither.
    const TWpisKatalogu* Znajdz(const QString& identyfikator, const QString& zrodlo) const;

private:
    QList<TWpisKatalogu> wpisy_;
    QHash<QString, qsizetype> poIdentyfikatorze_;
    QHash<QString, qsizetype> poZrodle_;
};

// Reads a gettext PO file keeping the entries with a translation (fuzzy and
// obsolete entries and the header left out). For Swiss and Liechtenstein
// German the sharp s is replaced. Raises EKroJezyk when the file is missing,
// unreadable or broken.
TKatalog WczytajKatalog(const QString& plik, const QString& jezyk);
// Translates every resource string found in the catalogue. Raises EKroJezyk
// like WczytajKatalog.
bool TlumaczNapisy(const QString& plik, const QString& jezyk);

// Qt's own texts: qtbase_<lang>.qm (from the catalogue folder or Qt's own
// translations folder) and lclstrconsts.<lang>.po from the catalogue folder,
// both when present. Belarusian uses the Russian files.
void TlumaczNapisyLcl(const QString& jezyk, const QString& katalog);
// Translates Qt's texts again after a restore (the default restore hook).
void OdswiezNapisyLcl();
// Qt's texts back to their built-in (English) defaults.
void UsunNapisyLcl();
QString JezykKataloguLcl(const QString& jezyk);
// Sets what PrzywrocJezykNapisow runs after restoring (null: nothing).
void UstawHakPrzywracania(std::function<void()> hak);

// --- Country ---

// Keeps the country when it is two letters A-Z (after trimming and upper
// casing); anything else clears it.
void UstawKrajUzytkownika(const QString& kraj);
// The kept country, else the default country of the interface language.
QString KrajUzytkownika();
QString DomyslnyKraj(const QString& jezyk);
// German as written in Switzerland and Liechtenstein: no sharp s.
bool PisowniaSzwajcarska(const QString& jezyk);
// "ß" becomes "ss" and the capital sharp s "SS".
QString BezEszett(const QString& tekst);

// --- Temporary output language ---

// Switches the resource strings to another language for one output. Qt's own
// texts go back to their built-in defaults meanwhile. Returns the language
// now in force.
QString PrzelaczJezykNapisow(const QString& jezyk, const QString& katalog);
// Brings back the interface language after PrzelaczJezykNapisow.
void PrzywrocJezykNapisow();

// --- Counts ---

// Plural form of a count: 0 (one), 1 (few), 2 (many).
int RegulaLiczby(const QString& jezyk, qint64 n);
// Ordinal form of a number: 0 to 3 in English, 0 elsewhere.
int RegulaPorzadkowa(const QString& jezyk, qint64 n);
// The form of "one|few|many" chosen for n in JezykNapisow, formatted with n.
QString FormatLiczby(qint64 n, const QString& wzor);
// The same with other arguments; n only chooses the form.
QString FormatLiczbyZ(qint64 n, const QString& wzor, const QVariantList& argumenty);
// The ordinal form chosen for n, formatted with n.
QString FormatLiczbyPorzadkowej(qint64 n, const QString& wzor);

// --- Labels ---

// The texts are equal after Unicode lower-casing.
bool RowneBezWielkosci(const QString& a, const QString& b);
// The Polish source texts of every entry of the installed catalogues whose
// translation is the text (ignoring letter case and surrounding blanks).
// Safe from any thread.
QStringList OryginalyTlumaczenia(const QString& tekst);
// Drops the translation index so that the next lookup reads the catalogues
// again (the index is otherwise built once per run).
void ZapomnijIndeksTlumaczen();
