/*
 * Edits the tips list: the questions in a DataGrid, with a QDataWidgetMapper binding the current
 * row's answer to the memo below. Navigator buttons move the grid's current index through
 * moveTo(). The selection model then passes each new current row on to the mapper. Insert, delete,
 * post, cancel and refresh call TipsList, then put the current row back in range.
 */
#include "depotrix/shell/ui/tools/TipsForm.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/tools/TipsList.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/tools/ToolWindow.h"

#include <QDataWidgetMapper>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

TipsForm::TipsForm(Database &db, MessageSink &messages, QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("日积月累"));
    m_tips = new TipsList(db, messages, this);
    m_grid = new DataGrid(this);
    m_grid->setDataSet(m_tips);
    m_answer = new QPlainTextEdit(this);

    // The memo edits the answer of the grid's current row; it is handed over when the memo loses the
    // focus, and written at once like any other change.
    m_mapper = new QDataWidgetMapper(this);
    m_mapper->setModel(m_tips);
    // The memo is bound through its plainText property. AutoSubmit writes it back to the model
    // when the memo loses the focus.
    m_mapper->addMapping(m_answer, m_tips->fieldIndex(col::ANSWER), "plainText");
    m_mapper->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);
    // The view's current row drives the mapper; a selection alone does not.
    connect(m_grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_mapper->setCurrentIndex(current.row()); });
    // On an empty list moveTo(0) is out of range and does nothing.
    connect(m_tips, &QAbstractItemModel::modelReset, this, [this] { moveTo(0); });

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString &text, const QString &tip, auto action) {
        auto *b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    };
    button(QStringLiteral("|<"), QStringLiteral("第一条"), [this] { moveTo(0); });
    // With no current row, currentRow() is -1: "<" asks for -2 and is ignored, while ">" asks for
    // 0 and goes to the first row.
    button(QStringLiteral("<"), QStringLiteral("上一条"), [this] { moveTo(currentRow() - 1); });
    button(QStringLiteral(">"), QStringLiteral("下一条"), [this] { moveTo(currentRow() + 1); });
    button(QStringLiteral(">|"), QStringLiteral("最后一条"), [this] { moveTo(m_tips->rowCount() - 1); });
    button(QStringLiteral("+"), QStringLiteral("新增"), [this] { insertTip(); });
    button(QStringLiteral("-"), QStringLiteral("删除"), [this] { deleteTip(); });
    button(QStringLiteral("▲"), QStringLiteral("编辑"), [this] { editTip(); });
    button(QStringLiteral("✓"), QStringLiteral("保存"), [this] { postTip(); });
    button(QStringLiteral("✗"), QStringLiteral("取消"), [this] { cancelTip(); });
    button(QStringLiteral("↻"), QStringLiteral("刷新"), [this] { refresh(); });
    buttons->addStretch();
    // After the stretch, exit sits apart at the right end.
    button(QStringLiteral("退出(&E)"), QString(), [this] { closeToolWindow(this); });

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_grid);
    splitter->addWidget(m_answer);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    // The first load; its model reset puts the grid on row 0.
    refresh();
}

int TipsForm::currentRow() const
{
    // -1 when the view has no current index.
    return m_grid->view()->currentIndex().row();
}

void TipsForm::moveTo(int row)
{
    // Out-of-range rows are ignored, so "<" on the first row and ">" on the last do nothing.
    if (row < 0 || row >= m_tips->rowCount())
        return;
    // The current column is kept while moving; with no current index it is -1 and becomes 0.
    const int column = qMax(0, m_grid->view()->currentIndex().column());
    m_grid->view()->setCurrentIndex(m_tips->index(row, column));
}

void TipsForm::insertTip()
{
    // The editor opens on the current cell, so the new row is made current first.
    moveTo(m_tips->appendTip());
    editTip();
}

void TipsForm::deleteTip()
{
    const int row = currentRow();
    m_tips->deleteTip(row);
    // The current row stays at the same number, or moves to the new last row: with 5 rows,
    // deleting row 4 leaves 4 and moves to row 3. An emptied list gives -1, which moveTo ignores.
    moveTo(qMin(row, m_tips->rowCount() - 1));
}

void TipsForm::editTip()
{
    const QModelIndex current = m_grid->view()->currentIndex();
    if (current.isValid())
        m_grid->view()->edit(current);
}

void TipsForm::postTip()
{
    // The memo's text is handed to the model before posting, whether or not the memo has lost the
    // focus yet.
    m_mapper->submit();
    m_tips->post();
}

void TipsForm::cancelTip()
{
    // The row number is taken before the cancel, which may change the row count.
    const int row = currentRow();
    m_tips->cancelUpdates();
    moveTo(qMin(row, m_tips->rowCount() - 1));
    // The memo is reloaded from the model, dropping text not yet handed over.
    m_mapper->revert();
}

void TipsForm::refresh()
{
    m_tips->reload();
}
