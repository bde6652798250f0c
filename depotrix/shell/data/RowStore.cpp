#include "depotrix/shell/data/RowStore.h"

#include <algorithm>

void RowStore::clear()
{
    m_rows.clear();
    m_deleted.clear();
}

void RowStore::addColumn()
{
    for (QVector<Row> *rows : {&m_rows, &m_deleted}) {
        for (Row &row : *rows) {
            row.values.append(QVariant());
            row.original.append(QVariant());
        }
    }
}

void RowStore::appendLoaded(const QVector<QVariant> &values)
{
    m_rows.append({values, values, RowState::Unchanged, false});
}

void RowStore::insertNew(int position, const QVector<QVariant> &values)
{
    m_rows.insert(position, {values, values, RowState::Inserted, false});
}

void RowStore::insertTransient(int position, const QVector<QVariant> &values)
{
    m_rows.insert(position, {values, values, RowState::Unchanged, true});
}

void RowStore::setValue(int row, int field, const QVariant &value, bool stored)
{
    Row &r = m_rows[row];
    r.values[field] = value;
    if (r.state == RowState::Unchanged && !r.transient && stored)
        r.state = RowState::Modified;
}

void RowStore::remove(int row)
{
    Row r = m_rows.takeAt(row);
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
        if (row.transient)
            continue;
        row.original = row.values;
        row.state = RowState::Unchanged;
    }
}

void RowStore::reorder(const QVector<int> &order)
{
    QVector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int i : order)
        sorted.append(m_rows[i]);
    m_rows = sorted;
}
