#pragma once

#include "depotrix/reports/Report.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/lookup/SearchFilter.h"
#include "depotrix/shell/printing/TablePrint.h"

#include <QDate>
#include <QString>

class Database;
struct LoginState;

// 进价分析表 (the stock-in lines of one goods item, lowest price first) and 出库流向表 (its stock-out
// lines, newest first).
enum class LinesAnalysisKind { PurchasePrice, Destination };

// The audited lines of one goods item in a date range, within the operator's warehouse rights, with
// the prices and amounts hidden from an operator without the cost right. The goods come from a list
// the operator narrows by a text. Headless; the form shows goods() and lines().
class GoodsLinesAnalysis : public Report {
public:
    GoodsLinesAnalysis(Database &db, const LoginState &state, LinesAnalysisKind kind);

    CachedDataSet &goods() { return m_goods; }
    CachedDataSet &lines() { return m_table; }

    // The fields the goods list is narrowed by, in the order the filter box offers them after "全部".
    QList<SearchField> filterFields() const;
    // The goods whose `field` (one of filterFields(); "全部": any of them) contains `text` (all for an
    // empty text), in code order; the price analysis lists at most 50. Throws DbError.
    void loadGoods(const QString &text, const QString &field = kSearchAll);
    // The lines of `goodsCode` dated `from` to `to`. Throws DbError.
    void compute(const QString &goodsCode, const QDate &from, const QDate &to);
    QString goodsCode() const { return m_goodsCode; }
    TablePrintRequest printRequest() const;

private:
    void defineLines();

    LinesAnalysisKind m_kind;
    QString m_goodsCode;
    CachedDataSet m_goods;
};
