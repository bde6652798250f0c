#pragma once

#include "depotrix/shell/values/WarehouseList.h"

#include <QList>

class Database;
struct OperatorRights;

// The choices of a report's filter boxes, "全部" (code "%") first, names indented by level.

// The active warehouses within the operator's warehouse rights.
QList<WarehouseEntry> reportWarehouseChoices(Database &db, const OperatorRights &state);
// The name of a warehouse the choices leave out (disabled since, or outside the rights); empty when
// there is no such warehouse.
QString reportWarehouseName(Database &db, const QString &code);
// The active goods categories (BM_SPLB).
QList<WarehouseEntry> reportCategoryChoices(Database &db);

// The active stock-in or stock-out types (`typeTable` BM_RKLX or BM_CKLX; DbError for another table).
QList<WarehouseEntry> reportTypeChoices(Database &db, const QString &typeTable);
