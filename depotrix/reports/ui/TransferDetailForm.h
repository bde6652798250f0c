/*
 * Declares the transfer detail window, which owns its TransferDetailReport and forwards printing
 * and template variables to it.
 */
#pragma once

#include "depotrix/reports/TransferDetailReport.h"
#include "depotrix/reports/ui/ReportForm.h"

#include <memory>

class QComboBox;

// <goods word>调拨明细表: the frame with a source and a target warehouse in place of the one warehouse.
class TransferDetailForm : public ReportForm {
    Q_OBJECT
public:
    explicit TransferDetailForm(DataModule &dm, QWidget *parent = nullptr);
    TransferDetailReport &report() { return *m_report; }
    // Both boxes carry a warehouse code as item data and its name as text.
    QComboBox *sourceBox() const { return m_source; }
    QComboBox *targetBox() const { return m_target; }

protected:
    void computeReport(const PeriodStockRequest &request) override;
    TablePrintRequest printRequest() const override { return m_report->printRequest(); }
    TemplateVariables templateVariables() const override { return m_report->templateVariables(); }

private:
    TransferDetailForm(DataModule &dm, std::unique_ptr<TransferDetailReport> report, QWidget *parent);

    // Gives the constructor and computeReport the main database, the state and the messages sink.
    DataModule &m_dm;
    std::unique_ptr<TransferDetailReport> m_report;
    // Created in the constructor and owned by the form as Qt children.
    QComboBox *m_source = nullptr;
    QComboBox *m_target = nullptr;
};
