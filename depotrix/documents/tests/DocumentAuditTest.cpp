#include "depotrix/documents/posting/PostingAuditor.h"
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Decimal.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

const QString kNumber = QStringLiteral("240310001100001");

// The form's audit and cancel go through the poster: the stock follows the document's state.
class DocumentAuditTest : public DocumentTest {
protected:
    QString stockQuantity()
    {
        const QVariant quantity = db().scalar(QStringLiteral("SELECT KCSL FROM KC_KCDTB WHERE SPBM = 'A001'"));
        return quantity.isValid() ? Decimal::fromText(quantity.toString()).toString() : QStringLiteral("none");
    }
};

TEST_P(DocumentAuditTest, AuditPostsTheStockAndCancelTakesItBack)
{
    PostingAuditor auditor(messages);
    auto s = session(DocumentKind::StockIn, &auditor);
    saveStockIn(*s, kNumber, 3);

    ASSERT_TRUE(s->audit());
    EXPECT_EQ(s->state(), DocumentState::Audited);
    EXPECT_EQ(stockQuantity(), QStringLiteral("3"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("审核通过成功！"));

    ASSERT_TRUE(s->cancelAudit());
    EXPECT_EQ(s->state(), DocumentState::Saved);
    EXPECT_EQ(stockQuantity(), QStringLiteral("0"));
}

TEST_P(DocumentAuditTest, AnAuditBySomeoneElseMeanwhilePostsNothingTwice)
{
    PostingAuditor auditor(messages);
    auto mine = session(DocumentKind::StockIn, &auditor);
    saveStockIn(*mine, kNumber, 2);
    auto theirs = session(DocumentKind::StockIn, &auditor);
    ASSERT_EQ(theirs->open(kNumber), DocumentSession::OpenOutcome::Opened);

    ASSERT_TRUE(theirs->audit());
    EXPECT_FALSE(mine->audit());
    EXPECT_EQ(stockQuantity(), QStringLiteral("2"));
    EXPECT_EQ(mine->state(), DocumentState::Audited) << "the form shows the document as it now is";
}

INSTANTIATE_ON_BOTH_ENGINES(DocumentAuditTest);

} // namespace
