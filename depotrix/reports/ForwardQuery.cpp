/*
 * Prepares the statement, sets forward-only reading as the dialect asks, then executes it with its
 * parameters.
 */
#include "depotrix/reports/ForwardQuery.h"

#include "common/Database.h"

QSqlQuery forwardQuery(Database &db, const SqlStatement &statement)
{
    QSqlQuery query = db.prepare(statement.sql);
    query.setForwardOnly(db.dialect().readsForwardOnly());
    db.execPrepared(query, statement.params);
    return query;
}
