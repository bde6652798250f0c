/*
 * A row of six tool buttons that moves a DataGrid's current cell. Moves walk from a start row in
 * one direction and skip the rows the view hides. Insert and delete go to the insertRow and
 * deleteRow callbacks set by the owner, and the navigator only moves the cell after them.
 * commitOpenEditor is the helper the forms call before each command.
 */
#include "depotrix/masterdata/ui/RecordNavigator.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QTableView>
#include <QToolButton>

namespace {

struct ButtonLook {
    const char *text;
    const char *hint;
    const char *objectName;
};

// Indexed by Button, so the entries must stay in the order First to Delete.
const ButtonLook kLooks[] = {
    {"|◀", "第一条", "navFirst"},  {"◀", "上一条", "navPrior"}, {"▶", "下一条", "navNext"},
    {"▶|", "最后一条", "navLast"}, {"+", "新增", "navInsert"},  {"−", "删除", "navDelete"},
};

} // namespace

RecordNavigator::RecordNavigator(DataGrid *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int which = First; which <= Delete; ++which) {
        auto *button = new QToolButton(this);
        button->setText(QString::fromUtf8(kLooks[which].text));
        button->setToolTip(QString::fromUtf8(kLooks[which].hint));
        button->setObjectName(QString::fromLatin1(kLooks[which].objectName));
        connect(button, &QToolButton::clicked, this, [this, which] { go(Button(which)); });
        layout->addWidget(button);
        m_buttons[which] = button;
    }
}

void RecordNavigator::go(Button which)
{
    CachedDataSet *rows = m_grid->dataSet();
    if (!rows)
        return;
    // With no current index this is -1: Next then finds the first shown row, Prior finds none.
    const int current = m_grid->view()->currentIndex().row();
    switch (which) {
    case First:
        goToRow(shownRow(0, 1));
        break;
    case Prior:
        goToRow(shownRow(current - 1, -1));
        break;
    case Next:
        goToRow(shownRow(current + 1, 1));
        break;
    case Last:
        goToRow(shownRow(rows->rowCount() - 1, -1));
        break;
    case Insert:
        commitOpenEditor(m_grid);
        if (insertRow)
            goToRow(insertRow());
        break;
    case Delete:
        // After a delete, the cell goes to the first shown row from the same index onwards, or
        // else the nearest shown row before it. For example, with 4 rows and row 3 deleted,
        // shownRow(3, 1) gives -1 and shownRow(2, -1) gives 2.
        if (current >= 0 && deleteRow && deleteRow(current)) {
            const int following = shownRow(current, 1);
            goToRow(following >= 0 ? following : shownRow(current - 1, -1));
        }
        break;
    }
}

// Steps from `from` by step until a row the view shows; a start outside 0 to rowCount-1, or no
// shown row on the way, gives -1.
int RecordNavigator::shownRow(int from, int step) const
{
    const int count = m_grid->dataSet()->rowCount();
    for (int row = from; row >= 0 && row < count; row += step)
        if (!m_grid->view()->isRowHidden(row))
            return row;
    return -1;
}

void RecordNavigator::goToRow(int row)
{
    if (row < 0)
        return;
    QTableView *view = m_grid->view();
    // Keeps the current column; with no current index column() is -1, so column 0 is used.
    const int column = std::max(0, view->currentIndex().column());
    view->setCurrentIndex(m_grid->dataSet()->index(row, column));
    // Focus goes to the view so the following keys act on the grid.
    view->setFocus();
}

// Calls the view's protected commitData slot by name through the meta-object system, since outside
// code cannot call it directly. Without an editor at the current index, nothing happens.
void commitOpenEditor(DataGrid *grid)
{
    QTableView *view = grid->view();
    // The open cell editor is the current cell's index widget (persistent editors are not used here).
    if (QWidget *editor = view->indexWidget(view->currentIndex()))
        QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget *, editor));
}
