// The manual and the About box of the main window's Help menu. The
// addresses of the program's page, of its maker and of the page that
// supports the author are settings of the build (KRO_STRONA_PROGRAMU,
// KRO_KONTAKT, KRO_STRONA_WSPARCIA); what is not set is left out.
#pragma once

#include <QObject>
#include <QString>

class TFormGlowne;

// The text of the About box.
QString TekstOProgramie();

class TPoleceniaPomocy : public QObject {
    Q_OBJECT
public:
    // Takes the window's manual (F1) and About items and enables them.
    explicit TPoleceniaPomocy(TFormGlowne* okno);

public slots:
    void MnuInstrukcjaClick();
    void MnuOProgramieClick();

private:
    TFormGlowne& okno_;
};
