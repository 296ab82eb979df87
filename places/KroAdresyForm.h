// The address windows: the review list of every address of a person's
// residence or mailing address, showing how each was parsed, and the
// editor of one such address, field by field under the captions of its
// country's division levels, with the written form as it will be stored.
//
// Writes: address, the text of its event or attribute and a place typed as
// the locality, through KroAdresy in one block per save; an error is shown
// and the editor stays open.
#pragma once

#include "places/KroAdresy.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;
class TKroDb;

// The review list of the family's addresses.
void PokazAdresy(TKroDb& db, QWidget* wlasciciel = nullptr);
// The editor of one address of the list; true when saved (the editor
// writes, the caller reloads).
bool EdytujAdres(TKroDb& db, const TAdresNaLiscie& pozycja, QWidget* wlasciciel = nullptr);

// The state column: checked, parsed by the program, or doubtful.
QString OpisStanuAdresu(qint32 stan);

class TFormAdres : public QDialog {
    Q_OBJECT
public:
    explicit TFormAdres(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TAdresNaLiscie Pozycja;
    QString KodDomyslny; // the country when the country field is blank

    QLineEdit* EdtUlica;
    QLineEdit* EdtNrDomu;
    QLineEdit* EdtNrLokalu;
    QLineEdit* EdtBudynek;
    QLineEdit* EdtKod;
    QComboBox* CbMiejscowosc;
    QComboBox* CbKraj;
    QLabel* LblPoziom1;
    QLineEdit* EdtPoziom1;
    QLabel* LblPoziom2;
    QLineEdit* EdtPoziom2;
    QLabel* LblPoziom3;
    QLineEdit* EdtPoziom3;
    QLabel* LblPodglad;
    QLabel* LblUwaga;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    // Loads the row into the fields.
    void Wypelnij(const TAdresNaLiscie& pozycja);
    // The fields as an address over the stored one.
    TAdres AdresZOkna() const;
    // The level captions of the country and the written form.
    void Zmiana();

public slots:
    void BtnZapiszClick();

private:
    bool zbudowane_ = false;
};

class TFormAdresy : public QDialog {
    Q_OBJECT
public:
    explicit TFormAdresy(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TAdresyNaLiscie Adresy; // one per list row

    QCheckBox* CbTylkoDoPrzejrzenia;
    QTreeWidget* LvAdresy;
    QLabel* LblStan;
    QPushButton* BtnPopraw;
    QPushButton* BtnRozkladDobry;
    QPushButton* BtnZamknij;

    void Wczytaj();
    // The index in Adresy of the selected row; -1 when none.
    int Wybrany() const;

public slots:
    void BtnPoprawClick();
    void BtnRozkladDobryClick();
};
