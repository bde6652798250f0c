/*
 * Turns one frame request into the dialog's photo. takePhoto checks the source, sets the waiting
 * state and asks for a frame. The source answers through the signals connected in the constructor,
 * reaching either takeFrame or reportFailure, and both clear the waiting state. savePhoto then
 * hands the last accepted photo to the store to be encoded as JPEG.
 */
#include "depotrix/masterdata/pictures/CaptureSession.h"

#include "depotrix/masterdata/pictures/FrameSource.h"
#include "depotrix/masterdata/pictures/GoodsPictureStore.h"

#include "common/Guarded.h"
#include "common/MessageSink.h"

CaptureSession::CaptureSession(FrameSource &source, GoodsPictureStore &store, QString goodsCode, MessageSink &messages,
                               QObject *parent)
    : QObject(parent), m_source(source), m_store(store), m_goodsCode(std::move(goodsCode)), m_messages(messages)
{
    connect(&m_source, &FrameSource::frameCaptured, this, &CaptureSession::takeFrame);
    connect(&m_source, &FrameSource::captureFailed, this, &CaptureSession::reportFailure);
}

bool CaptureSession::takePhoto()
{
    const QString reason = m_source.unavailableReason();
    if (!reason.isEmpty()) {
        m_messages.warn(reason);
        return false;
    }
    // Only one request may be outstanding; a second press while waiting returns false without
    // asking again.
    if (m_waiting)
        return false;
    setWaiting(true);
    m_source.requestFrame();
    return true;
}

void CaptureSession::takeFrame(const QImage &frame)
{
    // A frame that arrives when nothing was asked for is dropped and never replaces the photo.
    if (!m_waiting)
        return;
    setWaiting(false);
    // A null frame counts as a failure without a reason, and the previous photo stays.
    if (frame.isNull()) {
        reportFailure({});
        return;
    }
    m_photo = frame;
    emit photoChanged();
}

void CaptureSession::reportFailure(const QString &reason)
{
    setWaiting(false);
    m_messages.warn(reason.isEmpty() ? QStringLiteral("拍照片失败") : QStringLiteral("拍照片失败\r\r") + reason);
}

void CaptureSession::setWaiting(bool waiting)
{
    // waitingChanged fires only on a real change.
    if (m_waiting == waiting)
        return;
    m_waiting = waiting;
    emit waitingChanged(waiting);
}

bool CaptureSession::savePhoto()
{
    if (m_photo.isNull())
        return false;
    return guarded(m_messages, QStringLiteral("保存"), [&] { m_store.storeImage(m_goodsCode, m_photo); });
}
