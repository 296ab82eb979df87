// The research places: a list with a search, from which places are added,
// edited and deleted. Browse mode (from the menu and the plans window) and
// picker mode (the plan dialog, the source editor), which hands back the
// place chosen. Every change is saved at once, whatever the picker returns.
#pragma once

#include "core/KroPlans.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TKroDb;

void PokazMiejscaPoszukiwan(TKroDb& db, QWidget* wlasciciel = nullptr);
// The chosen place's id, 0 when the user closed the window without one;
// the place of wstepne (above 0) is selected when the window opens.
qint64 WybierzMiejscePoszukiwan(TKroDb& db, qint64 wstepne, QWidget* wlasciciel = nullptr);

// The question before deleting a place: what points at it (plans, sources
// and, by name, parish cards).
QString PytanieOUsuniecieMiejsca(const QString& nazwa, const TOdwolaniaMiejsca& odwolania);

class TFormMiejsca : public QDialog {
    Q_OBJECT
public:
    TFormMiejsca(TKroDb& db, bool wybor, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    bool Wybor;
    qint64 MiejsceId = 0; // picker: the place to preselect, then the one chosen
    TMiejscaLista FMiejsca;

    QWidget* PanelGora;
    QLabel* LblSzukaj;
    QLineEdit* EdtSzukaj;
    QTreeWidget* LvMiejsca;
    QWidget* PanelDol;
    QPushButton* BtnDodaj;
    QPushButton* BtnEdytuj;
    QPushButton* BtnUsun;
    QPushButton* BtnZamknij;

    void Wypelnij();
    void Zaznacz(qint64 id);
    qint64 WybraneId() const;

public slots:
    void FormShow();
    void EdtSzukajChange();
    void BtnDodajClick();
    void BtnEdytujClick();
    void BtnUsunClick();
};
