/*
 * Fills a read-only data set with a goods item's past stock-in lines. describe builds the columns
 * on the first call only. loadPurchaseHistory then reloads the rows by joining RKD_ZB headers to
 * RKD_MX lines on ID for the trimmed goods code. Rows come cheapest price first, and the database
 * dialect's limit clause caps them at ten.
 */
#include "depotrix/documents/orders/PurchaseHistory.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include "common/Database.h"

namespace {

constexpr int kRows = 10;
constexpr int kStoredPrecision = 16;
constexpr int kStoredDecimals = 4;

void describe(CachedDataSet &rows)
{
    // A set that already has fields is left as it is, so later loads reuse the same columns and
    // only the rows change.
    if (rows.fieldCount() > 0)
        return;
    const struct {
        const char *name;
        const char *label;
        FieldKind kind;
        const char *format;
    } columns[] = {{col::RQ, "日期", FieldKind::DateTime, "yyyy-MM-dd"}, {col::ID, "单号", FieldKind::Text, ""},
                   {col::DWMC, "往来单位", FieldKind::Text, ""},         {col::SL, "数量", FieldKind::Number, "0.00"},
                   {col::DJ, "单价", FieldKind::Number, "0.000"},        {col::JE, "金额", FieldKind::Number, "0.00"},
                   {col::JBRMC, "经办人", FieldKind::Text, ""},          {col::BZ, "备注", FieldKind::Text, ""}};
    for (const auto &column : columns) {
        DataField field;
        field.name = QString::fromLatin1(column.name);
        field.label = QString::fromUtf8(column.label);
        field.kind = column.kind;
        field.displayFormat = QString::fromLatin1(column.format);
        // Numbers get precision 16 and size 4, and no other field gets these. What is shown
        // follows the display format, so a price of 2.5 appears as 2.500 under "0.000".
        if (column.kind == FieldKind::Number) {
            field.precision = kStoredPrecision;
            field.size = kStoredDecimals;
        }
        field.readOnly = true;
        field.stored = false;
        rows.addField(field);
    }
    rows.setReadOnly(true);
}

} // namespace

void loadPurchaseHistory(Database &db, const QString &goods, CachedDataSet &rows)
{
    describe(rows);
    // A blank or whitespace-only code empties the rows without any query.
    if (goods.trimmed().isEmpty()) {
        rows.clearRows();
        return;
    }
    rows.load(db,
              QStringLiteral("SELECT Z.RQ, Z.ID, Z.DWMC, M.SL, M.DJ, M.JE, Z.JBRMC, Z.BZ FROM RKD_ZB Z, RKD_MX M "
                             "WHERE Z.ID = M.ID AND M.SPBM = ? ORDER BY M.DJ, Z.RQ DESC, M.ID DESC")
                  + db.dialect().limitClause(kRows),
              {goods.trimmed()});
}
