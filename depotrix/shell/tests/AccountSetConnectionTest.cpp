/*
 * Tests the account-set connection helpers with tables of cases: path completion, progress text,
 * timeout, the md5 login password and the server connection spec. It also runs AccountSetConnector
 * against a real DataModule in a temporary program folder and against a PostgreSQL test server.
 * ConnectorFolder writes SQLite sets under data/ that each hold one MARK row and registers them.
 * marker() reads that row back through the DataModule's main connection, which shows which file
 * was opened. Failures are checked through RecordingMessageSink: text, caption and icon. The tests
 * also check that DataModule keeps no main connection afterwards. The server cases create roles
 * with random names and drop them again in TearDown.
 */
#include "depotrix/shell/app/AccountSetConnection.h"
#include "depotrix/shell/app/DataModule.h"

#include "common/backup/DatabaseBackup.h"
#include "common/Credentials.h"
#include "common/FileReplacement.h"
#include "testsupport/KilledRestore.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QUuid>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

using namespace AccountSetConnection;

// Follows two \r after both missing-file messages, telling the user how to choose the file.
const QString kChooseFileHint = QStringLiteral(
    "请在当前窗口中点击[帐套]按钮，在弹出的[帐套管理]窗口中选中当前帐套，然后点击[浏览]按钮选择。");

TEST(AccountSetConnectionTest, CompletesFileNamesByTheFileNameAlone)
{
    // Each case is traced through completeDatabasePath. A bare name goes under folder/data, with
    // .db added when it has no extension, while .accdb is kept. An absolute path stays where it
    // is. Backslashes become slashes. A relative path with a folder resolves against the program
    // folder, not data. A dot in a folder name is not an extension. Surrounding spaces are
    // trimmed.
    const struct {
        const char *folder, *dbName1, *expected;
    } cases[] = {
        {"/opt/stock", "Shop", "/opt/stock/data/Shop.db"},
        {"/opt/stock", "Shop.accdb", "/opt/stock/data/Shop.accdb"},
        {"/opt/stock", "/srv/books/Shop", "/srv/books/Shop.db"},
        {"/opt/stock", "/srv/books/Shop.db", "/srv/books/Shop.db"},
        {"/opt/stock", "D:\\Data\\Shop", "D:/Data/Shop.db"},
        {"/opt/stock", "backup\\Shop", "/opt/stock/backup/Shop.db"},
        {"/opt/st.ock", "Shop", "/opt/st.ock/data/Shop.db"},
        {"/home/li/.local/share/Depotrix", "Shop", "/home/li/.local/share/Depotrix/data/Shop.db"},
        {"/opt/stock", "/srv/app-1.2/Shop", "/srv/app-1.2/Shop.db"},
        {"/opt/stock", " 总店 ", "/opt/stock/data/总店.db"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(completeDatabasePath(QString::fromUtf8(c.dbName1), QString::fromUtf8(c.folder)),
                  QString::fromUtf8(c.expected))
            << c.folder << " + " << c.dbName1;
}

TEST(AccountSetConnectionTest, ProgressCountsWholePercentUpToTheLimit)
{
    const struct {
        int count, limit;
        const char *text;
    } cases[] = {{0, 15, "0%"}, {1, 15, "6%"}, {7, 15, "46%"}, {15, 15, "100%"}, {16, 15, "100%"}, {29, 50, "58%"}};
    for (const auto &c : cases)
        EXPECT_EQ(progressText(c.count, c.limit), QString::fromLatin1(c.text)) << c.count << "/" << c.limit;
}

TEST(AccountSetConnectionTest, TimeOutBelowOneMeansFifteenSeconds)
{
    // 1 is kept as is. Zero and negative values fall back to 15.
    for (const int timeout : {0, -3, 1, 40}) {
        AccountSet set;
        set.timeout = timeout;
        EXPECT_EQ(set.effectiveTimeout(), timeout < 1 ? 15 : timeout);
    }
}

TEST(AccountSetConnectionTest, LoginsNamedMd5UseTheDigestOfTheirPassword)
{
    const QString digest = md5HexUpper(QStringLiteral("abc"), QStringLiteral("N"));
    // The standard MD5 of "abc", written in upper-case hex.
    EXPECT_EQ(digest, QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    // Logins containing md5 in any letter case send the digest instead of the password. "m_d5"
    // does not contain md5, so its password goes through unchanged.
    EXPECT_EQ(serverPassword(QStringLiteral("sa_md5"), QStringLiteral("abc")), digest);
    EXPECT_EQ(serverPassword(QStringLiteral("Md5User"), QStringLiteral("abc")), digest);
    EXPECT_EQ(serverPassword(QStringLiteral("sa"), QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(serverPassword(QStringLiteral("m_d5"), QStringLiteral("abc")), QStringLiteral("abc"));
}

TEST(AccountSetConnectionTest, ServerSpecSplitsThePortAndLeavesAnEmptyLoginToTheSystem)
{
    AccountSet set;
    // dbType 1 selects PostgreSQL, as the engine check below confirms.
    set.dbType = 1;
    set.serverDatabase = QStringLiteral("shop");
    set.userId = QStringLiteral("clerk");
    set.userPass = QStringLiteral("pw");
    // The text after the comma becomes the port. The third argument becomes timeoutSeconds.
    const ConnectionSpec spec = serverSpec(set, QStringLiteral("127.0.0.1,5433"), 15);
    EXPECT_EQ(spec.engine, Engine::PostgreSQL);
    EXPECT_EQ(spec.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(spec.port, 5433);
    EXPECT_EQ(spec.database, QStringLiteral("shop"));
    EXPECT_EQ(spec.user, QStringLiteral("clerk"));
    EXPECT_EQ(spec.password, QStringLiteral("pw"));
    EXPECT_EQ(spec.timeoutSeconds, 15);

    set.userId.clear();
    // Without a comma the port stays 0. With an empty userId the password is dropped too, leaving
    // the login to the operating-system user.
    const ConnectionSpec own = serverSpec(set, QStringLiteral("db.local"), 7);
    EXPECT_EQ(own.host, QStringLiteral("db.local"));
    EXPECT_EQ(own.port, 0);
    EXPECT_TRUE(own.user.isEmpty());
    EXPECT_TRUE(own.password.isEmpty());
    EXPECT_EQ(own.timeoutSeconds, 7);
}

// A program folder with its registry, as the connector cases share it.
class ConnectorFolder {
protected:
    // An SQLite account set in data/ holding one marker row.
    void makeFileSet(const QString &fileName, const QString &marker)
    {
        // data/ is created first because completeDatabasePath puts bare names there, and SQLite
        // cannot create a file in a missing folder.
        QDir().mkpath(folder.filePath(QStringLiteral("data")));
        auto db = Database::open(ConnectionSpec::sqlite(completeDatabasePath(fileName, folder.path())));
        db->exec(QStringLiteral("CREATE TABLE MARK (NAME TEXT)"));
        db->exec(QStringLiteral("INSERT INTO MARK VALUES (?)"), {marker});
    }

    // Adds the set to the DataModule's registry and returns it, so a test can pass it straight to
    // connectTo.
    AccountSet register_(int xh, const QString &name, const QString &fileName)
    {
        AccountSet set;
        set.xh = xh;
        set.name = name;
        set.created = QDateTime(QDate(2026, 1, xh), QTime(8, 0));
        set.fileName = fileName;
        AccountSetRegistry::addAccountSet(dm->registry(), set);
        return set;
    }

    // Read through the DataModule's main connection, so the value tells which file the connector
    // actually opened.
    QString marker() { return dm->main().scalar(QStringLiteral("SELECT NAME FROM MARK")).toString(); }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    // Declared after folder, messages and launcher, which it is built from. Members are
    // initialised in declaration order, so moving this line above them would pass unbuilt objects.
    std::unique_ptr<DataModule> dm = std::make_unique<DataModule>(folder.path(), messages, launcher);
    QStringList progress;
};

class ConnectorTest : public ::testing::Test, protected ConnectorFolder {};

TEST_F(ConnectorTest, ConnectsAFileAccountSetAndFillsTheLoginState)
{
    makeFileSet(QStringLiteral("Shop"), QStringLiteral("shop"));
    const AccountSet set = register_(1, QStringLiteral("总店"), QStringLiteral("Shop"));
    // Every progress text is recorded. The last one must be 100% once the connection is made.
    AccountSetConnector connector(*dm, [this](const QString &text) { progress << text; });
    ASSERT_TRUE(connector.connectTo(set));
    EXPECT_EQ(marker(), QStringLiteral("shop"));
    EXPECT_EQ(dm->state().accountSetName, QStringLiteral("总店"));
    EXPECT_EQ(dm->state().engine, Engine::SQLite);
    // databaseName holds the completed full path, not the file name as registered.
    EXPECT_EQ(dm->state().databaseName, folder.filePath(QStringLiteral("data/Shop.db")));
    EXPECT_EQ(progress.last(), QStringLiteral("100%"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ConnectorTest, OpeningAnOlderAccountSetAddsTheDocumentIndexesItLacks)
{
    makeFileSet(QStringLiteral("Old"), QStringLiteral("old"));
    {
        auto db = Database::open(ConnectionSpec::sqlite(completeDatabasePath(QStringLiteral("Old"), folder.path())));
        // An older layout: RKD_ZB exists but CKD_ZB does not. Connecting adds indexes only for
        // tables that are present.
        db->exec(QStringLiteral("CREATE TABLE RKD_ZB (ID TEXT, RQ TEXT, CKBM TEXT, SH TEXT)"));
    }
    AccountSetConnector connector(*dm);
    ASSERT_TRUE(connector.connectTo(register_(1, QStringLiteral("旧帐套"), QStringLiteral("Old"))));
    EXPECT_TRUE(dm->main().indexExists(QStringLiteral("INDEX_RKD_ZB_RQ")));
    EXPECT_TRUE(dm->main().indexExists(QStringLiteral("INDEX_RKD_ZB_CKBM")));
    // The kinds this older layout lacks are skipped, and the set still opens.
    EXPECT_FALSE(dm->main().indexExists(QStringLiteral("INDEX_CKD_ZB_RQ")));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ConnectorTest, SetsWhoseNamesDifferOnlyInCaseEachOpenTheirOwnFile)
{
    // The set names differ only in case. connectTo with an AccountSet uses that set's own file,
    // while connectTo with a name matches case-insensitively and takes the first set in list
    // order.
    makeFileSet(QStringLiteral("a"), QStringLiteral("first"));
    makeFileSet(QStringLiteral("b"), QStringLiteral("second"));
    const AccountSet first = register_(1, QStringLiteral("Shop"), QStringLiteral("a"));
    const AccountSet second = register_(2, QStringLiteral("SHOP"), QStringLiteral("b"));
    AccountSetConnector connector(*dm);

    ASSERT_TRUE(connector.connectTo(second));
    EXPECT_EQ(marker(), QStringLiteral("second"));
    EXPECT_EQ(dm->state().accountSetName, QStringLiteral("SHOP"));
    ASSERT_TRUE(connector.connectTo(first));
    EXPECT_EQ(marker(), QStringLiteral("first"));
    // A bare name, as typed, still finds the first set of that name in list order.
    ASSERT_TRUE(connector.connectTo(QStringLiteral("shop")));
    EXPECT_EQ(marker(), QStringLiteral("first"));
}

TEST_F(ConnectorTest, MissingOrUnconfiguredFilesAreReportedAndLeaveNoConnection)
{
    makeFileSet(QStringLiteral("Shop"), QStringLiteral("shop"));
    AccountSetConnector connector(*dm);
    ASSERT_TRUE(connector.connectTo(register_(1, QStringLiteral("总店"), QStringLiteral("Shop"))));

    // A set with no file name is refused, and the connection made just before is closed, so
    // hasMain is false afterwards.
    EXPECT_FALSE(connector.connectTo(register_(2, QStringLiteral("空"), QString())));
    EXPECT_FALSE(dm->hasMain());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("当前所选帐套没有配置数据库文件！\r\r") + kChooseFileHint);
    EXPECT_EQ(messages.messages.last().caption, QStringLiteral("提示："));
    EXPECT_EQ(messages.messages.last().icon, MsgIcon::Warning);

    EXPECT_FALSE(connector.connectTo(register_(3, QStringLiteral("分店"), QStringLiteral("Branch"))));
    // The message names the completed path with native separators. The following check makes sure
    // the failed attempt did not leave an empty database file behind.
    const QString path = QDir::toNativeSeparators(folder.filePath(QStringLiteral("data/Branch.db")));
    EXPECT_EQ(messages.lastText(), QStringLiteral("当前所选帐套配置的数据库文件[") + path
                                       + QStringLiteral("]不存在！\r\r") + kChooseFileHint);
    EXPECT_FALSE(QFileInfo::exists(path)) << "no empty file is created in its place";
    EXPECT_FALSE(dm->hasMain());

    // An empty name fails without a new message, so the count stays at 2. An unknown name gets its
    // own message.
    EXPECT_FALSE(connector.connectTo(QString()));
    EXPECT_EQ(messages.messages.size(), 2);
    EXPECT_FALSE(connector.connectTo(QStringLiteral("不存在的帐套")));
    EXPECT_EQ(messages.lastText(), QStringLiteral("帐套[不存在的帐套]不存在！"));
}

// A restore killed between its renames on a folder without hard links left the set under the name it
// was kept aside by: the login brings it back instead of calling it missing.
TEST_F(ConnectorTest, TheLoginBringsBackASetAKilledRestoreKeptAside)
{
    makeFileSet(QStringLiteral("Shop"), QStringLiteral("shop"));
    const QString path = completeDatabasePath(QStringLiteral("Shop"), folder.path());
    const QString backup = folder.filePath(QStringLiteral("shop.bak"));
    // A backup of the set, so the helper can start a restore from it and kill it while the set's
    // file sits under keptAsideFileName(path).
    DatabaseBackup::backup(*Database::open(ConnectionSpec::sqlite(path)), backup);
    ASSERT_TRUE(testsupport::killRestoreWhileTheSetIsAside(backup, path));
    AccountSetConnector connector(*dm);
    ASSERT_TRUE(connector.connectTo(register_(1, QStringLiteral("总店"), QStringLiteral("Shop"))))
        << messages.lastText().toStdString();
    EXPECT_EQ(marker(), QStringLiteral("shop"));
    // Connecting renamed the kept-aside file back to the set's path, so no file remains under the
    // aside name.
    EXPECT_FALSE(QFileInfo::exists(keptAsideFileName(path)));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ConnectorTest, AFileThatIsNoDatabaseFailsWithTheDriversReason)
{
    QDir().mkpath(folder.filePath(QStringLiteral("data")));
    QFile junk(folder.filePath(QStringLiteral("data/Junk.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' cannot be read as an SQLite database, so the driver rejects the file. Its
    // reason must follow the prefix, and progress still ends at 100%.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    AccountSetConnector connector(*dm, [this](const QString &text) { progress << text; });
    EXPECT_FALSE(connector.connectTo(register_(1, QStringLiteral("坏"), QStringLiteral("Junk"))));
    EXPECT_FALSE(dm->hasMain());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("数据库连接失败！原因：")));
    EXPECT_GT(messages.lastText().size(), QStringLiteral("数据库连接失败！原因：").size());
    EXPECT_EQ(progress.last(), QStringLiteral("100%"));
}

// A server account set on the test cluster, reached over TCP where logins need their password.
class ServerConnectorTest : public testsupport::EngineTest, protected ConnectorFolder {
protected:
    void prepare() override
    {
        // The server's spec for admin connections. The MARK row goes into the scratch database
        // that db() holds for this test.
        server = testsupport::postgresServer();
        db().exec(QStringLiteral("CREATE TABLE MARK (NAME TEXT)"));
        db().exec(QStringLiteral("INSERT INTO MARK VALUES ('server')"));
    }

    void TearDown() override
    {
        dm->closeDatabase(); // the test database cannot be dropped while connected
        EngineTest::TearDown();
        // Roles are dropped only after the test database is gone. execMayFail keeps a role that is
        // already missing from failing the teardown.
        if (roles.isEmpty())
            return;
        auto admin = Database::open(*server);
        for (const QString &role : roles)
            admin->execMayFail(QStringLiteral("DROP ROLE IF EXISTS ") + role);
    }

    QString createRole(const QString &prefix, const QString &password)
    {
        // Twelve hex digits of a random UUID keep role names from clashing between runs.
        const QString role = prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
        auto admin = Database::open(*server);
        // A role name cannot be bound; this one is made of letters and hex digits only.
        admin->exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password));
        roles << role;
        // The grant lets the new role read the marker row.
        db().exec(QStringLiteral("GRANT SELECT ON MARK TO ") + role);
        return role;
    }

    AccountSet serverSet(const QString &user, const QString &password)
    {
        AccountSet set;
        set.xh = 1;
        set.name = QStringLiteral("服务器帐套");
        set.dbType = 1;
        // The loopback address with the server's port, joined by a comma the way serverSpec splits
        // it.
        set.serverName = QStringLiteral("127.0.0.1,%1").arg(server->port);
        set.serverDatabase = scratch().spec().database;
        set.userId = user;
        set.userPass = password;
        set.timeout = 5;
        return set;
    }

    std::optional<ConnectionSpec> server;
    QStringList roles;
};

TEST_P(ServerConnectorTest, ConnectsWithTheRightPasswordAndRefusesAWrongOne)
{
    const QString role = createRole(QStringLiteral("clerk_"), QStringLiteral("Secret9"));
    AccountSetConnector connector(*dm, [this](const QString &text) { progress << text; });

    ASSERT_TRUE(connector.connectTo(serverSet(role, QStringLiteral("Secret9")))) << messages.lastText().toStdString();
    EXPECT_EQ(marker(), QStringLiteral("server"));
    EXPECT_EQ(dm->state().engine, Engine::PostgreSQL);
    EXPECT_EQ(dm->state().databaseName, scratch().spec().database);
    EXPECT_EQ(dm->main().spec().port, server->port);
    // A statement_timeout of 0 means the set's 5-second timeout did not become a limit on
    // statements.
    EXPECT_EQ(dm->main().scalar(QStringLiteral("SHOW statement_timeout")).toString(), QStringLiteral("0"));
    EXPECT_EQ(progress.first(), QStringLiteral("0%"));
    EXPECT_EQ(progress.last(), QStringLiteral("100%"));
    EXPECT_TRUE(messages.messages.isEmpty());

    // A wrong password drops the earlier connection. The reported reason comes from the server and
    // names the role.
    EXPECT_FALSE(connector.connectTo(serverSet(role, QStringLiteral("wrong"))));
    EXPECT_FALSE(dm->hasMain());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("数据库连接失败！原因：")));
    EXPECT_TRUE(messages.lastText().contains(role)) << messages.lastText().toStdString();
    EXPECT_EQ(messages.messages.last().caption, QStringLiteral("提示："));
}

TEST_P(ServerConnectorTest, Md5LoginsConnectWithTheDigestOfTheStoredPassword)
{
    const QString digest = md5HexUpper(QStringLiteral("Secret9"), QStringLiteral("N"));
    // The role's server password is the digest itself. The plain password therefore succeeds only
    // if serverPassword replaced it, because the role name contains md5.
    const QString role = createRole(QStringLiteral("shop_md5_"), digest);
    AccountSetConnector connector(*dm);
    ASSERT_TRUE(connector.connectTo(serverSet(role, QStringLiteral("Secret9")))) << messages.lastText().toStdString();
    EXPECT_EQ(marker(), QStringLiteral("server"));
}

TEST_P(ServerConnectorTest, AnEmptyLoginConnectsAsTheOperatingSystemUser)
{
    // On the local socket the server knows the operating-system user by name; give that user a role.
#ifdef Q_OS_UNIX
    const QString osUser = QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
#else
    GTEST_SKIP() << "the server knows local users by name only on Unix sockets";
    const QString osUser;
#endif
    // osUser is spliced unbound into CREATE ROLE and GRANT, so it must be a plain identifier.
    ASSERT_TRUE(SqlDialect::isPlainIdentifier(osUser));
    auto admin = Database::open(*server);
    // The role is created, and listed for dropping, only when missing, so a role the user already
    // had survives teardown.
    if (!admin->scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {osUser}).isValid()) {
        admin->exec(QStringLiteral("CREATE ROLE ") + osUser + QStringLiteral(" LOGIN"));
        roles << osUser;
    }
    db().exec(QStringLiteral("GRANT SELECT ON MARK TO ") + osUser);

    // With an empty user, serverSpec drops the password, so its value does not matter.
    AccountSet set = serverSet(QString(), QStringLiteral("ignored"));
    // Uses the test server's own host instead of the loopback address, so the connection goes the
    // way the comment above describes.
    set.serverName = server->host + u',' + QString::number(server->port);
    AccountSetConnector connector(*dm);
    ASSERT_TRUE(connector.connectTo(set)) << messages.lastText().toStdString();
    EXPECT_EQ(dm->main().scalar(QStringLiteral("SELECT current_user")).toString(), osUser);
    EXPECT_EQ(marker(), QStringLiteral("server"));
}

INSTANTIATE_ON_ENGINE(ServerConnectorTest, Engine::PostgreSQL);

} // namespace
