// Program settings: "ustawienia.cfg" beside the executable, one "key=value"
// line each, read through the shipped default file "ustawienia_startowe.cfg".
// Settings of one family live in the family file instead.
#pragma once

#include <QList>
#include <QString>

// The keys of the program settings and their defaults when neither file
// holds them (an empty default means "not set").
inline constexpr const char* UstJezyk = "jezyk"; // interface language, "pl"
inline constexpr const char* UstKraj = "kraj"; // two letters A-Z; empty: the language's country
inline constexpr const char* UstRodzina = "rodzina"; // family file in db/ without ".db", "Moja"
inline constexpr const char* UstTrybDziennika = "tryb_dziennika"; // SQLite journal mode, "PERSIST"
inline constexpr const char* UstPominPowitanie = "pomin_ekran_powitalny"; // "1" skips the splash window
inline constexpr const char* UstPanelNastepnyKrok = "panel_nastepny_krok"; // "0" hides the next-step panel
inline constexpr const char* UstKlawiatury = "klawiatury"; // "*" all, "-" none, else codes with commas
inline constexpr const char* UstFolderGedcom = "folder_gedcom"; // folder of the last GEDCOM file opened; empty: home

struct TKluczUstawienia {
    const char* Klucz;
    const char* Domyslna;
};
// Every key with its default, in the order above.
const QList<TKluczUstawienia>& KluczeUstawien();

inline constexpr const char* PlikUstawien = "ustawienia.cfg";
inline constexpr const char* PlikUstawienStartowych = "ustawienia_startowe.cfg";

// The value of the first line with the key (letter case ignored) in
// ustawienia.cfg, else in ustawienia_startowe.cfg, else the default. An
// empty value in a file is returned as empty. The files are read afresh.
QString CzytajUstawienie(const QString& klucz, const QString& domyslna = QString());
// The value in ustawienia.cfg itself, never the default file's: what a
// write there has left. Empty when the file lacks the key or cannot be read.
QString CzytajZapisaneUstawienie(const QString& klucz);
// Sets the key in ustawienia.cfg, keeping every other line, and writes the
// whole file through a temporary file that replaces it. Failures are
// swallowed: a caller that must know reads the value back.
void ZapiszUstawienie(const QString& klucz, const QString& wartosc);

// Whether the splash window is shown at start-up: unless ustawienia.cfg
// itself holds pomin_ekran_powitalny = "1".
bool PokazywacPowitanie();
// Stores the splash window's "skip" choice ("1" or "0").
void ZapiszPominPowitanie(bool pomin);
