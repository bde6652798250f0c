/*
 * Builds the account-set switch dialog as a thin view over AccountSetSwitch, which holds the
 * account-set list, the connection and the login. The dialog shows the switch's progress text,
 * fills the combo box from its list and turns its verdict into accept or reject. Picking another
 * account set makes the switch forget its connection.
 */
#include "depotrix/shell/ui/login/ChangeAccountSetDialog.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/login/LoginDialogs.h"
#include "depotrix/shell/ui/login/LoginForm.h"

#include "common/ui/BusyCursor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ChangeAccountSetDialog::ChangeAccountSetDialog(DataModule &dm, std::function<void()> openRegistry, QWidget *parent)
    : QDialog(parent), m_openRegistry(std::move(openRegistry)),
      m_switch(dm, [this](const QString &text) { m_progress->setText(text); })
{
    m_switch.setFirstPasswordPrompt(firstPasswordPrompt(this));
    setObjectName(QStringLiteral("FormChangeZT"));
    setWindowTitle(QStringLiteral("帐套切换(断网重连)"));
    m_accountSets = new QComboBox(this);
    m_loginName = new QLineEdit(dm.state().currentLoginName, this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    const LoginForm form(this, m_accountSets, m_loginName, m_password);
    // The switch's progress callback writes to this label, so it must not run before this
    // assignment.
    m_progress = form.progress;

    connect(form.login, &QPushButton::clicked, this, &ChangeAccountSetDialog::logIn);
    connect(form.exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(form.registry, &QPushButton::clicked, this, [this] {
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
    // Blocked so that refilling the box does not fire the handler that drops the connection.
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
