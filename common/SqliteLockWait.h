#pragma once

#include "common/SqliteTurns.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;
class Progress;

// How an SQLite connection waits for a lock another session holds. Left to chance, a freed lock goes
// to whichever waiter happens to try first, and a session that has waited longest may be told it gave
// up while later arrivals went through. Here the sessions that wait to write take turns (SqliteTurns):
// only the first in line tries the lock, the others wait for their turn, so a wait lasts about as long
// as the work queued before it. A session that waits to read, or that already holds a lock and waits
// to finish its write, never queues: the writers ahead of it would wait for it in turn. The wait gives
// up after `seconds`, or when the user stops it in the window that shows a long wait.
class SqliteLockWait {
public:
    SqliteLockWait(sqlite3 *connection, const QString &setPath, int seconds);
    ~SqliteLockWait();
    SqliteLockWait(const SqliteLockWait &) = delete;
    SqliteLockWait &operator=(const SqliteLockWait &) = delete;

    // Before the connection begins to write: when other sessions already wait for the write lock, it
    // waits behind them instead of taking the lock the moment it comes free. Throws DbError (giveUpText)
    // when the wait gives up.
    void queueBehindWaiters();
    // What the user is told instead of SQLite's "database is locked" about the statement that just
    // failed, asked before statementEnded.
    QString giveUpText() const;
    // A statement on the connection has ended: its wait is over, and the next session's turn comes.
    void statementEnded();

private:
    static int tryAgain(void *self, int triesSoFar);
    void beginWait();
    bool awaitTurn();
    bool goOnWaiting();
    void endWait();
    bool wantsWriteLock() const;

    sqlite3 *m_connection;
    SqliteTurns m_turns;
    qint64 m_limitMs;
    QElapsedTimer m_waiting;
    bool m_inWait = false;
    bool m_queuedAhead = false; // the wait began before the statement, in queueBehindWaiters
    bool m_wantsTicket = false; // a wait to write, which queues once it has drawn its ticket
    enum class GaveUp { No, TimedOut, StoppedByUser } m_gaveUp = GaveUp::No;
    bool m_displayAsked = false;
    std::unique_ptr<Progress> m_shown;
};

// What shows a wait longer than a moment to the user (a window saying the session waits for another
// operator); its advance() answering false stops the wait. The factory may answer null (no window on
// this thread). Set once at start-up by a program with windows; without it waits are not shown.
using LockWaitDisplay = std::function<std::unique_ptr<Progress>()>;
void showLockWaitsWith(LockWaitDisplay display);
