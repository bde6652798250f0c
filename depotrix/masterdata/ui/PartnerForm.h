#pragma once

#include "depotrix/masterdata/PartnerController.h"
#include "depotrix/shell/lookup/CategoryTree.h"

#include <QWidget>

#include <functional>

class DataGrid;
class DataModule;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class PagerBar;
class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;
class RecordNavigator;

// Where the partner list is shown: the form "往来单位" lists every category with the groups of
// partners without one; the partner picker only the enabled categories, keeps its own settings and
// leaves out import, export and print.
enum class PartnerFormUse { Form, Picker };

// "往来单位": the partners of the chosen kind beside that kind's category tree. Every rule is the
// controller's; the form lays out the kind buttons, tree, grid, filter, pager and tool bar.
class PartnerForm : public QWidget {
    Q_OBJECT
public:
    explicit PartnerForm(DataModule &dm, PartnerFormUse use = PartnerFormUse::Form, QWidget *parent = nullptr);

    // What the tree's "新增类别" opens (the partner-category form), once the user confirms.
    void setCategoryFormOpener(std::function<void()> open) { m_openCategoryForm = std::move(open); }

    PartnerController &partners() { return m_partners; }
    DataGrid *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }
    RecordNavigator *navigator() const { return m_navigator; }
    QRadioButton *kindButton(int kind) const;
    QComboBox *filterItems() const { return m_filterItems; }
    QLineEdit *filterEdit() const { return m_filterEdit; }
    QToolBar *toolBar() const { return m_toolBar; }
    // "退出[&E]", the last tool button; a host inserts its own buttons before it.
    QAction *exitAction() const { return m_exitAction; }

    void save();
    void importRows();
    void exportRows();
    void printRows();
    void rebuildPinyin();
    void editColumns();
    void closeWindow();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildToolBar();
    QWidget *buildFilterBar();
    QWidget *buildFooter();
    void chooseKind(int kind);
    void fillTree();
    void onTreeSelection(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void runTreeCommand(const QString &command);
    void restoreTreeItem(QTreeWidgetItem *item);
    void applyFilter();
    void applyPageSize();
    void showPage(int page);
    void afterLoad();

    DataModule &m_dm;
    PartnerFormUse m_use;
    TreeMode m_treeMode;
    PartnerController m_partners;
    std::function<void()> m_openCategoryForm;

    QToolBar *m_toolBar = nullptr;
    QAction *m_exitAction = nullptr;
    QList<QRadioButton *> m_kindButtons;
    QTreeWidget *m_tree = nullptr;
    DataGrid *m_grid = nullptr;
    RecordNavigator *m_navigator = nullptr;
    QComboBox *m_filterItems = nullptr;
    QLineEdit *m_filterEdit = nullptr;
    PagerBar *m_pager = nullptr;
};
