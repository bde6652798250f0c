#pragma once

#include "common/SqlCondition.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

class Database;
class Progress;

// Runs a statement whose rows are read once, front to back, and whose result may sit in memory whole
// (a document, a sum per goods item): forward-only where that is also the cheaper way
// (SqlDialect::readsForwardOnly; PostgreSQL's driver would make each row a result of its own, which
// took a 5,000-line document 1.4-3 times as long to read). Throws DbError.
QSqlQuery forwardQuery(Database &db, const SqlStatement &statement);

// The way to read a result too big to hold whole (a report's, a long list's): forward-only on both
// engines, trading PostgreSQL's cost per row for memory that does not grow with it; readBesideBuilding
// hands its rows to the code that builds the shown rows, and ReadRow decodes their values.
// The rows come one by one on both engines (PostgreSQL's driver then hands over each row as it
// arrives), so a result never sits in memory whole beside the rows made of it; no other statement
// runs on the connection until the last row is read. It tells `progress` (which may be null) how
// many rows it has read, every so often, and stops when the user cancels. Throws DbError.
class ForwardReader {
public:
    ForwardReader(Database &db, const SqlStatement &statement, Progress *progress = nullptr);

    // The next row; false after the last, or once the user cancelled (then cancelled() tells).
    bool next();
    bool cancelled() const { return m_cancelled; }

    int columnCount() const;
    QSqlRecord result() const { return m_query.record(); }
    // The value as the driver hands it over: a ReadRow decodes it.
    QVariant value(int column) const { return m_query.value(column); }

private:
    QSqlQuery m_query;
    Progress *m_progress;
    qint64 m_read = 0;
    bool m_cancelled = false;
};
