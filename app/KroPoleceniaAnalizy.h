// The analysis commands of the main window: the statistics window, from
// the File menu and from the anniversary bar's calendar button.
#pragma once

#include <QObject>

class TFormGlowne;

class TPoleceniaAnalizy : public QObject {
    Q_OBJECT
public:
    // Takes the statistics item and the anniversary bar's button and enables them.
    explicit TPoleceniaAnalizy(TFormGlowne* okno);

public slots:
    void MnuStatystykiClick();
    void BtnRoczniceClick();

private:
    TFormGlowne& okno_;
};
