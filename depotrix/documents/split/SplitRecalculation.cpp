/*
 * Does the split document's line arithmetic on plain SplitLine lists, with no data set involved.
 * recalculateSplitLines derives each line from the header, and absorbSplitResidue moves the
 * rounding difference onto one line.
 */
#include "depotrix/documents/split/SplitRecalculation.h"
#include "depotrix/shell/values/RoundedQuotient.h"

namespace {

Decimal priceOf(const SplitLine &line, int priceDecimals)
{
    // A zero quantity gives price 0 instead of dividing by zero.
    return line.quantity.isZero() ? Decimal() : roundedQuotient(line.amount, line.quantity, priceDecimals);
}

} // namespace

std::optional<int> recalculateSplitLines(QList<SplitLine> &lines, Decimal headerQuantity, Decimal headerAmount,
                                         int quantityDecimals, int priceDecimals)
{
    // The work is done on a copy, so returning early leaves the caller's lines untouched.
    QList<SplitLine> result = lines;
    for (int i = 0; i < result.size(); ++i) {
        SplitLine &line = result[i];
        line.quantity = headerQuantity.multipliedRounded(line.splitNumber, quantityDecimals);
        if (line.quantity.isZero())
            return i;
        // Example: CBBL 33.33 of a header JE of 10 gives 3.333, rounded to 3.33.
        line.amount = roundedQuotient(line.share * headerAmount, Decimal(100), 2);
        line.price = priceOf(line, priceDecimals);
    }
    lines = result;
    return std::nullopt;
}

void absorbSplitResidue(QList<SplitLine> &lines, Decimal headerAmount, int current, int priceDecimals)
{
    // An out-of-range current line, including any line of an empty list, leaves everything
    // unchanged.
    if (current < 0 || current >= lines.size())
        return;
    Decimal total;
    for (const SplitLine &line : lines)
        total += line.amount;
    // Example: with shares 33.33, 33.33 and 33.34 of 10.00, the amounts are 3.33 each, totalling
    // 9.99. The residue is -0.01, so the current line becomes 3.34.
    const Decimal residue = total - headerAmount;
    if (residue.isZero())
        return;
    lines[current].amount -= residue;
    lines[current].price = priceOf(lines[current], priceDecimals);
}
