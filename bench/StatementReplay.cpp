/*
 * Records the statements a piece of work sends, through the statement observer, and runs them
 * again in the same order on a database. record installs an observer that appends each text with
 * its values, and removes it whether the work returns or throws. replay runs texts without values
 * directly, and prepares each text with values once, keeping it by text for its later uses.
 */
#include "bench/StatementReplay.h"

#include "common/Database.h"
#include "common/StatementObserver.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

bool StatementReplay::record(const std::function<bool()> &work)
{
    // Each recording replaces the previous one.
    m_statements.clear();
    observeStatements([this](const QString &sql, const QVariantList &params) { m_statements.append({sql, params}); });
    try {
        const bool done = work();
        observeStatements({});
        return done;
    } catch (...) {
        // The observer is removed before rethrowing so that a failing piece of work does not leave
        // recording switched on.
        observeStatements({});
        throw;
    }
}

namespace {

// Fetching every row of a select makes the replay pay for reading results as the work did; finish
// then frees the result so a prepared query can run again.
void readAll(QSqlQuery &query)
{
    if (query.isSelect()) {
        while (query.next()) {
        }
    }
    query.finish();
}

} // namespace

void StatementReplay::replay(Database &db) const
{
    QHash<QString, QSqlQuery> prepared;
    for (const Statement &statement : m_statements) {
        // As Database runs them: a text without values straight (transaction control cannot be
        // prepared on every engine), one with values prepared.
        if (statement.params.isEmpty()) {
            QSqlQuery query(db.handle());
            query.setNumericalPrecisionPolicy(QSql::HighPrecision);
            query.setForwardOnly(true);
            if (!query.exec(statement.sql))
                throw DbError(query.lastError().text());
            readAll(query);
            continue;
        }
        auto query = prepared.find(statement.sql);
        if (query == prepared.end()) {
            // Only the first use of a text prepares it; later uses find it in the hash.
            query = prepared.insert(statement.sql, db.prepare(statement.sql));
            query->setForwardOnly(true);
        }
        db.execPrepared(*query, statement.params);
        readAll(*query);
    }
}
