/*
 * Builds the read-only picker of goods with their stock. The constructor makes the controller,
 * reads its stored page size, builds the grid from the controller's rows and adds the tool
 * actions, then fills the category tree. Closing writes the page size back before the base dialog
 * finishes.
 */
#include "depotrix/masterdata/ui/GoodsStockPickerDialog.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Guarded.h"

#include <QTableView>

GoodsStockPickerDialog::GoodsStockPickerDialog(DataModule &dm, const QStringList &options, QWidget *parent)
    : GoodsChoiceDialog(dm, parent)
{
    m_goods = std::make_unique<GoodsStockPickerController>(dm.main(), dm.messages(), dm.state(), options);
    m_goods->readPageSize(dm.settings());
    build(m_goods->rows(), m_goods->selection().isSingle(), GoodsStockPickerController::kSettingsSection);
    grid()->setToolTip(QStringLiteral("双击或+ => 选中"));
    addToolAction(QStringLiteral("选中[&O]"), [this] { choose(); });
    addToolAction(QStringLiteral("表栏[&B]"), [this] { editColumns(); });
    addToolAction(QStringLiteral("热键[&H]"), [this] { showHotKeys(); });
    addToolAction(QStringLiteral("退出[&E]"), [this] { reject(); });
    fillTree();
}

GoodsStockPickerDialog::~GoodsStockPickerDialog() = default;

void GoodsStockPickerDialog::done(int result)
{
    // Guarded, so a failed settings write is reported and the dialog still closes with the given
    // result.
    guarded(m_dm.messages(), QStringLiteral("保存设置"), [this] { m_goods->writePageSize(m_dm.settings()); });
    GoodsChoiceDialog::done(result);
}
