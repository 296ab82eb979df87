// The main window. For now a plain window over the open family; the person
// list and the card come with their own units.
#pragma once

#include <QMainWindow>

class TKroDb;

class TFormGlowne : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormGlowne(TKroDb& db, QWidget* rodzic = nullptr);

private:
    TKroDb& db_;
};

// The caption by which a second instance finds this window.
QString TytulGlowny();
