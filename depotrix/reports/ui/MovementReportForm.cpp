/*
 * Builds the movement report frame. The public constructor creates the MovementReport and hands it
 * to the private one. That constructor passes the report's table and caption to ReportForm, takes
 * ownership, then adds the quantity/amount radio group. Each computation reads the checked mode,
 * and toggling it forgets the shown rows.
 */
#include "depotrix/reports/ui/MovementReportForm.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

MovementReportForm::MovementReportForm(DataModule &dm, QWidget *parent)
    : MovementReportForm(dm, std::make_unique<MovementReport>(dm.main(), dm.state(), dm.messages()), parent)
{
}

// table() and caption() are read in the base initializer, which runs before m_report takes the
// pointer, so report is still valid there.
MovementReportForm::MovementReportForm(DataModule &dm, std::unique_ptr<MovementReport> report, QWidget *parent)
    : ReportForm(dm, report->table(), report->caption(), parent), m_report(std::move(report))
{
    auto *box = new QGroupBox(QStringLiteral("汇总方式"), this);
    auto *buttons = new QHBoxLayout(box);
    m_mode = new QButtonGroup(this);
    for (MovementMode mode : {MovementMode::Quantity, MovementMode::Amount}) {
        auto *button = new QRadioButton(movementModeText(mode), box);
        m_mode->addButton(button, int(mode));
        buttons->addWidget(button);
    }
    m_mode->button(int(MovementMode::Quantity))->setChecked(true);
    optionsLayout()->addWidget(box);
    computesFrom(m_mode, &QButtonGroup::idToggled);
    showPictureOnDoubleClick(goodsColumn(col::SPBM));
    usePrintFormat(MovementReport::shortName());
}

// The button ids were set from MovementMode values, so checkedId() casts straight back to the
// chosen mode.
void MovementReportForm::computeReport(const PeriodStockRequest &request)
{
    m_report->compute(request, MovementMode(m_mode->checkedId()));
}
