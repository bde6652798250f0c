/*
 * Builds report query conditions from the input pages, checks that they fit the storage columns,
 * and turns a list of them into an SQL fragment with bound values. Each builder returns a
 * QueryCondition holding label, operator, shown value and compared value, or returns nothing for
 * empty input. When a report runs, renderConditions finds each condition's item by its label,
 * checks the item's column against the catalogue, and picks the SQL form from the operator and the
 * item kind. Any failure throws DbError with a message for the operator.
 */
#include "depotrix/reports/conditions/QueryConditions.h"

#include "common/DbError.h"
#include "common/Decimal.h"
#include "common/SqlValues.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// The comparison ignores case, so "Lookup3" and "lookup3" name the same kind.
bool isKind(const ConditionItem &item, const char *kind)
{
    return item.kind.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
}

// Returns the first item with the condition's label. A saved condition whose label the report no
// longer offers throws rather than being skipped.
const ConditionItem &itemOf(const QList<ConditionItem> &items, const QueryCondition &condition)
{
    for (const ConditionItem &item : items)
        if (item.label == condition.label)
            return item;
    throw DbError(QStringLiteral("查询条件[%1]已不能用于本报表，请删除后重新设置").arg(condition.label));
}

Decimal parseNumber(const QString &text)
{
    // Accepts digits with an optional fraction ("12", "12.", "12.5") or a fraction with a leading
    // dot (".5"). Signs, exponents and inner spaces are refused before Decimal::parse runs, and so
    // is text that is empty after trimming. A parse failure throws as well.
    static const QRegularExpression plain(QStringLiteral("^[0-9]+(\\.[0-9]*)?$|^\\.[0-9]+$"));
    const QString trimmed = text.trimmed();
    const std::optional<Decimal> number = plain.match(trimmed).hasMatch() ? Decimal::parse(trimmed) : std::nullopt;
    if (!number)
        throw DbError(QStringLiteral("[%1]不是有效的数值！").arg(text));
    return *number;
}

// The column always comes from the item and never from the stored condition, and it must pass
// isCatalogueColumn. Only the value reaches the statement, and only as a bound parameter. Checks
// run in order: 属于 and 包含 for any kind, then numeric comparisons, then date bounds, then "=". For
// example, "<" on a text item reaches the final throw.
SqlCondition fragmentOf(const SqlDialect &dialect, const ConditionItem &item, const QueryCondition &condition)
{
    const QString &column = item.expression;
    if (!isCatalogueColumn(column))
        throw DbError(QStringLiteral("查询条件[%1]的字段无效").arg(condition.label));
    const QString &op = condition.op;
    if (op == u"属于")
        return {dialect.likeExpression(column), {SqlDialect::startsWithPattern(condition.value)}};
    if (op == u"包含")
        return {dialect.likeExpression(column), {SqlDialect::containsPattern(condition.value)}};
    // The stored text is parsed again here, so a stored value that is not a plain number throws at
    // run time. It is bound as a Decimal through toBindValue.
    if (isKind(item, "numeric") && (op == u"=" || op == u"<" || op == u">"))
        return {column + u' ' + op + QStringLiteral(" ?"),
                {toBindValue(QVariant::fromValue(parseNumber(condition.value)))}};
    // The date bound is bound as the stored date-time text that dateConditions produced.
    if (isKind(item, "date") && (op == u">=" || op == u"<="))
        return {column + u' ' + op + QStringLiteral(" ?"), {condition.value}};
    if (op == u"=")
        return {column + QStringLiteral(" = ?"), {condition.value}};
    throw DbError(QStringLiteral("查询条件[%1]的运算符[%2]无效").arg(condition.label, op));
}

} // namespace

// The shown value is the trimmed name. Lookup3 compares the untrimmed name. Lookup4 uses 属于, which
// renders as a starts-with pattern on the code. Every other kind compares the code.
std::optional<QueryCondition> lookupCondition(const ConditionItem &item, const ConditionChoice &choice, bool chosen)
{
    if (!chosen)
        return std::nullopt;
    const QString shown = choice.name.trimmed();
    if (isKind(item, "Lookup3"))
        return QueryCondition{item.label, QStringLiteral("="), shown, choice.name};
    if (isKind(item, "Lookup4"))
        return QueryCondition{item.label, QStringLiteral("属于"), shown, choice.code};
    return QueryCondition{item.label, QStringLiteral("="), shown, choice.code};
}

// Only an empty code gives no condition. The name is taken as given, even when empty.
std::optional<QueryCondition> codeCondition(const ConditionItem &item, const QString &code, const QString &name)
{
    if (code.isEmpty())
        return std::nullopt;
    return QueryCondition{item.label, QStringLiteral("="), name, code};
}

// The operator is checked before the number. parseNumber is called only for its throw, and its
// result is discarded. Both the shown and the compared value are stored trimmed, so " 12.5 "
// becomes "12.5".
std::optional<QueryCondition> numericCondition(const ConditionItem &item, const QString &op, const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (op != u"=" && op != u"<" && op != u">")
        throw DbError(QStringLiteral("运算符[%1]无效").arg(op));
    parseNumber(text);
    return QueryCondition{item.label, op, text.trimmed(), text.trimmed()};
}

// The text is not trimmed: a single space still makes a 包含 condition.
std::optional<QueryCondition> textCondition(const ConditionItem &item, const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return QueryCondition{item.label, QStringLiteral("包含"), text, text};
}

// For a range from 2024-06-01 to 2024-06-30, the bounds are 00:00:00 of the 1st and 23:59:59 of
// the 30th. Nothing checks that `from` comes before `to`.
QList<QueryCondition> dateConditions(const ConditionItem &item, const QDate &from, const QDate &to)
{
    const QString first = dateTimeText(QDateTime(from, QTime(0, 0)));
    const QString last = dateTimeText(QDateTime(to, QTime(23, 59, 59)));
    return {QueryCondition{item.label, QStringLiteral(">="), first, first},
            QueryCondition{item.label, QStringLiteral("<="), last, last}};
}

// The limits of 50 and 100 are counted in QString length units.
void checkStorable(const QueryCondition &condition)
{
    if (condition.shown.size() > 50 || condition.value.size() > 100)
        throw DbError(QStringLiteral("查询条件的值太长（显示值最多50个字，条件值最多100个字）"));
}

// Each condition adds " and (...)" so the result can follow an existing where clause. Parameters
// are appended in the same order as their placeholders. An empty list gives empty SQL and no
// parameters, and one bad condition throws for the whole list.
SqlCondition renderConditions(const SqlDialect &dialect, const QList<ConditionItem> &items,
                              const QList<QueryCondition> &conditions)
{
    SqlCondition rendered;
    for (const QueryCondition &condition : conditions) {
        const SqlCondition part = fragmentOf(dialect, itemOf(items, condition), condition);
        rendered.sql += QStringLiteral(" and (") + part.sql + u')';
        rendered.params += part.params;
    }
    return rendered;
}
