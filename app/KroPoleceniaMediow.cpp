/*
 * Shows the file store window over the open family and then brings the card up to date with what
 * may have changed there. A command first makes sure that a family is open, then shows its own
 * share of the files; only afterwards is the thumbnail cache emptied and the current person's
 * lists filled again, so that the refill doesn't start from pictures cached before the window was
 * shown.
 */
#include "app/KroPoleceniaMediow.h"

#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"
#include "sources/KroMediaForm.h"
#include "sources/KroMiniatury.h"

namespace {
const TNapis rsArchiwumFoto("kromainform.rsarchiwumfoto", "Archiwum - fotografie");
} // namespace

TPoleceniaMediow::TPoleceniaMediow(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaMediow"));
    okno_.PodlaczPolecenia(this,
        {
            {"MnuFotografie", &TPoleceniaMediow::MnuFotografieClick},
            {"MnuDokumenty", &TPoleceniaMediow::MnuDokumentyClick},
        });
}

void TPoleceniaMediow::MnuFotografieClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        PokazDokumenty(okno_.Db, KatalogProgramu(), QStringLiteral("photo"), rsArchiwumFoto, &okno_);
        WyczyscMiniatury();
        if (okno_.FOsobaId > 0) {
            okno_.WypelnijZdjecia(okno_.FOsobaId);
            okno_.WypelnijDokumenty(okno_.FOsobaId);
        }
    });
}

void TPoleceniaMediow::MnuDokumentyClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.Db.Otwarta()) {
            Ostrzezenie(&okno_, rsProgram, Napis(QStringLiteral("kromainform.rsotworzbaze")));
            return;
        }
        // The "!" turns the kind round: this window leaves out what the "photo" one shows.
        PokazDokumenty(okno_.Db, KatalogProgramu(), QStringLiteral("!photo"),
            Napis(QStringLiteral("kromainform.rstabdokumenty")), &okno_);
        WyczyscMiniatury();
        // An FOsobaId of 0 means that no person is chosen, so nothing needs a refill.
        if (okno_.FOsobaId > 0) {
            okno_.WypelnijZdarzenia(okno_.FOsobaId);
            okno_.WypelnijDokumenty(okno_.FOsobaId);
        }
    });
}
