#include "depotrix/accounts/backup/AccountSetBackup.h"
#include "depotrix/accounts/backup/AccountSetRestore.h"
#include "depotrix/accounts/backup/BackupLog.h"
#include "depotrix/accounts/backup/BackupSettings.h"
#include "depotrix/shell/app/DataModule.h"

#include "common/PostgresAdmin.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(BackupSettingsTest, TheFileNameCarriesTheAccountSetAndTheServerDate)
{
    EXPECT_EQ(accountSetBackupName(QStringLiteral("主帐套"), QDate(2015, 8, 9)), QStringLiteral("主帐套(20150809).bak"));
    EXPECT_EQ(accountSetBackupName(QStringLiteral("a/../b"), QDate(2015, 8, 9)), QStringLiteral("a___b(20150809).bak"));
}

TEST(BackupSettingsTest, AFolderEndsInOneSeparatorOfItsOwnKind)
{
    const struct {
        const char *typed;
        const char *folder;
    } cases[] = {
        {"D:\\a", "D:\\a\\"}, {"D:\\a\\", "D:\\a\\"}, {"/srv/a", "/srv/a/"}, {"/srv/a/", "/srv/a/"}, {"a", "a/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withTrailingSeparator(QString::fromUtf8(c.typed)), QString::fromUtf8(c.folder)) << c.typed;
    EXPECT_EQ(defaultBackupFolder(QStringLiteral("/opt/depotrix")), QStringLiteral("/opt/depotrix/backup/"));
}

// The account set logged into, in a program folder of its own.
class AccountSetBackupTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        m_dm = std::make_unique<DataModule>(m_home.path(), m_messages, m_launcher);
        m_dm->setMainConnection(scratch().openAnother());
        // As the connection of the program does, the account set belongs to its owner role.
        if (GetParam() == Engine::PostgreSQL)
            PostgresAdmin::moveToOwnerRole(m_dm->main());
        LoginState &s = m_dm->state();
        s.accountSetName = QStringLiteral("主帐套");
        s.databaseName = GetParam() == Engine::SQLite ? scratch().spec().filePath : scratch().spec().database;
        s.hostName = QStringLiteral("pc-01");
        s.currentUserCode = QStringLiteral("007");
        db().exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = '旧名称'"));
    }

    void TearDown() override
    {
        m_dm.reset();
        AccountSetTest::TearDown();
    }

    AccountSetBackup backup() { return AccountSetBackup(m_dm->main(), m_dm->state(), m_home.path(), m_messages); }
    QString backupFolder() const { return QDir(m_home.path()).filePath(QStringLiteral("backup")); }
    QStringList backupFiles() const { return QDir(backupFolder()).entryList(QDir::Files); }
    int logRows() { return m_dm->main().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LOG_BF")).toInt(); }
    QString companyName() { return m_dm->main().scalar(QStringLiteral("SELECT DWMC FROM GG_XTBL")).toString(); }

    QTemporaryDir m_home;
    RecordingMessageSink m_messages;
    RecordingLauncher m_launcher;
    std::unique_ptr<DataModule> m_dm;
};

TEST_P(AccountSetBackupTest, TwoBackupsOnOneDayLeaveOneFileAndTwoLogRows)
{
    BackupSettings settings;
    ASSERT_TRUE(backup().run(QStringLiteral("主帐套(20150809).bak"), settings));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("数据备份成功！"));
    ASSERT_TRUE(backup().run(QStringLiteral("主帐套(20150809).bak"), settings));
    EXPECT_EQ(backupFiles(), QStringList{QStringLiteral("主帐套(20150809).bak")});
    EXPECT_EQ(logRows(), 2);
    QSqlQuery row = m_dm->main().exec(QStringLiteral("SELECT BF_FILE, JQH, CZY, XZ FROM GG_LOG_BF"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QDir(backupFolder()).filePath(QStringLiteral("主帐套(20150809).bak")));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("pc-01"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("007"));
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("F"));
}

TEST_P(AccountSetBackupTest, MissingChoicesAreRefusedWithTheirMessages)
{
    BackupSettings settings;
    const struct {
        const char *fileName;
        const char *folder;
        const char *message;
    } cases[] = {
        {"", "", "[备份文件名称]还没有填写呢！"},
        {"../x.bak", "", "[备份文件名称]中不能有文件夹或字符 / \\ : * ? \" < > |"},
        {"x.bak", "/no/such/folder", "备份文件存放位置[/no/such/folder/]不存在。"},
    };
    for (const auto &c : cases) {
        settings.localFolder = QString::fromUtf8(c.folder);
        EXPECT_FALSE(backup().run(QString::fromUtf8(c.fileName), settings)) << c.message;
        EXPECT_EQ(m_messages.lastText(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(logRows(), 0);
    BackupSettings remote;
    remote.local = false;
    if (GetParam() == Engine::PostgreSQL) {
        EXPECT_FALSE(backup().run(QStringLiteral("x.bak"), remote));
        EXPECT_EQ(m_messages.lastText(), QStringLiteral("[Backup 目录共享名称]还没有填写呢！"));
    } else {
        // A file account set is backed up locally whatever was chosen before.
        EXPECT_FALSE(backup().remoteAllowed());
        EXPECT_TRUE(backup().run(QStringLiteral("x.bak"), remote));
        EXPECT_EQ(backupFiles(), QStringList{QStringLiteral("x.bak")});
    }
}

TEST_P(AccountSetBackupTest, ARemoteBackupGoesToTheShareAndIsCopiedHere)
{
    if (GetParam() == Engine::SQLite)
        GTEST_SKIP() << "a file account set has no remote backup";
    QTemporaryDir share;
    BackupSettings settings;
    settings.local = false;
    settings.shareFolder = share.path();
    settings.copyHere = true;
    ASSERT_TRUE(backup().run(QStringLiteral("a.bak"), settings));
    EXPECT_TRUE(QFile::exists(QDir(share.path()).filePath(QStringLiteral("a.bak"))));
    EXPECT_EQ(backupFiles(), QStringList{QStringLiteral("a.bak")});
}

TEST_P(AccountSetBackupTest, AFailedBackupAddsNoLogRowAndKeepsTheOlderFile)
{
    ASSERT_TRUE(backup().run(QStringLiteral("a.bak"), {}));
    const QString file = QDir(backupFolder()).filePath(QStringLiteral("a.bak"));
    QFile older(file);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    const QByteArray before = older.readAll();
    older.close();
    {
        Transaction open(m_dm->main());
        if (GetParam() == Engine::PostgreSQL)
            qputenv("PGOPTIONS", "-c no_such_setting=1");
        EXPECT_FALSE(backup().run(QStringLiteral("a.bak"), {}));
        qunsetenv("PGOPTIONS");
    }
    EXPECT_TRUE(m_messages.lastText().startsWith(QStringLiteral("数据备份失败，原因："))) << m_messages.lastText().toStdString();
    EXPECT_EQ(logRows(), 1);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), before);
    EXPECT_EQ(backupFiles(), QStringList{QStringLiteral("a.bak")});
}

TEST_P(AccountSetBackupTest, TheTickedRowsAndTheirFilesAreDeletedButFilesOutsideTheFolderStay)
{
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(backup().run(QStringLiteral("b%1.bak").arg(i), {}));
    // The backups ran within one second; the list is in time order, so give each its own time.
    for (int i = 1; i <= 5; ++i)
        m_dm->main().exec(QStringLiteral("UPDATE GG_LOG_BF SET BF_TIME = ? WHERE BF_FILE LIKE ?"),
                          {QStringLiteral("2026-01-0%1 10:00:00").arg(i), QStringLiteral("%b%1.bak").arg(i)});
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("keep.bak"));
    QFile(QDir(backupFolder()).filePath(QStringLiteral("b4.bak"))).copy(outside);
    // Another client wrote a path outside the backup folder into the fourth row.
    m_dm->main().exec(QStringLiteral("UPDATE GG_LOG_BF SET BF_FILE = ? WHERE BF_FILE LIKE ?"), {outside, QStringLiteral("%b4.bak")});

    BackupLog log;
    log.reload(m_dm->main());
    ASSERT_EQ(log.rowCount(), 5);
    log.setSelected(m_dm->main(), 1, true);
    log.setSelected(m_dm->main(), 3, true);
    EXPECT_EQ(m_dm->main().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LOG_BF WHERE XZ = 'T'")).toInt(), 2);
    EXPECT_EQ(log.deleteSelected(m_dm->main(), backupFolders({}, m_home.path())), 2);

    EXPECT_EQ(logRows(), 3);
    EXPECT_EQ(backupFiles(), (QStringList{QStringLiteral("b1.bak"), QStringLiteral("b3.bak"), QStringLiteral("b4.bak"),
                                          QStringLiteral("b5.bak")}));
    EXPECT_TRUE(QFile::exists(outside));
    // Opening the list again clears the ticks.
    log.setSelected(m_dm->main(), 0, true);
    log.reload(m_dm->main());
    EXPECT_FALSE(log.isSelected(0));
}

TEST_P(AccountSetBackupTest, ARestoreBringsBackTheDataAndTheConnectionIsOpenAgain)
{
    ASSERT_TRUE(backup().run(QStringLiteral("a.bak"), {}));
    m_dm->main().exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = '新名称'"));
    const QString file = QDir(backupFolder()).filePath(QStringLiteral("a.bak"));

    m_messages.replies = {MsgNo};
    EXPECT_FALSE(AccountSetRestore(*m_dm).run(file));
    EXPECT_EQ(companyName(), QStringLiteral("新名称"));
    EXPECT_TRUE(m_messages.lastText().startsWith(QStringLiteral("执行恢复后，当前数据库[") + m_dm->state().databaseName));

    m_messages.replies = {MsgYes};
    ASSERT_TRUE(AccountSetRestore(*m_dm).run(file)) << m_messages.lastText().toStdString();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("数据恢复成功！"));
    EXPECT_EQ(companyName(), QStringLiteral("旧名称"));
}

TEST_P(AccountSetBackupTest, ARestoreFromADamagedFileFailsAndLeavesTheAccountSetAsItWas)
{
    ASSERT_TRUE(backup().run(QStringLiteral("a.bak"), {}));
    m_dm->main().exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = '新名称'"));
    const QString file = QDir(backupFolder()).filePath(QStringLiteral("a.bak"));
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.resize(damaged.size() / 3);
    damaged.close();

    m_messages.replies = {MsgYes};
    EXPECT_FALSE(AccountSetRestore(*m_dm).run(file));
    EXPECT_TRUE(m_messages.lastText().startsWith(QStringLiteral("数据恢复失败！原因："))) << m_messages.lastText().toStdString();
    EXPECT_EQ(companyName(), QStringLiteral("新名称"));

    m_messages.replies.clear();
    EXPECT_FALSE(AccountSetRestore(*m_dm).run(QString()));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("请选择备件文件！"));
    EXPECT_FALSE(AccountSetRestore(*m_dm).run(QStringLiteral("/no/such.bak")));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("备件文件[/no/such.bak]不存在！"));
}

INSTANTIATE_ON_BOTH_ENGINES(AccountSetBackupTest);

} // namespace
