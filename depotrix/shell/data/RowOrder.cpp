/*
 * Computes a stable client-side row order by one field. It sorts a list of row indexes by
 * comparing each pair's values the way the field's kind orders them, and leaves the rows
 * themselves untouched.
 */
#include "depotrix/shell/data/RowOrder.h"

#include "depotrix/shell/data/FieldValues.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>

namespace {

template <typename T>
int compareOrdered(const T &x, const T &y)
{
    return x < y ? -1 : (y < x ? 1 : 0);
}

int compareValues(const QVariant &a, const QVariant &b, FieldKind kind)
{
    const bool nullA = FieldValues::isNull(a), nullB = FieldValues::isNull(b);
    // A null sorts below any value and two nulls are equal, so ascending puts nulls first and
    // descending puts them last.
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    switch (kind) {
    case FieldKind::Number:
        return compareOrdered(a.value<Decimal>(), b.value<Decimal>());
    case FieldKind::Integer:
        return compareOrdered(a.toLongLong(), b.toLongLong());
    case FieldKind::DateTime:
        return compareOrdered(a.toDateTime(), b.toDateTime());
    default:
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    }
}

} // namespace

QVector<int> sortedRowOrder(const RowStore &rows, int field, FieldKind kind, Qt::SortOrder order)
{
    QVector<int> sorted(rows.count());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        const int c = compareValues(rows.value(a, field), rows.value(b, field), kind);
        // Ties give false both ways, so equal rows keep their order: values 2, null, 2 sorted
        // ascending give 1, 0, 2.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    return sorted;
}
