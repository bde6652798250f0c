#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// One still picture at a time from a camera, or from whatever stands in for one. A request is always
// answered, by frameCaptured or by captureFailed, so a caller never waits for nothing.
class FrameSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Empty when frames can be asked for; otherwise what the user is told ("无摄像头…").
    virtual QString unavailableReason() const = 0;
    // Asks for the current frame; the answer may come at once or later.
    virtual void requestFrame() = 0;

signals:
    void frameCaptured(const QImage &frame);
    void captureFailed(const QString &reason);
};
