/*
 * Builds the photo dialog around a CaptureSession that it owns. The capture button calls takePhoto
 * and the save button calls savePhoto. The session's photoChanged signal puts the new photo into
 * the "照片" tab. While the session signals waitingChanged(true), the capture button stays disabled.
 * The stretch box scales the shown photo and writes its state back to the settings file, so the
 * next dialog opens the same way.
 */
#include "depotrix/masterdata/ui/CaptureDialog.h"

#include "depotrix/masterdata/pictures/CaptureSession.h"
#include "depotrix/masterdata/ui/PictureView.h"

#include "common/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kStretchSection = QStringLiteral("Public");
const QString kStretchKey = QStringLiteral("Capture_Stretch");

} // namespace

CaptureDialog::CaptureDialog(FrameSource &source, QWidget *preview, GoodsPictureStore &store, const QString &goodsCode,
                             IniFile &settings, MessageSink &messages, QWidget *parent)
    : QDialog(parent), m_session(std::make_unique<CaptureSession>(source, store, goodsCode, messages)),
      m_settings(settings)
{
    setWindowTitle(QStringLiteral("拍照(为了确保视频与照片一致，建议点击[视频格式]按钮，将图像分辨率设为640x480)"));
    m_tabs = new QTabWidget(this);
    // Without a preview widget an empty placeholder fills the first tab, so the video tab is index
    // 0 and the photo tab index 1 either way.
    QWidget *video = preview ? preview : new QWidget;
    video->setMinimumSize(640, 480);
    m_tabs->addTab(video, QStringLiteral("视频"));
    m_photo = new PictureView(QString(), m_tabs);
    m_photo->setMinimumSize(640, 480);
    m_tabs->addTab(m_photo, QStringLiteral("照片"));

    m_stretch = new QCheckBox(QStringLiteral("照片自动缩放"), this);
    // The stored state is read before toggled is connected, so setting it here does not write it
    // straight back; a missing key counts as false.
    m_stretch->setChecked(m_settings.readBool(kStretchSection, kStretchKey, false));
    m_photo->setStretched(m_stretch->isChecked());
    connect(m_stretch, &QCheckBox::toggled, this, [this](bool on) {
        m_photo->setStretched(on);
        m_settings.writeBool(kStretchSection, kStretchKey, on);
    });

    m_captureButton = new QPushButton(QStringLiteral("拍照(&C)"), this);
    auto *save = new QPushButton(QStringLiteral("保存(&S)"), this);
    auto *close = new QPushButton(QStringLiteral("退出(&E)"), this);
    connect(m_captureButton, &QPushButton::clicked, this, [this] { m_session->takePhoto(); });
    connect(save, &QPushButton::clicked, this, [this] { m_session->savePhoto(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_session.get(), &CaptureSession::photoChanged, this, &CaptureDialog::showPhoto);
    // The bool carried by waitingChanged maps directly onto setDisabled, so the button is off
    // exactly while the session waits.
    connect(m_session.get(), &CaptureSession::waitingChanged, m_captureButton, &QWidget::setDisabled);

    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(m_stretch);
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_captureButton);
    m_buttons->addWidget(save);
    m_buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(m_buttons);
}

CaptureDialog::~CaptureDialog() = default;

void CaptureDialog::offerCameras(const QStringList &names, std::function<void(int index)> select)
{
    // The items are added before currentIndexChanged is connected, so filling the box does not
    // call `select` for the first entry; only a later change of choice does, passing the index
    // within `names`. Inserting at 0 puts the box in front of the stretch box.
    auto *cameras = new QComboBox(this);
    cameras->addItems(names);
    connect(cameras, &QComboBox::currentIndexChanged, this, [select = std::move(select)](int index) { select(index); });
    m_buttons->insertWidget(0, cameras);
}

void CaptureDialog::showPhoto()
{
    // Switching to the photo tab shows the user the photo that was just taken.
    m_photo->setPicture(m_session->photo());
    m_tabs->setCurrentWidget(m_photo);
}
