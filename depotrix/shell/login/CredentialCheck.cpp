/*
 * Verifies a login name and password against an account set's database and reports the outcome,
 * the message and who logged in. check looks the name up (the administrator in GG_XTBL, others in
 * BM_YG), rejects disabled employees, compares the password and counts wrong ones. It also
 * rewrites an outdated stored value with a fresh hash. An empty password goes through
 * setFirstPassword, which writes the new hash only over the unchanged empty value. applyIdentity
 * and accountSetTag then fill the shared login state from a passed result.
 */
#include "depotrix/shell/login/CredentialCheck.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "common/IniFile.h"
#include "common/PasswordHash.h"
#include "depotrix/shell/session/LoginState.h"

#include <QSqlQuery>

CredentialCheck::CredentialCheck(const IniFile &settings, int allowedFailures)
    : m_settings(settings), m_allowedFailures(allowedFailures)
{
}

QString CredentialCheck::adminDefaultPassword(const IniFile &settings)
{
    return settings.readString(QStringLiteral("Public"), QStringLiteral("AdminDefaultPassword"), QStringLiteral("806"));
}

QString storedAdministratorPassword(Database &db)
{
    QSqlQuery settings = db.exec(QStringLiteral("SELECT AdminPassword FROM GG_XTBL"));
    // Throwing here, rather than returning empty, keeps the default password from applying to a
    // set with no settings row.
    if (!settings.next())
        throw DbError(QStringLiteral("帐套的系统参数表[GG_XTBL]中没有记录，无法核对管理员密码"));
    return settings.value(0).toString();
}

bool administratorPasswordMatches(const QString &stored, const QString &typed, const QString &defaultPassword)
{
    // An empty stored value means the default setting is compared instead, so a set whose
    // AdminPassword was never written accepts the default.
    return checkPassword(stored.isEmpty() ? defaultPassword : stored, typed).matches;
}

bool isAdministratorPassword(Database &db, const IniFile &settings, const QString &typed)
{
    return administratorPasswordMatches(storedAdministratorPassword(db), typed,
                                        CredentialCheck::adminDefaultPassword(settings));
}

CheckResult CredentialCheck::check(Database &db, const QString &loginName, const QString &password)
{
    CheckResult result;
    // Name checks come before any password is compared, so an empty, unknown or disabled name
    // never counts as a failure.
    if (loginName.isEmpty()) {
        result.outcome = CheckOutcome::EmptyName;
        result.message = QStringLiteral("[登录名称]还没有填写呢!");
        return result;
    }

    QString stored;
    QString storedInTable;
    bool storedIsDefault = false;
    if (LoginState::isAdministratorName(loginName)) {
        result.identity.administrator = true;
        result.identity.code = QStringLiteral("000");
        result.identity.name = QStringLiteral("管理员");
        stored = storedAdministratorPassword(db);
        storedInTable = stored;
        if (stored.isEmpty()) {
            stored = adminDefaultPassword(m_settings);
            storedIsDefault = true;
        }
    } else {
        // A name that is one employee's login name and another's code means the login name.
        QSqlQuery row = db.exec(
            QStringLiteral("SELECT BM, MC, MM, QY_FLAG, QX_CD, QX_DJ, QX_CK, QX_QT, MRCK FROM BM_YG "
                           "WHERE DLMC = ? OR BM = ? "
                           "ORDER BY CASE WHEN DLMC = ? THEN 0 ELSE 1 END, BM"),
            {loginName, loginName, loginName});
        // Only the first row is used: if "A01" is one employee's DLMC and another's BM, the CASE
        // ordering puts the DLMC match first.
        if (!row.next()) {
            result.outcome = CheckOutcome::UnknownName;
            result.message = QStringLiteral("[登录名称]不存在,请重新填写!");
            return result;
        }
        OperatorIdentity &id = result.identity;
        id.code = row.value(0).toString();
        id.name = row.value(1).toString();
        stored = row.value(2).toString();
        storedInTable = stored;
        // Only the exact text "T" enables the employee; NULL or any other value disables it.
        if (row.value(3).toString() != QLatin1String("T")) {
            result.outcome = CheckOutcome::Disabled;
            result.message = QStringLiteral("员工[") + id.name + QStringLiteral("]已停止使用!");
            return result;
        }
        id.menuRights = row.value(4).toString();
        id.docRights = row.value(5).toString();
        id.warehouseRights = row.value(6).toString();
        id.otherRights = row.value(7).toString();
        id.defaultWarehouse = row.value(8).toString();
    }

    const PasswordCheck verdict = checkPassword(stored, password);
    if (!verdict.matches) {
        // With the default allowance of 3, the first and second wrong passwords give WrongPassword
        // and the third gives TooManyFailures; the count never resets, so every later wrong
        // password also gives TooManyFailures.
        ++m_failures;
        if (m_failures >= m_allowedFailures) {
            result.outcome = CheckOutcome::TooManyFailures;
            return result;
        }
        result.outcome = CheckOutcome::WrongPassword;
        result.message = QStringLiteral("[登录密码]不正确,请重新填写!");
        return result;
    }
    // An empty password that matched is no password at all.
    if (password.isEmpty()) {
        // Passes storedInTable, not the default substituted for the administrator, so the
        // conditional write compares against what the table really holds.
        setFirstPassword(db, result, storedInTable);
        return result;
    }
    // The screen lock keeps the stored hash, or a fresh one where the stored value is plain or older
    // (the administrator's default password is plain too).
    OperatorIdentity &id = result.identity;
    id.passwordHash = verdict.needsUpgrade ? hashPassword(password) : stored;
    // The default password is a setting and never written back.
    if (verdict.needsUpgrade && !storedIsDefault) {
        if (id.administrator)
            db.exec(QStringLiteral("UPDATE GG_XTBL SET AdminPassword = ?"), {id.passwordHash});
        else
            db.exec(QStringLiteral("UPDATE BM_YG SET MM = ? WHERE BM = ?"), {id.passwordHash, id.code});
    }
    result.outcome = CheckOutcome::Passed;
    return result;
}

void CredentialCheck::setFirstPassword(Database &db, CheckResult &result, const QString &stored)
{
    OperatorIdentity &id = result.identity;
    result.outcome = CheckOutcome::PasswordNotSet;
    // With no prompt set, or when the operator gives up, the login is refused with a message.
    const std::optional<NewPassword> chosen = m_firstPassword ? m_firstPassword(id.name) : std::nullopt;
    if (!chosen) {
        result.message = QStringLiteral("[") + id.name + QStringLiteral("]还没有设置登录密码，请先设置登录密码！");
        return;
    }
    if (chosen->password.isEmpty()) {
        result.message = QStringLiteral("[新密码]还没有填写呢！");
        return;
    }
    // Empty and mismatched new passwords leave the outcome PasswordNotSet, so the dialog shows the
    // message and nothing is written.
    if (chosen->password != chosen->repeated) {
        result.message = QStringLiteral("[新密码]与[验证密码]不一致！，请重新填写！");
        return;
    }
    const QString hash = hashPassword(chosen->password);
    // A null text would bind as NULL, which equals nothing.
    const QString before = stored.isNull() ? QStringLiteral("") : stored;
    // Written only over the empty password that was checked: someone may have set one meanwhile.
    const int written =
        id.administrator ? db.execute(QStringLiteral("UPDATE GG_XTBL SET AdminPassword = ? "
                                                     "WHERE COALESCE(AdminPassword, '') = ?"),
                                      {hash, before})
                         : db.execute(QStringLiteral("UPDATE BM_YG SET MM = ? WHERE BM = ? AND COALESCE(MM, '') = ?"),
                                      {hash, id.code, before});
    // Zero rows means the value changed since it was read, or the row is gone; the login is then
    // refused.
    if (written != 1) {
        result.message = QStringLiteral("[登录密码]已被他人设置，请重新登录！");
        return;
    }
    id.passwordHash = hash;
    result.outcome = CheckOutcome::Passed;
}

void applyIdentity(OperatorRights &state, const OperatorIdentity &identity, const QString &loginName)
{
    state.currentLoginName = loginName;
    state.currentPasswordHash = identity.passwordHash;
    state.currentUserCode = identity.code;
    state.currentUserName = identity.name;
    // The administrator's rights strings stay untouched, so a caller switching to the
    // administrator clears them first, as the account-set switch does.
    if (identity.administrator)
        return;
    state.menuRights = identity.menuRights;
    state.docRights = identity.docRights;
    state.warehouseRights = identity.warehouseRights;
    state.otherRights = identity.otherRights;
    state.defaultWarehouse = identity.defaultWarehouse;
}

QString accountSetTag(int position, Engine engine)
{
    // Any engine other than PostgreSQL gives the digit 0: position 3 on a SQLite file gives "30".
    return QString::number(position) + (engine == Engine::PostgreSQL ? u'1' : u'0');
}
