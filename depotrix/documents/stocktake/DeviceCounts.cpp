/*
 * Reads each row's first cell as the bar code and its second cell, if any, as the quantity,
 * keeping file order.
 */
#include "depotrix/documents/stocktake/DeviceCounts.h"

#include "depotrix/shell/values/NumericText.h"

#include <stdexcept>

QList<DeviceCount> deviceCounts(const QList<QVariantList> &rows, const QList<int> &sheetRows)
{
    QList<DeviceCount> counts;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantList &row = rows.at(i);
        const QString barcode = row.isEmpty() ? QString() : row.first().toString().trimmed();
        if (barcode.isEmpty())
            continue;
        const QString quantityText = row.size() > 1 ? row.at(1).toString().trimmed() : QString();
        const std::optional<Decimal> typed = parseNumber(quantityText);
        // Only text that isNumber accepts but parseNumber cannot hold refuses the file; any other
        // unparsable text falls through to a count of 1.
        if (!typed && isNumber(quantityText))
            throw std::runtime_error(QStringLiteral("第%1行第2列的值[%2]超出允许范围")
                                         .arg(sheetRows.value(i, int(i) + 2))
                                         .arg(quantityText)
                                         .toStdString());
        const Decimal quantity = typed && !typed->isZero() ? *typed : Decimal(1);
        counts.append({barcode, quantity});
    }
    return counts;
}
