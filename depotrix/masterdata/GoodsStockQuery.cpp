/*
 * Builds bound SQL that lists enabled goods from BM_SP (alias S) with their stock summed per item
 * from KC_KCDTB, and pages that list by code. stockJoin makes the join subquery.
 * goodsStockStatement wraps it with the select list, the category prefix, the enabled flag, the
 * search filter and an extra condition. goodsStockPage uses it up to three times: a count, a
 * lookup of the last code before the page, and the page read. Parameters follow the order of the
 * SQL text: join values first, then WHERE values.
 */
#include "depotrix/masterdata/GoodsStockQuery.h"

#include "depotrix/shell/lookup/CategoryTree.h"

#include "common/Database.h"
#include "common/SqlDialect.h"

const QString GoodsStockScope::kAllWarehouses = QStringLiteral("@@DHD@@");

namespace {

// The QY_FLAG value of enabled goods; other goods are never listed.
const QString kEnabled = QStringLiteral("T");

// The stock rows summed per goods item: in one warehouse, or in every warehouse the operator may see.
SqlStatement stockJoin(const GoodsStockScope &scope)
{
    SqlStatement join;
    const bool everyWarehouse = scope.warehouse == GoodsStockScope::kAllWarehouses;
    // LEFT JOIN keeps goods with no stock row, whose SL is then NULL; INNER JOIN drops them.
    const bool keepsGoodsWithoutStock = everyWarehouse || scope.allowsNegativeStock;
    join.sql = keepsGoodsWithoutStock ? QStringLiteral(" LEFT JOIN") : QStringLiteral(" INNER JOIN");
    join.sql += QStringLiteral(" (SELECT SPBM, SUM(KCSL) AS SL FROM KC_KCDTB WHERE ");
    if (everyWarehouse) {
        // An always-true term keeps the WHERE valid, because warehouseRights.sql starts with "
        // and".
        join.sql += QStringLiteral("1 = 1");
    } else {
        join.sql += QStringLiteral("CKBM = ?");
        join.params << scope.warehouse;
        // Without negative stock only positive rows are summed, and with the INNER JOIN goods
        // without such a row are not listed.
        if (!scope.allowsNegativeStock)
            join.sql += QStringLiteral(" AND KCSL > 0");
    }
    // Rights come last in the subquery text, so their values go last among the join's parameters.
    join.sql += scope.warehouseRights.sql;
    join.params += scope.warehouseRights.params;
    join.sql += QStringLiteral(" GROUP BY SPBM) K ON S.BM = K.SPBM");
    return join;
}

} // namespace

SqlStatement goodsStockStatement(const SqlDialect &dialect, const GoodsStockScope &scope, const QString &select,
                                 const SqlCondition &extra, bool ordered)
{
    // The join is built first so its parameters come before those of the WHERE; its SQL is then
    // placed after FROM.
    SqlStatement statement = stockJoin(scope);
    statement.sql = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM BM_SP S") + statement.sql;
    QList<SqlCondition> where;
    // An empty category or the root adds nothing; otherwise LB must start with it, so "0101"
    // matches "010101".
    if (!scope.category.isEmpty() && scope.category != nodedata::kAll)
        where << SqlCondition{dialect.likeExpression(QStringLiteral("S.LB")),
                              {SqlDialect::startsWithPattern(scope.category)}};
    where << SqlCondition{QStringLiteral("S.QY_FLAG = ?"), {kEnabled}};
    where << scope.filter.toSql(dialect) << extra;
    const SqlCondition condition = SqlCondition::allOf(where);
    statement.sql += QStringLiteral(" WHERE ") + condition.sql;
    statement.params += condition.params;
    // The count query passes ordered = false, since it needs no ORDER BY.
    if (ordered)
        statement.sql += QStringLiteral(" ORDER BY S.BM");
    return statement;
}

SqlStatement goodsStockPage(Database &db, const GoodsStockScope &scope, PageState &state)
{
    const SqlDialect &dialect = db.dialect();
    const QString columns = QStringLiteral("S.*, K.SL");
    state.page = qMax(1, state.page);
    // With paging off the whole list is read in one statement and the counts in state are left
    // untouched.
    if (state.pageSize <= 0)
        return goodsStockStatement(dialect, scope, columns);

    const SqlStatement count = goodsStockStatement(dialect, scope, QStringLiteral("COUNT(*)"), {}, false);
    state.recordCount = db.scalar(count.sql, count.params).toInt();
    // Ceiling division: 25 records at 10 per page give (10 + 25 - 1) / 10 = 3 pages.
    state.pageCount = (state.pageSize + state.recordCount - 1) / state.pageSize;
    // The page is clamped to 1..pageCount; with 0 records pageCount is 0 and the page is 1.
    state.page = qBound(1, state.page, qMax(1, state.pageCount));

    SqlCondition after;
    // For page 3 at 10 per page, the inner query reads the first 20 codes in BM order, MAX picks
    // the 20th, and the page reads codes above it. This needs the inner statement ordered by S.BM.
    if (state.page > 1) {
        SqlStatement before = goodsStockStatement(dialect, scope, QStringLiteral("S.BM"));
        before.sql = QStringLiteral("SELECT MAX(BM) FROM (") + before.sql
                     + dialect.limitClause(state.pageSize * (state.page - 1)) + QStringLiteral(") T");
        const QVariant boundary = db.scalar(before.sql, before.params);
        after = {QStringLiteral("S.BM > ?"), {boundary}};
    }
    SqlStatement page = goodsStockStatement(dialect, scope, columns, after);
    // The limit follows the ORDER BY S.BM added by goodsStockStatement.
    page.sql += dialect.limitClause(state.pageSize);
    return page;
}
