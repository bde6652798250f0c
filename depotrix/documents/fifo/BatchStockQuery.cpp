/*
 * Reads stock rows and goods prices with bound parameters. Warehouse and goods codes are trimmed
 * before binding, while batchCost binds the batch exactly as given.
 */
#include "depotrix/documents/fifo/BatchStockQuery.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

QList<BatchStock> batchesInStock(Database &db, const QString &warehouse, const QString &goods)
{
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT PH, KCSL, CBJJ FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ? AND KCSL > 0"),
        {warehouse.trimmed(), goods.trimmed()});
    QList<BatchStock> batches;
    while (query.next())
        batches.append({query.value(0).toString(), toDecimal(query.value(1)), toDecimal(query.value(2))});
    // Sorted here rather than by ORDER BY: the server's collation would put "B2" before "B10" on one
    // engine and after it on the other.
    sortOldestFirst(batches);
    return batches;
}

std::optional<Decimal> batchCost(Database &db, const QString &warehouse, const QString &goods, const QString &batch)
{
    QSqlQuery query = db.exec(QStringLiteral("SELECT CBJJ FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ? AND PH = ?"),
                              {warehouse.trimmed(), goods.trimmed(), batch});
    if (!query.next())
        return std::nullopt;
    return toDecimal(query.value(0));
}

Decimal goodsPrice(Database &db, const QString &goods)
{
    QSqlQuery query = db.exec(QStringLiteral("SELECT DJ FROM BM_SP WHERE BM = ?"), {goods.trimmed()});
    // Unknown goods give a default Decimal.
    return query.next() ? toDecimal(query.value(0)) : Decimal();
}
