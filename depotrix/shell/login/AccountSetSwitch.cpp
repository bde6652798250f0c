/*
 * Drives one switch dialog. The account sets are read from the registry at construction. Each
 * login press connects once if needed, then runs the credential check on the main database. The
 * operator part of the shared login state is rewritten only after that check passes. The
 * credential check lives as long as this object, so wrong passwords add up across presses and
 * across account sets.
 */
#include "depotrix/shell/login/AccountSetSwitch.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/app/Updater.h"

AccountSetSwitch::AccountSetSwitch(DataModule &dm, ProgressDisplay progress)
    : m_dm(dm), m_progress(std::move(progress)), m_check(dm.settings(), kAllowedFailures)
{
    reloadAccountSets();
}

AccountSetSwitch::~AccountSetSwitch() = default;

int AccountSetSwitch::preselected() const
{
    for (int i = 0; i < m_sets.size(); ++i)
        if (m_sets[i].isDefault)
            return i;
    return m_sets.isEmpty() ? -1 : 0;
}

void AccountSetSwitch::reloadAccountSets()
{
    m_connected = false;
    m_sets = AccountSetRegistry::accountSets(m_dm.registry());
}

bool AccountSetSwitch::logIn(int index, const QString &loginName, const QString &password)
{
    // Set before the index is checked, so every press, even one with a bad index, leaves Failed
    // unless it reaches the end.
    m_outcome = SwitchOutcome::Failed;
    if (index < 0 || index >= m_sets.size())
        return false;
    const LoginState before = m_dm.state();
    // After a wrong password, the next press reuses the connection instead of connecting again;
    // reloadAccountSets and forgetConnection clear the flag.
    if (!m_connected) {
        AccountSetConnector connector(m_dm, m_progress);
        if (!connector.connectTo(m_sets[index]))
            return false;
        m_connected = true;
    }
    try {
        // Document numbers carry the date of the account set now logged into.
        m_dm.getServerDateTime();
        const QString name = loginName.trimmed();
        const CheckResult result = m_check.check(m_dm.main(), name, password);
        if (result.outcome == CheckOutcome::TooManyFailures) {
            m_mustEnd = true;
            return false;
        }
        if (result.outcome != CheckOutcome::Passed) {
            m_dm.messages().show({result.message, QStringLiteral("提示"), MsgIcon::Warning, MsgOk, MsgOk});
            return false;
        }
        LoginState &state = m_dm.state();
        if (result.identity.administrator) {
            // The administrator passes every check; nothing of the previous operator stays.
            state.menuRights.clear();
            state.docRights.clear();
            state.warehouseRights.clear();
            state.otherRights.clear();
            state.defaultWarehouse.clear();
        }
        applyIdentity(state, result.identity, name);
        // List positions count from 1: index 0 on PostgreSQL gives "11".
        state.accountSetTag = accountSetTag(index + 1, state.engine);
        if (m_dm.loadSystemOptions() == OptionsResult::RefusedByVersion) {
            offerUpdateForNewerAccountSet(m_dm.messages(), m_dm.launcher(), m_dm.programFolder());
            // The program ends.
            m_dm.state() = before;
            m_dm.closeDatabase();
            m_connected = false;
            m_mustEnd = true;
            return false;
        }
    } catch (const std::exception &e) {
        // A credential that cannot be read lets nobody in (the operator is still the previous one).
        m_dm.messages().failure(QStringLiteral("登录"), errorText(e));
        return false;
    }
    m_outcome = SwitchOutcome::LoggedIn;
    return true;
}
