/*
 * Tests the transfer document kind, run once per database engine, on a fixture built on
 * DocumentTest. Each test seeds rows of KC_KCDTB with stock(), opens a session through transfer()
 * or opened(), drives the lines through lineEntry().userEdit, and compares snapshots from lines(),
 * stockRow() and auditFlag() against values written as text. The helpers share state: transfer()
 * stores the session's TransferRules in rules, so the tests that call transferAll,
 * copyTransferLines, copyStockInLines or chooseBatch on rules must have made their session first.
 * Audit tests pass a PostingAuditor so that audit() and cancelAudit() write to the stock table.
 */
#include "depotrix/documents/posting/PostingAuditor.h"
#include "depotrix/documents/tests/DocumentFixture.h"
#include "depotrix/documents/transfer/TransferRules.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// The ID of the one document every test opens, seeds in DBD_ZB or reads back in auditFlag().
const QString kNumber = QStringLiteral("240310001100001");

// Expected numbers are written as text and parsed here, so they read like the stored values.
Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}
// The expected messages hold non-ASCII text, which has to be read as UTF-8 rather than Latin-1.
QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// Holds the five columns a test cares about from one line row, so whole line lists can be compared
// with EXPECT_EQ; operator<< lets gtest print both sides when they differ.
struct LineView {
    QString goods, batch;
    Decimal quantity, price, amount;
    friend bool operator==(const LineView &, const LineView &) = default;
    friend std::ostream &operator<<(std::ostream &out, const LineView &l)
    {
        return out << "(" << l.goods.toStdString() << " " << l.batch.toStdString() << ", "
                   << l.quantity.toString().toStdString() << " @ " << l.price.toString().toStdString() << " = "
                   << l.amount.toString().toStdString() << ")";
    }
};
// Argument order matches the fields: goods, batch, quantity, price, amount.
LineView line(const char *goods, const char *batch, const char *quantity, const char *price, const char *amount)
{
    return {QString::fromLatin1(goods), QString::fromLatin1(batch), dec(quantity), dec(price), dec(amount)};
}

// Holds KCSL, KCJE and CBJJ of one KC_KCDTB row, in that order.
struct StockView {
    Decimal quantity, amount, cost;
    friend bool operator==(const StockView &, const StockView &) = default;
    friend std::ostream &operator<<(std::ostream &out, const StockView &s)
    {
        return out << "(" << s.quantity.toString().toStdString() << ", " << s.amount.toString().toStdString() << ", "
                   << s.cost.toString().toStdString() << ")";
    }
};
StockView stockOf(const char *quantity, const char *amount, const char *cost)
{
    return {dec(quantity), dec(amount), dec(cost)};
}

class TransferTest : public DocumentTest {
protected:
    // Sets the login's price decimals to 2 for every test in this suite, after the shared
    // preparation has run.
    void prepare() override
    {
        DocumentTest::prepare();
        login.priceDecimals = 2;
    }
    // Seeds one stock row for a warehouse, goods and batch; non-batch goods use the empty batch
    // "".
    void stock(const char *warehouse, const char *goods, const char *batch, const char *quantity, const char *amount,
               const char *cost)
    {
        db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES (?, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(warehouse), QString::fromLatin1(goods), QString::fromLatin1(batch),
                   QVariant::fromValue(dec(quantity)), QVariant::fromValue(dec(amount)),
                   QVariant::fromValue(dec(cost))});
    }
    // A missing row comes back as quantity -999, so a test can tell that no row exists apart from
    // a row holding zero, as the short-source test does for 02/C003. Each value is rounded to 2
    // decimals before comparison.
    StockView stockRow(const char *warehouse, const char *goods, const char *batch = "")
    {
        QSqlQuery q = db().exec(
            QStringLiteral("SELECT KCSL, KCJE, CBJJ FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ? AND PH = ?"),
            {QString::fromLatin1(warehouse), QString::fromLatin1(goods), QString::fromLatin1(batch)});
        if (!q.next())
            return {dec("-999"), {}, {}};
        return {toDecimal(q.value(0), 2), toDecimal(q.value(1), 2), toDecimal(q.value(2), 2)};
    }
    // Every session made here records its TransferRules in rules, and the later rules-> calls
    // depend on that.
    std::unique_ptr<DocumentSession> transfer(DocumentAuditor *auditor = nullptr)
    {
        auto s = session(DocumentKind::Transfer, auditor);
        rules = &s->kindRules<TransferRules>();
        return s;
    }
    // A new transfer from 01 to 02.
    std::unique_ptr<DocumentSession> opened(DocumentAuditor *auditor = nullptr)
    {
        auto s = transfer(auditor);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only return from functions
        // that return void.
        EXPECT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
        // Only the target is set; the source keeps the default 01 that a new transfer starts with.
        EXPECT_TRUE(s->setHeaderWarehouse(QStringLiteral("DRCKBM"), QStringLiteral("02")));
        return s;
    }
    // Snapshots every current line in row order, so one comparison covers splitting, order and
    // pricing.
    QList<LineView> lines(DocumentSession &s)
    {
        QList<LineView> result;
        CachedDataSet &l = s.lines();
        for (int row = 0; row < l.rowCount(); ++row)
            result << LineView{l.text(row, QStringLiteral("SPBM")), l.text(row, QStringLiteral("PH")),
                               l.decimal(row, QStringLiteral("SL")), l.decimal(row, QStringLiteral("DJ")),
                               l.decimal(row, QStringLiteral("JE"))};
        return result;
    }
    // Reads SH of the header row; the rollback test expects "F" to remain after a failed audit.
    QString auditFlag()
    {
        return db().scalar(QStringLiteral("SELECT SH FROM DBD_ZB WHERE ID = ?"), {kNumber}).toString();
    }

    TransferRules *rules = nullptr; // of the last session made
};

TEST_P(TransferTest, ANewTransferStartsFromTheDefaultWarehouseWithoutATarget)
{
    auto s = transfer();
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    EXPECT_EQ(s->header().text(0, QStringLiteral("DCCKBM")), QStringLiteral("01"));
    EXPECT_EQ(s->header().text(0, QStringLiteral("DCCKMC")), str("主仓库"));
    // The target starts empty, and the header check then reports it.
    EXPECT_EQ(s->header().text(0, QStringLiteral("DRCKBM")), QString());
    // Choosing a transfer's warehouse leaves the operator's default as it is.
    EXPECT_TRUE(s->setHeaderWarehouse(QStringLiteral("DCCKBM"), QStringLiteral("02")));
    EXPECT_EQ(login.defaultWarehouse, QStringLiteral("01"));
    // Only the warehouses the operator may use can be chosen.
    EXPECT_FALSE(s->setHeaderWarehouse(QStringLiteral("DRCKBM"), QStringLiteral("03")));
}

// Each case fills one more field than the case before it, so each message shows that every earlier
// check passed, and the order is source, target, same warehouse, handler.
TEST_P(TransferTest, TheHeaderCheckNamesTheFirstProblemInOrder)
{
    auto s = transfer();
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    CachedDataSet &h = s->header();
    const struct {
        const char *source, *target, *handler, *column, *message;
    } cases[] = {
        {"", "", "", "DCCKBM", "还没有填写[调出仓库]呢！"},
        {"01", "", "", "DRCKBM", "还没有填写[调入仓库]呢！"},
        {"01", "01", "", "DCCKBM", "[调出仓库]与[调入仓库]不能相同！"},
        {"01", "02", "", "JBRBM", "还没有填写[经办人]呢！"},
        {"01", "02", "001", nullptr, nullptr},
    };
    // All three fields are rewritten on every pass, so no case depends on what an earlier case
    // left behind.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message ? c.message : "passes");
        h.setValue(0, QStringLiteral("DCCKBM"), QString::fromLatin1(c.source));
        h.setValue(0, QStringLiteral("DRCKBM"), QString::fromLatin1(c.target));
        h.setValue(0, QStringLiteral("JBRBM"), QString::fromLatin1(c.handler));
        // An empty result means the header passes; otherwise it names the column to focus and the
        // message.
        const auto failure = s->checkHeader();
        if (!c.message) {
            EXPECT_FALSE(failure);
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->column, QString::fromLatin1(c.column));
        EXPECT_EQ(failure->message, str(c.message));
    }
}

// A stored transfer whose target 03 lies outside the operator's rights is refused already when it
// is opened.
TEST_P(TransferTest, BothWarehousesNeedTheOperatorsRights)
{
    db().exec(QStringLiteral("INSERT INTO DBD_ZB (ID, DCCKBM, DRCKBM, ZDRBM, SH) VALUES (?, '01', '03', '001', 'F')"),
              {kNumber});
    auto s = transfer();
    EXPECT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Refused);
    EXPECT_EQ(messages.lastText(), str("对不起，您没有仓库[03]的操作权限！"));
}

TEST_P(TransferTest, TheLineCheckWantsAPositiveQuantityAndABatchForBatchGoods)
{
    // Both goods need stock in source 01, or the lookup would refuse them before any quantity is
    // checked.
    stock("01", "B002", "P1", "5", "10", "2");
    stock("01", "A001", "", "5", "10", "2");
    auto s = opened();
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    s->lineEntry().setValue(0, QStringLiteral("SL"), QVariant::fromValue(dec("0")));
    auto failure = s->checkLines();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, str("当前行的[数量(必须大于零)]还没有填写呢！"));

    // The B002 row has both an empty batch and the negative quantity -1, yet the batch message is
    // the one reported, so the batch is checked before the quantity.
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("B002")));
    s->lineEntry().setValue(0, QStringLiteral("PH"), QString());
    s->lineEntry().setValue(0, QStringLiteral("SL"), QVariant::fromValue(dec("-1")));
    failure = s->checkLines();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, str("当前行的[批号]还没有填写呢！"));
}

// Source 01 holds only B002, while A001 exists only in target 02.
TEST_P(TransferTest, GoodsWithoutStockInTheSourceAreFoundOnlyWhileNegativeStockIsAllowed)
{
    stock("01", "B002", "P2", "10", "30", "3");
    stock("01", "B002", "P1", "5", "0", "0");
    stock("02", "A001", "", "5", "10", "2");
    auto s = opened();
    // The goods code, a barcode and a search text all fail while negative stock is not allowed.
    for (const char *text : {"A001", "6901234567892", "KL"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QString::fromLatin1(text)));
        EXPECT_EQ(messages.lastText(), str("无符合条件的货品！"));
    }
    // The oldest batch first, its cost 0 giving the goods price.
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("PJ")));
    // Quantity 1 at price 3 gives 3.00.
    EXPECT_EQ(lines(*s), QList<LineView>({line("B002", "P1", "1", "3", "3.00")}));

    // Once negative stock is allowed, A001 is found without source stock, priced at 2.5 rather
    // than the target's cost of 2.
    login.allowNegativeStock = true;
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("KL")));
    EXPECT_EQ(lines(*s), QList<LineView>({line("A001", "", "1", "2.5", "2.50")}));

    // With the source cleared, the lookup fails with its own message even while negative stock is
    // allowed.
    s->header().setValue(0, QStringLiteral("DCCKBM"), QString());
    EXPECT_FALSE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    EXPECT_EQ(messages.lastText(), str("请先填写[调出仓库]！"));
}

// Target 02's P0 stock is never used for the split.
TEST_P(TransferTest, ATypedQuantityIsSplitOverTheSourceBatchesFirstInFirstOut)
{
    stock("01", "B002", "P1", "5", "10", "2");
    stock("01", "B002", "P2", "10", "30", "3");
    stock("02", "B002", "P0", "50", "50", "1");
    auto s = opened();
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("B002")));
    // 12 = 5 from P1 at 2 (10.00) + 7 from P2 at 3 (21.00), the older batch drained first.
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("12")));
    EXPECT_EQ(lines(*s),
              QList<LineView>({line("B002", "P1", "5", "2", "10.00"), line("B002", "P2", "7", "3", "21.00")}));

    s->lineEntry().deleteLine(1);
    // 20 = 5 from P1 + 10 from P2; the 5 left over go on a line without a batch at 3, giving
    // 15.00.
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("20")));
    EXPECT_EQ(lines(*s), QList<LineView>({line("B002", "P1", "5", "2", "10.00"), line("B002", "P2", "10", "3", "30.00"),
                                          line("B002", "", "5", "3", "15.00")}));

    // A typed batch brings its source cost; the picker asks for the source's batches.
    ASSERT_TRUE(s->lineEntry().userEdit(2, QStringLiteral("PH"), QStringLiteral("P2")));
    EXPECT_EQ(lines(*s).at(2), line("B002", "P2", "5", "3", "15.00"));
    // Queues the picker's answer; askedBatches records what the picker was opened for, here source
    // 01 and goods B002.
    ui.chosenBatches << BatchStock{QStringLiteral("P1"), dec("5"), dec("2")};
    ASSERT_TRUE(rules->chooseBatch(*s, 2));
    EXPECT_EQ(ui.askedBatches, QStringList({"01/B002"}));
    EXPECT_EQ(lines(*s).at(2), line("B002", "P1", "5", "2", "10.00"));
}

// Traced numbers: A001 6 out of 01 is 10→4 in quantity and 25→10 in amount (6 × 2.5); in 02 it is
// 4+6=10 and 12+15=27, so the cost is 27/10 = 2.7.
TEST_P(TransferTest, TheAuditMovesEachLineOutOfTheSourceAndIntoTheTargetAtTheSameValue)
{
    stock("01", "A001", "", "10", "25", "2.5");
    stock("02", "A001", "", "4", "12", "3");
    stock("01", "B002", "P1", "5", "10", "2");
    PostingAuditor auditor(messages);
    auto s = opened(&auditor);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("6")));
    const int second = s->lineEntry().appendLine();
    ASSERT_TRUE(s->lineEntry().userEdit(second, QStringLiteral("SPBM"), QStringLiteral("B002")));
    ASSERT_TRUE(s->lineEntry().userEdit(second, QStringLiteral("SL"), QStringLiteral("2")));
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockRow("01", "A001"), stockOf("4", "10", "2.5"));
    EXPECT_EQ(stockRow("02", "A001"), stockOf("10", "27", "2.7"));
    // B002 P1 2 out of 01 is 5→3 in quantity and 10→6 in amount at cost 2.
    EXPECT_EQ(stockRow("01", "B002", "P1"), stockOf("3", "6", "2"));
    // The target never held the batch: a new row carries the source's batch.
    EXPECT_EQ(stockRow("02", "B002", "P1"), stockOf("2", "4", "2"));

    // Cancelling restores every figure, but the new target row stays behind with zero quantity and
    // its cost of 2.
    ASSERT_TRUE(s->cancelAudit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockRow("01", "A001"), stockOf("10", "25", "2.5"));
    EXPECT_EQ(stockRow("02", "A001"), stockOf("4", "12", "3"));
    EXPECT_EQ(stockRow("01", "B002", "P1"), stockOf("5", "10", "2"));
    EXPECT_EQ(stockRow("02", "B002", "P1"), stockOf("0", "0", "2"));
}

// C003 is in 01 only, so its target row exists only while the audit is in progress.
TEST_P(TransferTest, AShortSourceRollsBackBothWarehousesAndTheHeader)
{
    stock("01", "A001", "", "10", "25", "2.5");
    stock("01", "C003", "", "3", "3.6", "1.2");
    stock("02", "A001", "", "4", "12", "3");
    PostingAuditor auditor(messages);
    auto s = opened(&auditor);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("6")));
    const int second = s->lineEntry().appendLine();
    ASSERT_TRUE(s->lineEntry().userEdit(second, QStringLiteral("SPBM"), QStringLiteral("C003")));
    ASSERT_TRUE(s->lineEntry().userEdit(second, QStringLiteral("SL"), QStringLiteral("2")));
    // The last line is posted first, into both warehouses; then the first one finds its source short.
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("11")));
    // 11 wanted against 10 held in 01 makes the audit fail.
    EXPECT_FALSE(s->audit());
    EXPECT_TRUE(messages.lastText().contains(str("审核通过后，调出仓库当前行货品的库存数量(10")))
        << messages.lastText().toStdString();
    // shortLine gives 1 for the first line, which sits at row index 0.
    EXPECT_EQ(s->shortLine(), 1);
    // SH is still "F", all three stock rows are unchanged, and no C003 row appeared in 02.
    EXPECT_EQ(auditFlag(), QStringLiteral("F"));
    EXPECT_EQ(stockRow("01", "A001"), stockOf("10", "25", "2.5"));
    EXPECT_EQ(stockRow("02", "A001"), stockOf("4", "12", "3"));
    EXPECT_EQ(stockRow("01", "C003"), stockOf("3", "3.6", "1.2"));
    EXPECT_EQ(stockRow("02", "C003").quantity, dec("-999")) << "no target row was added";
}

// The audit puts 6 of A001 into 02 at 2.5, so the target then holds 6 worth 15.
TEST_P(TransferTest, CancellingAfterTheTargetIssuedPartIsRefusedAndTheTransferStaysAudited)
{
    stock("01", "A001", "", "10", "25", "2.5");
    PostingAuditor auditor(messages);
    auto s = opened(&auditor);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("6")));
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    db().exec(QStringLiteral("UPDATE KC_KCDTB SET KCSL = 2, KCJE = 5 WHERE CKBM = '02'")); // 4 issued there
    // Taking 6 back from the 2 left in 02 would go negative, so the cancel is refused.
    EXPECT_FALSE(s->cancelAudit());
    EXPECT_TRUE(messages.lastText().contains(str("取消审核后，调入仓库当前行货品的库存数量(2")))
        << messages.lastText().toStdString();
    EXPECT_TRUE(s->isAudited());
    // The source still shows the audited figures, 4 and 10.
    EXPECT_EQ(stockRow("01", "A001"), stockOf("4", "10", "2.5"));
}

// C003 (quantity 0) and 1250 (held only in 02) are never taken.
TEST_P(TransferTest, TransferAllTakesEveryPositiveStockRowOfTheSourceAfterTheLinesThere)
{
    stock("01", "B002", "P2", "10", "30", "3");
    stock("01", "B002", "P1", "5", "0", "0");
    stock("01", "A001", "", "4", "10", "2.5");
    stock("01", "C003", "", "0", "0", "1.2");
    stock("01", "C004", "", "2", "60", "30");
    stock("02", "1250", "", "9", "0.9", "0.1");
    db().exec(QStringLiteral("UPDATE BM_SP SET LB = '0201' WHERE BM = 'C004'"));
    auto s = opened();
    // Lines come sorted by goods and then batch; P1's zero cost gives way to the price 3, so the
    // total is 10+15+30+60 = 115.
    ASSERT_TRUE(rules->transferAll(*s, QStringLiteral("%"), 0));
    EXPECT_EQ(lines(*s),
              QList<LineView>({line("A001", "", "4", "2.5", "10.00"), line("B002", "P1", "5", "3", "15.00"),
                               line("B002", "P2", "10", "3", "30.00"), line("C004", "", "2", "30", "60.00")}));
    EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZJE")), dec("115.00"));

    // C004's category 0201 begins with 02, so it is appended after the four existing lines, making
    // 5.
    ASSERT_TRUE(rules->transferAll(*s, QStringLiteral("02"), 0));
    EXPECT_EQ(lines(*s).size(), 5);
    EXPECT_EQ(lines(*s).last(), line("C004", "", "2", "30", "60.00"));
    // A wildcard in the category is taken as a character.
    EXPECT_FALSE(rules->transferAll(*s, QStringLiteral("0_"), 0));
}

// The old line's batch X and price 9 are dropped: B002 8 becomes 5 from P1 at 2 (10.00) plus 3
// without a batch at 3 (9.00), and A001 2 is priced 2.5 (5.00).
TEST_P(TransferTest, ACopiedTransferIsSplitAnewOverTheSourceWithTheRestAtTheGoodsPrice)
{
    stock("01", "B002", "P1", "5", "10", "2");
    db().exec(QStringLiteral(
        "INSERT INTO DBD_MX (ID, XH, SPBM, SPMC, PH, SL, DJ, JE, CB) VALUES "
        "('OLD', 1, 'B002', '啤酒', 'X', 8, 9, 72, 'A'), ('OLD', 2, 'A001', '可乐', '', 2, 9, 18, 'M')"));
    auto s = opened();
    ASSERT_TRUE(rules->copyTransferLines(*s, QStringLiteral("OLD"), 0));
    EXPECT_EQ(lines(*s), QList<LineView>({line("B002", "P1", "5", "2", "10.00"), line("B002", "", "3", "3", "9.00"),
                                          line("A001", "", "2", "2.5", "5.00")}));
    // Row 1 is the batchless B002 line, which the line check then rejects.
    const auto failure = s->checkLines();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->row, 1);
    EXPECT_EQ(failure->message, str("当前行的[批号]还没有填写呢！"));
}

TEST_P(TransferTest, ACopiedStockInKeepsItsPricesWhateverTheSourceHolds)
{
    // The source holds the batch at another cost, and holds none of A001: neither is consulted.
    stock("01", "B002", "P1", "5", "17.5", "3.5");
    db().exec(QStringLiteral(
        "INSERT INTO RKD_MX (ID, XH, SPBM, SPMC, PH, SL, DJ, JE, CB) VALUES "
        "('IN1', 1, 'B002', '啤酒', 'P1', 2, 1, 2, 'A'), ('IN1', 2, 'A001', '可乐', '', 2, 9, 18.5, 'M')"));
    auto s = opened();
    // The batch, prices and amounts are copied as stored; A001's 18.5 is kept although 2 × 9 = 18.
    ASSERT_TRUE(rules->copyStockInLines(*s, QStringLiteral("IN1"), 0));
    EXPECT_EQ(lines(*s), QList<LineView>({line("B002", "P1", "2", "1", "2.00"), line("A001", "", "2", "9", "18.50")}));
    // 2.00 + 18.50 = 20.50.
    EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZJE")), dec("20.50"));
}

TEST_P(TransferTest, ThePrintedStockIsTheSourcesOverAllBatches)
{
    stock("01", "B002", "P1", "5", "10", "2");
    stock("01", "B002", "P2", "10", "30", "3");
    stock("02", "B002", "P1", "7", "14", "2");
    // 5 + 10 over P1 and P2 in 01; the 7 held in 02 is not counted.
    EXPECT_EQ(TransferRules::sourceStock(db(), QStringLiteral("01"), QStringLiteral("B002")), dec("15"));
    // Goods with no stock row in the source sum to zero.
    EXPECT_TRUE(TransferRules::sourceStock(db(), QStringLiteral("01"), QStringLiteral("A001")).isZero());
}

// Runs every TEST_P above once for each engine the macro supplies.
INSTANTIATE_ON_BOTH_ENGINES(TransferTest);

} // namespace
