#pragma once

#include "depotrix/documents/adjustment/StockAdjustment.h"

#include <QDialog>

class DataGrid;
class DataModule;
class QLabel;

// 库存调整: the stock rows of one warehouse and goods item (one batch when given) edited in a grid;
// 保存 writes them, 退出 drops what was not saved without asking.
class StockAdjustmentDialog : public QDialog {
    Q_OBJECT
public:
    StockAdjustmentDialog(DataModule &dm, const QString &warehouse, const QString &warehouseName, const QString &goods,
                          const QString &goodsName, const QString &batch, QWidget *parent = nullptr);

    StockAdjustment &adjustment() { return m_adjustment; }
    DataGrid *grid() const { return m_grid; }
    QLabel *messageLabel() const { return m_message; }

private:
    void step(int row);
    void deleteCurrent();
    void showRowCount();

    StockAdjustment m_adjustment;
    DataGrid *m_grid = nullptr;
    QLabel *m_message = nullptr;
};
