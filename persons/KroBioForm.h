// The two texts of a biography side by side: the full version and the short
// one the anniversaries show. They can be filled from the family's data,
// copied and written as a PDF, both after the privacy warning when living
// persons are concerned. The window stores nothing: it hands the texts back
// to its caller.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class TKroDb;

// Edits the texts of the person's (zwiazekId below 1) or the union's
// biography; true when the window closed with "Zapisz" and a text differs
// from what came in (both then handed back as they stand).
bool OpisBiografii(TKroDb& db, const QString& tytul, const QString& kto, qint64 osobaId, qint64 zwiazekId,
    QString& pelny, QString& krotki, QWidget* wlasciciel = nullptr);

// The status line of the two texts.
QString StanBiografii(const QString& pelny, const QString& krotki);

class TFormOpisBio : public QDialog {
    Q_OBJECT
public:
    TFormOpisBio(TKroDb& db, qint64 osobaId, qint64 zwiazekId, const QString& kto, QWidget* wlasciciel = nullptr);

    TKroDb& Db;
    qint64 OsobaId, ZwiazekId;
    QString Kto;
    QString FPlikPdf; // the last name chosen while the window is open

    QLabel* LblKto;
    QLabel* LblStan;
    QLabel* LblPelna;
    QPlainTextEdit* MemPelna;
    QSplitter* SplitterBio;
    QLabel* LblSkrocona;
    QPlainTextEdit* MemSkrocona;
    QPushButton* BtnGeneruj;
    QPushButton* BtnKopiuj;
    QPushButton* BtnPdf;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;

    // Whether the texts may leave the program (the privacy warning).
    bool ZgodaNaPublikacje();

public slots:
    void TekstZmieniony();
    void BtnGenerujClick();
    void BtnKopiujClick();
    void BtnPdfClick();
};
