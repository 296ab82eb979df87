// The operations of the places and sources subsystems that the schema
// upgrade calls; each makes its own tables and is also run by its subsystem.
#pragma once

#include "places/KroPanstwa.h"
#include "places/KroParafie.h"
#include "places/KroPrzynaleznosc.h"

#include <QtGlobal>

class TKroDb;

// Still to come from the places subsystem (addresses, archive dictionaries,
// historical events) and the sources subsystem (order of sources and files).
void ZalozTabeleAdresow(TKroDb& db);
qint32 RozlozAdresyZdarzen(TKroDb& db, qint32& doPrzejrzenia);
void ZalozTabeleArchiwum(TKroDb& db);
qint32 PrzeniesZawodyDoSlownika(TKroDb& db, qint32& powiazane);
void ZalozTabeleHistorii(TKroDb& db);
void DodajKolumnyPodzialuAdresu(TKroDb& db);
qint32 UzupelnijKrajeAdresow(TKroDb& db);
qint32 PrzeniesGminyAdresow(TKroDb& db);
void DodajKolumnyPorzadkuZrodel(TKroDb& db);
struct TLicznikiDokumentow {
    qint32 AktyDoPrzeniesienia = 0;
    qint32 PowiazaniaUsuniete = 0;
    qint32 PlikiZeZrodlem = 0;
    qint32 PowiazaniaPrzeniesione = 0;
    qint32 NoweZrodla = 0;
    qint32 NoweCytowania = 0;
    qint32 PlikiWZbiorach = 0;
};
TLicznikiDokumentow UporzadkujDokumenty(TKroDb& db, bool zPoziomami);
