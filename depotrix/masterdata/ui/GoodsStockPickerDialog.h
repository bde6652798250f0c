/*
 * Declares the stock picker, which owns a controller and forwards the base choice dialog's paging,
 * filtering, category and tick hooks to it. The base class drives the browsing, while the
 * controller holds the rows, the pages and the selection.
 */
#pragma once

#include "depotrix/masterdata/GoodsStockPickerController.h"
#include "depotrix/masterdata/ui/GoodsChoiceDialog.h"

#include <memory>

// "<<goods word资料>>选择" with the stock of one warehouse or of all: read-only.
class GoodsStockPickerDialog : public GoodsChoiceDialog {
    Q_OBJECT
public:
    GoodsStockPickerDialog(DataModule &dm, const QStringList &options, QWidget *parent = nullptr);
    ~GoodsStockPickerDialog() override;

    GoodsStockPickerController &goods() { return *m_goods; }
    // The page size is kept for the next opening.
    void done(int result) override;

protected:
    // The second argument, the node's caption, is not used: the controller selects by the node
    // data alone.
    bool loadCategory(const QString &node, const QString &) override { return m_goods->selectCategory(node); }
    bool loadPage(int page) override { return m_goods->showPage(page); }
    bool changePageSize(int size) override { return m_goods->setPageSize(size); }
    void setFilter(const QString &item, const QString &text) override { m_goods->setFilter(item, text); }
    const PageState &pages() const override { return m_goods->pages(); }
    void toggleRow(int row) override { m_goods->toggle(row); }
    void tickAllRows() override { m_goods->tickAll(); }
    void untickAllRows() override { m_goods->untickAll(); }
    bool chooseRow(int row) override { return m_goods->choose(row); }

private:
    // Set in the constructor before build() and fillTree() run, so the forwarding overrides find
    // it in place.
    std::unique_ptr<GoodsStockPickerController> m_goods;
};
