/*
 * Offers the in-stock batches as text items in a QInputDialog, each showing batch, quantity and
 * cost. The chosen text is mapped back to its BatchStock by position.
 */
#include "depotrix/documents/ui/BatchListChooser.h"

#include "depotrix/documents/fifo/BatchStockQuery.h"

#include <QInputDialog>

std::optional<BatchStock> BatchListChooser::chooseBatch(const QString &warehouse, const QString &goods)
{
    const QList<BatchStock> batches = batchesInStock(m_db, warehouse, goods);
    QStringList items;
    for (const BatchStock &batch : batches)
        items << QStringLiteral("%1    数量：%2    成本价：%3").arg(batch.batch, batch.quantity.toString(), batch.cost.toString());
    bool ok = false;
    const QString chosen = QInputDialog::getItem(m_parent, QStringLiteral("选择批号"), QStringLiteral("库存批号："), items, 0,
                                                 false, &ok);
    // A cancelled dialog, or text that matches no item, gives no batch.
    const qsizetype index = items.indexOf(chosen);
    if (!ok || index < 0)
        return std::nullopt;
    return batches.at(index);
}
