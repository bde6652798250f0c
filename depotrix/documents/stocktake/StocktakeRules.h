#pragma once

#include "depotrix/documents/session/LineEntryRules.h"
#include "depotrix/documents/stockout/WarehouseStockRules.h"
#include "depotrix/documents/stocktake/StocktakeGeneration.h"

class Database;
class MessageSink;
struct AccountSetSettings;

// What a stocktake (盘点单) adds to the document session. Lines carry a book quantity (ZMSL), a counted
// quantity (SPSL) and their difference (SL = SPSL - ZMSL); only selected lines (FLAG "T") count in the
// totals and are posted. The explicit save keeps every line as a working sheet; the silent save before
// audit, print and export keeps only the selected ones, and deletes nothing when it refuses. A sheet
// with no line selected yet prints and exports whole (the count sheet taken to the shelves); its
// audit is refused.
//
//     StocktakeRules &rules = session.kindRules<StocktakeRules>();   // a session of the kind "PDD" has it
//     rules.generateFromPreparation(session);   // or generateFromStock(session, filter)
//     session.lineEntry().userEdit(row, "SPSL", "12");      // selects the line
class StocktakeRules : public LineEntryRules {
public:
    StocktakeRules(Database &db, const AccountSetSettings &login, MessageSink &messages, BatchChoicePort &batches);

    std::optional<bool> typed(DocumentSession &session, int row, const QString &field, const QString &text) override;
    std::optional<QList<GoodsRow>> goodsMatches(DocumentSession &session, const QString &text,
                                                GoodsMatch match) override;
    void goodsFilled(DocumentSession &session, int row) override;
    bool countsInTotals(DocumentSession &session, int row) const override;
    std::optional<bool> checkLines(DocumentSession &session, LineCheckPurpose purpose) override;
    void headerChanged(DocumentSession &session, const QString &column) override;

    // Whether the generation and preparation buttons may run: an open, unaudited document with a
    // warehouse ("请先填写[仓库]！" otherwise) and complete company data.
    bool mayGenerate(DocumentSession &session);
    // "<2> 根据盘点准备表生成盘点单明细": asks before replacing lines; with no difference at all
    // congratulates. Returns whether the lines were replaced.
    bool generateFromPreparation(DocumentSession &session);
    // "<2> 根据库存帐面数据生成盘点单明细".
    bool generateFromStock(DocumentSession &session, const StockSheetFilter &filter);
    // "全选" / "全撤".
    void selectAll(DocumentSession &session, bool selected);
    // The missed-goods list needs the document stored: "该先保存盘点单！" for a new one.
    bool mayListMissedGoods(DocumentSession &session);
    // A typed batch of a batch-costed line takes that stock row's book quantity and value.
    void enterBatch(DocumentSession &session, int row, const QString &batch);
    // The batch picker of a batch-costed line, over the warehouse's batches ("请先填写[仓库]！"
    // without one); the chosen batch is entered as if typed. True when a batch was chosen. Goods
    // typed on a line run it by themselves when the warehouse holds two or more of their batches.
    bool chooseBatch(DocumentSession &session, int row);

private:
    bool replaceLines(DocumentSession &session, const QList<StocktakeLine> &lines);
    bool lacksWarehouse(DocumentSession &session);

    Database &m_db;
    const AccountSetSettings &m_login;
    MessageSink &m_messages;
    BatchChoicePort &m_batches;
    mutable int m_flagField = -1; // the lines' FLAG column as last found
};
