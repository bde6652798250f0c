#pragma once

#include "depotrix/reports/Report.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/values/WarehouseList.h"

#include "common/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;
class MessageSink;
struct LoginState;

// The goods a ledger follows: its code, name and costing flag (CB_FLAG "A" is costed by batch, "M"
// by moving average).
struct LedgerGoods {
    QString code;
    QString name;
    QString costFlag;
};

// What a ledger computation asks for: one goods item, one batch (empty = all), a warehouse ("%" =
// the operator's warehouses) and the days D1..D2 that are shown.
struct LedgerRequest {
    LedgerGoods goods;
    QString batch;
    QString warehouse = allCode();
    QDate from;
    QDate to;
};

// The batch list's entry for all batches.
inline QString allBatches()
{
    return QStringLiteral("全部");
}

// The goods ledger (<goods word>进出流水帐): every audited document line of one goods item in date
// order with a running balance of quantity, amount and average cost. Rows before D1 are counted in
// the balance and in the total row but not shown. Headless; the form shows table() in its grid.
//
//     GoodsLedger ledger(db, state, messages);
//     ledger.compute({goods, batch, "01", d1, d2});   // 汇总
class GoodsLedger : public Report {
public:
    GoodsLedger(Database &db, const LoginState &state, MessageSink &messages);

    // The goods of exactly that code (letter case ignored), or an empty code.
    LedgerGoods goods(const QString &code);
    // The batches the goods' documents carry, then "全部"; goods costed "M" offer only "全部".
    QStringList batchChoices(const LedgerGoods &goods);

    // Empties the table and computes it again. A range the period reports refuse (crossesOpening) is
    // refused with "日期范围不能跨年度！" and leaves the table empty (false).
    // Throws DbError.
    bool compute(const LedgerRequest &request);
    // Computes again with the last request (after a correction of the documents).
    bool recompute() { return compute(m_request); }
    const LedgerRequest &lastRequest() const { return m_request; }
    // Forgets the last computation: no rows, and nothing for 更新库存 or 重摊成本 to act on.
    void clear();
    bool hasRows() const { return !m_rows.isEmpty(); }
    // The closing balance of the last computation (over all its rows, hidden ones included).
    Decimal closingQuantity() const { return m_closingQuantity; }
    Decimal closingAmount() const { return m_closingAmount; }
    // The first day the last computation read from: the carried opening not after D2 (ClosedYear.h),
    // or 1899-01-01 when there is none.
    QDate startDay() const { return m_start; }

    TablePrintRequest printRequest() const;

    // An audited document of the last computation's goods, batch and warehouse dated after its D2, as
    // "<kind>[<number>]，日期<day>"; empty when there is none.
    QString laterDocument();

private:
    void defineFields();
    void readKind(int kindIndex, QList<QVariantList> &rows);
    void balance(QList<QVariantList> &rows);

    MessageSink &m_messages;
    LedgerRequest m_request;
    QDate m_start;
    Decimal m_closingQuantity;
    Decimal m_closingAmount;
    QList<QVariantList> m_rows; // every computed row in field order, the total row last
};
