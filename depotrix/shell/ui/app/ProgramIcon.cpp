/*
 * Draws the program icon with QPainter at six sizes and installs it as the application's window
 * icon.
 */
#include "depotrix/shell/ui/app/ProgramIcon.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap drawn(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is laid out on a 32-unit grid and then scaled, so every size has the same
    // shapes; at 16 pixels one unit is half a pixel.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    // Two crates below, one on top: stock on a shelf.
    const QColor crate(0xf2, 0xb1, 0x3c);
    const QColor edge(0x7a, 0x4e, 0x12);
    p.setPen(QPen(edge, 1.2));
    p.setBrush(crate);
    // The top crate's x of 10.75 centres it over the bottom pair, which spans 5 to 27 around a
    // centre of 16. Each box gets a line across its middle.
    for (const QRectF &box : {QRectF(5, 17, 10.5, 10), QRectF(16.5, 17, 10.5, 10), QRectF(10.75, 6.5, 10.5, 10)}) {
        p.drawRect(box);
        p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
    }
    return pixmap;
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(drawn(size));
    return icon;
}

void applyProgramIcon()
{
    QApplication::setWindowIcon(programIcon());
}
