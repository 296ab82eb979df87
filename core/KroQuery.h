// The shared vocabulary: event types and attribute keys with their
// categories, child relations, union kinds and statuses, partner roles, sex
// codes and fact statuses. The family file stores short English ASCII codes;
// the user sees translated labels, and every label typed or imported in any
// installed interface language is turned back into its code.
#pragma once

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
