/*
 * Shows a goods item's batches in stock in a read-only grid loaded by loadBatchChoices into
 * m_rows. choose() turns the current grid row into a BatchStock through batchChoiceAt and accepts
 * only when that yields one. The static choose runs the dialog modally and returns what was taken.
 */
#include "depotrix/documents/ui/BatchPickerDialog.h"

#include "depotrix/documents/fifo/BatchChoices.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/GridStyle.h"

#include "common/Guarded.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

BatchPickerDialog::BatchPickerDialog(DataModule &dm, const QString &warehouse, const QString &goods, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("<<批号>>选择"));
    m_grid = new DataGrid(this);
    // A failed load is reported, and the dialog still opens with whatever rows were loaded.
    guarded(dm.messages(), QStringLiteral("打开"), [&] { loadBatchChoices(dm.main(), m_rows, warehouse, goods); });
    m_grid->setDataSet(&m_rows);
    guarded(dm.messages(), QStringLiteral("打开"), [&] { applyGridStyle(*m_grid, dm.main(), dm.state(), QString()); });
    // The footer uses the PH column for the row count and sums KCSL.
    m_grid->setupFooter(col::PH, col::KCSL);
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter on the grid view catches Enter and "+" before the view handles them.
    m_grid->view()->installEventFilter(this);
    // The first row is made current so Enter picks it without further navigation.
    if (m_rows.rowCount() > 0)
        m_grid->view()->setCurrentIndex(m_rows.index(0, 0));
    connect(m_grid->view(), &QTableView::doubleClicked, this, [this] { choose(); });

    auto *button = new QPushButton(QStringLiteral("选中(&O)"), this);
    button->setObjectName(QStringLiteral("choose"));
    connect(button, &QPushButton::clicked, this, [this] { choose(); });
    auto *footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral(" 双击.回车或+ => 选中"), this), 1);
    footer->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(footer);
    resize(420, 320);
}

void BatchPickerDialog::choose()
{
    const QModelIndex current = m_grid->view()->currentIndex();
    // With no current cell the row is -1; when batchChoiceAt yields nothing, the dialog stays
    // open.
    m_chosen = batchChoiceAt(m_rows, current.isValid() ? current.row() : -1);
    if (m_chosen)
        accept();
}

std::optional<BatchStock> BatchPickerDialog::choose(DataModule &dm, const QString &warehouse, const QString &goods,
                                                    QWidget *parent)
{
    BatchPickerDialog dialog(dm, warehouse, goods, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

bool BatchPickerDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Plus) {
            choose();
            // The key is consumed so the view does not also move or edit on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
