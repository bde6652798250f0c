#pragma once

#include "common/SqlCondition.h"
#include "depotrix/reports/Report.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/printing/TemplateVariables.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Database;
struct LoginState;

// The four kinds of documents one summary can total.
enum class SummaryKind { Orders, Requests, StockIns, StockOuts };

// 订货/申购/入库/出库情况汇总表: the audited documents of one kind in a date range, totalled per value of
// the chosen grouping, with a "合计" row. Stock-ins and stock-outs are always limited to the operator's
// warehouse rights, whatever the conditions say. Headless; the form shows table().
class DocumentSummaryReport : public Report {
public:
    DocumentSummaryReport(Database &db, const LoginState &state, SummaryKind kind);

    QString reportKey() const;     // the condition builder's key, "RK_101"
    QString shortName() const;     // its print format's, "RK101"
    QStringList groupings() const; // the default first
    QString grouping() const { return m_grouping; }
    // Empties the table and relabels BM/MC: 日期 and 年月 show only BM. Throws DbError for a grouping
    // the kind does not offer.
    void setGrouping(const QString &grouping);

    // `conditions` are the condition builder's bound fragments (" and ..."). Throws DbError.
    void compute(const QDate &from, const QDate &to, const SqlCondition &conditions);
    TablePrintRequest printRequest() const;
    // 起始日期 and 截止日期 of the last computation, 名称 its grouping.
    TemplateVariables templateVariables() const;

private:
    void defineFields();
    bool isDocumentTotal() const; // orders and requests also total the received and outstanding quantities
    bool groupsByDate() const;

    SummaryKind m_kind;
    QString m_grouping;
    QDate m_from;
    QDate m_to;
};
