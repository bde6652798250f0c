/*
 * Keeps running sums of a document's line columns for the header totals by listening to the lines'
 * model signals. Edited rows are queued, and structural changes mark the cache stale. update()
 * then either walks every line again or adjusts the sums by the queued rows' old and new shares.
 */
#include "depotrix/documents/session/LineTotals.h"

#include "depotrix/shell/data/CachedDataSet.h"

#include "common/SqlValues.h"

LineTotals::LineTotals(const CachedDataSet &lines, QList<Column> columns)
    : m_lines(lines), m_columns(std::move(columns))
{
    // Inserting, removing, moving, resetting or re-laying out rows shifts row numbers, so the
    // per-line shares no longer line up and only a whole walk can be trusted.
    const auto whole = [this] { m_whole = true; };
    m_connections << QObject::connect(
        &lines, &QAbstractItemModel::dataChanged,
        [this](const QModelIndex &from, const QModelIndex &to) { lineChanged(from.row(), to.row()); });
    m_connections << QObject::connect(&lines, &QAbstractItemModel::rowsInserted, whole);
    m_connections << QObject::connect(&lines, &QAbstractItemModel::rowsRemoved, whole);
    m_connections << QObject::connect(&lines, &QAbstractItemModel::rowsMoved, whole);
    m_connections << QObject::connect(&lines, &QAbstractItemModel::modelReset, whole);
    m_connections << QObject::connect(&lines, &QAbstractItemModel::layoutChanged, whole);
}

// The connected lambdas capture this, so they are cut here before a later signal could reach a
// destroyed object.
LineTotals::~LineTotals()
{
    for (const QMetaObject::Connection &connection : m_connections)
        QObject::disconnect(connection);
}

void LineTotals::lineChanged(int first, int last)
{
    // A whole walk is already due and reads every row, so there is nothing worth queuing.
    if (m_whole)
        return;
    // Past this many, one walk over every line is the cheaper way.
    const qsizetype limit = m_lines.rowCount() / 8 + 64;
    // The limit grows with the sheet: 1000 lines give 1000 / 8 + 64 = 189 queued rows. Repeated
    // rows count toward it too, because the queue keeps repeats.
    if (last - first + 1 + m_changed.size() > limit) {
        m_whole = true;
        m_changed.clear();
        return;
    }
    for (int row = first; row <= last; ++row)
        m_changed.append(row);
}

void LineTotals::readShare(int row, bool counted, Decimal *share) const
{
    // A line that does not count, or a column the lines lack (index -1), contributes zero, so the
    // sums and the stored shares stay aligned column by column.
    for (qsizetype c = 0; c < m_fields.size(); ++c)
        share[c] = counted && m_fields[c] >= 0 ? toDecimal(m_lines.valueAt(row, m_fields[c])) : Decimal();
}

void LineTotals::walkAll(const Counts &counts)
{
    // Field indices are looked up again on every walk, because the lines may have been reloaded
    // with different fields.
    m_fields.clear();
    m_sums.clear();
    for (const Column &column : m_columns) {
        m_fields.append(m_lines.fieldIndex(column.line));
        m_sums.append(Decimal());
    }
    const qsizetype width = m_fields.size();
    m_shares.resize(m_lines.rowCount() * width);
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        Decimal *share = m_shares.data() + row * width;
        readShare(row, counts(row), share);
        for (qsizetype c = 0; c < width; ++c)
            m_sums[c] += share[c];
    }
    m_changed.clear();
    m_whole = false;
}

void LineTotals::update(const Counts &counts)
{
    // A share table whose size no longer matches the lines means rows changed without the walk
    // seeing them, so the shares cannot be patched.
    if (m_whole || m_shares.size() != m_lines.rowCount() * m_fields.size()) {
        walkAll(counts);
        return;
    }
    const qsizetype width = m_fields.size();
    QVarLengthArray<Decimal, 4> now(width);
    for (const int row : std::as_const(m_changed)) {
        if (row < 0 || row >= m_lines.rowCount())
            continue;
        Decimal *share = m_shares.data() + row * width;
        readShare(row, counts(row), now.data());
        for (qsizetype c = 0; c < width; ++c) {
            // Each queued row swaps its old share for its new one. A row queued twice adds zero
            // the second time, since its share was already updated.
            m_sums[c] += now[c] - share[c];
            share[c] = now[c];
        }
    }
    m_changed.clear();
}

Decimal LineTotals::sum(const QString &total) const
{
    for (qsizetype c = 0; c < m_columns.size() && c < m_sums.size(); ++c)
        if (m_columns[c].total == total)
            return m_sums[c];
    // Also reached before the first update, while m_sums is still empty.
    return Decimal();
}

bool LineTotals::sums(const QString &total) const
{
    for (const Column &column : m_columns)
        if (column.total == total)
            return m_lines.hasField(column.line);
    return false;
}
