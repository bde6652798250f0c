#pragma once

#include "depotrix/shell/login/AccountSetSwitch.h"

#include <QDialog>

#include <functional>

class DataModule;
class QComboBox;
class QLabel;
class QLineEdit;

// "帐套切换(断网重连)": another account set, or the same one again after the network was lost, and a
// new login there without leaving the program.
class ChangeAccountSetDialog : public QDialog {
    Q_OBJECT
public:
    // `openRegistry` shows the account-set registry dialog ("帐套[&A]").
    ChangeAccountSetDialog(DataModule &dm, std::function<void()> openRegistry = {}, QWidget *parent = nullptr);

    void logIn();
    SwitchOutcome outcome() const { return m_switch.outcome(); }
    bool mustEndProgram() const { return m_switch.mustEndProgram(); }

    QComboBox *accountSets() const { return m_accountSets; }
    QLineEdit *loginName() const { return m_loginName; }
    QLineEdit *password() const { return m_password; }

private:
    void showAccountSets();

    std::function<void()> m_openRegistry;
    QComboBox *m_accountSets = nullptr;
    QLineEdit *m_loginName = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_progress = nullptr;
    AccountSetSwitch m_switch;
};
