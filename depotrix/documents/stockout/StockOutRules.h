#pragma once

#include "depotrix/documents/fifo/FifoAllocation.h"
#include "depotrix/documents/session/LineEntryRules.h"

#include <optional>

class Database;
class GoodsChoosers;
class MessageSink;
struct LoginState;

// The batch picker: the in-stock batches of one goods item in one warehouse, oldest first; answered
// by a dialog in the windows and from a table in tests.
class BatchChoicePort {
public:
    virtual ~BatchChoicePort() = default;
    // The batch chosen with its cost (taken as it is, even 0), nothing when cancelled.
    virtual std::optional<BatchStock> chooseBatch(const QString &warehouse, const QString &goods) = 0;
};

// How a stock-out takes its lines out of the stock of its warehouse. Nothing happens before the
// header has a warehouse ("请先填写[仓库]！"). Goods are found only with stock there (any goods
// while negative stock is allowed) and start on the oldest batch at its cost. A quantity typed on a
// batch line is split over the batches first in first out; a typed batch brings its cost. A cost
// that stock cannot give (no row, or 0) falls back to the goods' own price, except for batches
// taken whole by the split or chosen from the picker.
class StockOutRules : public LineEntryRules {
public:
    StockOutRules(Database &db, const LoginState &login, MessageSink &messages, BatchChoicePort &batches);

    std::optional<bool> typed(DocumentSession &session, int row, const QString &field, const QString &text) override;
    std::optional<QList<GoodsRow>> goodsMatches(DocumentSession &session, const QString &text, GoodsMatch match) override;
    void goodsFilled(DocumentSession &session, int row) override;
    // Imported lines found by their code (or bar code) take the goods' columns and costing; packages
    // and quantity are derived from each other; a moving-average line is priced at the warehouse's
    // average cost (the goods price when that is 0 or missing) with its amount recomputed, so no
    // quantity leaves stock without its value. Batch lines get neither batch nor price.
    void linesImported(DocumentSession &session, int firstRow) override;

    // Whether the header has no warehouse yet; the user was told "请先填写[仓库]！".
    bool lacksWarehouse(DocumentSession &session);

    // The goods column's picker: the goods with their stock in this warehouse, several allowed, each
    // filled from line `row` on as a picked code. Returns the last line filled, -1 for none.
    int pickGoodsWithStock(DocumentSession &session, GoodsChoosers &choosers, int row);

    // The batch column's picker on line `row`: true when a batch was chosen and taken.
    bool chooseBatch(DocumentSession &session, int row);

    // The reference copies, into line `row` when it holds no goods and into appended lines after it.
    // A stock-in's lines come unchanged, with their batches and prices, whatever this warehouse
    // holds. Another stock-out's lines are split over this warehouse's stock as it stands now, a rest
    // beyond it on a line of its own at the goods price (batch goods: without a batch, to be given
    // one before saving). False when nothing was copied.
    bool copyStockInLines(DocumentSession &session, const QString &number, int row);
    bool copyStockOutLines(DocumentSession &session, const QString &number, int row);

private:
    bool lacksGoods(DocumentSession &session, int row);
    bool allocate(DocumentSession &session, int row, Decimal quantity);
    bool setTypedBatch(DocumentSession &session, int row, const QString &batch);
    int lineToFill(DocumentSession &session, int row);
    Decimal costOrGoodsPrice(std::optional<Decimal> cost, const QString &goods);

    Database &m_db;
    const LoginState &m_login;
    MessageSink &m_messages;
    BatchChoicePort &m_batches;
};
