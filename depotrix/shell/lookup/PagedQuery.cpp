#include "PagedQuery.h"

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

int countRows(Database &db, const PagedQuery &query)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + db.dialect().quoteIdentifier(query.table) +
                        whereClause(query.where);
    return db.scalar(sql, query.where.params).toInt();
}

PagedRows run(Database &db, const PagedQuery &query, const PageState &state)
{
    PagedRows result;
    result.statement = pagedStatement(db.dialect(), query, state.pageSize, state.page);
    result.rows = db.exec(result.statement.sql, result.statement.params);
    return result;
}

bool hasRows(QSqlQuery &rows)
{
    if (!rows.first())
        return false;
    rows.previous();  // back before the first row for the caller
    return true;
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
    state.page = qMax(1, state.page);
    PagedRows result = run(db, query, state);
    if (hasRows(result.rows)) {
        if (state.pageSize > 0) {
            state.recordCount = countRows(db, query);
            state.pageCount = (state.pageSize + state.recordCount - 1) / state.pageSize;
        }
        return result;
    }
    if (state.pageSize > 0 && state.page > 1) {
        const int count = countRows(db, query);
        if (count > 0) {
            state.recordCount = count;
            state.pageCount = (state.pageSize + count - 1) / state.pageSize;
            state.page = state.pageCount;
            result = run(db, query, state);
            return result;
        }
        state.page = 1;
    }
    state.pageCount = 0;
    state.recordCount = 0;
    return result;
}
