/*
 * Checks that a session's audit and cancelAudit through PostingAuditor move the stock and the
 * document state together. It covers a second session auditing the same document first, and a
 * document whose amount the audit rewrites and which then reopens with no pending changes.
 */
#include "depotrix/documents/posting/PostingAuditor.h"
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Decimal.h"
#include "common/SqlValues.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// The number every test here gives its document, written into the CKD tables or used to reopen the
// document.
const QString kNumber = QStringLiteral("240310001100001");

// The form's audit and cancel go through the poster: the stock follows the document's state.
class DocumentAuditTest : public DocumentTest {
protected:
    // Gives "none" when A001 has no stock row. Otherwise the quantity goes through Decimal, so it
    // compares with plain text such as "3".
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

// Both sessions hold the same saved document. After theirs audits, the audit in mine is refused,
// the stock stays at the 2 posted once, and mine shows the document as audited.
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

// 3 at 10.00 and 4 at 12.00 cost 11.14 each: 7 are issued at 77.98, and the audit takes all 78.00.
TEST_P(DocumentAuditTest, AReopenedDocumentWhoseAmountTheAuditRewroteIsUnchanged)
{
    // One stock row holds all 7 A001 worth 78.00. The stored document, not yet audited (SH 'F'),
    // issues the 7 at 11.14, which is 77.98 on the line and in ZJE. After the audit, the line JE,
    // the header ZJE and the stored ZJE all read 78.00, and the reopened document reports no
    // pending changes.
    db().exec(QStringLiteral(
        "INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES ('01', 'A001', '', 7, 78.00, 11.14)"));
    db().exec(QStringLiteral("INSERT INTO CKD_ZB (ID, RQ, CKBM, ZSL, ZJS, ZSS, ZJE, SH, ZDR, ZDRBM) VALUES (?, ?, "
                             "'01', 7, 0, 0, 77.98, 'F', '张三', '001')"),
              {kNumber, QDateTime(login.serverDate, QTime(0, 0))});
    db().exec(
        QStringLiteral(
            "INSERT INTO CKD_MX (ID, XH, SPBM, PH, SL, DJ, JE, CB) VALUES (?, 1, 'A001', '', 7, 11.14, 77.98, 'M')"),
        {kNumber});
    PostingAuditor auditor(messages);
    auto s = session(DocumentKind::StockOut, &auditor);
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Opened);
    ASSERT_FALSE(s->hasPendingChanges());
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();

    auto reopened = session(DocumentKind::StockOut, &auditor);
    ASSERT_EQ(reopened->open(kNumber), DocumentSession::OpenOutcome::Opened);
    EXPECT_EQ(reopened->lines().decimal(0, QStringLiteral("JE")), Decimal::fromText(QStringLiteral("78.00")));
    EXPECT_EQ(reopened->header().decimal(0, QStringLiteral("ZJE")), Decimal::fromText(QStringLiteral("78.00")));
    EXPECT_FALSE(reopened->hasPendingChanges()) << "nothing to save before printing, nothing to ask on closing";
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT ZJE FROM CKD_ZB WHERE ID = ?"), {kNumber}), 2),
              Decimal::fromText(QStringLiteral("78.00")));
}

// Runs these audit tests on each database engine.
INSTANTIATE_ON_BOTH_ENGINES(DocumentAuditTest);

} // namespace
