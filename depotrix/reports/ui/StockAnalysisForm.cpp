#include "depotrix/reports/ui/StockAnalysisForm.h"

#include "depotrix/shell/app/DataModule.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

namespace {

std::unique_ptr<StockAnalysisReport> makeReport(DataModule &dm)
{
    return std::make_unique<StockAnalysisReport>(dm.main(), dm.state(), dm.messages());
}

} // namespace

StockAnalysisForm::StockAnalysisForm(DataModule &dm, QWidget *parent)
    : StockAnalysisForm(dm, makeReport(dm), parent)
{
}

StockAnalysisForm::StockAnalysisForm(DataModule &dm, std::unique_ptr<StockAnalysisReport> report, QWidget *parent)
    : ReportForm(dm, report->table(), report->caption(), parent), m_report(std::move(report))
{
    auto *box = new QGroupBox(QStringLiteral("显示类型"), this);
    auto *buttons = new QHBoxLayout(box);
    m_display = new QButtonGroup(this);
    const QStringList texts = {QStringLiteral("全部显示"), QStringLiteral("不显示库存数量为零的"),
                               QStringLiteral("仅显示库存数量有差异的")};
    for (int i = 0; i < texts.size(); ++i) {
        auto *button = new QRadioButton(texts[i], box);
        m_display->addButton(button, i);
        buttons->addWidget(button);
    }
    m_display->button(int(m_report->displayFilter()))->setChecked(true);
    connect(m_display, &QButtonGroup::idClicked, this,
            [this](int id) { m_report->setDisplayFilter(StockDisplayFilter(id)); });
    optionsLayout()->addWidget(box);
}

void StockAnalysisForm::computeReport(const PeriodStockRequest &request)
{
    m_report->compute(request);
}
