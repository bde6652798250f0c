#include "depotrix/shell/data/ForwardQuery.h"

#include "depotrix/shell/data/CompactRows.h"

#include "common/Database.h"
#include "common/Progress.h"
#include "common/SqlValues.h"

#include <QDateTime>
#include <QSqlRecord>

namespace {

// How many rows are read between two reports to the progress (each may repaint a window).
constexpr qint64 kRowsPerProgressStep = 4096;

} // namespace

QSqlQuery forwardQuery(Database &db, const SqlStatement &statement)
{
    QSqlQuery query = db.prepare(statement.sql);
    query.setForwardOnly(db.dialect().readsForwardOnly());
    db.execPrepared(query, statement.params);
    return query;
}

ForwardReader::ForwardReader(Database &db, const SqlStatement &statement, Progress *progress)
    : m_query(db.prepare(statement.sql)), m_progress(progress)
{
    m_query.setForwardOnly(true);
    db.execPrepared(m_query, statement.params);
}

bool ForwardReader::next()
{
    if (m_cancelled)
        return false;
    // The total is not known before the last row: a moving bar shows that work goes on.
    if (++m_read % kRowsPerProgressStep == 1 && !advance(m_progress, m_read, 0)) {
        m_cancelled = true;
        return false;
    }
    return m_query.next();
}

int ForwardReader::columnCount() const
{
    return m_query.record().count();
}

QString ReadRow::text(int column) const
{
    const QVariant &held = m_values[column];
    if (held.metaType().id() == QMetaType::QString)
        return *static_cast<const QString *>(held.constData());
    return held.toString();
}

std::optional<Decimal> ReadRow::decimal(int column, int places) const
{
    const QVariant &held = m_values[column];
    if (held.isNull())
        return std::nullopt;
    // Exact numbers come over as their text (QSql::HighPrecision), whole ones as integers.
    if (held.metaType().id() == QMetaType::QString)
        return Decimal::fromText(*static_cast<const QString *>(held.constData())).rounded(places);
    return toDecimal(held, places);
}

bool ReadRow::dateTime(int column, QDate &date, QTime &time) const
{
    const QVariant &held = m_values[column];
    if (held.isNull())
        return false;
    // SQLite hands over the stored text; another form goes the long way.
    if (held.metaType().id() == QMetaType::QString &&
        parseStoredDateTime(*static_cast<const QString *>(held.constData()), date, time))
        return true;
    const QDateTime value = toDateTime(held);
    if (!value.isValid())
        return false;
    date = value.date();
    time = value.time();
    return true;
}

void copyShownValue(const ReadRow &row, int column, FieldKind kind, CompactRows &rows, int field)
{
    if (kind == FieldKind::DateTime) {
        QDate date;
        QTime time;
        if (row.dateTime(column, date, time))
            rows.setDateTime(field, date);
    } else if (kind == FieldKind::Number || kind == FieldKind::Integer) {
        if (const std::optional<Decimal> number = row.decimal(column))
            rows.setDecimal(field, *number);
    } else {
        rows.setText(field, row.text(column));
    }
}
