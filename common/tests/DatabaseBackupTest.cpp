#include "common/backup/DatabaseBackup.h"
#include "common/backup/BackupFiles.h"
#include "common/backup/PgTools.h"

#include "testsupport/FileStepKill.h"
#include "testsupport/KilledRestore.h"
#include "testsupport/LimitedChild.h"
#include "testsupport/StandInDump.h"
#include "testsupport/TestSupport.h"

#include "common/FileReplacement.h"
#include "common/SharedFileLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/types.h>

namespace {

using testsupport::touch;
using testsupport::waitForFile;

// A lock file as another computer's program leaves it, with the holder's time `stamp`.
void writeForeignLock(const QString &lockFile, int stamp)
{
    QFile lock(lockFile);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("1\nDepotrix\nanother-computer\n\n\n" + QByteArray::number(stamp) + '\n');
}

// Records how far the work said it was; told to, it says stop at the first step between the start and
// the end.
class RecordingProgress : public Progress {
public:
    explicit RecordingProgress(bool stopHalfWay = false) : m_stopHalfWay(stopHalfWay) {}
    bool advance(qint64 done, qint64 total) override
    {
        steps.append({done, total});
        if (m_stopHalfWay && done > 0 && done < total) {
            stopped = true;
            return false;
        }
        return true;
    }

    // Empty when the steps only went forward, to the end; else what was wrong.
    QString wrongSteps() const
    {
        if (steps.size() < 3)
            return QStringLiteral("only %1 steps").arg(steps.size());
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const auto [done, total] = steps.at(i);
            if (total <= 0 || done < 0 || done > total || total != steps.first().second
                || (i > 0 && done < steps.at(i - 1).first))
                return QStringLiteral("step %1: %2 of %3").arg(i).arg(done).arg(total);
        }
        const auto [done, total] = steps.last();
        return done == total ? QString() : QStringLiteral("ends at %1 of %2").arg(done).arg(total);
    }

    QList<std::pair<qint64, qint64>> steps;
    bool stopped = false;

private:
    bool m_stopHalfWay;
};

class DatabaseBackupTest : public testsupport::EngineTest {
protected:
    void prepare() override
    {
        db().exec(QStringLiteral("CREATE TABLE stock (code varchar(10) PRIMARY KEY, qty integer)"));
        db().exec(QStringLiteral("INSERT INTO stock VALUES ('A', 5)"));
    }

    QString backupPath() const { return m_folder.filePath(QStringLiteral("a(20150809).bak")); }

    // The database is restored with no connection of ours open, as the program does it.
    void restore(const QString &file, Progress *progress = nullptr)
    {
        const ConnectionSpec spec = scratch().spec();
        db().close();
        if (GetParam() == Engine::SQLite)
            DatabaseBackup::restoreSqlite(file, spec.filePath, {}, progress);
        else
            DatabaseBackup::restorePostgres(spec, file, QString(), progress);
    }

    // Enough tables and pages that a backup and a restore take several steps on either engine.
    void grow()
    {
        const QString note(300, u'x');
        for (const char *table : {"bulk1", "bulk2", "bulk3", "bulk4"}) {
            db().exec(QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, note varchar(300))")
                          .arg(QLatin1String(table)));
            db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                                     "INSERT INTO %1 (id, note) SELECT i, ? FROM n")
                          .arg(QLatin1String(table)),
                      {note});
        }
    }

    // The set backed up with 5, then changed to 9, with no connection of ours open: its file.
    QString backedUpAndChanged()
    {
        DatabaseBackup::backup(db(), backupPath());
        db().exec(QStringLiteral("UPDATE stock SET qty = 9"));
        db().close();
        return scratch().spec().filePath;
    }

    int quantity()
    {
        auto again = scratch().openAnother();
        return again->scalar(QStringLiteral("SELECT qty FROM stock WHERE code = 'A'")).toInt();
    }

    QTemporaryDir m_folder;
};

TEST_P(DatabaseBackupTest, ARestoreBringsBackTheDataOfTheBackup)
{
    DatabaseBackup::backup(db(), backupPath());
    EXPECT_EQ(backupFileKind(backupPath()),
              GetParam() == Engine::SQLite ? BackupFileKind::SQLite : BackupFileKind::PostgreSQL);
    db().exec(QStringLiteral("UPDATE stock SET qty = 9"));
    restore(backupPath());
    EXPECT_EQ(quantity(), 5);
    // Only the backup and its checksum are left in the folder: no partial file stays behind.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("a(20150809).bak"), QStringLiteral("a(20150809).bak.sha256")}));
}

TEST_P(DatabaseBackupTest, TheReplacedFileComesBackWhenTheRestoredOneFailsItsChecks)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "a server database is restored in one transaction";
    DatabaseBackup::backup(db(), backupPath());
    db().exec(QStringLiteral("UPDATE stock SET qty = 9"));
    const QString database = scratch().spec().filePath;
    const QStringList before = QDir(QFileInfo(database).path()).entryList(QDir::Files);
    db().close();
    int opened = 0;
    EXPECT_THROW(DatabaseBackup::restoreSqlite(backupPath(), database,
                                               [&] {
                                                   opened = Database::open(ConnectionSpec::sqlite(database))
                                                                ->scalar(QStringLiteral("SELECT qty FROM stock"))
                                                                .toInt();
                                                   throw std::runtime_error("not an account set");
                                               }),
                 std::runtime_error);
    EXPECT_EQ(opened, 5);
    EXPECT_EQ(quantity(), 9);
    EXPECT_EQ(QDir(QFileInfo(database).path()).entryList(QDir::Files), before);
}

TEST_P(DatabaseBackupTest, ADamagedOrForeignFileIsRefusedAndTheDatabaseKeepsItsData)
{
    DatabaseBackup::backup(db(), backupPath());
    QFile file(backupPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    file.resize(0);
    file.seek(0);
    // The header stays (the kind is recognised), the rest is cut short and scrambled.
    QByteArray damaged = whole.left(whole.size() / 2);
    for (qsizetype i = 100; i < damaged.size(); i += 7)
        damaged[i] = char(damaged[i] ^ 0x5a);
    file.write(damaged);
    file.close();
    db().exec(QStringLiteral("UPDATE stock SET qty = 9"));

    EXPECT_THROW(DatabaseBackup::verify(backupPath(), GetParam()), std::runtime_error);
    EXPECT_THROW(restore(backupPath()), std::runtime_error);
    EXPECT_EQ(quantity(), 9);

    const QString foreign = m_folder.filePath(QStringLiteral("notes.bak"));
    QFile notes(foreign);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("no backup at all");
    notes.close();
    EXPECT_THROW(restore(foreign), std::runtime_error);
    EXPECT_EQ(quantity(), 9);
}

TEST_P(DatabaseBackupTest, AFailedBackupKeepsTheOlderFile)
{
    DatabaseBackup::backup(db(), backupPath());
    QFile older(backupPath());
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    const QByteArray before = older.readAll();
    older.close();

    if (GetParam() == Engine::SQLite) {
        // SQLite cannot write a copy while a transaction is open.
        Transaction open(db());
        EXPECT_THROW(DatabaseBackup::backup(db(), backupPath()), std::exception);
    } else {
        // pg_dump cannot connect with a setting the server does not know.
        qputenv("PGOPTIONS", "-c no_such_setting=1");
        EXPECT_THROW(DatabaseBackup::backup(db(), backupPath()), std::runtime_error);
        qunsetenv("PGOPTIONS");
    }
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), before);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 2);
    EXPECT_NO_THROW(checkChecksum(backupPath()));
}

TEST_P(DatabaseBackupTest, BackupAndRestoreTellHowFarTheyAreToTheEnd)
{
    grow();
    RecordingProgress backingUp;
    DatabaseBackup::backup(db(), backupPath(), &backingUp);
    EXPECT_EQ(backingUp.wrongSteps(), QString());
    db().exec(QStringLiteral("UPDATE stock SET qty = 9"));
    RecordingProgress restoring;
    restore(backupPath(), &restoring);
    EXPECT_EQ(restoring.wrongSteps(), QString());
    EXPECT_EQ(quantity(), 5);
}

TEST_P(DatabaseBackupTest, ABackupStoppedHalfWayLeavesTheOlderFileAndNoOther)
{
    DatabaseBackup::backup(db(), backupPath());
    QFile older(backupPath());
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    const QByteArray before = older.readAll();
    older.close();
    grow();

    RecordingProgress stopping(true);
    EXPECT_THROW(DatabaseBackup::backup(db(), backupPath(), &stopping), ProgressCancelled);
    EXPECT_TRUE(stopping.stopped);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), before);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("a(20150809).bak"), QStringLiteral("a(20150809).bak.sha256")}));
    EXPECT_NO_THROW(checkChecksum(backupPath()));
}

TEST_P(DatabaseBackupTest, ARestoreStoppedHalfWayLeavesTheDatabaseAsItWas)
{
    grow();
    if (GetParam() == Engine::PostgreSQL) {
        // pg_restore takes the stop at its first table; the small tables alone are often all restored and
        // committed before the stop reaches it, and a stop after the commit rightly changes nothing.
        db().exec(QStringLiteral("CREATE TABLE bulk5 (id integer PRIMARY KEY, note varchar(40))"));
        db().exec(QStringLiteral(
            "INSERT INTO bulk5 (id, note) SELECT i, 'row ' || i FROM generate_series(1, 400000) AS n(i)"));
    }
    DatabaseBackup::backup(db(), backupPath());
    db().exec(QStringLiteral("UPDATE stock SET qty = 9"));
    db().exec(QStringLiteral("DELETE FROM bulk3 WHERE id > 10"));
    const QString databaseFolder = GetParam() == Engine::SQLite ? QFileInfo(scratch().spec().filePath).path()
                                                                : QString();
    const QStringList filesBefore = QDir(databaseFolder).entryList(QDir::Files);

    RecordingProgress stopping(true);
    EXPECT_THROW(restore(backupPath(), &stopping), ProgressCancelled);
    EXPECT_TRUE(stopping.stopped);
    EXPECT_EQ(quantity(), 9);
    EXPECT_EQ(scratch().openAnother()->scalar(QStringLiteral("SELECT COUNT(*) FROM bulk3")).toInt(), 10);
    if (GetParam() == Engine::SQLite) {
        EXPECT_EQ(QDir(databaseFolder).entryList(QDir::Files), filesBefore);
    }
}

// pg_restore stands in for itself, but tells of a table only once the server has committed the whole
// restore, and then takes a moment to end: a stop seen there comes after the commit.
QString writePgRestoreThatTellsAfterItsCommit(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("pg_restore"));
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write(QStringLiteral("#!/bin/bash\n"
                                "case \" $* \" in *' --list '*) exec '%1' \"$@\";; esac\n"
                                "'%1' \"$@\" 2>/dev/null || exit $?\n"
                                "echo 'pg_restore: processing data for table \"public.stock\"' >&2\n"
                                "exec sleep 2\n")
                     .arg(PgTools::find(QStringLiteral("pg_restore")))
                     .toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Once the server has committed the restore, a stop can no longer change it: the restore is done and
// must not be told as stopped.
TEST_P(DatabaseBackupTest, AStopThatComesAfterTheServerCommittedTheRestoreIsNoStop)
{
    if (GetParam() == Engine::SQLite)
        GTEST_SKIP() << "a file restore is stopped before its copy takes the set's name";
    grow();
    DatabaseBackup::backup(db(), backupPath());
    db().exec(QStringLiteral("UPDATE stock SET qty = 9"));
    QTemporaryDir tools;
    writePgRestoreThatTellsAfterItsCommit(tools.path());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", tools.path().toLocal8Bit() + ':' + path);

    RecordingProgress stopping(true);
    EXPECT_NO_THROW(restore(backupPath(), &stopping));
    qputenv("PATH", path);
    EXPECT_TRUE(stopping.stopped);
    EXPECT_EQ(quantity(), 5);
}

// A restore killed at each rename or link of its files in turn (a child process that stops itself
// there), then the next start opening the set: it finds the old set or the restored one, whole, and
// nothing of the restore is left beside it.
TEST_P(DatabaseBackupTest, ARestoreKilledAtAnyStepLeavesTheOldSetOrTheRestoredOne)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "a server database is restored in one transaction";
    const QString database = scratch().spec().filePath;
    const QString folder = QFileInfo(database).path();
    DatabaseBackup::backup(db(), backupPath());
    db().exec(QStringLiteral("UPDATE stock SET qty = 9"));
    db().close();
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files);
    QFile set(database);
    ASSERT_TRUE(set.open(QIODevice::ReadOnly));
    const QByteArray changedSet = set.readAll();
    set.close();

    int killed = 0;
    for (int step = 1;; ++step) {
        ASSERT_LT(step, 20) << "the restore never finished";
        SCOPED_TRACE(step);
        const testsupport::ChildOutcome outcome = testsupport::runInLimitedChild(qint64(1) << 30, [&] {
            testsupport::killAtFileStep(step);
            DatabaseBackup::restoreSqlite(backupPath(), database, [&] {
                Database::open(ConnectionSpec::sqlite(database))->scalar(QStringLiteral("SELECT qty FROM stock"));
            });
            return QStringLiteral("restored");
        });
        const int found = quantity(); // the next start
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), filesBefore);
        if (outcome.finished) {
            EXPECT_EQ(outcome.text, QStringLiteral("restored"));
            EXPECT_EQ(found, 5);
            break;
        }
        EXPECT_EQ(outcome.failure, QStringLiteral("signal %1").arg(SIGKILL));
        EXPECT_TRUE(found == 5 || found == 9) << found;
        ++killed;
        // The next round starts from the changed set again.
        ASSERT_TRUE(set.open(QIODevice::WriteOnly | QIODevice::Truncate));
        set.write(changedSet);
        set.close();
    }
    // The copy's rename into place, and keeping the replaced set aside before it, at least.
    EXPECT_GE(killed, 2);
}

// Another program saves while the set is restored, its save beginning just as the restore is about to
// put the restored copy in place. That save either ended before and the restore replaced it, as a
// restore does, or it waits and is told the set was restored: a save told it succeeded is in the set.
TEST_P(DatabaseBackupTest, ASaveWhileTheSetIsRestoredIsNeverToldItSucceededAndThenLost)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "a server database is restored in one transaction";
    const QString database = backedUpAndChanged();
    const QString go = m_folder.filePath(QStringLiteral("go"));
    const QString begun = m_folder.filePath(QStringLiteral("begun"));
    const QString opened = m_folder.filePath(QStringLiteral("opened"));
    testsupport::BackgroundChild writer(qint64(1) << 30, [&] {
        auto other = Database::open(ConnectionSpec::sqlite(database));
        other->scalar(QStringLiteral("SELECT qty FROM stock"));
        touch(opened);
        waitForFile(go, 10000);
        QStringList told;
        for (const int qty : {7, 8}) {
            try {
                Transaction save(*other);
                other->exec(QStringLiteral("UPDATE stock SET qty = ?"), {qty});
                touch(begun);
                QThread::msleep(300);
                save.commit();
                told << QString::number(qty);
            } catch (const std::exception &e) {
                told << errorText(e);
            }
        }
        return told.join(u'\n');
    });
    ASSERT_TRUE(waitForFile(opened, 10000)) << "the other program has the set open before the restore";
    // The set is about to be kept aside: the other program begins its save now.
    testsupport::beforeFileStep([&](testsupport::FileStep step) {
        if (step != testsupport::FileStep::HardLink)
            return;
        touch(go);
        waitForFile(begun, 2000);
    });
    DatabaseBackup::restoreSqlite(backupPath(), database);
    testsupport::beforeFileStep({});
    const testsupport::ChildOutcome outcome = writer.wait();
    ASSERT_TRUE(outcome.finished) << outcome.failure.toStdString();
    const int found = quantity();
    const QStringList told = outcome.text.split(u'\n');
    ASSERT_EQ(told.size(), 2) << outcome.text.toStdString();
    for (const QString &answer : told) {
        bool succeeded = false;
        const int saved = answer.toInt(&succeeded);
        if (succeeded)
            EXPECT_EQ(saved, found) << "a save told it succeeded is lost";
        else
            EXPECT_EQ(answer, QStringLiteral("帐套已经被恢复，请重新登录后再操作！"));
    }
    EXPECT_EQ(found, 5);
}

// Without hard links the set is moved aside before the restored copy takes its name: a restore killed
// between the two renames leaves no set under the name. Two programs then open it at once, the first
// slow to put it back: the second waits for that and finds the set, never an empty one of its own.
TEST_P(DatabaseBackupTest, ASetMovedAsideByAKilledRestoreComesBackForTwoOpenersAtOnce)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "a server database is restored in one transaction";
    const QString database = backedUpAndChanged();
    ASSERT_TRUE(testsupport::killRestoreWhileTheSetIsAside(backupPath(), database));

    const QString recovering = m_folder.filePath(QStringLiteral("recovering"));
    testsupport::BackgroundChild first(qint64(1) << 30, [&] {
        testsupport::beforeFileStep([&](testsupport::FileStep) {
            touch(recovering);
            QThread::msleep(300);
        });
        return Database::open(ConnectionSpec::sqlite(database))
            ->scalar(QStringLiteral("SELECT qty FROM stock"))
            .toString();
    });
    ASSERT_TRUE(waitForFile(recovering, 10000));
    QString second;
    try {
        second = Database::open(ConnectionSpec::sqlite(database))
                     ->scalar(QStringLiteral("SELECT qty FROM stock"))
                     .toString();
    } catch (const std::exception &e) {
        second = errorText(e);
    }
    EXPECT_EQ(first.wait().text, QStringLiteral("9"));
    EXPECT_EQ(second, QStringLiteral("9"));
    EXPECT_EQ(quantity(), 9);
    EXPECT_FALSE(QFileInfo::exists(keptAsideFileName(database)));
}

// A computer that died while it restored the set, or wrote a backup, left its locks on the shared
// folder: once this computer has seen them unchanged for ten minutes of its own clock, it restores the
// set and tidies the backup folder. A lock its holder wrote anew meanwhile stays.
TEST_P(DatabaseBackupTest, LocksAnotherComputerLeftLongAgoAreTakenOver)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "a server database is restored in one transaction";
    qint64 now = 0;
    watchLocksWith([&] { return now; });
    const QString database = backedUpAndChanged();
    const QString asideLock = keptAsideFileName(database) + QStringLiteral(".lock");
    writeForeignLock(asideLock, 1);
    const QString oldPartial = backupPath() + QStringLiteral(".0123abcd.part");
    const QString youngPartial = backupPath() + QStringLiteral(".4567cdef.part");
    for (const QString &partial : {oldPartial, youngPartial}) {
        touch(partial);
        writeForeignLock(partial + QStringLiteral(".lock"), 1);
    }
    // First seen now: another computer may still be at work.
    EXPECT_FALSE(SharedFileLock(asideLock).tryLock(0));
    removeStalePartials(m_folder.path());
    EXPECT_TRUE(QFileInfo::exists(oldPartial));

    now += std::chrono::milliseconds(SharedFileLock::kTakeOverAfter).count();
    writeForeignLock(youngPartial + QStringLiteral(".lock"), 2);
    DatabaseBackup::restoreSqlite(backupPath(), database);
    EXPECT_EQ(quantity(), 5);
    EXPECT_FALSE(QFileInfo::exists(asideLock));
    removeStalePartials(m_folder.path());
    EXPECT_FALSE(QFileInfo::exists(oldPartial));
    EXPECT_TRUE(QFileInfo::exists(youngPartial)) << "another computer may still be writing it";
    watchLocksWith({});
}

// Stops the process that runs the work, as kill -9 would, once the work has begun writing.
class KilledOnceBegun : public Progress {
public:
    bool advance(qint64 done, qint64) override
    {
        if (done > 0)
            ::raise(SIGKILL);
        return true;
    }
};

// A backup whose program is killed while it writes: the dump program dies with it, and the next backup
// takes the partial file it left away.
TEST_P(DatabaseBackupTest, AKilledBackupLeavesNoDumpRunningAndTheNextBackupTidiesUp)
{
    grow();
    QTemporaryDir tools;
    if (GetParam() == Engine::PostgreSQL)
        testsupport::writeSlowPgDump(tools.path());
    const testsupport::ChildOutcome outcome = testsupport::runInLimitedChild(qint64(2) << 30, [&] {
        qputenv("PATH", tools.path().toLocal8Bit() + ':' + qgetenv("PATH"));
        KilledOnceBegun killed;
        DatabaseBackup::backup(*scratch().openAnother(), backupPath(), &killed);
        return QStringLiteral("finished");
    });
    ASSERT_EQ(outcome.failure, QStringLiteral("signal %1").arg(SIGKILL)) << outcome.text.toStdString();
    EXPECT_FALSE(QDir(m_folder.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
    if (GetParam() == Engine::PostgreSQL) {
        QFile pidFile(tools.filePath(QStringLiteral("pid")));
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        const pid_t dump = pid_t(pidFile.readAll().trimmed().toLongLong());
        ASSERT_GT(dump, 0);
        for (int waited = 0; waited < 50 && testsupport::processRuns(dump); ++waited)
            QThread::msleep(100);
        const bool orphan = testsupport::processRuns(dump);
        if (orphan)
            ::kill(dump, SIGKILL); // not left behind by the test either
        EXPECT_FALSE(orphan) << "pg_dump kept running after its program was killed";
    }

    DatabaseBackup::backup(db(), backupPath());
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("a(20150809).bak"), QStringLiteral("a(20150809).bak.sha256")}));
}

TEST(PgToolsTest, RestoreKeepsThePasswordOutOfTheArgumentsAndNamesTheDatabaseAsAnOption)
{
    const ConnectionSpec server = ConnectionSpec::postgres(QStringLiteral("db.lan,5433"), QStringLiteral("zb_2024"),
                                                           QStringLiteral("depot"), QStringLiteral("s3cret"));
    const PgToolCommand command = PgTools::restore(server, QStringLiteral("pg_restore"), QStringLiteral("-x.bak"),
                                                   QStringLiteral("zb_2024_owner"));
    // A file name that looks like an option is passed as a full path.
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("-x.bak"));
    const QStringList expected = {"--clean",     "--if-exists",      "--single-transaction", "--exit-on-error",
                                  "--no-owner",  "--no-password",    "--role=zb_2024_owner", "--host=db.lan",
                                  "--port=5433", "--username=depot", "--dbname=zb_2024",     file};
    EXPECT_EQ(command.arguments, expected);
    EXPECT_EQ(command.environment.value(QStringLiteral("PGPASSWORD")), QStringLiteral("s3cret"));
    for (const QString &argument : command.arguments)
        EXPECT_FALSE(argument.contains(QLatin1String("s3cret")));
    ConnectionSpec odd = server;
    odd.database = QStringLiteral("-h evil");
    EXPECT_THROW(PgTools::restore(odd, QStringLiteral("pg_restore"), QStringLiteral("a.bak"), {}), std::runtime_error);
}

INSTANTIATE_ON_BOTH_ENGINES(DatabaseBackupTest);

} // namespace
