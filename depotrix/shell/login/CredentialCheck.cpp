#include "CredentialCheck.h"

#include "common/Database.h"
#include "common/IniFile.h"
#include "common/PasswordHash.h"
#include "depotrix/shell/LoginState.h"

#include <QSqlQuery>

CredentialCheck::CredentialCheck(Database &db, const IniFile &settings) : m_db(db), m_settings(settings) {}

QString CredentialCheck::adminDefaultPassword(const IniFile &settings)
{
    return settings.readString(QStringLiteral("Public"), QStringLiteral("AdminDefaultPassword"), QStringLiteral("806"));
}

bool CredentialCheck::isAdministratorName(const QString &loginName)
{
    return loginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

CheckResult CredentialCheck::check(const QString &loginName, const QString &password)
{
    CheckResult result;
    if (loginName.isEmpty()) {
        result.outcome = CheckOutcome::EmptyName;
        result.message = QStringLiteral("[登录名称]还没有填写呢!");
        return result;
    }

    QString stored;
    bool storedIsDefault = false;
    if (isAdministratorName(loginName)) {
        result.identity.administrator = true;
        result.identity.code = QStringLiteral("000");
        result.identity.name = QStringLiteral("管理员");
        stored = m_db.scalar(QStringLiteral("SELECT AdminPassword FROM GG_XTBL")).toString();
        if (stored.isEmpty()) {
            stored = adminDefaultPassword(m_settings);
            storedIsDefault = true;
        }
    } else {
        // A name that is one employee's login name and another's code means the login name.
        QSqlQuery row = m_db.exec(QStringLiteral("SELECT BM, MC, MM, QY_FLAG, QX_CD, QX_DJ, QX_CK, QX_QT, MRCK FROM BM_YG "
                                                 "WHERE DLMC = ? OR BM = ? "
                                                 "ORDER BY CASE WHEN DLMC = ? THEN 0 ELSE 1 END, BM"),
                                  {loginName, loginName, loginName});
        if (!row.next()) {
            result.outcome = CheckOutcome::UnknownName;
            result.message = QStringLiteral("[登录名称]不存在,请重新填写!");
            return result;
        }
        OperatorIdentity &id = result.identity;
        id.code = row.value(0).toString();
        id.name = row.value(1).toString();
        stored = row.value(2).toString();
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
        ++m_failures;
        if (m_failures >= kAllowedFailures) {
            result.outcome = CheckOutcome::TooManyFailures;
            return result;
        }
        result.outcome = CheckOutcome::WrongPassword;
        result.message = QStringLiteral("[登录密码]不正确,请重新填写!");
        return result;
    }
    if (verdict.needsUpgrade && !storedIsDefault) {
        if (result.identity.administrator)
            m_db.exec(QStringLiteral("UPDATE GG_XTBL SET AdminPassword = ?"), {hashPassword(password)});
        else
            m_db.exec(QStringLiteral("UPDATE BM_YG SET MM = ? WHERE BM = ?"), {hashPassword(password), result.identity.code});
    }
    result.outcome = CheckOutcome::Passed;
    return result;
}

void applyIdentity(LoginState &state, const OperatorIdentity &identity, const QString &loginName, const QString &password)
{
    state.currentLoginName = loginName;
    state.currentPassword = password;
    state.currentUserCode = identity.code;
    state.currentUserName = identity.name;
    if (identity.administrator)
        return;
    state.menuRights = identity.menuRights;
    state.docRights = identity.docRights;
    state.warehouseRights = identity.warehouseRights;
    state.otherRights = identity.otherRights;
    state.defaultWarehouse = identity.defaultWarehouse;
}

QString accountSetTag(int position, int databaseType)
{
    return QString::number(position) + QString::number(databaseType);
}
