#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class FrameSource;
class GoodsPictureStore;
class MessageSink;

// The camera dialog's work: "拍照" takes the source's current frame as the photo, "保存" stores the
// photo as the goods item's picture (JPEG, in the blob or the picture folder as the store keeps them).
// A failed frame keeps the previous photo and says "拍照片失败".
//
//     CaptureSession session(camera, store, "G01", messages);
//     session.takePhoto();          // photoChanged() once the frame is there
//     session.savePhoto();
class CaptureSession : public QObject {
    Q_OBJECT
public:
    CaptureSession(FrameSource &source, GoodsPictureStore &store, QString goodsCode, MessageSink &messages,
                   QObject *parent = nullptr);

    // False, after telling the user why, when there is no camera.
    bool takePhoto();
    bool isWaiting() const { return m_waiting; }
    const QImage &photo() const { return m_photo; }
    // Nothing without a photo; true when the photo was stored.
    bool savePhoto();

signals:
    void photoChanged();
    void waitingChanged(bool waiting);

private:
    void setWaiting(bool waiting);
    void takeFrame(const QImage &frame);
    void reportFailure(const QString &reason);

    FrameSource &m_source;
    GoodsPictureStore &m_store;
    QString m_goodsCode;
    MessageSink &m_messages;
    QImage m_photo;
    bool m_waiting = false;
};
