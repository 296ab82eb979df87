// The page set-up of a tree PDF: paper format and orientation, shrinking
// or splitting a tree wider than the page, font size, margin and colour or
// black print. Every change asks the tree PDF writer for a page plan and
// shows the number of pages and parts, a sentence on what will happen and a
// thumbnail of the pages.
#pragma once

#include "outputs/KroPdfExport.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TPolePodgladu;

// True when the user pressed "Utwórz PDF": the options then hold the
// settings shown. On cancel they stay as passed.
bool WybierzUkladPdf(TKroPdfExport& eksport, TOpcjePdf& opcje, QWidget* wlasciciel = nullptr);

// The sentence of the plan: shrunk, fits, or goes onto several sheets.
QString OpisPlanuPdf(const TUkladPdf& plan);
// The page-count line, with the parts when there are two or more.
QString StronyPlanuPdf(const TUkladPdf& plan);

class TFormOpcjePdf : public QDialog {
    Q_OBJECT
public:
    explicit TFormOpcjePdf(QWidget* wlasciciel = nullptr);

    TKroPdfExport* Eksport = nullptr;
    TUkladPdf Plan;
    bool Gotowe = false;

    QWidget* PanelLewy;
    QLabel* LblFormat;
    QComboBox* CbFormat;
    QGroupBox* RgUlozenie;
    QRadioButton* RbPionowo;
    QRadioButton* RbPoziomo;
    QGroupBox* RgTryb;
    QRadioButton* RbZmniejsz;
    QRadioButton* RbPodziel;
    QLabel* LblCzcionka;
    QSpinBox* SeCzcionka;
    QLabel* LblCzcionkaJedn;
    QLabel* LblMargines;
    QSpinBox* SeMargines;
    QLabel* LblMarginesJedn;
    QCheckBox* ChkKolory;
    QLabel* LblOpis;
    QWidget* PanelDol;
    QLabel* LblStron;
    QPushButton* BtnZapisz;
    QPushButton* BtnAnuluj;
    QWidget* PanelPodglad;
    TPolePodgladu* PbPodglad;

    void Pokaz(const TOpcjePdf& opcje);
    TOpcjePdf Odczytaj() const;
    void Przelicz();

public slots:
    void UstawieniaZmienione();

private:
    void Rysuj(QPainter& p, const QRect& r);
    QButtonGroup* ulozenie_;
    QButtonGroup* tryb_;
};
