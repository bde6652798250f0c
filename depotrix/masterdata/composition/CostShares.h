#pragma once

#include "common/Decimal.h"

#include <QList>

// Fills the empty cost shares (0) of a split definition, in percent with two decimals, walking from
// the first row with the running total: a row before the last takes the average round2(100 / n),
// the last row takes what is left to 100 — each only while the total is still below 100. `shares`
// may be the first rows only (the walk stopped at a row that is not complete); `rowCount` is n, the
// number of rows of the whole definition. Returns the total of the walked shares.
//
//     seven empty shares: 14.29 x 6 and 14.26, total 100.00
Decimal fillCostShares(QList<Decimal> &shares, int rowCount);
