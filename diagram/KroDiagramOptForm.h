// The options of a family diagram before it is produced: proband, kind,
// generations, what the frames show, the look (frame width, skin, colours,
// title fonts), the output language and the kind of PDF print, with task
// presets and a live description of the result. Settings can be kept as a
// named definition in the family and the open definition deleted.
#pragma once

#include "core/KroQuery.h"
#include "diagram/KroDiagram.h"
#include "diagram/KroDiagramHtml.h"
#include "diagram/KroDiagramLayout.h"
#include "diagram/KroDiagramPdf.h"
#include "diagram/KroDiagramStore.h"
#include "outputs/KroSkins.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TKroDb;

// 0 closed without an action, 1 HTML page, 2 on-screen preview, 3 PDF. After
// an action the proband and the four option records hold the dialog's;
// otherwise the records hold their defaults and the proband stays. A
// definition saved or deleted in the dialog is already stored.
int32_t WybierzOpcjeDiagramu(TKroDb& db, TKroDiagram& model, TKroDiagramLayout& uklad, TKroDiagramHtml& strona,
    qint64& probantId, TOpcjeDiagramu& opcjeDiagramu, TOpcjeUkladu& opcjeUkladu, TOpcjeHtml& opcjeHtml,
    TOpcjeDiagramuPdf& opcjePdf, qint64 definicjaId, QWidget* wlasciciel = nullptr);

// "13 kB" or "1.0 MB": 580 bytes a frame and 12288 more.
QString RozmiarStronyDiagramu(qint64 ramek);

class TFormOpcjeDiagramu : public QDialog {
    Q_OBJECT
public:
    explicit TFormOpcjeDiagramu(QWidget* wlasciciel = nullptr);

    TKroDb* Baza = nullptr;
    TKroDiagram* Model = nullptr;
    TKroDiagramLayout* Uklad = nullptr;
    TKroDiagramHtml* Strona = nullptr;
    qint64 ProbantId = 0;
    TZwiazkiLista Zwiazki;
    bool Gotowe = false;
    bool WToku = false;
    bool WynikGotowy = false;
    bool ZadanieWToku = false;
    qint64 DefinicjaId = 0;
    QString DefinicjaNazwa;
    int32_t Akcja = 0;
    TPaletaDiagramu Kolory;
    bool KoloryWlasne = false;
    bool KoloryZeSkorki = false;
    TSkorka Skorka;
    double SzerokoscRamki = 40;
    double CzcionkaPt = 9;
    double ZaokraglenieMm = 1.2;
    double GruboscKreskiMm = 0.35;

    QLabel* LblProbantTyt;
    QLabel* LblProbant;
    QPushButton* BtnProbant;
    QComboBox* CbZadanie;
    QRadioButton* RbOsoba;
    QRadioButton* RbZwiazek;
    QComboBox* CbZwiazek;
    QRadioButton* RbPelny;
    QLabel* LblLinia;
    QComboBox* CbLinia;
    QLabel* LblLiniaPartnera;
    QComboBox* CbLiniaPartnera;
    QLabel* LblPrzodkow;
    QSpinBox* SePrzodkow;
    QCheckBox* ChkPrzodkowWszystkie;
    QLabel* LblPotomkow;
    QSpinBox* SePotomkow;
    QCheckBox* ChkPotomkowWszystkie;
    QCheckBox* ChkRodziny;
    QLabel* LblRodzPrzodkow;
    QSpinBox* SeRodzPrzodkow;
    QLabel* LblRodzPotomkow;
    QSpinBox* SeRodzPotomkow;
    QLabel* LblRamka;
    QCheckBox* ChkDaty;
    QCheckBox* ChkTylkoLata;
    QCheckBox* ChkMiejsca;
    QCheckBox* ChkUtajnij;
    QCheckBox* ChkBraki;
    QComboBox* CbSzerokosc;
    QPushButton* BtnSkorka;
    QLabel* LblSkorka;
    QComboBox* CbPaleta;
    QPushButton* BtnKolory;
    QLabel* LblKoloryStan;
    QLineEdit* EdtTytul;
    QComboBox* CbKrojTytulu;
    QSpinBox* SeStopienTytulu;
    QLineEdit* EdtPodtytul;
    QComboBox* CbKrojPodtytulu;
    QSpinBox* SeStopienPodtytulu;
    QLabel* LblWynik;
    QLabel* LblOpis;
    QPushButton* BtnZapisz;
    QPushButton* BtnUsun;
    QPushButton* BtnPodglad;
    QPushButton* BtnHtml;
    QPushButton* BtnAnuluj;
    QLabel* LblPdf;
    QComboBox* CbPdf;
    QPushButton* BtnPdf;
    QCheckBox* ChkCzarnoBialy;
    QLabel* LblJezyk;
    QComboBox* CbJezyk;

    void UstawProbanta(qint64 id);
    void ZastosujZadanie(int wiersz);
    void UstawDostepnosc();
    void OpiszWynik();
    void ZastosujSkorke(const TSkorka& s);
    void UstawSzerokoscRamki(double w);
    void UstawTytul();
    void WypelnijKroje();
    static QString KrojZListy(const QComboBox* lista);
    static void WybierzKroj(QComboBox* lista, const QString& nazwa);
    void WczytajDefinicje(const TDefinicjaDiagramu& d);
    void OdswiezStanKolorow();

    TOpcjeDiagramu CzytajOpcjeDiagramu() const;
    TOpcjeUkladu CzytajOpcjeUkladu() const;
    TOpcjeHtml CzytajOpcjeHtml() const;
    TOpcjeDiagramuPdf CzytajOpcjePdf() const;

public slots:
    void BtnProbantClick();
    void UstawieniaZmienione();
    void CbZadanieChange();
    void CbPaletaChange();
    void BtnSkorkaClick();
    void BtnKoloryClick();
    void BtnZapiszClick();
    void BtnUsunClick();
    void BtnHtmlClick();
    void BtnPodgladClick();
    void BtnPdfClick();

private:
    void Akcjuj(int32_t akcja);
};
