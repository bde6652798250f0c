/*
 * Lists one goods item's stock shares in a read-only two-column grid. For Distribution the first
 * column is the warehouse name and the footer totals the quantity. For Batches it is the share's
 * code, with no footer.
 */
#include "depotrix/reports/ui/StockSharesDialog.h"

#include "depotrix/reports/ReportFields.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include <QVBoxLayout>

StockSharesDialog::StockSharesDialog(Kind kind, const QString &caption, const QList<StockShare> &shares,
                                     QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    const bool byWarehouse = kind == Kind::Distribution;
    const ReportFields fields(m_table);
    fields.text(col::MC, byWarehouse ? QStringLiteral("仓库") : QStringLiteral("批号"), 16, 50);
    fields.number(col::SL, byWarehouse ? QStringLiteral("数量") : QStringLiteral("实际数量"));
    m_table.setReadOnly(true);
    for (const StockShare &share : shares)
        m_table.appendTransientRow({byWarehouse ? share.name : share.code, QVariant::fromValue(share.quantity)});
    m_grid = new DataGrid(this);
    m_grid->setFitsGivenWidths(true);
    m_grid->setDataSet(&m_table);
    // Only the per-warehouse view totals SL. Batches get no footer.
    if (byWarehouse)
        m_grid->setupFooter(QString(), col::SL);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    resize(420, 320);
}
