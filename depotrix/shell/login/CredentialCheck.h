#pragma once

#include <QString>

class Database;
class IniFile;
struct LoginState;

// Who a login name and password belong to.
struct OperatorIdentity {
    bool administrator = false;
    QString code;
    QString name;
    QString menuRights;
    QString docRights;
    QString warehouseRights;
    QString otherRights;
    QString defaultWarehouse;
};

enum class CheckOutcome { Passed, EmptyName, UnknownName, Disabled, WrongPassword, TooManyFailures };

struct CheckResult {
    CheckOutcome outcome = CheckOutcome::UnknownName;
    QString message;  // what the dialog shows; empty for Passed and TooManyFailures
    OperatorIdentity identity;
};

// The credential checks of the login and switch-user dialogs. Passwords are compared with their
// stored salted hash; a plain value still stored from older versions verifies once and is then
// replaced by its hash. The administrator ("admin" in any letter case) uses GG_XTBL.AdminPassword, or
// the setting [Public] AdminDefaultPassword while that is empty. Database errors throw DbError: a
// failed check never lets anyone in.
class CredentialCheck {
public:
    static constexpr int kAllowedFailures = 3;

    CredentialCheck(Database &db, const IniFile &settings);

    // Counts wrong passwords over the lifetime of the object; the third gives TooManyFailures.
    CheckResult check(const QString &loginName, const QString &password);
    int failures() const { return m_failures; }

    static QString adminDefaultPassword(const IniFile &settings);
    static bool isAdministratorName(const QString &loginName);

private:
    Database &m_db;
    const IniFile &m_settings;
    int m_failures = 0;
};

// Fills the operator part of the login state after a passed check. The administrator's rights strings
// are left as they were: the administrator passes every check anyway.
void applyIdentity(LoginState &state, const OperatorIdentity &identity, const QString &loginName, const QString &password);

// "<position in the login list, from 1><database type digit>"
QString accountSetTag(int position, int databaseType);
