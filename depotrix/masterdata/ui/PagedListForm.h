#pragma once

#include "depotrix/shell/lookup/SearchFilter.h"

#include <QWidget>

#include <functional>

class DataGrid;
class DataModule;
class PagedEditedTable;
class PagerBar;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The frame both paged master-data lists share (goods, partners): the category tree beside the filter
// bar, grid and pager, under the tool bar. The tree's nodes and commands, the search and the pager drive
// the list; each load is guarded, and a refused one leaves the tree where it was.
class PagedListForm : public QWidget {
    Q_OBJECT
public:
    // What the tree's "新增类别" opens (the category form), once the user confirms.
    void setCategoryFormOpener(std::function<void()> open) { m_openCategoryForm = std::move(open); }

    DataGrid *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }
    QComboBox *filterItems() const { return m_filterItems; }
    QLineEdit *filterEdit() const { return m_filterEdit; }

protected:
    PagedListForm(DataModule &dm, QWidget *parent);

    virtual PagedEditedTable &list() = 0;
    // Fills the tree anew.
    virtual void fillTree() = 0;
    // Loads the children of the selected node, before the list follows it.
    virtual void expandSelectedNode() = 0;
    // Shows what was loaded: the pages, the first row current.
    virtual void afterLoad() = 0;
    // Commits a cell being edited, so that a reload offers to save it too.
    virtual void commitOpenEditor() = 0;

    // The search of the filter bar: "过滤：", the searched field and the text, added to `layout`.
    void addSearch(QWidget *bar, QHBoxLayout *layout, const QList<SearchField> &fields);
    // The pager at the foot of the list.
    PagerBar *makePager();
    // Lays the tool bar over the tree beside the filter bar, the grid and the footer; from now on the
    // tree drives the list.
    void layOut(QWidget *toolBar, QWidget *filterBar, QWidget *footer);
    void showPage(int page);
    bool ask(const QString &question);

    DataModule &m_dm;
    QTreeWidget *m_tree = nullptr;
    DataGrid *m_grid = nullptr;
    PagerBar *m_pager = nullptr;

private:
    void onTreeSelection(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void restoreTreeItem(QTreeWidgetItem *item);
    void runTreeCommand(const QString &command);
    void applyFilter();
    void applyPageSize();

    std::function<void()> m_openCategoryForm;
    QComboBox *m_filterItems = nullptr;
    QLineEdit *m_filterEdit = nullptr;
};
