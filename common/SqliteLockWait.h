#pragma once

#include <QElapsedTimer>

#include <random>

struct sqlite3;

// How an SQLite connection waits for a lock another session holds. SQLite's own busy time-out backs
// off to 100 ms between tries, while a session that has only just begun to wait tries every few
// milliseconds: under many writers the newcomers always take the lock first, and whoever has waited
// longest is told "database is locked" when his time-out runs out. Here every waiter tries as often as
// any other, at short random intervals, so the lock goes to each of them in turn by chance and a wait
// lasts about as long as the work queued before it. The wait gives up after `seconds`.
class SqliteLockWait {
public:
    SqliteLockWait(sqlite3 *connection, int seconds);
    ~SqliteLockWait();
    SqliteLockWait(const SqliteLockWait &) = delete;
    SqliteLockWait &operator=(const SqliteLockWait &) = delete;

private:
    static int tryAgain(void *self, int triesSoFar);

    sqlite3 *m_connection;
    qint64 m_limitMs;
    QElapsedTimer m_waiting;
    std::minstd_rand m_jitter;
};
