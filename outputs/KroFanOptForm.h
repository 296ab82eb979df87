// The options of an ancestor fan chart before it is written: title,
// subtitle, generations, dates and places, hiding of living persons, bent
// text, colours (a built-in palette, a skin, or single colours) and the
// output language. Every change rebuilds the fan with the exporter given and
// shows what the chart will hold and a coloured preview of its sectors.
#pragma once

#include "outputs/KroFanExport.h"
#include "outputs/KroSkins.h"

#include <QDialog>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class TPolePodgladu;

// True when the user chose one of the two create buttons: akcja 0 HTML, 1
// PDF, the options and the output language then as set. On cancel the
// options stay as passed, akcja is 0 and the language the interface's.
bool WybierzOpcjeWachlarza(TKroFanExport& eksporter, qint64 idOsoby, const QString& domyslnyTytul,
    const QString& domyslnyPodtytul, TOpcjeWachlarza& opcje, int32_t& akcja, QString& jezyk,
    QWidget* wlasciciel = nullptr);

class TFormOpcjeWachlarza : public QDialog {
    Q_OBJECT
public:
    explicit TFormOpcjeWachlarza(QWidget* wlasciciel = nullptr);

    QLabel* LblTytul;
    QLineEdit* EdtTytul;
    QLabel* LblPodtytul;
    QLineEdit* EdtPodtytul;
    QLabel* LblPokolenia;
    QSpinBox* SePokolen;
    QLabel* LblGlebokosc;
    QLabel* LblDaty;
    QCheckBox* ChkDaty;
    QCheckBox* ChkTylkoRok;
    QCheckBox* ChkMiejsca;
    QCheckBox* ChkUtajnij;
    QLabel* LblNapisy;
    QCheckBox* ChkPoLuku;
    QLabel* LblKolory;
    QComboBox* CbPaleta;
    QPushButton* BtnSkorka;
    QLabel* LblPaleta;
    QPushButton* BtnTlo;
    QPushButton* BtnPola;
    QPushButton* BtnTekst;
    QPushButton* BtnLinie;
    QLabel* LblPodglad;
    QFrame* PanelPodglad;
    TPolePodgladu* PbPodglad;
    QLabel* LblOpis;
    QWidget* PanelDol;
    QLabel* LblJezyk;
    QComboBox* CbJezyk;
    QPushButton* BtnPdf;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;
    QColorDialog* ColorDialog1;

    TKroFanExport* Eksporter = nullptr;
    qint64 IdOsoby = 0;
    QString OstatniTytul;
    QString OstatniPodtytul;
    TPaletaDrzewa Kolory;
    TSkorka Skorka;
    int32_t Glebokosc = 3;
    int32_t Znalezionych = 0;
    int32_t Akcja = 0;
    bool Gotowy = false;
    bool Zajety = false;

    TOpcjeWachlarza CzytajOpcje() const;
    void UstawDostepnosc();
    void OdswiezOpis();
    QString KolorPolaPodgladu(int32_t numer) const;
    bool WybierzBarwe(QString& barwa);

public slots:
    void UstawieniaZmienione();
    void CbPaletaChange();
    void BtnSkorkaClick();
    void BtnTloClick();
    void BtnPolaClick();
    void BtnTekstClick();
    void BtnLinieClick();
    void CbJezykChange();
    void BtnZapiszClick();
    void BtnPdfClick();

private:
    void PbPodgladPaint(QPainter& p, const QRect& r);
};
