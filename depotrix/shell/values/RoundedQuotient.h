#pragma once

#include "common/Decimal.h"

// The exact quotient dividend / divisor rounded once, half away from zero, to `places` (0..6):
// 0.01 / 2.0001 = 0.0049997... is 0.00, where rounding the six-place quotient 0.005 would give 0.01.
// Throws std::domain_error on division by zero.
Decimal roundedQuotient(Decimal dividend, Decimal divisor, int places);
