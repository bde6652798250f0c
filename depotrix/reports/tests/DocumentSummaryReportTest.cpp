/*
 * Checks DocumentSummaryReport and TransferDetailReport against small seeded account sets, once
 * per engine that INSTANTIATE_ON_BOTH_ENGINES supplies. Each fixture's prepare() writes goods and
 * documents through document() or transfer(), which fill one <kind>_ZB header row and numbered
 * <kind>_MX lines. summary() and the transfer fixture's compute() run a report and flatten its
 * table into "a|b|c" strings with rows() and shown(), so every expectation fixes field order, row
 * order and the blank shown for null cells. The LoginState field is edited by tests, before or
 * between computations, to change the operator, the warehouse rights and cost visibility.
 */
#include "depotrix/reports/DocumentSummaryReport.h"
#include "depotrix/reports/conditions/QueryConditions.h"
#include "depotrix/reports/TransferDetailReport.h"

#include "common/Decimal.h"
#include "depotrix/shell/session/LoginState.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Converts a UTF-8 source literal so the Chinese text in expectations compares equal to the
// report's QString values.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Null or invalid cells render as an empty string, which is how expectations write sums the report
// leaves empty, such as B's zero amount; Decimal values go through Decimal::toString and anything
// else through QVariant::toString.
QString shown(CachedDataSet &table, int row, const QString &field)
{
    const QVariant v = table.value(row, field);
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

// Every row as "BM|MC|sum|sum...".
QStringList rows(CachedDataSet &table)
{
    QStringList texts;
    // Rows come in table order and every field in declared order, hidden ones included, so field 1
    // (MC) appears even when a grouping hides it.
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < table.fieldCount(); ++f)
            cells << shown(table, r, table.field(f).name);
        texts << cells.join(u'|');
    }
    return texts;
}

// Header values for one document; for DHD the warehouse and type are passed as empty strings and
// never written.
struct Header {
    const char *id;
    const char *date;
    const char *warehouse;
    const char *partner;
    const char *handler;
    const char *type;
    const char *audit;
};

// For DHD lines document() subtracts received from quantity to fill WDSL, so every DHD line in
// prepare() gives all four values.
struct Line {
    const char *goods;
    const char *quantity;
    const char *amount;
    const char *received = nullptr; // orders only
};

class DocumentSummaryReportTest : public testsupport::AccountSetTest {
protected:
    // Only category 01 exists, so goods C (category 99) has no category row, and the same five
    // documents go into both RKD and CKD so one set of expectations serves StockIns and StockOuts.
    void prepare() override
    {
        state.currentLoginName = QStringLiteral("admin");
        state.goodsWord = QStringLiteral("货品");
        state.serverDate = QDate(2024, 6, 30);
        db().exec(QStringLiteral("insert into BM_SPLB (BM, MC, CC) values ('01', '食品', 0)"));
        db().exec(QStringLiteral(
            "insert into BM_SP (BM, MC, LB) values ('A', '甲', '01'), ('B', '乙', '01'), ('C', '丙', '99')"));
        // Only D1 and D2 are audited June documents; D3 falls in July, D4 is unaudited and D5
        // falls in May, so tests that reach past June 30 pick up D3 as well.
        for (const char *kind : {"RKD", "CKD"}) {
            document(kind, {"D1", "2024-06-01", "01", "P1", "E1", "L1", "T"}, {{"A", "2", "20"}, {"C", "1", "5"}});
            document(kind, {"D2", "2024-06-15", "0101", "P2", "E1", "L2", "T"},
                     {{"A", "3", "30"}, {"B", "1", "-7"}, {"B", "1", "7"}});
            document(kind, {"D3", "2024-07-02", "02", "P1", "E2", "L1", "T"}, {{"B", "4", "40"}});
            document(kind, {"D4", "2024-06-20", "02", "P1", "E2", "L1", "F"}, {{"A", "100", "100"}}); // not audited
            document(kind, {"D5", "2024-05-31", "01", "P1", "E1", "L1", "T"},
                     {{"A", "100", "100"}}); // before the range
        }
        // H1 in June has outstanding 10 − 4 = 6 and 5 − 5 = 0, so the June totals are 15 ordered,
        // 150 amount, 9 received and 6 outstanding; H2 in July adds 1 for 10 with nothing
        // received.
        document("DHD", {"H1", "2024-06-03", "", "P1", "E1", "", "T"},
                 {{"A", "10", "100", "4"}, {"B", "5", "50", "5"}});
        document("DHD", {"H2", "2024-07-03", "", "P2", "E2", "", "T"}, {{"A", "1", "10", "0"}});
    }

    // Names are derived from codes (partner P1 → 单位P1, handler E1 → 人E1, warehouse 01 → 库01, type
    // L1 → 类L1), which is where the MC values in the expected rows come from; each date gets a
    // midnight time.
    void document(const char *kind, const Header &h, const QList<Line> &lines)
    {
        const QString table = u(kind);
        const QVariantList header{u(h.id),      u(h.date) + QStringLiteral(" 00:00:00"),
                                  u(h.partner), u("单位") + u(h.partner),
                                  u(h.handler), u("人") + u(h.handler),
                                  u(h.audit)};
        // The order header has no warehouse or type columns, so only the seven shared values are
        // bound; the other kinds append four more in the column order of their insert.
        if (table == u"DHD") {
            db().exec(QStringLiteral(
                          "insert into DHD_ZB (ID, RQ, DWBM, DWMC, JBRBM, JBRMC, SH) values (?, ?, ?, ?, ?, ?, ?)"),
                      header);
        } else {
            db().exec(QStringLiteral("insert into %1_ZB (ID, RQ, DWBM, DWMC, JBRBM, JBRMC, SH, CKBM, CKMC, LXBM, LXMC) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(table),
                      header + QVariantList{u(h.warehouse), u("库") + u(h.warehouse), u(h.type), u("类") + u(h.type)});
        }
        // XH counts from 1 within each document.
        int number = 0;
        for (const Line &line : lines) {
            if (table == u"DHD") {
                // WDSL is the ordered quantity less the received one, e.g. 10 − 4 = 6 for H1's
                // line of A.
                const Decimal outstanding = Decimal::fromText(u(line.quantity)) - Decimal::fromText(u(line.received));
                db().exec(QStringLiteral(
                              "insert into DHD_MX (ID, XH, SPBM, SL, JE, YDSL, WDSL) values (?, ?, ?, ?, ?, ?, ?)"),
                          {u(h.id), ++number, u(line.goods), u(line.quantity), u(line.amount), u(line.received),
                           outstanding.toString()});
            } else {
                db().exec(QStringLiteral("insert into %1_MX (ID, XH, SPBM, SL, JE) values (?, ?, ?, ?, ?)").arg(table),
                          {u(h.id), ++number, u(line.goods), u(line.quantity), u(line.amount)});
            }
        }
    }

    // The grouping is set before every compute because tests reuse one report across groupings;
    // the range always starts on June 1 and ends on June 30 unless a later end is given.
    QStringList summary(DocumentSummaryReport &report, const QString &grouping, const SqlCondition &conditions = {},
                        QDate to = QDate(2024, 6, 30))
    {
        report.setGrouping(grouping);
        report.compute(QDate(2024, 6, 1), to, conditions);
        return rows(report.table());
    }

    // Tests edit this state after a report is built and expect the next compute to follow the new
    // rights.
    LoginState state;
};

TEST_P(DocumentSummaryReportTest, EveryGroupingOfStockInsAndOutsTotalsTheSameLines)
{
    // June, audited: D1 (A 2/20, C 1/5) and D2 (A 3/30, B 1/-7, B 1/7); quantity 8, amount 55.
    // Date groupings also fill the hidden MC with the date.
    const struct {
        // Grouping captions as passed to setGrouping; the expectations put the total row first for
        // code groupings and last for 日期 and 年月, where its MC is empty.
        const char *grouping;
        QStringList expected;
    } cases[] = {
        {"仓库", {"|合计|8|55", "01|库01|3|25", "0101|库0101|5|30"}},
        {"日期", {"2024-06-01|2024-06-01|3|25", "2024-06-15|2024-06-15|5|30", "合计||8|55"}},
        {"年月", {"2024-06|2024-06|8|55", "合计||8|55"}},
        // C's category has no row: its line stays, under 请归类, so the total is the same.
        {"类别", {"|合计|8|55", "|请归类|1|5", "01|食品|7|50"}},
        {"经办人", {"|合计|8|55", "E1|人E1|8|55"}},
        {"往来单位", {"|合计|8|55", "P1|单位P1|3|25", "P2|单位P2|5|30"}},
    };
    // Both tables hold the same documents, so both kinds must yield identical rows; only the type
    // grouping has a kind-specific caption and is checked after the loop over cases.
    for (SummaryKind kind : {SummaryKind::StockIns, SummaryKind::StockOuts}) {
        DocumentSummaryReport report(db(), state, kind);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.grouping);
            EXPECT_EQ(summary(report, u(c.grouping)), c.expected);
        }
        const QString type = kind == SummaryKind::StockIns ? u("入库类型") : u("出库类型");
        EXPECT_EQ(summary(report, type), (QStringList{"|合计|8|55", u("L1|类L1|3|25"), u("L2|类L2|5|30")}));
    }
}

TEST_P(DocumentSummaryReportTest, LabelsZeroSumsAndEmptyRanges)
{
    DocumentSummaryReport report(db(), state, SummaryKind::StockIns);
    EXPECT_EQ(report.caption(), u("入库情况汇总表"));
    // The rows are discarded; the call only makes the table carry the 日期 grouping's labels and
    // visibility.
    summary(report, u("日期"));
    EXPECT_EQ(report.table().field(0).label, u("日期"));
    EXPECT_FALSE(report.table().field(1).visible);
    summary(report, u("仓库"));
    EXPECT_EQ(report.table().field(0).label, u("仓库编码"));
    EXPECT_EQ(report.table().field(1).label, u("仓库名称"));
    EXPECT_TRUE(report.table().field(1).visible);
    EXPECT_EQ(report.printRequest().title, u("入库情况汇总表-仓库"));
    EXPECT_EQ(report.printRequest().pageHeader, u("开单日期:2024-06-01至2024-06-30"));

    // B's two lines of -7 and 7: a zero amount shows empty.
    SqlCondition onlyB{QStringLiteral(" and M.SPBM = ?"), {QStringLiteral("B")}};
    // Only D2 has lines of B in June: 1 + 1 = 2 in quantity and −7 + 7 = 0 in amount.
    EXPECT_EQ(summary(report, u("往来单位"), onlyB), (QStringList{"|合计|2|", "P2|单位P2|2|"}));

    // A range with no documents still yields the total row alone, with every sum empty.
    report.setGrouping(u("仓库"));
    report.compute(QDate(2023, 1, 1), QDate(2023, 1, 31), {});
    EXPECT_EQ(rows(report.table()), QStringList{"|合计||"});
}

TEST_P(DocumentSummaryReportTest, OrdersTotalReceivedAndOutstandingWithoutWarehouseRights)
{
    state.currentLoginName = QStringLiteral("zhang");
    state.warehouseRights = QString();
    // Warehouse rights are emptied, yet the expectations still list every June order, whose
    // headers carry no warehouse.
    DocumentSummaryReport report(db(), state, SummaryKind::Orders);
    EXPECT_EQ(report.groupings(), (QStringList{u("往来单位"), u("日期"), u("年月"), u("经办人")}));
    EXPECT_EQ(summary(report, u("往来单位")), (QStringList{"|合计|15|150|9|6", "P1|单位P1|15|150|9|6"}));
    // Reaching to July 31 adds H2: 1 ordered, 10 amount, nothing received (shown empty) and 1
    // outstanding, so the total becomes 16, 160, 9 and 7.
    EXPECT_EQ(summary(report, u("年月"), {}, QDate(2024, 7, 31)),
              (QStringList{"2024-06|2024-06|15|150|9|6", "2024-07|2024-07|1|10||1", "合计||16|160|9|7"}));
    EXPECT_EQ(report.printRequest().title, u("订货情况汇总表"));
}

TEST_P(DocumentSummaryReportTest, WarehouseRightsStayUnderEveryCondition)
{
    const ConditionItem warehouse{
        u("仓库"), QStringLiteral("Lookup4"), QStringLiteral("BM_CK"), {}, QStringLiteral("Z.CKBM")};
    // Renders a warehouse lookup condition on Z.CKBM whose from and to are the same code.
    const auto onWarehouse = [&](const char *code) {
        return renderConditions(db().dialect(), {warehouse}, {*lookupCondition(warehouse, {u(code), u(code)}, true)});
    };
    state.currentLoginName = QStringLiteral("zhang");
    // Rights on 0101 leave only D2 (5 in quantity, 30 in amount) among the June documents.
    state.warehouseRights = QStringLiteral("'0101'");
    DocumentSummaryReport report(db(), state, SummaryKind::StockIns);
    EXPECT_EQ(summary(report, u("仓库")), (QStringList{"|合计|5|30", "0101|库0101|5|30"}));
    // A condition on the warehouse narrows the rows of the operator's rights; it never widens them.
    EXPECT_EQ(summary(report, u("仓库"), onWarehouse("01")), (QStringList{"|合计|5|30", "0101|库0101|5|30"}));
    // D3 in warehouse 02 falls inside the range up to July 31 but outside the rights, so only an
    // empty total remains.
    EXPECT_EQ(summary(report, u("仓库"), onWarehouse("02"), QDate(2024, 7, 31)), QStringList{"|合计||"});

    state.warehouseRights = QString();
    // With no rights at all, a condition naming 01 still shows nothing.
    EXPECT_EQ(summary(report, u("仓库"), onWarehouse("01")), QStringList{"|合计||"});
}

TEST_P(DocumentSummaryReportTest, AmountsAreHiddenWithoutTheCostRight)
{
    state.hideCosts = true;
    for (SummaryKind kind :
         {SummaryKind::Orders, SummaryKind::Requests, SummaryKind::StockIns, SummaryKind::StockOuts}) {
        DocumentSummaryReport report(db(), state, kind);
        // Concealment is checked on a freshly built report before any compute; by the row layout,
        // field 3 holds the amount and field 2 the quantity for every kind.
        EXPECT_TRUE(report.table().field(3).concealed) << report.table().field(3).name.toStdString();
        EXPECT_FALSE(report.table().field(2).concealed);
    }
}

class TransferDetailReportTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        state.currentLoginName = QStringLiteral("admin");
        state.goodsWord = QStringLiteral("货品");
        state.serverDate = QDate(2024, 6, 30);
        db().exec(QStringLiteral(
            "insert into BM_SP (BM, MC, LB, JLDW) values ('A', '甲', '01', '个'), ('B', '乙', '02', '箱')"));
        // Only T1 to T3 count in June: T1 moves A from 01 to 02 in two lines (5 and 50 together),
        // T2 moves B from 0101 to 0201 with amounts cancelling, T3 moves A 7 for 70 back; T4 is
        // unaudited and T5 falls in July.
        transfer("T1", "2024-06-02", "01", "02", "T", {{"A", "2", "20"}, {"A", "3", "30"}});
        transfer("T2", "2024-06-03", "0101", "0201", "T", {{"B", "1", "10"}, {"B", "1", "-10"}});
        transfer("T3", "2024-06-04", "02", "01", "T", {{"A", "7", "70"}});
        transfer("T4", "2024-06-05", "01", "02", "F", {{"A", "100", "100"}});
        transfer("T5", "2024-07-01", "01", "02", "T", {{"A", "100", "100"}});
    }

    void transfer(const char *id, const char *date, const char *source, const char *target, const char *audit,
                  const QList<Line> &lines)
    {
        db().exec(QStringLiteral("insert into DBD_ZB (ID, RQ, DCCKBM, DRCKBM, SH) values (?, ?, ?, ?, ?)"),
                  {u(id), u(date) + QStringLiteral(" 00:00:00"), u(source), u(target), u(audit)});
        int number = 0;
        for (const Line &line : lines)
            db().exec(QStringLiteral("insert into DBD_MX (ID, XH, SPBM, SL, JE) values (?, ?, ?, ?, ?)"),
                      {u(id), ++number, u(line.goods), u(line.quantity), u(line.amount)});
    }

    // A new report per call over June; source, target and category default to % for all, and a
    // refused compute becomes the single row "refused" with its message left in messages.
    QStringList compute(const char *source, const char *target, const char *category = "%")
    {
        TransferDetailReport report(db(), state);
        if (!report.compute({QDate(2024, 6, 1), QDate(2024, 6, 30), u(source), u(target), u(category)}, messages))
            return {u("refused")};
        return rows(report.table());
    }

    LoginState state;
    RecordingMessageSink messages;
};

TEST_P(TransferDetailReportTest, SumsPerGoodsBetweenTheChosenWarehouses)
{
    // Sub-warehouses on both sides; two lines of A summed; B's amounts cancel out and show empty.
    EXPECT_EQ(compute("01", "02"), (QStringList{u("A|甲|||个|5|50"), u("B|乙|||箱|2|"), u("|合  计||||7|50")}));
    EXPECT_EQ(compute("%", "01"), (QStringList{u("A|甲|||个|7|70"), u("|合  计||||7|70")}));
    EXPECT_EQ(compute("01", "%", "02"), (QStringList{u("B|乙|||箱|2|"), u("|合  计||||2|")}));
    EXPECT_TRUE(messages.messages.isEmpty());

    // Both sides on % is refused, with no rows produced.
    EXPECT_EQ(compute("%", "%"), QStringList{u("refused")});
    EXPECT_EQ(messages.lastText(), u("请选择[调出仓库]或[调入仓库]！"));

    // A side on 全部 is the operator's warehouses only.
    state.currentLoginName = QStringLiteral("zhang");
    state.warehouseRights = QStringLiteral("'02'");
    // With rights on 02 only, % as source still finds T3 from 02; % as target drops T2, whose
    // target 0201 is outside the rights, leaving T1.
    EXPECT_EQ(compute("%", "01"), (QStringList{u("A|甲|||个|7|70"), u("|合  计||||7|70")}));
    EXPECT_EQ(compute("01", "%"), (QStringList{u("A|甲|||个|5|50"), u("|合  计||||5|50")}));
    state.warehouseRights = QString();
    // Empty rights leave no source warehouse, so only the total row with empty sums remains.
    EXPECT_EQ(compute("%", "01"), QStringList{u("|合  计|||||")});
}

// Runs every TEST_P of both fixtures once for each engine the test-support macro instantiates.
INSTANTIATE_ON_BOTH_ENGINES(DocumentSummaryReportTest);
INSTANTIATE_ON_BOTH_ENGINES(TransferDetailReportTest);

} // namespace
