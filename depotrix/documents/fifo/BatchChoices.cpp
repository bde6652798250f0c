/*
 * Fills a read-only picker data set with one goods item's batches in a warehouse, and reads a
 * chosen row back as a BatchStock. Each picker row carries batch, stock and cost in the order the
 * fields are added.
 */
#include "depotrix/documents/fifo/BatchChoices.h"

#include "depotrix/documents/fifo/BatchStockQuery.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

void loadBatchChoices(Database &db, CachedDataSet &rows, const QString &warehouse, const QString &goods)
{
    rows.clearRows();
    // Fields are added only to an empty layout, so reloading the same data set for other goods
    // keeps its three fields and replaces only the rows.
    if (rows.fieldCount() == 0) {
        rows.addField({.name = col::PH, .label = QStringLiteral("批号"), .size = 50});
        rows.addField({.name = col::KCSL, .kind = FieldKind::Number, .label = QStringLiteral("数量"), .size = 4});
        rows.addField({.name = col::CBJJ, .kind = FieldKind::Number, .visible = false, .size = 6});
    }
    rows.setReadOnly(true);
    for (const BatchStock &stock : batchesInStock(db, warehouse, goods))
        rows.appendTransientRow({stock.batch, QVariant::fromValue(stock.quantity), QVariant::fromValue(stock.cost)});
}

std::optional<BatchStock> batchChoiceAt(const CachedDataSet &rows, int row)
{
    // Negative or out-of-range rows give nothing.
    if (row < 0 || row >= rows.rowCount())
        return std::nullopt;
    const QString batch = rows.text(row, col::PH);
    if (batch.isEmpty())
        return std::nullopt;
    return BatchStock{batch, rows.decimal(row, col::KCSL), rows.decimal(row, col::CBJJ)};
}
