/*
 * Groups line amounts into per-page subtotals for printing.
 */
#include "depotrix/documents/stockout/PageSubtotals.h"

int rowsPerPrintedPage(int allRows)
{
    return allRows > 0 ? allRows : 7;
}

QList<Decimal> pageSubtotals(const QList<Decimal> &amounts, int rowsPerPage)
{
    const int perPage = rowsPerPrintedPage(rowsPerPage);
    QList<Decimal> subtotals;
    for (int i = 0; i < amounts.size(); ++i) {
        if (i % perPage == 0)
            subtotals.append(Decimal());
        subtotals.last() += amounts[i];
    }
    return subtotals;
}
