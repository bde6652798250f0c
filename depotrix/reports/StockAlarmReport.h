#pragma once

#include "depotrix/reports/Report.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/values/WarehouseList.h"

#include <QString>

class Database;
struct LoginState;

// 下限报警: goods below their minimum stock (also those without stock); 上限报警: above their maximum.
enum class StockAlarmMode { BelowMinimum = 0, AboveMaximum = 1 };

// The stock alarm report (<goods word>库存报警表): the active goods of a category whose stock in the
// chosen warehouses breaks their limit, with the difference CY. Headless; the form shows table().
class StockAlarmReport : public Report {
public:
    StockAlarmReport(Database &db, const LoginState &state);

    // Throws DbError. CY follows the mode of this computation, whatever the form shows later.
    void compute(const QString &warehouse, const QString &category, StockAlarmMode mode);
    // "下限" or "上限" of the last computation.
    QString qualifier() const;
    TablePrintRequest printRequest() const;

private:
    void defineFields();

    StockAlarmMode m_mode = StockAlarmMode::BelowMinimum;
};
