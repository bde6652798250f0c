/*
 * Reads goods rows from BM_SP into GoodsRow values: findGoods searches enabled goods by typed or
 * picked text, and goodsOfLine looks up the goods one line names. Both read the columns through
 * readGoods, which depends on the column order of kGoodsColumns. That text ends in WHERE so each
 * caller appends its own condition.
 */
#include "depotrix/documents/session/GoodsLookup.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/lookup/GoodsTextSearch.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

namespace {

const QString kGoodsColumns = QStringLiteral(
    "SELECT BM, TM, MC, SX01, SX02, SX03, SX04, JLDW, MJSL, DJ, CB_FLAG FROM BM_SP WHERE ");

GoodsRow readGoods(const QSqlQuery &query)
{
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
    return row;
}

} // namespace

QList<GoodsRow> findGoods(Database &db, const QString &text, GoodsMatch match)
{
    const QString typed = text.trimmed();
    QString sql = kGoodsColumns;
    QVariantList params;
    if (match == GoodsMatch::Code) {
        sql += QStringLiteral("BM = ?");
        params << typed;
    } else {
        const SqlCondition initials = goodsColumnContains(db.dialect(), col::JP, typed);
        // The parentheses keep the three alternatives together so the enabled filter appended
        // below applies to each; the parameters follow the placeholders: the text for TM, again
        // for BM, then the initials condition's own.
        sql += QStringLiteral("(TM = ? OR BM = ? OR (") + initials.sql + QStringLiteral("))");
        params << typed << typed << initials.params;
    }
    sql += QStringLiteral(" AND QY_FLAG = 'T' ORDER BY LB, BM");
    QSqlQuery query = db.exec(sql, params);
    QList<GoodsRow> rows;
    while (query.next())
        rows.append(readGoods(query));
    return rows;
}

std::optional<GoodsRow> goodsOfLine(Database &db, const QString &code, const QString &barcode)
{
    // A line with a code is looked up by code even when it also has a bar code; only the first row
    // found is returned.
    const bool byCode = !code.trimmed().isEmpty();
    QSqlQuery query = db.exec(kGoodsColumns + (byCode ? QStringLiteral("BM = ?") : QStringLiteral("TM = ?")),
                              {byCode ? code.trimmed() : barcode.trimmed()});
    if (!query.next())
        return std::nullopt;
    return readGoods(query);
}
