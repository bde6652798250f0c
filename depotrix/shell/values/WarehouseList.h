#pragma once

#include "depotrix/shell/rights/RightsChecks.h"

#include <QList>
#include <QString>

class Database;

// Names of tree tables (warehouses, goods categories) are shown indented four blanks per level.
QString indentedName(const QString &name, int level);

// The pseudo entry that stands for every warehouse (or category) in filters.
inline QString allCode()
{
    return QStringLiteral("%");
}
inline QString allName()
{
    return QStringLiteral("全部");
}

struct WarehouseEntry {
    QString code;      // BM
    QString name;      // MC indented by level
    QString plainName; // MZ: MC as stored
    int level = 0;     // CC
};

// The active warehouses in code order, for the warehouse boxes. Mode "QX" lists all of them (the
// rights editor), any other mode only those `rightsFilter` lets through (the employee's warehouse
// rights, an " and ..." condition on BM); mode "ALL" puts "全部" first. An empty `defaultWarehouse`
// becomes the first warehouse listed.
QList<WarehouseEntry> openWarehouseList(Database &db, const QString &mode, const SqlCondition &rightsFilter,
                                        QString &defaultWarehouse);
