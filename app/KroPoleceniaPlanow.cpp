/*
 * Opens the research plans window for the open family, with the program's export folder for its
 * output, and refills the person's plans when the window returns. Without a family it only warns,
 * and without a chosen person the refill is left out.
 */
#include "app/KroPoleceniaPlanow.h"

#include "analysis/KroPlansForm.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"

#include <QDir>

namespace {

const TNapis rsOtworzBaze("kropoleceniaplanow.rsotworzbaze", "Najpierw otwórz bazę.");

} // namespace

TPoleceniaPlanow::TPoleceniaPlanow(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    okno->PodlaczPolecenia<TPoleceniaPlanow>(this, {{"MnuPlany", &TPoleceniaPlanow::MnuPlanyClick}});
}

void TPoleceniaPlanow::MnuPlanyClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.Db.Otwarta()) {
            Ostrzezenie(&okno_, rsProgram, rsOtworzBaze);
            return;
        }
        PokazPlany(okno_.Db, QDir(KatalogProgramu()).filePath(QStringLiteral("export")), &okno_);
        if (okno_.FOsobaId > 0)
            okno_.WypelnijPlany(okno_.FOsobaId);
    });
}
