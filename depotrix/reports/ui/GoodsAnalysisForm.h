#pragma once

#include "depotrix/reports/GoodsLinesAnalysis.h"
#include "depotrix/reports/ui/ReportForm.h"

#include <memory>

class QComboBox;
class QLineEdit;

// 进价分析表 and 出库流向表: a goods list narrowed by a text above the lines of the goods item chosen
// there; 汇总 or a double click on the goods runs the analysis for the current goods row.
class GoodsAnalysisForm : public ReportForm {
    Q_OBJECT
public:
    GoodsAnalysisForm(DataModule &dm, LinesAnalysisKind kind, QWidget *parent = nullptr);
    GoodsLinesAnalysis &analysis() { return *m_analysis; }
    DataGrid *goodsGrid() const { return m_goodsGrid; }
    QLineEdit *filterEdit() const { return m_filter; }
    QComboBox *filterField() const { return m_filterField; }

protected:
    void computeReport(const PeriodStockRequest &request) override;
    TablePrintRequest printRequest() const override { return m_analysis->printRequest(); }

private:
    GoodsAnalysisForm(DataModule &dm, std::unique_ptr<GoodsLinesAnalysis> analysis, QWidget *parent);
    void filterGoods(const QString &text);

    DataModule &m_dm;
    std::unique_ptr<GoodsLinesAnalysis> m_analysis;
    QComboBox *m_filterField = nullptr;
    QLineEdit *m_filter = nullptr;
    DataGrid *m_goodsGrid = nullptr;
};
