/*
 * Builds parameterised INSERT, UPDATE and DELETE statements for one table, quoting every name
 * through the database's dialect. It runs them through a cache of prepared queries keyed by
 * statement text. Update and delete find their row through whereHeld, and when they touch no row
 * the save fails with the stale-row message.
 */
#include "depotrix/shell/data/RowWriter.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "common/SqlValues.h"

// The table name is quoted once here and reused in every statement.
RowWriter::RowWriter(Database &db, QString table) : m_db(db), m_table(db.dialect().quoteIdentifier(table)) {}

QString RowWriter::staleRowMessage()
{
    return QStringLiteral("该记录已被其他操作员修改或删除，请刷新后重新操作。");
}

void RowWriter::insert(const QStringList &columns, const QVariantList &values)
{
    QStringList quoted, marks;
    for (const QString &c : columns) {
        quoted << m_db.dialect().quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, quoted.join(u','), marks.join(u',')), values);
}

void RowWriter::update(const QStringList &columns, const QVariantList &values, const QList<Held> &held)
{
    QStringList sets;
    for (const QString &c : columns)
        sets << m_db.dialect().quoteIdentifier(c) + QStringLiteral(" = ?");
    // The SET parameters come first and whereHeld appends the held values after them, matching the
    // order of the placeholders.
    QVariantList params = values;
    const QString where = whereHeld(held, params);
    if (run(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, sets.join(u','), where), params) == 0)
        throw DbError(staleRowMessage());
}

void RowWriter::remove(const QList<Held> &held)
{
    QVariantList params;
    const QString where = whereHeld(held, params);
    if (run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where), params) == 0)
        throw DbError(staleRowMessage());
}

QString RowWriter::whereHeld(const QList<Held> &held, QVariantList &params) const
{
    if (held.isEmpty())
        throw DbError(QStringLiteral("数据集没有指定主键，无法保存"));
    QStringList parts;
    for (const Held &h : held) {
        const QString column = m_db.dialect().quoteIdentifier(h.column);
        // A null or invalid held value becomes IS NULL and binds no parameter, since a comparison
        // with = never matches null.
        if (!h.value.isValid() || h.value.isNull()) {
            parts << column + QStringLiteral(" IS NULL");
        } else {
            // A key uses plain equality; any other column uses the dialect's holdsValue test for
            // its kind.
            parts << (h.key ? column + QStringLiteral(" = ?") : m_db.dialect().holdsValue(column, h.kind));
            params << toBindValue(h.value);
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

int RowWriter::run(const QString &sql, const QVariantList &params)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end())
        it = m_prepared.insert(sql, m_db.prepare(sql));
    m_db.execPrepared(*it, params);
    // update and remove compare this affected-row count with zero to detect a stale row.
    return it->numRowsAffected();
}
