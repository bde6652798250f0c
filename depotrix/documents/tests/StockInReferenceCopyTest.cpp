/*
 * Tests copyReferenceLines, which fills a new stock-in from another document. The fixture seeds
 * purchase order D1 with two lines and stock-out C1 with one line. Each test opens a fresh
 * stock-in session, copies from one source and compares the resulting lines and the header's
 * links. linesOf flattens each line to one string, so a whole document is checked in a single
 * comparison. The cases are an order giving its outstanding quantities, a stock-out keeping its
 * quantities and prices but not its batch, a picker closed without a choice, and an audit after
 * the order's lines were replaced by another stock-in's.
 */
#include "depotrix/documents/stockin/StockInReferenceCopy.h"
#include "depotrix/documents/extensions/KindPostingExtensions.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// Lines copied into a stock-in from an order (what is outstanding) or a stock-out (what it moved),
// with today's batch for goods costed by batch.
class StockInReferenceCopyTest : public DocumentTest {
protected:
    void prepare() override
    {
        // The base tables must exist before the rows below are inserted into them.
        DocumentTest::prepare();
        // SPTM is always 'X' and JE always 0 here, so the tests can tell that a copy takes the bar
        // code from the goods and recomputes the amount instead of copying these columns.
        const QString order = QStringLiteral(
            "INSERT INTO DHD_MX (ID, XH, SPBM, SPTM, SPMC, JLDW, SL, DJ, JE, CB, YDSL, WDSL) "
            "VALUES ('D1', ?, ?, 'X', ?, ?, ?, ?, 0, ?, ?, ?)");
        db().exec(order, {1, QStringLiteral("A001"), QStringLiteral("可乐"), QStringLiteral("瓶"), 10,
                          QStringLiteral("2.5"), QStringLiteral("M"), 6, 4});
        db().exec(order, {2, QStringLiteral("B002"), QStringLiteral("啤酒"), QStringLiteral("瓶"), 5, 3,
                          QStringLiteral("A"), 0, 5});
        // C1 moved 2 of B002 from batch 20230101 at 3.3; a copy keeps 2 and 3.3 but not that
        // batch.
        db().exec(QStringLiteral("INSERT INTO CKD_MX (ID, XH, SPBM, SPMC, JLDW, PH, SL, DJ, JE, CB) "
                                 "VALUES ('C1', 1, 'B002', '啤酒', '瓶', '20230101', 2, 3.3, 6.6, 'A')"));
    }

    std::unique_ptr<DocumentSession> newStockIn()
    {
        auto s = session();
        // Every test needs a newly created document; any other outcome fails here.
        EXPECT_EQ(s->open(QStringLiteral("240310001100001")), DocumentSession::OpenOutcome::Created);
        return s;
    }

    // "goods batch quantity price amount packages+loose" per line.
    QStringList linesOf(DocumentSession &s)
    {
        QStringList lines;
        CachedDataSet &l = s.lines();
        for (int row = 0; row < l.rowCount(); ++row) {
            // Decimal text prints 2.5 and 4 without padding, and an empty batch leaves two spaces
            // in the string.
            auto d = [&](const char *f) { return l.decimal(row, QString::fromLatin1(f)).toString(); };
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6+%7")
                         .arg(l.text(row, QStringLiteral("SPBM")), l.text(row, QStringLiteral("PH")), d("SL"), d("DJ"),
                              d("JE"), d("JS"), d("SS"));
        }
        return lines;
    }
};

TEST_P(StockInReferenceCopyTest, AnOrderGivesWhatIsOutstandingAndBecomesTheLink)
{
    auto s = newStockIn();
    // A link set beforehand, which copying from an order must clear.
    s->header().setValue(0, QStringLiteral("ID_SGD"), QStringLiteral("S9"));

    // The return value is the number of lines copied: both order lines.
    EXPECT_EQ(copyReferenceLines(db(), *s, DocumentKind::PurchaseOrder, QStringLiteral("D1"), 0), 2);

    // A001 takes its outstanding 4 × 2.5 = 10, all loose (JS 0, SS 4); B002 gets batch 20240310
    // and 5 × 3 = 15.
    EXPECT_EQ(linesOf(*s),
              (QStringList{QStringLiteral("A001  4 2.5 10 0+4"), QStringLiteral("B002 20240310 5 3 15 0+5")}));
    EXPECT_EQ(s->lines().text(0, QStringLiteral("SPTM")), QStringLiteral("6901234567892"))
        << "the goods' bar code, not the order line's";
    EXPECT_EQ(s->lines().text(1, QStringLiteral("SPTM")), QStringLiteral("6900000000012"));
    EXPECT_EQ(s->header().text(0, QStringLiteral("ID_DHD")), QStringLiteral("D1"));
    EXPECT_EQ(s->header().text(0, QStringLiteral("ID_SGD")), QString());
    // Header totals follow the copied lines: 4 + 5 = 9 and 10 + 15 = 25.
    EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZSL")), Decimal(9));
    EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZJE")), Decimal(25));
}

TEST_P(StockInReferenceCopyTest, AStockOutKeepsQuantitiesAndPricesButNotItsBatchesAndDropsTheOrderLink)
{
    auto s = newStockIn();
    // A line typed before the copy; it must stay as row 0 with the copied line appended after it.
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("C003")));
    s->header().setValue(0, QStringLiteral("ID_DHD"), QStringLiteral("D1"));
    s->header().setValue(0, QStringLiteral("ID_SGD"), QStringLiteral("S9"));

    EXPECT_EQ(copyReferenceLines(db(), *s, DocumentKind::StockOut, QStringLiteral("C1"), 0), 1);

    EXPECT_EQ(linesOf(*s),
              (QStringList{QStringLiteral("C003  1 1.2 1.2 0+1"), QStringLiteral("B002 20240310 2 3.3 6.6 0+2")}));
    // Copying from a stock-out clears the order link even though one was set.
    EXPECT_EQ(s->header().text(0, QStringLiteral("ID_DHD")), QString());
    EXPECT_EQ(s->header().text(0, QStringLiteral("ID_SGD")), QString());
}

TEST_P(StockInReferenceCopyTest, APickerClosedWithoutAChoiceCopiesNothingAndLeavesNoLink)
{
    for (DocumentKind source :
         {DocumentKind::PurchaseOrder, DocumentKind::PurchaseRequest, DocumentKind::StockIn, DocumentKind::StockOut}) {
        auto s = newStockIn();
        s->header().setValue(0, QStringLiteral("ID_DHD"), QStringLiteral("D1"));
        s->header().setValue(0, QStringLiteral("ID_SGD"), QStringLiteral("S9"));

        // An empty id is what a closed picker passes; no line may be copied.
        EXPECT_EQ(copyReferenceLines(db(), *s, source, QString(), 0), 0);

        // Only the new document's single entry row remains.
        EXPECT_EQ(s->lines().rowCount(), 1);
        EXPECT_EQ(s->header().text(0, QStringLiteral("ID_DHD")), QString()) << kindTraits(source).code.toStdString();
        EXPECT_EQ(s->header().text(0, QStringLiteral("ID_SGD")), QString()) << kindTraits(source).code.toStdString();
    }
}

// The user's steps: order D1 copied, its line deleted, a stock-in copied instead, audited. The order
// must not be fulfilled by goods that never came from it.
TEST_P(StockInReferenceCopyTest, AStockInCopiedAfterAnOrderDoesNotFulfilTheOrder)
{
    // An earlier stock-in R0 with 6 of A001, not linked to any order.
    db().exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM, SPMC, JLDW, SL, DJ, JE, CB) "
                             "VALUES ('R0', 1, 'A001', '可乐', '瓶', 6, 2.5, 15, 'M')"));
    const auto poster = documentAuditorOf(DocumentKind::StockIn, messages);
    auto s = session(DocumentKind::StockIn, poster.get());
    ASSERT_EQ(s->open(QStringLiteral("240310001100001")), DocumentSession::OpenOutcome::Created);
    fillHeader(*s);
    ASSERT_EQ(copyReferenceLines(db(), *s, DocumentKind::PurchaseOrder, QStringLiteral("D1"), 0), 2);
    // Deleting the last line first keeps index 0 pointing at the first line.
    ASSERT_TRUE(s->lineEntry().deleteLine(1));
    ASSERT_TRUE(s->lineEntry().deleteLine(0));
    ASSERT_EQ(copyReferenceLines(db(), *s, DocumentKind::StockIn, QStringLiteral("R0"), 0), 1);

    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();

    // The link set by the first copy must be gone by the time the audit stores the header.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ID_DHD FROM RKD_ZB WHERE ID = '240310001100001'")).toString(),
              QString());
    // YDSL was 6 before the audit; adding R0's copied 6 would make it 12.
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT YDSL FROM DHD_MX WHERE ID = 'D1' AND XH = 1")), 2),
              Decimal(6))
        << "the order line keeps what it had received before";
}

INSTANTIATE_ON_BOTH_ENGINES(StockInReferenceCopyTest);

} // namespace
