#pragma once

#include "depotrix/documents/stockout/WarehouseStockRules.h"

class Database;
class GoodsChoosers;
class MessageSink;
struct AccountSetSettings;

// How a stock-out takes its lines out of the stock of its warehouse CKBM ("请先填写[仓库]！" until
// the header has one); the batch and goods rules are the warehouse-stock rules'.
class StockOutRules : public WarehouseStockRules {
public:
    StockOutRules(Database &db, const AccountSetSettings &login, MessageSink &messages, BatchChoicePort &batches);

    // Imported lines found by their code (or bar code) take the goods' columns and costing; packages
    // and quantity are derived from each other; a moving-average line is priced at the warehouse's
    // average cost (the goods price when that is 0 or missing) with its amount recomputed, so no
    // quantity leaves stock without its value. Batch lines get neither batch nor price.
    void linesImported(DocumentSession &session, int firstRow) override;

    // The goods column's picker: the goods with their stock in this warehouse, several allowed, each
    // filled from line `row` on as a picked code. Returns the last line filled, -1 for none.
    int pickGoodsWithStock(DocumentSession &session, GoodsChoosers &choosers, int row);

    // The reference copies, into line `row` when it holds no goods and into appended lines after it.
    // A stock-in's lines come unchanged, with their batches and prices, whatever this warehouse
    // holds. Another stock-out's lines are split over this warehouse's stock as it stands now, a rest
    // beyond it on a line of its own at the goods price (batch goods: without a batch, to be given
    // one before saving). False when nothing was copied.
    bool copyStockInLines(DocumentSession &session, const QString &number, int row);
    bool copyStockOutLines(DocumentSession &session, const QString &number, int row);
};
