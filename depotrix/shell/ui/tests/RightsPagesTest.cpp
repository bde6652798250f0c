#include "depotrix/shell/ui/rights/RightsCheckTree.h"
#include "depotrix/shell/rights/RightsPages.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

DocRightsTable twoKinds()
{
    return DocRightsTable({{QStringLiteral("RKD"), QStringLiteral("入库单")}, {QStringLiteral("QCKCD"), QStringLiteral("期初库存单")}});
}

TEST(DocRightsTableTest, SeeRightCarriesAllSevenBothWays)
{
    DocRightsTable table = twoKinds();
    table.set(0, 1, true);
    for (int digit = 1; digit <= 7; ++digit)
        EXPECT_TRUE(table.isSet(0, digit)) << digit;
    EXPECT_FALSE(table.isSet(1, 1));
    table.set(0, 6, false);
    EXPECT_TRUE(table.isSet(0, 1));
    table.set(0, 1, false);
    for (int digit = 1; digit <= 7; ++digit)
        EXPECT_FALSE(table.isSet(0, digit)) << digit;
}

TEST(DocRightsTableTest, BuildsKindByKindInDigitOrderAndRoundTrips)
{
    DocRightsTable table = twoKinds();
    table.set(1, 7, true);
    table.set(0, 5, true);
    table.set(0, 2, true);
    const QString text = table.rightsString();
    EXPECT_EQ(text, QStringLiteral("'RKD2','RKD5','QCKCD7'"));
    DocRightsTable reread = twoKinds();
    reread.load(QStringLiteral("'QCKCD7','RKD5','XRKD1','RKD2'"));
    EXPECT_EQ(reread.rightsString(), text);
    reread.setAll(false);
    EXPECT_EQ(reread.rightsString(), QString());
}

TEST(CheckedCodesTest, ListOrderAndRoundTrip)
{
    CheckedCodes codes({{QStringLiteral("01"), QStringLiteral("总仓")}, {QStringLiteral("02"), QStringLiteral("门店")},
                        {QStringLiteral("03"), QStringLiteral("外仓")}});
    codes.load(QStringLiteral("'03','01','99'"));
    EXPECT_EQ(codes.rightsString(), QStringLiteral("'01','03'"));
    codes.setAll(true);
    EXPECT_EQ(codes.rightsString(), QStringLiteral("'01','02','03'"));
    codes.setAll(false);
    EXPECT_EQ(codes.rightsString(), QString());
}

// 系统 XT: 权限 XT_QX, 数据 XT_SJ (清理 XT_SJQL, 备份 XT_BF)
QList<MenuEntry> menu()
{
    return {{QStringLiteral("XT"), QStringLiteral("系统"),
             {{QStringLiteral("XT_QX"), QStringLiteral("权限"), {}},
              {QStringLiteral("XT_SJ"), QStringLiteral("数据"),
               {{QStringLiteral("XT_SJQL"), QStringLiteral("清理"), {}}, {QStringLiteral("XT_BF"), QStringLiteral("备份"), {}}}}}},
            {QStringLiteral("BB"), QStringLiteral("报表"), {}}};
}

QTreeWidgetItem *item(RightsCheckTree &tree, const QString &key)
{
    QTreeWidgetItem *found = nullptr;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            found = *it;
    return found;
}

void click(RightsCheckTree &tree, const char *key, bool on)
{
    item(tree, QString::fromLatin1(key))->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

TEST(RightsCheckTreeTest, TickingCarriesToDescendantsAndDirectParentOnly)
{
    RightsCheckTree tree;
    tree.setEntries(menu());
    click(tree, "XT_SJ", true);
    EXPECT_EQ(tree.rightsString(), QStringLiteral("'XT','XT_SJ','XT_SJQL','XT_BF'"));
    click(tree, "XT_SJQL", false);
    EXPECT_EQ(tree.rightsString(), QStringLiteral("'XT','XT_SJ','XT_BF'"));
    // The last ticked child unticks its parent, but the grandparent stays.
    click(tree, "XT_BF", false);
    EXPECT_EQ(tree.rightsString(), QStringLiteral("'XT'"));
}

TEST(RightsCheckTreeTest, LoadingDoesNotPropagateAndRoundTrips)
{
    RightsCheckTree tree;
    tree.setEntries(menu());
    QList<bool> reported;
    QObject::connect(&tree, &RightsCheckTree::checkClicked, [&](QTreeWidgetItem *, bool on) { reported << on; });
    tree.load(QStringLiteral("'XT_BF','BB','XT'"));
    EXPECT_EQ(tree.rightsString(), QStringLiteral("'XT','XT_BF','BB'"));
    EXPECT_TRUE(reported.isEmpty());
    click(tree, "BB", false);
    EXPECT_EQ(reported, QList<bool>{false});
    tree.setAllChecked(false);
    EXPECT_EQ(tree.rightsString(), QString());
    tree.setAllChecked(true);
    EXPECT_EQ(tree.rightsString(), QStringLiteral("'XT','XT_QX','XT_SJ','XT_SJQL','XT_BF','BB'"));
}

} // namespace
