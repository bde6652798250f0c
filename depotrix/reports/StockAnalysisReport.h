#pragma once

#include "depotrix/reports/PeriodStockEngine.h"
#include "depotrix/reports/Report.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/data/CompactRows.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/printing/TemplateVariables.h"

class Database;
class MessageSink;
struct LoginState;

// Which rows the stock analysis shows (radio group "显示类型").
enum class StockDisplayFilter {
    All = 0,             // 全部显示
    NonZeroClosing = 1,  // 不显示库存数量为零的: JCSL <> 0
    DifferencesOnly = 2, // 仅显示库存数量有差异的: KCCY <> 0
};

// The stock analysis (<goods word>库存分析表): per goods the opening stock, the period's increase and
// decrease, the closing stock with its average cost and, when the range ends on the server date, the
// difference to the current stock (KC_KCDTB). Headless; the form shows table() in its grid.
//
//     StockAnalysisReport report(db, state, messages);
//     report.compute({.from = d1, .to = d2});       // 汇总
//     report.setDisplayFilter(StockDisplayFilter::All);  // at once, without a new computation
class StockAnalysisReport : public Report {
public:
    StockAnalysisReport(Database &db, const LoginState &state, MessageSink &messages);

    static QString shortName() { return QStringLiteral("KC005"); }

    // Empties the table and computes it again. A range over two years while D2's year has audited
    // opening stock is refused with "日期范围不能跨年度！" and leaves the table empty (false).
    // Throws DbError; the table is then empty too.
    bool compute(const PeriodStockRequest &request);
    const PeriodStockRequest &lastRequest() const { return m_request; }

    void setDisplayFilter(StockDisplayFilter filter);
    StockDisplayFilter displayFilter() const { return m_filter; }

    TablePrintRequest printRequest() const;
    // 起始日期 and 截止日期 of the last computation (with their times), 仓库 as the form showed it then.
    TemplateVariables templateVariables() const;

private:
    void defineFields();
    bool passes(int row) const;
    void fill();

    MessageSink &m_messages;
    PeriodStockRequest m_request;
    StockDisplayFilter m_filter = StockDisplayFilter::NonZeroClosing;
    CompactRows m_rows; // every computed row in field order, the total row last
};
