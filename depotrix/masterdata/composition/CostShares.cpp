/*
 * Walks the given shares and fills the zero ones from the running total; for example, {50, 0, 0}
 * with n 3 becomes {50, 33.33, 16.67}, total 100.
 */
#include "depotrix/masterdata/composition/CostShares.h"

Decimal fillCostShares(QList<Decimal> &shares, int rowCount)
{
    const Decimal hundred(100);
    Decimal total;
    // With no rows nothing is divided or filled, and 0 is returned.
    if (rowCount <= 0)
        return total;
    const Decimal average = (hundred / Decimal(rowCount)).rounded(2);
    for (int row = 0; row < shares.size(); ++row) {
        if (shares[row].isZero() && total < hundred)
            shares[row] = row + 1 < rowCount ? average : hundred - total;
        total += shares[row];
    }
    return total;
}
