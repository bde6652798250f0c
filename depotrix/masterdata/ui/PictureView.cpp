/*
 * A QLabel that rebuilds its pixmap from the stored image whenever the picture, the stretch flag
 * or the size changes; a null image shows the empty text.
 */
#include "depotrix/masterdata/ui/PictureView.h"

#include <QPixmap>

PictureView::PictureView(QString emptyText, QWidget *parent) : QLabel(parent), m_emptyText(std::move(emptyText))
{
    setAlignment(Qt::AlignCenter);
    // A 1×1 minimum lets layouts shrink the label below its pixmap's size.
    setMinimumSize(1, 1);
    redraw();
}

void PictureView::setPicture(const QImage &picture)
{
    m_picture = picture;
    redraw();
}

void PictureView::setStretched(bool stretched)
{
    m_stretched = stretched;
    redraw();
}

void PictureView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    redraw();
}

void PictureView::redraw()
{
    if (m_picture.isNull()) {
        setPixmap({});
        setText(m_emptyText);
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(m_picture);
    // A stretched picture is scaled to the label, keeping its aspect ratio: a 400×200 image in a
    // 100×100 label becomes 100×50, centred.
    setPixmap(m_stretched ? pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation) : pixmap);
}
