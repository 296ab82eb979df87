// The analysis commands of the main window: the statistics window, from
// the File menu and from the anniversary bar's calendar button, and the
// family validator.
#pragma once

#include <QObject>

class TFormGlowne;

class TPoleceniaAnalizy : public QObject {
    Q_OBJECT
public:
    // Takes the statistics and validator items and the anniversary bar's
    // button and enables them.
    explicit TPoleceniaAnalizy(TFormGlowne* okno);

public slots:
    void MnuStatystykiClick();
    void BtnRoczniceClick();
    // Stamps the date of this validator run for the next-step hints, then
    // shows the validator; reloads the list and card when an editor opened
    // from it saved.
    void MnuWalidatorClick();

private:
    TFormGlowne& okno_;
};
