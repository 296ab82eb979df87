// The user's assessment of a fact, as one panel of the editors of events,
// entries, sources and citations: the status, the preferred-record flag and
// the proof note. A rejected record is never the preferred one: choosing
// "rejected" clears the flag and disables it.
//
// The panel lays out its labels and fields in two columns; placed across a
// window's grid of labels and fields, WyrownajZ lines its columns up with the
// window's.
#pragma once

#include "sources/KroFakt.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;

class TPanelOceny : public QWidget {
    Q_OBJECT
public:
    explicit TPanelOceny(QWidget* rodzic = nullptr);

    QLabel* LblStatus;
    QComboBox* CbStatus;
    QCheckBox* ChkPreferowany;
    QLabel* LblUzasadnienie;
    QPlainTextEdit* MemUzasadnienie;
    // A grey advice under the proof note, hidden until set.
    QLabel* LblRada;

    // Shows an assessment without reacting to it as to a change of the user.
    void Wczytaj(const TOcenaFaktu& ocena);
    // The assessment shown (Wczytana set). The preferred flag counts only
    // where the fact may have one (events, not attributes) and not for a
    // rejected record.
    TOcenaFaktu Ocena(bool zPreferowanym = true) const;
    // Attributes have no preferred record: the flag is hidden for them.
    void PokazPreferowany(bool widoczny);
    void UstawRade(const QString& tekst);
    // The gap between the status and the preferred flag (12 by default).
    void UstawOdstep(int piksele);
    // The panel's label column as wide as the first column of the window's
    // grid (and the grid's at least as wide as the panel's), with the grid's
    // spacing.
    void WyrownajZ(QGridLayout* siatka);

public slots:
    void OcenaZmieniona();

private:
    QGridLayout* siatka_;
    QHBoxLayout* ocena_;
};
