/*
 * Checks, on SQLite and on PostgreSQL, that registry actions run on a set other than the session's
 * leave the logged-in session alone. SetUp registers two account sets, each with a clerk named
 * after it, and logs in to the first. answerWindows polls for modal windows and answers them: it
 * types the password into prompts and closes the upgrade and login dialogs. expectSessionOnHomeSet
 * checks the state and the main connection after each action. TearDown closes the session, then
 * drops any PostgreSQL databases the test made.
 */
#include "depotrix/accounts/ui/AccountSetRegistryDialog.h"
#include "depotrix/accounts/ui/DatabaseLoginsDialog.h"
#include "depotrix/accounts/ui/UpgradeDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/login/AccountSetSwitch.h"
#include "depotrix/shell/ui/login/ChangeAccountSetDialog.h"

#include "common/AccountSetRegistry.h"
#include "common/PostgresAdmin.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Two account sets on one engine, "本店" and "分店", each with its own clerk; the session is logged
// into "本店". The registry dialog is opened from the account-set switch, as the main window does.
class RegistryBesideSessionTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // Without a configured PostgreSQL server the PostgreSQL run is skipped; otherwise that
        // server is kept in m_server for creating, opening and dropping databases.
        if (GetParam() == Engine::PostgreSQL) {
            const auto server = testsupport::postgresServer();
            if (!server)
                GTEST_SKIP() << "no PostgreSQL test server (DEPOTRIX_TEST_PG)";
            m_server = *server;
        }
        QDir().mkpath(m_home.filePath(QStringLiteral("data")));
        addAccountSet(1, QStringLiteral("本店"), QStringLiteral("本店店员"));
        addAccountSet(2, QStringLiteral("分店"), QStringLiteral("分店店员"));
        AccountSetSwitch login(m_dm);
        // Index 0 is the first registered set, 本店, and logging in there as clerk/pw must succeed
        // before any test runs.
        ASSERT_TRUE(login.logIn(0, QStringLiteral("clerk"), QStringLiteral("pw"))) << qPrintable(m_sink.lastText());
        // Clearing the sink means lastText in a test shows only that test's messages.
        m_sink.messages.clear();
    }

    void TearDown() override
    {
        // The session is closed before any database is dropped. In the SQLite run m_databases is
        // empty and nothing is dropped.
        m_dm.closeDatabase();
        for (const QString &database : m_databases)
            PostgresAdmin::dropDatabase(m_server, database);
    }

    void addAccountSet(int xh, const QString &name, const QString &clerk)
    {
        AccountSet set;
        set.xh = xh;
        set.name = name;
        // The set number doubles as the day, so set 1 is created on the 1st and set 2 on the 2nd,
        // both at 08:00.
        set.created = QDateTime(QDate(2024, 1, xh), QTime(8, 0));
        if (GetParam() == Engine::SQLite) {
            set.fileName = QStringLiteral("set%1.db").arg(xh);
            m_specs << ConnectionSpec::sqlite(m_home.filePath(QStringLiteral("data/") + set.fileName));
        } else {
            set.dbType = 1;
            // Each PostgreSQL database name is rb_ followed by the first 12 characters of a fresh
            // UUID's 128-bit hex form, so runs do not clash.
            set.serverDatabase = QStringLiteral("rb_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            // The port is appended after a comma only when it is above zero: host db with port
            // 5432 gives "db,5432", and port 0 gives just "db".
            set.serverName = m_server.host + (m_server.port > 0 ? u',' + QString::number(m_server.port) : QString());
            set.userId = m_server.user;
            set.userPass = m_server.password;
            PostgresAdmin::createDatabase(m_server, set.serverDatabase);
            m_databases << set.serverDatabase;
            m_specs << m_server;
            m_specs.last().database = set.serverDatabaseName();
        }
        const std::unique_ptr<Database> db = Database::open(m_specs.last());
        testsupport::createAccountSetSchema(*db);
        // Each set gets a clerk with login clerk and password pw whose name tells the sets apart;
        // that name shows which database the session is really on.
        db->exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, DLMC, MM, QY_FLAG) VALUES ('001', ?, 'clerk', 'pw', 'T')"),
                 {clerk});
        AccountSetRegistry::addAccountSet(m_dm.registry(), set);
    }

    // Answers every window the registry's actions open: the administrator password "806", and the
    // upgrade and login dialogs are closed unused.
    void answerWindows(QTimer &poll)
    {
        // Every 10 ms the active modal window is checked. Input prompts get 806 and are accepted,
        // and upgrade or login dialogs are rejected unused.
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *prompt = qobject_cast<QInputDialog *>(modal)) {
                prompt->setTextValue(QStringLiteral("806"));
                prompt->accept();
            } else if (qobject_cast<UpgradeDialog *>(modal) || qobject_cast<DatabaseLoginsDialog *>(modal)) {
                static_cast<QDialog *>(modal)->reject();
            }
        });
        poll.start();
    }

    void expectSessionOnHomeSet()
    {
        const LoginState &s = m_dm.state();
        EXPECT_EQ(s.accountSetName, QStringLiteral("本店"));
        EXPECT_EQ(s.currentUserName, QStringLiteral("本店店员"));
        ASSERT_TRUE(m_dm.hasMain());
        EXPECT_EQ(m_dm.main().scalar(QStringLiteral("SELECT MC FROM BM_YG WHERE DLMC = 'clerk'")).toString(),
                  QStringLiteral("本店店员"));
    }

    QTemporaryDir m_home;
    RecordingMessageSink m_sink;
    RecordingLauncher m_launcher;
    DataModule m_dm{m_home.path(), m_sink, m_launcher};
    ConnectionSpec m_server;
    QStringList m_databases;
    QList<ConnectionSpec> m_specs; // of each set, in registry order
};

TEST_P(RegistryBesideSessionTest, EveryRegistryActionOnAnotherSetLeavesTheSessionAndLeavingTheSwitchKeepsIt)
{
    QTimer poll;
    answerWindows(poll);
    bool ran = false;
    // The callback runs when the 帐套 button is clicked and opens the registry dialog from inside
    // the switch dialog.
    ChangeAccountSetDialog change(m_dm, [&] {
        AccountSetRegistryDialog registry(m_dm);
        registry.setCurrentRow(1);
        ASSERT_EQ(registry.rowAt(1).name, QStringLiteral("分店"));
        registry.upgradeDatabase();
        expectSessionOnHomeSet();
        registry.maintainLogins();
        expectSessionOnHomeSet();
        m_sink.replies = {MsgYes};
        EXPECT_TRUE(registry.runPublicAction()) << qPrintable(m_sink.lastText());
        expectSessionOnHomeSet();
        // Recreating the database asks twice, so two yes replies are queued.
        m_sink.replies = {MsgYes, MsgYes};
        EXPECT_TRUE(registry.createDatabase(false)) << qPrintable(m_sink.lastText());
        expectSessionOnHomeSet();
        ran = true;
    });
    for (QPushButton *button : change.findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("帐套[&A]"))
            button->click();
    // Leaving the switch dialog without choosing a set must keep the session, with the outcome
    // still NotTried.
    change.reject();
    ASSERT_TRUE(ran);

    EXPECT_EQ(change.outcome(), SwitchOutcome::NotTried);
    expectSessionOnHomeSet();
    // The other set was created anew: its clerk is gone.
    const auto branch = Database::open(m_specs.at(1));
    // Set 分店 was created anew by the action above, so the clerk inserted in SetUp is gone from it.
    EXPECT_FALSE(branch->scalar(QStringLiteral("SELECT MC FROM BM_YG WHERE DLMC = 'clerk'")).isValid());
}

TEST_P(RegistryBesideSessionTest, TheSetTheSessionUsesIsNotCreatedAnew)
{
    AccountSetRegistryDialog registry(m_dm);
    registry.setCurrentRow(0);
    m_sink.replies = {MsgYes, MsgYes};
    // Row 0 is the set the session is using, so creating it anew is refused with a message and the
    // session stays.
    EXPECT_FALSE(registry.createDatabase(true));
    EXPECT_EQ(m_sink.lastText(), QStringLiteral("帐套[本店]的数据库正在使用中，不能重新创建！"));
    expectSessionOnHomeSet();
}

// Runs every test of this fixture once on SQLite and once on PostgreSQL.
INSTANTIATE_ON_BOTH_ENGINES(RegistryBesideSessionTest);

} // namespace
