/*
 * Declares the picker dialog that the base choice dialog drives through overrides. Paging,
 * filtering, ticking and choosing all pass straight to the owned GoodsPickerController, while the
 * dialog itself keeps the picker, one delegate per view and the double-click check box.
 */
#pragma once

#include "depotrix/masterdata/GoodsPickerController.h"
#include "depotrix/masterdata/ui/GoodsChoiceDialog.h"

#include <memory>

class CodePicker;
class GoodsGridDelegate;
class QCheckBox;

// "<<goods word资料>>选择": picks goods from the goods list, editing it on the spot.
class GoodsPickerDialog : public GoodsChoiceDialog {
    Q_OBJECT
public:
    // `options`: the caller's list as it came (see GoodsSelection).
    GoodsPickerDialog(DataModule &dm, std::unique_ptr<CodePicker> picker, const QStringList &options,
                      QWidget *parent = nullptr);
    ~GoodsPickerDialog() override;

    GoodsPickerController &goods() { return *m_goods; }
    QCheckBox *doubleClickBox() const { return m_doubleClick; }

    void save();
    void addRow();
    void deleteCurrentRow();

    // Closing with unsaved edits asks first, also after a choice.
    void done(int result) override;

protected:
    bool loadCategory(const QString &node, const QString &text) override;
    // These return what the controller reports, so the base dialog can tell whether the page, the
    // size or the choice took effect.
    bool loadPage(int page) override { return m_goods->showPage(page); }
    bool changePageSize(int size) override { return m_goods->setPageSize(size); }
    void setFilter(const QString &item, const QString &text) override { m_goods->setFilter(item, text); }
    const PageState &pages() const override { return m_goods->pages(); }
    void toggleRow(int row) override { m_goods->toggle(row); }
    void tickAllRows() override { m_goods->tickAll(); }
    void untickAllRows() override { m_goods->untickAll(); }
    bool chooseRow(int row) override { return m_goods->choose(row); }
    bool doubleClickChooses() const override;
    void commitOpenEditor() override;

private:
    // Declared before m_goods so the controller, which is given the picker by reference, is
    // destroyed first.
    std::unique_ptr<CodePicker> m_picker;
    std::unique_ptr<GoodsPickerController> m_goods;
    // Not owned through these pointers: both delegates are parented to the dialog.
    GoodsGridDelegate *m_delegate = nullptr;
    GoodsGridDelegate *m_frozenDelegate = nullptr;
    QCheckBox *m_doubleClick = nullptr;
};
