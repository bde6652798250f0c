#pragma once

#include "common/Decimal.h"

#include <QList>

// The rows per page of a printed stock-out: the print format's AllRows, 7 when it gives none.
int rowsPerPrintedPage(int allRows);

// The subtotal of each printed page: the amounts of lines 1..n, n+1..2n, ... and the rest, one
// subtotal per page, also for a single line.
QList<Decimal> pageSubtotals(const QList<Decimal> &amounts, int rowsPerPage);
