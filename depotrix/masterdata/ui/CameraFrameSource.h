#pragma once

#include "depotrix/masterdata/pictures/FrameSource.h"

#include <QMediaCaptureSession>
#include <QTimer>

#include <memory>

class QCamera;
class QCameraDevice;
class QImageCapture;
class QVideoWidget;

// The first (or a chosen) camera of the computer through Qt Multimedia, with a live preview. Without
// a camera it stays unavailable and says so; a frame that does not come within a few seconds counts
// as a failed one, so the dialog never hangs on a camera that stopped answering.
class CameraFrameSource : public FrameSource {
    Q_OBJECT
public:
    explicit CameraFrameSource(QObject *parent = nullptr);
    ~CameraFrameSource() override;

    // The names of the cameras present, in the order selectCamera() takes.
    static QStringList cameraNames();
    // Opens camera `index` of cameraNames() at 640 × 480 where it offers that; false without one.
    bool selectCamera(int index);
    void setPreview(QVideoWidget *preview);

    QString unavailableReason() const override;
    void requestFrame() override;

private:
    void fail(const QString &reason);

    QMediaCaptureSession m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QImageCapture> m_capture;
    QString m_error;
    QTimer m_timeout;
};
