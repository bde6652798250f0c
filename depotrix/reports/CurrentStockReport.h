#pragma once

#include "common/Decimal.h"
#include "common/SqlCondition.h"
#include "depotrix/reports/Report.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/printing/TemplateVariables.h"
#include "depotrix/shell/values/WarehouseList.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;
class MessageSink;
class Progress;
struct LoginState;

// The stock table at this moment: per warehouse and goods with the batches summed (库存汇总表), or
// one row per stock row with its batch (库存明细表).
enum class CurrentStockView { Summary, Detail };

// Which stock rows count (combo "显示类型"); the condition selects stock rows before they are summed.
enum class StockRowFilter {
    All = 0,                   // 显示全部
    NonZeroQuantity = 1,       // 不显示库存数量为零的
    ZeroQuantity = 2,          // 仅显示库存数量为零的
    NegativeQuantity = 3,      // 仅显示库存数量为负的
    ZeroQuantityWithValue = 4, // 仅显示库存数量为零,金额不为零的
    ZeroValueWithQuantity = 5, // 仅显示金额为零,库存数量不为零的
};
QStringList stockRowFilterTexts();

struct CurrentStockRequest {
    QString warehouse = allCode();
    QString category = allCode();
    StockRowFilter filter = StockRowFilter::NonZeroQuantity;
    // The warehouse as the form showed it; printed with the result, never queried.
    QString warehouseText{};
};

// A warehouse's share of one goods item (库存分布), or one batch of it (批号明细).
struct StockShare {
    QString code; // warehouse code, or the batch
    QString name; // warehouse name
    Decimal quantity;
    Decimal cost;
    Decimal value;
};

// The current stock reports over KC_KCDTB joined with the goods. Headless; the form shows table().
class CurrentStockReport : public Report {
public:
    CurrentStockReport(Database &db, const LoginState &state, MessageSink &messages, CurrentStockView view);

    static QString shortName(CurrentStockView view);
    CurrentStockView view() const { return m_view; }

    // Throws DbError. The last row is the total: "合  计", the goods count "共[N]个品种" (summary
    // only: distinct goods with positive stock in the chosen warehouses and category, goods without
    // a category left out, whatever the display type), the quantity and value sums. False when the user cancelled
    // through `progress` (which may be null): the report keeps what it showed.
    bool compute(const CurrentStockRequest &request, Progress *progress = nullptr);
    // The statement compute() reads the stock rows with.
    SqlStatement statement(const CurrentStockRequest &request) const;
    int goodsCount() const { return m_goodsCount; }
    Decimal totalValue() const { return m_totalValue; }
    // Whether the shown row is a goods row (not the total row) and its values.
    bool isGoodsRow(int row) const;

    // 删除: removes the stock rows with zero quantity and zero value in the operator's warehouses,
    // after the right "KCTZ" and a confirmation. The report is not computed again. True when removed.
    bool removeEmptyRows();

    // 库存分布: the goods' quantity per warehouse; without the special right "SEE_ALL_KC" only in the
    // operator's warehouses. Throws DbError.
    QList<StockShare> distribution(const QString &goods);
    // 批号明细: the goods' stock rows in one warehouse, by batch. Throws DbError.
    QList<StockShare> batches(const QString &warehouse, const QString &goods);

    // 库存调整 on a shown row: the right "KCTZ"; in the summary goods costed by batch are refused
    // with the message to adjust them by batch. True when the adjustment may open.
    bool mayAdjust(int row);
    // 库存调整 of one batch from 批号明细: the right "KCTZ" (whose refusal tells).
    bool mayAdjustBatch();

    TablePrintRequest printRequest() const;
    // 仓库 as the form showed it for the last completed computation, 截止日期 the server date, 库存合计
    // the value total (nothing for an operator from whom costs are hidden).
    TemplateVariables templateVariables() const;

private:
    void defineFields();
    SqlCondition rowFilter(const QString &alias) const;

    MessageSink &m_messages;
    CurrentStockView m_view;
    CurrentStockRequest m_request;
    QString m_title;
    int m_goodsCount = 0;
    Decimal m_totalValue;
};
