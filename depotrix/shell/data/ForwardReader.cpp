#include "depotrix/shell/data/ForwardReader.h"

#include "common/Database.h"
#include "common/Progress.h"

#include <QSqlRecord>

namespace {

// How many rows are read between two reports to the progress (each may repaint a window).
constexpr qint64 kRowsPerProgressStep = 4096;

} // namespace

QSqlQuery forwardQuery(Database &db, const SqlStatement &statement)
{
    QSqlQuery query = db.prepare(statement.sql);
    query.setForwardOnly(db.dialect().readsForwardOnly());
    db.execPrepared(query, statement.params);
    return query;
}

ForwardReader::ForwardReader(Database &db, const SqlStatement &statement, Progress *progress)
    : m_query(db.prepare(statement.sql)), m_progress(progress)
{
    m_query.setForwardOnly(true);
    db.execPrepared(m_query, statement.params);
}

bool ForwardReader::next()
{
    if (m_cancelled)
        return false;
    // The total is not known before the last row: a moving bar shows that work goes on.
    if (++m_read % kRowsPerProgressStep == 1 && !advance(m_progress, m_read, 0)) {
        m_cancelled = true;
        return false;
    }
    return m_query.next();
}

int ForwardReader::columnCount() const
{
    return m_query.record().count();
}
