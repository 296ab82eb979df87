// The dialog of one research plan: what is sought, where, what information,
// how urgently, by when, whether it is done and what was found. Reads and
// writes plans through the plans store; the research place is picked from
// the research places window.
#pragma once

#include "core/KroPlans.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TKroDb;

// A new plan of the person (id 1 or more) or a general plan; the new plan's
// id when saved, 0 when cancelled.
qint64 NowyPlan(TKroDb& db, qint64 osobaId, QWidget* wlasciciel = nullptr);
// The stored plan; its id when saved, 0 when cancelled or when it is gone.
qint64 EdytujPlan(TKroDb& db, qint64 planId, QWidget* wlasciciel = nullptr);

class TFormPlan : public QDialog {
    Q_OBJECT
public:
    TFormPlan(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TPlanInfo Plan;
    TMiejscaLista FMiejsca; // entry i of the place box is place i - 1

    QLabel* LblDotyczy;
    QLabel* LblTytul;
    QLineEdit* EdtTytul;
    QLabel* LblMiejsce;
    QComboBox* CbMiejsce;
    QPushButton* BtnMiejsca;
    QLabel* LblOpis;
    QPlainTextEdit* MemOpis;
    QLabel* LblWaznosc;
    QComboBox* CbWaznosc;
    QLabel* LblTermin;
    QLineEdit* EdtTermin;
    QCheckBox* ChkGotowe;
    QLabel* LblWynik;
    QPlainTextEdit* MemWynik;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    // The controls from the plan.
    void Wypelnij(const TPlanInfo& plan);
    void WypelnijMiejsca(qint64 wybrane);
    // The plan as the controls hold it.
    TPlanInfo Odczytaj() const;

public slots:
    void BtnMiejscaClick();
    void BtnZapiszClick();
    void ChkGotoweChange();
};
