/*
 * Connects one menu item to the query window, which opens on the main window's own database and
 * only after WymagajBazy has agreed.
 */
#include "app/KroPoleceniaZapytan.h"

#include "analysis/KroZapytaniaForm.h"
#include "app/KroMainForm.h"
#include "app/KroOkna.h"

TPoleceniaZapytan::TPoleceniaZapytan(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaZapytan"));
    okno_.PodlaczPolecenia(this, {{"MnuZapytania", &TPoleceniaZapytan::MnuZapytaniaClick}});
}

void TPoleceniaZapytan::MnuZapytaniaClick()
{
    Bezpiecznie(&okno_, [&] {
        if (okno_.WymagajBazy())
            PokazZapytania(okno_.Db, &okno_);
    });
}
