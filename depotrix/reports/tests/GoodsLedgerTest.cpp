/*
 * Checks GoodsLedger, which lists the documents of one goods in a warehouse or batch with a
 * running balance and a total row; LedgerCorrections, which writes the ledger's closing balance
 * into KC_KCDTB and reapportions the cost of a shown row's document; and mayOpenLedgerFromReport.
 * Documents are written with stockdocs::insert, and request() resolves the goods through a
 * throwaway GoodsLedger and builds a LedgerRequest ending on kToday. Results are read column by
 * column through column() and shown(), and stock rows through stockValue(). The
 * RecordingMessageSink keeps every message, and tests queue MsgYes in it before each updateStock
 * they expect to write.
 */
#include "depotrix/reports/GoodsLedger.h"
#include "depotrix/reports/LedgerCorrections.h"
#include "depotrix/reports/LedgerRight.h"

#include "depotrix/reports/tests/StockDocuments.h"

#include "common/SqlValues.h"
#include "depotrix/shell/session/LoginState.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace stockdocs;

// kToday is also the server date, so a ledger ending on kToday reaches today's balance.
const QDate kToday(2024, 6, 30);
const QDate kMonthStart(2024, 6, 1);

// Decimal values use their own toString and date-times are cut to the ISO date; null and invalid
// cells become empty.
QString shown(CachedDataSet &table, int row, const char *field)
{
    const QVariant v = table.value(row, QString::fromLatin1(field));
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    if (v.metaType() == QMetaType::fromType<QDateTime>())
        return v.toDateTime().date().toString(Qt::ISODate);
    return v.toString();
}

// One field top to bottom, with the total row as the last entry.
QStringList column(CachedDataSet &table, const char *field)
{
    QStringList values;
    for (int r = 0; r < table.rowCount(); ++r)
        values << shown(table, r, field);
    return values;
}

class GoodsLedgerTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        state.currentLoginName = QStringLiteral("admin");
        state.serverDate = kToday;
        state.qtyDecimals = 2;
        state.priceDecimals = 2;
        // Warehouse 0101 sits beside 01 so the refusal for a warehouse with sub-warehouses has a
        // case.
        for (const char *code : {"01", "0101", "02"})
            db().exec(QStringLiteral("insert into BM_CK (BM, MC, QY_FLAG) values (?, ?, 'T')"),
                      {QString::fromLatin1(code), QStringLiteral("仓库") + QString::fromLatin1(code)});
        // AA's code begins with A's; P, the only goods with CB_FLAG 'A', is the only one whose
        // ledger offers batches in these tests.
        db().exec(QStringLiteral("insert into BM_SP (BM, MC, LB, CB_FLAG) values ('A', '螺丝', '01', 'M')"));
        db().exec(QStringLiteral("insert into BM_SP (BM, MC, LB, CB_FLAG) values ('AA', '长螺丝', '01', 'M')"));
        db().exec(QStringLiteral("insert into BM_SP (BM, MC, LB, CB_FLAG) values ('P', '药品', '01', 'A')"));
    }

    // The probe ledger only resolves the code to a goods record; warehouse defaults to % and batch
    // to empty.
    LedgerRequest request(const char *goods, const char *warehouse = "%", QDate from = kMonthStart, QString batch = {})
    {
        GoodsLedger probe(db(), state, messages);
        return {probe.goods(QString::fromLatin1(goods)), batch, QString::fromLatin1(warehouse), from, kToday};
    }

    void stockRow(const char *warehouse, const char *goods, const char *batch, const char *quantity, const char *value)
    {
        db().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values (?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(warehouse), QString::fromLatin1(goods), QString::fromLatin1(batch),
                   QString::fromLatin1(quantity), QString::fromLatin1(value)});
    }

    QString stockValue(const char *column, const char *warehouse, const char *goods, const char *batch = "")
    {
        const QVariant v = db().scalar(
            QStringLiteral("select %1 from KC_KCDTB where CKBM = ? and SPBM = ? and PH = ?")
                .arg(QString::fromLatin1(column)),
            {QString::fromLatin1(warehouse), QString::fromLatin1(goods), QString::fromLatin1(batch)});
        return v.isValid() && !v.isNull() ? toDecimal(v).toString() : QStringLiteral("<none>");
    }

    LoginState state;
    RecordingMessageSink messages;
};

TEST_P(GoodsLedgerTest, RowsOfOneDayFollowTheKindsThenTheNumberAndLine)
{
    // All documents share 10 June except Q5 on 1 January, so this checks the same-day order:
    // opening stock, stock-in, stock-out, transfer, each by number and then line.
    const QDate day(2024, 6, 10);
    insert(db(), {"DBD", "T1", day, "01", "02", {}, {{"A", 1, 10}}});
    insert(db(), {"CKD", "C1", day, "01", {}, {}, {{"A", 1, 10}}});
    // R9 is inserted before R2 yet expected after it.
    insert(db(), {"RKD", "R9", day, "01", {}, {}, {{"A", 5, 50}, {"A", 1, 10}}});
    insert(db(), {"RKD", "R2", day, "01", {}, {}, {{"A", 1, 10}}});
    insert(db(), {"QCKCD", "Q5", QDate(2024, 1, 1), "01", {}, {}, {{"A", 2, 20}}});
    insert(db(), {"QCKCD", "Q6", day, "01", {}, {}, {{"A", 2, 20}}});
    GoodsLedger ledger(db(), state, messages);
    ASSERT_TRUE(ledger.compute(request("A", "01")));
    CachedDataSet &t = ledger.table();
    EXPECT_EQ(column(t, "ID"), (QStringList{"Q6", "R2", "R9", "R9", "C1", "T1", ""}));
    EXPECT_EQ(column(t, "XH"), (QStringList{"1", "1", "1", "2", "1", "1", ""}));
    EXPECT_EQ(column(t, "LX"), (QStringList{"期初库存单", "入库单", "入库单", "入库单", "出库单", "调拨单", "合  计"}));
    // The opening of 1 January is before D1: hidden, but in the balance of the first shown row.
    EXPECT_EQ(shown(t, 0, "JCSL"), QStringLiteral("4"));
    // Row 5 is T1: 2 + 2 + 1 + 5 + 1 − 1 − 1 = 9, the transfer out of 01 counting as an outflow.
    EXPECT_EQ(shown(t, 5, "JCSL"), QStringLiteral("9"));
    EXPECT_EQ(ledger.startDay(), QDate(2024, 1, 1));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_P(GoodsLedgerTest, ThePrintedLedgerShowsTheDaysItsBalanceCounts)
{
    // No opening stock this year: the balance counts from 1899-01-01, and the footer says so.
    insert(db(), {"RKD", "R1", QDate(2024, 5, 10), "01", {}, {}, {{"A", 10, 100}}});
    GoodsLedger ledger(db(), state, messages);
    ASSERT_TRUE(ledger.compute(request("A", "01")));
    EXPECT_EQ(ledger.startDay(), QDate(1899, 1, 1));
    EXPECT_EQ(ledger.printRequest().pageFooter, QStringLiteral("日期:1899-01-01至2024-06-30"));
    // With audited opening stock in D2's year it counts from 1 January.
    insert(db(), {"QCKCD", "Q1", QDate(2024, 1, 1), "01", {}, {}, {{"A", 1, 10}}});
    ASSERT_TRUE(ledger.compute(request("A", "01")));
    EXPECT_EQ(ledger.printRequest().pageFooter, QStringLiteral("日期:2024-01-01至2024-06-30"));
}

// One ledger on warehouse 01 from 1 June: documents to insert, goods and batch to request, the
// expected ID column, and spot checks of single cells where row −1 is the total row.
struct LedgerCase {
    const char *name;
    QList<Document> documents;
    const char *goods;
    QString batch;
    QStringList ids;                                          // shown document numbers, total row last ("")
    QList<std::tuple<int, const char *, const char *>> cells; // shown row (-1 = total), field, text
};

// In the first case R1 in May is hidden but counted: C1's balance is 10 − 2 = 8 worth 80, cost 80
// / 8 = 10, and the total row's stock-in of 10 and 100 includes R1. In the second the stocktake's
// −2 shows as an outflow, leaving 5 − 2 = 3.
QList<LedgerCase> ledgerCases()
{
    // In the third the cost 0.02 / 0.0002 = 100 shows only at the second balance. In the fourth
    // batch B1 sees R1's 5, S1's detail line of 2, Z1's header line of 1 and T1's 2 into 01,
    // giving 5, 7, 8, 10 and a value of 50 + 10 + 10 + 20 = 90, while S1's header, Z1's detail and
    // C1 are in B2.
    return {
        {"rows before D1 are hidden but counted in the balance and the total",
         {{"RKD", "R1", QDate(2024, 5, 10), "01", {}, {}, {{"A", 10, 100}}},
          {"CKD", "C1", QDate(2024, 6, 5), "01", {}, {}, {{"A", 2, 20}}}},
         "A",
         {},
         {"C1", ""},
         {{0, "CKSL", "2"},
          {0, "JCSL", "8"},
          {0, "JCJE", "80"},
          {0, "CBJJ", "10"},
          {-1, "RKSL", "10"},
          {-1, "RKJE", "100"},
          {-1, "CKSL", "2"},
          {-1, "CKJE", "20"},
          {-1, "RKDJ", "10"},
          {-1, "JCSL", "8"},
          {-1, "RQ", ""}}},
        {"a stocktake line of -2 and -20 is a decrease of 2 and 20",
         {{"RKD", "R1", QDate(2024, 6, 2), "01", {}, {}, {{"A", 5, 50}}},
          {"PDD", "D1", QDate(2024, 6, 3), "01", {}, {}, {{"A", -2, -20}}}},
         "A",
         {},
         {"R1", "D1", ""},
         {{1, "CKSL", "2"}, {1, "CKJE", "20"}, {1, "RKSL", ""}, {1, "JCSL", "3"}, {1, "LX", "盘点单"}}},
        {"an average cost shows only above 0.0001",
         {{"RKD", "R1", QDate(2024, 6, 2), "01", {}, {}, {{"A", dec("0.0001"), dec("0.01")}}},
          {"RKD", "R2", QDate(2024, 6, 3), "01", {}, {}, {{"A", dec("0.0001"), dec("0.01")}}}},
         "A",
         {},
         {"R1", "R2", ""},
         {{0, "JCSL", "0.0001"}, {0, "CBJJ", ""}, {1, "JCSL", "0.0002"}, {1, "CBJJ", "100"}}},
        {"a chosen batch narrows every kind, split and assembly rows by their own batch",
         {{"RKD", "R1", QDate(2024, 6, 2), "01", {}, {}, {{"P", 5, 50, "B1"}, {"P", 4, 40, "B2"}}},
          {"CLD", "S1", QDate(2024, 6, 3), "01", {}, Line{"P", 1, 10, "B2"}, {{"P", 2, 10, "B1"}}},
          {"ASS", "Z1", QDate(2024, 6, 4), "01", {}, Line{"P", 1, 10, "B1"}, {{"P", 1, 10, "B2"}}},
          {"CKD", "C1", QDate(2024, 6, 5), "01", {}, {}, {{"P", 3, 30, "B2"}}},
          {"DBD", "T1", QDate(2024, 6, 5), "02", "01", {}, {{"P", 1, 10, "B2"}, {"P", 2, 20, "B1"}}}},
         "P",
         "B1",
         {"R1", "S1", "Z1", "T1", ""},
         {{0, "JCSL", "5"},
          {1, "RKSL", "2"},
          {1, "JCSL", "7"},
          {2, "RKSL", "1"},
          {2, "JCSL", "8"},
          {3, "RKSL", "2"},
          {3, "JCSL", "10"},
          {-1, "JCJE", "90"}}},
    };
}

TEST_P(GoodsLedgerTest, LedgerCases)
{
    for (const LedgerCase &c : ledgerCases()) {
        SCOPED_TRACE(c.name);
        clearAll(db());
        for (const Document &d : c.documents)
            insert(db(), d);
        GoodsLedger ledger(db(), state, messages);
        ASSERT_TRUE(ledger.compute(request(c.goods, "01", kMonthStart, c.batch)));
        CachedDataSet &t = ledger.table();
        EXPECT_EQ(column(t, "ID"), c.ids);
        for (const auto &[row, field, text] : c.cells)
            EXPECT_EQ(shown(t, row < 0 ? t.rowCount() - 1 : row, field), QString::fromUtf8(text)) << row << field;
    }
    // Messages are checked once after every case: no computation may have reported anything.
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_P(GoodsLedgerTest, BatchChoicesAndTheExactGoods)
{
    // P has lines in B2 and B1, and A a line in batch X.
    insert(db(),
           {"RKD", "R1", QDate(2024, 6, 2), "01", {}, {}, {{"P", 5, 50, "B2"}, {"P", 4, 40, "B1"}, {"A", 1, 1, "X"}}});
    GoodsLedger ledger(db(), state, messages);
    // Batches come sorted with 全部 last; A offers only 全部 despite its line in batch X.
    EXPECT_EQ(ledger.batchChoices(ledger.goods(QStringLiteral("P"))), (QStringList{"B1", "B2", "全部"}));
    EXPECT_EQ(ledger.batchChoices(ledger.goods(QStringLiteral("A"))), QStringList{"全部"});
    // A lower-case code resolves to A itself, not to AA.
    EXPECT_EQ(ledger.goods(QStringLiteral("a")).code, QStringLiteral("A"));
    EXPECT_EQ(ledger.goods(QStringLiteral("A")).name, QStringLiteral("螺丝"));
}

// Batch K1 received 10; an assembly made 5 in K2 and a split took 1 of them apart: K1's ledger and
// 更新库存 keep to K1's own 10, and the batch list offers K2, which only the assembly made.
TEST_P(GoodsLedgerTest, ABatchLedgerCountsAndUpdatesOnlyItsOwnBatch)
{
    insert(db(), {"RKD", "R1", QDate(2024, 6, 2), "02", {}, {}, {{"P", 10, 100, "K1"}}});
    insert(db(), {"ASS", "Z1", QDate(2024, 6, 3), "02", {}, Line{"P", 5, 50, "K2"}, {{"A", 5, 50}}});
    insert(db(), {"CLD", "S1", QDate(2024, 6, 4), "02", {}, Line{"P", 1, 10, "K2"}, {{"A", 1, 10}}});
    stockRow("02", "P", "K1", "10", "100");
    stockRow("02", "P", "K2", "4", "40");
    GoodsLedger ledger(db(), state, messages);
    EXPECT_EQ(ledger.batchChoices(ledger.goods(QStringLiteral("P"))), (QStringList{"K1", "K2", "全部"}));

    // K1 alone holds R1's 10; the assembly and split touch only K2.
    ASSERT_TRUE(ledger.compute(request("P", "02", kMonthStart, QStringLiteral("K1"))));
    EXPECT_EQ(column(ledger.table(), "ID"), (QStringList{"R1", ""}));
    EXPECT_EQ(ledger.closingQuantity(), Decimal(10));
    LedgerCorrections corrections(db(), state, messages, ledger);
    messages.replies = {MsgYes};
    ASSERT_TRUE(corrections.updateStock()) << messages.lastText().toStdString();
    EXPECT_EQ(stockValue("KCSL", "02", "P", "K1"), QStringLiteral("10"));
    // The write touches only K1: P's stock totals 10 + 4 = 14, K2's row unchanged.
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("select sum(KCSL) from KC_KCDTB where SPBM = 'P'"))), Decimal(14));

    ASSERT_TRUE(ledger.compute(request("P", "02", kMonthStart, QStringLiteral("K2"))));
    EXPECT_EQ(column(ledger.table(), "ID"), (QStringList{"Z1", "S1", ""}));
    // K2 has the assembly's 5 less the split's 1, i.e. 4, worth 50 − 10 = 40.
    EXPECT_EQ(ledger.closingQuantity(), Decimal(4));
    EXPECT_EQ(ledger.closingAmount(), Decimal(40));
}

TEST_P(GoodsLedgerTest, ACrossYearRangeWithOpeningStockIsRefused)
{
    insert(db(), {"QCKCD", "Q1", QDate(2024, 1, 1), "01", {}, {}, {{"A", 2, 20}}});
    GoodsLedger ledger(db(), state, messages);
    // December 2023 to June 2024 with 2024 opening stock spans two years; compute fails, reports
    // it and leaves the table empty.
    EXPECT_FALSE(ledger.compute(request("A", "%", QDate(2023, 12, 1))));
    EXPECT_EQ(messages.lastText(), QStringLiteral("日期范围不能跨年度！"));
    EXPECT_EQ(ledger.table().rowCount(), 0);
}

TEST_P(GoodsLedgerTest, UpdatingStockIsGuardedAndWritesTheClosingBalance)
{
    // A without batch and P in B1 both go into 0101, which has no sub-warehouse.
    insert(db(), {"RKD", "R1", QDate(2024, 6, 2), "0101", {}, {}, {{"A", 3, 10}, {"P", 5, 50, "B1"}}});
    GoodsLedger ledger(db(), state, messages);
    LedgerCorrections corrections(db(), state, messages, ledger);

    // Each case computes a valid ledger for an unsuitable request: all warehouses, a batch goods
    // without a batch, 01 with its sub-warehouse 0101, and an end before today.
    const struct {
        const char *goods;
        const char *warehouse;
        QDate to;
        const char *batch;
        const char *refusal;
    } refusals[] = {
        {"A", "%", kToday, "", "请先选择具体的[仓库]作为条件汇总！"},
        {"P", "0101", kToday, "", "请先选择具体的[批号]作为条件汇总！"},
        {"A", "01", kToday, "", "该仓库含有下级仓库，请先选择末级[仓库]作为条件汇总！"},
        {"A", "0101", QDate(2024, 6, 29), "", "请先汇总到今天的结存，再更新库存！"},
    };
    for (const auto &r : refusals) {
        LedgerRequest req = request(r.goods, r.warehouse, kMonthStart, QString::fromLatin1(r.batch));
        req.to = r.to;
        ASSERT_TRUE(ledger.compute(req));
        // Messages are cleared after compute so lastText is the refusal itself.
        messages.messages.clear();
        EXPECT_FALSE(corrections.updateStock());
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(r.refusal));
    }
    // No refusal wrote a stock row.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from KC_KCDTB")).toInt(), 0);

    // A missing row is appended; an existing one is overwritten, batch by batch.
    stockRow("0101", "P", "B1", "9", "99");
    ASSERT_TRUE(ledger.compute(request("A", "0101")));
    messages.replies = {MsgYes};
    EXPECT_TRUE(corrections.updateStock()) << messages.lastText().toStdString();
    // A had no row in 0101, so one is appended with 3, 10 and cost 10 / 3 = 3.33 at two price
    // decimals.
    EXPECT_EQ(stockValue("KCSL", "0101", "A"), QStringLiteral("3"));
    EXPECT_EQ(stockValue("KCJE", "0101", "A"), QStringLiteral("10"));
    EXPECT_EQ(stockValue("CBJJ", "0101", "A"), QStringLiteral("3.33"));
    ASSERT_TRUE(ledger.compute(request("P", "0101", kMonthStart, QStringLiteral("B1"))));
    messages.replies = {MsgYes};
    EXPECT_TRUE(corrections.updateStock());
    // P's existing B1 row of 9 and 99 is overwritten with the ledger's 5 and 50.
    EXPECT_EQ(stockValue("KCSL", "0101", "P", "B1"), QStringLiteral("5"));
    EXPECT_EQ(stockValue("KCJE", "0101", "P", "B1"), QStringLiteral("50"));

    // Without the right nothing is written.
    state.currentLoginName = QStringLiteral("zhang");
    // Every stock row is set to 1, so a 1 afterwards shows the refused update wrote nothing.
    db().exec(QStringLiteral("update KC_KCDTB set KCSL = 1"));
    messages.messages.clear();
    EXPECT_FALSE(corrections.updateStock());
    EXPECT_EQ(stockValue("KCSL", "0101", "P", "B1"), QStringLiteral("1"));
    EXPECT_FALSE(messages.messages.isEmpty());
}

// One document of A, 3 for 10, with the stock values expected after repricing it to 3.50.
struct RepriceCase {
    const char *name;
    Document document;
    // Stock values after: source warehouse 01, target 02 (transfers).
    const char *sourceValue;
    const char *targetValue;
};

TEST_P(GoodsLedgerTest, ReapportioningCostRepricesTheLinesTheTotalAndTheStock)
{
    const QDate day(2024, 6, 2);
    // Repricing 3 at 3.50 changes the amount by 10.5 − 10 = 0.5: a stock-in raises 01's value from
    // 100 to 100.5, a stock-out lowers it to 99.5, and a transfer lowers 01 and raises 02 from 50
    // to 50.5.
    const RepriceCase cases[] = {
        {"stock-in", {"RKD", "N1", day, "01", {}, {}, {{"A", 3, 10}}}, "100.5", "<none>"},
        {"stock-out", {"CKD", "N1", day, "01", {}, {}, {{"A", 3, 10}}}, "99.5", "<none>"},
        {"transfer", {"DBD", "N1", day, "01", "02", {}, {{"A", 3, 10}}}, "99.5", "50.5"},
    };
    for (const RepriceCase &c : cases) {
        SCOPED_TRACE(c.name);
        clearAll(db());
        insert(db(), c.document);
        const QString header = c.document.kind + QStringLiteral("_ZB");
        // The header total ZJE starts at 10 so its change to 10.5 can be checked.
        db().exec(QStringLiteral("update %1 set ZJE = 10").arg(header));
        stockRow("01", "A", "", "30", "100");
        if (c.document.kind == u"DBD")
            stockRow("02", "A", "", "20", "50");
        GoodsLedger ledger(db(), state, messages);
        LedgerCorrections corrections(db(), state, messages, ledger);
        // The transfer is viewed from warehouse 01, the other kinds over all warehouses.
        ASSERT_TRUE(ledger.compute(request("A", c.document.kind == u"DBD" ? "01" : "%")));
        ASSERT_TRUE(corrections.canReapportion(0));
        messages.messages.clear();
        // Row 0 is the document's line; 0 is the success return, and the text is read as the new
        // price.
        EXPECT_EQ(corrections.reapportionCost(0, QStringLiteral("3.50")), 0);
        EXPECT_EQ(messages.lastText(), QStringLiteral("重新分摊成本成功！"));
        const QString lines = c.document.kind + QStringLiteral("_MX");
        EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("select JE from %1").arg(lines))).toString(),
                  QStringLiteral("10.5"));
        EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("select DJ from %1").arg(lines))).toString(),
                  QStringLiteral("3.5"));
        EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("select SL from %1").arg(lines))).toString(),
                  QStringLiteral("3"));
        EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("select ZJE from %1").arg(header))).toString(),
                  QStringLiteral("10.5"));
        EXPECT_EQ(stockValue("KCJE", "01", "A"), QString::fromLatin1(c.sourceValue));
        EXPECT_EQ(stockValue("KCSL", "01", "A"), QStringLiteral("30"));
        EXPECT_EQ(stockValue("KCJE", "02", "A"), QString::fromLatin1(c.targetValue));
        // One of the two amount cells is empty on the row, so their concatenation is the repriced
        // amount, showing the ledger table itself was updated.
        EXPECT_EQ(shown(ledger.table(), 0, "RKJE") + shown(ledger.table(), 0, "CKJE"), QStringLiteral("10.5"));
    }
}

TEST_P(GoodsLedgerTest, AFailedReapportioningWritesNothing)
{
    insert(db(), {"RKD", "N1", QDate(2024, 6, 2), "01", {}, {}, {{"A", 3, 10}}});
    db().exec(QStringLiteral("update RKD_ZB set ZJE = 10"));
    GoodsLedger ledger(db(), state, messages);
    LedgerCorrections corrections(db(), state, messages, ledger);
    ASSERT_TRUE(ledger.compute(request("A")));
    // defaultPrice offers the row's own cost, 10 / 3 rounded to 3.33.
    EXPECT_EQ(corrections.defaultPrice(0).toString(), QStringLiteral("3.33"))
        << "the first shown row offers its own cost";
    // Dropping the stock table makes reapportioning fail; the checks below expect −1 and line and
    // header amounts still at 10.
    db().exec(QStringLiteral("drop table KC_KCDTB"));
    EXPECT_EQ(corrections.reapportionCost(0, QStringLiteral("3.50")), -1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("重新分摊成本失败！原因：")))
        << messages.lastText().toStdString();
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("select JE from RKD_MX"))).toString(), QStringLiteral("10"));
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("select ZJE from RKD_ZB"))).toString(), QStringLiteral("10"));

    messages.messages.clear();
    // Text that does not parse as a number is refused with a conversion message, also returning
    // −1.
    EXPECT_EQ(corrections.reapportionCost(0, QStringLiteral("3,5x")), -1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("数值转换失败！原因：")))
        << messages.lastText().toStdString();
}

TEST_P(GoodsLedgerTest, OnlyStockDocumentsCanBeRepriced)
{
    // S1 is a split; its line of A is row 0 and the total row is row 1.
    insert(db(), {"CLD", "S1", QDate(2024, 6, 3), "01", {}, Line{"B", 1, 10}, {{"A", 2, 10}}});
    GoodsLedger ledger(db(), state, messages);
    LedgerCorrections corrections(db(), state, messages, ledger);
    ASSERT_TRUE(ledger.compute(request("A")));
    EXPECT_FALSE(corrections.canReapportion(0));
    EXPECT_EQ(messages.lastText(), QStringLiteral("[重摊成本]仅适用于入库单.出库单.调拨单.盘点单及期初库存单！"));
    EXPECT_FALSE(corrections.canReapportion(1)) << "the total row";
}

TEST_P(GoodsLedgerTest, AnOperatorWithoutTheCostRightSeesNoPricesOrAmounts)
{
    state.hideCosts = true;
    GoodsLedger ledger(db(), state, messages);
    // Concealment is set at construction, before any compute.
    for (const char *field : {"RKDJ", "RKJE", "CKDJ", "CKJE", "CBJJ", "JCJE"})
        EXPECT_TRUE(ledger.table().field(QString::fromLatin1(field)).concealed) << field;
    EXPECT_FALSE(ledger.table().field(QStringLiteral("JCSL")).concealed);
}

INSTANTIATE_ON_BOTH_ENGINES(GoodsLedgerTest);

// admin may open the ledger, and an operator may with no menu rights at all or with KC_TZ among
// them; KC_TZX is refused although it contains KC_TZ, so rights match as whole quoted items.
TEST(LedgerRightTest, TheLedgersMenuRightOrNoMenuRightsAtAllOpenItFromAReport)
{
    const struct {
        const char *login;
        const char *menuRights;
        bool may;
    } cases[] = {
        {"admin", "'KC_KCHZB'", true}, {"op", "", true},          {"op", "'KC_KCHZB','KC_TZ'", true},
        {"op", "'KC_KCHZB'", false},   {"op", "'KC_TZX'", false},
    };
    for (const auto &c : cases) {
        LoginState state;
        state.currentLoginName = QString::fromLatin1(c.login);
        state.menuRights = QString::fromLatin1(c.menuRights);
        EXPECT_EQ(mayOpenLedgerFromReport(state), c.may) << c.login << ' ' << c.menuRights;
    }
}

} // namespace
