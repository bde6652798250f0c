#include "common/SqliteLockWait.h"
#include "common/backup/DatabaseBackup.h"
#include "common/Database.h"
#include "common/Progress.h"
#include "testsupport/LimitedChild.h"
#include "testsupport/SlowDisk.h"
#include "testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <memory>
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

} // namespace
