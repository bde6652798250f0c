/*
 * Shows one goods item's picture through a GoodsPictureController and offers capture, file choice
 * and deletion. Each of these refreshes the view only when the controller reports a change.
 * Capture and file choice first ask mayChange, while deletion leaves that check to the controller.
 * The size comes from settings when the dialog opens and is written back on close only if the user
 * resized the shown dialog.
 */
#include "depotrix/masterdata/ui/GoodsPictureDialog.h"

#include "depotrix/masterdata/pictures/PictureDialogSize.h"
#include "depotrix/masterdata/ui/CameraFrameSource.h"
#include "depotrix/masterdata/ui/CaptureDialog.h"
#include "depotrix/masterdata/ui/PictureView.h"
#include "depotrix/shell/app/DataModule.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVideoWidget>

GoodsPictureDialog::GoodsPictureDialog(DataModule &dm, const QString &goodsCode, const QString &warehouse,
                                       QWidget *parent)
    : QDialog(parent), m_dm(dm),
      m_pictures(dm.main(), dm.state(), dm.messages(), dm.programFolder(), goodsCode, warehouse)
{
    setWindowTitle(m_pictures.caption());
    resize(pictureDialogSize(dm.settings()));
    m_view = new PictureView(QStringLiteral("无图片(例)"), this);
    m_chooseFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("选择图片"), QString(),
            QStringLiteral("JPG文件 (*.JPG *.jpg *.jpeg);;图片文件 (*.jpg *.jpeg *.JPG *.png *.bmp)"));
    };

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // add takes a member slot, so each button calls straight into this dialog. Every button is
    // also kept in m_buttons so it can be found by its caption.
    const auto add = [&](const QString &text, void (GoodsPictureDialog::*slot)()) {
        auto *button = new QPushButton(text, this);
        // Without auto-default, Enter pressed in the dialog does not fire a focused button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        m_buttons << button;
    };
    add(QStringLiteral("拍摄图片[&F]"), &GoodsPictureDialog::capturePicture);
    add(QStringLiteral("选择图片[&C]"), &GoodsPictureDialog::choosePicture);
    add(QStringLiteral("删除图片[&D]"), &GoodsPictureDialog::deletePicture);
    auto *close = new QPushButton(QStringLiteral("退出[&E]"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    m_buttons << close;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    showPicture();
}

QPushButton *GoodsPictureDialog::button(const QString &text) const
{
    // Matches the exact caption, accelerator part such as "[&C]" included. Returns null when no
    // button matches.
    for (QPushButton *button : m_buttons)
        if (button->text() == text)
            return button;
    return nullptr;
}

void GoodsPictureDialog::showPicture()
{
    m_view->setPicture(m_pictures.picture());
}

void GoodsPictureDialog::capturePicture()
{
    if (!m_pictures.mayChange())
        return;
    // The camera lives only for this capture. When the camera is unavailable, its reason is shown
    // and no dialog opens.
    CameraFrameSource camera;
    if (!camera.unavailableReason().isEmpty()) {
        m_dm.messages().warn(camera.unavailableReason());
        return;
    }
    auto *preview = new QVideoWidget;
    camera.setPreview(preview);
    CaptureDialog dialog(camera, preview, m_pictures.store(), m_pictures.goodsCode(), m_dm.settings(), m_dm.messages(),
                         this);
    // A camera choice is offered only when more than one camera is listed. The callback holds the
    // local camera by reference, which stays valid while exec runs.
    if (const QStringList cameras = CameraFrameSource::cameraNames(); cameras.size() > 1)
        dialog.offerCameras(cameras, [&camera](int index) { camera.selectCamera(index); });
    dialog.exec();
    // The preview is detached before the camera leaves scope, and the view then reloads whatever
    // the capture stored.
    camera.setPreview(nullptr);
    showPicture();
}

void GoodsPictureDialog::choosePicture()
{
    if (!m_pictures.mayChange())
        return;
    const QString path = m_chooseFile();
    // A cancelled file dialog gives an empty path and changes nothing.
    if (!path.isEmpty() && m_pictures.choosePicture(path))
        showPicture();
}

void GoodsPictureDialog::deletePicture()
{
    if (m_pictures.deletePicture())
        showPicture();
}

void GoodsPictureDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_shown = true;
}

void GoodsPictureDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A resize counts as the user's only after the first show and only from a valid, different old
    // size, so the initial layout is not counted.
    if (m_shown && event->oldSize().isValid() && event->oldSize() != event->size())
        m_resizedByUser = true;
}

void GoodsPictureDialog::done(int result)
{
    // A dialog the user never resized leaves the stored size as it is.
    if (m_resizedByUser)
        rememberPictureDialogSize(m_dm.settings(), size());
    QDialog::done(result);
}

void showGoodsPicture(DataModule &dm, const QString &goodsCode, const QString &warehouse, QWidget *parent)
{
    if (goodsCode.trimmed().isEmpty())
        return;
    GoodsPictureDialog dialog(dm, goodsCode, warehouse, parent);
    dialog.exec();
}
