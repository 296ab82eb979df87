// A span of bulk insertion, for an import that adds many rows at once: from
// the constructor to Zakoncz, inside the caller's open transaction, the rows
// go in without the per-row work of the journal's insert triggers and of the
// guard triggers on insertion. Zakoncz checks the guards' conditions once over
// the inserted rows, makes the guards again from their own texts and writes
// the journal's rows of the inserted rows as the triggers would have written
// them (core/KroDziennik.h, ZawiesZapisWstawien), all before the commit; the
// update and delete triggers stay on throughout. The transaction takes every
// step back with the rows when it rolls back (a crash, a kill, an error).
//
// Writes: the temporary journal triggers and the guard triggers (dropped and
// made again), undo_row. Refusals: a guard's broken condition, as EKroDb with
// the guard's own message (the caller's transaction is then to be rolled
// back); database errors pass on. A span left without Zakoncz (an exception)
// rolls the transaction back, so that no row can be committed unrecorded.
#pragma once

#include "core/KroDziennik.h"
#include "core/KroSpojnosc.h"

class TKroDb;

class TWstawianieZbiorcze {
public:
    // Needs an open transaction (inside WBloku).
    explicit TWstawianieZbiorcze(TKroDb& db);
    ~TWstawianieZbiorcze();
    TWstawianieZbiorcze(const TWstawianieZbiorcze&) = delete;
    TWstawianieZbiorcze& operator=(const TWstawianieZbiorcze&) = delete;

    // Ends the span; its errors pass on (the span then counts as left).
    void Zakoncz();
    // The journal's recording of inserts is suspended for the span (an
    // import batch records now): Zakoncz writes those rows.
    bool DziennikZawieszony() const { return dziennik_.Wpis > 0; }

private:
    TKroDb& db_;
    bool otwarte_ = false;
    TWstawianieDziennika dziennik_;
    QVector<TZdjetyStraznik> straznicy_;
};
