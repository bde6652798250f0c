/*
 * Checks that loadBatchChoices fills a CachedDataSet with the batches of one goods in one
 * warehouse that still hold positive stock, with captions for batch and quantity and a hidden cost
 * column. It also checks that batchChoiceAt turns a row into a BatchStock, or gives nullopt for an
 * index outside the rows.
 */
#include "depotrix/documents/fifo/BatchChoices.h"
#include "depotrix/documents/tests/DocumentFixture.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include "common/Database.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

class BatchChoicesTest : public DocumentTest {
protected:
    // Every row is for goods B002 with KCJE 0; quantity and cost are passed as exact Decimals.
    void stock(const char *warehouse, const char *batch, const char *quantity, const char *cost)
    {
        db().exec(
            QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES (?, 'B002', ?, ?, 0, ?)"),
            {QString::fromLatin1(warehouse), QString::fromLatin1(batch), QVariant::fromValue(dec(quantity)),
             QVariant::fromValue(dec(cost))});
    }
};

// Of warehouse 01's four rows only B2 and B10 have positive stock, and B10 comes first. A later
// load replaces the earlier rows, and unknown goods give no rows at all.
TEST_P(BatchChoicesTest, ListsTheBatchesInStockOldestFirstWithTheirCost)
{
    stock("01", "B2", "3", "2.5");
    stock("01", "B10", "4", "0");
    stock("01", "B1", "0", "9");  // nothing left: not offered
    stock("01", "A9", "-1", "9"); // below zero: not offered
    stock("02", "A1", "8", "9");  // another warehouse

    CachedDataSet rows;
    loadBatchChoices(db(), rows, QStringLiteral("01"), QStringLiteral("B002"));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.field(QStringLiteral("PH")).caption(), QStringLiteral("批号"));
    EXPECT_EQ(rows.field(QStringLiteral("KCSL")).caption(), QStringLiteral("数量"));
    EXPECT_FALSE(rows.field(QStringLiteral("CBJJ")).visible);
    EXPECT_EQ(batchChoiceAt(rows, 0), (BatchStock{QStringLiteral("B10"), dec("4"), dec("0")}));
    EXPECT_EQ(batchChoiceAt(rows, 1), (BatchStock{QStringLiteral("B2"), dec("3"), dec("2.5")}));
    EXPECT_EQ(batchChoiceAt(rows, 2), std::nullopt);
    EXPECT_EQ(batchChoiceAt(rows, -1), std::nullopt);

    loadBatchChoices(db(), rows, QStringLiteral("02"), QStringLiteral("B002"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(batchChoiceAt(rows, 0)->batch, QStringLiteral("A1"));
    loadBatchChoices(db(), rows, QStringLiteral("01"), QStringLiteral("NONE"));
    EXPECT_EQ(rows.rowCount(), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(BatchChoicesTest);

} // namespace
