#pragma once

#include "depotrix/documents/stockout/WarehouseStockRules.h"

class CachedDataSet;
class Database;
class MessageSink;
struct AccountSetSettings;

// How a transfer takes its lines out of the stock of its source warehouse DCCKBM ("请先填写[调出仓库]！"
// until the header has one; the batch and goods rules are the warehouse-stock rules'); the audit
// moves each line out of the source and into the target DRCKBM at the same value.
class TransferRules : public WarehouseStockRules {
public:
    TransferRules(Database &db, const AccountSetSettings &login, MessageSink &messages, BatchChoicePort &batches);

    // 全部调拨: every stock row of the source with stock above 0, one line per batch at its cost, ordered
    // by goods and batch; with a category code only goods whose category begins with it ("%": all).
    // Into line `row` when it holds no goods, the rest appended; the lines already there stay.
    // False when nothing was added.
    bool transferAll(DocumentSession &session, const QString &category, int row);

    // The reference copies, filled into line `row` when it holds no goods and appended after it.
    // A stock-in's lines are copied unchanged, prices and amounts included; the source's stock is not
    // consulted and no source warehouse is needed.
    // Another transfer's lines are split anew over the source's stock as it stands now, a rest beyond
    // it on a line of its own at the goods price without a batch. False when nothing was copied.
    bool copyStockInLines(DocumentSession &session, const QString &number, int row);
    bool copyTransferLines(DocumentSession &session, const QString &number, int row);

    // The source's stock of `goods` over all its batches: the print variable KCSL.
    static Decimal sourceStock(Database &db, const QString &warehouse, const QString &goods);
    // The enabled goods categories with the whole-list row "%" 全部 first, names indented by level.
    static void loadCategories(Database &db, CachedDataSet &list);
};
