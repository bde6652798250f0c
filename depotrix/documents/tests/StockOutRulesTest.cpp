#include "depotrix/documents/stockout/StockOutRules.h"
#include "depotrix/documents/fifo/BatchStockQuery.h"
#include "depotrix/documents/posting/PostingAuditor.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// Every test opens a new document under this number, and one test also sums CKD_MX rows by it.
const QString kNumber = QStringLiteral("240310001100001");

Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}
QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// One line reduced to PH, SL, DJ and JE, so whole line lists compare with EXPECT_EQ. operator<<
// makes a failure print each line as (batch, quantity @ price = amount).
struct LineView {
    QString batch;
    Decimal quantity, price, amount;
    friend bool operator==(const LineView &, const LineView &) = default;
    friend std::ostream &operator<<(std::ostream &out, const LineView &l)
    {
        return out << "(" << l.batch.toStdString() << ", " << l.quantity.toString().toStdString() << " @ "
                   << l.price.toString().toStdString() << " = " << l.amount.toString().toStdString() << ")";
    }
};
LineView line(const char *batch, const char *quantity, const char *price, const char *amount)
{
    return {QString::fromLatin1(batch), dec(quantity), dec(price), dec(amount)};
}

class StockOutRulesTest : public DocumentTest {
protected:
    // B002 (costed "A", price 3) in warehouse 01.
    void stock(const char *batch, const char *quantity, const char *cost, const char *goods = "B002")
    {
        // KCJE is written as quantity × cost rounded to 2 places, so stock("P1", "2.4", "1.00")
        // stores 2.4. CBJJ gets the cost itself, and a batch of "" gives a row without a batch.
        const Decimal q = dec(quantity), c = dec(cost);
        db().exec(
            QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES ('01', ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(goods), QString::fromLatin1(batch), QVariant::fromValue(q),
             QVariant::fromValue(q.multipliedRounded(c, 2)), QVariant::fromValue(c)});
    }
    // Each session made here resets rules to that session's StockOutRules, so chooseBatch and the
    // copy methods act on the session just made.
    std::unique_ptr<DocumentSession> stockOut(DocumentAuditor *auditor = nullptr)
    {
        auto s = session(DocumentKind::StockOut, auditor);
        rules = &s->kindRules<StockOutRules>();
        return s;
    }
    // A new stock-out with its header filled and B002 typed on its first line.
    std::unique_ptr<DocumentSession> withGoods(DocumentAuditor *auditor = nullptr)
    {
        auto s = stockOut(auditor);
        // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a
        // value; a failed open is reported and the test goes on.
        EXPECT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
        fillHeader(*s);
        // Typing B002 into SPBM runs the line fill, which already puts one unit on a batch, as the
        // untouched-line cases of the split test expect.
        EXPECT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("B002")))
            << messages.lastText().toStdString();
        return s;
    }
    QList<LineView> linesOf(DocumentSession &s)
    {
        QList<LineView> out;
        CachedDataSet &l = s.lines();
        for (int r = 0; r < l.rowCount(); ++r)
            out.append({l.text(r, QStringLiteral("PH")), l.decimal(r, QStringLiteral("SL")),
                        l.decimal(r, QStringLiteral("DJ")), l.decimal(r, QStringLiteral("JE"))});
        return out;
    }
    Decimal stockQuantity(const char *batch)
    {
        QSqlQuery q = db().exec(
            QStringLiteral("SELECT KCSL FROM KC_KCDTB WHERE CKBM = '01' AND SPBM = 'B002' AND PH = ?"),
            {QString::fromLatin1(batch)});
        // A missing row reads as -999, so it can never pass for an expected quantity such as 0.
        return q.next() ? toDecimal(q.value(0)) : dec("-999");
    }

    StockOutRules *rules = nullptr; // of the last session made
};

TEST_P(StockOutRulesTest, TypedQuantityIsSplitOverTheBatchesOldestFirst)
{
    // P2 is inserted before P1, so the P1-first order expected below comes from the batches' sort,
    // not from insertion order.
    stock("P2", "10", "3.00");
    stock("P1", "5", "2.00");
    // Worked cases: typing 12 takes all 5 of P1 at 2 (JE 10) and 7 from P2 at 3 (JE 21). Typing 20
    // takes 5 and 10, and puts the last 5 on a line without a batch at P2's price 3 (JE 15). A
    // current batch P2 that covers 8 keeps one line, while one short of 12 gives the same split as
    // a new line.
    struct Case {
        const char *name;
        const char *startBatch; // "" leaves the line where the fill put it
        const char *typed;
        QList<LineView> expected;
    } cases[] = {
        {"a new line starts on the oldest batch", "", nullptr, {line("P1", "1", "2", "2")}},
        {"across both batches", "", "12", {line("P1", "5", "2", "10"), line("P2", "7", "3", "21")}},
        {"the current batch covers it", "P2", "8", {line("P2", "8", "3", "24")}},
        {"the current batch is short", "P2", "12", {line("P1", "5", "2", "10"), line("P2", "7", "3", "21")}},
        {"past the last batch",
         "",
         "20",
         {line("P1", "5", "2", "10"), line("P2", "10", "3", "30"), line("", "5", "3", "15")}},
        {"zero leaves the line", "", "0", {line("P1", "1", "2", "2")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = withGoods();
        // An empty startBatch skips the PH edit. A null typed value, as in the first case, checks
        // only what the fill produced.
        if (*c.startBatch) {
            ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("PH"), QString::fromLatin1(c.startBatch)));
        }
        if (c.typed)
            s->lineEntry().userEdit(0, QStringLiteral("SL"), QString::fromLatin1(c.typed));
        EXPECT_EQ(linesOf(*s), c.expected);
    }
}

TEST_P(StockOutRulesTest, AnAssignedQuantityIsNotSplit)
{
    stock("P1", "5", "2.00");
    stock("P2", "10", "3.00");
    auto s = withGoods();
    // setValue assigns SL 12 without splitting, so the line stays on P1 at 2 with JE 24 though P1
    // holds only 5. The same 12 entered through userEdit then splits the line into two rows.
    s->lineEntry().setValue(0, QStringLiteral("SL"), 12);
    EXPECT_EQ(linesOf(*s), (QList<LineView>{line("P1", "12", "2", "24")}));
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("12")));
    EXPECT_EQ(s->lines().rowCount(), 2);
}

// "+n" in the scan box is a quantity the clerk gives as surely as one typed into 数量: it leaves the
// batches oldest first, and the audit takes each piece out of its own batch.
TEST_P(StockOutRulesTest, AScannedQuantityIsSplitAsATypedOne)
{
    // The scan '+20' takes P1's 16 at 120 (1920) and 4 of P2's 6 at 130 (520). The audit then
    // leaves P1 at 0 and P2 at 6 - 4 = 2.
    stock("P1", "16", "120.00");
    stock("P2", "6", "130.00");
    PostingAuditor auditor(messages);
    auto s = withGoods(&auditor);
    EXPECT_EQ(s->lineEntry().scan(QStringLiteral("+20"), 0).outcome, LineEntry::ScanOutcome::QuantitySet);
    EXPECT_EQ(linesOf(*s), (QList<LineView>{line("P1", "16", "120", "1920"), line("P2", "4", "130", "520")}));
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockQuantity("P1"), dec("0"));
    EXPECT_EQ(stockQuantity("P2"), dec("2"));
}

TEST_P(StockOutRulesTest, AQuantityPastTheLastBatchNeedsABatchBeforeSaving)
{
    stock("P1", "5", "2.00");
    auto s = withGoods();
    // 8 against P1's 5 leaves a 3-unit line with an empty PH, which the explicit save refuses with
    // the expected message.
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("8")));
    EXPECT_FALSE(s->save(DocumentSession::SaveKind::Explicit));
    EXPECT_EQ(messages.lastText(), str("当前行的[批号]还没有填写呢！"));
}

TEST_P(StockOutRulesTest, FinerStockThanTheQuantityPlacesKeepsTheTotal)
{
    // With 0 quantity places, P1's 2.4 is still taken whole and P2 gets 3 - 2.4 = 0.6. The lines
    // keep the typed total of 3 rather than being rounded to whole units.
    login.qtyDecimals = 0;
    stock("P1", "2.4", "1.00");
    stock("P2", "9", "2.00");
    auto s = withGoods();
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("3")));
    EXPECT_EQ(linesOf(*s), (QList<LineView>{line("P1", "2.4", "1", "2.4"), line("P2", "0.6", "2", "1.2")}));
}

TEST_P(StockOutRulesTest, AZeroStockCostFallsBackToTheGoodsPriceExceptInThePicker)
{
    // Z1's CBJJ is 0. The fill and a typed batch missing from stock both take DJ 3. chooseBatch,
    // with ui.chosenBatches offering Z1 at cost 0, keeps DJ 0.
    stock("Z1", "5", "0");
    auto s = withGoods();
    EXPECT_EQ(linesOf(*s), (QList<LineView>{line("Z1", "1", "3", "3")})); // the fill
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("PH"), QStringLiteral("NOSUCH")));
    EXPECT_EQ(linesOf(*s), (QList<LineView>{line("NOSUCH", "1", "3", "3")})); // a typed batch not in stock
    ui.chosenBatches = {{QStringLiteral("Z1"), dec("5"), dec("0")}};
    ASSERT_TRUE(rules->chooseBatch(*s, 0));
    EXPECT_EQ(linesOf(*s), (QList<LineView>{line("Z1", "1", "0", "0")})); // the picker keeps 0
}

TEST_P(StockOutRulesTest, BatchesSortAsTextOnEveryEngine)
{
    // The expected order is textual: A9 comes first and B10 sorts before B2, from batchesInStock
    // on each engine.
    for (const char *batch : {"B2", "B10", "A9", "B1"})
        stock(batch, "1", "1");
    QStringList order;
    for (const BatchStock &b : batchesInStock(db(), QStringLiteral("01"), QStringLiteral("B002")))
        order << b.batch;
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("A9"), QStringLiteral("B1"), QStringLiteral("B10"), QStringLiteral("B2")}));
}

TEST_P(StockOutRulesTest, GoodsAreFoundOnlyWithStockUnlessNegativeStockIsAllowed)
{
    struct Case {
        bool allowNegative;
        bool hasStock;
        bool found;
    } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.allowNegative) + " " + std::to_string(c.hasStock));
        // Each case empties KC_KCDTB first, so the previous case's A001 row can't count.
        db().exec(QStringLiteral("DELETE FROM KC_KCDTB"));
        if (c.hasStock)
            stock("", "4", "2.20", "A001");
        login.allowNegativeStock = c.allowNegative;
        messages.messages.clear();
        auto s = stockOut();
        ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
        fillHeader(*s);
        EXPECT_EQ(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")), c.found);
        if (c.found)
            EXPECT_EQ(linesOf(*s),
                      (QList<LineView>{c.hasStock ? line("", "1", "2.2", "2.2") : line("", "1", "2.5", "2.5")}));
        else
            EXPECT_EQ(messages.lastText(), str("无符合条件的货品！"));
    }
}

TEST_P(StockOutRulesTest, NothingIsEnteredBeforeTheWarehouse)
{
    stock("P1", "5", "2.00");
    auto s = stockOut();
    login.defaultWarehouse.clear(); // the new document's header gets no warehouse
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    s->lineEntry().setValue(0, QStringLiteral("SPBM"), QStringLiteral("B002"));
    s->lineEntry().setValue(0, QStringLiteral("CB"), QStringLiteral("A"));
    const std::function<bool()> entries[] = {
        [&] { return s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("B002")); },
        [&] { return s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("3")); },
        [&] { return s->lineEntry().userEdit(0, QStringLiteral("PH"), QStringLiteral("P1")); },
        [&] {
            return s->lineEntry().scan(QStringLiteral("6900000000012"), 0).outcome
                   == LineEntry::ScanOutcome::GoodsFilled;
        },
        [&] { return rules->chooseBatch(*s, 0); },
    };
    for (const auto &entry : entries) {
        messages.messages.clear();
        EXPECT_FALSE(entry());
        EXPECT_EQ(messages.lastText(), str("请先填写[仓库]！"));
    }
}

TEST_P(StockOutRulesTest, AuditTakesTheSplitLinesOutOfTheirBatchesAndCancelRestoresThem)
{
    stock("P1", "5", "2.00");
    stock("P2", "10", "3.00");
    PostingAuditor auditor(messages);
    auto s = withGoods(&auditor);
    // 12 is split 5 from P1 and 7 from P2. The audit leaves KCSL at 0 and 3 and keeps the split
    // lines and prices. Cancel restores 5 and 10, and KCJE sums back to 5 × 2 + 10 × 3 = 40.
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("12")));
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockQuantity("P1"), dec("0"));
    EXPECT_EQ(stockQuantity("P2"), dec("3"));
    EXPECT_EQ(linesOf(*s), (QList<LineView>{line("P1", "5", "2", "10"), line("P2", "7", "3", "21")}));
    ASSERT_TRUE(s->cancelAudit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockQuantity("P1"), dec("5"));
    EXPECT_EQ(stockQuantity("P2"), dec("10"));
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT SUM(KCJE) FROM KC_KCDTB")), 2), dec("40"));
}

// The audit rewrites the lines' prices and amounts; the operator's own next save is no conflict.
TEST_P(StockOutRulesTest, AfterItsOwnAuditAndCancelTheOperatorSavesAgain)
{
    stock("P1", "5", "2.00");
    stock("P2", "10", "3.00");
    PostingAuditor auditor(messages);
    auto s = withGoods(&auditor);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("12")));
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    ASSERT_TRUE(s->cancelAudit()) << messages.lastText().toStdString();
    // Row 1 is the P2 part of the split. Setting it to 6 makes CKD_MX's saved total 5 + 6 = 11,
    // and the second audit leaves P2 at 10 - 6 = 4.
    ASSERT_TRUE(s->lineEntry().userEdit(1, QStringLiteral("SL"), QStringLiteral("6")));
    ASSERT_TRUE(s->save(DocumentSession::SaveKind::Explicit)) << messages.lastText().toStdString();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT SUM(SL) FROM CKD_MX WHERE ID = ?"), {kNumber}), 2),
              dec("11"));
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockQuantity("P2"), dec("4"));
}

TEST_P(StockOutRulesTest, TwoLinesTakingOneBatchFailTheAudit)
{
    stock("P1", "5", "2.00");
    PostingAuditor auditor(messages);
    auto s = withGoods(&auditor);
    // The second line's split doesn't count the first line, so both lines take 5 from P1. Together
    // they need 10 of its 5, so the audit fails and KCSL stays at 5.
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("5")));
    const int second = s->lineEntry().appendLine();
    ASSERT_TRUE(s->lineEntry().userEdit(second, QStringLiteral("SPBM"), QStringLiteral("B002")));
    ASSERT_TRUE(s->lineEntry().userEdit(second, QStringLiteral("SL"), QStringLiteral("5")));
    EXPECT_EQ(linesOf(*s), (QList<LineView>{line("P1", "5", "2", "10"), line("P1", "5", "2", "10")}));
    EXPECT_FALSE(s->audit());
    EXPECT_EQ(stockQuantity("P1"), dec("5"));
}

TEST_P(StockOutRulesTest, ACopiedStockOutIsSplitOverThisWarehousesStock)
{
    stock("", "20", "2.50", "C004"); // C004 is costed "M" at a goods price of 30
    stock("P1", "5", "2.00");
    db().exec(QStringLiteral(
        "INSERT INTO CKD_MX (ID, XH, SPBM, SPMC, JLDW, CB, SL, DJ, JE) VALUES "
        "('OLD', 1, 'C004', '小白兔', '只', 'M', 30, 1, 30), ('OLD', 2, 'B002', '啤酒', '瓶', 'A', 6, 1, 6)"));
    auto s = stockOut();
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    fillHeader(*s);
    ASSERT_TRUE(rules->copyStockOutLines(*s, QStringLiteral("OLD"), 0));
    // C004's 30 takes the 20 in stock at 2.5 (JE 50) and the other 10 at the goods price 30 (JE
    // 300). B002's 6 takes P1's 5 at 2 (JE 10) and 1 without a batch at 3. The copied DJ of 1 is
    // not kept, and ZJE is 50 + 300 + 10 + 3 = 363.
    EXPECT_EQ(linesOf(*s), (QList<LineView>{line("", "20", "2.5", "50"), line("", "10", "30", "300"),
                                            line("P1", "5", "2", "10"), line("", "1", "3", "3")}));
    EXPECT_EQ(s->lines().text(1, QStringLiteral("SPBM")), QStringLiteral("C004"));
    EXPECT_EQ(s->lines().text(3, QStringLiteral("CB")), QStringLiteral("A"));
    EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZJE")), dec("363"));
}

TEST_P(StockOutRulesTest, ACopiedStockInKeepsItsBatchesAndPrices)
{
    stock("P1", "5", "2.00");
    db().exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM, SPMC, JLDW, CB, PH, SL, DJ, JE) VALUES "
                             "('IN1', 1, 'B002', '啤酒', '瓶', 'A', 'X9', 4, 1.5, 6.01)"));
    auto s = withGoods();
    // Unlike the stock-out copy, the stock-in line is appended after the fill's line as stored. It
    // keeps batch X9 though X9 has no stock row, DJ 1.5, and JE 6.01 rather than 4 × 1.5 = 6.
    ASSERT_TRUE(rules->copyStockInLines(*s, QStringLiteral("IN1"), 0));
    EXPECT_EQ(linesOf(*s), (QList<LineView>{line("P1", "1", "2", "2"), line("X9", "4", "1.5", "6.01")}));
}

TEST_P(StockOutRulesTest, CopyingAnotherStockOutNeedsTheWarehouse)
{
    auto s = stockOut();
    login.defaultWarehouse.clear(); // the new document's header gets no warehouse
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    // Without a warehouse on the header, the copy is refused with the same message the line
    // entries give.
    EXPECT_FALSE(rules->copyStockOutLines(*s, QStringLiteral("OLD"), 0));
    EXPECT_EQ(messages.lastText(), str("请先填写[仓库]！"));
}

INSTANTIATE_ON_BOTH_ENGINES(StockOutRulesTest);

} // namespace
