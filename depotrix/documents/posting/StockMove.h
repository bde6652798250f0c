#pragma once

#include "common/Decimal.h"

#include <QString>

// One change of a stock row (KC_KCDTB) that the audit or cancel of a document makes. Quantity and
// amount carry the sign of the change: + into stock, - out of it.
struct StockMove {
    QString warehouse;  // CKBM
    QString goods;      // SPBM
    QString batch;      // PH; '' for goods without batches, never NULL
    Decimal quantity;   // SL, signed
    Decimal amount;     // JE, signed
    int lineNumber = 0; // XH of the line the move comes from; 0 for the goods of the header
    // Where the negative-stock message says the stock falls short: "当前行", "调出仓库当前行", "拆零"...
    QString place{};
    // The program computed the amount (stock-out, transfer, split, assembly, a stocktake's loss): when
    // the move leaves its row at exactly 0 quantity it takes the row's remaining value with it. An
    // amount the operator typed or copied (stock-in, opening stock, a stocktake's gain) and every
    // cancel post exactly what they name, so such a row keeps the running sum of its moves.
    bool carriesResidue = false;
    // Moves that carry value from some rows into others within one document (a transfer line's two
    // legs, a split, an assembly) share a group number: the value they take in equals the value they
    // take out, also when an emptied row's residue changes one of them. 0: no group.
    int valueGroup = 0;
    // The move of its group that receives the group's residues first (a transfer's receiving leg,
    // a split's first line, an assembly's product).
    bool takesResidue = false;
};
