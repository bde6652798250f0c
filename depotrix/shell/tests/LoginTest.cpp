#include "depotrix/shell/DataModule.h"
#include "depotrix/shell/login/CredentialCheck.h"
#include "depotrix/shell/login/LoginDialogs.h"
#include "depotrix/shell/login/PasswordChange.h"
#include "depotrix/shell/login/RememberedLogins.h"

#include "common/AccountSetRegistry.h"
#include "common/PasswordHash.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CredentialTest : public testsupport::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        testsupport::createAccountSetSchema(db());
        db().exec(QStringLiteral("DELETE FROM BM_YG"));
        addEmployee(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("zhang"), QStringLiteral("111"), "T");
        addEmployee(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("001"), hashPassword(QStringLiteral("222")), "T");
        addEmployee(QStringLiteral("003"), QStringLiteral("王五"), QStringLiteral("wang"), QStringLiteral("333"), "F");
    }

    void addEmployee(const QString &code, const QString &name, const QString &login, const QString &password, const char *enabled)
    {
        db().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, DLMC, MM, QY_FLAG, QX_CD, QX_DJ, QX_CK, QX_QT, MRCK) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {code, name, login, password, QString::fromLatin1(enabled), QStringLiteral("'RK_RKD'"), QStringLiteral("'RKD1'"),
                   QStringLiteral("'01'"), QStringLiteral("'SEE_CB'"), QStringLiteral("01")});
    }

    QTemporaryDir folder;
    IniFile settings{folder.filePath(QStringLiteral("Default.ini"))};
};

TEST_P(CredentialTest, AdministratorUsesTheDefaultPasswordUntilOneIsSet)
{
    CredentialCheck check(db(), settings);
    for (const QString name : {QStringLiteral("admin"), QStringLiteral("Admin"), QStringLiteral("ADMIN")}) {
        const CheckResult result = check.check(name, QStringLiteral("806"));
        ASSERT_EQ(result.outcome, CheckOutcome::Passed) << name.toStdString();
        EXPECT_TRUE(result.identity.administrator);
        EXPECT_EQ(result.identity.code, QStringLiteral("000"));
        EXPECT_EQ(result.identity.name, QStringLiteral("管理员"));
    }
    // The default is never written back, and it is a setting.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT AdminPassword FROM GG_XTBL")).toString().isEmpty());
    settings.writeString(QStringLiteral("Public"), QStringLiteral("AdminDefaultPassword"), QStringLiteral("secret"));
    EXPECT_EQ(CredentialCheck(db(), settings).check(QStringLiteral("admin"), QStringLiteral("secret")).outcome, CheckOutcome::Passed);
}

TEST_P(CredentialTest, EmployeesByLoginNameOrCodeIgnoringCase)
{
    CredentialCheck check(db(), settings);
    CheckResult result = check.check(QStringLiteral("ZHANG"), QStringLiteral("111"));
    ASSERT_EQ(result.outcome, CheckOutcome::Passed);
    EXPECT_EQ(result.identity.code, QStringLiteral("001"));
    EXPECT_EQ(result.identity.menuRights, QStringLiteral("'RK_RKD'"));
    EXPECT_EQ(result.identity.defaultWarehouse, QStringLiteral("01"));
    // "001" is 张三's code and 李四's login name: the login name wins.
    result = check.check(QStringLiteral("001"), QStringLiteral("222"));
    ASSERT_EQ(result.outcome, CheckOutcome::Passed);
    EXPECT_EQ(result.identity.name, QStringLiteral("李四"));
    EXPECT_EQ(check.check(QStringLiteral("002"), QStringLiteral("222")).outcome, CheckOutcome::Passed);
}

TEST_P(CredentialTest, RefusalsAndTheThirdWrongPassword)
{
    CredentialCheck check(db(), settings);
    EXPECT_EQ(check.check(QString(), QStringLiteral("x")).message, QStringLiteral("[登录名称]还没有填写呢!"));
    EXPECT_EQ(check.check(QStringLiteral("nobody"), QStringLiteral("x")).message, QStringLiteral("[登录名称]不存在,请重新填写!"));
    EXPECT_EQ(check.check(QStringLiteral("wang"), QStringLiteral("333")).message, QStringLiteral("员工[王五]已停止使用!"));
    EXPECT_EQ(check.check(QStringLiteral("zhang"), QStringLiteral("bad")).message, QStringLiteral("[登录密码]不正确,请重新填写!"));
    EXPECT_EQ(check.check(QStringLiteral("nobody"), QStringLiteral("bad")).outcome, CheckOutcome::UnknownName);
    EXPECT_EQ(check.check(QStringLiteral("zhang"), QStringLiteral("111 ")).outcome, CheckOutcome::WrongPassword);
    EXPECT_EQ(check.check(QStringLiteral("zhang"), QStringLiteral("bad")).outcome, CheckOutcome::TooManyFailures);
}

TEST_P(CredentialTest, PlainStoredPasswordIsReplacedByItsHashAfterItVerifies)
{
    CredentialCheck check(db(), settings);
    ASSERT_EQ(check.check(QStringLiteral("zhang"), QStringLiteral("111")).outcome, CheckOutcome::Passed);
    const QString stored = db().scalar(QStringLiteral("SELECT MM FROM BM_YG WHERE BM = ?"), {QStringLiteral("001")}).toString();
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_EQ(check.check(QStringLiteral("zhang"), QStringLiteral("111")).outcome, CheckOutcome::Passed);
}

TEST_P(CredentialTest, ADatabaseErrorDuringTheCheckLetsNobodyIn)
{
    db().exec(QStringLiteral("DROP TABLE BM_YG"));
    CredentialCheck check(db(), settings);
    EXPECT_THROW(check.check(QStringLiteral("zhang"), QStringLiteral("111")), DbError);
}

TEST_P(CredentialTest, PasswordChangeChecksTheOldOneAndTheLockFollowsTheNewOne)
{
    LoginState state;
    state.currentUserCode = QStringLiteral("001");
    state.currentPassword = QStringLiteral("111");
    EXPECT_EQ(changePassword(db(), settings, state, QStringLiteral("bad"), QStringLiteral("n"), QStringLiteral("n")).message,
              QStringLiteral("[原密码]错，请重新填写！"));
    EXPECT_EQ(changePassword(db(), settings, state, QStringLiteral("111"), QString(), QString()).message,
              QStringLiteral("[新密码]还没有填写呢！"));
    EXPECT_EQ(changePassword(db(), settings, state, QStringLiteral("111"), QStringLiteral("n1"), QStringLiteral("n2")).message,
              QStringLiteral("[新密码]与[验证密码]不一致！，请重新填写！"));
    const PasswordChangeResult done = changePassword(db(), settings, state, QStringLiteral("111"), QStringLiteral("new"), QStringLiteral("new"));
    EXPECT_TRUE(done.changed);
    EXPECT_EQ(done.message, QStringLiteral("密码更改成功！"));
    EXPECT_EQ(state.currentPassword, QStringLiteral("new"));
    EXPECT_EQ(CredentialCheck(db(), settings).check(QStringLiteral("zhang"), QStringLiteral("new")).outcome, CheckOutcome::Passed);

    LoginState admin;
    admin.currentUserCode = QStringLiteral("000");
    EXPECT_TRUE(changePassword(db(), settings, admin, QStringLiteral("806"), QStringLiteral("a1"), QStringLiteral("a1")).changed);
    EXPECT_EQ(CredentialCheck(db(), settings).check(QStringLiteral("admin"), QStringLiteral("806")).outcome, CheckOutcome::WrongPassword);
}

INSTANTIATE_ON_BOTH_ENGINES(CredentialTest);

TEST(AccountSetTag, PositionThenDatabaseType)
{
    EXPECT_EQ(accountSetTag(2, 1), QStringLiteral("21"));
    EXPECT_EQ(accountSetTag(10, 0), QStringLiteral("100"));
}

class LoginDialogTest : public testsupport::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        testsupport::createAccountSetSchema(db());
        auto registry = AccountSetRegistry::open(folder.path());
        AccountSet set;
        set.xh = 1;
        set.name = QStringLiteral("测试帐套");
        set.created = QDateTime::currentDateTime();
        set.isDefault = true;
        if (GetParam() == Engine::SQLite) {
            set.dbType = 0;
            set.fileName = scratch().spec().filePath;
        } else {
            set.dbType = 1;
            set.serverName = scratch().spec().host + u',' + QString::number(scratch().spec().port);
            set.serverDatabase = scratch().spec().database;
            set.userId = scratch().spec().user;
            set.userPass = scratch().spec().password;
        }
        AccountSetRegistry::addAccountSet(*registry, set);
    }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
};

TEST_P(LoginDialogTest, AdministratorLogsInWithTheRememberedDefaultEntry)
{
    DataModule dm(folder.path(), messages, launcher);
    TFormLogin dialog(dm);
    EXPECT_EQ(dialog.accountSets()->currentText(), QStringLiteral("测试帐套"));
    ASSERT_GE(dialog.loginName()->count(), 1);
    dialog.loginName()->activated(0);
    EXPECT_TRUE(dialog.rememberPassword()->isChecked());
    EXPECT_EQ(dialog.password()->text(), QStringLiteral("806"));

    dialog.btLoginClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << messages.lastText().toStdString();
    EXPECT_EQ(dm.state().currentUserCode, QStringLiteral("000"));
    EXPECT_EQ(dm.state().accountSetTag, QStringLiteral("1") + QString::number(GetParam() == Engine::SQLite ? 0 : 1));
    EXPECT_EQ(dm.settings().readString(QStringLiteral("Public"), QStringLiteral("LoginName")), QStringLiteral("admin"));
    const auto stored = RememberedLogins::list(dm.registry(), QStringLiteral("806"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(RememberedLogins::rememberedPassword(stored.first()), QStringLiteral("806"));
    EXPECT_NE(stored.first().scrambledPass, QStringLiteral("806"));

    // Unticking "记住密码" forgets the password at the next login.
    TFormLogin again(dm);
    again.loginName()->setCurrentText(QStringLiteral("admin"));
    again.password()->setText(QStringLiteral("806"));
    again.rememberPassword()->setChecked(false);
    again.btLoginClick();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_TRUE(RememberedLogins::rememberedPassword(RememberedLogins::list(dm.registry(), {}).first()).isEmpty());
}

TEST_P(LoginDialogTest, LockAcceptsOnlyTheCurrentPassword)
{
    DataModule dm(folder.path(), messages, launcher);
    dm.state().currentPassword = QStringLiteral("pw");
    TFormLockScreen lock(dm);
    lock.password()->setText(QStringLiteral("PW"));
    lock.btOKClick();
    EXPECT_NE(lock.result(), QDialog::Accepted);
    EXPECT_EQ(messages.lastText(), QStringLiteral("密码错,请重新填写！"));
    lock.password()->setText(QStringLiteral("pw"));
    lock.btOKClick();
    EXPECT_EQ(lock.result(), QDialog::Accepted);
}

INSTANTIATE_ON_BOTH_ENGINES(LoginDialogTest);

} // namespace
