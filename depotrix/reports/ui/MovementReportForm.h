/*
 * Declares a ReportForm subclass that owns its MovementReport and forwards print requests and
 * template variables to it. A button group's checked id selects the mode each computation uses.
 */
#pragma once

#include "depotrix/reports/MovementReport.h"
#include "depotrix/reports/ui/ReportForm.h"

class QButtonGroup;

// 增减变动表: the frame with the movement report and its choice of quantity or amount (汇总方式).
class MovementReportForm : public ReportForm {
    Q_OBJECT
public:
    explicit MovementReportForm(DataModule &dm, QWidget *parent = nullptr);
    MovementReport &report() { return *m_report; }
    QButtonGroup *modeChoice() const { return m_mode; }

protected:
    void computeReport(const PeriodStockRequest &request) override;
    TablePrintRequest printRequest() const override { return m_report->printRequest(); }
    TemplateVariables templateVariables() const override { return m_report->templateVariables(); }

private:
    MovementReportForm(DataModule &dm, std::unique_ptr<MovementReport> report, QWidget *parent);

    std::unique_ptr<MovementReport> m_report;
    QButtonGroup *m_mode = nullptr;
};
