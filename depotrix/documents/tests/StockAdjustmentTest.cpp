/*
 * Exercises the stock adjustment editor against a seeded stock table. Each test loads the rows of
 * one warehouse and goods item, edits or deletes them through the adjustment's cached data set,
 * saves, and reads the stored columns back. prepare seeds the rows and builds the adjustment, so
 * each test only has to load before it edits. The later tests change the same rows from a second
 * connection between load and save, and check that a save over stale values is refused, rolled
 * back and left pending.
 */
#include "depotrix/documents/adjustment/StockAdjustment.h"
#include "depotrix/documents/posting/StockPoster.h"
#include "depotrix/documents/tests/DocumentFixture.h"
#include "depotrix/shell/data/RowWriter.h"

#include "common/DeferredMessageSink.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// Builds a Decimal from a Latin-1 literal, so expected values read as plain numbers such as
// dec("2.5").
Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

class StockAdjustmentTest : public DocumentTest {
protected:
    // Seeds A001 in warehouse 01 at 10 units worth 25 with cost 2.5, two B002 batches P1 and P2,
    // and A001 again in warehouse 02, which a load of warehouse 01 must leave out.
    void prepare() override
    {
        DocumentTest::prepare();
        db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES "
                                 "('01', 'A001', '', 10, 25, 2.5), ('01', 'B002', 'P1', 5, 10, 2), "
                                 "('01', 'B002', 'P2', 10, 30, 3), ('02', 'A001', '', 1, 1, 1)"));
        login.otherRights = QStringLiteral("'KCTZ'");
        adjustment = std::make_unique<StockAdjustment>(db(), login, messages);
    }
    // Reads one column of the warehouse 01 row of a goods item and batch, defaulting to A001 with
    // the empty batch, converted by toDecimal with 2 as its second argument.
    Decimal stored(const char *column, const char *goods = "A001", const char *batch = "")
    {
        return toDecimal(db().scalar(QStringLiteral("SELECT %1 FROM KC_KCDTB WHERE CKBM = '01' AND SPBM = ? AND PH = ?")
                                         .arg(QString::fromLatin1(column)),
                                     {QString::fromLatin1(goods), QString::fromLatin1(batch)}),
                         2);
    }
    std::unique_ptr<StockAdjustment> adjustment;
};

// Typing 12 into KCSL recomputes KCJE from the cost: 12 × 2.5 = 30.00. A value typed into KCJE
// afterwards stays at 31, and the save keeps CBJJ at 2.5 rather than deriving 31 / 12.
TEST_P(StockAdjustmentTest, QuantityOrCostSetTheValueAndATypedValueStands)
{
    adjustment->load(QStringLiteral("01"), QStringLiteral("A001"), {});
    CachedDataSet &rows = adjustment->rows();
    ASSERT_EQ(rows.rowCount(), 1);
    ASSERT_TRUE(rows.setData(rows.index(0, rows.fieldIndex(QStringLiteral("KCSL"))), QStringLiteral("12")));
    EXPECT_EQ(rows.decimal(0, QStringLiteral("KCJE")), dec("30.00"));
    ASSERT_TRUE(rows.setData(rows.index(0, rows.fieldIndex(QStringLiteral("KCJE"))), QStringLiteral("31")));
    EXPECT_EQ(rows.decimal(0, QStringLiteral("KCJE")), dec("31"));
    ASSERT_TRUE(adjustment->save()) << messages.lastText().toStdString();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(stored("KCSL"), dec("12"));
    EXPECT_EQ(stored("KCJE"), dec("31"));
    EXPECT_EQ(stored("CBJJ"), dec("2.5"));
    // This save is expected to add no rows to GG_LOG.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GG_LOG")), 0);
}

// With no batch given, load returns both B002 batches, and rowCountMessage reports the surplus
// until only one row is left.
TEST_P(StockAdjustmentTest, SeveralRowsAreReportedUntilTheExtraOnesAreDeleted)
{
    adjustment->load(QStringLiteral("01"), QStringLiteral("B002"), {});
    EXPECT_EQ(adjustment->rowCountMessage(), QStringLiteral("共2条记录,有异常,请点击“-”按钮删除多余记录!"));
    adjustment->deleteRow(1);
    EXPECT_EQ(adjustment->rowCountMessage(), QString());
    // The saved deletion removes one batch from the table; the reload by P1 below still finds a
    // row, so the row deleted at index 1 was P2.
    ASSERT_TRUE(adjustment->save());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KC_KCDTB WHERE SPBM = 'B002'")), 1);

    adjustment->load(QStringLiteral("01"), QStringLiteral("B002"), QStringLiteral("P1"));
    EXPECT_EQ(adjustment->rows().rowCount(), 1);
    EXPECT_EQ(adjustment->rowCountMessage(), QString());
}

TEST_P(StockAdjustmentTest, SavingNeedsTheAdjustmentRightAndWritesNothingWithoutIt)
{
    // The right is cleared after prepare built the adjustment; the save below is refused all the
    // same.
    login.otherRights.clear();
    adjustment->load(QStringLiteral("01"), QStringLiteral("A001"), {});
    adjustment->rows().setValue(0, QStringLiteral("KCSL"), QVariant::fromValue(dec("12")));
    EXPECT_FALSE(adjustment->save());
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("对不起，您没有["))) << messages.lastText().toStdString();
    // The refused save writes nothing, so the stored quantity stays at 10, and the edit stays
    // pending in the data set.
    EXPECT_EQ(stored("KCSL"), dec("10"));
    EXPECT_TRUE(adjustment->rows().hasPendingUpdates());
}

TEST_P(StockAdjustmentTest, AFailedSaveRollsBackAndKeepsTheEdits)
{
    adjustment->load(QStringLiteral("01"), QStringLiteral("B002"), {});
    adjustment->rows().setValue(0, QStringLiteral("KCSL"), QVariant::fromValue(dec("7")));
    adjustment->deleteRow(1);
    // Someone else removed the first row meanwhile: its write finds no row.
    db().exec(QStringLiteral("DELETE FROM KC_KCDTB WHERE SPBM = 'B002' AND PH = 'P1'"));
    // The failed update of P1 also undoes the deletion of P2 queued in the same save, so P2 is
    // still counted below, while the typed 7 and the pending updates remain.
    EXPECT_FALSE(adjustment->save());
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("保存失败！原因：")))
        << messages.lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KC_KCDTB WHERE SPBM = 'B002' AND PH = 'P2'")), 1);
    EXPECT_TRUE(adjustment->rows().hasPendingUpdates());
    EXPECT_EQ(adjustment->rows().decimal(0, QStringLiteral("KCSL")), dec("7"));
}

// Another operator's stock-out of 4 is audited while the dialog is open on 10 / 20.00 at cost 2.
TEST_P(StockAdjustmentTest, AStockRowPostedMeanwhileIsNeitherOverwrittenNorRevaluedFromStaleValues)
{
    // The expected refusal is the save-failure prefix followed by RowWriter's message for a stale
    // row.
    const QString refusal = QStringLiteral("保存失败！原因：") + RowWriter::staleRowMessage();
    struct Case {
        const char *label;
        const char *column; // typed, or nullptr: the row is deleted
        const char *typed;
    } cases[] = {
        {"cost", "CBJJ", "2.5"},
        {"quantity", "KCSL", "12"},
        {"value", "KCJE", "30"},
        {"delete", nullptr, nullptr},
    };
    auto otherOperator = scratch().openAnother();
    for (const Case &c : cases) {
        // Each case starts from the same C003 row of 10 units worth 20 at cost 2. The row is
        // inserted anew because earlier cases change it and the delete case removes it.
        db().exec(QStringLiteral("DELETE FROM KC_KCDTB WHERE SPBM = 'C003'"));
        db().exec(QStringLiteral(
            "INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES ('01', 'C003', '', 10, 20, 2)"));
        adjustment->load(QStringLiteral("01"), QStringLiteral("C003"), {});
        ASSERT_EQ(adjustment->rows().rowCount(), 1);
        {
            // After the load, the other connection audits and commits a stock-out of -4 units
            // worth -8. The stored row becomes 6 / 12.00 at cost 2, while the adjustment still
            // holds 10 / 20.00.
            Transaction tx(*otherOperator);
            DeferredMessageSink warnings;
            PostingOptions options;
            options.priceDecimals = 2;
            StockPoster(*otherOperator, options)
                .post({{QStringLiteral("01"), QStringLiteral("C003"), QString(), dec("-4"), dec("-8")}},
                      PostingAction::Audit, warnings);
            tx.commit();
        }
        CachedDataSet &rows = adjustment->rows();
        if (c.column)
            ASSERT_TRUE(rows.setData(rows.index(0, rows.fieldIndex(QString::fromLatin1(c.column))),
                                     QString::fromLatin1(c.typed)));
        else
            adjustment->deleteRow(0);

        // For every kind of edit the save is refused, and the stored row keeps the posted 6 / 12 /
        // 2 rather than values computed from the loaded 10 / 20.
        EXPECT_FALSE(adjustment->save()) << c.label;
        EXPECT_EQ(messages.lastText(), refusal) << c.label;
        EXPECT_EQ(stored("KCSL", "C003"), dec("6")) << c.label;
        EXPECT_EQ(stored("KCJE", "C003"), dec("12")) << c.label;
        EXPECT_EQ(stored("CBJJ", "C003"), dec("2")) << c.label;
        EXPECT_TRUE(rows.hasPendingUpdates()) << c.label;
        if (c.column) {
            EXPECT_EQ(rows.decimal(0, QString::fromLatin1(c.column)), dec(c.typed)) << c.label << ": the edit stays";
        }

        // Reloaded, the same edit is made over the row as it now is.
        adjustment->load(QStringLiteral("01"), QStringLiteral("C003"), {});
        // After the reload, the same edit is made over 6 / 12 and saved.
        if (c.column)
            ASSERT_TRUE(rows.setData(rows.index(0, rows.fieldIndex(QString::fromLatin1(c.column))),
                                     QString::fromLatin1(c.typed)));
        else
            adjustment->deleteRow(0);
        ASSERT_TRUE(adjustment->save()) << c.label << ": " << messages.lastText().toStdString();
    }
    // The delete case comes last, so its successful save leaves no C003 row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KC_KCDTB WHERE SPBM = 'C003'")), 0);
}

// Both dialogs open on one row: the first save stands, the second is refused.
TEST_P(StockAdjustmentTest, TwoAdjustmentsOfOneRowKeepTheFirst)
{
    // Both adjustments share the login but have their own connections and message sinks, and each
    // case loads both before either saves.
    auto otherConnection = scratch().openAnother();
    RecordingMessageSink otherMessages;
    StockAdjustment other(*otherConnection, login, otherMessages);
    struct Case {
        bool otherDeletes;
        const char *firstQuantity;
        const char *value;
    } cases[] = {{false, "11", "27.50"}, {true, "13", "32.50"}};
    // The second case starts from the quantity of 11 that the first case saved.
    for (const Case &c : cases) {
        adjustment->load(QStringLiteral("01"), QStringLiteral("A001"), {});
        other.load(QStringLiteral("01"), QStringLiteral("A001"), {});
        adjustment->rows().setValue(0, QStringLiteral("KCSL"), QVariant::fromValue(dec(c.firstQuantity)));
        if (c.otherDeletes)
            other.deleteRow(0);
        else
            other.rows().setValue(0, QStringLiteral("KCSL"), QVariant::fromValue(dec("12")));
        ASSERT_TRUE(adjustment->save());
        // The first save has changed the row, so the other adjustment's update or deletion of it
        // is refused as stale.
        EXPECT_FALSE(other.save());
        EXPECT_EQ(otherMessages.lastText(), QStringLiteral("保存失败！原因：") + RowWriter::staleRowMessage());
        EXPECT_EQ(stored("KCSL"), dec(c.firstQuantity));
        // The stored value follows the first save's quantity at cost 2.5: 11 × 2.5 = 27.50 and 13
        // × 2.5 = 32.50.
        EXPECT_EQ(stored("KCJE"), dec(c.value));
    }
}

INSTANTIATE_ON_BOTH_ENGINES(StockAdjustmentTest);

} // namespace
