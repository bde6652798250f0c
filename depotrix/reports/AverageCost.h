#pragma once

#include "common/Decimal.h"

// The reports' average price: amount / quantity to `places` decimals by adding one half at the last
// kept decimal and cutting toward zero (x * 10^n + 0.5, truncated, / 10^n), on the exact quotient.
// A negative average is therefore cut toward zero (-1.237 gives -1.23). Throws on a zero quantity.
Decimal averageByAddingHalf(Decimal amount, Decimal quantity, int places);
