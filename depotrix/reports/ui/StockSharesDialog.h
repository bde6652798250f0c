#pragma once

#include "depotrix/reports/CurrentStockReport.h"

#include "depotrix/shell/data/CachedDataSet.h"

#include <QDialog>

class DataGrid;

// A read-only list of one goods item's stock shares: per warehouse (库存分布) or per batch (批号明细).
class StockSharesDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Distribution, Batches };
    StockSharesDialog(Kind kind, const QString &caption, const QList<StockShare> &shares, QWidget *parent = nullptr);
    CachedDataSet &table() { return m_table; }
    DataGrid *grid() const { return m_grid; }

private:
    CachedDataSet m_table;
    DataGrid *m_grid = nullptr;
};
