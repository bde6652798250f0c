/*
 * Implements the frame shared by the paged lists. Subclasses build the search bar, pager and
 * layout through these helpers and supply the list and tree hooks. Category and page loads first
 * commit an open cell editor. Every load runs guarded and calls afterLoad only when the list
 * reports success. Tree command nodes never stay selected: the tree is put back silently and the
 * command runs later from the event loop.
 */
#include "depotrix/masterdata/ui/PagedListForm.h"

#include "depotrix/masterdata/PagedEditedTable.h"
#include "depotrix/masterdata/ui/TreeListLayout.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/lookup/CategoryTree.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/lookup/CategoryTreeWidget.h"
#include "depotrix/shell/ui/lookup/PagerBar.h"
#include "depotrix/shell/ui/lookup/SearchCombo.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"

#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString kOpenOperation = QStringLiteral("打开");

} // namespace

PagedListForm::PagedListForm(DataModule &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_tree(new QTreeWidget(this)), m_grid(new DataGrid(this))
{
}

void PagedListForm::addSearch(QWidget *bar, QHBoxLayout *layout, const QList<SearchField> &fields)
{
    m_filterItems = new QComboBox(bar);
    fillSearchCombo(m_filterItems, fields);
    m_filterEdit = new QLineEdit(bar);
    setControlRoles(m_filterEdit, ControlRole::KeepsEnter); // Enter applies a paged list's filter
    layout->addWidget(new QLabel(QStringLiteral("过滤："), bar));
    layout->addWidget(m_filterItems);
    layout->addWidget(m_filterEdit, 1);
    // Choosing another field starts a new search.
    connect(m_filterItems, &QComboBox::currentIndexChanged, m_filterEdit, &QLineEdit::clear);
    // A list that filters while typing is refiltered on every change, and Enter only moves the
    // focus on. Otherwise only Enter applies the filter.
    connect(m_filterEdit, &QLineEdit::textChanged, this, [this] {
        if (list().filtersWhileTyping())
            applyFilter();
    });
    connect(m_filterEdit, &QLineEdit::returnPressed, this, [this] {
        if (list().filtersWhileTyping())
            focusNextChild();
        else
            applyFilter();
    });
}

PagerBar *PagedListForm::makePager()
{
    m_pager = new PagerBar(this);
    // Shows the list's current pages at once, before any page has been loaded through the pager.
    m_pager->showPages(list().pages());
    connect(m_pager, &PagerBar::pageSizeEntered, this, &PagedListForm::applyPageSize);
    connect(m_pager, &PagerBar::pageWanted, this, [this](int page) { showPage(page); });
    return m_pager;
}

void PagedListForm::layOut(QWidget *toolBar, QWidget *filterBar, QWidget *footer)
{
    layOutTreeList(this, toolBar, m_tree, filterBar, m_grid, footer);
    enableEnterAsTab(this);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &PagedListForm::onTreeSelection);
}

void PagedListForm::onTreeSelection(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // Null when the tree has been cleared; there is nothing to load.
    if (!current)
        return;
    const QString data = nodeData(current);
    if (data == nodedata::kAddNew || data == nodedata::kRefresh) {
        // The commands are no place to stay: back to the category, so that they can be clicked
        // again; they run once this selection change is over, since one rebuilds the tree.
        restoreTreeItem(previous);
        // data is captured by value because the item may be gone once the tree is rebuilt.
        QTimer::singleShot(0, this, [this, data] { runTreeCommand(data); });
        return;
    }
    commitOpenEditor();
    bool loaded = false;
    guarded(m_dm.messages(), kOpenOperation, [&] {
        expandSelectedNode();
        loaded = list().selectCategory(data, current->text(0));
    });
    // An error inside guarded also leaves loaded false, so a failed load and a refused one both
    // put the tree back.
    if (loaded)
        afterLoad();
    else
        restoreTreeItem(previous);
}

void PagedListForm::restoreTreeItem(QTreeWidgetItem *item)
{
    // Blocking signals keeps the restore from calling onTreeSelection again and starting a second
    // load.
    const QSignalBlocker blocker(m_tree);
    m_tree->setCurrentItem(item);
}

void PagedListForm::runTreeCommand(const QString &command)
{
    if (command == nodedata::kAddNew) {
        // With no opener set, answering yes does nothing.
        if (ask(QStringLiteral("您确信要新增类别吗?")) && m_openCategoryForm)
            m_openCategoryForm();
    } else if (ask(QStringLiteral("您确信要刷新列表吗?"))) {
        guarded(m_dm.messages(), QStringLiteral("刷新列表"), [this] { fillTree(); });
    }
}

bool PagedListForm::ask(const QString &question)
{
    // Only an explicit Yes counts; No is the default answer.
    return m_dm.messages().show({question, kNoticeCaption, MsgIcon::Question, MsgYes | MsgNo, MsgNo}) == MsgYes;
}

void PagedListForm::applyFilter()
{
    list().setFilter(m_filterItems->currentText(), m_filterEdit->text());
    // A new filter always starts again at page 1.
    showPage(1);
}

void PagedListForm::applyPageSize()
{
    const int wanted = m_pager->typedPageSize();
    bool loaded = false;
    guarded(m_dm.messages(), kOpenOperation, [&] { loaded = list().setPageSize(wanted); });
    // The pager is refreshed even when the size is refused, so it shows the list's actual pages
    // again.
    m_pager->showPages(list().pages());
    if (loaded)
        afterLoad();
}

void PagedListForm::showPage(int page)
{
    commitOpenEditor();
    bool loaded = false;
    guarded(m_dm.messages(), kOpenOperation, [&] { loaded = list().showPage(page); });
    if (loaded)
        afterLoad();
}
