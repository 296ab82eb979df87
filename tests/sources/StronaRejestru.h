#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>

// A picture that looks like a page of a register, with its name as the
// heading: for scans the windows show in a look on screen.
inline QImage StronaRejestru(const QString& nazwa, int szer, int wys)
{
    QImage obraz(szer, wys, QImage::Format_RGB32);
    obraz.fill(QColor(236, 226, 200));
    QPainter p(&obraz);
    p.setPen(QPen(QColor(90, 70, 50), 2));
    p.drawRect(20, 20, szer - 40, wys - 40);
    p.setFont(QFont(QStringLiteral("DejaVu Serif"), wys / 30));
    p.drawText(QRect(30, 30, szer - 60, wys / 8), Qt::AlignCenter, nazwa);
    for (int y = 40 + wys / 8; y < wys - 40; y += wys / 24)
        p.drawLine(40, y, szer - 40 - (y * 37) % (szer / 3), y);
    p.end();
    return obraz;
}
