// The given-names dictionary window: the canonical names with their forms,
// searchable, with the family's own additions; and the dialog of one form
// or of a new name, which saves itself. Entries of the program's file are
// read-only; persons are never changed here.
#pragma once

#include "persons/KroImiona.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TKroDb;

void PokazSlownikImion(TKroDb& db, QWidget* wlasciciel = nullptr);
// True when the dialog saved; the caller reloads the dictionary.
bool EdytujFormeImienia(TKroDb& db, TFormaImienia& forma, bool noweImie, QWidget* wlasciciel = nullptr);

class TFormSlownikImion : public QDialog {
    Q_OBJECT
public:
    TFormSlownikImion(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TImionaSlownika Imiona;
    TFormyImienia Formy;

    QLineEdit* EdtSzukaj;
    QTreeWidget* LvImiona;
    QTreeWidget* LvFormy;
    QLabel* LblInfo;
    QPushButton* BtnNoweImie;
    QPushButton* BtnDodajForme;
    QPushButton* BtnEdytuj;
    QPushButton* BtnUsun;
    QPushButton* BtnZamknij;

    void OdswiezImiona(QString imie = QString());
    void OdswiezFormy();
    void Przeladuj(const QString& imie);
    // The selected name; null when none.
    const TImieSlownika* WybraneImie() const;
    const TFormaImienia* WybranaForma() const;

public slots:
    void BtnNoweImieClick();
    void BtnDodajFormeClick();
    void BtnEdytujClick();
    void BtnUsunClick();

private:
    void Informacja(const QString& tekst);
};

class TFormFormaImienia : public QDialog {
    Q_OBJECT
public:
    TFormFormaImienia(TKroDb& db, bool noweImie, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    bool NoweImie;
    TFormaImienia Forma;

    QComboBox* CbImie;
    QComboBox* CbPlec;
    QLabel* LblForma;
    QLineEdit* EdtForma;
    QLabel* LblLacinka;
    QLabel* LblJezyk;
    QComboBox* CbJezyk;
    QLineEdit* EdtNotatka;
    QPushButton* BtnKlawiatura;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    void Wypelnij(const TFormaImienia& forma);
    void OdswiezLacinke();

public slots:
    void BtnKlawiaturaClick();
    void BtnZapiszClick();
};
