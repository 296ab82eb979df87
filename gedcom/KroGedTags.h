// What the program knows about GEDCOM tags: where a tag comes from and what
// the importer does with its content (in general and under a given parent),
// which tags each export dialect may carry, the header texts of a dialect,
// the program's own tags with their URNs, language codes, the TYPE text of a
// name form in another language, the headings of structured note sections
// and the pairs of person-attribute keys and tags. Pure functions over
// compiled-in tables.
#pragma once

#include <QString>

// The export dialect.
enum TStandardGed : int {
    sgGed551 = 0,
    sgGed7 = 1,
    sgMyHeritage = 2,
    sgAncestry = 3,
};
// The display name of a dialect ("GEDCOM 5.5.1", ...).
QString NazwaStandardu(TStandardGed standard);

// Where a tag comes from.
enum TRodowodTagu : int {
    rdStandard = 0,
    rdTylko551 = 1,
    rdTylko7 = 2,
    rdRozszerzenie = 3,
    rdWlasny = 4,
    rdNieznany = 5,
};

// What the importer does with the tag's content.
enum TObslugaTagu : int {
    obWchodzi = 0, // goes into the family
    obStruktura = 1, // builds the file's structure
    obPomijany = 2, // skipped by rule; nothing is lost
    obWymagaDecyzji = 3, // the content has no place in the family
};

struct TOpisTagu {
    QString Tag;
    TRodowodTagu Rodowod = rdNieznany;
    TObslugaTagu Obsluga = obWymagaDecyzji;
    QString Znaczenie;
    QString Programy;
    QString Odpowiednik;
};

// The headings of the sections of an exported note.
enum TNotatkaEksportu : int {
    neChrzestny = 0,
    neChrzestna,
    neChrzestni,
    neSwiadkowie,
    neUczestnicy,
    neTlumaczenie,
    neRodzajZrodla,
    neSygnatura,
    neJezykOryginalu,
    neKontakt,
};

// --- Classification ---

// A tag wherever it stands (trimmed and upper-cased first).
TOpisTagu OpiszTag(const QString& tag);
// A tag under a parent context: the parent's tag, "PLAC.TRAN", "NAME.TRAN"
// or "*" for a level-0 record. Besides the TRAN/LANG rule, the handling
// follows what the importer reads under that parent: the header's lines are
// structure, and content the importer leaves unread (NPFX, a NICK off a
// name, a CAUS or AGE off an event, couple events other than MARR, DIV, ENGA,
// MARB and ANUL, _FREL and _MREL off a child, a person's associations, the
// lines under an extension it does not read) needs a decision.
TOpisTagu OpiszTagWKontekscie(const QString& tag, const QString& kontekst);
// The context suffix of a source written as text (a SOUR line that names no
// SOUR record): "INDI.TEKST" for such a line under INDI, "SOUR.TEKST" for
// every line inside it. The importer makes no citation of it, so it and
// its lines need a decision.
inline constexpr char kPrzyrostekTekstu[] = ".TEKST";
// The context of the lines under an association of a person or a family
// (not of an event), which the family has no place for: "INDI.ASSO".
inline constexpr char kPrzyrostekPowiazania[] = ".ASSO";
// The context of the lines of a citation under a structure the importer
// takes no citation from (a family link, a person at an event, a place, a
// document...): "FAMC.SOUR". Nothing of it is written.
inline constexpr char kPrzyrostekCytowania[] = ".SOUR";
// Whether the importer writes the citations (SOUR lines) standing under a
// line with this tag.
bool CytowaniaCzytanePod(const QString& tag);
QString EtykietaRodowodu(int rodowod);

// --- Export ---

bool TagDozwolony(const QString& tag, TStandardGed standard);
QString WersjaGedcom(TStandardGed standard);
QString KodowanieGedcom(TStandardGed standard);
int LiczbaTagowWlasnych();
// The own tag at 0..19; any other index throws std::out_of_range.
QString TagWlasny(int indeks);
QString UrnTaguWlasnego(int indeks);
// Attribute key to tag (exact); empty when not paired.
QString TagPola(const QString& klucz);
// Tag (trimmed, upper-cased) to attribute key; empty when not paired.
QString PoleZTagu(const QString& tag);

// --- Languages and name forms ---

QString JezykDoGedcom(const QString& kod);
QString JezykZGedcom(const QString& kod);
// "translation (uk, always)".
QString TypTlumaczenia(const QString& jezyk, bool zawsze);
bool CzytajTypTlumaczenia(const QString& tekst, QString& jezyk, bool& zawsze);

// --- Note headings ---

QString NaglowekNotatki(int rodzaj);
// The heading followed by ": ".
QString PrefiksNotatki(int rodzaj);
// The heading before the first colon, in Polish or any installed language.
bool RozpoznajNaglowekNotatki(const QString& tekst, TNotatkaEksportu& rodzaj);
QString SlowoChrzestne(bool zenskie);
bool JestChrzestna(const QString& tekst);

// --- Dates ---

struct TKroDate;
// A date whose year is written in the two year numberings of the time
// before 1752 ("8 JAN 1699/00", "1815/1816": the second year is the one the
// year begun on 1 January gives). The later year is the date's year; a date
// with its day and month in the Julian or an unnamed calendar becomes a
// Julian date shown in both styles. The text as written stays in the date.
// False when the text holds no dual year or does not read as a date.
bool CzytajDateRokuPodwojnego(const QString& tekst, TKroDate& data);
// Both dates mean the same: parts, qualifier, calendar and double dating.
bool TaSamaData(const TKroDate& a, const TKroDate& b);
