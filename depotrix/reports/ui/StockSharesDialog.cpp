#include "depotrix/reports/ui/StockSharesDialog.h"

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
    addClientField(m_table, col::MC, byWarehouse ? QStringLiteral("仓库") : QStringLiteral("批号"), true, 16, 50,
                   ClientFieldKind::Text);
    addClientField(m_table, col::SL, byWarehouse ? QStringLiteral("数量") : QStringLiteral("实际数量"), true, 0, 0,
                   ClientFieldKind::Number);
    m_table.setReadOnly(true);
    for (const StockShare &share : shares)
        m_table.appendTransientRow({byWarehouse ? share.name : share.code, QVariant::fromValue(share.quantity)});
    m_grid = new DataGrid(this);
    m_grid->setFitsGivenWidths(true);
    m_grid->setDataSet(&m_table);
    if (byWarehouse)
        m_grid->setupFooter(QString(), col::SL);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    resize(420, 320);
}
