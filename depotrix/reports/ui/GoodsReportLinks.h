#pragma once

#include "depotrix/reports/RunningAccount.h"

#include <QString>

class DataModule;
class QWidget;

// The goods reports other windows open for one goods item, each modal over `parent`.

// 入库记录 / 出库记录 in one warehouse ("%" with the name "全部": all of the operator's).
void showGoodsRecord(DataModule &dm, QWidget *parent, AccountSide side, const QString &warehouse,
                     const QString &warehouseName, const QString &goods, const QString &goodsName);
// 库存分布: the goods' stock per warehouse.
void showStockDistribution(DataModule &dm, QWidget *parent, const QString &goods, const QString &goodsName);
// One of the goods pickers' reports by its key ("RKJL", "CKJL", "KCFB"), for all warehouses.
void openGoodsReport(DataModule &dm, QWidget *parent, const QString &report, const QString &goods,
                     const QString &goodsName);
