#pragma once

#include "depotrix/documents/fifo/FifoAllocation.h"
#include "depotrix/documents/stockout/StockOutRules.h"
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

// The batch questions of a form's line rules, answered by this dialog over the form.
class DialogBatchChoices : public BatchChoicePort {
public:
    DialogBatchChoices(DataModule &dm, QWidget *parent) : m_dm(dm), m_parent(parent) {}
    std::optional<BatchStock> chooseBatch(const QString &warehouse, const QString &goods) override
    {
        return BatchPickerDialog::choose(m_dm, warehouse, goods, m_parent);
    }

private:
    DataModule &m_dm;
    QWidget *m_parent;
};
