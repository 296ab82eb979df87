// Output-language combo boxes of the option windows of trees, fans and
// diagrams: one row per language of JezykiNapisow, row 0 the interface
// language.
#pragma once

#include <QString>

class QComboBox;

void WypelnijJezykiNapisow(QComboBox* combo);
// The code at the selected row; JezykProgramu when nothing fitting is selected.
QString WybranyJezykNapisow(const QComboBox* combo);
// Selects row 0, then the row of the code when the combo has that row.
void ZaznaczJezykNapisow(QComboBox* combo, const QString& kod);
