#pragma once

#include "depotrix/documents/fifo/FifoAllocation.h"
#include "depotrix/documents/session/DocumentPorts.h"
#include "depotrix/documents/session/LineEntryRules.h"

#include <optional>

class Database;
class MessageSink;
struct AccountSetSettings;

// How a document takes its lines out of the stock of the warehouse its header names in one column
// (a stock-out's CKBM, a transfer's source DCCKBM). Nothing happens before the header has that
// warehouse (the user is told `missingWarehouse`). Goods are found only with stock there (any goods
// while negative stock is allowed) and start on the oldest batch at its cost. A quantity typed on a
// batch line is split over the batches first in first out; a typed batch brings its cost. A cost
// that stock cannot give (no row, or 0) falls back to the goods' own price, except for batches
// chosen from the picker.
class WarehouseStockRules : public LineEntryRules {
public:
    WarehouseStockRules(Database &db, const AccountSetSettings &login, MessageSink &messages, BatchChoicePort &batches,
                        QString warehouseColumn, QString missingWarehouse);

    std::optional<bool> typed(DocumentSession &session, int row, const QString &field, const QString &text) override;
    std::optional<QList<GoodsRow>> goodsMatches(DocumentSession &session, const QString &text,
                                                GoodsMatch match) override;
    void goodsFilled(DocumentSession &session, int row) override;

    // Whether the header has no warehouse yet; the user was told so.
    bool lacksWarehouse(DocumentSession &session);
    // The batch column's picker on line `row`: true when a batch was chosen and taken.
    bool chooseBatch(DocumentSession &session, int row);

protected:
    QString warehouseOf(DocumentSession &session) const;
    bool lacksGoods(DocumentSession &session, int row);
    Decimal costOrGoodsPrice(std::optional<Decimal> cost, const QString &goods);

    Database &m_db;
    const AccountSetSettings &m_login;
    MessageSink &m_messages;
    BatchChoicePort &m_batches;

private:
    bool allocate(DocumentSession &session, int row, Decimal quantity);

    QString m_warehouseColumn;
    QString m_missingWarehouse;
};
