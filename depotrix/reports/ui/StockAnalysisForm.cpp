/*
 * Builds the stock analysis window around an owned StockAnalysisReport made from the data module's
 * main database, state and messages. A click in the 显示类型 group sets the report's display filter at
 * once, without going through computeReport. 台帐 takes the current row's goods code and passes it
 * to the ledger opener with the form's warehouse and period. computeReport hands the whole request
 * to the report.
 */
#include "depotrix/reports/ui/StockAnalysisForm.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QTableView>

namespace {

std::unique_ptr<StockAnalysisReport> makeReport(DataModule &dm)
{
    return std::make_unique<StockAnalysisReport>(dm.main(), dm.state(), dm.messages());
}

} // namespace

StockAnalysisForm::StockAnalysisForm(DataModule &dm, QWidget *parent) : StockAnalysisForm(dm, makeReport(dm), parent) {}

StockAnalysisForm::StockAnalysisForm(DataModule &dm, std::unique_ptr<StockAnalysisReport> report, QWidget *parent)
    : ReportForm(dm, report->table(), report->caption(), parent), m_report(std::move(report))
{
    auto *box = new QGroupBox(QStringLiteral("显示类型"), this);
    auto *buttons = new QHBoxLayout(box);
    m_display = new QButtonGroup(this);
    const QStringList texts = {QStringLiteral("全部显示"), QStringLiteral("不显示库存数量为零的"),
                               QStringLiteral("仅显示库存数量有差异的")};
    // Button ids are list positions and are cast straight to StockDisplayFilter on click, so the
    // three texts must follow that enum's order.
    for (int i = 0; i < texts.size(); ++i) {
        auto *button = new QRadioButton(texts[i], box);
        m_display->addButton(button, i);
        buttons->addWidget(button);
    }
    // The first check follows the report's current filter. idClicked fires only on clicks, not on
    // setChecked, so this does not call setDisplayFilter.
    m_display->button(int(m_report->displayFilter()))->setChecked(true);
    connect(m_display, &QButtonGroup::idClicked, this,
            [this](int id) { m_report->setDisplayFilter(StockDisplayFilter(id)); });
    optionsLayout()->addWidget(box);
    connect(addCommand(QStringLiteral("台帐[&T]"), QStringLiteral("tbTZ")), &QAction::triggered, this,
            &StockAnalysisForm::openLedger);
    showPictureOnDoubleClick(goodsColumn(col::SPBM));
    usePrintFormat(StockAnalysisReport::shortName());
}

void StockAnalysisForm::openLedger()
{
    // With no current cell the index is invalid and the row is -1, which the next check rejects.
    const int row = grid()->view()->currentIndex().row();
    CachedDataSet &t = m_report->table();
    if (row < 0 || row >= t.rowCount() || !m_openLedger)
        return;
    const QString goods = t.text(row, col::SPBM);
    // A row with an empty goods code opens no ledger.
    if (goods.isEmpty())
        return;
    // Warehouse and dates come from the form's request(), so the ledger covers this report's
    // warehouse and period.
    const PeriodStockRequest current = request();
    m_openLedger({goods, current.warehouse, current.from, current.to});
}

void StockAnalysisForm::computeReport(const PeriodStockRequest &request)
{
    m_report->compute(request);
}
