#pragma once

#include "beaconry/AccountLookup.h"

#include <QDialog>

class IniFile;
class MessageSink;
class QLineEdit;

// "修改密码": changes the service account's password at the service and stores the new one.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    PasswordDialog(const IpServiceClient &client, IniFile &settings, MessageSink &messages, QWidget *parent = nullptr);

protected:
    void accept() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const IpServiceClient &m_client;
    IniFile &m_settings;
    MessageSink &m_messages;
    AccountLookup m_lookup;
    QLineEdit *m_account;
    QLineEdit *m_accountName;
    QLineEdit *m_oldPassword;
    QLineEdit *m_newPassword;
    QLineEdit *m_confirmation;
};
