#include "common/SqliteTimeLimit.h"

#include "common/Database.h"
#include "common/SqliteHandle.h"

#include <sqlite3.h>

namespace {
// Virtual machine steps between two looks at the clock. One step may be slow (a function building a
// long value), so a few of them must already reach the clock: a look costs tens of nanoseconds, a
// hundred of the quickest steps about as much again.
constexpr int kStepsBetweenChecks = 100;
} // namespace

SqliteTimeLimit::SqliteTimeLimit(Database &db, int milliseconds) : m_deadline(milliseconds)
{
    if (db.engine() != Engine::SQLite)
        throw DbError(QStringLiteral("只有SQLite连接能限定执行时间"));
    m_connection = sqliteHandle(db);
    sqlite3_progress_handler(static_cast<sqlite3 *>(m_connection), kStepsBetweenChecks, &SqliteTimeLimit::check, this);
}

SqliteTimeLimit::~SqliteTimeLimit()
{
    sqlite3_progress_handler(static_cast<sqlite3 *>(m_connection), 0, nullptr, nullptr);
}

int SqliteTimeLimit::check(void *self)
{
    auto *limit = static_cast<SqliteTimeLimit *>(self);
    if (limit->m_deadline.hasExpired())
        limit->m_expired = true;
    return limit->m_expired ? 1 : 0;
}
