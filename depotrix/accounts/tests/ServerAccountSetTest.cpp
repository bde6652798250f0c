/*
 * Exercises creating, opening and managing logins for server account sets on a PostgreSQL cluster,
 * over TCP, as the registry rows name them. Each test gets fresh roles from prepare(): a creator
 * that may make databases and roles, a clerk that may only log in, and a login that may make
 * databases but not roles. row() builds registry rows and records their databases, and newLogin()
 * records the extra logins, so TearDown can drop them all. create() runs AccountSetSetup against
 * the fixture's registry, and open() connects a fresh DataModule through AccountSetConnector.
 * Catalogue queries then check ownership and membership. The last test runs creation in a
 * memory-capped child and kills it at chosen statements.
 */
#include "depotrix/accounts/AccountSetSetup.h"
#include "depotrix/shell/app/AccountSetConnection.h"
#include "depotrix/shell/app/DataModule.h"

#include "depotrix/accounts/logins/DatabaseLogins.h"

#include "common/AccountSetRegistry.h"
#include "common/PostgresAdmin.h"
#include "common/StatementObserver.h"
#include "testsupport/FakeHttpServer.h"
#include "testsupport/LimitedChild.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Takes the first 12 characters of a random UUID written as 32 bare hex digits. That gives 48
// random bits with no braces or dashes, so the names built from it stay plain identifiers, and two
// tests share a name only by chance.
QString uniqueSuffix()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Server account sets on the test cluster, created and opened over TCP as the registry rows name
// them, by logins made for each test and removed again at the end.
class ServerAccountSetTest : public testsupport::EngineTest {
protected:
    // Each role gets its own suffix. The clerk has no CREATEDB, and dbOnly has CREATEDB without
    // CREATEROLE, which is the case CreatingNeedsALoginThatMayAlsoMakeTheOwnerRole relies on.
    void prepare() override
    {
        m_server = *testsupport::postgresServer();
        m_creator = QStringLiteral("creator_") + uniqueSuffix();
        m_clerk = QStringLiteral("clerk_") + uniqueSuffix();
        m_dbOnly = QStringLiteral("dbonly_") + uniqueSuffix();
        // Names of letters and hex digits made here; role names cannot be bound.
        admin()->exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB CREATEROLE PASSWORD 'creator-pw'").arg(m_creator));
        admin()->exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'clerk-pw'").arg(m_clerk));
        admin()->exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB PASSWORD 'dbonly-pw'").arg(m_dbOnly));
    }

    // m_creator stays empty when prepare() did not run, and then this fixture made nothing that
    // needs dropping.
    void TearDown() override
    {
        EngineTest::TearDown();
        if (m_creator.isEmpty())
            return;
        // The DataModule's connection is released first, because PostgreSQL refuses to drop a
        // database that still has sessions open.
        m_dm.reset();
        // row() appends its database on every call, and several tests call it more than once for
        // the same name, so each database is dropped only once.
        m_databases.removeDuplicates();
        for (const QString &database : m_databases)
            PostgresAdmin::dropDatabase(m_server, database);
        auto db = admin();
        // The creator comes last. For each role, DROP OWNED BY clears what it owns and what it was
        // granted in the postgres database, so that DROP ROLE can then succeed. Both statements
        // may fail, for example when a role is already gone, without failing the teardown.
        for (const QString &role : m_logins + QStringList{m_clerk, m_dbOnly, m_creator}) {
            db->execMayFail(QStringLiteral("DROP OWNED BY %1").arg(role));
            db->execMayFail(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        }
    }

    // Opens a connection with the cluster's admin spec, changing only the database, which defaults
    // to postgres.
    std::unique_ptr<Database> admin(const QString &database = QStringLiteral("postgres")) const
    {
        ConnectionSpec spec = m_server;
        spec.database = database;
        return Database::open(spec);
    }

    // A server account set (dbType 1) whose serverName is written as host and port joined by a
    // comma. The database is recorded for teardown even if the test never creates it.
    AccountSet row(const QString &database, const QString &user, const QString &password)
    {
        AccountSet set = AccountSetSetup::newRow(0, QDate(2026, 3, 1));
        set.name = QStringLiteral("服务器帐套");
        set.dbType = 1;
        set.serverName = QStringLiteral("127.0.0.1,%1").arg(m_server.port);
        set.serverDatabase = database;
        set.userId = user;
        set.userPass = password;
        m_databases << database;
        return set;
    }

    // A login's own connection to a database, over TCP as the account sets reach it.
    std::unique_ptr<Database> connectAs(const QString &user, const QString &password, const QString &database) const
    {
        return Database::open(
            ConnectionSpec::postgres(QStringLiteral("127.0.0.1,%1").arg(m_server.port), database, user, password));
    }

    // Returns the name of the role that owns the database this connection is on.
    static QString databaseOwner(Database &db)
    {
        return db
            .scalar(
                QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()"))
            .toString();
    }

    // Tables, views and sequences of the account set with an owner other than `owner`.
    static QStringList ownedByOthers(Database &db, const QString &owner)
    {
        // Finds the public-schema relations of kinds r, v and S (tables, views, sequences) whose
        // owner differs from `owner`. The result is sorted, so an empty list means every such
        // relation belongs to `owner`.
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'S') "
                           "AND pg_get_userbyid(c.relowner) <> ? ORDER BY 1"),
            {owner});
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    // Counts the same relation kinds in the public schema as ownedByOthers, whatever their owner.
    static int relationCount(Database &db)
    {
        return db
            .scalar(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                   "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'S')"))
            .toInt();
    }

    // pg_has_role with MEMBER is true when the login is the role itself or belongs to it, directly
    // or through other roles.
    static bool isMember(Database &db, const QString &login, const QString &role)
    {
        return db.scalar(QStringLiteral("SELECT pg_has_role(?, ?, 'MEMBER')"), {login, role}).toBool();
    }

    // The setup gets a callback that returns no value for any string it is given. The sink's
    // replies are set to a single yes just before creating, so the setup's question is answered
    // yes.
    bool create(const AccountSet &set)
    {
        AccountSetSetup setup(m_folder.path(), *m_registry, m_sink, [](const QString &) { return std::nullopt; });
        m_sink.replies = {MsgYes};
        return setup.create(set, false);
    }

    // Each call replaces m_dm, so the DataModule from a previous open is destroyed before the new
    // one connects.
    bool open(const AccountSet &set)
    {
        m_dm = std::make_unique<DataModule>(m_folder.path(), m_sink, m_launcher);
        return AccountSetConnector(*m_dm).connectTo(set);
    }

    // Opens the set with the IP service of Depotrix at `serviceUrl`.
    bool openThroughService(const AccountSet &set, const QString &serviceUrl)
    {
        // The service URL is written to the IPService setting under the key Depotrix before
        // connecting, so the connector reads it on this connection.
        m_dm = std::make_unique<DataModule>(m_folder.path(), m_sink, m_launcher);
        m_dm->settings().writeString(QStringLiteral("IPService"), QStringLiteral("Depotrix"), serviceUrl);
        return AccountSetConnector(*m_dm).connectTo(set);
    }

    // A login the test makes (dropped at the end); it holds "md5" when `digest`.
    QString newLogin(bool digest = false)
    {
        // The login is recorded before it exists, so teardown drops it even when the test fails
        // partway. The md5 prefix is what marks a digest login in the digest test.
        m_logins << (digest ? QStringLiteral("shop_md5_") : QStringLiteral("shop_")) + uniqueSuffix();
        return m_logins.last();
    }

    // Only a DbError counts as a refused connection; any other exception propagates. A successful
    // connection is dropped at once.
    bool canConnect(const QString &user, const QString &password, const QString &database) const
    {
        try {
            connectAs(user, password, database);
            return true;
        } catch (const DbError &) {
            return false;
        }
    }

    ConnectionSpec m_server;
    QString m_creator, m_clerk, m_dbOnly;
    QStringList m_logins;
    QStringList m_databases;
    QTemporaryDir m_folder;
    // Members are initialised in declaration order, so m_folder already exists when the registry
    // is opened in its path.
    std::unique_ptr<Database> m_registry = AccountSetRegistry::open(m_folder.path());
    RecordingMessageSink m_sink;
    RecordingLauncher m_launcher;
    // Declared last, so it is destroyed before the registry, sink and launcher it was built with;
    // TearDown resets it earlier anyway.
    std::unique_ptr<DataModule> m_dm;
};

// newRow proposes MyDB followed by the date as yyyyMMdd, so 2031-07-19 gives MyDB20310719. A
// complete creation leaves GG_XTBL holding one row.
TEST_P(ServerAccountSetTest, ASetCreatedUnderTheDefaultNameOpens)
{
    // The date is this test's own, so no other test of the cluster proposes the same name.
    const AccountSet proposed = AccountSetSetup::newRow(0, QDate(2031, 7, 19));
    ASSERT_EQ(proposed.serverDatabase, QStringLiteral("MyDB20310719"));
    const AccountSet set = row(proposed.serverDatabase, m_creator, QStringLiteral("creator-pw"));
    ASSERT_TRUE(create(set)) << m_sink.lastText().toStdString();

    ASSERT_TRUE(open(set)) << m_sink.lastText().toStdString();
    EXPECT_TRUE(m_dm->main().tableExists(QStringLiteral("GG_XTBL")));
    EXPECT_EQ(m_dm->main().scalar(QStringLiteral("SELECT count(*) FROM GG_XTBL")).toInt(), 1);
}

TEST_P(ServerAccountSetTest, AServerNamedByItsServiceAccountOpensAtThePublishedAddress)
{
    // The database is created under a plain name; only the host in serverName differs when it is
    // opened.
    const QString name = QStringLiteral("ip_") + uniqueSuffix();
    ASSERT_TRUE(create(row(name, m_creator, QStringLiteral("creator-pw")))) << m_sink.lastText().toStdString();
    FakeHttpServer service([](const FakeHttpRequest &request) {
        return FakeHttpResponse::text(request.value(QStringLiteral("userId")) == QStringLiteral("shop.org")
                                          ? QStringLiteral("127.0.0.1")
                                          : QString());
    });
    AccountSet set = row(name, m_creator, QStringLiteral("creator-pw"));
    // The leading space and upper-case letters show the host is trimmed and lower-cased before the
    // service is asked.
    set.serverName = QStringLiteral(" Shop.ORG,%1").arg(m_server.port);
    ASSERT_TRUE(openThroughService(set, service.baseUrl())) << m_sink.lastText().toStdString();
    EXPECT_TRUE(m_dm->main().tableExists(QStringLiteral("GG_XTBL")));

    // Nothing published: no connection is tried, and the user hears why.
    set.serverName = QStringLiteral("nobody.top,%1").arg(m_server.port);
    m_sink.messages.clear();
    EXPECT_FALSE(openThroughService(set, service.baseUrl()));
    EXPECT_FALSE(m_dm->hasMain());
    ASSERT_EQ(m_sink.messages.size(), 1);
    EXPECT_TRUE(m_sink.lastText().contains(QStringLiteral("nobody.top")));
    // Each of the two opens asked the service once, including the one that got no address.
    EXPECT_EQ(service.requests.size(), 2);
}

TEST_P(ServerAccountSetTest, ALoginMadeByTheToolOpensItsSetAndAChangedPasswordReplacesTheOld)
{
    // The password a'b carries a quote, checking that it reaches the server quoted rather than
    // ending the statement.
    const QString name = QStringLiteral("logins_") + uniqueSuffix();
    ASSERT_TRUE(create(row(name, m_creator, QStringLiteral("creator-pw")))) << m_sink.lastText().toStdString();
    auto tool = connectAs(m_creator, QStringLiteral("creator-pw"), name);
    DatabaseLogins logins(*tool, m_sink);

    const QString login = newLogin();
    ASSERT_TRUE(logins.create(login, QStringLiteral("a'b"), QStringLiteral("a'b"))) << m_sink.lastText().toStdString();
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("新建用户成功！"));
    // A new login is made a member of the set's owner role, <database>_owner, which is what lets
    // it alter tables in the following step.
    EXPECT_TRUE(isMember(*tool, login, name + QStringLiteral("_owner")));
    ASSERT_TRUE(open(row(name, login, QStringLiteral("a'b")))) << m_sink.lastText().toStdString();
    EXPECT_NO_THROW(m_dm->main().exec(QStringLiteral("ALTER TABLE BM_CK ADD COLUMN X2 integer")));
    m_dm.reset();

    // A wrong old password must fail without changing the password, as the next canConnect check
    // with a'b confirms.
    EXPECT_FALSE(
        logins.changePassword(login, QStringLiteral("wrong"), QStringLiteral("new-pw"), QStringLiteral("new-pw")));
    EXPECT_TRUE(m_sink.lastText().startsWith(QStringLiteral("修改密码失败！原因：")))
        << m_sink.lastText().toStdString();
    EXPECT_TRUE(canConnect(login, QStringLiteral("a'b"), name));
    ASSERT_TRUE(logins.changePassword(login, QStringLiteral("a'b"), QStringLiteral("new-pw"), QStringLiteral("new-pw")))
        << m_sink.lastText().toStdString();
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("修改密码成功！"));
    EXPECT_TRUE(canConnect(login, QStringLiteral("new-pw"), name));
    EXPECT_FALSE(canConnect(login, QStringLiteral("a'b"), name));
    // No password is ever shown.
    for (const Message &message : m_sink.messages)
        EXPECT_FALSE(message.text.contains(QStringLiteral("new-pw")) || message.text.contains(QStringLiteral("a'b")));

    // An existing name fails with the server's reason and leaves no second membership behind.
    m_sink.messages.clear();
    // m_clerk already exists on the cluster. Creating it again fails, and the membership grant
    // must not be left behind for a role this tool did not create.
    EXPECT_FALSE(logins.create(m_clerk, QStringLiteral("x"), QStringLiteral("x")));
    EXPECT_TRUE(m_sink.lastText().startsWith(QStringLiteral("新建用户失败！原因：")))
        << m_sink.lastText().toStdString();
    EXPECT_FALSE(isMember(*tool, m_clerk, name + QStringLiteral("_owner")));
}

TEST_P(ServerAccountSetTest, ADigestLoginsPasswordIsTheUpperCaseDigestOnBothSidesOfAChange)
{
    // A login whose name carries the md5 mark gets, as its server password, an upper-case hex
    // digest in place of the typed text.
    const QString name = QStringLiteral("digest_") + uniqueSuffix();
    ASSERT_TRUE(create(row(name, m_creator, QStringLiteral("creator-pw")))) << m_sink.lastText().toStdString();
    auto tool = connectAs(m_creator, QStringLiteral("creator-pw"), name);
    DatabaseLogins logins(*tool, m_sink);
    const QString login = newLogin(true);
    ASSERT_TRUE(logins.create(login, QStringLiteral("abc"), QStringLiteral("abc"))) << m_sink.lastText().toStdString();
    // The plain password is refused and the digest string is accepted, which shows the server
    // holds the digest as the literal password.
    EXPECT_TRUE(canConnect(login, QStringLiteral("900150983CD24FB0D6963F7D28E17F72"), name));
    EXPECT_FALSE(canConnect(login, QStringLiteral("abc"), name));
    // The program connects with the digest of the registry's password.
    ASSERT_TRUE(open(row(name, login, QStringLiteral("abc")))) << m_sink.lastText().toStdString();
    m_dm.reset();

    // A change also checks the old password through the digest: abc is accepted, and afterwards
    // only the new digest string connects.
    ASSERT_TRUE(logins.changePassword(login, QStringLiteral("abc"), QStringLiteral("xyz"), QStringLiteral("xyz")))
        << m_sink.lastText().toStdString();
    EXPECT_TRUE(canConnect(login, QStringLiteral("D16FB36F0911F878998C136191AF705E"), name));
    EXPECT_FALSE(canConnect(login, QStringLiteral("900150983CD24FB0D6963F7D28E17F72"), name));
}

TEST_P(ServerAccountSetTest, ALoginToolChecksItsFieldsInOrderAndRefusesNamesThatAreNoPlainIdentifiers)
{
    // No account set is needed, because every case here must be refused before anything is sent to
    // the server.
    auto tool = admin();
    DatabaseLogins logins(*tool, m_sink);
    // Each row leaves the earlier fields valid, so the message shows which check comes first. The
    // last name holds a quote and a semicolon and must fail the identifier rule rather than reach
    // SQL.
    const struct {
        const char *name, *password, *confirmation, *message;
    } created[] = {
        {"", "a", "a", "[用户名]还没有填写呢！"},
        {"u", "", "a", "[密码]还没有填写呢！"},
        {"u", "a", "", "[验证密码]还没有填写呢！"},
        {"u", "a", "b", "[密码]与[验证密码]不一致，请重新填写！"},
        {"u\"; DROP ROLE x; --", "a", "a", "[用户名]只能由字母、数字和下划线组成，且不能以数字开头！"},
    };
    for (const auto &c : created) {
        EXPECT_FALSE(
            logins.create(QString::fromUtf8(c.name), QString::fromUtf8(c.password), QString::fromUtf8(c.confirmation)));
        EXPECT_EQ(m_sink.lastText(), QString::fromUtf8(c.message)) << c.message;
    }
    // The same for password changes, where the old password is checked before the new one and its
    // confirmation.
    const struct {
        const char *name, *oldPassword, *newPassword, *confirmation, *message;
    } changed[] = {
        {"", "o", "n", "n", "[用户名]还没有填写呢！"},
        {"u", "", "n", "n", "[原密码]还没有填写呢！"},
        {"u", "o", "", "n", "[新密码]还没有填写呢！"},
        {"u", "o", "n", "", "[验证密码]还没有填写呢！"},
        {"u", "o", "n", "m", "[新密码]与[验证密码]不一致，请重新填写！"},
    };
    for (const auto &c : changed) {
        EXPECT_FALSE(logins.changePassword(QString::fromUtf8(c.name), QString::fromUtf8(c.oldPassword),
                                           QString::fromUtf8(c.newPassword), QString::fromUtf8(c.confirmation)));
        EXPECT_EQ(m_sink.lastText(), QString::fromUtf8(c.message)) << c.message;
    }
}

// A created set is owned by a role named after the database with _owner appended. That role owns
// the database and every table, view and sequence, cannot log in, and has the creator as a member.
TEST_P(ServerAccountSetTest, ACreatedSetBelongsToItsOwnerRole)
{
    const QString name = QStringLiteral("own_") + uniqueSuffix();
    ASSERT_TRUE(create(row(name, m_creator, QStringLiteral("creator-pw")))) << m_sink.lastText().toStdString();

    const QString owner = name + QStringLiteral("_owner");
    auto db = admin(name);
    EXPECT_EQ(databaseOwner(*db), owner);
    // More than 50 relations shows the full schema was built, not only the database.
    EXPECT_GT(relationCount(*db), 50);
    EXPECT_EQ(ownedByOthers(*db, owner), QStringList());
    EXPECT_TRUE(isMember(*db, m_creator, owner));
    EXPECT_FALSE(db->scalar(QStringLiteral("SELECT rolcanlogin FROM pg_roles WHERE rolname = ?"), {owner}).toBool());
}

TEST_P(ServerAccountSetTest, ALoginMadeAMemberMayChangeTheTables)
{
    const QString name = QStringLiteral("member_") + uniqueSuffix();
    ASSERT_TRUE(create(row(name, m_creator, QStringLiteral("creator-pw")))) << m_sink.lastText().toStdString();
    // The type change checks that a member may do more than add columns.
    const QString alterations[] = {QStringLiteral("ALTER TABLE BM_CK ADD COLUMN X1 integer"),
                                   QStringLiteral("ALTER TABLE BM_CK ALTER COLUMN X1 TYPE numeric(18,4)")};

    // Any login may open the set, but only a member changes its tables.
    {
        // The clerk can connect, but it is not yet a member, so altering the table throws.
        auto clerk = connectAs(m_clerk, QStringLiteral("clerk-pw"), name);
        EXPECT_THROW(clerk->exec(alterations[0]), DbError);
    }
    {
        auto creator = connectAs(m_creator, QStringLiteral("creator-pw"), name);
        // The creator, as a member of the owner role, adds the clerk to it.
        PostgresAdmin::addOwnerMember(*creator, m_clerk);
    }
    const AccountSet set = row(name, m_clerk, QStringLiteral("clerk-pw"));
    ASSERT_TRUE(open(set)) << m_sink.lastText().toStdString();
    for (const QString &alteration : alterations)
        EXPECT_NO_THROW(m_dm->main().exec(alteration)) << alteration.toStdString();
    EXPECT_TRUE(m_dm->main().columnExists(QStringLiteral("BM_CK"), QStringLiteral("X1")));
    // Objects changed by a member stay with the owner role, not with the login that changed them.
    EXPECT_EQ(ownedByOthers(m_dm->main(), name + QStringLiteral("_owner")), QStringList());
}

// An older set is owned by the login that created it. Opening it as that login hands the database
// and its objects to a new owner role silently; opening it as a login that may not hand it over
// leaves it as it is.
TEST_P(ServerAccountSetTest, AnOlderSetIsHandedToTheOwnerRoleWhenALoginThatMayOpensIt)
{
    // As sets were made before owner roles: the database and its objects belong to the creating login.
    const QString name = QStringLiteral("old_") + uniqueSuffix();
    const QString owner = name + QStringLiteral("_owner");
    const AccountSet byCreator = row(name, m_creator, QStringLiteral("creator-pw"));
    // template0 gives a bare database; the MARK table, its serial sequence and the view make the
    // three relations counted after the handover.
    admin()->exec(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0").arg(name, m_creator));
    {
        auto db = connectAs(m_creator, QStringLiteral("creator-pw"), name);
        db->exec(QStringLiteral("CREATE TABLE MARK (ID serial PRIMARY KEY, NAME varchar(20))"));
        db->exec(QStringLiteral("INSERT INTO MARK (NAME) VALUES ('old')"));
        db->exec(QStringLiteral("CREATE VIEW MARK_NAMES AS SELECT NAME FROM MARK"));
        // The grant lets the clerk read MARK while it still belongs to the creator.
        db->exec(QStringLiteral("GRANT SELECT ON MARK TO %1").arg(m_clerk));
    }

    // A login that may not hand it over opens it as it is.
    ASSERT_TRUE(open(row(name, m_clerk, QStringLiteral("clerk-pw")))) << m_sink.lastText().toStdString();
    EXPECT_EQ(m_dm->main().scalar(QStringLiteral("SELECT NAME FROM MARK")).toString(), QStringLiteral("old"));
    EXPECT_EQ(databaseOwner(m_dm->main()), m_creator);
    EXPECT_EQ(ownedByOthers(m_dm->main(), m_creator), QStringList());

    // Opening as the creator performs the handover, since the creator may make roles and owns
    // everything in the database.
    ASSERT_TRUE(open(byCreator)) << m_sink.lastText().toStdString();
    EXPECT_EQ(databaseOwner(m_dm->main()), owner);
    EXPECT_EQ(ownedByOthers(m_dm->main(), owner), QStringList());
    EXPECT_EQ(relationCount(m_dm->main()), 3); // the table, its sequence and the view
    EXPECT_TRUE(isMember(m_dm->main(), m_creator, owner));
    EXPECT_EQ(m_dm->main().scalar(QStringLiteral("SELECT NAME FROM MARK_NAMES")).toString(), QStringLiteral("old"));
    EXPECT_NO_THROW(m_dm->main().exec(QStringLiteral("ALTER TABLE MARK ADD COLUMN X1 integer")));
    // The handover must not ask or tell the user anything.
    EXPECT_TRUE(m_sink.messages.isEmpty()) << m_sink.lastText().toStdString();
}

TEST_P(ServerAccountSetTest, CreatingNeedsALoginThatMayAlsoMakeTheOwnerRole)
{
    const QString name = QStringLiteral("dbonly_") + uniqueSuffix();
    // A login with CREATEDB but without CREATEROLE cannot make the owner role.
    EXPECT_FALSE(create(row(name, m_dbOnly, QStringLiteral("dbonly-pw"))));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("[用户名]必须是可以创建数据库的用户！"));
    // The refusal comes before CREATE DATABASE, so no half-made database is left behind.
    EXPECT_FALSE(PostgresAdmin::databaseExists(m_server, name));
}

// Counts the statements of the creation that follow its CREATE DATABASE, and kills the program (as kill -9
// would) just before the `killAt`-th of them; the count when it was never reached.
int creationKilledAt(const std::function<bool()> &create, int killAt)
{
    // seen stays -1 until the CREATE DATABASE statement is observed, and that statement sets it to
    // 0 without being counted. Each later statement first increments it, so killAt 1 kills just
    // before the first statement after CREATE DATABASE. killAt 0 never matches, so the creation
    // finishes and seen becomes its number of later statements. If no CREATE DATABASE is seen, -1
    // is returned.
    int seen = -1;
    observeStatements([&](const QString &sql, const QVariantList &) {
        if (seen >= 0 && ++seen == killAt)
            ::raise(SIGKILL);
        if (seen < 0 && sql.startsWith(QLatin1String("CREATE DATABASE")))
            seen = 0;
    });
    create();
    // Removes the observer so later statements in this process are not counted.
    observeStatements({});
    return seen;
}

// 创建正式数据库 killed at any step on the server leaves a set that no login opens as whole, and creating
// it again replaces that set without asking for a password it never had.
TEST_P(ServerAccountSetTest, ACreationKilledAtAnyStepIsRefusedAtLoginAndCreatedAgain)
{
    // Every kill leaves the database on the server. Opening it must then be refused with a message
    // saying it was not finished, and creating it again must replace it.
    const QString name = QStringLiteral("killed_") + uniqueSuffix();
    const AccountSet set = row(name, m_creator, QStringLiteral("creator-pw"));
    const auto createInChild = [&](int killAt) {
        // Each creation runs in a child capped at 1 GiB (1 << 30), so SIGKILL ends the child only.
        // The child reports its count as text, and that text is read as the step count.
        return testsupport::runInLimitedChild(qint64(1) << 30, [&] {
            // The child's own registry connection: the test's stays untouched by the kill.
            const std::unique_ptr<Database> registry = AccountSetRegistry::open(m_folder.path());
            AccountSetSetup setup(m_folder.path(), *registry, m_sink, [](const QString &) { return std::nullopt; });
            // The child works on its own copy of the sink, so this yes reply is set again inside
            // it.
            m_sink.replies = {MsgYes};
            return QString::number(creationKilledAt([&] { return setup.create(set, false); }, killAt));
        });
    };
    // Counts the catalogue rows of the set now open; needs m_dm to be open.
    const auto catalogueRows = [&] {
        return m_dm->main().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_TB_ZB")).toInt();
    };
    // The first creation also fills the registry's catalogue; the steps are those of every later one.
    ASSERT_TRUE(create(set)) << m_sink.lastText().toStdString();
    PostgresAdmin::dropDatabase(m_server, name);
    const testsupport::ChildOutcome whole = createInChild(0);
    const int steps = whole.text.toInt();
    // At least 11 steps, so the kill points below are spread through the creation.
    ASSERT_GT(steps, 10) << (whole.failure + whole.text).toStdString();
    ASSERT_TRUE(open(set)) << m_sink.lastText().toStdString();
    const int wholeCatalogue = catalogueRows();
    ASSERT_GT(wholeCatalogue, 0);
    m_dm.reset();
    PostgresAdmin::dropDatabase(m_server, name);

    // The kill points are the first few statements, then the quarters and the last two. For
    // example, 40 steps gives 1, 2, 3, 5, 8, 10, 20, 30, 39 and 40. At killAt == steps the kill
    // comes just before the final statement.
    for (const int killAt : {1, 2, 3, 5, 8, steps / 4, steps / 2, steps * 3 / 4, steps - 1, steps}) {
        SCOPED_TRACE(killAt);
        const testsupport::ChildOutcome killed = createInChild(killAt);
        ASSERT_FALSE(killed.finished) << "the creation was not killed; it counted " << killed.text.toStdString();
        ASSERT_TRUE(PostgresAdmin::databaseExists(m_server, name));

        EXPECT_FALSE(open(set));
        EXPECT_TRUE(m_sink.lastText().contains(QStringLiteral("没有创建完成"))) << m_sink.lastText().toStdString();
        // Creating again must succeed, even though the setup's callback supplies no password.
        ASSERT_TRUE(create(set)) << m_sink.lastText().toStdString();
        ASSERT_TRUE(open(set)) << m_sink.lastText().toStdString();
        // The recreated set must carry the same catalogue as an uninterrupted creation.
        EXPECT_EQ(catalogueRows(), wholeCatalogue);
        m_dm.reset();
        PostgresAdmin::dropDatabase(m_server, name);
    }
}

// Runs these tests only on the PostgreSQL engine.
INSTANTIATE_ON_ENGINE(ServerAccountSetTest, Engine::PostgreSQL);

} // namespace
