#pragma once

#include "depotrix/shell/data/CachedDataSet.h"

#include <QString>

class Database;
class MessageSink;
struct LoginState;

// "从[采购入库单]中选取": the lines of one stock-in with their label marks (RKD_MX.FLAG, "T" chosen).
// Only a stock-in the operator may open is read: the stock-in "See" right, the own documents unless
// SEE_ALL_DJ, and the warehouse rights of its warehouse. The marks are written back in one
// transaction; a failure is told and the choice does not count.
//
//     StockInLinePicker picker(db, state, messages);
//     picker.open("RK0001");
//     picker.markAll(true);
//     if (picker.confirm()) labels.fillFromStockIn(picker.number());
class StockInLinePicker {
public:
    StockInLinePicker(Database &db, const LoginState &state, MessageSink &messages);

    CachedDataSet &lines() { return m_lines; }
    const QString &number() const { return m_number; }

    // Reads the lines of stock-in `number` unless it is the one read already (its marks stay). False,
    // after telling why, when the operator may not see it or it has no lines.
    bool open(const QString &number);
    void setMarked(int row, bool marked);
    bool isMarked(int row) const;
    // "全选" / "全撤".
    void markAll(bool marked);
    // "确定": writes the marks; false for no stock-in or a failed write.
    bool confirm();

private:
    bool refuses(const QString &number);

    Database &m_db;
    const LoginState &m_state;
    MessageSink &m_messages;
    CachedDataSet m_lines;
    QString m_number;
};
