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
bool RozlozAdres(const QString& tekst, const QString& kodKraju, const QString& nazwaMiejsca, TAdres& adres,
                 bool& pewny);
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
