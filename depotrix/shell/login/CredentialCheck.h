#pragma once

#include "common/SqlDialect.h"

#include <QString>

#include <functional>
#include <optional>

class Database;
class IniFile;
struct OperatorRights;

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
    // A salted hash of the password that passed, for the screen lock: the stored hash where there
    // is one, else a fresh one.
    QString passwordHash;
};

enum class CheckOutcome { Passed, EmptyName, UnknownName, Disabled, WrongPassword, TooManyFailures, PasswordNotSet };

struct CheckResult {
    CheckOutcome outcome = CheckOutcome::UnknownName;
    QString message; // what the dialog shows; empty for Passed and TooManyFailures
    OperatorIdentity identity;
};

// The credential checks of the login and switch-user dialogs. Passwords are compared with their
// stored salted hash; a plain value still stored from older versions, or a hash with fewer
// iterations than new ones get, verifies once and is then replaced by a fresh hash. The
// administrator ("admin" in any letter case) uses GG_XTBL.AdminPassword, or the setting [Public]
// AdminDefaultPassword while that is empty; a set without the settings row admits no administrator
// (DbError). Database errors throw DbError: a failed check never lets anyone in. A check takes most of a second (the
// password hash).
//
// Nobody works without a password: an operator whose password is empty (a new employee, an imported
// row, an empty default for the administrator) passes only by setting one through the first-password
// prompt, which stores it before the check passes. Without a prompt such a login is refused.
class CredentialCheck {
public:
    struct NewPassword {
        QString password;
        QString repeated;
    };
    // Asks the operator named for the password to set; nothing when the operator gave up.
    using FirstPasswordPrompt = std::function<std::optional<NewPassword>(const QString &operatorName)>;

    static constexpr int kAllowedFailures = 3;

    // `allowedFailures`: the wrong password that ends the attempts (the account-set switch allows
    // one more than the login).
    explicit CredentialCheck(const IniFile &settings, int allowedFailures = kAllowedFailures);

    // Counts wrong passwords over the lifetime of the object, whichever database each check ran
    // on; the allowed number (the third by default) gives TooManyFailures.
    CheckResult check(Database &db, const QString &loginName, const QString &password);
    int failures() const { return m_failures; }

    static QString adminDefaultPassword(const IniFile &settings);

    void setFirstPasswordPrompt(FirstPasswordPrompt prompt) { m_firstPassword = std::move(prompt); }

private:
    // `stored` as read from the table (NULL read as empty), so that the write finds the row unchanged.
    void setFirstPassword(Database &db, CheckResult &result, const QString &stored);

    const IniFile &m_settings;
    int m_allowedFailures;
    int m_failures = 0;
    FirstPasswordPrompt m_firstPassword;
};

// GG_XTBL.AdminPassword as stored (empty stands for the default). A set whose settings row is gone has
// lost the password, and whoever took it must not be let in with the default: DbError.
QString storedAdministratorPassword(Database &db);
// Whether `typed` is the administrator's password: the stored hash or older plain value, or the
// setting [Public] AdminDefaultPassword while the stored one is empty.
bool administratorPasswordMatches(const QString &stored, const QString &typed, const QString &defaultPassword);
// The same against the account set's settings row (DbError without it).
bool isAdministratorPassword(Database &db, const IniFile &settings, const QString &typed);

// Fills the operator part of the login state after a passed check. The administrator's rights strings
// are left as they were: the administrator passes every check anyway.
void applyIdentity(OperatorRights &state, const OperatorIdentity &identity, const QString &loginName);

// "<position in the login list, from 1><engine digit: 0 SQLite file, 1 PostgreSQL server>"
QString accountSetTag(int position, Engine engine);
