/*
 * Declares the detail form. It owns its GoodsDetailReport and holds the dialog's conditions until
 * computeReport. typeBox and rankingBox return null when the report has no type table or does not
 * rank. The print request and template variables come from the report, while the export title is
 * the window title.
 */
#pragma once

#include "depotrix/reports/conditions/QueryConditions.h"
#include "depotrix/reports/GoodsDetailReport.h"
#include "depotrix/reports/ui/ReportForm.h"

#include <memory>

class QComboBox;

// 订货/申购/入库/出库情况明细表: the frame with the dates, the warehouse and category, the stock-in or
// stock-out type, the conditions of 条件[&T] and, for stock-outs, "排行榜类型".
class GoodsDetailForm : public ReportForm {
    Q_OBJECT
public:
    GoodsDetailForm(DataModule &dm, DetailKind kind, QWidget *parent = nullptr);
    GoodsDetailReport &report() { return *m_report; }
    // Null when the report names no type table.
    QComboBox *typeBox() const { return m_type; }
    // Null unless the report ranks.
    QComboBox *rankingBox() const { return m_ranking; }
    void setConditions(const QList<ConditionItem> &items, const QList<QueryCondition> &conditions);
    void editConditions();

protected:
    void computeReport(const PeriodStockRequest &request) override;
    TablePrintRequest printRequest() const override { return m_report->printRequest(); }
    TemplateVariables templateVariables() const override { return m_report->templateVariables(); }
    QString exportTitle() const override { return windowTitle(); }

private:
    GoodsDetailForm(DataModule &dm, std::unique_ptr<GoodsDetailReport> report, QWidget *parent);

    DataModule &m_dm;
    std::unique_ptr<GoodsDetailReport> m_report;
    QComboBox *m_type = nullptr;
    QComboBox *m_ranking = nullptr;
    QList<ConditionItem> m_items;
    QList<QueryCondition> m_conditions;
};
