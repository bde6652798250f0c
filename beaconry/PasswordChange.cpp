/*
 * Checks a password change request in a fixed order and returns the first problem with the field
 * to focus, before any service call is made. A service reply with code 0 counts as a refusal, and
 * its message is shown; any other code stores the account, its name and the new password.
 */
#include "beaconry/PasswordChange.h"

#include "beaconry/BeaconrySettings.h"
#include "beaconry/BeaconryTitle.h"

#include "common/IniFile.h"
#include "common/ipservice/IpServiceClient.h"

PasswordChangeOutcome changeServicePassword(const IpServiceClient &client, IniFile &settings,
                                            const PasswordChangeRequest &request)
{
    using Field = PasswordChangeOutcome::Field;
    if (!request.online)
        return {false, QStringLiteral("请先上网！"), Field::None};
    if (request.account.isEmpty())
        return {false, QStringLiteral("请填写[") + BeaconryTitle::shortTitle() + QStringLiteral("帐号]！"),
                Field::Account};
    if (request.newPassword.isEmpty())
        return {false, QStringLiteral("请填写[新密码]！"), Field::NewPassword};
    if (request.newPassword != request.confirmation)
        return {false, QStringLiteral("[新密码]与[验证密码]不同！"), Field::NewPassword};

    const ServiceReply result = client.changeAccountPassword(request.account, request.oldPassword, request.newPassword);
    if (result.code == 0)
        return {false, result.message + QStringLiteral("！"), Field::None};

    // Loading first keeps the interval and backup fields as they are; saveAccount writes only the
    // account, its name and the password.
    BeaconrySettings stored = BeaconrySettings::load(settings);
    stored.account = request.account;
    stored.accountName = request.accountName;
    stored.password = request.newPassword;
    stored.saveAccount(settings);
    return {true, QStringLiteral("修改密码成功！"), Field::None};
}
