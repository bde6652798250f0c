#pragma once

#include "depotrix/reports/GoodsRecord.h"

#include <QDialog>

class DataGrid;
class DataModule;
class QDateEdit;
class QLineEdit;

// 入库记录 / 出库记录 of one goods item in one warehouse ("%" all of the operator's): from the first of
// the year to today, computed at once, narrowed by partner name, printed and exported as shown.
class GoodsRecordDialog : public QDialog {
    Q_OBJECT
public:
    GoodsRecordDialog(DataModule &dm, AccountSide side, const QString &warehouse, const QString &warehouseName,
                      const QString &goods, const QString &goodsName, QWidget *parent = nullptr);
    GoodsRecord &record() { return m_record; }
    QLineEdit *filterEdit() const { return m_filter; }
    void compute();
    void exportTable();
    void print();

private:
    DataModule &m_dm;
    GoodsRecord m_record;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_filter = nullptr;
    DataGrid *m_grid = nullptr;
};
