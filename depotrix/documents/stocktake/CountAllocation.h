#pragma once

#include "common/Decimal.h"

#include <QList>
#include <QString>

// One stock row (KC_KCDTB) of goods in a warehouse, as a stocktake line starts from it.
struct BookBatch {
    QString batch; // PH
    Decimal book;  // KCSL
    Decimal value; // KCJE
    Decimal cost;  // CBJJ
};

// What one stock row of a counted goods item gets of the count.
struct CountedBatch {
    BookBatch book;
    Decimal counted;    // SPSL
    Decimal difference; // SL = SPSL - KCSL
};

// Spreads the counted total of one goods item over its stock rows, oldest batch first. Goods costed
// by batch fill each older batch up to its book quantity and leave the rest, surplus included, to the
// newest; other goods give the whole count to their first row. No row is ever given a negative
// count: a shortfall empties the newer batches, not the older ones below zero. Every row gets an
// entry, also one without a difference, so the sheet shows where the goods were counted.
QList<CountedBatch> allocateCount(Decimal counted, const QList<BookBatch> &batches, bool byBatch);
