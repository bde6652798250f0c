/*
 * Summarises documents of one SummaryKind. It wraps a DocumentSummaryReport, offers that report's
 * groupings in a box and hides the warehouse and category. Choosing a grouping sets it on the
 * report, and the year-month grouping also resets the period. computeReport hands the report only
 * the dates and the rendered conditions from the 条件 dialog.
 */
#include "depotrix/reports/ui/DocumentSummaryForm.h"

#include "depotrix/reports/ui/ConditionDialog.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "depotrix/shell/app/DataModule.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

DocumentSummaryForm::DocumentSummaryForm(DataModule &dm, SummaryKind kind, QWidget *parent)
    : DocumentSummaryForm(dm, std::make_unique<DocumentSummaryReport>(dm.main(), dm.state(), kind), parent)
{
}

// report->table() and caption() are read in the base initializer before m_report takes the
// pointer; after this only m_report may be used.
DocumentSummaryForm::DocumentSummaryForm(DataModule &dm, std::unique_ptr<DocumentSummaryReport> report, QWidget *parent)
    : ReportForm(dm, report->table(), report->caption(), parent), m_dm(dm), m_report(std::move(report))
{
    startOnServerDay();
    hideWarehouse();
    hideCategory();
    m_grouping = new QComboBox(this);
    // The items go in before the connect below, so the first grouping is not passed through
    // chooseGrouping here.
    m_grouping->addItems(m_report->groupings());
    optionsLayout()->addWidget(new QLabel(QStringLiteral("汇总方式："), this));
    optionsLayout()->addWidget(m_grouping);
    connect(m_grouping, &QComboBox::currentTextChanged, this, &DocumentSummaryForm::chooseGrouping);
    computesFrom(m_grouping, &QComboBox::currentIndexChanged);
    connect(addCommand(QStringLiteral("条件[&T]"), QStringLiteral("tbTJ")), &QAction::triggered, this,
            &DocumentSummaryForm::editConditions);
    // The print format is picked by the report's short name.
    usePrintFormat(m_report->shortName());
}

void DocumentSummaryForm::chooseGrouping(const QString &grouping)
{
    // choosePeriod still runs if setGrouping fails inside guarded, because the check below does
    // not depend on it.
    guarded(m_dm.messages(), QStringLiteral("汇总方式"), [this, &grouping] { m_report->setGrouping(grouping); });
    // A month grouping wants whole months; "上旬" would cut every month at the tenth.
    if (grouping == u"年月")
        choosePeriod(QStringLiteral("今年"));
}

void DocumentSummaryForm::editConditions()
{
    // Conditions are keyed by the report rather than by a field list.
    ConditionDialog dialog(m_dm, m_report->reportKey(), std::nullopt, this);
    if (dialog.exec() == QDialog::Accepted)
        setConditions(dialog.items(), dialog.conditions());
}

void DocumentSummaryForm::setConditions(const QList<ConditionItem> &items, const QList<QueryCondition> &conditions)
{
    m_items = items;
    m_conditions = conditions;
}

void DocumentSummaryForm::computeReport(const PeriodStockRequest &request)
{
    // The warehouse and category of the request are unused, matching the hidden fields.
    m_report->compute(request.from, request.to, renderConditions(m_dm.main().dialect(), m_items, m_conditions));
}
