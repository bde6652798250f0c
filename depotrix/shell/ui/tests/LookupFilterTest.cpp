/*
 * Checks that filling a search combo from the goods search fields lists 全部 first, then the fixed
 * fields and the given labels, and leaves the first entry selected.
 */
#include "depotrix/shell/ui/lookup/SearchCombo.h"

#include "testsupport/QtPrinters.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

const std::array<QString, 4> kLabels{QStringLiteral("颜色"), QStringLiteral("规格"), QStringLiteral("产地"),
                                     QStringLiteral("备注")};

TEST(SearchCombo, ListsAllThenTheFields)
{
    QComboBox combo;
    fillSearchCombo(&combo, goodsSearchFields(kLabels));
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    // Only the first three of the four labels appear; they sit between 简拼 and 货位编号, and 备注 is not
    // listed.
    EXPECT_EQ(items, QStringList({"全部", "编码", "条码", "名称", "简拼", "颜色", "规格", "产地", "货位编号"}));
    EXPECT_EQ(combo.currentIndex(), 0);
}

} // namespace
