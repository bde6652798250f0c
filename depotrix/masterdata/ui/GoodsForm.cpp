#include "depotrix/masterdata/ui/GoodsForm.h"

#include "depotrix/masterdata/CodeChoice.h"
#include "depotrix/masterdata/ui/CompositionDialog.h"
#include "depotrix/masterdata/ui/GoodsGridDelegate.h"
#include "depotrix/masterdata/ui/GoodsPictureDialog.h"
#include "depotrix/shell/app/DataModule.h"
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
#include "depotrix/shell/ui/lookup/SearchCombo.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"
#include "depotrix/shell/ui/tools/GoodsDataCheckDialog.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"

#include "common/Guarded.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kFrozenColumns = 3;
constexpr int kA3Paper = 8;  // Windows paper number
const QString kOpenOperation = QStringLiteral("打开");

} // namespace

GoodsForm::GoodsForm(DataModule &dm, std::unique_ptr<CodePicker> picker, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_picker(std::move(picker))
{
    const LoginState &state = m_dm.state();
    m_goods = std::make_unique<GoodsController>(m_dm.main(), m_dm.messages(), *m_picker, state,
                                                barcodeLibraryPath(m_dm.settings(), m_dm.programFolder()));
    m_goods->readPageSize(m_dm.settings());
    setWindowTitle(state.goodsWord + QStringLiteral("资料"));

    m_tree = new QTreeWidget(this);
    m_grid = new DataGrid(this);
    m_grid->setDataSet(&m_goods->rows());
    m_grid->setFrozenColumnCount(kFrozenColumns);
    applyGridStyle(*m_grid, m_dm.main(), state, GoodsController::kSettingsSection);
    m_delegate = new GoodsGridDelegate(*m_goods, this);
    m_frozenDelegate = new GoodsGridDelegate(*m_goods, this);
    m_grid->view()->setItemDelegate(m_delegate);
    m_grid->frozenView()->setItemDelegate(m_frozenDelegate);
    connect(m_grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_goods->rowScrolledTo(current.row()); });

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(buildFilterBar());
    rightLayout->addWidget(m_grid, 1);
    rightLayout->addWidget(buildFooter());

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildToolBar());
    layout->addWidget(splitter, 1);

    enableEnterAsTab(this);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &GoodsForm::onTreeSelection);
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
        m_actions << action;
    };
    add(QStringLiteral("保存[&S]"), &GoodsForm::save);
    add(QStringLiteral("导入[&I]"), &GoodsForm::importRows);
    add(QStringLiteral("导出[&O]"), &GoodsForm::exportRows);
    add(QStringLiteral("打印[&P]"), &GoodsForm::printRows);
    add(QStringLiteral("简拼[&J]"), &GoodsForm::rebuildPinyin);
    for (const auto &[text, kind] : {std::pair{"拆零[&L]", CompositionKind::Split}, std::pair{"组装[&Z]", CompositionKind::Assembly}})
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

    m_filterItems = new QComboBox(bar);
    fillSearchCombo(m_filterItems, goodsSearchFields(m_dm.state().attributeLabels));
    m_filterEdit = new QLineEdit(bar);
    setControlRoles(m_filterEdit, ControlRole::KeepsEnter);  // Enter applies a paged list's filter
    layout->addWidget(new QLabel(QStringLiteral("过滤："), bar));
    layout->addWidget(m_filterItems);
    layout->addWidget(m_filterEdit, 1);
    // Choosing another field starts a new search.
    connect(m_filterItems, &QComboBox::currentIndexChanged, m_filterEdit, &QLineEdit::clear);
    connect(m_filterEdit, &QLineEdit::textChanged, this, [this] {
        if (m_goods->filtersWhileTyping())
            applyFilter();
    });
    connect(m_filterEdit, &QLineEdit::returnPressed, this, [this] {
        if (m_goods->filtersWhileTyping())
            focusNextChild();
        else
            applyFilter();
    });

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
    m_pasteAction->setEnabled(false);

    m_hideDisabled = new QCheckBox(QStringLiteral("不显示停用") + m_dm.state().goodsWord, bar);
    m_hideDisabled->setChecked(m_goods->hidesDisabled());
    connect(m_hideDisabled, &QCheckBox::toggled, this, [this](bool hide) {
        bool loaded = false;
        guarded(m_dm.messages(), kOpenOperation, [&] { loaded = m_goods->setHidesDisabled(hide); });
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
    m_pager = new PagerBar(this);
    m_pager->showPages(m_goods->pages());
    connect(m_pager, &PagerBar::pageSizeEntered, this, &GoodsForm::applyPageSize);
    connect(m_pager, &PagerBar::pageWanted, this, [this](int page) { showPage(page); });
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

void GoodsForm::onTreeSelection(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (!current)
        return;
    const QString data = nodeData(current);
    if (data == nodedata::kAddNew || data == nodedata::kRefresh) {
        // The commands are no place to stay: back to the category, so that they can be clicked
        // again; they run once this selection change is over, since one rebuilds the tree.
        restoreTreeItem(previous);
        QTimer::singleShot(0, this, [this, data] { runTreeCommand(data); });
        return;
    }
    bool loaded = false;
    guarded(m_dm.messages(), kOpenOperation, [&] {
        expandCategory(m_tree, m_dm.main(), CategorySource::goodsCategories(), TreeMode::WithGroups);
        loaded = m_goods->selectCategory(data, current->text(0));
    });
    if (loaded)
        afterLoad();
    else
        restoreTreeItem(previous);
}

void GoodsForm::restoreTreeItem(QTreeWidgetItem *item)
{
    const QSignalBlocker blocker(m_tree);
    m_tree->setCurrentItem(item);
}

void GoodsForm::runTreeCommand(const QString &command)
{
    if (command == nodedata::kAddNew) {
        if (ask(QStringLiteral("您确信要新增类别吗?")) && m_openCategoryForm)
            m_openCategoryForm();
    } else if (ask(QStringLiteral("您确信要刷新列表吗?"))) {
        guarded(m_dm.messages(), QStringLiteral("刷新列表"), [this] { fillTree(); });
    }
}

bool GoodsForm::ask(const QString &question)
{
    return m_dm.messages().show({question, QStringLiteral("提示："), MsgIcon::Question, MsgYes | MsgNo, MsgNo}) == MsgYes;
}

void GoodsForm::applyFilter()
{
    m_goods->setFilter(m_filterItems->currentText(), m_filterEdit->text());
    showPage(1);
}

void GoodsForm::applyPageSize()
{
    const int wanted = m_pager->typedPageSize();
    bool loaded = false;
    guarded(m_dm.messages(), kOpenOperation, [&] { loaded = m_goods->setPageSize(wanted); });
    m_pager->showPages(m_goods->pages());
    if (loaded)
        afterLoad();
}

void GoodsForm::showPage(int page)
{
    commitOpenEditor();
    bool loaded = false;
    guarded(m_dm.messages(), kOpenOperation, [&] { loaded = m_goods->showPage(page); });
    if (loaded)
        afterLoad();
}

void GoodsForm::afterLoad()
{
    const PageState &pages = m_goods->pages();
    m_pager->showPages(pages);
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
    const int column = field.isEmpty() ? qMax(0, m_grid->view()->currentIndex().column()) : m_goods->rows().fieldIndex(field);
    m_grid->view()->setCurrentIndex(m_goods->rows().index(row, column));
}

// ---- commands

void GoodsForm::save()
{
    commitOpenEditor();
    if (!m_goods->save() && m_goods->failingRow() >= 0)
        setCurrentRow(m_goods->failingRow());
}

void GoodsForm::addRow()
{
    commitOpenEditor();
    guarded(m_dm.messages(), QStringLiteral("新增"), [this] {
        if (const std::optional<int> row = m_goods->addRow()) {
            setCurrentRow(*row, QStringLiteral("MC"));
            m_grid->view()->setFocus();
        }
    });
}

void GoodsForm::deleteCurrentRow()
{
    commitOpenEditor();
    const int row = currentRow();
    if (row >= 0)
        guarded(m_dm.messages(), QStringLiteral("删除"), [&] { m_goods->deleteRow(row); });
}

void GoodsForm::copyCurrentRow()
{
    commitOpenEditor();
    m_goods->copyRow(currentRow());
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
    hooks.prepareRow = [this](CachedDataSet &, int row) { m_goods->prepareImportedRow(row); };
    importExcelRows(this, m_dm.main(), m_dm.messages(), m_goods->rows(), QStringLiteral("ZL_SP"), hooks);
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
        showGridLayoutDialog(*m_grid, m_dm.main(), m_dm.state(), m_dm.messages(), GoodsController::kSettingsSection,
                             {}, this);
    });
}

void GoodsForm::editComposition(CompositionKind kind)
{
    const int row = currentRow();
    if (row < 0)
        return;
    const CachedDataSet &rows = m_goods->rows();
    const QString code = rows.text(row, QStringLiteral("BM")).trimmed();
    if (!code.isEmpty() && rows.text(row, QStringLiteral("CB_FLAG")).trimmed().compare(QStringLiteral("N"), Qt::CaseInsensitive) != 0)
        showCompositionDialog(m_dm, kind, code, this);
}

void GoodsForm::showPicture()
{
    const int row = currentRow();
    if (row >= 0)
        showGoodsPicture(m_dm, m_goods->rows().text(row, QStringLiteral("BM")), QString(), this);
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
    if (!m_goods->mayClose()) {
        event->ignore();
        return;
    }
    guarded(m_dm.messages(), QStringLiteral("保存设置"), [this] { m_goods->writePageSize(m_dm.settings()); });
    event->accept();
}

void GoodsForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}
