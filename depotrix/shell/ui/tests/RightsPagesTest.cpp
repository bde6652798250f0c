/*
 * Checks RightsCheckTree on its own with a three-level menu. rightsString lists the ticked keys
 * quoted and comma-separated, in tree order. A tick made through setCheckState spreads down to
 * every descendant and up to the direct parent only. load and setAllChecked set ticks without
 * spreading them, and only a click emits checkClicked.
 */
#include "depotrix/shell/ui/rights/RightsCheckTree.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// 系统 XT: 权限 XT_QX, 数据 XT_SJ (清理 XT_SJQL, 备份 XT_BF)
QList<MenuEntry> menu()
{
    return {{QStringLiteral("XT"),
             QStringLiteral("系统"),
             {{QStringLiteral("XT_QX"), QStringLiteral("权限"), {}},
              {QStringLiteral("XT_SJ"),
               QStringLiteral("数据"),
               {{QStringLiteral("XT_SJQL"), QStringLiteral("清理"), {}},
                {QStringLiteral("XT_BF"), QStringLiteral("备份"), {}}}}}},
            {QStringLiteral("BB"), QStringLiteral("报表"), {}}};
}

QTreeWidgetItem *item(RightsCheckTree &tree, const QString &key)
{
    QTreeWidgetItem *found = nullptr;
    // Returns the last item whose key matches, or null; click would then dereference that null for
    // an unknown key.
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
    // Ticking XT_SJ ticks both its children and its parent XT.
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
    // The keys are loaded out of order and come back in tree order. XT is ticked without XT_QX or
    // XT_SJ, which shows that loading does not spread the ticks.
    tree.load(QStringLiteral("'XT_BF','BB','XT'"));
    EXPECT_EQ(tree.rightsString(), QStringLiteral("'XT','XT_BF','BB'"));
    EXPECT_TRUE(reported.isEmpty());
    click(tree, "BB", false);
    // One click reports exactly one change, with its new state.
    EXPECT_EQ(reported, QList<bool>{false});
    tree.setAllChecked(false);
    EXPECT_EQ(tree.rightsString(), QString());
    tree.setAllChecked(true);
    // Every key appears, in tree order, including the childless BB.
    EXPECT_EQ(tree.rightsString(), QStringLiteral("'XT','XT_QX','XT_SJ','XT_SJQL','XT_BF','BB'"));
}

} // namespace
