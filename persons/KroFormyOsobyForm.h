// The person's names in other languages: the list of name forms with Add,
// Change and Delete, and the dialog of one form with the suggestion and the
// letter keyboard. Both work on an in-memory copy; the person editor keeps
// the result and the person store writes it with the person.
#pragma once

#include "persons/KroFormyOsoby.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TKroDb;

// The list dialog on a copy of the forms; true with the edited array on OK.
bool EdytujFormyOsoby(
    TKroDb* db, const TFormaOsoby& glowna, const QString& plec, TFormyOsoby& formy, QWidget* wlasciciel = nullptr);
// The one-form dialog; true with the dialog's values on "Zatwierdź".
bool EdytujFormeOsoby(
    TKroDb* db, const TFormaOsoby& glowna, const QString& plec, TFormaOsoby& forma, QWidget* wlasciciel = nullptr);

class TFormFormyOsoby : public QDialog {
    Q_OBJECT
public:
    TFormFormyOsoby(TKroDb* db, const TFormaOsoby& glowna, const QString& plec, QWidget* wlasciciel = nullptr);

    TKroDb* Db;
    TFormaOsoby Glowna;
    QString Plec;
    TFormyOsoby Formy;

    QLabel* LblObjasnienie;
    QTreeWidget* LvFormy;
    QPushButton* BtnDodaj;
    QPushButton* BtnZmien;
    QPushButton* BtnUsun;
    QPushButton* BtnOk;
    QPushButton* BtnAnuluj;

    // Rebuilds the list and selects the row (none when out of range).
    void Odswiez(int wybrany);
    // The selected row; -1 when none.
    int Wybrany() const;
    // Applies the form at the position (-1: a new one); empty on success,
    // else the check's message with the array unchanged.
    QString Zastosuj(const TFormaOsoby& forma, int pozycja);

public slots:
    void BtnDodajClick();
    void BtnZmienClick();
    void BtnUsunClick();

private:
    void Edytuj(TFormaOsoby forma, int pozycja);
};

class TFormFormaOsoby : public QDialog {
    Q_OBJECT
public:
    TFormFormaOsoby(TKroDb* db, const TFormaOsoby& glowna, const QString& plec, QWidget* wlasciciel = nullptr);

    TKroDb* Db;
    TFormaOsoby Glowna;
    QString Plec;
    TFormaOsoby Forma;

    QComboBox* CbJezyk;
    QPushButton* BtnPodpowiedz;
    QLineEdit* EdtImie1;
    QLineEdit* EdtImie2;
    QLineEdit* EdtNazwisko;
    QLineEdit* EdtRodowe;
    QCheckBox* ChkZawsze;
    QLineEdit* EdtNotatka;
    QPushButton* BtnKlawiatura;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    void Wypelnij(const TFormaOsoby& forma);

public slots:
    void BtnPodpowiedzClick();
    void BtnKlawiaturaClick();
    void BtnZapiszClick();
};
