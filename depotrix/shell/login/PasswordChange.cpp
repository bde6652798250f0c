/*
 * Checks the current operator's old password and validates the new one. The new hash is then
 * written to GG_XTBL for the administrator, or to the operator's BM_YG row otherwise, and the
 * login state's hash is updated on success.
 */
#include "depotrix/shell/login/PasswordChange.h"

#include "depotrix/shell/login/CredentialCheck.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "common/PasswordHash.h"
#include "depotrix/shell/session/OperatorRights.h"

PasswordChangeResult changePassword(Database &db, const IniFile &settings, OperatorRights &state,
                                    const QString &oldPassword, const QString &newPassword, const QString &repeated)
{
    const bool admin = state.isAdministrator();
    // The old password is checked first, so a wrong one is reported even when the new fields are
    // empty; the administrator's check throws DbError when the settings row is gone.
    const bool oldMatches =
        admin ? isAdministratorPassword(db, settings, oldPassword)
              : checkPassword(
                    db.scalar(QStringLiteral("SELECT MM FROM BM_YG WHERE BM = ?"), {state.currentUserCode}).toString(),
                    oldPassword)
                    .matches;
    if (!oldMatches)
        return {false, QStringLiteral("[原密码]错，请重新填写！")};
    if (newPassword.isEmpty())
        return {false, QStringLiteral("[新密码]还没有填写呢！")};
    if (newPassword != repeated)
        return {false, QStringLiteral("[新密码]与[验证密码]不一致！，请重新填写！")};
    const QString hash = hashPassword(newPassword);
    // A row removed meanwhile takes no password: saying it changed would leave the old one, or none.
    const int written = admin ? db.execute(QStringLiteral("UPDATE GG_XTBL SET AdminPassword = ?"), {hash})
                              : db.execute(QStringLiteral("UPDATE BM_YG SET MM = ? WHERE BM = ?"),
                                           {hash, state.currentUserCode});
    // The administrator's UPDATE has no WHERE, so zero rows there only happens when GG_XTBL is
    // empty.
    if (written == 0)
        throw DbError(admin ? QStringLiteral("帐套的系统参数表[GG_XTBL]中没有记录，无法保存管理员密码")
                            : QStringLiteral("员工资料中没有当前操作员的记录，无法保存新密码"));
    // A superseded password must not go on unlocking the screen.
    state.currentPasswordHash = hash;
    return {true, QStringLiteral("密码更改成功！")};
}
