/*
 * Paints each icon onto a fresh transparent 32-pixel square and wraps it in a QIcon. Nothing is
 * cached, so every call paints anew.
 */
#include "beaconry/BeaconryIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap canvas()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

namespace BeaconryIcons {

QIcon beacon(bool running)
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = running ? QColor(0x2e, 0xa0, 0x43) : QColor(0x8a, 0x8a, 0x8a);
    p.setPen(QPen(colour, 2.5));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, so both arcs run from 30° to 150°: two waves above the
    // dot and post drawn below.
    p.drawArc(QRectF(4, 4, 24, 24), 30 * 16, 120 * 16);
    p.drawArc(QRectF(9, 9, 14, 14), 30 * 16, 120 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(16, 17), 3.5, 3.5);
    p.drawRect(QRectF(14.5, 19, 3, 10));
    return QIcon(pixmap);
}

QIcon startImage()
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    // A triangle pointing right, from (10,6) and (10,26) to its tip at (26,16).
    triangle.moveTo(10, 6);
    triangle.lineTo(26, 16);
    triangle.lineTo(10, 26);
    triangle.closeSubpath();
    p.fillPath(triangle, QColor(0x2e, 0xa0, 0x43));
    return QIcon(pixmap);
}

QIcon stopImage()
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.fillRect(QRectF(8, 8, 16, 16), QColor(0xc6, 0x28, 0x28));
    return QIcon(pixmap);
}

} // namespace BeaconryIcons
