/*
 * Suspends the journal's insert records and the insertion guards inside the caller's transaction,
 * and holds in dziennik_ and straznicy_ what Zakoncz needs to bring both back.
 */
#include "core/KroWstawianieZbiorcze.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"

namespace {

const TNapis rsPozaTransakcja(
    "krowstawianiezbiorcze.rspozatransakcja", "Wstawianie zbiorcze wymaga otwartej transakcji rodziny.");

} // namespace

TWstawianieZbiorcze::TWstawianieZbiorcze(TKroDb& db)
    : db_(db)
{
    if (!db_.Otwarta() || !db_.WTransakcji() || db_.Glebokosc() < 1)
        throw EKroDb(rsPozaTransakcja);
    otwarte_ = true;
    ZawiesZapisWstawien(db_, dziennik_);
    straznicy_ = ZdejmijStraznikowWstawiania(db_);
}

TWstawianieZbiorcze::~TWstawianieZbiorcze()
{
    if (otwarte_ && db_.Otwarta() && db_.WTransakcji())
        db_.WycofajBlok();
}

void TWstawianieZbiorcze::Zakoncz()
{
    if (!otwarte_)
        return;
    PrzywrocStraznikowWstawiania(db_, straznicy_);
    OdnotujWstawione(db_, dziennik_);
    // Cleared last, so that an exception from either call above leaves the destructor to roll
    // back.
    otwarte_ = false;
}
