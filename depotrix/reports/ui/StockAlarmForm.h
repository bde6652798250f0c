/*
 * Declares the stock alarm window, which owns its StockAlarmReport and forwards printing and the
 * export title to it.
 */
#pragma once

#include "depotrix/reports/StockAlarmReport.h"
#include "depotrix/reports/ui/ReportForm.h"

#include <memory>

class QButtonGroup;

// 库存报警表: the frame without a period, with the choice of 下限报警 or 上限报警, used by 汇总.
class StockAlarmForm : public ReportForm {
    Q_OBJECT
public:
    // Builds the report on the data module's main database and state, then hands it to the private
    // constructor.
    explicit StockAlarmForm(DataModule &dm, QWidget *parent = nullptr);
    StockAlarmReport &report() { return *m_report; }
    // The two radio buttons, with ids 0 and 1 as StockAlarmMode values.
    QButtonGroup *modeChoice() const { return m_mode; }

protected:
    void computeReport(const PeriodStockRequest &request) override;
    TablePrintRequest printRequest() const override { return m_report->printRequest(); }
    // The export title is the title of the print request.
    QString exportTitle() const override { return m_report->printRequest().title; }

private:
    StockAlarmForm(DataModule &dm, std::unique_ptr<StockAlarmReport> report, QWidget *parent);

    std::unique_ptr<StockAlarmReport> m_report;
    QButtonGroup *m_mode = nullptr;
};
