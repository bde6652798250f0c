#pragma once

#include "depotrix/shell/app/GoodsReportOpener.h"
#include "depotrix/shell/lookup/PagedQuery.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class CachedDataSet;
class DataGrid;
class DataModule;
class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class PagerBar;
class QTreeWidget;
class QTreeWidgetItem;

// What both goods pickers show: the category tree, the filter bar, the grid with the selection
// column, "全选"/"全撤", the page footer, the hot keys and the pop-up menu to the goods reports.
// The pickers add their tool buttons and answer the hooks from their controllers.
class GoodsChoiceDialog : public QDialog {
    Q_OBJECT
public:
    DataGrid *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }
    QLineEdit *filterEdit() const { return m_filterEdit; }
    QComboBox *filterItems() const { return m_filterItems; }
    QLineEdit *pageSizeEdit() const;
    QAction *action(const QString &text) const;
    QMenu *reportMenu() const { return m_reportMenu; }
    void setReportOpener(GoodsReportOpener open);

    // "选中": closes with OK when the controller has codes to return.
    void choose();
    int currentRow() const;
    void setCurrentRow(int row);
    void showPage(int page);

protected:
    GoodsChoiceDialog(DataModule &dm, QWidget *parent);
    // Lays the dialog out over the controller's rows; the subclass calls it once its controller exists.
    void build(CachedDataSet &rows, bool single, const QString &gridKey);
    QToolBar *toolBar() const { return m_toolBar; }
    QHBoxLayout *filterBar() const { return m_filterBar; }
    QAction *addToolAction(const QString &text, std::function<void()> run);
    void hideFooter();
    // Last in a picker's constructor: selecting the tree's root loads the first page.
    void fillTree();
    void afterLoad();
    void showHotKeys();
    void editColumns();

    virtual bool loadCategory(const QString &node, const QString &text) = 0;
    virtual bool loadPage(int page) = 0;
    virtual bool changePageSize(int size) = 0;
    virtual void setFilter(const QString &item, const QString &text) = 0;
    virtual const PageState &pages() const = 0;
    virtual void toggleRow(int row) = 0;
    virtual void tickAllRows() = 0;
    virtual void untickAllRows() = 0;
    virtual bool chooseRow(int row) = 0;
    virtual bool doubleClickChooses() const { return true; }
    // Before the rows change or a command runs: an open cell editor writes its text.
    virtual void commitOpenEditor() {}

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    DataModule &m_dm;

private:
    QWidget *buildFooter();
    void onTreeSelection(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void applyFilter();
    void applyPageSize();
    void openReport(const QString &report);

    CachedDataSet *m_rows = nullptr;
    QString m_gridKey;
    bool m_single = false;
    GoodsReportOpener m_openReport;
    QList<QAction *> m_actions;
    QToolBar *m_toolBar = nullptr;
    QHBoxLayout *m_filterBar = nullptr;
    QTreeWidget *m_tree = nullptr;
    DataGrid *m_grid = nullptr;
    QComboBox *m_filterItems = nullptr;
    QLineEdit *m_filterEdit = nullptr;
    QWidget *m_footer = nullptr;
    PagerBar *m_pager = nullptr;
    QMenu *m_reportMenu = nullptr;
};
