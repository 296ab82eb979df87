// The source editor: one source's title, type and level, the repository
// that keeps the original, call number, author, publication, web address,
// note and review note; the source's files, and the move of a single act
// under the book it comes from.
#pragma once

#include "sources/KroSources.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TKroDb;

class TFormZrodlo : public QDialog {
    Q_OBJECT
public:
    TFormZrodlo(TKroDb& db, QWidget* rodzic = nullptr);

    TKroDb& Db;
    TZrodloInfo Zrodlo;
    bool Wczytywanie = false;

    QLineEdit* EdtTytul;
    QComboBox* CbRodzaj;
    QComboBox* CbPoziom;
    QLineEdit* EdtMiejsce;
    QPushButton* BtnMiejsce;
    QPushButton* BtnMiejsceUsun;
    QLineEdit* EdtSygnatura;
    QLineEdit* EdtAutor;
    QLineEdit* EdtPublikacja;
    QLineEdit* EdtWww;
    QPlainTextEdit* MemNotatka;
    QLabel* LblPrzeglad;
    QCheckBox* ChkPrzejrzane;
    QPushButton* BtnSkany;
    QPushButton* BtnPrzenies;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    void Wczytaj();
    void PokazMiejsceZrodla();
    void PokazUwagePrzegladu();
    // The controls read into a copy of Zrodlo; raises EKroSources on a missing title.
    TZrodloInfo OdczytajZrodlo();
    // Saves what the controls hold (one block); the stored id.
    qint64 ZapiszZrodloZOkna();

public slots:
    void CbRodzajChange();
    void BtnMiejsceClick();
    void BtnMiejsceUsunClick();
    void BtnSkanyClick();
    void BtnPrzeniesClick();
    void BtnZapiszClick();
};

// A new source; its id, 0 on cancel.
qint64 NoweZrodlo(TKroDb& db, QWidget* wlasciciel = nullptr);
// The source's id on OK (after a move the book's), 0 otherwise.
qint64 EdytujZrodlo(TKroDb& db, qint64 id, QWidget* wlasciciel = nullptr);
