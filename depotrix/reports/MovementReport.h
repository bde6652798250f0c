#pragma once

#include "depotrix/reports/PeriodStockEngine.h"
#include "depotrix/reports/Report.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/printing/TemplateVariables.h"

#include <QList>
#include <QVariantList>

class Database;
class MessageSink;
struct LoginState;

// What the movement report sums (radio group "汇总方式").
enum class MovementMode { Quantity = 0, Amount = 1 };
QString movementModeText(MovementMode mode); // "按数量汇总", "按金额汇总"

// The movement report (<goods word>增减变动表): per goods the opening, the period's movements by
// document kind (入库, 调入, 盘盈, 拆零, 组装 in; 出库, 调出, 盘亏, 拆零, 组装 out) and the closing
// value, in quantity or in amount. Its closing QM equals the stock analysis' closing for the same
// choices. A chosen warehouse's 调入 and 调出 are the transfers that cross the bounds of the warehouse
// and its sub-warehouses: a move inside the group changes none of its stock. Headless; the form shows
// table() in its grid.
class MovementReport : public Report {
public:
    MovementReport(Database &db, const LoginState &state, MessageSink &messages);

    static QString shortName() { return QStringLiteral("KC007"); }

    // Computes the table anew. Refused, with the previous result kept: the amount mode for an operator
    // without the cost right ("不好意思，您没有[成本查看权],不能查看[按金额汇总]的数据！"). Refused with
    // an empty table: a range over two years while D2's year has audited opening stock. Throws DbError.
    bool compute(const PeriodStockRequest &request, MovementMode mode);
    const PeriodStockRequest &lastRequest() const { return m_request; }
    MovementMode mode() const { return m_mode; }

    TablePrintRequest printRequest() const;
    // As the stock analysis', and 汇总方式: the mode's text.
    TemplateVariables templateVariables() const;

private:
    void defineFields();
    void setModePresentation(MovementMode mode);

    MessageSink &m_messages;
    PeriodStockRequest m_request;
    MovementMode m_mode = MovementMode::Quantity;
};
