/*
 * Checks categoryTreeTopLevel on the goods category table (BM_SPLB) and the partner category table
 * (BM_DWLB) in each TreeMode. The cases cover the root node, seeding a first category into an
 * empty table, hiding disabled categories, and the group nodes added for goods whose category is
 * empty or unknown. It also checks that categoryCondition finds exactly the goods behind each
 * node. texts and datas flatten a node list to its captions or data keys for comparison.
 */
#include "depotrix/shell/lookup/CategoryTree.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace nodedata;

QStringList texts(const QList<CategoryNode> &nodes)
{
    QStringList result;
    for (const CategoryNode &node : nodes)
        result << node.text;
    return result;
}

QStringList datas(const QList<CategoryNode> &nodes)
{
    QStringList result;
    for (const CategoryNode &node : nodes)
        result << node.data;
    return result;
}

class LookupTree : public testsupport::AccountSetTest {
protected:
    // Inserts one category row whose name is "类" followed by its code. CC is 0 for a top-level row
    // and 1 otherwise. LX, the partner kind, is written only when it is non-zero, so goods
    // categories keep the column default.
    void category(const QString &table, const QString &bm, const QString &fl,
                  const QString &enabled = QStringLiteral("T"), int lx = 0)
    {
        db().exec(QStringLiteral("INSERT INTO %1 (BM, MC, FL, CC, QY_FLAG) VALUES (?, ?, ?, ?, ?)").arg(table),
                  {bm, QStringLiteral("类") + bm, fl, fl == kTopLevel ? 0 : 1, enabled});
        if (lx)
            db().exec(QStringLiteral("UPDATE %1 SET LX = ? WHERE BM = ?").arg(table), {lx, bm});
    }
    void goods(const QString &bm, const QVariant &lb)
    {
        db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, LB) VALUES (?, ?, ?)"), {bm, bm, lb});
    }
    int rows(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }
};

TEST_P(LookupTree, EmptyTableGetsAFirstCategoryShownAtOnce)
{
    // On an empty table, Editor mode returns one root carrying the given caption and kTopLevel.
    // Under it sits the first category "01.第一类", which is also written to BM_SPLB as an enabled
    // top-level row.
    const QList<CategoryNode> top = categoryTreeTopLevel(db(), CategorySource::goodsCategories(),
                                                         QStringLiteral("全部类别"), TreeMode::Editor);
    ASSERT_EQ(top.size(), 1);
    EXPECT_EQ(top[0].text, QStringLiteral("全部类别"));
    EXPECT_EQ(top[0].data, kTopLevel);
    EXPECT_EQ(texts(top[0].children), QStringList{QStringLiteral("01.第一类")});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM BM_SPLB WHERE BM = '01' AND CC = 0 AND FL = '*' AND QY_FLAG = 'T'")),
        1);

    // For customers (kind 2) in Enabled mode the root carries kAll, and the seeded category is
    // "201". Exactly one row of that kind is stored.
    const QList<CategoryNode> partners = categoryTreeTopLevel(db(), CategorySource::partnerCategories(2),
                                                              QStringLiteral("客户"), TreeMode::Enabled);
    EXPECT_EQ(partners[0].data, kAll);
    EXPECT_EQ(datas(partners[0].children), QStringList{QStringLiteral("201")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BM_DWLB WHERE LX = 2")), 1);
}

TEST_P(LookupTree, DisabledTopLevelIsHiddenButNotReplaced)
{
    category(QStringLiteral("BM_SPLB"), QStringLiteral("01"), kTopLevel, QStringLiteral("F"));
    category(QStringLiteral("BM_SPLB"), QStringLiteral("02"), kTopLevel, QStringLiteral("F"));
    const CategorySource goodsSource = CategorySource::goodsCategories();
    EXPECT_TRUE(
        categoryTreeTopLevel(db(), goodsSource, QStringLiteral("全部"), TreeMode::Enabled)[0].children.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BM_SPLB")), 2);
    category(QStringLiteral("BM_SPLB"), QStringLiteral("03"), kTopLevel);
    EXPECT_EQ(datas(categoryTreeTopLevel(db(), goodsSource, QStringLiteral("全部"), TreeMode::Enabled)[0].children),
              QStringList{QStringLiteral("03")});
    // Editor mode lists disabled categories too, in code order.
    EXPECT_EQ(datas(categoryTreeTopLevel(db(), goodsSource, QStringLiteral("全部"), TreeMode::Editor)[0].children),
              QStringList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
}

TEST_P(LookupTree, GroupsOfUncategorisedGoodsAndCommands)
{
    category(QStringLiteral("BM_SPLB"), QStringLiteral("01"), kTopLevel);
    category(QStringLiteral("BM_SPLB"), QStringLiteral("0101"), QStringLiteral("01"));
    goods(QStringLiteral("A"), QStringLiteral("0101"));
    // B has a null category, C an empty one, D a literal "%", and E and F the code "09", which has
    // no row in BM_SPLB.
    goods(QStringLiteral("B"), QVariant(QMetaType::fromType<QString>()));
    goods(QStringLiteral("C"), QStringLiteral(""));
    goods(QStringLiteral("D"), QStringLiteral("%"));
    goods(QStringLiteral("E"), QStringLiteral("09"));
    goods(QStringLiteral("F"), QStringLiteral("09"));

    const QList<CategoryNode> top = categoryTreeTopLevel(db(), CategorySource::goodsCategories(),
                                                         QStringLiteral("全部货品"), TreeMode::WithGroups);
    // WithGroups mode puts two command nodes after the root: one to add a category and one to
    // refresh.
    EXPECT_EQ(datas(top), QStringList({kAll, kAddNew, kRefresh}));
    EXPECT_EQ(texts(top),
              QStringList({QStringLiteral("全部货品"), QStringLiteral("新增类别"), QStringLiteral("刷新列表")}));
    // After the real category come the group for null or empty categories, the group for "%", and
    // each unknown code, captioned with an instruction to categorise it.
    EXPECT_EQ(datas(top[0].children),
              QStringList({QStringLiteral("01"), kUncategorised, kPercentCategory, QStringLiteral("09")}));
    EXPECT_EQ(top[0].children[3].text, QStringLiteral("09.请归类"));

    // Each group's condition finds exactly its goods.
    const struct {
        QString data;
        int count;
    } cases[] = {
        {kUncategorised, 2}, {kPercentCategory, 1}, {QStringLiteral("09"), 2}, {QStringLiteral("01"), 1}, {kAll, 6}};
    for (const auto &c : cases) {
        const SqlCondition where = categoryCondition(db().dialect(), c.data);
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM BM_SP")
                            + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql);
        // The condition's parameters go with it, so a LIKE pattern or a literal "%" is bound
        // rather than pasted into the SQL.
        EXPECT_EQ(rows(sql, where.params), c.count) << c.data.toStdString();
    }
}

TEST_P(LookupTree, PartnerGroupsFollowTheKind)
{
    category(QStringLiteral("BM_DWLB"), QStringLiteral("101"), kTopLevel, QStringLiteral("T"), 1);
    category(QStringLiteral("BM_DWLB"), QStringLiteral("201"), kTopLevel, QStringLiteral("T"), 2);
    const auto partner = [&](const QString &bm, int kind, const QString &lb) {
        db().exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, DWLX, LB) VALUES (?, ?, ?, ?)"), {bm, bm, kind, lb});
    };
    partner(QStringLiteral("P1"), 2, QStringLiteral("201"));
    partner(QStringLiteral("P2"), 2, QStringLiteral("101")); // a supplier category under a customer
    partner(QStringLiteral("P3"), 1, QStringLiteral("999")); // another kind's problem
    const QList<CategoryNode> top = categoryTreeTopLevel(db(), CategorySource::partnerCategories(2),
                                                         QStringLiteral("客户"), TreeMode::WithGroups);
    // The customer tree lists its own category "201" and then "101", a supplier category that a
    // customer uses. P3's "999" does not appear, because P3 is a supplier.
    EXPECT_EQ(datas(top[0].children), QStringList({QStringLiteral("201"), QStringLiteral("101")}));
}

INSTANTIATE_ON_BOTH_ENGINES(LookupTree);

} // namespace
