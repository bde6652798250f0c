#pragma once

#include "depotrix/documents/fifo/FifoAllocation.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include <QDialog>

#include <optional>

class DataGrid;
class DataModule;

// "<<批号>>选择": the batches of one goods item in stock in one warehouse, oldest first, with the
// row count and the quantity in stock in the footer. Double click, Enter, "+" or "选中(&O)" take the
// current batch with its cost; Esc takes none.
class BatchPickerDialog : public QDialog {
    Q_OBJECT
public:
    BatchPickerDialog(DataModule &dm, const QString &warehouse, const QString &goods, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    CachedDataSet &rows() { return m_rows; }
    // The batch taken, nothing until one is.
    std::optional<BatchStock> chosen() const { return m_chosen; }
    void choose();

    // Shows the dialog modally: the batch chosen with its cost, nothing when closed without one.
    static std::optional<BatchStock> choose(DataModule &dm, const QString &warehouse, const QString &goods,
                                            QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CachedDataSet m_rows;
    DataGrid *m_grid = nullptr;
    std::optional<BatchStock> m_chosen;
};
