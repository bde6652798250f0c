/*
 * Tests how stocktake lines are generated. allocateCount spreads one counted quantity over a
 * goods' book batches. linesFromPreparation compares the counted rows in PDD_FB with the book rows
 * in KC_KCDTB. linesFromStock turns stock rows into a sheet to be counted. The fixture's stock()
 * and counted() helpers insert rows under kWarehouse, and describe() and shares() flatten each
 * result into strings so a whole outcome is checked with one list comparison.
 */
#include "depotrix/documents/stocktake/StocktakeGeneration.h"
#include "depotrix/documents/stocktake/CountAllocation.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// The warehouse code that every inserted row carries and every generation call reads, so the
// generated lines only ever see these rows.
const QString kWarehouse = QStringLiteral("01");

// Renders an absent optional as "-", so a line with no book, difference or amount reads
// differently from one whose value is zero.
QString text(const std::optional<Decimal> &value)
{
    return value ? value->toString() : QStringLiteral("-");
}

// "batch:counted:difference" per stock row.
QStringList shares(const QList<CountedBatch> &result)
{
    QStringList list;
    for (const CountedBatch &share : result)
        list << share.book.batch + u':' + share.counted.toString() + u':' + share.difference.toString();
    return list;
}

// Traced with old 20 and new 10 in that order: a count of 25 fills old to its book 20 (difference
// 0) and leaves 5 for new (5-10=-5). A count of 35 puts the excess on the last batch (15, +5). A
// count of 15 stops at old and gives new 0. A batch booked at -3 gets 0 (difference +3) and the
// next takes all 7. Without byBatch, the single row takes the whole 8 (8-5=3).
TEST(CountAllocationTest, CountsSpreadOverBatchesNeverBelowZero)
{
    const QList<BookBatch> twoBatches{{QStringLiteral("old"), Decimal(20), {}, {}},
                                      {QStringLiteral("new"), Decimal(10), {}, {}}};
    const struct {
        int counted;
        bool byBatch;
        QList<BookBatch> batches;
        QStringList expected;
    } cases[] = {
        {25, true, twoBatches, {"old:20:0", "new:5:-5"}},
        {35, true, twoBatches, {"old:20:0", "new:15:5"}},
        {15, true, twoBatches, {"old:15:-5", "new:0:-10"}}, // never "new:-5:-15"
        {0, true, twoBatches, {"old:0:-20", "new:0:-10"}},
        {7,
         true,
         {{QStringLiteral("neg"), Decimal(-3), {}, {}}, {QStringLiteral("pos"), Decimal(4), {}, {}}},
         {"neg:0:3", "pos:7:3"}},
        {8, false, {{QString(), Decimal(5), {}, {}}}, {":8:3"}},
    };
    // The count is streamed into the failure message to name the failing case.
    for (const auto &c : cases)
        EXPECT_EQ(shares(allocateCount(Decimal(c.counted), c.batches, c.byBatch)), c.expected) << c.counted;
}

class StocktakeGenerationTest : public DocumentTest {
protected:
    // Inserts one stock row; the arguments fill CKBM, SPBM, PH, KCSL, KCJE and CBJJ in order, all
    // passed as text.
    void stock(const QString &goods, const QString &batch, const QString &quantity, const QString &value,
               const QString &cost)
    {
        db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES (?, ?, ?, ?, ?, ?)"),
                  {kWarehouse, goods, batch, quantity, value, cost});
    }
    // Inserts one preparation row; row becomes XH and costing becomes CB. In these tests "A" is
    // used for B002, whose stock has batches, and "M" for single-row goods.
    void counted(int row, const QString &goods, const QString &costing, const QString &quantity)
    {
        db().exec(QStringLiteral("INSERT INTO PDD_FB (CKBM, XH, SPBM, CB, SPSL) VALUES (?, ?, ?, ?, ?)"),
                  {kWarehouse, row, goods, costing, quantity});
    }
    // "goods/batch book counted difference price amount" per line.
    static QStringList describe(const QList<StocktakeLine> &lines)
    {
        QStringList list;
        for (const StocktakeLine &line : lines)
            list << QStringLiteral("%1/%2 %3 %4 %5 %6 %7")
                        .arg(line.goods, line.batch, text(line.book), line.counted.toString(), text(line.difference),
                             line.price.toString(), text(line.amount));
        return list;
    }
};

// B002 is counted at 25 against a book of 30. The old batch keeps its line with difference 0
// because the goods as a whole differ. The new batch gets 5, giving -5 at price 4, an amount of
// -20. C003 has no stock row, so its book is "-", difference 6 and price 0.
TEST_P(StocktakeGenerationTest, PreparationCasesMakeTheLinesOfTheDifferences)
{
    stock(QStringLiteral("B002"), QStringLiteral("20240101"), QStringLiteral("20"), QStringLiteral("60"),
          QStringLiteral("3"));
    stock(QStringLiteral("B002"), QStringLiteral("20240201"), QStringLiteral("10"), QStringLiteral("40"),
          QStringLiteral("4"));
    counted(1, QStringLiteral("B002"), QStringLiteral("A"), QStringLiteral("25"));
    counted(2, QStringLiteral("C003"), QStringLiteral("M"), QStringLiteral("6"));
    const QList<StocktakeLine> lines = linesFromPreparation(db(), kWarehouse, login.goodsWord);
    EXPECT_EQ(describe(lines),
              QStringList({"B002/20240101 20 20 0 3 0", "B002/20240201 10 5 -5 4 -20", "C003/ - 6 6 0 0"}));
    for (const StocktakeLine &line : lines)
        EXPECT_TRUE(line.selected);
}

// The books sum to 20+10=30, equal to the count, so no batch gets a line even though a per-batch
// split could differ.
TEST_P(StocktakeGenerationTest, CountedAsTheBookMakesNoLine)
{
    stock(QStringLiteral("B002"), QStringLiteral("20240101"), QStringLiteral("20"), QStringLiteral("60"),
          QStringLiteral("3"));
    stock(QStringLiteral("B002"), QStringLiteral("20240201"), QStringLiteral("10"), QStringLiteral("40"),
          QStringLiteral("4"));
    counted(1, QStringLiteral("B002"), QStringLiteral("A"), QStringLiteral("30"));
    EXPECT_TRUE(linesFromPreparation(db(), kWarehouse, login.goodsWord).isEmpty());
}

// The "A001" and "a001" rows are summed as one goods (10+15=25), which equals the book 25. A third
// row of 1.5 makes 26.5, a difference of 1.5 at price 2, amount 3.
TEST_P(StocktakeGenerationTest, RowsOfTheSameGoodsAreSummedBeforeTheComparison)
{
    stock(QStringLiteral("A001"), QStringLiteral(""), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("2"));
    counted(1, QStringLiteral("A001"), QStringLiteral("M"), QStringLiteral("10"));
    counted(2, QStringLiteral("a001"), QStringLiteral("M"), QStringLiteral("15"));
    EXPECT_TRUE(linesFromPreparation(db(), kWarehouse, login.goodsWord).isEmpty());

    counted(3, QStringLiteral("A001"), QStringLiteral("M"), QStringLiteral("1.5"));
    EXPECT_EQ(describe(linesFromPreparation(db(), kWarehouse, login.goodsWord)),
              QStringList({"A001/ 25 26.5 1.5 2 3"}));
}

// With 15 against 30, the old batch takes all 15 (-5, amount -15 at price 3) and the new one gets
// 0 (-10, amount -40 at price 4), not -5.
TEST_P(StocktakeGenerationTest, AShortCountEmptiesTheNewerBatchInsteadOfMakingItNegative)
{
    stock(QStringLiteral("B002"), QStringLiteral("20240101"), QStringLiteral("20"), QStringLiteral("60"),
          QStringLiteral("3"));
    stock(QStringLiteral("B002"), QStringLiteral("20240201"), QStringLiteral("10"), QStringLiteral("40"),
          QStringLiteral("4"));
    counted(1, QStringLiteral("B002"), QStringLiteral("A"), QStringLiteral("15"));
    EXPECT_EQ(describe(linesFromPreparation(db(), kWarehouse, login.goodsWord)),
              QStringList({"B002/20240101 20 15 -5 3 -15", "B002/20240201 10 0 -10 4 -40"}));
}

// With the default filter only A001 (quantity 3) is listed. Its cost 3.3333 is shown as 3.333 at
// three price decimals, its count starts equal to its book, and its difference and amount are
// absent. includeNonPositive adds the zero and negative rows. The category prefix "02" matches
// none of these goods.
TEST_P(StocktakeGenerationTest, StockSheetListsPositiveRowsOrAllRowsUnselected)
{
    stock(QStringLiteral("A001"), QStringLiteral(""), QStringLiteral("3"), QStringLiteral("10"),
          QStringLiteral("3.3333"));
    stock(QStringLiteral("C003"), QStringLiteral(""), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    stock(QStringLiteral("C004"), QStringLiteral(""), QStringLiteral("-2"), QStringLiteral("-60"),
          QStringLiteral("30"));
    // Set before the calls because linesFromStock is given the price decimals to round the price
    // with.
    login.priceDecimals = 3;
    StockSheetFilter filter;
    const QList<StocktakeLine> positive = linesFromStock(db(), kWarehouse, filter, login.priceDecimals);
    EXPECT_EQ(describe(positive), QStringList({"A001/ 3 3 - 3.333 -"}));
    filter.includeNonPositive = true;
    const QList<StocktakeLine> all = linesFromStock(db(), kWarehouse, filter, login.priceDecimals);
    EXPECT_EQ(describe(all), QStringList({"A001/ 3 3 - 3.333 -", "C003/ 0 0 - 0 -", "C004/ -2 -2 - 0 -"}));
    // Stock-sheet lines start unselected, unlike preparation lines.
    for (const StocktakeLine &line : all)
        EXPECT_FALSE(line.selected);

    filter.categoryPrefix = QStringLiteral("02");
    EXPECT_TRUE(linesFromStock(db(), kWarehouse, filter, login.priceDecimals).isEmpty());
}

INSTANTIATE_ON_BOTH_ENGINES(StocktakeGenerationTest);

} // namespace
