/*
 * Base of the goods pickers. build lays out the toolbar, category tree, filter bar, grid and pager
 * footer over rows owned by the subclass's controller. Every load goes through the pure virtual
 * hooks. Each load path commits any open editor and runs its hook inside guarded. Only on success
 * does it call afterLoad, which refreshes the pager and puts the cursor on the first row. Choosing
 * accepts the dialog only when chooseRow reports success.
 */
#include "depotrix/masterdata/ui/GoodsChoiceDialog.h"

#include "depotrix/masterdata/GoodsSelection.h"
#include "depotrix/masterdata/ui/TreeListLayout.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/lookup/CategoryTree.h"
#include "depotrix/shell/lookup/SearchFilter.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/GridLayoutDialog.h"
#include "depotrix/shell/ui/grid/GridStyle.h"
#include "depotrix/shell/ui/lookup/CategoryTreeWidget.h"
#include "depotrix/shell/ui/lookup/PagerBar.h"
#include "depotrix/shell/ui/lookup/SearchCombo.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"
#include "depotrix/shell/ui/values/ToolMnemonics.h"

#include "common/Guarded.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

namespace {
const QString kOpenOperation = QStringLiteral("打开");
} // namespace

GoodsChoiceDialog::GoodsChoiceDialog(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("<<") + dm.state().goodsWord + QStringLiteral("资料>>选择"));
    // The picker opens maximized.
    setWindowState(Qt::WindowMaximized);
}

// Kept out of the constructor because it calls virtual hooks such as pages(). From the base
// constructor these would not reach the subclass. Called from the subclass constructor, they do.
void GoodsChoiceDialog::build(CachedDataSet &rows, bool single, const QString &gridKey)
{
    // The dialog does not own the rows. The controller's set must stay alive as long as the
    // dialog.
    m_rows = &rows;
    m_single = single;
    m_gridKey = gridKey;
    const LoginState &state = m_dm.state();

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_tree = new QTreeWidget(this);
    m_grid = new DataGrid(this);
    m_grid->setDataSet(&rows);
    guarded(m_dm.messages(), kOpenOperation, [&] { applyGridStyle(*m_grid, m_dm.main(), state, gridKey); });
    // The scrolling and the frozen view both get the key filter and the click handlers, so "+" and
    // ticking work in either part of the grid.
    for (QTableView *view : {m_grid->view(), m_grid->frozenView()}) {
        view->installEventFilter(this);
        connect(view, &QTableView::clicked, this, [this](const QModelIndex &index) {
            // In multi-select mode, one click on the selection column ticks or unticks the row. In
            // single mode, clicks only move the cursor.
            if (!m_single && index.column() == m_rows->fieldIndex(kSelectionField))
                toggleRow(index.row());
        });
        // A subclass can turn double-click choosing off through doubleClickChooses.
        connect(view, &QTableView::doubleClicked, this, [this] {
            if (doubleClickChooses())
                choose();
        });
    }

    m_reportMenu = new QMenu(this);
    for (const auto &[text, report] :
         {std::pair{"入库记录(&R)", "RKJL"}, std::pair{"出库记录(&C)", "CKJL"}, std::pair{"库存分布(&K)", "KCFB"}}) {
        QAction *action = m_reportMenu->addAction(QString::fromUtf8(text));
        const QString key = QString::fromLatin1(report);
        // Each action captures its own report key by value, so the three items stay distinct after
        // the loop.
        connect(action, &QAction::triggered, this, [this, key] { openReport(key); });
    }
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_reportMenu->popup(m_grid->view()->viewport()->mapToGlobal(at)); });
    // Also sets the report items' enabled state to match whether the data module supplied an
    // opener.
    setReportOpener(m_dm.goodsReportOpener());

    auto *filter = new QWidget(this);
    m_filterBar = new QHBoxLayout(filter);
    m_filterBar->setContentsMargins(0, 0, 0, 0);
    m_filterItems = new QComboBox(filter);
    fillSearchCombo(m_filterItems, goodsSearchFields(state.attributeLabels));
    m_filterEdit = new QLineEdit(filter);
    setControlRoles(m_filterEdit, ControlRole::KeepsEnter);
    // The dialog sees Up, Down and Enter in the filter edit before the edit does; see eventFilter.
    m_filterEdit->installEventFilter(this);
    m_filterBar->addWidget(new QLabel(QStringLiteral("过滤："), filter));
    m_filterBar->addWidget(m_filterItems);
    m_filterBar->addWidget(m_filterEdit, 1);
    // Changing the search field clears the text, which, without paging, refilters through the
    // handler below.
    connect(m_filterItems, &QComboBox::currentIndexChanged, m_filterEdit, &QLineEdit::clear);
    connect(m_filterEdit, &QLineEdit::textChanged, this, [this] {
        // Filters as the user types only when paging is off (page size 0 or below). With paging,
        // the filter waits for Enter.
        if (pages().pageSize <= 0)
            applyFilter();
    });
    const auto addButton = [&](const QString &text, std::function<void()> run) {
        auto *button = new QPushButton(text, filter);
        // Tick-all and untick-all make sense only with several picks, so they are disabled in
        // single mode.
        button->setEnabled(!m_single);
        connect(button, &QPushButton::clicked, this, [this, run] {
            commitOpenEditor();
            run();
        });
        m_filterBar->addWidget(button);
    };
    addButton(QStringLiteral("全选(&C)"), [this] {
        tickAllRows();
        // Ticking all also moves the cursor to the first row when there is one.
        if (m_rows->rowCount() > 0)
            setCurrentRow(0);
    });
    addButton(QStringLiteral("全撤(&R)"), [this] { untickAllRows(); });

    m_footer = buildFooter();
    layOutTreeList(this, m_toolBar, m_tree, filter, m_grid, m_footer);

    enableEnterAsTab(this);
    enableToolMnemonics(this);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &GoodsChoiceDialog::onTreeSelection);
}

void GoodsChoiceDialog::hideFooter()
{
    m_footer->hide();
}

QAction *GoodsChoiceDialog::addToolAction(const QString &text, std::function<void()> run)
{
    QAction *action = m_toolBar->addAction(text);
    connect(action, &QAction::triggered, this, [this, run] {
        commitOpenEditor();
        run();
    });
    m_actions << action;
    return action;
}

void GoodsChoiceDialog::setReportOpener(GoodsReportOpener open)
{
    m_openReport = std::move(open);
    // Report items stay greyed out while no opener is set.
    for (QAction *action : m_reportMenu->actions())
        action->setEnabled(bool(m_openReport));
}

QAction *GoodsChoiceDialog::action(const QString &text) const
{
    // Matches the full action text, mnemonic included. Returns the first match, or nullptr.
    for (QAction *a : m_actions)
        if (a->text() == text)
            return a;
    return nullptr;
}

QWidget *GoodsChoiceDialog::buildFooter()
{
    m_pager = new PagerBar(this);
    m_pager->showPages(pages());
    connect(m_pager, &PagerBar::pageSizeEntered, this, &GoodsChoiceDialog::applyPageSize);
    connect(m_pager, &PagerBar::pageWanted, this, [this](int page) { showPage(page); });
    return m_pager;
}

QLineEdit *GoodsChoiceDialog::pageSizeEdit() const
{
    return m_pager->sizeEdit();
}

void GoodsChoiceDialog::fillTree()
{
    guarded(m_dm.messages(), kOpenOperation, [this] {
        fillCategoryTree(m_tree, m_dm.main(), CategorySource::goodsCategories(),
                         m_dm.state().goodsWord + QStringLiteral("类别"), TreeMode::Enabled);
    });
}

void GoodsChoiceDialog::showHotKeys()
{
    m_dm.messages().show({QStringLiteral("[F1过滤][F2明细][F3") + m_dm.state().goodsWord + QStringLiteral("类别]"),
                          QStringLiteral("[热键]提示："), MsgIcon::Information, MsgOk});
}

void GoodsChoiceDialog::editColumns()
{
    guarded(m_dm.messages(), QStringLiteral("表栏设置"),
            [this] { showGridLayoutDialog(*m_grid, m_dm.main(), m_dm.state(), m_dm.messages(), m_gridKey, {}, this); });
    // The layout dialog can change which columns show, so in single mode the selection column is
    // hidden again afterwards.
    if (m_single)
        m_grid->view()->setColumnHidden(m_rows->fieldIndex(kSelectionField), true);
}

void GoodsChoiceDialog::onTreeSelection(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // A null current item, as when the tree is emptied, loads nothing.
    if (!current)
        return;
    commitOpenEditor();
    bool loaded = false;
    guarded(m_dm.messages(), kOpenOperation, [&] {
        expandCategory(m_tree, m_dm.main(), CategorySource::goodsCategories(), TreeMode::Enabled);
        loaded = loadCategory(nodeData(current), current->text(0));
    });
    if (loaded) {
        afterLoad();
    } else {
        const QSignalBlocker blocker(m_tree);
        m_tree->setCurrentItem(previous);
    }
}

void GoodsChoiceDialog::applyFilter()
{
    setFilter(m_filterItems->currentText(), m_filterEdit->text());
    // A new filter always starts again from page 1.
    showPage(1);
}

void GoodsChoiceDialog::applyPageSize()
{
    commitOpenEditor();
    bool loaded = false;
    guarded(m_dm.messages(), kOpenOperation, [&] { loaded = changePageSize(m_pager->typedPageSize()); });
    // The pager is refreshed even when the change failed, so it shows the controller's page state,
    // not the typed size.
    m_pager->showPages(pages());
    if (loaded)
        afterLoad();
}

void GoodsChoiceDialog::showPage(int page)
{
    commitOpenEditor();
    bool loaded = false;
    guarded(m_dm.messages(), kOpenOperation, [&] { loaded = loadPage(page); });
    if (loaded)
        afterLoad();
}

void GoodsChoiceDialog::afterLoad()
{
    const PageState &p = pages();
    m_pager->showPages(p);
    // Re-hidden after each load, so single mode never shows the selection column.
    if (m_single)
        m_grid->view()->setColumnHidden(m_rows->fieldIndex(kSelectionField), true);
    if (m_rows->rowCount() > 0)
        setCurrentRow(0);
}

int GoodsChoiceDialog::currentRow() const
{
    const QModelIndex index = m_grid->view()->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void GoodsChoiceDialog::setCurrentRow(int row)
{
    // Keeps the current column. With no current index the column is -1, and qMax turns it into 0.
    m_grid->view()->setCurrentIndex(m_rows->index(row, qMax(0, m_grid->view()->currentIndex().column())));
}

void GoodsChoiceDialog::choose()
{
    commitOpenEditor();
    bool chosen = false;
    // With no current row, chooseRow receives -1. The dialog closes only when it returns true.
    guarded(m_dm.messages(), QStringLiteral("选择"), [&] { chosen = chooseRow(currentRow()); });
    if (chosen)
        accept();
}

void GoodsChoiceDialog::openReport(const QString &report)
{
    const int row = currentRow();
    // Reports need a code. A row with no code, no current row or no opener does nothing.
    const QString code = row >= 0 ? m_rows->text(row, col::BM) : QString();
    if (code.isEmpty() || !m_openReport)
        return;
    m_openReport(report, code, m_rows->text(row, col::MC));
}

void GoodsChoiceDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
        choose();
        return;
    case Qt::Key_F1:
        m_filterEdit->setFocus();
        return;
    case Qt::Key_F2:
        m_grid->view()->setFocus();
        return;
    case Qt::Key_F3:
        m_tree->setFocus();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool GoodsChoiceDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // "+" chooses from the grid views or the filter edit instead of being typed or passed on.
    if (key->key() == Qt::Key_Plus) {
        choose();
        return true;
    }
    if (watched == m_filterEdit) {
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // Moves one row and clamps to the rows. With 10 rows on row 9, Down gives qBound(0,
            // 10, 9) = 9. With no current row (-1), Down gives row 0.
            const int row = qBound(0, currentRow() + (key->key() == Qt::Key_Up ? -1 : 1), m_rows->rowCount() - 1);
            if (m_rows->rowCount() > 0)
                setCurrentRow(row);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter: with paging, it applies the filter now. Without paging and with text, it
            // chooses the current row. With empty text, it moves focus to the next field.
            if (pages().pageSize > 0)
                applyFilter();
            else if (!m_filterEdit->text().isEmpty())
                choose();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
