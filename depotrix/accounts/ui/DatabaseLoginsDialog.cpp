/*
 * A two-tab dialog for creating database logins and changing their passwords. The line edits only
 * collect text, and each button hands that text to the DatabaseLogins member built on the given
 * database and message sink. Names are trimmed before they are passed; passwords and their
 * confirmations are passed exactly as typed.
 */
#include "depotrix/accounts/ui/DatabaseLoginsDialog.h"

#include "depotrix/shell/ui/values/EnterAsTab.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Every field of both pages is limited to 12 characters, and password fields echo masked.
QLineEdit *edit(QWidget *parent, bool masked)
{
    auto *line = new QLineEdit(parent);
    line->setMaxLength(12);
    if (masked)
        line->setEchoMode(QLineEdit::Password);
    return line;
}

// Buttons are not auto-default, so pressing Enter in a field does not trigger a button that once
// had focus.
QPushButton *button(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

DatabaseLoginsDialog::DatabaseLoginsDialog(Database &db, MessageSink &messages, QWidget *parent)
    : QDialog(parent), m_logins(db, messages)
{
    setObjectName(QStringLiteral("FormUserManager"));
    setWindowTitle(QStringLiteral("数据库登录用户维护"));
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    auto *newPage = new QWidget(tabs);
    auto *newForm = new QFormLayout(newPage);
    m_newName = edit(newPage, false);
    m_newPassword = edit(newPage, true);
    m_newConfirmation = edit(newPage, true);
    newForm->addRow(QStringLiteral("用户名："), m_newName);
    newForm->addRow(QStringLiteral("密  码："), m_newPassword);
    newForm->addRow(QStringLiteral("验证密码："), m_newConfirmation);
    auto *create = button(QStringLiteral("新建[&N]"), newPage);
    newForm->addRow(create);
    tabs->addTab(newPage, QStringLiteral("新建用户"));

    auto *changePage = new QWidget(tabs);
    auto *changeForm = new QFormLayout(changePage);
    m_changedName = edit(changePage, false);
    m_oldPassword = edit(changePage, true);
    m_changedPassword = edit(changePage, true);
    m_changedConfirmation = edit(changePage, true);
    changeForm->addRow(QStringLiteral("用户名："), m_changedName);
    changeForm->addRow(QStringLiteral("原密码："), m_oldPassword);
    changeForm->addRow(QStringLiteral("新密码："), m_changedPassword);
    changeForm->addRow(QStringLiteral("验证密码："), m_changedConfirmation);
    auto *change = button(QStringLiteral("修改[&M]"), changePage);
    changeForm->addRow(change);
    tabs->addTab(changePage, QStringLiteral("修改密码"));

    auto *bottom = new QHBoxLayout;
    auto *exit = button(QStringLiteral("退出[&E]"), this);
    bottom->addStretch();
    bottom->addWidget(exit);
    layout->addLayout(bottom);

    // create and changePassword return the result of m_logins. The clicked connections ignore it,
    // while callers of the public methods can read it.
    connect(create, &QPushButton::clicked, this, &DatabaseLoginsDialog::create);
    connect(change, &QPushButton::clicked, this, &DatabaseLoginsDialog::changePassword);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    enableEnterAsTab(this);
}

bool DatabaseLoginsDialog::create()
{
    return m_logins.create(m_newName->text().trimmed(), m_newPassword->text(), m_newConfirmation->text());
}

bool DatabaseLoginsDialog::changePassword()
{
    // The old password is passed along with the new one and its confirmation; m_logins alone
    // decides what to do with them.
    return m_logins.changePassword(m_changedName->text().trimmed(), m_oldPassword->text(), m_changedPassword->text(),
                                   m_changedConfirmation->text());
}
