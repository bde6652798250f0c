/*
 * Shows the system log of a date range in a DataGrid, with period pickers and a filter on one
 * column. summarize() queries the log for the pickers' range. applyFilter() asks
 * SystemLogFilterModel which source rows pass and hides the others in the grid. The grid shows the
 * log model itself, not the filter model, whereas print and export read the filter model. Both do
 * nothing while the log is not open.
 */
#include "depotrix/shell/ui/tools/SystemLogForm.h"

#include "depotrix/shell/excel/DataSetExportSource.h"
#include "depotrix/shell/excel/RowSubsetExportSource.h"
#include "depotrix/shell/tools/SystemLog.h"
#include "depotrix/shell/tools/SystemLogFilter.h"
#include "depotrix/shell/ui/excel/ExcelExportDialog.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"
#include "depotrix/shell/ui/tools/ToolWindow.h"
#include "depotrix/shell/ui/values/DateBox.h"
#include "depotrix/shell/ui/values/PeriodPickers.h"

#include "common/Guarded.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

SystemLogForm::SystemLogForm(Database &db, const QDate &serverDate, MessageSink &messages, QString inOutPath,
                             QWidget *parent)
    : QWidget(parent), m_messages(messages), m_serverDate(serverDate.isValid() ? serverDate : QDate::currentDate()),
      m_inOutPath(std::move(inOutPath))
{
    setWindowTitle(QStringLiteral("系统日志"));
    m_log = new SystemLog(db, messages, this);
    m_filtered = new SystemLogFilterModel(*m_log, this);
    m_grid = new DataGrid(this);
    m_grid->setDataSet(m_log);

    // Takes a member slot and returns the button, leaving its placement to the caller.
    const auto button = [this](const QString &text, void (SystemLogForm::*slot)()) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("汇总[&H]"), &SystemLogForm::summarize));
    buttons->addWidget(button(QStringLiteral("打印[&P]"), &SystemLogForm::printLog));
    buttons->addWidget(button(QStringLiteral("导出[&O]"), &SystemLogForm::exportLog));
    buttons->addWidget(button(QStringLiteral("清空[&C]"), &SystemLogForm::clearLog));
    // Exit is connected apart because closeToolWindow() needs the form as an argument.
    auto *exitButton = new QPushButton(QStringLiteral("退出[&E]"), this);
    connect(exitButton, &QPushButton::clicked, this, [this] { closeToolWindow(this); });
    buttons->addWidget(exitButton);
    buttons->addStretch();

    m_from = new DateBox(m_serverDate, m_messages, this);
    m_to = new DateBox(m_serverDate, m_messages, this);
    auto *period = new QComboBox(this);
    fillPeriodCombo(*period);
    // textActivated also fires when the same period is picked again, so the boxes can be reset to
    // it.
    connect(period, &QComboBox::textActivated, this,
            [this](const QString &name) { applyPeriod(name, m_serverDate, *m_from, *m_to); });

    m_filterChoice = new QComboBox(this);
    m_filterChoice->addItems(SystemLogFilter::choices());
    m_filterText = new QLineEdit(this);
    // Clearing a non-empty text also emits textChanged and applies the filter once more. The
    // explicit call covers a text that was already empty.
    connect(m_filterChoice, &QComboBox::currentIndexChanged, this, [this] {
        m_filterText->clear();
        applyFilter();
    });
    connect(m_filterText, &QLineEdit::textChanged, this, &SystemLogForm::applyFilter);

    auto *conditions = new QHBoxLayout;
    conditions->addWidget(new QLabel(QStringLiteral("日期范围："), this));
    conditions->addWidget(m_from);
    conditions->addWidget(new QLabel(QStringLiteral("至"), this));
    conditions->addWidget(m_to);
    conditions->addWidget(period);
    conditions->addSpacing(16);
    conditions->addWidget(new QLabel(QStringLiteral("过滤："), this));
    conditions->addWidget(m_filterChoice);
    conditions->addWidget(m_filterText, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(conditions);
    layout->addWidget(m_grid, 1);
    closeOnEscape(this);

    // A new list or a sort by a title puts other entries in the grid's rows: the filter is applied again.
    connect(m_log, &QAbstractItemModel::modelReset, this, &SystemLogForm::applyFilter);
    // A sort reorders the rows without a reset, and the hidden flags belong to row numbers, so
    // they must be set again.
    connect(m_log, &QAbstractItemModel::layoutChanged, this, &SystemLogForm::applyFilter);
}

void SystemLogForm::summarize()
{
    // If the query resets the model, the filter is reapplied through the modelReset connection.
    m_log->query(m_from->date(), m_to->date());
}

void SystemLogForm::applyFilter()
{
    // The filter is the pair of the chosen kind's text and the typed text.
    m_filtered->setFilter({m_filterChoice->currentText(), m_filterText->text()});
    // Grid rows are the log's own rows, so each source row number is also a view row. Both views
    // are hidden alike so the frozen columns stay level with the rest.
    for (int row = 0; row < m_log->rowCount(); ++row) {
        const bool hidden = !m_filtered->acceptsSourceRow(row);
        m_grid->view()->setRowHidden(row, hidden);
        m_grid->frozenView()->setRowHidden(row, hidden);
    }
}

void SystemLogForm::printLog()
{
    if (!m_log->isOpen())
        return;
    guarded(m_messages, QStringLiteral("打印"), [this] {
        // The title takes the range held by the log, not the pickers, which may have changed since
        // the last query.
        previewTable(systemLogPrintRequest(windowTitle(), m_serverDate, m_log->from(), m_log->to()), *m_filtered, this);
    });
}

void SystemLogForm::exportLog()
{
    if (!m_log->isOpen())
        return;
    QList<int> rows;
    // Each filtered row is mapped back to its source row, in the filter model's order, so only
    // those rows of the full data set are exported.
    for (int row = 0; row < m_filtered->rowCount(); ++row)
        rows.append(m_filtered->mapToSource(m_filtered->index(row, 0)).row());
    const DataSetExportSource all(*m_log);
    exportToExcel(this, RowSubsetExportSource(all, rows), systemLogExcelTitle(windowTitle(), m_serverDate), m_messages,
                  m_inOutPath);
}

void SystemLogForm::clearLog()
{
    // Any refresh of the grid and the filter comes from the model's own signals.
    m_log->clearAll();
}
