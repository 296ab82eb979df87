// The Archiwum menu's "Źródła..." (the sources window over the whole family;
// afterwards the card's events are read again, since their evidence may have
// changed) and "Archiwa i zbiory..." (the research places).
#pragma once

#include <QObject>

class TFormGlowne;

class TPoleceniaZrodel : public QObject {
    Q_OBJECT
public:
    // Takes the window's MnuZrodla and MnuArchiwaParafie and enables them.
    explicit TPoleceniaZrodel(TFormGlowne* okno);

public slots:
    void MnuZrodlaClick();
    void MnuArchiwaParafieClick();

private:
    TFormGlowne& okno_;
};
