/*
 * Connects the period names and ranges to Qt widgets: one fills a combo box, the other copies a
 * named period's first and last day into two date pickers.
 */
#include "depotrix/shell/ui/values/PeriodPickers.h"

#include "depotrix/shell/values/Periods.h"

#include <QComboBox>
#include <QDateEdit>

void fillPeriodCombo(QComboBox &combo)
{
    combo.clear();
    combo.addItems(periodNames());
    combo.setCurrentIndex(0);
    combo.setMaxVisibleItems(20);
}

void applyPeriod(const QString &name, const QDate &today, QDateEdit &from, QDateEdit &to)
{
    if (const std::optional<DateRange> range = periodRange(name, today)) {
        from.setDate(range->from);
        to.setDate(range->to);
    }
}
