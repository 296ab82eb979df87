// The archive dictionaries: occupations, employers, schools and military
// units in table "archive_item", found by name or by any other form, linked
// to persons' events and attributes.
#pragma once

#include "core/KroDb.h"
#include "places/KroAdresy.h"

#include <QString>
#include <QStringList>
#include <QVector>

KRO_WYJATEK(EKroArchiwum, EKro);

struct TPozycjaArchiwum {
    qint64 Id = 0;
    QString Rodzaj;
    QString Nazwa;
    QString Warianty;
    QString Kategoria;
    TAdres Adres;
    qint32 RokOd = 0;
    qint32 RokDo = 0;
    QString Notatka;
    qint32 Osob = 0;
};
using TPozycjeArchiwum = QVector<TPozycjaArchiwum>;

QString NazwaSlownika(const QString& rodzaj);
void KategorieDomyslne(const QString& rodzaj, QStringList& lista);
QString KluczNazwy(const QString& tekst);
QString KluczWariantow(const QString& tekst);
qint64 ZnajdzPozycjeArchiwum(TKroDb& db, const QString& rodzaj, const QString& nazwa);
qint64 DodajPozycjeArchiwum(TKroDb& db, const QString& rodzaj, const QString& nazwa);
qint64 ZnajdzLubDodajPozycje(TKroDb& db, const QString& rodzaj, const QString& nazwa);
TPozycjeArchiwum ListaPozycjiArchiwum(TKroDb& db, const QString& rodzaj, const QString& filtr);
TPozycjaArchiwum CzytajPozycjeArchiwum(TKroDb& db, qint64 id);
void NazwyPozycjiArchiwum(TKroDb& db, const QString& rodzaj, QStringList& lista);
qint64 ZapiszPozycjeArchiwum(TKroDb& db, const TPozycjaArchiwum& pozycja);
void UsunPozycjeArchiwum(TKroDb& db, qint64 id);
qint32 ScalPozycjeArchiwum(TKroDb& db, qint64 duplikat, qint64 cel);
qint32 LiczbaOsobPozycji(TKroDb& db, qint64 id);
void PowiazWpisZeSlownikami(
    TKroDb& db, bool atrybut, const QString& rodzaj, qint64 idWpisu, const QString& zawod, const QString& instytucja);
void PozycjeSlownikoweWpisu(TKroDb& db, bool atrybut, qint64 idWpisu, QString& zawod, QString& instytucja);
void ZalozTabeleArchiwum(TKroDb& db);
qint32 PrzeniesZawodyDoSlownika(TKroDb& db, qint32& powiazane);
QString SlownikDlaZdarzenia(const QString& typ);
bool DotyczyZawodu(bool atrybut, const QString& rodzaj);
