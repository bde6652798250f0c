/*
 * Builds one SQL statement from the source: stock rows of the warehouse joined to their goods,
 * optional location and category prefix filters, then a NOT IN against either the stocktake's
 * lines or the warehouse's preparation list. The parameters are appended in the same order as the
 * placeholders they fill.
 */
#include "depotrix/documents/stocktake/MissedGoods.h"

#include "depotrix/shell/data/CachedDataSet.h"

#include "common/Database.h"

void loadMissedGoods(Database &db, CachedDataSet &list, const MissedGoodsSource &source)
{
    // An inner join on stock rows, so goods without a stock row in this warehouse never appear.
    QString sql = QStringLiteral(
        "SELECT S.BM, S.TM, S.MC, S.SX01, S.SX02, S.SX03, S.SX04, S.JLDW, K.KCSL, K.CBJJ, K.KCJE, "
        "S.HWBH FROM BM_SP S, KC_KCDTB K WHERE S.BM = K.SPBM");
    QVariantList params;
    // Each filter appends its SQL and its parameter together; moving one without the other
    // misaligns the ? placeholders.
    if (!source.locationPrefix.isEmpty()) {
        sql += QStringLiteral(" AND ") + db.dialect().likeExpression(QStringLiteral("S.HWBH"));
        params << SqlDialect::startsWithPattern(source.locationPrefix);
    }
    if (!source.categoryPrefix.isEmpty()) {
        sql += QStringLiteral(" AND ") + db.dialect().likeExpression(QStringLiteral("S.LB"));
        params << SqlDialect::startsWithPattern(source.categoryPrefix);
    }
    sql += QStringLiteral(" AND K.CKBM = ?");
    params << source.warehouse;
    // NOT IN over a list holding a NULL is never true: rows without goods must not hide everything.
    if (source.against == MissedGoodsSource::Against::Preparation) {
        sql += QStringLiteral(" AND K.SPBM NOT IN (SELECT SPBM FROM PDD_FB WHERE CKBM = ? AND SPBM IS NOT NULL)");
        params << source.warehouse;
    } else {
        sql += QStringLiteral(" AND K.SPBM NOT IN (SELECT SPBM FROM PDD_MX WHERE ID = ? AND SPBM IS NOT NULL)");
        params << source.documentId;
    }
    sql += QStringLiteral(" ORDER BY S.LB, S.BM");
    list.load(db, sql, params);
    // Set after loading.
    list.setReadOnly(true);
}
