/*
 * Lays out the shared login window on `dialog`: a form of three captioned rows for the editors it
 * is given, a progress label under them, and a row with the buttons 登录, 退出 and 帐套. Every widget it
 * makes has `dialog` as its parent, so they are deleted with it.
 */
#include "depotrix/shell/ui/login/LoginForm.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginForm::LoginForm(QDialog *dialog, QComboBox *accountSets, QWidget *loginName, QLineEdit *password)
    : layout(new QVBoxLayout(dialog)), rows(new QFormLayout)
{
    // The rows come in the order they are added, so the account set, login name and password run
    // from top to bottom.
    rows->addRow(QStringLiteral("帐套名称："), accountSets);
    rows->addRow(QStringLiteral("登录名称："), loginName);
    rows->addRow(QStringLiteral("登录密码："), password);
    layout->addLayout(rows);
    progress = new QLabel(dialog);
    progress->setObjectName(QStringLiteral("MessageLabel"));
    layout->addWidget(progress);

    buttons = new QHBoxLayout;
    login = new QPushButton(QStringLiteral("登录[&L]"), dialog);
    exit = new QPushButton(QStringLiteral("退出[&E]"), dialog);
    registry = new QPushButton(QStringLiteral("帐套[&A]"), dialog);
    // As the default button, 登录 is pressed when Enter is typed in one of the dialog's editors.
    login->setDefault(true);
    for (QPushButton *b : {login, exit, registry})
        buttons->addWidget(b);
    layout->addLayout(buttons);
}
