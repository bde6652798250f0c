#include "depotrix/shell/ui/login/ChangeAccountSetDialog.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/login/LoginDialogs.h"

#include "common/ui/BusyCursor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ChangeAccountSetDialog::ChangeAccountSetDialog(DataModule &dm, std::function<void()> openRegistry, QWidget *parent)
    : QDialog(parent), m_openRegistry(std::move(openRegistry)),
      m_switch(dm, [this](const QString &text) { m_progress->setText(text); })
{
    m_switch.setFirstPasswordPrompt(firstPasswordPrompt(this));
    setObjectName(QStringLiteral("FormChangeZT"));
    setWindowTitle(QStringLiteral("帐套切换(断网重连)"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_accountSets = new QComboBox(this);
    m_loginName = new QLineEdit(dm.state().currentLoginName, this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("帐套名称："), m_accountSets);
    form->addRow(QStringLiteral("登录名称："), m_loginName);
    form->addRow(QStringLiteral("登录密码："), m_password);
    layout->addLayout(form);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("MessageLabel"));
    layout->addWidget(m_progress);

    auto *buttons = new QHBoxLayout;
    auto *login = new QPushButton(QStringLiteral("登录[&L]"), this);
    auto *exit = new QPushButton(QStringLiteral("退出[&E]"), this);
    auto *registry = new QPushButton(QStringLiteral("帐套[&A]"), this);
    login->setDefault(true);
    for (QPushButton *b : {login, exit, registry})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(login, &QPushButton::clicked, this, &ChangeAccountSetDialog::logIn);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(registry, &QPushButton::clicked, this, [this] {
        if (!m_openRegistry)
            return;
        m_openRegistry();
        m_switch.reloadAccountSets();
        showAccountSets();
    });
    connect(m_accountSets, &QComboBox::currentIndexChanged, this, [this] {
        m_switch.forgetConnection();
        m_progress->clear();
    });
    showAccountSets();
}

void ChangeAccountSetDialog::showAccountSets()
{
    const QSignalBlocker block(m_accountSets);
    m_accountSets->clear();
    for (const AccountSet &set : m_switch.accountSets())
        m_accountSets->addItem(set.name);
    m_accountSets->setCurrentIndex(m_switch.preselected());
    m_progress->clear();
}

void ChangeAccountSetDialog::logIn()
{
    bool loggedIn = false;
    {
        const BusyCursor busy;
        loggedIn = m_switch.logIn(m_accountSets->currentIndex(), m_loginName->text(), m_password->text());
    }
    if (loggedIn)
        accept();
    else if (m_switch.mustEndProgram())
        reject();
}
