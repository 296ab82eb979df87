// The surname variants window: the surname families of the family with
// their forms, and the commands to add, edit and delete a form and to make
// it the family's report form. Every change is written at once.
#pragma once

#include "persons/KroSurnames.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class TKroDb;

void PokazNazwiska(TKroDb& db, QWidget* wlasciciel = nullptr);

class TFormNazwiska : public QDialog {
    Q_OBJECT
public:
    TFormNazwiska(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TRodyLista Rody;
    TWariantyLista Warianty;

    QLineEdit* EdtSzukaj;
    QLabel* LblPodsumowanie;
    QSplitter* SplitPionowy;
    QTreeWidget* LvRody;
    QTreeWidget* LvWarianty;
    QPushButton* BtnDodaj;
    QPushButton* BtnEdytuj;
    QPushButton* BtnUsun;
    QPushButton* BtnDoRaportow;
    QPushButton* BtnZamknij;

    void ListujRody();
    void ListujWarianty();
    void Podsumuj();
    // The canonical of the selected family; empty when none.
    QString WybranyRod() const;
    // The row id of the selected form; 0 when none.
    qint64 WybranyWariant() const;
    void Zaznacz(const QString& kanoniczne, qint64 id);

public slots:
    void BtnDodajClick();
    void BtnEdytujClick();
    void BtnUsunClick();
    void BtnDoRaportowClick();

protected:
    void showEvent(QShowEvent* zdarzenie) override;
};
