#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class CaptureSession;
class FrameSource;
class GoodsPictureStore;
class IniFile;
class MessageSink;
class PictureView;
class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QTabWidget;

// "拍照(...)": the camera's live picture on the tab "视频", the photo taken on "照片"; "保存" stores the
// photo as the goods item's picture. `preview` shows the live picture (null: the tab stays empty).
class CaptureDialog : public QDialog {
    Q_OBJECT
public:
    CaptureDialog(FrameSource &source, QWidget *preview, GoodsPictureStore &store, const QString &goodsCode,
                  IniFile &settings, MessageSink &messages, QWidget *parent = nullptr);
    ~CaptureDialog() override;

    CaptureSession &session() { return *m_session; }
    // A box choosing among several cameras; `select` opens camera `index` of `names`.
    void offerCameras(const QStringList &names, std::function<void(int index)> select);
    QCheckBox *stretchBox() const { return m_stretch; }
    QPushButton *captureButton() const { return m_captureButton; }
    QTabWidget *tabs() const { return m_tabs; }

private:
    void showPhoto();

    std::unique_ptr<CaptureSession> m_session;
    IniFile &m_settings;
    QTabWidget *m_tabs = nullptr;
    PictureView *m_photo = nullptr;
    QCheckBox *m_stretch = nullptr;
    QPushButton *m_captureButton = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};
