/*
 * Tests the assembly document on both database engines. Choosing a product expands its SP_ASS
 * components into lines drawn from stock batches, and changing the quantity rebuilds those lines.
 * The audit takes the components out of stock and puts the product in, and cancelAudit reverses
 * it. prepare() adds two products, a component without stock keeping and the two recipes before
 * each test. Each test adds its stock, then start() opens a new document through a PostingAuditor.
 */
#include "depotrix/documents/assembly/AssemblyDocument.h"
#include "depotrix/documents/posting/PostingAuditor.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// Builds an exact Decimal from Latin-1 text, so expected values such as 21.33 carry no binary
// rounding.
Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

// SET1 (costed "A") is assembled from 2 of B002 ("A"); SET2 ("M") from 6 of A001 ("M") and 1 of
// N009 (no stock keeping, price 0.8).
class AssemblyDocumentTest : public DocumentTest {
protected:
    // priceDecimals 2 sets the places of the header price, e.g. 64 / 3 shows as 21.33. SP_ASS
    // ASS_NUM is the component count per product unit, and XH orders the components on the lines.
    void prepare() override
    {
        DocumentTest::prepare();
        login.priceDecimals = 2;
        const QString sp = QStringLiteral("INSERT INTO BM_SP (BM, MC, JLDW, DJ, CB_FLAG, QY_FLAG, JP, LB) "
                                          "VALUES (?, ?, '套', ?, ?, 'T', ?, '01')");
        db().exec(sp,
                  {QStringLiteral("SET1"), QStringLiteral("啤酒礼盒"), 0, QStringLiteral("A"), QStringLiteral("PJLH")});
        db().exec(sp,
                  {QStringLiteral("SET2"), QStringLiteral("可乐礼盒"), 0, QStringLiteral("M"), QStringLiteral("KLLH")});
        db().exec(sp, {QStringLiteral("N009"), QStringLiteral("包装盒"), dec("0.8").toString(), QStringLiteral("N"),
                       QStringLiteral("BZH")});
        const QString def = QStringLiteral(
            "INSERT INTO SP_ASS (SPBM, ASS_SPBM, SPMC, JLDW, ASS_NUM, XH) VALUES (?, ?, ?, ?, ?, ?)");
        db().exec(def,
                  {QStringLiteral("SET1"), QStringLiteral("B002"), QStringLiteral("啤酒"), QStringLiteral("瓶"), 2, 1});
        db().exec(def,
                  {QStringLiteral("SET2"), QStringLiteral("A001"), QStringLiteral("可乐"), QStringLiteral("瓶"), 6, 1});
        db().exec(def, {QStringLiteral("SET2"), QStringLiteral("N009"), QStringLiteral("包装盒"), QStringLiteral("个"),
                        1, 2});
    }
    void start()
    {
        s = session(DocumentKind::Assembly, &auditor);
        assembly = &s->kindRules<AssemblyDocument>();
        ASSERT_EQ(s->openNew(), DocumentSession::OpenOutcome::Created);
    }
    using DocumentTest::linesText;
    QStringList linesText() { return linesText(*s); }
    Decimal head(const char *column) { return s->header().decimal(0, QString::fromLatin1(column)); }

    PostingAuditor auditor{messages};
    std::unique_ptr<DocumentSession> s;
    AssemblyDocument *assembly = nullptr;
};

// One SET1 needs 2 B002, taken from P1 at 10. Three need 6: P1's 4 at 10 make 40, then 2 of P2 at
// 12 make 24, so the total is 64. The audit empties P1 and leaves P2 at 5 - 2 = 3, and the product
// enters under the batch the header shows.
TEST_P(AssemblyDocumentTest, ComponentsAreTakenFromTheOldestBatchesFirst)
{
    addStock("B002", "P1", "4", "10.00");
    addStock("B002", "P2", "5", "12.00");
    start();
    ASSERT_TRUE(assembly->chooseProduct(QStringLiteral("SET1"), GoodsMatch::Code));
    EXPECT_EQ(s->header().text(0, QStringLiteral("PH")), "20240310");
    EXPECT_EQ(linesText(), QStringList{QStringLiteral("B002 P1 2x10=20")});
    ASSERT_TRUE(assembly->enterQuantity(QStringLiteral("3")));
    EXPECT_EQ(linesText(), (QStringList{QStringLiteral("B002 P1 4x10=40"), QStringLiteral("B002 P2 2x12=24")}));
    EXPECT_EQ(head("JE"), Decimal(64));
    EXPECT_EQ(head("DJ"), dec("21.33"));

    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockQuantity("B002", "P1"), Decimal(0));
    EXPECT_EQ(stockQuantity("B002", "P2"), Decimal(3));
    EXPECT_EQ(stockQuantity("SET1", "20240310"), Decimal(3));
    ASSERT_TRUE(s->cancelAudit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockQuantity("SET1", "20240310"), Decimal(0));
    EXPECT_EQ(stockQuantity("B002", "P1"), Decimal(4));
}

// One SET2 needs 6 A001 and stock holds 1, so that 1 goes at its cost 2 and the other 5 at the
// goods price: 2 + 12.5 + 0.8 = 15.3. The refused audit changes no stock, and SET2 reads like
// N009, which is never posted. With negative stock allowed, A001 goes to 1 - 6 = -5.
TEST_P(AssemblyDocumentTest, AShortComponentGoesAtTheGoodsPriceAndTheAuditRefusesTheShortage)
{
    addStock("A001", "", "1", "2.00");
    start();
    ASSERT_TRUE(assembly->chooseProduct(QStringLiteral("SET2"), GoodsMatch::Code));
    // A001: 1 from stock at its cost, 5 at the goods price 2.5; N009 without stock at its price.
    EXPECT_EQ(linesText(), (QStringList{QStringLiteral("A001  1x2=2"), QStringLiteral("A001  5x2.5=12.5"),
                                        QStringLiteral("N009  1x0.8=0.8")}));
    EXPECT_EQ(head("JE"), dec("15.3"));
    EXPECT_FALSE(s->audit());
    // The lines go out last first: N009 is skipped, the second A001 line finds 1 and would leave -4.
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("审核通过后，当前行货品的库存数量(1)将为负数！")))
        << messages.lastText().toStdString();
    EXPECT_EQ(stockQuantity("A001"), Decimal(1));
    EXPECT_EQ(stockQuantity("SET2"), dec("-999"));

    login.allowNegativeStock = true;
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockQuantity("A001"), Decimal(-5));
    EXPECT_EQ(stockQuantity("N009"), dec("-999")); // never posted
    EXPECT_EQ(stockQuantity("SET2"), Decimal(1));
}

// P1 holds 1 of the 2 B002 needed, so the remaining one becomes a line without a batch, and the
// explicit save stops on it.
TEST_P(AssemblyDocumentTest, ABatchComponentBeyondItsStockStopsTheSaveOnTheBatch)
{
    addStock("B002", "P1", "1", "10.00");
    start();
    ASSERT_TRUE(assembly->chooseProduct(QStringLiteral("SET1"), GoodsMatch::Code));
    EXPECT_EQ(linesText(), (QStringList{QStringLiteral("B002 P1 1x10=10"), QStringLiteral("B002  1x3=3")}));
    EXPECT_FALSE(s->save(DocumentSession::SaveKind::Explicit));
    EXPECT_EQ(messages.lastText(), QStringLiteral("当前行的[批号]还没有填写呢！"));
}

// The hand price 11 makes 2 × 11 = 22, and the added N009 adds 0.8. Entering quantity 2 rebuilds
// the lines from the recipe: 4 from P1 at 10 = 40, the N009 line is dropped and the header price
// is 40 / 2 = 20.
TEST_P(AssemblyDocumentTest, HandEditsAreLostWhenTheQuantityChanges)
{
    addStock("B002", "P1", "10", "10.00");
    start();
    ASSERT_TRUE(assembly->chooseProduct(QStringLiteral("SET1"), GoodsMatch::Code));
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("DJ"), QStringLiteral("11")));
    EXPECT_EQ(head("JE"), Decimal(22));
    const int added = s->lineEntry().appendLine();
    ASSERT_TRUE(s->lineEntry().userEdit(added, QStringLiteral("SPBM"), QStringLiteral("N009")))
        << messages.lastText().toStdString();
    EXPECT_EQ(head("JE"), dec("22.8"));
    ASSERT_TRUE(assembly->enterQuantity(QStringLiteral("2")));
    EXPECT_EQ(linesText(), QStringList{QStringLiteral("B002 P1 4x10=40")});
    EXPECT_EQ(head("JE"), Decimal(40));
    EXPECT_EQ(head("DJ"), Decimal(20));
}

// C003 is refused because it has no stock, while N009 is accepted because it keeps no stock.
// Editing SL on the first line to 3 gives 30, so the total is 30.8.
TEST_P(AssemblyDocumentTest, HandEntryOffersGoodsInStockAndGoodsWithoutStockKeeping)
{
    addStock("B002", "P1", "10", "10.00");
    start();
    ASSERT_TRUE(assembly->chooseProduct(QStringLiteral("SET1"), GoodsMatch::Code));
    const int row = s->lineEntry().appendLine();
    EXPECT_FALSE(s->lineEntry().userEdit(row, QStringLiteral("SPBM"), QStringLiteral("C003"))); // no stock
    EXPECT_EQ(messages.lastText(), QStringLiteral("无符合条件的货品！"));
    ASSERT_TRUE(s->lineEntry().userEdit(row, QStringLiteral("SPBM"), QStringLiteral("N009")));
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("3")));
    EXPECT_EQ(linesText(), (QStringList{QStringLiteral("B002 P1 3x10=30"), QStringLiteral("N009  1x0.8=0.8")}));
    EXPECT_EQ(head("JE"), dec("30.8"));
}

// The refusals come in order: no product, a product without a recipe (which leaves no lines), then
// quantity 0. The successful save takes one serial number under DJLX 'ZZD' and none under 'ASS'.
TEST_P(AssemblyDocumentTest, ChecksAndNumbering)
{
    addStock("B002", "P1", "10", "10.00");
    start();
    EXPECT_FALSE(s->save(DocumentSession::SaveKind::Explicit));
    EXPECT_EQ(messages.lastText(), QStringLiteral("还没有填写[组装货品]呢！"));
    ASSERT_TRUE(assembly->chooseProduct(QStringLiteral("C003"), GoodsMatch::Code));
    EXPECT_EQ(messages.lastText(), QStringLiteral("该货品无组装信息！"));
    EXPECT_FALSE(s->save(DocumentSession::SaveKind::Explicit));
    EXPECT_EQ(messages.lastText(), QStringLiteral("还没有填写组装货品明细呢！"));
    ASSERT_TRUE(assembly->chooseProduct(QStringLiteral("SET1"), GoodsMatch::Code));
    ASSERT_TRUE(assembly->enterQuantity(QStringLiteral("0")));
    EXPECT_EQ(linesText(), QStringList{QStringLiteral("B002 P1 0x10=0")});
    EXPECT_FALSE(s->save(DocumentSession::SaveKind::Explicit));
    EXPECT_EQ(messages.lastText(), QStringLiteral("[组装数量]不正错！"));
    ASSERT_TRUE(assembly->enterQuantity(QStringLiteral("1")));
    ASSERT_TRUE(s->save(DocumentSession::SaveKind::Explicit)) << messages.lastText().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LSH WHERE DJLX = 'ZZD'")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LSH WHERE DJLX = 'ASS'")).toInt(), 0);
}

// Every test above runs once for each database engine the fixture supports.
INSTANTIATE_ON_BOTH_ENGINES(AssemblyDocumentTest);

} // namespace
