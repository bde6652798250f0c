#pragma once

#include <QString>

class CachedDataSet;
class Database;

// 采购记录-入库单: the ten cheapest stock-in lines of one goods item, from any supplier, audited or
// not, the newest first among equal prices. Loads `rows` read-only with 日期, 单号, 往来单位, 数量,
// 单价 (3 decimals), 金额, 经办人, 备注; without goods it is emptied.
void loadPurchaseHistory(Database &db, const QString &goods, CachedDataSet &rows);
