/*
 * Orders batches and splits an outgoing quantity into pieces over them. allocateFifo prefers a
 * current batch that can hold everything and otherwise fills oldest first. allocateCopiedLine
 * fills in the given order and replaces zero costs with the goods price.
 */
#include "depotrix/documents/fifo/FifoAllocation.h"

#include <algorithm>

void sortOldestFirst(QList<BatchStock> &batches)
{
    // A stable sort on the UTF-8 bytes, so two rows with the same batch keep the order the query
    // gave them.
    std::stable_sort(batches.begin(), batches.end(),
                     [](const BatchStock &a, const BatchStock &b) { return a.batch.toUtf8() < b.batch.toUtf8(); });
}

QList<AllocatedPiece> allocateFifo(Decimal quantity, const QString &currentBatch,
                                   const QList<BatchStock> &batchesOldestFirst, Decimal goodsPrice)
{
    QList<AllocatedPiece> pieces;
    if (quantity <= Decimal())
        return pieces;
    QList<BatchStock> batches;
    for (const BatchStock &stock : batchesOldestFirst) {
        // The current batch wins only when one of its rows covers the whole quantity: a quantity
        // of 5 with the current batch holding 6 yields a single piece of 5 there.
        if (stock.batch == currentBatch && stock.quantity >= quantity) {
            batches = {stock};
            break;
        }
    }
    if (batches.isEmpty())
        batches = batchesOldestFirst;

    Decimal rest = quantity;
    for (const BatchStock &stock : batches) {
        // Rows without positive stock are passed over, so they never produce a piece of 0.
        if (stock.quantity <= Decimal())
            continue;
        const Decimal taken = std::min(rest, stock.quantity);
        pieces.append({stock.batch, taken, stock.cost});
        rest -= taken;
        if (rest.isZero())
            return pieces;
    }
    // A quantity of 10 over B1 holding 4 and B2 holding 3 leaves a rest of 3, which becomes a
    // third piece without a batch at the goods price; had no batch given anything, the piece keeps
    // the current batch.
    pieces.append({pieces.isEmpty() ? currentBatch : QString(), rest, goodsPrice});
    return pieces;
}

QList<AllocatedPiece> allocateCopiedLine(Decimal quantity, const QList<BatchStock> &batches, Decimal goodsPrice)
{
    QList<AllocatedPiece> pieces;
    Decimal rest = quantity;
    // No row is skipped here, so a row with stock 0 gives a piece of quantity 0.
    for (const BatchStock &stock : batches) {
        const Decimal taken = std::min(rest, stock.quantity);
        pieces.append({stock.batch, taken, stock.cost.isZero() ? goodsPrice : stock.cost});
        rest -= taken;
        if (rest.isZero())
            return pieces;
    }
    pieces.append({QString(), rest, goodsPrice});
    return pieces;
}
