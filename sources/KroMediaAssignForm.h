// The file-to-source assignment: for a file of a person, the source it
// belongs to, the place in it (act number, kind, date), the confidence and
// the fact it confirms; finds or creates the matching citation, which the
// caller links the file to.
#pragma once

#include "core/KroQuery.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TKroDb;

class TFormPrzypiszDokument : public QDialog {
    Q_OBJECT
public:
    TFormPrzypiszDokument(TKroDb& db, QWidget* rodzic = nullptr);

    TKroDb& Db;
    qint64 IdOsoby = 0;
    TZdarzeniaLista Zdarzenia;
    QString TypCelu; // the result
    qint64 IdCelu = 0;

    QLabel* LblDokument;
    QLabel* LblOsoba;
    QRadioButton* RbAkt;
    QRadioButton* RbOsoba;
    QRadioButton* RbZdarzenie;
    QLabel* LblZasada;
    QLabel* LblZdarzenie;
    QComboBox* CbZdarzenie;
    QGroupBox* GrpAkt;
    QComboBox* CbZrodlo;
    QPushButton* BtnNoweZrodlo;
    QLineEdit* EdtNumer;
    QComboBox* CbTypAktu;
    QLineEdit* EdtDataAktu;
    QComboBox* CbWiarygodnosc;
    QPushButton* BtnOk;
    QPushButton* BtnAnuluj;

    void WypelnijZrodla(qint64 wybrane);
    void UstawFormeAktu();

    // True when a citation was found or created: typCelu "citation" and its id.
    static bool PrzypiszDokument(TKroDb& db, qint64 idOsoby, const QString& opisPliku, const QString& opisOsoby,
        QString& typCelu, qint64& idCelu, QWidget* wlasciciel = nullptr);

public slots:
    void RodzajClick();
    void BtnNoweZrodloClick();
    void BtnOkClick();
};
