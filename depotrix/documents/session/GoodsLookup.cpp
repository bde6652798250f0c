#include "depotrix/documents/session/GoodsLookup.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

namespace {

// Reads goods matching `text` from `from` (BM_SP aliased S, perhaps joined, its values in `params`).
QList<GoodsRow> queryGoods(Database &db, const QString &from, QVariantList params, const QString &text, GoodsMatch match)
{
    const QString typed = text.trimmed();
    QString sql = QStringLiteral("SELECT S.BM, S.TM, S.MC, S.SX01, S.SX02, S.SX03, S.SX04, S.JLDW, S.MJSL, S.DJ, S.CB_FLAG FROM ")
                  + from + QStringLiteral(" WHERE ");
    if (match == GoodsMatch::Code) {
        sql += QStringLiteral("S.BM = ?");
        params << typed;
    } else {
        sql += QStringLiteral("(S.TM = ? OR S.BM = ? OR ") + db.dialect().likeExpression(QStringLiteral("S.JP")) + QStringLiteral(")");
        params << typed << typed << SqlDialect::containsPattern(typed);
    }
    sql += QStringLiteral(" AND S.QY_FLAG = 'T' ORDER BY S.LB, S.BM");
    QSqlQuery query = db.exec(sql, params);
    QList<GoodsRow> rows;
    while (query.next()) {
        GoodsRow row;
        row.code = query.value(0).toString();
        row.barcode = query.value(1).toString();
        row.name = query.value(2).toString();
        for (int i = 0; i < 4; ++i)
            row.attributes[i] = query.value(3 + i).toString();
        row.unit = query.value(7).toString();
        row.perPackage = toDecimal(query.value(8), 4);
        row.price = toDecimal(query.value(9), 4);
        row.costing = query.value(10).toString().trimmed();
        rows.append(row);
    }
    return rows;
}

} // namespace

QList<GoodsRow> findGoods(Database &db, const QString &text, GoodsMatch match)
{
    return queryGoods(db, QStringLiteral("BM_SP S"), {}, text, match);
}

QList<GoodsRow> findGoodsInStock(Database &db, const QString &text, GoodsMatch match, const QString &warehouse,
                                 bool withoutStockToo)
{
    const QString from = QStringLiteral("BM_SP S ") + (withoutStockToo ? QStringLiteral("LEFT") : QStringLiteral("INNER"))
                         + QStringLiteral(" JOIN (SELECT SPBM, SUM(KCSL) AS SL FROM KC_KCDTB WHERE CKBM = ?")
                         + (withoutStockToo ? QString() : QStringLiteral(" AND KCSL > 0"))
                         + QStringLiteral(" GROUP BY SPBM) K ON S.BM = K.SPBM");
    return queryGoods(db, from, {warehouse.trimmed()}, text, match);
}
