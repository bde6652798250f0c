#pragma once

#include "common/SqlCondition.h"
#include "depotrix/reports/Report.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/printing/TemplateVariables.h"
#include "depotrix/shell/values/WarehouseList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

class Database;
struct LoginState;

// The four kinds of documents a per-goods detail can total.
enum class DetailKind { Orders, Requests, StockIns, StockOuts };

// The order of a stock-out detail: by goods code, or a ranking with 名次 1 for the largest value.
enum class DetailRanking { None, Quantity, Amount };

struct GoodsDetailRequest {
    QDate from;
    QDate to;
    QString warehouse = allCode(); // stock-ins and stock-outs: the warehouse and its sub-warehouses
    QString category = allCode();  // the goods category and its sub-categories
    QString type = allCode();      // stock-ins and stock-outs: exactly this 入库类型/出库类型
};

// 订货/申购/入库/出库情况明细表: the audited documents of one kind in a date range, totalled per goods
// item, with the average price, a "合  计" row and, for stock-outs, the current stock and a ranking.
// Stock-ins and stock-outs on 全部 are limited to the operator's warehouse rights. Headless; the form
// shows table().
class GoodsDetailReport : public Report {
public:
    GoodsDetailReport(Database &db, const LoginState &state, DetailKind kind);

    QString reportKey() const; // the condition builder's key, "RK_102"
    QString shortName() const; // its print format's, "RK102"
    bool hasWarehouse() const; // and a document type
    QString typeTable() const; // BM_RKLX or BM_CKLX; empty without a type choice
    bool ranks() const { return m_kind == DetailKind::StockOuts; }

    // `conditions` are the condition builder's bound fragments. Throws DbError.
    void compute(const GoodsDetailRequest &request, const SqlCondition &conditions);
    // Orders the computed rows again (stock-outs only); the total row stays first.
    void setRanking(DetailRanking ranking);
    DetailRanking ranking() const { return m_ranking; }
    TablePrintRequest printRequest() const;
    // 起始日期 and 截止日期 of the last computation.
    TemplateVariables templateVariables() const;

private:
    void defineFields();
    bool isOrderKind() const;

    DetailKind m_kind;
    DetailRanking m_ranking = DetailRanking::None;
    GoodsDetailRequest m_request;
    QList<QVariantList> m_rows; // the goods rows in code order
    QVariantList m_total;
};
