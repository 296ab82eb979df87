/*
 * Provides a box whose painting is delegated to a function and a colour swatch that reports a
 * click or key press through Klik. Both do without their function when none is set.
 */
#include "outputs/KroPodgladOkna.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TPolePodgladu::TPolePodgladu(QWidget* rodzic)
    : QWidget(rodzic)
{
}

void TPolePodgladu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (Rysuj)
        Rysuj(p, rect());
}

TProbkaBarwy::TProbkaBarwy(int tag, QWidget* rodzic)
    : QFrame(rodzic)
    , Tag(tag)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFixedSize(72, 22);
    setCursor(Qt::PointingHandCursor);
    // Reached with the keyboard too: Space or Enter opens the colour.
    setFocusPolicy(Qt::StrongFocus);
}

void TProbkaBarwy::UstawBarwe(const QColor& barwa)
{
    barwa_ = barwa;
    update();
}

void TProbkaBarwy::mouseReleaseEvent(QMouseEvent* e)
{
    // Releasing the button outside the swatch cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && Klik)
        Klik(this);
}

void TProbkaBarwy::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && Klik) {
        Klik(this);
        return;
    }
    QFrame::keyPressEvent(e);
}

void TProbkaBarwy::paintEvent(QPaintEvent* e)
{
    {
        // The inner block ends this painter before QFrame opens its own, as a widget takes one
        // active painter at a time.
        QPainter p(this);
        p.fillRect(contentsRect(), barwa_);
    }
    QFrame::paintEvent(e);
    if (hasFocus()) {
        QPainter p(this);
        QPen pen(palette().color(QPalette::Highlight));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        // One pixel less, since drawRect extends past the given size by the pen's width.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
