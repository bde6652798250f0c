/*
 * Builds the stock alarm window with no period, a category tree and two radio buttons whose ids
 * are StockAlarmMode values. Toggling either button recomputes. computeReport passes the
 * warehouse, the category and the checked mode to the owned StockAlarmReport.
 */
#include "depotrix/reports/ui/StockAlarmForm.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

StockAlarmForm::StockAlarmForm(DataModule &dm, QWidget *parent)
    : StockAlarmForm(dm, std::make_unique<StockAlarmReport>(dm.main(), dm.state()), parent)
{
}

StockAlarmForm::StockAlarmForm(DataModule &dm, std::unique_ptr<StockAlarmReport> report, QWidget *parent)
    : ReportForm(dm, report->table(), report->caption(), parent), m_report(std::move(report))
{
    hidePeriod();
    useCategoryTree();
    m_mode = new QButtonGroup(this);
    const QStringList texts = {QStringLiteral("下限报警"), QStringLiteral("上限报警")};
    // Button ids are list positions, 0 for 下限报警 and 1 for 上限报警. The texts must therefore follow
    // StockAlarmMode's order, because computeReport casts checkedId straight to it.
    for (int i = 0; i < texts.size(); ++i) {
        auto *button = new QRadioButton(texts[i], this);
        m_mode->addButton(button, i);
        optionsLayout()->addWidget(button);
    }
    // The check is made before computesFrom is wired, so this initial idToggled does not reach the
    // recompute.
    m_mode->button(int(StockAlarmMode::BelowMinimum))->setChecked(true);
    computesFrom(m_mode, &QButtonGroup::idToggled);
    addColumnLayout(QStringLiteral("FormKc003"));
    showPictureOnDoubleClick(goodsColumn(col::SPBM));
}

void StockAlarmForm::computeReport(const PeriodStockRequest &request)
{
    m_report->compute(request.warehouse, request.category, StockAlarmMode(m_mode->checkedId()));
}
