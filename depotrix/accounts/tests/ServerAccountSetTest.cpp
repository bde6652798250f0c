#include "depotrix/accounts/AccountSetSetup.h"
#include "depotrix/shell/app/AccountSetConnection.h"
#include "depotrix/shell/app/DataModule.h"

#include "common/AccountSetRegistry.h"
#include "common/PostgresAdmin.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

QString uniqueSuffix()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Server account sets on the test cluster, created and opened over TCP as the registry rows name
// them, by logins made for each test and removed again at the end.
class ServerAccountSetTest : public testsupport::EngineTest {
protected:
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

    void TearDown() override
    {
        EngineTest::TearDown();
        if (m_creator.isEmpty())
            return;
        m_dm.reset();
        m_databases.removeDuplicates();
        for (const QString &database : m_databases)
            PostgresAdmin::dropDatabase(m_server, database);
        auto db = admin();
        for (const QString &role : {m_clerk, m_dbOnly, m_creator}) {
            db->execMayFail(QStringLiteral("DROP OWNED BY %1").arg(role));
            db->execMayFail(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        }
    }

    std::unique_ptr<Database> admin(const QString &database = QStringLiteral("postgres")) const
    {
        ConnectionSpec spec = m_server;
        spec.database = database;
        return Database::open(spec);
    }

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

    static QString databaseOwner(Database &db)
    {
        return db.scalar(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()"))
            .toString();
    }

    // Tables, views and sequences of the account set with an owner other than `owner`.
    static QStringList ownedByOthers(Database &db, const QString &owner)
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                             "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'S') "
                                             "AND pg_get_userbyid(c.relowner) <> ? ORDER BY 1"),
                              {owner});
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    static int relationCount(Database &db)
    {
        return db.scalar(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                        "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'S')"))
            .toInt();
    }

    static bool isMember(Database &db, const QString &login, const QString &role)
    {
        return db.scalar(QStringLiteral("SELECT pg_has_role(?, ?, 'MEMBER')"), {login, role}).toBool();
    }

    bool create(const AccountSet &set)
    {
        AccountSetSetup setup(m_folder.path(), *m_registry, m_sink, [](const QString &) { return std::nullopt; });
        m_sink.replies = {MsgYes};
        return setup.create(set, false);
    }

    bool open(const AccountSet &set)
    {
        m_dm = std::make_unique<DataModule>(m_folder.path(), m_sink, m_launcher);
        return AccountSetConnector(*m_dm).connectTo(set);
    }

    ConnectionSpec m_server;
    QString m_creator, m_clerk, m_dbOnly;
    QStringList m_databases;
    QTemporaryDir m_folder;
    std::unique_ptr<Database> m_registry = AccountSetRegistry::open(m_folder.path());
    RecordingMessageSink m_sink;
    RecordingLauncher m_launcher;
    std::unique_ptr<DataModule> m_dm;
};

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

TEST_P(ServerAccountSetTest, ACreatedSetBelongsToItsOwnerRole)
{
    const QString name = QStringLiteral("own_") + uniqueSuffix();
    ASSERT_TRUE(create(row(name, m_creator, QStringLiteral("creator-pw")))) << m_sink.lastText().toStdString();

    const QString owner = name + QStringLiteral("_owner");
    auto db = admin(name);
    EXPECT_EQ(databaseOwner(*db), owner);
    EXPECT_GT(relationCount(*db), 50);
    EXPECT_EQ(ownedByOthers(*db, owner), QStringList());
    EXPECT_TRUE(isMember(*db, m_creator, owner));
    EXPECT_FALSE(db->scalar(QStringLiteral("SELECT rolcanlogin FROM pg_roles WHERE rolname = ?"), {owner}).toBool());
}

TEST_P(ServerAccountSetTest, ALoginMadeAMemberMayChangeTheTables)
{
    const QString name = QStringLiteral("member_") + uniqueSuffix();
    ASSERT_TRUE(create(row(name, m_creator, QStringLiteral("creator-pw")))) << m_sink.lastText().toStdString();
    const QString alterations[] = {QStringLiteral("ALTER TABLE BM_CK ADD COLUMN X1 integer"),
                                   QStringLiteral("ALTER TABLE BM_CK ALTER COLUMN X1 TYPE numeric(18,4)")};

    // Any login may open the set, but only a member changes its tables.
    {
        auto clerk = connectAs(m_clerk, QStringLiteral("clerk-pw"), name);
        EXPECT_THROW(clerk->exec(alterations[0]), DbError);
    }
    {
        auto creator = connectAs(m_creator, QStringLiteral("creator-pw"), name);
        PostgresAdmin::addOwnerMember(*creator, m_clerk);
    }
    const AccountSet set = row(name, m_clerk, QStringLiteral("clerk-pw"));
    ASSERT_TRUE(open(set)) << m_sink.lastText().toStdString();
    for (const QString &alteration : alterations)
        EXPECT_NO_THROW(m_dm->main().exec(alteration)) << alteration.toStdString();
    EXPECT_TRUE(m_dm->main().columnExists(QStringLiteral("BM_CK"), QStringLiteral("X1")));
    EXPECT_EQ(ownedByOthers(m_dm->main(), name + QStringLiteral("_owner")), QStringList());
}

TEST_P(ServerAccountSetTest, AnOlderSetIsHandedToTheOwnerRoleWhenALoginThatMayOpensIt)
{
    // As sets were made before owner roles: the database and its objects belong to the creating login.
    const QString name = QStringLiteral("old_") + uniqueSuffix();
    const QString owner = name + QStringLiteral("_owner");
    const AccountSet byCreator = row(name, m_creator, QStringLiteral("creator-pw"));
    admin()->exec(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0").arg(name, m_creator));
    {
        auto db = connectAs(m_creator, QStringLiteral("creator-pw"), name);
        db->exec(QStringLiteral("CREATE TABLE MARK (ID serial PRIMARY KEY, NAME varchar(20))"));
        db->exec(QStringLiteral("INSERT INTO MARK (NAME) VALUES ('old')"));
        db->exec(QStringLiteral("CREATE VIEW MARK_NAMES AS SELECT NAME FROM MARK"));
        db->exec(QStringLiteral("GRANT SELECT ON MARK TO %1").arg(m_clerk));
    }

    // A login that may not hand it over opens it as it is.
    ASSERT_TRUE(open(row(name, m_clerk, QStringLiteral("clerk-pw")))) << m_sink.lastText().toStdString();
    EXPECT_EQ(m_dm->main().scalar(QStringLiteral("SELECT NAME FROM MARK")).toString(), QStringLiteral("old"));
    EXPECT_EQ(databaseOwner(m_dm->main()), m_creator);
    EXPECT_EQ(ownedByOthers(m_dm->main(), m_creator), QStringList());

    ASSERT_TRUE(open(byCreator)) << m_sink.lastText().toStdString();
    EXPECT_EQ(databaseOwner(m_dm->main()), owner);
    EXPECT_EQ(ownedByOthers(m_dm->main(), owner), QStringList());
    EXPECT_EQ(relationCount(m_dm->main()), 3);  // the table, its sequence and the view
    EXPECT_TRUE(isMember(m_dm->main(), m_creator, owner));
    EXPECT_EQ(m_dm->main().scalar(QStringLiteral("SELECT NAME FROM MARK_NAMES")).toString(), QStringLiteral("old"));
    EXPECT_NO_THROW(m_dm->main().exec(QStringLiteral("ALTER TABLE MARK ADD COLUMN X1 integer")));
    EXPECT_TRUE(m_sink.messages.isEmpty()) << m_sink.lastText().toStdString();
}

TEST_P(ServerAccountSetTest, CreatingNeedsALoginThatMayAlsoMakeTheOwnerRole)
{
    const QString name = QStringLiteral("dbonly_") + uniqueSuffix();
    EXPECT_FALSE(create(row(name, m_dbOnly, QStringLiteral("dbonly-pw"))));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("[用户名]必须是可以创建数据库的用户！"));
    EXPECT_FALSE(PostgresAdmin::databaseExists(m_server, name));
}

INSTANTIATE_ON_ENGINE(ServerAccountSetTest, Engine::PostgreSQL);

} // namespace
