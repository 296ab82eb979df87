// The options of an ancestor or descendant tree before it is written: the
// page title and subtitle, hiding of living persons (the root too, on
// request), maiden names, the colours (a built-in palette, a skin from the
// gallery, or single colours, with a small live preview), the output
// language, and the choice between an HTML page and a PDF document.
#pragma once

#include "outputs/KroHtmlExport.h"
#include "outputs/KroSkins.h"

#include <QDialog>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// True when the user pressed "Utwórz HTML" (akcja 0) or "Utwórz PDF" (akcja
// 1): the options and the language code are then set. False on cancel,
// with akcja 0, the interface language and the options untouched.
bool WybierzOpcjeDrzewa(TKroHtmlExport& eksport, qint64 osobaId, bool przodkowie, TOpcjeDrzewa& opcje, int32_t& akcja,
    QString& jezyk, QWidget* wlasciciel = nullptr);

class TFormOpcjeDrzewa : public QDialog {
    Q_OBJECT
public:
    explicit TFormOpcjeDrzewa(QWidget* wlasciciel = nullptr);

    TPaletaDrzewa Kolory;
    TSkorka Skorka;
    QString DomyslnyTytul;
    QString DomyslnyPodtytul;
    int32_t Akcja = 0;
    TKroHtmlExport* Eksport = nullptr;
    qint64 OsobaId = 0;
    bool Przodkowie = true;

    QLabel* LblTytul;
    QLineEdit* EdtTytul;
    QLabel* LblPodtytul;
    QLineEdit* EdtPodtytul;
    QLabel* LblUtajnianie;
    QCheckBox* ChkUtajnij;
    QCheckBox* ChkUtajnijGlowna;
    QCheckBox* ChkNazwiskoRodowe;
    QLabel* LblKolory;
    QComboBox* CbPaleta;
    QPushButton* BtnSkorka;
    QLabel* LblPaleta;
    QPushButton* BtnTlo;
    QPushButton* BtnNaglowek;
    QPushButton* BtnTekst;
    QPushButton* BtnLinie;
    QLabel* LblPodglad;
    QFrame* PanelPodglad;
    QLabel* LblPodgladTytul;
    QLabel* LblPodgladOsoba;
    QLabel* LblPodgladMalzonek;
    QLabel* LblJezyk;
    QComboBox* CbJezyk;
    QPushButton* BtnPdf;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;
    QColorDialog* ColorDialog1;

    void OdswiezPodglad();
    // The question about a header that still names a root to be hidden:
    // true when the header was cleared and the window stays open.
    bool SprawdzNaglowek();
    bool WybierzBarwe(const QString& barwa, QString& cel);
    TOpcjeDrzewa CzytajOpcje() const;

public slots:
    void ChkUtajnijChange();
    void CbPaletaChange();
    void CbJezykChange();
    void BtnSkorkaClick();
    void BtnTloClick();
    void BtnNaglowekClick();
    void BtnTekstClick();
    void BtnLinieClick();
    void BtnZapiszClick();
    void BtnPdfClick();

private:
    void Zamknij(int32_t akcja);
    void JednaBarwa(QString TPaletaDrzewa::*pole);
};
