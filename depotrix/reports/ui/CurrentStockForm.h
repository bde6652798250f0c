/*
 * Declares the stock form's interface. The row actions are public slots, so toolbar commands, the
 * context menu and tests can all trigger them. report() exposes the owned report. The protected
 * overrides send computing, print requests and template variables on to that report.
 */
#pragma once

#include "depotrix/reports/CurrentStockReport.h"
#include "depotrix/reports/RunningAccount.h"
#include "depotrix/reports/ui/LedgerOpener.h"
#include "depotrix/reports/ui/ReportForm.h"

#include <memory>

class QComboBox;
class QMenu;

// 库存汇总表 / 库存明细表: the frame without a period, with the display type, 台帐, 补货, 删除 and the
// row's context actions (records, distribution, batches, adjustment).
class CurrentStockForm : public ReportForm {
    Q_OBJECT
public:
    CurrentStockForm(DataModule &dm, CurrentStockView view, LedgerOpener openLedger = {}, QWidget *parent = nullptr);
    CurrentStockReport &report() { return *m_report; }
    QComboBox *displayChoice() const { return m_display; }
    QMenu *rowMenu() const { return m_rowMenu; }

public slots:
    void openLedger();
    void removeEmptyRows();
    void showDistribution();
    void showBatches();
    void adjustStock();

protected:
    void computeReport(const PeriodStockRequest &request) override;
    TablePrintRequest printRequest() const override { return m_report->printRequest(); }
    TemplateVariables templateVariables() const override { return m_report->templateVariables(); }

private:
    // Takes ownership of an already built report. The public constructor delegates here so the
    // base can use the report's table.
    CurrentStockForm(DataModule &dm, std::unique_ptr<CurrentStockReport> report, LedgerOpener openLedger,
                     QWidget *parent);
    int currentGoodsRow() const;
    void showGoodsRecord(AccountSide side);

    DataModule &m_dm;
    // Owned here. ReportForm was given report->table(), so the report must live as long as the
    // form.
    std::unique_ptr<CurrentStockReport> m_report;
    LedgerOpener m_openLedger;
    QComboBox *m_display = nullptr;
    QMenu *m_rowMenu = nullptr;
};
