#include "depotrix/documents/split/SplitRecalculation.h"
#include "depotrix/documents/tests/PostingFixture.h"

namespace {

using namespace postingtest;

class PostingNumbersTest : public testsupport::EngineTest {
protected:
    void prepare() override
    {
        PostingFixture::createTables(db());
        options.operatorName = QStringLiteral("张三");
    }

    PostingFixture docs() { return PostingFixture(db()); }
    PostingOutcome audit(const QString &id)
    {
        return postDocument(db(), kStockIn.target(), PostingAction::Audit, id, options, messages);
    }

    PostingOptions options;
    RecordingMessageSink messages;
};

// The average cost is the exact quotient of value and quantity, rounded once, half away from zero.
TEST_P(PostingNumbersTest, TheAverageCostIsRoundedOnceFromTheExactQuotient)
{
    const struct {
        const char *quantity, *amount;
        int priceDecimals;
        const char *cost;
    } cases[] = {
        {"2.0001", "0.01", 2, "0"}, // 0.0049997...: not 0.01 through the six-place 0.005
        {"2", "0.01", 2, "0.01"},   // exactly half
        {"3", "10.00", 4, "3.3333"}, {"0.0003", "0.01", 2, "33.33"}, {"3.0001", "0.05", 2, "0.02"}, // 0.016666...
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity + std::string(" / ") + c.amount);
        const QString id = QStringLiteral("R%1").arg(++n);
        const QString goods = QStringLiteral("G%1").arg(n);
        docs().addDocument(kStockIn, id, QStringLiteral("01"),
                           {{goods.toLatin1().constData(), "", c.quantity, c.amount}});
        options.priceDecimals = c.priceDecimals;
        ASSERT_TRUE(audit(id).posted) << messages.lastText().toStdString();
        EXPECT_EQ(docs().stock(QStringLiteral("01"), goods), row(c.quantity, c.amount, c.cost));
    }
}

TEST(SplitRecalculation, PricesAreRoundedOnceFromTheExactQuotient)
{
    QList<SplitLine> lines(1);
    lines[0].splitNumber = dec("2.0001");
    lines[0].share = dec("100");
    ASSERT_FALSE(recalculateSplitLines(lines, dec("1"), dec("0.01"), 4, 2));
    EXPECT_EQ(lines[0].amount, dec("0.01"));
    EXPECT_EQ(lines[0].price, Decimal()); // 0.0049997..., not 0.01

    absorbSplitResidue(lines, dec("0.03"), 0, 2);
    EXPECT_EQ(lines[0].amount, dec("0.03"));
    EXPECT_EQ(lines[0].price, dec("0.01")); // 0.0149992...
}

// A stock row holds what both engines keep exactly: KCSL numeric(16,4) up to 99999999999.9999 and
// KCJE numeric(14,2) up to 999999999999.99. The last value that fits is posted and reads back as
// posted; the next is refused, before anything is written, with the same message on both engines.
TEST_P(PostingNumbersTest, AStockRowBeyondWhatBothEnginesHoldIsRefusedAtTheEdge)
{
    const struct {
        const char *name;
        QList<Line> first;  // audited, taken
        Line fits;          // audited, taken: the row reaches the edge
        QList<Line> beyond; // refused; of two lines into the row, the upper is posted last
        const char *refusal;
        const char *edgeQuantity, *edgeAmount;
    } cases[] = {
        {"quantity",
         {{"Q", "", "99999999999.9998", "1.00"}},
         {"Q", "", "0.0001", "0.00"},
         {{"Q", "", "0.0001", "0.00"}},
         "审核通过失败！原因：审核通过后，当前行货品[Q]的库存数量(100000000000)超出允许范围！",
         "99999999999.9999",
         "1.00"},
        // Sixteen digits would come back from SQLite's double as 100000000000.
        {"quantity of sixteen digits",
         {{"S", "", "99999999999.9998", "1.00"}},
         {"S", "", "0.0001", "0.00"},
         {{"S", "", "0.0002", "0.00"}},
         "审核通过失败！原因：审核通过后，当前行货品[S]的库存数量(100000000000.0001)超出允许范围！",
         "99999999999.9999",
         "1.00"},
        // Two lines of one document that together go beyond: the upper line is the last one posted.
        {"two lines",
         {{"L", "", "60000000000", "1.00"}},
         {"L", "", "39999999999.9999", "0.00"},
         {{"L", "", "0.0001", "0.00"}, {"X", "", "1", "1.00"}, {"L", "", "0.0001", "0.00"}},
         "审核通过失败！原因：审核通过后，当前行货品[L]的库存数量(100000000000.0001)超出允许范围！",
         "99999999999.9999",
         "1.00"},
        {"value",
         {{"V", "", "1", "999999999999.98"}},
         {"V", "", "1", "0.01"},
         {{"V", "", "1", "0.01"}},
         "审核通过失败！原因：审核通过后，当前行货品[V]的库存金额(1000000000000)超出允许范围！",
         "2",
         "999999999999.99"},
    };
    options.priceDecimals = 4;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString goods = QString::fromLatin1(c.fits.goods);
        docs().addDocument(kStockIn, goods + QStringLiteral("1"), QStringLiteral("01"), c.first);
        docs().addDocument(kStockIn, goods + QStringLiteral("2"), QStringLiteral("01"), {c.fits});
        docs().addDocument(kStockIn, goods + QStringLiteral("3"), QStringLiteral("01"), c.beyond);
        ASSERT_TRUE(audit(goods + QStringLiteral("1")).posted) << messages.lastText().toStdString();
        ASSERT_TRUE(audit(goods + QStringLiteral("2")).posted) << messages.lastText().toStdString();
        const StockRow edge = docs().stock(QStringLiteral("01"), goods);
        EXPECT_EQ(edge.quantity, dec(c.edgeQuantity));
        EXPECT_EQ(edge.amount, dec(c.edgeAmount));

        const int rows = docs().stockRowCount();
        const PostingOutcome refused = audit(goods + QStringLiteral("3"));
        EXPECT_FALSE(refused.posted);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(refused.shortLine, std::optional<int>(1));
        EXPECT_EQ(docs().stock(QStringLiteral("01"), goods), edge);
        EXPECT_EQ(docs().stockRowCount(), rows);
        EXPECT_EQ(docs().auditState(kStockIn, goods + QStringLiteral("3")), QStringLiteral("F"));
    }
}

INSTANTIATE_ON_BOTH_ENGINES(PostingNumbersTest);

} // namespace
