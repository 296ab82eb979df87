// The skin gallery: the built-in skin of a kind (diagram, tree or fan)
// first, then the skins of that kind in the program's skins folder, each
// with its author, version, licence, origin, description and a preview (its
// own miniature, else a sample painted with its colours). A skin can also be
// read from any file, and a template skin with every key saved for editing.
#pragma once

#include "outputs/KroSkins.h"

#include <QDialog>
#include <QImage>

class QFileDialog;
class QLabel;
class QListWidget;
class QPushButton;
class TPolePodgladu;

// True when the user confirmed: the skin is then the one selected. The skin
// passed in chooses the first selection; on cancel it stays as passed.
bool GaleriaSkorek(TRodzajSkorki rodzaj, TSkorka& skorka, QWidget* wlasciciel = nullptr);

class TFormGaleriaSkorek : public QDialog {
    Q_OBJECT
public:
    explicit TFormGaleriaSkorek(QWidget* wlasciciel = nullptr);

    TRodzajSkorki Rodzaj = rsDiagram;
    TSkorkiLista Skorki; // in the order of the list's lines
    QImage ObrazMiniatury;
    bool MaMiniature = false;

    QLabel* LblWstep;
    QLabel* LblLista;
    QListWidget* LbSkorki;
    QLabel* LblPodglad;
    TPolePodgladu* PbPodglad;
    QLabel* LblMetryczka;
    QLabel* LblOpis;
    QLabel* LblUwagi;
    QPushButton* BtnWczytaj;
    QPushButton* BtnWzorcowa;
    QPushButton* BtnOdswiez;
    QLabel* LblKatalog;
    QPushButton* BtnZatwierdz;
    QPushButton* BtnAnuluj;

    void Wypelnij(const QString& nazwa);
    TSkorka Wybrana() const;
    void DodajZPliku(const TSkorka& skorka);
    void PokazWybrana();

public slots:
    void LbSkorkiSelectionChange();
    void BtnOdswiezClick();
    void BtnWczytajClick();
    void BtnWzorcowaClick();

private:
    void Rysuj(QPainter& p, const QRect& r);
};
