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

SqlStatement countStatement(const SqlDialect &dialect, const PagedQuery &query)
{
    return {QStringLiteral("SELECT COUNT(*) FROM ") + dialect.quoteIdentifier(query.table) + whereClause(query.where),
            query.where.params};
}

// Counts first, so that a page number beyond the end can be moved back to the last page before the
// page is read.
SqlStatement choosePage(Database &db, const PagedQuery &query, PageState &state)
{
    state.page = qMax(1, state.page);
    if (state.pageSize > 0) {
        recountPages(db, query, state);
        state.page = qBound(1, state.page, qMax(1, state.pageCount));
    }
    return pagedStatement(db.dialect(), query, state.pageSize, state.page);
}

bool isStepFromLoadedPage(const SqlDialect &dialect, const PagedQuery &query, const PageState &state)
{
    const LoadedPage &loaded = state.loaded;
    if (state.pageSize <= 0 || loaded.pageSize != state.pageSize || loaded.firstKey.isNull() || state.page < 1
        || state.page > state.pageCount || qAbs(state.page - loaded.page) != 1)
        return false;
    const SqlStatement count = countStatement(dialect, query);
    return loaded.list.sql == count.sql && loaded.list.params == count.params;
}

// The page next to the loaded one, cut at the loaded page's keys: the next page is the first rows
// after its last key; the prior page ends before its first key and starts at the key found that many
// rows back. Both walk the key order from the boundary, however deep the page lies.
SqlStatement stepStatement(const SqlDialect &dialect, const PagedQuery &query, const PageState &state)
{
    const QString table = dialect.quoteIdentifier(query.table);
    const QString key = dialect.quoteIdentifier(query.key);
    const QString filter = query.where.isEmpty() ? QString() : u'(' + query.where.sql + QStringLiteral(") AND ");
    SqlStatement statement;
    statement.sql = QStringLiteral("SELECT ") + columnList(dialect, query.columns) + QStringLiteral(" FROM ") + table
                    + QStringLiteral(" WHERE ") + filter + key;
    if (state.page > state.loaded.page) {
        statement.sql += QStringLiteral(" > ?");
        statement.params = query.where.params;
        statement.params << state.loaded.lastKey;
    } else {
        statement.sql += QStringLiteral(" < ? AND ") + key + QStringLiteral(" >= (SELECT ") + key
                         + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + filter + key
                         + QStringLiteral(" < ? ORDER BY ") + key + QStringLiteral(" DESC")
                         + dialect.limitClause(1, state.pageSize - 1) + u')';
        statement.params = query.where.params;
        statement.params << state.loaded.firstKey;
        statement.params += query.where.params;
        statement.params << state.loaded.firstKey;
    }
    statement.sql += QStringLiteral(" ORDER BY ") + key + dialect.limitClause(state.pageSize, 0);
    return statement;
}

void rememberLoadedPage(const SqlDialect &dialect, const PagedQuery &query, const CachedDataSet &dataSet,
                        PageState &state)
{
    state.loaded = {};
    if (state.pageSize <= 0 || dataSet.rowCount() == 0)
        return;
    state.loaded.list = countStatement(dialect, query);
    state.loaded.pageSize = state.pageSize;
    state.loaded.page = state.page;
    state.loaded.firstKey = dataSet.value(0, query.key);
    state.loaded.lastKey = dataSet.value(dataSet.rowCount() - 1, query.key);
}

void noteUnpagedResult(PageState &state, bool hasRows)
{
    if (state.pageSize == 0 && !hasRows)
        state.pageCount = state.recordCount = 0;
}

} // namespace

void recountPages(Database &db, const PagedQuery &query, PageState &state)
{
    if (state.pageSize <= 0)
        return;
    const SqlStatement count = countStatement(db.dialect(), query);
    state.recordCount = db.scalar(count.sql, count.params).toInt();
    state.pageCount = (state.pageSize + state.recordCount - 1) / state.pageSize;
}

SqlStatement pagedStatement(const SqlDialect &dialect, const PagedQuery &query, int pageSize, int page)
{
    // Offsetting over a unique key gives the same pages as cutting at the largest key of the pages
    // before, and orders exactly like the rest of the query on both engines.
    SqlStatement statement;
    statement.sql = QStringLiteral("SELECT ") + columnList(dialect, query.columns) + QStringLiteral(" FROM ")
                    + dialect.quoteIdentifier(query.table) + whereClause(query.where) + QStringLiteral(" ORDER BY ")
                    + dialect.quoteIdentifier(query.key);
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
        result.rows.previous(); // back before the first row for the caller
    noteUnpagedResult(state, hasRows);
    return result;
}

void loadPage(Database &db, CachedDataSet &dataSet, const PagedQuery &query, PageState &state)
{
    if (isStepFromLoadedPage(db.dialect(), query, state)) {
        const SqlStatement step = stepStatement(db.dialect(), query, state);
        dataSet.load(db, step.sql, step.params);
        if (dataSet.rowCount() > 0) {
            rememberLoadedPage(db.dialect(), query, dataSet, state);
            return;
        }
        // The rows around the loaded page are gone: the list is counted again.
    }
    const SqlStatement statement = choosePage(db, query, state);
    dataSet.load(db, statement.sql, statement.params);
    noteUnpagedResult(state, dataSet.rowCount() > 0);
    rememberLoadedPage(db.dialect(), query, dataSet, state);
}
