#pragma once

#include "depotrix/documents/fifo/FifoAllocation.h"
#include "depotrix/documents/session/LineEntryRules.h"
#include "depotrix/documents/stockout/StockOutRules.h"

#include <optional>

class CachedDataSet;
class Database;
class MessageSink;
struct LoginState;

// How a transfer takes its lines out of the stock of its source warehouse DCCKBM; the audit moves
// each line out of the source and into the target DRCKBM at the same value. Nothing happens before
// the header has a source ("请先填写[调出仓库]！"). Goods are found only with stock in the source
// (any goods while negative stock is allowed) and start on the oldest batch at its cost. A quantity
// typed on a batch line is split over the source's batches first in first out; a typed batch
// brings its cost. A cost that stock cannot give (no row, or 0) falls back to the goods' own price.
class TransferRules : public LineEntryRules {
public:
    TransferRules(Database &db, const LoginState &login, MessageSink &messages, BatchChoicePort &batches);

    std::optional<bool> typed(DocumentSession &session, int row, const QString &field, const QString &text) override;
    std::optional<QList<GoodsRow>> goodsMatches(DocumentSession &session, const QString &text, GoodsMatch match) override;
    void goodsFilled(DocumentSession &session, int row) override;

    // Whether the header has no source warehouse yet; the user was told so.
    bool lacksSource(DocumentSession &session);
    // The batch column's picker on line `row`: true when a batch was chosen and taken.
    bool chooseBatch(DocumentSession &session, int row);

    // 全部调拨: every stock row of the source with stock above 0, one line per batch at its cost, ordered
    // by goods and batch; with a category code only goods whose category begins with it ("%": all).
    // Into line `row` when it holds no goods, the rest appended; the lines already there stay.
    // False when nothing was added.
    bool transferAll(DocumentSession &session, const QString &category, int row);

    // The reference copies, filled into line `row` when it holds no goods and appended after it.
    // A stock-in's lines keep their goods, batches and quantities; their price is the source's cost of
    // the batch where the source holds it, since a transfer moves stock at cost, else the stock-in's.
    // Another transfer's lines are split anew over the source's stock as it stands now, a rest beyond
    // it on a line of its own at the goods price without a batch. False when nothing was copied.
    bool copyStockInLines(DocumentSession &session, const QString &number, int row);
    bool copyTransferLines(DocumentSession &session, const QString &number, int row);

    // The source's stock of `goods` over all its batches: the print variable KCSL.
    static Decimal sourceStock(Database &db, const QString &warehouse, const QString &goods);
    // The enabled goods categories with the whole-list row "%" 全部 first, names indented by level.
    static void loadCategories(Database &db, CachedDataSet &list);

private:
    bool lacksGoods(DocumentSession &session, int row);
    bool allocate(DocumentSession &session, int row, Decimal quantity);
    Decimal costOrGoodsPrice(std::optional<Decimal> cost, const QString &goods);
    static int lineToFill(DocumentSession &session, int row);

    Database &m_db;
    const LoginState &m_login;
    MessageSink &m_messages;
    BatchChoicePort &m_batches;
};
