#pragma once

#include <QImage>
#include <QLabel>

// A picture drawn into the whole box (stretched) or at its own size, centred; with no picture, the
// box's text.
class PictureView : public QLabel {
    Q_OBJECT
public:
    PictureView(QString emptyText, QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    void setStretched(bool stretched);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();

    QString m_emptyText;
    QImage m_picture;
    bool m_stretched = true;
};
