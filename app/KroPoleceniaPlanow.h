// The File menu's research plans: the plans window of the whole family,
// which opens the research places and the plan report; afterwards the
// card's plans tab shows what changed there.
#pragma once

#include <QObject>

class TFormGlowne;

class TPoleceniaPlanow : public QObject {
    Q_OBJECT
public:
    // Takes the window's "Plany poszukiwań..." item and enables it.
    explicit TPoleceniaPlanow(TFormGlowne* okno);

public slots:
    void MnuPlanyClick();

private:
    TFormGlowne& okno_;
};
