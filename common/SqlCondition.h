#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// A piece of SQL with its values kept apart: the text holds only '?' markers, so whatever the user
// typed never becomes SQL. Used for where-conditions and whole statements alike.
struct SqlCondition {
    QString sql;
    QVariantList params;

    bool isEmpty() const { return sql.trimmed().isEmpty(); }
    // Every non-empty part, each in parentheses so an OR inside one cannot leak, joined by AND.
    static SqlCondition allOf(const QList<SqlCondition> &parts);
};

using SqlStatement = SqlCondition;
