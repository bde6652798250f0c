#pragma once

#include "depotrix/shell/data/CachedDataSet.h"

class Database;

// The tables the export and import dialog offers: the tables in use of the account set's catalogue copy (GG_TB_ZB) by
// group and order, each unticked. Ticks live in the list only; the catalogue is never written.
namespace TransferTableList {

// "表名", "表说明" (with "货品" said in the account set's goods word), "选中" and "导入" ("仅管理员" where
// only the administrator may import the table).
void load(Database &db, CachedDataSet &list, const QString &goodsWord);
// Ticks or unticks every table of a group (IsType "1", "2", "3", "8", "9").
void tickGroup(CachedDataSet &list, const QString &group, bool ticked);
// The ticked tables in list order.
QStringList ticked(const CachedDataSet &list);

} // namespace TransferTableList
