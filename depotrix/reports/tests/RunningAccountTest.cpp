/*
 * Seeds a category, three goods, four stock-in headers and six lines. It then checks the stock-in
 * running account: its warehouse, partner and condition filters, how it follows operator rights,
 * and its user-defined line fields taken from GG_ZD. It also checks GoodsRecord, which lists one
 * goods' lines in a warehouse with a total row, its partner filter and its print and export
 * titles. rows flattens a table into "a|b|c" texts so that whole results compare as string lists.
 */
#include "depotrix/reports/RunningAccount.h"
#include "depotrix/reports/conditions/QueryConditions.h"
#include "depotrix/reports/GoodsRecord.h"

#include "common/Decimal.h"
#include "depotrix/shell/session/LoginState.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Turns UTF-8 literals holding Chinese text into QString.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Decimal cells are printed through Decimal::toString and other cells through QVariant::toString.
// An empty cell leaves nothing between its separators, e.g. "R1||B|2".
QStringList rows(CachedDataSet &table, const QStringList &fields)
{
    QStringList texts;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (const QString &f : fields) {
            const QVariant v = table.value(r, f);
            cells << (v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString() : v.toString());
        }
        texts << cells.join(u'|');
    }
    return texts;
}

class RunningAccountTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        state.currentLoginName = QStringLiteral("admin");
        // The goods word appears in the caption, as "货品入库流水帐" shows.
        state.goodsWord = QStringLiteral("货品");
        db().exec(QStringLiteral("insert into BM_SPLB (BM, MC, CC) values ('01', '五金', 0)"));
        // B's category has no row, C has none at all: their lines stay in the account.
        db().exec(QStringLiteral(
            "insert into BM_SP (BM, MC, LB) values ('A', '甲', '01'), ('B', '乙', '99'), ('C', '丙', null)"));
        const struct {
            const char *id;
            const char *date;
            const char *warehouse;
            const char *partner;
            const char *audit;
        } headers[] = {{"R1", "2024-06-01", "01", "P1", "T"},
                       {"R2", "2024-06-02", "0101", "P2", "T"},
                       {"R3", "2024-06-03", "02", "P1", "T"},
                       {"R4", "2024-06-04", "01", "P1", "F"}};
        // R2 sits in "0101", under "01", and R3 in "02". R4 has audit flag "F" and never appears
        // in any expected result.
        for (const auto &h : headers) {
            db().exec(
                QStringLiteral("insert into RKD_ZB (ID, RQ, CKBM, CKMC, DWBM, DWMC, SH) values (?, ?, ?, ?, ?, ?, ?)"),
                {u(h.id), u(h.date) + QStringLiteral(" 00:00:00"), u(h.warehouse), u("库") + u(h.warehouse),
                 u(h.partner), u("单位") + u(h.partner), u(h.audit)});
        }
        // The quantities are powers of two, so any sum names its lines. For example, A's audited
        // total 1 + 8 + 16 = 25 leaves out R4's 32.
        db().exec(QStringLiteral("insert into RKD_MX (ID, XH, SPBM, SL, DJ, JE) values ('R1', 1, 'A', 1, 10, 10), "
                                 "('R1', 2, 'B', 2, 10, 20), ('R2', 1, 'C', 4, 10, 40), ('R2', 2, 'A', 8, 10, 80), "
                                 "('R3', 1, 'A', 16, 10, 160), ('R4', 1, 'A', 32, 10, 320)"));
    }

    LoginState state;
};

TEST_P(RunningAccountTest, LinesOfEveryGoodsByWarehousePartnerAndConditions)
{
    RunningAccount account(db(), state, AccountSide::StockIns);
    EXPECT_EQ(account.caption(), u("货品入库流水帐"));
    EXPECT_EQ(account.reportKey(), QStringLiteral("LSZ_RK"));
    const QStringList fields{"ID", "SPLB", "SPBM", "SL"};
    // Every call fixes the range to June 2024 and returns the freshly computed rows, so the cases
    // differ only in warehouse, partner and conditions.
    const auto compute = [&](const RunningAccountRequest &changes, const SqlCondition &conditions = {}) {
        RunningAccountRequest request = changes;
        request.from = QDate(2024, 6, 1);
        request.to = QDate(2024, 6, 30);
        account.compute(request, conditions);
        return rows(account.table(), fields);
    };
    // Lines follow document, then line number (R2 lists C before A). B's category "99" has no row
    // and C has none, yet both lines stay with an empty SPLB.
    EXPECT_EQ(compute({}), (QStringList{u("R1|五金|A|1"), "R1||B|2", "R2||C|4", u("R2|五金|A|8"), u("R3|五金|A|16")}));
    // One warehouse with its sub-warehouses; the partner code exactly.
    EXPECT_EQ(compute({{}, {}, QStringLiteral("01")}),
              (QStringList{u("R1|五金|A|1"), "R1||B|2", "R2||C|4", u("R2|五金|A|8")}));
    EXPECT_EQ(compute({{}, {}, QStringLiteral("%"), QStringLiteral("P2")}), (QStringList{"R2||C|4", u("R2|五金|A|8")}));
    // "P" matches neither P1 nor P2, so the partner is matched exactly, not as a prefix.
    EXPECT_EQ(compute({{}, {}, QStringLiteral("%"), QStringLiteral("P")}), QStringList{});
    // A condition on the document number reaches the header's number.
    const QList<ConditionItem> items{{u("单据号"), QStringLiteral("string"), {}, {}, QStringLiteral("Z.ID")}};
    // The condition item's field is "Z.ID", so 包含 "3" narrows to document R3.
    const SqlCondition number = renderConditions(db().dialect(), items,
                                                 {{u("单据号"), u("包含"), QStringLiteral("3"), QStringLiteral("3")}});
    EXPECT_EQ(compute({}, number), (QStringList{u("R3|五金|A|16")}));
    // 全部 is the operator's warehouses.
    state.currentLoginName = QStringLiteral("zhang");
    state.warehouseRights = QStringLiteral("'02'");
    EXPECT_EQ(compute({}), (QStringList{u("R3|五金|A|16")}));
}

TEST_P(RunningAccountTest, TheUserDefinedLineFieldsFollowHiddenUnderTheirOwnCaptions)
{
    db().exec(QStringLiteral("delete from GG_ZD"));
    // GG_ZD's XH fixes the field order DEF3, DEF1, XYZ. Each row pairs a type word with the
    // caption the field takes.
    db().exec(QStringLiteral("insert into GG_ZD (MC, LX, KD, XSW, SM, XH) values ('DEF3', ?, 12, 2, ?, 1), "
                             "('DEF1', ?, 20, 0, ?, 2), ('XYZ', ?, 8, 0, ?, 3)"),
              {u("数值型"), u("重量"), u("字符型"), u("批次说明"), u("日期型"), u("其他")});
    db().exec(QStringLiteral("update RKD_MX set DEF1 = ?, DEF3 = '2.5' where ID = 'R1' and XH = 1"), {u("甲批")});
    RunningAccount account(db(), state, AccountSide::StockIns);
    EXPECT_EQ(account.layoutKey(), QStringLiteral("FormCX_LSZ_RK"));
    CachedDataSet &table = account.table();
    // DEF2 is not in GG_ZD, so the table has no such field.
    EXPECT_EQ(table.fieldIndex(QStringLiteral("DEF2")), -1);
    const struct {
        const char *name;
        const char *caption;
        FieldKind kind;
    } expected[] = {
        {"DEF3", "重量", FieldKind::Number}, {"DEF1", "批次说明", FieldKind::Text}, {"XYZ", "其他", FieldKind::Text}};
    // After the fixed columns, in the order of GG_ZD.
    int previous = table.fieldIndex(QStringLiteral("SHR"));
    for (const auto &e : expected) {
        const int index = table.fieldIndex(QString::fromLatin1(e.name));
        ASSERT_EQ(index, previous + 1) << e.name;
        previous = index;
        const DataField field = table.field(index);
        EXPECT_EQ(field.caption(), u(e.caption));
        EXPECT_EQ(field.kind, e.kind) << e.name;
        EXPECT_FALSE(field.visible) << e.name;
        EXPECT_TRUE(field.readOnly) << e.name;
    }
    account.compute({QDate(2024, 6, 1), QDate(2024, 6, 1)}, {});
    EXPECT_EQ(rows(table, {"ID", "SPBM", "DEF1", "DEF3", "XYZ"}), (QStringList{u("R1|A|甲批|2.5|"), "R1|B|||"}));
    // A numeric user field holds a Decimal, not text.
    EXPECT_EQ(table.value(0, QStringLiteral("DEF3")).value<Decimal>(), Decimal::fromText(QStringLiteral("2.5")));

    // A shared condition item labelled like a user-defined field narrows the lines by that field.
    const QList<ReportField> userFields = account.userFields();
    ASSERT_EQ(userFields.size(), 3);
    EXPECT_EQ(userFields[1].name, QStringLiteral("DEF1"));
    EXPECT_EQ(userFields[1].label, u("批次说明"));
    // Clearing the shared items first leaves exactly the one inserted below.
    db().exec(QStringLiteral("delete from GG_CXXM where BB = 'PUBLIC'"));
    // The item has an empty ZD and only its label matches the DEF1 caption. withSharedItemsFor
    // links it to DEF1 through the userFields passed in.
    db().exec(QStringLiteral("insert into GG_CXXM (BB, XH, XM, LX, ZD) values ('PUBLIC', 1, ?, 'string', '')"),
              {u("批次说明")});
    const QList<ConditionItem> items = withSharedItemsFor(db(), {}, userFields, state.goodsWord);
    ASSERT_EQ(items.size(), 1);
    // 包含 "甲" matches DEF1's "甲批", leaving R1's first line alone.
    const SqlCondition batch = renderConditions(db().dialect(), items, {{u("批次说明"), u("包含"), u("甲"), u("甲")}});
    account.compute({QDate(2024, 6, 1), QDate(2024, 6, 30)}, batch);
    EXPECT_EQ(rows(table, {"ID", "SPBM", "DEF1"}), (QStringList{u("R1|A|甲批")}));
}

TEST_P(RunningAccountTest, GoodsRecordOfOneWarehouseWithItsTotal)
{
    const QStringList fields{"ID", "DWMC", "SL", "JE"};
    GoodsRecord one(db(), state, AccountSide::StockIns, QStringLiteral("01"), QStringLiteral("A"));
    one.compute(QDate(2024, 1, 1), QDate(2024, 6, 30));
    // That warehouse alone: 0101 is not part of it.
    EXPECT_EQ(rows(one.table(), fields), (QStringList{u("R1|单位P1|1|10"), u("合  计||1|10")}));
    GoodsRecord all(db(), state, AccountSide::StockIns, QStringLiteral("%"), QStringLiteral("A"));
    all.compute(QDate(2024, 1, 1), QDate(2024, 6, 30));
    // The lines run from the newest document to the oldest, and the total is 16 + 8 + 1 = 25 for
    // quantity and 160 + 80 + 10 = 250 for amount.
    EXPECT_EQ(rows(all.table(), fields),
              (QStringList{u("R3|单位P1|16|160"), u("R2|单位P2|8|80"), u("R1|单位P1|1|10"), u("合  计||25|250")}));
    // Filtering by partner drops R2 and also drops the total row.
    all.filterByPartner(QStringLiteral("P1"));
    EXPECT_EQ(rows(all.table(), fields), (QStringList{u("R3|单位P1|16|160"), u("R1|单位P1|1|10")}));
    GoodsRecord none(db(), state, AccountSide::StockOuts, QStringLiteral("%"), QStringLiteral("A"));
    none.compute(QDate(2024, 1, 1), QDate(2024, 6, 30));
    // With no lines, the total row still appears, with zero sums.
    EXPECT_EQ(rows(none.table(), fields), (QStringList{u("合  计||0|0")}));
    // "%" from a goods dialog is every warehouse of the operator's rights, not every warehouse.
    state.currentLoginName = QStringLiteral("zhang");
    state.warehouseRights = QStringLiteral("'01'");
    // Here "%" means the warehouses of the operator's rights, so only R1 in "01" remains.
    GoodsRecord limited(db(), state, AccountSide::StockIns, QStringLiteral("%"), QStringLiteral("A"));
    limited.compute(QDate(2024, 1, 1), QDate(2024, 6, 30));
    EXPECT_EQ(rows(limited.table(), fields), (QStringList{u("R1|单位P1|1|10"), u("合  计||1|10")}));
}

TEST_P(RunningAccountTest, GoodsRecordsPrintPortraitAndExportUnderTheirOwnTitles)
{
    state.serverDate = QDate(2024, 7, 8);
    const struct {
        AccountSide side;
        const char *caption;
        const char *printTitle;
        const char *exportTitle;
    } cases[] = {
        {AccountSide::StockIns, "入库记录(仓库:总仓  商品:螺母)", "入库记录", "采购入库记录"},
        {AccountSide::StockOuts, "出库记录(仓库:总仓  商品:螺母)", "出库记录(仓库:总仓  商品:螺母)", "出库记录"},
    };
    for (const auto &c : cases) {
        GoodsRecord record(db(), state, c.side, QStringLiteral("01"), QStringLiteral("A"));
        const QString caption = record.caption(u("总仓"), u("螺母"));
        EXPECT_EQ(caption, u(c.caption));
        const TablePrintRequest print = record.printRequest(caption);
        EXPECT_EQ(print.title, u(c.printTitle));
        EXPECT_TRUE(print.pageHeader.isEmpty());
        // The footer's date comes from the state's server date set above.
        EXPECT_EQ(print.pageFooter, u("制表日期：2024-07-08"));
        EXPECT_FALSE(print.landscape);
        EXPECT_EQ(print.paperNumber, 9);
        EXPECT_EQ(print.titleAlignment, 0);
        EXPECT_EQ(print.headerAlignment, 0);
        EXPECT_EQ(record.exportTitle(), u(c.exportTitle));
    }
}

INSTANTIATE_ON_BOTH_ENGINES(RunningAccountTest);

} // namespace
