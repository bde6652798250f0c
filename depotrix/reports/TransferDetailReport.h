#pragma once

#include "depotrix/reports/Report.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/printing/TemplateVariables.h"

#include <QDate>
#include <QString>

class Database;
class MessageSink;
struct LoginState;

// What the transfer detail report is asked: days, source and target warehouse and goods category
// ("%" = 全部; a side on 全部 is limited to the operator's warehouse rights).
struct TransferDetailRequest {
    QDate from;
    QDate to;
    QString source;
    QString target;
    QString category;
    // Both sides as the form showed them; printed with the result, never queried.
    QString sourceText{};
    QString targetText{};
};

// <goods word>调拨明细表: the audited transfers between two warehouses in a date range, summed per goods
// item, with a "合  计" row. Headless; the form shows table().
class TransferDetailReport : public Report {
public:
    TransferDetailReport(Database &db, const LoginState &state);

    // False, with "请选择[调出仓库]或[调入仓库]！" and an empty table, when both sides are 全部.
    // Throws DbError.
    bool compute(const TransferDetailRequest &request, MessageSink &messages);
    TablePrintRequest printRequest() const;
    // 起始日期 and 截止日期 of the last computation; 调出仓库 and 调入仓库 as the form showed them then.
    TemplateVariables templateVariables() const;

private:
    void defineFields();

    TransferDetailRequest m_request;
};
