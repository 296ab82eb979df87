// The window "Zapisz rodzinę": a proband, a scope and three options, the
// preview of what goes into the new file, and the save under a new name.
// The family itself is never changed; the program keeps working in it.
#pragma once

#include "imports/KroPodzbior.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TKroDb;

// Opens the window with the person as the proband (0: none), the dead-only
// option ticked and the preview counted.
void PokazZapisRodziny(
    TKroDb& db, const QString& katalogProgramu, const QString& schemat, qint64 osobaId, QWidget* wlasciciel = nullptr);

class TFormZapisRodziny : public QDialog {
    Q_OBJECT
public:
    TFormZapisRodziny(
        TKroDb& db, const QString& katalogProgramu, const QString& schemat, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    QString KatalogProgramu;
    QString Schemat;
    qint64 Probant = 0;
    bool BezPrzeliczania = false;

    QLabel* LblProbantOpis;
    QLabel* LblProbant;
    QPushButton* BtnWskaz;
    QGroupBox* GrpZakres;
    QRadioButton* RbPelna;
    QRadioButton* RbOjca;
    QRadioButton* RbMatki;
    QLabel* LblZakresOpis;
    QCheckBox* ChkTylkoZmarli;
    QCheckBox* ChkBezRodzin;
    QCheckBox* ChkZeSkanami;
    QLabel* LblWejdzie;
    QLabel* LblRozmiar;
    QLabel* LblDziennik;
    QPlainTextEdit* MemDziennik;
    QPushButton* BtnZapisz;
    QPushButton* BtnZamknij;

    TOpcjePodzbioru Opcje() const;
    void PokazProbanta();
    void Przelicz();

public slots:
    void BtnWskazClick();
    void ZakresZmieniony();
    void BtnZapiszClick();
};
