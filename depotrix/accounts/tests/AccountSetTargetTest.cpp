/*
 * Tests what AccountSetSetup does to the database a registry row points at, depending on whose it
 * is, and how newUnusedRow finds free names. TargetTestBase provides the same prompt and message
 * recording as the set-up tests, and adds registerSet, which writes rows straight into the
 * registry. ForeignTargetTest builds a database on SQLite or PostgreSQL that holds only a notes
 * table. It checks that creation in either mode, and maintenance, refuse without prompting, and
 * that one account-set table is enough to allow recreation. NewRowNamesTest puts names in the way
 * one after another and checks the numbered suffix chosen each time.
 */
#include "depotrix/accounts/AccountSetSetup.h"

#include "common/AccountSetRegistry.h"
#include "common/PostgresAdmin.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What the registry dialog may do to the database a row names, depending on whose it is.
class TargetTestBase {
protected:
    void openRegistry()
    {
        ASSERT_TRUE(m_folder.isValid());
        m_registry = AccountSetRegistry::open(m_folder.path());
        // The data folder is made up front because some tests write files there before any set
        // exists.
        QDir(m_folder.path()).mkpath(QStringLiteral("data"));
    }

    AccountSetSetup setup()
    {
        return AccountSetSetup(m_folder.path(), *m_registry, m_sink,
                               [this](const QString &prompt) -> std::optional<QString> {
                                   m_prompts << prompt;
                                   if (m_passwords.isEmpty())
                                       return std::nullopt;
                                   return m_passwords.takeFirst();
                               });
    }

    QString dataPath(const QString &file) const
    {
        return QDir(m_folder.path()).filePath(QStringLiteral("data/") + file);
    }

    // The server database is empty unless given, so only the file name occupies a name.
    void registerSet(const QString &name, const QString &fileName, const QString &serverDatabase = QString())
    {
        AccountSet set = AccountSetSetup::newRow(0, QDate(2026, 3, 1));
        set.name = name;
        set.fileName = fileName;
        set.serverDatabase = serverDatabase;
        AccountSetRegistry::addAccountSet(*m_registry, set);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<Database> m_registry;
    RecordingMessageSink m_sink;
    QStringList m_passwords;
    QStringList m_prompts;
};

// A database of another program (no account-set tables) named by a row, on either engine.
class ForeignTargetTest : public testsupport::EngineTest, protected TargetTestBase {
protected:
    void prepare() override
    {
        openRegistry();
        if (GetParam() == Engine::SQLite) {
            // The row's bare file name foreign resolves to this same foreign.db under data.
            m_target = ConnectionSpec::sqlite(dataPath(QStringLiteral("foreign.db")));
            m_row = AccountSetSetup::newRow(0, QDate(2026, 3, 1));
            m_row.fileName = QStringLiteral("foreign");
            m_targetName = dataPath(QStringLiteral("foreign.db"));
        } else {
            m_server = *testsupport::postgresServer();
            // A login that may create account sets owns the foreign one, so it could also drop it.
            auto admin = Database::open(m_server);
            admin->execMayFail(
                QStringLiteral("create role target_creator login createdb createrole password 'target-pw'"));
            m_targetName = QStringLiteral("foreign_%1").arg(QRandomGenerator::global()->generate() % 1000000);
            // The generated name is plain letters, underscores and digits, so it is spliced in
            // unquoted.
            admin->exec(QStringLiteral("create database %1 owner target_creator").arg(m_targetName));
            // Its tables belong to that login too, as those of a database it made itself.
            m_target = m_server;
            m_target.database = m_targetName;
            m_target.user = QStringLiteral("target_creator");
            m_row = AccountSetSetup::newRow(0, QDate(2026, 3, 1));
            m_row.dbType = 1;
            m_row.serverName = QStringLiteral("127.0.0.1,%1").arg(m_server.port);
            m_row.userId = QStringLiteral("target_creator");
            m_row.userPass = QStringLiteral("target-pw");
            m_row.serverDatabase = m_targetName;
        }
        m_row.name = QStringLiteral("新帐套");
        auto db = Database::open(m_target);
        // The notes row is the marker that the foreign data survives every refused action.
        db->exec(QStringLiteral("create table notes (txt varchar(20))"));
        db->exec(QStringLiteral("insert into notes (txt) values ('keep me')"));
    }

    void TearDown() override
    {
        // Only the PostgreSQL variant leaves a database outside the temporary folder to drop.
        if (GetParam() == Engine::PostgreSQL && !m_targetName.isEmpty())
            PostgresAdmin::dropDatabase(m_server, m_targetName);
        EngineTest::TearDown();
    }

    QString notes()
    {
        auto db = Database::open(m_target);
        return db->scalar(QStringLiteral("select txt from notes")).toString();
    }

    ConnectionSpec m_server;
    ConnectionSpec m_target;
    QString m_targetName;
    AccountSet m_row;
};

TEST_P(ForeignTargetTest, IsNeitherRecreatedNorMaintained)
{
    // Selects which maintenance applies: log clearing on a server, compaction on a file.
    const bool server = GetParam() == Engine::PostgreSQL;
    const struct {
        const char *what;
        QString action;
        std::function<bool(AccountSetSetup &, const AccountSet &)> run;
    } cases[] = {
        {"formal", QStringLiteral("重新创建"),
         [](AccountSetSetup &s, const AccountSet &r) { return s.create(r, false); }},
        {"demo", QStringLiteral("重新创建"), [](AccountSetSetup &s, const AccountSet &r) { return s.create(r, true); }},
        {"maintenance", server ? QStringLiteral("清除数据库日志") : QStringLiteral("压缩修复"),
         [server](AccountSetSetup &s, const AccountSet &r) {
             return server ? s.clearServerLog(r) : s.compactSqlite(r);
         }},
    };
    for (const auto &c : cases) {
        // A fresh setup and cleared records for each case, so one case's messages and prompts
        // cannot satisfy the next.
        AccountSetSetup work = setup();
        m_sink.messages.clear();
        // Every question would be answered Yes and the initial password is at hand, so any refusal
        // comes from the foreign check itself.
        m_sink.replies = {MsgYes, MsgYes, MsgYes};
        m_passwords = {QStringLiteral("806")}; // the initial administrator password
        m_prompts.clear();
        EXPECT_FALSE(c.run(work, m_row)) << c.what;
        EXPECT_EQ(m_sink.lastText(), QStringLiteral("数据库") + m_targetName
                                         + QStringLiteral("中没有帐套的数据表，不是本系统的帐套，不能") + c.action
                                         + QStringLiteral("！"))
            << c.what;
        // The refusal comes before any password prompt.
        EXPECT_TRUE(m_prompts.isEmpty()) << c.what;
        EXPECT_EQ(notes(), QStringLiteral("keep me")) << c.what;
    }
}

TEST_P(ForeignTargetTest, OneTableOfAnAccountSetIsEnoughToBeRecreatedAfterThePassword)
{
    // What a creation that stopped half-way leaves behind.
    Database::open(m_target)->exec(QStringLiteral("create table BM_CK (BM varchar(20))"));
    AccountSetSetup work = setup();
    m_sink.replies = {MsgYes, MsgYes};
    m_passwords = {QStringLiteral("806")};
    ASSERT_TRUE(work.create(m_row, false)) << qPrintable(m_sink.lastText());
    // Exactly one password prompt is shown on the way to recreation.
    EXPECT_EQ(m_prompts.size(), 1);
    auto db = Database::open(m_target);
    // The old notes table is gone and GG_XTBL exists: the database was rebuilt as an account set.
    EXPECT_FALSE(db->tableExists(QStringLiteral("notes")));
    EXPECT_TRUE(db->tableExists(QStringLiteral("GG_XTBL")));
}

// Every case here runs once on SQLite and once on PostgreSQL.
INSTANTIATE_ON_BOTH_ENGINES(ForeignTargetTest);

class NewRowNamesTest : public TargetTestBase, public ::testing::Test {
protected:
    void SetUp() override { openRegistry(); }
};

TEST_F(NewRowNamesTest, TakenNamesGetTheNextFreeNumber)
{
    const QDate day(2026, 3, 1);
    AccountSetSetup work = setup();
    // With nothing in the way, the names equal those of newRow and the number is one past 2.
    const AccountSet plain = work.newUnusedRow(2, day);
    EXPECT_EQ(plain.fileName, AccountSetSetup::newRow(2, day).fileName);
    EXPECT_EQ(plain.serverDatabase, AccountSetSetup::newRow(2, day).serverDatabase);
    EXPECT_EQ(plain.xh, 3);

    // Each step puts one more name in the way, each in another manner.
    const struct {
        const char *obstacle;
        std::function<void()> block;
        const char *file;
        const char *database;
    } cases[] = {
        {"a row's file", [&] { registerSet(QStringLiteral("甲"), QStringLiteral("MyDB20260301.db")); },
         "MyDB20260301_2.db", "MyDB20260301_2"},
        {"a file of no row", [&] { QFile(dataPath(QStringLiteral("MyDB20260301_2.db"))).open(QIODevice::WriteOnly); },
         "MyDB20260301_3.db", "MyDB20260301_3"},
        {"a row's server database, in other letter case",
         [&] { registerSet(QStringLiteral("乙"), QString(), QStringLiteral("mydb20260301_3")); }, "MyDB20260301_4.db",
         "MyDB20260301_4"},
        {"a row's file written as a relative path",
         [&] { registerSet(QStringLiteral("丙"), QStringLiteral("data/MyDB20260301_4.db")); }, "MyDB20260301_5.db",
         "MyDB20260301_5"},
        {"a set a killed restore kept aside",
         [&] { QFile(dataPath(QStringLiteral("MyDB20260301_5.db.replaced"))).open(QIODevice::WriteOnly); },
         "MyDB20260301_6.db", "MyDB20260301_6"},
    };
    for (const auto &c : cases) {
        // Obstacles accumulate, so each case expects the suffix one higher than the last, starting
        // at _2 once the plain name is taken.
        c.block();
        const AccountSet row = work.newUnusedRow(2, day);
        // The file and the server database always share a suffix, even when only one of the two
        // names is blocked.
        EXPECT_EQ(row.fileName, QString::fromUtf8(c.file)) << c.obstacle;
        EXPECT_EQ(row.serverDatabase, QString::fromUtf8(c.database)) << c.obstacle;
    }
}

TEST_F(NewRowNamesTest, TheRecreateQuestionNamesTheAccountSetThatOwnsTheFile)
{
    // The registered owner 甲 names the file as the bare name shared.
    registerSet(QStringLiteral("甲"), QStringLiteral("shared"));
    AccountSet first = AccountSetSetup::newRow(0, QDate(2026, 3, 1));
    first.name = QStringLiteral("甲");
    first.fileName = QStringLiteral("shared");
    AccountSetSetup work = setup();
    // The first creation on the file asks nothing.
    ASSERT_TRUE(work.create(first, false)) << qPrintable(m_sink.lastText());

    // The owner itself is asked as before.
    m_sink.replies = {MsgNo};
    EXPECT_FALSE(work.create(first, false));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("数据库") + dataPath(QStringLiteral("shared.db"))
                                     + QStringLiteral("已存在，您确信要重新创建吗?"));

    // Another row on the same file learns whose database it would replace, and needs that set's password.
    registerSet(QStringLiteral("乙"), QStringLiteral("data/shared.db"));
    AccountSet second = first;
    second.name = QStringLiteral("乙");
    second.fileName = QStringLiteral("data/shared.db");
    m_sink.replies = {MsgYes};
    // The question is answered Yes, and the cancel comes from the empty password queue.
    EXPECT_FALSE(work.create(second, false)); // the password prompt is cancelled
    EXPECT_EQ(m_sink.messages.last().text, QStringLiteral("数据库") + dataPath(QStringLiteral("shared.db"))
                                               + QStringLiteral("已存在，是帐套[甲]的数据库，您确信要重新创建吗?"));
    ASSERT_EQ(m_prompts.size(), 1);
    // The password asked for is the owner's, not that of the row being created.
    EXPECT_EQ(m_prompts.last(), QStringLiteral("请输入帐套[甲]的管理员密码："));
}

} // namespace
