/*
 * Tests the category tree widget against category rows inserted into BM_SPLB. The fixture's helper
 * writes one row per call. Filling builds the root and its first level. Child rows load only when
 * a node is expanded, either through expandCategory or by the item's arrow. A loaded node keeps
 * its children until a reload is asked for. Whether disabled categories show depends on the
 * TreeMode passed to both fill and expand.
 */
#include "depotrix/shell/lookup/CategoryTree.h"
#include "depotrix/shell/ui/lookup/CategoryTreeWidget.h"

#include "testsupport/TestSupport.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace nodedata;

class CategoryTreeWidgetTest : public testsupport::AccountSetTest {
protected:
    // Inserts one category with name "类" + code. CC is 0 for a top-level row (FL equal to
    // kTopLevel) and 1 otherwise. The enabled flag defaults to "T", and the tests pass "F" to make
    // a disabled row.
    void category(const QString &table, const QString &bm, const QString &fl,
                  const QString &enabled = QStringLiteral("T"))
    {
        db().exec(QStringLiteral("INSERT INTO %1 (BM, MC, FL, CC, QY_FLAG) VALUES (?, ?, ?, ?, ?)").arg(table),
                  {bm, QStringLiteral("类") + bm, fl, fl == kTopLevel ? 0 : 1, enabled});
    }
};

TEST_P(CategoryTreeWidgetTest, ExpandsOnceAndReloadsOnRequest)
{
    const CategorySource source = CategorySource::goodsCategories();
    category(QStringLiteral("BM_SPLB"), QStringLiteral("01"), kTopLevel);
    category(QStringLiteral("BM_SPLB"), QStringLiteral("0101"), QStringLiteral("01"));
    category(QStringLiteral("BM_SPLB"), QStringLiteral("0102"), QStringLiteral("01"), QStringLiteral("F"));

    QTreeWidget tree;
    bool fillingSeen = false;
    // The slot runs while fillCategoryTree sets the current item, so it captures whether the tree
    // was still marked as filling at that moment.
    QObject::connect(&tree, &QTreeWidget::currentItemChanged, [&] { fillingSeen = isTreeFilling(&tree); });
    fillCategoryTree(&tree, db(), source, QStringLiteral("全部类别"), TreeMode::WithGroups);
    EXPECT_TRUE(fillingSeen);
    EXPECT_FALSE(isTreeFilling(&tree));
    // In WithGroups mode the tree has three top-level items, and only the first is checked as the
    // root.
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    EXPECT_EQ(tree.currentItem(), root);
    EXPECT_TRUE(root->isExpanded());
    // Only 0101 is listed under 01, because 0102 is stored with "F".
    ASSERT_EQ(root->childCount(), 1);

    tree.setCurrentItem(root->child(0));
    expandCategory(&tree, db(), source, TreeMode::WithGroups);
    EXPECT_EQ(root->child(0)->childCount(), 1); // the disabled 0102 stays hidden
    category(QStringLiteral("BM_SPLB"), QStringLiteral("0103"), QStringLiteral("01"));
    // 0103 now exists, but expanding an already loaded node does not query again, so the count
    // stays 1.
    expandCategory(&tree, db(), source, TreeMode::WithGroups);
    EXPECT_EQ(root->child(0)->childCount(), 1);
    // The trailing true forces a reload, which picks up 0103 as the second child.
    expandCategory(&tree, db(), source, TreeMode::WithGroups, true);
    ASSERT_EQ(root->child(0)->childCount(), 2);
    EXPECT_EQ(nodeData(root->child(0)->child(1)), QStringLiteral("0103"));
    EXPECT_TRUE(root->child(0)->isExpanded());
}

// A category with categories below it shows its arrow before it was ever clicked, and opening it by
// the arrow lists them; one without (or with only disabled ones where those are hidden) shows none.
TEST_P(CategoryTreeWidgetTest, NodesWithChildrenShowTheirArrowAndOpenByIt)
{
    const CategorySource source = CategorySource::goodsCategories();
    category(QStringLiteral("BM_SPLB"), QStringLiteral("01"), kTopLevel);
    category(QStringLiteral("BM_SPLB"), QStringLiteral("0101"), QStringLiteral("01"));
    category(QStringLiteral("BM_SPLB"), QStringLiteral("02"), kTopLevel);
    category(QStringLiteral("BM_SPLB"), QStringLiteral("03"), kTopLevel);
    category(QStringLiteral("BM_SPLB"), QStringLiteral("0301"), QStringLiteral("03"), QStringLiteral("F"));

    struct Case {
        TreeMode mode;
        QList<bool> arrows; // of 01, 02, 03
    };
    // In Enabled mode, 03's only child is disabled, so 03 gets no arrow. In Editor mode that
    // disabled child counts, so 03 shows one. Category 02 has no children in either mode.
    for (const Case &c : {Case{TreeMode::Enabled, {true, false, false}}, Case{TreeMode::Editor, {true, false, true}}}) {
        SCOPED_TRACE(int(c.mode));
        QTreeWidget tree;
        fillCategoryTree(&tree, db(), source, QStringLiteral("全部类别"), c.mode);
        QTreeWidgetItem *root = tree.topLevelItem(0);
        ASSERT_EQ(root->childCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(root->child(i)->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator, c.arrows[i]) << i;

        QTreeWidgetItem *first = root->child(0);
        // The arrow is shown before any child item exists; the children are created only on
        // expansion.
        EXPECT_EQ(first->childCount(), 0);
        tree.expandItem(first);
        ASSERT_EQ(first->childCount(), 1);
        EXPECT_EQ(nodeData(first->child(0)), QStringLiteral("0101"));
        EXPECT_EQ(tree.currentItem(), root) << "opening is not choosing";
    }
}

INSTANTIATE_ON_BOTH_ENGINES(CategoryTreeWidgetTest);

} // namespace
