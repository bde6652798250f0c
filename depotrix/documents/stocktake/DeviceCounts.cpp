#include "depotrix/documents/stocktake/DeviceCounts.h"

#include "depotrix/shell/values/NumericText.h"

QList<DeviceCount> deviceCounts(const QList<QVariantList> &rows)
{
    QList<DeviceCount> counts;
    for (const QVariantList &row : rows) {
        const QString barcode = row.isEmpty() ? QString() : row.first().toString().trimmed();
        if (barcode.isEmpty())
            continue;
        const QString quantityText = row.size() > 1 ? row.at(1).toString().trimmed() : QString();
        const std::optional<Decimal> typed = parseNumber(quantityText);
        const Decimal quantity = typed && !typed->isZero() ? *typed : Decimal(1);
        counts.append({barcode, quantity});
    }
    return counts;
}
