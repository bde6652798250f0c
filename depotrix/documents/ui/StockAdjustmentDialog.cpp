/*
 * Edits the StockAdjustment rows of one warehouse and goods item in a DataGrid. Four navigation
 * buttons move the current row, "-" deletes it, and a label shows the adjustment's row-count
 * message after loading and after each delete. Saving first moves focus to the grid so that a
 * pending cell edit is committed. Loading runs inside guarded, and the count is shown only when it
 * succeeds.
 */
#include "depotrix/documents/ui/StockAdjustmentDialog.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"

#include "common/Guarded.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

StockAdjustmentDialog::StockAdjustmentDialog(DataModule &dm, const QString &warehouse, const QString &warehouseName,
                                             const QString &goods, const QString &goodsName, const QString &batch,
                                             QWidget *parent)
    : QDialog(parent), m_adjustment(dm.main(), dm.state(), dm.messages())
{
    setWindowTitle(QStringLiteral("库存调整(仓库:") + warehouseName + QStringLiteral("  品名:") + goodsName + u')');
    auto *layout = new QVBoxLayout(this);
    m_grid = new DataGrid(this);
    m_grid->setDataSet(&m_adjustment.rows());
    layout->addWidget(m_grid, 1);

    auto *navigator = new QHBoxLayout;
    // Each entry gives a button's object name, which also picks its move, and the text shown on
    // it.
    const struct {
        const char *name, *text;
    } steps[] = {{"first", "|<"}, {"prior", "<"}, {"next", ">"}, {"last", ">|"}};
    for (const auto &s : steps) {
        auto *button = new QPushButton(QString::fromLatin1(s.text), this);
        button->setObjectName(QString::fromLatin1(s.name));
        const QString name = button->objectName();
        connect(button, &QPushButton::clicked, this, [this, name] {
            // With no current row this is -1, so prior asks for -2 and is ignored, while next asks
            // for 0 and lands on the first row.
            const int current = m_grid->view()->currentIndex().row();
            const int last = m_adjustment.rows().rowCount() - 1;
            // For example, with 5 rows and row 4 current, next asks for row 5 and step rejects it;
            // first and last go to 0 and 4.
            step(name == u"first" ? 0 : name == u"last" ? last : name == u"prior" ? current - 1 : current + 1);
        });
        navigator->addWidget(button);
    }
    auto *remove = new QPushButton(QStringLiteral("-"), this);
    remove->setObjectName(QStringLiteral("delete"));
    connect(remove, &QPushButton::clicked, this, &StockAdjustmentDialog::deleteCurrent);
    navigator->addWidget(remove);
    navigator->addStretch(1);
    layout->addLayout(navigator);

    m_message = new QLabel(QStringLiteral("提示信息："), this);
    m_message->setObjectName(QStringLiteral("lbMessage"));
    layout->addWidget(m_message);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *save = new QPushButton(QStringLiteral("保存(&S)"), this);
    save->setObjectName(QStringLiteral("save"));
    connect(save, &QPushButton::clicked, this, [this] {
        m_grid->view()->setFocus(); // a cell still being edited is taken first
        m_adjustment.save();
    });
    auto *close = new QPushButton(QStringLiteral("退出(&E)"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // guarded's result says whether the load got through; after a failure the label keeps its
    // initial text.
    if (guarded(dm.messages(), QStringLiteral("打开"), [&] { m_adjustment.load(warehouse, goods, batch); }))
        showRowCount();
    // Enter moves between fields as Tab does throughout the dialog.
    enableEnterAsTab(this);
    resize(640, 300);
}

void StockAdjustmentDialog::step(int row)
{
    // Rows outside 0 .. rowCount-1 are ignored; on an empty grid, last is -1 and is rejected too.
    if (row < 0 || row >= m_adjustment.rows().rowCount())
        return;
    const QModelIndex current = m_grid->view()->currentIndex();
    // The current column is kept while moving, falling back to column 0 when there is no current
    // cell.
    m_grid->view()->setCurrentIndex(m_adjustment.rows().index(row, current.isValid() ? current.column() : 0));
}

void StockAdjustmentDialog::deleteCurrent()
{
    const QModelIndex current = m_grid->view()->currentIndex();
    // With no current cell, nothing is deleted and the label is left as it is.
    if (!current.isValid())
        return;
    m_adjustment.deleteRow(current.row());
    showRowCount();
}

void StockAdjustmentDialog::showRowCount()
{
    m_message->setText(m_adjustment.rowCountMessage());
}
