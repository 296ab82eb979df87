// Jurisdiction periods of places: which state, partition and units a place
// belonged to in which years, and the one rule for a place's jurisdiction
// in a year (year 0 = today), with inheritance from the parent place.
#pragma once

#include "core/KroDb.h"

#include <QString>
#include <QVector>

struct TOkresPrzynaleznosci {
    qint64 Id = 0;
    qint32 RokOd = 0;
    qint32 RokDo = 0;
    QString KodPanstwa;
    QString Zabor;
    QString Jednostka1;
    QString Jednostka2;
    QString Jednostka3;
    QString Notatka;
};
using TOkresyPrzynaleznosci = QVector<TOkresPrzynaleznosci>;

// The counters of the move of the old jurisdiction rows.
struct TPrzeniesieniePrzynaleznosci {
    qint32 Okresy = 0;
    qint32 Dziedziczone = 0;
    qint32 Usuniete = 0;
    qint32 Zachowane = 0;
    qint32 NowePanstwa = 0;
};

TOkresyPrzynaleznosci WczytajPrzynaleznosc(TKroDb& db, qint64 idMiejsca);
void ZapiszPrzynaleznosc(TKroDb& db, qint64 idMiejsca, const TOkresyPrzynaleznosci& okresy);
void DodajOkres(TKroDb& db, qint64 idMiejsca, const TOkresPrzynaleznosci& okres);
bool OkresPusty(const TOkresPrzynaleznosci& okres);
bool OkresObejmuje(const TOkresPrzynaleznosci& okres, qint32 rok);
TOkresPrzynaleznosci PrzynaleznoscWRoku(TKroDb& db, qint64 idMiejsca, qint32 rok);
bool ZapewnijOkresBiezacy(TKroDb& db, qint64 idMiejsca, const TOkresPrzynaleznosci& okres);
QString OpisPrzynaleznosci(TKroDb& db, const TOkresPrzynaleznosci& okres);
QString OpisLatOkresu(const TOkresPrzynaleznosci& okres);
QString EtykietaZaboru(const QString& kod);
QString KodZaboru(const QString& tekst);
void NazwyJednostek(const QString& kodPanstwa, QString& poziom1, QString& poziom2, QString& poziom3);
bool CzyTypAdministracyjny(const QString& typ);
QString PanstwoZaboru(const QString& zabor, qint32 rok);
void ZalozTabelePrzynaleznosci(TKroDb& db);
// The code of a state name; an unknown name becomes an own state and the
// counter of new states grows.
QString KodPanstwaLubNowy(TKroDb& db, const QString& nazwa, TPrzeniesieniePrzynaleznosci& liczniki);
// Turns the old jurisdiction rows and the administrative parent places into
// jurisdiction periods.
TPrzeniesieniePrzynaleznosci PrzeniesPrzynaleznosci(TKroDb& db);
