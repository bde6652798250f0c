/*
 * Exercises the audit and cancel of stock documents against a test database. For each posting it
 * checks the message the user is told, the document's audit state and auditor, and the warehouse
 * stock rows left afterwards, each row holding a quantity, an amount and a moving-average cost.
 * Tests build documents through PostingFixture and post them with the fixture's post and cancel
 * helpers, which pass postDocument the shared options and a RecordingMessageSink. They then read
 * rows back from KC_KCDTB and the document tables. A table of scenarios drives the main test step
 * by step, while the other tests cover rounding residues, batches, letter case, transfers, splits,
 * assemblies, deferred warnings and refused tables.
 */
#include "depotrix/documents/tests/PostingFixture.h"

#include "depotrix/documents/stockin/StockInAudit.h"

#include "common/DeferredMessageSink.h"

namespace {

using namespace postingtest;

// Every helper posts through the same options and message sink, so a test that changes options
// (price places, negative stock) affects every later post in that test.
class StockPostingTest : public testsupport::EngineTest {
protected:
    void prepare() override
    {
        // The document and stock tables must exist before any test adds a document or a stock row.
        PostingFixture::createTables(db());
        // Two places: the scenario costs, such as 10.00 / 3 = 3.33, rely on this, and one test
        // raises it to 4.
        options.priceDecimals = 2;
        // Posting records this name as the auditor, and the main test compares against it after
        // each successful step.
        options.operatorName = QStringLiteral("张三");
    }

    // Defaults to an audit. Every message lands in messages, which tests read with lastText() or
    // clear between steps.
    PostingOutcome post(const Kind &kind, const QString &id, PostingAction action = PostingAction::Audit)
    {
        return postDocument(db(), kind.target(), action, id, options, messages);
    }
    // The same posting path as an audit, with the action switched to Cancel.
    PostingOutcome cancel(const Kind &kind, const QString &id) { return post(kind, id, PostingAction::Cancel); }

    // Builds a new PostingFixture over the same database on each call, so tests call it inline
    // rather than keeping one.
    PostingFixture docs() { return PostingFixture(db()); }

    // Tests change allowNegativeStock and priceDecimals here before posting.
    PostingOptions options;
    // Collects every message shown; the main test requires exactly one per step.
    RecordingMessageSink messages;
};

// One scenario: documents, then postings in order, each with what the user is told and what the
// stock rows of warehouse 01 (batch '') hold afterwards.
struct Document {
    // Picks the document and line tables the document is written to.
    Kind kind;
    // Document ID, which the steps use to name what they post.
    const char *id;
    // Each line gives goods, batch, quantity and amount; the document is added to warehouse 01.
    QList<Line> lines;
};
// One stock row expected after a step, looked up by goods code in warehouse 01 with the empty
// batch.
struct Expected {
    const char *goods;
    // Quantity, amount and cost, in the order row() takes them.
    StockRow row;
};
struct Step {
    Kind kind;
    const char *id;
    // Audit or cancel.
    PostingAction action;
    // The exact text of the single message expected; the step counts as posted exactly when this
    // ends with 成功！.
    const char *message;
    // Rows checked after the step; an empty list checks none.
    QList<Expected> rows;
    // Compared with outcome.shortLine, read as -1 when the outcome names no line.
    int shortLine = -1; // the line named by a negative-stock failure
};
struct Scenario {
    const char *name;
    // Copied into options before the scenario's documents are added.
    bool allowNegativeStock;
    // All are added before the first step, so a step may cancel a document audited earlier or
    // audit one again.
    QList<Document> documents;
    QList<Step> steps;
};

const PostingAction kAudit = PostingAction::Audit;
const PostingAction kCancel = PostingAction::Cancel;

// Built once on the first call, as a function-local static, and returned by reference.
const QList<Scenario> &scenarios()
{
    // In the first scenario, 10 at 20.00 gives cost 2.00, another 10 at 30.00 gives 20 worth 50.00
    // at 50.00 / 20 = 2.50, and issuing all 20 empties the row while its cost stays 2.50. A
    // refused step lists the rows unchanged, even those of lines posted before the failing one,
    // since nothing of a failed posting remains.
    static const QList<Scenario> all = {
        {"moving average after receipts at different prices, then an issue at average cost",
         false,
         {{kStockIn, "R1", {{"G1", "", "10", "20.00"}}},
          {kStockIn, "R2", {{"G1", "", "10", "30.00"}}},
          {kStockOut, "C1", {{"G1", "", "20", "50.00"}}}},
         {{kStockIn, "R1", kAudit, "审核通过成功！", {{"G1", row("10", "20.00", "2.00")}}},
          {kStockIn, "R2", kAudit, "审核通过成功！", {{"G1", row("20", "50.00", "2.50")}}},
          {kStockOut, "C1", kAudit, "审核通过成功！", {{"G1", row("0", "0.00", "2.50")}}}}},

        {"an issue above the stock is refused and changes nothing",
         false,
         {{kStockIn, "R1", {{"G1", "", "20", "40.00"}}}, {kStockOut, "C1", {{"G1", "", "25", "50.00"}}}},
         {{kStockIn, "R1", kAudit, "审核通过成功！", {{"G1", row("20", "40.00", "2.00")}}},
          {kStockOut,
           "C1",
           kAudit,
           "审核通过失败！原因：审核通过后，当前行货品的库存数量(20)将为负数！",
           {{"G1", row("20", "40.00", "2.00")}},
           1}}},

        {"two lines of one goods, each within the stock, together above it: the upper line fails",
         false,
         {{kStockIn, "R1", {{"G1", "", "20", "40.00"}}},
          {kStockOut, "C1", {{"G1", "", "12", "24.00"}, {"G1", "", "12", "24.00"}}}},
         {{kStockIn, "R1", kAudit, "审核通过成功！", {{"G1", row("20", "40.00", "2.00")}}},
          {kStockOut,
           "C1",
           kAudit,
           "审核通过失败！原因：审核通过后，当前行货品的库存数量(8)将为负数！",
           {{"G1", row("20", "40.00", "2.00")}},
           1}}},

        {"a failure on the line posted last leaves the rows of the lines posted before it",
         false,
         {{kStockIn, "R1", {{"G1", "", "5", "10.00"}, {"G2", "", "5", "10.00"}, {"G3", "", "5", "10.00"}}},
          {kStockOut, "C1", {{"G1", "", "6", "12.00"}, {"G2", "", "1", "2.00"}, {"G3", "", "5", "10.00"}}}},
         {{kStockIn, "R1", kAudit, "审核通过成功！", {}},
          {kStockOut,
           "C1",
           kAudit,
           "审核通过失败！原因：审核通过后，当前行货品的库存数量(5)将为负数！",
           {{"G1", row("5", "10.00", "2.00")}, {"G2", row("5", "10.00", "2.00")}, {"G3", row("5", "10.00", "2.00")}},
           1}}},

        {"every line that would leave stock below zero is told in one message, in line order",
         false,
         {{kStockIn, "R1", {{"G1", "", "5", "10.00"}, {"G2", "", "5", "10.00"}, {"G3", "", "5", "10.00"}}},
          {kStockOut, "C1", {{"G1", "", "6", "12.00"}, {"G2", "", "1", "2.00"}, {"G3", "", "7", "14.00"}}}},
         {{kStockIn, "R1", kAudit, "审核通过成功！", {}},
          {kStockOut,
           "C1",
           kAudit,
           "审核通过失败！原因：审核通过后，第1行货品的库存数量(5)将为负数！\r\n审核通过后，第3行货品的库存数量(5)"
           "将为负数！",
           {{"G1", row("5", "10.00", "2.00")}, {"G2", row("5", "10.00", "2.00")}, {"G3", row("5", "10.00", "2.00")}},
           1}}},

        {"negative stock allowed: the quantity goes below zero and the last positive cost stays",
         true,
         {{kStockIn, "R1", {{"G1", "", "10", "25.00"}}}, {kStockOut, "C1", {{"G1", "", "15", "37.50"}}}},
         {{kStockIn, "R1", kAudit, "审核通过成功！", {{"G1", row("10", "25.00", "2.50")}}},
          {kStockOut, "C1", kAudit, "审核通过成功！", {{"G1", row("-5", "-12.50", "2.50")}}}}},

        {"a stock-in line of -2 and -4.00 takes 2 and 4.00 out",
         false,
         {{kStockIn, "R1", {{"G1", "", "10", "20.00"}}}, {kStockIn, "R2", {{"G1", "", "-2", "-4.00"}}}},
         {{kStockIn, "R1", kAudit, "审核通过成功！", {{"G1", row("10", "20.00", "2.00")}}},
          {kStockIn, "R2", kAudit, "审核通过成功！", {{"G1", row("8", "16.00", "2.00")}}}}},

        {"cancelling a stock-in whose goods were issued since is refused",
         false,
         {{kStockIn, "R1", {{"G1", "", "10", "20.00"}}}, {kStockOut, "C1", {{"G1", "", "6", "12.00"}}}},
         {{kStockIn, "R1", kAudit, "审核通过成功！", {}},
          {kStockOut, "C1", kAudit, "审核通过成功！", {{"G1", row("4", "8.00", "2.00")}}},
          {kStockIn,
           "R1",
           kCancel,
           "取消审核失败！原因：取消审核后，当前行货品的库存数量(4)将为负数！",
           {{"G1", row("4", "8.00", "2.00")}},
           1},
          {kStockOut, "C1", kCancel, "取消审核成功！", {{"G1", row("10", "20.00", "2.00")}}},
          {kStockIn, "R1", kCancel, "取消审核成功！", {{"G1", row("0", "0.00", "2.00")}}}}},

        {"the issue that empties a row takes the rounding residue, and its cancel restores exactly",
         false,
         {{kStockIn, "R1", {{"G1", "", "3", "10.00"}}},
          {kStockOut, "C1", {{"G1", "", "3", "9.99"}}},
          {kStockIn, "R2", {{"G1", "", "2", "4.00"}}}},
         {{kStockIn, "R1", kAudit, "审核通过成功！", {{"G1", row("3", "10.00", "3.33")}}},
          {kStockOut, "C1", kAudit, "审核通过成功！", {{"G1", row("0", "0.00", "3.33")}}},
          {kStockIn, "R2", kAudit, "审核通过成功！", {{"G1", row("2", "4.00", "2.00")}}},
          {kStockOut, "C1", kCancel, "取消审核成功！", {{"G1", row("5", "14.00", "2.80")}}}}},

        {"a receipt's cancel that empties a row leaves it the running sum, and every later step reverses exactly",
         false,
         {{kStockIn, "R1", {{"G1", "", "1", "10.00"}}},
          {kStockIn, "R2", {{"G1", "", "1", "20.00"}}},
          {kStockOut, "C1", {{"G1", "", "1", "15.00"}}},
          {kStockIn, "R3", {{"G1", "", "1", "10.00"}}}},
         {{kStockIn, "R1", kAudit, "审核通过成功！", {}},
          {kStockIn, "R2", kAudit, "审核通过成功！", {}},
          {kStockOut, "C1", kAudit, "审核通过成功！", {{"G1", row("1", "15.00", "15.00")}}},
          {kStockIn, "R2", kCancel, "取消审核成功！", {{"G1", row("0", "-5.00", "15.00")}}},
          {kStockIn, "R3", kAudit, "审核通过成功！", {{"G1", row("1", "5.00", "5.00")}}},
          {kStockIn, "R3", kCancel, "取消审核成功！", {{"G1", row("0", "-5.00", "5.00")}}},
          {kStockIn, "R2", kAudit, "审核通过成功！", {{"G1", row("1", "15.00", "15.00")}}}}},

        {"negative stock allowed: a receipt that brings a row back to zero keeps the running sum",
         true,
         {{kStockIn, "R1", {{"G1", "", "5", "50.00"}}},
          {kStockOut, "C1", {{"G1", "", "7", "70.00"}}},
          {kStockIn, "R2", {{"G1", "", "2", "24.00"}}},
          {kStockIn, "R3", {{"G1", "", "1", "12.00"}}}},
         {{kStockIn, "R1", kAudit, "审核通过成功！", {}},
          {kStockOut, "C1", kAudit, "审核通过成功！", {{"G1", row("-2", "-20.00", "10.00")}}},
          {kStockIn, "R2", kAudit, "审核通过成功！", {{"G1", row("0", "4.00", "10.00")}}},
          {kStockIn, "R3", kAudit, "审核通过成功！", {{"G1", row("1", "16.00", "16.00")}}},
          {kStockIn, "R3", kCancel, "取消审核成功！", {{"G1", row("0", "4.00", "16.00")}}},
          {kStockIn, "R2", kCancel, "取消审核成功！", {{"G1", row("-2", "-20.00", "16.00")}}}}},

        {"a document is audited once and cancelled once",
         false,
         {{kStockIn, "R1", {{"G1", "", "10", "20.00"}}}},
         {{kStockIn, "R1", kCancel, "取消审核失败！原因：该单还没有审核，不能取消审核！", {}},
          {kStockIn, "R1", kAudit, "审核通过成功！", {{"G1", row("10", "20.00", "2.00")}}},
          {kStockIn,
           "R1",
           kAudit,
           "审核通过失败！原因：该单已审核通过，不能重复审核！",
           {{"G1", row("10", "20.00", "2.00")}}},
          {kStockIn, "R1", kCancel, "取消审核成功！", {{"G1", row("0", "0.00", "2.00")}}},
          {kStockIn,
           "R1",
           kCancel,
           "取消审核失败！原因：该单还没有审核，不能取消审核！",
           {{"G1", row("0", "0.00", "2.00")}}}}},
    };
    return all;
}

// Runs each scenario on emptied stock and document tables, posting its steps in order. In the
// residue scenario, 10.00 over 3 gives cost 3.33, and the issue typed at 9.99 takes the whole
// 10.00 because it empties the row. Cancelling that issue after a receipt of 2 at 4.00 then gives
// 5 worth 14.00 at 14.00 / 5 = 2.80.
TEST_P(StockPostingTest, AuditsAndCancelsMoveStockAtMovingAverageCost)
{
    // Scenarios share one database and one options object; only the tables cleared below and
    // allowNegativeStock are reset between them.
    for (const Scenario &scenario : scenarios()) {
        // Names the scenario in any failure reported inside it.
        SCOPED_TRACE(scenario.name);
        // Clearing the stock, receipt and issue tables lets IDs such as R1 and C1 be added again,
        // and every scenario starts without stock rows.
        for (const char *table : {"KC_KCDTB", "RKD_ZB", "RKD_MX", "CKD_ZB", "CKD_MX"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        // Set per scenario, because the previous scenario may have left it true.
        options.allowNegativeStock = scenario.allowNegativeStock;
        for (const Document &document : scenario.documents)
            docs().addDocument(document.kind, QString::fromLatin1(document.id), QStringLiteral("01"), document.lines);

        // Each step sees the stock the steps before it left. In the running-sum scenario, receipts
        // of 1 at 10.00 and 1 at 20.00 give cost 15.00, and an issue leaves 1 worth 15.00.
        // Cancelling the 20.00 receipt leaves 0 worth -5.00, and a receipt of 1 at 10.00 then
        // gives 1 worth 5.00.
        for (const Step &step : scenario.steps) {
            const QString id = QString::fromLatin1(step.id);
            SCOPED_TRACE(std::string(step.action == kAudit ? "audit " : "cancel ") + step.id);
            // Captured so a refused step can be checked to leave the audit state and auditor
            // exactly as they were.
            const QString stateBefore = docs().auditState(step.kind, id);
            const QString auditorBefore = docs().auditor(step.kind, id);
            // Cleared so the count below covers this step alone.
            messages.messages.clear();

            const PostingOutcome outcome = post(step.kind, id, step.action);

            const QString expected = QString::fromUtf8(step.message);
            // Every step, success or refusal, tells the user exactly one message.
            ASSERT_EQ(messages.messages.size(), 1);
            EXPECT_EQ(messages.lastText(), expected);
            // A posting reports itself done exactly when its message is a success message.
            EXPECT_EQ(outcome.posted, expected.endsWith(QStringLiteral("成功！")));
            EXPECT_EQ(outcome.shortLine.value_or(-1), step.shortLine);
            // A successful audit sets the state to T and a successful cancel sets it to F, and
            // either one records the operator as auditor.
            if (outcome.posted) {
                EXPECT_EQ(docs().auditState(step.kind, id),
                          step.action == kAudit ? QStringLiteral("T") : QStringLiteral("F"));
                EXPECT_EQ(docs().auditor(step.kind, id), QStringLiteral("张三"));
            } else {
                EXPECT_EQ(docs().auditState(step.kind, id), stateBefore);
                EXPECT_EQ(docs().auditor(step.kind, id), auditorBefore);
            }
            // Only the listed goods are checked. With negative stock allowed, an issue of 7
            // against 5 at 10.00 leaves -2 worth -20.00, and a receipt of 2 at 24.00 then leaves 0
            // worth 4.00 with the cost still 10.00.
            for (const Expected &row : step.rows)
                EXPECT_EQ(docs().stock(QStringLiteral("01"), QString::fromLatin1(row.goods)), row.row) << row.goods;
        }
    }
}

// An issue that empties a row is written back onto its line as the amount it took, 10.00 rather
// than the typed 9.99, with price 3.33. The zero-quantity G2 line keeps its zeros.
TEST_P(StockPostingTest, TheResidueIsWrittenToTheLineThatTookIt)
{
    docs().addDocument(kStockIn, QStringLiteral("R1"), QStringLiteral("01"), {{"G1", "", "3", "10.00"}});
    docs().addDocument(kStockOut, QStringLiteral("C1"), QStringLiteral("01"),
                       {{"G1", "", "3", "9.99"}, {"G2", "", "0", "0"}});
    ASSERT_TRUE(post(kStockIn, QStringLiteral("R1")).posted);
    ASSERT_TRUE(post(kStockOut, QStringLiteral("C1")).posted) << messages.lastText().toStdString();

    // lineAmount gives the line's amount and then its price.
    EXPECT_EQ(docs().lineAmount(kStockOut, QStringLiteral("C1"), 1), std::pair(dec("10.00"), dec("3.33")));
    EXPECT_EQ(docs().lineAmount(kStockOut, QStringLiteral("C1"), 2), std::pair(dec("0"), dec("0"))) << "untouched";

    // Audit, cancel, audit: every row and the line stay where the first audit put them.
    ASSERT_TRUE(cancel(kStockOut, QStringLiteral("C1")).posted);
    // The cancel returns the full 10.00, so the row is back where the receipt left it.
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1")), row("3", "10.00", "3.33"));
    ASSERT_TRUE(post(kStockOut, QStringLiteral("C1")).posted);
    // The re-audit takes exactly 10.00 again and leaves the line's rewritten amount as the first
    // audit set it.
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1")), row("0", "0.00", "3.33"));
    EXPECT_EQ(docs().lineAmount(kStockOut, QStringLiteral("C1"), 1), std::pair(dec("10.00"), dec("3.33")));
}

// A price that follows a passed-on cent keeps the price places: 16.07 / 1.7 is 9.4529, not 9.45.
TEST_P(StockPostingTest, APriceRederivedFromAPassedOnCentKeepsThePricePlaces)
{
    // Four price places, so a cost such as 16.07 / 1.7 is kept as 9.4529.
    options.priceDecimals = 4;
    // Opening stock gives PART 1.7 worth 16.07 at cost 9.4529, and G1 3 worth 10.00 at 3.3333.
    docs().addDocument(kOpening, QStringLiteral("Q1"), QStringLiteral("01"),
                       {{"PART", "", "1.7", "16.07"}, {"G1", "", "3", "10.00"}});
    ASSERT_TRUE(post(kOpening, QStringLiteral("Q1")).posted);

    // The component's cost 9.4529 made 16.06 on the line; emptying the row passes the cent on.
    docs().addWithHeaderGoods(kAssembly, QStringLiteral("A1"), QStringLiteral("01"), {"KIT", "", "1.7", "16.06"},
                              {{"PART", "", "1.7", "16.06"}});
    ASSERT_TRUE(post(kAssembly, QStringLiteral("A1")).posted) << messages.lastText().toStdString();
    // The header and the component line both take the 16.07 that left PART, and the price is
    // rederived from it at four places.
    EXPECT_EQ(docs().headerAmount(kAssembly, QStringLiteral("A1")), std::pair(dec("16.07"), dec("9.4529")));
    EXPECT_EQ(docs().lineAmount(kAssembly, QStringLiteral("A1"), 1), std::pair(dec("16.07"), dec("9.4529")));
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("KIT")), row("1.7", "16.07", "9.4529"));

    // At four places, the line of the emptying issue gets 10.00 and 10.00 / 3 = 3.3333.
    docs().addDocument(kStockOut, QStringLiteral("C1"), QStringLiteral("01"), {{"G1", "", "3", "9.99"}});
    ASSERT_TRUE(post(kStockOut, QStringLiteral("C1")).posted) << messages.lastText().toStdString();
    EXPECT_EQ(docs().lineAmount(kStockOut, QStringLiteral("C1"), 1), std::pair(dec("10.00"), dec("3.3333")));
}

// For each kind, audit and then cancel return G1 and G2 to their starting quantity and amount, and
// a second audit reproduces the first audited rows exactly, cost included.
TEST_P(StockPostingTest, AuditCancelAuditReturnsEveryRowToTheSameState)
{
    struct Case {
        Kind kind;
        QList<Line> lines;
    };
    // G1 and G2 (batch B1) hold stock; G3 has no row yet.
    const QList<Case> cases = {
        {kStockIn,
         {{"G1", "", "3", "7.00"}, {"G2", "B1", "1.5", "2.25"}, {"G3", "", "4", "9.99"}, {"G1", "", "2", "5.00"}}},
        {kStockOut, {{"G1", "", "3", "7.50"}, {"G2", "B1", "5", "7.50"}, {"G1", "", "7", "17.51"}}},
        {kOpening, {{"G1", "", "1", "3.10"}, {"G3", "", "2", "2.00"}}},
        {kStocktake, {{"G1", "", "-2", "-5.00"}, {"G2", "B1", "0.25", "0.40"}, {"G3", "", "1", "1.00"}}},
    };
    // Each kind starts from the same two seeded rows, and its document ID is D_ followed by the
    // kind code, so documents of different kinds never clash.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.code);
        db().exec(QStringLiteral("DELETE FROM KC_KCDTB"));
        db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES "
                                 "('01', 'G1', '', 10, 25.00, 2.50), ('01', 'G2', 'B1', 5, 7.50, 1.50)"));
        const QString id = QStringLiteral("D_") + QString::fromLatin1(c.kind.code);
        docs().addDocument(c.kind, id, QStringLiteral("01"), c.lines);
        // G3 is read too, although it has no row before the first audit.
        const auto snapshot = [&] {
            return QList<StockRow>{docs().stock(QStringLiteral("01"), QStringLiteral("G1")),
                                   docs().stock(QStringLiteral("01"), QStringLiteral("G2"), QStringLiteral("B1")),
                                   docs().stock(QStringLiteral("01"), QStringLiteral("G3"))};
        };
        const QList<StockRow> before = snapshot();
        ASSERT_TRUE(post(c.kind, id).posted) << messages.lastText().toStdString();
        const QList<StockRow> audited = snapshot();
        // Guards against a kind whose audit leaves all three rows as they were.
        EXPECT_NE(audited, before);
        ASSERT_TRUE(cancel(c.kind, id).posted) << messages.lastText().toStdString();
        const QList<StockRow> cancelled = snapshot();
        // Only G1 and G2 are compared, and only their quantity and amount; costs and the G3 row
        // created by the audit are left out.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(cancelled[i].quantity, before[i].quantity) << i;
            EXPECT_EQ(cancelled[i].amount, before[i].amount) << i;
        }
        ASSERT_TRUE(post(c.kind, id).posted) << messages.lastText().toStdString();
        // The re-audit must match the first audit in every field of all three rows.
        EXPECT_EQ(snapshot(), audited);
    }
}

// Audit state values T and Y, in either letter case, count as audited and make a second audit
// fail; empty, F, N and NULL let the audit add 1 to G1.
TEST_P(StockPostingTest, OnlyTAndYInEitherCaseReadAsAudited)
{
    const struct {
        const char *state; // nullptr: NULL
        bool audited;
    } cases[] = {{"T", true}, {"t", true},  {"Y", true},  {"y", true},
                 {"", false}, {"F", false}, {"N", false}, {nullptr, false}};
    docs().addDocument(kStockIn, QStringLiteral("R1"), QStringLiteral("01"), {{"G1", "", "1", "1.00"}});
    // With 100 in stock, no cancel in the loop can drive G1 below zero.
    db().exec(QStringLiteral(
        "INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES ('01', 'G1', '', 100, 100.00, 1.00)"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state ? c.state : "NULL");
        // A null QVariant of string type stores SQL NULL in SH.
        db().exec(QStringLiteral("UPDATE RKD_ZB SET SH = ? WHERE ID = 'R1'"),
                  {c.state ? QVariant(QString::fromLatin1(c.state)) : QVariant(QMetaType(QMetaType::QString))});
        const Decimal before = docs().stock(QStringLiteral("01"), QStringLiteral("G1")).quantity;
        const PostingOutcome audit = post(kStockIn, QStringLiteral("R1"));
        // An audit succeeds exactly when the stored state did not already read as audited.
        EXPECT_EQ(audit.posted, !c.audited);
        if (c.audited)
            EXPECT_EQ(messages.lastText(), QStringLiteral("审核通过失败！原因：该单已审核通过，不能重复审核！"));
        else
            EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1")).quantity, before + 1);
        // Either way the document now reads as audited, and a cancel finds it so.
        EXPECT_TRUE(cancel(kStockIn, QStringLiteral("R1")).posted) << messages.lastText().toStdString();
    }
}

// A line whose batch is null posts to the empty batch. A cancel that empties a row leaves the row
// in place with zero quantity and amount and its cost unchanged.
TEST_P(StockPostingTest, MissingRowsAreCreatedAndEmptiedRowsStay)
{
    docs().addDocument(kStockIn, QStringLiteral("R1"), QStringLiteral("01"),
                       {{"G1", "", "2", "4.00"}, {"G2", "B1", "1", "1.00", "A"}, {"G3", nullptr, "1", "1.00"}});
    ASSERT_TRUE(post(kStockIn, QStringLiteral("R1")).posted);
    // Three distinct goods-and-batch keys make three rows.
    EXPECT_EQ(docs().stockRowCount(), 3);
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G3")), row("1", "1.00", "1.00"))
        << "a line without a batch posts to the empty batch";
    ASSERT_TRUE(cancel(kStockIn, QStringLiteral("R1")).posted);
    EXPECT_EQ(docs().stockRowCount(), 3);
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G2"), QStringLiteral("B1")), row("0", "0.00", "1.00"));
}

// A row inserted without PH gets the empty batch, while an explicit NULL batch is rejected with
// DbError.
TEST_P(StockPostingTest, AStockRowWrittenWithoutBatchHasTheEmptyBatch)
{
    db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, KCSL, KCJE, CBJJ) VALUES ('01', 'G1', 1, 2.00, 2.00)"));
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1")), row("1", "2.00", "2.00"));
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH) VALUES ('01', 'G2', NULL)")), DbError);
}

// Goods code and batch match regardless of letter case: G1/ab and g1/AB add up in one row, 2 worth
// 4.00 at 2.00, found again under G1/ab.
TEST_P(StockPostingTest, KeysDifferingOnlyInLetterCaseAreOneRow)
{
    docs().addDocument(kStockIn, QStringLiteral("R1"), QStringLiteral("01"),
                       {{"G1", "ab", "1", "1.00", "A"}, {"g1", "AB", "1", "3.00", "A"}});
    ASSERT_TRUE(post(kStockIn, QStringLiteral("R1")).posted) << messages.lastText().toStdString();
    EXPECT_EQ(docs().stockRowCount(), 1);
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1"), QStringLiteral("ab")), row("2", "4.00", "2.00"));
}

// A sink that notes whether the posting's transaction was still open when it was told something.
class WatchingSink : public RecordingMessageSink {
public:
    explicit WatchingSink(Database &db) : m_db(db) {}
    // Notes the transaction flag before handing the message to the recording base.
    MsgButton show(const Message &message) override
    {
        shownDuringTransaction = shownDuringTransaction || m_db.inTransaction();
        return RecordingMessageSink::show(message);
    }
    // Stays true once any message arrived while a transaction was open.
    bool shownDuringTransaction = false;

private:
    // Held by reference, so the sink must not outlive the database it watches.
    Database &m_db;
};

// 0.0001 worth 99999999.99 would cost 99999999.99 / 0.0001 = 999999999900, which is out of range.
// The warning comes after the commit and before the success message, and the row's cost is stored
// as 0.
TEST_P(StockPostingTest, ACostOutOfRangeIsToldAfterTheCommitAndBecomesZero)
{
    docs().addDocument(kStockIn, QStringLiteral("R1"), QStringLiteral("01"), {{"G1", "", "0.0001", "99999999.99"}});
    WatchingSink sink(db());
    // Posted with this sink instead of the fixture's messages, which is why postDocument is called
    // directly.
    ASSERT_TRUE(postDocument(db(), kStockIn.target(), kAudit, QStringLiteral("R1"), options, sink).posted);
    EXPECT_FALSE(sink.shownDuringTransaction);
    ASSERT_EQ(sink.messages.size(), 2);
    EXPECT_EQ(sink.messages[0].text, QStringLiteral("[成本均价]的值[999999999900]超出允许范围！"));
    EXPECT_EQ(sink.messages[1].text, QStringLiteral("审核通过成功！"));
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1")), row("0.0001", "99999999.99", "0"));
}

// Opening stock of 3 worth 10.00 costs 3.33; the transfer typed at 9.99 empties warehouse 01 and
// carries the full 10.00 to warehouse 02.
TEST_P(StockPostingTest, ATransferMovesTheValueItTookOutIncludingTheResidue)
{
    docs().addDocument(kOpening, QStringLiteral("Q1"), QStringLiteral("01"), {{"G1", "", "3", "10.00"}});
    ASSERT_TRUE(post(kOpening, QStringLiteral("Q1")).posted);
    docs().addTransfer(QStringLiteral("T1"), QStringLiteral("01"), QStringLiteral("02"), {{"G1", "", "3", "9.99"}});
    docs().addTransfer(QStringLiteral("T2"), QStringLiteral("01"), QStringLiteral("02"), {{"G1", "", "1", "3.33"}});

    ASSERT_TRUE(post(kTransfer, QStringLiteral("T1")).posted) << messages.lastText().toStdString();
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1")), row("0", "0.00", "3.33"));
    EXPECT_EQ(docs().stock(QStringLiteral("02"), QStringLiteral("G1")), row("3", "10.00", "3.33"));
    EXPECT_EQ(docs().lineAmount(kTransfer, QStringLiteral("T1"), 1).first, dec("10.00"));

    // With warehouse 01 empty, a second transfer of 1 is refused, and the message names the
    // outgoing warehouse.
    EXPECT_FALSE(post(kTransfer, QStringLiteral("T2")).posted);
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("审核通过失败！原因：审核通过后，调出仓库当前行货品的库存数量(0)将为负数！"));

    // The cancel moves the same 10.00 back, and the target row keeps its cost 3.33.
    ASSERT_TRUE(cancel(kTransfer, QStringLiteral("T1")).posted);
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1")), row("3", "10.00", "3.33"));
    EXPECT_EQ(docs().stock(QStringLiteral("02"), QStringLiteral("G1")), row("0", "0.00", "3.33"));
}

// The header goods is posted before the lines: S1 takes the box out first, and S2 fails on the
// header, reported as shortLine 0.
TEST_P(StockPostingTest, SplitAndAssemblyPostTheHeaderGoodsFirst)
{
    docs().addDocument(kOpening, QStringLiteral("Q1"), QStringLiteral("01"),
                       {{"BOX", "", "1", "10.00"}, {"PART", "", "2", "20.00"}});
    ASSERT_TRUE(post(kOpening, QStringLiteral("Q1")).posted);

    docs().addWithHeaderGoods(kSplit, QStringLiteral("S1"), QStringLiteral("01"), {"BOX", "", "1", "10.00"},
                              {{"PIECE", "", "10", "10.00"}});
    ASSERT_TRUE(post(kSplit, QStringLiteral("S1")).posted) << messages.lastText().toStdString();
    // BOX empties but keeps its cost 10.00, and the 10 pieces take its 10.00 at 1.00 each.
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("BOX")), row("0", "0.00", "10.00"));
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("PIECE")), row("10", "10.00", "1.00"));
    docs().addWithHeaderGoods(kSplit, QStringLiteral("S2"), QStringLiteral("01"), {"BOX", "", "1", "10.00"},
                              {{"PIECE", "", "10", "10.00"}});
    EXPECT_EQ(post(kSplit, QStringLiteral("S2")).shortLine, 0);
    EXPECT_EQ(messages.lastText(), QStringLiteral("审核通过失败！原因：审核通过后，拆零货品的库存数量(0)将为负数！"));

    // KIT takes PART's 20.00 plus LABOUR's 5.00; LABOUR's last field marks it as taking no stock
    // row.
    docs().addWithHeaderGoods(kAssembly, QStringLiteral("A1"), QStringLiteral("01"), {"KIT", "", "1", "25.00"},
                              {{"PART", "", "2", "20.00"}, {"LABOUR", "", "1", "5.00", "N"}});
    ASSERT_TRUE(post(kAssembly, QStringLiteral("A1")).posted) << messages.lastText().toStdString();
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("KIT")), row("1", "25.00", "25.00"));
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("PART")), row("0", "0.00", "10.00"));
    // The four rows are BOX, PIECE, PART and KIT.
    EXPECT_EQ(docs().stockRowCount(), 4) << "a component without stock keeping gets no row";
}

// A row of 1000 worth 3333.33 costs 3.33: the document says 3330.00, the emptied row gives 3333.33.
TEST_P(StockPostingTest, SplitAndAssemblyPassTheEmptiedRowsResidueToTheirOtherSide)
{
    docs().addDocument(kOpening, QStringLiteral("Q1"), QStringLiteral("01"),
                       {{"BOX", "", "1000", "3333.33"}, {"PART", "", "1000", "3333.33"}});
    ASSERT_TRUE(post(kOpening, QStringLiteral("Q1")).posted);

    // The document states 3330.00 for the 1000 boxes, but emptying the row takes 3333.33, which
    // passes to the 12000 pieces at 3333.33 / 12000 = 0.28.
    docs().addWithHeaderGoods(kSplit, QStringLiteral("S1"), QStringLiteral("01"), {"BOX", "", "1000", "3330.00"},
                              {{"PIECE", "", "12000", "3330.00"}});
    ASSERT_TRUE(post(kSplit, QStringLiteral("S1")).posted) << messages.lastText().toStdString();
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("BOX")), row("0", "0.00", "3.33"));
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("PIECE")), row("12000", "3333.33", "0.28"));
    // The header carries the amount that actually left the box row, with its cost 3.33.
    EXPECT_EQ(docs().headerAmount(kSplit, QStringLiteral("S1")), std::pair(dec("3333.33"), dec("3.33")));
    EXPECT_EQ(docs().lineAmount(kSplit, QStringLiteral("S1"), 1), std::pair(dec("3333.33"), dec("0.28")));
    // The cancel puts the full 3333.33 back on BOX and empties PIECE.
    ASSERT_TRUE(cancel(kSplit, QStringLiteral("S1")).posted);
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("BOX")), row("1000", "3333.33", "3.33"));
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("PIECE")), row("0", "0.00", "0.28"));

    // The labour line goes into the product's value without leaving any stock.
    docs().addWithHeaderGoods(kAssembly, QStringLiteral("A1"), QStringLiteral("01"), {"KIT", "", "1", "3335.00"},
                              {{"PART", "", "1000", "3330.00"}, {"LABOUR", "", "1", "5.00", "N"}});
    ASSERT_TRUE(post(kAssembly, QStringLiteral("A1")).posted) << messages.lastText().toStdString();
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("PART")), row("0", "0.00", "3.33"));
    // 3333.33 from PART plus 5.00 of labour makes 3338.33, more than the typed 3335.00.
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("KIT")), row("1", "3338.33", "3338.33"));
    EXPECT_EQ(docs().headerAmount(kAssembly, QStringLiteral("A1")), std::pair(dec("3338.33"), dec("3338.33")));
    EXPECT_EQ(docs().lineAmount(kAssembly, QStringLiteral("A1"), 1), std::pair(dec("3333.33"), dec("3.33")));
    ASSERT_TRUE(cancel(kAssembly, QStringLiteral("A1")).posted);
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("PART")), row("1000", "3333.33", "3.33"));
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("KIT")), row("0", "0.00", "3338.33"));
}

// Receipts of 3 at 30.00 and 4 at 48.00 give 7 worth 78.00 at 78.00 / 7 = 11.14. The issue typed
// as 7 × 11.14 = 77.98 empties the row, so its line becomes 78.00 and the header total follows it.
TEST_P(StockPostingTest, TheHeaderTotalFollowsTheLineAmountsThePostingRewrote)
{
    docs().addDocument(kStockIn, QStringLiteral("R1"), QStringLiteral("01"),
                       {{"G1", "", "3", "30.00"}, {"G1", "", "4", "48.00"}});
    ASSERT_TRUE(post(kStockIn, QStringLiteral("R1")).posted);
    docs().addDocument(kStockOut, QStringLiteral("C1"), QStringLiteral("01"), {{"G1", "", "7", "77.98"}});
    // Header totals are seeded to match the typed line, so the check below sees the posting's
    // rewrite.
    db().exec(QStringLiteral("UPDATE CKD_ZB SET ZJE = 77.98, ZSL = 7 WHERE ID = 'C1'"));

    ASSERT_TRUE(post(kStockOut, QStringLiteral("C1")).posted);
    EXPECT_EQ(docs().lineAmount(kStockOut, QStringLiteral("C1"), 1).first, dec("78.00"));
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT ZJE FROM CKD_ZB WHERE ID = 'C1'")), 2), dec("78.00"));
    // The header quantity stays at the line total of 7.
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT ZSL FROM CKD_ZB WHERE ID = 'C1'")), 4), dec("7"));
}

// With negative stock allowed, goods missing from BM_SP only fail a stocktake, which lists each
// such line and names the first one; the other kinds post and cancel such goods as usual.
TEST_P(StockPostingTest, OnlyAStocktakeRefusesGoodsThatDoNotExist)
{
    struct Case {
        const char *name;
        std::function<void()> add;
        Kind kind;
        const char *id;
        const char *message; // nullptr: posted all the same
        int shortLine = -1;
    };
    const QList<Case> cases = {
        {"a stocktake line of an unknown code",
         [&] {
             docs().addDocument(kStocktake, QStringLiteral("P1"), QStringLiteral("01"),
                                {{"G1", "", "1", "1.00"}, {"A0O1", "", "5", "0.00"}, {"A0O2", "", "1", "0.00"}});
         },
         kStocktake, "P1", "审核通过失败！原因：第2行货品[A0O1]不存在！\r\n第3行货品[A0O2]不存在！", 2},
        {"a stock-in line",
         [&] {
             docs().addDocument(kStockIn, QStringLiteral("R1"), QStringLiteral("01"), {{"A0O1", "", "1", "1.00"}});
         },
         kStockIn, "R1", nullptr},
        {"an opening-stock line",
         [&] {
             docs().addDocument(kOpening, QStringLiteral("Q1"), QStringLiteral("01"), {{"A0O1", "", "1", "1.00"}});
         },
         kOpening, "Q1", nullptr},
        {"a transfer line",
         [&] {
             docs().addTransfer(QStringLiteral("T1"), QStringLiteral("01"), QStringLiteral("02"),
                                {{"A0O1", "", "1", "1.00"}});
         },
         kTransfer, "T1", nullptr},
        {"the goods a split takes apart",
         [&] {
             docs().addWithHeaderGoods(kSplit, QStringLiteral("S1"), QStringLiteral("01"), {"A0O1", "", "1", "1.00"},
                                       {{"G1", "", "1", "1.00"}});
         },
         kSplit, "S1", nullptr},
    };
    // Lets the split take absent goods below zero.
    options.allowNegativeStock = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("DELETE FROM KC_KCDTB"));
        c.add();
        // Runs after the document is added, so its lines refer to goods codes starting with A0O
        // that no longer exist.
        db().exec(QStringLiteral("DELETE FROM BM_SP WHERE BM LIKE 'A0O%'"));
        const PostingOutcome outcome = post(c.kind, QString::fromLatin1(c.id));
        if (c.message) {
            EXPECT_FALSE(outcome.posted);
            EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message));
            EXPECT_EQ(outcome.shortLine, c.shortLine);
            // A refused stocktake posts nothing at all.
            EXPECT_EQ(docs().stockRowCount(), 0);
            EXPECT_EQ(docs().auditState(c.kind, QString::fromLatin1(c.id)), QStringLiteral("F"));
            continue;
        }
        ASSERT_TRUE(outcome.posted) << messages.lastText().toStdString();
        EXPECT_EQ(docs().auditState(c.kind, QString::fromLatin1(c.id)), QStringLiteral("T"));
        // abs, because the split takes A0O1 out, leaving -1, while the other kinds add 1.
        EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("A0O1")).quantity.abs(), dec("1"));
        ASSERT_TRUE(cancel(c.kind, QString::fromLatin1(c.id)).posted) << messages.lastText().toStdString();
        const StockRow emptied = docs().stock(QStringLiteral("01"), QStringLiteral("A0O1"));
        // The cancel reverses the audit exactly, even for goods that no longer exist.
        EXPECT_TRUE(emptied.quantity.isZero() && emptied.amount.isZero()) << emptied;
    }
}

// Receipts are posted with the stock-in additions extension. A cancel that empties a row leaves
// the line's amount, its price and the header total as typed, and the goods price in BM_SP follows
// the receipt's own price.
TEST_P(StockPostingTest, PostingNeverRewritesAReceiptsTypedAmountNorThePriceTakenFromIt)
{
    const PostingExtension stockIn = postStockInAdditions;
    const auto postStockIn = [&](const char *id, PostingAction action) {
        return postDocument(db(), kStockIn.target(), action, QString::fromLatin1(id), options, messages, stockIn)
            .posted;
    };
    const auto total = [&](const char *id) {
        return toDecimal(db().scalar(QStringLiteral("SELECT ZJE FROM RKD_ZB WHERE ID = ?"), {QString::fromLatin1(id)}),
                         2);
    };
    const auto price = [&] {
        return toDecimal(db().scalar(QStringLiteral("SELECT DJ FROM BM_SP WHERE BM = 'G1'")), 4);
    };

    // The cancel of a receipt empties a row that an issue at average cost left 1.00 short.
    docs().addDocument(kStockIn, QStringLiteral("R1"), QStringLiteral("01"), {{"G1", "", "3", "10.00"}});
    docs().addDocument(kStockIn, QStringLiteral("R2"), QStringLiteral("01"), {{"G1", "", "2", "5.00"}});
    // Seeds R1's header total, so the cancel below can be seen to leave it untouched.
    db().exec(QStringLiteral("UPDATE RKD_ZB SET ZJE = 10.00 WHERE ID = 'R1'"));
    docs().addDocument(kStockOut, QStringLiteral("C1"), QStringLiteral("01"), {{"G1", "", "2", "6.00"}});
    // R1 and R2 give 5 worth 15.00 at 3.00, and the issue of 2 takes 6.00, leaving 3 worth 9.00.
    // Cancelling R1 takes 3 and 10.00, leaving 0 worth -1.00.
    ASSERT_TRUE(postStockIn("R1", kAudit));
    ASSERT_TRUE(postStockIn("R2", kAudit));
    ASSERT_TRUE(post(kStockOut, QStringLiteral("C1")).posted);
    ASSERT_TRUE(postStockIn("R1", kCancel)) << messages.lastText().toStdString();
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1")), row("0", "-1.00", "3.00"));
    EXPECT_EQ(docs().lineAmount(kStockIn, QStringLiteral("R1"), 1), std::pair(dec("10.00"), dec("3.33")));
    EXPECT_EQ(total("R1"), dec("10.00"));
    ASSERT_TRUE(postStockIn("R1", kAudit));
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1")), row("3", "9.00", "3.00"));
    // Re-auditing R1 sets the goods price to the line's 3.33, not to the row's cost of 3.00.
    EXPECT_EQ(price(), dec("3.33"));

    // A receipt that brings a row below zero back to zero keeps its amount and gives its own price.
    db().exec(
        QStringLiteral("UPDATE KC_KCDTB SET KCSL = -2, KCJE = -5.00, CBJJ = 2.50 WHERE CKBM = '01' AND SPBM = 'G1'"));
    // Lets the seeded row stand at -2 while R3 is audited and cancelled.
    options.allowNegativeStock = true;
    docs().addDocument(kStockIn, QStringLiteral("R3"), QStringLiteral("01"), {{"G1", "", "2", "6.00"}});
    ASSERT_TRUE(postStockIn("R3", kAudit));
    // -5.00 + 6.00 leaves 1.00 on an empty row. Its cost stays 2.50, while the line and the goods
    // price take 6.00 / 2 = 3.00.
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1")), row("0", "1.00", "2.50"));
    EXPECT_EQ(docs().lineAmount(kStockIn, QStringLiteral("R3"), 1), std::pair(dec("6.00"), dec("3.00")));
    EXPECT_EQ(price(), dec("3.00"));
    ASSERT_TRUE(postStockIn("R3", kCancel));
    // The cancel restores the seeded row and leaves the line and the goods price as they were.
    EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1")), row("-2", "-5.00", "2.50"));
    EXPECT_EQ(docs().lineAmount(kStockIn, QStringLiteral("R3"), 1), std::pair(dec("6.00"), dec("3.00")));
    EXPECT_EQ(price(), dec("3.00"));
}

// A line of zero quantity moves no stock and loses its amount but keeps its price, so the header
// total is only G2's 2.00. Auditing again after a cancel gives the same rows.
TEST_P(StockPostingTest, ALineOfNoQuantityMovesNoValue)
{
    struct Case {
        Kind kind;
        const char *id;
    };
    // A count equal to the book with an amount typed anyway, and a received line of no quantity.
    const Case cases[] = {{kStocktake, "P1"}, {kStockIn, "R1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.code);
        db().exec(QStringLiteral("DELETE FROM KC_KCDTB"));
        const QString id = QString::fromLatin1(c.id);
        docs().addDocument(c.kind, id, QStringLiteral("01"), {{"G1", "", "0", "5.00"}, {"G2", "", "1", "2.00"}});
        db().exec(QStringLiteral("UPDATE %1 SET DJ = 5 WHERE ID = ? AND XH = 1").arg(c.kind.target().lineTable), {id});
        // G1 starts at zero with cost 1.00, which the zero line must not change.
        db().exec(QStringLiteral(
            "INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES ('01', 'G1', '', 0, 0, 1.00)"));

        ASSERT_TRUE(post(c.kind, id).posted) << messages.lastText().toStdString();
        EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1")), row("0", "0.00", "1.00"));
        EXPECT_EQ(docs().lineAmount(c.kind, id, 1), std::pair(dec("0"), dec("5")))
            << "the amount goes, the price stays";
        // The header total counts only the amounts left on the lines after posting.
        EXPECT_EQ(
            toDecimal(
                db().scalar(QStringLiteral("SELECT ZJE FROM %1 WHERE ID = ?").arg(c.kind.target().headerTable), {id}),
                2),
            dec("2.00"));
        ASSERT_TRUE(cancel(c.kind, id).posted);
        ASSERT_TRUE(post(c.kind, id).posted);
        EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G1")), row("0", "0.00", "1.00"));
        EXPECT_EQ(docs().stock(QStringLiteral("01"), QStringLiteral("G2")), row("1", "2.00", "2.00"));
    }
}

// The source row is emptied by the transfer, and so is the target row, which stood below zero at
// another cost: the line holds one amount, the one that left the source, and the target receives it.
TEST_P(StockPostingTest, ATransferThatEmptiesBothRowsMovesOneAmountThroughAuditCancelAndReaudit)
{
    // The issue from warehouse 02 needs this, because 02 holds no stock.
    options.allowNegativeStock = true;
    docs().addDocument(kOpening, QStringLiteral("Q1"), QStringLiteral("01"), {{"G1", "", "3", "10.00"}});
    docs().addDocument(kStockOut, QStringLiteral("C1"), QStringLiteral("02"), {{"G1", "", "3", "7.50"}});
    ASSERT_TRUE(post(kOpening, QStringLiteral("Q1")).posted);
    // Warehouse 02 now stands at -3 worth -7.50.
    ASSERT_TRUE(post(kStockOut, QStringLiteral("C1")).posted);
    docs().addTransfer(QStringLiteral("T1"), QStringLiteral("01"), QStringLiteral("02"), {{"G1", "", "3", "9.99"}});
    const auto rows = [&] {
        return std::pair(docs().stock(QStringLiteral("01"), QStringLiteral("G1")),
                         docs().stock(QStringLiteral("02"), QStringLiteral("G1")));
    };
    const auto before = rows();

    // Two rounds show that a re-audit after a cancel moves the same 10.00 again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(post(kTransfer, QStringLiteral("T1")).posted) << messages.lastText().toStdString();
        EXPECT_EQ(docs().lineAmount(kTransfer, QStringLiteral("T1"), 1).first, dec("10.00"));
        // The source empties at cost 3.33, and the target gets -7.50 + 10.00 = 2.50 on zero
        // quantity, with its cost reading 0.
        EXPECT_EQ(rows(), std::pair(row("0", "0.00", "3.33"), row("0", "2.50", "0")));
        ASSERT_TRUE(cancel(kTransfer, QStringLiteral("T1")).posted);
        // The cancel returns both rows exactly to their state before the first audit.
        EXPECT_EQ(rows(), before);
    }
}

// An order document, inserted straight into DHD_ZB and DHD_MX, is audited without creating any
// stock row.
TEST_P(StockPostingTest, AKindWithoutStockEffectOnlyChangesItsAuditState)
{
    db().exec(QStringLiteral("INSERT INTO DHD_ZB (ID, SH) VALUES ('P1', 'F')"));
    db().exec(QStringLiteral("INSERT INTO DHD_MX (ID, XH, SPBM, SL, JE) VALUES ('P1', 1, 'G1', 5, 10.00)"));
    ASSERT_TRUE(post(kOrder, QStringLiteral("P1")).posted);
    EXPECT_EQ(docs().auditState(kOrder, QStringLiteral("P1")), QStringLiteral("T"));
    EXPECT_EQ(docs().stockRowCount(), 0);
}

// The targets are a mismatched header and line, a header name with SQL appended, the stock table
// itself, and the lowercase names of the receipt pair. Each is refused with the invalid-table
// message before anything is written.
TEST_P(StockPostingTest, TablesOutsideTheDocumentKindsAreRefused)
{
    docs().addDocument(kStockIn, QStringLiteral("R1"), QStringLiteral("01"), {{"G1", "", "1", "1.00"}});
    const QList<PostingTarget> targets = {
        {QStringLiteral("RKD_ZB"), QStringLiteral("CKD_MX"), StockEffect::LinesIn},
        {QStringLiteral("RKD_ZB SET SH = 'T' --"), QStringLiteral("RKD_MX"), StockEffect::LinesIn},
        {QStringLiteral("KC_KCDTB"), QStringLiteral("RKD_MX"), StockEffect::LinesIn},
        {QStringLiteral("rkd_zb"), QStringLiteral("rkd_mx"), StockEffect::LinesIn},
    };
    for (const PostingTarget &target : targets) {
        EXPECT_FALSE(postDocument(db(), target, kAudit, QStringLiteral("R1"), options, messages).posted);
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("审核通过失败！原因：无效的单据表")))
            << messages.lastText().toStdString();
    }
    // R1 itself stays unaudited and no stock row appears.
    EXPECT_EQ(docs().auditState(kStockIn, QStringLiteral("R1")), QStringLiteral("F"));
    EXPECT_EQ(docs().stockRowCount(), 0);
}

TEST_P(StockPostingTest, TheWarningsOfAFailedPostingAreDropped)
{
    // The first line posted (the last) draws a cost warning; the next one fails.
    docs().addDocument(kStockIn, QStringLiteral("R1"), QStringLiteral("01"),
                       {{"G2", "", "-1", "-1.00"}, {"G1", "", "0.0001", "99999999.99"}});
    // The cost warning raised for G1 is dropped along with the failed posting, so only the failure
    // reaches the user.
    EXPECT_FALSE(post(kStockIn, QStringLiteral("R1")).posted);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("审核通过失败！原因：审核通过后，当前行货品的库存数量(0)将为负数！"));
    // Neither line leaves a row behind.
    EXPECT_EQ(docs().stockRowCount(), 0);
}

// The sink keeps a warning and a question and answers the question No. Its first showIn passes
// both on in order, and the second shows nothing more.
TEST(DeferredMessageSink, ShowsWhatItKeptInOrderOnce)
{
    DeferredMessageSink kept;
    kept.warn(QStringLiteral("一"));
    EXPECT_FALSE(kept.confirm(QStringLiteral("二？"))) << "a question gets its default answer, No";
    RecordingMessageSink shown;
    kept.showIn(shown);
    kept.showIn(shown);
    ASSERT_EQ(shown.messages.size(), 2);
    EXPECT_EQ(shown.messages[0].text, QStringLiteral("一"));
    EXPECT_EQ(shown.messages[1].text, QStringLiteral("二？"));
}

// Each TEST_P above runs once for every engine this macro sets up.
INSTANTIATE_ON_BOTH_ENGINES(StockPostingTest);

} // namespace
