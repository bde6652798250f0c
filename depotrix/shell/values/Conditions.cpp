#include "depotrix/shell/values/Conditions.h"

#include <QRegularExpression>

QString makeWhereClause(const QString &condition)
{
    QString rest = condition.trimmed();
    if (rest.isEmpty())
        return QString();
    // Only the word "and" goes: a field whose name begins with those letters stays whole.
    static const QRegularExpression leadingAnd(QStringLiteral("^and(?=\\s|\\(|$)"),
                                               QRegularExpression::CaseInsensitiveOption);
    rest.remove(leadingAnd);
    return QStringLiteral(" where ") + rest;
}

QString stripTableAliases(const QString &condition)
{
    QString result = condition;
    result.remove(QStringLiteral("Z."));
    result.remove(QStringLiteral("M."));
    return result;
}
