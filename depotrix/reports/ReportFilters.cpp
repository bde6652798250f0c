/*
 * Builds the where-clause fragments that the reports share and appends them to statements. Each
 * fragment is a text that starts with " and " plus its bound values. Field names are pasted into
 * the SQL text, so every builder that takes a name checks it with checkField before using it
 * (warehouseFilter does so only on its prefix path). Codes and dates travel as bound values.
 * Prefix matches use the dialect's like expression with a starts-with pattern, so a code k also
 * matches every code that begins with k.
 */
#include "depotrix/reports/ReportFilters.h"

#include "common/DbError.h"
#include "common/SqlValues.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/values/WarehouseList.h"

#include <QRegularExpression>

namespace {

void checkField(const QString &field)
{
    // Accepts only an identifier, optionally qualified by one alias, such as "Z.CKBM" or "SPBM".
    // Anything else, such as a name with a blank or a bracket, throws DbError before it reaches
    // the SQL text.
    static const QRegularExpression qualified(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    if (!qualified.match(field).hasMatch())
        throw DbError(QStringLiteral("无效的名称：%1").arg(field));
}

SqlCondition prefixFilter(const SqlDialect &dialect, const QString &field, const QString &code)
{
    checkField(field);
    // Only the pattern is bound as a value; the checked field stays in the text.
    return {QStringLiteral(" and ") + dialect.likeExpression(field), {SqlDialect::startsWithPattern(code)}};
}

} // namespace

SqlCondition warehouseFilter(const SqlDialect &dialect, const OperatorRights &state, const QString &warehouseKey,
                             const QString &field)
{
    // The all-warehouses key turns into a rights filter. Every other key is matched by prefix,
    // whatever the operator's rights.
    if (warehouseKey == allCode())
        return warehouseRightFilter(state, field);
    return prefixFilter(dialect, field, warehouseKey);
}

SqlCondition outsideWarehouseFilter(const SqlDialect &dialect, const QString &warehouseKey, const QString &field)
{
    // The name is checked before the all-code test, so a bad name throws even when no fragment is
    // made.
    checkField(field);
    if (warehouseKey == allCode())
        return {};
    // coalesce turns a null field into an empty text, which a pattern for a non-empty key does not
    // match. The not (...) is then true, and the row is kept instead of being dropped by a null
    // comparison.
    return {QStringLiteral(" and not (")
                + dialect.likeExpression(QStringLiteral("coalesce(") + field + QStringLiteral(", '')")) + u')',
            {SqlDialect::startsWithPattern(warehouseKey)}};
}

SqlCondition categoryFilter(const SqlDialect &dialect, const QString &categoryKey, const QString &goodsField)
{
    checkField(goodsField);
    if (categoryKey == allCode())
        return {};
    // The goods code is tested against a subquery on BM_SP's category column, so the report's own
    // query needs no join to the goods table.
    return {QStringLiteral(" and ") + goodsField + QStringLiteral(" in (select BM from BM_SP where ")
                + dialect.likeExpression(col::LB) + u')',
            {SqlDialect::startsWithPattern(categoryKey)}};
}

SqlCondition categoryColumnFilter(const SqlDialect &dialect, const QString &categoryKey, const QString &categoryField)
{
    if (categoryKey == allCode())
        return {};
    // The field is checked only when a fragment is made, inside prefixFilter.
    return prefixFilter(dialect, categoryField, categoryKey);
}

SqlCondition dayRangeFilter(const QString &field, const QDate &from, const QDate &to)
{
    checkField(field);
    // The upper bound is the last second of `to`, so a row stamped 18:30 on that day passes; the
    // lower bound is the bare date.
    return {QStringLiteral(" and ") + field + QStringLiteral(" >= ? and ") + field + QStringLiteral(" <= ?"),
            {toBindValue(from), dateTimeText(QDateTime(to, QTime(23, 59, 59)))}};
}

SqlCondition yearFilter(const QString &field, int year)
{
    checkField(field);
    // The half-open bound at 1 January of the next year needs no last-second time; rows at that
    // first instant are left out.
    return {QStringLiteral(" and ") + field + QStringLiteral(" >= ? and ") + field + QStringLiteral(" < ?"),
            {toBindValue(QDate(year, 1, 1)), toBindValue(QDate(year + 1, 1, 1))}};
}

void appendFragment(SqlStatement &statement, const SqlCondition &fragment)
{
    // Text and values are appended together, so each ? stays paired with its value. Fragments must
    // be appended in the order their placeholders appear.
    statement.sql += fragment.sql;
    statement.params += fragment.params;
}
