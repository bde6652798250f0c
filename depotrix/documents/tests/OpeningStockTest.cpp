/*
 * Tests the opening-stock document kind. It covers its number list, the header check, a new
 * document's handler and date, batch entry, imported lines, and posting into and out of warehouse
 * stock through PostingAuditor. The fixture fixes prices at two decimals and reads warehouse 01's
 * stock row for a goods code and batch. With that row the tests check how audit and cancelling
 * change quantity, amount and unit cost. Sessions are opened with an auditor only where posting is
 * tested.
 */
#include "depotrix/documents/opening/OpeningStockNumbers.h"
#include "depotrix/documents/posting/PostingAuditor.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// Parses Latin-1 text into a Decimal for the expected values.
Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

class OpeningStockTest : public DocumentTest {
protected:
    void prepare() override
    {
        DocumentTest::prepare();
        // Two price decimals, so amounts such as 100 × 1.50 come out as 150.00.
        login.priceDecimals = 2;
    }
    // Without an auditor the session still saves; auditing needs the PostingAuditor passed in.
    std::unique_ptr<DocumentSession> opening(DocumentAuditor *auditor = nullptr)
    {
        return session(DocumentKind::OpeningStock, auditor);
    }
    // A saved opening stock of warehouse 01 with one line of `goods`.
    void saveOpening(DocumentSession &s, const QString &number, const char *goods, const char *quantity,
                     const char *price)
    {
        ASSERT_EQ(s.open(number), DocumentSession::OpenOutcome::Created);
        ASSERT_TRUE(s.lineEntry().userEdit(0, QStringLiteral("SPBM"), QString::fromLatin1(goods)));
        ASSERT_TRUE(s.lineEntry().userEdit(0, QStringLiteral("SL"), QString::fromLatin1(quantity)));
        ASSERT_TRUE(s.lineEntry().userEdit(0, QStringLiteral("DJ"), QString::fromLatin1(price)));
        ASSERT_TRUE(s.save(DocumentSession::SaveKind::BeforeAction)) << messages.lastText().toStdString();
    }
    // Reads quantity, amount and unit cost of a goods in warehouse 01. The batch defaults to empty
    // for goods without batches. It returns a default tuple when no stock row exists.
    std::tuple<Decimal, Decimal, Decimal> stock(const char *goods, const QString &batch = QStringLiteral(""))
    {
        QSqlQuery q = db().exec(
            QStringLiteral("SELECT KCSL, KCJE, CBJJ FROM KC_KCDTB WHERE CKBM = '01' AND SPBM = ? AND PH = ?"),
            {QString::fromLatin1(goods), batch});
        if (!q.next())
            return {};
        return {toDecimal(q.value(0), 2), toDecimal(q.value(1), 2), toDecimal(q.value(2), 2)};
    }
};

TEST_P(OpeningStockTest, TheNumberListIsAscendingAndANewNumberJoinsItAfterItsFirstSave)
{
    // Unaudited documents are inserted out of order, so the loaded list must be sorted.
    for (const char *id : {"QC3", "QC1", "QC2"})
        db().exec(QStringLiteral("INSERT INTO QCKCD_ZB (ID, CKBM, SH) VALUES (?, '01', 'F')"),
                  {QString::fromLatin1(id)});
    OpeningStockNumbers numbers = OpeningStockNumbers::load(db());
    EXPECT_EQ(numbers.numbers(), QStringList({"QC1", "QC2", "QC3"}));
    // Joining a number adds it once; a second join of the same number returns false and changes
    // nothing.
    EXPECT_TRUE(numbers.join(QStringLiteral("QC25")));
    EXPECT_FALSE(numbers.join(QStringLiteral("QC25")));
    // The list sorts as text, so "QC25" falls between "QC2" and "QC3".
    EXPECT_EQ(numbers.numbers(), QStringList({"QC1", "QC2", "QC25", "QC3"}));
}

TEST_P(OpeningStockTest, OnlyTheWarehouseIsRequired)
{
    auto s = opening();
    ASSERT_EQ(s->open(QStringLiteral("QC1")), DocumentSession::OpenOutcome::Created);
    // Both the warehouse and the handler are cleared, yet only the warehouse is reported.
    s->header().setValue(0, QStringLiteral("CKBM"), QString());
    s->header().setValue(0, QStringLiteral("JBRBM"), QString());
    const auto failure = s->checkHeader();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, QStringLiteral("还没有填写[仓库]呢！"));
    s->setWarehouse(QStringLiteral("02"));
    // After a warehouse is set the check passes with the handler still empty.
    EXPECT_FALSE(s->checkHeader());
}

TEST_P(OpeningStockTest, ANewDocumentGetsNoHandler)
{
    auto s = opening();
    saveOpening(*s, QStringLiteral("QC1"), "A001", "2", "1.5");
    EXPECT_EQ(s->header().text(0, QStringLiteral("JBRBM")), QString());
    EXPECT_EQ(s->header().text(0, QStringLiteral("JBRMC")), QString());
    // COALESCE turns NULL into empty text, so the check passes whether the columns were stored as
    // NULL or as empty text.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COALESCE(JBRBM, '') || COALESCE(JBRMC, '') FROM QCKCD_ZB WHERE ID = 'QC1'"))
            .toString(),
        QString());
}

TEST_P(OpeningStockTest, AuditingPostsEveryLineIntoTheWarehouse)
{
    PostingAuditor auditor(messages);
    auto s = opening(&auditor);
    saveOpening(*s, QStringLiteral("QC1"), "A001", "100", "1.50");
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    // Auditing 100 at 1.50 posts amount 150.00 and unit cost 1.50 into warehouse 01.
    EXPECT_EQ(stock("A001"), std::make_tuple(dec("100"), dec("150.00"), dec("1.50")));
    EXPECT_TRUE(s->isAudited());

    ASSERT_TRUE(s->cancelAudit()) << messages.lastText().toStdString();
    // Cancelling takes quantity and amount back to 0, but the unit cost stays 1.50.
    EXPECT_EQ(stock("A001"), std::make_tuple(dec("0"), dec("0"), dec("1.50")));
}

TEST_P(OpeningStockTest, CancellingAfterTheGoodsWereIssuedIsRefusedByTheNegativeStockRule)
{
    PostingAuditor auditor(messages);
    auto s = opening(&auditor);
    saveOpening(*s, QStringLiteral("QC1"), "A001", "10", "2");
    ASSERT_TRUE(s->audit());
    // After the audit the stock was 10 with amount 20. Lowering it to 4 and 8 means cancelling
    // would give 4 − 10 = −6.
    db().exec(QStringLiteral("UPDATE KC_KCDTB SET KCSL = 4, KCJE = 8 WHERE SPBM = 'A001'")); // 6 issued since
    EXPECT_FALSE(s->cancelAudit());
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("将为负数"))) << messages.lastText().toStdString();
    EXPECT_TRUE(s->isAudited());
    // The refused cancel leaves the document audited and the stock row as it was.
    EXPECT_EQ(stock("A001"), std::make_tuple(dec("4"), dec("8"), dec("2")));
}

TEST_P(OpeningStockTest, BatchGoodsStartOnTodaysBatchAndATypedBatchStaysOnlyOnThem)
{
    auto s = opening();
    ASSERT_EQ(s->open(QStringLiteral("QC1")), DocumentSession::OpenOutcome::Created);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("B002")));
    // A batch goods gets the login day as its batch on entry.
    EXPECT_EQ(s->lines().text(0, QStringLiteral("PH")), QStringLiteral("20240310"));
    EXPECT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("PH"), QStringLiteral("P7")));
    EXPECT_EQ(s->lines().text(0, QStringLiteral("PH")), QStringLiteral("P7"));
    const int other = s->lineEntry().appendLine();
    ASSERT_TRUE(s->lineEntry().userEdit(other, QStringLiteral("SPBM"), QStringLiteral("A001")));
    // A001 is not a batch goods, so a typed batch is refused and the field stays empty.
    EXPECT_FALSE(s->lineEntry().userEdit(other, QStringLiteral("PH"), QStringLiteral("P7")));
    EXPECT_EQ(s->lines().text(other, QStringLiteral("PH")), QString());
}

TEST_P(OpeningStockTest, ANewDocumentKeepsTheDateOfTheOneShownBefore)
{
    auto s = opening();
    saveOpening(*s, QStringLiteral("QC1"), "A001", "1", "1");
    // The changed date is saved so that the next document shown is QC1 with the date 2024-01-01.
    s->setDate(QDate(2024, 1, 1));
    ASSERT_TRUE(s->save(DocumentSession::SaveKind::BeforeAction));
    ASSERT_EQ(s->open(QStringLiteral("QC1")), DocumentSession::OpenOutcome::Opened);
    ASSERT_EQ(s->open(QStringLiteral("QC2")), DocumentSession::OpenOutcome::Created);
    // A new opening stock takes the date of the document shown before it, not the login day.
    EXPECT_EQ(s->header().value(0, QStringLiteral("RQ")).toDateTime().date(), QDate(2024, 1, 1));

    // Other kinds start on the login day.
    auto in = session(DocumentKind::StockIn);
    ASSERT_EQ(in->open(QStringLiteral("R1")), DocumentSession::OpenOutcome::Created);
    in->setDate(QDate(2024, 1, 1));
    ASSERT_EQ(in->open(QStringLiteral("R2")), DocumentSession::OpenOutcome::Created);
    // A stock-in starts on the login day, 2024-03-10, even after a date was set on the previous
    // one.
    EXPECT_EQ(in->header().value(0, QStringLiteral("RQ")).toDateTime().date(), QDate(2024, 3, 10));
}

TEST_P(OpeningStockTest, AnImportWithCodesOnlyFillsTheTextsAndKeepsQuantitiesAndPrices)
{
    auto s = opening();
    ASSERT_EQ(s->open(QStringLiteral("QC1")), DocumentSession::OpenOutcome::Created);
    // The new document's first empty line is removed, so only the imported rows remain.
    s->lineEntry().deleteLine(0);
    s->lineEntry().importLines([&](const RowImportHooks &hooks) {
        CachedDataSet &lines = s->lines();
        const int row = lines.appendRow();
        // Each imported row is prepared by the hooks before its values are set, and the callback
        // returns the number of rows it added.
        hooks.prepareRow(lines, row);
        lines.setValue(row, QStringLiteral("SPBM"), QStringLiteral("B002"));
        lines.setValue(row, QStringLiteral("SL"), QVariant::fromValue(dec("7")));
        const int second = lines.appendRow();
        hooks.prepareRow(lines, second);
        lines.setValue(second, QStringLiteral("SPTM"), QStringLiteral("6901234567892"));
        lines.setValue(second, QStringLiteral("SPMC"), QStringLiteral("自带名"));
        return 2;
    });
    CachedDataSet &lines = s->lines();
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.text(0, QStringLiteral("SPMC")), QStringLiteral("啤酒"));
    EXPECT_EQ(lines.text(0, QStringLiteral("CB")), QStringLiteral("A"));
    // Unlike typing B002, the import gives it no batch. It keeps the quantity of 7 and leaves
    // price and amount at zero.
    EXPECT_EQ(lines.text(0, QStringLiteral("PH")), QString());
    EXPECT_EQ(lines.decimal(0, QStringLiteral("SL")), dec("7"));
    EXPECT_TRUE(lines.decimal(0, QStringLiteral("DJ")).isZero());
    EXPECT_TRUE(lines.decimal(0, QStringLiteral("JE")).isZero());
    // A row with only a barcode gets its goods code and unit filled in, but keeps the name it came
    // with.
    EXPECT_EQ(lines.text(1, QStringLiteral("SPBM")), QStringLiteral("A001"));
    EXPECT_EQ(lines.text(1, QStringLiteral("SPMC")), QStringLiteral("自带名"));
    EXPECT_EQ(lines.text(1, QStringLiteral("JLDW")), QStringLiteral("瓶"));
}

INSTANTIATE_ON_BOTH_ENGINES(OpeningStockTest);

} // namespace
