/*
 * Builds the about box: a bold, enlarged title, the version, fixed lines about platforms,
 * databases, scope and authors, and an OK button that accepts the dialog. All of its labels are
 * children of the dialog, so they go with it.
 */
#include "depotrix/shell/ui/mainwindow/AboutDialog.h"

#include "depotrix/shell/mainwindow/StatusTexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

AboutDialog::AboutDialog(const QString &applicationTitle, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("关于本软件"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(applicationTitle, this);
    QFont big = title->font();
    // The size is relative to the label's own font, so a 9-point default becomes a 15-point title.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    // kSoftVersion is read as Latin-1 text.
    layout->addWidget(new QLabel(QStringLiteral("版本：") + QLatin1String(kSoftVersion), this));
    layout->addWidget(new QLabel(QStringLiteral("    操作系统：Linux、Windows等"), this));
    layout->addWidget(new QLabel(QStringLiteral("      数据库：SQLite、PostgreSQL"), this));
    layout->addWidget(new QLabel(QStringLiteral("仓库与库存管理：入库、出库、调拨、盘点、报表。"), this));
    layout->addWidget(new QLabel(QStringLiteral("开发：Depotrix 开发组"), this));
    // OK only accepts the dialog, and exec() then returns Accepted.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
