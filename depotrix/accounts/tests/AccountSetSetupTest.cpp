/*
 * Tests the account-set set-up against a temporary program folder with a registry of its own. The
 * areas covered are default rows, SQLite file paths and their warnings, checks on server fields,
 * creating and recreating sets, compaction, and the registry-rows helper. SetupFolder builds each
 * AccountSetSetup with a prompt callback that records every prompt and answers it from a queue of
 * passwords. RecordingMessageSink records messages and answers questions from its queued replies,
 * so a test steers a run by filling m_sink.replies and m_passwords before the call.
 * ServerSetupTest repeats creation, recreation and log clearing on a PostgreSQL server with one
 * role that may create databases and one that may not.
 */
#include "depotrix/accounts/AccountSetSetup.h"
#include "depotrix/accounts/RegistryRows.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include "common/AccountSetRegistry.h"
#include "common/FileReplacement.h"
#include "common/PostgresAdmin.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program folder with its registry, and the set-up working on it.
class SetupFolder {
protected:
    void openRegistry()
    {
        // The registry lives inside the temporary folder, so each test gets its own, and the
        // folder is removed with the fixture.
        ASSERT_TRUE(m_folder.isValid());
        m_registry = AccountSetRegistry::open(m_folder.path());
    }

    // sizeColumns goes straight to the constructor; with 2 the created set gets a column C2 in
    // KC_KCDTB.
    AccountSetSetup setup(int sizeColumns = 0)
    {
        return AccountSetSetup(
            m_folder.path(), *m_registry, m_sink,
            [this](const QString &prompt) -> std::optional<QString> {
                // The prompt is recorded before the answer is chosen, so a test can check the
                // exact prompt text even when it simulates a cancel.
                m_prompts << prompt;
                // An empty queue returns nullopt, which is how a cancelled password prompt is
                // simulated.
                if (m_passwords.isEmpty())
                    return std::nullopt;
                // takeFirst consumes the password, so each queued entry answers exactly one
                // prompt.
                return m_passwords.takeFirst();
            },
            sizeColumns);
    }

    AccountSet fileRow(const QString &name)
    {
        // newRow(0, …) numbers the row 1; only the name and file name are replaced, and the name
        // appears in the password prompt checked later.
        AccountSet row = AccountSetSetup::newRow(0, QDate(2026, 3, 1));
        row.name = QStringLiteral("测试帐套");
        row.fileName = name;
        return row;
    }

    QString dataPath(const QString &file) const
    {
        // Data files sit in the data subfolder of the program folder, and expected paths are built
        // the same way the setup resolves bare names.
        return QDir(m_folder.path()).filePath(QStringLiteral("data/") + file);
    }

    // Owns the program folder; it is deleted when the fixture ends, taking the registry and data
    // files with it.
    QTemporaryDir m_folder;
    std::unique_ptr<Database> m_registry;
    RecordingMessageSink m_sink;
    // Passwords handed out one per prompt, in order.
    QStringList m_passwords;
    // Every prompt text shown, kept across calls within a test.
    QStringList m_prompts;
};

class AccountSetSetupTest : public ::testing::Test, protected SetupFolder {
protected:
    void SetUp() override { openRegistry(); }
};

TEST_F(AccountSetSetupTest, NewRowDefaults)
{
    // The new number is one past the given one (3 gives 4), and both database names come from the
    // date: MyDB plus yyyyMMdd, with .db added for the file.
    const AccountSet row = AccountSetSetup::newRow(3, QDate(2026, 12, 13));
    EXPECT_EQ(row.xh, 4);
    EXPECT_EQ(row.timeout, 15);
    EXPECT_FALSE(row.isDefault);
    EXPECT_EQ(row.dbType, 0);
    EXPECT_EQ(row.serverName, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(row.fileName, QStringLiteral("MyDB20261213.db"));
    EXPECT_EQ(row.serverDatabase, QStringLiteral("MyDB20261213"));
    EXPECT_EQ(row.created.date(), QDate(2026, 12, 13));
}

TEST_F(AccountSetSetupTest, FilePathsAndTheirMessages)
{
    AccountSetSetup work = setup();
    // A bare name gets .db and goes under data, an absolute path keeps its folder and gets .db,
    // and a name that already has a dot is used as is. With false, the file need not exist.
    const struct {
        const char *name;
        QString expected;
    } cases[] = {{"abc", dataPath(QStringLiteral("abc.db"))},
                 {"/srv/x", QStringLiteral("/srv/x.db")},
                 {"a.b", dataPath(QStringLiteral("a.b"))}};
    for (const auto &c : cases)
        EXPECT_EQ(work.sqliteFile(fileRow(QString::fromUtf8(c.name)), false), c.expected) << c.name;
    // Resolving valid names produces no message at all.
    EXPECT_TRUE(m_sink.messages.isEmpty());

    // An empty file name yields no path and warns that the database field is missing.
    EXPECT_FALSE(work.sqliteFile(fileRow(QString()), false));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("[数据库]没有填写！"));
    // With true the file must already exist; the warning names the fully resolved path, not the
    // name as typed.
    EXPECT_FALSE(work.sqliteFile(fileRow(QStringLiteral("missing")), true));
    EXPECT_EQ(m_sink.lastText(),
              QStringLiteral("数据库") + dataPath(QStringLiteral("missing.db")) + QStringLiteral("不存在！"));
}

TEST_F(AccountSetSetupTest, ServerFieldMessageNamesTheLastMissing)
{
    AccountSetSetup work = setup();
    AccountSet row = fileRow(QStringLiteral("x"));
    row.serverDatabase.clear();
    row.userId.clear();
    // With the database and user both empty, the user is reported, so the user is checked after
    // the database.
    EXPECT_FALSE(work.checkServerFields(row));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("[用户名]没有填写！"));
    row.serverName.clear();
    // With all three empty the server is reported, so the check order is database, user, server,
    // and the last failure wins.
    EXPECT_FALSE(work.checkServerFields(row));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("[服务器]没有填写！"));
    row.userId = QStringLiteral("u");
    row.serverName = QStringLiteral("h");
    EXPECT_FALSE(work.checkServerFields(row));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("[数据库]没有填写！"));
}

TEST_F(AccountSetSetupTest, CreatesADemoFileAccountSet)
{
    AccountSetSetup work = setup(2);
    // The second argument true asks for a demo set, which comes with sample goods.
    ASSERT_TRUE(work.create(fileRow(QStringLiteral("demo")), true));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("创建演示数据库成功！"));
    // No .new file is left next to the finished set.
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("demo.db.new"))));
    auto db = Database::open(ConnectionSpec::sqlite(dataPath(QStringLiteral("demo.db"))));
    // Every catalogue table marked in use must be present in the new file.
    for (const CatalogueTable &t : TableCatalogue::shipped().tablesInUse())
        EXPECT_TRUE(db->tableExists(t.name)) << qPrintable(t.name);
    EXPECT_GT(db->scalar(QStringLiteral("select count(*) from BM_SP")).toInt(), 0);
    EXPECT_TRUE(db->columnExists(QStringLiteral("KC_KCDTB"), QStringLiteral("C2")));
    // Creation also writes a shared CSV under ShareDATA in the program folder.
    EXPECT_TRUE(QFile::exists(QDir(m_folder.path()).filePath(QStringLiteral("ShareDATA/GG_QX.csv"))));
    EXPECT_TRUE(m_prompts.isEmpty()); // a new file needs no password
}

TEST_F(AccountSetSetupTest, AnAccountSetWithoutANameIsNotCreated)
{
    AccountSetSetup work = setup();
    // A name of spaces only counts as missing, like an empty one.
    for (const QString &name : {QString(), QStringLiteral("   ")}) {
        AccountSet row = fileRow(QStringLiteral("nameless"));
        row.name = name;
        EXPECT_FALSE(work.create(row, false));
        EXPECT_EQ(m_sink.lastText(), QStringLiteral("[帐套名称]没有填写！"));
        EXPECT_EQ(m_sink.messages.last().icon, MsgIcon::Warning);
        // The check happens before any file is written.
        EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("nameless.db"))));
    }
}

TEST_F(AccountSetSetupTest, RecreatingAskesAndNeedsTheAdministratorPassword)
{
    AccountSetSetup work = setup();
    const AccountSet row = fileRow(QStringLiteral("set"));
    // On a fresh file the first creation asks no question and needs no password.
    ASSERT_TRUE(work.create(row, false));
    {
        auto db = Database::open(ConnectionSpec::sqlite(dataPath(QStringLiteral("set.db"))));
        // A warehouse row marks the old data, so the tests can see whether the file was replaced.
        db->exec(QStringLiteral("insert into BM_CK (BM, MC) values ('01', 'keep')"));
        db->exec(QStringLiteral("update GG_XTBL set AdminPassword = 'secret'"));
    }
    // Opens a new connection on each call, so it reads the file as it is after each create
    // attempt.
    auto warehouses = [this] {
        auto db = Database::open(ConnectionSpec::sqlite(dataPath(QStringLiteral("set.db"))));
        return db->scalar(QStringLiteral("select count(*) from BM_CK")).toInt();
    };

    m_sink.replies = {MsgNo};
    // Answering No to the overwrite question leaves everything as it was and never reaches the
    // password prompt.
    EXPECT_FALSE(work.create(row, false));
    EXPECT_EQ(m_sink.messages.last().text, QStringLiteral("数据库") + dataPath(QStringLiteral("set.db"))
                                               + QStringLiteral("已存在，您确信要重新创建吗?"));
    EXPECT_TRUE(m_prompts.isEmpty());
    EXPECT_EQ(warehouses(), 1);

    m_sink.replies = {MsgYes};
    m_passwords = {QStringLiteral("806")}; // only an empty stored password means the initial one
    // A Yes with a wrong password is refused, and the data stays.
    EXPECT_FALSE(work.create(row, false));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("管理员密码错误！"));
    // The prompt names the account set whose password is wanted.
    EXPECT_EQ(m_prompts.last(), QStringLiteral("请输入帐套[测试帐套]的管理员密码："));
    EXPECT_EQ(warehouses(), 1);

    m_sink.replies = {MsgYes};
    m_passwords = {QStringLiteral("secret")};
    EXPECT_TRUE(work.create(row, false));
    // With the right password the set is rebuilt as a formal set, which starts with no warehouses.
    EXPECT_EQ(warehouses(), 0);
}

// A restore killed between its renames on a folder without hard links left the set under the name it
// was kept aside by: creating the set for that row finds it back and asks, as for any existing set.
TEST_F(AccountSetSetupTest, CreatingFindsBackASetAKilledRestoreKeptAside)
{
    AccountSetSetup work = setup();
    const AccountSet row = fileRow(QStringLiteral("set"));
    ASSERT_TRUE(work.create(row, false));
    const QString path = dataPath(QStringLiteral("set.db"));
    Database::open(ConnectionSpec::sqlite(path))
        ->exec(QStringLiteral("insert into BM_CK (BM, MC) values ('01', 'keep')"));
    // Simulates the leftover: only the kept-aside file remains under its aside name.
    ASSERT_TRUE(QFile::rename(path, keptAsideFileName(path)));

    m_sink.replies = {MsgNo};
    // Even though the answer is No, the question names the normal path.
    EXPECT_FALSE(work.create(row, false));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("数据库") + path + QStringLiteral("已存在，您确信要重新创建吗?"));
    // The set was moved back to its own name before the question, and it stays there after a No.
    EXPECT_FALSE(QFileInfo::exists(keptAsideFileName(path)));
    EXPECT_EQ(Database::open(ConnectionSpec::sqlite(path))->scalar(QStringLiteral("select MC from BM_CK")).toString(),
              QStringLiteral("keep"));
}

TEST_F(AccountSetSetupTest, CompactNeedsThePasswordAndKeepsTheData)
{
    AccountSetSetup work = setup();
    const AccountSet row = fileRow(QStringLiteral("small"));
    ASSERT_TRUE(work.create(row, true));
    m_sink.replies = {MsgYes};
    // The confirmation is answered Yes but no password is queued, so compaction stops at the
    // prompt.
    EXPECT_FALSE(work.compactSqlite(row)); // the password prompt was cancelled
    m_sink.replies = {MsgYes};
    // The new set's stored password is empty, so the initial password is accepted.
    m_passwords = {QStringLiteral("806")};
    EXPECT_TRUE(work.compactSqlite(row));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("压缩修复数据库成功！"));
    auto db = Database::open(ConnectionSpec::sqlite(dataPath(QStringLiteral("small.db"))));
    // The demo goods survive compaction.
    EXPECT_GT(db->scalar(QStringLiteral("select count(*) from BM_SP")).toInt(), 0);
}

TEST_F(AccountSetSetupTest, RegistryRowsRenumberAndKeepOneDefault)
{
    // Four rows, each marked default; Default is quoted through the dialect because it is a
    // reserved word.
    for (int i = 1; i <= 4; ++i)
        m_registry->exec(QStringLiteral("insert into GG_ZT (XH, MC, %1) values (?, ?, 1)")
                             .arg(m_registry->dialect().quoteIdentifier(QStringLiteral("Default"))),
                         {i, QStringLiteral("S%1").arg(i)});
    // Leaves a gap in the numbering: 1, 3, 4.
    m_registry->exec(QStringLiteral("delete from GG_ZT where XH = 2"));
    // Closes the gap and keeps the order, so rows 1, 3, 4 become 1, 2, 3 with their names
    // unchanged.
    RegistryRows::renumber(*m_registry);
    QStringList order;
    QSqlQuery q = m_registry->exec(QStringLiteral("select XH, MC from GG_ZT order by XH"));
    while (q.next())
        order << q.value(0).toString() + q.value(1).toString();
    EXPECT_EQ(order, QStringList({"1S1", "2S3", "3S4"}));

    // Given s3, it picks the row named S3, so the match ignores letter case, and every other row
    // loses its default mark.
    RegistryRows::makeOnlyDefault(*m_registry, QStringLiteral("s3"));
    EXPECT_EQ(m_registry
                  ->scalar(QStringLiteral("select group_concat(MC) from GG_ZT where %1 = 1")
                               .arg(m_registry->dialect().quoteIdentifier(QStringLiteral("Default"))))
                  .toString(),
              QStringLiteral("S3"));
}

TEST_F(AccountSetSetupTest, RegistryRowsShowTheEngineAndTheDefaultAsFlagsAndReadBackAsEntries)
{
    AccountSet file = fileRow(QStringLiteral("shop"));
    file.xh = 1;
    file.name = QStringLiteral("门店");
    file.isDefault = true;
    file.detail = QStringLiteral("一楼");
    // newRow(1, …) gives this server row the number 2.
    AccountSet server = AccountSetSetup::newRow(1, QDate(2026, 4, 2));
    server.name = QStringLiteral("总部");
    server.dbType = 1;
    // Server names carry the port after a comma.
    server.serverName = QStringLiteral("10.0.0.5,5433");
    server.serverDatabase = QStringLiteral("hq");
    server.userId = QStringLiteral("clerk");
    server.userPass = QStringLiteral("pw");
    server.timeout = 30;
    AccountSetRegistry::addAccountSet(*m_registry, server);
    // The file set is added second, yet it shows as row 0 below.
    AccountSetRegistry::addAccountSet(*m_registry, file);

    CachedDataSet rows;
    RegistryRows::load(*m_registry, rows);
    ASSERT_EQ(rows.rowCount(), 2);
    const struct {
        const char *field;
        const char *file;
        const char *server;
    } flags[] = {{"DB_SQLITE", "T", "F"}, {"DB_PG", "F", "T"}, {"IS_DEFAULT", "T", "F"}};
    for (const auto &f : flags) {
        EXPECT_EQ(rows.text(0, QString::fromLatin1(f.field)), QString::fromLatin1(f.file)) << f.field;
        EXPECT_EQ(rows.text(1, QString::fromLatin1(f.field)), QString::fromLatin1(f.server)) << f.field;
        EXPECT_EQ(rows.field(QString::fromLatin1(f.field)).kind, FieldKind::Flag) << f.field;
    }
    // The raw columns behind those flags, and the connection details, are loaded but hidden.
    for (const char *hidden : {"DBType", "Default", "DBName1", "DBName2", "ServerName", "UserID", "UserPass"})
        EXPECT_FALSE(rows.field(QString::fromLatin1(hidden)).visible) << hidden;
    EXPECT_TRUE(rows.field(QStringLiteral("MC")).visible);

    // rowAt turns a displayed row back into an entry with every field the row was written with.
    const AccountSet read = RegistryRows::rowAt(rows, 1);
    EXPECT_EQ(read.xh, server.xh);
    EXPECT_EQ(read.name, server.name);
    EXPECT_EQ(read.created, server.created);
    EXPECT_EQ(read.dbType, 1);
    EXPECT_EQ(read.serverName, server.serverName);
    EXPECT_EQ(read.serverDatabase, server.serverDatabase);
    EXPECT_EQ(read.userId, server.userId);
    EXPECT_EQ(read.userPass, server.userPass);
    EXPECT_EQ(read.timeout, 30);
    EXPECT_FALSE(read.isDefault);
    EXPECT_TRUE(RegistryRows::rowAt(rows, 0).isDefault);
    EXPECT_EQ(RegistryRows::rowAt(rows, 0).detail, QStringLiteral("一楼"));
    // An index past the last row reads back as an empty entry.
    EXPECT_TRUE(RegistryRows::rowAt(rows, 2).name.isEmpty());

    // An edit is written back to its own row; the flags never reach the table.
    rows.setValue(1, QStringLiteral("DBName2"), QStringLiteral("hq2"));
    // Changing a derived flag does not change the stored engine.
    rows.setValue(1, QStringLiteral("DB_PG"), QStringLiteral("F"));
    rows.apply(*m_registry);
    // The concatenation shows both columns at once: hq2 from the edit and 1 from the untouched
    // DBType.
    EXPECT_EQ(m_registry->scalar(QStringLiteral("select DBName2 || DBType from GG_ZT where MC = ?"), {server.name})
                  .toString(),
              QStringLiteral("hq21"));
    RegistryRows::load(*m_registry, rows);
    // A second load into the same data set yields 15 fields.
    EXPECT_EQ(rows.fieldCount(), 15);
}

TEST(DatabaseNames, OnlyPlainNames)
{
    // Names may start with a letter or underscore and continue with letters, digits and
    // underscores; a leading digit, punctuation, spaces, quotes, non-ASCII letters and the empty
    // string are all rejected.
    EXPECT_TRUE(isValidDatabaseName(QStringLiteral("MyDB20261213")));
    EXPECT_TRUE(isValidDatabaseName(QStringLiteral("_x1")));
    for (const char *bad : {"", "1db", "a;b", "a b", "db\"x", "名字"})
        EXPECT_FALSE(isValidDatabaseName(QString::fromUtf8(bad))) << bad;
}

// On the test server, reached over TCP as the account-set rows name servers.
class ServerSetupTest : public testsupport::EngineTest, protected SetupFolder {
protected:
    void prepare() override
    {
        openRegistry();
        m_server = *testsupport::postgresServer();
        // A random name keeps repeated runs on the same server from colliding.
        m_name = QStringLiteral("setup_%1").arg(QRandomGenerator::global()->generate() % 1000000);
        // Rows reach servers over TCP, where the test server asks for passwords.
        ConnectionSpec admin = m_server;
        // Roles are made from the postgres maintenance database; execMayFail lets a role left by
        // an earlier run stand.
        admin.database = QStringLiteral("postgres");
        auto db = Database::open(admin);
        db->execMayFail(QStringLiteral("create role setup_creator login createdb createrole password 'creator-pw'"));
        db->execMayFail(QStringLiteral("create role setup_plain login nocreatedb password 'plain-pw'"));
    }
    void TearDown() override
    {
        // Drops the database only once a name was chosen and only on PostgreSQL.
        if (!m_name.isEmpty() && m_server.engine == Engine::PostgreSQL)
            PostgresAdmin::dropDatabase(m_server, m_name);
        EngineTest::TearDown();
    }

    AccountSet serverRow(const QString &user, const QString &password)
    {
        AccountSet row = AccountSetSetup::newRow(0, QDate(2026, 3, 1));
        row.name = QStringLiteral("服务器帐套");
        row.dbType = 1;
        // Reaches the server by address and port, the same way a user's row would.
        row.serverName = QStringLiteral("127.0.0.1,%1").arg(m_server.port);
        row.userId = user;
        row.userPass = password;
        row.serverDatabase = m_name;
        return row;
    }

    ConnectionSpec m_server;
    QString m_name;
};

TEST_P(ServerSetupTest, CreatesRecreatesAndClearsAServerAccountSet)
{
    AccountSetSetup work = setup();
    const AccountSet row = serverRow(QStringLiteral("setup_creator"), QStringLiteral("creator-pw"));
    m_sink.replies = {MsgYes};
    ASSERT_TRUE(work.create(row, false)) << qPrintable(m_sink.lastText());
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("创建正式数据库成功！"));
    ConnectionSpec spec = m_server;
    // The database is opened under its lowercase name.
    spec.database = m_name.toLower();
    {
        auto db = Database::open(spec);
        for (const CatalogueTable &t : TableCatalogue::shipped().tablesInUse())
            EXPECT_TRUE(db->tableExists(t.name)) << qPrintable(t.name);
        // A formal set is created without goods.
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from BM_SP")).toInt(), 0);
        // The set's database is created with the C collation.
        EXPECT_EQ(db->scalar(QStringLiteral("select datcollate from pg_database where datname = current_database()"))
                      .toString(),
                  QStringLiteral("C"));
    }

    // Existing: No creates nothing; Yes needs the administrator password.
    m_sink.replies = {MsgYes, MsgNo};
    // The second argument asks for a demo set over the existing formal one.
    EXPECT_FALSE(work.create(row, true));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("数据库") + m_name + QStringLiteral("已存在，您确信要重新创建吗?"));
    m_sink.replies = {MsgYes, MsgYes};
    m_passwords = {QStringLiteral("wrong")};
    EXPECT_FALSE(work.create(row, true));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("管理员密码错误！"));
    m_sink.replies = {MsgYes, MsgYes};
    // The freshly created set stores no password, so the initial one is accepted.
    m_passwords = {QStringLiteral("806")};
    ASSERT_TRUE(work.create(row, true)) << qPrintable(m_sink.lastText());
    {
        auto db = Database::open(spec);
        // The demo recreation replaced the formal set, so goods are now present.
        EXPECT_GT(db->scalar(QStringLiteral("select count(*) from BM_SP")).toInt(), 0);
    }

    m_sink.replies = {MsgYes};
    m_passwords = {QStringLiteral("806")};
    // Log clearing also needs a confirmation and the administrator password.
    EXPECT_TRUE(work.clearServerLog(row)) << qPrintable(m_sink.lastText());
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("清除数据库日志成功！"));
}

TEST_P(ServerSetupTest, RefusesBadNamesAndLoginsThatCannotCreateDatabases)
{
    AccountSetSetup work = setup();
    AccountSet row = serverRow(QStringLiteral("setup_creator"), QStringLiteral("creator-pw"));
    // A database name with punctuation and spaces is rejected before anything is run on the
    // server.
    row.serverDatabase = QStringLiteral("x; drop database postgres");
    EXPECT_FALSE(work.create(row, false));
    EXPECT_TRUE(m_sink.lastText().startsWith(QStringLiteral("数据库名["))) << qPrintable(m_sink.lastText());

    m_sink.messages.clear();
    EXPECT_FALSE(work.create(serverRow(QStringLiteral("setup_plain"), QStringLiteral("plain-pw")), false));
    // A login without createdb is refused, and the database is never created.
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("[用户名]必须是可以创建数据库的用户！"));
    EXPECT_FALSE(PostgresAdmin::databaseExists(m_server, m_name));
}

// The server cases run on PostgreSQL only.
INSTANTIATE_ON_ENGINE(ServerSetupTest, Engine::PostgreSQL);

} // namespace
