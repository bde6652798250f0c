/*
 * Measures how long separate programs wait for the write lock of one SQLite file. Each iteration
 * creates a new database with a one-row stock table and an empty waits table. It then starts
 * kSessions background children, each running writeInTurns under a memory limit, and waits for
 * every one of them. The waits the children recorded are read back in ascending order. The longest
 * wait becomes the iteration time, and the median wait and the count of children that did not
 * finish cleanly become counters.
 */
#include "bench/LockWaitCase.h"

#include "common/Database.h"
#include "testsupport/LimitedChild.h"
#include "testsupport/SlowDisk.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kSessions = 64;
constexpr int kWritesEach = 2;
constexpr int kFlushMs = 120;
// The memory limit given to each child: 1 GiB.
constexpr qint64 kProgramMemory = qint64(1) << 30;

// One program: a pause to think before each write, then the write, which notes how long it waited.
bool writeInTurns(const QString &set, int session)
{
    // Runs inside the child before it opens the set, so every write of this program meets the
    // slowed flushes.
    testsupport::slowDownDiskFlushes(kFlushMs);
    // Seeded from the session number, so each program thinks for its own times, and the same times
    // in every run.
    std::minstd_rand think(session + 1);
    const std::unique_ptr<Database> db = Database::open(ConnectionSpec::sqlite(set));
    bool noneRefused = true;
    for (int i = 0; i < kWritesEach; ++i) {
        // A pause of 0 to 499 ms before each write, so the programs do not all queue at the same
        // instant.
        std::this_thread::sleep_for(std::chrono::milliseconds(think() % 500));
        QElapsedTimer waited;
        // The wait recorded is the time from here until the Transaction has been opened.
        waited.start();
        try {
            Transaction write(*db);
            const qint64 waitMs = waited.elapsed();
            db->execute(QStringLiteral("UPDATE stock SET qty = qty + 1"));
            // The wait is written in the same transaction as the update, so a refused write leaves
            // no row in waits.
            db->execute(QStringLiteral("INSERT INTO waits (ms) VALUES (?)"), {waitMs});
            write.commit();
        } catch (const DbError &) {
            noneRefused = false;
        }
    }
    return noneRefused;
}

void runCase(benchmark::State &state)
{
    double refused = 0;
    double medianMs = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString set = dir.filePath(QStringLiteral("shared.db"));
        {
            const std::unique_ptr<Database> db = Database::open(ConnectionSpec::sqlite(set));
            db->exec(QStringLiteral("CREATE TABLE stock (qty INTEGER)"));
            db->exec(QStringLiteral("INSERT INTO stock VALUES (0)"));
            db->exec(QStringLiteral("CREATE TABLE waits (ms INTEGER)"));
        }
        std::vector<std::unique_ptr<testsupport::BackgroundChild>> programs;
        for (int s = 0; s < kSessions; ++s)
            programs.push_back(std::make_unique<testsupport::BackgroundChild>(
                kProgramMemory, [&set, s] { return writeInTurns(set, s) ? QString() : QStringLiteral("refused"); }));
        for (const auto &program : programs) {
            const testsupport::ChildOutcome outcome = program->wait();
            // A child counts as refused if it did not finish or returned any text.
            refused += outcome.finished && outcome.text.isEmpty() ? 0 : 1;
        }

        const std::unique_ptr<Database> db = Database::open(ConnectionSpec::sqlite(set));
        std::vector<qint64> waits;
        QSqlQuery rows = db->exec(QStringLiteral("SELECT ms FROM waits ORDER BY ms"));
        while (rows.next())
            waits.push_back(rows.value(0).toLongLong());
        if (waits.empty()) {
            state.SkipWithError("no write went through");
            return;
        }
        // For an even count this takes the upper middle: 128 waits give index 64.
        medianMs = double(waits[waits.size() / 2]);
        // Milliseconds to seconds.
        state.SetIterationTime(double(waits.back()) / 1000);
    }
    state.counters["median_ms"] = medianMs;
    state.counters["programs_refused"] = refused;
}

} // namespace

namespace LockWaitCase {

void registerOn()
{
    benchmark::RegisterBenchmark("lock_wait_64/sqlite", runCase)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
}

} // namespace LockWaitCase
