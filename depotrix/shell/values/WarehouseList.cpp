/*
 * Builds the warehouse choices from BM_CK. Only active rows are read, in code order, and each name
 * is indented by its level. The list can be narrowed by a rights condition and headed by the
 * pseudo entry for every warehouse.
 */
#include "depotrix/shell/values/WarehouseList.h"

#include "common/Database.h"

#include <QSqlQuery>

QString indentedName(const QString &name, int level)
{
    return QString(qMax(0, level) * 4, u' ') + name;
}

QList<WarehouseEntry> openWarehouseList(Database &db, const QString &mode, const SqlCondition &rightsFilter,
                                        QString &defaultWarehouse)
{
    const bool everyWarehouse = mode == u"QX";
    QString sql = QStringLiteral("SELECT BM, MC, CC FROM BM_CK WHERE QY_FLAG = 'T'");
    if (!everyWarehouse)
        sql += rightsFilter.sql;
    sql += QStringLiteral(" ORDER BY BM");
    QSqlQuery query = db.exec(sql, everyWarehouse ? QVariantList() : rightsFilter.params);

    QList<WarehouseEntry> entries;
    while (query.next()) {
        WarehouseEntry entry;
        entry.code = query.value(0).toString();
        entry.plainName = query.value(1).toString();
        entry.level = query.value(2).toInt();
        entry.name = indentedName(entry.plainName, entry.level);
        entries.append(entry);
    }
    // The default is taken before the pseudo entry is prepended, so it is a real warehouse code
    // and never allCode().
    if (defaultWarehouse.isEmpty() && !entries.isEmpty())
        defaultWarehouse = entries.first().code;
    if (mode == u"ALL")
        entries.prepend({allCode(), allName(), allName(), 0});
    return entries;
}
