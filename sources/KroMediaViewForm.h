// The scan viewer: one stored file scaled into the window (never enlarged)
// and, opened for a link of that file, the crop ("kadr") drawn with the
// mouse and saved in the link's region; the file opened with the system's
// program. Also the one way the media windows hand a stored file to the
// system (OtworzPlikWSystemie).
#pragma once

#include "sources/KroMedia.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>

class QLabel;
class QPushButton;
class TKroDb;

// Hands a stored file to the system's program as JakOtworzycPlik allows:
// a known kind at once, a file of kind "other" after the user's Yes, never a
// file that could run (that is explained). False when nothing was opened.
bool OtworzPlikWSystemie(QWidget* okno, const QString& tytul, const QString& sciezka);

// The region text of four fractions, each with four decimals and "."
// whatever the locale; empty when w or h is not above 0.
QString TekstKadru(double x, double y, double w, double h);

class TFormSkan;

// The paint box of the viewer: paints through the window and passes its mouse on.
class TObrazSkanu : public QWidget {
    Q_OBJECT
public:
    explicit TObrazSkanu(TFormSkan* okno, QWidget* rodzic);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TFormSkan& okno_;
};

class TFormSkan : public QDialog {
    Q_OBJECT
public:
    TFormSkan(TKroDb& db, const QString& katalogMagazynu, QWidget* rodzic = nullptr);

    TKroDb& Db;
    QString KatalogMagazynu;
    TMediaInfo Medium;
    qint64 IdPowiazania = 0;
    QImage Obraz;
    bool Wczytany = false;
    QString Komunikat;
    // The region as fractions of the picture.
    double KX = 0, KY = 0, KW = 0, KH = 0;
    bool KadrWazny = false;
    bool Ciagniecie = false;
    QPoint Poczatek, Biezacy;

    QLabel* LblTytul;
    QLabel* LblSciezka;
    TObrazSkanu* PbObraz;
    QLabel* LblKadr;
    QPushButton* BtnZapiszKadr;
    QPushButton* BtnUsunKadr;
    QPushButton* BtnOtworz;
    QPushButton* BtnZamknij;

    // Reads the row and the link's region; false (after the warning) when the row is gone.
    bool Otworz(qint64 idMedium, qint64 idPowiazania, const QString& tytul);
    void WczytajObraz();
    // Where the picture is drawn in the paint box (scaled down to fit, centred).
    QRect ProstokatObrazu() const;
    void UstawEtykieteKadru();
    void PbObrazPaint(QPainter& p);
    void PbObrazMouseDown(QMouseEvent* e);
    void PbObrazMouseMove(QMouseEvent* e);
    void PbObrazMouseUp(QMouseEvent* e);
    QString TekstRegionu() const;

public slots:
    void BtnZapiszKadrClick();
    void BtnUsunKadrClick();
    void BtnOtworzClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The picture scaled for the paint box, made again when the box's size changes.
    mutable QPixmap skalowany_;
};

// Shows the file idMedium; the crop can be drawn and saved only with a link (above 0).
void PokazSkan(TKroDb& db, const QString& katalogMagazynu, qint64 idMedium, qint64 idPowiazania,
    const QString& tytul = QString(), QWidget* wlasciciel = nullptr);
