// Historical events (table "hist_event"): storing them, who of the family
// lived during one, and which events touched one person's life.
#pragma once

#include "core/KroDb.h"

#include <QString>
#include <QStringList>
#include <QVector>

KRO_WYJATEK(EKroHistoria, EKro);

struct TWydarzenieHist {
    qint64 Id = 0;
    QString Nazwa;
    qint32 Rok = 0;
    qint32 Miesiac = 0;
    qint32 Dzien = 0;
    qint32 RokDo = 0;
    qint32 MiesiacDo = 0;
    qint32 DzienDo = 0;
    QString Zasieg;
    qint64 MiejsceId = 0;
    QString Miejsce;
    QString Opis;
};
using TWydarzeniaHist = QVector<TWydarzenieHist>;

struct TWydarzenieWZyciu {
    TWydarzenieHist Wydarzenie;
    qint32 Wiek = 0;
    QString MiejscePobytu;
};
using TWydarzeniaWZyciu = QVector<TWydarzenieWZyciu>;

struct TOsobaWHistorii {
    qint64 OsobaId = 0;
    QString Osoba;
    qint32 RokUr = 0;
    qint32 RokZm = 0;
    qint32 Wiek = 0;
};
using TOsobyWHistorii = QVector<TOsobaWHistorii>;

// One dated, placed fact of a person.
struct TPobyt {
    qint32 RokOd = 0;
    qint32 RokDo = 0;
    QString Typ;
    bool Okres = false;
    qint64 MiejsceId = 0;
    QString Miejsce;
};
using TPobyty = QVector<TPobyt>;

// The sixteen scope codes in list order.
const QStringList& KodyZasiegow();

void ZalozTabeleHistorii(TKroDb& db);
TWydarzeniaHist WczytajWydarzeniaHist(TKroDb& db);
TWydarzenieHist CzytajWydarzenieHist(TKroDb& db, qint64 id);
qint64 ZapiszWydarzenieHist(TKroDb& db, const TWydarzenieHist& w);
void UsunWydarzenieHist(TKroDb& db, qint64 id);
QString TekstDatyHist(qint32 rok, qint32 miesiac, qint32 dzien);
QString OkresWydarzeniaHist(const TWydarzenieHist& w);
QString EtykietaZasiegu(const QString& kod);
QString ZasiegZEtykiety(const QString& tekst);
TOsobyWHistorii OsobyZyjaceWtedy(TKroDb& db, qint64 idWydarzenia);
bool MiejsceLezyW(TKroDb& db, qint64 idMiejsca, qint64 idObszaru);
bool PrzynaleznoscPasuje(TKroDb& db, qint64 idMiejsca, qint32 rok, const QString& rodzaj, const QString& wzorzec);
bool MiejsceWKraju(TKroDb& db, qint64 idMiejsca, qint32 rok, const QString& kodKraju);
bool WydarzenieDotyczy(TKroDb& db, const TWydarzenieHist& w, const TPobyt& pobyt);
TWydarzeniaWZyciu OsCzasuOsoby(TKroDb& db, qint64 idOsoby);
