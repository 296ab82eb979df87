// The editor of one research place: its name, kind, address, web page,
// contact and note. It saves through the plans store when the user confirms.
#pragma once

#include "core/KroPlans.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TKroDb;

// A new place; its id when saved, 0 when cancelled.
qint64 NoweMiejscePoszukiwan(TKroDb& db, QWidget* wlasciciel = nullptr);
// The place (a place no longer there opens empty and is saved as a new
// one); its id when saved, 0 when cancelled.
qint64 EdytujMiejscePoszukiwan(TKroDb& db, qint64 id, QWidget* wlasciciel = nullptr);

class TFormMiejsce : public QDialog {
    Q_OBJECT
public:
    TFormMiejsce(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TMiejsceInfo Miejsce;

    QLabel* LblNazwa;
    QLineEdit* EdtNazwa;
    QLabel* LblRodzaj;
    QComboBox* CbRodzaj;
    QLabel* LblAdres;
    QLineEdit* EdtAdres;
    QLabel* LblWww;
    QLineEdit* EdtWww;
    QLabel* LblKontakt;
    QLineEdit* EdtKontakt;
    QLabel* LblNotatka;
    QPlainTextEdit* MemNotatka;
    QPushButton* BtnKlawiatura;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    // Opens on the place of the id (below 1: a new one).
    void Wypelnij(qint64 id);

public slots:
    void BtnKlawiaturaClick();
    void BtnZapiszClick();
};
