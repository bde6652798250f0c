#pragma once

#include "depotrix/reports/StockAnalysisReport.h"
#include "depotrix/reports/ui/LedgerOpener.h"
#include "depotrix/reports/ui/ReportForm.h"

class QButtonGroup;

// 库存分析表: the frame with the stock analysis and its display choice (显示类型), which applies at once.
class StockAnalysisForm : public ReportForm {
    Q_OBJECT
public:
    explicit StockAnalysisForm(DataModule &dm, QWidget *parent = nullptr);
    StockAnalysisReport &report() { return *m_report; }
    QButtonGroup *displayChoice() const { return m_display; }
    // 台帐 opens the goods ledger of the current row with this report's period and warehouse.
    void setLedgerOpener(LedgerOpener opener) { m_openLedger = std::move(opener); }

public slots:
    void openLedger();

protected:
    void computeReport(const PeriodStockRequest &request) override;
    TablePrintRequest printRequest() const override { return m_report->printRequest(); }
    TemplateVariables templateVariables() const override { return m_report->templateVariables(); }

private:
    StockAnalysisForm(DataModule &dm, std::unique_ptr<StockAnalysisReport> report, QWidget *parent);

    std::unique_ptr<StockAnalysisReport> m_report;
    QButtonGroup *m_display = nullptr;
    LedgerOpener m_openLedger;
};
