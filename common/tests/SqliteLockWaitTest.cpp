#include "common/SqliteLockWait.h"
#include "common/backup/DatabaseBackup.h"
#include "common/Database.h"
#include "common/Progress.h"
#include "testsupport/LimitedChild.h"
#include "testsupport/SlowDisk.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

// A clock all processes of the machine share.
qint64 nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Turn {
    int session;
    qint64 askedUs;
    qint64 gotUs;
};

// Several programs write to one set on a slow disk, each now and then and each commit holding the lock
// a while. Whoever came to wait first writes first: nobody who has waited sees a later arrival take the
// lock before him, so no wait lasts longer than the work queued ahead of it.
TEST(SqliteLockWait, WaitingWritersTakeTheLockInTheOrderTheyCame)
{
    QTemporaryDir dir;
    const QString set = dir.filePath(QStringLiteral("shop.db"));
    Database::open(ConnectionSpec::sqlite(set))
        ->exec(
            QStringLiteral("CREATE TABLE turns (n INTEGER PRIMARY KEY, session INTEGER, asked INTEGER, got INTEGER)"));

    constexpr qint64 kChildMemory = qint64(1) << 30;
    constexpr int kSessions = 6;
    constexpr int kWritesEach = 6;
    std::vector<std::unique_ptr<testsupport::BackgroundChild>> sessions;
    for (int s = 0; s < kSessions; ++s)
        sessions.push_back(std::make_unique<testsupport::BackgroundChild>(kChildMemory, [&, s] {
            testsupport::slowDownDiskFlushes(15);
            std::minstd_rand pause(s + 1);
            const std::unique_ptr<Database> db = Database::open(ConnectionSpec::sqlite(set));
            for (int i = 0; i < kWritesEach; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(pause() % 40));
                const qint64 asked = nowUs();
                Transaction write(*db);
                db->execute(QStringLiteral("INSERT INTO turns (session, asked, got) VALUES (?, ?, ?)"),
                            {s, asked, nowUs()});
                write.commit();
            }
            return QString();
        }));
    for (const auto &session : sessions) {
        const testsupport::ChildOutcome outcome = session->wait();
        EXPECT_TRUE(outcome.finished && outcome.text.isEmpty())
            << "a session failed to write: " << (outcome.failure + outcome.text).toStdString();
    }

    std::vector<Turn> turns; // in the order the lock was taken
    const std::unique_ptr<Database> reader = Database::open(ConnectionSpec::sqlite(set));
    QSqlQuery rows = reader->exec(QStringLiteral("SELECT session, asked, got FROM turns ORDER BY n"));
    while (rows.next())
        turns.push_back({rows.value(0).toInt(), rows.value(1).toLongLong(), rows.value(2).toLongLong()});
    ASSERT_EQ(int(turns.size()), kSessions * kWritesEach);

    // Arrivals closer together than this may draw their tickets either way round.
    constexpr qint64 kSameMomentUs = 5000;
    int overtaken = 0;
    qint64 longestWaitUs = 0;
    for (size_t i = 0; i < turns.size(); ++i) {
        longestWaitUs = std::max(longestWaitUs, turns[i].gotUs - turns[i].askedUs);
        for (size_t earlier = 0; earlier < i; ++earlier)
            if (turns[earlier].askedUs > turns[i].askedUs + kSameMomentUs)
                ++overtaken;
    }
    // A session the machine sets aside for a moment between noting the time and drawing its ticket may
    // once be counted overtaken; left to chance, dozens of such pairs are.
    EXPECT_LE(overtaken, 2) << "later arrivals took the lock before sessions that had waited longer; the "
                               "longest wait was "
                            << longestWaitUs / 1000 << " ms";
}

// A session that already reads may not wait for the write lock another holds (that one would wait for
// it in turn): SQLite refuses it at once, and the user is told so in the program's words.
TEST(SqliteLockWait, AWriteRefusedAtOnceIsToldInChinese)
{
    testsupport::ScratchDatabase set(Engine::SQLite);
    set.db().exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    const std::unique_ptr<Database> reader = set.openAnother();
    reader->exec(QStringLiteral("BEGIN"));
    reader->scalar(QStringLiteral("SELECT COUNT(*) FROM t"));

    Transaction writing(set.db());
    try {
        reader->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        ADD_FAILURE() << "the write went through beside another";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("其他操作员正在修改帐套，本次操作没有完成，请稍后再试。"));
    }
}

// The backup copies pages outside any statement: a wait it had for another program's write ends with its
// step, and the window that showed the wait goes with it.
TEST(SqliteLockWait, AWaitOfTheBackupIsNoLongerShownOnceItsStepGoesOn)
{
    testsupport::ScratchDatabase set(Engine::SQLite);
    set.db().exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    set.db().exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    struct Shown : Progress {
        explicit Shown(std::atomic<int> &alive) : alive(alive) { ++alive; }
        ~Shown() override { --alive; }
        bool advance(qint64, qint64) override { return true; }
        std::atomic<int> &alive;
    };
    std::atomic<int> shown{0};
    showLockWaitsWith([&] { return std::make_unique<Shown>(shown); });

    // Another program writes for a while, holding the set.
    std::atomic<bool> holding{false};
    std::thread other([&] {
        sqlite3 *writer = nullptr;
        sqlite3_open(set.spec().filePath.toUtf8().constData(), &writer);
        sqlite3_exec(writer, "BEGIN EXCLUSIVE; INSERT INTO t VALUES (2)", nullptr, nullptr, nullptr);
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QTemporaryDir folder;
    DatabaseBackup::backup(set.db(), folder.filePath(QStringLiteral("a.bak")));
    other.join();
    EXPECT_EQ(shown, 0) << "the wait is still shown after the backup went on";
    showLockWaitsWith({});
}

// Whether the process `pid` is stopped (state T in /proc).
bool isStopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
}

// A session writes to the set and is stopped (a suspended computer, a stalled share) while it draws its
// ticket, holding the turns file's counter. The other sessions that want to write see the wait window
// and give up at their time limit; none sits in the kernel for as long as the stall lasts.
TEST(SqliteLockWait, ASessionStalledWhileItDrawsItsTicketHoldsUpNobodyBeyondTheLimit)
{
    QTemporaryDir dir;
    const QString set = dir.filePath(QStringLiteral("shop.db"));
    Database::open(ConnectionSpec::sqlite(set))->exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    const QString pidFile = dir.filePath(QStringLiteral("holder.pid"));
    constexpr qint64 kChildMemory = qint64(1) << 30;

    testsupport::BackgroundChild holder(kChildMemory, [&] {
        sqlite3 *db = nullptr;
        sqlite3_open(set.toUtf8().constData(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const int turns = ::open(QFile::encodeName(SqliteTurns::fileName(set)).constData(), O_RDWR | O_CREAT, 0600);
        struct flock counter {};
        counter.l_type = F_WRLCK;
        counter.l_whence = SEEK_SET;
        counter.l_len = 8;
        if (::fcntl(turns, F_OFD_SETLK, &counter) != 0)
            return QStringLiteral("the counter was not locked");
        QFile pid(pidFile);
        pid.open(QIODevice::WriteOnly);
        pid.write(QByteArray::number(qint64(::getpid())));
        pid.close();
        ::raise(SIGSTOP);
        return QString();
    });
    qint64 holderPid = 0;
    QElapsedTimer started;
    started.start();
    while (!(QFile::exists(pidFile)
             && (holderPid =
                     [&] {
                         QFile pid(pidFile);
                         pid.open(QIODevice::ReadOnly);
                         return pid.readAll().toLongLong();
                     }())
                    > 0
             && isStopped(holderPid))) {
        ASSERT_LT(started.elapsed(), 10000) << "the holder did not stop at the counter";
        QThread::msleep(5);
    }
    // Should the waiters sit in the kernel, the stall ends after this long, and they go on.
    std::mutex guard;
    std::condition_variable ended;
    bool waitersDone = false;
    std::thread stallEnds([&] {
        std::unique_lock<std::mutex> lock(guard);
        ended.wait_for(lock, std::chrono::seconds(20), [&] { return waitersDone; });
        ::kill(pid_t(holderPid), SIGCONT);
    });

    constexpr int kLimitSeconds = 2;
    std::vector<std::unique_ptr<testsupport::BackgroundChild>> waiters;
    for (int w = 0; w < 3; ++w)
        waiters.push_back(std::make_unique<testsupport::BackgroundChild>(kChildMemory, [&] {
            struct Counted : Progress {
                bool advance(qint64, qint64) override { return true; }
            };
            bool shown = false;
            showLockWaitsWith([&] {
                shown = true;
                return std::make_unique<Counted>();
            });
            sqlite3 *db = nullptr;
            sqlite3_open(set.toUtf8().constData(), &db);
            SqliteLockWait wait(db, set, kLimitSeconds);
            QElapsedTimer waited;
            waited.start();
            wait.queueBehindWaiters();
            const int result = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            const QString told = result == SQLITE_BUSY ? wait.giveUpText() : QStringLiteral("wrote");
            wait.statementEnded();
            return QStringLiteral("%1|%2|%3").arg(shown).arg(waited.elapsed()).arg(told);
        }));
    std::vector<QString> outcomes;
    for (const auto &waiter : waiters)
        outcomes.push_back(waiter->wait().text);
    {
        const std::lock_guard<std::mutex> lock(guard);
        waitersDone = true;
    }
    ended.notify_one();
    stallEnds.join();
    EXPECT_TRUE(holder.wait().finished);

    for (const QString &outcome : outcomes) {
        const QStringList parts = outcome.split(u'|');
        ASSERT_EQ(parts.size(), 3) << outcome.toStdString();
        EXPECT_EQ(parts[0], QStringLiteral("1")) << "the wait was never shown";
        EXPECT_LT(parts[1].toLongLong(), (kLimitSeconds + 3) * 1000) << "the wait outlasted its limit";
        EXPECT_EQ(parts[2], QStringLiteral("其他操作员正在修改帐套，等候%1秒仍未轮到，本次操作没有完成，请稍后再试。")
                                .arg(kLimitSeconds));
    }
}

// On a share turned read-only the next number cannot be written: a ticket drawn then would be drawn
// again by every later session, which would overtake those already waiting. The session takes none and
// simply retries the lock.
TEST(SqliteLockWait, NoTicketIsTakenWhenItsNumberCannotBeWritten)
{
    QTemporaryDir dir;
    const QString set = dir.filePath(QStringLiteral("shop.db"));
    QFile(SqliteTurns::fileName(set)).open(QIODevice::WriteOnly);
    const testsupport::ChildOutcome outcome = testsupport::runInLimitedChild(qint64(1) << 30, [&] {
        // Every write of this process fails, as on a read-only share.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit nothing{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &nothing);
        SqliteTurns turns(set);
        const SqliteTurns::Draw drawn = turns.takeTicket();
        return QStringLiteral("%1 %2 %3")
            .arg(drawn == SqliteTurns::Draw::NoTurns)
            .arg(turns.holdsTicket())
            .arg(SqliteTurns(set).othersWaiting());
    });
    EXPECT_EQ(outcome.text, QStringLiteral("1 0 0"));
}

} // namespace
