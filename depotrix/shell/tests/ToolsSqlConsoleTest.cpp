/*
 * Checks SqlConsole::run, which answers one line of input with one line of text. Arithmetic is
 * worked out for anyone, SQL runs only for the administrator, and refusals, errors and query
 * tables all come back as text. The fixture creates a two-row GG_LOG. On PostgreSQL it also
 * creates a throwaway non-superuser role and a second connection as that role, which workDb hands
 * to the console; TearDown drops both before the base teardown. A second fixture, on PostgreSQL
 * only, uses the server's superuser login.
 */
#include "depotrix/shell/tools/SqlConsole.h"

#include "depotrix/shell/session/LoginState.h"
#include "testsupport/TestSupport.h"

#include "common/PostgresAdmin.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Builds a LoginState that carries only a login name.
LoginState login(const QString &name)
{
    LoginState state;
    state.currentLoginName = name;
    return state;
}

// The console on a small GG_LOG. On PostgreSQL the administrator works through a login that is no
// superuser, as an account set should be reached; the test server's own login is one.
class SqlConsoleTest : public testsupport::EngineTest {
protected:
    void prepare() override
    {
        db().exec(QStringLiteral("CREATE TABLE GG_LOG (BM varchar(4), MC varchar(10), CONTENT varchar(30))"));
        db().exec(QStringLiteral("INSERT INTO GG_LOG (BM, MC, CONTENT) VALUES ('0512', '张三', '进入系统')"));
        db().exec(QStringLiteral("INSERT INTO GG_LOG (BM, MC, CONTENT) VALUES ('1005', '李四', '退出系统')"));
        if (GetParam() == Engine::PostgreSQL) {
            // A random 12-character suffix keeps the role name unique, because PostgreSQL roles
            // exist server-wide and outlive the scratch database.
            m_role = QStringLiteral("console_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            db().exec(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER").arg(m_role));
            db().exec(QStringLiteral("GRANT ALL ON GG_LOG TO %1").arg(m_role));
            // Reuses the scratch database's connection spec with only the user swapped.
            ConnectionSpec spec = scratch().spec();
            spec.user = m_role;
            m_clerkDb = Database::open(spec);
        }
    }

    void TearDown() override
    {
        // The clerk connection closes before its role is dropped. The grant is revoked first
        // because PostgreSQL will not drop a role that still holds privileges.
        m_clerkDb.reset();
        if (!m_role.isEmpty()) {
            db().exec(QStringLiteral("REVOKE ALL ON GG_LOG FROM %1").arg(m_role));
            db().exec(QStringLiteral("DROP ROLE %1").arg(m_role));
        }
        EngineTest::TearDown();
    }

    // The connection an account set is worked on through.
    Database &workDb() { return m_clerkDb ? *m_clerkDb : db(); }

    // Counts through db(), the fixture's own connection, so the count does not depend on the clerk
    // connection.
    int logRows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LOG")).toInt(); }

    const LoginState admin = login(QStringLiteral("Admin"));
    const LoginState clerk = login(QStringLiteral("zhang"));

private:
    QString m_role;
    std::unique_ptr<Database> m_clerkDb;
};

TEST_P(SqlConsoleTest, EveryoneGetsExpressionsWorkedOutButOnlyTheAdministratorRunsSql)
{
    const QString refused = QStringLiteral("您不是[系统管理员]，不能执行此项操作！");
    // Arithmetic echoes the trimmed input, then =, then the value. A clerk gets the refusal for
    // Statements and Queries, and gets 命令有误！ for other expressions the calculator rejects.
    const struct {
        const LoginState *who;
        const char *input;
        const char *output;
    } cases[] = {
        {&clerk, "", ""},
        {&clerk, "   ", ""},
        {&clerk, "1", "1=1"},
        {&clerk, "1+2", "1+2=3"},
        {&clerk, " (1+2)*3 ", "(1+2)*3=9"},
        {&admin, "1+2", "1+2=3"},
        {&clerk, "  DELETE from GG_LOG", "您不是[系统管理员]，不能执行此项操作！"},
        {&clerk, "select 1", "您不是[系统管理员]，不能执行此项操作！"},
        {&clerk, "create table t(a int)", "命令有误！"},
        {&clerk, "AdminPassword from GG_XTBL", "命令有误！"},
        {&clerk, "MM from BM_YG", "命令有误！"},
        {&clerk, "1; delete from GG_LOG", "命令有误！"},
    };
    SqlConsole clerkConsole(workDb(), clerk);
    SqlConsole adminConsole(workDb(), admin);
    for (const auto &c : cases) {
        SqlConsole &console = c.who == &admin ? adminConsole : clerkConsole;
        EXPECT_EQ(console.run(QString::fromUtf8(c.input)), QString::fromUtf8(c.output)) << c.input;
    }
    EXPECT_EQ(refused, clerkConsole.run(QStringLiteral("update GG_LOG set BM = '9'")));
    // Both counts confirm that no refused statement changed GG_LOG.
    EXPECT_EQ(logRows(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LOG WHERE BM = '9'")).toInt(), 0);
}

TEST_P(SqlConsoleTest, TheCalculatorOfOthersNeverReachesTheDatabase)
{
    SqlConsole console(workDb(), clerk);
    // The work connection is closed first, so any call that reached the database would fail with a
    // reason appended. The calculator result, the bare error and the refusal come back unchanged.
    workDb().close();
    EXPECT_EQ(console.run(QStringLiteral("1+2")), QStringLiteral("1+2=3"));
    // A database error would have added its reason after the first line.
    EXPECT_EQ(console.run(QStringLiteral("AdminPassword from GG_XTBL")), QStringLiteral("命令有误！"));
    EXPECT_EQ(console.run(QStringLiteral("DELETE from GG_LOG")),
              QStringLiteral("您不是[系统管理员]，不能执行此项操作！"));
}

TEST_P(SqlConsoleTest, TheAdministratorsQueryComesBackAsATextTable)
{
    SqlConsole console(workDb(), admin);
    const QString result = console.run(QStringLiteral("select BM, MC from GG_LOG order by BM"));
    const QStringList lines = result.split(u'\n');
    // Seven lines: rule, captions, rule, two rows, rule, summary.
    ASSERT_EQ(lines.size(), 7) << result.toStdString();
    // Captions are the names the database gives (PostgreSQL folds unquoted ones to lower case).
    EXPECT_EQ(lines.at(1).toUpper(), QStringLiteral("BM   MC   "));
    EXPECT_EQ(lines.at(3), QStringLiteral("0512 张三 "));
    EXPECT_EQ(lines.at(4), QStringLiteral("1005 李四 "));
    EXPECT_EQ(lines.at(6), QStringLiteral("本次查询耗时0秒,共2条记录"));
    // A query that matches nothing returns only the no-data message.
    EXPECT_EQ(console.run(QStringLiteral("SELECT BM FROM GG_LOG WHERE BM = 'none'")),
              QStringLiteral("无符合条件的数据！"));
}

TEST_P(SqlConsoleTest, TheAdministratorsStatementRunsAloneAndErrorsShowInTheConsole)
{
    SqlConsole console(workDb(), admin);
    // Several statements are refused before anything runs, whether the text starts with SELECT or
    // with an expression, and GG_LOG keeps both rows.
    EXPECT_EQ(console.run(QStringLiteral("select 1; delete from GG_LOG")), QStringLiteral("一次只能执行一条语句！"));
    EXPECT_EQ(console.run(QStringLiteral("1; delete from GG_LOG")), QStringLiteral("一次只能执行一条语句！"));
    EXPECT_EQ(logRows(), 2);

    // A single trailing semicolon is allowed. A statement reports success with its time rather
    // than a table.
    EXPECT_EQ(console.run(QStringLiteral("  DELETE from GG_LOG where BM = '0512';")),
              QStringLiteral("操作成功(耗时0秒)！"));
    EXPECT_EQ(logRows(), 1);

    // A database error keeps the 命令有误！ line and adds the database's reason after a newline. A
    // calculator rejection stops at the first line.
    const QString error = console.run(QStringLiteral("create table t(a int)"));
    EXPECT_TRUE(error.startsWith(QStringLiteral("命令有误！\n"))) << error.toStdString();
    EXPECT_GT(error.size(), QStringLiteral("命令有误！\n").size());
    EXPECT_TRUE(console.run(QStringLiteral("select * from NO_SUCH_TABLE")).startsWith(QStringLiteral("命令有误！\n")));
    // Other expressions than arithmetic are the database's to work out.
    EXPECT_EQ(console.run(QStringLiteral("upper('ab')")), QStringLiteral("upper('ab')=AB"));
    // The database's value is joined to the echoed expression with =, as for arithmetic.
    EXPECT_EQ(console.run(QStringLiteral("count(*) from GG_LOG")), QStringLiteral("count(*) from GG_LOG=1"));
}

INSTANTIATE_ON_BOTH_ENGINES(SqlConsoleTest);

class SqlConsoleSuperuserTest : public testsupport::EngineTest {};

TEST_P(SqlConsoleSuperuserTest, ASuperuserLoginRunsNoSqlButStillGetsTheCalculator)
{
    // The test server's own login is a superuser.
    ASSERT_EQ(db().scalar(QStringLiteral("SELECT current_setting('is_superuser')")).toString(), QStringLiteral("on"));
    // The table is created through the superuser connection itself and its one row must survive.
    // The console refuses statements, queries and database expressions alike with a message naming
    // the superuser, yet still does arithmetic.
    db().exec(QStringLiteral("CREATE TABLE GG_LOG (BM varchar(4))"));
    db().exec(QStringLiteral("INSERT INTO GG_LOG (BM) VALUES ('01')"));
    SqlConsole console(db(), login(QStringLiteral("admin")));
    for (const char *input : {"delete from GG_LOG", "select 1", "version()"}) {
        const QString output = console.run(QString::fromUtf8(input));
        EXPECT_TRUE(output.contains(QStringLiteral("是超级用户"))) << input << ": " << output.toStdString();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LOG")).toInt(), 1);
    EXPECT_EQ(console.run(QStringLiteral("1+2")), QStringLiteral("1+2=3"));
}

// Runs on PostgreSQL only, because the test reads the server's is_superuser setting.
INSTANTIATE_ON_ENGINE(SqlConsoleSuperuserTest, Engine::PostgreSQL);

} // namespace
