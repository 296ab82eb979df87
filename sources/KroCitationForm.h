// The citation editor: which source, which act in it (number, kind, page,
// date as written), the confidence, the language of the original, the
// three evidence classes, the transcription, its translation and a note.
#pragma once

#include "sources/KroSources.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TKroDb;

class TFormCytowanie : public QDialog {
    Q_OBJECT
public:
    TFormCytowanie(TKroDb& db, QWidget* rodzic = nullptr);

    TKroDb& Db;
    TCytowanieInfo Cyt;
    QString Opis;

    QLabel* LblCel;
    QLineEdit* EdtZrodlo;
    QPushButton* BtnZrodlo;
    QLineEdit* EdtNumer;
    QComboBox* CbTypAktu;
    QLineEdit* EdtStrona;
    QLineEdit* EdtDataAktu;
    QComboBox* CbWiarygodnosc;
    QComboBox* CbJezyk;
    QComboBox* CbKlasaZrodla;
    QComboBox* CbKlasaInformacji;
    QComboBox* CbKlasaDowodu;
    QPlainTextEdit* MemTranskrypcja;
    QPlainTextEdit* MemTlumaczenie;
    QPlainTextEdit* MemNotatka;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    void Wczytaj();
    void PokazZrodloCytowania();
    // The controls read into a copy of Cyt; raises EKroSources without a source.
    TCytowanieInfo OdczytajCytowanie();

public slots:
    void BtnZrodloClick();
    void BtnZapiszClick();
};

// A new citation of the object; its id, 0 on cancel.
qint64 NoweCytowanie(
    TKroDb& db, const QString& typCelu, qint64 idCelu, const QString& opis, QWidget* wlasciciel = nullptr);
// The citation's id on OK, 0 otherwise (also when it is gone, after saying so).
qint64 EdytujCytowanie(TKroDb& db, qint64 id, const QString& opis, QWidget* wlasciciel = nullptr);
