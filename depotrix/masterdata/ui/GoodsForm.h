#pragma once

#include "depotrix/masterdata/composition/CompositionEditor.h"
#include "depotrix/masterdata/GoodsController.h"
#include "depotrix/masterdata/ui/PagedListForm.h"

#include <memory>

class CodePicker;
class DataModule;
class GoodsGridDelegate;
class QAction;
class QCheckBox;
class QLineEdit;

// "<goods word>资料": the goods list beside the goods-category tree. Every rule is the controller's;
// the form lays out the tree, the grid, the filter bar, the pager and the tool bar and calls it.
class GoodsForm : public PagedListForm {
    Q_OBJECT
public:
    GoodsForm(DataModule &dm, std::unique_ptr<CodePicker> picker, QWidget *parent = nullptr);
    ~GoodsForm() override;

    GoodsController &goods() { return *m_goods; }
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
    PagedEditedTable &list() override { return *m_goods; }
    void fillTree() override;
    void expandSelectedNode() override;
    void afterLoad() override;
    void commitOpenEditor() override;

private:
    QWidget *buildToolBar();
    QWidget *buildFilterBar();
    QWidget *buildFooter();
    int currentRow() const;
    void setCurrentRow(int row, const QString &field = {});

    std::unique_ptr<CodePicker> m_picker;
    std::unique_ptr<GoodsController> m_goods;

    // One per view: a delegate's editor signals reach every view it serves.
    GoodsGridDelegate *m_delegate = nullptr;
    GoodsGridDelegate *m_frozenDelegate = nullptr;
    QCheckBox *m_hideDisabled = nullptr;
    QAction *m_pasteAction = nullptr;
    QList<QAction *> m_actions;
};
