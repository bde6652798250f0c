/*
 * Tests the daily pg_dump backup. It covers the once-a-day schedule and time parsing, file naming,
 * the login password rule and the pg_dump command line. It also runs DailyBackup against scripted
 * pg_dump programs and, for PostgreSQL, a real server. BackupHome gives each fixture a temporary
 * program folder with an account-set registry, plus runAt, which pins the clock, calls check and
 * spins an event loop until finished fires or a minute passes. The tests then read the status
 * text, the backup folder's files with their checksum companions, the date kept in Default.ini and
 * what the script recorded.
 */
#include "beaconry/BackupCommand.h"
#include "beaconry/BackupSchedule.h"
#include "beaconry/DailyBackup.h"

#include "common/AccountSetRegistry.h"
#include "common/backup/BackupFiles.h"
#include "common/Credentials.h"
#include "common/IniFile.h"
#include "common/PostgresAdmin.h"
#include "testsupport/LimitedChild.h"
#include "testsupport/StandInDump.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Every date falls in March 2024, so day picks the day of that month; seconds default to zero.
QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second));
}

TEST(BackupSchedule, DueOnceADayFromTheTimeOn)
{
    struct Step {
        QDateTime now;
        bool due; // the backup starts at this check
    };
    // The schedule compares the time of day and the last run date, not an exact minute. On day 6 a
    // check at 23:07 still runs, and day 7, never checked, is not caught up on day 8.
    const QList<Step> steps = {
        {at(5, 22, 59, 59), false}, // before the time
        {at(5, 23, 0, 0), true},    // at the time
        {at(5, 23, 0, 40), false},  // a second tick in the same minute
        {at(5, 23, 30), false},     // later the same day
        {at(6, 0, 1), false},       // a new day, before the time
        {at(6, 23, 7), true},       // the minute itself was missed: still that day
        {at(8, 23, 59), true},      // days without a check are not made up, the current one is
    };
    BackupSchedule schedule(backupTimeOfDay(QStringLiteral("23:00")));
    for (const Step &step : steps) {
        const bool due = schedule.isDue(step.now);
        EXPECT_EQ(due, step.due) << step.now.toString(Qt::ISODate).toStdString();
        // Only a due step marks its date, so the 23:00:40 and 23:30 steps find day 5 already run.
        if (due)
            schedule.markRun(step.now.date());
    }
}

TEST(BackupSchedule, TimeTextsAreNormalisedAndOthersAreNoTime)
{
    // A leading space or underscore before a one-digit hour is accepted, and so is an hour without
    // its leading zero. A dot separator, an empty text and out-of-range values such as 24:00 or
    // 12:60 give the null QTime.
    const QList<QPair<QString, QTime>> cases = {
        {"23:00", QTime(23, 0)}, {"8:00", QTime(8, 0)}, {"08:00", QTime(8, 0)}, {" 8:05", QTime(8, 5)},
        {"_8:30", QTime(8, 30)}, {"", QTime()},         {"25:00", QTime()},     {"abc", QTime()},
        {"8.00", QTime()},       {"24:00", QTime()},    {"12:60", QTime()},
    };
    for (const auto &[text, time] : cases)
        EXPECT_EQ(backupTimeOfDay(text), time) << text.toStdString();
}

TEST(BackupSchedule, WithoutAValidTimeNeverDue)
{
    // 24:00 parses to a null time, and the schedule then is not due at midnight, at 23:00 or at
    // the last second of the day.
    const BackupSchedule schedule(backupTimeOfDay(QStringLiteral("24:00")));
    for (const QDateTime &now : {at(5, 0, 0), at(5, 23, 0), at(5, 23, 59, 59)})
        EXPECT_FALSE(schedule.isDue(now)) << now.toString(Qt::ISODate).toStdString();
}

TEST(BackupFile, NamesStayInsideTheBackupFolder)
{
    // Path separators and characters such as :, * and ? become _, so ../x gives __x. A leading or
    // trailing dot is dropped, as in .hidden and a tab followed by x and a dot. An empty name
    // falls back to a fixed name.
    const QList<QPair<QString, QString>> cases = {
        {"总部", "总部"}, {"../x", "__x"},       {"..", "_"},  {"a/b\\c", "a_b_c"}, {"a:b*?", "a_b__"},
        {"\tx.", "_x"},   {".hidden", "hidden"}, {"", "帐套"}, {"/", "_"},
    };
    for (const auto &[name, safe] : cases)
        EXPECT_EQ(safeFileName(name), safe) << name.toStdString();
    // The file name is the safe name, then the time to the minute in parentheses as
    // year-month-day-hour-minute, then .bak. ../../etc/x becomes ____etc_x, so the file stays
    // inside the folder.
    EXPECT_EQ(backupFileName(QStringLiteral("总部"), at(5, 23, 0)), QStringLiteral("总部(2024-03-05-23-00).bak"));
    EXPECT_EQ(backupFileName(QStringLiteral("../../etc/x"), at(5, 9, 7)),
              QStringLiteral("____etc_x(2024-03-05-09-07).bak"));
}

TEST(BackupFile, LoginPasswordFollowsTheLoginName)
{
    // A login name holding md5 in any case (sa_md5, MD5user) turns the password, even an empty
    // one, into an uppercase hex digest. Any other login name passes the password unchanged.
    AccountSet set;
    set.userPass = QStringLiteral("abc");
    set.userId = QStringLiteral("sa_md5");
    EXPECT_EQ(backupLoginPassword(set), QStringLiteral("90DAD17FCFF9DC007EECF3757E79146E"));
    set.userId = QStringLiteral("MD5user");
    set.userPass = QString();
    EXPECT_EQ(backupLoginPassword(set), QStringLiteral("D495655882F9D46F63A4F23FEACB0C09"));
    set.userId = QStringLiteral("depot");
    set.userPass = QStringLiteral("abc");
    EXPECT_EQ(backupLoginPassword(set), QStringLiteral("abc"));
}

// Builds a default set of dbType 1, the kind that gets backed up. Its server text puts the port
// after a comma, and its password holds a semicolon and a switch-like part so tests can check it
// never reaches the arguments.
AccountSet serverSet(const QString &name, const QString &database)
{
    AccountSet set;
    set.name = name;
    set.dbType = 1;
    set.serverDatabase = database;
    set.serverName = QStringLiteral("db.example.lan,5433");
    set.userId = QStringLiteral("depot");
    set.userPass = QStringLiteral("s3cret;-h evil");
    set.isDefault = true;
    return set;
}

TEST(BackupFile, PgDumpGetsArgumentsAndThePasswordOnlyInItsEnvironment)
{
    // db.example.lan,5433 is split at the comma into --host and --port.
    const BackupCommand command = BackupCommand::pgDump(serverSet(QStringLiteral("总部"), QStringLiteral("zb_2024")),
                                                        QStringLiteral("/usr/bin/pg_dump"),
                                                        QStringLiteral("/srv/app/backup"), at(5, 23, 0));
    EXPECT_EQ(command.program, QStringLiteral("/usr/bin/pg_dump"));
    EXPECT_EQ(command.target, QStringLiteral("/srv/app/backup/总部(2024-03-05-23-00).bak"));
    // pg_dump writes to a separate partial path in the same folder; target is only the final name.
    EXPECT_NE(command.partial, command.target);
    EXPECT_TRUE(command.partial.startsWith(QLatin1String("/srv/app/backup/")));
    // The order is fixed: format, no password prompt, output file, host, port, user, and the
    // database last.
    const QStringList expected = {
        "--format=custom",  "--no-password", "--file=" + command.partial, "--host=db.example.lan", "--port=5433",
        "--username=depot", "zb_2024"};
    EXPECT_EQ(command.arguments, expected);
    for (const QString &argument : command.arguments)
        EXPECT_FALSE(argument.contains(QLatin1String("s3cret")));
    // The password travels only as PGPASSWORD in the child's environment.
    EXPECT_EQ(command.environment.value(QStringLiteral("PGPASSWORD")), QStringLiteral("s3cret;-h evil"));

    // With no login, password or server, four arguments remain (format, no-password, file,
    // database) and PGPASSWORD is not set at all.
    AccountSet osLogin = serverSet(QStringLiteral("a"), QStringLiteral("db1"));
    osLogin.userId.clear();
    osLogin.userPass.clear();
    osLogin.serverName.clear();
    const BackupCommand own = BackupCommand::pgDump(osLogin, QStringLiteral("pg_dump"), QStringLiteral("/b"),
                                                    at(5, 23, 0));
    EXPECT_EQ(own.arguments.size(), 4);
    EXPECT_EQ(own.arguments.last(), QStringLiteral("db1"));
    EXPECT_FALSE(own.environment.contains(QStringLiteral("PGPASSWORD")));
}

TEST(BackupFile, TheDatabaseIsDumpedUnderItsNameOnTheServer)
{
    // The server database name is lowered on the command line: MyDB20240305 becomes mydb20240305.
    const BackupCommand command = BackupCommand::pgDump(serverSet(QStringLiteral("a"), QStringLiteral("MyDB20240305")),
                                                        QStringLiteral("pg_dump"), QStringLiteral("/b"), at(5, 23, 0));
    EXPECT_EQ(command.arguments.last(), QStringLiteral("mydb20240305"));
}

TEST(BackupFile, DatabaseNamesThatAreNoPlainNameAreRefused)
{
    // A leading dash, a space, a key=value text, an empty name or a semicolon each make pgDump
    // throw runtime_error instead of building a command.
    for (const QString &database : {QStringLiteral("-h"), QStringLiteral("a b"), QStringLiteral("host=evil dbname=x"),
                                    QStringLiteral(""), QStringLiteral("x;y")})
        EXPECT_THROW(BackupCommand::pgDump(serverSet(QStringLiteral("a"), database), QStringLiteral("pg_dump"),
                                           QStringLiteral("/b"), at(5, 23, 0)),
                     std::runtime_error)
            << database.toStdString();
}

// A program folder with its account-set registry, and the means to run its daily backup.
class BackupHome {
protected:
    // Every fixture calls this before adding sets, so m_registry is set before addSet dereferences
    // it.
    void openRegistry() { m_registry = AccountSetRegistry::open(m_home.path()); }

    void addSet(AccountSet set)
    {
        // Sets are numbered 1, 2, ... and created at 8:01, 8:02, ... on the first day of 2024, so
        // the order in which they were added is fixed.
        set.xh = ++m_xh;
        set.created = QDateTime(QDate(2024, 1, 1), QTime(8, m_xh));
        AccountSetRegistry::addAccountSet(*m_registry, set);
    }

    // Pairs each backup name with its checksum file's name, for comparison with the folder's
    // listing.
    static QStringList withChecksums(const QStringList &backups)
    {
        QStringList files;
        for (const QString &backup : backups)
            files << backup << checksumFileName(backup);
        return files;
    }

    QString backupFolder() const { return QDir(m_home.path()).filePath(QStringLiteral("backup")); }

    QStringList backupFiles() const
    {
        // Hidden files are listed too, so a leftover file whose name starts with a dot would still
        // count.
        return QDir(QDir(m_home.path()).filePath(QStringLiteral("backup"))).entryList(QDir::Files | QDir::Hidden);
    }

    // Runs the check at the given time and waits for pg_dump to end.
    bool runAt(DailyBackup &backup, const QDateTime &now)
    {
        // The clock returns the fixed moment, so the schedule sees exactly that time.
        backup.setClock([now] { return now; });
        bool result = false;
        QEventLoop loop;
        // result stays false unless finished reports success before the loop ends.
        QObject::connect(&backup, &DailyBackup::finished, &loop, [&](bool ok) {
            result = ok;
            loop.quit();
        });
        // When check starts nothing, the test gets false at once without waiting.
        if (!backup.check())
            return false;
        // Caps the wait at one minute; if finished never comes, result stays false.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    }

    // Each fixture gets its own temporary program folder, removed with the fixture.
    QTemporaryDir m_home;
    std::unique_ptr<Database> m_registry;
    // The last number handed out by addSet.
    int m_xh = 0;
};

class DailyBackupTest : public ::testing::Test, protected BackupHome {
protected:
    void SetUp() override { openRegistry(); }
};

// A stand-in pg_dump that writes part of a file, as the real one does before it fails, and
// records what it was given.
QString fakePgDump(const QString &folder, int exitCode)
{
    const QString path = QDir(folder).filePath(QStringLiteral("fake_pg_dump"));
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    // The script writes each argument on its own line to args and the PGPASSWORD value to
    // password. It writes the text partial to the file named after --file=, prints an
    // authentication error on stderr and exits with exitCode. folder and exitCode fill %1 and %2.
    script.write(
        QStringLiteral("#!/bin/sh\n"
                       "printf '%s\\n' \"$@\" > '%1/args'\n"
                       "printf '%s' \"$PGPASSWORD\" > '%1/password'\n"
                       "for a in \"$@\"; do case \"$a\" in --file=*) printf partial > \"${a#--file=}\";; esac; done\n"
                       "echo 'pg_dump: error: password authentication failed for user \"sa_md5\"' >&2\n"
                       "exit %2\n")
            .arg(folder)
            .arg(exitCode)
            .toUtf8());
    script.close();
    // Owner read, write and execute only, so the script can be started as pg_dump.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

TEST_F(DailyBackupTest, FailureIsShownAndLeavesNoFile)
{
    AccountSet set = serverSet(QStringLiteral("总部"), QStringLiteral("zb"));
    // The md5 login name makes the expected password the digest, which the script writes to its
    // password file.
    set.userId = QStringLiteral("sa_md5");
    set.userPass = QStringLiteral("abc");
    addSet(set);
    QTemporaryDir tools;
    DailyBackup backup(m_home.path());
    backup.setPgDump(fakePgDump(tools.path(), 1));
    backup.configure(true, QStringLiteral("23:00"));
    EXPECT_TRUE(backup.timer().isActive());
    EXPECT_EQ(backup.timer().interval(), 60000);
    EXPECT_EQ(backup.timer().timerType(), Qt::PreciseTimer);

    // The script exits with 1. The status carries its stderr line after the failure prefix, and
    // the partial file it wrote is gone from the backup folder.
    EXPECT_FALSE(runAt(backup, at(5, 23, 0)));
    EXPECT_EQ(backup.status(),
              QStringLiteral("备份失败！原因：pg_dump: error: password authentication failed for user \"sa_md5\""));
    EXPECT_TRUE(backupFiles().isEmpty()) << backupFiles().join(u',').toStdString();
    QFile args(QDir(tools.path()).filePath(QStringLiteral("args")));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QByteArray given = args.readAll();
    // The login name goes on the command line as is; the digest reaches only the environment,
    // never the arguments.
    EXPECT_TRUE(given.contains("--username=sa_md5\n")) << given.toStdString();
    EXPECT_FALSE(given.contains("900150983"));
    QFile password(QDir(tools.path()).filePath(QStringLiteral("password")));
    ASSERT_TRUE(password.open(QIODevice::ReadOnly));
    EXPECT_EQ(password.readAll(), QByteArray("90DAD17FCFF9DC007EECF3757E79146E"));

    // Tried once today; the status stays until a later backup succeeds.
    EXPECT_FALSE(backup.check());
    EXPECT_FALSE(backup.status().isEmpty());

    // The new path names no file, so pg_dump cannot start, and the next day's status reports that
    // instead of the script's error.
    backup.setPgDump(QDir(tools.path()).filePath(QStringLiteral("missing_pg_dump")));
    EXPECT_FALSE(runAt(backup, at(6, 23, 0)));
    EXPECT_TRUE(backup.status().startsWith(QStringLiteral("备份失败！原因：无法启动pg_dump")));
    EXPECT_TRUE(backupFiles().isEmpty());
}

TEST_F(DailyBackupTest, ARestartTheSameDayDoesNotBackUpAgain)
{
    addSet(serverSet(QStringLiteral("总部"), QStringLiteral("zb")));
    QTemporaryDir tools;
    const QString pgDump = fakePgDump(tools.path(), 0);
    {
        DailyBackup backup(m_home.path());
        backup.setPgDump(pgDump);
        backup.configure(true, QStringLiteral("23:00"));
        // The block destroys the first DailyBackup before another opens the same folder, as a
        // restart would.
        ASSERT_TRUE(runAt(backup, at(5, 23, 0))) << backup.status().toStdString();
    }
    // The run date is kept under the Beaconry section of Default.ini, which is what the restarted
    // object reads.
    const IniFile ini(QDir(m_home.path()).filePath(QStringLiteral("Default.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("Beaconry"), QStringLiteral("LastBackupDate")),
              QStringLiteral("2024-03-05"));

    DailyBackup restarted(m_home.path());
    restarted.setPgDump(pgDump);
    restarted.configure(true, QStringLiteral("23:00"));
    // Same day, after the time: nothing runs and the folder keeps only the earlier backup and its
    // checksum.
    EXPECT_FALSE(runAt(restarted, at(5, 23, 30)));
    EXPECT_EQ(backupFiles(), withChecksums({QStringLiteral("总部(2024-03-05-23-00).bak")}));
    // The time moved back in the options the same day: still once a day.
    restarted.configure(true, QStringLiteral("22:00"));
    EXPECT_FALSE(runAt(restarted, at(5, 23, 40)));
    // The next day at 22:00 is due. It adds a second backup and checksum, four files in all, and
    // moves the stored date.
    EXPECT_TRUE(runAt(restarted, at(6, 22, 0)));
    EXPECT_EQ(backupFiles().size(), 4);
    EXPECT_EQ(ini.readString(QStringLiteral("Beaconry"), QStringLiteral("LastBackupDate")),
              QStringLiteral("2024-03-06"));
}

TEST_F(DailyBackupTest, ABadTimeIsReportedAndNothingRuns)
{
    addSet(serverSet(QStringLiteral("总部"), QStringLiteral("zb")));
    QTemporaryDir tools;
    DailyBackup backup(m_home.path());
    backup.setPgDump(fakePgDump(tools.path(), 0));
    // A dot separator, an hour past 23 and an empty text each stop the timer, leave the parsed
    // time invalid and put the text into the status.
    for (const QString &time : {QStringLiteral("8.00"), QStringLiteral("24:00"), QString()}) {
        backup.configure(true, time);
        EXPECT_FALSE(backup.timer().isActive()) << time.toStdString();
        EXPECT_FALSE(backup.timeOfDay().isValid()) << time.toStdString();
        EXPECT_EQ(backup.status(), QStringLiteral("备份时间[%1]不正确，请在[选项]中重新设置！").arg(time));
        // Not even times that a valid 8:00 or 23:00 would match start anything.
        for (const QDateTime &now : {at(5, 8, 0), at(5, 23, 0), at(5, 23, 59)}) {
            backup.setClock([now] { return now; });
            EXPECT_FALSE(backup.check()) << time.toStdString();
        }
    }
    EXPECT_TRUE(backupFiles().isEmpty());

    backup.configure(true, QStringLiteral("23:00"));
    EXPECT_TRUE(backup.timer().isActive());
    EXPECT_TRUE(backup.status().isEmpty()) << "a corrected time takes the report away";
}

TEST_F(DailyBackupTest, NoDefaultIsSilentADefaultFileSetIsRefusedAndADefaultServerSetIsBackedUp)
{
    // A server set that is not default: with no default set there is nothing to back up and the
    // status stays empty.
    AccountSet server = serverSet(QStringLiteral("总部"), QStringLiteral("zb"));
    server.isDefault = false;
    addSet(server);
    QTemporaryDir tools;
    DailyBackup backup(m_home.path());
    backup.setPgDump(fakePgDump(tools.path(), 0));
    backup.configure(true, QStringLiteral("8:00"));
    EXPECT_EQ(backup.timeOfDay(), QTime(8, 0));
    EXPECT_FALSE(runAt(backup, at(4, 8, 0)));
    EXPECT_TRUE(backup.status().isEmpty());

    AccountSet file;
    file.name = QStringLiteral("本地");
    file.dbType = 0;
    file.fileName = QStringLiteral("local");
    file.isDefault = true;
    // A default set of dbType 0 is refused by its name; no pg_dump is started, so no args file
    // appears.
    addSet(file);
    const QString refusal = QStringLiteral("默认帐套[本地]的数据库类型不是PostgreSQL，不能自动备份！");
    // Said as soon as the backup is switched on, and again when its time comes.
    backup.configure(true, QStringLiteral("08:00"));
    EXPECT_EQ(backup.status(), refusal);
    EXPECT_FALSE(runAt(backup, at(5, 8, 0)));
    EXPECT_EQ(backup.status(), refusal);
    EXPECT_FALSE(QFile::exists(QDir(tools.path()).filePath(QStringLiteral("args"))));
    EXPECT_TRUE(backupFiles().isEmpty());
    // Switching off clears the refusal.
    backup.configure(false, QStringLiteral("08:00"));
    EXPECT_TRUE(backup.status().isEmpty());

    // Once the server set is the default, it is backed up and the refusal is gone.
    m_registry->exec(QStringLiteral("UPDATE GG_ZT SET \"Default\" = CASE WHEN MC = ? THEN 1 ELSE 0 END"),
                     {server.name});
    backup.configure(true, QStringLiteral("08:00"));
    EXPECT_TRUE(runAt(backup, at(6, 8, 0))) << backup.status().toStdString();
    EXPECT_TRUE(backup.status().isEmpty());
    EXPECT_EQ(backupFiles(), withChecksums({QStringLiteral("总部(2024-03-06-08-00).bak")}));
}

TEST_F(DailyBackupTest, TheFirstDefaultServerSetIsUsed)
{
    addSet(serverSet(QStringLiteral("第一"), QStringLiteral("db_one")));
    addSet(serverSet(QStringLiteral("第二"), QStringLiteral("db_two")));
    // Both are default server sets; the one added first is chosen.
    const auto chosen = defaultServerAccountSet(*m_registry);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->name, QStringLiteral("第一"));
    EXPECT_EQ(chosen->serverDatabase, QStringLiteral("db_one"));
}

// Each daily backup carries its checksum, as Depotrix's do, so that a restore can tell it whole and
// unchanged; the backup, its checksum and the folder the program makes for them are the owner's only.
TEST_F(DailyBackupTest, ABackupCarriesItsChecksumAndIsPrivate)
{
    addSet(serverSet(QStringLiteral("总部"), QStringLiteral("zb")));
    QTemporaryDir tools;
    DailyBackup backup(m_home.path());
    backup.setPgDump(fakePgDump(tools.path(), 0));
    backup.configure(true, QStringLiteral("23:00"));
    ASSERT_TRUE(runAt(backup, at(5, 23, 0))) << backup.status().toStdString();
    const QString file = QDir(backupFolder()).filePath(QStringLiteral("总部(2024-03-05-23-00).bak"));
    ASSERT_EQ(backupFiles(), withChecksums({QFileInfo(file).fileName()}));
    EXPECT_NO_THROW(checkChecksum(file));

    // Clears the flags Qt reports for the current user, leaving the owner, group and other flags
    // to compare.
    const auto others = [](const QString &path) {
        return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    };
    EXPECT_EQ(others(backupFolder()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(others(file), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(others(checksumFileName(file)), QFile::ReadOwner | QFile::WriteOwner);
}

// Beaconry killed while its pg_dump runs: the dump dies with it, and the next day's backup takes away
// the partial file it left.
TEST_F(DailyBackupTest, AKilledBackupLeavesNoDumpRunningAndTheNextBackupTidiesUp)
{
    addSet(serverSet(QStringLiteral("总部"), QStringLiteral("zb")));
    QTemporaryDir tools;
    const QString pidFile = tools.filePath(QStringLiteral("pid"));
    // The backup runs in a child process that kills itself with SIGKILL while the slow dump runs,
    // so none of the program's teardown code runs.
    const testsupport::ChildOutcome outcome = testsupport::runInLimitedChild(qint64(1) << 30, [&] {
        DailyBackup backup(m_home.path());
        backup.setPgDump(testsupport::writeSlowPgDump(tools.path()));
        backup.configure(true, QStringLiteral("23:00"));
        backup.setClock([] { return at(5, 23, 0); });
        if (!backup.check())
            return QStringLiteral("not started");
        // Waits up to 100 × 50 ms = 5 s for the pid file to be non-empty before the kill.
        for (int waited = 0; waited < 100 && QFileInfo(pidFile).size() == 0; ++waited)
            QThread::msleep(50);
        ::raise(SIGKILL);
        return QStringLiteral("alive");
    });
    // The child must have died of SIGKILL, not returned; any returned text is printed to explain.
    ASSERT_EQ(outcome.failure, QStringLiteral("signal %1").arg(SIGKILL)) << outcome.text.toStdString();
    // The killed run leaves a .part file in the backup folder.
    EXPECT_FALSE(QDir(backupFolder()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const qint64 dump = pid.readAll().trimmed().toLongLong();
    ASSERT_GT(dump, 0);
    // Gives the dump up to 50 × 100 ms = 5 s to end after its parent died.
    for (int waited = 0; waited < 50 && testsupport::processRuns(dump); ++waited)
        QThread::msleep(100);
    const bool orphan = testsupport::processRuns(dump);
    if (orphan)
        ::kill(pid_t(dump), SIGKILL); // not left behind by the test either
    EXPECT_FALSE(orphan) << "pg_dump kept running after Beaconry was killed";

    DailyBackup backup(m_home.path());
    backup.setPgDump(fakePgDump(tools.path(), 0));
    backup.configure(true, QStringLiteral("23:00"));
    // The next day's run succeeds, and the folder then holds only the new backup and its checksum,
    // so the old .part file was removed.
    ASSERT_TRUE(runAt(backup, at(6, 23, 0))) << backup.status().toStdString();
    EXPECT_EQ(backupFiles(), withChecksums({QStringLiteral("总部(2024-03-06-23-00).bak")}));
}

// A dump that runs for longer than another computer waits for a lock: each minute's check keeps the
// partial file's lock young, so nobody takes the file away while it is written.
TEST_F(DailyBackupTest, ARunningDumpKeepsItsPartialFileLockYoung)
{
    addSet(serverSet(QStringLiteral("总部"), QStringLiteral("zb")));
    QTemporaryDir tools;
    DailyBackup backup(m_home.path());
    backup.setPgDump(testsupport::writeSlowPgDump(tools.path()));
    backup.configure(true, QStringLiteral("23:00"));
    backup.setClock([] { return at(5, 23, 0); });
    ASSERT_TRUE(backup.check());
    // Exactly one lock file beside the partial file exists while the dump runs.
    const QStringList locks = QDir(backupFolder()).entryList({QStringLiteral("*.part.lock")}, QDir::Files);
    ASSERT_EQ(locks.size(), 1);
    const QString lock = QDir(backupFolder()).filePath(locks.first());
    // Sets the lock's modification time two hours back, as if it had gone stale.
    std::filesystem::last_write_time(std::filesystem::path(lock.toStdString()),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));

    backup.setClock([] { return at(5, 23, 1); });
    // A check during the dump starts nothing but refreshes the lock, bringing its time within a
    // minute of now.
    EXPECT_FALSE(backup.check());
    EXPECT_TRUE(backup.isRunning());
    EXPECT_LT(QFileInfo(lock).lastModified().secsTo(QDateTime::currentDateTime()), 60);
}

// A login of the test server for the backup, removed again at the end.
struct ServerLogin {
    // Creates the role when built and drops it when destroyed; the name and password are pasted
    // into the SQL text, not bound.
    ServerLogin(const ConnectionSpec &server, const QString &name, const QString &password) : server(server), name(name)
    {
        // Both are hexadecimal texts made by the test itself.
        Database::open(server)->exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(name, password));
    }
    ~ServerLogin()
    {
        // A failed drop is swallowed so that the destructor never throws.
        try {
            Database::open(server)->exec(QStringLiteral("DROP ROLE %1").arg(name));
        } catch (const DbError &) {
        }
    }
    ConnectionSpec server;
    QString name;
};

// Backups of a real database on the test server.
class ServerBackupTest : public testsupport::EngineTest, protected BackupHome {
protected:
    void prepare() override { openRegistry(); }

    // Made by the test; a member, so that it outlives the scratch database that holds its grants.
    std::optional<ServerLogin> m_login;
};

TEST_P(ServerBackupTest, RealBackupOfTheTestServerIsReadable)
{
    // The login's name ends in 12 hex characters of a fresh UUID, so repeated runs do not clash on
    // the server.
    const ConnectionSpec server = *testsupport::postgresServer();
    // A login whose name holds "md5" logs in with the digest of the stored password.
    const ServerLogin &login = m_login.emplace(
        server, QStringLiteral("bk_md5_") + QUuid::createUuid().toString(QUuid::Id128).left(12),
        md5HexUpper(QStringLiteral("abc"), QStringLiteral("N")));
    // A one-row table in the scratch database, readable by the login, gives pg_restore something
    // to list.
    db().exec(QStringLiteral("CREATE TABLE SP_JBXX (BM varchar(20), MC varchar(40))"));
    db().exec(QStringLiteral("INSERT INTO SP_JBXX VALUES (?, ?)"), {QStringLiteral("001"), QStringLiteral("螺丝")});
    db().exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(login.name));

    // A wrong password fails first; the later good backup clears that failure.
    AccountSet set = serverSet(QStringLiteral("../总部"), scratch().spec().database);
    set.serverName = QStringLiteral("127.0.0.1,%1").arg(server.port);
    set.userId = login.name;
    set.userPass = QStringLiteral("wrong");
    addSet(set);
    DailyBackup backup(m_home.path());
    backup.setPgDump(QStringLiteral("/usr/lib/postgresql/15/bin/pg_dump"));
    backup.configure(true, QStringLiteral("23:00"));
    EXPECT_FALSE(runAt(backup, at(5, 23, 0)));
    EXPECT_TRUE(backup.status().startsWith(QStringLiteral("备份失败！原因：pg_dump: error:")))
        << backup.status().toStdString();
    EXPECT_TRUE(backup.status().contains(QLatin1String("password authentication failed")))
        << backup.status().toStdString();
    EXPECT_TRUE(backupFiles().isEmpty());

    // Every set's stored password becomes abc; with the md5 login name the digest sent then equals
    // the role's password.
    m_registry->execute(QStringLiteral("UPDATE GG_ZT SET UserPass = ?"), {QStringLiteral("abc")});
    ASSERT_TRUE(runAt(backup, at(6, 23, 1))) << backup.status().toStdString();
    EXPECT_TRUE(backup.status().isEmpty());
    ASSERT_EQ(backupFiles(), withChecksums({QStringLiteral("__总部(2024-03-06-23-01).bak")}));
    EXPECT_NO_THROW(checkChecksum(QDir(m_home.path()).filePath(QStringLiteral("backup/__总部(2024-03-06-23-01).bak"))));

    QProcess restore;
    // pg_restore --list reads the custom-format archive and must list the table, which the server
    // stores as sp_jbxx.
    restore.start(QStringLiteral("/usr/lib/postgresql/15/bin/pg_restore"),
                  {QStringLiteral("--list"),
                   QDir(m_home.path()).filePath(QStringLiteral("backup/__总部(2024-03-06-23-01).bak"))});
    ASSERT_TRUE(restore.waitForFinished(30000));
    EXPECT_EQ(restore.exitCode(), 0) << restore.readAllStandardError().toStdString();
    EXPECT_TRUE(restore.readAllStandardOutput().contains("TABLE public sp_jbxx"));
}

// ServerBackupTest runs only on the PostgreSQL engine.
INSTANTIATE_ON_ENGINE(ServerBackupTest, Engine::PostgreSQL);

} // namespace
