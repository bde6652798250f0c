#pragma once

#include "depotrix/reports/conditions/ConditionItems.h"

#include "common/SqlCondition.h"
#include "common/SqlDialect.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// One condition of a report as the operator made it: the item's label (XM), the operator as shown
// (FH: "=", "<", ">", ">=", "<=", "属于", "包含"), the value as shown (Z1) and the value compared
// (Z2: a code, a name, a number, a text or a date-time). It is kept and stored as these values and
// turned into SQL only when a report runs, with the value bound: a stored condition is never SQL.
struct QueryCondition {
    QString label;
    QString op;
    QString shown;
    QString value;

    bool operator==(const QueryCondition &) const = default;
};

// The conditions each input page makes. An empty input makes none (the optional is empty).
// Lookup1/Lookup2 compare the code, Lookup3 the name, Lookup4 takes the code and everything below it.
std::optional<QueryCondition> lookupCondition(const ConditionItem &item, const ConditionChoice &choice, bool chosen);
// choice1 (a partner) and choice2 (a goods item): the code, shown by its name.
std::optional<QueryCondition> codeCondition(const ConditionItem &item, const QString &code, const QString &name);
// `op` is "=", "<" or ">". Throws DbError "…不是有效的数值！" for text that is not a plain number.
std::optional<QueryCondition> numericCondition(const ConditionItem &item, const QString &op, const QString &text);
std::optional<QueryCondition> textCondition(const ConditionItem &item, const QString &text);
// Two conditions: from the first moment of `from` to the last second of `to`.
QList<QueryCondition> dateConditions(const ConditionItem &item, const QDate &from, const QDate &to);

// Throws DbError when a condition does not fit the columns it is stored in.
void checkStorable(const QueryCondition &condition);

// " and (c1) and (c2) ...", each condition compared through the column of the item with its label,
// the value bound (empty for no condition). Throws DbError for a condition whose item the report no
// longer offers or whose operator or number is not valid.
SqlCondition renderConditions(const SqlDialect &dialect, const QList<ConditionItem> &items,
                              const QList<QueryCondition> &conditions);
