/*
 * Tests the split document, which breaks one source goods into its result goods. The tests cover
 * the recalculation of result lines from the header quantity and amount, editing and checking a
 * split session, and auditing and cancelling it against stock. They also cover the point-of-sale
 * wrapper that feeds a stock-out line. recalculateSplitLines and absorbSplitResidue run directly
 * on SplitLine lists. The fixture seeds two split definitions in BM_SP and SP_SPLIT, and start()
 * opens a fresh session under kNumber whose SplitDocument rules the tests drive; linesText renders
 * each line as goods, batch, quantity x price = amount.
 */
#include "depotrix/documents/split/SplitDocument.h"
#include "depotrix/documents/posting/PostingAuditor.h"
#include "depotrix/documents/split/PointOfSaleSplit.h"
#include "depotrix/documents/split/SplitRecalculation.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// Every session in these tests, split or stock-out, is opened under this number.
const QString kNumber = QStringLiteral("240310001100001");

Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

// Fills SplitLine in brace order: per-unit count and cost share in percent, then quantity, price
// and amount, which default to zero because recalculation fills them.
SplitLine splitLine(const char *number, const char *share, const char *quantity = "0", const char *price = "0",
                    const char *amount = "0")
{
    return {dec(number), dec(share), dec(quantity), dec(price), dec(amount)};
}

TEST(SplitRecalculationTest, LinesFollowTheHeaderAndTheCurrentLineTakesTheResidue)
{
    // Each case gives lines with only count and share, plus the header quantity and amount, and
    // the lines expected after both steps: 12 per carton at 100 % of 30.00 gives 12 pieces at 2.5.
    struct Case {
        const char *name;
        QList<SplitLine> lines;
        const char *quantity;
        const char *amount;
        QList<SplitLine> expected;
    } cases[] = {
        {"one carton into twelve pieces",
         {splitLine("12", "100")},
         "1",
         "30.00",
         {splitLine("12", "100", "12", "2.5", "30")}},
        {"three shares of 10.00",
         {splitLine("1", "33.33"), splitLine("1", "33.33"), splitLine("1", "33.34")},
         "1",
         "10.00",
         {splitLine("1", "33.33", "1", "3.34", "3.34"), splitLine("1", "33.33", "1", "3.33", "3.33"),
          splitLine("1", "33.34", "1", "3.33", "3.33")}},
        {"three of 100.00",
         {splitLine("1", "33.33"), splitLine("1", "33.33"), splitLine("1", "33.34")},
         "3",
         "300.00",
         {splitLine("1", "33.33", "3", "33.33", "99.99"), splitLine("1", "33.33", "3", "33.33", "99.99"),
          splitLine("1", "33.34", "3", "33.34", "100.02")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<SplitLine> lines = c.lines;
        // An empty optional means no line rounded to zero, so every line was recalculated.
        ASSERT_FALSE(recalculateSplitLines(lines, dec(c.quantity), dec(c.amount), 2, 2));
        absorbSplitResidue(lines, dec(c.amount), 0, 2);
        EXPECT_EQ(lines, c.expected);
    }
}

TEST(SplitRecalculationTest, ALineRoundingToQuantityZeroIsNamedAndNothingChanges)
{
    QList<SplitLine> lines{splitLine("2", "50"), splitLine("0.001", "50")};
    const QList<SplitLine> before = lines;
    EXPECT_EQ(recalculateSplitLines(lines, dec("1"), dec("10"), 2, 2), std::optional<int>(1));
    EXPECT_EQ(lines, before);
}

// X100 (a carton costed "M", price 50) splits into 12 of A001 ("M") at 100 %; Y200 (costed "A",
// price 40) splits into 2 of B002 ("A") and 3 of 1250 ("M") at 60 / 40 %.
class SplitDocumentTest : public DocumentTest {
protected:
    void prepare() override
    {
        DocumentTest::prepare();
        // Prices round to two decimals, which the 1.33, 2.67 and 5.33 prices below depend on.
        login.priceDecimals = 2;
        const QString sp = QStringLiteral("INSERT INTO BM_SP (BM, MC, JLDW, DJ, CB_FLAG, QY_FLAG, JP, LB) "
                                          "VALUES (?, ?, '箱', ?, ?, 'T', ?, '01')");
        db().exec(
            sp, {QStringLiteral("X100"), QStringLiteral("可乐整箱"), 50, QStringLiteral("M"), QStringLiteral("KLZX")});
        db().exec(
            sp, {QStringLiteral("Y200"), QStringLiteral("啤酒整箱"), 40, QStringLiteral("A"), QStringLiteral("PJZX")});
        const QString def = QStringLiteral("INSERT INTO SP_SPLIT (SPBM, SPLIT_SPBM, SPMC, JLDW, SPLIT_NUM, CBBL, XH) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?)");
        db().exec(def, {QStringLiteral("X100"), QStringLiteral("A001"), QStringLiteral("可乐"), QStringLiteral("瓶"),
                        12, 100, 1});
        db().exec(def, {QStringLiteral("Y200"), QStringLiteral("B002"), QStringLiteral("啤酒"), QStringLiteral("瓶"), 2,
                        60, 1});
        db().exec(def, {QStringLiteral("Y200"), QStringLiteral("1250"), QStringLiteral("螺丝"), QStringLiteral("个"), 3,
                        40, 2});
    }
    // A new split document in warehouse 01.
    void start()
    {
        // Replaces any earlier session, so split must be taken again from the new one.
        s = session(DocumentKind::Split, &auditor);
        // Points into *s and is valid only while s holds this session.
        split = &s->kindRules<SplitDocument>();
        ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    }
    using DocumentTest::linesText;
    QStringList linesText() { return linesText(*s); }
    // Reads a decimal column of header row 0.
    Decimal head(const char *column) { return s->header().decimal(0, QString::fromLatin1(column)); }

    // Declared before s, so the session that receives its address is destroyed first.
    PostingAuditor auditor{messages};
    std::unique_ptr<DocumentSession> s;
    SplitDocument *split = nullptr;
};

TEST_P(SplitDocumentTest, ACartonSplitsIntoPiecesAndTheAuditMovesItsValue)
{
    // addStock takes goods, batch, quantity and unit cost: one carton of X100 at 30.00 gives JE
    // 30, and 30 over 12 pieces gives 2.5.
    addStock("X100", "", "5", "30.00");
    start();
    ASSERT_TRUE(split->chooseSource(QStringLiteral("X100"), GoodsMatch::CodeBarcodeOrInitials));
    EXPECT_EQ(head("SL"), Decimal(1));
    EXPECT_EQ(head("JE"), Decimal(30));
    EXPECT_EQ(linesText(), QStringList{QStringLiteral("A001  12x2.5=30")});
    // Quantity 2 doubles the line: 24 pieces, amount 60.
    ASSERT_TRUE(split->enterQuantity(QStringLiteral("2")));
    EXPECT_EQ(linesText(), QStringList{QStringLiteral("A001  24x2.5=60")});
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    // The audit takes 2 cartons from 5, adds 24 pieces of A001 and sets SH to T in CLD_ZB.
    EXPECT_EQ(stockQuantity("X100"), Decimal(3));
    EXPECT_EQ(stockQuantity("A001"), Decimal(24));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SH FROM CLD_ZB WHERE ID = ?"), {kNumber}).toString(),
              QStringLiteral("T"));
}

TEST_P(SplitDocumentTest, ATypedLinePriceIsSetBackByTheResidue)
{
    addStock("Y200", "P1", "5", "10.00");
    start();
    ASSERT_TRUE(split->chooseSource(QStringLiteral("Y200"), GoodsMatch::Code));
    // Batch P1 costs 10: B002 takes 60 % (6 over 2 pieces, 3 each) and 1250 takes 40 % (4 over 3
    // pieces, 1.33). Only the B002 line carries the batch.
    EXPECT_EQ(linesText(), (QStringList{QStringLiteral("B002 P1 2x3=6"), QStringLiteral("1250  3x1.33=4")}));
    // The price edit is accepted, but the amount still comes from the share, so the residue step
    // sets the price back to 1.33.
    ASSERT_TRUE(s->lineEntry().userEdit(1, QStringLiteral("DJ"), QStringLiteral("2")));
    EXPECT_EQ(linesText(), (QStringList{QStringLiteral("B002 P1 2x3=6"), QStringLiteral("1250  3x1.33=4")}));
    // A result line's quantity cannot be typed; it follows the header.
    EXPECT_FALSE(s->lineEntry().userEdit(1, QStringLiteral("SL"), QStringLiteral("9")));
    EXPECT_FALSE(s->lineEntry().userEdit(1, QStringLiteral("PH"), QStringLiteral("P9"))); // not a batch goods line
}

TEST_P(SplitDocumentTest, ABatchEnteredAfterTheQuantityRebuildsTheLinesAtItsCost)
{
    addStock("Y200", "P1", "5", "10.00");
    // P2 is stocked at cost 0 to reach the fallback to the goods price.
    addStock("Y200", "P2", "5", "0");
    start();
    ASSERT_TRUE(split->chooseSource(QStringLiteral("Y200"), GoodsMatch::Code));
    ASSERT_TRUE(split->enterQuantity(QStringLiteral("5")));
    ASSERT_TRUE(split->enterBatch(QStringLiteral("P2")));
    // P2 has no cost: the goods price 40 applies.
    EXPECT_EQ(head("DJ"), Decimal(40));
    EXPECT_EQ(head("JE"), Decimal(200));
    // Quantity 5 at 40 is 200: 60 % is 120 over 10 pieces, and 40 % is 80 over 15 pieces, 5.33
    // each.
    EXPECT_EQ(linesText(), (QStringList{QStringLiteral("B002 P2 10x12=120"), QStringLiteral("1250  15x5.33=80")}));
    // The batch list is answered with P1; the header quantity stays 5, so the lines rebuild at
    // cost 10, giving 30 and 20.
    ui.chosenBatches = {BatchStock{QStringLiteral("P1"), 5, dec("10")}};
    ASSERT_TRUE(split->pickBatch());
    EXPECT_EQ(linesText(), (QStringList{QStringLiteral("B002 P1 10x3=30"), QStringLiteral("1250  15x1.33=20")}));
}

TEST_P(SplitDocumentTest, ASplitBeyondTheSourceStockIsRefusedAndNothingIsPosted)
{
    addStock("X100", "", "2", "30.00");
    start();
    ASSERT_TRUE(split->chooseSource(QStringLiteral("X100"), GoodsMatch::Code));
    ASSERT_TRUE(split->enterQuantity(QStringLiteral("3")));
    // Refused because 3 cartons exceed the 2 in stock, and nothing is posted for either goods.
    EXPECT_FALSE(s->audit());
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("审核通过后，拆零货品的库存数量(2)将为负数！")))
        << messages.lastText().toStdString();
    EXPECT_EQ(stockQuantity("X100"), Decimal(2));
    EXPECT_EQ(stockQuantity("A001"), dec("-999"));
}

TEST_P(SplitDocumentTest, CancellingAfterTheResultsWereIssuedFailsOnTheResultRow)
{
    addStock("X100", "", "2", "30.00");
    start();
    ASSERT_TRUE(split->chooseSource(QStringLiteral("X100"), GoodsMatch::Code));
    // Quantity 1 is posted: X100 drops to 1 and A001 gains 12 pieces.
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    // Leaves only 5 pieces of A001, fewer than the 12 a cancellation must take back.
    db().exec(QStringLiteral("UPDATE KC_KCDTB SET KCSL = 5, KCJE = 12.5 WHERE SPBM = 'A001'"));
    EXPECT_FALSE(s->cancelAudit());
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("取消审核后，当前行货品的库存数量(5)将为负数！")))
        << messages.lastText().toStdString();
    // The failed cancellation does not return the carton either.
    EXPECT_EQ(stockQuantity("X100"), Decimal(1));
}

TEST_P(SplitDocumentTest, SourcesWithoutDefinitionOrStockLeaveTheDocumentUnsavable)
{
    struct Case {
        const char *goods;
        const char *message;
    } cases[] = {
        {"C003", "该货品无拆零信息！"},
        {"X100", "该货品库存数量为零！"},
    };
    login.allowNegativeStock = true; // X100 is found without stock
    addStock("C003", "", "4", "1");
    // Each case starts a fresh session; chooseSource still returns true but only reports the
    // message and builds no lines.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.goods);
        start();
        ASSERT_TRUE(split->chooseSource(QString::fromLatin1(c.goods), GoodsMatch::Code));
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message));
        EXPECT_TRUE(linesText().isEmpty());
        EXPECT_FALSE(s->save(DocumentSession::SaveKind::Explicit));
    }
}

TEST_P(SplitDocumentTest, HeaderChecksNameWhatIsMissing)
{
    addStock("Y200", "P1", "5", "10.00");
    start();
    // With nothing chosen the source is reported first; once PH is cleared, the batch is reported
    // next.
    EXPECT_FALSE(s->save(DocumentSession::SaveKind::Explicit));
    EXPECT_EQ(messages.lastText(), QStringLiteral("还没有填写[拆零货品]呢！"));
    ASSERT_TRUE(split->chooseSource(QStringLiteral("Y200"), GoodsMatch::Code));
    s->header().setValue(0, QStringLiteral("PH"), QString());
    EXPECT_FALSE(s->save(DocumentSession::SaveKind::Explicit));
    EXPECT_EQ(messages.lastText(), QStringLiteral("还没有填写[批号]呢！"));
    // A zero quantity is refused as it is entered, before any save.
    EXPECT_FALSE(split->enterQuantity(QStringLiteral("0")));
    EXPECT_EQ(messages.lastText(), QStringLiteral("拆零数量必须大于零！"));
    // Entering P1 again restores the batch, so the save passes.
    ASSERT_TRUE(split->enterBatch(QStringLiteral("P1")));
    ASSERT_TRUE(s->save(DocumentSession::SaveKind::Explicit)) << messages.lastText().toStdString();
}

TEST_P(SplitDocumentTest, AQuantityThatRoundsAResultLineToZeroIsRefused)
{
    // Makes 1250 yield 0.4 per carton, so a whole-number quantity precision can round it to zero.
    db().exec(QStringLiteral("UPDATE SP_SPLIT SET SPLIT_NUM = 0.4 WHERE SPBM = 'Y200' AND XH = 2"));
    addStock("Y200", "P1", "5", "10.00");
    start();
    ASSERT_TRUE(split->chooseSource(QStringLiteral("Y200"), GoodsMatch::Code));
    ASSERT_EQ(s->lines().rowCount(), 2);
    // The precision changes only after the lines were built, which is why the 0.4 line shows
    // below.
    login.qtyDecimals = 0;
    // Quantity 1 gives 1250 a quantity of 0.4, which rounds to 0 at zero decimals; the message
    // names the goods by its SPMC, and the lines stay as they were.
    EXPECT_FALSE(split->enterQuantity(QStringLiteral("1")));
    EXPECT_EQ(messages.lastText(), QStringLiteral("货品[螺丝]按拆零数量折算后的数量为零，不能拆零！"));
    EXPECT_EQ(linesText(), (QStringList{QStringLiteral("B002 P1 2x3=6"), QStringLiteral("1250  0.4x10=4")}));
    EXPECT_TRUE(split->enterQuantity(QStringLiteral("5")));
    // Quantity 5 gives 0.4 × 5 = 2 pieces, so it passes: 40 % of 50 is 20, which is 10 per piece.
    EXPECT_EQ(linesText(), (QStringList{QStringLiteral("B002 P1 10x3=30"), QStringLiteral("1250  2x10=20")}));
}

// Answers from the table, after running `during` as if the dialog became active meanwhile.
class ReenteringUi : public documentstest::TableUiPort {
public:
    // Runs during before the base answers from its table, so the callback sees the state of an
    // open list.
    std::optional<QString> chooseAmongGoods(const QList<GoodsRow> &matches) override
    {
        if (during)
            during();
        return TableUiPort::chooseAmongGoods(matches);
    }
    // Left empty it does nothing; a test sets it to act while the list is open.
    std::function<void()> during;
};

class PointOfSaleSplitTest : public SplitDocumentTest {
protected:
    std::unique_ptr<PointOfSaleSplit> pointOfSale(const char *stockOutGoods)
    {
        // The warehouse name has leading spaces, and the header is expected to show it trimmed.
        return std::make_unique<PointOfSaleSplit>(db(), login, messages, reentering, &auditor, QStringLiteral("01"),
                                                  QStringLiteral("  主仓库"), QString::fromLatin1(stockOutGoods));
    }
    // Handed to each PointOfSaleSplit as its UI port, so tests can set its answers and during.
    ReenteringUi reentering;
};

TEST_P(PointOfSaleSplitTest, AStockOutLineTakesTheFirstResultGoodsAndBatch)
{
    addStock("Y200", "P1", "5", "10.00");
    auto stockOut = session(DocumentKind::StockOut);
    ASSERT_EQ(stockOut->open(kNumber), DocumentSession::OpenOutcome::Created);
    fillHeader(*stockOut);
    ASSERT_TRUE(stockOut->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("Y200")));

    auto pos = pointOfSale("Y200");
    ASSERT_TRUE(pos->start());
    EXPECT_EQ(pos->session().header().text(0, QStringLiteral("CKMC")), QStringLiteral("主仓库"));
    EXPECT_EQ(pos->session().header().text(0, QStringLiteral("SPBM")), QStringLiteral("Y200"));
    // No result exists until the split is audited.
    EXPECT_FALSE(pos->result());
    // Auditing through the wrapper posts the split and records its result.
    ASSERT_TRUE(pos->audit()) << messages.lastText().toStdString();
    ASSERT_TRUE(pos->result());
    EXPECT_EQ(pos->result()->source, QStringLiteral("Y200"));
    // The result is the first result line, B002, with the source's batch.
    EXPECT_EQ(pos->result()->result, QStringLiteral("B002"));
    EXPECT_EQ(pos->result()->batch, QStringLiteral("P1"));

    EXPECT_EQ(takeSplitResult(*stockOut, 0, *pos->result()), 0);
    CachedDataSet &lines = stockOut->lines();
    EXPECT_EQ(lines.text(0, QStringLiteral("SPBM")), QStringLiteral("B002"));
    EXPECT_EQ(lines.text(0, QStringLiteral("PH")), QStringLiteral("P1"));
    EXPECT_EQ(lines.decimal(0, QStringLiteral("DJ")), Decimal(3)); // the result's cost after the split
    EXPECT_EQ(stockQuantity("B002", "P1"), Decimal(2));

    // A line of other goods keeps them: the result gets a line of its own.
    EXPECT_EQ(takeSplitResult(*stockOut, 0, SplitResult{QStringLiteral("Y200"), QStringLiteral("1250"), QString()}), 1);
    // Index 1 was the appended row; row 0 keeps B002 from the first call.
    EXPECT_EQ(lines.text(0, QStringLiteral("SPBM")), QStringLiteral("B002"));
    EXPECT_EQ(lines.text(1, QStringLiteral("SPBM")), QStringLiteral("1250"));
}

TEST_P(PointOfSaleSplitTest, NoActivationLookupStartsWhileTheMatchListIsOpen)
{
    addStock("Y200", "P1", "5", "10.00");
    addStock("X100", "", "5", "30.00");
    addStock("A001", "", "5", "2.00");
    auto pos = pointOfSale("Y200");
    ASSERT_TRUE(pos->start());
    int linesDuringTheList = -1;
    bool runningDuringTheList = false;
    // Acts as if the window were reactivated while the goods list is open, and records the state
    // at that moment.
    reentering.during = [&] {
        pos->returnedFromDialog();
        runningDuringTheList = pos->lookupRunning();
        linesDuringTheList = pos->session().lines().rowCount();
    };
    reentering.chosenGoods = {QStringLiteral("X100")};
    ASSERT_TRUE(pos->chooseSource(QStringLiteral("KL"), GoodsMatch::CodeBarcodeOrInitials));
    // The lookup still counts as running under the open list, and that is the state in which
    // returnedFromDialog must not start another one.
    EXPECT_TRUE(runningDuringTheList);
    // The Y200 lines built by start() are already gone at this point.
    EXPECT_EQ(linesDuringTheList, 0); // the source was not entered again under the open list
    EXPECT_EQ(reentering.offered, QList<int>{2});
    EXPECT_EQ(pos->session().header().text(0, QStringLiteral("SPBM")), QStringLiteral("X100"));
    // X100 is stocked at 30.00, so the lines match the plain split's 12 pieces at 2.5.
    EXPECT_EQ(linesText(pos->session()), QStringList{QStringLiteral("A001  12x2.5=30")});
}

TEST_P(PointOfSaleSplitTest, PickingABatchSetsTheQuantityBackToOneFirst)
{
    addStock("Y200", "P1", "5", "10.00");
    addStock("Y200", "P2", "5", "20.00");
    auto pos = pointOfSale("Y200");
    ASSERT_TRUE(pos->start());
    ASSERT_TRUE(pos->split().enterQuantity(QStringLiteral("5")));
    reentering.chosenBatches = {BatchStock{QStringLiteral("P2"), 5, dec("20")}};
    // In the plain session the same pickBatch kept quantity 5. Here the quantity returns to 1, so
    // P2 at 20 gives 12 over 2 pieces and 8 over 3 pieces, 2.67.
    ASSERT_TRUE(pos->split().pickBatch());
    EXPECT_EQ(pos->session().header().decimal(0, QStringLiteral("SL")), Decimal(1));
    EXPECT_EQ(pos->session().header().text(0, QStringLiteral("PH")), QStringLiteral("P2"));
    EXPECT_EQ(linesText(pos->session()),
              (QStringList{QStringLiteral("B002 P2 2x6=12"), QStringLiteral("1250  3x2.67=8")}));
}

// Each fixture's TEST_P cases run once per engine.
INSTANTIATE_ON_BOTH_ENGINES(SplitDocumentTest);
INSTANTIATE_ON_BOTH_ENGINES(PointOfSaleSplitTest);

} // namespace
