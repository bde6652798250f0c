/*
 * Tests the service password change and the account name lookup against FakeIpService, through a
 * real IpServiceClient and an ini file in a temporary folder. The fixture seeds one account a&b
 * named 总店 with password old. The & and = in the texts check that they reach the service intact.
 */
#include "beaconry/PasswordChange.h"
#include "beaconry/AccountLookup.h"
#include "beaconry/BeaconrySettings.h"

#include "beaconry/tests/FakeIpService.h"

#include "common/IniFile.h"
#include "common/ipservice/IpServiceClient.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Field = PasswordChangeOutcome::Field;

class PasswordChangeTest : public ::testing::Test {
protected:
    // Members are built in declaration order: service before client, which takes its base URL, and
    // folder before ini, which takes its path.
    PasswordChangeTest() : client(service.baseUrl(), 3000), ini(folder.filePath(QStringLiteral("Default.ini")))
    {
        service.names[QStringLiteral("a&b")] = QStringLiteral("总店");
        service.passwords[QStringLiteral("a&b")] = QStringLiteral("old");
    }

    FakeIpService service;
    IpServiceClient client;
    QTemporaryDir folder;
    IniFile ini;
};

TEST_F(PasswordChangeTest, ChecksComeInOrder)
{
    struct Case {
        PasswordChangeRequest request;
        QString message;
        Field focus;
    };
    // Request fields are the online flag, account, account name, old, new and repeated password.
    // Checks go in order: offline, empty account, empty new password, new and repeat differ, then
    // the service refusing the old password. Only the last case reaches the service.
    const QList<Case> cases = {
        {{false, {}, {}, {}, {}, "x"}, QStringLiteral("请先上网！"), Field::None},
        {{true, {}, {}, {}, {}, "x"}, QStringLiteral("请填写[Beaconry帐号]！"), Field::Account},
        {{true, "a&b", {}, "old", {}, "x"}, QStringLiteral("请填写[新密码]！"), Field::NewPassword},
        {{true, "a&b", {}, "old", "new", "neu"}, QStringLiteral("[新密码]与[验证密码]不同！"), Field::NewPassword},
        {{true, "a&b", {}, "wrong", "new", "new"}, QStringLiteral("原密码错误！"), Field::None},
    };
    for (const Case &c : cases) {
        const PasswordChangeOutcome outcome = changeServicePassword(client, ini, c.request);
        EXPECT_FALSE(outcome.changed);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.focus, c.focus);
    }
    // One call in all, and after every failure the stored password and the ini file are left
    // untouched.
    EXPECT_EQ(service.count(QStringLiteral("ChangeUserPassword")), 1);
    EXPECT_EQ(service.passwords.value(QStringLiteral("a&b")), QStringLiteral("old"));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Beaconry"), QStringLiteral("PassWord")));
}

TEST_F(PasswordChangeTest, SuccessStoresTheNewPassword)
{
    // An interval written beforehand must survive storing the new password.
    ini.writeString(QStringLiteral("Beaconry"), QStringLiteral("Interval"), QStringLiteral("9"));
    const PasswordChangeOutcome outcome = changeServicePassword(
        client, ini, {true, "a&b", QStringLiteral("总店"), "old", "n&w=1", "n&w=1"});
    // The service now holds the new password, and the ini keeps the account, its name, the new
    // password and the earlier interval.
    EXPECT_TRUE(outcome.changed);
    EXPECT_EQ(outcome.message, QStringLiteral("修改密码成功！"));
    EXPECT_EQ(service.passwords.value(QStringLiteral("a&b")), QStringLiteral("n&w=1"));
    const BeaconrySettings stored = BeaconrySettings::load(ini);
    EXPECT_EQ(stored.account, QStringLiteral("a&b"));
    EXPECT_EQ(stored.accountName, QStringLiteral("总店"));
    EXPECT_EQ(stored.password, QStringLiteral("n&w=1"));
    EXPECT_EQ(stored.interval, 9);
}

TEST_F(PasswordChangeTest, AccountLookupOnlyOnlineAndAfterAnEdit)
{
    // Offline, even an edit gives no lookup.
    AccountLookup offline(client, false);
    offline.accountEdited();
    EXPECT_FALSE(offline.leaveField(QStringLiteral("a&b")).has_value());

    // Online, a lookup happens only on leaving the field after an edit with text typed, and only
    // once per edit.
    AccountLookup lookup(client, true);
    EXPECT_FALSE(lookup.leaveField(QStringLiteral("a&b")).has_value()); // not edited yet
    lookup.accountEdited();
    EXPECT_FALSE(lookup.leaveField(QString()).has_value()); // nothing typed
    const auto found = lookup.leaveField(QStringLiteral("a&b"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->code, 1);
    EXPECT_EQ(found->data, QStringLiteral("总店"));
    EXPECT_FALSE(lookup.leaveField(QStringLiteral("a&b")).has_value()); // once per edit
    lookup.accountEdited();
    const auto missing = lookup.leaveField(QStringLiteral("nobody"));
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->code, 0);
    // The unknown account gets the service's refusal with code 0.
    EXPECT_EQ(missing->message, QStringLiteral("帐号不存在"));
    // Only the two lookups reached the service.
    EXPECT_EQ(service.count(QStringLiteral("GetUserName")), 2);
}

} // namespace
