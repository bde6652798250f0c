#include "depotrix/documents/session/GoodsLookup.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

QList<GoodsRow> findGoods(Database &db, const QString &text, GoodsMatch match)
{
    const QString typed = text.trimmed();
    QString sql = QStringLiteral("SELECT BM, TM, MC, SX01, SX02, SX03, SX04, JLDW, MJSL, DJ, CB_FLAG FROM BM_SP WHERE ");
    QVariantList params;
    if (match == GoodsMatch::Code) {
        sql += QStringLiteral("BM = ?");
        params << typed;
    } else {
        sql += QStringLiteral("(TM = ? OR BM = ? OR ") + db.dialect().likeExpression(QStringLiteral("JP")) + QStringLiteral(")");
        params << typed << typed << SqlDialect::containsPattern(typed);
    }
    sql += QStringLiteral(" AND QY_FLAG = 'T' ORDER BY LB, BM");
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
