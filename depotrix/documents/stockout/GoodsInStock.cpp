/*
 * Narrows a findGoods() result to goods with stock above 0 in one warehouse, using one query whose
 * IN list has a placeholder per match. The trimmed warehouse code is bound first. An empty match
 * list returns before the query, so its IN list is never empty. removeIf keeps the matches in
 * their order.
 */
#include "depotrix/documents/stockout/GoodsInStock.h"

#include "common/Database.h"

#include <QSet>
#include <QSqlQuery>

QList<GoodsRow> findGoodsInStock(Database &db, const QString &text, GoodsMatch match, const QString &warehouse,
                                 bool withoutStockToo)
{
    QList<GoodsRow> goods = findGoods(db, text, match);
    if (withoutStockToo || goods.isEmpty())
        return goods;
    QStringList marks;
    QVariantList params{warehouse.trimmed()};
    for (const GoodsRow &row : goods) {
        marks << QStringLiteral("?");
        params << row.code;
    }
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT DISTINCT SPBM FROM KC_KCDTB WHERE CKBM = ? AND KCSL > 0 AND SPBM IN (")
            + marks.join(u',') + QStringLiteral(")"),
        params);
    QSet<QString> inStock;
    while (query.next())
        inStock.insert(query.value(0).toString());
    goods.removeIf([&](const GoodsRow &row) { return !inStock.contains(row.code); });
    return goods;
}
