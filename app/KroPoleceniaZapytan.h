// The Plik menu's "Własne zapytania...": the query window on the open
// family.
#pragma once

#include <QObject>

class TFormGlowne;

class TPoleceniaZapytan : public QObject {
    Q_OBJECT
public:
    // Takes the window's query item and enables it.
    explicit TPoleceniaZapytan(TFormGlowne* okno);

public slots:
    void MnuZapytaniaClick();

private:
    TFormGlowne& okno_;
};
