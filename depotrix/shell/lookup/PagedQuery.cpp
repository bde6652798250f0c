#include "depotrix/shell/lookup/PagedQuery.h"

#include "depotrix/shell/data/CachedDataSet.h"

#include "common/Database.h"

namespace {

QString columnList(const SqlDialect &dialect, const QString &columns)
{
    QStringList names;
    for (const QString &column : columns.split(u',')) {
        const QString name = column.trimmed();
        names << (name == u'*' ? name : dialect.quoteIdentifier(name));
    }
    return names.join(QStringLiteral(", "));
}

QString whereClause(const SqlCondition &where)
{
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE (") + where.sql + u')';
}

// Counts first, so that a page number beyond the end can be moved back to the last page before the
// page is read.
SqlStatement choosePage(Database &db, const PagedQuery &query, PageState &state)
{
    state.page = qMax(1, state.page);
    if (state.pageSize > 0) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + db.dialect().quoteIdentifier(query.table) +
                            whereClause(query.where);
        state.recordCount = db.scalar(sql, query.where.params).toInt();
        state.pageCount = (state.pageSize + state.recordCount - 1) / state.pageSize;
        state.page = qBound(1, state.page, qMax(1, state.pageCount));
    }
    return pagedStatement(db.dialect(), query, state.pageSize, state.page);
}

void noteUnpagedResult(PageState &state, bool hasRows)
{
    if (state.pageSize == 0 && !hasRows)
        state.pageCount = state.recordCount = 0;
}

} // namespace

SqlStatement pagedStatement(const SqlDialect &dialect, const PagedQuery &query, int pageSize, int page)
{
    // Offsetting over a unique key gives the same pages as cutting at the largest key of the pages
    // before, and orders exactly like the rest of the query on both engines.
    SqlStatement statement;
    statement.sql = QStringLiteral("SELECT ") + columnList(dialect, query.columns) + QStringLiteral(" FROM ") +
                    dialect.quoteIdentifier(query.table) + whereClause(query.where) + QStringLiteral(" ORDER BY ") +
                    dialect.quoteIdentifier(query.key);
    if (pageSize > 0)
        statement.sql += dialect.limitClause(pageSize, pageSize * (qMax(1, page) - 1));
    statement.params = query.where.params;
    return statement;
}

PagedRows openPagedQuery(Database &db, const PagedQuery &query, PageState &state)
{
    PagedRows result;
    result.statement = choosePage(db, query, state);
    result.rows = db.exec(result.statement.sql, result.statement.params);
    const bool hasRows = result.rows.first();
    if (hasRows)
        result.rows.previous();  // back before the first row for the caller
    noteUnpagedResult(state, hasRows);
    return result;
}

void loadPage(Database &db, CachedDataSet &dataSet, const PagedQuery &query, PageState &state)
{
    const SqlStatement statement = choosePage(db, query, state);
    dataSet.load(db, statement.sql, statement.params);
    noteUnpagedResult(state, dataSet.rowCount() > 0);
}
