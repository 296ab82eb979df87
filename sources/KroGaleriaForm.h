// The gallery: a full-screen black viewer that pages through a list of
// stored files one at a time, each cut to its region when it has one,
// enlarged or shrunk to fill the screen. Arrows, Page Up/Down, Space,
// Backspace, Home, End and the mouse wheel move; Esc or a double click
// closes. It only reads files.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QVector>

class QLabel;
class QToolButton;

// One item: the file's full path, the link's region (empty: the whole
// picture), the title line and the detail line.
struct TPozycjaGalerii {
    QString Sciezka, Kadr, Tytul, Opis;
};
using TGaleriaLista = QVector<TPozycjaGalerii>;

class TFormGaleria;

class TObrazGalerii : public QWidget {
    Q_OBJECT
public:
    explicit TObrazGalerii(TFormGaleria* okno, QWidget* rodzic);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    TFormGaleria& okno_;
};

class TFormGaleria : public QDialog {
    Q_OBJECT
public:
    TFormGaleria(const TGaleriaLista& lista, QWidget* rodzic = nullptr);

    const TGaleriaLista& Lista;
    int Indeks = 0;
    // The item's picture (already cut to its region), or the message instead.
    QImage Obraz;
    bool Wczytany = false;
    QString Komunikat;

    TObrazGalerii* PbObraz;
    QWidget* PanelDol;
    QLabel* LblTytul;
    QLabel* LblOpis;
    QLabel* LblLicznik;
    QToolButton* BtnWstecz;
    QToolButton* BtnDalej;
    QToolButton* BtnOtworz;
    QToolButton* BtnZamknij;

    void WczytajBiezacy();
    void Przesun(int krok);
    void IdzDo(int indeks);
    void PbObrazPaint(QPainter& p);
    // The wheel turned up (previous) or down (next).
    void KolkoMyszy(int kat);

public slots:
    void BtnOtworzClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    QPixmap skalowany_;
};

// Pages through the list from start (the first item when start lies
// outside it); nothing for an empty list.
void PokazGalerie(const TGaleriaLista& lista, int start, QWidget* wlasciciel = nullptr);
