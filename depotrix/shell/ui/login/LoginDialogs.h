#pragma once

#include "common/AccountSetRegistry.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

#include "depotrix/shell/login/CredentialCheck.h"
class DataModule;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Asks an operator who has no password yet for one ("设置登录密码", modal over `parent`).
CredentialCheck::FirstPasswordPrompt firstPasswordPrompt(QWidget *parent);

// The login dialog: picks an account set, connects, checks the operator, fills the login state.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    // `openRegistry` shows the account-set registry dialog ("帐套[&A]").
    LoginDialog(DataModule &dm, std::function<void()> openRegistry = {}, QWidget *parent = nullptr);
    ~LoginDialog() override;

    void showAccountSets();
    void logIn();
    void cancel();
    void forgetRememberedLogins();

    QComboBox *accountSets() const { return m_accountSets; }
    QComboBox *loginName() const { return m_loginName; }
    QLineEdit *password() const { return m_password; }
    QCheckBox *rememberPassword() const { return m_remember; }

private:
    void loadRememberedLogins();
    void loginNameChosen(int index);
    // Shows a remembered login: its name, its "记住密码" tick and, when ticked, its password.
    void showRemembered(const RememberedLogin &login);
    void toggleHelp();

    DataModule &m_dm;
    std::function<void()> m_openRegistry;
    QComboBox *m_accountSets = nullptr;
    QComboBox *m_loginName = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_remember = nullptr;
    QLabel *m_progress = nullptr;
    QWidget *m_help = nullptr;
    QPushButton *m_helpButton = nullptr;
    bool m_connected = false;
    bool m_registryOpen = false;
    // The password an operator without one set during this login: it is the one to remember.
    QString m_firstPassword;
    QList<RememberedLogin> m_logins; // in the order of the login-name list
    // One for the dialog: wrong passwords count whichever account set each was typed for.
    std::unique_ptr<CredentialCheck> m_check;
};

// Another operator takes over while the main window stays open.
class SwitchUserDialog : public QDialog {
public:
    explicit SwitchUserDialog(DataModule &dm, QWidget *parent = nullptr);
    ~SwitchUserDialog() override;
    void switchUser();
    QLineEdit *loginName() const { return m_name; }
    QLineEdit *password() const { return m_password; }

private:
    DataModule &m_dm;
    QLineEdit *m_name;
    QLineEdit *m_password;
    std::unique_ptr<CredentialCheck> m_check;
};

// Keeps the program locked until the current operator's password is typed. While it is open, a
// plain cover hides everything of the window it was opened over (menus, forms and their data).
class LockScreenDialog : public QDialog {
public:
    explicit LockScreenDialog(DataModule &dm, QWidget *parent = nullptr);
    ~LockScreenDialog() override;
    void unlock();
    QLineEdit *password() const { return m_password; }
    QWidget *cover() const { return m_cover; }

protected:
    void reject() override {} // Escape does not unlock
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataModule &m_dm;
    QLineEdit *m_password;
    QPointer<QWidget> m_cover;
};

class PasswordChangeDialog : public QDialog {
public:
    explicit PasswordChangeDialog(DataModule &dm, QWidget *parent = nullptr);
    void saveNewPassword();
    QLineEdit *oldPassword() const { return m_old; }
    QLineEdit *newPassword() const { return m_new; }
    QLineEdit *repeated() const { return m_repeat; }

private:
    DataModule &m_dm;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_repeat;
};
