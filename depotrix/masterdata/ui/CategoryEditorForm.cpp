/*
 * Hosts a CategoryEditor in a window with the category tree on the left and, on the right, a grid
 * of the selected node's children. Selecting a tree node commits any open cell editor and lets the
 * editor offer to save pending changes. It then reloads the grid with that node's children at the
 * node's depth. When that does not complete, the tree selection goes back to the previous node so
 * tree and grid agree. Save, export, print and close come from the shared tool row, and closing
 * asks the editor whether it may close; editor calls run inside guarded with an action name.
 */
#include "depotrix/masterdata/ui/CategoryEditorForm.h"

#include "depotrix/masterdata/ui/EditedTableTools.h"
#include "depotrix/masterdata/ui/RecordNavigator.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/lookup/CategoryTreeWidget.h"

#include "common/Guarded.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kUsage = QStringLiteral(
    "使用说明：\n"
    "1. 先在左侧选择一个类别，右侧列出它的下级类别；选择最上面的根节点时，右侧列出第一级类别。\n"
    "2. 在右侧新增的类别即为所选类别的下级类别，下级类别的编码必须以上级类别的编码开头。\n"
    "3. 有下级类别或所属资料的类别不能删除，其编码也不能修改。");

// Counts the ancestors of `item`: a top-level item gives 0, its child 1, and an item two steps
// below a top-level item gives 2.
int levelOf(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent())
        ++level;
    return level;
}

} // namespace

CategoryEditorForm::CategoryEditorForm(Database &db, MessageSink &messages, CategoryKind kind, const QString &caption,
                                       QString inOutPath, QWidget *parent)
    : QWidget(parent), m_db(db), m_messages(messages), m_editor(db, messages, std::move(kind)),
      m_inOutPath(std::move(inOutPath)), m_treeCaption(caption)
{
    setWindowTitle(caption);

    QHBoxLayout *tools = editedTableTools(
        this, {[this] { save(); }, [this] { exportRows(); }, [this] { printRows(); }, [this] { closeWindow(); }});

    m_tree = new QTreeWidget(this);
    m_grid = new DataGrid(this);
    m_navigator = new RecordNavigator(m_grid, this);
    // The row index stays -1 when appendRow does not return inside guarded, which tells the
    // navigator no row was added.
    m_navigator->insertRow = [this] {
        int row = -1;
        guarded(m_messages, QStringLiteral("新增"), [&] { row = m_editor.appendRow(); });
        return row;
    };
    // Deletion reports false both when the editor refuses and when the call does not complete
    // inside guarded.
    m_navigator->deleteRow = [this](int row) {
        bool deleted = false;
        guarded(m_messages, QStringLiteral("删除"), [&] { deleted = m_editor.deleteRow(row); });
        return deleted;
    };
    auto *usage = new QPlainTextEdit(kUsage, this);
    usage->setReadOnly(true);
    // Limits the usage note to the height of five lines in the widget's current font.
    usage->setMaximumHeight(usage->fontMetrics().lineSpacing() * 5);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_grid, 1);
    rightLayout->addWidget(m_navigator, 0, Qt::AlignLeft);
    rightLayout->addWidget(usage);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CategoryEditorForm::showNode);
    // The tree is filled after currentItemChanged is connected, so if filling sets a current item
    // the grid is loaded through showNode.
    guarded(m_messages, QStringLiteral("打开"),
            [&] { fillCategoryTree(m_tree, m_db, m_editor.kind().source, caption, TreeMode::Editor); });
    m_grid->setDataSet(&m_editor.rows());
    m_grid->setColumnWidth(0, 100);
    m_grid->setColumnWidth(1, 240);
}

void CategoryEditorForm::showNode(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // A null current item is skipped. So is the signal raised by restoring the previous node
    // below, which would otherwise run this again and offer to save a second time.
    if (!current || m_restoringNode)
        return;
    bool shown = false;
    guarded(m_messages, QStringLiteral("打开"), [&] {
        // Committing the open cell editor first makes an edit in progress count as a pending
        // change when the editor offers to save.
        commitOpenEditor(m_grid);
        // When the wanted save is declined or fails, `shown` stays false and the grid keeps the
        // previous node's rows.
        if (!m_editor.offerSaveBeforeReload())
            return;
        m_editor.loadChildren(nodeData(current), levelOf(current));
        expandCategory(m_tree, m_db, m_editor.kind().source, TreeMode::Editor);
        shown = true;
    });
    if (!shown && previous) {
        // The grid still shows the previous node's rows: so must the tree.
        QScopedValueRollback restoring(m_restoringNode, true);
        m_tree->setCurrentItem(previous);
    }
}

// Returns false when the save was not made or a step did not complete inside guarded; the kind and
// m_treeCaption change only once that save step has passed.
bool CategoryEditorForm::showKind(CategoryKind kind, const QString &treeCaption)
{
    commitOpenEditor(m_grid);
    bool shown = false;
    guarded(m_messages, QStringLiteral("打开"), [&] {
        if (!m_editor.offerSaveBeforeReload())
            return;
        // Changes the user declined to save go now, so that the new tree's root does not ask again.
        m_editor.loadChildren(m_editor.parent(), m_editor.level());
        m_editor.setKind(std::move(kind));
        m_treeCaption = treeCaption;
        fillCategoryTree(m_tree, m_db, m_editor.kind().source, m_treeCaption, TreeMode::Editor);
        shown = true;
    });
    return shown;
}

QString CategoryEditorForm::listTitle() const
{
    // For example, with window title "商品类别" and tree caption "商品类别" the title is "商品类别"; with tree
    // caption "仓库" it is "商品类别-仓库".
    return m_treeCaption == windowTitle() ? windowTitle() : windowTitle() + u'-' + m_treeCaption;
}

void CategoryEditorForm::save()
{
    commitOpenEditor(m_grid);
    guarded(m_messages, QStringLiteral("保存"), [&] {
        // After a successful save the tree is expanded again from the database so new codes show.
        // When the save fails and the editor names a row (≥ 0), the grid moves to that row.
        if (m_editor.save()) {
            expandCategory(m_tree, m_db, m_editor.kind().source, TreeMode::Editor, true);
        } else if (m_editor.failingRow() >= 0) {
            m_grid->view()->setCurrentIndex(m_editor.rows().index(m_editor.failingRow(), 0));
        }
    });
}

void CategoryEditorForm::exportRows()
{
    exportEditedRows(this, m_editor.rows(), listTitle(), m_messages, m_inOutPath);
}

void CategoryEditorForm::printRows()
{
    printEditedRows(this, m_editor.rows(), listTitle(), m_messages);
}

void CategoryEditorForm::closeWindow()
{
    // Inside the main window the form is the content of a child window: closing that one asks the
    // form and takes the frame and its tab away with it.
    if (auto *host = qobject_cast<QMdiSubWindow *>(parentWidget()))
        host->close();
    else
        close();
}

void CategoryEditorForm::closeEvent(QCloseEvent *event)
{
    // Committing first lets mayClose see the last cell edit; if the check does not complete inside
    // guarded, mayClose stays false and the window stays open.
    commitOpenEditor(m_grid);
    bool mayClose = false;
    guarded(m_messages, QStringLiteral("退出"), [&] { mayClose = m_editor.mayClose(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void CategoryEditorForm::keyPressEvent(QKeyEvent *event)
{
    // Esc takes the same path as "退出[&E]", including closing the hosting child window; other keys
    // get the default handling.
    if (event->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}
