#pragma once

#include "common/Decimal.h"

#include <QString>

// One change of a stock row (KC_KCDTB) that the audit or cancel of a document makes. Quantity and
// amount carry the sign of the change: + into stock, - out of it.
struct StockMove {
    QString warehouse;   // CKBM
    QString goods;       // SPBM
    QString batch;       // PH; '' for goods without batches, never NULL
    Decimal quantity;    // SL, signed
    Decimal amount;      // JE, signed
    int lineNumber = 0;  // XH of the line the move comes from; 0 for the goods of the header
    // Where the negative-stock message says the stock falls short: "当前行", "调出仓库当前行", "拆零"...
    QString place;
    // A transfer's receiving leg: it takes in exactly the value its sending leg, the move before it,
    // took out (an emptied row's residue included), whatever its own amount says.
    bool takesPreviousValue = false;
};
