/*
 * Shows the rights groups held in a RightsGroupList in a DataGrid, under one row of buttons for
 * moving between rows, appending, deleting, saving, exporting, printing and leaving. The list is
 * created with the dialog as its parent, bound to the grid, and loaded once at the end of the
 * constructor. Edits stay in the list until save(); reject() asks before discarding them while the
 * list reports pending updates.
 */
#include "depotrix/shell/ui/rights/RightsGroupsDialog.h"

#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "depotrix/shell/excel/DataSetExportSource.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/ui/excel/ExcelExportDialog.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

RightsGroupsDialog::RightsGroupsDialog(Database &db, MessageSink &messages, QString inOutPath, QWidget *parent)
    : QDialog(parent), m_messages(messages), m_inOutPath(std::move(inOutPath))
{
    setWindowTitle(QStringLiteral("权限组定义"));
    m_groups = new RightsGroupList(db, messages, this);

    m_grid = new DataGrid;
    m_grid->setDataSet(m_groups);

    // Every button is built the same way. With autoDefault off, a focused button does not become
    // the dialog's default, so Enter does not click it.
    const auto button = [this](const QString &text, auto slot) {
        auto *b = new QPushButton(text);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *navigator = new QHBoxLayout;
    navigator->addWidget(button(QStringLiteral("|<"), [this] { moveTo(0); }));
    // moveTo ignores rows out of range, so "<" on the first row and ">" on the last do nothing.
    // With no current cell, currentRow() is -1: "<" asks for -2 and is ignored, and ">" asks for
    // 0, the first row.
    navigator->addWidget(button(QStringLiteral("<"), [this] { moveTo(currentRow() - 1); }));
    navigator->addWidget(button(QStringLiteral(">"), [this] { moveTo(currentRow() + 1); }));
    navigator->addWidget(button(QStringLiteral(">|"), [this] { moveTo(m_groups->rowCount() - 1); }));
    navigator->addWidget(button(QStringLiteral("+"), [this] { appendGroup(); }));
    navigator->addWidget(button(QStringLiteral("-"), [this] { deleteCurrentGroup(); }));
    navigator->addStretch();
    navigator->addWidget(button(QStringLiteral("保存[&S]"), [this] { save(); }));
    navigator->addWidget(button(QStringLiteral("导出[&O]"), [this] { exportGroups(); }));
    navigator->addWidget(button(QStringLiteral("打印[&P]"), [this] { printGroups(); }));
    navigator->addWidget(button(QStringLiteral("退出[&E]"), [this] { reject(); }));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(navigator);
    layout->addWidget(m_grid, 1);
    resize(520, 400);

    // Loaded only after the grid is bound, so the grid shows the loaded rows.
    m_groups->reload();
}

RightsGroupsDialog::~RightsGroupsDialog() = default;

int RightsGroupsDialog::currentRow() const
{
    // -1 while the view has no current index.
    return m_grid->view()->currentIndex().row();
}

void RightsGroupsDialog::moveTo(int row)
{
    if (row < 0 || row >= m_groups->rowCount())
        return;
    // Keeps the current column. Without a current index column() is -1, and qMax turns it into
    // column 0.
    const int column = qMax(0, m_grid->view()->currentIndex().column());
    m_grid->view()->setCurrentIndex(m_groups->index(row, column));
}

void RightsGroupsDialog::appendGroup()
{
    const int row = m_groups->appendGroup();
    // A negative row means nothing was appended, and the current cell stays where it was.
    if (row >= 0)
        moveTo(row);
}

void RightsGroupsDialog::deleteCurrentGroup()
{
    const int row = currentRow();
    if (row >= 0 && row < m_groups->rowCount())
        m_groups->deleteRow(row);
}

bool RightsGroupsDialog::save()
{
    // The callback lets the list put the grid's current cell on a row it names, keeping the column
    // as moveTo does.
    return m_groups->save([this](int row) { moveTo(row); });
}

void RightsGroupsDialog::exportGroups()
{
    // The sheet's title is the window title in 黑体 at size 18. The save dialog opens in the
    // import/export folder.
    exportToExcel(this, DataSetExportSource(*m_groups), ExcelTitle{windowTitle(), QStringLiteral("黑体"), 18},
                  m_messages, m_inOutPath);
}

void RightsGroupsDialog::printGroups()
{
    guarded(m_messages, QStringLiteral("打印"), [this] {
        TablePrintRequest request;
        request.title = windowTitle();
        previewTable(request, *m_groups, this);
    });
}

void RightsGroupsDialog::reject()
{
    // QDialog also calls reject() on Esc, so both ways out ask first. Declining keeps the dialog
    // open with its edits.
    if (m_groups->hasPendingUpdates()
        && !m_messages.confirm(QStringLiteral("数据还没有保存，您确信要退出吗？"), kNoticeCaption))
        return;
    QDialog::reject();
}
