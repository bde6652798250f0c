/*
 * A goods picking dialog built on GoodsChoiceDialog around a GoodsPickerController, which owns the
 * rows, paging, filter and selection. The dialog adds tool actions, filter-bar buttons and one
 * delegate per view, and hands each command to the controller. Before a save, a filter-bar command
 * or a close, the open editors in both views are committed, so the controller sees typed text that
 * has not yet been stored. Closing stops when mayClose returns false.
 */
#include "depotrix/masterdata/ui/GoodsPickerDialog.h"

#include "depotrix/masterdata/CodeChoice.h"
#include "depotrix/masterdata/ui/GoodsGridDelegate.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/lookup/BarcodeCheck.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Guarded.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

GoodsPickerDialog::GoodsPickerDialog(DataModule &dm, std::unique_ptr<CodePicker> picker, const QStringList &options,
                                     QWidget *parent)
    : GoodsChoiceDialog(dm, parent), m_picker(std::move(picker))
{
    m_goods = std::make_unique<GoodsPickerController>(dm.main(), dm.messages(), *m_picker, dm.state(),
                                                      barcodeLibraryPath(dm.settings(), dm.programFolder()), options);
    guarded(dm.messages(), QStringLiteral("打开"), [&] { m_goods->readPickerPageSize(dm.settings()); });
    build(m_goods->rows(), m_goods->selection().isSingle(), GoodsPickerController::kPickerSettingsSection);
    grid()->setToolTip(QStringLiteral("双击或+ => 选中；Ctrl+C => 复制 ；Ctrl+V => 粘贴"));
    // Two delegates are needed, one for the main view and one for the frozen view. Both are
    // parented to the dialog.
    m_delegate = new GoodsGridDelegate(*m_goods, this);
    m_frozenDelegate = new GoodsGridDelegate(*m_goods, this);
    grid()->view()->setItemDelegate(m_delegate);
    grid()->frozenView()->setItemDelegate(m_frozenDelegate);
    connect(grid()->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_goods->rowScrolledTo(current.row()); });

    addToolAction(QStringLiteral("保存[&S]"), [this] { save(); });
    addToolAction(QStringLiteral("选中[&O]"), [this] { choose(); });
    addToolAction(QStringLiteral("简拼[&J]"), [this] {
        guarded(m_dm.messages(), QStringLiteral("生成简拼"), [this] { m_goods->rebuildPinyin(); });
    });
    addToolAction(QStringLiteral("表栏[&B]"), [this] { editColumns(); });
    addToolAction(QStringLiteral("热键[&H]"), [this] { showHotKeys(); });
    addToolAction(QStringLiteral("退出[&E]"), [this] { reject(); });

    // Each filter-bar button commits any open editor before its command runs, so adding, deleting,
    // copying or pasting works on the stored text.
    const auto addButton = [this](const QString &text, std::function<void()> run) {
        auto *button = new QPushButton(text, this);
        connect(button, &QPushButton::clicked, this, [this, run] {
            commitOpenEditor();
            run();
        });
        filterBar()->addWidget(button);
        return button;
    };
    addButton(QStringLiteral("+"), [this] { addRow(); })->setToolTip(QStringLiteral("新增"));
    addButton(QStringLiteral("-"), [this] { deleteCurrentRow(); })->setToolTip(QStringLiteral("删除"));
    addButton(QStringLiteral("整行复制(&F)"), [this] { m_goods->copyRow(currentRow()); });
    addButton(QStringLiteral("整行粘贴(&N)"), [this] {
        // With no current row, paste does nothing.
        const int row = currentRow();
        if (row >= 0)
            guarded(m_dm.messages(), QStringLiteral("粘贴"), [&] { m_goods->pasteRow(row); });
    });
    m_doubleClick = new QCheckBox(QStringLiteral("双击选中"), this);
    m_doubleClick->setChecked(true);
    filterBar()->addWidget(m_doubleClick);

    if (m_goods->isNewGoodsMode())
        hideFooter();
    fillTree();
}

GoodsPickerDialog::~GoodsPickerDialog() = default;

bool GoodsPickerDialog::loadCategory(const QString &node, const QString &text)
{
    return m_goods->selectCategory(node, text);
}

bool GoodsPickerDialog::doubleClickChooses() const
{
    return m_doubleClick->isChecked();
}

void GoodsPickerDialog::commitOpenEditor()
{
    // Both delegates are set at the same point in the constructor, so checking one covers both.
    // Before that point nothing is committed.
    if (m_delegate) {
        m_delegate->commitOpenEditor();
        m_frozenDelegate->commitOpenEditor();
    }
}

void GoodsPickerDialog::save()
{
    commitOpenEditor();
    // After a failed save, the grid moves to the row the controller names, when it names one.
    if (!m_goods->saveGuarded() && m_goods->failingRow() >= 0)
        setCurrentRow(m_goods->failingRow());
}

void GoodsPickerDialog::addRow()
{
    guarded(m_dm.messages(), QStringLiteral("新增"), [this] {
        // addRow may return no row. The current row and focus then stay where they were.
        if (const std::optional<int> row = m_goods->addRow()) {
            setCurrentRow(*row);
            grid()->view()->setFocus();
        }
    });
}

void GoodsPickerDialog::deleteCurrentRow()
{
    const int row = currentRow();
    if (row >= 0)
        guarded(m_dm.messages(), QStringLiteral("删除"), [&] { m_goods->deleteRow(row); });
}

void GoodsPickerDialog::done(int result)
{
    // The open edit is committed before mayClose, so it counts as an unsaved change. Returning
    // early keeps the dialog open.
    commitOpenEditor();
    if (!m_goods->mayClose())
        return;
    GoodsChoiceDialog::done(result);
}
