// Postal addresses: the record, the free-text parser and the formatter,
// reading and writing table "address", the person-address lists, orphan
// clean-up and the schema steps that brought addresses in.
#pragma once

#include "core/KroDb.h"
#include "places/KroAdresyKraje.h"

#include <QString>
#include <QVector>

struct TAdres {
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
    // 0 checked by the user, 1 parsed automatically, 2 parsed with doubt.
    qint32 AutoRozbior = 0;
    QString Notatka;
};

// One row of the person-address lists.
struct TAdresNaLiscie {
    TAdres Adres;
    QString Tabela;
    qint64 IdWpisu = 0;
    qint64 IdOsoby = 0;
    QString Osoba;
    QString Rodzaj;
};
using TAdresyNaLiscie = QVector<TAdresNaLiscie>;

// Parser and formatter (pure).
bool RozlozAdres(
    const QString& tekst, const QString& kodKraju, const QString& nazwaMiejsca, TAdres& adres, bool& pewny);
QString FormatujAdres(const TAdres& adres, bool pelny);
QString KodKrajuAdresu(const TAdres& adres);
QString DolaczCzesc(const QString& a, const QString& b, const QString& sep);
bool ZawieraCyfre(const QString& s);
bool WygladaNaNumer(const QString& s);
QStringList SlowaTekstu(const QString& tekst);
QString ZlaczSlowa(const QStringList& slowa, int od, int do_);
bool WygladaNaUlice(const QString& czesc, const TProfilAdresu& profil);
QString OdetnijStan(QString& tekst);
QString OdetnijKoncowke(QStringList& w, const QString& wzor, int minZostaw);
QString BudynekDoOpisu(const TAdres& adres, const TProfilAdresu& profil);

// Storage.
bool AdresPusty(const TAdres& adres);
TAdres CzytajAdres(TKroDb& db, qint64 id);
qint64 ZapiszAdres(TKroDb& db, const TAdres& adres);
qint64 DodajAdresMiejscowosci(TKroDb& db, const TAdres& adres);
QString KodKrajuMiejsca(TKroDb& db, qint64 idMiejsca);
QString KodKrajuDoZapisu(TKroDb& db, const TAdres& adres);
void ZapiszPodzialAdresu(TKroDb& db, const TAdres& adres, qint64 id);
void UzupelnijMiejsceAdresu(TKroDb& db, const TAdres& adres);
TAdresyNaLiscie AdresyDoPrzegladu(TKroDb& db, bool tylkoRozlozone);
TAdresyNaLiscie AdresyDoWyboru(TKroDb& db);
void ZapiszAdresZListy(TKroDb& db, const TAdresNaLiscie& pozycja);
void UsunOsieroconeAdresy(TKroDb& db);

// Schema steps.
void ZalozTabeleAdresow(TKroDb& db);
qint32 RozlozAdresyZdarzen(TKroDb& db, qint32& doPrzejrzenia);
void DodajKolumnyPodzialuAdresu(TKroDb& db);
qint32 UzupelnijKrajeAdresow(TKroDb& db);
qint32 PrzeniesGminyAdresow(TKroDb& db);
