// The splash window that greets the user at start-up: the logo (or the
// product name drawn in its place), the welcome lines and the choice not to
// show the window again. Any click outside the check box, Enter or Escape
// closes it.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

class TFormPowitanie : public QDialog {
    Q_OBJECT
public:
    explicit TFormPowitanie(QWidget* rodzic = nullptr);

    QLabel* ImgLogo;
    QLabel* LblWiersz1;
    QLabel* LblWiersz2;
    QLabel* LblWiersz3;
    QLabel* LblWiersz4;
    QCheckBox* ChkPomin;
    QLabel* LblData;
    // The logo file was loaded.
    bool MaLogo = false;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void RysujNazwe(QPainter& malarz);
};

// The logo in the program folder when it is there, else the same path under
// the working folder.
QString SciezkaLogo();
// Shows the splash window modally, then stores the state of its check box.
void PokazPowitanie();
