#pragma once

#include "depotrix/shell/data/CompactRows.h"

#include <QVariant>
#include <QVector>

enum class RowState { Unchanged, Inserted, Modified };

// The rows of a dataset held in memory, each with the values it was loaded (or last saved) with and
// its state; deleted rows wait in a list of their own until they are saved. Transient rows are shown
// and never saved. Values are kept as given: converting them to their fields' kinds is the caller's.
// Rows that are only shown may come as CompactRows, held as they are until a row is edited, added
// or removed, which first turns them into rows of their own.
class RowStore {
public:
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original; // as loaded or last saved
        RowState state = RowState::Unchanged;
        bool transient = false;
    };

    int count() const { return m_compact.count() > 0 ? m_compact.count() : int(m_rows.size()); }
    QVariant value(int row, int field) const;
    QVariant original(int row, int field) const;
    RowState state(int row) const;
    bool isTransient(int row) const;
    // The rows held one by one (none while they are compact: such rows are never saved).
    const QVector<Row> &rows() const { return m_rows; }
    const QVector<Row> &deleted() const { return m_deleted; }

    // Drops every row, deleted ones too.
    void clear();
    // Replaces every row by shown ones, held compactly.
    void setCompact(CompactRows rows);
    void reserve(qsizetype rows) { m_rows.reserve(rows); }
    // A value (null) for a field added after the rows.
    void addColumn();
    // A row as read: unchanged, holding what it was read with.
    void appendLoaded(QVector<QVariant> values);
    // A row of `values` at `position` (0 .. count()): Inserted, or transient.
    void insertNew(int position, const QVector<QVariant> &values);
    void insertTransient(int position, const QVector<QVariant> &values);
    // Sets a value that differs from the held one; a row read from the table turns Modified when the
    // field is stored.
    void setValue(int row, int field, const QVariant &value, bool stored);
    // Removes a row; one read from the table waits among the deleted.
    void remove(int row);
    // Whether a save has anything to write.
    bool hasPending() const;
    // Returns to the values last read or saved: inserted rows go, deleted ones come back.
    void cancel();
    // After a save: the values held are what the table holds now.
    void markSaved();
    // Puts the rows in the order of `order` (the row that comes first, then the next ...).
    void reorder(const QVector<int> &order);

private:
    void expandCompact();

    QVector<Row> m_rows;
    CompactRows m_compact;
    QVector<Row> m_deleted;
};
