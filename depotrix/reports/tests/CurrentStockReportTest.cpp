/*
 * Tests the current stock report in its summary and detail views, and the stock alarm report, over
 * two warehouses, five goods and six stock rows. The helpers turn cells into text and rows into
 * "warehouse/goods/batch=quantity". prepare inserts data through goods and stock, binding null for
 * a missing category or limit. The tests cover filters applied before summing, cost and totals,
 * warehouse rights, removal of empty rows, distribution and batches, adjustment, alarms at and
 * beyond limits, hidden costs and cancellation.
 */
#include "depotrix/reports/CurrentStockReport.h"
#include "depotrix/reports/StockAlarmReport.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/SqlValues.h"
#include "testsupport/CancelAtOnce.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// An invalid or null cell gives empty text, so a missing cost differs from "0". Decimal cells use
// Decimal::toString.
QString shown(CachedDataSet &table, int row, const char *field)
{
    const QVariant v = table.value(row, QString::fromLatin1(field));
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

// The goods rows as "warehouse/goods/batch=quantity", without the total row.
QStringList goodsRows(CachedDataSet &table)
{
    QStringList rows;
    // r + 1 < rowCount drops the last row. A table holding only the total row, or no rows at all,
    // gives an empty list.
    for (int r = 0; r + 1 < table.rowCount(); ++r)
        rows << shown(table, r, "CKBM") + u'/' + shown(table, r, "BM") + u'/' + shown(table, r, "PH") + u'='
                    + shown(table, r, "KCSL");
    return rows;
}

class CurrentStockReportTest : public testsupport::AccountSetTest {
protected:
    // The data: A has 3 in 01, and quantity 0 with value 7 in 02. B has batches of +5 and -5 in 01
    // and a zero batch in 02. C has no category and holds 2 with value 0 in 02. D is disabled and
    // has no stock.
    void prepare() override
    {
        state.currentLoginName = QStringLiteral("admin");
        state.serverDate = QDate(2024, 6, 30);
        // Two price decimals make A's cost 10 / 3 show as 3.33.
        state.priceDecimals = 2;
        for (const char *code : {"01", "02"})
            db().exec(QStringLiteral("insert into BM_CK (BM, MC, QY_FLAG) values (?, ?, 'T')"),
                      {QString::fromLatin1(code), QStringLiteral("仓库") + QString::fromLatin1(code)});
        goods("A", "01", "M", "5", nullptr);
        goods("B", "01", "A", nullptr, "4");
        goods("C", nullptr, "M", "3", nullptr); // no category
        goods("D", "02", "M", "7", nullptr);
        // D is disabled after its insert because the goods helper takes no enabled flag.
        db().exec(QStringLiteral("update BM_SP set QY_FLAG = 'F' where BM = 'D'"));
        stock("01", "A", "", "3", "10");
        stock("01", "B", "B1", "5", "50");
        stock("01", "B", "B2", "-5", "-40");
        stock("02", "B", "B1", "0", "0");
        stock("02", "A", "", "0", "7");
        stock("02", "C", "", "2", "0");
    }

    void goods(const char *code, const char *category, const char *costFlag, const char *minimum, const char *maximum)
    {
        // A null pointer becomes a null QVariant, so the column is stored as null rather than
        // empty text.
        const auto orNull = [](const char *text) { return text ? QVariant(QString::fromLatin1(text)) : QVariant(); };
        db().exec(QStringLiteral("insert into BM_SP (BM, MC, LB, CB_FLAG, MIN_KC, MAX_KC) values (?, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(code), QStringLiteral("货") + QString::fromLatin1(code), orNull(category),
                   QString::fromLatin1(costFlag), orNull(minimum), orNull(maximum)});
    }

    void stock(const char *warehouse, const char *code, const char *batch, const char *quantity, const char *value)
    {
        // Quantities and values are bound as text, such as "-5".
        db().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values (?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(warehouse), QString::fromLatin1(code), QString::fromLatin1(batch),
                   QString::fromLatin1(quantity), QString::fromLatin1(value)});
    }

    LoginState state;
    RecordingMessageSink messages;
};

TEST_P(CurrentStockReportTest, DisplayTypesSelectStockRowsBeforeSumming)
{
    const struct {
        StockRowFilter filter;
        QStringList summary;
        QStringList detail;
    } cases[] = {
        {StockRowFilter::All,
         {"01/A/=3", "01/B/=0", "02/C/=2", "02/A/=0", "02/B/=0"},
         {"01/A/=3", "01/B/B1=5", "01/B/B2=-5", "02/C/=2", "02/A/=0", "02/B/B1=0"}},
        // Batches of +5 and -5 both pass "not zero" and are then summed into a row of 0.
        {StockRowFilter::NonZeroQuantity,
         {"01/A/=3", "01/B/=0", "02/C/=2"},
         {"01/A/=3", "01/B/B1=5", "01/B/B2=-5", "02/C/=2"}},
        {StockRowFilter::ZeroQuantity, {"02/A/=0", "02/B/=0"}, {"02/A/=0", "02/B/B1=0"}},
        {StockRowFilter::NegativeQuantity, {"01/B/=-5"}, {"01/B/B2=-5"}},
        {StockRowFilter::ZeroQuantityWithValue, {"02/A/=0"}, {"02/A/=0"}},
        {StockRowFilter::ZeroValueWithQuantity, {"02/C/=2"}, {"02/C/=2"}},
    };
    CurrentStockReport summary(db(), state, messages, CurrentStockView::Summary);
    CurrentStockReport detail(db(), state, messages, CurrentStockView::Detail);
    // The same two report objects are reused, so each compute replaces the previous table.
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.filter));
        summary.compute({.filter = c.filter});
        detail.compute({.filter = c.filter});
        // A summary row sums only the batches that passed the filter. Under NegativeQuantity only
        // B2 passes, so 01/B shows -5, while under All B1 and B2 sum to 0.
        EXPECT_EQ(goodsRows(summary.table()), c.summary);
        EXPECT_EQ(goodsRows(detail.table()), c.detail);
        // The goods count ignores the display type: A, B and C have positive stock, but C has no
        // category and is left out of the count (though its rows show).
        EXPECT_EQ(summary.goodsCount(), 2);
        // The total row's MC carries the goods count.
        EXPECT_EQ(shown(summary.table(), summary.table().rowCount() - 1, "MC"), QStringLiteral("共[2]个品种"));
    }
}

TEST_P(CurrentStockReportTest, SummaryCostTotalsAndFilters)
{
    CurrentStockReport summary(db(), state, messages, CurrentStockView::Summary);
    // Warehouse 01 and category 01 leave A and B.
    summary.compute(
        {.warehouse = QStringLiteral("01"), .category = QStringLiteral("01"), .filter = StockRowFilter::All});
    CachedDataSet &t = summary.table();
    EXPECT_EQ(goodsRows(t), (QStringList{"01/A/=3", "01/B/=0"}));
    // A's cost is value 10 over quantity 3, rounded to two decimals.
    EXPECT_EQ(shown(t, 0, "CBJJ"), QStringLiteral("3.33"));
    EXPECT_EQ(shown(t, 1, "CBJJ"), QString()) << "no cost without positive stock";
    EXPECT_EQ(shown(t, 0, "CKMC"), QStringLiteral("仓库01"));
    EXPECT_EQ(shown(t, 2, "BM"), QStringLiteral("合  计"));
    // The totals are 3 + 0 = 3 for quantity and 10 + 50 - 40 = 20 for value.
    EXPECT_EQ(shown(t, 2, "KCSL"), QStringLiteral("3"));
    EXPECT_EQ(shown(t, 2, "KCJE"), QStringLiteral("20"));
    EXPECT_EQ(summary.goodsCount(), 2);
    EXPECT_EQ(summary.printRequest().title, QStringLiteral("货品库存汇总表-仓库01"));

    // An operator sees only the warehouses of his rights.
    state.currentLoginName = QStringLiteral("zhang");
    state.warehouseRights = QStringLiteral("'02'");
    // No warehouse is asked for, and only the 02 rows appear.
    summary.compute({.filter = StockRowFilter::All});
    EXPECT_EQ(goodsRows(t), (QStringList{"02/C/=2", "02/A/=0", "02/B/=0"}));
}

TEST_P(CurrentStockReportTest, RemovingEmptyRowsNeedsTheRightAndStaysInTheOperatorsWarehouses)
{
    CurrentStockReport report(db(), state, messages, CurrentStockView::Detail);
    const auto count = [this] { return db().scalar(QStringLiteral("select count(*) from KC_KCDTB")).toInt(); };

    state.currentLoginName = QStringLiteral("zhang");
    state.warehouseRights = QStringLiteral("'01'");
    // Without 'KCTZ' in otherRights the removal is refused and nothing is deleted.
    EXPECT_FALSE(report.removeEmptyRows());
    EXPECT_EQ(count(), 6);

    // Adds an empty row for C in 01, the operator's warehouse.
    stock("01", "C", "", "0", "0");
    state.otherRights = QStringLiteral("'KCTZ'");
    // The queued reply confirms the removal question.
    messages.replies = {MsgYes};
    EXPECT_TRUE(report.removeEmptyRows());
    EXPECT_EQ(messages.lastText(), QStringLiteral("删除成功！"));
    EXPECT_EQ(count(), 6) << "the empty row of 02 is not the operator's";

    state.currentLoginName = QStringLiteral("admin");
    messages.replies = {MsgYes};
    EXPECT_TRUE(report.removeEmptyRows());
    // Only 02/B/B1 is still empty. 02/A has quantity 0 but value 7 and stays, so a row counts as
    // empty only when both are zero.
    EXPECT_EQ(count(), 5) << "the administrator removes it in every warehouse, whatever the report shows";
}

TEST_P(CurrentStockReportTest, DistributionBatchesAndAdjustment)
{
    CurrentStockReport report(db(), state, messages, CurrentStockView::Summary);
    const auto names = [](const QList<StockShare> &shares) {
        QStringList list;
        for (const StockShare &s : shares)
            list << s.name + u'=' + s.quantity.toString();
        return list;
    };
    // B nets 5 - 5 = 0 in 01, and 0 in 02. Both warehouses are listed even at zero.
    EXPECT_EQ(names(report.distribution(QStringLiteral("B"))), (QStringList{"仓库01=0", "仓库02=0"}));
    EXPECT_EQ(names(report.distribution(QStringLiteral("A"))), (QStringList{"仓库01=3", "仓库02=0"}));
    state.currentLoginName = QStringLiteral("zhang");
    state.warehouseRights = QStringLiteral("'02'");
    EXPECT_EQ(names(report.distribution(QStringLiteral("A"))), QStringList{"仓库02=0"});
    // SEE_ALL_KC lists every warehouse again despite warehouseRights.
    state.otherRights = QStringLiteral("'SEE_ALL_KC'");
    EXPECT_EQ(report.distribution(QStringLiteral("A")).size(), 2);

    // B's batches in 01 come as B1 and then B2, which has value -40.
    const QList<StockShare> batches = report.batches(QStringLiteral("01"), QStringLiteral("B"));
    ASSERT_EQ(batches.size(), 2);
    EXPECT_EQ(batches[0].code, QStringLiteral("B1"));
    EXPECT_EQ(batches[1].value.toString(), QStringLiteral("-40"));

    state.currentLoginName = QStringLiteral("admin");
    report.compute({.warehouse = QStringLiteral("01"), .filter = StockRowFilter::All});
    // Cleared so that lastText is the message from mayAdjust.
    messages.messages.clear();
    EXPECT_TRUE(report.mayAdjust(0));
    // Row 1 is B, whose cost flag is A, and the report sends the operator to batch details
    // instead.
    EXPECT_FALSE(report.mayAdjust(1));
    EXPECT_EQ(messages.lastText(), QStringLiteral("该商品成本核算方式为[先进先出或批次法]，请在[批号明细]中调整！"));
    EXPECT_FALSE(report.mayAdjust(2)) << "the total row";
}

TEST_P(CurrentStockReportTest, AlarmsAgainstMinimumAndMaximum)
{
    StockAlarmReport alarm(db(), state);
    // "%" stands for every warehouse and every category.
    alarm.compute(QStringLiteral("%"), QStringLiteral("%"), StockAlarmMode::BelowMinimum);
    CachedDataSet &t = alarm.table();
    // A: 3 below 5. C has no category, D is disabled: never listed.
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(shown(t, 0, "SPBM"), QStringLiteral("A"));
    // The difference is 5 - 3 = 2. B has no minimum.
    EXPECT_EQ(shown(t, 0, "CY"), QStringLiteral("2"));

    // Goods without a stock row in the chosen warehouse: empty stock, the difference is the minimum.
    db().exec(QStringLiteral("insert into BM_CK (BM, MC, QY_FLAG) values ('03', '仓库03', 'T')"));
    alarm.compute(QStringLiteral("03"), QStringLiteral("%"), StockAlarmMode::BelowMinimum);
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(shown(t, 0, "SL"), QString());
    EXPECT_EQ(shown(t, 0, "CY"), QStringLiteral("5"));
    // The qualifier names the limit of the mode, here BelowMinimum.
    EXPECT_EQ(alarm.qualifier(), QStringLiteral("下限"));

    // B in 01 now holds 5 - 5 + 9 = 9 against a maximum of 4, a difference of 5.
    stock("01", "B", "B3", "9", "90");
    alarm.compute(QStringLiteral("01"), QStringLiteral("01"), StockAlarmMode::AboveMaximum);
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(shown(t, 0, "SPBM"), QStringLiteral("B"));
    EXPECT_EQ(shown(t, 0, "SL"), QStringLiteral("9"));
    EXPECT_EQ(shown(t, 0, "CY"), QStringLiteral("5"));
    // The title ends with the qualifier of AboveMaximum.
    EXPECT_EQ(alarm.printRequest().title, QStringLiteral("货品库存报警表-上限"));
}

TEST_P(CurrentStockReportTest, GoodsExactlyAtTheirLimitRaiseNoAlarm)
{
    // 1.1 + 2.2 is 3.3000000000000003 in binary floating point: exactly at a minimum of 3.3 and a
    // maximum of 3.3, neither alarm may list it.
    goods("E", "01", "A", "3.3", "3.3");
    stock("01", "E", "E1", "1.1", "11");
    stock("01", "E", "E2", "2.2", "22");
    StockAlarmReport alarm(db(), state);
    for (StockAlarmMode mode : {StockAlarmMode::BelowMinimum, StockAlarmMode::AboveMaximum}) {
        alarm.compute(QStringLiteral("01"), QStringLiteral("01"), mode);
        for (int r = 0; r < alarm.table().rowCount(); ++r)
            EXPECT_NE(shown(alarm.table(), r, "SPBM"), QStringLiteral("E")) << alarm.qualifier().toStdString();
    }
}

TEST_P(CurrentStockReportTest, AnOperatorWithoutTheCostRightSeesNoCostOrValue)
{
    // Set before construction: the fields are concealed even before any compute.
    state.hideCosts = true;
    CurrentStockReport report(db(), state, messages, CurrentStockView::Detail);
    EXPECT_TRUE(report.table().field(QStringLiteral("CBJJ")).concealed);
    EXPECT_TRUE(report.table().field(QStringLiteral("KCJE")).concealed);
    EXPECT_FALSE(report.table().field(QStringLiteral("KCSL")).concealed);
}

TEST_P(CurrentStockReportTest, CancelledComputationKeepsWhatWasShownAndTellsNothing)
{
    for (const CurrentStockView view : {CurrentStockView::Summary, CurrentStockView::Detail}) {
        CurrentStockReport report(db(), state, messages, view);
        // CancelAtOnce counts how often it is asked, and here each compute asks once.
        testsupport::CancelAtOnce cancel;
        EXPECT_FALSE(report.compute({.filter = StockRowFilter::All}, &cancel));
        EXPECT_EQ(cancel.asked, 1);
        EXPECT_EQ(report.table().rowCount(), 0) << "a first computation cancelled shows nothing";

        ASSERT_TRUE(report.compute({.warehouse = QStringLiteral("01"), .filter = StockRowFilter::All}));
        const QStringList before = goodsRows(report.table());
        const int goodsCount = report.goodsCount();
        const Decimal totalValue = report.totalValue();
        const QString title = report.printRequest().title;
        // A cancelled computation after a successful one keeps the rows, count, total value and
        // title of warehouse 01.
        EXPECT_FALSE(report.compute({.filter = StockRowFilter::All}, &cancel));
        EXPECT_EQ(goodsRows(report.table()), before);
        EXPECT_EQ(report.goodsCount(), goodsCount);
        EXPECT_EQ(report.totalValue(), totalValue);
        EXPECT_EQ(report.printRequest().title, title);
    }
    // Neither view reports anything on cancellation.
    EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_ON_BOTH_ENGINES(CurrentStockReportTest);

} // namespace
