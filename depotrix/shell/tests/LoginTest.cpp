/*
 * Checks logins of BM_YG employees and of the administrator, whose password lives in GG_XTBL, and
 * password changes. It also covers the login state built from a passed check and the
 * document-number prefix derived from it, on each engine. The fixture rebuilds the employee rows
 * before each test and gives each CredentialCheck an INI file in a temporary folder, where the
 * administrator's default password is read from Public/AdminDefaultPassword. A CredentialCheck can
 * be given a prompt for a first password, and the refusal test reuses one instance across its run
 * of wrong passwords, so whether a test makes a fresh check or reuses one changes what it expects.
 */
#include "depotrix/shell/login/CredentialCheck.h"
#include "depotrix/shell/login/PasswordChange.h"
#include "depotrix/shell/numbering/DocNumbering.h"
#include "depotrix/shell/rights/RightsChecks.h"

#include "common/DbError.h"
#include "common/IniFile.h"
#include "common/PasswordHash.h"
#include "testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CredentialTest : public testsupport::AccountSetTest {
protected:
    // 001 logs in as zhang with a plain stored password, 002 uses 001 as its login name with a
    // hashed password, and 003 is disabled.
    void prepare() override
    {
        db().exec(QStringLiteral("DELETE FROM BM_YG"));
        addEmployee(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("zhang"), QStringLiteral("111"), "T");
        addEmployee(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("001"),
                    hashPassword(QStringLiteral("222")), "T");
        addEmployee(QStringLiteral("003"), QStringLiteral("王五"), QStringLiteral("wang"), QStringLiteral("333"), "F");
    }

    void addEmployee(const QString &code, const QString &name, const QString &login, const QString &password,
                     const char *enabled)
    {
        // Every employee gets the same rights lists and default warehouse 01, which later checks
        // read back from the identity.
        db().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, DLMC, MM, QY_FLAG, QX_CD, QX_DJ, QX_CK, QX_QT, MRCK) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {code, name, login, password, QString::fromLatin1(enabled), QStringLiteral("'RK_RKD'"),
                   QStringLiteral("'RKD1'"), QStringLiteral("'01'"), QStringLiteral("'SEE_CB'"), QStringLiteral("01")});
    }

    QTemporaryDir folder;
    // settings is built from folder's path, which works because members are constructed in
    // declaration order and folder comes first.
    IniFile settings{folder.filePath(QStringLiteral("Default.ini"))};
};

// The administrator name is matched without regard to case. While AdminPassword is empty, the
// default from the settings, 806 here, is accepted.
TEST_P(CredentialTest, AdministratorUsesTheDefaultPasswordUntilOneIsSet)
{
    CredentialCheck check(settings);
    for (const QString &name : {QStringLiteral("admin"), QStringLiteral("Admin"), QStringLiteral("ADMIN")}) {
        const CheckResult result = check.check(db(), name, QStringLiteral("806"));
        ASSERT_EQ(result.outcome, CheckOutcome::Passed) << name.toStdString();
        EXPECT_TRUE(result.identity.administrator);
        EXPECT_EQ(result.identity.code, QStringLiteral("000"));
        EXPECT_EQ(result.identity.name, QStringLiteral("管理员"));
    }
    // The default is never written back, and it is a setting.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT AdminPassword FROM GG_XTBL")).toString().isEmpty());
    settings.writeString(QStringLiteral("Public"), QStringLiteral("AdminDefaultPassword"), QStringLiteral("secret"));
    EXPECT_EQ(CredentialCheck(settings).check(db(), QStringLiteral("admin"), QStringLiteral("secret")).outcome,
              CheckOutcome::Passed);
}

// With GG_XTBL empty the administrator check throws DbError rather than refusing, yet employees
// still log in.
TEST_P(CredentialTest, ASetWithoutItsSettingsRowAdmitsNoAdministrator)
{
    // The default password stands for an empty one only; a lost row is no way in with it.
    db().exec(QStringLiteral("DELETE FROM GG_XTBL"));
    for (const QString &password : {QStringLiteral("806"), QString()})
        EXPECT_THROW(CredentialCheck(settings).check(db(), QStringLiteral("admin"), password), DbError)
            << password.toStdString();
    EXPECT_EQ(CredentialCheck(settings).check(db(), QStringLiteral("zhang"), QStringLiteral("111")).outcome,
              CheckOutcome::Passed);
}

TEST_P(CredentialTest, EmployeesByLoginNameOrCodeIgnoringCase)
{
    CredentialCheck check(settings);
    CheckResult result = check.check(db(), QStringLiteral("ZHANG"), QStringLiteral("111"));
    ASSERT_EQ(result.outcome, CheckOutcome::Passed);
    EXPECT_EQ(result.identity.code, QStringLiteral("001"));
    EXPECT_EQ(result.identity.menuRights, QStringLiteral("'RK_RKD'"));
    EXPECT_EQ(result.identity.defaultWarehouse, QStringLiteral("01"));
    // "001" is 张三's code and 李四's login name: the login name wins.
    result = check.check(db(), QStringLiteral("001"), QStringLiteral("222"));
    ASSERT_EQ(result.outcome, CheckOutcome::Passed);
    EXPECT_EQ(result.identity.name, QStringLiteral("李四"));
    EXPECT_EQ(check.check(db(), QStringLiteral("002"), QStringLiteral("222")).outcome, CheckOutcome::Passed);
}

TEST_P(CredentialTest, AnOperatorWithoutAPasswordSetsOneBeforeTheCheckPasses)
{
    // A new employee of the form (the hash of nothing), an imported row (no value) and an empty one,
    // and the administrator whose default password setting is empty.
    addEmployee(QStringLiteral("004"), QStringLiteral("赵六"), QStringLiteral("zhao"), hashPassword(QString()), "T");
    addEmployee(QStringLiteral("005"), QStringLiteral("ghost"), QStringLiteral("ghost"), QString(), "T");
    db().exec(QStringLiteral("UPDATE BM_YG SET MM = NULL WHERE BM = '005'"));
    addEmployee(QStringLiteral("006"), QStringLiteral("孙七"), QStringLiteral("sun"), QStringLiteral(""), "T");
    settings.writeString(QStringLiteral("Public"), QStringLiteral("AdminDefaultPassword"), QString());
    // Each case pairs a login with the query that reads its stored password, so a test can tell
    // whether anything was written.
    const struct {
        const char *login;
        const char *select;
    } cases[] = {{"zhao", "SELECT MM FROM BM_YG WHERE BM = '004'"},
                 {"ghost", "SELECT MM FROM BM_YG WHERE BM = '005'"},
                 {"sun", "SELECT MM FROM BM_YG WHERE BM = '006'"},
                 {"admin", "SELECT AdminPassword FROM GG_XTBL"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.login);
        const QString login = QString::fromLatin1(c.login);
        const QString select = QString::fromLatin1(c.select);
        // The value before the check is kept so that each refusal can be shown to leave the stored
        // password untouched.
        const QVariant before = db().scalar(select);
        // Without a way to ask, and when the operator gives up or types no new password: refused.
        CredentialCheck check(settings);
        // With no prompt set, the check can only refuse.
        CheckResult result = check.check(db(), login, QString());
        EXPECT_EQ(result.outcome, CheckOutcome::PasswordNotSet);
        EXPECT_TRUE(result.message.endsWith(QStringLiteral("还没有设置登录密码，请先设置登录密码！")))
            << result.message.toStdString();
        // The prompt's answers are taken in turn: gave up, no new password, two that differ, and
        // finally abc twice. The list is rebuilt for each case.
        QList<std::optional<CredentialCheck::NewPassword>> answers = {
            std::nullopt, CredentialCheck::NewPassword{},
            CredentialCheck::NewPassword{QStringLiteral("abc"), QStringLiteral("abd")},
            CredentialCheck::NewPassword{QStringLiteral("abc"), QStringLiteral("abc")}};
        QStringList asked;
        // The prompt is called once per check and gets the employee's name, which is why asked
        // ends with four entries.
        check.setFirstPasswordPrompt([&](const QString &name) {
            asked << name;
            return answers.takeFirst();
        });
        // The three refusals match the first three answers in order.
        for (const char *refusal : {"还没有设置登录密码，请先设置登录密码！", "[新密码]还没有填写呢！",
                                    "[新密码]与[验证密码]不一致！，请重新填写！"}) {
            result = check.check(db(), login, QString());
            EXPECT_EQ(result.outcome, CheckOutcome::PasswordNotSet);
            EXPECT_TRUE(result.message.endsWith(QString::fromUtf8(refusal))) << result.message.toStdString();
            EXPECT_EQ(db().scalar(select), before);
        }
        result = check.check(db(), login, QString());
        ASSERT_EQ(result.outcome, CheckOutcome::Passed) << result.message.toStdString();
        EXPECT_EQ(asked.size(), 4);
        // Stored as a hash, and from now on the empty password is wrong.
        const QString stored = db().scalar(select).toString();
        // The new password is stored as a hash, and the identity carries that same hash.
        EXPECT_TRUE(isPasswordHash(stored));
        EXPECT_EQ(result.identity.passwordHash, stored);
        EXPECT_TRUE(checkPassword(stored, QStringLiteral("abc")).matches);
        EXPECT_EQ(CredentialCheck(settings).check(db(), login, QString()).outcome, CheckOutcome::WrongPassword);
        EXPECT_EQ(CredentialCheck(settings).check(db(), login, QStringLiteral("abc")).outcome, CheckOutcome::Passed);
    }
    // A typed password never matches an empty stored one.
    addEmployee(QStringLiteral("007"), QStringLiteral("周八"), QStringLiteral("zhou"), QString(), "T");
    // A typed password against an empty stored one is a wrong password, not a request to set one.
    EXPECT_EQ(CredentialCheck(settings).check(db(), QStringLiteral("zhou"), QStringLiteral("x")).outcome,
              CheckOutcome::WrongPassword);
}

TEST_P(CredentialTest, RefusalsAndTheThirdWrongPassword)
{
    CredentialCheck check(settings);
    EXPECT_EQ(check.check(db(), QString(), QStringLiteral("x")).message, QStringLiteral("[登录名称]还没有填写呢!"));
    EXPECT_EQ(check.check(db(), QStringLiteral("nobody"), QStringLiteral("x")).message,
              QStringLiteral("[登录名称]不存在,请重新填写!"));
    EXPECT_EQ(check.check(db(), QStringLiteral("wang"), QStringLiteral("333")).message,
              QStringLiteral("员工[王五]已停止使用!"));
    EXPECT_EQ(check.check(db(), QStringLiteral("zhang"), QStringLiteral("bad")).message,
              QStringLiteral("[登录密码]不正确,请重新填写!"));
    EXPECT_EQ(check.check(db(), QStringLiteral("nobody"), QStringLiteral("bad")).outcome, CheckOutcome::UnknownName);
    EXPECT_EQ(check.check(db(), QStringLiteral("zhang"), QStringLiteral("111 ")).outcome, CheckOutcome::WrongPassword);
    // Only wrong-password refusals count here: "bad" and then "111 ", whose trailing space is not
    // trimmed, came before. The empty, unknown and disabled names do not count, so this third
    // wrong password gives TooManyFailures.
    EXPECT_EQ(check.check(db(), QStringLiteral("zhang"), QStringLiteral("bad")).outcome, CheckOutcome::TooManyFailures);
}

TEST_P(CredentialTest, PlainStoredPasswordIsReplacedByItsHashAfterItVerifies)
{
    CredentialCheck check(settings);
    // After a plain password verifies, the check stores its hash in place, and the next login
    // verifies against that hash.
    ASSERT_EQ(check.check(db(), QStringLiteral("zhang"), QStringLiteral("111")).outcome, CheckOutcome::Passed);
    const QString stored =
        db().scalar(QStringLiteral("SELECT MM FROM BM_YG WHERE BM = ?"), {QStringLiteral("001")}).toString();
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_EQ(check.check(db(), QStringLiteral("zhang"), QStringLiteral("111")).outcome, CheckOutcome::Passed);
}

TEST_P(CredentialTest, ADatabaseErrorDuringTheCheckLetsNobodyIn)
{
    db().exec(QStringLiteral("DROP TABLE BM_YG"));
    CredentialCheck check(settings);
    // A database error is thrown out of the check instead of being turned into an outcome.
    EXPECT_THROW(check.check(db(), QStringLiteral("zhang"), QStringLiteral("111")), DbError);
}

TEST_P(CredentialTest, PasswordChangeChecksTheOldOneAndTheLockFollowsTheNewOne)
{
    LoginState state;
    state.currentUserCode = QStringLiteral("001");
    state.currentLoginName = QStringLiteral("zhang");
    // changePassword verifies the old password against the hash kept in the login state, not
    // against BM_YG.
    state.currentPasswordHash = hashPassword(QStringLiteral("111"));
    EXPECT_EQ(
        changePassword(db(), settings, state, QStringLiteral("bad"), QStringLiteral("n"), QStringLiteral("n")).message,
        QStringLiteral("[原密码]错，请重新填写！"));
    EXPECT_EQ(changePassword(db(), settings, state, QStringLiteral("111"), QString(), QString()).message,
              QStringLiteral("[新密码]还没有填写呢！"));
    EXPECT_EQ(changePassword(db(), settings, state, QStringLiteral("111"), QStringLiteral("n1"), QStringLiteral("n2"))
                  .message,
              QStringLiteral("[新密码]与[验证密码]不一致！，请重新填写！"));
    // On success the state's hash is replaced, so the old password no longer matches it.
    const PasswordChangeResult done = changePassword(db(), settings, state, QStringLiteral("111"),
                                                     QStringLiteral("new"), QStringLiteral("new"));
    EXPECT_TRUE(done.changed);
    EXPECT_EQ(done.message, QStringLiteral("密码更改成功！"));
    EXPECT_TRUE(checkPassword(state.currentPasswordHash, QStringLiteral("new")).matches);
    EXPECT_FALSE(checkPassword(state.currentPasswordHash, QStringLiteral("111")).matches);
    EXPECT_EQ(CredentialCheck(settings).check(db(), QStringLiteral("zhang"), QStringLiteral("new")).outcome,
              CheckOutcome::Passed);

    LoginState admin;
    admin.currentUserCode = QStringLiteral("000");
    admin.currentLoginName = QStringLiteral("Admin");
    // Changing the administrator's password writes AdminPassword, after which the default 806 is
    // wrong.
    EXPECT_TRUE(changePassword(db(), settings, admin, QStringLiteral("806"), QStringLiteral("a1"), QStringLiteral("a1"))
                    .changed);
    EXPECT_EQ(CredentialCheck(settings).check(db(), QStringLiteral("admin"), QStringLiteral("806")).outcome,
              CheckOutcome::WrongPassword);
}

// Only the administrator login makes an administrator, so an employee coded 000 keeps its own
// rights, password row and numbering.
TEST_P(CredentialTest, AnEmployeeCoded000IsAnEmployeeEverywhere)
{
    addEmployee(QStringLiteral("000"), QStringLiteral("赵六"), QStringLiteral("zhao"),
                hashPassword(QStringLiteral("666")), "T");
    const CheckResult result = CredentialCheck(settings).check(db(), QStringLiteral("zhao"), QStringLiteral("666"));
    ASSERT_EQ(result.outcome, CheckOutcome::Passed);
    EXPECT_FALSE(result.identity.administrator);
    LoginState state;
    applyIdentity(state, result.identity, QStringLiteral("zhao"));
    EXPECT_FALSE(state.isAdministrator());
    // XT_QX is not in this employee's menu rights 'RK_RKD', so it is reported as lacking.
    EXPECT_TRUE(lacksMenuRight(state, QStringLiteral("XT_QX")));
    EXPECT_FALSE(lacksMenuRight(state, QStringLiteral("RK_RKD")));

    // The password changed is the employee's own, not the administrator's.
    EXPECT_TRUE(changePassword(db(), settings, state, QStringLiteral("666"), QStringLiteral("n6"), QStringLiteral("n6"))
                    .changed);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT AdminPassword FROM GG_XTBL")).toString().isEmpty());
    EXPECT_EQ(CredentialCheck(settings).check(db(), QStringLiteral("zhao"), QStringLiteral("n6")).outcome,
              CheckOutcome::Passed);
    EXPECT_EQ(CredentialCheck(settings).check(db(), QStringLiteral("admin"), QStringLiteral("806")).outcome,
              CheckOutcome::Passed);

    // Documents are numbered under the employee's own code, within the employee's warehouses.
    state.accountSetTag = QStringLiteral("10");
    state.serverDate = QDate(2024, 3, 10);
    const NumberingContext numbering = NumberingContext::fromLogin(state);
    // The expected prefix is 240310 from 2024-03-10, then the code 000, then the tag 10, run
    // together.
    EXPECT_EQ(docNumberPrefix(numbering), QStringLiteral("24031000010"));
    EXPECT_FALSE(numbering.warehouseFilter(QStringLiteral("CKBM")).sql.isEmpty());
}

TEST_P(CredentialTest, TheLoginStateKeepsAHashAndOlderHashesAreRenewed)
{
    const int current = passwordHashIterations();
    // A hash made with a quarter of the iterations stands for an older stored one. The count is
    // restored before the check so the renewed hash uses the current count.
    setPasswordHashIterations(current / 4);
    const QString older = hashPassword(QStringLiteral("444"));
    setPasswordHashIterations(current);
    addEmployee(QStringLiteral("004"), QStringLiteral("孙七"), QStringLiteral("sun"), older, "T");

    const CheckResult result = CredentialCheck(settings).check(db(), QStringLiteral("sun"), QStringLiteral("444"));
    ASSERT_EQ(result.outcome, CheckOutcome::Passed);
    const QString stored =
        db().scalar(QStringLiteral("SELECT MM FROM BM_YG WHERE BM = ?"), {QStringLiteral("004")}).toString();
    // The check rewrote the older hash with the current iteration count.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$pbkdf2-sha256$%1$").arg(current))) << stored.toStdString();
    EXPECT_TRUE(checkPassword(stored, QStringLiteral("444")).matches);

    LoginState state;
    applyIdentity(state, result.identity, QStringLiteral("sun"));
    EXPECT_TRUE(isPasswordHash(state.currentPasswordHash));
    EXPECT_TRUE(checkPassword(state.currentPasswordHash, QStringLiteral("444")).matches);

    // The administrator's default password is a setting: the state gets a hash of it, nothing is written.
    const CheckResult admin = CredentialCheck(settings).check(db(), QStringLiteral("admin"), QStringLiteral("806"));
    ASSERT_EQ(admin.outcome, CheckOutcome::Passed);
    EXPECT_TRUE(isPasswordHash(admin.identity.passwordHash));
    EXPECT_TRUE(checkPassword(admin.identity.passwordHash, QStringLiteral("806")).matches);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT AdminPassword FROM GG_XTBL")).toString().isEmpty());
}

INSTANTIATE_ON_BOTH_ENGINES(CredentialTest);

// The tag is the position followed by one digit for the engine: 2 on PostgreSQL gives "21", and 10
// on SQLite gives "100".
TEST(AccountSetTag, PositionThenDatabaseType)
{
    EXPECT_EQ(accountSetTag(2, Engine::PostgreSQL), QStringLiteral("21"));
    EXPECT_EQ(accountSetTag(10, Engine::SQLite), QStringLiteral("100"));
}

} // namespace
