/*
 * Builds the partner list form on PagedListForm: kind buttons, the kind's category tree, a grid
 * over the PartnerController's rows, a search bar, a record navigator and a pager. Every command
 * first commits an open cell editor, then runs its controller call inside guarded() under an
 * operation name that goes to the message sink. Changing kind goes through the controller's
 * selectKind and then refills the tree. The page size is read when the form is built and written
 * back only when a close is allowed.
 */
#include "depotrix/masterdata/ui/PartnerForm.h"

#include "depotrix/masterdata/ui/RecordNavigator.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/data/ShownColumnsModel.h"
#include "depotrix/shell/excel/DataSetExportSource.h"
#include "depotrix/shell/excel/ExcelRowImport.h"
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

#include "common/Guarded.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>

namespace {

const QString kOpenOperation = QStringLiteral("打开");

} // namespace

// The use picks both the tree mode and the settings section, so the picker's grid layout and page
// size are kept apart from the form's.
PartnerForm::PartnerForm(DataModule &dm, PartnerFormUse use, QWidget *parent)
    : PagedListForm(dm, parent), m_use(use),
      m_treeMode(use == PartnerFormUse::Picker ? TreeMode::Enabled : TreeMode::WithGroups),
      m_partners(dm.main(), dm.messages(),
                 use == PartnerFormUse::Picker ? PartnerController::kPickerSettingsSection
                                               : PartnerController::kSettingsSection)
{
    setWindowTitle(QStringLiteral("往来单位"));
    m_partners.readPageSize(m_dm.settings());

    m_grid->setDataSet(&m_partners.rows());
    applyGridStyle(*m_grid, m_dm.main(), m_dm.state(), m_partners.settingsSection());
    layOut(buildToolBar(), buildFilterBar(), makePager());
    // setChecked does not emit clicked, so this only marks the first button and loads no kind.
    m_kindButtons.first()->setChecked(true);
    // Fills the tree for the kind the controller holds at start.
    fillTree();
}

// ---- layout

QWidget *PartnerForm::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->addAction(QStringLiteral("保存[&S]"), this, &PartnerForm::save);
    // Only the form gets import, export and print; the picker's tool bar keeps save, 简拼, 表栏 and
    // exit.
    if (m_use == PartnerFormUse::Form) {
        m_toolBar->addAction(QStringLiteral("导入[&I]"), this, &PartnerForm::importRows);
        m_toolBar->addAction(QStringLiteral("导出[&O]"), this, &PartnerForm::exportRows);
        m_toolBar->addAction(QStringLiteral("打印[&P]"), this, &PartnerForm::printRows);
    }
    m_toolBar->addAction(QStringLiteral("简拼[&J]"), this, &PartnerForm::rebuildPinyin);
    m_toolBar->addAction(QStringLiteral("表栏[&B]"), this, &PartnerForm::editColumns);
    // Kept so a host can insert its own actions before exit.
    m_exitAction = m_toolBar->addAction(QStringLiteral("退出[&E]"), this, &PartnerForm::closeWindow);
    return m_toolBar;
}

QWidget *PartnerForm::buildFilterBar()
{
    auto *bar = new QWidget(this);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    // kindButton(k) returns the (k-1)th button, so the order of PartnerGroup::all() is taken as
    // kind order 1, 2, and so on.
    for (const PartnerGroup &kind : PartnerGroup::all()) {
        auto *button = new QRadioButton(kind.caption, bar);
        m_kindButtons << button;
        layout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, k = kind.kind] { chooseKind(k); });
    }

    addSearch(bar, layout, partnerSearchFields());

    m_navigator = new RecordNavigator(m_grid, bar);
    // A refusal, or an exception caught by guarded, leaves row empty; the navigator then gets -1
    // and stays where it is.
    m_navigator->insertRow = [this] {
        commitOpenEditor();
        std::optional<int> row;
        guarded(m_dm.messages(), QStringLiteral("新增"), [&] { row = m_partners.addRow(); });
        return row.value_or(-1);
    };
    // deleted stays false unless the controller reports the row as deleted, so the navigator moves
    // only after a real delete.
    m_navigator->deleteRow = [this](int row) {
        bool deleted = false;
        guarded(m_dm.messages(), QStringLiteral("删除"), [&] { deleted = m_partners.deleteRow(row); });
        return deleted;
    };
    layout->addWidget(m_navigator);
    return bar;
}

QRadioButton *PartnerForm::kindButton(int kind) const
{
    // Kinds start at 1; 0, negatives and kinds past the last button give nullptr.
    return kind >= 1 && kind <= m_kindButtons.size() ? m_kindButtons.at(kind - 1) : nullptr;
}

// ---- kind, tree and list

void PartnerForm::chooseKind(int kind)
{
    // Clicking the kind that is already loaded does nothing.
    if (kind == m_partners.kind())
        return;
    // Committed before switching so the open editor's text lands in the current kind's rows.
    commitOpenEditor();
    bool loaded = false;
    guarded(m_dm.messages(), kOpenOperation, [&] { loaded = m_partners.selectKind(kind); });
    // If the new kind does not load, the radio button goes back to the controller's current kind,
    // and the tree keeps that kind's categories.
    if (!loaded) {
        kindButton(m_partners.kind())->setChecked(true);
        return;
    }
    fillTree();
}

void PartnerForm::fillTree()
{
    guarded(m_dm.messages(), kOpenOperation, [this] {
        // The tree's root caption is the kind caption followed by "类别"; the tree mode follows the
        // use.
        fillCategoryTree(m_tree, m_dm.main(), CategorySource::partnerCategories(m_partners.kind()),
                         m_partners.kindCaption() + QStringLiteral("类别"), m_treeMode);
    });
}

void PartnerForm::expandSelectedNode()
{
    expandCategory(m_tree, m_dm.main(), CategorySource::partnerCategories(m_partners.kind()), m_treeMode);
}

void PartnerForm::commitOpenEditor()
{
    ::commitOpenEditor(m_grid);
}

// After each load, the pager shows the page state and the current cell moves to the first row when
// there is one; an empty page leaves the current index as it is.
void PartnerForm::afterLoad()
{
    const PageState &pages = m_partners.pages();
    m_pager->showPages(pages);
    if (m_partners.rows().rowCount() > 0)
        m_grid->view()->setCurrentIndex(m_partners.rows().index(0, 0));
}

// ---- commands

void PartnerForm::save()
{
    commitOpenEditor();
    guarded(m_dm.messages(), QStringLiteral("保存"), [this] {
        // On a failed save, failingRow (negative when there is none) puts the current cell on the
        // row that stopped it.
        if (!m_partners.save() && m_partners.failingRow() >= 0)
            m_grid->view()->setCurrentIndex(m_partners.rows().index(m_partners.failingRow(), 0));
    });
    m_pager->showPages(m_partners.pages()); // saved rows count on the page line
}

void PartnerForm::importRows()
{
    commitOpenEditor();
    bool mayAdd = false;
    guarded(m_dm.messages(), QStringLiteral("导入"), [&] { mayAdd = m_partners.mayAddRows(); });
    // When adding rows is refused or fails, the import dialog is not opened.
    if (!mayAdd)
        return;
    RowImportHooks hooks;
    // Each imported row is passed through the controller's fillNewRow.
    hooks.prepareRow = [this](CachedDataSet &, int row) { m_partners.fillNewRow(row); };
    importExcelRows(this, m_dm.main(), m_dm.messages(), m_partners.rows(), m_dm.state(), QStringLiteral("WLDW"), hooks);
}

void PartnerForm::exportRows()
{
    commitOpenEditor();
    guarded(m_dm.messages(), QStringLiteral("导出"), [this] {
        exportToExcel(this, DataSetExportSource(m_partners.rows()),
                      ExcelTitle{m_partners.listTitle(), QStringLiteral("黑体"), 18}, m_dm.messages(),
                      m_dm.state().inOutPath);
    });
}

void PartnerForm::printRows()
{
    commitOpenEditor();
    guarded(m_dm.messages(), QStringLiteral("打印"), [this] {
        TablePrintRequest request;
        request.title = m_partners.listTitle();
        request.landscape = true;
        request.titleAlignment = 0;
        // The print preview is fed through a ShownColumnsModel built over the same rows.
        const ShownColumnsModel shown(m_partners.rows());
        previewTable(request, shown, this);
    });
}

void PartnerForm::rebuildPinyin()
{
    commitOpenEditor();
    guarded(m_dm.messages(), QStringLiteral("生成简拼"), [this] { m_partners.rebuildPinyin(); });
}

void PartnerForm::editColumns()
{
    commitOpenEditor();
    guarded(m_dm.messages(), QStringLiteral("表栏设置"), [this] {
        showGridLayoutDialog(*m_grid, m_dm.main(), m_dm.state(), m_dm.messages(), m_partners.settingsSection(), {},
                             this);
    });
}

void PartnerForm::closeWindow()
{
    // In the main window the form is the content of a child window, in the picker of a dialog:
    // closing that one asks the form's question and takes the frame away with it.
    if (auto *host = qobject_cast<QMdiSubWindow *>(parentWidget()))
        host->close();
    else
        window()->close();
}

// mayClose starts false, so a failure inside guarded also refuses the close. The page size is
// written only for a close that goes ahead.
void PartnerForm::closeEvent(QCloseEvent *event)
{
    commitOpenEditor();
    bool mayClose = false;
    guarded(m_dm.messages(), QStringLiteral("退出"), [&] { mayClose = m_partners.mayClose(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    guarded(m_dm.messages(), QStringLiteral("保存设置"), [this] { m_partners.writePageSize(m_dm.settings()); });
    event->accept();
}

void PartnerForm::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through closeWindow, so the same close question is asked whether the form sits
    // in a child window or in the picker dialog.
    if (event->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    // Other keys go to QWidget, which passes them on to the parent.
    QWidget::keyPressEvent(event);
}
