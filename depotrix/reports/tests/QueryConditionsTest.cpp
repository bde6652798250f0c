/*
 * Checks the query-condition helpers: building QueryCondition rows from a condition item and typed
 * input, rendering them into an SQL fragment with parameters, storing and loading them per
 * operator and report, loading items from GG_CXXM and listing lookup choices. prepare writes three
 * audited RKD documents whose partner codes and remarks hold quotes, percent signs, underscores
 * and SQL words, each with one detail line. matching appends the rendered fragment to a fixed
 * query and returns the IDs, so each case checks both the condition built and the documents it
 * lets through. Input that is not acceptable is expected to throw DbError.
 */
#include "depotrix/reports/conditions/QueryConditions.h"
#include "depotrix/reports/conditions/ConditionItems.h"
#include "depotrix/reports/conditions/SavedConditions.h"

#include "common/DbError.h"
#include "depotrix/shell/session/LoginState.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The parameters run in a different order from the braced ConditionItem: label, kind, table, list
// and expression here, against label, kind, table, list and expression placed with expression
// last; label and list are read as UTF-8.
ConditionItem item(const char *label, const char *kind, const char *expression, const char *table = "",
                   const char *list = "")
{
    return {QString::fromUtf8(label), QString::fromLatin1(kind), QString::fromLatin1(table), QString::fromUtf8(list),
            QString::fromLatin1(expression)};
}

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

class QueryConditionsTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        state.currentLoginName = QStringLiteral("admin");
        // Handler 01 owns D1 and D3; the warehouses 01, 0101 and 02 let a tree lookup on 01 reach
        // D1 and D2; quantities are 3, 5 and 10.
        document("D1", "01", "W'1", "01", "张三", "a'%_c", "2024-06-01", "3");
        document("D2", "0101", "W2", "02", "李四", "a'xc", "2024-06-15", "5");
        document("D3", "02", "W%", "01", "张三", "select * from BM_SP", "2024-07-01", "10");
    }

    void document(const char *id, const char *warehouse, const char *partner, const char *handler,
                  const char *handlerName, const char *remark, const char *date, const char *quantity)
    {
        // RQ gets a midnight time, so a date range must reach 23:59:59 to take in its last day.
        db().exec(
            QStringLiteral(
                "insert into RKD_ZB (ID, RQ, CKBM, DWBM, JBRBM, JBRMC, BZ, SH) values (?, ?, ?, ?, ?, ?, ?, 'T')"),
            {u(id), u(date) + QStringLiteral(" 00:00:00"), u(warehouse), u(partner), u(handler), u(handlerName),
             u(remark)});
        // One detail line per document keeps the join to a single row per ID.
        db().exec(QStringLiteral("insert into RKD_MX (ID, XH, SPBM, SL, JE) values (?, 1, 'A', ?, 0)"),
                  {u(id), u(quantity)});
    }

    // The documents a set of conditions lets through, in ID order.
    QStringList matching(const QList<ConditionItem> &items, const QList<QueryCondition> &conditions)
    {
        const SqlCondition where = renderConditions(db().dialect(), items, conditions);
        // The fragment follows where 1 = 1, so an empty condition list lets every document
        // through.
        QSqlQuery query = db().exec(QStringLiteral("select Z.ID from RKD_ZB Z join RKD_MX M on Z.ID = M.ID where 1 = 1")
                                        + where.sql + QStringLiteral(" order by Z.ID"),
                                    where.params);
        QStringList ids;
        while (query.next())
            ids << query.value(0).toString();
        return ids;
    }

    LoginState state;
};

// Each expected QueryCondition is label, operator, shown text and matched value; a lookup shows
// the trimmed name and matches the code.
TEST_P(QueryConditionsTest, EachInputMakesItsConditionAndMatchesValuesLiterally)
{
    const ConditionItem handler = item("经办人", "Lookup2", "Z.JBRBM", "BM_YG");
    const ConditionItem handlerName = item("经办人名称", "Lookup3", "Z.JBRMC", "BM_YG");
    const ConditionItem warehouse = item("仓库", "Lookup4", "Z.CKBM", "BM_CK");
    const ConditionItem partner = item("往来单位", "choice1", "Z.DWBM");
    const ConditionItem quantity = item("数量", "numeric", "M.SL");
    const ConditionItem remark = item("备注", "string", "Z.BZ");
    const ConditionItem date = item("开单日期", "date", "Z.RQ");
    const QList<ConditionItem> items{handler, handlerName, warehouse, partner, quantity, remark, date};
    const struct {
        const char *name;
        QList<QueryCondition> conditions;
        QList<QueryCondition> expected;
        QStringList ids;
    } cases[] = {
        {"code lookup",
         {*lookupCondition(handler, {"01", "张三 "}, true)},
         {{"经办人", "=", "张三", "01"}},
         {"D1", "D3"}},
        {"name lookup",
         {*lookupCondition(handlerName, {"02", "李四"}, true)},
         {{"经办人名称", "=", "李四", "李四"}},
         {"D2"}},
        {"tree lookup takes the sub-codes",
         {*lookupCondition(warehouse, {"01", "    仓库01"}, true)},
         {{"仓库", "属于", "仓库01", "01"}},
         {"D1", "D2"}},
        {"partner code with a quote",
         {*codeCondition(partner, "W'1", "单位1")},
         {{"往来单位", "=", "单位1", "W'1"}},
         {"D1"}},
        {"partner code with a percent sign",
         {*codeCondition(partner, "W%", "单位%")},
         {{"往来单位", "=", "单位%", "W%"}},
         {"D3"}},
        {"number below", {*numericCondition(quantity, "<", "5")}, {{"数量", "<", "5", "5"}}, {"D1"}},
        {"number equal", {*numericCondition(quantity, "=", "5.0")}, {{"数量", "=", "5.0", "5.0"}}, {"D2"}},
        {"contains quote, percent and underscore literally",
         {*textCondition(remark, "a'%_")},
         {{"备注", "包含", "a'%_", "a'%_"}},
         {"D1"}},
        {"contains SQL words literally",
         {*textCondition(remark, "* from BM_SP")},
         {{"备注", "包含", "* from BM_SP", "* from BM_SP"}},
         {"D3"}},
        {"date range is two conditions",
         dateConditions(date, QDate(2024, 6, 1), QDate(2024, 6, 30)),
         {{"开单日期", ">=", "2024-06-01 00:00:00", "2024-06-01 00:00:00"},
          {"开单日期", "<=", "2024-06-30 23:59:59", "2024-06-30 23:59:59"}},
         {"D1", "D2"}},
        {"conditions join with and",
         {*lookupCondition(handler, {"01", "张三"}, true), *numericCondition(quantity, ">", "4")},
         {{"经办人", "=", "张三", "01"}, {"数量", ">", "4", "4"}},
         {"D3"}},
        {"no condition", {}, {}, {"D1", "D2", "D3"}},
    };
    // A case fails either on the built conditions or on the IDs, which the trace name tells apart.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.conditions, c.expected);
        EXPECT_EQ(matching(items, c.conditions), c.ids);
    }
}

// Empty or blank input yields an empty optional, not a condition.
TEST_P(QueryConditionsTest, EmptyOrInvalidInputMakesNoCondition)
{
    const ConditionItem quantity = item("数量", "numeric", "M.SL");
    EXPECT_FALSE(lookupCondition(item("经办人", "Lookup2", "Z.JBRBM"), {}, false));
    EXPECT_FALSE(codeCondition(item("往来单位", "choice1", "Z.DWBM"), QString(), QStringLiteral("x")));
    EXPECT_FALSE(numericCondition(quantity, QStringLiteral("<"), QStringLiteral("  ")));
    EXPECT_FALSE(textCondition(item("备注", "string", "Z.BZ"), QString()));
    // A pasted value is checked like a typed one.
    for (const char *bad : {"5 or 1=1", "5;drop table BM_SP", "-1", "1e3", "1.2.3", "５"})
        EXPECT_THROW(numericCondition(quantity, QStringLiteral("<"), QString::fromUtf8(bad)), DbError) << bad;
    // A stored number that is not one (written through the table import) is refused when used.
    EXPECT_THROW(renderConditions(db().dialect(), {quantity}, {{"数量", "<", "5", "5) or (1=1"}}), DbError);
    // An operator that is not one of the builder's.
    EXPECT_THROW(renderConditions(db().dialect(), {quantity}, {{"数量", "<>", "5", "5"}}), DbError);
    // A condition on an item the report no longer offers.
    EXPECT_THROW(renderConditions(db().dialect(), {quantity}, {{"金额", "<", "5", "5"}}), DbError);
}

// storeConditions takes the operator, the report key, the conditions and whether to keep them; the
// remark full of SQL must come back unchanged.
TEST_P(QueryConditionsTest, ConditionsAreKeptPerOperatorAndReport)
{
    const QList<QueryCondition> conditions{
        {"备注", "包含", "x'; delete from GG_CXTJ; --", "x'; delete from GG_CXTJ; --"}, {"数量", "<", "5", "5"}};
    storeConditions(db(), QStringLiteral("0001"), QStringLiteral("RK_101"), conditions, true);
    storeConditions(db(), QStringLiteral("0002"), QStringLiteral("RK_101"), {conditions[1]}, true);
    EXPECT_EQ(loadSavedConditions(db(), QStringLiteral("0001"), QStringLiteral("RK_101")), conditions);
    EXPECT_TRUE(loadSavedConditions(db(), QStringLiteral("0001"), QStringLiteral("CK_101")).isEmpty());

    // An OK without keeping removes the operator's conditions of this report only.
    storeConditions(db(), QStringLiteral("0001"), QStringLiteral("RK_101"), conditions, false);
    EXPECT_TRUE(loadSavedConditions(db(), QStringLiteral("0001"), QStringLiteral("RK_101")).isEmpty());
    EXPECT_EQ(loadSavedConditions(db(), QStringLiteral("0002"), QStringLiteral("RK_101")).size(), 1);

    // A value too long for its column is refused and the kept conditions stay as they were.
    storeConditions(db(), QStringLiteral("0001"), QStringLiteral("RK_101"), conditions, true);
    const QList<QueryCondition> tooLong{conditions[1], {"备注", "包含", "x", QString(101, u'x')}};
    // A 101-character value is refused, and the load afterwards shows the earlier conditions still
    // intact.
    EXPECT_THROW(storeConditions(db(), QStringLiteral("0001"), QStringLiteral("RK_101"), tooLong, true), DbError);
    EXPECT_EQ(loadSavedConditions(db(), QStringLiteral("0001"), QStringLiteral("RK_101")), conditions);
}

TEST_P(QueryConditionsTest, ItemsComeFromTheReportKeyWithCatalogueColumnsOnly)
{
    db().exec(QStringLiteral("delete from GG_CXXM where BB in ('TEST', 'PUBLIC')"));
    const auto insert = [this](const char *key, int number, const char *label, const char *kind,
                               const char *expression) {
        db().exec(QStringLiteral("insert into GG_CXXM (BB, XH, XM, LX, ZD) values (?, ?, ?, ?, ?)"),
                  {u(key), number, u(label), u(kind), u(expression)});
    };
    // Inserted out of XH order; loading returns them sorted by XH, with 数量 first.
    insert("TEST", 2, "货品类别", "Lookup4", "S.LB");
    insert("TEST", 1, "数量", "numeric", "M.SL");
    // Expressions that are not catalogue columns are dropped, so only two of the four items load.
    insert("TEST", 3, "坏的", "string", "1=1 or Z.ID");
    insert("TEST", 4, "也坏", "string", "NO_SUCH_COLUMN");
    const QList<ConditionItem> items = loadConditionItems(db(), QStringLiteral("TEST"), QStringLiteral("商品"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].label, QStringLiteral("数量"));
    // The label 货品类别 comes back as 商品类别, taking the word passed as the third argument.
    EXPECT_EQ(items[1].label, QStringLiteral("商品类别"));

    insert("PUBLIC", 1, "往来单位", "choice1", "Z.DWBM");
    insert("PUBLIC", 2, "货品编码", "choice2", "");
    // Fields are matched to PUBLIC items by label; JLDW and BZ have none and give no item.
    const QList<ConditionItem> matched = matchSharedItems(
        db(), {{"JLDW", "单位"}, {"DWBM", "往来单位"}, {"SPBM", "商品编码"}, {"BZ", "备注"}}, QStringLiteral("商品"));
    ASSERT_EQ(matched.size(), 2);
    EXPECT_EQ(matched[0].label, QStringLiteral("往来单位"));
    EXPECT_EQ(matched[0].expression, QStringLiteral("Z.DWBM"));
    EXPECT_EQ(matched[1].label, QStringLiteral("商品编码"));
    EXPECT_EQ(matched[1].expression, QStringLiteral("SPBM")) << "the field's own name when the item has no column";
}

TEST_P(QueryConditionsTest, AKeyedReportAlsoOffersTheSharedItemsOfItsUserDefinedFields)
{
    db().exec(QStringLiteral("delete from GG_CXXM where BB in ('TEST', 'PUBLIC')"));
    const auto insert = [this](const char *key, int number, const char *label, const char *kind,
                               const char *expression) {
        db().exec(QStringLiteral("insert into GG_CXXM (BB, XH, XM, LX, ZD) values (?, ?, ?, ?, ?)"),
                  {u(key), number, u(label), u(kind), u(expression)});
    };
    insert("TEST", 1, "数量", "numeric", "M.SL");
    insert("PUBLIC", 1, "批次说明", "string", "");
    insert("PUBLIC", 2, "数量", "numeric", "Z.SL");
    // The own items come first; a shared item is added only for a user-defined field whose label
    // has one and is not already among the own items, and an empty ZD takes the field name, here
    // DEF1.
    const QList<ConditionItem> own = loadConditionItems(db(), QStringLiteral("TEST"), QStringLiteral("商品"));
    // 产地 has no shared item; 数量 is the report's own already.
    const QList<ConditionItem> items = withSharedItemsFor(
        db(), own, {{"DEF1", "批次说明"}, {"DEF2", "产地"}, {"DEF3", "数量"}}, QStringLiteral("商品"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].expression, QStringLiteral("M.SL"));
    EXPECT_EQ(items[1].label, u("批次说明"));
    EXPECT_EQ(items[1].expression, QStringLiteral("DEF1"));
    EXPECT_EQ(withSharedItemsFor(db(), own, {}, QStringLiteral("商品")).size(), 1);
}

TEST_P(QueryConditionsTest, LookupChoices)
{
    const auto entries = [](const QList<ConditionChoice> &choices) {
        QStringList texts;
        for (const ConditionChoice &c : choices)
            texts << c.code + u'|' + c.name;
        return texts;
    };
    // The text before the first '-' is the code and the rest the name; a part without a dash gets
    // an empty code, and the trailing ';' gives no entry.
    EXPECT_EQ(entries(parseInlineChoices(u("01-甲;02-乙"))), QStringList{u("01|甲")});
    EXPECT_EQ(entries(parseInlineChoices(u("甲;02-乙-丙;"))), (QStringList{u("|甲"), u("02|乙-丙")}));

    db().exec(QStringLiteral("delete from BM_CK"));
    // Warehouse 03 is disabled and 0101 sits one level down, in CC.
    db().exec(
        QStringLiteral("insert into BM_CK (BM, MC, CC, QY_FLAG) values ('02', '二库', 0, 'T'), ('01', '一库', 0, 'T'), "
                       "('0101', '一库甲', 1, 'T'), ('03', '停用', 0, 'F')"));
    const ConditionItem warehouses = item("仓库", "Lookup4", "Z.CKBM", "BM_CK");
    // Only enabled rows come back, in code order, with four spaces of indent per level on the
    // name.
    EXPECT_EQ(entries(conditionChoices(db(), state, warehouses)),
              (QStringList{u("01|一库"), u("0101|    一库甲"), u("02|二库")}));
    state.currentLoginName = QStringLiteral("zhang");
    state.warehouseRights = QStringLiteral("'02'");
    // Quoted warehouse rights limit the list to 02.
    EXPECT_EQ(entries(conditionChoices(db(), state, warehouses)), QStringList{u("02|二库")});
    // Only code tables of the catalogue feed a list.
    EXPECT_THROW(conditionChoices(db(), state, item("x", "Lookup2", "Z.CKBM", "GG_CXTJ")), DbError);
    EXPECT_THROW(conditionChoices(db(), state, item("x", "Lookup2", "Z.CKBM", "BM_CK;drop table BM_CK")), DbError);
}

INSTANTIATE_ON_BOTH_ENGINES(QueryConditionsTest);

} // namespace
