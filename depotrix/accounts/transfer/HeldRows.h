#pragma once

#include <QVariant>

// What rows read from a file take in memory, counted as they are read so a reader can stop at its
// bound. A file of many small values takes far more than its size: every value is a variant in its
// row's array, and every non-empty text or byte string a block of its own besides.
class HeldRows {
public:
    HeldRows(qint64 maxCells, qint64 maxBytes) : m_maxCells(maxCells), m_maxBytes(maxBytes) {}

    enum class Bound { None, Cells, Bytes };
    // Counts a row about to be kept; the bound it passes, if any.
    Bound add(const QVariantList &row);

    qint64 maxCells() const { return m_maxCells; }
    qint64 maxBytes() const { return m_maxBytes; }

private:
    qint64 m_maxCells;
    qint64 m_maxBytes;
    qint64 m_cells = 0;
    qint64 m_bytes = 0;
};
