// A GEDCOM file's persons, as imported into the scratch family of an
// import, drawn as one family diagram that zooms and pans; a click on a
// frame picks that person for comparison, or in the view-only mode only
// shows the file. The family itself is never touched.
#pragma once

#include "diagram/KroDiagram.h"
#include "diagram/KroDiagramLayout.h"
#include "diagram/KroDiagramPalety.h"

#include <QDialog>
#include <QPoint>

#include <memory>

class QLabel;
class QPushButton;
class TKroDb;
class TFormDiagramPliku;

// The picked person of the scratch family, 0 when closed without a pick.
qint64 PokazDiagramPliku(TKroDb& bazaRobocza, qint64 osoba, QWidget* wlasciciel = nullptr);
// The same window only to look at the file.
void PodgladDiagramuPliku(TKroDb& bazaRobocza, qint64 osoba, QWidget* wlasciciel = nullptr);

class TRysunekPliku : public QWidget {
    Q_OBJECT
public:
    TRysunekPliku(TFormDiagramPliku* okno, QWidget* rodzic);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    TFormDiagramPliku* okno_;
};

class TFormDiagramPliku : public QDialog {
    Q_OBJECT
public:
    explicit TFormDiagramPliku(QWidget* wlasciciel = nullptr);
    ~TFormDiagramPliku() override;

    void UstawienieDiagramu(TKroDb& baza, qint64 osoba);

    QLabel* LblInfo;
    QLabel* LblPodpowiedz;
    QPushButton* BtnPomniejsz;
    QPushButton* BtnPowieksz;
    QPushButton* BtnDopasuj;
    QPushButton* BtnZamknij;
    TRysunekPliku* PbRysunek;

    std::unique_ptr<TKroDiagram> Model;
    std::unique_ptr<TKroDiagramLayout> Uklad;
    TPaletaDiagramu Kolory;
    double Skala = 1;
    double PrzesuniecieX = 0;
    double PrzesuniecieY = 0;
    qint64 OsobaFokus = 0;
    qint64 Wybrana = 0;
    bool TylkoPodglad = false;
    int32_t Obrysowana = -1;
    bool Przeciaganie = false;
    bool Przesunieto = false;
    QPoint Start;
    double StartX = 0;
    double StartY = 0;

    void UstawSkale(double skala, int px, int py);
    void DopasujWidok();
    bool PokazOsobeNaDiagramie(qint64 osoba);
    qint64 OsobaWPunkcie(int px, int py) const;
    void Rysuj(QPainter& p, const QSize& rozmiar);
    void Wcisnieta(QMouseEvent* e);
    void Ruch(QMouseEvent* e);
    void Puszczona(QMouseEvent* e);
    void Kolko(QWheelEvent* e);

public slots:
    void BtnPowiekszClick();
    void BtnPomniejszClick();
    void BtnDopasujClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool pokazano_ = false;
};
