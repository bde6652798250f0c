#pragma once

#include "depotrix/masterdata/PartnerController.h"
#include "depotrix/masterdata/ui/PagedListForm.h"
#include "depotrix/shell/lookup/CategoryTree.h"

class DataModule;
class QAction;
class QRadioButton;
class QToolBar;
class RecordNavigator;

// Where the partner list is shown: the form "往来单位" lists every category with the groups of
// partners without one; the partner picker only the enabled categories, keeps its own settings and
// leaves out import, export and print.
enum class PartnerFormUse { Form, Picker };

// "往来单位": the partners of the chosen kind beside that kind's category tree. Every rule is the
// controller's; the form lays out the kind buttons, tree, grid, filter, pager and tool bar.
class PartnerForm : public PagedListForm {
    Q_OBJECT
public:
    explicit PartnerForm(DataModule &dm, PartnerFormUse use = PartnerFormUse::Form, QWidget *parent = nullptr);

    PartnerController &partners() { return m_partners; }
    RecordNavigator *navigator() const { return m_navigator; }
    QRadioButton *kindButton(int kind) const;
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
    PagedEditedTable &list() override { return m_partners; }
    void fillTree() override;
    void expandSelectedNode() override;
    void afterLoad() override;
    void commitOpenEditor() override;

private:
    QWidget *buildToolBar();
    QWidget *buildFilterBar();
    void chooseKind(int kind);

    PartnerFormUse m_use;
    TreeMode m_treeMode;
    PartnerController m_partners;

    QToolBar *m_toolBar = nullptr;
    QAction *m_exitAction = nullptr;
    QList<QRadioButton *> m_kindButtons;
    RecordNavigator *m_navigator = nullptr;
};
