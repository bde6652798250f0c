/*
 * Shows the matched goods rows read-only in a grid and makes the first row current. The dialog is
 * accepted by a double click, the choose button, or Enter, Return or "+" pressed in the view.
 * Callers read currentRow afterwards.
 */
#include "depotrix/masterdata/ui/GoodsMatchesDialog.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

GoodsMatchesDialog::GoodsMatchesDialog(CachedDataSet &matches, const QString &goodsWord, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("<<") + goodsWord + QStringLiteral("资料>>选择"));
    m_grid = new DataGrid(this);
    m_grid->setDataSet(&matches);
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter sees Enter and "+" on the view before the table handles them.
    m_grid->view()->installEventFilter(this);
    if (matches.rowCount() > 0)
        m_grid->view()->setCurrentIndex(matches.index(0, 0));
    connect(m_grid->view(), &QTableView::doubleClicked, this, &QDialog::accept);

    auto *choose = new QPushButton(QStringLiteral("选中(&O)"), this);
    connect(choose, &QPushButton::clicked, this, &QDialog::accept);
    auto *footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral("双击.回车或+ =>选中  Esc=>退出"), this), 1);
    footer->addWidget(choose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(footer);
    resize(700, 360);
}

int GoodsMatchesDialog::currentRow() const
{
    const QModelIndex index = m_grid->view()->currentIndex();
    // Returns -1 when the view has no current index, as with an empty match set.
    return index.isValid() ? index.row() : -1;
}

bool GoodsMatchesDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Plus) {
            accept();
            // Returning true stops the key here, so the table never receives it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
