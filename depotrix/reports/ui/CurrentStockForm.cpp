/*
 * Shows the current stock report in its Summary or detail view. The public constructor builds the
 * CurrentStockReport from the data module and passes it to a private one that owns it. The form
 * hides the period, adds a display-type choice that computeReport passes on, and adds the 台帐, 补货
 * and 删除 commands along with a row context menu. Every row action first goes through
 * currentGoodsRow, so it works only on rows the report marks as goods rows. The view selects the
 * column layout key, whether batch details are offered, and the print format.
 */
#include "depotrix/reports/ui/CurrentStockForm.h"

#include "depotrix/reports/ui/GoodsReportLinks.h"

#include "depotrix/documents/ui/ReplenishmentDialog.h"
#include "depotrix/documents/ui/StockAdjustmentDialog.h"

#include "depotrix/reports/ui/StockSharesDialog.h"

#include "common/Guarded.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTableView>

// Delegation lets the ReportForm base be built from report->table() before m_report takes
// ownership, since the base is initialised before any member.
CurrentStockForm::CurrentStockForm(DataModule &dm, CurrentStockView view, LedgerOpener openLedger, QWidget *parent)
    : CurrentStockForm(dm, std::make_unique<CurrentStockReport>(dm.main(), dm.state(), dm.messages(), view),
                       std::move(openLedger), parent)
{
}

CurrentStockForm::CurrentStockForm(DataModule &dm, std::unique_ptr<CurrentStockReport> report, LedgerOpener openLedger,
                                   QWidget *parent)
    : ReportForm(dm, report->table(), report->caption(), parent), m_dm(dm), m_report(std::move(report)),
      m_openLedger(std::move(openLedger))
{
    hidePeriod();
    useCategoryTree();
    m_display = new QComboBox(this);
    m_display->addItems(stockRowFilterTexts());
    // computeReport casts the combo index back to StockRowFilter, so stockRowFilterTexts must list
    // the texts in the enum's order.
    m_display->setCurrentIndex(int(StockRowFilter::NonZeroQuantity));
    optionsLayout()->addWidget(new QLabel(QStringLiteral("显示类型："), this));
    optionsLayout()->addWidget(m_display);
    computesFrom(m_display, &QComboBox::currentIndexChanged);
    // The goods filter looks only at rows the report marks as goods rows.
    addGoodsFilter([this](int row) { return m_report->isGoodsRow(row); });
    connect(addCommand(QStringLiteral("台帐[&T]"), QStringLiteral("tbTZ")), &QAction::triggered, this,
            &CurrentStockForm::openLedger);
    connect(addCommand(QStringLiteral("补货[&R]"), QStringLiteral("tbBH")), &QAction::triggered, this,
            [this] { ReplenishmentDialog::showRemembered(m_dm, this); });
    connect(addCommand(QStringLiteral("删除[&D]"), QStringLiteral("tbDelete")), &QAction::triggered, this,
            &CurrentStockForm::removeEmptyRows);

    m_rowMenu = new QMenu(this);
    m_rowMenu->addAction(QStringLiteral("入库记录(&R)"), this, [this] { showGoodsRecord(AccountSide::StockIns); });
    m_rowMenu->addAction(QStringLiteral("出库记录(&C)"), this, [this] { showGoodsRecord(AccountSide::StockOuts); });
    m_rowMenu->addAction(QStringLiteral("库存分布(&F)"), this, &CurrentStockForm::showDistribution);
    // Batch details exist only in the Summary view.
    if (m_report->view() == CurrentStockView::Summary)
        m_rowMenu->addAction(QStringLiteral("批号明细(&P)"), this, &CurrentStockForm::showBatches);
    m_rowMenu->addAction(QStringLiteral("库存调整(&T)"), this, &CurrentStockForm::adjustStock);
    QTableView *view = grid()->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is in viewport coordinates, so it is mapped from the viewport to screen
    // coordinates before the popup.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &at) { m_rowMenu->popup(view->viewport()->mapToGlobal(at)); });
    addColumnLayout(m_report->view() == CurrentStockView::Summary ? QStringLiteral("FormKc001")
                                                                  : QStringLiteral("FormKc008"));
    showPictureOnDoubleClick(
        [this](int row) { return m_report->isGoodsRow(row) ? m_report->table().text(row, col::BM) : QString(); });
    usePrintFormat(CurrentStockReport::shortName(m_report->view()));
}

void CurrentStockForm::computeReport(const PeriodStockRequest &request)
{
    m_report->compute(
        {request.warehouse, request.category, StockRowFilter(m_display->currentIndex()), request.warehouseText},
        progress());
}

int CurrentStockForm::currentGoodsRow() const
{
    // An empty selection gives row -1, and any non-goods row is also turned into -1.
    const int row = grid()->view()->currentIndex().row();
    return m_report->isGoodsRow(row) ? row : -1;
}

void CurrentStockForm::showGoodsRecord(AccountSide side)
{
    const int row = currentGoodsRow();
    if (row < 0)
        return;
    CachedDataSet &t = m_report->table();
    // Without a CKBM column or value, the record covers allCode() under the name 全部, not one
    // warehouse.
    const QString warehouse = t.hasField(col::CKBM) ? t.text(row, col::CKBM) : QString();
    ::showGoodsRecord(m_dm, this, side, warehouse.isEmpty() ? allCode() : warehouse,
                      warehouse.isEmpty() ? QStringLiteral("全部") : t.text(row, col::CKMC), t.text(row, col::BM),
                      t.text(row, col::MC));
}

void CurrentStockForm::openLedger()
{
    const int row = currentGoodsRow();
    if (row < 0 || !m_openLedger)
        return;
    CachedDataSet &t = m_report->table();
    // Opens the ledger for the row's code and warehouse, leaving the two remaining fields empty.
    // Nothing happens when no opener was given.
    m_openLedger({t.text(row, col::BM), t.text(row, col::CKBM), {}, {}});
}

void CurrentStockForm::removeEmptyRows()
{
    guarded(m_dm.messages(), QStringLiteral("删除"), [this] { m_report->removeEmptyRows(); });
}

void CurrentStockForm::showDistribution()
{
    const int row = currentGoodsRow();
    if (row < 0)
        return;
    CachedDataSet &t = m_report->table();
    showStockDistribution(m_dm, this, t.text(row, col::BM), t.text(row, col::MC));
}

void CurrentStockForm::showBatches()
{
    const int row = currentGoodsRow();
    CachedDataSet &t = m_report->table();
    // Batches are listed only for rows whose CB_FLAG is "A", compared without regard to case.
    if (row < 0 || t.text(row, col::CB_FLAG).compare(QLatin1String("A"), Qt::CaseInsensitive) != 0)
        return;
    QList<StockShare> shares;
    // A failed query is reported and no dialog opens.
    if (!guarded(m_dm.messages(), QStringLiteral("查询"),
                 [&] { shares = m_report->batches(t.text(row, col::CKBM), t.text(row, col::BM)); }))
        return;
    StockSharesDialog dialog(StockSharesDialog::Kind::Batches,
                             QStringLiteral("批号明细(仓库:") + t.text(row, col::CKMC) + u')', shares, this);
    // A batch is adjusted from its own row; the list is not read again afterwards.
    dialog.grid()->setToolTip(QStringLiteral("双击－库存调整"));
    // The lambda captures t, row and the dialog by reference, which holds because dialog.exec()
    // below is modal and returns before they leave scope. mayAdjustBatch is checked again on every
    // double-click.
    connect(dialog.grid()->view(), &QAbstractItemView::doubleClicked, &dialog, [&, row](const QModelIndex &index) {
        if (!index.isValid() || !m_report->mayAdjustBatch())
            return;
        StockAdjustmentDialog(m_dm, t.text(row, col::CKBM), t.text(row, col::CKMC), t.text(row, col::BM),
                              t.text(row, col::MC), dialog.table().text(index.row(), col::MC), &dialog)
            .exec();
    });
    dialog.exec();
}

void CurrentStockForm::adjustStock()
{
    const int row = currentGoodsRow();
    // mayAdjust can refuse a goods row, and then no dialog opens.
    if (row < 0 || !m_report->mayAdjust(row))
        return;
    const CachedDataSet &t = m_report->table();
    // Passes the row's PH along with its warehouse and goods, so the adjustment targets that row.
    StockAdjustmentDialog(m_dm, t.text(row, col::CKBM), t.text(row, col::CKMC), t.text(row, col::BM),
                          t.text(row, col::MC), t.text(row, col::PH), this)
        .exec();
}
