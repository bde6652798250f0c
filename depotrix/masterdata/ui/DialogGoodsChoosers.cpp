/*
 * Each method builds one goods dialog on the stack, runs it modally over `m_parent`, and passes
 * its result back through the reference arguments.
 */
#include "depotrix/masterdata/ui/DialogGoodsChoosers.h"

#include "depotrix/masterdata/GoodsMatches.h"
#include "depotrix/masterdata/ui/DialogCodePicker.h"
#include "depotrix/masterdata/ui/GoodsMatchesDialog.h"
#include "depotrix/masterdata/ui/GoodsPickerDialog.h"
#include "depotrix/masterdata/ui/GoodsSearchDialog.h"
#include "depotrix/masterdata/ui/GoodsStockPickerDialog.h"
#include "depotrix/shell/app/DataModule.h"

#include <QApplication>

DialogGoodsChoosers::DialogGoodsChoosers(DataModule &dm, QWidget *parent) : m_dm(dm), m_parent(parent) {}

bool DialogGoodsChoosers::chooseGoods(QStringList &list)
{
    GoodsPickerDialog dialog(m_dm, std::make_unique<DialogCodePicker>(m_dm.main(), m_dm.messages(), m_parent), list,
                             m_parent);
    // The list is cleared only after the dialog was built from it, so a cancel returns an empty
    // list and an accept returns the selected codes.
    list.clear();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    list = dialog.goods().selection().codes();
    return true;
}

bool DialogGoodsChoosers::chooseGoodsWithStock(QStringList &list)
{
    GoodsStockPickerDialog dialog(m_dm, list, m_parent);
    list.clear();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    list = dialog.goods().selection().codes();
    return true;
}

// resolveGoodsMatches gets the dialog as a callback, which yields nothing on cancel or with no
// current row, and a beep callback. An empty result returns true and leaves `row` unchanged; a
// chosen index is written to `row` and returns false.
bool DialogGoodsChoosers::showGoodsMatches(CachedDataSet &matches, int &row)
{
    const std::optional<int> chosen = resolveGoodsMatches(
        matches, m_dm.state(),
        [this](CachedDataSet &rows) -> std::optional<int> {
            GoodsMatchesDialog dialog(rows, m_dm.state().goodsWord, m_parent);
            if (dialog.exec() != QDialog::Accepted || dialog.currentRow() < 0)
                return std::nullopt;
            return dialog.currentRow();
        },
        [] { QApplication::beep(); });
    if (!chosen)
        return true;
    row = *chosen;
    return false;
}

void DialogGoodsChoosers::showSearchGoods(CachedDataSet &lines, int &currentLine, bool stocktake)
{
    // The dialog gets this object, so the goods dialogs it opens come from the same chooser and
    // parent.
    GoodsSearchDialog dialog(m_dm, *this, lines, currentLine, stocktake, m_parent);
    dialog.exec();
}
