/*
 * Builds the password-change form: account, a read-only account name, and the old, new and
 * confirmation passwords. Leaving the account or old-password field asks the account lookup for
 * the account's name, and typing in the account clears the name shown. OK hands every field to
 * changeServicePassword; on refusal it warns and moves focus to the field named, and the dialog
 * closes only when the change went through.
 */
#include "beaconry/ui/PasswordDialog.h"

#include "beaconry/BeaconrySettings.h"
#include "beaconry/BeaconryTitle.h"
#include "beaconry/PasswordChange.h"
#include "beaconry/ui/EnterMovesFocus.h"

#include "common/ipservice/IpServiceClient.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLineEdit *passwordEdit(const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setEchoMode(QLineEdit::Password);
    // Every password field takes at most 10 characters.
    edit->setMaxLength(10);
    return edit;
}

} // namespace

PasswordDialog::PasswordDialog(const IpServiceClient &client, IniFile &settings, MessageSink &messages, QWidget *parent)
    : QDialog(parent), m_client(client), m_settings(settings), m_messages(messages),
      m_lookup(client, !client.queryInternetIP().isEmpty())
{
    setWindowTitle(QStringLiteral("修改密码"));
    const BeaconrySettings current = BeaconrySettings::load(settings);
    m_account = new QLineEdit(current.account, this);
    m_accountName = new QLineEdit(current.accountName, this);
    m_accountName->setReadOnly(true);
    // The old password is prefilled from the stored settings, while the new and confirmation
    // fields start empty.
    m_oldPassword = passwordEdit(current.password, this);
    m_newPassword = passwordEdit({}, this);
    m_confirmation = passwordEdit({}, this);

    auto *form = new QFormLayout;
    form->addRow(BeaconryTitle::shortTitle() + QStringLiteral("帐号："), m_account);
    form->addRow(QStringLiteral("帐户名称："), m_accountName);
    form->addRow(QStringLiteral("原 密 码："), m_oldPassword);
    form->addRow(QStringLiteral("新 密 码："), m_newPassword);
    form->addRow(QStringLiteral("验证密码："), m_confirmation);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定[&O]"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("退出[&E]"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PasswordDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // textEdited fires only on typing, not on setText, and it tells the lookup that the account
    // changed and drops the name that belonged to the previous account.
    connect(m_account, &QLineEdit::textEdited, this, [this] {
        m_lookup.accountEdited();
        m_accountName->clear();
    });
    // The dialog filters its own account and old-password fields for focus loss, and with
    // EnterMovesFocus an Enter there becomes a Tab that leaves the field and so runs the lookup
    // too.
    m_account->installEventFilter(this);
    m_oldPassword->installEventFilter(this);
    EnterMovesFocus::install(this);
}

bool PasswordDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == m_account || watched == m_oldPassword)) {
        // When leaveField gives a result, a non-zero code puts its data in the name field, and a
        // zero code shows its message as a warning with "!" added.
        if (const auto result = m_lookup.leaveField(m_account->text().trimmed())) {
            if (result->code != 0)
                m_accountName->setText(result->data);
            else
                m_messages.warn(result->message + u'!');
        }
    }
    // The event is always passed on, so the field still loses focus in the normal way.
    return QDialog::eventFilter(watched, event);
}

void PasswordDialog::accept()
{
    // The account is sent trimmed, but the passwords are sent exactly as typed.
    PasswordChangeOutcome outcome;
    try {
        outcome = changeServicePassword(m_client, m_settings,
                                        {m_lookup.online(), m_account->text().trimmed(), m_accountName->text(),
                                         m_oldPassword->text(), m_newPassword->text(), m_confirmation->text()});
    } catch (const std::exception &e) {
        // An exception is reported as a failure under the dialog's title, and the dialog stays
        // open.
        m_messages.failure(QStringLiteral("修改密码"), QString::fromStdString(e.what()));
        return;
    }
    // On refusal the dialog stays open; focus moves only when the outcome names the account or the
    // new password.
    if (!outcome.changed) {
        m_messages.warn(outcome.message, kNoticeCaption);
        if (outcome.focus == PasswordChangeOutcome::Field::Account)
            m_account->setFocus();
        else if (outcome.focus == PasswordChangeOutcome::Field::NewPassword)
            m_newPassword->setFocus();
        return;
    }
    m_messages.info(outcome.message, kNoticeCaption);
    QDialog::accept();
}
