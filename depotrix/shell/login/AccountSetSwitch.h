#pragma once

#include "depotrix/shell/app/AccountSetConnection.h"
#include "depotrix/shell/login/CredentialCheck.h"

#include "common/AccountSetRegistry.h"

#include <QList>

class DataModule;

// What the switch dialog leaves for the main window.
enum class SwitchOutcome {
    NotTried, // nothing happened: the old account set and login stay
    Failed,   // a login was tried and did not succeed: the connection may point elsewhere now
    LoggedIn, // logged into the chosen account set
};

// The account-set switch ("帐套切换(断网重连)"): connects to a registered account set, as the login
// does, and logs in there again without leaving the program. The login state's operator part changes
// only after the password passed; the server date is read again; an account set written by a newer
// program is refused. Messages go through the data module's sink.
class AccountSetSwitch {
public:
    static constexpr int kAllowedFailures = 4;

    explicit AccountSetSwitch(DataModule &dm, ProgressDisplay progress = {});
    ~AccountSetSwitch();

    // The registered account sets in list order and the one to preselect (the default, else the
    // first; -1 when there is none).
    const QList<AccountSet> &accountSets() const { return m_sets; }
    int preselected() const;
    // Reads the list again (after the registry dialog); the next login connects anew.
    void reloadAccountSets();
    // Another account set was chosen: the next login connects anew.
    void forgetConnection() { m_connected = false; }

    // One press of "登录[&L]" for the account set at `index` of the list. True when logged in.
    bool logIn(int index, const QString &loginName, const QString &password);

    // How an operator without a password sets one (see CredentialCheck).
    void setFirstPasswordPrompt(CredentialCheck::FirstPasswordPrompt prompt)
    {
        m_check.setFirstPasswordPrompt(std::move(prompt));
    }

    SwitchOutcome outcome() const { return m_outcome; }
    // The program must end: the wrong password that ends it was typed, or the account set was
    // written by a newer program.
    bool mustEndProgram() const { return m_mustEnd; }

private:
    DataModule &m_dm;
    ProgressDisplay m_progress;
    CredentialCheck m_check;
    QList<AccountSet> m_sets;
    bool m_connected = false;
    bool m_mustEnd = false;
    SwitchOutcome m_outcome = SwitchOutcome::NotTried;
};
