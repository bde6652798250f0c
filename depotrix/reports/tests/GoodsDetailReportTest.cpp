/*
 * Checks GoodsDetailReport, which totals stock-in, stock-out, order and request lines per goods,
 * and GoodsLinesAnalysis, which lists the lines of one goods and filters a goods list. prepare()
 * seeds four goods whose categories 01 and 0101 share a prefix, and each test writes only the
 * documents it needs through document(). detail() fixes the range to June and computes, and rows()
 * renders only the named fields, so each expectation picks its columns by name. Tests edit the
 * LoginState field to switch to a non-admin operator, limit warehouses or hide costs.
 */
#include "depotrix/reports/GoodsDetailReport.h"
#include "depotrix/reports/GoodsLinesAnalysis.h"

#include "common/Decimal.h"
#include "depotrix/shell/session/LoginState.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Dates and date-times are cut to yyyy-MM-dd so analysis rows compare on the day alone; null cells
// render empty and Decimal values use Decimal::toString.
QString shown(CachedDataSet &table, int row, const QString &field)
{
    const QVariant v = table.value(row, field);
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    if (v.metaType() == QMetaType::fromType<QDate>() || v.metaType() == QMetaType::fromType<QDateTime>())
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

// Every row as the named fields joined by "|".
QStringList rows(CachedDataSet &table, const QStringList &fields)
{
    QStringList texts;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        // Fields are read by name in the caller's order, not the table's.
        for (const QString &f : fields)
            cells << shown(table, r, f);
        texts << cells.join(u'|');
    }
    return texts;
}

// Price goes into DJ; most tests pass 0, so the prices expected come from the report, e.g. 10 / 3.
struct Line {
    const char *goods;
    const char *quantity;
    const char *price;
    const char *amount;
};

class GoodsDetailReportTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        state.currentLoginName = QStringLiteral("admin");
        state.goodsWord = QStringLiteral("货品");
        state.serverDate = QDate(2024, 6, 30);
        // Two price decimals give 3.33 for A's 10.00 over 3 in the stock-in test.
        state.priceDecimals = 2;
        // A and D are in category 01, B in 0101 and C in 02; barcodes TA to TD feed the goods-list
        // filter tests.
        db().exec(QStringLiteral(
            "insert into BM_SP (BM, MC, TM, LB, JLDW) values ('A', '甲', 'TA', '01', '个'), "
            "('B', '乙', 'TB', '0101', '个'), ('C', '丙', 'TC', '02', '箱'), ('D', '丁', 'TD', '01', '个')"));
    }

    // Order and request headers get only number, date and audit; the others also get warehouse,
    // its name 库+code, type, partner 单位+number and handler 人+number, the last being the JBRMC the
    // destination analysis expects.
    void document(const char *kind, const char *id, const char *date, const char *warehouse, const char *type,
                  const QList<Line> &lines, const char *audit = "T")
    {
        const QString k = u(kind);
        if (k == u"DHD" || k == u"SGD")
            db().exec(QStringLiteral("insert into %1_ZB (ID, RQ, SH) values (?, ?, ?)").arg(k),
                      {u(id), u(date) + QStringLiteral(" 00:00:00"), u(audit)});
        else
            db().exec(QStringLiteral("insert into %1_ZB (ID, RQ, SH, CKBM, CKMC, LXBM, DWMC, JBRMC) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(k),
                      {u(id), u(date) + QStringLiteral(" 00:00:00"), u(audit), u(warehouse), u("库") + u(warehouse),
                       u(type), u("单位") + u(id), u("人") + u(id)});
        int xh = 0;
        // After each order or request line YDSL becomes 1 and WDSL becomes SL − 1, so a line of 0
        // ordered has −1 outstanding.
        for (const Line &line : lines) {
            db().exec(QStringLiteral("insert into %1_MX (ID, XH, SPBM, SL, DJ, JE) values (?, ?, ?, ?, ?, ?)").arg(k),
                      {u(id), ++xh, u(line.goods), u(line.quantity), u(line.price), u(line.amount)});
            if (k == u"DHD" || k == u"SGD") // one received of each line
                db().exec(QStringLiteral("update %1_MX set YDSL = 1, WDSL = SL - 1 where ID = ? and XH = ?").arg(k),
                          {u(id), xh});
        }
    }

    QStringList detail(GoodsDetailReport &report, const GoodsDetailRequest &changes, const QStringList &fields)
    {
        // Callers fill only warehouse, category and type; the range slots are always overwritten
        // with June.
        GoodsDetailRequest request = changes;
        request.from = QDate(2024, 6, 1);
        request.to = QDate(2024, 6, 30);
        report.compute(request, {});
        return rows(report.table(), fields);
    }

    LoginState state;
};

// Stock-in columns compared by the first test; the total row has no code, name or unit.
const QStringList kStockInFields{"SPBM", "SPMC", "JLDW", "RKSL", "RKDJ", "RKJE"};

TEST_P(GoodsDetailReportTest, StockInDetailPricesBlanksAndTotals)
{
    document("RKD", "R1", "2024-06-01", "01", "L1", {{"A", "3", "0", "10"}, {"C", "2", "0", "6"}});
    document("RKD", "R2", "2024-06-10", "0101", "L1",
             {{"C", "-2", "0", "4"}, {"B", "1", "0", "0"}, {"B", "-1", "0", "0"}});
    document("RKD", "R3", "2024-06-11", "01", "L1", {{"A", "100", "0", "100"}}, "F"); // not audited
    document("RKD", "R4", "2024-07-01", "01", "L1", {{"A", "100", "0", "100"}});      // after the range
    // The total adds only R1 and R2: quantity 3 + 2 − 2 + 1 − 1 = 3 and amount 10 + 6 + 4 = 20.
    GoodsDetailReport report(db(), state, DetailKind::StockIns);
    EXPECT_EQ(report.caption(), u("入库情况明细表"));
    EXPECT_EQ(report.reportKey(), QStringLiteral("RK_102"));
    EXPECT_EQ(report.table().field(report.table().fieldIndex(QStringLiteral("RKDJ"))).label, u("入库|单价"));
    EXPECT_EQ(report.table().field(0).label, u("货品编码"));
    // 10.00 / 3 with two price decimals is 3.33; C's quantities cancel out: no price, no quantity,
    // only its amount; B's sums are all zero and show empty. The total row comes first, without a price.
    EXPECT_EQ(detail(report, {}, kStockInFields),
              (QStringList{u("|合  计||3||20"), u("A|甲|个|3|3.33|10"), u("B|乙|个|||"), u("C|丙|箱|||10")}));
}

TEST_P(GoodsDetailReportTest, ThePriceIsRoundedOnceFromTheExactQuotient)
{
    // 1000.41 / 101 = 9.90504950...: 9.9050 at four places; rounding to six places first (9.905050)
    // would carry it up to 9.9051.
    state.priceDecimals = 4;
    document("RKD", "R1", "2024-06-01", "01", "L1", {{"A", "101", "0", "1000.41"}});
    document("CKD", "C1", "2024-06-02", "01", "L1", {{"A", "101", "0", "1000.41"}});
    // The same quotient is expected for the stock-out price CKDJ; "9.905" is 9.9050 as
    // Decimal::toString prints it, and the total row shows no price.
    for (DetailKind kind : {DetailKind::StockIns, DetailKind::StockOuts}) {
        GoodsDetailReport report(db(), state, kind);
        const QString price = kind == DetailKind::StockIns ? QStringLiteral("RKDJ") : QStringLiteral("CKDJ");
        EXPECT_EQ(detail(report, {}, {QStringLiteral("SPBM"), price}), (QStringList{u("|"), u("A|9.905")}));
    }
}

TEST_P(GoodsDetailReportTest, WarehouseAndCategoryByPrefixTypeExactly)
{
    // Quantities are powers of two so each expected total names its documents, e.g. 15 = 1 + 2 + 4
    // + 8 is R1 and R2.
    document("RKD", "R1", "2024-06-01", "01", "L1", {{"A", "1", "0", "1"}, {"B", "2", "0", "2"}, {"C", "4", "0", "4"}});
    document("RKD", "R2", "2024-06-02", "0101", "L10", {{"A", "8", "0", "8"}});
    document("RKD", "R3", "2024-06-03", "02", "L1", {{"A", "16", "0", "16"}});
    GoodsDetailReport report(db(), state, DetailKind::StockIns);
    const QStringList fields{"SPBM", "RKSL"};
    const struct {
        const char *warehouse;
        const char *category;
        const char *type;
        QStringList expected;
    } cases[] = {
        {"%", "%", "%", {"|31", "A|25", "B|2", "C|4"}},
        {"01", "%", "%", {"|15", "A|9", "B|2", "C|4"}}, // 0101 is under 01
        {"0101", "%", "%", {"|8", "A|8"}},
        {"%", "01", "%", {"|27", "A|25", "B|2"}}, // 0101 is under 01
        {"%", "0101", "%", {"|2", "B|2"}},
        {"%", "%", "L1", {"|23", "A|17", "B|2", "C|4"}}, // L10 is another type
        {"%", "%", "L10", {"|8", "A|8"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.warehouse) + "/" + c.category + "/" + c.type);
        // The range slots stay empty; then come warehouse, category and type, with % for all.
        EXPECT_EQ(detail(report, {{}, {}, u(c.warehouse), u(c.category), u(c.type)}, fields), c.expected);
    }
}

TEST_P(GoodsDetailReportTest, StockOutRankingsTiesStockAndRights)
{
    // C1 is in 01 and C2 in 02; stock is A 7 in 01, 3 in 0101 and 100 in 02, B 0 in 01, D 9 in 02
    // and Z 4 in 01.
    document("CKD", "C1", "2024-06-01", "01", "L1",
             {{"A", "5", "0", "50"}, {"B", "2", "0", "0"}, {"C", "5", "0", "80"}});
    document("CKD", "C2", "2024-06-02", "02", "L1", {{"D", "1", "0", "1"}});
    db().exec(QStringLiteral(
        "insert into KC_KCDTB (CKBM, SPBM, KCSL) values ('01', 'A', 7), ('0101', 'A', 3), ('02', 'A', 100), "
        "('01', 'B', 0), ('02', 'D', 9), ('01', 'Z', 4)"));
    GoodsDetailReport report(db(), state, DetailKind::StockOuts);
    EXPECT_EQ(report.reportKey(), QStringLiteral("CK_102"));
    const QStringList fields{"SPBM", "CKSL", "CKJE", "KCSL", "IsMC"};
    // By code: the total row first, no ranks; stock of 01 and its sub-warehouse only; goods with stock
    // but no stock-out (Z) are not added.
    EXPECT_EQ(detail(report, {{}, {}, u("01")}, fields),
              (QStringList{"|12|130||", "A|5|50|10|", "B|2|||", "C|5|80||"}));
    // By amount: 80 -> 1, 50 -> 2, the blank 0 -> 3.
    report.setRanking(DetailRanking::Amount);
    // setRanking reorders the computed table without another compute; the total row stays first,
    // and B's amount of 0 ranks last as 3.
    EXPECT_EQ(rows(report.table(), fields), (QStringList{"|12|130||", "C|5|80||1", "A|5|50|10|2", "B|2|||3"}));
    // By quantity: A and C tie on 5 and stand in code order.
    report.setRanking(DetailRanking::Quantity);
    EXPECT_EQ(rows(report.table(), fields), (QStringList{"|12|130||", "A|5|50|10|1", "C|5|80||2", "B|2|||3"}));
    // The ranking holds for the next computation; back to code order, the ranks go.
    EXPECT_EQ(detail(report, {}, fields),
              (QStringList{"|13|131||", "A|5|50|110|1", "C|5|80||2", "B|2|||3", "D|1|1|9|4"}));
    report.setRanking(DetailRanking::None);
    EXPECT_EQ(rows(report.table(), fields),
              (QStringList{"|13|131||", "A|5|50|110|", "B|2|||", "C|5|80||", "D|1|1|9|"}));

    // 全部 is the operator's warehouses, for the lines and the stock alike.
    state.currentLoginName = QStringLiteral("zhang");
    state.warehouseRights = QStringLiteral("'02'");
    // With rights on 02 only C2 counts, and A's 100 in 02 does not appear because A has no
    // stock-out there.
    EXPECT_EQ(detail(report, {}, fields), (QStringList{"|1|1||", "D|1|1|9|"}));
}

TEST_P(GoodsDetailReportTest, StockOutDetailFindsTheStockOfACodeWrittenInAnotherLetterCase)
{
    db().exec(QStringLiteral("insert into BM_SP (BM, MC, LB, JLDW) values ('K1', '钾', '01', '个')"));
    // The line and stock rows use k1 while the goods row is K1; the expected row shows K1 with
    // 200.5 + 7.4169 = 207.9169 from 01 and 0101 across both batches.
    document("CKD", "C1", "2024-06-01", "01", "L1", {{"k1", "2", "0", "4"}});
    db().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL) values ('01', 'k1', 'P1', 200.5), "
                             "('0101', 'k1', 'P2', 7.4169)"));
    GoodsDetailReport report(db(), state, DetailKind::StockOuts);
    EXPECT_EQ(detail(report, {{}, {}, u("01")}, {"SPBM", "CKSL", "KCSL"}), (QStringList{"|2|", "K1|2|207.9169"}));
}

TEST_P(GoodsDetailReportTest, OrdersTotalReceivedAndOutstandingAndHideRequestCosts)
{
    // H1 orders A 4 for 10 and B 0 for 0; with one received on each line A has 3 outstanding and B
    // −1, the price 2.5 is 10 / 4, and S1 is a request absent from the order rows.
    document("DHD", "H1", "2024-06-01", "", "", {{"A", "4", "0", "10"}, {"B", "0", "0", "0"}});
    document("SGD", "S1", "2024-06-01", "", "", {{"A", "4", "0", "10"}});
    GoodsDetailReport orders(db(), state, DetailKind::Orders);
    EXPECT_FALSE(orders.hasWarehouse());
    EXPECT_EQ(detail(orders, {}, {"SPBM", "DHSL", "DHDJ", "DHJE", "YDSL", "WDSL"}),
              (QStringList{"|4||10|2|2", "A|4|2.5|10|1|3", "B||||1|-1"}));

    state.currentLoginName = QStringLiteral("zhang");
    state.hideCosts = true;
    // For a non-admin with hideCosts, every field whose name ends in DJ or JE must be concealed,
    // and no other field.
    for (DetailKind kind : {DetailKind::Orders, DetailKind::Requests, DetailKind::StockIns, DetailKind::StockOuts}) {
        GoodsDetailReport report(db(), state, kind);
        CachedDataSet &table = report.table();
        for (int i = 0; i < table.fieldCount(); ++i) {
            SCOPED_TRACE(table.field(i).name.toStdString());
            const bool cost = table.field(i).name.endsWith(QLatin1String("DJ"))
                              || table.field(i).name.endsWith(QLatin1String("JE"));
            EXPECT_EQ(table.field(i).concealed, cost);
        }
    }
}

TEST_P(GoodsDetailReportTest, AnalysesOrderTheLinesOfOneGoodsWithinRights)
{
    // R1 to R3 are audited and R4 is not; R2 and R1 share 2 June, and R3 has two lines of A at
    // prices 5 and 2.
    document("RKD", "R2", "2024-06-02", "01", "L1", {{"A", "1", "5", "5"}, {"B", "1", "1", "1"}});
    document("RKD", "R1", "2024-06-02", "02", "L1", {{"A", "1", "5", "5"}});
    document("RKD", "R3", "2024-06-01", "01", "L1", {{"A", "1", "5", "5"}, {"A", "1", "2", "2"}});
    document("RKD", "R4", "2024-06-01", "01", "L1", {{"A", "1", "1", "1"}}, "F");
    GoodsLinesAnalysis price(db(), state, LinesAnalysisKind::PurchasePrice);
    EXPECT_EQ(price.caption(), u("货品进价分析表"));
    price.compute(QStringLiteral("A"), QDate(2024, 6, 1), QDate(2024, 6, 30));
    // The lowest price first, then by date, then by number.
    EXPECT_EQ(rows(price.lines(), {"ID", "RQ", "DJ"}),
              (QStringList{"R3|2024-06-01|2", "R3|2024-06-01|5", "R1|2024-06-02|5", "R2|2024-06-02|5"}));

    document("CKD", "C1", "2024-06-01", "01", "L1", {{"A", "1", "5", "5"}});
    document("CKD", "C3", "2024-06-02", "02", "L1", {{"A", "1", "5", "5"}});
    // The expected order puts both 2 June stock-outs before the 1 June one, with C3 ahead of C2.
    document("CKD", "C2", "2024-06-02", "01", "L1", {{"A", "1", "5", "5"}});
    GoodsLinesAnalysis destination(db(), state, LinesAnalysisKind::Destination);
    destination.compute(QStringLiteral("A"), QDate(2024, 6, 1), QDate(2024, 6, 30));
    EXPECT_EQ(rows(destination.lines(), {"ID", "JBRMC"}), (QStringList{u("C3|人C3"), u("C2|人C2"), u("C1|人C1")}));

    // Within the operator's warehouses, prices and amounts hidden without the cost right.
    state.currentLoginName = QStringLiteral("zhang");
    // Rights on 01 drop R1, which sits in 02.
    state.warehouseRights = QStringLiteral("'01'");
    state.hideCosts = true;
    GoodsLinesAnalysis limited(db(), state, LinesAnalysisKind::PurchasePrice);
    limited.compute(QStringLiteral("A"), QDate(2024, 6, 1), QDate(2024, 6, 30));
    EXPECT_EQ(rows(limited.lines(), {"ID"}), (QStringList{"R3", "R3", "R2"}));
    EXPECT_TRUE(limited.lines().field(limited.lines().fieldIndex(QStringLiteral("DJ"))).concealed);
    EXPECT_TRUE(limited.lines().field(limited.lines().fieldIndex(QStringLiteral("JE"))).concealed);

    // The goods list: a text narrows it over code, name, barcode...
    limited.loadGoods(QStringLiteral("T"));
    EXPECT_EQ(rows(limited.goods(), {"BM"}), (QStringList{"A", "B", "C", "D"}));
    limited.loadGoods(QStringLiteral("tc"));
    EXPECT_EQ(rows(limited.goods(), {"BM", "MC"}), (QStringList{u("C|丙")}));

    // ... or over the one field chosen, by its caption in either analysis's own list.
    for (LinesAnalysisKind kind : {LinesAnalysisKind::PurchasePrice, LinesAnalysisKind::Destination}) {
        GoodsLinesAnalysis analysis(db(), state, kind);
        EXPECT_EQ(analysis.filterFields().size(), kind == LinesAnalysisKind::PurchasePrice ? 8 : 9);
        // Limited to the code field T matches none of the codes A to D; limited to the barcode tc
        // finds C, while the name 丙 finds nothing.
        analysis.loadGoods(QStringLiteral("T"), QStringLiteral("编码"));
        EXPECT_EQ(rows(analysis.goods(), {"BM"}), QStringList());
        analysis.loadGoods(QStringLiteral("tc"), QStringLiteral("条码"));
        EXPECT_EQ(rows(analysis.goods(), {"BM"}), QStringList{"C"});
        analysis.loadGoods(QStringLiteral("丙"), QStringLiteral("条码"));
        EXPECT_EQ(rows(analysis.goods(), {"BM"}), QStringList());
    }
}

// Runs every TEST_P of the fixture once for each engine the test-support macro instantiates.
INSTANTIATE_ON_BOTH_ENGINES(GoodsDetailReportTest);

} // namespace
