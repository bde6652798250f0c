/*
 * Loads the entries of the report filter boxes from the catalogue tables. Warehouses are filtered
 * by the operator's rights, categories come as an indented tree, and stock-in or stock-out types
 * come as a flat list headed by 全部. Each entry is a code, a name, an empty third field and a
 * number.
 */
#include "depotrix/reports/ReportChoices.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/values/ListRows.h"

QList<WarehouseEntry> reportWarehouseChoices(Database &db, const OperatorRights &state)
{
    // openWarehouseList also hands back a first warehouse through this argument, and the choices
    // discard it.
    QString firstWarehouse;
    return openWarehouseList(db, QStringLiteral("ALL"), warehouseRightFilter(state, col::BM), firstWarehouse);
}

QString reportWarehouseName(Database &db, const QString &code)
{
    return db.scalar(QStringLiteral("select MC from BM_CK where BM = ?"), {code}).toString();
}

QList<WarehouseEntry> reportCategoryChoices(Database &db)
{
    CachedDataSet categories;
    categories.load(db, QStringLiteral("select BM, MC, CC from BM_SPLB where QY_FLAG = 'T' order by BM"));
    indentTreeNames(categories, QStringLiteral("ALL"));
    QList<WarehouseEntry> choices;
    for (int row = 0; row < categories.rowCount(); ++row)
        choices.append({categories.text(row, col::BM),
                        categories.text(row, col::MC),
                        {},
                        int(categories.value(row, col::CC).toLongLong())});
    return choices;
}

QList<WarehouseEntry> reportTypeChoices(Database &db, const QString &typeTable)
{
    // Only these two tables are accepted because the name is spliced into the SQL text rather than
    // bound, so any other name throws before a query runs.
    if (typeTable != tbl::BM_RKLX && typeTable != tbl::BM_CKLX)
        throw DbError(QStringLiteral("类型表[%1]无效").arg(typeTable));
    CachedDataSet types;
    types.load(db, QStringLiteral("select BM, MC from %1 where QY_FLAG = 'T' order by BM").arg(typeTable));
    QList<WarehouseEntry> choices{{allCode(), QStringLiteral("全部"), {}, 0}};
    for (int row = 0; row < types.rowCount(); ++row)
        choices.append({types.text(row, col::BM), types.text(row, col::MC), {}, 0});
    return choices;
}
