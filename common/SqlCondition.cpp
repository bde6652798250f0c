/*
 * Joins conditions with AND, skipping empty ones, and appends their parameters in the same order
 * as their '?' markers.
 */
#include "common/SqlCondition.h"

SqlCondition SqlCondition::allOf(const QList<SqlCondition> &parts)
{
    SqlCondition joined;
    QStringList texts;
    for (const SqlCondition &part : parts) {
        if (part.isEmpty())
            continue;
        texts << u'(' + part.sql + u')';
        joined.params += part.params;
    }
    joined.sql = texts.join(QStringLiteral(" AND "));
    return joined;
}
