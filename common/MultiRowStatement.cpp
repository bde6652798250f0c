/*
 * Buffers row values until a full batch is held, then runs the batch as one multi-row statement
 * that is prepared on the first full batch and reused after that. finish() runs whatever is left
 * as a one-off statement sized to it. Every executed query goes through run(), which hands it to
 * onResult and then resets it.
 */
#include "common/MultiRowStatement.h"

#include <QStringList>

MultiRowStatement::MultiRowStatement(Database &db, QString head, QString row, QString tail, int rowsPerStatement)
    : m_db(db), m_head(std::move(head)), m_row(std::move(row)), m_tail(std::move(tail)),
      m_rowsPerStatement(qMax(1, rowsPerStatement)), m_valuesPerRow(int(m_row.count(u'?')))
{
}

QString MultiRowStatement::statement(int rows) const
{
    // With rows = 3 and row "(?, ?)" the text is "<head> VALUES (?, ?), (?, ?), (?, ?) <tail>".
    return QStringLiteral("%1 VALUES %2 %3").arg(m_head, QStringList(rows, m_row).join(QStringLiteral(", ")), m_tail);
}

void MultiRowStatement::add(const QVariantList &rowValues)
{
    Q_ASSERT(rowValues.size() == m_valuesPerRow);
    m_values += rowValues;
    if (m_values.size() < qsizetype(m_rowsPerStatement) * m_valuesPerRow)
        return;
    if (!m_prepared) {
        m_full = m_db.prepare(statement(m_rowsPerStatement));
        m_prepared = true;
    }
    m_db.execPrepared(m_full, m_values);
    m_values.clear();
    run(m_full);
}

void MultiRowStatement::finish()
{
    if (m_values.isEmpty())
        return;
    QSqlQuery rest = m_db.exec(statement(int(m_values.size() / m_valuesPerRow)), m_values);
    m_values.clear();
    run(rest);
}

void MultiRowStatement::run(QSqlQuery &query)
{
    if (onResult)
        onResult(query);
    // SQLite counts a statement as running until it is reset, and will not commit over it.
    query.finish();
}
