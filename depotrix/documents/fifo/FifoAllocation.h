#pragma once

#include "common/Decimal.h"

#include <QList>
#include <QString>

// One stock row of a warehouse and goods (KC_KCDTB): its batch PH, quantity KCSL and cost CBJJ.
struct BatchStock {
    QString batch;
    Decimal quantity;
    Decimal cost;
    friend bool operator==(const BatchStock &, const BatchStock &) = default;
};

// A piece of an outgoing quantity: the first piece is the line that was typed into, every further
// piece a line appended after it.
struct AllocatedPiece {
    QString batch;
    Decimal quantity;
    Decimal price;
    friend bool operator==(const AllocatedPiece &, const AllocatedPiece &) = default;
};

// Oldest first: ascending byte order of the batch text, the same on every engine and collation
// ("B10" before "B2"; dates as yyyymmdd sort as dates).
void sortOldestFirst(QList<BatchStock> &batches);

// Splits `quantity` typed on a line that stands on `currentBatch` over `batchesOldestFirst` (rows with
// stock above 0):
// - when the current batch alone holds the whole quantity, it stays there in one piece;
// - otherwise the batches are taken oldest first, each up to its stock at its own cost (a cost of 0
//   is kept), until the quantity is covered;
// - what the batches cannot cover goes at `goodsPrice` onto the typed line itself with its current
//   batch when no batch was taken, else onto one more piece without a batch, which the save refuses
//   until a batch is given.
// The rest is carried exactly: the pieces always add up to `quantity`. A quantity of 0 or less gives
// no pieces (the line is left as it is).
QList<AllocatedPiece> allocateFifo(Decimal quantity, const QString &currentBatch,
                                   const QList<BatchStock> &batchesOldestFirst, Decimal goodsPrice);

// A line copied from another stock-out, split over the batches of this document's warehouse in the
// given order (rows with stock above 0): each batch up to its stock, the rest on a piece without a
// batch. Every price that stock gives as 0, and the rest, take `goodsPrice`. A quantity of 0 or less
// stays whole on the first batch.
QList<AllocatedPiece> allocateCopiedLine(Decimal quantity, const QList<BatchStock> &batches, Decimal goodsPrice);
