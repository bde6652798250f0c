/*
 * Checks that six reports agree on which stock-ins count as audited when the SH flag is stored in
 * mixed case, with spaces, empty or null. Each report's rows or sums are compared against the
 * split that isFlagOn gives. prepare builds one category, one goods item and six stock-ins dated
 * in June 2024, recording the audited and pending ids and the audited quantity. The single test
 * runs on both engines.
 */
#include "depotrix/reports/DocumentSearch.h"
#include "depotrix/reports/DocumentSummaryReport.h"
#include "depotrix/reports/GoodsDetailReport.h"
#include "depotrix/reports/GoodsLinesAnalysis.h"
#include "depotrix/reports/GoodsRecord.h"
#include "depotrix/reports/RunningAccount.h"

#include "common/Decimal.h"
#include "common/StoredFlag.h"
#include "depotrix/shell/session/LoginState.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Stock-ins whose audit flag is written every way an account set may hold it; each has one line of
// goods A whose quantity is a power of two, so a sum names the documents it counted.
const struct {
    const char *id;
    // A QVariant, so the null string of R6 can be bound as well as texts.
    QVariant audit;
    int quantity;
} kStockIns[] = {
    {"R1", QStringLiteral("T"), 1}, {"R2", QStringLiteral("y"), 2}, {"R3", QStringLiteral(" t"), 4},
    {"R4", QStringLiteral("F"), 8}, {"R5", QStringLiteral(""), 16}, {"R6", QVariant(QMetaType(QMetaType::QString)), 32},
};

// Text of every row, any total row included.
QStringList column(CachedDataSet &table, const QString &field)
{
    QStringList texts;
    for (int r = 0; r < table.rowCount(); ++r)
        texts << table.value(r, field).toString();
    return texts;
}

// Every row read as a Decimal.
QList<Decimal> numbers(CachedDataSet &table, const QString &field)
{
    QList<Decimal> values;
    for (int r = 0; r < table.rowCount(); ++r)
        values << table.value(r, field).value<Decimal>();
    return values;
}

// Every report counts a document as audited exactly when the program reads its flag as on.
class AuditFlagReportsTest : public testsupport::AccountSetTest {
protected:
    // The expected split comes from isFlagOn at set-up rather than from a fixed list. The test
    // then pins that split down.
    void prepare() override
    {
        state.currentLoginName = QStringLiteral("admin");
        state.goodsWord = QStringLiteral("货品");
        db().exec(QStringLiteral("insert into BM_SPLB (BM, MC, CC) values ('01', 'L', 0)"));
        db().exec(QStringLiteral("insert into BM_SP (BM, MC, LB) values ('A', 'A', '01')"));
        for (const auto &doc : kStockIns) {
            const QString id = QString::fromLatin1(doc.id);
            db().exec(QStringLiteral(
                          "insert into RKD_ZB (ID, RQ, CKBM, CKMC, DWBM, DWMC, SH) values (?, '2024-06-03 00:00:00', "
                          "'01', 'W', 'P', 'P', ?)"),
                      {id, doc.audit});
            db().exec(QStringLiteral("insert into RKD_MX (ID, XH, SPBM, SL, DJ, JE) values (?, 1, 'A', ?, 10, ?)"),
                      {id, doc.quantity, doc.quantity * 10});
            (isFlagOn(doc.audit) ? audited : pending) << id;
            // Quantities are 1, 2 and 4 for R1 to R3, so the audited sum is 7. Counting R4 as well
            // would give 15, and leaving out R3 would give 3.
            if (isFlagOn(doc.audit))
                auditedQuantity += Decimal(doc.quantity);
        }
    }

    const QDate from{2024, 6, 1};
    const QDate to{2024, 6, 30};
    LoginState state;
    QStringList audited, pending;
    Decimal auditedQuantity;
};

TEST_P(AuditFlagReportsTest, EveryReportCountsTheDocumentsTheProgramReadsAsAudited)
{
    // Guards the fixture: "T", "y" and " t" read as on; "F", empty and null read as off.
    ASSERT_EQ(audited, (QStringList{"R1", "R2", "R3"}));

    RunningAccount account(db(), state, AccountSide::StockIns);
    account.compute({from, to}, {});
    // Compared without sorting, so the running account must list its rows in R1, R2, R3 order.
    EXPECT_EQ(column(account.table(), QStringLiteral("ID")), audited) << "running account";

    GoodsRecord record(db(), state, AccountSide::StockIns, QStringLiteral("01"), QStringLiteral("A"));
    record.compute(from, to);
    QStringList recorded = column(record.table(), QStringLiteral("ID"));
    recorded.removeLast(); // the total row
    recorded.sort();
    EXPECT_EQ(recorded, audited) << "goods record";

    GoodsLinesAnalysis prices(db(), state, LinesAnalysisKind::PurchasePrice);
    prices.compute(QStringLiteral("A"), from, to);
    QStringList priced = column(prices.lines(), QStringLiteral("ID"));
    priced.sort();
    EXPECT_EQ(priced, audited) << "purchase prices";

    // One warehouse and one goods item: the total row and the one row both sum the audited lines.
    DocumentSummaryReport summary(db(), state, SummaryKind::StockIns);
    summary.setGrouping(QStringLiteral("仓库"));
    summary.compute(from, to, {});
    // field(2) is the third column. Exactly two rows are expected, each holding 7.
    EXPECT_EQ(numbers(summary.table(), summary.table().field(2).name), QList<Decimal>(2, auditedQuantity)) << "summary";

    GoodsDetailReport detail(db(), state, DetailKind::StockIns);
    detail.compute({from, to}, {});
    // RKSL is expected in two rows, each 7.
    EXPECT_EQ(numbers(detail.table(), QStringLiteral("RKSL")), QList<Decimal>(2, auditedQuantity)) << "details";

    // The search by state finds what the state column shows.
    RecordingMessageSink messages;
    DocumentSearch search(db(), state);
    search.chooseKind(QStringLiteral("RKD_ZB"));
    // Pending must be R4 to R6, the empty and null flags included.
    for (const auto &[choice, expected] :
         {std::pair{AuditChoice::Audited, audited}, std::pair{AuditChoice::Pending, pending}}) {
        DocumentSearchRequest request;
        request.from = from;
        request.to = to;
        request.audit = choice;
        ASSERT_TRUE(search.search(request, {}, messages));
        QStringList found = column(search.table(), QStringLiteral("ID"));
        found.sort();
        EXPECT_EQ(found, expected) << "document search";
    }
}

INSTANTIATE_ON_BOTH_ENGINES(AuditFlagReportsTest);

} // namespace
