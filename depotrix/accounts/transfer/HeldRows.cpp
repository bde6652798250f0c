#include "depotrix/accounts/transfer/HeldRows.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace {

// What the allocator hands out for a request of `bytes`: its own word before the block, rounded to
// 16 bytes, 32 at least.
qint64 allocated(qint64 bytes)
{
    return std::max<qint64>(32, (bytes + 8 + 15) / 16 * 16);
}

// Qt's header before the elements of a string, byte string or list.
constexpr qint64 kArrayHeader = 16;

// What a value holds outside its variant.
qint64 outsideBytes(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        const qint64 capacity = value.toString().capacity();
        return capacity > 0 ? allocated(kArrayHeader + (capacity + 1) * qint64(sizeof(QChar))) : 0;
    }
    case QMetaType::QByteArray: {
        const qint64 capacity = value.toByteArray().capacity();
        return capacity > 0 ? allocated(kArrayHeader + capacity + 1) : 0;
    }
    default:
        // A value larger than the variant's own room is kept in a block with a reference count.
        return value.metaType().sizeOf() > qsizetype(3 * sizeof(void *))
                   ? allocated(qint64(sizeof(int)) * 2 + value.metaType().sizeOf())
                   : 0;
    }
}

// A row's place in its table, its array of variants, and what its values hold outside it.
qint64 rowBytes(const QVariantList &row)
{
    qint64 bytes = qint64(sizeof(QVariantList)) + allocated(kArrayHeader + row.capacity() * qint64(sizeof(QVariant)));
    for (const QVariant &value : row)
        bytes += outsideBytes(value);
    return bytes;
}

} // namespace

HeldRows::Bound HeldRows::add(const QVariantList &row)
{
    m_cells += row.size();
    if (m_cells > m_maxCells)
        return Bound::Cells;
    m_bytes += rowBytes(row);
    return m_bytes > m_maxBytes ? Bound::Bytes : Bound::None;
}
