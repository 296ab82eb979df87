// The editor of one child of a union: who the child is (chosen through the
// person picker while the link is new) and how the child descends from the
// father and from the mother. It edits a copy and writes nothing.
#pragma once

#include "core/KroUnions.h"

#include <QDialog>
#include <QSet>

class QComboBox;
class QLabel;
class QPushButton;
class TKroDb;

// True when the window closed with OK; the edited child then replaces
// dziecko. The surname goes to the picker for a new son or daughter; the
// picker leaves out the persons of wykluczone (the union's partners and
// their ancestors).
bool EdytujDziecko(TKroDb& db, TDzieckoEdycja& dziecko, const QString& nazwisko, QWidget* wlasciciel = nullptr,
    const QSet<qint64>& wykluczone = {});

class TFormDziecko : public QDialog {
    Q_OBJECT
public:
    TFormDziecko(TKroDb& db, const QString& nazwisko, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TDzieckoEdycja Dziecko;
    QString Nazwisko;
    QSet<qint64> Wykluczone; // not offered by the picker

    QLabel* LblPodpis;
    QLabel* LblOsoba;
    QPushButton* BtnWskaz;
    QLabel* LblOjciec;
    QComboBox* CbOjciec;
    QLabel* LblMatka;
    QComboBox* CbMatka;
    QPushButton* BtnOk;
    QPushButton* BtnAnuluj;

    void Wypelnij(const TDzieckoEdycja& dziecko);

public slots:
    void BtnWskazClick();
    void BtnOkClick();

private:
    void Pokaz();
};
