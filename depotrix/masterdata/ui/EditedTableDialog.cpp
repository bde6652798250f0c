/*
 * Shows any EditedTable in a dialog with the shared tool row, a grid bound to the table's rows and
 * a record navigator. Appending goes through the caller's appendRow function and deleting through
 * the table, each inside guarded, so a call that does not complete leaves -1 or false. Save
 * commits the open cell editor and, when the save fails at a named row, makes that row current.
 * done() lets every way of closing through only when the table allows it.
 */
#include "depotrix/masterdata/ui/EditedTableDialog.h"

#include "depotrix/masterdata/EditedTable.h"
#include "depotrix/masterdata/ui/EditedTableTools.h"
#include "depotrix/masterdata/ui/RecordNavigator.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Guarded.h"

#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

EditedTableDialog::EditedTableDialog(EditedTable &table, std::function<int()> appendRow, const QString &caption,
                                     QString inOutPath, QWidget *parent)
    : QDialog(parent), m_table(table), m_messages(table.messages()), m_inOutPath(std::move(inOutPath))
{
    setWindowTitle(caption);

    // The fourth tool calls reject, which ends in done() and its mayClose check.
    QHBoxLayout *tools = editedTableTools(
        this, {[this] { save(); }, [this] { exportRows(); }, [this] { printRows(); }, [this] { reject(); }});

    m_grid = new DataGrid(this);
    m_grid->setDataSet(&m_table.rows());
    m_navigator = new RecordNavigator(m_grid, this);
    // The caller's appendRow is moved into the navigator's function and so lives as long as the
    // navigator keeps it.
    m_navigator->insertRow = [this, appendRow = std::move(appendRow)] {
        int row = -1;
        guarded(m_messages, QStringLiteral("新增"), [&] { row = appendRow(); });
        return row;
    };
    m_navigator->deleteRow = [this](int row) {
        bool deleted = false;
        guarded(m_messages, QStringLiteral("删除"), [&] { deleted = m_table.deleteRow(row); });
        return deleted;
    };

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_navigator, 0, Qt::AlignLeft);
    resize(480, 400);
    // The dialog starts at 480×400 before widenForColumns adjusts it to the grid's columns.
    widenForColumns(this, m_grid);
}

void EditedTableDialog::save()
{
    commitOpenEditor(m_grid);
    guarded(m_messages, QStringLiteral("保存"), [&] {
        if (!m_table.save() && m_table.failingRow() >= 0)
            m_grid->view()->setCurrentIndex(m_table.rows().index(m_table.failingRow(), 0));
    });
}

void EditedTableDialog::exportRows()
{
    // The export title is the window title, that is, the caption passed in.
    exportEditedRows(this, m_table.rows(), windowTitle(), m_messages, m_inOutPath);
}

void EditedTableDialog::printRows()
{
    printEditedRows(this, m_table.rows(), windowTitle(), m_messages);
}

void EditedTableDialog::done(int result)
{
    // Committing the open cell editor first lets mayClose see the last edit; if the check does not
    // complete inside guarded, the dialog stays open.
    commitOpenEditor(m_grid);
    bool mayClose = false;
    guarded(m_messages, QStringLiteral("退出"), [&] { mayClose = m_table.mayClose(); });
    if (mayClose)
        QDialog::done(result);
}
