/*
 * Builds the options form from the stored settings, fetches the account's display name when the
 * account or password field loses focus, and on OK writes everything back. AccountLookup decides
 * whether a focus loss needs a query, and the dialog only shows the name it returns or warns with
 * the service's message. accept first checks the backup time, then reloads the stored settings, so
 * fields this form does not edit keep their values. It overwrites the edited fields, saves them,
 * and creates or removes the autostart entry. If the time is not a valid time of day or saving
 * throws, the dialog stays open.
 */
#include "beaconry/ui/BeaconryOptionsDialog.h"

#include "beaconry/Autostart.h"
#include "beaconry/BackupSchedule.h"
#include "beaconry/BeaconryTitle.h"
#include "beaconry/ui/EnterMovesFocus.h"

#include "common/IniFile.h"
#include "common/ipservice/IpServiceClient.h"
#include "common/MessageSink.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

BeaconryOptionsDialog::BeaconryOptionsDialog(const IpServiceClient &client, IniFile &settings,
                                             const Autostart &autostart, QStringList autostartArguments,
                                             MessageSink &messages, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_autostart(autostart),
      m_autostartArguments(std::move(autostartArguments)), m_messages(messages),
      m_lookup(client, !client.queryInternetIP().isEmpty())
{
    setWindowTitle(QStringLiteral("选项"));
    const BeaconrySettings current = BeaconrySettings::load(settings);

    m_account = new QLineEdit(current.account, this);
    m_accountName = new QLineEdit(current.accountName, this);
    // Read-only because only the lookup fills it, and editing the account clears it.
    m_accountName->setReadOnly(true);
    m_password = new QLineEdit(current.password, this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(10);
    m_interval = new QLineEdit(QString::number(current.interval), this);
    m_interval->setMaxLength(4);
    // Digits only, and at most four of them; on OK intervalMinutes turns empty text into 1 and
    // caps larger values at 1440.
    m_interval->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_interval));
    m_startWithSession = new QCheckBox(QStringLiteral("登录系统时自动启动"), this);
    // The box shows whether the autostart entry exists now, not a stored option.
    m_startWithSession->setChecked(autostart.exists());
    m_backup = new QCheckBox(QStringLiteral("每天自动备份默认帐套(数据库类型必须是PostgreSQL)，备份时间："), this);
    m_backup->setChecked(current.backupAuto);
    // The stored text as it stands, so a time that is no time of day is seen and corrected here.
    m_backupTime = new QLineEdit(current.backupTime, this);
    m_backupTime->setObjectName(QStringLiteral("backupTime"));
    m_backupTime->setPlaceholderText(QStringLiteral("HH:mm"));

    auto *form = new QFormLayout;
    form->addRow(BeaconryTitle::title() + QStringLiteral("帐户："), m_account);
    form->addRow(QStringLiteral("帐户名称："), m_accountName);
    form->addRow(QStringLiteral("密码："), m_password);
    auto *intervalRow = new QHBoxLayout;
    intervalRow->addWidget(m_interval);
    intervalRow->addWidget(new QLabel(QStringLiteral("分钟"), this));
    form->addRow(QStringLiteral("检测服务器IP变化情况时间间隔："), intervalRow);
    auto *backupRow = new QHBoxLayout;
    backupRow->addWidget(m_backup);
    backupRow->addWidget(m_backupTime);
    backupRow->addStretch();

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定[&O]"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("退出[&E]"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &BeaconryOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BeaconryOptionsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_startWithSession);
    layout->addLayout(backupRow);
    layout->addWidget(buttons);

    // A name fetched for an earlier account must not stay beside a new one, so every edit clears
    // it and tells the lookup.
    connect(m_account, &QLineEdit::textEdited, this, [this] {
        m_lookup.accountEdited();
        m_accountName->clear();
    });
    // Both filters end in eventFilter, which turns losing focus into a lookup.
    m_account->installEventFilter(this);
    m_password->installEventFilter(this);
    EnterMovesFocus::install(this);
}

bool BeaconryOptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == m_account || watched == m_password))
        lookUpAccount();
    // The event is always passed on, so focus handling itself is unchanged.
    return QDialog::eventFilter(watched, event);
}

void BeaconryOptionsDialog::lookUpAccount()
{
    // An empty result means the lookup made no query, and nothing changes.
    const auto result = m_lookup.leaveField(m_account->text().trimmed());
    if (!result)
        return;
    // A non-zero code carries the account name in data; code 0 carries the refusal reason, which
    // is shown as a warning.
    if (result->code != 0)
        m_accountName->setText(result->data);
    else
        m_messages.warn(result->message + u'!');
}

void BeaconryOptionsDialog::accept()
{
    // Checked before anything is saved, so a wrong time writes nothing and puts the cursor back in
    // that field.
    const QTime backupTime = backupTimeOfDay(m_backupTime->text());
    if (!backupTime.isValid()) {
        m_messages.warn(QStringLiteral("[备份时间]必须是00:00到23:59之间的时间！"));
        m_backupTime->setFocus();
        return;
    }
    try {
        // The stored settings are loaded again as the base, so values that are not on this form
        // are kept.
        BeaconrySettings chosen = BeaconrySettings::load(m_settings);
        chosen.account = m_account->text().trimmed();
        chosen.accountName = m_accountName->text();
        chosen.password = m_password->text();
        chosen.interval = intervalMinutes(m_interval->text());
        chosen.backupAuto = m_backup->isChecked();
        // A valid time is stored as two-digit hours and minutes: 8 h 30 is saved as 08:30.
        chosen.backupTime = backupTime.toString(QStringLiteral("HH:mm"));
        chosen.saveOptions(m_settings);
        if (m_startWithSession->isChecked())
            m_autostart.create(QCoreApplication::applicationFilePath(), m_autostartArguments);
        else
            m_autostart.remove();
    } catch (const std::exception &e) {
        // A failure while saving or writing the autostart entry is reported, and the return keeps
        // the dialog open.
        m_messages.failure(QStringLiteral("保存选项"), QString::fromStdString(e.what()));
        return;
    }
    QDialog::accept();
}
