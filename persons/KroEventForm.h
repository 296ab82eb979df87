// The editor of one couple event of a union: its type, one date checked
// field by field with its qualifier, calendar and double dating, the place,
// the description and the user's assessment. It edits a copy and writes
// nothing; the union editor keeps the event until the union is saved.
//
// The window has a single date. A stored date it cannot show in its
// fields (a range or a period with its second date) is kept whole while
// the date fields stay untouched, and its qualifier stays while the user
// only changes the first date.
#pragma once

#include "core/KroDate.h"
#include "core/KroPolaDaty.h"
#include "core/KroStore.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TKroDb;
class TPanelOceny;

// True when the window closed with OK; the edited event then replaces z.
bool EdytujZdarzenie(TKroDb& db, TZdarzenieEdycja& z, QWidget* wlasciciel = nullptr);

class TFormZdarzenie : public QDialog {
    Q_OBJECT
public:
    TFormZdarzenie(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TZdarzenieEdycja Zdarzenie;
    // The user changed a date field, the qualifier, the calendar or double
    // dating; until then the stored date is the date.
    bool DataEdytowana = false;

    QLabel* LblTyp;
    QComboBox* CbTyp;
    QLabel* LblDzien;
    QLineEdit* EdtDzien;
    QLabel* LblMiesiac;
    QLineEdit* EdtMiesiac;
    QLabel* LblRok;
    QLineEdit* EdtRok;
    QLabel* LblKwalifikator;
    QComboBox* CbKwalifikator;
    QLabel* LblKalendarz;
    QComboBox* CbKalendarz;
    QCheckBox* ChkPodwojna;
    QLabel* LblPodglad;
    QLabel* LblMiejsce;
    QComboBox* CbMiejsce;
    QLabel* LblOpis;
    QLineEdit* EdtOpis;
    // The assessment; the five controls below are its own.
    TPanelOceny* PanelOceny;
    QLabel* LblStatus;
    QComboBox* CbStatus;
    QCheckBox* ChkPreferowany;
    QLabel* LblUzasadnienie;
    QPlainTextEdit* MemUzasadnienie;
    QLabel* LblUzasadnienieOpis;
    QPushButton* BtnOk;
    QPushButton* BtnAnuluj;

    void Wczytaj(const TZdarzenieEdycja& z);
    // The date of the fields, or the error in blad (and the field to mend).
    TKroDate CzytajDate(QString& blad, TPoleDaty* pole = nullptr) const;
    void Podglad();

public slots:
    void DataZmieniona();
    void BtnOkClick();

private:
    bool wypelnianie_ = false;
};
