/*
 * Two-tab login maintenance over a DatabaseLogins object. Accessors to every line edit let callers
 * fill the fields and then call create or changePassword directly, each returning what m_logins
 * reports.
 */
#pragma once

#include "depotrix/accounts/logins/DatabaseLogins.h"

#include <QDialog>

class Database;
class MessageSink;
class QLineEdit;

// "数据库登录用户维护": creates logins of the server account set `db` is connected to and changes
// their passwords.
class DatabaseLoginsDialog : public QDialog {
    Q_OBJECT
public:
    DatabaseLoginsDialog(Database &db, MessageSink &messages, QWidget *parent = nullptr);

    QLineEdit *newName() const { return m_newName; }
    QLineEdit *newPassword() const { return m_newPassword; }
    QLineEdit *newConfirmation() const { return m_newConfirmation; }
    QLineEdit *changedName() const { return m_changedName; }
    QLineEdit *oldPassword() const { return m_oldPassword; }
    QLineEdit *changedPassword() const { return m_changedPassword; }
    QLineEdit *changedConfirmation() const { return m_changedConfirmation; }
    bool create();
    bool changePassword();

private:
    // Built from the database and message sink passed to the constructor; both action buttons
    // delegate to it.
    DatabaseLogins m_logins;
    QLineEdit *m_newName = nullptr;
    QLineEdit *m_newPassword = nullptr;
    QLineEdit *m_newConfirmation = nullptr;
    QLineEdit *m_changedName = nullptr;
    QLineEdit *m_oldPassword = nullptr;
    QLineEdit *m_changedPassword = nullptr;
    QLineEdit *m_changedConfirmation = nullptr;
};
