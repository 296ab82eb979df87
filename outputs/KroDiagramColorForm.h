// The colours of a family diagram changed one by one: a swatch per colour
// of the fifteen-colour palette, grouped by what it paints, a sample
// diagram drawn with them, a note whether they are a built-in set or
// changed by hand, and a button that brings back the set they started from.
#pragma once

#include "diagram/KroDiagramPalety.h"

#include <QDialog>
#include <QList>

class QColorDialog;
class QLabel;
class QPushButton;
class TPolePodgladu;
class TProbkaBarwy;

// True when the user confirmed: the colours and the flag of colours changed
// by hand then hold the dialog's. On cancel both stay as passed. A colour
// that is no "#rrggbb" text comes in as the built-in set's colour.
bool KoloryDiagramu(int paleta, TPaletaDiagramu& kolory, bool& wlasne, QWidget* wlasciciel = nullptr);

class TFormKoloryDiagramu : public QDialog {
    Q_OBJECT
public:
    explicit TFormKoloryDiagramu(QWidget* wlasciciel = nullptr);

    TPaletaDiagramu Kolory;
    int Paleta = 0;
    bool Wlasne = false;

    QLabel* LblWstep;
    TProbkaBarwy* PnTlo;
    TProbkaBarwy* PnPasek;
    TProbkaBarwy* PnTytul;
    TProbkaBarwy* PnPodtytul;
    TProbkaBarwy* PnTekst;
    TProbkaBarwy* PnLinie;
    TProbkaBarwy* PnZnak;
    TProbkaBarwy* PnMezczyzna;
    TProbkaBarwy* PnKobieta;
    TProbkaBarwy* PnNieznana;
    TProbkaBarwy* PnKresa;
    TProbkaBarwy* PnProbant;
    TProbkaBarwy* PnPrzTlo;
    TProbkaBarwy* PnPrzTekst;
    TProbkaBarwy* PnPrzRamka;
    QLabel* LblPodglad;
    TPolePodgladu* PbPodglad;
    QLabel* LblUwaga;
    QPushButton* BtnPrzywroc;
    QPushButton* BtnZatwierdz;
    QPushButton* BtnAnuluj;
    QColorDialog* ColorDialog1;

    void Odswiez();
    // The colour text of swatch 0 to 14; empty for any other index.
    QString BarwaProbki(int indeks) const;
    void UstawBarweProbki(int indeks, const QString& barwa);
    TProbkaBarwy* PanelProbki(int indeks) const;

public slots:
    void ProbkaClick(TProbkaBarwy* probka);
    void BtnPrzywrocClick();

private:
    QList<TProbkaBarwy*> probki_;
};
