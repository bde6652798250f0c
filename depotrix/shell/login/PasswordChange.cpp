#include "depotrix/shell/login/PasswordChange.h"

#include "depotrix/shell/login/CredentialCheck.h"

#include "common/Database.h"
#include "common/PasswordHash.h"
#include "depotrix/shell/session/OperatorRights.h"

PasswordChangeResult changePassword(Database &db, const IniFile &settings, OperatorRights &state,
                                    const QString &oldPassword, const QString &newPassword, const QString &repeated)
{
    const bool admin = state.isAdministrator();
    QString stored =
        admin ? db.scalar(QStringLiteral("SELECT AdminPassword FROM GG_XTBL")).toString()
              : db.scalar(QStringLiteral("SELECT MM FROM BM_YG WHERE BM = ?"), {state.currentUserCode}).toString();
    if (admin && stored.isEmpty())
        stored = CredentialCheck::adminDefaultPassword(settings);
    if (!checkPassword(stored, oldPassword).matches)
        return {false, QStringLiteral("[原密码]错，请重新填写！")};
    if (newPassword.isEmpty())
        return {false, QStringLiteral("[新密码]还没有填写呢！")};
    if (newPassword != repeated)
        return {false, QStringLiteral("[新密码]与[验证密码]不一致！，请重新填写！")};
    const QString hash = hashPassword(newPassword);
    if (admin)
        db.exec(QStringLiteral("UPDATE GG_XTBL SET AdminPassword = ?"), {hash});
    else
        db.exec(QStringLiteral("UPDATE BM_YG SET MM = ? WHERE BM = ?"), {hash, state.currentUserCode});
    // A superseded password must not go on unlocking the screen.
    state.currentPasswordHash = hash;
    return {true, QStringLiteral("密码更改成功！")};
}
