/*
 * Tests backup and restore of an account set on both engines, a SQLite file and a PostgreSQL
 * server, together with the backup name and folder helpers. Each test's fixture gives a DataModule
 * over the scratch set, in a temporary program folder. The logged-in state is host pc-01, user
 * 007, login admin, and the company name is "旧名称" for backups to capture. Tests then change DWMC,
 * so a restored set can be told from the current one. m_messages records every message and answers
 * questions from its queued replies, which is how each test steers the questions that backup and
 * restore ask.
 */
#include "depotrix/accounts/backup/AccountSetBackup.h"
#include "depotrix/accounts/backup/AccountSetRestore.h"
#include "depotrix/accounts/backup/BackupLog.h"
#include "depotrix/accounts/backup/BackupSettings.h"
#include "depotrix/accounts/transfer/TableTransfer.h"
#include "depotrix/shell/app/DataModule.h"

#include "common/PasswordHash.h"
#include "common/PostgresAdmin.h"
#include "common/Progress.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(BackupSettingsTest, TheFileNameCarriesTheAccountSetAndTheServerDate)
{
    // The server date appears as yyyyMMdd in parentheses after the set's name.
    EXPECT_EQ(accountSetBackupName(QStringLiteral("主帐套"), QDate(2015, 8, 9)),
              QStringLiteral("主帐套(20150809).bak"));
    // Separators and dots of a path do not survive into the file name, which stays one plain name
    // inside the backup folder.
    EXPECT_EQ(accountSetBackupName(QStringLiteral("a/../b"), QDate(2015, 8, 9)), QStringLiteral("a___b(20150809).bak"));
}

TEST(BackupSettingsTest, AFolderEndsInOneSeparatorOfItsOwnKind)
{
    // A backslash is added to a Windows-style folder and a slash to any other, and a separator
    // already present is not doubled.
    const struct {
        const char *typed;
        const char *folder;
    } cases[] = {
        {"D:\\a", "D:\\a\\"}, {"D:\\a\\", "D:\\a\\"}, {"/srv/a", "/srv/a/"}, {"/srv/a/", "/srv/a/"}, {"a", "a/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withTrailingSeparator(QString::fromUtf8(c.typed)), QString::fromUtf8(c.folder)) << c.typed;
    // The default folder is "backup" under the program folder, with its trailing slash.
    EXPECT_EQ(defaultBackupFolder(QStringLiteral("/opt/depotrix")), QStringLiteral("/opt/depotrix/backup/"));
}

// The account set logged into, in a program folder of its own.
class AccountSetBackupTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // Each test has its own temporary home, so backupFolder() is home/backup and starts out
        // missing.
        m_dm = std::make_unique<DataModule>(m_home.path(), m_messages, m_launcher);
        m_dm->setMainConnection(scratch().openAnother());
        // As the connection of the program does, the account set belongs to its owner role.
        if (GetParam() == Engine::PostgreSQL)
            PostgresAdmin::moveToOwnerRole(m_dm->main());
        LoginState &s = m_dm->state();
        s.accountSetName = QStringLiteral("主帐套");
        // A file set is named by its path, a server set by its database name. The restore question
        // begins with this value (see the restore test).
        s.databaseName = GetParam() == Engine::SQLite ? scratch().spec().filePath : scratch().spec().database;
        s.hostName = QStringLiteral("pc-01");
        s.currentUserCode = QStringLiteral("007");
        // A restore is the administrator's.
        s.currentLoginName = QStringLiteral("admin");
        // Backups capture this name. Tests later set DWMC to something else to see whether a
        // restore brought this one back.
        db().exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = '旧名称'"));
    }

    void TearDown() override
    {
        // The DataModule and its connection go before the base class tears down the scratch set.
        m_dm.reset();
        AccountSetTest::TearDown();
    }

    // Each call builds a new AccountSetBackup over the current main connection and login state.
    AccountSetBackup backup() { return AccountSetBackup(m_dm->main(), m_dm->state(), m_home.path(), m_messages); }
    QString backupFolder() const { return QDir(m_home.path()).filePath(QStringLiteral("backup")); }
    // Only *.bak files are counted, so the .sha256 checksum files never show up here.
    QStringList backupFiles() const { return QDir(backupFolder()).entryList({QStringLiteral("*.bak")}, QDir::Files); }
    int logRows() { return m_dm->main().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LOG_BF")).toInt(); }
    QString companyName() { return m_dm->main().scalar(QStringLiteral("SELECT DWMC FROM GG_XTBL")).toString(); }

    QTemporaryDir m_home;
    RecordingMessageSink m_messages;
    RecordingLauncher m_launcher;
    std::unique_ptr<DataModule> m_dm;
};

TEST_P(AccountSetBackupTest, ASecondBackupUnderOneNameIsReplacedOnlyWhenTheUserSaysSoAndListedOnce)
{
    const QString name = QStringLiteral("主帐套(20150809).bak");
    const QString first = QDir(backupFolder()).filePath(name);
    ASSERT_TRUE(backup().run(name, {}));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("数据备份成功！"));
    EXPECT_EQ(backupFiles(), QStringList{name});
    EXPECT_TRUE(QFile::exists(first + QStringLiteral(".sha256")));

    // Cancel: nothing written, nothing logged.
    m_messages.replies = {MsgCancel};
    // The question about the existing file is answered Cancel: the run returns false, and the log
    // still holds only the first backup's row.
    EXPECT_FALSE(backup().run(name, {}));
    EXPECT_TRUE(m_messages.lastText().startsWith(QStringLiteral("备份文件[") + first + QStringLiteral("]已经存在。")));
    EXPECT_EQ(logRows(), 1);

    // No: both kept, the second with the time in its name.
    m_dm->main().exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = '第二次'"));
    m_messages.replies = {MsgNo};
    // Answered No: the first file stays, and the new backup gets a name with six digits of time
    // after the date.
    ASSERT_TRUE(backup().run(name, {}));
    const QStringList files = backupFiles();
    ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
    // With no reply queued, the question takes its default button, Cancel, so neither the files
    // nor the log change.
    EXPECT_FALSE(backup().run(name, {})); // the default answer: Cancel
    EXPECT_EQ(backupFiles(), files);
    const QRegularExpression kept(QStringLiteral("^主帐套\\(20150809\\)_\\d{6}\\.bak$"));
    EXPECT_EQ(files.filter(kept).size(), 1) << files.join(u' ').toStdString();

    // Yes: replaced, and the list shows the file once.
    m_messages.replies = {MsgYes};
    // Answered Yes: the file is replaced. Three successful runs leave two log rows, so replacing a
    // file does not give it a second row.
    ASSERT_TRUE(backup().run(name, {}));
    EXPECT_EQ(backupFiles().size(), 2);
    EXPECT_EQ(logRows(), 2);
    BackupLog log;
    log.reload(m_dm->main());
    QStringList listed;
    for (int row = 0; row < log.rowCount(); ++row)
        listed << QFileInfo(log.file(row)).fileName();
    EXPECT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.count(name), 1);
    // The list is in time order, so the replaced file, backed up last, comes last.
    EXPECT_EQ(listed.last(), name);
    QSqlQuery row = m_dm->main().exec(QStringLiteral("SELECT BF_FILE, JQH, CZY, XZ FROM GG_LOG_BF WHERE BF_FILE = ?"),
                                      {first});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("pc-01"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("007"));
    // JQH is the host, CZY the user's code, and XZ 'F' means the row is not ticked.
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("F"));
    // The list names the operator; the log keeps his code.
    m_dm->main().exec(QStringLiteral("DELETE FROM BM_YG WHERE BM = '007'"));
    // Employee 007 is given a new name. The list looks the name up in BM_YG, while GG_LOG_BF still
    // holds the code 007.
    m_dm->main().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC) VALUES ('007', '王小二')"));
    log.reload(m_dm->main());
    for (int r = 0; r < log.rowCount(); ++r)
        EXPECT_EQ(log.rows().text(r, QStringLiteral("CZY")), QStringLiteral("王小二"));

    // A log that still holds two rows of one file (written before) lists it once, and deleting it
    // removes both rows, the file and its checksum.
    m_dm->main().exec(QStringLiteral("INSERT INTO GG_LOG_BF (BF_TIME, BF_FILE, JQH, CZY, XZ) VALUES "
                                     "('2001-01-01 00:00:00', ?, 'pc-02', '001', 'F')"),
                      {first});
    // The extra row, dated 2001, makes three rows, two of them for the same file, yet the list
    // still has two entries.
    log.reload(m_dm->main());
    ASSERT_EQ(log.rowCount(), 2);
    // Looks up which list position belongs to the replaced file, since the older duplicate row may
    // sort either way.
    const int at = QFileInfo(log.file(0)).fileName() == name ? 0 : 1;
    log.setSelected(m_dm->main(), at, true);
    // Counted as one deleted entry, yet both of the file's rows go: the log falls from 3 rows to
    // 1.
    EXPECT_EQ(log.deleteSelected(m_dm->main(), backupFolders({}, m_home.path())), 1);
    EXPECT_EQ(logRows(), 1);
    EXPECT_EQ(backupFiles().size(), 1);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(first + QStringLiteral(".sha256")));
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
        // The last case's message shows the folder with the slash that withTrailingSeparator adds.
        settings.localFolder = QString::fromUtf8(c.folder);
        EXPECT_FALSE(backup().run(QString::fromUtf8(c.fileName), settings)) << c.message;
        EXPECT_EQ(m_messages.lastText(), QString::fromUtf8(c.message));
    }
    // None of the refused runs adds a log row.
    EXPECT_EQ(logRows(), 0);
    BackupSettings remote;
    remote.local = false;
    if (GetParam() == Engine::PostgreSQL) {
        EXPECT_FALSE(backup().run(QStringLiteral("x.bak"), remote));
        // On the server a remote backup needs a share name, and it is checked like the local
        // fields.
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
    // With copyHere the backup goes to the share, and a copy also lands in the local backup
    // folder.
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
        // An open transaction on the main connection is held during the run. On PostgreSQL,
        // PGOPTIONS also names a setting the server rejects, so any connection the backup opens
        // through libpq fails.
        Transaction open(m_dm->main());
        if (GetParam() == Engine::PostgreSQL)
            qputenv("PGOPTIONS", "-c no_such_setting=1");
        // Yes answers the replace question, so the failure comes from the backup itself and not
        // from a refusal.
        m_messages.replies = {MsgYes};
        EXPECT_FALSE(backup().run(QStringLiteral("a.bak"), {}));
        qunsetenv("PGOPTIONS");
    }
    EXPECT_TRUE(m_messages.lastText().startsWith(QStringLiteral("数据备份失败，原因：")))
        << m_messages.lastText().toStdString();
    // The failed run adds no log row, and the older a.bak keeps its bytes.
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
    // The copy outside the backup folder is what the fourth row points to after the next update.
    QFile(QDir(backupFolder()).filePath(QStringLiteral("b4.bak"))).copy(outside);
    // Another client wrote a path outside the backup folder into the fourth row.
    m_dm->main().exec(QStringLiteral("UPDATE GG_LOG_BF SET BF_FILE = ? WHERE BF_FILE LIKE ?"),
                      {outside, QStringLiteral("%b4.bak")});

    BackupLog log;
    log.reload(m_dm->main());
    ASSERT_EQ(log.rowCount(), 5);
    // In time order, rows 1 and 3 are b2 and the outside copy. The ticks are stored as XZ = 'T'.
    log.setSelected(m_dm->main(), 1, true);
    log.setSelected(m_dm->main(), 3, true);
    EXPECT_EQ(m_dm->main().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LOG_BF WHERE XZ = 'T'")).toInt(), 2);
    EXPECT_EQ(log.deleteSelected(m_dm->main(), backupFolders({}, m_home.path())), 2);

    // Both ticked rows are gone. b2.bak is removed, the outside copy stays, and b4.bak stays
    // because no row named it any more.
    EXPECT_EQ(logRows(), 3);
    EXPECT_EQ(backupFiles(), (QStringList{QStringLiteral("b1.bak"), QStringLiteral("b3.bak"), QStringLiteral("b4.bak"),
                                          QStringLiteral("b5.bak")}));
    EXPECT_TRUE(QFile::exists(outside));
    // Opening the list again clears the ticks.
    log.setSelected(m_dm->main(), 0, true);
    // Reloading the list clears the tick set on row 0.
    log.reload(m_dm->main());
    EXPECT_FALSE(log.isSelected(0));
}

TEST_P(AccountSetBackupTest, ARestoreBringsBackTheDataAndTheConnectionIsOpenAgain)
{
    ASSERT_TRUE(backup().run(QStringLiteral("a.bak"), {}));
    m_dm->main().exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = '新名称'"));
    const QString file = QDir(backupFolder()).filePath(QStringLiteral("a.bak"));

    m_messages.replies = {MsgNo};
    // Answered No to the restore question: nothing changes.
    EXPECT_FALSE(AccountSetRestore(*m_dm).run(file));
    EXPECT_EQ(companyName(), QStringLiteral("新名称"));
    EXPECT_TRUE(
        m_messages.lastText().startsWith(QStringLiteral("执行恢复后，当前数据库[") + m_dm->state().databaseName));

    m_messages.replies = {MsgYes};
    // Answered Yes: the name captured by the backup is back.
    ASSERT_TRUE(AccountSetRestore(*m_dm).run(file)) << m_messages.lastText().toStdString();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("数据恢复成功！"));
    EXPECT_EQ(companyName(), QStringLiteral("旧名称"));
}

// A restore brings back the employees, their rights and the administrator's password of the file: a
// clerk who holds the menu item restores only with the administrator's password, asked before the
// file is read.
TEST_P(AccountSetBackupTest, AClerkRestoresOnlyWithTheAdministratorsPassword)
{
    ASSERT_TRUE(backup().run(QStringLiteral("a.bak"), {}));
    m_dm->main().exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = '新名称', AdminPassword = ?"),
                      {hashPassword(QStringLiteral("boss"))});
    const QString file = QDir(backupFolder()).filePath(QStringLiteral("a.bak"));
    const QString notABackup = QDir(backupFolder()).filePath(QStringLiteral("broken.bak"));
    QFile broken(notABackup);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a backup");
    broken.close();
    LoginState &s = m_dm->state();
    s.currentLoginName = QStringLiteral("li");
    s.currentUserCode = QStringLiteral("101");
    QStringList prompts;
    // Builds a prompt that records each prompt text it is shown and returns the given answer;
    // std::nullopt stands for cancelling.
    const auto typing = [&](std::optional<QString> typed) -> PasswordPrompt {
        return [&prompts, typed](const QString &prompt) {
            prompts << prompt;
            return typed;
        };
    };
    const struct {
        const char *label;
        PasswordPrompt prompt;
        QString file;
        const char *refusal;
    } refused[] = {
        {"no prompt", {}, file, "只有管理员才能恢复数据！"},
        {"cancelled", typing(std::nullopt), file, "只有管理员才能恢复数据！"},
        {"the default password", typing(QStringLiteral("806")), file, "管理员密码错误！"},
        {"his own password", typing(QStringLiteral("x")), notABackup, "管理员密码错误！"},
    };
    for (const auto &c : refused) {
        m_messages.messages.clear();
        // Two Yes replies are queued; the single recorded message proves neither was used.
        m_messages.replies = {MsgYes, MsgYes};
        EXPECT_FALSE(AccountSetRestore(*m_dm, c.prompt).run(c.file)) << c.label;
        // Refused before the file is checked or anything is asked.
        ASSERT_EQ(m_messages.messages.size(), 1) << c.label;
        EXPECT_EQ(m_messages.lastText(), QString::fromUtf8(c.refusal)) << c.label;
        EXPECT_EQ(companyName(), QStringLiteral("新名称")) << c.label;
    }
    // Three prompts: the case without a prompt function refuses without asking. The last case is
    // refused on the password alone, before its broken file is opened.
    EXPECT_EQ(prompts.size(), 3);
    EXPECT_TRUE(prompts.last().contains(QStringLiteral("请输入管理员密码")));

    m_messages.replies = {MsgYes};
    ASSERT_TRUE(AccountSetRestore(*m_dm, typing(QStringLiteral("boss"))).run(file))
        << m_messages.lastText().toStdString();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("数据恢复成功！"));
    EXPECT_EQ(companyName(), QStringLiteral("旧名称"));

    // The administrator himself is not asked.
    s.currentLoginName = QStringLiteral("Admin");
    prompts.clear();
    m_messages.replies = {MsgYes};
    ASSERT_TRUE(AccountSetRestore(*m_dm, typing(std::nullopt)).run(file)) << m_messages.lastText().toStdString();
    EXPECT_TRUE(prompts.isEmpty());
}

// 取消 in the progress window, at the first step between the start and the end.
class StopHalfWay : public Progress {
public:
    bool advance(qint64 done, qint64 total) override
    {
        // Lets the start (done 0) and the end (done equal to total) pass, stops at the first step
        // between them, and stays stopped afterwards.
        stopped = stopped || (done > 0 && done < total);
        return !stopped;
    }
    bool stopped = false;
};

TEST_P(AccountSetBackupTest, ABackupOrRestoreStoppedHalfWayChangesNothingAndAServerRestoreSaysSo)
{
    if (GetParam() == Engine::PostgreSQL) {
        // pg_restore takes the stop at its first table; the small tables of a new set alone are often all
        // restored and committed before the stop reaches it, and a stop after the commit rightly changes
        // nothing more.
        m_dm->main().exec(QStringLiteral("CREATE TABLE bulk_rows (id integer PRIMARY KEY, note varchar(40))"));
        m_dm->main().exec(QStringLiteral(
            "INSERT INTO bulk_rows (id, note) SELECT i, 'row ' || i FROM generate_series(1, 400000) AS n(i)"));
        // Run again so the new table also belongs to the owner role, like the rest of the set.
        ASSERT_TRUE(PostgresAdmin::moveToOwnerRole(m_dm->main()));
    }
    ASSERT_TRUE(backup().run(QStringLiteral("a.bak"), {}));
    m_dm->main().exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = '新名称'"));
    // The message count before the stopped runs, to count the messages they add.
    const qsizetype shown = m_messages.messages.size();

    StopHalfWay backingUp;
    EXPECT_FALSE(backup().run(QStringLiteral("b.bak"), {}, &backingUp));
    EXPECT_TRUE(backingUp.stopped);
    // The stopped backup leaves no partial b.bak, no checksum for it and no log row.
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files),
              (QStringList{QStringLiteral("a.bak"), QStringLiteral("a.bak.sha256")}));
    EXPECT_EQ(logRows(), 1);

    StopHalfWay restoring;
    m_messages.replies = {MsgYes};
    EXPECT_FALSE(AccountSetRestore(*m_dm).run(QDir(backupFolder()).filePath(QStringLiteral("a.bak")), &restoring));
    EXPECT_TRUE(restoring.stopped);
    // After the stopped restore the main connection is open again, and the data are those before
    // the restore.
    ASSERT_TRUE(m_dm->hasMain());
    EXPECT_EQ(companyName(), QStringLiteral("新名称"));
    // The restore's own question was asked. A file's restore stops before the set is touched; a server's
    // may meet the server's commit, so it says which set is there now.
    const bool server = GetParam() == Engine::PostgreSQL;
    // A file restore adds only its question. A server restore adds the question and the message
    // that the set still holds the data from before the restore.
    EXPECT_EQ(m_messages.messages.size(), shown + (server ? 2 : 1)) << m_messages.lastText().toStdString();
    if (server) {
        EXPECT_EQ(m_messages.lastText(), QStringLiteral("数据恢复已停止，帐套仍是恢复前的数据。"));
    }
}

TEST_P(AccountSetBackupTest, ARestoreFromADamagedFileFailsAndLeavesTheAccountSetAsItWas)
{
    ASSERT_TRUE(backup().run(QStringLiteral("a.bak"), {}));
    m_dm->main().exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = '新名称'"));
    const QString file = QDir(backupFolder()).filePath(QStringLiteral("a.bak"));
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    // The backup is cut to a third of its size, so it cannot be restored.
    damaged.resize(damaged.size() / 3);
    damaged.close();

    m_messages.replies = {MsgYes};
    EXPECT_FALSE(AccountSetRestore(*m_dm).run(file));
    EXPECT_TRUE(m_messages.lastText().startsWith(QStringLiteral("数据恢复失败！原因：")))
        << m_messages.lastText().toStdString();
    EXPECT_EQ(companyName(), QStringLiteral("新名称"));

    m_messages.replies.clear();
    // An empty path and a missing file are each refused with their own message, and no reply is
    // needed.
    EXPECT_FALSE(AccountSetRestore(*m_dm).run(QString()));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("请选择备件文件！"));
    EXPECT_FALSE(AccountSetRestore(*m_dm).run(QStringLiteral("/no/such.bak")));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("备件文件[/no/such.bak]不存在！"));
}

TEST_P(AccountSetBackupTest, AFileThatIsNoAccountSetIsRefusedBeforeTheQuestion)
{
    ASSERT_TRUE(backup().run(QStringLiteral("a.bak"), {}));
    const QString good = QDir(backupFolder()).filePath(QStringLiteral("a.bak"));
    // A backup of a database without the account set's catalogue copy, and a table file of the
    // export renamed.
    m_dm->main().exec(QStringLiteral("DROP TABLE GG_TB_MX"));
    ASSERT_TRUE(backup().run(QStringLiteral("foreign.bak"), {}));
    m_messages.replies = {MsgYes};
    ASSERT_TRUE(AccountSetRestore(*m_dm).run(good)) << m_messages.lastText().toStdString();
    // A single table exported as a SQLite table file and renamed to .bak, so it looks like a
    // backup by its name.
    TableTransfer::exportTable(m_dm->main(), QStringLiteral("BM_SP"), backupFolder(), TableFileKind::Sqlite);
    const QString tableFile = QDir(backupFolder()).filePath(QStringLiteral("BM_SP.bak"));
    ASSERT_TRUE(QFile::rename(QDir(backupFolder()).filePath(QStringLiteral("BM_SP.db")), tableFile));
    m_dm->main().exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = '新名称'"));

    const struct {
        QString file;
        QString reason;
    } cases[] = {
        {QDir(backupFolder()).filePath(QStringLiteral("foreign.bak")),
         QStringLiteral("不是帐套的备份文件（缺少表GG_TB_MX）")},
        {tableFile, GetParam() == Engine::SQLite ? QStringLiteral("不是帐套的备份文件（缺少表GG_XTBL）")
                                                 : QStringLiteral("不是PostgreSQL帐套的备份文件")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        m_messages.messages.clear();
        m_messages.replies = {MsgYes};
        EXPECT_FALSE(AccountSetRestore(*m_dm).run(c.file));
        // One message only: each file is refused before the restore question is asked.
        ASSERT_EQ(m_messages.messages.size(), 1);
        EXPECT_TRUE(m_messages.lastText().startsWith(QStringLiteral("数据恢复失败！原因：")));
        EXPECT_TRUE(m_messages.lastText().contains(c.reason)) << m_messages.lastText().toStdString();
        EXPECT_EQ(companyName(), QStringLiteral("新名称"));
        EXPECT_TRUE(m_dm->main().tableExists(QStringLiteral("GG_TB_MX")));
    }
}

TEST_P(AccountSetBackupTest, ABackupChangedAfterItWasWrittenIsRefusedByItsChecksum)
{
    ASSERT_TRUE(backup().run(QStringLiteral("a.bak"), {}));
    const QString file = QDir(backupFolder()).filePath(QStringLiteral("a.bak"));
    QFile sidecar(file + QStringLiteral(".sha256"));
    ASSERT_TRUE(sidecar.open(QIODevice::ReadOnly));
    QFile backupFile(file);
    ASSERT_TRUE(backupFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(sidecar.readAll(),
              QCryptographicHash::hash(backupFile.readAll(), QCryptographicHash::Sha256).toHex() + "  a.bak\n");
    sidecar.close();
    backupFile.close();

    // One byte of a stored text changed: the file is still a sound database.
    ASSERT_TRUE(backupFile.open(QIODevice::ReadWrite));
    QByteArray bytes = backupFile.readAll();
    const QByteArray old = QStringLiteral("旧名称").toUtf8();
    qsizetype at = bytes.indexOf(old);
    if (GetParam() == Engine::PostgreSQL)
        at = bytes.size() / 2; // the dump's data are compressed
    ASSERT_GE(at, 0);
    // Flips a bit of the third UTF-8 byte of the first character of "旧名称". On PostgreSQL a byte in
    // the middle of the compressed dump is used instead.
    bytes[at + 2] = char(bytes[at + 2] ^ 0x01);
    backupFile.seek(0);
    backupFile.write(bytes);
    backupFile.close();
    m_dm->main().exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = '新名称'"));

    m_messages.messages.clear();
    m_messages.replies = {MsgYes};
    EXPECT_FALSE(AccountSetRestore(*m_dm).run(file));
    // Refused on the checksum alone, before the restore question.
    ASSERT_EQ(m_messages.messages.size(), 1);
    EXPECT_TRUE(m_messages.lastText().contains(QStringLiteral("校验和"))) << m_messages.lastText().toStdString();
    EXPECT_EQ(companyName(), QStringLiteral("新名称"));

    // Without the checksum the user is asked, then the other checks decide.
    if (GetParam() == Engine::SQLite) {
        ASSERT_TRUE(QFile::remove(file + QStringLiteral(".sha256")));
        // The first Yes answers the question about the missing checksum, the second the restore
        // question. The restored name is the altered old one.
        m_messages.replies = {MsgYes, MsgYes};
        EXPECT_TRUE(AccountSetRestore(*m_dm).run(file)) << m_messages.lastText().toStdString();
        EXPECT_NE(companyName(), QStringLiteral("新名称"));
    }
}

// A backup that lost its checksum (one of an older version, or copied without it) may have been
// changed since: the restore says so and goes on only when the user says yes.
TEST_P(AccountSetBackupTest, ARestoreOfABackupWithoutItsChecksumAsksFirst)
{
    ASSERT_TRUE(backup().run(QStringLiteral("a.bak"), {}));
    const QString file = QDir(backupFolder()).filePath(QStringLiteral("a.bak"));
    ASSERT_TRUE(QFile::remove(file + QStringLiteral(".sha256")));
    m_dm->main().exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = '新名称'"));

    m_messages.messages.clear();
    m_messages.replies = {MsgNo};
    EXPECT_FALSE(AccountSetRestore(*m_dm).run(file));
    ASSERT_EQ(m_messages.messages.size(), 1);
    EXPECT_EQ(m_messages.messages.first().text,
              QStringLiteral(
                  "备件文件[%1]没有校验文件[a.bak.sha256]，无法确认它在备份之后没有被改动过。\r\r您确信要继续恢复吗?")
                  .arg(file));
    // The question about the missing checksum defaults to No.
    EXPECT_EQ(m_messages.messages.first().defaultButton, MsgNo);
    EXPECT_EQ(companyName(), QStringLiteral("新名称"));

    m_messages.replies = {MsgYes, MsgYes};
    ASSERT_TRUE(AccountSetRestore(*m_dm).run(file)) << m_messages.lastText().toStdString();
    EXPECT_EQ(companyName(), QStringLiteral("旧名称"));
}

// Backups hold what the account set holds: readable by its owner only, as the set is, in a backup
// folder of the owner's when the program makes it; also the copy a remote backup leaves here.
TEST_P(AccountSetBackupTest, BackupsAreAsPrivateAsTheAccountSet)
{
    const auto others = [](const QString &path) {
        // Masks off the current user's bits, leaving the owner, group and other bits. Expecting
        // owner bits alone means group and others get no access.
        return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    };
    const QFileDevice::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_FALSE(QFileInfo::exists(backupFolder()));
    ASSERT_TRUE(backup().run(QStringLiteral("a.bak"), {}));
    // The backup folder made by the program is owner-only, with owner execute so it can be
    // entered.
    EXPECT_EQ(others(backupFolder()), privateFile | QFile::ExeOwner);
    const QString file = QDir(backupFolder()).filePath(QStringLiteral("a.bak"));
    EXPECT_EQ(others(file), privateFile);
    EXPECT_EQ(others(file + QStringLiteral(".sha256")), privateFile);

    if (GetParam() == Engine::PostgreSQL) {
        QTemporaryDir share;
        BackupSettings remote;
        remote.local = false;
        remote.shareFolder = share.path();
        remote.copyHere = true;
        ASSERT_TRUE(backup().run(QStringLiteral("b.bak"), remote));
        for (const QString &folder : {share.path(), backupFolder()}) {
            const QString copy = QDir(folder).filePath(QStringLiteral("b.bak"));
            EXPECT_EQ(others(copy), privateFile) << copy.toStdString();
            EXPECT_EQ(others(copy + QStringLiteral(".sha256")), privateFile) << copy.toStdString();
        }
        // The copy here carries its checksum: restoring it asks nothing more than any restore.
        m_messages.messages.clear();
        m_messages.replies = {MsgYes};
        ASSERT_TRUE(AccountSetRestore(*m_dm).run(QDir(backupFolder()).filePath(QStringLiteral("b.bak"))))
            << m_messages.lastText().toStdString();
        // Two messages: the restore question and the success message, with no question about a
        // checksum.
        EXPECT_EQ(m_messages.messages.size(), 2);
    }
}

TEST_P(AccountSetBackupTest, ARestoredFileKeepsOwnerOnlyAccess)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "a server account set is no file";
    const QString database = m_dm->main().spec().filePath;
    // The database file is made owner-only first. After the restore, the file gives group and
    // others no access.
    ASSERT_TRUE(QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(backup().run(QStringLiteral("a.bak"), {}));
    m_messages.replies = {MsgYes};
    ASSERT_TRUE(AccountSetRestore(*m_dm).run(QDir(backupFolder()).filePath(QStringLiteral("a.bak"))))
        << m_messages.lastText().toStdString();
    EXPECT_EQ(QFileInfo(database).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
}

// Every TEST_P above runs once for SQLite and once for PostgreSQL.
INSTANTIATE_ON_BOTH_ENGINES(AccountSetBackupTest);

} // namespace
