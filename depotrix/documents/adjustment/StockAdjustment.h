#pragma once

#include "depotrix/shell/data/CachedDataSet.h"

#include <QObject>
#include <QString>

class Database;
class MessageSink;
struct OperatorRights;

// 库存调整: the stock rows (KC_KCDTB) of one warehouse and goods item, and of one batch when given,
// corrected by hand. Changing the quantity KCSL or the cost CBJJ sets the value KCJE to their
// rounded product; a value typed into KCJE stands as typed. It writes no document: the ledger shows
// the difference as a stock discrepancy. Only an operator with the special right "KCTZ" may save.
//
//     StockAdjustment adjustment(db, state, messages);
//     adjustment.load(QStringLiteral("01"), QStringLiteral("A001"), {});
//     adjustment.rows().setValue(0, QStringLiteral("KCSL"), 12);   // KCJE follows
//     adjustment.save();
class StockAdjustment : public QObject {
    Q_OBJECT
public:
    StockAdjustment(Database &db, const OperatorRights &state, MessageSink &messages, QObject *parent = nullptr);

    CachedDataSet &rows() { return m_rows; }
    void load(const QString &warehouse, const QString &goods, const QString &batch);
    // "共N条记录,有异常,请点击“-”按钮删除多余记录!" while more than one row is shown, else empty.
    QString rowCountMessage() const;
    void deleteRow(int row);
    // Writes the edits and deletes in one transaction after the right check: "保存成功！", or
    // "保存失败！原因：…" with the edits kept, also when the stock row no longer holds the quantity,
    // cost and value it was read with. True when written.
    bool save();

private:
    void onChanged(const QModelIndex &from, const QModelIndex &to);

    Database &m_db;
    const OperatorRights &m_state;
    MessageSink &m_messages;
    CachedDataSet m_rows;
    bool m_deriving = false;
};
