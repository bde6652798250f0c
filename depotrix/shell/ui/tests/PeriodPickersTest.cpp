/*
 * Checks what fillPeriodCombo puts in and selects, and that applyPeriod sets both date pickers
 * from a period name relative to a given today.
 */
#include "depotrix/shell/ui/values/PeriodPickers.h"

#include <QComboBox>
#include <QDateEdit>

#include <gtest/gtest.h>

namespace {

const QDate kSunday(2024, 3, 10);
const QDate kMonday(2024, 3, 11);

TEST(PeriodPickers, FillTheBoxAndSetBothPickers)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("旧项"));
    fillPeriodCombo(combo);
    EXPECT_EQ(combo.count(), 15);
    EXPECT_EQ(combo.currentText(), QStringLiteral("时段选择"));
    EXPECT_EQ(combo.maxVisibleItems(), 20);

    QDateEdit from(QDate(2020, 5, 5));
    QDateEdit to(QDate(2020, 6, 6));
    // The placeholder entry leaves both pickers as they were.
    applyPeriod(QStringLiteral("时段选择"), kSunday, from, to);
    EXPECT_EQ(from.date(), QDate(2020, 5, 5));
    EXPECT_EQ(to.date(), QDate(2020, 6, 6));
    // With today Monday 2024-03-11, 上周 runs from Monday 2024-03-04 to Sunday 2024-03-10.
    applyPeriod(QStringLiteral("上周"), kMonday, from, to);
    EXPECT_EQ(from.date(), QDate(2024, 3, 4));
    EXPECT_EQ(to.date(), kSunday);
}

} // namespace
