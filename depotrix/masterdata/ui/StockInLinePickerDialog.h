#pragma once

#include "depotrix/masterdata/labels/StockInLinePicker.h"

#include <QDialog>

class DataGrid;
class DataModule;
class QLineEdit;
struct AccountSetSettings;

// "从[采购入库单]中选取" + goods term: the lines of a typed stock-in with a tick each; "确定" keeps the
// ticks with the stock-in and hands the number over.
class StockInLinePickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit StockInLinePickerDialog(DataModule &dm, QWidget *parent = nullptr);

    StockInLinePicker &picker() { return m_picker; }
    QLineEdit *numberEdit() const { return m_number; }
    DataGrid *grid() const { return m_grid; }
    void accept() override;

private:
    void readLines();

    StockInLinePicker m_picker;
    const AccountSetSettings &m_state;
    QLineEdit *m_number = nullptr;
    DataGrid *m_grid = nullptr;
};
