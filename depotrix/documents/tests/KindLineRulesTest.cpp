#include "depotrix/documents/tests/DocumentFixture.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

class KindLineRulesTest : public DocumentTest {};

// A session driven without its window (an import, a tool) enters lines by its kind's rules: goods
// come only from the stock of the warehouse the lines leave, batch goods on their oldest batch at
// its cost rather than at the goods' own price.
TEST_P(KindLineRulesTest, ASessionWithoutItsWindowTakesLinesFromTheWarehouseStock)
{
    addStock("B002", "P2", "5", "4.00");
    addStock("B002", "P1", "5", "2.00");
    const struct {
        DocumentKind kind;
        const char *warehouseColumn;
    } cases[] = {{DocumentKind::StockOut, "CKBM"}, {DocumentKind::Transfer, "DCCKBM"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(kindTraits(c.kind).code.toStdString());
        auto s = session(c.kind);
        ASSERT_EQ(s->open(QStringLiteral("240310001100001")), DocumentSession::OpenOutcome::Created);
        fillHeader(*s);
        ASSERT_TRUE(s->setHeaderWarehouse(QString::fromLatin1(c.warehouseColumn), QStringLiteral("01")));
        if (c.kind == DocumentKind::Transfer) {
            ASSERT_TRUE(s->setHeaderWarehouse(QStringLiteral("DRCKBM"), QStringLiteral("02")));
        }

        ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("B002")))
            << messages.lastText().toStdString();
        EXPECT_EQ(s->lines().text(0, QStringLiteral("PH")), QStringLiteral("P1"));
        EXPECT_EQ(s->lines().decimal(0, QStringLiteral("DJ")), Decimal(2));

        // A001 has no stock in 01: no line takes it.
        const int row = s->lineEntry().appendLine();
        s->lineEntry().userEdit(row, QStringLiteral("SPBM"), QStringLiteral("A001"));
        EXPECT_NE(s->lines().text(row, QStringLiteral("SPBM")), QStringLiteral("A001"));
    }
}

INSTANTIATE_ON_BOTH_ENGINES(KindLineRulesTest);

} // namespace
