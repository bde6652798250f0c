/*
 * Tests AccountSetSwitch, which moves a running session to another account set by logging in to
 * it. The fixture builds two SQLite sets, each with an employee named clerk whose code, password,
 * rights and default warehouse differ per set. It registers both sets and fills LoginState as if
 * the first were in use. Each test checks whether a login replaces that state or leaves it
 * untouched, and what outcome and mustEndProgram then tell the caller. Messages go to
 * RecordingMessageSink, and two() opens a second connection to set 2 so a test can damage it
 * first.
 */
#include "depotrix/shell/login/AccountSetSwitch.h"
#include "depotrix/shell/app/DataModule.h"

#include "common/AccountSetRegistry.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program folder with two SQLite account sets, "一号店" (the default) and "二号店", logged into the
// first as an employee.
class AccountSetSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(m_home.filePath(QStringLiteral("data")));
        // Only the first set is marked default, which is what preselected() must point at.
        addAccountSet(1, QStringLiteral("一号店"), QStringLiteral("one.db"), true);
        addAccountSet(2, QStringLiteral("二号店"), QStringLiteral("two.db"), false);
        LoginState &s = m_dm.state();
        s.accountSetName = QStringLiteral("一号店");
        s.currentLoginName = QStringLiteral("zhang");
        s.currentUserCode = QStringLiteral("001");
        s.currentUserName = QStringLiteral("张三");
        s.menuRights = QStringLiteral("'RK_RKD'");
        s.defaultWarehouse = QStringLiteral("01");
        s.serverDate = QDate(2001, 1, 1);
    }

    void addAccountSet(int xh, const QString &name, const QString &file, bool isDefault)
    {
        auto db = Database::open(ConnectionSpec::sqlite(m_home.filePath(QStringLiteral("data/") + file)));
        testsupport::createAccountSetSchema(*db);
        // Each set's clerk gets values derived from xh. For xh 2 that is code 002, name 员工2,
        // password pw2 and warehouse 02, which the login test expects. Rights are 'CK_CKD' in both
        // sets.
        db->exec(
            QStringLiteral("INSERT INTO BM_YG (BM, MC, DLMC, MM, QY_FLAG, QX_CD, MRCK) VALUES (?, ?, ?, ?, 'T', ?, ?)"),
            {QStringLiteral("00%1").arg(xh), QStringLiteral("员工%1").arg(xh), QStringLiteral("clerk"),
             QStringLiteral("pw%1").arg(xh), QStringLiteral("'CK_CKD'"), QStringLiteral("0%1").arg(xh)});
        AccountSet set;
        set.xh = xh;
        set.name = name;
        set.fileName = file;
        set.isDefault = isDefault;
        set.created = QDateTime(QDate(2024, 1, xh), QTime(8, 0));
        AccountSetRegistry::addAccountSet(m_dm.registry(), set);
    }

    // Opened on first use, this connection is separate from the DataModule's, so tests can change
    // set 2 before the switch touches it.
    Database &two()
    {
        if (!m_two)
            m_two = Database::open(ConnectionSpec::sqlite(m_home.filePath(QStringLiteral("data/two.db"))));
        return *m_two;
    }

    QTemporaryDir m_home;
    RecordingMessageSink m_messages;
    RecordingLauncher m_launcher;
    // Built after m_home, m_messages and m_launcher, which it uses. Members are initialised in
    // declaration order, so that order must stay.
    DataModule m_dm{m_home.path(), m_messages, m_launcher};
    std::unique_ptr<Database> m_two;
};

TEST_F(AccountSetSwitchTest, TheDefaultAccountSetIsPreselectedAndNothingHappensWithoutALogin)
{
    AccountSetSwitch change(m_dm);
    ASSERT_EQ(change.accountSets().size(), 2);
    EXPECT_EQ(change.accountSets()[change.preselected()].name, QStringLiteral("一号店"));
    EXPECT_EQ(change.outcome(), SwitchOutcome::NotTried);
    EXPECT_EQ(m_dm.state().currentUserName, QStringLiteral("张三"));
}

TEST_F(AccountSetSwitchTest, ALoginSwitchesTheAccountSetAndReadsTheServerDateAgain)
{
    AccountSetSwitch change(m_dm);
    // Index 1 is the second set in accountSets() order, 二号店, whose clerk password is pw2.
    ASSERT_TRUE(change.logIn(1, QStringLiteral("clerk"), QStringLiteral("pw2")));
    EXPECT_EQ(change.outcome(), SwitchOutcome::LoggedIn);
    const LoginState &s = m_dm.state();
    EXPECT_EQ(s.accountSetName, QStringLiteral("二号店"));
    EXPECT_EQ(s.accountSetTag, QStringLiteral("20"));
    EXPECT_EQ(s.currentUserName, QStringLiteral("员工2"));
    EXPECT_EQ(s.menuRights, QStringLiteral("'CK_CKD'"));
    EXPECT_EQ(s.defaultWarehouse, QStringLiteral("02"));
    // The planted date is replaced by the one read from the new set's server.
    EXPECT_TRUE(s.serverDate.isValid());
    EXPECT_NE(s.serverDate, QDate(2001, 1, 1));
    EXPECT_TRUE(m_messages.messages.isEmpty());
}

TEST_F(AccountSetSwitchTest, TheAdministratorKeepsNothingOfThePreviousOperator)
{
    AccountSetSwitch change(m_dm);
    ASSERT_TRUE(change.logIn(1, QStringLiteral("admin"), QStringLiteral("806")));
    const LoginState &s = m_dm.state();
    EXPECT_EQ(s.currentUserName, QStringLiteral("管理员"));
    EXPECT_EQ(s.currentUserCode, QStringLiteral("000"));
    EXPECT_TRUE(s.menuRights.isEmpty());
    EXPECT_TRUE(s.defaultWarehouse.isEmpty());
}

TEST_F(AccountSetSwitchTest, TheFourthWrongPasswordEndsTheProgram)
{
    AccountSetSwitch change(m_dm);
    // The first three wrong passwords each report and allow a retry. The fourth ends the program
    // without a message and lets nobody in.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(change.logIn(1, QStringLiteral("clerk"), QStringLiteral("wrong")));
        EXPECT_EQ(m_messages.lastText(), QStringLiteral("[登录密码]不正确,请重新填写!"));
        EXPECT_FALSE(change.mustEndProgram()) << i;
    }
    m_messages.messages.clear();
    EXPECT_FALSE(change.logIn(1, QStringLiteral("clerk"), QStringLiteral("wrong")));
    EXPECT_TRUE(change.mustEndProgram());
    EXPECT_TRUE(m_messages.messages.isEmpty());
    EXPECT_EQ(change.outcome(), SwitchOutcome::Failed);
    // Nobody was let in.
    EXPECT_EQ(m_dm.state().currentUserName, QStringLiteral("张三"));
}

TEST_F(AccountSetSwitchTest, ADatabaseErrorWhileReadingTheCredentialsRefusesTheLogin)
{
    // Dropping MRCK makes reading the clerk's row fail. This is reported with its reason, does not
    // count toward ending the program, and leaves the old state in place.
    two().exec(QStringLiteral("ALTER TABLE BM_YG DROP COLUMN MRCK"));
    AccountSetSwitch change(m_dm);
    EXPECT_FALSE(change.logIn(1, QStringLiteral("clerk"), QStringLiteral("pw2")));
    EXPECT_TRUE(m_messages.lastText().startsWith(QStringLiteral("登录失败！原因：")))
        << m_messages.lastText().toStdString();
    EXPECT_EQ(change.outcome(), SwitchOutcome::Failed);
    EXPECT_FALSE(change.mustEndProgram());
    EXPECT_EQ(m_dm.state().currentUserName, QStringLiteral("张三"));
    EXPECT_EQ(m_dm.state().menuRights, QStringLiteral("'RK_RKD'"));
}

TEST_F(AccountSetSwitchTest, AnAccountSetOfANewerProgramIsRefused)
{
    // A stamp newer than kSoftVersion refuses the set, ends the program, and leaves no main
    // connection open.
    two().exec(QStringLiteral("UPDATE GG_XTBL SET SoftVersion = 'Ver99.1231'"));
    AccountSetSwitch change(m_dm);
    EXPECT_FALSE(change.logIn(1, QStringLiteral("clerk"), QStringLiteral("pw2")));
    EXPECT_TRUE(change.mustEndProgram());
    EXPECT_EQ(change.outcome(), SwitchOutcome::Failed);
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("当前软件版本过低！\r为了保证数据的一致性，请您升级到最新版本。"));
    EXPECT_FALSE(m_dm.hasMain());
}

TEST_F(AccountSetSwitchTest, AMovedFileIsNamedWithItsFullPath)
{
    // With the file removed, the message must name it by its full native path.
    ASSERT_TRUE(QFile::remove(m_home.filePath(QStringLiteral("data/two.db"))));
    AccountSetSwitch change(m_dm);
    EXPECT_FALSE(change.logIn(1, QStringLiteral("clerk"), QStringLiteral("pw2")));
    EXPECT_TRUE(m_messages.lastText().startsWith(
        QStringLiteral("当前所选帐套配置的数据库文件[")
        + QDir::toNativeSeparators(m_home.filePath(QStringLiteral("data/two.db"))) + QStringLiteral("]不存在！")));
    EXPECT_EQ(change.outcome(), SwitchOutcome::Failed);
}

} // namespace
