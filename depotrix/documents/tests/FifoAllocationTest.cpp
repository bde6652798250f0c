/*
 * Checks the FIFO split of a typed quantity over batch stock, the split for copied lines, and the
 * batch sort order. Each table case sets a typed quantity, the line's batch and the stock, then
 * compares the pieces with the expected ones. allocateFifo is given 2.50 as the price for quantity
 * no batch covers. allocateCopiedLine is given 4.00 as the goods price, which also replaces a
 * batch cost of 0.
 */
#include "depotrix/documents/fifo/FifoAllocation.h"

#include <gtest/gtest.h>

namespace {

// Parses Latin-1 text into a Decimal, so the tables can spell quantities and prices as literals.
Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

// One expected piece written as text: an empty batch marks quantity that no batch covered.
struct Piece {
    const char *batch;
    const char *quantity;
    const char *price;
};

struct Case {
    const char *name;
    const char *typed;
    const char *currentBatch;
    QList<BatchStock> batches;
    QList<Piece> expected;
};

// Two batches shared by several cases: P1 holds 5 at 2.00 and comes before P2, which holds 10 at
// 3.00.
const QList<BatchStock> kP1P2 = {{QStringLiteral("P1"), dec("5"), dec("2.00")},
                                 {QStringLiteral("P2"), dec("10"), dec("3.00")}};

TEST(FifoAllocationTest, AllocationTable)
{
    const Case cases[] = {
        {"fits the oldest batch", "4", "P1", kP1P2, {{"P1", "4", "2.00"}}},
        {"past the first batch", "12", "P1", kP1P2, {{"P1", "5", "2.00"}, {"P2", "7", "3.00"}}},
        {"current batch covers it", "8", "P2", kP1P2, {{"P2", "8", "3.00"}}},
        {"current batch short: oldest first", "12", "P2", kP1P2, {{"P1", "5", "2.00"}, {"P2", "7", "3.00"}}},
        {"past the last batch", "20", "P1", kP1P2, {{"P1", "5", "2.00"}, {"P2", "10", "3.00"}, {"", "5", "2.50"}}},
        {"no stock at all keeps the line's batch", "3", "P9", {}, {{"P9", "3", "2.50"}}},
        {"zero typed", "0", "P1", kP1P2, {}},
        {"negative typed", "-2", "P1", kP1P2, {}},
        {"a batch of cost 0 keeps 0", "3", "Z", {{QStringLiteral("Z"), dec("5"), dec("0")}}, {{"Z", "3", "0"}}},
        {"finer stock than the quantity places",
         "3",
         "",
         {{QStringLiteral("X1"), dec("2.4"), dec("1.00")}, {QStringLiteral("X2"), dec("9"), dec("2.00")}},
         {{"X1", "2.4", "1.00"}, {"X2", "0.6", "2.00"}}},
        {"fractions past the last batch",
         "3",
         "",
         {{QStringLiteral("X1"), dec("2.4"), dec("1.00")}},
         {{"X1", "2.4", "1.00"}, {"", "0.6", "2.50"}}},
    };
    // SCOPED_TRACE names the failing case, because all cases run inside this one test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<AllocatedPiece> expected;
        for (const Piece &p : c.expected)
            expected.append({QString::fromLatin1(p.batch), dec(p.quantity), dec(p.price)});
        // 2.50 is the fallback price for any quantity left over, as in "past the last batch": 5 +
        // 10 from stock, then 5 at 2.50.
        const QList<AllocatedPiece> pieces = allocateFifo(dec(c.typed), QString::fromLatin1(c.currentBatch), c.batches,
                                                          dec("2.50"));
        EXPECT_EQ(pieces, expected);
        // The pieces must add up to the typed quantity, for example 5 + 10 + 5 = 20. The only
        // exception is an empty result, which the zero and negative cases give.
        Decimal total;
        for (const AllocatedPiece &piece : pieces)
            total += piece.quantity;
        EXPECT_EQ(total, pieces.isEmpty() ? Decimal() : dec(c.typed));
    }
}

TEST(FifoAllocationTest, CopiedLinesAreSplitOverTheStockWithTheGoodsPriceAsFallback)
{
    const Case cases[] = {
        {"average stock short",
         "30",
         "",
         {{QString(), dec("20"), dec("2.50")}},
         {{"", "20", "2.50"}, {"", "10", "4.00"}}},
        {"within the batches", "12", "", kP1P2, {{"P1", "5", "2.00"}, {"P2", "7", "3.00"}}},
        {"past the batches", "16", "", kP1P2, {{"P1", "5", "2.00"}, {"P2", "10", "3.00"}, {"", "1", "4.00"}}},
        {"no stock", "3", "", {}, {{"", "3", "4.00"}}},
        {"a cost of 0", "3", "", {{QStringLiteral("Z"), dec("5"), dec("0")}}, {{"Z", "3", "4.00"}}},
        {"a returned quantity stays on the first batch", "-2", "", kP1P2, {{"P1", "-2", "2.00"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<AllocatedPiece> expected;
        for (const Piece &p : c.expected)
            expected.append({QString::fromLatin1(p.batch), dec(p.quantity), dec(p.price)});
        // Unlike allocateFifo, this split has no current batch, and its fallback also replaces a
        // cost of 0. A negative quantity is not split and stays on P1 at P1's cost.
        EXPECT_EQ(allocateCopiedLine(dec(c.typed), c.batches, dec("4.00")), expected);
    }
}

TEST(FifoAllocationTest, BatchesSortInByteOrder)
{
    // Numeric dates, mixed-case codes and a multi-digit suffix test that the sort is not natural
    // or case-insensitive.
    QList<BatchStock> batches = {{QStringLiteral("B2"), dec("1"), {}},
                                 {QStringLiteral("20240301"), dec("1"), {}},
                                 {QStringLiteral("B10"), dec("1"), {}},
                                 {QStringLiteral("b1"), dec("1"), {}},
                                 {QStringLiteral("20231231"), dec("1"), {}}};
    sortOldestFirst(batches);
    QStringList order;
    for (const BatchStock &b : batches)
        order << b.batch;
    // Digits come before capitals, capitals before lower case, and "B10" before "B2", as byte-wise
    // comparison gives.
    EXPECT_EQ(order, (QStringList{QStringLiteral("20231231"), QStringLiteral("20240301"), QStringLiteral("B10"),
                                  QStringLiteral("B2"), QStringLiteral("b1")}));
}

} // namespace
