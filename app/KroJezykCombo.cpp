/*
 * Fills a combo with one row per entry of JezykiNapisow and turns rows back into codes by
 * position, so both directions rely on that list keeping its order.
 */
#include "app/KroJezykCombo.h"

#include "app/KroJezyk.h"
#include "persons/KroFormyOsoby.h"

#include <QComboBox>
#include <QSignalBlocker>

void WypelnijJezykiNapisow(QComboBox* combo)
{
    if (!combo)
        return;
    combo->setUpdatesEnabled(false);
    {
        // Silences the combo's signals while it is rebuilt, so no connected slot reads a selection
        // from a half-filled list.
        const QSignalBlocker cicho(combo);
        combo->clear();
        for (const QString& kod : JezykiNapisow())
            combo->addItem(EtykietaJezykaNapisow(kod, QString()));
        combo->setCurrentIndex(0);
    }
    combo->setUpdatesEnabled(true);
}

QString WybranyJezykNapisow(const QComboBox* combo)
{
    const QStringList kody = JezykiNapisow();
    const int nr = combo ? combo->currentIndex() : -1;
    if (nr < 0 || nr >= kody.size())
        return JezykProgramu();
    return kody.at(nr);
}

void ZaznaczJezykNapisow(QComboBox* combo, const QString& kod)
{
    if (!combo)
        return;
    combo->setCurrentIndex(0);
    const qsizetype nr = JezykiNapisow().indexOf(kod);
    if (nr >= 0 && nr < combo->count())
        combo->setCurrentIndex(int(nr));
}
