#pragma once

#include "depotrix/reports/conditions/QueryConditions.h"
#include "depotrix/reports/RunningAccount.h"
#include "depotrix/reports/ui/ReportForm.h"

#include <functional>
#include <memory>

class PartnerFilterField;
class QLineEdit;

// 入库流水帐 / 出库流水帐: the frame with the dates, the warehouse, the partner code ("往来单位：", with
// its match list and picker), the conditions of 条件[&T] and the column layout of 表栏[&B]; a double
// click opens the line's document.
class RunningAccountForm : public ReportForm {
    Q_OBJECT
public:
    // Opens a document by its kind title ("入库单") and number.
    using DocumentOpener = std::function<void(const QString &kind, const QString &number)>;

    RunningAccountForm(DataModule &dm, AccountSide side, QWidget *parent = nullptr);
    RunningAccount &account() { return *m_account; }
    QLineEdit *partnerEdit() const;
    PartnerFilterField *partnerField() const { return m_partner; }
    void setDocumentOpener(DocumentOpener opener) { m_opener = std::move(opener); }
    void setConditions(const QList<ConditionItem> &items, const QList<QueryCondition> &conditions);
    void editConditions();
    void openRow(int row);

protected:
    void computeReport(const PeriodStockRequest &request) override;
    TablePrintRequest printRequest() const override { return m_account->printRequest(); }
    TemplateVariables templateVariables() const override { return m_account->templateVariables(); }

private:
    RunningAccountForm(DataModule &dm, std::unique_ptr<RunningAccount> account, QWidget *parent);

    DataModule &m_dm;
    std::unique_ptr<RunningAccount> m_account;
    DocumentOpener m_opener;
    PartnerFilterField *m_partner = nullptr;
    QList<ConditionItem> m_items;
    QList<QueryCondition> m_conditions;
};
