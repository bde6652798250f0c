#pragma once

#include "depotrix/reports/conditions/QueryConditions.h"
#include "depotrix/reports/DocumentSearch.h"
#include "depotrix/reports/ui/ReportForm.h"

#include <functional>
#include <memory>

class GoodsFilterField;
class QComboBox;
class QLineEdit;

// 业务单据查找: the kind, the dates, the warehouse (for kinds with one), a goods code (typed: code, bar
// code, initials or a part of the name; or picked), the audit state
// and the conditions of 条件[&T]; a double click on a found header opens the document.
class DocumentSearchForm : public ReportForm {
    Q_OBJECT
public:
    // Opens a document by its header table and number.
    using DocumentOpener = std::function<void(const QString &table, const QString &number)>;

    explicit DocumentSearchForm(DataModule &dm, QWidget *parent = nullptr);
    DocumentSearch &search() { return *m_search; }
    void setDocumentOpener(DocumentOpener opener) { m_opener = std::move(opener); }
    QComboBox *kindBox() const { return m_kind; }
    QLineEdit *goodsEdit() const;
    GoodsFilterField *goodsField() const { return m_goods; }
    QComboBox *auditBox() const { return m_audit; }
    void setConditions(const QList<ConditionItem> &items, const QList<QueryCondition> &conditions);
    void editConditions();
    // Opens the document of a result row.
    void openRow(int row);

protected:
    void computeReport(const PeriodStockRequest &request) override;
    TablePrintRequest printRequest() const override;
    bool mayPrint() override;
    bool mayExport() override;

private:
    DocumentSearchForm(DataModule &dm, std::unique_ptr<DocumentSearch> search, QWidget *parent);
    void chooseKind();

    DataModule &m_dm;
    std::unique_ptr<DocumentSearch> m_search;
    DocumentOpener m_opener;
    QComboBox *m_kind = nullptr;
    GoodsFilterField *m_goods = nullptr;
    QComboBox *m_audit = nullptr;
    QList<ConditionItem> m_items;
    QList<QueryCondition> m_conditions;
};
