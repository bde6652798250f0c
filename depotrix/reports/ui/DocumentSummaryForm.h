/*
 * Declares the summary form. It owns its DocumentSummaryReport and keeps the condition items and
 * conditions from the dialog until computeReport renders them. The print request and the template
 * variables come from the report, and the export title is the title of the report's print request.
 */
#pragma once

#include "depotrix/reports/conditions/QueryConditions.h"
#include "depotrix/reports/DocumentSummaryReport.h"
#include "depotrix/reports/ui/ReportForm.h"

#include <memory>

class QComboBox;

// 订货/申购/入库/出库情况汇总表: the frame with the dates, the grouping box "汇总方式：" and the
// conditions of 条件[&T].
class DocumentSummaryForm : public ReportForm {
    Q_OBJECT
public:
    DocumentSummaryForm(DataModule &dm, SummaryKind kind, QWidget *parent = nullptr);
    DocumentSummaryReport &report() { return *m_report; }
    QComboBox *groupingBox() const { return m_grouping; }
    // Conditions as the condition dialog hands them over.
    void setConditions(const QList<ConditionItem> &items, const QList<QueryCondition> &conditions);
    void editConditions();

protected:
    void computeReport(const PeriodStockRequest &request) override;
    TablePrintRequest printRequest() const override { return m_report->printRequest(); }
    TemplateVariables templateVariables() const override { return m_report->templateVariables(); }
    // Builds a whole print request only to read its title.
    QString exportTitle() const override { return m_report->printRequest().title; }

private:
    // Takes the report ready-made; the public constructor builds it from a SummaryKind.
    DocumentSummaryForm(DataModule &dm, std::unique_ptr<DocumentSummaryReport> report, QWidget *parent);
    void chooseGrouping(const QString &grouping);

    DataModule &m_dm;
    std::unique_ptr<DocumentSummaryReport> m_report;
    QComboBox *m_grouping = nullptr;
    // Set together by setConditions, which replaces both lists at once.
    QList<ConditionItem> m_items;
    QList<QueryCondition> m_conditions;
};
