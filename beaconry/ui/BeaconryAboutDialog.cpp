/*
 * Builds the about box: a 96-pixel beacon picture, an HTML label with the program title, version
 * and a one-line description, and a single OK button whose accepted signal closes the dialog with
 * accept. All the widgets are created with the dialog as parent and stacked in one vertical
 * layout, so Qt deletes them together with the dialog.
 */
#include "beaconry/ui/BeaconryAboutDialog.h"

#include "beaconry/BeaconryIcons.h"
#include "beaconry/BeaconryTitle.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BeaconryAboutDialog::BeaconryAboutDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于"));
    auto *picture = new QLabel(this);
    picture->setPixmap(BeaconryIcons::beacon(true).pixmap(96, 96));
    picture->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(
        QStringLiteral("<h2>%1</h2><p>%2</p><p>发布数据库服务器的互联网地址，每天备份默认帐套。</p>")
            .arg(BeaconryTitle::title(), BeaconryTitle::version()),
        this);
    title->setAlignment(Qt::AlignCenter);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定[&O]"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(title);
    layout->addWidget(buttons);
}
