/*
 * Paged, editable goods list. The GoodsController holds the rows, the page state, the copy buffer
 * and the rules. The form builds the toolbar, filter bar and pager footer, hands them to
 * PagedListForm's layOut, and fills the category tree. Each command commits the open editors of
 * both grid views before reaching the controller. Closing asks the controller's mayClose first and
 * writes the page size to the settings only when closing goes ahead.
 */
#include "depotrix/masterdata/ui/GoodsForm.h"

#include "depotrix/masterdata/CodeChoice.h"
#include "depotrix/masterdata/ui/CompositionDialog.h"
#include "depotrix/masterdata/ui/GoodsGridDelegate.h"
#include "depotrix/masterdata/ui/GoodsPictureDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/ShownColumnsModel.h"
#include "depotrix/shell/excel/DataSetExportSource.h"
#include "depotrix/shell/excel/ExcelRowImport.h"
#include "depotrix/shell/lookup/BarcodeCheck.h"
#include "depotrix/shell/lookup/CategoryTree.h"
#include "depotrix/shell/lookup/SearchFilter.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/ui/excel/ExcelExportDialog.h"
#include "depotrix/shell/ui/excel/ExcelRowImportDialog.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/GridLayoutDialog.h"
#include "depotrix/shell/ui/grid/GridStyle.h"
#include "depotrix/shell/ui/lookup/CategoryTreeWidget.h"
#include "depotrix/shell/ui/lookup/PagerBar.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"
#include "depotrix/shell/ui/tools/GoodsDataCheckDialog.h"

#include "common/Guarded.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {

// The leftmost three columns stay fixed in the frozen view while the rest scroll.
constexpr int kFrozenColumns = 3;
constexpr int kA3Paper = 8; // Windows paper number
const QString kOpenOperation = QStringLiteral("打开");

} // namespace

GoodsForm::GoodsForm(DataModule &dm, std::unique_ptr<CodePicker> picker, QWidget *parent)
    : PagedListForm(dm, parent), m_picker(std::move(picker))
{
    const LoginState &state = m_dm.state();
    // Created in the body, after the initializer list has moved the picker in, because the
    // controller is handed *m_picker.
    m_goods = std::make_unique<GoodsController>(m_dm.main(), m_dm.messages(), *m_picker, state,
                                                barcodeLibraryPath(m_dm.settings(), m_dm.programFolder()));
    // The stored page size is read before the tree is filled at the end of the constructor.
    m_goods->readPageSize(m_dm.settings());
    setWindowTitle(state.goodsWord + QStringLiteral("资料"));

    m_grid->setDataSet(&m_goods->rows());
    m_grid->setFrozenColumnCount(kFrozenColumns);
    applyGridStyle(*m_grid, m_dm.main(), state, GoodsController::kSettingsSection);
    m_delegate = new GoodsGridDelegate(*m_goods, this);
    // Each view has its own delegate over the same controller, so an editor open in either view
    // can be committed; commitOpenEditor calls both.
    m_frozenDelegate = new GoodsGridDelegate(*m_goods, this);
    m_grid->view()->setItemDelegate(m_delegate);
    m_grid->frozenView()->setItemDelegate(m_frozenDelegate);
    // Every move of the current row is reported to the controller.
    connect(m_grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_goods->rowScrolledTo(current.row()); });

    layOut(buildToolBar(), buildFilterBar(), buildFooter());
    fillTree();
}

GoodsForm::~GoodsForm() = default;

// ---- layout

QWidget *GoodsForm::buildToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [&](const QString &text, void (GoodsForm::*slot)()) {
        QAction *action = bar->addAction(text, this, slot);
        // m_actions is what action() searches by text.
        m_actions << action;
    };
    add(QStringLiteral("保存[&S]"), &GoodsForm::save);
    add(QStringLiteral("导入[&I]"), &GoodsForm::importRows);
    add(QStringLiteral("导出[&O]"), &GoodsForm::exportRows);
    add(QStringLiteral("打印[&P]"), &GoodsForm::printRows);
    add(QStringLiteral("简拼[&J]"), &GoodsForm::rebuildPinyin);
    for (const auto &[text, kind] :
         {std::pair{"拆零[&L]", CompositionKind::Split}, std::pair{"组装[&Z]", CompositionKind::Assembly}})
        m_actions << bar->addAction(QString::fromUtf8(text), this, [this, kind] { editComposition(kind); });
    add(QStringLiteral("检测[&C]"), &GoodsForm::checkData);
    add(QStringLiteral("表栏[&B]"), &GoodsForm::editColumns);
    add(QStringLiteral("图片[&T]"), &GoodsForm::showPicture);
    add(QStringLiteral("退出[&E]"), &GoodsForm::closeWindow);
    return bar;
}

QWidget *GoodsForm::buildFilterBar()
{
    auto *bar = new QWidget(this);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);

    addSearch(bar, layout, goodsSearchFields(m_dm.state().attributeLabels));

    const auto addButton = [&](const QString &text, const QString &tip, void (GoodsForm::*slot)()) {
        auto *action = new QAction(text, bar);
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, slot);
        auto *button = new QToolButton(bar);
        button->setDefaultAction(action);
        layout->addWidget(button);
        m_actions << action;
        return action;
    };
    // Step -2 goes to the first row and 2 to the last. ±1 moves to the neighbour, clamped. With 5
    // rows on row 4, step 1 gives qBound(0, 5, 4) = 4. With no current row, step 1 gives row 0. An
    // empty list does nothing.
    const auto move = [this](int step) {
        const int count = m_goods->rows().rowCount();
        if (count == 0)
            return;
        const int row = step == -2 ? 0 : step == 2 ? count - 1 : qBound(0, currentRow() + step, count - 1);
        setCurrentRow(row);
    };
    for (const auto &[text, tip, step] : {std::tuple{"|<", "第一行", -2}, std::tuple{"<", "上一行", -1},
                                          std::tuple{">", "下一行", 1}, std::tuple{">|", "最后一行", 2}}) {
        auto *action = new QAction(QString::fromUtf8(text), bar);
        action->setToolTip(QString::fromUtf8(tip));
        connect(action, &QAction::triggered, this, [move, step] { move(step); });
        auto *button = new QToolButton(bar);
        button->setDefaultAction(action);
        layout->addWidget(button);
    }
    addButton(QStringLiteral("+"), QStringLiteral("新增"), &GoodsForm::addRow);
    addButton(QStringLiteral("-"), QStringLiteral("删除"), &GoodsForm::deleteCurrentRow);
    addButton(QStringLiteral("整行复制(&F)"), QString(), &GoodsForm::copyCurrentRow);
    m_pasteAction = addButton(QStringLiteral("整行粘贴(&N)"), QString(), &GoodsForm::pasteIntoCurrentRow);
    // Paste stays disabled until a copy leaves a row in the controller.
    m_pasteAction->setEnabled(false);

    m_hideDisabled = new QCheckBox(QStringLiteral("不显示停用") + m_dm.state().goodsWord, bar);
    m_hideDisabled->setChecked(m_goods->hidesDisabled());
    connect(m_hideDisabled, &QCheckBox::toggled, this, [this](bool hide) {
        bool loaded = false;
        guarded(m_dm.messages(), kOpenOperation, [&] { loaded = m_goods->setHidesDisabled(hide); });
        // If the reload fails, the box is set back to the controller's value with its signals
        // blocked, so it does not trigger another reload.
        if (loaded) {
            afterLoad();
        } else {
            const QSignalBlocker blocker(m_hideDisabled);
            m_hideDisabled->setChecked(m_goods->hidesDisabled());
        }
    });
    layout->addWidget(m_hideDisabled);
    return bar;
}

QWidget *GoodsForm::buildFooter()
{
    makePager();
    // The cost-method note sits on the pager row after the page controls.
    m_pager->row()->addWidget(new QLabel(QStringLiteral("(成本核算方式：M-移动加权 A-先进先出或批次法)"), m_pager));
    return m_pager;
}

QLineEdit *GoodsForm::pageSizeEdit() const
{
    return m_pager->sizeEdit();
}

QAction *GoodsForm::action(const QString &text) const
{
    for (QAction *a : m_actions)
        if (a->text() == text)
            return a;
    return nullptr;
}

// ---- tree and list

void GoodsForm::fillTree()
{
    fillCategoryTree(m_tree, m_dm.main(), CategorySource::goodsCategories(),
                     m_dm.state().goodsWord + QStringLiteral("类别"), TreeMode::WithGroups);
}

void GoodsForm::expandSelectedNode()
{
    expandCategory(m_tree, m_dm.main(), CategorySource::goodsCategories(), TreeMode::WithGroups);
}

void GoodsForm::afterLoad()
{
    const PageState &pages = m_goods->pages();
    m_pager->showPages(pages);
    // After each load the cursor goes to the first row when the page has rows.
    if (m_goods->rows().rowCount() > 0)
        setCurrentRow(0);
}

void GoodsForm::commitOpenEditor()
{
    m_delegate->commitOpenEditor();
    m_frozenDelegate->commitOpenEditor();
}

int GoodsForm::currentRow() const
{
    const QModelIndex index = m_grid->view()->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void GoodsForm::setCurrentRow(int row, const QString &field)
{
    // An empty field keeps the current column (0 when there is none). Otherwise it uses the named
    // field's column.
    const int column = field.isEmpty() ? qMax(0, m_grid->view()->currentIndex().column())
                                       : m_goods->rows().fieldIndex(field);
    m_grid->view()->setCurrentIndex(m_goods->rows().index(row, column));
}

// ---- commands

void GoodsForm::save()
{
    commitOpenEditor();
    // A failed save with a known failing row puts the cursor on that row.
    if (!m_goods->save() && m_goods->failingRow() >= 0)
        setCurrentRow(m_goods->failingRow());
    m_pager->showPages(m_goods->pages()); // saved rows count on the page line
}

void GoodsForm::addRow()
{
    commitOpenEditor();
    guarded(m_dm.messages(), QStringLiteral("新增"), [this] {
        // An empty result means no row was added. Otherwise the cursor goes to the name column of
        // the new row, and the grid takes focus for typing.
        if (const std::optional<int> row = m_goods->addRow()) {
            setCurrentRow(*row, col::MC);
            m_grid->view()->setFocus();
        }
    });
}

void GoodsForm::deleteCurrentRow()
{
    commitOpenEditor();
    const int row = currentRow();
    // With no current row, delete and paste below do nothing.
    if (row >= 0)
        guarded(m_dm.messages(), QStringLiteral("删除"), [&] { m_goods->deleteRow(row); });
}

void GoodsForm::copyCurrentRow()
{
    commitOpenEditor();
    m_goods->copyRow(currentRow());
    // The paste button follows whether the controller now holds a copied row.
    m_pasteAction->setEnabled(m_goods->hasCopiedRow());
}

void GoodsForm::pasteIntoCurrentRow()
{
    commitOpenEditor();
    const int row = currentRow();
    if (row >= 0)
        guarded(m_dm.messages(), QStringLiteral("粘贴"), [&] { m_goods->pasteRow(row); });
}

void GoodsForm::importRows()
{
    commitOpenEditor();
    RowImportHooks hooks;
    // Each imported row is prepared by the controller before it joins the rows.
    hooks.prepareRow = [this](CachedDataSet &, int row) { m_goods->prepareImportedRow(row); };
    importExcelRows(this, m_dm.main(), m_dm.messages(), m_goods->rows(), m_dm.state(), QStringLiteral("ZL_SP"), hooks);
}

void GoodsForm::checkData()
{
    showGoodsDataCheck(m_dm.main(), m_dm.messages(), m_dm.state().goodsWord, this);
}

void GoodsForm::exportRows()
{
    commitOpenEditor();
    guarded(m_dm.messages(), QStringLiteral("导出"), [this] {
        exportToExcel(this, DataSetExportSource(m_goods->rows()), ExcelTitle{windowTitle(), QStringLiteral("黑体"), 18},
                      m_dm.messages(), m_dm.state().inOutPath);
    });
}

void GoodsForm::printRows()
{
    commitOpenEditor();
    guarded(m_dm.messages(), QStringLiteral("打印"), [this] {
        TablePrintRequest request;
        request.title = windowTitle();
        request.paperNumber = kA3Paper;
        request.landscape = true;
        request.titleAlignment = 0;
        const ShownColumnsModel shown(m_goods->rows());
        previewTable(request, shown, this);
    });
}

void GoodsForm::rebuildPinyin()
{
    commitOpenEditor();
    guarded(m_dm.messages(), QStringLiteral("生成简拼"), [this] { m_goods->rebuildPinyin(); });
}

void GoodsForm::editColumns()
{
    commitOpenEditor();
    guarded(m_dm.messages(), QStringLiteral("表栏设置"), [this] {
        showGridLayoutDialog(*m_grid, m_dm.main(), m_dm.state(), m_dm.messages(), GoodsController::kSettingsSection, {},
                             this);
    });
}

void GoodsForm::editComposition(CompositionKind kind)
{
    const int row = currentRow();
    if (row < 0)
        return;
    const CachedDataSet &rows = m_goods->rows();
    const QString code = rows.text(row, col::BM).trimmed();
    // Opens only for a row with a code whose cost flag, trimmed and compared ignoring case, is not
    // "N". For example, " n " counts as "N" and opens nothing.
    if (!code.isEmpty()
        && rows.text(row, col::CB_FLAG).trimmed().compare(QStringLiteral("N"), Qt::CaseInsensitive) != 0)
        showCompositionDialog(m_dm, kind, code, this);
}

void GoodsForm::showPicture()
{
    const int row = currentRow();
    if (row >= 0)
        showGoodsPicture(m_dm, m_goods->rows().text(row, col::BM), QString(), this);
}

void GoodsForm::closeWindow()
{
    // Inside the main window the form is the content of a child window: closing that one asks the
    // form and takes the frame and its tab away with it.
    if (auto *host = qobject_cast<QMdiSubWindow *>(parentWidget()))
        host->close();
    else
        close();
}

void GoodsForm::closeEvent(QCloseEvent *event)
{
    commitOpenEditor();
    // When the controller refuses, the window stays open and the page size is not written.
    if (!m_goods->mayClose()) {
        event->ignore();
        return;
    }
    // A failure writing the page size is reported, but the window still closes.
    guarded(m_dm.messages(), QStringLiteral("保存设置"), [this] { m_goods->writePageSize(m_dm.settings()); });
    event->accept();
}

void GoodsForm::keyPressEvent(QKeyEvent *event)
{
    // Esc takes the same path as "退出[&E]", so it gets the same close check.
    if (event->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}
