// Parishes, civil registry offices and Jewish communities (table "parish")
// with the places they covered in which years (table "parish_extent").
#pragma once

#include "core/KroDb.h"

#include <QString>
#include <QStringList>
#include <QVector>

KRO_WYJATEK(EKroParafie, EKro);

struct TParafia {
    qint64 Id = 0;
    QString Nazwa;
    QString Rodzaj = QStringLiteral("parafia");
    QString Wyznanie;
    qint64 IdSiedziby = 0;
    QString NazwaSiedziby;
    QString Dekanat;
    QString Diecezja;
    qint64 IdRepozytorium = 0;
    QString NazwaRepozytorium;
    QString Notatka;
    qint32 LiczbaMiejsc = 0;
};
using TParafie = QVector<TParafia>;

struct TZasieg {
    qint64 Id = 0;
    qint64 IdParafii = 0;
    QString NazwaParafii;
    QString Wyznanie;
    qint64 IdMiejsca = 0;
    QString NazwaMiejsca;
    qint32 RokOd = 0;
    qint32 RokDo = 0;
    QString Notatka;
};
using TZasiegi = QVector<TZasieg>;

// The counters of the move of parish data into cards, and the source rows
// left out because they had no name (one text line each).
struct TPrzeniesienieParafii {
    qint32 ZRepozytoriow = 0;
    qint32 ZMiejsc = 0;
    qint32 Zasiegi = 0;
    qint32 DoNotatek = 0;
    QStringList Pominiete;
};

const QStringList& KodyRodzajowParafii();
const QStringList& KodyWyznan();

void ZalozTabeleParafii(TKroDb& db);
TParafie ListaParafii(TKroDb& db, const QString& filtr);
TParafia CzytajParafie(TKroDb& db, qint64 id);
// The card of that name, the letter case ignored; 0 when none.
qint64 IdParafiiPoNazwie(TKroDb& db, const QString& nazwa);
qint64 ZapiszParafie(TKroDb& db, const TParafia& parafia);
void UsunParafie(TKroDb& db, qint64 id);
TZasiegi ZasiegiParafii(TKroDb& db, qint64 idParafii);
TZasiegi ZasiegiMiejsca(TKroDb& db, qint64 idMiejsca);
void ZapiszZasiegiParafii(TKroDb& db, qint64 idParafii, const TZasiegi& zasiegi);
void ZapiszZasiegiMiejsca(TKroDb& db, qint64 idMiejsca, const TZasiegi& zasiegi);
void DodajZasieg(TKroDb& db, qint64 idParafii, qint64 idMiejsca, const TZasieg& zasieg);
QString OpisLatZasiegu(const TZasieg& zasieg);
QString EtykietaRodzajuParafii(const QString& kod);
QString EtykietaWyznania(const QString& kod);
QString OpisParafiiDoWyboru(const TParafia& parafia);
qint64 ParafiaZNazwy(TKroDb& db, const QString& nazwa, qint64 idSiedziby, qint64 idRepozytorium, qint32& licznik);
TPrzeniesienieParafii PrzeniesParafie(TKroDb& db);
