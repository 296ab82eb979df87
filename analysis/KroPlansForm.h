// Every research plan of the family, general ones and those of persons,
// narrowed by state, kind and a search text; plans are added (general
// ones), edited, deleted and ticked off here, and the research places and
// the plan report open from here. Every change is saved at once.
#pragma once

#include "core/KroPlans.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TKroDb;

// The export folder is where the report window proposes its files.
void PokazPlany(TKroDb& db, const QString& katalogEksportu, QWidget* wlasciciel = nullptr);

// Whether the plan passes the scope (0 all, 1 open, 2 done, 3 general, 4 of
// persons) and the search text (already lowered in its ASCII letters).
bool PlanPasuje(const TPlanInfo& plan, int zakres, const QString& szukaj);

class TFormPlany : public QDialog {
    Q_OBJECT
public:
    TFormPlany(TKroDb& db, const QString& katalogEksportu, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    QString KatalogEksportu;
    TPlanyLista FPlany; // the rows of the list, in order

    QWidget* PanelGora;
    QLabel* LblZakres;
    QComboBox* CbZakres;
    QLabel* LblSzukaj;
    QLineEdit* EdtSzukaj;
    QTreeWidget* LvPlany;
    QWidget* PanelDol;
    QPushButton* BtnDodaj;
    QPushButton* BtnEdytuj;
    QPushButton* BtnUsun;
    QPushButton* BtnOdhacz;
    QPushButton* BtnMiejsca;
    QPushButton* BtnRaport;
    QPushButton* BtnZamknij;

    void Wypelnij();
    void Zaznacz(qint64 id);
    qint64 WybranyId() const;

public slots:
    void FormShow();
    void CbZakresChange();
    void EdtSzukajChange();
    void BtnDodajClick();
    void BtnEdytujClick();
    void BtnUsunClick();
    void BtnOdhaczClick();
    void BtnMiejscaClick();
    void BtnRaportClick();
};
