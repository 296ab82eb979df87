// The Archiwum menu's "Źródła...": the sources window over the whole
// family; afterwards the card's events are read again, since their evidence
// may have changed.
#pragma once

#include <QObject>

class TFormGlowne;

class TPoleceniaZrodel : public QObject {
    Q_OBJECT
public:
    // Takes the window's MnuZrodla and enables it.
    explicit TPoleceniaZrodel(TFormGlowne* okno);

public slots:
    void MnuZrodlaClick();

private:
    TFormGlowne& okno_;
};
