// The shared vocabulary: event types and attribute keys with their
// categories, child relations, union kinds and statuses, partner roles, sex
// codes and fact statuses. The family file stores short English ASCII codes;
// the user sees translated labels, and every label typed or imported in any
// installed interface language is turned back into its code.
//
// And the read-side queries behind the person list and the person card: the
// list with its search, the card, a person's events and attributes, parents,
// a union's children and a person's unions. Names come from the row chosen
// by the display-name rule, so the list follows the current person-name
// language. Dates are shown in one numeric form built in SQL and corrected
// in code for double-dated dates. Every function fills a fresh record; an
// error of the wrapper reaches the caller.
#pragma once

#include "core/KroZycie.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// One row of the event type table.
struct TRodzajZdarzenia {
    QString Kod; // stored event_type
    QString Nazwa; // Polish label (the default of its resource string)
    int32_t Zakladka; // category number
    bool Okresowe; // spans a period with a start and an end
};

// One row of the attribute key table.
struct TPoleOpisowe {
    QString Klucz; // stored attr_key
    QString Nazwa; // Polish label
    int32_t Zakladka; // category number
};

// The 42 event types and 22 attribute keys, in the order of every list
// built from them.
const QList<TRodzajZdarzenia>& RodzajeZdarzen();
const QList<TPoleOpisowe>& PolaOpisowe();

// --- Event types ---

// Current label; an unknown code unchanged.
QString EtykietaZdarzenia(const QString& kod);
// Code of a label in any interface language; a text that is no label comes
// back trimmed, blanks give the empty code.
QString KodZdarzenia(const QString& etykieta);
bool ZdarzenieOkresowe(const QString& kod);
// Category; 0 for an unknown code.
int32_t ZakladkaZdarzenia(const QString& kod);
// The codes of the period types as SQL literals for IN (...).
QString ListaZdarzenOkresowych();

// --- Attribute keys ---

QString EtykietaPola(const QString& klucz);
QString KodPola(const QString& etykieta);
// Category; 5 for an unknown key.
int32_t ZakladkaPola(const QString& klucz);
// Contact keys are hidden on the card of a person marked deceased.
bool PoleKontaktoweZmarlego(const QString& klucz, bool zmarly);

// Label of a category; "Inne" outside 0..4.
QString EtykietaZakladki(int32_t zakladka);

// --- Child relations ---

QString EtykietaPochodzenia(const QString& kod);
// The code itself when it is a child relation, else "unknown".
QString NormalizujPochodzenie(const QString& kod);

// --- Unions ---

QString EtykietaRodzajuZwiazku(const QString& kod);
// The fixed Polish label, never translated.
QString StalaEtykietaRodzajuZwiazku(const QString& kod);
// Union kind of a label in any interface language; empty when none matches.
QString KodRodzajuZwiazku(const QString& etykieta);
// The code itself when it is a union kind, else "unknown".
QString NormalizujRodzajZwiazku(const QString& kod);
// The code itself when it is a union status, else "unknown".
QString NormalizujStatusZwiazku(const QString& kod);
// Union note words written by the GEDCOM exporter and recognised on import.
QString EtykietaOpisuZwiazku();
bool JestOpisemZwiazku(const QString& tekst);
QString EtykietaSeparacji();
bool JestSeparacja(const QString& tekst);

// --- Partners, sex, kinship ---

// Role number 0..5: husband, wife, fiancé, fiancée, partner (male), partner (female).
int32_t RolaPartnera(const QString& rodzaj, const QString& rola, const QString& plec);
QString EtykietaRoliPartnera(const QString& rodzaj, const QString& rola, const QString& plec);
// The code itself when it is a partner role, else "partner" (a missing role reads as partner).
QString NormalizujRolePartnera(const QString& rola);
QString EtykietaPlci(const QString& plec);
// "M" or "F", anything else "U".
QString NormalizujPlec(const QString& plec);
// Current label of one of the Polish kinship words; any other text unchanged.
QString EtykietaPokrewienstwa(const QString& slowo);

// --- Fact statuses ---

// The code itself when it is a fact status, else the empty status (not evaluated).
QString NormalizujStatusFaktu(const QString& kod);

// The code lists, in their fixed order.
QStringList KodyPochodzenia();
QStringList KodyRodzajowZwiazku();
QStringList KodyStatusowZwiazku();
QStringList KodyRolPartnera();
QStringList KodyPlci();
QStringList KodyStatusowFaktu();

// --- Person list and card ---

class TKroDb;

// One row of the person list.
struct TOsobaWiersz {
    qint64 Id = 0;
    QString Nazwisko; // surname, else maiden name, else "?"
    QString Imiona;
    QString Plec;
    QString DataUrodzenia;
    QString DataZgonu;
    bool DatyWczytane = false; // the two date texts are filled (maybe empty)
    bool NazwyWczytane = true; // the surname, given names and sex are filled
};
using TOsobyLista = QList<TOsobaWiersz>;

// One event or attribute row of the card; Typ "#" and Id 0 on a group header.
struct TZdarzenieWiersz {
    qint64 Id = 0;
    QString Typ;
    QString Nazwa;
    QString Data;
    QString Miejsce;
    QString Opis;
    QString Status;
};
using TZdarzeniaLista = QList<TZdarzenieWiersz>;

// One parent or child.
struct TKrewnyWiersz {
    qint64 Id = 0;
    QString Opis; // display name with the birth year
    QString Rola; // the Polish kinship word: ojciec, matka, rodzic, dziecko
    QString Pochodzenie; // relation label text
    QString KodPochodzenia; // a parent's relation code (birth, adopted, ...); empty for a child
};
using TKrewniLista = QList<TKrewnyWiersz>;

// One union of a person.
struct TZwiazekInfo {
    qint64 Id = 0;
    qint32 Numer = 0; // the person's seq, 0 when NULL
    QString RodzajNazwa;
    QString Rodzaj;
    QString DataSlubu;
    QString DataRozwodu;
    QString MiejsceSlubu;
    QString MiejsceRozwodu;
    qint64 PartnerId = 0;
    QString PartnerNazwa;
    QString PartnerRola;
    qint32 RolaNr = 0;
    TKrewniLista Dzieci;
};
using TZwiazkiLista = QList<TZwiazekInfo>;

// The card of one person.
struct TOsobaKarta {
    qint64 Id = 0; // set even when the person does not exist
    QString Nazwa;
    QString Nazwisko; // of the display name row
    QString Rodowe;
    QString NazwiskoGlowne; // of the primary name row
    QString RodoweGlowne;
    QString Plec;
    bool Zmarly = false; // marked deceased (not inferred)
    TStanZycia Zycie;
    QString Notatka;
    QString ZrodloId;
    QString ZrodloSystem; // src_system: "UI", "GEDCOM", "LT", ...
};

// The person list, ordered by surname, given names and id, filtered by names
// (also name forms, surname variants, Cyrillic spellings of a Latin surname
// and given-name forms) or the id. Without dates (the main list fills them
// lazily) or with them.
TOsobyLista SzukajOsobBezDat(TKroDb& db, const QString& filtr);
// Two texts in the order of SQLite's BINARY collation (the list's order):
// negative, 0 or positive.
int PorownajTekstyBinarnie(const QString& a, const QString& b);
TOsobyLista SzukajOsobZDatami(TKroDb& db, const QString& filtr);
// Fills the dates of the rows pierwszy..ostatni not filled yet, in one
// statement.
void UzupelnijDatyOsob(TKroDb& db, TOsobyLista& osoby, qsizetype pierwszy, qsizetype ostatni);
TOsobaKarta KartaOsoby(TKroDb& db, qint64 osobaId);
// The person's own events and the events of the person's unions (derived
// marriage events left out), by date, undated last.
TZdarzeniaLista ZdarzeniaOsoby(TKroDb& db, qint64 osobaId);
TZdarzeniaLista AtrybutyOsoby(TKroDb& db, qint64 osobaId);
// Categories 0 to 3, each behind a header row; residence (4) left out.
TZdarzeniaLista GrupujWgZakladek(const TZdarzeniaLista& wiersze);
// The partners of every union in which the person is a child.
TKrewniLista RodziceOsoby(TKroDb& db, qint64 osobaId);
TKrewniLista DzieciZwiazku(TKroDb& db, qint64 zwiazekId);
TZwiazkiLista ZwiazkiOsoby(TKroDb& db, qint64 osobaId);

// The display date, corrected for a double-dated date by its style text.
QString TekstDatyKolumn(const QString& data, const QString& styl);
// Select-list columns ur, styl_ur, zg, styl_zg for a person aliased p.
QString SqlDatUrodzeniaIZgonu();
// Scalar subqueries over a person-id expression: the display name (first
// given name and surname), the primary name, the earliest birth year.
QString PodzapytanieNazwyDoPokazania(const QString& wyrazenieOsoby);
QString PodzapytanieNazwyOsoby(const QString& wyrazenieOsoby);
QString PodzapytanieRokuUrodzenia(const QString& wyrazenieOsoby);
