/*
 * Paints the splash window's ground and border and cuts the window to a rounded shape. Both work
 * from the widget's size at the time of the call, so the mask has to be set again after a resize.
 */
#include "app/KroTypografiaOkien.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace {

const QColor KolorTla(254, 254, 254);
const QColor KolorRamki(175, 151, 120);

} // namespace

void RysujTloPowitania(QPainter& malarz, const QWidget& okno)
{
    const int w = okno.width();
    const int h = okno.height();
    malarz.fillRect(0, 0, w, h, KolorTla);
    const int p = 9;
    malarz.save();
    malarz.setRenderHint(QPainter::Antialiasing);
    malarz.setBrush(Qt::NoBrush);
    malarz.setPen(QPen(KolorRamki, p));
    // p / 2 is integer division and gives 4, so the 9 pixel pen reaches the window's edge.
    malarz.drawRoundedRect(QRectF(p / 2, p / 2, w - p / 2 - p / 2, h - p / 2 - p / 2), 46, 46);
    malarz.restore();
}

void ZaokraglijOkno(QWidget& okno)
{
    const int r = 50;
    QPainterPath obrys;
    obrys.addRoundedRect(QRectF(0, 0, okno.width() + 1, okno.height() + 1), r, r);
    okno.setMask(QRegion(obrys.toFillPolygon().toPolygon()));
}
