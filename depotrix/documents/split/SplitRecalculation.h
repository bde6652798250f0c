#pragma once

#include "common/Decimal.h"

#include <QList>

#include <optional>

// One result line of a split document as its arithmetic sees it.
struct SplitLine {
    Decimal splitNumber; // SPLIT_NUM: result quantity per source unit
    Decimal share;       // CBBL: percent of the source amount
    Decimal quantity;    // SL
    Decimal price;       // DJ
    Decimal amount;      // JE
    friend bool operator==(const SplitLine &, const SplitLine &) = default;
};

// Derives every line from the header quantity and amount: SL = round_q(header SL x SPLIT_NUM),
// JE = round2(CBBL x header JE / 100), DJ = round_p(JE / SL). A line whose quantity rounds to 0 would
// have no price: the lines are then left as they were and the index of the first such line is
// returned.
std::optional<int> recalculateSplitLines(QList<SplitLine> &lines, Decimal headerQuantity, Decimal headerAmount,
                                         int quantityDecimals, int priceDecimals);

// The line amounts must add up to the header amount exactly: line `current` takes the difference,
// and its price follows its new amount.
void absorbSplitResidue(QList<SplitLine> &lines, Decimal headerAmount, int current, int priceDecimals);
