#include "app/KroPoleceniaAnalizy.h"

#include "analysis/KroStatsForm.h"
#include "app/KroMainForm.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"

#include <QPushButton>

TPoleceniaAnalizy::TPoleceniaAnalizy(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaAnalizy"));
    okno_.PodlaczPolecenia<TPoleceniaAnalizy>(this, {{"MnuStatystyki", &TPoleceniaAnalizy::MnuStatystykiClick}});
    okno_.BtnRocznice->setEnabled(true);
    connect(okno_.BtnRocznice, &QPushButton::clicked, this, &TPoleceniaAnalizy::BtnRoczniceClick);
}

void TPoleceniaAnalizy::MnuStatystykiClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajBazy())
            return;
        PokazStatystyki(okno_.Db, KatalogProgramu(), &okno_);
        okno_.OdswiezPoZmianie(okno_.FOsobaId);
    });
}

void TPoleceniaAnalizy::BtnRoczniceClick()
{
    MnuStatystykiClick();
}
