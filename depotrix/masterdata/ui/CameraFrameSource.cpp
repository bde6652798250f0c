/*
 * Supplies still frames from a Qt Multimedia camera as a FrameSource. selectCamera builds a
 * QCamera and a QImageCapture for one device and joins them in the capture session. requestFrame
 * then starts a capture, whose result arrives as frameCaptured or captureFailed. A single-shot
 * timer marks a request as outstanding, and the capture and failure handlers check it and stop it.
 * A request therefore yields at most one signal, and results that arrive with nothing outstanding
 * are dropped. unavailableReason reports the error from the last selection or camera failure, and
 * the constructor selects the first device.
 */
#include "depotrix/masterdata/ui/CameraFrameSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaDevices>
#include <QVideoWidget>

namespace {

const QString kNoCamera = QStringLiteral("无摄像头驱动可供选择！");
// Milliseconds the timer runs for each request; while it runs, a request counts as outstanding.
constexpr int kFrameTimeoutMs = 5000;

// The caption advises 640 × 480 so that the preview and the photo agree.
QCameraFormat preferredFormat(const QCameraDevice &device)
{
    const QList<QCameraFormat> formats = device.videoFormats();
    for (const QCameraFormat &format : formats)
        if (format.resolution() == QSize(640, 480))
            return format;
    // A null format means no 640 × 480 mode was found; selectCamera then leaves the camera's own
    // format in place.
    return {};
}

} // namespace

CameraFrameSource::CameraFrameSource(QObject *parent) : FrameSource(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kFrameTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] { fail(QStringLiteral("摄像头没有响应")); });
    // With no device at index 0, m_error is set to the no-camera text and unavailableReason
    // reports it.
    selectCamera(0);
}

CameraFrameSource::~CameraFrameSource()
{
    // The camera is released before the dialog that shows it goes.
    if (m_camera)
        m_camera->stop();
}

QStringList CameraFrameSource::cameraNames()
{
    QStringList names;
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    for (const QCameraDevice &device : devices)
        names << device.description();
    return names;
}

bool CameraFrameSource::selectCamera(int index)
{
    if (m_camera)
        m_camera->stop();
    // The session lets go of the old camera and capture before they are destroyed, and the capture
    // is reset before the camera.
    m_session.setCamera(nullptr);
    m_session.setImageCapture(nullptr);
    m_capture.reset();
    m_camera.reset();
    // Stopping the timer drops any request still pending on the old camera, so that request gets
    // no signal.
    m_timeout.stop();
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (index < 0 || index >= devices.size()) {
        m_error = kNoCamera;
        return false;
    }
    m_error.clear();
    m_camera = std::make_unique<QCamera>(devices.at(index));
    if (const QCameraFormat format = preferredFormat(devices.at(index)); !format.isNull())
        m_camera->setCameraFormat(format);
    m_capture = std::make_unique<QImageCapture>();
    m_session.setCamera(m_camera.get());
    m_session.setImageCapture(m_capture.get());
    // m_error keeps the driver prefix plus Qt's text for unavailableReason, while fail passes on
    // only Qt's text, and only when a request is waiting.
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        m_error = QStringLiteral("无法连接摄像头的驱动程序\r\r") + text;
        fail(text);
    });
    connect(m_capture.get(), &QImageCapture::imageCaptured, this, [this](int, const QImage &frame) {
        // A frame with no outstanding request, or one arriving after fail has stopped the timer,
        // is ignored.
        if (!m_timeout.isActive())
            return;
        m_timeout.stop();
        emit frameCaptured(frame);
    });
    connect(m_capture.get(), &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString &text) { fail(text); });
    // Returning true only means the device exists; readiness is checked later by requestFrame.
    m_camera->start();
    return true;
}

void CameraFrameSource::setPreview(QVideoWidget *preview)
{
    m_session.setVideoOutput(preview);
}

QString CameraFrameSource::unavailableReason() const
{
    return m_error;
}

void CameraFrameSource::requestFrame()
{
    // When not ready, captureFailed is emitted at once and no timer is started.
    if (!m_capture || !m_capture->isReadyForCapture()) {
        emit captureFailed(QStringLiteral("摄像头尚未就绪"));
        return;
    }
    // The timer starts before capture(), so the capture handler already finds the request
    // outstanding whenever the frame arrives.
    m_timeout.start();
    m_capture->capture();
}

void CameraFrameSource::fail(const QString &reason)
{
    // isActive is read before stopping to tell whether a request was pending. A failure with none
    // pending, such as a camera error while idle, emits nothing.
    const bool waiting = m_timeout.isActive();
    m_timeout.stop();
    if (waiting)
        emit captureFailed(reason);
}
