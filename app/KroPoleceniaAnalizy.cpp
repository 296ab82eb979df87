/*
 * Connects the statistics and validator commands to the main window and runs them on its open
 * database. Both do their work inside Bezpiecznie() and stop when WymagajBazy() says no.
 * Afterwards they refresh the main window for the person in FOsobaId.
 */
#include "app/KroPoleceniaAnalizy.h"

#include "analysis/KroStatsForm.h"
#include "analysis/KroNastepnyKrok.h"
#include "analysis/KroValidatorRodzinyForm.h"
#include "app/KroMainForm.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"
#include "core/KroUstawieniaRodziny.h"

#include <QDate>

#include <QPushButton>

TPoleceniaAnalizy::TPoleceniaAnalizy(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaAnalizy"));
    okno_.PodlaczPolecenia<TPoleceniaAnalizy>(this, {{"MnuStatystyki", &TPoleceniaAnalizy::MnuStatystykiClick},
                                                        {"MnuWalidator", &TPoleceniaAnalizy::MnuWalidatorClick}});
    // The button is not a named menu item, so it is enabled and connected by hand.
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

void TPoleceniaAnalizy::MnuWalidatorClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.WymagajBazy())
            return;
        // The next-step panel reminds of the validator a month after this date.
        ZapiszDateWalidatora(okno_.Db, QDate::currentDate());
        // Without a saved change the list and card stay as they are, but the date just stored can
        // change the next-step panel.
        if (PokazWalidator(okno_.Db, &okno_))
            okno_.OdswiezPoZmianie(okno_.FOsobaId);
        else
            okno_.OdswiezPanelKroku();
    });
}
