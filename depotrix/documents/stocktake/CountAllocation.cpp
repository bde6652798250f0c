/*
 * Each stock row's share is taken from a running remainder that starts at the count, never below
 * zero.
 */
#include "depotrix/documents/stocktake/CountAllocation.h"

#include <algorithm>

QList<CountedBatch> allocateCount(Decimal counted, const QList<BookBatch> &batches, bool byBatch)
{
    QList<CountedBatch> result;
    Decimal remaining = std::max(counted, Decimal());
    for (qsizetype i = 0; i < batches.size(); ++i) {
        const BookBatch &batch = batches.at(i);
        const bool last = i + 1 == batches.size();
        Decimal share;
        // For example, counted 12 by batch over books 5 and 4: the older row gets 5 (difference
        // 0), the last gets the remaining 7 (difference +3).
        if (!byBatch)
            share = i == 0 ? remaining : Decimal();
        else
            share = last ? remaining : std::clamp(batch.book, Decimal(), remaining);
        remaining -= share;
        result.append({batch, share, share - batch.book});
    }
    return result;
}
