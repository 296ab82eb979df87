// The busy indicator: a small animated sapling over the program's active
// window whenever the main thread has not answered for a second or has shown
// the hourglass cursor for a second.
//
// A watcher thread pings the main thread at most every 200 ms (a queued call
// that, when the main thread runs it, also notes the active window and the
// cursor). Qt cannot show a window from a second thread and the blocked main
// thread paints nothing, so the animation is drawn by a small helper process
// (kronikarium-czekanie, beside the executable) whose own main thread keeps
// animating; the watcher steers it through a pipe: "P x y" shows it centred
// on (x, y) or moves it there, "H" hides it, "Q" ends it. Without the helper
// the indicator stays off.
#pragma once

#include <QPointF>
#include <QString>
#include <QVector>
#include <QWidget>

class QPainter;

// The hourglass cursor for the life of the object, reset in every case.
class TKursorCzekania {
public:
    TKursorCzekania();
    ~TKursorCzekania();
    TKursorCzekania(const TKursorCzekania&) = delete;
    TKursorCzekania& operator=(const TKursorCzekania&) = delete;
};

// Starts the watcher with its helper (the default: kronikarium-czekanie in
// the folder of the executable); a second call does nothing.
void UruchomCzekanie(const QString& program = QString());
// Stops the watcher and ends the helper.
void ZatrzymajCzekanie();
// Whether the indicator is shown now, and how often it was shown since the
// watcher started.
bool CzekaniePokazane();
int IleRazyPokazano();

// --- The drawing (shared by the helper and the tests) ---

// The phase of the 2000 ms cycle, -1 before the delay.
double FazaCyklu(qint64 t, qint64 opoznienie);
double GladkiKrok(double x);
double Wzrost(double p, double dlugosc);
// The crown's scale and colour weight.
void Korona(double p, double& skala, double& waga);
// 41 points of the cubic Bézier curve at t = i/40.
QVector<QPointF> KrzywaBeziera(QPointF p0, QPointF p1, QPointF p2, QPointF p3);
// The curve cut to the given length from its start.
QVector<QPointF> PrzytnijKrzywa(const QVector<QPointF>& punkty, double dlugosc);
// The side of the square window: round(150 x scale).
int RozmiarCzekania(double skala);
// One frame for the elapsed time t (ms) on a square of the given side.
void RysujKlatke(QPainter& malarz, qint64 t, double skala);

// The helper's window: frameless, on top, never activated, clicks pass
// through, its outline the disc.
class TOknoCzekania : public QWidget {
public:
    explicit TOknoCzekania(double skala);
    void Pokaz(QPoint srodek);
    void Ukryj();
    double Skala;
    qint64 Start = 0;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The helper process's main: reads commands from its standard input.
int GlownaCzekania(int argc, char** argv);
