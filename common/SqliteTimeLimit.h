#pragma once

#include <QDeadlineTimer>

class Database;

// Bounds the time statements on an SQLite connection may run: once the limit has passed, SQLite
// interrupts the running statement. A file from a user can hold a view or a query that never ends;
// reading it must give up instead of hanging the program. Lasts until destroyed.
class SqliteTimeLimit {
public:
    SqliteTimeLimit(Database &db, int milliseconds);
    ~SqliteTimeLimit();
    SqliteTimeLimit(const SqliteTimeLimit &) = delete;
    SqliteTimeLimit &operator=(const SqliteTimeLimit &) = delete;

    // True once a statement was stopped for running too long. A stopped query ends as though it had
    // no more rows, so a reader asks this before trusting what it read.
    bool expired() const { return m_expired; }

private:
    static int check(void *self);

    void *m_connection = nullptr;
    QDeadlineTimer m_deadline;
    bool m_expired = false;
};
