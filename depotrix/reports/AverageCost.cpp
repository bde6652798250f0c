#include "depotrix/reports/AverageCost.h"

#include <stdexcept>

Decimal averageByAddingHalf(Decimal amount, Decimal quantity, int places)
{
    if (quantity.isZero())
        throw std::domain_error("division by zero");
    if (quantity.isNegative()) {
        amount = -amount;
        quantity = -quantity;
    }
    // trunc(a/q + 0.5/10^n) = trunc((2*10^n*a + q) / (2*10^n*q)): both scaled by whole numbers, so the
    // quotient is cut exactly, with no rounding of the six-place division in between.
    Decimal scale = 2;
    for (int i = 0; i < places; ++i)
        scale = scale * 10;
    return (scale * amount + quantity).dividedTruncated(scale * quantity, places);
}
