/*
 * Opens the sources window or the research places window on the main window's database, each only
 * when a family is open.
 */
#include "app/KroPoleceniaZrodel.h"

#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "sources/KroPlacesForm.h"
#include "sources/KroSourcesForm.h"

TPoleceniaZrodel::TPoleceniaZrodel(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaZrodel"));
    okno_.PodlaczPolecenia(this, {{"MnuZrodla", &TPoleceniaZrodel::MnuZrodlaClick},
                                     {"MnuArchiwaParafie", &TPoleceniaZrodel::MnuArchiwaParafieClick}});
}

void TPoleceniaZrodel::MnuZrodlaClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.Db.Otwarta()) {
            Ostrzezenie(&okno_, rsProgram, Napis(QStringLiteral("kromainform.rsotworzbaze")));
            return;
        }
        PokazZrodla(okno_.Db, &okno_);
        // Runs after PokazZrodla returns, so the card shows what was changed there. Without a
        // selected person there are no events to refill.
        if (okno_.FOsobaId > 0)
            okno_.WypelnijZdarzenia(okno_.FOsobaId);
    });
}

void TPoleceniaZrodel::MnuArchiwaParafieClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajRodziny())
            return;
        PokazMiejscaPoszukiwan(okno_.Db, &okno_);
    });
}
