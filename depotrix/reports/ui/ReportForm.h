#pragma once

#include "depotrix/reports/PeriodStockEngine.h"

#include "depotrix/shell/printing/PrintFormats.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/printing/TemplateVariables.h"

#include <QWidget>

#include <functional>

class Progress;
class ProgressWindow;
class CachedDataSet;
class QCloseEvent;
class DataGrid;
class DataModule;
class QAction;
class QBoxLayout;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolBar;
class QTreeWidget;

// The window every period report is: a tool bar (汇总, 导出, 打印, 退出), the filters (period box,
// from and to dates, warehouse and category) and the result grid with its two-row titles. A report
// gives its table and its computation; the frame runs it with the hourglass, reports a failure as
// "汇总失败！原因：…" and leaves the grid usable. Nothing is computed until 汇总, nor for a period
// that ends before it starts (which it says). One computation at a time: while it reads, the form's
// commands are off and a second 汇总 does nothing; closing the form stops it and closes once it has
// stopped. The columns show their whole contents and captions. 打印 does nothing before the first
// computation; then it prints the rows as the grid shows them, through the report's template when it
// has one, else as a plain table. The rows shown always stand under the filters they were computed for:
// changing a filter (period, warehouse, category, a report's own choice) empties them until 汇总.
class ReportForm : public QWidget {
    Q_OBJECT
public:
    ReportForm(DataModule &dm, CachedDataSet &table, const QString &caption, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    QTreeWidget *categoryTree() const { return m_categoryTree; }
    QComboBox *goodsFilterField() const { return m_filterField; }
    QLineEdit *goodsFilterText() const { return m_filterText; }
    QAction *computeAction() const { return m_compute; }
    bool isComputing() const { return m_progress != nullptr; }
    PeriodStockRequest request() const;
    // A report opened for another's row takes over its choices; a warehouse missing from the list
    // joins it.
    void setPeriod(const QDate &from, const QDate &to);
    void setWarehouse(const QString &code);

    // The template 打印 uses; no file name: none, the plain table.
    const PrintFormatChoice &printFormat() const { return m_printFormat; }

public slots:
    void compute();
    void exportTable();
    void print();
    // 格式[&G]: the format's setting dialog, then the template is found again for the next print.
    void setUpPrintFormat();

protected:
    // Runs the report's computation on the chosen filters (throws on a database error).
    virtual void computeReport(const PeriodStockRequest &request) = 0;
    // While computeReport() runs: the window that shows how far a long report is and lets the user
    // cancel it (a report that stops leaves its rows as they were).
    Progress *progress() const;
    virtual TablePrintRequest printRequest() const = 0;
    // A report with a template of its own names its format ("KC005"): this adds 格式[&G] and finds the
    // template now.
    void usePrintFormat(const QString &shortName);
    // Its template variables with the values of the last computation.
    virtual TemplateVariables templateVariables() const { return {}; }
    virtual QString exportTitle() const { return windowTitle(); }
    // A choice of the report's own that its computation reads (a goods box, a mode): once it changes,
    // the rows shown were computed for another choice and go, as they do when a common filter changes.
    template <typename Choice, typename Signal>
    void computesFrom(Choice *choice, Signal changed)
    {
        connect(choice, changed, this, &ReportForm::forgetResult);
    }
    // Empties what the last computation left; a report that keeps more of it than the table (a balance a
    // command writes) forgets that too.
    virtual void clearResult();
    // A report whose rows need a right of their own to leave the program says no here (after telling).
    virtual bool mayPrint() { return true; }
    virtual bool mayExport() { return true; }
    // Where a report adds its own choices (radio groups) after the common filters.
    QBoxLayout *optionsLayout() const { return m_options; }
    // Where a report adds its own commands, before 退出.
    QAction *addCommand(const QString &text, const QString &name);
    // Reports of the stock as it is now have no period; the ledger follows one goods, no category.
    void hidePeriod();
    void hideCategory();
    // Reports with their own warehouse choices (both sides of a transfer) or none.
    void hideWarehouse();
    // A report whose rows have no warehouse on some choices: off, the box stands on 全部, disabled.
    void enableWarehouse(bool on);
    // Chooses a named period of the period box, which sets the dates.
    void choosePeriod(const QString &name);
    // Reports of one day's business open on the server date alone (the period box stays unchosen).
    void startOnServerDay();
    // A double click on a row shows the picture of the goods `goodsOfRow` names for it (none: nothing).
    void showPictureOnDoubleClick(std::function<QString(int row)> goodsOfRow);
    // The goods of a row read from one column of the table.
    std::function<QString(int row)> goodsColumn(const QString &field) const;
    // The operator's own column layout under `layoutKey`, applied now and changed through 表栏[&B].
    void addColumnLayout(const QString &layoutKey);
    // The goods categories as a tree beside the grid in place of the category box; choosing a node
    // computes the report for it.
    void useCategoryTree();
    // The quick goods filter (过滤): a goods field and a text narrow the rows shown without computing
    // again; rows for which `filtered` says no (a total row) always stay.
    void addGoodsFilter(std::function<bool(int row)> filtered);

    void closeEvent(QCloseEvent *event) override;

private:
    void forgetResult();

    ProgressWindow *m_progress = nullptr;
    bool m_closeWhenStopped = false;
    void buildFilters(QBoxLayout *layout);
    void applyGoodsFilter();
    void findPrintFormat();
    void printThroughTemplate();

    DataModule &m_dm;
    CachedDataSet &m_table;
    QToolBar *m_toolBar = nullptr;
    QAction *m_compute = nullptr;
    QComboBox *m_period = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_warehouse = nullptr;
    QComboBox *m_category = nullptr;
    QTreeWidget *m_categoryTree = nullptr;
    QComboBox *m_filterField = nullptr;
    QLineEdit *m_filterText = nullptr;
    std::function<bool(int row)> m_filtered;
    QWidget *m_periodBox = nullptr;
    QWidget *m_categoryBox = nullptr;
    QWidget *m_warehouseBox = nullptr;
    QAction *m_exit = nullptr;
    QBoxLayout *m_options = nullptr;
    DataGrid *m_grid = nullptr;
    QString m_printShortName;
    PrintFormatChoice m_printFormat;
    bool m_hasResult = false;
};
