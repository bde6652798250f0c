/*
 * Checks StockAnalysisReport and MovementReport against stock documents written straight into a
 * fresh account set, on each engine the suite is instantiated for. Each test fills warehouses and
 * goods in prepare, inserts Document rows through the stockdocs helpers, runs compute with a
 * PeriodStockRequest and reads cells back through rowOf and cell, which render values as exact
 * decimal text. The table-driven test clears documents per case, checks the analysis under the All
 * filter and optionally under a second filter, then checks the movement report and that its QM
 * equals the analysis JCSL for every goods row. The remaining tests cover the total row, refused
 * ranges, remarks, row order, cost rights, decimals, exact large sums and warehouse rights.
 */
#include "depotrix/reports/MovementReport.h"
#include "depotrix/reports/StockAnalysisReport.h"

#include "depotrix/reports/tests/StockDocuments.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/SqlValues.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace stockdocs;

// Used as the server date; the tests whose D2 equals it get KCSL and KCCY filled, while the edge
// case ending on 31 March expects them empty.
const QDate kToday(2024, 6, 30);

// Looks a goods row up in a report table; -1 when it is not shown.
int rowOf(CachedDataSet &table, const QString &code)
{
    // First match wins; the total row carries an empty SPBM, so it never matches a real code.
    for (int r = 0; r < table.rowCount(); ++r)
        if (table.text(r, QStringLiteral("SPBM")) == code)
            return r;
    return -1;
}

// The shown value of a field: "" for empty, else the exact decimal text.
QString cell(CachedDataSet &table, const QString &code, const char *field)
{
    // The "<no row>" text keeps a missing row apart from an empty cell; the warehouse-rights test
    // expects it for an operator without rights.
    const int r = rowOf(table, code);
    if (r < 0)
        return QStringLiteral("<no row>");
    const QVariant v = table.value(r, QString::fromLatin1(field));
    // An invalid variant is an empty cell, which the expectations write as "".
    if (!v.isValid())
        return {};
    // Decimal values compare through their own text, so "10.33" is checked without float
    // formatting.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

class PeriodStockReportsTest : public testsupport::AccountSetTest {
protected:
    // Warehouse 0101's code begins with 01, and the transfer cases treat it as a sub-warehouse of
    // 01; goods A sits in category 01 and B in 02; two quantity and two price decimals fix the
    // expected texts.
    void prepare() override
    {
        state.currentLoginName = QStringLiteral("admin");
        state.serverDate = kToday;
        state.qtyDecimals = 2;
        state.priceDecimals = 2;
        for (const char *code : {"01", "0101", "02"})
            db().exec(QStringLiteral("insert into BM_CK (BM, MC, QY_FLAG) values (?, ?, 'T')"),
                      {QString::fromLatin1(code), QStringLiteral("仓库") + QString::fromLatin1(code)});
        db().exec(QStringLiteral("insert into BM_SP (BM, MC, JLDW, LB) values ('A', '螺丝', '个', '01')"));
        db().exec(QStringLiteral("insert into BM_SP (BM, MC, JLDW, LB) values ('B', '螺母', '个', '02')"));
    }

    // Tests change fields here (rights, hideCosts, decimals, login) before they construct the
    // report that reads it.
    LoginState state;
    // Never cleared within a test, so the empty check in the edge-case loop covers every case run
    // so far.
    RecordingMessageSink messages;
};

struct EdgeCase {
    const char *name;
    QList<Document> documents;
    PeriodStockRequest request;
    // Expected cells of the stock analysis (goods A unless said), then of the movement report.
    QList<std::tuple<const char *, const char *, const char *>> analysis; // goods, field, text
    QList<std::tuple<const char *, const char *, const char *>> movement;
    StockDisplayFilter filter = StockDisplayFilter::All;
    // Zero is a real expectation here: under that filter no row is shown at all, not even the
    // total row.
    int shownRows = -1; // rows of the stock analysis under `filter` (total row included); -1 = not checked
};

// Stock-in to 0101, then transfers 0101 -> 02, 02 -> 0101 and 0101 -> its parent 01.
QList<Document> transfersAroundAGroup()
{
    // Traced for goods A: 0101 gets 10, sends 4 to 02, gets 1 back and sends 2 to 01. For group 01
    // the analysis counts all of them, RKSL 13 = 10 + 1 + 2 and CKSL 6 = 4 + 2, while the movement
    // report drops the internal D3; for 0101 alone RKSL is 11 and CKSL 6 = 4 + 2, closing 5.
    return {{"RKD", "R1", QDate(2024, 3, 1), "0101", {}, {}, {{"A", 10, 100}}},
            {"DBD", "D1", QDate(2024, 3, 2), "0101", "02", {}, {{"A", 4, 40}}},
            {"DBD", "D2", QDate(2024, 3, 3), "02", "0101", {}, {{"A", 1, 10}}},
            {"DBD", "D3", QDate(2024, 3, 4), "0101", "01", {}, {{"A", 2, 20}}}};
}

QList<EdgeCase> edgeCases()
{
    const QDate jan1(2024, 1, 1);
    // Worked numbers of the cases: without opening stock in 2024, R1 8 minus C1 3 gives opening 5
    // at 80 − 30 = 50, R2 brings it to 6 at 62, and CBJJ is 62 / 6 = 10.33 at two decimals. In the
    // split case A gets 10, the CLD header takes 1 out and the ASS header puts 1 in, giving 11 in
    // and 1 out, while B's lines add 4 and remove 2.
    return {
        {"a range from 1 January with opening stock reads the opening alone",
         {{"QCKCD", "Q1", jan1, "01", {}, {}, {{"A", 10, 100}}},
          {"RKD", "R1", QDate(2023, 12, 31), "01", {}, {}, {{"A", 99, 990}}}},
         {jan1, QDate(2024, 1, 31)},
         {{"A", "QCSL", "10"}, {"A", "QCJE", "100"}, {"A", "RKSL", ""}, {"A", "JCSL", "10"}, {"A", "CBJJ", "10"}},
         {{"A", "QC", "10"}, {"A", "QM", "10"}}},
        {"opening stock dated after D1 counts as opening, not as a movement",
         {{"QCKCD", "Q1", QDate(2024, 3, 15), "01", {}, {}, {{"A", 10, 100}}},
          {"RKD", "R1", QDate(2024, 2, 10), "01", {}, {}, {{"A", 5, 50}}}},
         {QDate(2024, 3, 1), QDate(2024, 3, 31)},
         {{"A", "QCSL", "15"}, {"A", "QCJE", "150"}, {"A", "RKSL", ""}, {"A", "JCSL", "15"}},
         {{"A", "QC", "15"}, {"A", "RK", ""}, {"A", "QM", "15"}}},
        {"without opening stock in D2's year every earlier movement makes the opening",
         {{"RKD", "R1", QDate(2019, 5, 1), "01", {}, {}, {{"A", 8, 80}}},
          {"CKD", "C1", QDate(2023, 7, 1), "01", {}, {}, {{"A", 3, 30}}},
          {"RKD", "R2", QDate(2024, 3, 5), "01", {}, {}, {{"A", 1, 12}}}},
         {QDate(2024, 3, 1), QDate(2024, 3, 31)},
         {{"A", "QCSL", "5"},
          {"A", "QCJE", "50"},
          {"A", "RKSL", "1"},
          {"A", "RKJE", "12"},
          {"A", "JCSL", "6"},
          {"A", "JCJE", "62"},
          {"A", "CBJJ", "10.33"}},
         {{"A", "QC", "5"}, {"A", "RK", "1"}, {"A", "QM", "6"}}},
        {"D1 after D2 shows the stock of the day before D1 and no movements",
         {{"RKD", "R1", QDate(2024, 3, 1), "01", {}, {}, {{"A", 4, 40}}},
          {"RKD", "R2", QDate(2024, 3, 20), "01", {}, {}, {{"A", 2, 20}}}},
         {QDate(2024, 3, 10), QDate(2024, 3, 5)},
         {{"A", "QCSL", "4"}, {"A", "RKSL", ""}, {"A", "CKSL", ""}, {"A", "JCSL", "4"}},
         {{"A", "QC", "4"}, {"A", "RK", ""}, {"A", "QM", "4"}}},
        {"a stocktake of +5 and one of -3 is an increase of 2",
         {{"PDD", "P1", QDate(2024, 3, 2), "01", {}, {}, {{"A", 5, 50}}},
          {"PDD", "P2", QDate(2024, 3, 3), "01", {}, {}, {{"A", -3, -30}}}},
         {QDate(2024, 3, 1), QDate(2024, 3, 31)},
         {{"A", "RKSL", "2"}, {"A", "RKJE", "20"}, {"A", "CKSL", ""}, {"A", "JCSL", "2"}},
         {{"A", "PY", "2"}, {"A", "PK", ""}, {"A", "QM", "2"}}},
        {"D2 not the server date leaves the current stock empty and the difference filter shows nothing",
         {{"RKD", "R1", QDate(2024, 3, 2), "01", {}, {}, {{"A", 5, 50}}}},
         {QDate(2024, 3, 1), QDate(2024, 3, 31)},
         {{"A", "KCSL", ""}, {"A", "KCCY", ""}},
         {},
         StockDisplayFilter::DifferencesOnly,
         0},
        {"a closing quantity of 0 with an amount keeps the amount and has no average",
         {{"RKD", "R1", QDate(2024, 3, 2), "01", {}, {}, {{"A", 3, 10}}},
          {"CKD", "C1", QDate(2024, 3, 3), "01", {}, {}, {{"A", 3, 9}}}},
         {QDate(2024, 3, 1), QDate(2024, 3, 31)},
         {{"A", "JCSL", "0"}, {"A", "JCJE", "1"}, {"A", "CBJJ", ""}},
         {{"A", "QM", "0"}},
         StockDisplayFilter::NonZeroClosing,
         0},
        {"a parent warehouse counts its sub-warehouses' transfers; the movement report only those leaving or entering "
         "the group",
         transfersAroundAGroup(),
         {QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("01")},
         {{"A", "RKSL", "13"}, {"A", "CKSL", "6"}, {"A", "JCSL", "7"}},
         {{"A", "RK", "10"}, {"A", "DR", "1"}, {"A", "DC", "4"}, {"A", "QM", "7"}}},
        {"a sub-warehouse's transfer to its parent leaves the sub-warehouse",
         transfersAroundAGroup(),
         {QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("0101")},
         {{"A", "RKSL", "11"}, {"A", "CKSL", "6"}, {"A", "JCSL", "5"}},
         {{"A", "RK", "10"}, {"A", "DR", "1"}, {"A", "DC", "6"}, {"A", "QM", "5"}}},
        {"documents of D1 and D2 count, of the days around them not; unaudited ones never",
         {{"RKD", "R0", QDate(2024, 2, 29), "01", {}, {}, {{"A", 1, 1}}},
          {"RKD", "R1", QDate(2024, 3, 1), "01", {}, {}, {{"A", 10, 10}}},
          {"RKD", "R2", QDate(2024, 3, 31), "01", {}, {}, {{"A", 100, 100}}},
          {"RKD", "R3", QDate(2024, 4, 1), "01", {}, {}, {{"A", 1000, 1000}}},
          {"RKD", "R4", QDate(2024, 3, 15), "01", {}, {}, {{"A", 7, 7}}, QStringLiteral("F")}},
         {QDate(2024, 3, 1), QDate(2024, 3, 31)},
         {{"A", "QCSL", "1"}, {"A", "RKSL", "110"}, {"A", "JCSL", "111"}},
         {{"A", "QC", "1"}, {"A", "RK", "110"}, {"A", "QM", "111"}}},
        {"splits and assemblies move the header goods one way and the lines the other",
         {{"RKD", "R1", QDate(2024, 3, 1), "01", {}, {}, {{"A", 10, 100}, {"B", 10, 50}}},
          {"CLD", "L1", QDate(2024, 3, 2), "01", {}, Line{"A", 1, 10}, {{"B", 4, 10}}},
          {"ASS", "Z1", QDate(2024, 3, 3), "01", {}, Line{"A", 1, 15}, {{"B", 2, 15}}}},
         {QDate(2024, 3, 1), QDate(2024, 3, 31)},
         {{"A", "RKSL", "11"},
          {"A", "CKSL", "1"},
          {"A", "JCSL", "10"},
          {"B", "RKSL", "14"},
          {"B", "CKSL", "2"},
          {"B", "JCSL", "12"}},
         {{"A", "CC", "1"}, {"A", "ZR", "1"}, {"B", "CR", "4"}, {"B", "ZC", "2"}, {"B", "QM", "12"}}},
        {"opening stock inside a period whose year has none counts as a stock-in",
         {{"QCKCD", "Q1", QDate(2023, 12, 20), "01", {}, {}, {{"A", 6, 60}}}},
         {QDate(2023, 12, 1), QDate(2024, 1, 31)},
         {{"A", "QCSL", ""}, {"A", "RKSL", "6"}, {"A", "JCSL", "6"}},
         {{"A", "RK", "6"}, {"A", "QM", "6"}}},
    };
}

TEST_P(PeriodStockReportsTest, EdgeCasesOfBothReports)
{
    for (const EdgeCase &c : edgeCases()) {
        SCOPED_TRACE(c.name);
        // Each case starts from no documents, so one case's rows never reach the next.
        clearAll(db());
        for (const Document &d : c.documents)
            insert(db(), d);
        StockAnalysisReport analysis(db(), state, messages);
        ASSERT_TRUE(analysis.compute(c.request));
        // Read under All, since other filters hide rows; in the total-row test the NonZeroClosing
        // filter hides goods A.
        analysis.setDisplayFilter(StockDisplayFilter::All);
        for (const auto &[goods, field, expected] : c.analysis)
            EXPECT_EQ(cell(analysis.table(), QString::fromLatin1(goods), field), QString::fromUtf8(expected)) << field;
        if (c.shownRows >= 0) {
            analysis.setDisplayFilter(c.filter);
            EXPECT_EQ(analysis.table().rowCount(), c.shownRows);
            // Reset to All because the cross-check below reads JCSL from this same table.
            analysis.setDisplayFilter(StockDisplayFilter::All);
        }
        MovementReport movement(db(), state, messages);
        // Quantity mode, so QM holds a quantity comparable with the analysis JCSL.
        ASSERT_TRUE(movement.compute(c.request, MovementMode::Quantity));
        for (const auto &[goods, field, expected] : c.movement)
            EXPECT_EQ(cell(movement.table(), QString::fromLatin1(goods), field), QString::fromUtf8(expected)) << field;
        // The two reports close alike for every goods item.
        for (int r = 0; r < movement.table().rowCount(); ++r) {
            const QString code = movement.table().text(r, QStringLiteral("SPBM"));
            // Skips the row with an empty code, which rowOf could not find.
            if (!code.isEmpty()) {
                EXPECT_EQ(cell(movement.table(), code, "QM"), cell(analysis.table(), code, "JCSL"))
                    << code.toStdString();
            }
        }
        EXPECT_TRUE(messages.messages.isEmpty());
    }
}

TEST_P(PeriodStockReportsTest, TheTotalRowSumsNonZeroColumnsAndLeavesAveragesEmpty)
{
    insert(db(), {"RKD", "R1", QDate(2024, 3, 1), "01", {}, {}, {{"A", 10, 100}, {"B", 5, 20}}});
    insert(db(), {"CKD", "C1", QDate(2024, 3, 2), "01", {}, {}, {{"A", 10, 100}}});
    StockAnalysisReport analysis(db(), state, messages);
    ASSERT_TRUE(analysis.compute({QDate(2024, 3, 1), QDate(2024, 3, 31)}));
    analysis.setDisplayFilter(StockDisplayFilter::All);
    CachedDataSet &t = analysis.table();
    // The total row is taken as the last row under the All filter.
    const int total = t.rowCount() - 1;
    EXPECT_EQ(t.text(total, QStringLiteral("SPMC")), QStringLiteral("合  计"));
    EXPECT_EQ(t.text(total, QStringLiteral("SPBM")), QString());
    // RKSL 10 + 5 = 15; JCSL is 0 for A plus 5 for B.
    EXPECT_EQ(t.decimal(total, QStringLiteral("RKSL")), Decimal(15));
    EXPECT_EQ(t.decimal(total, QStringLiteral("JCSL")), Decimal(5));
    EXPECT_FALSE(t.value(total, QStringLiteral("QCSL")).isValid()) << "a zero sum stays empty";
    EXPECT_FALSE(t.value(total, QStringLiteral("CBJJ")).isValid());
    EXPECT_EQ(t.text(rowOf(t, QStringLiteral("A")), QStringLiteral("SPMC")), QStringLiteral("螺丝"));
    // The default filter hides the goods whose closing quantity is zero.
    analysis.setDisplayFilter(StockDisplayFilter::NonZeroClosing);
    // The same table reference reflects the new filter without another compute.
    EXPECT_EQ(rowOf(t, QStringLiteral("A")), -1);
    EXPECT_GE(rowOf(t, QStringLiteral("B")), 0);
}

TEST_P(PeriodStockReportsTest, ARangeOverTwoYearsIsRefusedWhenD2sYearHasOpeningStock)
{
    // Opening stock in 2024 makes a range starting in December 2023 span two years.
    insert(db(), {"QCKCD", "Q1", QDate(2024, 1, 1), "01", {}, {}, {{"A", 10, 100}}});
    StockAnalysisReport analysis(db(), state, messages);
    EXPECT_FALSE(analysis.compute({QDate(2023, 12, 1), QDate(2024, 1, 31)}));
    EXPECT_EQ(analysis.table().rowCount(), 0);
    MovementReport movement(db(), state, messages);
    EXPECT_FALSE(movement.compute({QDate(2023, 12, 1), QDate(2024, 1, 31)}, MovementMode::Quantity));
    EXPECT_EQ(movement.table().rowCount(), 0);
    // One warning from each report, and both leave their tables empty.
    ASSERT_EQ(messages.messages.size(), 2);
    for (const Message &m : messages.messages) {
        EXPECT_EQ(m.text, QStringLiteral("日期范围不能跨年度！"));
        EXPECT_EQ(m.caption, QStringLiteral("提示："));
        EXPECT_EQ(m.icon, MsgIcon::Warning);
    }
}

TEST_P(PeriodStockReportsTest, RemarksNameStockWithoutDocumentsAndCodesWithoutGoods)
{
    insert(db(), {"RKD", "R1", QDate(2024, 6, 1), "01", {}, {}, {{"A", 3, 30}, {"X9", 2, 2}}});
    // Rows here are current stock: A has 5 against a closing of 3, and B has 4 with no documents.
    db().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values ('01', 'A', '', 5, 50)"));
    db().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values ('02', 'B', '', 4, 8)"));
    StockAnalysisReport analysis(db(), state, messages);
    // D2 equals the server date, so the current-stock columns are filled.
    ASSERT_TRUE(analysis.compute({QDate(2024, 6, 1), kToday}));
    analysis.setDisplayFilter(StockDisplayFilter::All);
    CachedDataSet &t = analysis.table();
    EXPECT_EQ(cell(t, QStringLiteral("B"), "BZ"), QStringLiteral("该编码在业务单据中不存在！"));
    EXPECT_EQ(cell(t, QStringLiteral("B"), "KCSL"), QStringLiteral("4"));
    // KCCY is the current stock minus the closing: 4 − 0 for B, 5 − 3 = 2 for A, and 0 − 2 for X9.
    EXPECT_EQ(cell(t, QStringLiteral("B"), "KCCY"), QStringLiteral("4"));
    EXPECT_EQ(cell(t, QStringLiteral("X9"), "BZ"), QStringLiteral("该编码在货品资料表中不存在！"));
    EXPECT_EQ(cell(t, QStringLiteral("A"), "BZ"), QString());
    EXPECT_EQ(cell(t, QStringLiteral("A"), "KCCY"), QStringLiteral("2"));
    analysis.setDisplayFilter(StockDisplayFilter::DifferencesOnly);
    EXPECT_GE(rowOf(t, QStringLiteral("A")), 0);
    EXPECT_EQ(cell(t, QStringLiteral("X9"), "KCCY"), QStringLiteral("-2")) << "no current stock: all of it differs";
}

TEST_P(PeriodStockReportsTest, RowsComeInCodeOrderWithLetterCaseIgnored)
{
    // Codes mixed in case; c2 exists only in current stock, below.
    insert(db(), {"RKD", "R1", kToday, "01", {}, {}, {{"c3", 1, 1}, {"B", 1, 1}, {"C1", 1, 1}, {"b0", 1, 1}}});
    db().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values ('01', 'c2', '', 1, 1)"));
    const auto codes = [](CachedDataSet &t) {
        QStringList shown;
        for (int r = 0; r < t.rowCount(); ++r)
            shown << t.text(r, QStringLiteral("SPBM"));
        return shown.join(u' ');
    };
    StockAnalysisReport analysis(db(), state, messages);
    ASSERT_TRUE(analysis.compute({QDate(2024, 6, 1), kToday}));
    analysis.setDisplayFilter(StockDisplayFilter::All);
    // The trailing space is the total row's empty code after the join.
    EXPECT_EQ(codes(analysis.table()), QStringLiteral("B b0 C1 c2 c3 ")) << "the current stock's own code among them";
    MovementReport movement(db(), state, messages);
    ASSERT_TRUE(movement.compute({QDate(2024, 6, 1), kToday}, MovementMode::Quantity));
    // c2 is missing here, so the movement report lists only goods that have documents.
    EXPECT_EQ(codes(movement.table()), QStringLiteral("B b0 C1 c3 "));
}

TEST_P(PeriodStockReportsTest, AnOperatorWithoutTheCostRightSeesNoAmountsAndMayNotSumByAmount)
{
    insert(db(), {"RKD", "R1", QDate(2024, 3, 1), "01", {}, {}, {{"A", 10, 100}}});
    // Set before construction: the amount fields are concealed before any compute has run.
    state.hideCosts = true;
    StockAnalysisReport analysis(db(), state, messages);
    for (const char *field : {"QCJE", "RKJE", "CKJE", "CBJJ", "JCJE"})
        EXPECT_TRUE(analysis.table().field(QString::fromLatin1(field)).concealed) << field;
    EXPECT_FALSE(analysis.table().field(QStringLiteral("JCSL")).concealed);

    MovementReport movement(db(), state, messages);
    ASSERT_TRUE(movement.compute({QDate(2024, 3, 1), QDate(2024, 3, 31)}, MovementMode::Quantity));
    const int shown = movement.table().rowCount();
    // Amount mode is refused with a message, and the earlier quantity result and mode stay.
    EXPECT_FALSE(movement.compute({QDate(2024, 3, 1), QDate(2024, 3, 31)}, MovementMode::Amount));
    EXPECT_EQ(messages.lastText(), QStringLiteral("不好意思，您没有[成本查看权],不能查看[按金额汇总]的数据！"));
    EXPECT_EQ(movement.table().rowCount(), shown) << "the previous result stays";
    EXPECT_EQ(movement.mode(), MovementMode::Quantity);
}

TEST_P(PeriodStockReportsTest, TheMovementReportShowsQuantitiesAndAmountsWithTheirDecimals)
{
    insert(db(), {"RKD", "R1", QDate(2024, 3, 1), "01", {}, {}, {{"A", 10, dec("123.45")}}});
    state.qtyDecimals = 1;
    state.priceDecimals = 3;
    MovementReport movement(db(), state, messages);
    ASSERT_TRUE(movement.compute({QDate(2024, 3, 1), QDate(2024, 3, 31)}, MovementMode::Quantity));
    // The display format follows qtyDecimals 1 in quantity mode; amount mode below takes
    // priceDecimals 3.
    EXPECT_EQ(movement.table().field(QStringLiteral("RK")).displayFormat, QStringLiteral("0.0"));
    EXPECT_EQ(movement.table().field(QStringLiteral("QC")).label, QStringLiteral("期初数量"));
    EXPECT_EQ(movement.table().displayText(rowOf(movement.table(), QStringLiteral("A")),
                                           movement.table().fieldIndex(QStringLiteral("RK"))),
              QStringLiteral("10.0"));
    ASSERT_TRUE(movement.compute({QDate(2024, 3, 1), QDate(2024, 3, 31)}, MovementMode::Amount));
    EXPECT_EQ(movement.table().field(QStringLiteral("QM")).displayFormat, QStringLiteral("0.000"));
    EXPECT_EQ(movement.table().field(QStringLiteral("QM")).label, QStringLiteral("期末余额"));
    // The stored amount stays 123.45 exact; the three-decimal format changes only the shown text.
    EXPECT_EQ(cell(movement.table(), QStringLiteral("A"), "RK"), QStringLiteral("123.45"));
    EXPECT_EQ(movement.printRequest().title, QStringLiteral("货品增减变动表-按金额汇总"));
}

TEST_P(PeriodStockReportsTest, SumsBeyondSixtyFourBitsOfUnitsStayExact)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite keeps quantities as doubles of 15 digits";
    // 1,000 lines of the largest quantity the column holds: the sum has more ten-thousandths than
    // 64 bits count.
    {
        // One transaction for the 1,000 detail lines, committed before the report reads them.
        Transaction tx(db());
        insert(
            db(),
            {"RKD", "R1", QDate(2024, 3, 1), "01", {}, {}, QList<Line>(1000, Line{"A", dec("999999999999.9999"), 1})});
        tx.commit();
    }
    StockAnalysisReport analysis(db(), state, messages);
    ASSERT_TRUE(analysis.compute({QDate(2024, 3, 1), QDate(2024, 3, 31)}));
    // 1,000 × 999999999999.9999 = 999999999999999.9, which is 9,999,999,999,999,999,000
    // ten-thousandths, more than the 9,223,372,036,854,775,807 a signed 64-bit integer holds.
    EXPECT_EQ(cell(analysis.table(), QStringLiteral("A"), "RKSL"), QStringLiteral("999999999999999.9"));
    // Each line's amount is 1, so RKJE is the line count.
    EXPECT_EQ(cell(analysis.table(), QStringLiteral("A"), "RKJE"), QStringLiteral("1000"));
}

TEST_P(PeriodStockReportsTest, WarehouseRightsLimitTheAllWarehousesChoice)
{
    insert(db(), {"RKD", "R1", QDate(2024, 3, 1), "01", {}, {}, {{"A", 1, 1}}});
    insert(db(), {"RKD", "R2", QDate(2024, 3, 1), "02", {}, {}, {{"A", 10, 10}}});
    const struct {
        const char *login;
        const char *rights;
        const char *closing;
    } cases[] = {{"admin", "", "11"}, {"zhang", "'02'", "10"}, {"li", "", "<no row>"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.login);
        state.currentLoginName = QString::fromLatin1(c.login);
        state.warehouseRights = QString::fromLatin1(c.rights);
        StockAnalysisReport analysis(db(), state, messages);
        ASSERT_TRUE(analysis.compute({QDate(2024, 3, 1), QDate(2024, 3, 31)}));
        EXPECT_EQ(cell(analysis.table(), QStringLiteral("A"), "JCSL"), QString::fromLatin1(c.closing));
    }
}

INSTANTIATE_ON_BOTH_ENGINES(PeriodStockReportsTest);

} // namespace
