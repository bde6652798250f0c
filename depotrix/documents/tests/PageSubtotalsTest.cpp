/*
 * Tests the per-page amount subtotals of a printed stock-out. pageSubtotals sums the amounts in
 * groups of the page row count, and a count below one means seven. StockOutPrintVariables turns
 * the same grouping into the AllRows and CurrentXJ print variables for the row source's current
 * row. It leaves other variable names unanswered.
 */
#include "depotrix/documents/stockout/PageSubtotals.h"
#include "depotrix/documents/stockout/StockOutPrintVariables.h"
#include "depotrix/shell/printing/PrintRowSource.h"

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
    // Zero and negative counts give seven; a positive count is used as it is.
    EXPECT_EQ(rowsPerPrintedPage(0), 7);
    EXPECT_EQ(rowsPerPrintedPage(-1), 7);
    EXPECT_EQ(rowsPerPrintedPage(10), 10);
}

// Builds count rows G1…Gn whose amount JE equals the row number, so page sums are easy to work
// out.
MemoryRowSource linesOfAmounts(int count)
{
    MemoryRowSource lines({QStringLiteral("SPBM"), QStringLiteral("JE")});
    for (int i = 1; i <= count; ++i)
        lines.appendRow({QStringLiteral("G%1").arg(i), QVariant::fromValue(Decimal(i))});
    return lines;
}

TEST(PageSubtotalsTest, ThePrintVariablesGiveTheSubtotalOfTheCurrentLinesPage)
{
    MemoryRowSource lines = linesOfAmounts(15);
    const StockOutPrintVariables variables(lines, 7);
    // AllRows reports the rows per page as text.
    EXPECT_EQ(variables.value(QStringLiteral("AllRows")), QStringLiteral("7"));
    const struct {
        int line;
        const char *subtotal;
    } cases[] = {{0, "28.00"}, {6, "28.00"}, {7, "77.00"}, {13, "77.00"}, {14, "15.00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        lines.setCurrentRow(c.line);
        // The subtotal is formatted with two decimals.
        EXPECT_EQ(variables.value(QStringLiteral("CurrentXJ")), QString::fromLatin1(c.subtotal));
    }
    EXPECT_EQ(variables.value(QStringLiteral("ZJE")), std::nullopt) << "the shared variables answer the rest";
}

TEST(PageSubtotalsTest, APrintOfOneLineShowsItsOwnSubtotalWhateverWasPrintedBefore)
{
    MemoryRowSource many = linesOfAmounts(15);
    many.setCurrentRow(14);
    // With a row count of 0 and current row 14, the third page holds only G15, so the subtotal is
    // 15.00.
    EXPECT_EQ(StockOutPrintVariables(many, 0).value(QStringLiteral("CurrentXJ")), QStringLiteral("15.00"));

    MemoryRowSource one = linesOfAmounts(1);
    const StockOutPrintVariables variables(one, 0);
    // A one-line print still reports seven rows per page, and its subtotal is its one amount.
    EXPECT_EQ(variables.value(QStringLiteral("AllRows")), QStringLiteral("7"));
    EXPECT_EQ(variables.value(QStringLiteral("CurrentXJ")), QStringLiteral("1.00"));
}

} // namespace
