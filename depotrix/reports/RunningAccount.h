#pragma once

#include "depotrix/reports/conditions/ConditionItems.h"
#include "depotrix/reports/Report.h"

#include "common/SqlCondition.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/printing/TemplateVariables.h"
#include "depotrix/shell/values/WarehouseList.h"

#include <QDate>
#include <QString>

class Database;
class Progress;
struct LoginState;

enum class AccountSide { StockIns, StockOuts };

struct RunningAccountRequest {
    QDate from;
    QDate to;
    QString warehouse = allCode(); // it and its sub-warehouses; 全部 is the operator's warehouses
    QString partner{};             // exactly this partner code; empty: every partner
};

// 入库流水帐 / 出库流水帐: the audited stock-in or stock-out lines of a date range one by one, in date,
// number and line order. A line whose goods has no category keeps its place (with an empty category).
// The user-defined line fields of GG_ZD follow the fixed columns, hidden, under their own captions.
// Headless; the form shows table().
class RunningAccount : public Report {
public:
    // Reads the user-defined fields: throws DbError.
    RunningAccount(Database &db, const LoginState &state, AccountSide side);

    QString reportKey() const;     // the condition builder's key, "LSZ_RK", and its print format's
    QString layoutKey() const;     // the operator's column layout, "FormCX_LSZ_RK"
    QString documentTitle() const; // the kind a double click opens, "入库单"
    // The partner picker starts on the suppliers ("GHS") of stock-ins, the customers ("KH") of stock-outs.
    QString partnerPickerKind() const;
    // The user-defined line fields under their captions: the conditions may offer the shared items
    // matching them besides the account's own.
    QList<ReportField> userFields() const;

    // `conditions` are the condition builder's bound fragments. False when the user cancelled through
    // `progress` (which may be null): the table keeps what it showed. Throws DbError.
    bool compute(const RunningAccountRequest &request, const SqlCondition &conditions, Progress *progress = nullptr);
    // The statement compute() reads the lines with.
    SqlStatement statement(const RunningAccountRequest &request, const SqlCondition &conditions) const;
    TablePrintRequest printRequest() const;
    // 起始日期 and 截止日期 of the last computation, as dates.
    TemplateVariables templateVariables() const;

private:
    void defineFields();

    AccountSide m_side;
    QDate m_from;
    QDate m_to;
};
