/*
 * Holds a dataset's rows in one of two forms: a CompactRows block of shown rows, or Row records
 * with values, originals and state. Every accessor checks whether the block is non-empty, and
 * every mutator first calls expandCompact to turn it into Row records. Removed rows that were read
 * from the table move to m_deleted, where a save writes them, cancel brings them back and
 * markSaved forgets them.
 */
#include "depotrix/shell/data/RowStore.h"

#include <algorithm>

QVariant RowStore::value(int row, int field) const
{
    // While compact, value and original give the same thing, since compact rows are never edited.
    return m_compact.count() > 0 ? m_compact.value(row, field) : m_rows.at(row).values.at(field);
}

QVariant RowStore::original(int row, int field) const
{
    return m_compact.count() > 0 ? m_compact.value(row, field) : m_rows.at(row).original.at(field);
}

RowState RowStore::state(int row) const
{
    // Compact rows count as Unchanged and transient, so they are never saved.
    return m_compact.count() > 0 ? RowState::Unchanged : m_rows.at(row).state;
}

bool RowStore::isTransient(int row) const
{
    return m_compact.count() > 0 || m_rows.at(row).transient;
}

void RowStore::clear()
{
    m_rows.clear();
    m_deleted.clear();
    // Assigning an empty CompactRows is what switches the accessors back to m_rows.
    m_compact = CompactRows();
}

void RowStore::setCompact(CompactRows rows)
{
    clear();
    m_compact = std::move(rows);
}

void RowStore::expandCompact()
{
    if (m_compact.count() == 0)
        return;
    m_rows.reserve(m_compact.count());
    for (int r = 0; r < m_compact.count(); ++r) {
        QVector<QVariant> values(m_compact.columnCount());
        for (int f = 0; f < values.size(); ++f)
            values[f] = m_compact.value(r, f);
        // Expanded rows are marked transient, so editing them later never makes them Modified or
        // pending.
        m_rows.append({values, values, RowState::Unchanged, true});
    }
    m_compact = CompactRows();
}

void RowStore::addColumn()
{
    expandCompact();
    // Deleted rows get the column too, so that a later cancel puts them back with as many values
    // as the others.
    for (QVector<Row> *rows : {&m_rows, &m_deleted}) {
        for (Row &row : *rows) {
            row.values.append(QVariant());
            row.original.append(QVariant());
        }
    }
}

void RowStore::appendLoaded(QVector<QVariant> values)
{
    expandCompact();
    QVector<QVariant> original = values;
    m_rows.append({std::move(values), std::move(original), RowState::Unchanged, false});
}

void RowStore::insertNew(int position, const QVector<QVariant> &values)
{
    expandCompact();
    m_rows.insert(position, {values, values, RowState::Inserted, false});
}

void RowStore::insertTransient(int position, const QVector<QVariant> &values)
{
    expandCompact();
    m_rows.insert(position, {values, values, RowState::Unchanged, true});
}

void RowStore::setValue(int row, int field, const QVariant &value, bool stored)
{
    expandCompact();
    Row &r = m_rows[row];
    r.values[field] = value;
    // Only an unchanged, non-transient row turns Modified, and only through a stored field; an
    // Inserted row stays Inserted.
    if (r.state == RowState::Unchanged && !r.transient && stored)
        r.state = RowState::Modified;
}

void RowStore::remove(int row)
{
    expandCompact();
    Row r = m_rows.takeAt(row);
    // A transient row, or an inserted one never saved, simply goes, since the table has nothing to
    // delete.
    if (!r.transient && r.state != RowState::Inserted)
        m_deleted.append(r);
}

bool RowStore::hasPending() const
{
    if (!m_deleted.isEmpty())
        return true;
    return std::any_of(m_rows.begin(), m_rows.end(),
                       [](const Row &r) { return !r.transient && r.state != RowState::Unchanged; });
}

void RowStore::cancel()
{
    // Restored deleted rows are appended after the kept rows, not put back at their old positions;
    // inserted rows are dropped.
    QVector<Row> kept;
    for (QVector<Row> *rows : {&m_rows, &m_deleted}) {
        for (Row &r : *rows) {
            if (r.state == RowState::Inserted)
                continue;
            r.values = r.original;
            r.state = RowState::Unchanged;
            kept.append(r);
        }
    }
    m_deleted.clear();
    m_rows = kept;
}

void RowStore::markSaved()
{
    m_deleted.clear();
    for (Row &row : m_rows) {
        // Transient rows keep their originals; m_deleted was cleared because the table no longer
        // holds those rows.
        if (row.transient)
            continue;
        row.original = row.values;
        row.state = RowState::Unchanged;
    }
}

void RowStore::reorder(const QVector<int> &order)
{
    if (m_compact.count() > 0) {
        // While compact, the block reorders its own rows.
        m_compact.reorder(order);
        return;
    }
    QVector<Row> sorted;
    sorted.reserve(m_rows.size());
    // Each entry of order picks the next row: order 2, 0, 1 on rows A, B, C gives C, A, B.
    for (int i : order)
        sorted.append(m_rows[i]);
    m_rows = sorted;
}
