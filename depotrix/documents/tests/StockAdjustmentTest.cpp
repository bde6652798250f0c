#include "depotrix/documents/adjustment/StockAdjustment.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

class StockAdjustmentTest : public DocumentTest {
protected:
    void prepare() override
    {
        DocumentTest::prepare();
        db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES "
                                 "('01', 'A001', '', 10, 25, 2.5), ('01', 'B002', 'P1', 5, 10, 2), "
                                 "('01', 'B002', 'P2', 10, 30, 3), ('02', 'A001', '', 1, 1, 1)"));
        login.otherRights = QStringLiteral("'KCTZ'");
        adjustment = std::make_unique<StockAdjustment>(db(), login, messages);
    }
    Decimal stored(const char *column, const char *goods = "A001", const char *batch = "")
    {
        return toDecimal(db().scalar(QStringLiteral("SELECT %1 FROM KC_KCDTB WHERE CKBM = '01' AND SPBM = ? AND PH = ?")
                                         .arg(QString::fromLatin1(column)),
                                     {QString::fromLatin1(goods), QString::fromLatin1(batch)}),
                         2);
    }
    std::unique_ptr<StockAdjustment> adjustment;
};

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
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GG_LOG")), 0);
}

TEST_P(StockAdjustmentTest, SeveralRowsAreReportedUntilTheExtraOnesAreDeleted)
{
    adjustment->load(QStringLiteral("01"), QStringLiteral("B002"), {});
    EXPECT_EQ(adjustment->rowCountMessage(), QStringLiteral("共2条记录,有异常,请点击“-”按钮删除多余记录!"));
    adjustment->deleteRow(1);
    EXPECT_EQ(adjustment->rowCountMessage(), QString());
    ASSERT_TRUE(adjustment->save());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KC_KCDTB WHERE SPBM = 'B002'")), 1);

    adjustment->load(QStringLiteral("01"), QStringLiteral("B002"), QStringLiteral("P1"));
    EXPECT_EQ(adjustment->rows().rowCount(), 1);
    EXPECT_EQ(adjustment->rowCountMessage(), QString());
}

TEST_P(StockAdjustmentTest, SavingNeedsTheAdjustmentRightAndWritesNothingWithoutIt)
{
    login.otherRights.clear();
    adjustment->load(QStringLiteral("01"), QStringLiteral("A001"), {});
    adjustment->rows().setValue(0, QStringLiteral("KCSL"), QVariant::fromValue(dec("12")));
    EXPECT_FALSE(adjustment->save());
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("对不起，您没有["))) << messages.lastText().toStdString();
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
    EXPECT_FALSE(adjustment->save());
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("保存失败！原因："))) << messages.lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KC_KCDTB WHERE SPBM = 'B002' AND PH = 'P2'")), 1);
    EXPECT_TRUE(adjustment->rows().hasPendingUpdates());
    EXPECT_EQ(adjustment->rows().decimal(0, QStringLiteral("KCSL")), dec("7"));
}

INSTANTIATE_ON_BOTH_ENGINES(StockAdjustmentTest);

} // namespace
