// Postal addresses: the record, the free-text parser and the formatter,
// table "address", the person-address lists, and the upgrade steps that
// brought addresses in.
//
// Writes: address, address_id of event and person_attr, and the country and
// jurisdiction of the address's place. The save operations open no block of
// their own (their callers do); ZapiszAdresZListy runs in one block.
// No refusals of their own; database errors pass on unchanged.
#pragma once

#include "places/KroAdresyKraje.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TKroDb;

struct TAdres {
    // How the parts came to be (AutoRozbior).
    enum : qint32 { arSprawdzony = 0, arRozlozony = 1, arDoPrzejrzenia = 2 };

    qint64 Id = 0;
    QString Ulica;
    QString NrDomu;
    QString NrLokalu;
    QString Budynek;
    QString KodPocztowy;
    QString Miejscowosc;
    qint64 MiejsceId = 0;
    QString Kraj;
    QString KodKraju;
    QString Region;
    QString Podregion;
    QString Gmina;
    QString TekstOryginalny;
    qint32 AutoRozbior = arSprawdzony; // checked by the user, parsed, or parsed with doubt
    QString Notatka;
};

// One row of the person-address lists.
struct TAdresNaLiscie {
    TAdres Adres;
    QString Tabela; // "event" (residence) or "person_attr" (mailing address)
    qint64 IdWpisu = 0;
    qint64 IdOsoby = 0;
    QString Osoba;
    QString Rodzaj;
};
using TAdresyNaLiscie = QVector<TAdresNaLiscie>;

// ---------------------------------------------------------------- interface

// Parses a free-text address by the profile of its country. The text is cut
// at commas (and semicolons); a last part that names a country sets the
// profile. Each part is then tried in turn as: postal code (with the locality
// around it and, in the US, a state before it), flat, house, building,
// region, subregion or commune by the profile's marker words, street with its
// number, a lone house number, and a word part as locality, region or
// country. Whatever fits nowhere goes to the note and makes the result
// doubtful. adres.AutoRozbior says arRozlozony or arDoPrzejrzenia; true when
// a street, a house number or a postal code was found.
bool RozlozAdres(
    const QString& tekst, const QString& kodKraju, const QString& nazwaMiejsca, TAdres& adres, bool& pewny);
// The address as one text in its country's order; pelny adds locality,
// region, postal code and country.
QString FormatujAdres(const TAdres& adres, bool pelny);
// The address's country code in upper case, else the code of its country name.
QString KodKrajuAdresu(const TAdres& adres);
// True when street, house, flat, building and postal code are all blank.
bool AdresPusty(const TAdres& adres);

// The address of id; an empty record when there is none.
TAdres CzytajAdres(TKroDb& db, qint64 id);
// Inserts (Id 0) or updates the address and returns its id (0 for an empty
// new one); also gives its place the country code and, from the division,
// a current jurisdiction period when the place has none.
qint64 ZapiszAdres(TKroDb& db, const TAdres& adres);
// A new address of only the locality (place, name, country), with its division.
qint64 DodajAdresMiejscowosci(TKroDb& db, const TAdres& adres);
// The country of a place: its current jurisdiction, else the nearest
// country code or country up its parents, else the home country.
QString KodKrajuMiejsca(TKroDb& db, qint64 idMiejsca);
// The address's own country code, else that of its place.
QString KodKrajuDoZapisu(TKroDb& db, const TAdres& adres);
// Writes country code, region, subregion and commune of address id.
void ZapiszPodzialAdresu(TKroDb& db, const TAdres& adres, qint64 id);
// Gives the address's place its country code and current jurisdiction
// period from the division, where the place has none.
void UzupelnijMiejsceAdresu(TKroDb& db, const TAdres& adres);
// Every residence and mailing address of persons, doubtful ones first;
// tylkoRozlozone: only those parsed by the program.
TAdresyNaLiscie AdresyDoPrzegladu(TKroDb& db, bool tylkoRozlozone);
// The non-empty addresses once per person and text, sorted by person.
TAdresyNaLiscie AdresyDoWyboru(TKroDb& db);
// Saves a reviewed address as checked and rewrites the text of its entry.
void ZapiszAdresZListy(TKroDb& db, const TAdresNaLiscie& pozycja);
// Deletes the addresses no table refers to.
void UsunOsieroconeAdresy(TKroDb& db);

// ---------------------------------------------------------------- steps (for tests)

// b trimmed joined to a by sep; either alone when the other is blank.
QString DolaczCzesc(const QString& a, const QString& b, const QString& sep);
bool ZawieraCyfre(const QString& s);
// Not blank, and only ASCII letters, digits, "-" and "/".
bool WygladaNaNumer(const QString& s);
// The words of the text split at spaces.
QStringList SlowaTekstu(const QString& tekst);
// The words od to do_ (both included) joined by spaces.
QString ZlaczSlowa(const QStringList& slowa, int od, int do_);
// A street prefix or suffix of the profile, or a digit, is in the part.
bool WygladaNaUlice(const QString& czesc, const TProfilAdresu& profil);
// Cuts a last word of two capital letters (a US state) off the text and returns it.
QString OdetnijStan(QString& tekst);
// Cuts the words of wzor off the end of w (ignoring case) and returns them,
// when at least minZostaw words remain.
QString OdetnijKoncowke(QStringList& w, const QString& wzor, int minZostaw);
// The building with the profile's prefix when it looks like a number.
QString BudynekDoOpisu(const TAdres& adres, const TProfilAdresu& profil);

// ---------------------------------------------------------------- upgrade steps

// Version 23: table "address" and the address links of events and attributes.
void ZalozTabeleAdresow(TKroDb& db);
// Version 23: parses the residence descriptions and mailing addresses into
// addresses; the number made, doPrzejrzenia of them doubtful.
qint32 RozlozAdresyZdarzen(TKroDb& db, qint32& doPrzejrzenia);
// Versions 23 and 33, before places have jurisdiction periods (version 35):
// the nearest country code or country up the place's parents, else the home
// country. KodKrajuMiejsca asks the current jurisdiction first.
QString KodKrajuZNadrzednych(TKroDb& db, qint64 idMiejsca);
// Versions 33 and 37: the division columns, where the address table lacks them.
void DodajKolumnyPodzialuAdresu(TKroDb& db);
// Version 33: the country code of every address without one; the number filled.
qint32 UzupelnijKrajeAdresow(TKroDb& db);
// Version 37: a Polish subregion moves to the commune; the number moved.
qint32 PrzeniesGminyAdresow(TKroDb& db);
