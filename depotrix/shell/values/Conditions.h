#pragma once

#include <QString>

// " where " + the condition, without a leading "and"; empty for an empty condition.
QString makeWhereClause(const QString &condition);
// The condition with the header and line aliases "Z." and "M." taken out, for single-table queries.
QString stripTableAliases(const QString &condition);
