// The editor of one surname variant: the family's main surname, the form
// met in a document with hints from the surnames already in the family, its
// kind, language, years and note, and whether reports use it.
#pragma once

#include "persons/KroSurnames.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TKroDb;

// A new form of the family (the preset trimmed, may be empty); the saved
// row id, 0 when cancelled.
qint64 DodajWariant(TKroDb& db, const QString& kanoniczne, QWidget* wlasciciel = nullptr);
// The row; its id when saved, 0 when cancelled.
qint64 EdytujWariant(TKroDb& db, qint64 id, QWidget* wlasciciel = nullptr);

class TFormWariant : public QDialog {
    Q_OBJECT
public:
    TFormWariant(TKroDb& db, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    TWariantInfo Wariant;
    QString Podpowiedz; // the hint about similar surnames

    QComboBox* CbKanoniczne;
    QComboBox* CbForma;
    QLabel* LblPodpowiedz;
    QComboBox* CbRodzaj;
    QComboBox* CbJezyk;
    QLineEdit* EdtRokOd;
    QLineEdit* EdtRokDo;
    QPlainTextEdit* MemNotatka;
    QCheckBox* ChkDoRaportow;
    QPushButton* BtnKlawiatura;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    // Shows the record and starts following the form and language fields.
    void Pokaz(const TWariantInfo& wariant);
    void OdswiezPodobne();
    void OdswiezLacinke();

public slots:
    void CbKanoniczneExit();
    void BtnKlawiaturaClick();
    void BtnZapiszClick();

protected:
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

private:
    void Stop(QWidget* pole, const QString& komunikat);
};
