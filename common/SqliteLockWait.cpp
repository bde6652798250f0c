#include "common/SqliteLockWait.h"

#include "common/DbError.h"
#include "common/Progress.h"

#include <QByteArray>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {
// The first in line tries the lock this often, so a freed lock is taken within a millisecond; those
// behind it only look whether their turn has come, less often.
constexpr auto kFirstInLinePause = std::chrono::milliseconds(1);
constexpr auto kInLinePause = std::chrono::milliseconds(4);
// A wait shorter than this is not shown at all; the window itself comes up a moment later.
constexpr qint64 kShowAfterMs = 200;

LockWaitDisplay &lockWaitDisplay()
{
    static LockWaitDisplay display;
    return display;
}

// SQLite counts a BEGIN as a statement that writes nothing, yet this one takes the write lock.
bool beginsWriting(sqlite3_stmt *statement)
{
    const QByteArray sql = QByteArray(sqlite3_sql(statement)).simplified().toUpper();
    return sql.startsWith("BEGIN IMMEDIATE") || sql.startsWith("BEGIN EXCLUSIVE");
}
} // namespace

void showLockWaitsWith(LockWaitDisplay display)
{
    lockWaitDisplay() = std::move(display);
}

SqliteLockWait::SqliteLockWait(sqlite3 *connection, const QString &setPath, int seconds)
    : m_connection(connection), m_turns(setPath), m_limitMs(qint64(seconds) * 1000)
{
    sqlite3_busy_handler(m_connection, &SqliteLockWait::tryAgain, this);
}

SqliteLockWait::~SqliteLockWait()
{
    sqlite3_busy_handler(m_connection, nullptr, nullptr);
    endWait();
}

void SqliteLockWait::queueBehindWaiters()
{
    if (m_inWait || !m_turns.othersWaiting())
        return;
    beginWait();
    m_queuedAhead = true;
    m_wantsTicket = true;
    if (awaitTurn())
        return; // the statement that takes the write lock follows, as first in line
    const QString told = giveUpText();
    statementEnded();
    throw DbError(told);
}

void SqliteLockWait::statementEnded()
{
    if (m_inWait)
        endWait();
    m_gaveUp = GaveUp::No;
}

QString SqliteLockWait::giveUpText() const
{
    switch (m_gaveUp) {
    case GaveUp::StoppedByUser:
        return QStringLiteral("已停止等候其他操作员，本次操作没有完成。");
    case GaveUp::TimedOut:
        return QStringLiteral("其他操作员正在修改帐套，等候%1秒仍未轮到，本次操作没有完成，请稍后再试。")
            .arg(m_limitMs / 1000);
    case GaveUp::No:
        break;
    }
    // Refused at once: a session that already reads may not wait for the write lock (those ahead would
    // wait for it in turn).
    return QStringLiteral("其他操作员正在修改帐套，本次操作没有完成，请稍后再试。");
}

int SqliteLockWait::tryAgain(void *self, int triesSoFar)
{
    auto *wait = static_cast<SqliteLockWait *>(self);
    if (triesSoFar == 0 || !wait->m_inWait) {
        // A new wait, unless it goes on from the queue this statement already stood in.
        if (!wait->m_queuedAhead) {
            wait->endWait();
            wait->beginWait();
        }
        wait->m_queuedAhead = false;
        if (!wait->m_turns.holdsTicket() && wait->wantsWriteLock())
            wait->m_wantsTicket = true;
    }
    if (!wait->awaitTurn() || !wait->goOnWaiting()) {
        wait->endWait();
        return 0;
    }
    std::this_thread::sleep_for(kFirstInLinePause);
    return 1;
}

void SqliteLockWait::beginWait()
{
    m_waiting.start();
    m_inWait = true;
    m_gaveUp = GaveUp::No;
    m_displayAsked = false;
}

bool SqliteLockWait::awaitTurn()
{
    // Drawing the ticket is a step of the wait like any other: a session stalled while it draws holds
    // up nobody's window, stop or time limit.
    while (m_wantsTicket && !m_turns.holdsTicket()) {
        const SqliteTurns::Draw drawn = m_turns.takeTicket();
        if (drawn == SqliteTurns::Draw::NoTurns)
            m_wantsTicket = false; // the wait simply retries the lock
        else if (drawn == SqliteTurns::Draw::TryAgain) {
            if (!goOnWaiting())
                return false;
            std::this_thread::sleep_for(kFirstInLinePause);
        }
    }
    while (!m_turns.isMyTurn()) {
        if (!goOnWaiting())
            return false;
        std::this_thread::sleep_for(kInLinePause);
    }
    return true;
}

bool SqliteLockWait::goOnWaiting()
{
    if (m_waiting.elapsed() >= m_limitMs) {
        m_gaveUp = GaveUp::TimedOut;
        return false;
    }
    if (!m_displayAsked && m_waiting.elapsed() >= kShowAfterMs) {
        m_displayAsked = true;
        if (lockWaitDisplay())
            m_shown = lockWaitDisplay()();
    }
    if (m_shown && !m_shown->advance(0, 0)) {
        m_gaveUp = GaveUp::StoppedByUser;
        return false;
    }
    return true;
}

void SqliteLockWait::endWait()
{
    m_turns.leave();
    m_shown.reset();
    m_inWait = false;
    m_queuedAhead = false;
    m_wantsTicket = false;
}

bool SqliteLockWait::wantsWriteLock() const
{
    // A session holding a lock of its own (finishing a write, or reading) would hold up those ahead.
    if (sqlite3_txn_state(m_connection, nullptr) != SQLITE_TXN_NONE)
        return false;
    for (sqlite3_stmt *s = sqlite3_next_stmt(m_connection, nullptr); s; s = sqlite3_next_stmt(m_connection, s))
        if (sqlite3_stmt_busy(s) && (!sqlite3_stmt_readonly(s) || beginsWriting(s)))
            return true;
    return false;
}
