#include "common/SqliteLockWait.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {
// Short enough that a freed lock is taken again within a few milliseconds, long enough that thirty
// waiting sessions cost little of a core.
constexpr int kShortestPauseUs = 500;
constexpr int kLongestPauseUs = 3000;
} // namespace

SqliteLockWait::SqliteLockWait(sqlite3 *connection, int seconds)
    : m_connection(connection), m_limitMs(qint64(seconds) * 1000),
      m_jitter(static_cast<std::minstd_rand::result_type>(reinterpret_cast<quintptr>(this)))
{
    sqlite3_busy_handler(m_connection, &SqliteLockWait::tryAgain, this);
}

SqliteLockWait::~SqliteLockWait()
{
    sqlite3_busy_handler(m_connection, nullptr, nullptr);
}

int SqliteLockWait::tryAgain(void *self, int triesSoFar)
{
    auto *wait = static_cast<SqliteLockWait *>(self);
    if (triesSoFar == 0)
        wait->m_waiting.start();
    else if (wait->m_waiting.elapsed() >= wait->m_limitMs)
        return 0;
    const int pause = std::uniform_int_distribution<int>(kShortestPauseUs, kLongestPauseUs)(wait->m_jitter);
    std::this_thread::sleep_for(std::chrono::microseconds(pause));
    return 1;
}
