#include "depotrix/documents/stockout/PageSubtotals.h"

#include <gtest/gtest.h>

namespace {

TEST(PageSubtotalsTest, OneSubtotalPerPrintedPage)
{
    QList<Decimal> fifteen;
    for (int i = 1; i <= 15; ++i)
        fifteen.append(Decimal(i));
    struct Case {
        const char *name;
        QList<Decimal> amounts;
        int allRows;
        QList<Decimal> expected;
    } cases[] = {
        {"15 lines at 7 per page", fifteen, 7, {Decimal(28), Decimal(77), Decimal(15)}},
        {"AllRows 0 prints 7 per page", fifteen, 0, {Decimal(28), Decimal(77), Decimal(15)}},
        {"one line", {Decimal::fromText(u"12.34")}, 7, {Decimal::fromText(u"12.34")}},
        {"one line per page", {Decimal(3), Decimal(4)}, 1, {Decimal(3), Decimal(4)}},
        {"exactly one page", {Decimal(1), Decimal(2)}, 2, {Decimal(3)}},
        {"no lines", {}, 7, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pageSubtotals(c.amounts, c.allRows), c.expected);
    }
}

TEST(PageSubtotalsTest, RowsPerPageDefaultsToSeven)
{
    EXPECT_EQ(rowsPerPrintedPage(0), 7);
    EXPECT_EQ(rowsPerPrintedPage(-1), 7);
    EXPECT_EQ(rowsPerPrintedPage(10), 10);
}

} // namespace
