/*
 * Checks that ChangeAccountSetDialog switches a DataModule from an SQLite account set to a
 * PostgreSQL one and back, logging in each time. SetUp builds both databases, each with one
 * enabled employee named differently, and registers both in the module's registry. TearDown closes
 * the module's database and drops the server one. The whole test is skipped when no PostgreSQL
 * test server is given.
 */
#include "depotrix/shell/ui/login/ChangeAccountSetDialog.h"
#include "depotrix/shell/app/DataModule.h"

#include "common/AccountSetRegistry.h"
#include "common/PostgresAdmin.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A program folder with an SQLite account set and a PostgreSQL one on the test server.
class ChangeAccountSetDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = testsupport::postgresServer();
        // GTEST_SKIP in SetUp skips the test body, but TearDown still runs. m_database is still
        // empty then, so nothing is dropped.
        if (!server)
            GTEST_SKIP() << "no PostgreSQL test server (DEPOTRIX_TEST_PG)";
        m_server = *server;
        // The SQLite file lies in the data folder under the temporary home. Its registry entry
        // names only the file, shop.db.
        QDir().mkpath(m_home.filePath(QStringLiteral("data")));
        auto file = Database::open(ConnectionSpec::sqlite(m_home.filePath(QStringLiteral("data/shop.db"))));
        prepareAccountSet(*file, QStringLiteral("文件店员"));

        // A fresh name per run: "sw_" plus the first 12 of the UUID's 32 hex digits, so concurrent
        // runs on one server do not share a database.
        m_database = QStringLiteral("sw_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        PostgresAdmin::createDatabase(m_server, m_database);
        ConnectionSpec spec = m_server;
        spec.database = ServerDatabaseName::onServer(m_database);
        prepareAccountSet(*Database::open(spec), QStringLiteral("服务器店员"));

        AccountSet fileSet;
        fileSet.xh = 1;
        fileSet.name = QStringLiteral("文件帐套");
        fileSet.fileName = QStringLiteral("shop.db");
        fileSet.isDefault = true;
        fileSet.created = QDateTime(QDate(2024, 1, 1), QTime(8, 0));
        AccountSet serverSet;
        serverSet.xh = 2;
        serverSet.name = QStringLiteral("服务器帐套");
        // Entry 2 carries the server connection: its database, host, user and password come from
        // the test server's spec.
        serverSet.dbType = 1;
        serverSet.serverDatabase = m_database;
        // The host alone, or host and port joined by a comma when a port is given, e.g. "db,5432".
        serverSet.serverName = m_server.host + (m_server.port > 0 ? u',' + QString::number(m_server.port) : QString());
        serverSet.userId = m_server.user;
        serverSet.userPass = m_server.password;
        serverSet.created = QDateTime(QDate(2024, 1, 2), QTime(8, 0));
        AccountSetRegistry::addAccountSet(m_dm.registry(), fileSet);
        AccountSetRegistry::addAccountSet(m_dm.registry(), serverSet);
    }

    void TearDown() override
    {
        // Closed first, because PostgreSQL refuses to drop a database that still has open
        // connections.
        m_dm.closeDatabase();
        if (!m_database.isEmpty())
            PostgresAdmin::dropDatabase(m_server, m_database);
    }

    static void prepareAccountSet(Database &db, const QString &clerk)
    {
        testsupport::createAccountSetSchema(db);
        // Both sets get employee 001 with login clerk and password pw. Only the name differs, so
        // currentUserName shows which database the login reached.
        db.exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, DLMC, MM, QY_FLAG) VALUES ('001', ?, 'clerk', 'pw', 'T')"),
                {clerk});
    }

    // Chooses the account set in the dialog and logs in as the user would.
    bool switchTo(const QString &accountSet)
    {
        // A new dialog for each switch, as the user would open it each time.
        ChangeAccountSetDialog dialog(m_dm);
        dialog.show();
        const int index = dialog.accountSets()->findText(accountSet);
        // EXPECT rather than ASSERT, since the helper returns a value. A missing name gives -1,
        // which clears the choice, and the login that follows is expected to fail.
        EXPECT_GE(index, 0);
        dialog.accountSets()->setCurrentIndex(index);
        dialog.loginName()->setText(QStringLiteral("clerk"));
        dialog.password()->setText(QStringLiteral("pw"));
        dialog.logIn();
        // The dialog is accepted exactly when its outcome is LoggedIn.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, dialog.outcome() == SwitchOutcome::LoggedIn);
        return dialog.outcome() == SwitchOutcome::LoggedIn;
    }

    QTemporaryDir m_home;
    RecordingMessageSink m_messages;
    RecordingLauncher m_launcher;
    DataModule m_dm{m_home.path(), m_messages, m_launcher};
    ConnectionSpec m_server;
    QString m_database;
};

TEST_F(ChangeAccountSetDialogTest, SwitchesFromAFileAccountSetToAServerOneAndBack)
{
    // On failure the last message the module reported is printed with the assertion.
    ASSERT_TRUE(switchTo(QStringLiteral("文件帐套"))) << m_messages.lastText().toStdString();
    EXPECT_EQ(m_dm.main().engine(), Engine::SQLite);
    EXPECT_EQ(m_dm.state().currentUserName, QStringLiteral("文件店员"));

    ASSERT_TRUE(switchTo(QStringLiteral("服务器帐套"))) << m_messages.lastText().toStdString();
    EXPECT_EQ(m_dm.main().engine(), Engine::PostgreSQL);
    EXPECT_EQ(m_dm.state().accountSetName, QStringLiteral("服务器帐套"));
    EXPECT_EQ(m_dm.state().accountSetTag, QStringLiteral("21"));
    EXPECT_EQ(m_dm.state().currentUserName, QStringLiteral("服务器店员"));

    ASSERT_TRUE(switchTo(QStringLiteral("文件帐套"))) << m_messages.lastText().toStdString();
    EXPECT_EQ(m_dm.main().engine(), Engine::SQLite);
    EXPECT_EQ(m_dm.state().accountSetTag, QStringLiteral("10"));
    EXPECT_EQ(m_dm.state().currentUserName, QStringLiteral("文件店员"));
}

} // namespace
