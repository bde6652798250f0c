#pragma once

#include "beaconry/AccountLookup.h"
#include "beaconry/BeaconrySettings.h"

#include <QDialog>

class Autostart;
class IniFile;
class MessageSink;
class QCheckBox;
class QLineEdit;

// "选项": the service account, its password, the check interval, the autostart entry and the daily
// backup. OK stores everything in Default.ini and creates or removes the autostart entry; a backup
// time that is no time of day is refused.
class BeaconryOptionsDialog : public QDialog {
    Q_OBJECT
public:
    BeaconryOptionsDialog(const IpServiceClient &client, IniFile &settings, const Autostart &autostart,
                          QStringList autostartArguments, MessageSink &messages, QWidget *parent = nullptr);

protected:
    void accept() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lookUpAccount();

    IniFile &m_settings;
    const Autostart &m_autostart;
    QStringList m_autostartArguments;
    MessageSink &m_messages;
    AccountLookup m_lookup;
    QLineEdit *m_account;
    QLineEdit *m_accountName;
    QLineEdit *m_password;
    QLineEdit *m_interval;
    QCheckBox *m_startWithSession;
    QCheckBox *m_backup;
    QLineEdit *m_backupTime;
};
