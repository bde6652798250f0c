#pragma once

#include "depotrix/masterdata/GoodsController.h"
#include "depotrix/masterdata/composition/CompositionEditor.h"

#include <QWidget>

#include <functional>
#include <memory>

class CodePicker;
class DataGrid;
class DataModule;
class GoodsGridDelegate;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class PagerBar;
class QTreeWidget;
class QTreeWidgetItem;

// "<goods word>资料": the goods list beside the goods-category tree. Every rule is the controller's;
// the form lays out the tree, the grid, the filter bar, the pager and the tool bar and calls it.
class GoodsForm : public QWidget {
    Q_OBJECT
public:
    GoodsForm(DataModule &dm, std::unique_ptr<CodePicker> picker, QWidget *parent = nullptr);
    ~GoodsForm() override;

    // What the tree's "新增类别" opens (the goods-category form), once the user confirms.
    void setCategoryFormOpener(std::function<void()> open) { m_openCategoryForm = std::move(open); }

    GoodsController &goods() { return *m_goods; }
    DataGrid *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }
    QLineEdit *filterEdit() const { return m_filterEdit; }
    QComboBox *filterItems() const { return m_filterItems; }
    QLineEdit *pageSizeEdit() const;
    QCheckBox *hideDisabledBox() const { return m_hideDisabled; }
    QAction *action(const QString &text) const;

    // The tool bar's and navigator's commands.
    void save();
    void addRow();
    void deleteCurrentRow();
    void copyCurrentRow();
    void pasteIntoCurrentRow();
    void importRows();
    void checkData();
    void exportRows();
    void printRows();
    void rebuildPinyin();
    void editColumns();
    // "拆零" / "组装": the split or assembly definition of the current row's goods item, unless it
    // keeps no stock (costing "N").
    void editComposition(CompositionKind kind);
    // "图片": the picture of the current row's goods item.
    void showPicture();
    void closeWindow();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildToolBar();
    QWidget *buildFilterBar();
    QWidget *buildFooter();
    void fillTree();
    void onTreeSelection(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void runTreeCommand(const QString &command);
    void applyFilter();
    void applyPageSize();
    void afterLoad();
    void showPage(int page);
    int currentRow() const;
    void setCurrentRow(int row, const QString &field = {});
    void restoreTreeItem(QTreeWidgetItem *item);
    bool ask(const QString &question);
    void commitOpenEditor();

    DataModule &m_dm;
    std::unique_ptr<CodePicker> m_picker;
    std::unique_ptr<GoodsController> m_goods;
    std::function<void()> m_openCategoryForm;

    QTreeWidget *m_tree = nullptr;
    DataGrid *m_grid = nullptr;
    // One per view: a delegate's editor signals reach every view it serves.
    GoodsGridDelegate *m_delegate = nullptr;
    GoodsGridDelegate *m_frozenDelegate = nullptr;
    QComboBox *m_filterItems = nullptr;
    QLineEdit *m_filterEdit = nullptr;
    QCheckBox *m_hideDisabled = nullptr;
    QAction *m_pasteAction = nullptr;
    QList<QAction *> m_actions;
    PagerBar *m_pager = nullptr;
};
